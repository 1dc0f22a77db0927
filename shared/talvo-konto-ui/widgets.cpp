/*
 * The clickable widgets reserve an ImGui item first and paint over it afterwards, since the final
 * rectangle and the hover state that picks the colours are known only once the item exists. They
 * share `reserve`, which also writes the accessibility record; plain text does both jobs in
 * `text_item`. Palette colours stay premultiplied while they are scaled and are turned by
 * `straight` just before drawing. The mark and the info icon only paint into a given rectangle, so
 * the caller has to make room for them.
 */
#include "shared/talvo-konto-ui/widgets.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/unicode.hpp"

namespace talvo_konto_ui {

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// Reads ImGui's last submitted item, so it has to run before another item is placed.
gui::Rect item_rect() {
  ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {{a.x, a.y}, {b.x, b.y}};
}

// An invisible, clickable item of `size` at the cursor, named by `label`.
// A disabled one takes the room but never reports hovering or clicks.
Response reserve(gui::Frame& ui, std::string_view label, gui::Vec2 size, gui::Role role, bool enabled = true) {
  ui.ui();
  // The button below has the same id text for every widget, and the pushed label tells them apart.
  // Two widgets with equal labels under one parent therefore need a further id pushed by the
  // caller.
  ImGui::PushID(label.data(), label.data() + label.size());
  Response r;
  // ImGui does not accept a zero size for an invisible button, which an empty label could
  // otherwise ask for.
  const ImVec2 s(std::max(size.x, 1.f), std::max(size.y, 1.f));
  if (enabled) {
    r.clicked = ImGui::InvisibleButton("##talvo_konto_widget", s);
    r.hovered = ImGui::IsItemHovered();
  } else {
    ImGui::Dummy(s);
  }
  ImGui::PopID();
  r.rect = item_rect();
  ui.access().record({role, std::string(label), enabled, r.rect, gui::Id::from_text(label)});
  return r;
}

// Disabled widgets are drawn at half strength (the colours are premultiplied).
PremulColor shade(PremulColor c, bool enabled) { return enabled ? c : scale_channels(c, 0.5f); }

// The label is laid out before the item because its width sets the size, with 22 points on either
// side: a label 40 wide needs 84 and gets the default minimum of 96, one 80 wide gets 124. The
// height is taken from `min_size` as it is and does not grow with the text.
Response filled_button(gui::Frame& ui, const AccountColors& c, std::string_view label, bool primary, bool enabled,
                       gui::Vec2 min_size = {96, 30}) {
  gui::Context& ctx = ui.context();
  TextStyle style{primary ? account_semibold_font(ctx, 13) : account_font(ctx, 13),
                  straight(shade(primary ? c.on_accent() : c.text(), enabled))};
  auto galley = lay_out_text(ctx, label, style);
  gui::Vec2 size{std::max(galley->size.x + 44, min_size.x), min_size.y};
  Response r = reserve(ui, label, size, gui::Role::Button, enabled);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (primary) {
    // Alpha is scaled too, so a hovered accent turns slightly translucent: {15, 108, 189, 255}
    // becomes {13, 95, 166, 224}.
    PremulColor fill = r.hovered ? scale_channels(c.accent(), 0.88f) : c.accent();
    dl->AddRectFilled(iv(r.rect.min), iv(r.rect.max), straight(shade(fill, enabled)).to_imgui(), 5);
  } else {
    // The fill keeps its full strength when the button is disabled; only the border and the label
    // are halved.
    dl->AddRectFilled(iv(r.rect.min), iv(r.rect.max), straight(r.hovered ? c.hover_fill() : c.field_fill()).to_imgui(), 5);
    // Inside the rectangle: the 1-point line's centre lies half a point in.
    dl->AddRect(ImVec2(r.rect.min.x + 0.5f, r.rect.min.y + 0.5f), ImVec2(r.rect.max.x - 0.5f, r.rect.max.y - 0.5f),
                straight(shade(r.hovered ? c.accent() : c.border(), enabled)).to_imgui(), 5, 0, 1);
  }
  paint_text(ui, *galley, r.rect.center() - galley->size * 0.5f);
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  return r;
}

}  // namespace

gui::Color32 straight(PremulColor c) { return gui::from_premultiplied(c.r, c.g, c.b, c.a); }

