/*
 * Builds the rows of the drop-down lists, draws them and turns a click or typed letters into a
 * choice. For the font lists chosen_row lets typed_pick mark the matching row, has
 * draw_choice_rows draw the result and hands back a row index. That index is turned into a value
 * through the same table or function that made the rows, so their order must stay in step. The
 * text typed so far lives in the context's store, one entry for each list and viewport.
 */
#include "vantrel/ui/choice_lists.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "shared/platform/unicode.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace {

constexpr std::string_view kInterfaceFamily = "Inter";

// `value` is compared with the setting and never shown. `label` is a key for tr when `translate`
// is set; otherwise it appears as it stands, as the language names do.
struct ValueChoice {
  std::string_view value;
  std::string_view label;
  bool translate;
};
constexpr ValueChoice kAppearances[] = {
    {"system", "Like the System", true}, {"light", "Light", true}, {"white", "White", true}, {"dark", "Dark", true}};
constexpr ValueChoice kLanguages[] = {{"system", "Like the System", true},
                                      {"de", "Deutsch", false},
                                      {"en", "English", false},
                                      {"tr", "Türkçe", false},
                                      {"pl", "Polski", false}};
// The position is the alignment number itself: 2 selects "Right".
constexpr std::string_view kAlignments[] = {"Left", "Centered", "Right", "Justified"};
constexpr float kScales[] = {0.5f, 1.0f, 1.5f, 2.0f, 5.0f};

// What typing into an open list compares: lower case, "," as ".".
std::string typed_key(std::string_view text) {
  // Applied to both the labels and the typed text, so "10.5" typed finds a row labelled "10,5" and
  // the other way round.
  std::string out = platform::to_lower(text);
  for (char& c : out)
    if (c == ',') c = '.';
  return out;
}

// The text typed into one open list so far.
struct ListTyping {
  std::string typed;
  std::optional<std::size_t> shown;  // the row last scrolled to
};

// A `bound` value that is not in the table leaves every row unselected.
std::vector<ChoiceRow> value_rows(std::span<const ValueChoice> choices, std::string_view bound) {
  std::vector<ChoiceRow> rows;
  for (const auto& c : choices)
    rows.push_back({std::string(c.translate ? tr(c.label) : c.label), bound == c.value, {}});
  return rows;
}

}  // namespace

std::optional<std::size_t> draw_choice_rows(gui::Frame& frame, const std::vector<ChoiceRow>& rows) {
  std::optional<std::size_t> clicked;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ChoiceRow& r = rows[i];
    // The face rows share the label "##face", so the index has to tell them apart.
    ImGui::PushID(int(i));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (r.family.empty()) {
      if (ImGui::Selectable(r.label.c_str(), r.selected)) clicked = i;
    } else if (!ImGui::IsRectVisible(ImVec2(200, 22))) {
      // Rows out of sight keep their height without loading their face.
      if (ImGui::Selectable("##face", r.selected, 0, ImVec2(0, 20))) clicked = i;
    } else {
      // The name in its own face, drawn over an empty selectable row.
      auto g = lay_out(frame.context(), r.label, [&] {
        const ImVec4 t = ImGui::GetStyle().Colors[ImGuiCol_Text];
        gui::TextFormat f = ui_format(14, gui::Color32{std::uint8_t(t.x * 255), std::uint8_t(t.y * 255),
                                                       std::uint8_t(t.z * 255), 255});
        f.family = r.family + "#0";
        return f;
      }());
      // The row is 2 taller than the text, which is drawn 1 below its top. Drawing after the row
      // keeps the name above the highlight.
      if (ImGui::Selectable("##face", r.selected, 0, ImVec2(0, g->size.y + 2))) clicked = i;
      draw_text(frame, *g, {at.x, at.y + 1});
    }
    // Scrolling happens only on opening or on request; doing it in each frame would undo the
    // user's own scrolling.
    if (r.selected && (ImGui::IsWindowAppearing() || r.scroll_to)) ImGui::SetScrollHereY();
    // The recorded name comes from the label, since a face row has no text of its own for ImGui.
    // The rectangle is that of the last ImGui item, here the row.
    frame.access().record(gui::Role::MenuItem, r.label, true,
                          gui::Rect{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                                    {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}});
    ImGui::PopID();
  }
  return clicked;
}

