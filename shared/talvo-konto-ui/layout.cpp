#include "shared/talvo-konto-ui/layout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/platform/text_pieces.hpp"
#include "shared/talvo-konto-ui/panel_detail.hpp"

namespace talvo_konto_ui::detail {

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// What a scroll area remembers between frames.
struct ScrollMemory {
  float content_height = -1;  // unknown before the first frame
};

// Pieces of the long texts: about this many bytes each.
constexpr std::size_t kPieceBytes = 4096;

// What a long text remembers between frames: which text it was (its place,
// size and a sample of it), its pieces and their heights.
struct LongText {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t sample = 0;
  std::vector<std::pair<std::size_t, std::size_t>> pieces;  // start, end
  std::vector<float> heights;
};

std::size_t sample_of(std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 64);
  return std::hash<std::string_view>{}(text.substr(0, n)) ^ (std::hash<std::string_view>{}(text.substr(text.size() - n)) << 1);
}

}  // namespace

gui::Rect long_text_item(gui::Frame& ui, gui::Id id, std::string_view text, const TextStyle& style) {
  if (text.size() <= 2 * kPieceBytes) return text_item(ui, text, style);
  LongText& memory = ui.context().store().get_or_default<LongText>(id.with("talvo_konto_ui_long_text"));
  if (memory.data != text.data() || memory.size != text.size() || memory.sample != sample_of(text)) {
    memory = {text.data(), text.size(), sample_of(text), {}, {}};
    std::size_t start = 0;
    for (const platform::TextCut& c : platform::text_cuts(text, kPieceBytes)) {
      memory.pieces.emplace_back(start, c.at);
      start = c.next();
    }
    memory.pieces.emplace_back(start, text.size());
    // Before a piece is laid out: its lines wrapped at about half a letter
    // size a character, 1.3 letter sizes high.
    const float per_row = std::max(style.wrap > 0 ? style.wrap / (0.5f * style.font.size) : 1e9f, 1.f);
    for (const auto& [a, b] : memory.pieces) {
      float rows = 0;
      for (std::string_view rest = text.substr(a, b - a);;) {
        const std::size_t lf = std::min(rest.find('\n'), rest.size());
        rows += std::max(1.f, std::ceil(float(lf) / per_row));
        if (lf == rest.size()) break;
        rest.remove_prefix(lf + 1);
      }
      memory.heights.push_back(rows * 1.3f * style.font.size);
    }
  }
  ui.ui();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  ImGui::BeginGroup();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  float y = top.y, skipped = 0;
  for (std::size_t i = 0; i < memory.pieces.size(); ++i) {
    const float h = memory.heights[i];
    if (y + h < clip.Min.y || y > clip.Max.y) {
      skipped += h;
      y += h;
      continue;
    }
    if (skipped > 0) ImGui::Dummy(ImVec2(1, skipped));
    skipped = 0;
    const auto [a, b] = memory.pieces[i];
    const gui::Rect r = text_item(ui, text.substr(a, b - a), style);
    // A height other than the estimate moves what follows (and a scroll
    // that sticks to the end): the next frame, which no input may bring,
    // shows it in its place.
    if (std::abs(r.height() - memory.heights[i]) > 0.5f) ui.context().request_repaint();
    memory.heights[i] = r.height();
    y = r.max.y;
  }
  if (skipped > 0) ImGui::Dummy(ImVec2(1, skipped));
  ImGui::PopStyleVar();
  ImGui::EndGroup();
  return {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
}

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
