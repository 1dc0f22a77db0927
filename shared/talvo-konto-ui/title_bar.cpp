#include "shared/talvo-konto-ui/title_bar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/widgets.hpp"
#include "shared/platform/unicode.hpp"

namespace talvo_konto_ui {

namespace {

enum Kind : int { Minimise = 0, Maximise = 1, Close = 2 };

// [kind or 3 for restore][language]
constexpr std::string_view kTooltips[4][4] = {
    {"Minimize", "Minimieren", "Simge Durumuna Küçült", "Minimalizuj"},
    {"Maximize", "Maximieren", "Ekranı Kapla", "Maksymalizuj"},
    {"Close", "Schließen", "Kapat", "Zamknij"},
    {"Restore Down", "Verkleinern", "Önceki Boyut", "Przywróć w dół"},
};

constexpr gui::Color32 kCloseHover{196, 43, 28, 255};
constexpr gui::Color32 kClosePressed{199, 64, 50, 255};
constexpr gui::Color32 kWhite{255, 255, 255, 255};

bool is_zero(gui::Color32 c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

// The middle of the physical pixel nearest to `middle`, so 1-point strokes
// stay sharp at any scale.
float snap(float middle, float ppp) {
  return (std::round(middle * ppp - 0.5f) + 0.5f) / ppp;
}

void draw_icon(ImDrawList* dl, int kind, bool maximised, ImVec2 c, ImU32 col) {
  auto p = [&](float x, float y) { return ImVec2(c.x + x, c.y + y); };
  switch (kind) {
    case Minimise:
      dl->AddLine(p(-5, 0), p(5, 0), col, 1);
      break;
    case Maximise:
      if (!maximised) {
        dl->AddRect(p(-5, -5), p(5, 5), col, 1, 0, 1);
      } else {
        dl->AddRect(p(-5, -3), p(3, 5), col, 1, 0, 1);
        dl->AddLine(p(-3, -3), p(-3, -5), col, 1);
        dl->AddLine(p(-3, -5), p(5, -5), col, 1);
        dl->AddLine(p(5, -5), p(5, 3), col, 1);
        dl->AddLine(p(5, 3), p(3, 3), col, 1);
      }
      break;
    case Close:
      dl->AddLine(p(-5, -5), p(5, 5), col, 1);
      dl->AddLine(p(5, -5), p(-5, 5), col, 1);
      break;
  }
}

}  // namespace

bool use_own_title_bar() {
  const char* raw = std::getenv("QUENLOFT_SYSTEMLEISTE");
  if (!raw) return true;
  std::string_view value = raw;
  if (platform::valid_utf8(value) != value) return true;
  std::u32string chars = platform::decode_utf8_lossy(value);
  std::size_t b = 0, e = chars.size();
  while (b < e && platform::is_white_space(chars[b])) ++b;
  while (e > b && platform::is_white_space(chars[e - 1])) --e;
  std::u32string_view trimmed(chars.data() + b, e - b);
  return trimmed.empty() || trimmed == U"0";
}

float window_buttons(gui::Frame& frame, gui::Rect row, const WindowButtonColors& colors,
                     std::uint8_t language) {
  frame.ui();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImDrawList* dl = window->DrawList;
  const bool maximised = frame.info().maximized.value_or(false);
  const float ppp = frame.info().pixels_per_point > 0 ? frame.info().pixels_per_point : 1.f;
  const int lang = language <= 3 ? language : 0;

  ImGui::PushID("talvo_fensterknopf");
  // The button the last press went down on, and whether the press now held
  // is the second of a double click on that same button: a double click on
  // maximise toggles the window once, not there and back.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  int& last_press = *storage->GetIntRef(ImGui::GetID("last-press"), -1);
  bool& second_press = *storage->GetBoolRef(ImGui::GetID("second-press"), false);
  const bool press = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
  int pressed_kind = -1;
  for (int kind : {Minimise, Maximise, Close}) {
    // From the right edge leftwards: close, maximise, minimise.
    float right = row.max.x - float(2 - kind) * kWindowButtonWidth;
    ImRect bb(ImVec2(right - kWindowButtonWidth, row.min.y), ImVec2(right, row.max.y));
    ImRect hit = bb;
    hit.ClipWithFull(window->ClipRect);

    ImGui::PushID(kind);
    ImGuiID id = window->GetID("##knopf");
    ImGui::PopID();
    bool hovered = false, held = false, clicked = false;
    if (ImGui::ItemAdd(hit, id)) clicked = ImGui::ButtonBehavior(hit, id, &hovered, &held);
    if (press && hovered) pressed_kind = kind;

    std::string_view tip = kTooltips[kind == Maximise && maximised ? 3 : kind][lang];
    gui::Rect rect{{bb.Min.x, bb.Min.y}, {bb.Max.x, bb.Max.y}};
    frame.access().record(gui::Role::Button, std::string(tip), true, rect);
    // A shell may hand its title row to the window manager as a drag zone
    // (gui::HitRegion::Drag); the buttons stay out of it.
    frame.add_hit_region(rect, gui::HitRegion::Normal);
    if (hovered) {
      // Through the text engine: ImGui's own font lacks letters such as
      // the Polish "ł" and "ć".
      ImGui::BeginTooltip();
      ImVec4 ink = ImGui::GetStyleColorVec4(ImGuiCol_Text);
      gui::TextFormat format;
      format.size = 13;
      format.color = {std::uint8_t(ink.x * 255.f + 0.5f), std::uint8_t(ink.y * 255.f + 0.5f),
                      std::uint8_t(ink.z * 255.f + 0.5f), 255};
      gui::label(frame, tip, format, -1);
      ImGui::EndTooltip();
      frame.access().record(gui::Role::ToolTip, std::string(tip));
    }

    gui::Color32 icon = colors.icon;
    if (kind == Close) {
      if (held || hovered) {
        dl->AddRectFilled(bb.Min, bb.Max, (held ? kClosePressed : kCloseHover).to_imgui(), 0);
        icon = kWhite;
      }
    } else {
      gui::Color32 fill = held ? colors.pressed_fill : colors.hover_fill;
      if ((held || hovered) && !is_zero(fill)) dl->AddRectFilled(bb.Min, bb.Max, fill.to_imgui(), 0);
    }
    ImVec2 centre(snap((bb.Min.x + bb.Max.x) * 0.5f, ppp), snap((bb.Min.y + bb.Max.y) * 0.5f, ppp));
    draw_icon(dl, kind, maximised, centre, icon.to_imgui());

    if (press && hovered) second_press = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && last_press == kind;
    if (clicked) {
      switch (kind) {
        case Minimise: frame.send(gui::cmd::Minimized{true}); break;
        case Maximise:
          if (!second_press) frame.send(gui::cmd::Maximized{!maximised});
          break;
        case Close: frame.send(gui::cmd::Close{}); break;
      }
    }
  }
  if (press) last_press = pressed_kind;
  ImGui::PopID();
  return kWindowButtonsWidth;
}

std::uint32_t title_row_drag_area(const char* id, gui::Rect row) {
  ImGui::SetCursorScreenPos(ImVec2(row.min.x, row.min.y));
  ImGui::InvisibleButton(id, ImVec2(std::max(row.width(), 1.0f), std::max(row.height(), 1.0f)),
                         ImGuiButtonFlags_AllowItemOverlap);
  ImGui::SetItemAllowOverlap();
  return ImGui::GetItemID();
}

void title_row_handle(gui::Frame& frame, gui::Rect row, std::uint32_t drag_area) {
  frame.ui();
  const ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || !g->CurrentWindow) return;
  // The press is handed on only once the pointer moves: a press given to
  // the window manager at once would keep the second press of a double
  // click from the program (the manager holds the pointer while it moves
  // the window).
  ImGui::PushID(int(drag_area));
  bool& pressed = *ImGui::GetStateStorage()->GetBoolRef(ImGui::GetID("bare-press"), false);
  // Whether the last press landed on bare space: a control that moved
  // after the first click of a double click (a title that shrank) leaves
  // bare space under the second, and that is no double click on the row.
  bool& bare_before = *ImGui::GetStateStorage()->GetBoolRef(ImGui::GetID("bare-before"), false);
  ImGui::PopID();
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    // Over this window or one inside it (a menu bar's), not over a pop-up or
    // a dialog on top of the row; a control placed after the drag area takes
    // the hover from it, a disabled one marks it.
    const ImGuiWindow* over = g->HoveredWindow;
    const bool bare = over && over->RootWindow == g->CurrentWindow->RootWindow &&
                      ImGui::IsMouseHoveringRect(ImVec2(row.min.x, row.min.y), ImVec2(row.max.x, row.max.y), false) &&
                      !g->HoveredIdDisabled && (g->HoveredId == 0 || g->HoveredId == drag_area);
    const bool twice = bare && bare_before && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    bare_before = bare;
    pressed = bare && !twice;  // the second press of a double click moves nothing
    if (twice) frame.send(gui::cmd::Maximized{!frame.info().maximized.value_or(false)});
  } else if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    pressed = false;
  } else if (pressed && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
    pressed = false;
    frame.send(gui::cmd::BeginMove{});
  }
}

