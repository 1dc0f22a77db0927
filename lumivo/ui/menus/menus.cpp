/*
 * Builds the program's menus as lists of rows and draws such lists. A row carries either commands,
 * which menu_rows_queued appends to the pending list, or an action number that the caller resolves
 * after the click, for example with apply_view_action or zoom_factor. Numbers made from a table
 * are the position plus one, so table, row builder and lookup have to change together. Labels are
 * German keys translated while drawing; a row whose text is already set is shown unchanged.
 */
#include "lumivo/ui/menus/menus.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/ui/texts.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

// A click through menu_rows_queued queues the commands in the order given here, so a command that
// prepares for another must come first.
MenuRow row(std::string_view label, std::vector<Command> commands, bool enabled = true) {
  MenuRow r;
  r.label = label;
  r.commands = std::move(commands);
  r.enabled = enabled;
  return r;
}
MenuRow one(std::string_view label, Command command, bool enabled = true) {
  return row(label, {std::move(command)}, enabled);
}
MenuRow plain(std::string_view label, std::uint8_t c, bool enabled = true) {
  return one(label, Command::plain(c), enabled);
}
// Has no commands, so menu_rows_queued queues nothing for it: the caller must look at the returned
// index and act on the number.
MenuRow action(std::string_view label, std::uint8_t a) {
  MenuRow r;
  r.label = label;
  r.action = a;
  return r;
}
// Takes up an index like any other row, so the index menu_rows returns fits the list as it was
// built.
MenuRow separator() {
  MenuRow r;
  r.separator = true;
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// drawing

std::optional<std::size_t> menu_rows(gui::Frame& f, const Colors& c, std::span<const MenuRow> rows, float min_width) {
  std::optional<std::size_t> clicked;
  const gui::TextFormat enabled_fmt = text_format(c.text, 12.5f), disabled_fmt = text_format(c.text_faint, 12.5f);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MenuRow& r = rows[i];
    if (r.separator) {
      ImGui::Separator();
      continue;
    }
    // A text that is set wins and is not translated again. File names and filled templates rely on
    // this.
    const std::string_view text = r.text.empty() ? tr(r.label) : std::string_view(r.text);
    const gui::Vec2 size = text_size(f, text, enabled_fmt);
    // The widest of three: the text with 24 px of padding, the menu's minimum, and the space
    // available. A text of 150 px, a minimum of 200 and 180 available give 200.
    const float w = std::max({size.x + 24, min_width, ImGui::GetContentRegionAvail().x});
    // All rows name their button "##row"; the index is what keeps their ids apart.
    ImGui::PushID(int(i));
    // Read before the item is added, because adding it moves the cursor on and the row is painted
    // at the old position afterwards.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    bool hit = false;
    if (r.enabled) {
      hit = ImGui::InvisibleButton("##row", ImVec2(w, 24));
    } else {
      // Takes the same space as the button but cannot be clicked, so a disabled row leaves hit
      // false and the layout stays the same.
      ImGui::Dummy(ImVec2(w, 24));
    }
    // Disabled rows count as hovered too, so their tooltip can explain them. The fill below asks
    // for enabled separately.
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    ImGui::PopID();
    const gui::Rect rect{{at.x, at.y}, {at.x + w, at.y + 24}};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (r.enabled && (hovered || r.selected)) {
      // Selected wins over hovered, so a marked row keeps its tint under the mouse.
      const gui::Color32 fill = r.selected ? tint(c.highlight, 0.2f) : c.hover_bg;
      dl->AddRectFilled(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), fill.to_imgui(), 4);
    }
    draw_text(f, {rect.min.x + 10, rect.center().y}, gui::Align::Left, gui::VAlign::Center, text,
              r.enabled ? enabled_fmt : disabled_fmt);
    // The tooltip goes in as an argument, not as the format: a file path may contain a percent
    // sign.
    if (hovered && !r.tooltip.empty()) ImGui::SetTooltip("%s", r.tooltip.c_str());
    // ImGui knows the row as an unnamed button or an empty space, so its text, state and place are
    // recorded separately.
    f.access().record(gui::Role::MenuItem, std::string(text), r.enabled, rect);
    if (hit) clicked = i;
  }
  // Closed after the loop, so the remaining rows are still drawn and recorded in the frame of the
  // click.
  if (clicked) ImGui::CloseCurrentPopup();
  return clicked;
}

