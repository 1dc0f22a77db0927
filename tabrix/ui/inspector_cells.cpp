// The inspector's tabs for a cell selection: the table around the active
// cell, the cell's number format, fill and borders, and its font, colour,
// alignment, wrapping and merging. Every change is one undo step at once.

#include <imgui.h>

#include <cmath>

#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/app/format_edits.hpp"
#include "tabrix/app/panel_edits.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/kern/numfmt/code_convert.hpp"
#include "tabrix/kern/numfmt/format_codes.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/inspector.hpp"
#include "tabrix/ui/look.hpp"

namespace tabrix_ui {
namespace {

using tabrix_app::translate_ui;
using tabrix_app::translate_ui_in;
using tabrix_kern::NumberFormatKind;

// The default format has a text alpha of 0, which text_button reads as "use ImGui's text colour",
// so these labels follow the theme and the enabled state without naming a colour.
ButtonLook toggle_look(bool selected, gui::TextFormat format = text_format("proportional", 12.5f, {0, 0, 0, 0})) {
  ButtonLook look;
  look.format = std::move(format);
  look.selected = selected;
  return look;
}

// Returns a copy of the code. An empty optional means the cell has no number format set, which
// callers keep apart from a format with text in it.
std::optional<std::string> code_of(const tabrix_kern::CellStyle& style) {
  if (!style.number_format) return std::nullopt;
  return std::string(style.number_format->view());
}

// Draws from the style passed in and writes through two routes: values go straight to
// doc.apply_style, while the letter buttons, wrapping and merging go through run_command with the
// ids the menus use. An edit made here does not change `style`, so the widgets show it only when
// the tab is next drawn.
void text_tab(SheetApp& app, gui::Frame& frame, const tabrix_kern::CellStyle& style) {
  gui::Context& ctx = frame.context();
  tabrix_app::SheetDoc& doc = app.doc;
  inspector_caption(frame, translate_ui("Schrift"));
  // A missing, infinite or NaN size is shown as 12.
  const float size = style.font_size && std::isfinite(*style.font_size) ? *style.font_size : 12.0f;
  // Clamped before the cast, because converting a negative or oversized float to an unsigned
  // integer is undefined. A size of 10.5 is shown as 10, and the stored 10.5 stays until the
  // stepper returns a value.
  const std::uint32_t shown = std::uint32_t(std::clamp(std::floor(size), 0.0f, 4096.0f));
  if (auto v = labelled_stepper(frame, translate_ui("Größe"), shown, 6, 96)) doc.apply_style(tabrix_app::set_font_size(float(*v)));

  struct Toggle {
    std::string_view label, id;
    bool on;
    gui::TextFormat format;
  };
  gui::TextFormat underline = text_format("proportional", 13, {0, 0, 0, 0});
  underline.underline = true;
  gui::TextFormat strike = text_format("proportional", 13, {0, 0, 0, 0});
  strike.strikethrough = true;
  // Each id serves twice, as the button's ImGui id and as the command it runs, so it has to stay a
  // valid command id. The formats again use alpha 0 to take over the theme's text colour.
  const Toggle toggles[] = {{"F", "format.bold", style.bold, text_format("bold", 13, {0, 0, 0, 0})},
                            {"K", "format.italic", style.italic, text_format("italic", 13, {0, 0, 0, 0})},
                            {"U", "format.underline", style.underline, underline},
                            {"S", "format.strike", style.strike, strike}};
  for (std::size_t i = 0; i < std::size(toggles); ++i) {
    if (i) ImGui::SameLine();
    ButtonLook look = toggle_look(toggles[i].on, toggles[i].format);
    look.min_size = {32, 26};
    if (text_button(frame, toggles[i].id, translate_ui(toggles[i].label), look).clicked) run_command(app, ctx, toggles[i].id);
  }

  inspector_caption(frame, translate_ui("Textfarbe"));
  // The choice has more than two outcomes: Colour stores a colour, Reset stores an empty optional
  // rather than some default colour, and otherwise the document is left alone.
  const ColourChoice ink = swatch_button(frame, "text-colour", style.text_color, translate_ui("Automatisch"));
  if (ink.kind == ColourChoice::Kind::Colour) doc.apply_style(tabrix_app::set_text_color(ink.colour));
  if (ink.kind == ColourChoice::Kind::Reset) doc.apply_style(tabrix_app::set_text_color(std::nullopt));

  inspector_caption(frame, translate_ui("Ausrichtung"));
  static constexpr std::pair<std::string_view, std::uint8_t> kHorizontal[] = {
      {"Auto", 0}, {"Links", 1}, {"Mitte", 2}, {"Rechts", 3}};
  for (std::size_t i = 0; i < std::size(kHorizontal); ++i) {
    if (i) ImGui::SameLine();
    // All four buttons share the id "h-align". They stay distinct because text_button also pushes
    // the label as an id, so the translated labels within one row must differ. The vertical
    // alignment and border rows rely on this too.
    if (text_button(frame, "h-align", translate_ui(kHorizontal[i].first), toggle_look(style.h_align == kHorizontal[i].second)).clicked)
      doc.apply_style(tabrix_app::set_h_align(tabrix_app::HAlign(kHorizontal[i].second)));
  }
  // Listed from top to bottom, while the stored numbers run 2, 1, 0. The number in the pair is
  // what gets compared and applied, not the position in the list.
  static constexpr std::pair<std::string_view, std::uint8_t> kVertical[] = {{"Oben", 2}, {"Mitte", 1}, {"Unten", 0}};
  for (std::size_t i = 0; i < std::size(kVertical); ++i) {
    if (i) ImGui::SameLine();
    // "Mitte" also stands in the horizontal row, so the vertical one is looked up with a context
    // and can be translated differently.
    const std::string_view label =
        kVertical[i].second == 1 ? translate_ui_in(kVertical[i].first, "vertical") : translate_ui(kVertical[i].first);
    if (text_button(frame, "v-align", label, toggle_look(style.v_align == kVertical[i].second)).clicked)
      doc.apply_style(tabrix_app::set_v_align(tabrix_app::VAlign(kVertical[i].second)));
  }
  // The checkbox flips only this local copy. The change to the document comes from the command,
  // and the copy is dropped afterwards.
  bool wrap = style.wrap;
  if (gui::checkbox(frame, translate_ui("Zeilenumbruch"), wrap).clicked) run_command(app, ctx, "format.wrap");

  ImGui::Dummy({0, 8});
  const tabrix_kern::Area sel = doc.selection.area();
  bool merged = false;
  // Two areas are apart when one ends before the other begins, in rows or in columns; anything
  // else overlaps. Bounds are inclusive: a selection of rows 2-4 and columns 1-3 meets a merge of
  // rows 4-6 and columns 3-5 in one cell, so all four tests fail and `merged` becomes true.
  for (const tabrix_kern::Area& m : doc.sheet().merges)
    merged = merged || !(m.r1 < sel.r0 || m.r0 > sel.r1 || m.c1 < sel.c0 || m.c0 > sel.c1);
  // `merged` picks only the label; the same command runs in both cases.
  if (text_button(frame, "merge", translate_ui(merged ? "Zellverbund aufheben" : "Zellen verbinden"), toggle_look(false)).clicked)
    run_command(app, ctx, "table.merge");
}

// Everything shown for the number format is derived from the cursor cell's code: first the kind,
// then which of the decimals, grouping and date controls appear. Each of these controls builds a
// complete new code and hands it to `apply`.
void cell_tab(SheetApp& app, gui::Frame& frame, const tabrix_kern::CellStyle& style) {
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  tabrix_app::SheetDoc& doc = app.doc;
  const std::optional<std::string> code = code_of(style);
  // The view points into `code`, so `code` has to outlive it and must not be changed while it is
  // in use.
  const std::optional<std::string_view> view = code ? std::optional<std::string_view>(*code) : std::nullopt;
  const NumberFormatKind kind = tabrix_kern::number_format_kind(view);
  auto apply = [&](std::optional<std::string> c) { doc.apply_style(tabrix_app::set_number_format(std::move(c))); };

  inspector_caption(frame, translate_ui("Datenformat"));
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 8);
  const std::string face(format_kind_name(kind));
  if (ImGui::BeginCombo("##data-format", face.c_str())) {
    // The index is cast straight to the kind, so the list follows the enumeration's numeric order,
    // and a kind numbered above 8 would not be offered.
    for (std::uint8_t k = 0; k <= 8; ++k) {
      const std::string name(format_kind_name(NumberFormatKind(k)));
      if (ImGui::Selectable(name.c_str(), k == std::uint8_t(kind))) {
        const NumberFormatKind chosen = NumberFormatKind(k);
        // Picking a kind starts from fixed settings instead of carrying over the old ones: Number
        // and Currency get 2 decimals, the other kinds 0.
        const std::uint32_t decimals = chosen == NumberFormatKind::Number || chosen == NumberFormatKind::Currency ? 2 : 0;
        apply(tabrix_kern::number_format_code(chosen, decimals, true));
      }
      // Must directly follow the Selectable, since note_item takes the rectangle of ImGui's last
      // item.
      note_item(frame, gui::Role::MenuItem, name);
    }
    ImGui::EndCombo();
  }
  note_item(frame, gui::Role::ComboBox, face);

