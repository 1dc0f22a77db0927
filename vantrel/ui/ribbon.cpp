/*
 * Draws the ribbon anew each frame: a strip that changes the selected tab, and one row of controls
 * for that tab, filled from the editor's state. Many clicks append a command string to the list
 * that show_ribbon returns; text colours, highlights, table insertion and paragraph fields change
 * the Editor directly. The ribbon's own buttons sense through an invisible button, paint over it,
 * then add a tooltip and an access record. Row sets controls side by side, and ribbon_dropdown
 * keeps its open flag between frames in ImGui's window storage.
 */
#include "vantrel/ui/ribbon.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include <imgui.h>

#include "vantrel/doc/range_edit.hpp"
#include "vantrel/layout/lines.hpp"
#include "vantrel/ui/choice_lists.hpp"
#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/dropdown_lists.hpp"
#include "vantrel/ui/edit_dialogs.hpp"
#include "vantrel/ui/grids.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace vd = vantrel_doc;
using vantrel_editor::Editor;

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// Takes 0xRRGGBB apart by shifts, each cast keeping the low byte: 0x1F3A5F gives 31, 58, 95, fully
// opaque.
constexpr gui::Color32 rgb(std::uint32_t hex) {
  return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), 255};
}
// The same split into the document's colour type, for values that go into the document and not
// onto the screen.
vd::Rgb to_rgb(std::uint32_t hex) { return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex)}; }

