/*
 * Draws the controls of the ribbon and panels on top of ImGui. A typical control reserves an
 * invisible item, paints its plate and text over that rectangle, and records role, name and
 * rectangle in f.access(), where the tests find it. Hover, tooltip and drop-down queries refer to
 * ImGui's last item, so they must follow their control before another item is submitted.
 * Drop-downs run as dropdown_toggle, begin_dropdown, content, end_dropdown, under one ID scope.
 * Number fields show and read the decimal mark of the interface language around ImGui's own
 * DragFloat.
 */
#include "lumivo/ui/widgets.hpp"
#include "lumivo/ui/pickers/colors.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "lumivo/app/i18n.hpp"
#include "lumivo/edit/table_commands.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/gui/focus.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"

namespace lumivo_ui {

// Reads ImGui's last item, so it must be called before the next item is submitted; text drawn
// straight into the draw list does not count as one.
gui::Rect last_rect() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {{a.x, a.y}, {b.x, b.y}};
}

// The base of the controls here: it takes up the space and reports the mouse, but paints nothing.
// The id is hashed with the current ID stack, so two controls with the same id in one scope would
// clash unless a PushID separates them. The button is still the last item on return, which
// item_tooltip and dropdown_toggle build on.
WidgetResponse clickable(std::string_view id, gui::Vec2 size) {
  const std::string sid = "##" + std::string(id);
  WidgetResponse r;
  r.clicked = ImGui::InvisibleButton(sid.c_str(), ImVec2(size.x, size.y));
  r.hovered = ImGui::IsItemHovered();
  r.rect = last_rect();
  return r;
}

namespace {

ImVec2 iv(gui::Vec2 v) { return ImVec2(v.x, v.y); }

void plate(const gui::Rect& r, std::optional<gui::Color32> fill, std::optional<gui::Color32> stroke, float radius,
           float width) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (fill) dl->AddRectFilled(iv(r.min), iv(r.max), fill->to_imgui(), radius);
  if (stroke) {
    // A stroke is centred on its path, so the path moves in by half the width to keep the line
    // within the rectangle: a width of 0.7 moves it by 0.35.
    const float h = width / 2;
    dl->AddRect(ImVec2(r.min.x + h, r.min.y + h), ImVec2(r.max.x - h, r.max.y - h), stroke->to_imgui(), radius, 0,
                width);
  }
}

ImGuiID storage_key(std::string_view id) {
  // The prefix keeps this key apart from the pop-up's own ID, and GetID mixes in the ID stack, so
  // equal ids in different scopes keep separate flags.
  const std::string s = "dropdown-press:" + std::string(id);
  return ImGui::GetID(s.c_str());
}

}  // namespace

Colors colors_of(const lumivo_app::UiPalette& p) {
  const auto& k = p.colors;
  // Filled by position: the order of the palette entries must match the order of the fields in
  // Colors, or colours change places without a compile error.
  return {k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8], k[9], k[10], k[11], k[12], p.dark};
}

