/*
 * Collects the rectangles that controls want left uncovered in this frame, and looks for a place
 * where a floating box avoids them. The notes are dropped at the first access in a new frame, so
 * controls must call keep_clear before kept_clear is read. clear_position tries the wanted place,
 * then one to the left, then a vertical move.
 */
#include "orbisk/ui/overlays.hpp"

#include <algorithm>

namespace orbisk_ui {

namespace {

struct Noted {
  std::uint64_t frame = 0;
  std::vector<gui::Rect> controls;
};

Noted& noted(gui::Context& ctx) {
  Noted& n = ctx.store().get_or_default<Noted>(gui::Id::from_text("orbisk-keep-clear"));
  // Only this frame's notes count.
  if (n.frame != ctx.current_frame_nr()) {
    n.frame = ctx.current_frame_nr();
    n.controls.clear();
  }
  return n;
}

bool overlaps(const gui::Rect& a, const gui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

void keep_clear(gui::Context& ctx, const gui::Rect& control) { noted(ctx).controls.push_back(control); }

std::vector<gui::Rect> kept_clear(gui::Context& ctx) { return noted(ctx).controls; }

gui::Vec2 clear_position(const std::vector<gui::Rect>& controls, gui::Vec2 wanted, gui::Vec2 size,
                         const gui::Rect& screen, bool upwards) {
  constexpr float kGap = 12;
  const auto at = [&](gui::Vec2 p) { return gui::Rect{p, {p.x + size.x, p.y + size.y}}; };
  std::vector<gui::Rect> hit;
  for (const auto& c : controls)
    if (overlaps(at(wanted), c)) hit.push_back(c);
  if (hit.empty()) return wanted;
  float left = hit.front().min.x;
  for (const auto& c : hit) left = std::min(left, c.min.x);
  const gui::Vec2 beside{left - kGap - size.x, wanted.y};
  // Tested against all controls, since the step left may land on one the wanted place missed.
  const bool covers = std::any_of(controls.begin(), controls.end(), [&](const auto& c) { return overlaps(at(beside), c); });
  if (beside.x >= screen.min.x + kGap && !covers) return beside;
  gui::Vec2 moved = wanted;
  // A move past one control may land on another, so the list is gone through again, eight times at
  // most.
  for (int round = 0; round < 8; ++round) {
    bool clear = true;
    for (const auto& c : controls) {
      if (!overlaps(at(moved), c)) continue;
      moved.y = upwards ? c.min.y - kGap - size.y : c.max.y + kGap;
      clear = false;
    }
    if (clear) break;
  }
  // A box taller than the screen keeps its top edge at the screen's top.
  moved.y = std::clamp(moved.y, screen.min.y, std::max(screen.min.y, screen.max.y - size.y));
  return moved;
}

}  // namespace orbisk_ui