// The shortest decimal of a 32-bit value: 10.995f stays "10.995".
std::string shortest(float v) {
  // 32 characters are ample for the shortest form of a float, so the "0" is only a fallback.
  // to_chars ignores the locale and writes a dot, on which with_separator and the line-spacing
  // commands rely.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

std::string with_separator(std::string s, std::uint8_t language) {
  // Language 0 keeps the dot, the others get a comma: "10.5" becomes "10,5". Meant for shown text
  // only, as command strings keep the dot.
  if (language != 0) std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// The interface font has no ⌘: shortcuts show as this platform names keys.
void tooltip(std::string_view text) {
  // IsItemHovered asks about the item submitted last, so a control calls this after sense and
  // before it adds another item. The text goes through "%s" so that a percent sign in it is not
  // read as a format.
  if (!text.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", with_key_words(text).c_str());
}

// What sense found in this frame. `clicked` holds for the one frame in which the mouse button is
// let go over the area, `pressed` for as long as it is held, and `r` is in screen coordinates.
struct Area {
  gui::Rect r;
  bool clicked = false, hovered = false, pressed = false;
};
// An area of `size` at the cursor that senses clicks.
Area sense(std::string_view id, gui::Vec2 size) {
  // Read before the button is submitted, because that moves the cursor on and the rectangle would
  // end up beside the area.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // Every area uses the label "##b", so the pushed id alone keeps them apart; two areas with one
  // id in the same scope would clash. Both ends are passed because a string_view need not end in a
  // zero.
  ImGui::PushID(id.data(), id.data() + id.size());
  Area a;
  a.clicked = ImGui::InvisibleButton("##b", iv(size));
  a.hovered = ImGui::IsItemHovered();
  a.pressed = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
  ImGui::PopID();
  a.r = gui::Rect::from_min_size({p.x, p.y}, size);
  return a;
}

gui::Rect square(gui::Vec2 centre, float side) {
  return gui::Rect::from_min_size({centre.x - side / 2, centre.y - side / 2}, {side, side});
}

void record(gui::Frame& frame, std::string_view name, const Area& a, bool selected = false) {
  // The id is built from the name, so it changes with the language where a caller passes
  // translated text. The tab strip and the table picker build their own nodes from fixed texts
  // instead.
  gui::AccessNode n{gui::Role::Button, std::string(name), true, a.r, gui::Id::from_text(name)};
  n.selected = selected;
  frame.access().record(std::move(n));
}

}  // namespace

// --- tab strip core

std::vector<RibbonTabId> visible_tabs(bool table_shown, bool header_footer_shown) {
  std::vector<RibbonTabId> out;
  // Keeps the order of kRibbonTabs and passes over a contextual tab whose flag is off. The ids
  // stay table indices, so a hidden tab leaves a gap in the numbers and does not shift the tabs
  // after it.
  for (RibbonTabId i = 0; i < kRibbonTabs.size(); ++i) {
    if (i == kTableTab && !table_shown) continue;
    if (i == kHeaderFooterTab && !header_footer_shown) continue;
    out.push_back(i);
  }
  return out;
}

RibbonTabId strip_tab(RibbonTabId selected, bool table_shown, bool header_footer_shown) {
  // The range is tested first because the result is used as an index into kRibbonTabs. A
  // contextual tab that is no longer shown also falls back to Home, so the strip cannot keep a
  // selection it does not draw.
  if (selected >= kRibbonTabs.size()) return kHomeTab;
  if ((selected == kTableTab && !table_shown) || (selected == kHeaderFooterTab && !header_footer_shown)) return kHomeTab;
  return selected;
}

void ribbon_tab_strip(gui::Frame& frame, gui::Rect area, const RibbonPalette& pal, RibbonTabId& selected,
                      bool table_shown, bool header_footer_shown) {
  frame.ui();
  gui::Context& ctx = frame.context();
  // Written back to the caller before drawing, so the row drawn for `selected` afterwards matches
  // the strip even when a contextual tab has just gone.
  selected = strip_tab(selected, table_shown, header_footer_shown);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImGui::PushID("ribbon-tabs");
  float x = area.min.x + 10;
  for (RibbonTabId id : visible_tabs(table_shown, header_footer_shown)) {
    const std::string_view label = tr(kRibbonTabs[id].label);
    // Taken before this tab's click is known: a clicked tab reaches the caller at once through
    // `selected` but gets its underline and bold label in the next frame.
    const bool on = id == selected;
    const gui::Color32 colour = kRibbonTabs[id].contextual ? pal.accent() : pal.text();
    auto g = lay_out(ctx, label, ui_format(13, colour, on));
    // The width comes from the label as laid out, 11 points of room on each side. The selected
    // label is bold, so the tabs after it can shift slightly when the selection changes.
    const gui::Vec2 size{std::ceil(g->size.x) + 22, 30};
    ImGui::SetCursorScreenPos(ImVec2(x, area.min.y));
    // Sensed under the English label, so a change of language leaves the tab's ImGui id alone,
    // while the text and the access name are translated.
    Area a = sense(kRibbonTabs[id].label, size);
    if (a.hovered && !on)
      dl->AddRectFilled(ImVec2(a.r.min.x + 2, a.r.min.y + 4), ImVec2(a.r.max.x - 2, a.r.max.y - 4), pal.hover().to_imgui(), 5);
    draw_text(frame, *g, {std::round(a.r.center().x - g->size.x / 2), std::round(a.r.center().y - g->size.y / 2)});
    if (on)
      dl->AddLine(ImVec2(a.r.min.x + 9, a.r.max.y - 1.5f), ImVec2(a.r.max.x - 9, a.r.max.y - 1.5f), pal.accent().to_imgui(), 3);
    gui::AccessNode n{gui::Role::Tab, std::string(label), true, a.r, gui::Id::from_text(kRibbonTabs[id].label)};
    n.selected = on;
    frame.access().record(std::move(n));
    if (a.clicked) selected = id;
    x += size.x + 2;
  }
  ImGui::PopID();
}

// --- control cores

float ribbon_button_width(float label_width) { return std::max(label_width, 34.f) + 14; }

TablePick table_pick_at(gui::Vec2 o) {
  // Cells repeat every 17 points, the rows beginning 22 below the top, under the caption. The
  // offset (40, 60) gives column 3 and row 3. Clamping before the + 1 keeps the result within 10
  // by 8, and a pointer on the caption counts as row 1.
  const float c = std::clamp(std::floor(o.x / 17), 0.f, 9.f) + 1;
  const float r = std::clamp(std::floor((o.y - 22) / 17), 0.f, 7.f) + 1;
  return {std::uint32_t(r), std::uint32_t(c)};
}

std::string table_caption(std::optional<TablePick> hover) {
  if (!hover) return std::string(tr("Insert Table"));
  // Columns come before rows, the reverse of the order in TablePick: {2, 3} reads "3 × 2" and the
  // word for table.
  return std::to_string(hover->cols) + " × " + std::to_string(hover->rows) + " " + std::string(tr("Table"));
}

float gallery_sample_size(std::uint8_t style, float d) {
  // One factor per paragraph style, in the order of kStyleNames. A factor of exactly 1 skips the
  // rounding, so a default size of 10.5 stays 10.5.
  static constexpr float kFactor[8] = {1, 2.5f, 1.3f, 1.6f, 1.3f, 1.1f, 1, 0.9f};
  float s = d;
  if (style < 8 && kFactor[style] != 1) s = std::round(d * kFactor[style]);
  // Enlarged a little, then held between 10 and 18 so that the sample fits its tile. With d = 11,
  // style 0 shows at 12.1, while style 1 goes from 27.5 to 28 to 30.8 and is cut to 18.
  return std::min(std::max(s * 1.1f, 10.f), 18.f);
}

std::string size_text(float size, std::uint8_t language) {
  const float whole = std::trunc(size);
  // A fraction below a hundredth is dropped, so 11.004 reads "11". The cut works only from above:
  // 10.995 keeps its decimals.
  if (size - whole < 0.01f) return std::to_string(int(whole));
  return with_separator(shortest(size), language);
}

std::string line_spacing_label(float factor, std::uint8_t language) { return with_separator(shortest(factor), language); }
// Takes no language on purpose of its form: the id carries a dot in every language, so 1.15 gives
// "para.line.1.15" even where the label shows "1,15".
std::string line_spacing_command(float factor) { return "para.line." + shortest(factor); }

std::array<bool, 8> watermark_marks(const std::optional<std::string>& text, bool picture) {
  std::array<bool, 8> m{};
  // The first places belong to the presets and compare the whole text, so a custom watermark marks
  // none of them.
  for (std::size_t i = 0; i < kWatermarkPresets.size(); ++i) m[i] = text && *text == kWatermarkPresets[i];
  // Places 5 to 7 go with the three rows under the presets: picture, custom, remove. The custom
  // row at 6 is never marked, and remove is marked when there is neither text nor picture.
  m[5] = picture;
  m[7] = !text && !picture;
  return m;
}

// In the order none, bottom centre, bottom right. 255 stands for no page number; a position
// outside these three, such as 0, marks no row.
std::array<bool, 3> page_number_marks(std::uint8_t position) { return {position == 255, position == 1, position == 2}; }

std::array<bool, 4> paper_size_marks(float width, float height) {
  const float a = width / kPointsPerCentimetre, b = height / kPointsPerCentimetre;
  // Sorting the sides makes the marks independent of orientation: 29.7 by 21 cm is matched by its
  // short side of 21, just as 21 by 29.7 is.
  const float s = std::min(a, b), l = std::max(a, b);
  auto near = [s](float side) { return std::fabs(s - side) < 0.05f; };
  // Half a millimetre of tolerance absorbs the rounding of sizes held in points. The last two
  // papers share a width of 21.59 cm, so the long side decides: 27.94 marks the third, 35.56 the
  // fourth.
  return {near(21.0f), near(14.8f), near(21.59f) && l <= 30, near(21.59f) && l > 30};
}

std::string page_colour_command(vd::Rgb c) { return "design.color." + c.to_hex(); }

void set_paragraph_field(Editor& editor, ParagraphField field, float v) {
  // Has to come before the clamps, since std::clamp passes NaN through and it would end up in the
  // paragraph.
  if (!std::isfinite(v)) return;
  switch (field) {
    // The limits, centimetres for the indents and points for the spaces, repeat the maxima that
    // layout_tab gives its fields; change the two together.
    case ParagraphField::Left: editor.set_indent_left_cm(std::clamp(v, 0.f, 20.f)); break;
    case ParagraphField::FirstLine: editor.set_first_line_indent_cm(std::clamp(v, 0.f, 10.f)); break;
    case ParagraphField::Before: editor.set_space_before(std::clamp(v, 0.f, 200.f)); break;
    case ParagraphField::After: editor.set_space_after(std::clamp(v, 0.f, 200.f)); break;
  }
}

// --- controls

gui::WidgetResponse ribbon_button(gui::Frame& frame, const RibbonPalette& pal, IconPainter icon, std::string_view label,
                                  std::string_view tip) {
  frame.ui();
  auto g = lay_out(frame.context(), label, ui_format(11.5f, pal.text()));
  // The label doubles as the ImGui id, so two buttons in one row need different labels. Rounding
  // the text width up keeps the button's width a whole number of points.
  Area a = sense(label, {ribbon_button_width(std::ceil(g->size.x)), kRibbonButtonHeight});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The fill is drawn before icon and label so that it lies behind them, and a held button takes
  // the pressed colour even though it is hovered as well.
  if (a.pressed) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.border().to_imgui(), 5);
  else if (a.hovered) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.hover().to_imgui(), 5);
  // The icon's centre lies 19 points below the top edge and the label's 10 above the bottom, so
  // both keep their places whatever the width.
  icon(icon_canvas(frame), square({a.r.center().x, a.r.min.y + 19}, 26), pal.text());
  draw_text(frame, *g, {std::round(a.r.center().x - g->size.x / 2), std::round(a.r.max.y - 10 - g->size.y / 2)});
  tooltip(tip);
  record(frame, label, a);
  return {a.clicked, a.hovered, a.r};
}

