/*
 * Draws the kit's controls on ImGui and reports what the pointer did to them. A control claims its
 * place through add_item first, because the id and rectangle it returns feed everything after: the
 * id keys the eased fades, the rectangle places the hand-painted shapes. Painting is skipped when
 * the rectangle is out of sight, while fades and the accessibility record go on. Menus run through
 * menu_card, which begins the ImGui popup, paints the card and then lets the caller's body add
 * entries.
 */
#include "orbisk/ui/widgets.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/motion.hpp"
#include "shared/gui/focus.hpp"

namespace orbisk_ui {

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }
ImU32 col(Color c) { return straight(c).to_imgui(); }

gui::Rect shrink(gui::Rect r, float by) { return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}}; }

// A square of `side` centred on `c`.
gui::Rect square_at(gui::Vec2 c, float side) { return {{c.x - side / 2, c.y - side / 2}, {c.x + side / 2, c.y + side / 2}}; }

// Rounded rectangle with an optional 1 px border drawn inside the edge.
void rounded(ImDrawList* dl, gui::Rect r, float radius, Color fill, Color border) {
  // A part with zero alpha is left out, so kTransparent as fill gives a bare outline and as border
  // a plain shape.
  if (fill.a) dl->AddRectFilled(iv(r.min), iv(r.max), col(scoped(fill)), radius);
  if (border.a)
    dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f), col(scoped(border)),
                std::max(radius - 0.5f, 0.f), 0, 1);
}

// Folds ImGui's 32-bit id into a gui::Id from a fixed seed, so a widget finds its own fades again
// in the next frame.
gui::Id widened(ImGuiID id) { return gui::Id{0x6f72626973ull}.with(std::uint64_t(id)); }

}  // namespace

namespace detail {

Response add_item(gui::Frame& ui, std::string_view label, gui::Vec2 size, bool clickable, bool overlap) {
  ui.ui();
  std::string key(label);
  // An empty string would hash to the id of the enclosing scope itself. Items with equal keys in
  // one id scope share an id and their fades, so callers need distinct labels or a pushed id.
  if (key.empty()) key = "##orbisk-item";
  ImGuiID iid = ImGui::GetID(key.c_str());
  Response r;
  r.id = widened(iid);
  // ImGui asserts on an invisible button of zero width or height.
  ImVec2 s(std::max(size.x, 1.f), std::max(size.y, 1.f));
  if (clickable) {
    int flags = ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight;
    if (overlap) flags |= ImGuiButtonFlags_AllowItemOverlap;
    r.clicked = ImGui::InvisibleButton(key.c_str(), s, flags);
    if (overlap) ImGui::SetItemAllowOverlap();
    // InvisibleButton answers for either button; tell them apart.
    if (r.clicked && ImGui::IsMouseReleased(ImGuiMouseButton_Right) && !ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
      r.clicked = false;
      r.secondary_clicked = true;
    }
    // The right button can make the item active too, so the left one is checked as well.
    r.held = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
  } else {
    // A Dummy has no id: clicked and held stay false, and only hover and rectangle are reported.
    ImGui::Dummy(s);
  }
  // These queries speak of the last item added, so nothing may be added between it and them.
  r.hovered = ImGui::IsItemHovered();
  ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  r.rect = {{a.x, a.y}, {b.x, b.y}};
  return r;
}

bool visible(gui::Rect r) { return ImGui::IsRectVisible(iv(r.min), iv(r.max)); }

}  // namespace detail

// ------------------------------------------------------------ buttons

