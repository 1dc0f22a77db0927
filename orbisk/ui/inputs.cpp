/*
 * Dresses the toolkit's text input in Orbisk's colours, as a framed field or as a search box with
 * a magnifier. text_field fills in a TextEdit and leaves the rest to framed_text_edit, whereas
 * search_box paints its own box and puts a frameless input on top. Both derive their focus glow
 * from hover_fraction, under keys made from the field's id, so ids must differ between fields
 * shown together.
 */
#include "orbisk/ui/inputs.hpp"

#include <algorithm>

#include <imgui.h>

#include "orbisk/ui/motion.hpp"

namespace orbisk_ui {

namespace {

ImU32 col(Color c) { return straight(c).to_imgui(); }

gui::Id field_key(std::string_view id) { return gui::Id::from_text("orbisk-field").with(id); }

// A ring `grow` points outside `r`, stroked `width` points wide outward.
void ring(ImDrawList* dl, gui::Rect r, float grow, float radius, float width, Color c) {
  // AddRect centres the stroke on its path, so half the width is added to make it grow outward:
  // grow 2 and width 2.5 give an offset of 3.25. The colour is scoped here, so callers pass it
  // unscoped.
  float o = grow + width / 2;
  dl->AddRect(ImVec2(r.min.x - o, r.min.y - o), ImVec2(r.max.x + o, r.max.y + o), col(scoped(c)), radius + width / 2, 0,
              width);
}

gui::TextFormat field_format() { return text_format(regular_font(14), palette::kInk); }

}  // namespace

gui::TextInputResponse framed_text_edit(gui::Frame& ui, TextEdit edit, float width) {
  ui.ui();
  gui::TextInputOptions o = std::move(edit.options);
  // The caller's hint, label and other options survive; the look set below overrides whatever the
  // caller chose.
  o.format = field_format();
  o.margin = {10, 10, 7, 7};
  o.width = width;
  o.frame = true;
  o.fill = straight(palette::kWhite);
  o.border = straight(palette::kControlBorder);
  o.border_focused = straight(palette::kAccent);
  o.border_width = 1;
  o.corner_radius = 8;
  o.selection_color = straight(palette::kSelection);
  o.hint_color = straight(palette::kPlaceholder);
  // The scope can disable a field but cannot enable one the caller has disabled.
  o.enabled = o.enabled && !scope_disabled();
  gui::TextInputResponse r = gui::text_input(ui, edit.id, edit.text, o);
  // The input has already run, so this uses the current focus. The ring lies outside the frame and
  // can be painted after the text.
  float t = hover_fraction(ui.context(), field_key(edit.id).with("focus"), r.has_focus);
  if (t > 0) ring(ImGui::GetWindowDrawList(), r.rect, 1 + t, 10, 2.5f, fade(palette::kAccent, 0.22f * t));
  return r;
}

gui::TextInputResponse text_field(gui::Frame& ui, std::string_view id, std::string& text, std::string_view hint,
                                  float width) {
  TextEdit e{id, text};
  e.options.hint = std::string(hint);
  e.options.label = std::string(hint);
  return framed_text_edit(ui, std::move(e), width);
}

gui::TextInputResponse search_box(gui::Frame& ui, std::string& text, std::string_view hint, float width,
                                  std::string_view id) {
  ui.ui();
  gui::Context& ctx = ui.context();
  Response box = detail::add_item(ui, "##search-box" + std::string(id), {width, 32}, false);
  // Where the layout goes on after the box; restored at the end so that the inner field takes up
  // no extra space.
  ImVec2 after = ImGui::GetCursorScreenPos();
  // Focus is asked for before the input runs, because the background must be painted beneath the
  // text.
  bool focused = gui::text_input_has_focus(ctx, id);
  float lit = hover_fraction(ctx, field_key(id).with("lit"), focused);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Rect r = box.rect;
  // Skips painting alone; the input below still runs when the box is out of view.
  if (detail::visible(r)) {
    dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y),
                      col(scoped(mix(palette::kSoftFill, palette::kWhite, lit))), 9);
    dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f),
                col(scoped(mix(palette::kSoftFill, palette::kAccent, lit))), 8.5f, 0, 1);
    if (lit > 0) ring(dl, r, 1 + lit, 11, 2.5f, fade(palette::kAccent, 0.22f * lit));
    float cy = r.center().y;
    paint_icon(Icon::Search, dl, {{r.min.x + 10, cy - 7}, {r.min.x + 24, cy + 7}},
               scoped(mix(palette::kPlaceholder, palette::kAccent, lit)));
  }
  // The inner field: no frame and no margin of its own, vertically centred.
  gui::TextInputOptions o;
  o.format = field_format();
  // 32 points on the left for the magnifier and 8 on the right: a box 240 wide leaves 200. The
  // floor of 1 keeps a very narrow box from giving a zero or negative width.
  o.width = std::max(width - 40, 1.f);
  o.frame = false;
  o.fill.reset();
  o.hint = std::string(hint);
  o.label = std::string(hint);
  o.hint_color = straight(palette::kPlaceholder);
  o.selection_color = straight(palette::kSelection);
  o.enabled = !scope_disabled();
  // The field spans the box's height, so a click anywhere right of the
  // magnifier lands in it.
  float line = lay_out(ctx, "Ag", regular_font(14), palette::kInk)->size.y;
  float m = std::max((32 - line) / 2, 0.f);
  o.margin = {0, 0, m, m};
  ImGui::SetCursorScreenPos(ImVec2(r.min.x + 32, r.min.y));
  gui::TextInputResponse resp = gui::text_input(ui, id, text, o);
  ImGui::SetCursorScreenPos(after);
  return resp;
}

}  // namespace orbisk_ui