void ribbon_separator(gui::Frame& frame, const RibbonPalette& pal) {
  frame.ui();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // Reserves 13 by 58 points, so the line at 6.5 runs down the middle with 4 points free above and
  // below.
  ImGui::Dummy(ImVec2(13, 58));
  ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x + 6.5f, p.y + 4), ImVec2(p.x + 6.5f, p.y + 54), pal.border().to_imgui(), 1);
}

gui::WidgetResponse ribbon_icon_toggle(gui::Frame& frame, const RibbonPalette& pal, IconPainter icon,
                                       std::string_view tip, bool selected) {
  frame.ui();
  // The tip is also the ImGui id and the access name, as the control has no other text; tips
  // within one group therefore have to differ.
  Area a = sense(tip, {28, 26});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // A selected toggle keeps its fill while hovered or held, so its state stays readable under the
  // pointer.
  if (selected) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.selected().to_imgui(), 5);
  else if (a.pressed) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.border().to_imgui(), 5);
  else if (a.hovered) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.hover().to_imgui(), 5);
  icon(icon_canvas(frame), square(a.r.center(), 16), selected ? pal.accent() : pal.text());
  tooltip(tip);
  record(frame, tip, a, selected);
  return {a.clicked, a.hovered, a.r};
}

namespace {

gui::WidgetResponse letter_toggle(gui::Frame& frame, const RibbonPalette& pal, const gui::TextFormat& sample,
                                  std::string_view text, std::string_view tip, bool selected) {
  Area a = sense(tip, {26, 26});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (selected) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.selected().to_imgui(), 5);
  else if (a.pressed) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.border().to_imgui(), 5);
  else if (a.hovered) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.hover().to_imgui(), 5);
  // Works on a copy because the caller's sample fixes face, size and line decorations, while the
  // colour depends on the state of the toggle.
  gui::TextFormat f = sample;
  f.color = selected ? pal.accent() : pal.text();
  auto g = lay_out(frame.context(), text, f);
  const gui::Vec2 at{std::round(a.r.center().x - g->size.x / 2), std::round(a.r.center().y - g->size.y / 2)};
  draw_text(frame, *g, at);
  tooltip(tip);
  record(frame, tip, a, selected);
  return {a.clicked, a.hovered, a.r};
}

}  // namespace

gui::WidgetResponse ribbon_colour_button(gui::Frame& frame, const RibbonPalette& pal, IconPainter icon,
                                         std::string_view tip, std::optional<gui::Color32> bar) {
  frame.ui();
  Area a = sense(tip, {40, 26});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (a.pressed) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.border().to_imgui(), 5);
  else if (a.hovered) dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.hover().to_imgui(), 5);
  // With a colour bar the icon moves up 2 points to make room for it. Callers without a bar, such
  // as Change Case, pass nullopt and get a centred icon.
  icon(icon_canvas(frame), square({a.r.min.x + 15, a.r.center().y - (bar ? 2.f : 0.f)}, 16), pal.text());
  if (bar) dl->AddRectFilled(ImVec2(a.r.min.x + 6, a.r.max.y - 6), ImVec2(a.r.min.x + 24, a.r.max.y - 2.5f), bar->to_imgui(), 1);
  icon_chevron_down(icon_canvas(frame), square({a.r.max.x - 9, a.r.center().y}, 10), pal.secondary());
  tooltip(tip);
  record(frame, tip, a);
  // The whole button, chevron included, is one click area; callers hand this result to
  // ribbon_dropdown, which hangs the list under the rectangle.
  return {a.clicked, a.hovered, a.r};
}

std::optional<vd::Rgb> colour_grid(gui::Frame& frame, std::string_view id, std::span<const std::uint32_t> colours,
                                   std::size_t columns) {
  std::vector<vd::Rgb> list;
  for (auto c : colours) list.push_back(to_rgb(c));
  std::optional<vd::Rgb> picked;
  // Gives each grid an id scope of its own, so that equal swatch ids in two grids do not meet.
  ImGui::PushID(id.data(), id.data() + id.size());
  colour_swatch_grid(frame, list, columns, picked);
  ImGui::PopID();
  // Stays empty in a frame without a pick, so callers can test the result and apply it in one
  // condition.
  return picked;
}

std::optional<TablePick> table_grid_picker(gui::Frame& frame, const RibbonPalette& pal) {
  frame.ui();
  Area a = sense("tblpick", kTablePickerSize);
  const ImVec2 m = ImGui::GetMousePos();
  // The lower bounds are tested as well, so the offset passed to table_pick_at is not negative.
  const bool over = a.hovered && m.x >= a.r.min.x && m.y >= a.r.min.y;
  std::optional<TablePick> hover;
  if (over) hover = table_pick_at({m.x - a.r.min.x, m.y - a.r.min.y});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Uses the hover of this same frame, so the caption and the lit cells below agree.
  draw_text_centred(frame, table_caption(hover), ui_format(12.5f, pal.text()), a.r.min.x + 2, a.r.min.y + 10);
  for (std::uint32_t r = 0; r < 8; ++r)
    for (std::uint32_t c = 0; c < 10; ++c) {
      // Cells of 14 points on a step of 17 leave gaps of 3. The step and the 22 above must match
      // table_pick_at, or the lit cells would part from the pointer.
      const ImVec2 p0(a.r.min.x + 1 + 17 * c, a.r.min.y + 22 + 17 * r), p1(p0.x + 14, p0.y + 14);
      // Lights the block from the top left corner to the pointer: a hover of 2 rows and 3 columns
      // lights 6 cells.
      const bool in = hover && c < hover->cols && r < hover->rows;
      dl->AddRectFilled(p0, p1, (in ? pal.selected() : pal.field()).to_imgui(), 2);
      dl->AddRect(p0, p1, (in ? pal.accent() : pal.border()).to_imgui(), 2, 0, 1);
    }
  // The name follows the pointer, so the id comes from a fixed text and stays the same as the
  // caption changes.
  gui::AccessNode n{gui::Role::Button, table_caption(hover), true, a.r, gui::Id::from_text("tblpick")};
  frame.access().record(std::move(n));
  if (a.clicked && hover) return hover;
  return std::nullopt;
}

