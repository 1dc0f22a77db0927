#pragma once
// Lumivo's one user action: a `Command`, a code byte from 0 to 111 with the
// payload that belongs to the code. Menus, the title-row menu, shortcuts,
// panels, dialogs, the start screen and the command line all produce it;
// the window's update runs it (see state.hpp for the pending list).
//
// Also here: the menu id vocabulary ("file.save", "insert.shape.roundRect")
// and `command_from_menu_id`, which turns a chosen id back into a command,
// and the shape-preset tables behind the shape menu.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {

// The command codes by name. The numbers are fixed: files, settings and
// tests refer to them.
namespace code {
inline constexpr std::uint8_t kNew = 0;               // design chooser
inline constexpr std::uint8_t kNewInDesign = 1;       // text: design name
inline constexpr std::uint8_t kOpen = 2;              // open dialog
inline constexpr std::uint8_t kOpenPath = 3;          // path
inline constexpr std::uint8_t kOpenDropped = 4;       // path
inline constexpr std::uint8_t kSave = 5;
inline constexpr std::uint8_t kSaveAs = 6;
inline constexpr std::uint8_t kExportPdf = 7;
inline constexpr std::uint8_t kExportPdfNotes = 8;
inline constexpr std::uint8_t kOpenRecent = 9;        // index
inline constexpr std::uint8_t kInsertTableDialog = 10;
inline constexpr std::uint8_t kViewNavigator = 11;
inline constexpr std::uint8_t kViewSlideOnly = 12;
inline constexpr std::uint8_t kTogglePresenterView = 13;
inline constexpr std::uint8_t kAppearance = 14;       // choice: Appearance
inline constexpr std::uint8_t kAccount = 15;
inline constexpr std::uint8_t kAskAi = 16;
inline constexpr std::uint8_t kOpenFromTalvo = 17;
inline constexpr std::uint8_t kOpenFromTalvoDiscarding = 18;
inline constexpr std::uint8_t kFormatPainter = 19;    // choice: keep flag
inline constexpr std::uint8_t kClearFormatting = 20;
inline constexpr std::uint8_t kChangeCase = 21;
inline constexpr std::uint8_t kListLevel = 22;        // choice: 0 less, 1 more
inline constexpr std::uint8_t kFind = 23;             // choice: 0 find, 1 replace
inline constexpr std::uint8_t kResetSlide = 24;
inline constexpr std::uint8_t kApplyLayout = 25;      // index: layout id
inline constexpr std::uint8_t kInsertDate = 26;
inline constexpr std::uint8_t kInsertChar = 27;       // character
inline constexpr std::uint8_t kSymbolDialog = 28;
inline constexpr std::uint8_t kSlideSize = 29;        // size
inline constexpr std::uint8_t kToggleRibbon = 30;
inline constexpr std::uint8_t kPrint = 31;
inline constexpr std::uint8_t kHeaderFooter = 32;
inline constexpr std::uint8_t kShowSetup = 33;
inline constexpr std::uint8_t kExportImages = 34;
inline constexpr std::uint8_t kAccessibility = 35;
inline constexpr std::uint8_t kAddSection = 36;
inline constexpr std::uint8_t kToggleSelectionPane = 37;
inline constexpr std::uint8_t kReadingView = 38;
inline constexpr std::uint8_t kRehearse = 39;
inline constexpr std::uint8_t kPen = 40;              // optional index
inline constexpr std::uint8_t kFormatBackground = 41;
inline constexpr std::uint8_t kToggleOutline = 42;
inline constexpr std::uint8_t kRenameSection = 43;    // index
inline constexpr std::uint8_t kRemoveSection = 44;    // flag and index
inline constexpr std::uint8_t kMergeCells = 45;
inline constexpr std::uint8_t kSplitCells = 46;
inline constexpr std::uint8_t kDistributeRows = 47;
inline constexpr std::uint8_t kDistributeColumns = 48;
inline constexpr std::uint8_t kInsertRowColumn = 49;  // two choices
inline constexpr std::uint8_t kDeleteRowsColumns = 50;  // choice
inline constexpr std::uint8_t kTableStyle = 51;       // index
inline constexpr std::uint8_t kToggleGrid = 52;
inline constexpr std::uint8_t kToggleGuides = 53;
inline constexpr std::uint8_t kToggleSnap = 54;
inline constexpr std::uint8_t kPalette = 55;
inline constexpr std::uint8_t kToggleAutosave = 56;
inline constexpr std::uint8_t kSaveToTalvo = 57;
inline constexpr std::uint8_t kShare = 58;
inline constexpr std::uint8_t kExportPptx = 59;
inline constexpr std::uint8_t kClose = 60;
inline constexpr std::uint8_t kQuit = 61;
inline constexpr std::uint8_t kUndo = 62;
inline constexpr std::uint8_t kRedo = 63;
inline constexpr std::uint8_t kCut = 64;
inline constexpr std::uint8_t kCopy = 65;
inline constexpr std::uint8_t kPaste = 66;
inline constexpr std::uint8_t kDuplicate = 67;
inline constexpr std::uint8_t kDelete = 68;
inline constexpr std::uint8_t kSelectAll = 69;
inline constexpr std::uint8_t kNewSlide = 70;         // optional index: layout id
inline constexpr std::uint8_t kDuplicateSlide = 71;
inline constexpr std::uint8_t kDeleteSlide = 72;
inline constexpr std::uint8_t kHideSlide = 73;
inline constexpr std::uint8_t kMoveSlide = 74;        // two indices
inline constexpr std::uint8_t kGoToSlide = 75;        // index
inline constexpr std::uint8_t kInsertTextBox = 76;
inline constexpr std::uint8_t kInsertShape = 77;      // preset
inline constexpr std::uint8_t kInsertTable = 78;      // two indices: rows, columns
inline constexpr std::uint8_t kInsertChart = 79;      // choice: chart kind
inline constexpr std::uint8_t kInsertPicture = 80;
inline constexpr std::uint8_t kInsertSlideNumber = 81;
inline constexpr std::uint8_t kInsertComment = 82;
inline constexpr std::uint8_t kLinkDialog = 83;
inline constexpr std::uint8_t kPlay = 84;             // choice: 1 from the first slide
inline constexpr std::uint8_t kAbout = 85;
inline constexpr std::uint8_t kSettings = 86;
inline constexpr std::uint8_t kZoomIn = 87;
inline constexpr std::uint8_t kZoomOut = 88;
inline constexpr std::uint8_t kZoomFit = 89;
inline constexpr std::uint8_t kZoomActual = 90;
inline constexpr std::uint8_t kToggleNavigator = 91;
inline constexpr std::uint8_t kToggleNotes = 92;
inline constexpr std::uint8_t kToggleSorter = 93;
inline constexpr std::uint8_t kInspectorTab = 94;     // choice: InspectorTab, toggles
inline constexpr std::uint8_t kShowInspectorTab = 95; // choice: InspectorTab
inline constexpr std::uint8_t kBold = 96;
inline constexpr std::uint8_t kItalic = 97;
inline constexpr std::uint8_t kUnderline = 98;
inline constexpr std::uint8_t kStrike = 99;
inline constexpr std::uint8_t kAlign = 100;           // choice: 0 left .. 3 justify
inline constexpr std::uint8_t kBigger = 101;
inline constexpr std::uint8_t kSmaller = 102;
inline constexpr std::uint8_t kToFront = 103;
inline constexpr std::uint8_t kToBack = 104;
inline constexpr std::uint8_t kForward = 105;
inline constexpr std::uint8_t kBackward = 106;
inline constexpr std::uint8_t kGroup = 107;
inline constexpr std::uint8_t kUngroup = 108;
inline constexpr std::uint8_t kApplyDesign = 109;     // text: design name
inline constexpr std::uint8_t kChartData = 110;
inline constexpr std::uint8_t kCopySlide = 111;       // index
inline constexpr std::uint8_t kLast = 111;
}  // namespace code