  const bool has_decimals = kind == NumberFormatKind::Number || kind == NumberFormatKind::Currency ||
                            kind == NumberFormatKind::Percent || kind == NumberFormatKind::Scientific;
  // Grouping is read off the stored code, where the comma is the thousands separator whatever the
  // interface shows: "#,##0.00" has it, "0.00" does not.
  const bool thousands = code && code->find(',') != std::string::npos;
  if (has_decimals) {
    const std::uint32_t decimals = tabrix_kern::number_format_decimals(view);
    // The code is rebuilt from kind, decimals and grouping, so `thousands` has to be passed along
    // or a change of decimals would drop the separators.
    if (auto d = labelled_stepper(frame, translate_ui("Dezimalstellen"), decimals, 0, 10))
      apply(tabrix_kern::number_format_code(kind, *d, thousands));
  }
  // Only plain numbers offer the checkbox; for the other kinds with decimals the stepper above
  // keeps whatever grouping the code already has.
  if (kind == NumberFormatKind::Number) {
    bool on = thousands;
    if (gui::checkbox(frame, translate_ui("Tausendertrennzeichen"), on).clicked)
      apply(tabrix_kern::number_format_code(kind, tabrix_kern::number_format_decimals(view), on));
  }
  if (kind == NumberFormatKind::Date) {
    const tabrix_kern::Value v = doc.value_at(doc.selection.cursor_row, doc.selection.cursor_col);
    // The styles are previewed with the cursor cell's own number. A cell without a number uses a
    // serial for the present moment, so the list still shows real dates.
    const double serial = v.is_number() ? v.as_number() : tabrix_app::now_serials().second;
    auto shown = [&](std::string_view c) { return tabrix_kern::format_value(tabrix_kern::Value::number(serial), c).text; };
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 8);
    const std::string date_face = shown(code ? std::string_view(*code) : std::string_view("DD.MM.YYYY"));
    if (ImGui::BeginCombo("##date-style", date_face.c_str())) {
      for (std::string_view style_code : kDateStyles) {
        const std::string entry = shown(style_code);
        // Two codes can print the same text for a given date, and ImGui needs distinct ids, so the
        // code is pushed as the id. The selected mark compares codes for the same reason.
        ImGui::PushID(std::string(style_code).c_str());
        if (ImGui::Selectable(entry.c_str(), code && *code == style_code)) apply(std::string(style_code));
        ImGui::PopID();
        note_item(frame, gui::Role::MenuItem, entry);
      }
      ImGui::EndCombo();
    }
    note_item(frame, gui::Role::ComboBox, date_face);
  }