void ribbon_dropdown(gui::Frame& frame, std::string_view id, const gui::WidgetResponse& button,
                     const std::function<void()>& body) {
  ImGui::PushID(id.data(), id.data() + id.size());
  // Both this key and the "##list" popup lie within the pushed id, so dropdowns with different ids
  // in one window have separate flags and lists.
  const ImGuiID key = ImGui::GetID("##open");
  ImGuiStorage* st = ImGui::GetStateStorage();
  // Open at the end of the previous frame (kept while the pointer is down,
  // so the press that closed the list does not reopen it on its release).
  const bool was_open = st->GetBool(key);
  bool opened_now = false;
  if (button.clicked) {
    // A click on the button while its list was open is meant to close it, so only a click that
    // found the list closed opens one.
    if (!was_open) {
      ImGui::OpenPopup("##list");
      // Clicks arrive with the release of the mouse button. Without this mark the release that
      // opened the list would pass the closing test below and shut it in its first frame.
      opened_now = true;
    }
  }
  // Places the list's top left corner at the button's bottom left. When the list is closed
  // BeginPopup discards the position, so it does not reach the next window.
  ImGui::SetNextWindowPos(ImVec2(button.rect.min.x, button.rect.max.y));
  bool open = false;
  // ImGui reads the padding when the window begins, so the push has to surround BeginPopup only
  // and not the rows.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
  const bool shown = ImGui::BeginPopup("##list", ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::PopStyleVar();
  if (shown) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
    open = true;
    // Runs before the closing test, so that a row sees the release as its click and can act before
    // the list goes away.
    body();
    // Any release closes the list, whether on a row, between rows or elsewhere, and so does
    // Escape. That is why the rows need no closing code of their own.
    if (!opened_now && (ImGui::IsMouseReleased(ImGuiMouseButton_Left) || frame.input().key_pressed(gui::Key::Escape))) {
      ImGui::CloseCurrentPopup();
      open = false;
    }
    ImGui::PopStyleVar();
    ImGui::EndPopup();
  }
  // A press outside closes the popup before the release comes. While the button is still down none
  // of these branches clears a set flag, so the release on the ribbon button still finds
  // `was_open` and does not open the list again.
  if (open) st->SetBool(key, true);
  else if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) st->SetBool(key, false);
  else if (!was_open) st->SetBool(key, false);
  // The click has now done its work of closing, and clearing the flag lets the next one open the
  // list.
  if (button.clicked && was_open) st->SetBool(key, false);
  ImGui::PopID();
}

void style_gallery(gui::Frame& frame, const RibbonPalette& pal, const vantrel_layout::FontSet& fonts,
                   std::string_view family, float d, std::uint8_t current, std::vector<std::string>& commands) {
  frame.ui();
  // Sample colours by style number, as 0xRRGGBB, used on light palettes only; in the dark look the
  // samples take the palette's text colour.
  static constexpr std::uint32_t kColour[8] = {0x191919, 0x1F3A5F, 0x595959, 0x1F3A5F, 0x1F3A5F, 0x1F3A5F, 0x404040, 0x191919};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (std::uint8_t n = 0; n < 8; ++n) {
    if (n) ImGui::SameLine(0, 4);
    Area a = sense(kStyleNames[n], {84, 56});
    const bool cur = n == current;
    dl->AddRectFilled(iv(a.r.min), iv(a.r.max), pal.field().to_imgui(), 5);
    // Hovered and current tiles share the accent colour, so the thicker line is what sets the
    // current style apart.
    dl->AddRect(iv(a.r.min), iv(a.r.max), (cur || a.hovered ? pal.accent() : pal.border()).to_imgui(), 5, 0, cur ? 2.f : 1.f);
    // Styles 3 to 5 show bold, 6 italic and 7 in Courier New whatever the document's font.
    // resolve_font gets the flags so that it can pick the matching face.
    const bool bold = n >= 3 && n <= 5, italic = n == 6;
    gui::TextFormat f;
    f.family = vantrel_layout::resolve_font(fonts, n == 7 ? std::string_view("Courier New") : family, bold, italic).family;
    f.size = gallery_sample_size(n, d);
    f.color = pal.dark ? pal.text() : rgb(kColour[n]);
    auto g = lay_out(frame.context(), "AaBbCc", f);
    // Keeps a wide sample inside its tile, 3 points from the border. The pop has to follow before
    // the name is drawn, or the name would be clipped too.
    dl->PushClipRect(ImVec2(a.r.min.x + 3, a.r.min.y + 3), ImVec2(a.r.max.x - 3, a.r.max.y - 3), true);
    draw_text(frame, *g, {std::round(a.r.center().x - g->size.x / 2), std::round(a.r.min.y + 21 - g->size.y / 2)});
    dl->PopClipRect();
    const std::string_view name = tr(kStyleNames[n]);
    auto ng = lay_out(frame.context(), name, ui_format(10.5f, pal.secondary()));
    draw_text(frame, *ng, {std::round(a.r.center().x - ng->size.x / 2), std::round(a.r.max.y - 11 - ng->size.y / 2)});
    tooltip(name);
    record(frame, name, a, cur);
    // The style's number goes into the command, so tile 3 sends "style.3"; the order of the tiles
    // therefore cannot be changed alone.
    if (a.clicked) commands.push_back("style." + std::to_string(n));
  }
}

// --- the tabs

namespace {

// One ribbon button as data. Label and tip are English keys translated when drawn, and an empty
// command marks a button whose click only opens a list. An empty label stands for a separator, as
// kSep shows.
struct Button {
  IconPainter icon;
  std::string_view label, tip, command;
};

// Places one tab's controls from left to right and collects their commands. It holds references
// only, so frame, palette and list must outlive it; show_ribbon builds a fresh one in each frame.
struct Row {
  gui::Frame& frame;
  const RibbonPalette& pal;
  std::vector<std::string>& commands;
  bool first = true;

