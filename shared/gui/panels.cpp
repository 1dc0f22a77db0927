/*
 * Cuts the frame's available rectangle into regions: an edge panel reads it, takes a strip on its
 * side and writes the rest back, so the order of the calls decides the layout. The strip's size is
 * kept between frames in the context's store, and a drag changes it before the strip is cut. Both
 * kinds of region are then drawn by show_region, which runs the caller's contents inside a child
 * window.
 */
#include "shared/gui/panels.hpp"

#include <algorithm>

#include <imgui.h>

namespace gui {

namespace {

struct PanelState {
  // Width for left and right panels, height for top and bottom ones.
  float size = 0;
  bool dragging = false;
};

// Panel::show and panel_size must both build the key here, or they would reach different entries.
Id panel_id(std::string_view id) { return Id::from_text("gui-panel").with(id); }

constexpr ImGuiWindowFlags kRegionFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground |
    ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoNav;

// One region as an ImGui window with the content in an exact child area.
void show_region(const std::string& name, Rect rect, Rect content, std::optional<Color32> fill,
                 const std::function<void(const Rect&)>& contents, std::optional<std::pair<ImVec2, ImVec2>> line) {
  ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y));
  ImGui::SetNextWindowSize(ImVec2(std::max(rect.width(), 0.f), std::max(rect.height(), 0.f)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.f);
  ImGui::Begin(name.c_str(), nullptr, kRegionFlags);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (fill) dl->AddRectFilled(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), fill->to_imgui());
  if (line) dl->AddLine(line->first, line->second, ImGui::GetColorU32(ImGuiCol_Separator), 1.f);
  // An empty content area gets no child and no call of `contents`: ImGui reads a child size of 0
  // as "use the remaining space".
  if (contents && content.is_positive()) {
    ImGui::SetCursorScreenPos(ImVec2(content.min.x, content.min.y));
    ImGui::BeginChild("content", ImVec2(content.width(), content.height()), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                          ImGuiWindowFlags_NoScrollWithMouse);
    contents(content);
    ImGui::EndChild();
  }
  ImGui::End();
  // The count must match the pushes above. They stay in force while `contents` runs, so windows it
  // opens also start with zero padding, border and rounding.
  ImGui::PopStyleVar(3);
}

Rect shrink(Rect r, const Margin& m) {
  // Margins wider than the rectangle give an empty one, never a negative one: width 10 with 8 on
  // both sides runs from 8 to max(8, 2) = 8.
  return {{r.min.x + m.left, r.min.y + m.top},
          {std::max(r.min.x + m.left, r.max.x - m.right), std::max(r.min.y + m.top, r.max.y - m.bottom)}};
}

}  // namespace