  // The own code: typing counts only when the field is left with Enter.
  ImGui::Dummy({0, 4});
  // The tab is rebuilt on each draw, so the half-typed text has to live in the context's store.
  // One buffer serves whichever cell is active.
  std::string& typed = ctx.store().get_or_insert_with<std::string>(gui::Id::from_text("inspector-custom-code"),
                                                                   [] { return std::string(); });
  // Focus and Enter are read before the text field runs, because the field may give up its focus
  // while handling that very key.
  const bool focused = gui::text_input_has_focus(ctx, "custom-code");
  const bool enter = focused && frame.input().key_pressed(gui::Key::Enter);
  // Without focus the buffer is reloaded from the cell, so it follows cursor moves and choices
  // made in the lists above. With focus it is left alone, or typing would be overwritten on each
  // draw.
  if (!focused) typed = code ? tabrix_kern::format_code_to_ui(*code) : std::string();
  gui::TextInputOptions o;
  o.format = text_format("proportional", 12.5f, colour(p, text));
  o.fill = colour(p, raised);
  o.border = colour(p, border);
  o.border_focused = colour(p, accent);
  o.hint = std::string(translate_ui("Eigenes Format, z. B. #.##0,00 €"));
  o.hint_color = colour(p, text_faint);
  o.label = "custom-code";
  const gui::TextInputResponse r = gui::text_input(frame, "custom-code", typed, o);
  // Amounts to: submitted, or focus lost together with Enter. Leaving by a click elsewhere loses
  // focus without Enter, so nothing is applied and the reload above discards the typed text.
  if ((r.lost_focus || r.submitted) && (enter || r.submitted)) {
    const std::string text(platform::trim_white_space(typed));
    // Enter on the code as it was shown changes nothing.
    const std::string shown = code ? tabrix_kern::format_code_to_ui(*code) : std::string();
    // Both sides are compared trimmed and in interface notation. A field emptied on purpose
    // removes the number format; any other text is converted to the canonical notation before it
    // is stored.
    if (text != platform::trim_white_space(shown))
      apply(text.empty() ? std::nullopt : std::optional<std::string>(tabrix_kern::format_code_to_canonical(text)));
    // If the field kept its focus after submitting, it is released so that the buffer is loaded
    // from the stored code again.
    if (r.has_focus) gui::focus_text_input(ctx, std::nullopt);
  }