// Scales alpha along with the colour, rounds halves up and clamps to 0..255. For 130 and 0.35 a
// channel gives 45.5 and becomes 46.
gui::Color32 scaled(gui::Color32 c, float f) {
  const auto ch = [f](std::uint8_t v) {
    return std::uint8_t(std::clamp(std::floor(float(v) * f + 0.5f), 0.0f, 255.0f));
  };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Scaling all four channels of an opaque colour by f gives that colour premultiplied at opacity f,
// which is why the result goes through from_premultiplied. With f = 0.2 the alpha is 51 and the
// hue stays.
gui::Color32 tint(gui::Color32 c, float f) {
  const gui::Color32 p = scaled(c, f);
  return gui::from_premultiplied(p.r, p.g, p.b, p.a);
}

gui::TextFormat text_format(gui::Color32 color, float size, bool bold) {
  gui::TextFormat t;
  t.family = "sans";
  t.size = size;
  t.color = color;
  t.bold = bold;
  return t;
}

// Measures with the same text engine that draw_text draws with, so space reserved from this size
// fits the drawn text.
gui::Vec2 text_size(gui::Frame& f, std::string_view text, const gui::TextFormat& format) {
  gui::LayoutJob job;
  job.text = std::string(text);
  job.default_format = format;
  return gui::text_engine(f.context()).layout(job)->size;
}

gui::Rect draw_text(gui::Frame& f, gui::Vec2 at, gui::Align h, gui::VAlign v, std::string_view text,
                    const gui::TextFormat& format) {
  return gui::draw_text(ImGui::GetWindowDrawList(), gui::text_engine(f.context()), at, h, v, text, format,
                        f.info().pixels_per_point);
}

WidgetResponse text_label(gui::Frame& f, std::string_view text, const gui::TextFormat& format) {
  const gui::Vec2 size = text_size(f, text, format);
  // Taken before the Dummy, which moves the cursor on; the text is then drawn into the space the
  // Dummy reserved.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size.x, size.y));
  draw_text(f, {at.x, at.y}, gui::Align::Left, gui::VAlign::Top, text, format);
  WidgetResponse r;
  r.rect = last_rect();
  r.hovered = ImGui::IsItemHovered();
  f.access().record(gui::Role::Label, std::string(text), true, r.rect);
  return r;
}

// Belongs directly after the control it explains, as it asks whether the last item is hovered. The
// text is measured after the key symbols are replaced, because "Strg+" is wider than "⌘".
void item_tooltip(gui::Frame& f, const Colors& c, std::string_view german) {
  if (german.empty() || !ImGui::IsItemHovered()) return;
  const std::string text = tooltip_text(german);
  const gui::TextFormat fmt = text_format(c.text, 12);
  const gui::Vec2 size = text_size(f, text, fmt);
  ImGui::BeginTooltip();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size.x, size.y));
  draw_text(f, {at.x, at.y}, gui::Align::Left, gui::VAlign::Top, text, fmt);
  ImGui::EndTooltip();
  f.access().record(gui::Role::ToolTip, text);
}

// ---------------------------------------------------------------------------
// buttons

namespace {

void tool_plate(const WidgetResponse& r, const Colors& c, bool selected) {
  // Selection outranks hover, so a selected button looks the same under the pointer.
  const gui::Color32 fill = selected ? tint(c.highlight, 0.2f) : r.hovered ? c.hover_bg : c.control_bg;
  plate(r.rect, fill, selected ? c.highlight : c.border, 5, 0.7f);
}

}  // namespace

// The German tooltip serves three ends: hover text, ImGui ID and, translated, the recorded name.
// Two buttons with the same tooltip in one ID scope would therefore clash. Without an icon painter
// only the plate is drawn.
WidgetResponse icon_button(gui::Frame& f, const Colors& c, IconPainter icon, bool selected, std::string_view tooltip) {
  WidgetResponse r = clickable(tooltip, {30, 24});
  tool_plate(r, c, selected);
  if (icon)
    icon(ImGui::GetWindowDrawList(), {{r.rect.min.x + 4, r.rect.min.y + 4}, {r.rect.max.x - 4, r.rect.max.y - 4}},
         selected ? c.highlight : c.text);
  item_tooltip(f, c, tooltip);
  f.access().record(gui::Role::Button, tooltip_text(tooltip), true, r.rect);
  return r;
}

// As icon_button, but the sign is a letter drawn as text; glyph.text goes through tr, so the
// letter can differ between languages.
WidgetResponse icon_button_with_shape(gui::Frame& f, const Colors& c, const Glyph& glyph, bool selected,
                                      std::string_view tooltip) {
  WidgetResponse r = clickable(tooltip, {30, 24});
  tool_plate(r, c, selected);
  gui::TextFormat fmt = text_format(selected ? c.highlight : c.text, glyph.size, glyph.bold);
  fmt.italic = glyph.italic;
  fmt.underline = glyph.underline;
  fmt.strikethrough = glyph.strike;
  draw_text(f, r.rect.center(), gui::Align::Center, gui::VAlign::Center, tr(glyph.text), fmt);
  item_tooltip(f, c, tooltip);
  f.access().record(gui::Role::Button, tooltip_text(tooltip), true, r.rect);
  return r;
}