  void next() {
    if (!first) ImGui::SameLine(0, 2);
    first = false;
  }
  gui::WidgetResponse button(const Button& b, bool as_written = false) {
    next();
    // `as_written` leaves the label untranslated, as for "100 %"; the tip is translated either
    // way. The label shown is also the button's ImGui id.
    auto r = ribbon_button(frame, pal, b.icon, as_written ? b.label : tr(b.label), tr(b.tip));
    // The command is added here, while the returned response still tells the caller of the click
    // and gives the rectangle a dropdown hangs from.
    if (r.clicked && !b.command.empty()) commands.emplace_back(b.command);
    return r;
  }
  void buttons(std::initializer_list<Button> list) {
    // Lets a tab be written as one list: an entry with an empty label, kSep, draws a separator,
    // and its null icon is never called.
    for (const auto& b : list) b.label.empty() ? separator() : (void)button(b);
  }
  void separator() {
    next();
    ribbon_separator(frame, pal);
  }
  void dropdown(const Button& b, const std::function<void()>& body, bool open_now = false) {
    auto r = button(b);
    if (open_now) {
      // As a click would: the ribbon takes the focus, so the list stays open.
      ImGui::SetWindowFocus();
      r.clicked = true;
    }
    // The English label names the list, so its id stays the same in every language although the
    // button's own id changes with the translation.
    ribbon_dropdown(frame, b.label, r, body);
  }
  // A child area for a group of small controls.
  void group(std::string_view id, float width, const std::function<void()>& body) {
    next();
    ImGui::PushID(id.data(), id.data() + id.size());
    // The child window gives the controls their own lines and left edge within 58 points: two
    // lines of 26-point toggles with a gap of 4 need 56. EndChild has to run whatever BeginChild
    // returns.
    ImGui::BeginChild("##group", ImVec2(width, 58), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, 4));
    body();
    ImGui::PopStyleVar();
    ImGui::EndChild();
    ImGui::PopID();
  }
};

constexpr Button kSep{nullptr, {}, {}, {}};

void rows(gui::Frame& frame, const RibbonPalette& pal, std::span<const std::string_view> labels,
          std::span<const std::string_view> ids, std::span<const bool> marks, bool translate,
          std::vector<std::string>& commands) {
  // Labels and ids run in parallel, so the two arrays need the same order and length. Marks may be
  // shorter or empty; rows beyond their end show no mark.
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (dropdown_row(frame, pal, translate ? tr(labels[i]) : labels[i], i < marks.size() && marks[i]).clicked)
      commands.emplace_back(ids[i]);
}

gui::TextFormat sample(const vantrel_layout::FontSet& fonts, float size, bool bold, bool italic) {
  gui::TextFormat f;
  f.family = vantrel_layout::resolve_font(fonts, "Source Serif 4", bold, italic).family;
  f.size = size;
  return f;
}

