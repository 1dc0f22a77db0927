#pragma once
// PowerPoint import: the bytes of a .pptx, .potx or .ppsx package in, a new
// Deck and an account of the content the model could not keep out.
//
// One synchronous call on bytes in memory: it reads no file, starts no thread
// and keeps no state after it returns. Only an unreadable package, a missing
// presentation part or an unreadable presentation part make it fail; content
// the model cannot keep is dropped and counted as a LostFeature.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

// Kinds of dropped content. The numbers are fixed: the lost list carries them
// to the app shell.
enum class LostFeature : uint8_t {
  Chart = 0,
  SmartArt = 1,
  EmbeddedObject = 2,
  Media = 3,
  Ink = 4,
  Math = 5,
  WordArt = 6,
  Effects = 7,
  TableStyle = 8,
  Animation = 9,
  Transition = 10,
  Comments = 11,
  SlideAction = 12,
  Field = 13,
  EmptySection = 14,
  CustomShow = 15,
  EmbeddedFont = 16,
  DamagedPart = 17,
  CustomProperties = 18,  // docProps/custom.xml and customXml/ items, not kept
  Control = 19,           // ActiveX controls (p:controls): neither drawn nor kept
  PictureBullet = 20,     // picture bullets (a:buBlip), drawn and written as "•"
  // Text drawn and written in a simpler form: small capitals, underlines
  // other than single, double strikes, gradients and patterns in letters,
  // links in the text's colour, distributed justification, bullet sizes in
  // points. Counted by paragraph.
  TextFormat = 21,
  PatternFill = 22,    // pattern fills of shapes and cells, drawn and written in the pattern's colour
  ConnectorGlue = 23,  // connectors fastened to shapes: written loose, so they no longer follow
  Signature = 24,      // digital signatures: a package written anew carries none
};
inline constexpr int kLostFeatureCount = 25;

// The German label as the program's translation table knows it; the app shell
// translates it and shows "{label} ({count})". In "Kommentare|Verlust" the
// part from the bar on is a translation context and is not shown.
std::string_view lost_feature_label(LostFeature kind);

// At most one pair per kind, ascending by kind, counts never zero.
using LostList = std::vector<std::pair<LostFeature, uint64_t>>;

struct PptxImportError {
  enum class Kind : uint8_t {
    NotPptx,            // no zip archive, or no presentation part in it
    EncryptedOrLegacy,  // a compound file: encrypted, or the old .ppt format
    Damaged,            // the presentation part cannot be read
    TooLarge,           // the deck needs more memory than there is
  };
  Kind kind = Kind::NotPptx;
  std::string detail;  // Damaged: the part, "presentation.xml"

  // The full German sentence shown to the user.
  std::string text() const;
};

// The German sentence of an error kind, with "{}" where a Damaged error's
// detail goes: the program translates it before filling it in.
std::string_view import_error_sentence(PptxImportError::Kind kind);

struct PptxImport {
  lumivo_model::Deck deck;
  LostList lost;
};

// What an import may hold in memory at most: the package's parts and the deck
// read so far, counted as they are read. None: as much as the system gives.
struct ImportLimits {
  std::optional<uint64_t> max_bytes;
};

// Reads a whole PowerPoint package. A package the limits, or the memory,
// do not suffice for is refused as TooLarge; nothing of it is kept.
std::expected<PptxImport, PptxImportError> import_pptx(std::span<const uint8_t> bytes,
                                                       const ImportLimits& limits = {});

}  // namespace lumivo_pptx