WidgetResponse toolbar_button(gui::Frame& f, std::string_view label, const Colors& c, IconPainter icon, bool selected) {
  const std::string_view text = tr(label);
  const gui::TextFormat fmt = text_format(c.text_muted, 10.5f);
  // The button grows with its caption but never below 54: a caption 40 wide gives 54, one 60 wide
  // gives 68.
  const float w = std::max(text_size(f, text, fmt).x + 8, 54.0f);
  // The untranslated label is the ID, so the button keeps its identity when the language changes.
  WidgetResponse r = clickable(label, {w, 44});
  const gui::Vec2 mid{r.rect.center().x, r.rect.min.y + 14};
  // Only this 38 by 26 area behind the icon lights up; the caption below it stays on the bare
  // background.
  const gui::Rect p{{mid.x - 19, mid.y - 13}, {mid.x + 19, mid.y + 13}};
  if (selected)
    plate(p, tint(c.highlight, 0.18f), std::nullopt, 7, 0);
  else if (r.hovered)
    plate(p, c.hover_bg, std::nullopt, 7, 0);
  if (icon)
    icon(ImGui::GetWindowDrawList(), {{mid.x - 10, mid.y - 10}, {mid.x + 10, mid.y + 10}},
         selected ? c.highlight : tint(c.text, 0.85f));
  draw_text(f, {r.rect.center().x, r.rect.max.y - 1}, gui::Align::Center, gui::VAlign::Bottom, text, fmt);
  f.access().record(gui::Role::Button, std::string(text), true, r.rect);
  return r;
}

// Returns the index of a clicked segment that is not the selected one, and none in every other
// frame. It keeps no state, so the caller must store the result and pass it back as selected.
std::optional<std::size_t> segmented_choice(gui::Frame& f, const Colors& c, const std::vector<std::string_view>& options,
                                            std::size_t selected) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, 26));
  const gui::Rect track{{at.x, at.y}, {at.x + width, at.y + 26}};
  plate(track, c.hover_bg, std::nullopt, 7, 0);
  // Leaves before the divisions by the number of options; the empty track has been drawn and takes
  // its space.
  if (options.empty()) return std::nullopt;
  // Equal segments while every label fits; otherwise each gets what its
  // label needs and the room left is shared out (a long translation such as
  // "Formatowanie" beside two short ones).
  const float n = float(options.size());
  std::vector<float> need(options.size());
  float sum = 0;
  bool equal = true;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Measured in bold, the selected look, so the segments do not change width when the selection
    // moves.
    need[i] = text_size(f, tr(options[i]), text_format(c.text, 12, true)).x + 14;
    sum += need[i];
    // One label that is too wide ends the equal split for all segments.
    equal = equal && need[i] <= width / n;
  }
  std::vector<float> edge(options.size() + 1, track.min.x);
  for (std::size_t i = 0; i < options.size(); ++i) {
    // With width 300 and needs 120, 50 and 50, a third is too little for the first; the spare 80
    // is shared out and the widths are about 146.7, 76.7 and 76.7. Needs of 200, 100 and 100
    // exceed the width and shrink in proportion to 150, 75 and 75.
    const float w = equal ? width / n : sum <= width ? need[i] + (width - sum) / n : need[i] * width / sum;
    edge[i + 1] = edge[i] + w;
  }
  std::optional<std::size_t> result;
  // The segments are placed over the track by moving the cursor; this position below the track is
  // put back at the end, so the next control does not land beside the last segment.
  const ImVec2 after = ImGui::GetCursorScreenPos();
  for (std::size_t i = 0; i < options.size(); ++i) {
    const gui::Rect seg{{edge[i] + 2, track.min.y + 2}, {edge[i + 1] - 2, track.max.y - 2}};
    ImGui::SetCursorScreenPos(iv(seg.min));
    // The index in the ID lets two options share a label.
    ImGui::PushID(int(i));
    const WidgetResponse r = clickable(std::string("seg") + std::string(options[i]), {seg.width(), seg.height()});
    ImGui::PopID();
    const bool on = i == selected;
    if (on) plate(seg, c.control_bg, c.border, 5, 0.5f);
    const std::string_view label = tr(options[i]);
    // A long translation is cut at its segment's edges, not drawn over the
    // neighbours.
    ImGui::GetWindowDrawList()->PushClipRect(iv(seg.min), iv(seg.max), true);
    draw_text(f, seg.center(), gui::Align::Center, gui::VAlign::Center, label,
              text_format(on ? c.text : c.text_muted, 12, on));
    ImGui::GetWindowDrawList()->PopClipRect();
    f.access().record(gui::Role::RadioButton, std::string(label), true, seg);
    if (r.clicked && !on) result = i;
  }
  ImGui::SetCursorScreenPos(after);
  return result;
}