void home_tab(Row& row, RibbonInput& in) {
  gui::Frame& frame = row.frame;
  const RibbonPalette& pal = row.pal;
  auto& cmds = row.commands;
  Editor& ed = *in.editor;
  // Read through a const list: a write access would copy the paragraph away
  // from the snapshots and layouts that share it, every frame.
  const vd::ParagraphList& body = ed.document.body;
  // The paragraph at the head of the selection fills the controls. The index is held to the last
  // paragraph, which relies on a body with at least one.
  const vd::Paragraph& para = body[std::min(ed.selection.head.para, body.size() - 1)];
  const StyleSpacing defaults = style_spacing(para.style);
  const vd::RunFormat fmt = ed.current_format();
  // Without a size or font of its own the text shows its paragraph style's,
  // as the page draws it: a Heading 1 is 18 pt, Code is in Courier New.
  const vantrel_layout::StyleLook look = vantrel_layout::style_look(para.style, ed.document.font_size);
  // A size set on the text wins over the style's. The family below goes by three steps: the text's
  // own font, Courier New for a code style, then the document's font.
  const float size = fmt.size.value_or(look.size);
  const std::string family = fmt.font ? std::string(std::string_view(*fmt.font))
                             : look.code ? std::string("Courier New")
                                         : std::string(std::string_view(ed.document.font));

  row.button({icon_paste, "Paste", "Paste (⌘V)", "edit.paste"});
  // Draws a toggle with a translated tip and queues its command. `id` is the command string, not
  // an ImGui id.
  auto icon_cmd = [&](IconPainter icon, std::string_view tip, std::string_view id, bool active = false) {
    if (ribbon_icon_toggle(frame, pal, icon, tr(tip), active).clicked) cmds.emplace_back(id);
  };
  // 60 points hold two toggles of 28 and the gap of 2. The third has no SameLine before it and so
  // begins the second line.
  row.group("clipboard", 60, [&] {
    icon_cmd(icon_cut, "Cut (⌘X)", "edit.cut");
    ImGui::SameLine();
    icon_cmd(icon_copy, "Copy (⌘C)", "edit.copy");
    icon_cmd(icon_format_painter, "Format Painter: copies the format to the next selection", "fmt.painter",
             in.painter_armed);
  });
  row.separator();
  row.group("font", 392, [&] {
    ImGui::SetNextItemWidth(150);
    // Applies to the list that BeginCombo may open and caps it at 420 points; longer lists scroll.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, 420));
    const bool family_open = ImGui::BeginCombo("##family", family.c_str());
    // Recorded whether or not the list is open, with the current value as its name. EndCombo may
    // run only after a BeginCombo that returned true.
    frame.access().record(gui::Role::ComboBox, family);
    if (family_open) {
      font_family_list(frame, ed, family, *in.fonts);
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(52);
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, 420));
    const std::string size_shown = size_text(size, ui_language());
    const bool size_open = ImGui::BeginCombo("##size", size_shown.c_str());
    frame.access().record(gui::Role::ComboBox, size_shown);
    if (size_open) {
      font_size_list(frame, ed, size);
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    icon_cmd(icon_grow_font, "Increase Font Size (⇧⌘>)", "fmt.grow");
    ImGui::SameLine();
    icon_cmd(icon_shrink_font, "Decrease Font Size (⇧⌘<)", "fmt.shrink");
    ImGui::SameLine();
    auto cc = ribbon_colour_button(frame, pal, icon_change_case, tr("Change Case (⇧F3)"), std::nullopt);
    // Gets the button's response, so it must come right after the button and in the same window,
    // where the list's open flag is stored.
    ribbon_dropdown(frame, "case", cc, [&] {
      static constexpr std::string_view labels[] = {"Sentence case.", "lowercase", "UPPERCASE", "Capitalize Each Word",
                                                    "tOGGLE cASE"};
      static constexpr std::string_view ids[] = {"case.sentence", "case.lower", "case.upper", "case.title", "case.toggle"};
      // The empty marks leave every row unmarked, since a change of case is an action and not a
      // state.
      rows(frame, pal, labels, ids, {}, true, cmds);
    });
    ImGui::SameLine();
    icon_cmd(icon_clear_formatting, "Clear Formatting", "fmt.clear");
    ImGui::SameLine();
    icon_cmd(icon_dialog_launcher, "Font… (⌘D)", "fmt.font_dialog");

    struct Letter {
      std::string_view text, tip, id;
      float size;
      bool bold, italic, underline, strike, on;
    };
    // The flags up to `strike` style the sample letter, so each toggle shows its own effect; the
    // last value, read from the editor, decides whether it is lit.
    const Letter letters[] = {{"B", "Bold (⌘B)", "fmt.bold", 15, true, false, false, false, ed.is_bold()},
                              {"I", "Italic (⌘I)", "fmt.italic", 15, false, true, false, false, ed.is_italic()},
                              {"U", "Underline (⌘U)", "fmt.underline", 15, false, false, true, false, ed.is_underline()},
                              {"abc", "Strikethrough", "fmt.strike", 12, false, false, false, true, ed.is_strike()},
                              {"x₂", "Subscript", "fmt.sub", 13, false, false, false, false, ed.is_subscript()},
                              {"x²", "Superscript", "fmt.super", 13, false, false, false, false, ed.is_superscript()}};
    bool first = true;
    for (const auto& l : letters) {
      if (!first) ImGui::SameLine();
      first = false;
      gui::TextFormat f = sample(*in.fonts, l.size, l.bold, l.italic);
      f.underline = l.underline;
      f.strikethrough = l.strike;
      if (letter_toggle(frame, pal, f, l.text, tr(l.tip), l.on).clicked) cmds.emplace_back(l.id);
    }
    ImGui::SameLine(0, 6);
    // Text without a colour of its own shows the palette's text colour in the bar, and the list
    // then marks "Automatic".
    const gui::Color32 text_bar = fmt.color ? gui::Color32{fmt.color->r, fmt.color->g, fmt.color->b, 255} : pal.text();
    auto fc = ribbon_colour_button(frame, pal, icon_font_colour, tr("Font Color"), text_bar);
    ribbon_dropdown(frame, "font-colour", fc, [&] {
      // The row and the grid change the editor at once and send no command; nullopt takes the
      // colour away, so the text goes back to the automatic one.
      if (dropdown_row(frame, pal, tr("Automatic"), !fmt.color).clicked) ed.set_text_color(std::nullopt);
      if (auto c = colour_grid(frame, "font-colours", kFontColours, 10)) ed.set_text_color(*c);
    });
    ImGui::SameLine();
    const gui::Color32 mark_bar =
        fmt.highlight ? gui::Color32{fmt.highlight->r, fmt.highlight->g, fmt.highlight->b, 255} : rgb(0xFFE600);
    auto hc = ribbon_colour_button(frame, pal, icon_highlight, tr("Text Highlight Color"), mark_bar);
    ribbon_dropdown(frame, "highlight", hc, [&] {
      if (dropdown_row(frame, pal, tr("No Color"), !fmt.highlight).clicked) ed.set_highlight(std::nullopt);
      if (auto c = colour_grid(frame, "highlights", kHighlightColours, 5)) ed.set_highlight(*c);
    });
  });
  row.separator();
  row.group("paragraph", 196, [&] {
    // 2 stands for no list and lights neither toggle. The comparisons below rest on bullets being
    // 0 and numbering 1 in the list kind.
    const int kind = para.list ? int(para.list->kind) : 2;
    icon_cmd(icon_bullets, "Bullets", "para.bullets", kind == 0);
    ImGui::SameLine();
    icon_cmd(icon_numbering, "Numbering", "para.numbers", kind == 1);
    ImGui::SameLine();
    icon_cmd(icon_outdent, "Decrease Indent", "para.outdent");
    ImGui::SameLine();
    icon_cmd(icon_indent, "Increase Indent", "para.indent");
    ImGui::SameLine();
    auto ls = ribbon_colour_button(frame, pal, icon_line_spacing, tr("Line Spacing"), std::nullopt);
    // A paragraph without its own spacing uses its style's, so the list marks the value in effect.
    // The tolerance of 0.01 below forgives rounding of stored factors.
    const float line = para.line_spacing.value_or(defaults.line);
    ribbon_dropdown(frame, "line-spacing", ls, [&] {
      for (float f : kLineSpacings)
        if (dropdown_row(frame, pal, line_spacing_label(f, ui_language()), std::fabs(f - line) < 0.01f).clicked)
          cmds.push_back(line_spacing_command(f));
    });
    ImGui::SameLine();
    icon_cmd(icon_dialog_launcher, "Paragraph…", "fmt.paragraph");
    // Listed in the numeric order of the paragraph's alignment, because the loop lights entry i
    // when the value equals i; a reordering would light the wrong toggle.
    static constexpr struct {
      IconPainter icon;
      std::string_view tip, id;
    } kAlign[] = {{icon_align_left, "Align Left (⌘L)", "para.left"},
                  {icon_align_center, "Center (⌘E)", "para.center"},
                  {icon_align_right, "Align Right (⌘R)", "para.right"},
                  {icon_justify, "Justify (⌘J)", "para.justify"}};
    for (int i = 0; i < 4; ++i) {
      if (i) ImGui::SameLine();
      icon_cmd(kAlign[i].icon, kAlign[i].tip, kAlign[i].id, int(para.align) == i);
    }
  });
  row.separator();
  // The gallery does not go through Row's helpers, so it has to ask for its place itself. The
  // group makes its eight tiles one item in the row.
  row.next();
  ImGui::BeginGroup();
  style_gallery(frame, pal, *in.fonts, std::string_view(ed.document.font), ed.document.font_size, std::uint8_t(para.style),
                cmds);
  ImGui::EndGroup();
}

void number_row(gui::Frame& frame, const RibbonPalette& pal, std::string_view label, std::string_view id, float value,
                float max, float speed, const char* format, Editor& ed, ParagraphField field) {
  text_item(frame, tr(label), ui_format(12, pal.text()));
  ImGui::SameLine(70);
  // `value` is a local copy that the field edits; the paragraph is written only when the field
  // reports a change, so merely showing the tab leaves it alone.
  if (number_field(frame, id, value, 0, max, speed, format, 96)) set_paragraph_field(ed, field, value);
}

