/*
 * Takes a package from bytes to a finished import and words the errors for the user. import_pptx
 * first refuses compound files, then opens the package, finds the presentation part and hands both
 * to read_pptx_presentation. Failures leave as a PptxImportError, whose text() fills the detail
 * into the sentence for its kind.
 */
#include "lumivo/pptx/read/import.hpp"

#include <new>

#include "lumivo/pptx/read/package.hpp"
#include "lumivo/pptx/read/presentation.hpp"
#include "shared/platform/log.hpp"

namespace lumivo_pptx {

// The switch has no default, so a compiler can warn when a new kind lacks a label. A number
// outside the enumeration gives an empty label.
std::string_view lost_feature_label(LostFeature kind) {
  switch (kind) {
    case LostFeature::Chart: return "Diagramme";
    case LostFeature::SmartArt: return "SmartArt-Grafiken";
    case LostFeature::EmbeddedObject: return "eingebettete Objekte";
    case LostFeature::Media: return "Videos und Audios";
    case LostFeature::Ink: return "Freihandzeichnungen";
    case LostFeature::Math: return "Formeln";
    case LostFeature::WordArt: return "WordArt";
    case LostFeature::Effects: return "Effekte wie Leuchten, 3D oder Bildkorrekturen";
    case LostFeature::TableStyle: return "Tabellenformate";
    case LostFeature::Animation: return "Animationen wie Pfade und Trigger";
    case LostFeature::Transition: return "Folienübergänge";
    case LostFeature::Comments: return "Kommentare|Verlust";
    case LostFeature::SlideAction: return "Aktionen und Links zu Folien";
    case LostFeature::Field: return "Felder wie das Datum";
    case LostFeature::EmptySection: return "leere Abschnitte";
    case LostFeature::CustomShow: return "zielgruppenorientierte Präsentationen";
    case LostFeature::EmbeddedFont: return "eingebettete Schriftarten";
    case LostFeature::DamagedPart: return "beschädigte oder zu große Teile der Datei";
    case LostFeature::CustomProperties: return "benutzerdefinierte Dateieigenschaften";
    case LostFeature::Control: return "ActiveX-Steuerelemente";
    case LostFeature::PictureBullet: return "Bilder als Aufzählungszeichen";
    case LostFeature::TextFormat: return "Textformate wie Kapitälchen oder doppelte Unterstreichung";
    case LostFeature::PatternFill: return "Musterfüllungen";
    case LostFeature::ConnectorGlue: return "an Formen gebundene Verbinder";
    case LostFeature::Signature: return "digitale Signaturen";
  }
  return {};
}

std::string_view import_error_sentence(PptxImportError::Kind kind) {
  using Kind = PptxImportError::Kind;
  switch (kind) {
    case Kind::NotPptx: return "Die Datei ist keine PowerPoint-Präsentation.";
    case Kind::EncryptedOrLegacy:
      return "Die Datei ist verschlüsselt oder im alten PowerPoint-Format (.ppt). Speichern Sie sie in PowerPoint "
             "ohne Kennwort als .pptx und öffnen Sie sie dann erneut.";
    case Kind::Damaged: return "Die PowerPoint-Datei ist beschädigt ({}).";
    case Kind::TooLarge: return "Die Präsentation ist zu groß, um sie zu öffnen.";
  }
  return {};
}

// Fills the first "{}" with the detail, so "presentation.xml" gives "Die PowerPoint-Datei ist
// beschädigt (presentation.xml)." The sentences of the other kinds have no "{}", and for them the
// detail is ignored.
std::string PptxImportError::text() const {
  std::string out(import_error_sentence(kind));
  if (const auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, detail);
  return out;
}

std::expected<PptxImport, PptxImportError> import_pptx(std::span<const uint8_t> bytes, const ImportLimits& limits) {
  static auto log = platform::log::get("lumivo_pptx::import");
  // The signature of a compound file. Testing it before the package is opened lets the user read
  // how to save the file anew instead of a plain refusal; the length test keeps shorter input from
  // being read past its end.
  if (bytes.size() >= 4 && bytes[0] == 0xD0 && bytes[1] == 0xCF && bytes[2] == 0x11 && bytes[3] == 0xE0)
    return std::unexpected(PptxImportError{PptxImportError::Kind::EncryptedOrLegacy, {}});
  // Memory running out anywhere in the reading refuses the file; what was
  // read so far goes with the stack.
  try {
    // Tells the two ways of failing to open apart. It starts as false, so a failure that does not
    // set it is reported as NotPptx.
    bool too_large = false;
    auto pkg = open_package(bytes, &too_large);
    if (!pkg) {
      using Kind = PptxImportError::Kind;
      return std::unexpected(PptxImportError{too_large ? Kind::TooLarge : Kind::NotPptx, {}});
    }
    auto main = find_presentation_part(*pkg);
    if (!main) {
      log->info("pptx: no presentation part");
      return std::unexpected(PptxImportError{PptxImportError::Kind::NotPptx, {}});
    }
    return read_pptx_presentation(*pkg, *main, limits);
  } catch (const std::bad_alloc&) {
    // The package was a local of the try block, so unwinding has already released it when the
    // warning is logged.
    log->warn("pptx: the memory did not suffice for the file");
    return std::unexpected(PptxImportError{PptxImportError::Kind::TooLarge, {}});
  }
}

}  // namespace lumivo_pptx
