#include "shared/talvo-konto-ui/layout.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <imgui.h>

#include "shared/talvo-konto-ui/panel_detail.hpp"

namespace talvo_konto_ui::detail {

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// What a scroll area remembers between frames.
struct ScrollMemory {
  float content_height = -1;  // unknown before the first frame
};

}  // namespace

void add_space(float h) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + h); }

void spinner(gui::Frame& ui, const AccountColors& c, float size) {
  ImGui::Dummy(ImVec2(size, size));
  ImVec2 a = ImGui::GetItemRectMin();
  gui::Vec2 centre{a.x + size * 0.5f, a.y + size * 0.5f};
  float start = float(std::fmod(ui.time() * 6.0, 2 * std::numbers::pi));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PathArcTo(iv(centre), size * 0.5f - 1.5f, start, start + 4.4f, 24);
  dl->PathStroke(straight(c.muted()).to_imgui(), 0, 2);
  // Keep turning while it is shown.
  ui.context().request_repaint_after(1.0 / 30);
}

void tooltip(gui::Frame& ui, const AccountColors& c, std::string_view text) {
  push_popup_colours(c);
  ImGui::BeginTooltip();
  pop_popup_colours();
  text_item(ui, text, {account_font(ui.context(), 12), straight(c.text()), 300});
  ImGui::EndTooltip();
  ui.access().record(gui::Role::ToolTip, std::string(text));
}

gui::Rect scroll_area(gui::Frame& ui, const AccountColors& c, std::string_view id, float width, float max_height, bool stick_to_bottom,
                      const std::function<void()>& body, const std::function<void(gui::Rect)>& behind) {
  ui.ui();
  const ImGuiID iid = ImGui::GetID(id.data(), id.data() + id.size());
  ScrollMemory& memory = ui.context().store().get_or_default<ScrollMemory>(gui::Id::from_text("talvo_konto_ui_scroll").with(iid));
  const float height = std::max(1.f, memory.content_height < 0 ? max_height : std::min(memory.content_height, max_height));
  // The area's scroll bar is drawn into our window's list, so whatever lies
  // behind the area must be drawn before it.
  if (behind) behind(gui::Rect::from_min_size({ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y}, {width, height}));
  auto v4 = [](PremulColor k) {
    const gui::Color32 s = straight(k);
    return ImVec4(s.r / 255.f, s.g / 255.f, s.b / 255.f, s.a / 255.f);
  };
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 10);
  ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, v4(c.border()));
  ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabHovered, v4(c.muted()));
  ImGui::PushStyleColor(ImGuiCol_ScrollbarGrabActive, v4(c.muted()));
  ImGui::BeginChild(iid, ImVec2(width, height), false, ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar(2);
  const float start = ImGui::GetCursorPosY();
  const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 0.5f;
  body();
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  memory.content_height = std::max(0.f, ImGui::GetCursorPosY() - start - spacing);
  if (stick_to_bottom && at_end) ImGui::SetScrollHereY(1.0f);
  const ImVec2 a = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  ImGui::EndChild();
  return {{a.x, a.y}, {a.x + s.x, a.y + s.y}};
}

void inner_outline(gui::Rect r, PremulColor color, float rounding, float width, int flags) {
  const float h = width * 0.5f;
  ImGui::GetWindowDrawList()->AddRect(ImVec2(r.min.x + h, r.min.y + h), ImVec2(r.max.x - h, r.max.y - h),
                                      straight(color).to_imgui(), rounding, flags, width);
}

}  // namespace talvo_konto_ui::detail