std::optional<std::size_t> menu_rows_queued(gui::Frame& f, const Colors& c, std::span<const MenuRow> rows,
                                            std::vector<Command>& pending, float min_width) {
  const auto clicked = menu_rows(f, c, rows, min_width);
  // Commands are copied and the rows stay intact, so the caller can still read the clicked row's
  // action, as app_menu does.
  if (clicked)
    for (const Command& command : rows[*clicked].commands) pending.push_back(command);
  return clicked;
}

// ---------------------------------------------------------------------------
// app menu and context menus

std::vector<MenuRow> app_menu_rows() {
  std::vector<MenuRow> out;
  MenuRow about = plain("Über {}", code::kAbout);
  // The template is translated, the program's name is not.
  about.text = tr_fill("Über {}", {"Lumivo"});
  out.push_back(std::move(about));
  out.push_back(plain("Einstellungen …", code::kSettings));
  out.push_back(separator());
  // An action instead of a quit command, because the route is chosen at the click: quit_route
  // picks between closing all windows and queuing kQuit.
  out.push_back(action("Beenden", kQuitAction));
  return out;
}

QuitRoute quit_route(bool window_recorded) {
  return window_recorded ? QuitRoute::CloseAllWindows : QuitRoute::QuitCommand;
}

// n is the number of selected objects. With none, cut, copy, duplicate and delete are greyed out
// while paste stays available, and the second half offers slide commands instead of object
// commands.
std::vector<MenuRow> canvas_menu_rows(std::size_t n) {
  std::vector<MenuRow> out = {
      plain("Ausschneiden", code::kCut, n > 0),   plain("Kopieren", code::kCopy, n > 0),
      plain("Einsetzen", code::kPaste),           plain("Duplizieren", code::kDuplicate, n > 0),
      plain("Löschen", code::kDelete, n > 0),     separator(),
  };
  // Grouping is disabled for a single object and the link needs exactly one: with 3 selected,
  // "Gruppieren" is enabled and "Link …" is not.
  if (n > 0) {
    // The temporary vector lives until the loop ends, so its rows can be moved out one by one.
    for (MenuRow& r : std::vector<MenuRow>{
             plain("In den Vordergrund", code::kToFront),
             plain("Eine Ebene nach vorne", code::kForward),
             plain("Eine Ebene nach hinten", code::kBackward),
             plain("In den Hintergrund", code::kToBack),
             separator(),
             plain("Gruppieren", code::kGroup, n != 1),
             plain("Gruppierung aufheben", code::kUngroup),
             plain("Link …", code::kLinkDialog, n == 1),
             separator(),
             one("Animieren …", Command::choice(code::kShowInspectorTab, 1)),
             one("Formatieren …", Command::choice(code::kShowInspectorTab, 0)),
         })
      out.push_back(std::move(r));
  } else {
    out.push_back(one("Neue Folie", Command::optional_index(code::kNewSlide, std::nullopt)));
    out.push_back(plain("Folienhintergrund …", code::kFormatBackground));
    out.push_back(plain("Kommentar", code::kInsertComment));
  }
  return out;
}

std::vector<MenuRow> slide_menu_rows(std::size_t slide, bool hidden) {
  // Puts a jump to the clicked slide before the command itself. Duplicate, delete and hide carry
  // no index, so without the jump they would not say which slide was clicked. Deleting from the
  // menu of slide 4 queues going to 4, then the deletion.
  const auto select_then = [slide](std::string_view label, Command command) {
    return row(label, {Command::index(code::kGoToSlide, slide), std::move(command)});
  };
  return {
      select_then("Neue Folie", Command::optional_index(code::kNewSlide, std::nullopt)),
      select_then("Kopieren", Command::index(code::kCopySlide, slide)),
      select_then("Einsetzen", Command::plain(code::kPaste)),
      select_then("Folie duplizieren", Command::plain(code::kDuplicateSlide)),
      select_then("Folie löschen", Command::plain(code::kDeleteSlide)),
      select_then(hidden ? "Folie einblenden" : "Folie ausblenden", Command::plain(code::kHideSlide)),
      select_then("Abschnitt hinzufügen", Command::plain(code::kAddSection)),
      separator(),
      select_then("Ab dieser Folie abspielen", Command::choice(code::kPlay, 0)),
  };
}