void layout_tab(Row& row, RibbonInput& in) {
  gui::Frame& frame = row.frame;
  const RibbonPalette& pal = row.pal;
  auto& cmds = row.commands;
  Editor& ed = *in.editor;
  // Const for the same reason as in home_tab: a read must not copy shared paragraphs.
  const vd::Document& doc = ed.document;
  // Dropdown buttons on this tab carry an empty command, so a click opens the list and the chosen
  // row sends the command.
  row.dropdown({icon_margins, "Margins", "Page margins", {}}, [&] {
    static constexpr std::string_view labels[] = {"Normal", "Narrow", "Moderate", "Wide"};
    static constexpr std::string_view ids[] = {"page.margins.normal", "page.margins.narrow", "page.margins.moderate",
                                               "page.margins.wide"};
    rows(frame, pal, labels, ids, {}, true, cmds);
  });
  // Derived from the sides and not stored as a setting; a square page counts as portrait.
  const bool landscape = doc.page_width > doc.page_height;
  row.dropdown({icon_orientation, "Orientation", "Portrait or landscape", {}}, [&] {
    static constexpr std::string_view labels[] = {"Portrait", "Landscape"};
    static constexpr std::string_view ids[] = {"page.portrait", "page.landscape"};
    const bool marks[] = {!landscape, landscape};
    rows(frame, pal, labels, ids, marks, true, cmds);
  });
  row.dropdown({icon_paper_size, "Size", "Paper size", {}}, [&] {
    static constexpr std::string_view labels[] = {"A4", "A5", "US Letter", "US Legal"};
    static constexpr std::string_view ids[] = {"page.a4", "page.a5", "page.letter", "page.legal"};
    const auto marks = paper_size_marks(doc.page_width, doc.page_height);
    // Paper names are shown untranslated. Labels, ids and the four marks of paper_size_marks share
    // one order.
    rows(frame, pal, labels, ids, marks, false, cmds);
  });
  row.separator();
  const vd::Paragraph& para = doc.body[std::min(ed.selection.head.para, doc.body.size() - 1)];
  const StyleSpacing defaults = style_spacing(para.style);
  // Caption and two field rows fit the row's 58 points with tight spacing.
  auto caption = [&](std::string_view t) {
    // Pushes two style values and leaves them in force for the field rows that follow, so each
    // caption needs its end_group in the same group, before Row::group pops its own value.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 1));
    text_item(frame, tr(t), ui_format(11.5f, pal.secondary()));
  };
  auto end_group = [] { ImGui::PopStyleVar(2); };
  row.group("indent", 180, [&] {
    caption("Indent");
    // The document holds indents in points while the field and set_paragraph_field work in
    // centimetres, hence the division here and none on the way back.
    number_row(frame, pal, "Left", "indent-left", para.indent_left / kPointsPerCentimetre, 20, 0.05f, "%.2f cm", ed,
               ParagraphField::Left);
    number_row(frame, pal, "First Line", "indent-first", para.indent_first / kPointsPerCentimetre, 10, 0.05f, "%.2f cm", ed,
               ParagraphField::FirstLine);
    end_group();
  });
  row.separator();
  row.group("spacing", 180, [&] {
    // Shows the style's spacing when the paragraph has none of its own; the first edit then gives
    // it a value. These two rows stay in points throughout.
    caption("Spacing");
    number_row(frame, pal, "Before", "space-before", para.space_before.value_or(defaults.before), 200, 0.5f, "%.0f pt", ed,
               ParagraphField::Before);
    number_row(frame, pal, "After", "space-after", para.space_after.value_or(defaults.after), 200, 0.5f, "%.0f pt", ed,
               ParagraphField::After);
    end_group();
  });
  row.separator();
  row.button({icon_page_break, "Break Before", "Paragraph starts on a new page", "para.page_break_before"});
}

}  // namespace