// Payload kinds besides none, text (std::string), path, index
// (std::uint64_t), choice (std::uint8_t), optional index and character
// (char32_t).
struct TwoChoices {
  std::uint8_t first = 0;   // 49: 1 row, 0 column
  std::uint8_t second = 0;  // 49: 1 after, 0 before
  friend bool operator==(const TwoChoices&, const TwoChoices&) = default;
};
struct TwoIndices {
  std::uint64_t first = 0;   // 74: from slide; 78: rows
  std::uint64_t second = 0;  // 74: to slide; 78: columns
  friend bool operator==(const TwoIndices&, const TwoIndices&) = default;
};
struct FlagAndIndex {
  std::uint8_t flag = 0;  // 44: 1 also removes the section's slides
  std::uint64_t index = 0;
  friend bool operator==(const FlagAndIndex&, const FlagAndIndex&) = default;
};
struct SlideSize {
  float width = 0;  // points
  float height = 0;
  // By numeric value, as floats compare.
  friend bool operator==(const SlideSize&, const SlideSize&) = default;
};
// A preset geometry name from `shape_menu_table`, never freed.
struct Preset {
  std::string_view name;
  friend bool operator==(const Preset&, const Preset&) = default;
};

struct Command {
  using Payload = std::variant<std::monostate, std::string, std::filesystem::path, std::uint64_t,
                               std::uint8_t, TwoChoices, std::optional<std::uint64_t>, TwoIndices,
                               FlagAndIndex, char32_t, SlideSize, Preset>;