// Both removal rows use the same command; the first number tells them apart, 0 for the section
// alone and 1 for the section with its slides.
std::vector<MenuRow> section_menu_rows(std::size_t s) {
  return {
      one("Abschnitt umbenennen …", Command::index(code::kRenameSection, s)),
      one("Abschnitt entfernen", Command::flag_and_index(code::kRemoveSection, {0, s})),
      one("Abschnitt und Folien entfernen", Command::flag_and_index(code::kRemoveSection, {1, s})),
  };
}

// The numbers are what the caller gets for a clicked row. They are written out, so rows may change
// places as long as each keeps its number.
std::vector<MenuRow> rotate_flip_rows() {
  return {action("Rechtsdrehung 90°", 1), action("Linksdrehung 90°", 2), action("Vertikal kippen", 3),
          action("Horizontal kippen", 4)};
}

// ---------------------------------------------------------------------------
// file backstage and recent files

std::vector<MenuRow> backstage_rows(std::uint8_t host_mode, const ShareState& share) {
  // The low bit means embedded and exactly 2 means desktop, so the two exclude each other. Mode 0
  // is neither: it has new, open and close but no account or share row. Mode 3 counts as embedded,
  // not as desktop.
  const bool embedded = (host_mode & 1) != 0, desktop = host_mode == 2;
  std::vector<MenuRow> out;
  // The row is built before the test, so hiding it saves no work; the condition just decides
  // whether it joins the list.
  const auto add = [&](bool shown, MenuRow r) {
    if (shown) out.push_back(std::move(r));
  };
  add(!embedded, plain("Neu …", code::kNew));
  add(!embedded, plain("Öffnen …", code::kOpen));
  add(desktop, plain("Aus Talvo öffnen …", code::kOpenFromTalvo));
  add(true, plain("Speichern", code::kSave));
  add(!embedded, plain("Speichern unter …", code::kSaveAs));
  add(desktop, plain("In Talvo speichern", code::kSaveToTalvo));
  if (desktop) {
    // Label, hint and enabled state come from share. When sharing is disabled, the row stays
    // visible and its tooltip can still show the hint.
    MenuRow r = plain("Share…", code::kShare, share.enabled);
    r.text = share.label;
    r.tooltip = share.hint;
    out.push_back(std::move(r));
  }
  add(true, plain("Als PDF exportieren …", code::kExportPdf));
  add(true, plain("Als PDF mit Notizen exportieren …", code::kExportPdfNotes));
  add(true, plain("Als PowerPoint exportieren …", code::kExportPptx));
  add(true, plain("Als Bilder exportieren …", code::kExportImages));
  add(true, plain("Drucken …", code::kPrint));
  add(desktop, plain("Konto …", code::kAccount));
  add(true, plain("Optionen …", code::kSettings));
  add(!embedded, plain("Schließen", code::kClose));
  return out;
}

std::string recent_label(std::string_view path) {
  const std::filesystem::path p{std::string(path)};
  const std::string name = p.filename().string();
  // A path that ends in a separator has no file name, so the whole path is shown: "/a/b" gives
  // "b", "/a/" stays "/a/".
  return name.empty() ? std::string(path) : name;
}

std::vector<MenuRow> recent_rows(std::span<const std::string> recent) {
  std::vector<MenuRow> out;
  for (const std::string& path : recent) {
    // The label stays empty because a file name must not be translated. The full path goes into
    // the tooltip, which tells files of the same name apart.
    MenuRow r = one("", Command::path(code::kOpenPath, path));
    r.text = recent_label(path);
    r.tooltip = path;
    out.push_back(std::move(r));
  }
  return out;
}

// ---------------------------------------------------------------------------
// galleries and drop-down lists

std::span<const SlideSizePreset> slide_size_presets() {
  // Static, so the returned span stays valid after the call. The false on "Quadrat" keeps it out
  // of slide_size_rows, though it remains in the list of presets.
  static constexpr SlideSizePreset kSizes[] = {{"Breitbild (16:9)", {960, 540}},
                                               {"Standard (4:3)", {720, 540}},
                                               {"16:10", {960, 600}},
                                               {"Quadrat", {720, 720}, false},
                                               {"A4 quer", {842, 595}}};
  return kSizes;
}

