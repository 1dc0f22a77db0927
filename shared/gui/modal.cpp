#include "shared/gui/modal.hpp"

#include "shared/gui/focus.hpp"

#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

namespace gui {

namespace {

// Which modals a window drew, per frame: the last one of the previous frame
// is the topmost.
struct ModalOrder {
  std::uint64_t frame = 0;
  std::string last, previous_last;
  bool any = false, previous_any = false;
};

ModalOrder& order_of(Context& ctx, std::uint64_t frame_nr) {
  auto& order = ctx.store().get_or_insert_with<ModalOrder>(Id::from_text("gui-modal-order").with(ctx.current_viewport().value),
                                                           [] { return ModalOrder{}; });
  if (order.frame != frame_nr) {
    order.previous_last = std::exchange(order.last, {});
    order.previous_any = order.frame + 1 == frame_nr && std::exchange(order.any, false);
    order.any = false;
    order.frame = frame_nr;
  }
  return order;
}

// Child windows (scroll areas) of the card come after it, so the backdrop
// brought in front earlier does not take their pointer.
void bring_children_front(ImGuiWindow* window) {
  for (ImGuiWindow* child : window->DC.ChildWindows) {
    ImGui::BringWindowToDisplayFront(child);
    bring_children_front(child);
  }
}

}  // namespace

ModalResponse modal(Frame& frame, std::string_view id, const ModalStyle& style, const std::function<void()>& body) {
  frame.ui();
  Context& ctx = frame.context();
  const std::string name(id);
  const Id key = Id::from_text("gui-modal").with(id).with(frame.viewport_id().value);
  ModalResponse out;

  const std::uint64_t now = frame.frame_nr();
  auto& shown = ctx.store().get_or_insert_with<std::uint64_t>(key.with("shown"), [] { return std::uint64_t(0); });
  out.first_frame = shown + 1 != now;
  shown = now;
  ModalOrder& order = order_of(ctx, now);
  out.topmost = order.previous_last.empty() || order.previous_last == name;
  order.last = name;
  order.any = true;

  const Rect screen = frame.screen_rect();
  const ImGuiWindowFlags still = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;

  // The backdrop: dims the window and takes every click outside the card.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.f);
  ImGui::SetNextWindowPos(ImVec2(screen.min.x, screen.min.y));
  ImGui::SetNextWindowSize(ImVec2(std::max(screen.width(), 1.f), std::max(screen.height(), 1.f)));
  ImGui::Begin(("##modal-backdrop-" + name).c_str(), nullptr,
               still | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(screen.min.x, screen.min.y), ImVec2(screen.max.x, screen.max.y),
                                            style.backdrop.to_imgui());
  ImGui::SetCursorScreenPos(ImVec2(screen.min.x, screen.min.y));
  if (ImGui::InvisibleButton("backdrop", ImVec2(std::max(screen.width(), 1.f), std::max(screen.height(), 1.f))))
    out.backdrop_clicked = true;
  ImGui::End();
  ImGui::PopStyleVar(3);

  // The card, centred on its size of the previous frame.
  Vec2& size = ctx.store().get_or_insert_with<Vec2>(key.with("size"), [] { return Vec2{0, 0}; });
  const Vec2 at{std::round(screen.center().x - size.x / 2), std::round(screen.center().y - size.y / 2)};
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(style.margin, style.margin));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, style.outline_width);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, style.rounding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, style.fill.to_imgui());
  ImGui::PushStyleColor(ImGuiCol_Border, style.outline.to_imgui());
  ImGui::PushStyleColor(ImGuiCol_BorderShadow, IM_COL32(0, 0, 0, 0));
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
  if (out.first_frame) ImGui::SetNextWindowFocus();
  ImGui::Begin(("##modal-card-" + name).c_str(), nullptr, still | ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(4);
  if (style.content_width) ImGui::PushItemWidth(*style.content_width);
  ImGui::BeginGroup();
  if (style.content_width) ImGui::Dummy(ImVec2(*style.content_width, 0));
  if (body) body();
  ImGui::EndGroup();
  // The card takes the size of this body in the next frame: a body that
  // changed (another question in the same card) is cut off until then.
  const ImVec2 body_size = ImGui::GetItemRectSize();
  Vec2& last_body = ctx.store().get_or_insert_with<Vec2>(key.with("body"), [] { return Vec2{0, 0}; });
  if (body_size.x != last_body.x || body_size.y != last_body.y) {
    last_body = {body_size.x, body_size.y};
    ctx.request_repaint();
  }
  if (style.content_width) ImGui::PopItemWidth();
  // A card opened without a field in focus: Tab enters its fields and buttons.
  if (out.topmost) enter_focus_chain(frame);
  bring_children_front(ImGui::GetCurrentWindow());
  const ImVec2 measured = ImGui::GetWindowSize();
  out.card = Rect::from_min_size(at, {measured.x, measured.y});
  frame.access().record({Role::Dialog, name, true, out.card, key});
  ImGui::End();
  // Lists opened from the card (choice boxes, menus) stay above it.
  for (const ImGuiPopupData& popup : GImGui->OpenPopupStack)
    if (popup.Window) {
      ImGui::BringWindowToDisplayFront(popup.Window);
      bring_children_front(popup.Window);
    }
  if (measured.x != size.x || measured.y != size.y) {
    size = {measured.x, measured.y};
    ctx.request_repaint();  // drawn again at its new place
  }

  if (out.topmost) {
    out.escape = frame.input().key_pressed(Key::Escape);
    out.enter = frame.input().key_pressed(Key::Enter);
  }
  return out;
}

bool modal_shown(Context& ctx) {
  const ModalOrder& order = order_of(ctx, ctx.current_frame_nr());
  return order.any || order.previous_any;
}

}  // namespace gui