std::optional<std::size_t> row_starting_with(const std::vector<ChoiceRow>& rows, std::string_view typed) {
  const std::string key = typed_key(typed);
  // Every label starts with an empty text, so without this the first row would match before
  // anything is typed.
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (typed_key(rows[i].label).starts_with(key)) return i;
  return std::nullopt;
}

// Must run inside the open popup and before the rows are drawn, because it changes their
// `selected` and `scroll_to`.
TypedPick typed_pick(gui::Frame& frame, std::string_view list, std::vector<ChoiceRow>& rows) {
  ListTyping& t = frame.context().store().get_or_default<ListTyping>(
      gui::Id::from_text("vantrel-list-typing").with(list).with(frame.viewport_id().value));
  if (ImGui::IsWindowAppearing()) t = {};
  TypedPick pick;
  frame.input().consume_if([&](const gui::Event& e) {
    if (const auto* text = std::get_if<gui::TextEvent>(&e)) {
      // A character that leads nowhere starts the typing anew, as lists do.
      std::string longer = t.typed + text->text;
      // With rows "Carlito" and "DejaVu Sans", "c" then "d" gives "cd", which matches nothing, so
      // the typing becomes "d". A following "x" matches neither way and is kept as "dx", which
      // selects no row until Backspace or a letter that starts one.
      t.typed = row_starting_with(rows, longer) || !row_starting_with(rows, text->text) ? longer : text->text;
      return true;
    }
    if (const auto* k = std::get_if<gui::KeyEvent>(&e)) {
      // Shortcuts with Ctrl or Alt are left in the input for others.
      if (k->modifiers.ctrl || k->modifiers.alt) return false;
      // Removes a whole UTF-8 character: "Tü" has 3 bytes, the boundary at or before 2 is 1, and
      // "T" remains.
      if (k->pressed && k->key == gui::Key::Backspace && !t.typed.empty())
        t.typed.resize(platform::char_boundary_at_or_before(t.typed, t.typed.size() - 1));
      if (k->pressed && k->key == gui::Key::Enter) pick.take = true;
      if (k->pressed && k->key == gui::Key::Escape) pick.close = true;
      // Every other key of the list's frame stays out of the page as well.
      return true;
    }
    return false;
  });
  // Without a match the rows keep the selection they came with, and Enter then closes the list
  // without a choice.
  pick.row = row_starting_with(rows, t.typed);
  if (pick.row) {
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].selected = i == *pick.row;
    // Set only when the match moves to another row, so a list scrolled by hand stays put between
    // keystrokes.
    rows[*pick.row].scroll_to = t.shown != pick.row;
    t.shown = pick.row;
  }
  return pick;
}

// The views refer to names held by `fonts` and must not outlive them. Both the rows and the lookup
// of a chosen family use this order.
std::vector<std::string_view> listed_families(const vantrel_layout::FontSet& fonts) {
  std::vector<std::string_view> names;
  for (const auto& [name, faces] : fonts.families)
    if (name != kInterfaceFamily) names.push_back(name);
  return names;
}

// Without `own_face` the family stays empty, which makes draw_choice_rows show a plain label.
std::vector<ChoiceRow> family_rows(const vantrel_layout::FontSet& fonts, std::string_view current, bool own_face) {
  std::vector<ChoiceRow> rows;
  for (auto name : listed_families(fonts))
    rows.push_back({std::string(name), name == current, own_face ? std::string(name) : std::string()});
  return rows;
}

std::string font_size_label(float size, std::uint8_t language) {
  // Sizes less than 0.01 above a whole number lose their fraction: 12.005 becomes "12". 10.5
  // becomes "10.5" for language 0 and "10,5" for the others.
  if (std::fabs(size - std::trunc(size)) < 0.01f) return std::to_string(int(std::trunc(size)));
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(size));
  std::string out = text;
  if (language != 0)
    for (char& c : out)
      if (c == '.') c = ',';
  return out;
}