std::vector<MenuRow> slide_size_rows() {
  std::vector<MenuRow> out;
  for (const SlideSizePreset& p : slide_size_presets())
    if (p.in_ribbon) out.push_back(one(p.label, Command::size(code::kSlideSize, p.size)));
  return out;
}

std::vector<MenuRow> layout_rows(std::span<const std::pair<std::uint64_t, std::string>> layouts) {
  std::vector<MenuRow> out;
  for (const auto& [id, name] : layouts) {
    // The command carries the layout's id, not its position, so the order of the list does not
    // matter. The name is translated here because menu_rows leaves a set text alone.
    MenuRow r = one("", Command::index(code::kApplyLayout, id));
    r.text = std::string(tr(name));
    out.push_back(std::move(r));
  }
  return out;
}

namespace {
constexpr std::pair<std::string_view, float> kSpacings[] = {{"1", 1.0f},   {"1.15", 1.15f}, {"1.5", 1.5f},
                                                              {"2", 2.0f},   {"2.5", 2.5f},   {"3", 3.0f}};
constexpr std::pair<std::string_view, std::string_view> kCrops[] = {
    {"Ellipse", "ellipse"}, {"Abgerundetes Rechteck", "roundRect"}, {"Dreieck", "triangle"},
    {"Raute", "diamond"},   {"Sechseck", "hexagon"},                {"Stern", "star5"},
    {"Herz", "heart"},      {"Legende|Form", "wedgeRoundRectCallout"}};
}  // namespace

std::vector<MenuRow> line_spacing_rows() {
  std::vector<MenuRow> out;
  for (std::size_t i = 0; i < std::size(kSpacings); ++i) {
    // Counting from 1 keeps 0 free for rows without an action; line_spacing_factor takes the 1 off
    // again.
    MenuRow r = action("", std::uint8_t(i + 1));
    // Numbers, not words: the same in every language.
    r.text = std::string(kSpacings[i].first);
    out.push_back(std::move(r));
  }
  return out;
}

float line_spacing_factor(std::uint8_t a) {
  // The lower bound is tested before a - 1 is used as an index. Action 2 gives 1.15, while 0 or 7
  // falls back to single spacing.
  return a >= 1 && a <= std::size(kSpacings) ? kSpacings[a - 1].second : 1.0f;
}

std::vector<MenuRow> chart_rows(bool toolbar) {
  // The position is the chart kind sent with kInsertChart, so the order is fixed. toolbar changes
  // the wording of the first and last label but not the kinds.
  const std::string_view labels[] = {toolbar ? "Säulen" : "Säule", "Balken",       "Linie",
                                     "Fläche",                     "Kreis",        "Ring|Diagramm",
                                     toolbar ? "Punkte|Diagramm" : "Punkt (XY)"};
  std::vector<MenuRow> out;
  for (std::size_t i = 0; i < std::size(labels); ++i)
    out.push_back(one(labels[i], Command::choice(code::kInsertChart, std::uint8_t(i))));
  return out;
}

std::vector<MenuRow> arrange_rows() {
  // Unlike in the canvas menu, nothing is greyed out by the selection, because the count is not
  // known here.
  return {plain("In den Vordergrund", code::kToFront),      plain("Eine Ebene nach vorne", code::kForward),
          plain("Eine Ebene nach hinten", code::kBackward), plain("In den Hintergrund", code::kToBack),
          plain("Gruppieren", code::kGroup),                 plain("Gruppierung aufheben", code::kUngroup),
          plain("Auswahlbereich …", code::kToggleSelectionPane)};
}

std::vector<MenuRow> crop_shape_rows() {
  std::vector<MenuRow> out;
  for (std::size_t i = 0; i < std::size(kCrops); ++i) out.push_back(action(kCrops[i].first, std::uint8_t(i + 1)));
  return out;
}

std::string_view crop_preset(std::uint8_t a) {
  // Action 6 gives "star5". A number outside the table gives an empty view, which the caller has
  // to expect.
  return a >= 1 && a <= std::size(kCrops) ? kCrops[a - 1].second : std::string_view{};
}

std::vector<MenuRow> media_rows() {
  return {plain("Bild auswählen …", code::kInsertPicture), plain("Foliennummer", code::kInsertSlideNumber)};
}