ButtonColors button_colors(ButtonKind kind, float h, float p) {
  using namespace palette;
  // White text without a border is the base; the three solid kinds below replace only the fill.
  ButtonColors c{kTransparent, kTransparent, kWhite};
  switch (kind) {
    case ButtonKind::primary: c.fill = mix(kInk, kInkHover, h); break;
    case ButtonKind::selected: c.fill = mix(kAccent, kAccentHover, h); break;
    case ButtonKind::create: c.fill = mix(kAmber, kAmberHover, h); break;
    case ButtonKind::secondary:
      c = {mix(kPaper, kWhite, h), mix(kControlBorder, kSelection, h), mix(kInk, kAccent, h)};
      break;
    case ButtonKind::danger:
      c = {mix(kPaper, kDanger, h), mix(kDangerBorder, kDanger, h), mix(kDanger, kWhite, h)};
      break;
    case ButtonKind::quiet:
      // The press is mixed over the hover result: at p = 1 the fill is kPressedFill whatever h is.
      c = {mix(mix(kTransparent, kHoverFill, h), kPressedFill, p), kTransparent, kInk};
      break;
  }
  // A press darkens the fill by up to 14 % ink, 7 % at p = 0.5. Quiet buttons are left out as they
  // have a pressed fill of their own.
  if (kind != ButtonKind::quiet) c.fill = mix(c.fill, kInk, 0.14f * p);
  return c;
}

namespace {

float button_pad(ButtonKind kind) { return kind == ButtonKind::quiet ? 9.f : 14.f; }

// The icon is 15 px wide, with 7 px more as a gap when a label follows.
float icon_room(std::uint8_t icon, std::string_view label) {
  if (icon == kNoIcon) return 0;
  return label.empty() ? 15.f : 22.f;
}

}  // namespace

// Adds up the same terms as `button`, so change both together or reserved space and drawn width
// drift apart. A 40 px label with an icon takes 40 + 28 + 22 = 90 px, or 80 when quiet.
float button_width(gui::Context& ctx, ButtonKind kind, std::uint8_t icon, std::string_view label) {
  float text_w = label.empty() ? 0.f : lay_out(ctx, label, text_style_font(TextStyle::Button), palette::kInk)->size.x;
  return text_w + 2 * button_pad(kind) + icon_room(icon, label);
}