std::vector<ChoiceRow> size_rows(float current, std::uint8_t language) {
  std::vector<ChoiceRow> rows;
  // A current size that is not among FONT_SIZES selects no row.
  for (float s : FONT_SIZES) rows.push_back({font_size_label(s, language), std::fabs(s - current) < 0.01f, {}});
  return rows;
}

std::vector<ChoiceRow> appearance_rows(std::string_view appearance) { return value_rows(kAppearances, appearance); }
std::vector<ChoiceRow> language_rows(std::string_view language) { return value_rows(kLanguages, language); }

std::vector<ChoiceRow> alignment_rows(std::uint8_t alignment) {
  std::vector<ChoiceRow> rows;
  for (std::size_t i = 0; i < std::size(kAlignments); ++i)
    rows.push_back({std::string(tr(kAlignments[i])), alignment == i, {}});
  return rows;
}

// "Auto" takes row 0, so the scales start at row 1; watermark_scale_value takes that one off
// again.
std::vector<ChoiceRow> watermark_scale_rows(std::optional<float> scale) {
  std::vector<ChoiceRow> rows{{std::string(tr("Auto")), !scale, {}}};
  // Exact comparison works for a scale taken from this table; a value in between selects nothing.
  for (float s : kScales)
    rows.push_back({std::to_string(int(std::lround(s * 100))) + " %", scale && *scale == s, {}});
  return rows;
}

std::vector<ChoiceRow> font_style_rows(std::span<const FontStyleEntry> entries, std::string_view style) {
  std::vector<ChoiceRow> rows;
  for (const auto& e : entries) {
    // The first entry with `bold` 2 ends the list, so the row numbers match the entries before it.
    if (e.bold == 2) break;
    rows.push_back({std::string(tr(e.label)), style == e.label, {}});
  }
  return rows;
}

namespace {

// A clicked row, or the typed one on Enter; the list closes on Enter and Escape.
std::optional<std::size_t> chosen_row(gui::Frame& frame, std::string_view list, std::vector<ChoiceRow> rows) {
  // `rows` is a copy of its own because typed_pick marks the match in it before drawing.
  const TypedPick pick = typed_pick(frame, list, rows);
  std::optional<std::size_t> chosen = draw_choice_rows(frame, rows);
  // A click wins over Enter in the same frame. A clicked Selectable closes its popup by itself, so
  // only the keys need the call below.
  if (!chosen && pick.take) chosen = pick.row;
  if (pick.take || pick.close) ImGui::CloseCurrentPopup();
  return chosen;
}

}  // namespace

void font_family_list(gui::Frame& frame, vantrel_editor::Editor& editor, std::string_view current,
                      const vantrel_layout::FontSet& fonts) {
  // The list is built again from the same `fonts`, so the index still names the row shown. With
  // nothing chosen the editor is left alone.
  if (auto i = chosen_row(frame, "family", family_rows(fonts, current, true)))
    editor.set_font_family(std::string(listed_families(fonts)[*i]));
}

void font_size_list(gui::Frame& frame, vantrel_editor::Editor& editor, float current) {
  if (auto i = chosen_row(frame, "size", size_rows(current, std::uint8_t(current_language()))))
    editor.set_font_size(FONT_SIZES[*i]);
}

std::string_view appearance_value(std::size_t row) {
  // A row past the end counts as the last one: row 9 gives "dark".
  return kAppearances[std::min(row, std::size(kAppearances) - 1)].value;
}

std::optional<float> watermark_scale_value(std::size_t row) {
  // Row 0 is "Auto" and has no value, and neither has a row past the end. Row 2 gives kScales[1],
  // which is 1.0.
  if (row == 0 || row > std::size(kScales)) return std::nullopt;
  return kScales[row - 1];
}

}  // namespace vantrel_ui