void section_heading(gui::Frame& f, const Colors& c, std::string_view text) {
  ImGui::Dummy(ImVec2(1, 8));
  text_label(f, tr(text), text_format(c.text, 12.5f, true));
  ImGui::Dummy(ImVec2(1, 2));
}

// Built as a clickable so that the caller can react to hovering over the caption.
WidgetResponse row_caption(gui::Frame& f, const Colors& c, std::string_view text) {
  const gui::TextFormat fmt = text_format(c.text_muted, 12);
  // A translation longer than the cell widens it rather than being cut.
  const float w = std::max(78.0f, text_size(f, tr(text), fmt).x + 6);
  WidgetResponse r = clickable(std::string("caption") + std::string(text), {w, 22});
  draw_text(f, r.rect.center(), gui::Align::Center, gui::VAlign::Center, tr(text), fmt);
  f.access().record(gui::Role::Label, std::string(tr(text)), true, r.rect);
  // A caption is not a button: the click is taken back, and the caller gets only hover and
  // rectangle.
  r.clicked = false;
  return r;
}

WidgetResponse dialog_button(gui::Frame& f, const Colors& c, std::string_view label) {
  const std::string_view text = tr(label);
  const gui::TextFormat fmt = text_format(c.on_highlight, 13);
  const gui::Vec2 size = text_size(f, text, fmt);
  // Padding of 24 and a minimum of 72: a text 40 wide gives 72, one 60 wide gives 84.
  WidgetResponse r = clickable(label, {std::max(size.x + 24, 72.0f), std::max(size.y + 8, 24.0f)});
  if (gui::focus_control(f, r.rect).pressed) r.clicked = true;  // Tab reaches it, Space and Enter press it
  plate(r.rect, r.hovered ? c.highlight_strong : c.highlight, std::nullopt, 6, 0);
  draw_text(f, r.rect.center(), gui::Align::Center, gui::VAlign::Center, text, fmt);
  f.access().record(gui::Role::Button, std::string(text), true, r.rect);
  return r;
}

// Only reports the click; the drop-down stays open until the caller calls close_dropdown.
WidgetResponse menu_entry(gui::Frame& f, const Colors& c, std::string_view label, bool selected, float min_width) {
  const std::string_view text = tr(label);
  const gui::TextFormat fmt = text_format(c.text, 12.5f);
  const gui::Vec2 size = text_size(f, text, fmt);
  // Takes at least the room left in the row, so the highlight and the clickable area reach across
  // the menu and not just the text.
  const float w = std::max({size.x + 24, min_width, ImGui::GetContentRegionAvail().x});
  WidgetResponse r = clickable(label, {w, 24});
  if (r.hovered || selected) plate(r.rect, selected ? tint(c.highlight, 0.2f) : c.hover_bg, std::nullopt, 4, 0);
  draw_text(f, {r.rect.min.x + 10, r.rect.center().y}, gui::Align::Left, gui::VAlign::Center, text, fmt);
  f.access().record(gui::Role::MenuItem, std::string(text), true, r.rect);
  return r;
}

// ---------------------------------------------------------------------------
// drop-downs

void dropdown_toggle(std::string_view id, const WidgetResponse& button) {
  // The button must still be the last item here, since the activation check below asks about that
  // one.
  const std::string sid(id);
  ImGuiStorage* st = ImGui::GetStateStorage();
  const ImGuiID key = storage_key(id);
  // Remember at the press whether the pop-up was open: the toolkit closes it
  // for the press, and the click (on release) must then leave it closed.
  if (ImGui::IsItemActivated()) st->SetBool(key, ImGui::IsPopupOpen(sid.c_str()));
  if (!button.clicked) return;
  // A click on a closed drop-down stores false at the press and opens it at the release. On an
  // open one the press stores true, and the release reads it and opens nothing.
  const bool was_open = st->GetBool(key, false) || ImGui::IsPopupOpen(sid.c_str());
  // Cleared once used, so an old press cannot keep a later click from opening the drop-down.
  st->SetBool(key, false);
  if (!was_open) ImGui::OpenPopup(sid.c_str());
}