Response button(gui::Frame& ui, ButtonKind kind, std::uint8_t icon, std::string_view label, float height) {
  ui.ui();
  gui::Context& ctx = ui.context();
  std::shared_ptr<const gui::Galley> text;
  // This layout serves for measuring; the final text colour depends on the fades, which need the
  // item's id first.
  if (!label.empty()) text = lay_out(ctx, label, text_style_font(TextStyle::Button), palette::kInk);
  float pad = button_pad(kind), room = icon_room(icon, label);
  float width = (text ? text->size.x : 0.f) + 2 * pad + room;
  bool enabled = !scope_disabled();
  // Without a label the icon number makes the id, so two such buttons with one icon need separate
  // id scopes.
  std::string key = label.empty() ? "##button-" + std::to_string(icon) : std::string(label);
  Response r = detail::add_item(ui, key, {width, height});
  // Disabling turns both targets to zero, so a highlight eases out instead of sticking.
  float h = hover_fraction(ctx, r.id.with("h"), r.hovered && enabled);
  float p = hover_fraction(ctx, r.id.with("d"), r.held && enabled);
  if (detail::visible(r.rect)) {
    ButtonColors c = button_colors(kind, h, p);
    if (!enabled) c = {fade(c.fill, 0.45f), fade(c.border, 0.45f), fade(c.text, 0.45f)};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The pressed shape draws in by up to 0.6 px a side; the clickable rectangle keeps its size.
    rounded(dl, shrink(r.rect, 0.6f * p), 8, c.fill, c.border);
    float cy = r.rect.center().y;
    if (icon != kNoIcon)
      paint_icon(icon, dl, {{r.rect.min.x + pad, cy - 7.5f}, {r.rect.min.x + pad + 15, cy + 7.5f}}, scoped(c.text));
    if (text && !text->rows.empty()) {
      // The label keeps its laid-out colour; the scheme's colour is applied here.
      auto coloured = lay_out(ctx, label, text_style_font(TextStyle::Button), c.text);
      paint_galley(dl, ctx, *coloured, {r.rect.min.x + pad + room, cy - coloured->size.y / 2});
    }
  }
  if (enabled && r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  ui.access().record({gui::Role::Button, std::string(label), enabled, r.rect, r.id});
  return r;
}

Response square_icon_button(gui::Frame& ui, std::uint8_t icon, std::string_view tooltip, Color colour, float side) {
  ui.ui();
  gui::Context& ctx = ui.context();
  bool enabled = !scope_disabled();
  Response r = detail::add_item(ui, tooltip.empty() ? "##icon-" + std::to_string(icon) : std::string(tooltip), {side, side});
  float h = hover_fraction(ctx, r.id.with("h"), r.hovered && enabled);
  float p = hover_fraction(ctx, r.id.with("d"), r.held && enabled);
  if (detail::visible(r.rect)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The fill's opacity follows h, so a press shows only as far as the hover fade has come.
    if (h > 0) rounded(dl, shrink(r.rect, 0.8f * p), 8, fade(mix(palette::kSoftFill, palette::kPressedFill, p), h), kTransparent);
    Color ic = !enabled ? fade(colour, 0.4f) : (h > 0 ? mix(colour, palette::kInk, h) : colour);
    // The icon takes 55 % of the side up to 16 px: 13.2 px for a side of 24, 16 px for a side of
    // 32.
    float s = std::min(0.55f * side, 16.f);
    paint_icon(icon, dl, square_at(r.rect.center(), s), scoped(ic));
  }
  if (r.hovered && !tooltip.empty()) item_tooltip(ui, tooltip);
  if (enabled && r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  ui.access().record({gui::Role::Button, std::string(tooltip), enabled, r.rect, r.id});
  return r;
}

// ------------------------------------------------------------ menus

Response menu_item(gui::Frame& ui, std::uint8_t icon, std::string_view label, bool ticked, Color text_colour) {
  ui.ui();
  gui::Context& ctx = ui.context();
  bool enabled = !scope_disabled();
  float width = std::max(ImGui::GetContentRegionAvail().x, 190.f);
  // In a pop-up menu as wide as the label needs (icon room left, tick room
  // right): the menu grows to its longest entry rather than cutting it.
  if (ImGui::GetCurrentWindow()->Flags & ImGuiWindowFlags_Popup)
    width = std::max(width, 34 + lay_out(ctx, label, regular_font(14), text_colour)->size.x + 28);
  Response r = detail::add_item(ui, label, {width, 30});
  if (detail::visible(r.rect)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Entries in the standard ink get a muted icon; one with its own text colour has its icon in
    // that colour.
    Color text = text_colour, ic = text_colour == palette::kInk ? palette::kMuted : text_colour;
    if (!enabled) {
      text = ic = palette::kPlaceholder;
    } else if (r.hovered) {
      rounded(dl, r.rect, 6, palette::kSoftFill, kTransparent);
    }
    float cy = r.rect.center().y;
    if (icon != kNoIcon) paint_icon(icon, dl, square_at({r.rect.min.x + 16, cy}, 15), scoped(ic));
    // 62 is the 34 px left and 28 px right added to the width above. In a pop-up a 250 px label
    // gives 312 px and has its 250 px here; elsewhere a longer one is elided.
    auto g = elided_galley(ctx, label, regular_font(14), text, r.rect.width() - 62);
    paint_galley(dl, ctx, *g, {r.rect.min.x + 34, cy - g->size.y / 2});
    if (ticked) paint_icon(Icon::Check, dl, square_at({r.rect.max.x - 16, cy}, 14), scoped(palette::kAccent));
  }
  if (enabled && r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  ui.access().record({gui::Role::MenuItem, std::string(label), enabled, r.rect, r.id});
  return r;
}

Response plain_menu_item(gui::Frame& ui, std::uint8_t icon, std::string_view label) {
  return menu_item(ui, icon, label, false, palette::kInk);
}

void menu_separator(gui::Frame& ui) {
  ui.ui();
  float width = ImGui::GetContentRegionAvail().x;
  // Read before the Dummy, which moves the cursor on.
  ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(std::max(width, 1.f), 1));
  ImGui::GetWindowDrawList()->AddRectFilled(p, ImVec2(p.x + width, p.y + 1), col(scoped(palette::kHairline)));
  ui.access().record({gui::Role::Separator, {}, true, gui::Rect{{p.x, p.y}, {p.x + width, p.y + 1}}, {}});
}

void popup_card(gui::Frame& ui) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  gui::Rect card{{w->Pos.x, w->Pos.y}, {w->Pos.x + w->Size.x, w->Pos.y + w->Size.y}};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  paint_shadow(dl, card, 11, shadow_medium());
  // The card covers the whole window, so the window's own clip rectangle is lifted while it is
  // painted.
  dl->PushClipRectFullScreen();
  rounded(dl, card, 11, palette::kPaper, palette::kHairline);
  dl->PopClipRect();
  ui.access().record({gui::Role::Menu, {}, true, card, {}});
}

namespace {

// A menu's popup as a paper card: `begin` opens the toolkit popup (or not),
// `body` adds the entries.
bool menu_card(gui::Frame& ui, const std::function<bool()>& begin, const std::function<void()>& body) {
  ui.ui();
  // ImGui takes these styles when the popup window begins, so they are pushed ahead of `begin`.
  // The clear background and border leave popup_card's card as the only one.
  ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 0.f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  bool open = begin();
  // Popped before the test, so the style stacks balance whether or not the menu is open.
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  if (!open) return false;
  // Escape closes the menu and goes no further (a field or the list would
  // take it as theirs).
  const bool escape = ui.input().consume_key(gui::Modifiers::none(), gui::Key::Escape);
  // Goes into the draw list ahead of the entries; painted later it would cover them.
  popup_card(ui);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  if (body) body();
  ImGui::PopStyleVar();
  // Must come before EndPopup, as it closes the popup being built. The body has still run this
  // frame, yet the caller is told the menu is closed.
  if (escape) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return !escape;
}

}  // namespace

bool context_menu(gui::Frame& ui, const std::function<void()>& body) {
  // With a null id ImGui takes the last item's, so this must directly follow an item that has an
  // id; one added as not clickable has none.
  return menu_card(ui, [] { return ImGui::BeginPopupContextItem(nullptr, ImGuiPopupFlags_MouseButtonRight); }, body);
}

bool popup_menu(gui::Frame& ui, std::string_view id, bool open_now, gui::Vec2 anchor,
                const std::function<void()>& body) {
  ui.ui();
  const std::string key(id);
  // Needed only in the frame of the click; ImGui then keeps the popup open itself. OpenPopup and
  // BeginPopup must see the same key in the same id scope.
  if (open_now) ImGui::OpenPopup(key.c_str());
  return menu_card(
      ui,
      [&] {
        if (ImGui::IsPopupOpen(key.c_str())) ImGui::SetNextWindowPos(ImVec2(anchor.x, anchor.y), ImGuiCond_Appearing);
        return ImGui::BeginPopup(key.c_str());
      },
      body);
}

// Works on the popup being built, so call it from within the menu's body.
void close_menu() { ImGui::CloseCurrentPopup(); }

// ------------------------------------------------------------ icon and text

float icon_text_button_width(gui::Context& ctx, std::string_view label) {
  // Left pad, icon, gap, label, right pad: 92 px for a 50 px label, 35 px without one. The
  // painting below starts the label at 10 + 15 + 7 = 32.
  return 10 + 15 + (label.empty() ? 0.f : 7 + lay_out(ctx, label, semibold_font(13), palette::kInk)->size.x) + 10;
}

Response icon_text_button(gui::Frame& ui, std::uint8_t icon, std::string_view label, Color colour, float height) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const bool enabled = !scope_disabled();
  Response r = detail::add_item(ui, label.empty() ? "##icon-text-" + std::to_string(icon) : std::string(label),
                                {icon_text_button_width(ctx, label), height});
  const float h = hover_fraction(ctx, r.id.with("h"), r.hovered && enabled);
  if (detail::visible(r.rect)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (h > 0) rounded(dl, r.rect, 7, fade(palette::kSoftFill, h), kTransparent);
    const Color c = enabled ? mix(colour, palette::kInk, 0.5f * h) : fade(colour, 0.45f);
    const float cy = r.rect.center().y;
    paint_icon(icon, dl, {{r.rect.min.x + 10, cy - 7.5f}, {r.rect.min.x + 25, cy + 7.5f}}, scoped(c));
    if (!label.empty()) {
      auto g = lay_out(ctx, label, semibold_font(13), c);
      paint_galley(dl, ctx, *g, {r.rect.min.x + 32, cy - g->size.y / 2});
    }
  }
  if (enabled && r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  ui.access().record({gui::Role::Button, std::string(label), enabled, r.rect, r.id});
  return r;
}

void item_tooltip(gui::Frame& ui, std::string_view text) {
  gui::Context& ctx = ui.context();
  auto g = lay_out(ctx, text, regular_font(13), palette::kInk, 320);
  // The tooltip window takes its padding as it begins, hence the push before BeginTooltip.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 5));
  ImGui::BeginTooltip();
  ImVec2 p = ImGui::GetCursorScreenPos();
  paint_galley(ImGui::GetWindowDrawList(), ctx, *g, {p.x, p.y});
  // Painting straight into the draw list does not grow the window; the Dummy gives it the text's
  // size.
  ImGui::Dummy(ImVec2(g->size.x, g->size.y));
  ImGui::EndTooltip();
  ImGui::PopStyleVar();
}

// ------------------------------------------------------------ check box

Response checkbox(gui::Frame& ui, bool& value, std::string_view label) {
  ui.ui();
  gui::Context& ctx = ui.context();
  bool enabled = !scope_disabled();
  auto g = lay_out(ctx, label, regular_font(14), palette::kInk);
  // 26 is the 16 px box and a 10 px gap before the label.
  Response r = detail::add_item(ui, label, {g->size.x + 26, 24});
  // In its form's Tab order: Space presses it while it holds the focus.
  const bool keyed = gui::focus_control(ui, r.rect, enabled).pressed;
  // A click and a key press in the same frame toggle once, not twice.
  if ((r.clicked || keyed) && enabled) {
    value = !value;
    r.changed = true;
  }
  // Read after the toggle, so the fade sets off in the frame of the click.
  float on = hover_fraction(ctx, r.id.with("on"), value);
  float hv = hover_fraction(ctx, r.id.with("h"), r.hovered);
  if (detail::visible(r.rect)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    float cy = r.rect.center().y;
    gui::Rect box{{r.rect.min.x, cy - 8}, {r.rect.min.x + 16, cy + 8}};
    Color border = mix(mix(palette::kControlBorder, palette::kAccent, hv), palette::kAccent, on);
    rounded(dl, box, 5, mix(palette::kWhite, palette::kAccent, on), border);
    // The tick grows as it fades in: its inset falls from 5 px through 3.5 at half way to 2,
    // leaving 12 px of the 16 px box.
    if (on > 0) paint_icon(Icon::Check, dl, shrink(box, (1 - on) * 3 + 2), scoped(fade(palette::kWhite, on)));
    paint_galley(dl, ctx, *g, {r.rect.min.x + 26, cy - g->size.y / 2});
  }
  if (r.hovered && enabled) ui.set_cursor(gui::CursorIcon::PointingHand);
  // The state is part of the recorded name, so a lookup must include it, as in "Label [x]".
  ui.access().record({gui::Role::CheckBox, std::string(label) + (value ? " [x]" : " [ ]"), enabled, r.rect, r.id});
  return r;
}

// ------------------------------------------------------------ spinner

void spinner(gui::Frame& ui, float size) {
  ui.ui();
  ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
  // Leaves before the repaint request, so a spinner scrolled out of sight does not keep the window
  // redrawing.
  if (!ImGui::IsItemVisible()) return;
  gui::Context& ctx = ui.context();
  ctx.request_repaint();
  // One less than half the size keeps the 2 px stroke inside the square.
  float r = size / 2 - 1;
  ImVec2 c(p.x + size / 2, p.y + size / 2);
  double t = ctx.input_time();
  // The arc follows from the clock alone, so no state is kept. It turns at 3 radians a second, a
  // round in about 2.1 s.
  float start = float(std::fmod(t * 3.0, 2 * M_PI));
  // The length swings between a quarter and three quarters of the circle.
  float sweep = float(M_PI * (1.0 + 0.5 * std::sin(t * 2.0)));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PathArcTo(c, r, start, start + sweep, 24);
  dl->PathStroke(col(scoped(palette::kMuted)), 0, 2);
}

}  // namespace orbisk_ui