  inspector_caption(frame, translate_ui("Füllung"));
  const ColourChoice fill = swatch_button(frame, "fill-colour", style.fill_color, translate_ui("Keine Füllung"));
  if (fill.kind == ColourChoice::Kind::Colour) doc.apply_style(tabrix_app::set_fill_color(fill.colour));
  if (fill.kind == ColourChoice::Kind::Reset) doc.apply_style(tabrix_app::set_fill_color(std::nullopt));

  inspector_caption(frame, translate_ui("Rahmen"));
  static constexpr std::string_view kBorders[] = {"Alle", "Außen", "Unten", "Keine"};
  // Paired with kBorders by index. These untranslated words are what edit_borders receives, so
  // both arrays must keep the same order and length.
  static constexpr std::string_view kKinds[] = {"all", "outside", "bottom", "none"};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i) ImGui::SameLine();
    const std::string_view label = i == 0 ? translate_ui_in(kBorders[i], "border") : translate_ui(kBorders[i]);
    if (text_button(frame, "border", label, toggle_look(false)).clicked) {
      // The line colour is chosen by the theme at the moment of the click, light grey on dark and
      // dark grey on light, and handed over as a fixed RGB value.
      const tabrix_kern::Border line{0, p.dark() ? tabrix_kern::Rgb{0xA8, 0xA8, 0xAD} : tabrix_kern::Rgb{0x3A, 0x3A, 0x3C}};
      doc.edit_borders(doc.style_area(), kKinds[i], line);
    }
  }
}

// Colours are 0xRRGGBB as rgb() takes them. A colour of 0 would be black, so the flags, not the
// values, say whether a band or header is painted.
struct ThumbColours {
  std::uint32_t line, band, header;
  bool has_band, has_header;
};
// Styles above 5 are drawn like the sixth. Both tables need six entries in the order of the
// gallery's names.
ThumbColours thumb_colours(std::uint8_t style, bool dark) {
  static constexpr ThumbColours kLight[] = {{0xDFDFE3, 0xF8F8FA, 0xF1F1F3, true, true}, {0xD5E6DC, 0xEEF6F1, 0x2F7A4F, true, true},
                                            {0xD4E0F0, 0xEEF3FA, 0x2A5F9E, true, true}, {0xF0DEC8, 0xFBF3EA, 0xC4721A, true, true},
                                            {0xDDDDE0, 0xF4F4F5, 0x3A3A3C, true, true}, {0xE6E6E9, 0, 0, false, false}};
  static constexpr ThumbColours kDark[] = {{0x3C3C40, 0x242426, 0x2E2E31, true, true}, {0x34453B, 0x222D27, 0x2F7A4F, true, true},
                                           {0x343E4D, 0x222831, 0x2A5F9E, true, true}, {0x483C30, 0x302922, 0xA86218, true, true},
                                           {0x3C3C40, 0x262628, 0x4A4A4D, true, true}, {0x38383B, 0, 0, false, false}};
  return (dark ? kDark : kLight)[std::min<std::uint8_t>(style, 5)];
}

