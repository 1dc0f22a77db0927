/*
 * Turns a menu id into a Command and builds the rows behind the shape menu. A lookup first asks a
 * hash map made from the constant id table and scans the shape rows only when that misses, so the
 * shape table is not built until an id needs it. Both tables are function-local statics, filled on
 * first use and only read afterwards. The map points into the constant array, and shape commands
 * carry views of preset names instead of copies. The placeholder filter at the end shares no state
 * with the rest.
 */
#include "lumivo/edit/command.hpp"

#include <array>
#include <unordered_map>

namespace lumivo_edit {
namespace {

// Selects the Command factory for a row. AbsentIndex and PresentIndex both produce an optional
// index, which is a different variant alternative from Index: "draw.2" answers
// optional_index_payload(), while index_payload() gives nullptr for it.
enum class Kind : std::uint8_t { None, Index, Choice, AbsentIndex, PresentIndex };

struct FixedId {
  std::string_view id;
  std::uint8_t code;
  Kind kind = Kind::None;
  // Read for Index, Choice and PresentIndex and ignored for the other two kinds. Choice narrows it
  // to a byte, so a choice row must stay within 0 to 255.
  std::uint64_t value = 0;
};

// The code table's menu ids, in its order.
constexpr FixedId kFixed[] = {
    {"file.new", code::kNew},
    {"file.open", code::kOpen},
    {"file.save", code::kSave},
    {"file.saveas", code::kSaveAs},
    {"file.pdf", code::kExportPdf},
    {"file.pdfnotes", code::kExportPdfNotes},
    {"file.recent.0", code::kOpenRecent, Kind::Index, 0},
    {"file.recent.1", code::kOpenRecent, Kind::Index, 1},
    {"file.recent.2", code::kOpenRecent, Kind::Index, 2},
    {"file.recent.3", code::kOpenRecent, Kind::Index, 3},
    {"file.recent.4", code::kOpenRecent, Kind::Index, 4},
    {"file.recent.5", code::kOpenRecent, Kind::Index, 5},
    {"file.recent.6", code::kOpenRecent, Kind::Index, 6},
    {"file.recent.7", code::kOpenRecent, Kind::Index, 7},
    {"file.recent.8", code::kOpenRecent, Kind::Index, 8},
    {"file.recent.9", code::kOpenRecent, Kind::Index, 9},
    {"insert.table", code::kInsertTableDialog},
    {"view.navigator", code::kViewNavigator},
    {"view.slide", code::kViewSlideOnly},
    {"play.presenter", code::kTogglePresenterView},
    {"look.system", code::kAppearance, Kind::Choice, 0},
    {"look.light", code::kAppearance, Kind::Choice, 1},
    {"look.dark", code::kAppearance, Kind::Choice, 2},
    {"app.account", code::kAccount},
    {"ki.ask", code::kAskAi},
    {"file.talvoopen", code::kOpenFromTalvo},
    {"edit.painter", code::kFormatPainter, Kind::Choice, 0},
    {"fmt.clear", code::kClearFormatting},
    {"fmt.case", code::kChangeCase},
    {"fmt.indentless", code::kListLevel, Kind::Choice, 0},
    {"fmt.indentmore", code::kListLevel, Kind::Choice, 1},
    {"edit.find", code::kFind, Kind::Choice, 0},
    {"edit.replace", code::kFind, Kind::Choice, 1},
    {"insert.date", code::kInsertDate},
    {"insert.symbol", code::kSymbolDialog},
    {"view.ribbon", code::kToggleRibbon},
    {"file.print", code::kPrint},
    {"insert.headerfooter", code::kHeaderFooter},
    {"play.setup", code::kShowSetup},
    {"file.images", code::kExportImages},
    {"review.access", code::kAccessibility},
    {"slide.section", code::kAddSection},
    {"view.pane", code::kToggleSelectionPane},
    {"view.reading", code::kReadingView},
    {"play.rehearse", code::kRehearse},
    {"draw.0", code::kPen, Kind::PresentIndex, 0},
    {"draw.1", code::kPen, Kind::PresentIndex, 1},
    {"draw.2", code::kPen, Kind::PresentIndex, 2},
    {"draw.3", code::kPen, Kind::PresentIndex, 3},
    {"view.outline", code::kToggleOutline},
    {"view.grid", code::kToggleGrid},
    {"view.guides", code::kToggleGuides},
    {"view.snap", code::kToggleSnap},
    {"help.search", code::kPalette},
    {"file.autosave", code::kToggleAutosave},
    {"file.talvosave", code::kSaveToTalvo},
    {"file.share", code::kShare},
    {"file.pptx", code::kExportPptx},
    {"file.close", code::kClose},
    {"app.quit", code::kQuit},
    {"edit.undo", code::kUndo},
    {"edit.redo", code::kRedo},
    {"edit.cut", code::kCut},
    {"edit.copy", code::kCopy},
    {"edit.paste", code::kPaste},
    {"edit.duplicate", code::kDuplicate},
    {"edit.delete", code::kDelete},
    {"edit.select_all", code::kSelectAll},
    {"insert.slide", code::kNewSlide, Kind::AbsentIndex},
    {"slide.duplicate", code::kDuplicateSlide},
    {"slide.hide", code::kHideSlide},
    {"insert.text", code::kInsertTextBox},
    {"chart.column", code::kInsertChart, Kind::Choice, 0},
    {"chart.bar", code::kInsertChart, Kind::Choice, 1},
    {"chart.line", code::kInsertChart, Kind::Choice, 2},
    {"chart.area", code::kInsertChart, Kind::Choice, 3},
    {"chart.pie", code::kInsertChart, Kind::Choice, 4},
    {"chart.doughnut", code::kInsertChart, Kind::Choice, 5},
    {"insert.picture", code::kInsertPicture},
    {"insert.number", code::kInsertSlideNumber},
    {"insert.comment", code::kInsertComment},
    {"insert.link", code::kLinkDialog},
    {"play.current", code::kPlay, Kind::Choice, 0},
    {"play.start", code::kPlay, Kind::Choice, 1},
    {"app.about", code::kAbout},
    {"app.settings", code::kSettings},
    {"view.zoomin", code::kZoomIn},
    {"view.zoomout", code::kZoomOut},
    {"view.fit", code::kZoomFit},
    {"view.actual", code::kZoomActual},
    {"view.notes", code::kToggleNotes},
    {"view.sorter", code::kToggleSorter},
    {"view.format", code::kInspectorTab, Kind::Choice, 0},
    {"view.animate", code::kInspectorTab, Kind::Choice, 1},
    {"view.document", code::kInspectorTab, Kind::Choice, 2},
    {"fmt.design", code::kShowInspectorTab, Kind::Choice, 2},
    {"fmt.bold", code::kBold},
    {"fmt.italic", code::kItalic},
    {"fmt.underline", code::kUnderline},
    {"fmt.strike", code::kStrike},
    {"fmt.left", code::kAlign, Kind::Choice, 0},
    {"fmt.center", code::kAlign, Kind::Choice, 1},
    {"fmt.right", code::kAlign, Kind::Choice, 2},
    {"fmt.justify", code::kAlign, Kind::Choice, 3},
    {"fmt.bigger", code::kBigger},
    {"fmt.smaller", code::kSmaller},
    {"arr.front", code::kToFront},
    {"arr.back", code::kToBack},
    {"arr.forward", code::kForward},
    {"arr.backward", code::kBackward},
    {"arr.group", code::kGroup},
    {"arr.ungroup", code::kUngroup},
};

// The row's kind, not its code, decides the payload, so a row must name the kind that readers of
// its code expect. For example "edit.replace" gives code 23 with choice 1, and "file.recent.3"
// gives code 9 with index 3.
Command command_of(const FixedId& f) {
  switch (f.kind) {
    case Kind::None: return Command::plain(f.code);
    case Kind::Index: return Command::index(f.code, f.value);
    case Kind::Choice: return Command::choice(f.code, static_cast<std::uint8_t>(f.value));
    case Kind::AbsentIndex: return Command::optional_index(f.code, std::nullopt);
    case Kind::PresentIndex: return Command::optional_index(f.code, f.value);
  }
  // The switch covers all five kinds without a default; this return serves a value outside the
  // enumerators and gives every path a result.
  return Command::plain(f.code);
}

// Keys view string literals and values point into kFixed, which has static storage, so neither can
// dangle while the map is in use.
const std::unordered_map<std::string_view, const FixedId*>& fixed_map() {
  static const auto map = [] {
    std::unordered_map<std::string_view, const FixedId*> m;
    // emplace keeps the first entry for a key, so a second row with the same id would have no
    // effect.
    for (const FixedId& f : kFixed) m.emplace(f.id, &f);
    return m;
  }();
  return map;
}

}  // namespace

std::optional<Command> command_from_menu_id(std::string_view id) {
  const auto& fixed = fixed_map();
  // The whole id must match, byte for byte. Fixed ids win over shape ids, and a hit returns before
  // the shape table is touched.
  if (auto it = fixed.find(id); it != fixed.end()) return command_of(*it->second);
  // A linear scan that runs only for ids missing from the map. The command takes the row's preset
  // name, not the id: "insert.shape.roundRect" carries "roundRect".
  for (const ShapeMenuEntry& row : shape_menu_table())
    if (row.id == id) return Command::preset(code::kInsertShape, row.preset);
  return std::nullopt;
}

std::span<const ShapeCategory> shape_categories() { return lumivo_model::shape_catalogue(); }

// Builds a fresh vector on each call; shape_menu_table keeps one for reuse. Each row owns its id
// text, but preset and label only view the catalogue's text, which must therefore outlive the
// rows.
std::vector<ShapeMenuEntry> shape_menu_item_ids() {
  std::vector<ShapeMenuEntry> out;
  for (const ShapeCategory& c : shape_categories())
    for (const ShapePreset& p : c.entries)
      out.push_back({"insert.shape." + std::string(p.preset), p.preset, p.name});
  return out;
}

// Hands out a reference to the single table, so callers may keep pointers to its rows while the
// program runs.
const std::vector<ShapeMenuEntry>& shape_menu_table() {
  // A function-local static: built once even when two windows ask first at
  // the same moment.
  static const std::vector<ShapeMenuEntry> table = shape_menu_item_ids();
  return table;
}

// Shapes that are not placeholders are dropped along with the footer-like ones. No new ids are
// assigned here, so a caller that needs unique ids must set them on the copies.
std::vector<lumivo_model::Shape> clone_placeholder_shapes(const std::vector<lumivo_model::Shape>& shapes) {
  std::vector<lumivo_model::Shape> out;
  for (const auto& s : shapes)
    if (s.placeholder && !s.placeholder->footer_like()) out.push_back(s);
  return out;
}

}  // namespace lumivo_edit