std::span<const std::uint8_t> ribbon_transition_order() {
  // Kinds in the order the ribbon lists them, and each kind of transition_label appears once.
  // "Teilen" (6) comes before "Aufdecken" (5) and "Bedecken" (4); the rest keep their numeric
  // order. A new kind needs an entry in both tables.
  static constexpr std::uint8_t kOrder[] = {0, 1, 2, 3, 6, 5, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  return kOrder;
}

std::string_view transition_label(std::uint8_t kind) {
  static constexpr std::string_view kLabels[] = {
      "Ohne",        "Verblassen",      "Schieben", "Wischen", "Bedecken",         "Aufdecken", "Teilen",
      "Zoom",        "Auflösen",        "Drehen|Übergang",     "Schnitt",          "Blitz|Übergang",
      "Zufällige Balken", "Jalousie",   "Schachbrett",         "Kamm",             "Kreis|Übergang",
      "Raute",       "Türen",           "Fenster",  "Galerie"};
  // Indexed by kind, not by place in the ribbon. An unknown kind gives an empty label.
  return kind < std::size(kLabels) ? kLabels[kind] : std::string_view{};
}

// ---------------------------------------------------------------------------
// view and zoom

std::vector<MenuRow> view_menu_rows(const ViewState& s) {
  using lumivo_edit::Appearance;
  const auto selected = [](MenuRow r, bool on) {
    r.selected = on;
    return r;
  };
  // The first three rows exclude one another and the sorter takes precedence: with navigator and
  // sorter both on, just "Leuchttisch" is marked. The notes and appearance rows carry commands,
  // while the rest are numbered for apply_view_action.
  return {
      selected(action("Navigator", 1), s.navigator && !s.sorter),
      selected(action("Nur Folie", 2), !s.navigator && !s.sorter),
      selected(action("Leuchttisch", 3), s.sorter),
      separator(),
      selected(plain("Moderatornotizen", code::kToggleNotes), s.notes),
      selected(action("Hilfslinien", 4), s.guides),
      separator(),
      selected(one("Wie das System", Command::choice(code::kAppearance, 0)), s.appearance == Appearance::System),
      selected(one("Hell", Command::choice(code::kAppearance, 1)), s.appearance == Appearance::Light),
      selected(one("Dunkel", Command::choice(code::kAppearance, 2)), s.appearance == Appearance::Dark),
  };
}

// The cases match the numbers in view_menu_rows. The sorter leaves the navigator flag as it was,
// guides flip, and an unknown number changes nothing.
void apply_view_action(std::uint8_t a, ViewState& s) {
  switch (a) {
    case 1: s.sorter = false, s.navigator = true; break;
    case 2: s.sorter = false, s.navigator = false; break;
    case 3: s.sorter = true; break;
    case 4: s.guides = !s.guides; break;
    default: break;
  }
}

namespace {
constexpr int kZoomSteps[] = {50, 75, 100, 125, 150, 200, 300, 400};
}

std::vector<MenuRow> zoom_menu_rows() {
  // Fitting is a command, not a number, because its factor depends on the window and has no place
  // in kZoomSteps.
  std::vector<MenuRow> out = {plain("Einpassen", code::kZoomFit), separator()};
  for (std::size_t i = 0; i < std::size(kZoomSteps); ++i) {
    MenuRow r = action("{} %", std::uint8_t(i + 1));
    // The number is filled in after the template is translated, so a language can set its own
    // spacing around the percent sign.
    r.text = tr_fill("{} %", {std::to_string(kZoomSteps[i])});
    out.push_back(std::move(r));
  }
  return out;
}

std::optional<float> zoom_factor(std::uint8_t a) {
  // Nothing is returned for 0 or a number past the table, which lets zoom_menu tell the fit row
  // from a fixed zoom. Action 4 is 125 % and gives 1.25.
  if (a < 1 || a > std::size(kZoomSteps)) return std::nullopt;
  return float(kZoomSteps[a - 1]) / 100.0f;
}

int zoom_percent(std::optional<float> fixed, float fitted) {
  const float z = fixed.value_or(fitted) * 100.0f;
  // Rounds to the nearest percent, so 0.666 shows 67. Zero, negative values and NaN fail the
  // comparison and give 0 without being rounded.
  return z > 0 ? int(std::lround(z)) : 0;
}

}  // namespace lumivo_ui
