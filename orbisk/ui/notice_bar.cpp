/*
 * Draws a tinted box around content whose height is not known beforehand, and builds the banner on
 * it. notice_bar lays out its text inside boxed, then lets the caller's function place buttons
 * from the right edge leftwards through one shared RightToLeft. The width those buttons took is
 * stored and narrows the text in the next frame.
 */
#include "orbisk/ui/notice_bar.hpp"

#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/ui/icons.hpp"

namespace orbisk_ui {

namespace {

ImU32 col(Color c) { return straight(c).to_imgui(); }

gui::Vec2 cursor() {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  return {p.x, p.y};
}

}  // namespace

// `body` runs once, before boxed returns, and must hold a function, as it is called without a
// test.
void boxed(gui::Frame& ui, float width, const BoxLook& look, const std::function<void(float)>& body) {
  ui.ui();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Vec2 p = cursor();
  // The content is drawn first on the upper channel, the box behind it once
  // its height is known.
  ImDrawListSplitter splitter;
  splitter.Split(dl, 2);
  splitter.SetCurrentChannel(dl, 1);
  ImGui::SetCursorScreenPos(ImVec2(p.x + look.margin.left, p.y + look.margin.top));
  ImGui::BeginGroup();
  const float inner = std::max(width - look.margin.left - look.margin.right, 1.f);
  // What is inside sees the box's inner edge as the right end of the
  // window's content, so widgets that take "the available width" (wrapping
  // labels, notices, fields) stay inside the box.
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // Both edges belong to the window, not to the box: left unrestored, they would make whatever is
  // drawn later in the window wrap at this box's edge.
  const float content_right = window->ContentRegionRect.Max.x, work_right = window->WorkRect.Max.x;
  const float right = p.x + look.margin.left + inner;
  window->ContentRegionRect.Max.x = right;
  window->WorkRect.Max.x = right;
  ImGui::Dummy(ImVec2(inner, 0));
  body(inner);
  window->ContentRegionRect.Max.x = content_right;
  window->WorkRect.Max.x = work_right;
  ImGui::EndGroup();
  const float bottom = ImGui::GetItemRectMax().y + look.margin.bottom;
  splitter.SetCurrentChannel(dl, 0);
  const gui::Rect r{p, {p.x + width, bottom}};
  if (look.shadow) paint_shadow(dl, r, look.radius, shadow_small());
  dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), col(scoped(look.fill)), look.radius);
  if (look.border)
    dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f), col(scoped(*look.border)),
                std::max(look.radius - 0.5f, 0.f), 0, 1);
  splitter.Merge(dl);
  // Back to the corner, so that one item of the box's full size, bottom margin included, moves the
  // layout past it.
  ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
  ImGui::Dummy(ImVec2(width, r.height()));
}

Response right_to_left_button(gui::Frame& ui, RightToLeft& row, ButtonKind kind, std::string_view label, float height) {
  const float w = button_width(ui.context(), kind, kNoIcon, label);
  ImGui::SetCursorScreenPos(ImVec2(row.right - w, row.centre_y - height / 2));
  Response r = button(ui, kind, kNoIcon, label, height);
  // With `right` at 400, a width of 80 and a gap of 6 the button spans 320 to 400 and the next one
  // ends at 314.
  row.right -= w + row.gap;
  return r;
}

void notice_bar(gui::Frame& ui, std::uint8_t icon, std::string_view text, Color text_colour, Color fill,
                const NoticeExtra& extra) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 40.f);
  // The buttons' width is known once they were drawn: last frame's is used
  // for the text's wrap width, and a change asks for another frame.
  const gui::Id key = gui::Id::from_text("notice-extra").with(std::uint64_t(ImGui::GetID(std::string(text).c_str())));
  float& extra_w = ctx.store().get_or_insert_with<float>(key, [] { return 0.f; });
  BoxLook look;
  look.fill = fill;
  look.radius = 8;
  look.margin = {12, 12, 7, 7};
  boxed(ui, width, look, [&](float inner) {
    const gui::Vec2 p = cursor();
    // 24 is the icon's 16 plus a gap of 8. With an inner width of 400 and buttons 100 wide the
    // text gets 400 - 24 - 108 = 268.
    const float text_w = std::max(inner - 24 - (extra_w > 0 ? extra_w + 8 : 0), 40.f);
    auto g = lay_out(ctx, text, regular_font(13.5f), text_colour, text_w);
    const float h = std::max({g->size.y, 16.f, extra ? 26.f : 0.f});
    ImGui::Dummy(ImVec2(inner, h));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float cy = p.y + h / 2;
    paint_icon(icon, dl, {{p.x, cy - 8}, {p.x + 16, cy + 8}}, scoped(text_colour));
    paint_galley(dl, ctx, *g, {p.x + 24, cy - g->size.y / 2});
    ui.access().record({gui::Role::Label, std::string(text), true, gui::Rect::from_min_size(p, {inner, h}), {}});
    float used = 0;
    if (extra) {
      RightToLeft row{p.x + inner, cy};
      const ImVec2 after = ImGui::GetCursorScreenPos();
      extra(ui, row);
      // The last button's gap is taken off again: widths 80 and 60 leave `right` at 248 of 400, so
      // 400 - 248 - 6 = 146. With no button drawn the sum is -6, hence the floor at 0.
      used = std::max(p.x + inner - row.right - row.gap, 0.f);
      ImGui::SetCursorScreenPos(after);
    }
    if (used != extra_w) {
      extra_w = used;
      ctx.request_repaint();
    }
  });
}

void repaint_after_input(gui::Frame& frame) {
  frame.ui();
  const ImGuiIO& io = ImGui::GetIO();
  bool any = !frame.input().events.empty() || !frame.input().dropped_files.empty();
  // ImGui buttons act on release by default, so releases count as well as clicks.
  for (int b = 0; b < 3; ++b) any = any || io.MouseClicked[b] || io.MouseReleased[b];
  if (any) frame.context().request_repaint();
}

// The returned function keeps a reference to `send`, which must outlive it. It only sets true, so
// clearing the flag is up to the caller.
NoticeExtra send_anyway_button(orbisk_app::Lang lang, bool& send) {
  return [lang, &send](gui::Frame& ui, RightToLeft& row) {
    if (right_to_left_button(ui, row, ButtonKind::secondary, lang.text("Trotzdem senden", "Send anyway")).clicked)
      send = true;
  };
}

}  // namespace orbisk_ui