// After true the caller must call end_dropdown once; after false it must not, as the style values
// are already popped or were never pushed. The id and the ID scope must be those used for
// dropdown_toggle.
bool begin_dropdown(std::string_view id, const gui::Rect& anchor) {
  const std::string sid(id);
  // Leaves before SetNextWindowPos, whose position would otherwise wait for whichever window
  // begins next.
  if (!ImGui::IsPopupOpen(sid.c_str())) return false;
  ImGui::SetNextWindowPos(ImVec2(anchor.min.x, anchor.max.y + 2));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 2));
  const bool open = ImGui::BeginPopup(sid.c_str(), ImGuiWindowFlags_NoSavedSettings);
  if (!open) ImGui::PopStyleVar(2);
  return open;
}

void end_dropdown() {
  ImGui::EndPopup();
  // Takes off the two style values begin_dropdown left pushed for the content.
  ImGui::PopStyleVar(2);
}

// Acts on the pop-up being filled, so it belongs between begin_dropdown and end_dropdown, which is
// still needed afterwards.
void close_dropdown() { ImGui::CloseCurrentPopup(); }

// ---------------------------------------------------------------------------
// colours

gui::Color32 resolve_color(const lumivo_model::Color& color, const lumivo_model::Theme& theme) {
  if (const auto* t = std::get_if<lumivo_model::Color::Theme>(&color.v)) {
    const auto& slot = theme.colors[std::size_t(t->slot)];
    // Held to -1..1, where -1 gives black and 1 gives white.
    const float b = std::clamp(t->bright, -1.0f, 1.0f);
    const auto ch = [b](std::uint8_t v) {
      const float c = float(v);
      // Positive brightness closes part of the gap to 255, negative takes off a share of the
      // value: 200 becomes 213.75, so 214, at 0.25, and 150 at -0.25.
      const float out = b >= 0 ? (255 - c) * b + c : (1 + b) * c;
      return std::uint8_t(std::clamp(std::floor(out + 0.5f), 0.0f, 255.0f));
    };
    // The slot gives only red, green and blue; the opacity comes from the colour itself.
    return {ch(slot[0]), ch(slot[1]), ch(slot[2]), t->alpha};
  }
  // std::get throws for any other alternative, so a further kind of colour needs its own branch
  // before this line.
  const auto& r = std::get<lumivo_model::Color::Rgb>(color.v);
  return {r.r, r.g, r.b, r.a};
}

ColorChoice color_picker(gui::Frame& f, const Colors& c, const lumivo_model::Theme& theme,
                         std::optional<gui::Color32> current, bool allow_none) {
  const PickedColor picked = theme_color_picker(f, c, theme, current, allow_none);
  return {picked.chosen, picked.color};
}

ColorChoice theme_color_swatch(gui::Frame& f, const Colors& c, std::string_view key,
                               const std::optional<lumivo_model::Color>& current, const lumivo_model::Theme& theme,
                               bool allow_none) {
  // The key opens a scope of its own, so several swatches can all use the ids "swatch" and
  // "colours"; it is also the recorded name, untranslated.
  ImGui::PushID(std::string(key).c_str());
  WidgetResponse r = clickable("swatch", {46, 22});
  plate(r.rect, r.hovered ? c.hover_bg : c.control_bg, c.border, 5, 0.7f);
  const gui::Rect inner{{r.rect.min.x + 4, r.rect.min.y + 4}, {r.rect.max.x - 4, r.rect.max.y - 4}};
  // Stays empty when no colour is set, which also tells the picker that there is no current one.
  std::optional<gui::Color32> shown;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // No colour shows as a diagonal line, while a fully transparent one leaves the plate bare.
  if (!current) {
    dl->AddLine(ImVec2(inner.min.x, inner.max.y), ImVec2(inner.max.x, inner.min.y), c.accent.to_imgui(), 1.2f);
  } else {
    shown = resolve_color(*current, theme);
    if (shown->a > 0) dl->AddRectFilled(iv(inner.min), iv(inner.max), shown->to_imgui(), 3);
  }
  f.access().record(gui::Role::Button, std::string(key), true, r.rect);
  // Follows the swatch with no item between, and stays inside the pushed scope like begin_dropdown
  // below.
  dropdown_toggle("colours", r);
  ColorChoice out;
  if (begin_dropdown("colours", r.rect)) {
    // The picker closes the drop-down itself, except for the free editor.
    out = color_picker(f, c, theme, shown, allow_none);
    end_dropdown();
  }
  ImGui::PopID();
  return out;
}

}  // namespace lumivo_ui