PanelResponse Panel::show(Frame& frame, const std::function<void(const Rect&)>& contents) const {
  frame.ui();
  Context& ctx = frame.context();
  Input& in = frame.input();
  Rect avail = frame.available_rect();
  bool horizontal = side_ == PanelSide::Left || side_ == PanelSide::Right;
  float room = horizontal ? avail.width() : avail.height();
  // size_range takes its ends in either order; std::clamp needs them sorted.
  float lo = std::min(min_, max_);
  float hi = std::max(min_, max_);
  // The room left wins over the minimum: with a range from 50 and room for 30, the panel gets 30.
  auto clamp = [&](float s) { return std::max(0.f, std::min(std::clamp(s, lo, hi), room)); };

  // The default counts only on the first show; after that the stored size is used, cut to the
  // current range.
  PanelState& st = ctx.store().get_or_insert_with<PanelState>(
      panel_id(id_), [&] { return PanelState{default_size_, false}; });
  PanelResponse resp;
  float size = clamp(st.size);

  // The inner edge the user can drag.
  auto edge_band = [&](float s) {
    switch (side_) {
      case PanelSide::Left: return Rect{{avail.min.x + s - kGrabRadius, avail.min.y}, {avail.min.x + s + kGrabRadius, avail.max.y}};
      case PanelSide::Right: return Rect{{avail.max.x - s - kGrabRadius, avail.min.y}, {avail.max.x - s + kGrabRadius, avail.max.y}};
      case PanelSide::Top: return Rect{{avail.min.x, avail.min.y + s - kGrabRadius}, {avail.max.x, avail.min.y + s + kGrabRadius}};
      case PanelSide::Bottom: return Rect{{avail.min.x, avail.max.y - s - kGrabRadius}, {avail.max.x, avail.max.y - s + kGrabRadius}};
    }
    return Rect{};
  };
  if (resizable_) {
    Rect band = edge_band(size);
    if (!st.dragging) {
      // Tests where the press began, not where the pointer is now, so a quick pull out of the
      // narrow band still starts the drag.
      if (auto origin = in.press_origin(); origin && band.contains(*origin)) st.dragging = true;
    }
    if (st.dragging) {
      if (in.pointer) {
        Vec2 p = *in.pointer;
        float wanted = 0;
        switch (side_) {
          case PanelSide::Left: wanted = p.x - avail.min.x; break;
          case PanelSide::Right: wanted = avail.max.x - p.x; break;
          case PanelSide::Top: wanted = p.y - avail.min.y; break;
          case PanelSide::Bottom: wanted = avail.max.y - p.y; break;
        }
        // The size is measured from the fixed outer edge: for a right panel ending at 800, a
        // pointer at 550 asks for 250.
        float next = clamp(wanted);
        resp.resized = next != size;
        size = next;
      }
      // Checked after the move, so the pointer's position in the frame of the release still sets
      // the size.
      if (!in.pointer_down()) st.dragging = false;
    }
    bool hovered = in.pointer && edge_band(size).contains(*in.pointer);
    if (hovered || st.dragging)
      frame.set_cursor(horizontal ? CursorIcon::ResizeHorizontal : CursorIcon::ResizeVertical);
    resp.dragging = st.dragging;
    frame.access().record({Role::Splitter, id_, true, edge_band(size), panel_id(id_)});
  }
  // Stores the clamped size, so a narrower range or less room also changes what later frames start
  // from.
  st.size = size;

  Rect rect = avail;
  Rect rest = avail;
  std::pair<ImVec2, ImVec2> line;
  switch (side_) {
    case PanelSide::Left:
      rect.max.x = avail.min.x + size;
      rest.min.x = rect.max.x;
      line = {ImVec2(rect.max.x - 0.5f, rect.min.y), ImVec2(rect.max.x - 0.5f, rect.max.y)};
      break;
    case PanelSide::Right:
      rect.min.x = avail.max.x - size;
      rest.max.x = rect.min.x;
      line = {ImVec2(rect.min.x + 0.5f, rect.min.y), ImVec2(rect.min.x + 0.5f, rect.max.y)};
      break;
    case PanelSide::Top:
      rect.max.y = avail.min.y + size;
      rest.min.y = rect.max.y;
      line = {ImVec2(rect.min.x, rect.max.y - 0.5f), ImVec2(rect.max.x, rect.max.y - 0.5f)};
      break;
    case PanelSide::Bottom:
      rect.min.y = avail.max.y - size;
      rest.max.y = rect.min.y;
      line = {ImVec2(rect.min.x, rect.min.y + 0.5f), ImVec2(rect.max.x, rect.min.y + 0.5f)};
      break;
  }
  resp.rect = rect;
  resp.content_rect = shrink(rect, margin_);
  frame.access().record({Role::Panel, id_, true, rect, panel_id(id_)});
  show_region("##panel " + id_, rect, resp.content_rect, fill_, contents,
              separator_ ? std::optional(line) : std::nullopt);
  // Set after the contents ran, which replaces any change they made to the available rectangle.
  frame.set_available_rect(rest);
  return resp;
}

PanelResponse CentralPanel::show(Frame& frame, const std::function<void(const Rect&)>& contents) const {
  frame.ui();
  Rect rect = frame.available_rect();
  PanelResponse resp{rect, shrink(rect, margin_), false, false};
  frame.access().record({Role::Panel, "central", true, rect, Id::from_text("gui-central")});
  show_region("##central", rect, resp.content_rect, fill_, contents, std::nullopt);
  // Leaves an empty rectangle at the bottom right corner, so an edge panel shown later gets size
  // 0.
  frame.set_available_rect({rect.max, rect.max});
  return resp;
}

std::optional<float> panel_size(Context& ctx, std::string_view id) {
  if (auto* st = ctx.store().get<PanelState>(panel_id(id))) return st->size;
  return std::nullopt;
}

}  // namespace gui
