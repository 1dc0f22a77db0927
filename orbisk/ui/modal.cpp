#include "orbisk/ui/modal.hpp"

#include <algorithm>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/motion.hpp"

namespace orbisk_ui {

namespace {

constexpr float kPadX = 26;  // the card's inner margin left and right
constexpr float kPadY = 22;  // and top and bottom
// The ink at 96/255, premultiplied.
constexpr Color kBackdrop{std::uint8_t(0x15 * 96 / 255), std::uint8_t(0x26 * 96 / 255), std::uint8_t(0x41 * 96 / 255), 96};

ImU32 col(Color c) { return straight(c).to_imgui(); }

// Which modal was drawn last in a frame: the topmost one of the next frame.
struct ModalOrder {
  std::uint64_t frame = 0;
  std::string last, previous_last;
};

// Whether any pop-up (menu, drop-down) is open now.
bool popup_open() { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel); }

}  // namespace

ModalState modal_card(gui::Frame& frame, std::string_view id, std::string_view title, float width,
                      const std::function<void(float)>& body) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const gui::Id key = gui::Id::from_text("modal").with(id);
  ModalState state;

  const std::uint64_t now = frame.frame_nr();
  auto& shown = ctx.store().get_or_insert_with<std::uint64_t>(key.with("shown"), [] { return std::uint64_t(0); });
  state.first_frame = shown + 1 != now;
  shown = now;
  auto& order = ctx.store().get_or_insert_with<ModalOrder>(gui::Id::from_text("modal-order"), [] { return ModalOrder{}; });
  if (order.frame != now) {
    order.previous_last = std::exchange(order.last, {});
    order.frame = now;
  }
  order.last = std::string(id);
  const bool topmost = order.previous_last.empty() || order.previous_last == id;
  // A drop-down open in the last frame may have been closed by this frame's
  // Escape already; the key was meant for it, not for the dialog.
  bool& popup_before = ctx.store().get_or_insert_with<bool>(key.with("popup"), [] { return false; });
  const bool popup_seen = popup_before || popup_open();

  // A menu opened from inside the card stays above it: the card comes to
  // the front only while no pop-up is open.
  const bool popup_now = popup_open();
  const float f = appear_fraction(ctx, key, 0.22f);
  const float alpha = std::max(opacity_of(f), 1e-3f);
  const gui::Rect screen = frame.screen_rect();
  const std::string name(id);

  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.f);
  ImGui::SetNextWindowPos(ImVec2(screen.min.x, screen.min.y));
  ImGui::SetNextWindowSize(ImVec2(screen.width(), screen.height()));
  ImGui::Begin(("##modal-backdrop-" + name).c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
  if (!popup_now) ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(screen.min.x, screen.min.y), ImVec2(screen.max.x, screen.max.y),
                                            col(fade(kBackdrop, opacity_of(f))));
  ImGui::SetCursorScreenPos(ImVec2(screen.min.x, screen.min.y));
  if (ImGui::InvisibleButton("backdrop", ImVec2(std::max(screen.width(), 1.f), std::max(screen.height(), 1.f))))
    state.dismissed = true;
  ImGui::End();

  // The card: centred, a little above the middle, as high as it measured;
  // `width` is its content's width.
  float& height = ctx.store().get_or_insert_with<float>(key.with("height"), [] { return 200.f; });
  const float card_w = width + 2 * kPadX;
  const float x0 = screen.center().x - card_w / 2;
  const float y0 = std::max(screen.center().y - height / 2 - 40, screen.min.y + 40) + (1 - opacity_of(f)) * 8;
  ImGui::SetNextWindowPos(ImVec2(x0, y0));
  ImGui::SetNextWindowSize(ImVec2(card_w, height));
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * alpha);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  if (state.first_frame) ImGui::SetNextWindowFocus();
  ImGui::Begin(("##modal-card-" + name).c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
  if (!popup_now) ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  const gui::Rect card{{x0, y0}, {x0 + card_w, y0 + height}};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRectFullScreen();
  // The fill fades with f, its stroke and shadow with f squared.
  const float f2 = opacity_of(f);
  Shadow shadow = shadow_large();
  shadow.color = fade(shadow.color, f2);
  paint_shadow(dl, card, 14, shadow);
  dl->AddRectFilled(ImVec2(card.min.x, card.min.y), ImVec2(card.max.x, card.max.y), col(scoped(palette::kPaper)), 14);
  dl->AddRect(ImVec2(card.min.x + 0.5f, card.min.y + 0.5f), ImVec2(card.max.x - 0.5f, card.max.y - 0.5f),
              col(scoped(fade(palette::kHairline, f2))), 13.5f, 0, 1);
  dl->PopClipRect();
  ImGui::SetCursorScreenPos(ImVec2(x0 + kPadX, y0 + kPadY));
  const float inner = width;
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(inner, 0));
  if (!title.empty()) {
    text_label(frame, title, extrabold_font(19), palette::kInk, inner);
    ImGui::Dummy(ImVec2(1, 10));
  }
  if (body) body(inner);
  ImGui::EndGroup();
  const float measured = ImGui::GetItemRectSize().y + 2 * kPadY;
  popup_before = popup_open();
  frame.access().record({gui::Role::Dialog, std::string(title), true, card, key});
  ImGui::End();
  ImGui::PopStyleVar(5);
  if (measured != height) {
    height = measured;
    ctx.request_repaint();
  }

  if (topmost && !popup_seen && frame.input().consume_key(gui::Modifiers{}, gui::Key::Escape)) state.dismissed = true;
  return state;
}

}  // namespace orbisk_ui