namespace lumivo_ui {

// Draws only the closed face and toggles the pop-up; the caller fills it with begin_dropdown under
// the same id and the returned rectangle. The shown text is drawn as given, without tr, and is
// also the recorded name.
WidgetResponse combo_face(gui::Frame& f, const Colors& c, std::string_view id, std::string_view shown, float width,
                          std::string_view tooltip) {
  WidgetResponse r = clickable(id, {width, 22});
  plate(r.rect, r.hovered ? c.hover_bg : c.control_bg, c.border, 5, 0.7f);
  const gui::TextFormat fmt = text_format(c.text, 12);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Keeps the last 18 units free for the arrow, so a long text is cut before it.
  dl->PushClipRect(iv(r.rect.min), ImVec2(r.rect.max.x - 18, r.rect.max.y), true);
  draw_text(f, {r.rect.min.x + 7, r.rect.center().y}, gui::Align::Left, gui::VAlign::Center, shown, fmt);
  dl->PopClipRect();
  const float ax = r.rect.max.x - 10, ay = r.rect.center().y;
  dl->AddTriangleFilled(ImVec2(ax - 4, ay - 2), ImVec2(ax + 4, ay - 2), ImVec2(ax, ay + 3), c.text_muted.to_imgui());
  if (!tooltip.empty()) item_tooltip(f, c, tooltip);
  f.access().record(gui::Role::ComboBox, std::string(shown), true, r.rect);
  dropdown_toggle(id, r);
  return r;
}

// The format must take exactly one double. Text beyond 95 characters is cut off by the buffer.
std::string localized_number_text(const char* format, double value) {
  char buf[96];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buf, sizeof buf, format, value);
#pragma GCC diagnostic pop
  std::string out = buf;
  if (lumivo_app::current_language() == lumivo_app::kEnglish) return out;
  const auto digit = [&](std::size_t i) { return i < out.size() && out[i] >= '0' && out[i] <= '9'; };
  // Only a point between two digits becomes a comma, so "2.5 s" turns into "2,5 s" while a point
  // in a unit stays. Starting at 1 and stopping one short keeps both neighbours in range.
  for (std::size_t i = 1; i + 1 < out.size(); ++i)
    if (out[i] == '.' && digit(i - 1) && digit(i + 1)) out[i] = ',';
  return out;
}

namespace {

// The text typed into a field so far.
std::string typed_text(const ImGuiInputTextState& state) {
  // Starts larger than needed and is cut to the number of bytes actually written.
  std::string out(std::size_t(state.CurLenA) * 3 + 4, '\0');
  const int n = ImTextStrToUtf8(out.data(), int(out.size()), state.TextW.Data, state.TextW.Data + state.CurLenW);
  out.resize(std::size_t(n));
  return out;
}

// Replaces the text of a field that has just started taking typing, all of
// it selected, as ImGui selects its own.
void set_typed_text(ImGuiInputTextState& state, const std::string& text) {
  const char* end = nullptr;
  const int n = ImTextStrFromUtf8(state.TextW.Data, state.TextW.Size, text.c_str(), nullptr, &end);
  // ImGui keeps both lengths, one in characters and one in UTF-8 bytes, and they must agree with
  // the new text.
  state.CurLenW = n;
  state.CurLenA = int(end - text.c_str());
  // Tells ImGui that its UTF-8 copy is out of date and must be made again from TextW.
  state.TextAIsValid = false;
  state.InitialTextA.resize(int(text.size()) + 1);
  // Also becomes the text typing started from: localized_drag_float compares with it to tell
  // whether anything was typed. The extra byte is the terminator.
  std::memcpy(state.InitialTextA.Data, text.c_str(), text.size() + 1);
  state.Stb.select_start = 0;
  state.Stb.cursor = state.Stb.select_end = n;
  state.CursorClamp();
}

// The number of decimals of a "%.Nf" format; none for any other.
std::optional<unsigned> fixed_decimals(const char* format) {
  const char* p = std::strstr(format, "%.");
  // "%.1f pt" gives 1; "%g s" and "%.12f" give none. The checks run left to right, so a format
  // that ends early is not read past its terminator.
  if (p && p[2] >= '0' && p[2] <= '9' && p[3] == 'f') return unsigned(p[2] - '0');
  return std::nullopt;
}

}  // namespace

