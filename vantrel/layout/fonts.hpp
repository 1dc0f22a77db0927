#pragma once
// The document font set: which font files stand behind the family names a
// document uses. A fixed set of families is collected once at start-up
// (built-in faces plus well-known Windows fonts that are present); every
// family is registered with the text engine as four faces named
// "<family>#<slot>" (slot = italic * 2 + bold), and any family name a
// document uses maps onto one family of the set. Layout, PDF export and the
// font boxes all go through resolve_font, so screen and PDF use the same bytes.
//
// On Linux the Windows font folder is a setting; without one, the families
// are looked up by name through fontconfig, and Arial, Times New Roman,
// Courier New, Calibri and Cambria that are not installed come from their
// metric-compatible stand-ins (Liberation, Carlito, Caladea). Any other
// installed family joins the set when a document names it, and so does the
// one fontconfig substitutes for a family that is not installed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/fonts.hpp"
#include "vantrel/doc/model.hpp"

namespace vantrel_layout {

using FontBytes = gui::FontBytes;

struct FontSetOptions {
  // The folder of the Windows font table ("arial.ttf", ...); none: the
  // fontconfig stand-ins.
  std::optional<std::filesystem::path> windows_fonts;
  // Look the stand-ins up through fontconfig when no folder is given.
  bool system_stand_ins = true;
};

// Four faces per family: 0 regular, 1 bold, 2 italic, 3 bold italic. A family
// is present only with its regular face. Bytes are shared, never copied.
struct FontSet {
  std::map<std::string, std::array<FontBytes, 4>, std::less<>> families;
  FontBytes inter_regular;   // the interface font
  FontBytes inter_semibold;  // its bold
  FontBytes segoe_ui;        // the Windows interface font, when the folder has it
  // The family fontconfig gives a name it does not know (as LibreOffice
  // takes it); empty: Arial stands in.
  std::string default_sans;

  // Every other family fontconfig lists, by name: the files of its four
  // faces (empty where it has none), read only once a document names it.
  std::map<std::string, std::array<std::string, 4>, std::less<>> system_files;

  // The faces the program carries and the interface font: no search, so a
  // first frame can use them while discover runs on a worker.
  static FontSet built_in();
  // built_in and every family of the options; reads each file once.
  static FontSet discover(const FontSetOptions& options = {});
  bool has(std::string_view family) const { return families.find(family) != families.end(); }
  // Reads an installed family the set does not hold yet into `families`
  // under the name asked for (fontconfig's names match without regard to
  // case); false when there is no such family or nothing was added.
  bool load_system_family(std::string_view family);
  // For a family that is not installed, the installed one fontconfig puts
  // in its place (as LibreOffice takes it: URW Bookman for Bookman Old
  // Style), held under the name asked for; false when fontconfig has no
  // stand-in of its own for it.
  bool load_stand_in(std::string_view family);
};

// Takes the installed families a document names (its runs, styles and
// default font) into the set; true when one was added and the fonts need
// registering again.
bool take_document_families(FontSet& set, const vantrel_doc::Document& doc);

// Font names and families for the text engine, on top of `base` (the
// engine's current definitions): "Inter", "Inter-SemiBold", "ui" (Segoe UI
// when present), the proportional family, "ui-bold", and "<F>#<s>" for every
// family and slot, each followed by the interface fallbacks.
gui::FontDefinitions register_fonts(const FontSet& set, const gui::FontDefinitions& base = {});

// The family of the set that stands in for a document's family name.
std::string classify_family(const FontSet& set, std::string_view name);

struct ResolvedFont {
  std::string family;              // "<F>#<slot>"
  bool synthesize_italic = false;  // the family has no italic face: slant the upright one
};
ResolvedFont resolve_font(const FontSet& set, std::string_view name, bool bold, bool italic);

}  // namespace vantrel_layout
