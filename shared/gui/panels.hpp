#pragma once
// Layout regions: panels along the window's edges, fixed or resizable within
// a range, and the central region that takes what is left. Each region is an
// ImGui window placed exactly, so ordinary ImGui widgets work inside.
//
// Panels are shown in order; each takes its slice of what the panels before
// it left (Frame::available_rect). The central panel comes last.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"

namespace gui {

struct PanelResponse {
  Rect rect;          // the whole panel
  Rect content_rect;  // inside the margins
  bool resized = false;
  bool dragging = false;
};

enum class PanelSide : std::uint8_t { Left, Right, Top, Bottom };

class Panel {
 public:
  static Panel left(std::string_view id) { return Panel(PanelSide::Left, id); }
  static Panel right(std::string_view id) { return Panel(PanelSide::Right, id); }
  static Panel top(std::string_view id) { return Panel(PanelSide::Top, id); }
  static Panel bottom(std::string_view id) { return Panel(PanelSide::Bottom, id); }

  Panel& resizable(bool on) { resizable_ = on; return *this; }
  Panel& default_size(float s) { default_size_ = s; return *this; }
  Panel& size_range(float min, float max) { min_ = min; max_ = max; return *this; }
  Panel& exact_size(float s) { default_size_ = min_ = max_ = s; resizable_ = false; return *this; }
  Panel& fill(std::optional<Color32> c) { fill_ = c; return *this; }
  Panel& inner_margin(Margin m) { margin_ = m; return *this; }
  Panel& separator_line(bool on) { separator_ = on; return *this; }

  // Lays the panel out and calls `contents` with the content rectangle while
  // the panel's ImGui window is current.
  PanelResponse show(Frame& frame, const std::function<void(const Rect&)>& contents = {}) const;

  // Half the width of the band around the inner edge that grabs a resize.
  static constexpr float kGrabRadius = 4.f;

 private:
  Panel(PanelSide side, std::string_view id) : side_(side), id_(id) {}
  PanelSide side_;
  std::string id_;
  bool resizable_ = false;
  float default_size_ = 200;
  float min_ = 50;
  float max_ = 1e9f;
  std::optional<Color32> fill_;
  Margin margin_ = Margin::same(8);
  bool separator_ = true;
};

class CentralPanel {
 public:
  CentralPanel& fill(std::optional<Color32> c) { fill_ = c; return *this; }
  CentralPanel& inner_margin(Margin m) { margin_ = m; return *this; }
  PanelResponse show(Frame& frame, const std::function<void(const Rect&)>& contents = {}) const;

 private:
  std::optional<Color32> fill_;
  Margin margin_ = Margin::same(8);
};

// Test seam: the panel's stored size (its width, or height for top and
// bottom panels) as the user left it; nullopt before it was first shown.
std::optional<float> panel_size(Context& ctx, std::string_view id);

}  // namespace gui