// Draws the thumbnails and returns the one clicked, if any, without touching the document;
// table_tab stores the choice. A `current` above 5 leaves no thumbnail marked.
std::optional<std::uint8_t> table_style_gallery(gui::Frame& frame, std::uint8_t current) {
  const SheetPalette& p = sheet_palette(frame.context());
  ImDrawList* dl = ImGui::GetWindowDrawList();
  std::optional<std::uint8_t> chosen;
  static constexpr std::string_view kNames[] = {"Klar", "Grün", "Blau", "Bernstein", "Graphit", "Schlicht"};
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, 8});
  // Measured once before the loop, because the available width is counted from the cursor, which
  // moves with each thumbnail.
  const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  for (std::uint8_t s = 0; s < 6; ++s) {
    ImGui::PushID(s);
    if (ImGui::InvisibleButton("table-style", {70, 46})) chosen = s;
    ImGui::PopID();
    const gui::Rect r = last_item_rect();
    const ThumbColours c = thumb_colours(s, p.dark());
    dl->AddRectFilled({r.min.x, r.min.y}, {r.max.x, r.max.y}, colour(p, card_bg).to_imgui(), 5);
    const gui::Rect in{{r.min.x + 6, r.min.y + 6}, {r.max.x - 6, r.max.y - 6}};
    // The inner area is split into four rows. A thumbnail 46 high leaves 34 inside, so rows are
    // 8.5 high, with the header in the first and the band in the third.
    const float h = in.height() / 4;
    if (c.has_header) dl->AddRectFilled({in.min.x, in.min.y}, {in.max.x, in.min.y + h}, rgb(c.header).to_imgui());
    for (int k = 1; k <= 4; ++k) {
      if (k == 3 && c.has_band)
        dl->AddRectFilled({in.min.x, in.min.y + 2 * h}, {in.max.x, in.min.y + 3 * h}, rgb(c.band).to_imgui());
      dl->AddLine({in.min.x, in.min.y + h * float(k)}, {in.max.x, in.min.y + h * float(k)}, rgb(c.line).to_imgui(), 0.5f);
    }
    dl->AddRect({r.min.x, r.min.y}, {r.max.x, r.max.y}, colour(p, border).to_imgui(), 5, 0, 0.5f);
    if (s == current) dl->AddRect({r.min.x - 2, r.min.y - 2}, {r.max.x + 2, r.max.y + 2}, colour(p, accent).to_imgui(), 6, 0, 2);
    const std::string name(translate_ui(kNames[s]));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
    frame.access().record(gui::Role::Button, name, true, r);
    // The next thumbnail stays on this line only if the gap of 8 and its width of 70 still fit:
    // with this one ending at x = 100, `right` must be at least 178. Both numbers repeat the
    // pushed spacing and the button size and must change with them. The last thumbnail skips this,
    // or the next widget would land beside it.
    if (s < 5 && r.max.x + 8 + 70 <= right) ImGui::SameLine();
  }
  ImGui::PopStyleVar();
  return chosen;
}