bool localized_drag_float(const char* id, float* value, float speed, float lo, float hi, const char* format,
                          int flags) {
  // The same ID that DragFloat derives from this label in this scope, so the checks for typing
  // below refer to this very field.
  const ImGuiID gid = ImGui::GetID(id);
  const float before = *value;
  const lumivo_app::Language language = lumivo_app::current_language();
  // While a value is typed in, the field shows the number alone.
  if (ImGui::TempInputIsActive(gid)) {
    if (language == lumivo_app::kEnglish) {
      ImGui::DragFloat(id, value, speed, lo, hi, format, flags);
      return *value != before;
    }
    // The field's character filter takes the decimal comma (and no point).
    char& point = ImGui::GetCurrentContext()->PlatformLocaleDecimalPoint;
    // The setting belongs to the whole ImGui context, so it is put back right after this one
    // field.
    const char ours = std::exchange(point, ',');
    ImGui::DragFloat(id, value, speed, lo, hi, format, flags);
    point = ours;
    // ImGui reads only a decimal point ("54,5" would be 54): the typed text
    // is read the language's way. Escape gives back the value typing began
    // with.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
      *value = ImGui::GetStateStorage()->GetFloat(ImHashStr("typing-began", 0, gid), before);
    } else if (const ImGuiInputTextState* state = ImGui::GetInputTextState(gid)) {
      // Nothing typed yet: the value stays as it was, not as its text rounds it.
      const std::string text = typed_text(*state);
      // The size is checked first, because an empty InitialTextA has no text to compare with.
      const bool typed_over = state->InitialTextA.Size == 0 || text != state->InitialTextA.Data;
      // Text that does not parse, such as a half-typed number, or that is not finite leaves the
      // value as it was at the start of the frame.
      const auto typed = typed_over ? lumivo_edit::parse_localized_number(language, text) : std::nullopt;
      *value = typed && std::isfinite(*typed) ? float(*typed) : before;
      // The value read here replaces the one ImGui had clamped, so the limits are applied again;
      // lo >= hi means there are none.
      if ((flags & ImGuiSliderFlags_AlwaysClamp) && lo < hi) *value = std::clamp(*value, lo, hi);
    }
    return *value != before;
  }
  std::string shown;
  for (char ch : localized_number_text(format, double(*value))) {
    shown += ch;
    // The finished text is handed to DragFloat as its format, so a percent sign must be doubled to
    // stay a plain character: "50 %" is passed as "50 %%".
    if (ch == '%') shown += '%';
  }
  const bool changed = ImGui::DragFloat(id, value, speed, lo, hi, shown.c_str(), flags);
  // Typing was not active at the top of the function, so it began within this DragFloat call.
  if (ImGui::TempInputIsActive(gid)) {
    // Typing begins: ImGui took the shown text with its unit; the field gets
    // the bare number.
    if (ImGuiInputTextState* state = ImGui::GetInputTextState(gid)) {
      // Follows the decimals of the format where it has a fixed number; otherwise "%g" is used, so
      // 2.5 with "%g s" starts as "2,5" in German.
      const auto decimals = fixed_decimals(format);
      std::string number = decimals ? lumivo_app::format_decimal(language, double(*value), *decimals)
                                    : localized_number_text("%g", double(*value));
      set_typed_text(*state, number);
    }
    // Kept under a key seeded with the field's ID for the Escape case above; the value itself is
    // untouched, as starting to type is not yet a change.
    ImGui::GetStateStorage()->SetFloat(ImHashStr("typing-began", 0, gid), before);
    *value = before;
    return false;
  }
  // A shown text without a conversion keeps ImGui from rounding: round as
  // the format's "%.Nf" would.
  if (changed && !(flags & ImGuiSliderFlags_NoRoundToFormat)) {
    if (const auto decimals = fixed_decimals(format)) {
      // For "%.1f" the scale is 10: 54.26 becomes 542.6, then 543, then 54.3. With other formats,
      // such as "%g s", the dragged value stays unrounded.
      const double scale = std::pow(10.0, double(*decimals));
      *value = float(std::round(double(*value) * scale) / scale);
    }
  }
  return changed;
}

}  // namespace lumivo_ui