std::vector<std::string> show_ribbon(gui::Frame& frame, gui::Rect area, const RibbonPalette& pal, RibbonTabId tab,
                                     RibbonInput& in) {
  frame.ui();
  std::vector<std::string> cmds;
  ImGui::SetCursorScreenPos(ImVec2(area.min.x + 8, area.min.y));
  // Holds for the whole row; groups and lists push tighter or wider spacing on top. Push and pop
  // calls have to stay in pairs on every path, which is why the cases break and do not return.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, 4));
  ImGui::PushID("ribbon-row");
  ImGui::BeginGroup();
  // Shares `cmds` by reference, so commands queued by any control are in the list returned at the
  // end.
  Row row{frame, pal, cmds};
  Editor& ed = *in.editor;
  // The cases are indices into kRibbonTabs, so a moved tab must be renumbered here. An unknown
  // number draws an empty row and returns no commands.
  switch (tab) {
    case 0:
      row.buttons({{icon_new_document, "New", "New Document", "file.new"},
                   {icon_open_file, "Open", "Open…", "file.open"},
                   {icon_save_disk, "Save", "Save (⌘S)", "file.save"},
                   {icon_save_disk, "Save As", "Save As…", "file.save_as"},
                   {icon_share, "Share", "Share…", "talvo.share"},
                   kSep,
                   {icon_print, "Print", "Print…", "file.print"},
                   {icon_pdf, "PDF", "Export as PDF…", "file.pdf"},
                   kSep,
                   {icon_properties, "Properties", "Properties…", "file.properties"},
                   {icon_keyboard, "Shortcuts", "Keyboard Shortcuts", "help.shortcuts"},
                   {icon_settings, "Settings", "Settings", "app.settings"},
                   {icon_about, "About", "About Vantrel", "app.about"}});
      break;
    case 1: home_tab(row, in); break;
    case 2: {
      row.buttons({{icon_page_break, "Page Break", "Page Break (⌘↩)", "insert.page_break"}, kSep});
      // The request to open the picker comes in through `in`, and std::exchange clears it while
      // reading. Left set, it would count as a click in every frame and the list would not stay
      // open. A picked size goes straight to the editor.
      row.dropdown({icon_table, "Table", "Insert Table", {}}, [&] {
        if (auto pick = table_grid_picker(frame, pal)) ed.insert_table(pick->rows, pick->cols);
      }, std::exchange(in.open_table_picker, false));
      row.buttons({{icon_picture, "Picture", "Insert a picture from a file", "insert.picture"},
                   {icon_link, "Link", "Link (⌘K)", "insert.link"},
                   kSep});
      // The footer, swapped back when a header or footer is edited in the body slot.
      const vd::ParagraphList& footer =
          ed.story == vantrel_editor::Story::Footer ? ed.document.body : ed.document.footer;
      // Worked out from the footer's content in each frame, so the mark in the list follows edits
      // made by hand in the footer.
      const std::uint8_t position = vd::page_number_alignment(footer);
      row.dropdown({icon_page_number, "Page Number", "Page numbers at the bottom of every page", {}}, [&] {
        static constexpr std::string_view labels[] = {"None", "Bottom Center", "Bottom Right"};
        static constexpr std::string_view ids[] = {"page.numbers.none", "page.numbers.center", "page.numbers.right"};
        rows(frame, pal, labels, ids, page_number_marks(position), true, cmds);
      });
      row.buttons({{icon_header, "Header", "Edit the header (double-click the top of a page)", "story.header"},
                   {icon_footer, "Footer", "Edit the footer (double-click the bottom of a page)", "story.footer"},
                   {icon_date, "Date", "Today's date", "insert.date"}});
      row.dropdown({icon_symbol, "Symbol", "Insert a symbol", {}}, [&] {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, 2));
        symbol_grid(frame, pal, ed);
        ImGui::PopStyleVar();
      });
      break;
    }
    case 3: {
      const std::optional<std::string> text = ed.document.watermark_text;
      const bool picture = ed.document.watermark_picture.has_value();
      row.dropdown({icon_watermark, "Watermark", "Text or a logo on every page", {}}, [&] {
        // Presets are shown and sent as they are, without translation, because the text itself is
        // the end of the command and watermark_marks compares it with the document's.
        const auto marks = watermark_marks(text, picture);
        for (std::size_t i = 0; i < kWatermarkPresets.size(); ++i)
          if (dropdown_row(frame, pal, kWatermarkPresets[i], marks[i]).clicked)
            cmds.push_back("design.watermark." + std::string(kWatermarkPresets[i]));
        static constexpr std::string_view labels[] = {"Picture Watermark…", "Custom Watermark…", "Remove Watermark"};
        static constexpr std::string_view ids[] = {"design.watermark_picture", "design.watermark_dialog",
                                                   "design.watermark.none"};
        // Skips the five places kept for presets, so the three rows get the marks for picture,
        // custom and remove.
        rows(frame, pal, labels, ids, std::span<const bool>(marks).subspan(5), true, cmds);
      });
      const bool coloured = ed.document.page_color.has_value();
      row.dropdown({icon_page_colour, "Page Color", "Background colour of the pages", {}}, [&] {
        // Two ways to one kind of command: "design.color.none" takes the colour away, and a swatch
        // puts its hex value in the place of "none".
        if (dropdown_row(frame, pal, tr("No Color"), !coloured).clicked) cmds.emplace_back("design.color.none");
        if (auto c = colour_grid(frame, "page-colours", kPageColours, 5)) cmds.push_back(page_colour_command(*c));
      });
      row.button({icon_page_borders, "Page Borders", "A line around every page", "design.border"});
      break;
    }
    case 4: layout_tab(row, in); break;
    case 5:
      row.dropdown({icon_toc, "Table of Contents", "Table of contents from the headings", {}},
                   [&] { toc_dropdown(frame, pal, cmds); });
      row.button({icon_toc, "Update Table", "Update the page numbers of the table of contents", "toc.update"});
      break;
    case 6:
      row.buttons({{icon_spelling, "Spelling", "Spelling and Grammar (F7)", "tools.spelling"},
                   {icon_word_count, "Word Count", "Word Count", "tools.word_count"},
                   kSep,
                   {icon_find, "Find", "Find (⌘F)", "edit.find"},
                   {icon_replace, "Replace", "Find and Replace", "edit.replace"}});
      break;
    case 7:
      row.buttons({{icon_ruler, "Ruler", "Show or hide the ruler", "view.ruler"},
                   {icon_navigation, "Navigation", "Headings of the document", "view.nav"},
                   {icon_formatting_marks, "Formatting Marks", "Show Formatting Marks", "view.marks"},
                   kSep,
                   {icon_one_page, "One Page", "Whole page in the window", "view.one_page"},
                   {icon_page_width, "Page Width", "Page as wide as the window", "view.page_width"}});
      // Drawn outside the list above because its label must stay as written, and `buttons` has no
      // way to say so.
      row.button({icon_find, "100 %", "Actual Size", "view.zoom_100"}, true);
      row.separator();
      row.dropdown({icon_appearance, "Appearance", "Light, white or dark", {}},
                   [&] { look_dropdown(frame, pal, in.appearance, cmds); });
      break;
    case 8: {
      static constexpr struct {
        std::string_view label, id;
      } kInsert[] = {{"Insert Above", "table.row_above"},
                     {"Insert Below", "table.row_below"},
                     {"Insert Left", "table.col_left"},
                     {"Insert Right", "table.col_right"}};
      // The label serves as the tip too. All four share one icon, so the label alone tells them
      // apart.
      for (const auto& e : kInsert) row.button({icon_table_insert, e.label, e.label, e.id});
      row.buttons({kSep,
                   {icon_table_delete, "Delete Row", "Delete Row", "table.delete_row"},
                   {icon_table_delete, "Delete Column", "Delete Column", "table.delete_col"},
                   {icon_table_delete, "Delete Table", "Delete Table", "table.delete"}});
      break;
    }
    case 9:
      row.buttons({{icon_page_number, "Page Number", "Insert the page number", "insert.field.page"},
                   {icon_page_number, "Number of Pages", "Insert the number of pages", "insert.field.pages"},
                   {icon_date, "Date", "Today's date", "insert.date"},
                   kSep,
                   {icon_header, "Go to Header", "Go to Header", "story.header"},
                   {icon_footer, "Go to Footer", "Go to Footer", "story.footer"},
                   kSep,
                   {icon_close_header_footer, "Close Header and Footer", "Back to the text (Esc)", "story.body"}});
      break;
    default: break;
  }
  // Closes what was opened above in reverse order: group, id, spacing.
  ImGui::EndGroup();
  ImGui::PopID();
  ImGui::PopStyleVar();
  return cmds;
}

}  // namespace vantrel_ui