void resize_border(gui::Frame& frame) {
  const gui::ViewportInfo& info = frame.info();
  if (info.maximized.value_or(false) || info.fullscreen.value_or(false)) return;
  const gui::Rect r = frame.screen_rect();
  const float x0 = r.min.x, y0 = r.min.y, x1 = r.max.x, y1 = r.max.y;
  const float c = kResizeCorner, e = kResizeEdge;
  using D = gui::ResizeDirection;
  const struct {
    gui::Rect rect;
    D dir;
  } zones[8] = {
      {{{x0, y0}, {x0 + c, y0 + c}}, D::NorthWest},
      {{{x1 - c, y0}, {x1, y0 + c}}, D::NorthEast},
      {{{x0, y1 - c}, {x0 + c, y1}}, D::SouthWest},
      {{{x1 - c, y1 - c}, {x1, y1}}, D::SouthEast},
      {{{x0 + c, y0}, {x1 - c, y0 + e}}, D::North},
      {{{x0 + c, y1 - e}, {x1 - c, y1}}, D::South},
      {{{x0, y0 + c}, {x0 + e, y1 - c}}, D::West},
      {{{x1 - e, y0 + c}, {x1, y1 - c}}, D::East},
  };

  const gui::Input& in = frame.input();
  gui::IdStore& store = frame.context().store();
  for (int n = 0; n < 8; ++n) {
    const auto& z = zones[n];
    // With a real window system the press goes to the window manager
    // through the hit region; the zone's own handling serves the rest.
    frame.add_hit_region(z.rect, gui::resize_region(z.dir));
    gui::Id id = gui::Id::from_text("talvo_fensterrand").with(std::uint64_t(n)).with(frame.viewport_id().value);
    bool& held = store.get_or_default<bool>(id);
    auto press = in.press_origin(gui::PointerButton::Primary);
    bool pressed_here = in.pointer_pressed(gui::PointerButton::Primary) && press && z.rect.contains(*press);
    bool hovered = in.pointer && z.rect.contains(*in.pointer);
    if (pressed_here) held = true;
    if (!in.pointer_down(gui::PointerButton::Primary) && !pressed_here) held = false;
    if (hovered || held || pressed_here) frame.set_cursor(gui::resize_cursor(z.dir));
    if (pressed_here) frame.send(gui::cmd::BeginResize{z.dir});
  }
}

}  // namespace talvo_konto_ui