PremulColor scale_channels(PremulColor c, float factor) {
  auto s = [&](std::uint8_t v) {
    float x = float(v) * factor + 0.5f;
    // The clamp comes before the narrowing to a byte, which would wrap: 200 at a factor of 1.5
    // gives 300 and would end as 44.
    return std::uint8_t(std::clamp(int(x), 0, 255));
  };
  return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

// The values stand in the slot order the accessors read: accent, on_accent, link, text, muted,
// border, hover_fill, field_fill, notice. All are opaque, so their premultiplied and straight
// forms are the same.
AccountColors AccountColors::light() {
  return {{{{15, 108, 189, 255}, {255, 255, 255, 255}, {15, 108, 189, 255}, {36, 36, 36, 255},
            {97, 97, 97, 255}, {209, 209, 209, 255}, {240, 240, 240, 255}, {255, 255, 255, 255},
            {196, 43, 28, 255}}}};
}

AccountColors AccountColors::dark() {
  return {{{{71, 158, 245, 255}, {255, 255, 255, 255}, {98, 171, 245, 255}, {240, 240, 240, 255},
            {173, 173, 173, 255}, {72, 72, 72, 255}, {61, 61, 61, 255}, {41, 41, 41, 255},
            {240, 110, 100, 255}}}};
}

// ------------------------------------------------------------ text

std::shared_ptr<const gui::Galley> lay_out_text(gui::Context& ctx, std::string_view text, const TextStyle& style) {
  gui::LayoutJob job;
  job.text = std::string(text);
  job.default_format.family = style.font.family;
  job.default_format.size = style.font.size;
  job.default_format.color = style.color;
  // A semibold family made from a full family (fontconfig's substitute) has
  // its heavier faces picked by asking for bold.
  job.default_format.bold = style.font.family == kAccountSemiboldFamily;
  if (style.wrap > 0) job.wrap_width = style.wrap;
  return gui::text_engine(ctx).layout(job);
}

void paint_text(gui::Frame& ui, const gui::Galley& galley, gui::Vec2 top_left) {
  gui::draw_galley(ImGui::GetWindowDrawList(), gui::text_engine(ui.context()), galley, top_left,
                   {.pixels_per_point = ui.info().pixels_per_point});
}

gui::Rect text_item(gui::Frame& ui, std::string_view text, const TextStyle& style) {
  ui.ui();
  auto galley = lay_out_text(ui.context(), text, style);
  ImVec2 p = ImGui::GetCursorScreenPos();
  paint_text(ui, *galley, {p.x, p.y});
  // Painting does not move ImGui's cursor; this item does, and it gives `item_rect` something to
  // read. The minimum of one point keeps an empty text an item as well.
  ImGui::Dummy(ImVec2(std::max(galley->size.x, 1.f), std::max(galley->size.y, 1.f)));
  gui::Rect r = item_rect();
  ui.access().record({gui::Role::Label, std::string(text), true, r, {}});
  return r;
}

// ------------------------------------------------------------ widgets

float button_width(gui::Context& ctx, std::string_view label, bool primary) {
  // Font, padding of 44 and minimum of 96 must stay equal to those in `filled_button`, because the
  // update banner positions its buttons by this width before drawing them. It does not hold for
  // the overloads that take a `min_size`.
  FontId f = primary ? account_semibold_font(ctx, 13) : account_font(ctx, 13);
  return std::max(lay_out_text(ctx, label, {f, {}})->size.x + 44, 96.f);
}

Response primary_button(gui::Frame& ui, const AccountColors& c, std::string_view label, bool enabled) {
  return filled_button(ui, c, label, true, enabled);
}

Response secondary_button(gui::Frame& ui, const AccountColors& c, std::string_view label, bool enabled) {
  return filled_button(ui, c, label, false, enabled);
}

Response primary_button(gui::Frame& ui, const AccountColors& c, std::string_view label, gui::Vec2 min_size,
                        bool enabled) {
  return filled_button(ui, c, label, true, enabled, min_size);
}

Response secondary_button(gui::Frame& ui, const AccountColors& c, std::string_view label, gui::Vec2 min_size,
                          bool enabled) {
  return filled_button(ui, c, label, false, enabled, min_size);
}

// The item is as large as the laid-out text, without padding, so the line drawn along its bottom
// edge on hover underlines the label from end to end.
Response text_button(gui::Frame& ui, const AccountColors& c, std::string_view label, bool enabled) {
  gui::Context& ctx = ui.context();
  auto galley = lay_out_text(ctx, label, {account_font(ctx, 13), straight(shade(c.link(), enabled))});
  Response r = reserve(ui, label, galley->size, gui::Role::Link, enabled);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (r.hovered) {
    dl->AddLine(ImVec2(r.rect.min.x, r.rect.max.y), ImVec2(r.rect.max.x, r.rect.max.y), straight(c.link()).to_imgui(), 1);
    ui.set_cursor(gui::CursorIcon::PointingHand);
  }
  paint_text(ui, *galley, r.rect.min);
  return r;
}

// The tile is fixed at 106 by 96 points. The icon takes the rows from 18 to 46 and the caption
// starts at 56, which leaves 40 points for its lines; a longer caption is not cut off here.
Response tile_button(gui::Frame& ui, const AccountColors& c, std::string_view caption, const IconPainter& icon) {
  Response r = reserve(ui, caption, {106, 96}, gui::Role::Button);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(iv(r.rect.min), iv(r.rect.max), straight(r.hovered ? c.hover_fill() : c.field_fill()).to_imgui(), 6);
  dl->AddRect(ImVec2(r.rect.min.x + 0.5f, r.rect.min.y + 0.5f), ImVec2(r.rect.max.x - 0.5f, r.rect.max.y - 0.5f),
              straight(r.hovered ? c.accent() : c.border()).to_imgui(), 6, 0, 1);
  float cx = r.rect.center().x;
  gui::Rect square{{cx - 14, r.rect.min.y + 18}, {cx + 14, r.rect.min.y + 46}};
  // Calling an empty std::function throws, so a tile without a painter just leaves the square
  // blank.
  if (icon) icon(dl, square, straight(c.text()));
  if (!caption.empty()) {
    gui::Context& ctx = ui.context();
    // Laid out here because `TextStyle` carries no alignment: the caption wraps at 94 points, 6 in
    // from either side, and its lines are centred.
    gui::LayoutJob job;
    job.text = std::string(caption);
    FontId f = account_font(ctx, 12);
    job.default_format.family = f.family;
    job.default_format.size = f.size;
    job.default_format.color = straight(c.text());
    job.wrap_width = 106 - 12;
    job.align = gui::Align::Center;
    auto galley = gui::text_engine(ctx).layout(job);
    paint_text(ui, *galley, {cx - galley->size.x * 0.5f, r.rect.min.y + 56});
  }
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  return r;
}

Response menu_row(gui::Frame& ui, const AccountColors& c, std::string_view label, bool marked) {
  ui.ui();
  // The row fills the width on offer and is not widened by a long label. In a window that fits
  // itself to its contents that width can start near zero, and the floor of 120 keeps the row
  // clickable.
  float width = std::max(ImGui::GetContentRegionAvail().x, 120.f);
  Response r = reserve(ui, label, {width, 30}, gui::Role::MenuItem);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (r.hovered) dl->AddRectFilled(iv(r.rect.min), iv(r.rect.max), straight(c.hover_fill()).to_imgui(), 4);
  gui::Context& ctx = ui.context();
  auto galley = lay_out_text(ctx, label, {marked ? account_semibold_font(ctx, 13) : account_font(ctx, 13),
                                          straight(c.text())});
  paint_text(ui, *galley, {r.rect.min.x + 12, r.rect.center().y - galley->size.y * 0.5f});
  return r;
}

void choice_list(gui::Frame& ui, const AccountColors& c,
                 std::span<const std::pair<std::uint8_t, std::string>> options, const std::uint8_t& current,
                 std::uint8_t& output) {
  ui.ui();
  // Without the copy, a click on the first of rows 0, 1 and 2 while 2 is current would leave row 2
  // unmarked for the rest of that frame.
  const std::uint8_t shown = current;  // the caller may pass one byte for both
  // With no vertical spacing the rows touch, so the pointer crosses no dead gap between them.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  for (const auto& [value, label] : options) {
    if (menu_row(ui, c, label, value == shown).clicked) {
      output = value;
      // The loop goes on after a choice, so the remaining rows are still drawn in this frame and
      // the pushed style is popped.
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::PopStyleVar();
}

// ------------------------------------------------------------ the mark

TalvoMarkGeometry talvo_mark_geometry(gui::Rect rect) {
  // One unit is a hundredth of the width. At 48 points the radius is 6.72 rounded to 7 and the
  // stroke 2.4; at 16 points they are 2 and 1, where the lower limit keeps the 0.8 stroke from
  // fading.
  float u = rect.width() / 100.f;
  return {std::clamp(std::round(14 * u), 1.f, 255.f), std::max(5 * u, 1.f)};
}

// Three upright rectangles of 56 by 66 units, each 15 further left and 15 further down than the
// one before, are drawn from back to front, so the order decides what covers what.
void talvo_mark(ImDrawList* dl, gui::Rect rect) {
  float u = rect.width() / 100.f;
  // Both axes use the width's unit, so a rectangle that is not square does not distort the mark;
  // its height is ignored.
  auto at = [&](float x, float y) { return ImVec2(rect.min.x + x * u, rect.min.y + y * u); };
  TalvoMarkGeometry g = talvo_mark_geometry(rect);
  const gui::Color32 back{0x9E, 0xB6, 0xD3, 255}, middle{0x2A, 0x5F, 0x9E, 255}, front{0x15, 0x26, 0x41, 255},
      letter{0xF4, 0xF1, 0xEA, 255};
  dl->AddRect(at(34, 4), at(90, 70), back.to_imgui(), g.corner_radius, 0, g.stroke_width);
  dl->AddRect(at(19, 19), at(75, 85), middle.to_imgui(), g.corner_radius, 0, g.stroke_width);
  dl->AddRectFilled(at(4, 34), at(60, 100), front.to_imgui(), g.corner_radius);
  // The letter T: bar, stem and a spur at the bar's right end; the counter
  // is a notch cut into the stem's foot.
  ImVec2 bar[] = {at(21.6f, 51), at(50.4f, 51), at(50.4f, 58), at(21.6f, 58)};
  ImVec2 stem[] = {at(32.4f, 58), at(39.6f, 58), at(39.6f, 83), at(32.4f, 83)};
  ImVec2 spur[] = {at(43.2f, 58), at(50.4f, 58), at(50.4f, 64.5f)};
  ImVec2 notch[] = {at(34.2f, 83), at(37.8f, 83), at(36, 78.5f)};
  // The letter is put together from convex pieces because this call does not fill concave outlines
  // correctly. The notch must come last: it is painted over the stem in the front rectangle's
  // colour and so looks cut out.
  dl->AddConvexPolyFilled(bar, 4, letter.to_imgui());
  dl->AddConvexPolyFilled(stem, 4, letter.to_imgui());
  dl->AddConvexPolyFilled(spur, 3, letter.to_imgui());
  dl->AddConvexPolyFilled(notch, 3, front.to_imgui());
}

void info_icon(ImDrawList* dl, gui::Rect s, gui::Color32 color) {
  gui::Vec2 c = s.center();
  // One point is kept free so that the ring's 1.5-point line stays inside the square. For a
  // 28-point square r is 13: the dot sits 5.85 above the centre and the stem runs from 1.95 above
  // to 7.15 below it.
  float r = s.width() * 0.5f - 1;
  dl->AddCircle(iv(c), r, color.to_imgui(), 32, 1.5f);
  dl->AddCircleFilled(ImVec2(c.x, c.y - r * 0.45f), std::max(1.f, r * 0.12f), color.to_imgui(), 12);
  dl->AddLine(ImVec2(c.x, c.y - r * 0.15f), ImVec2(c.x, c.y + r * 0.55f), color.to_imgui(), std::max(1.5f, r * 0.14f));
}

// ------------------------------------------------------------ text helpers

std::string first_chars(std::string_view text, std::size_t n) {
  // The count is turned into a byte offset first, so a character of several bytes is not split.
  return std::string(text.substr(0, platform::byte_offset_of_char(text, n)));
}

std::string keep_id_chars(std::string_view text) {
  std::string out;
  // Going byte by byte is enough, since every byte of a non-ASCII character in UTF-8 is 0x80 or
  // higher and fails the test: "Büro-7" becomes "Bro-7". The result can be empty.
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      out.push_back(ch);
  }
  return out;
}

// `out` keeps what it already holds, and a `start` at or past the end adds nothing.
void collect_chars(std::span<const char32_t> chars, std::size_t start, std::string& out) {
  for (std::size_t i = start; i < chars.size(); ++i) platform::append_utf8(out, chars[i]);
}

}  // namespace talvo_konto_ui