  std::uint8_t code = 0;
  Payload payload;

  static Command plain(std::uint8_t c) { return {c, std::monostate{}}; }
  static Command text(std::uint8_t c, std::string t) { return {c, std::move(t)}; }
  static Command path(std::uint8_t c, std::filesystem::path p) { return {c, std::move(p)}; }
  static Command index(std::uint8_t c, std::uint64_t i) { return {c, i}; }
  static Command choice(std::uint8_t c, std::uint8_t b) { return {c, b}; }
  static Command optional_index(std::uint8_t c, std::optional<std::uint64_t> i) { return {c, i}; }
  static Command two_choices(std::uint8_t c, TwoChoices t) { return {c, t}; }
  static Command two_indices(std::uint8_t c, TwoIndices t) { return {c, t}; }
  static Command flag_and_index(std::uint8_t c, FlagAndIndex f) { return {c, f}; }
  static Command character(std::uint8_t c, char32_t ch) { return {c, ch}; }
  static Command size(std::uint8_t c, SlideSize s) { return {c, s}; }
  static Command preset(std::uint8_t c, std::string_view name) { return {c, Preset{name}}; }

  // The payload as the kind its code carries; nullptr for another kind.
  const std::string* text_payload() const { return std::get_if<std::string>(&payload); }
  const std::filesystem::path* path_payload() const { return std::get_if<std::filesystem::path>(&payload); }
  const std::uint64_t* index_payload() const { return std::get_if<std::uint64_t>(&payload); }
  const std::uint8_t* choice_payload() const { return std::get_if<std::uint8_t>(&payload); }
  const std::optional<std::uint64_t>* optional_index_payload() const {
    return std::get_if<std::optional<std::uint64_t>>(&payload);
  }

  // Same code and equal payloads: texts byte for byte, paths component by
  // component, floats by value; two optional indices when both are absent
  // or both hold the same value.
  bool same_as(const Command& other) const { return code == other.code && payload == other.payload; }
  friend bool operator==(const Command& a, const Command& b) { return a.same_as(b); }
};

// The command of a menu id, or none: "file.none", ids outside the
// vocabulary and ids with extra bytes (ids are never trimmed) give none.
// Builds `shape_menu_table` on first need.
std::optional<Command> command_from_menu_id(std::string_view id);

// The shape menu shows the model's insert catalogue: a preset's geometry name
// and German label, in six categories.
using ShapePreset = lumivo_model::CatalogueEntry;
using ShapeCategory = lumivo_model::CatalogueGroup;
// The six categories of the shape menu, 52 presets in all.
std::span<const ShapeCategory> shape_categories();

struct ShapeMenuEntry {
  std::string id;             // "insert.shape." followed by the preset name
  std::string_view preset;
  std::string_view label;     // German
};
// One row per preset in category order; built once per process under a
// one-time initialisation and read-only afterwards.
const std::vector<ShapeMenuEntry>& shape_menu_table();

// The menu ids "insert.shape.<preset>" with their preset, in category order
// (the step that builds shape_menu_table).
std::vector<ShapeMenuEntry> shape_menu_item_ids();

// Deep copies of a layout's placeholders a slide takes (no date, footer or
// number), in order.
std::vector<lumivo_model::Shape> clone_placeholder_shapes(const std::vector<lumivo_model::Shape>& shapes);

}  // namespace lumivo_edit