// Finds the table under the cursor, lets the widgets change a copy of it, and writes that copy
// back in one edit at the end, so several changes in one pass make a single document edit.
void table_tab(SheetApp& app, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  const SheetPalette& p = sheet_palette(ctx);
  tabrix_app::SheetDoc& doc = app.doc;
  const std::uint32_t row = doc.selection.cursor_row, col = doc.selection.cursor_col;
  const std::vector<tabrix_kern::Table> tables = tabrix_grid::sheet_tables(doc.sheet());
  std::optional<std::size_t> found;
  // Bounds are inclusive, and the first table that contains the cursor wins.
  for (std::size_t i = 0; i < tables.size() && !found; ++i) {
    const tabrix_kern::Area& a = tables[i].area;
    if (row >= a.r0 && row <= a.r1 && col >= a.c0 && col <= a.c1) found = i;
  }
  if (!found) {
    gui::label(frame, translate_ui("Die Auswahl ist in keiner Tabelle."),
               text_format("proportional", 12.5f, colour(p, text_secondary)), 0);
    ImGui::Dummy({0, 8});
    if (text_button(frame, "as-table", translate_ui("Als Tabelle formatieren"), toggle_look(false)).clicked)
      run_command(app, ctx, "insert.table");
    inspector_gridlines_toggle(app, frame);
    return;
  }
  const std::size_t i = *found;
  tabrix_kern::Table t = tables[i];
  bool edited = false;
  inspector_caption(frame, translate_ui("Name"));
  gui::TextInputOptions o;
  o.format = text_format("proportional", 12.5f, colour(p, text));
  o.fill = colour(p, raised);
  o.border = colour(p, border);
  o.border_focused = colour(p, accent);
  o.label = "table-name";
  // The compound assignment evaluates its right side even when `edited` is already true, so the
  // widget is still drawn; a short-circuiting || would skip it.
  edited |= gui::text_input(frame, "table-name", t.name, o).changed;
  inspector_caption(frame, translate_ui("Tabellenstil"));
  if (auto s = table_style_gallery(frame, t.style)) t.style = *s, edited = true;
  inspector_caption(frame, translate_ui("Kopf- und Fußzeilen"));
  // Both ends are inclusive: rows 2 to 5 make 4. Each stepper stops at 5 or at the table's own
  // size, whichever is smaller.
  const std::uint32_t rows = t.area.r1 - t.area.r0 + 1, cols = t.area.c1 - t.area.c0 + 1;
  if (auto v = labelled_stepper(frame, translate_ui("Kopfzeilen"), t.header_rows, 0, std::min(rows, 5u))) t.header_rows = *v, edited = true;
  if (auto v = labelled_stepper(frame, translate_ui("Kopfspalten"), t.header_cols, 0, std::min(cols, 5u))) t.header_cols = *v, edited = true;
  if (auto v = labelled_stepper(frame, translate_ui("Fußzeilen"), t.footer_rows, 0, std::min(rows, 5u))) t.footer_rows = *v, edited = true;
  inspector_caption(frame, translate_ui_in("Darstellung", "section"));
  edited |= gui::checkbox(frame, translate_ui("Abwechselnde Zeilenfarbe"), t.banded).clicked;
  edited |= gui::checkbox(frame, translate_ui("Tabellenname anzeigen"), t.title).clicked;
  inspector_gridlines_toggle(app, frame);
  ImGui::Dummy({0, 14});
  if (text_button(frame, "sort-up", translate_ui("Aufsteigend sortieren"), toggle_look(false)).clicked)
    run_command(app, ctx, "table.sort_up");
  ImGui::SameLine();
  if (text_button(frame, "sort-down", translate_ui("Absteigend"), toggle_look(false)).clicked)
    run_command(app, ctx, "table.sort_down");
  // Offered only when the index exists among the stored tables, since the shown list can be longer
  // than the stored one.
  if (i < doc.sheet().tables.size() &&
      text_button(frame, "dissolve", translate_ui("Tabelle auflösen (Zellen bleiben)"), toggle_look(false)).clicked) {
    // Returns at once, so the local copy is not written back to index `i` after the list has
    // changed.
    tabrix_app::dissolve_table(doc, i);
    return;
  }
  if (edited) {
    // Editing a numbered block makes the shown tables the stored ones first.
    doc.edit([&](tabrix_app::EditScope s) {
      auto& stored = s.workbook.sheets[std::size_t(s.active_sheet)].tables;
      // With no stored tables, two shown ones and `i` = 1, the stored list first becomes both
      // shown tables and then entry 1 is replaced. Without the copy, index 1 would not exist.
      if (stored.size() < tables.size()) stored = tables;
      if (i < stored.size()) stored[i] = t;
    });
  }
}

}  // namespace

// The style is copied once from the cursor cell, so a tab draws from one snapshot even while it
// edits the document. That cell stands for the whole selection in what the widgets show. Any tab
// number other than 1 or 2 opens the table tab.
void cell_inspector_tabs(SheetApp& app, gui::Frame& frame, int tab) {
  const tabrix_app::SheetDoc& doc = app.doc;
  const tabrix_kern::CellStyle style = doc.sheet().style_at(doc.selection.cursor_row, doc.selection.cursor_col);
  if (tab == 2)
    text_tab(app, frame, style);
  else if (tab == 1)
    cell_tab(app, frame, style);
  else
    table_tab(app, frame);
}

}  // namespace tabrix_ui
