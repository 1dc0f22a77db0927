#pragma once
// Shape animations of the slide show: a slide's animation list becomes
// click groups (what each click starts) and, for a click step and a time
// within it, the per-shape AnimState the painter applies. The show and the
// presenter view paint slides through paint_slide_with_animations.
//
// Group 0 holds what comes before the first OnClick animation and plays as
// soon as the slide shows; a slide has as many steps as OnClick animations.
// Nothing is cached: an animation list is short.

#include <cstdint>
#include <span>
#include <vector>

#include "lumivo/canvas/paint.hpp"
#include "lumivo/canvas/xform.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_canvas {

struct ClickGroup {
  std::uint64_t group = 0;
  float start = 0;  // seconds from the beginning of its group's step
  friend bool operator==(const ClickGroup&, const ClickGroup&) = default;
};

struct ClickGroups {
  std::vector<ClickGroup> entries;  // one per animation, in list order
  std::uint64_t count = 1;          // OnClick animations + 1
};
ClickGroups click_groups(std::span<const lumivo_model::Anim> anims);
// The steps of a slide: its OnClick animations.
std::uint64_t click_steps(std::span<const lumivo_model::Anim> anims);

struct AnimEntry {
  const lumivo_model::Anim* anim = nullptr;
  std::uint64_t group = 0;
  float start = 0;
};
// The animations of one shape with their groups, in list order.
std::vector<AnimEntry> collect_entries_for_key(std::span<const lumivo_model::Anim> anims, const ClickGroups& groups,
                                               std::uint64_t shape_id);

// The shape's state at `time` seconds into click step `step`; a shape
// whose first animation is an entrance hides until it starts.
AnimState shape_animation_state(gui::Vec2 deck_size, const lumivo_model::Slide& slide, std::uint64_t shape_id,
                                std::uint64_t step, float time);

// The slide at the paint's origin, scale and opacity, every shape in its
// animated state; no placeholder prompts. Time 1e6 with the slide's step
// count shows it fully built, step 0 with time -1 before any animation.
void paint_slide_with_animations(SlidePaint paint, std::size_t slide_index, std::uint64_t step, float time);

inline constexpr float kFullyBuilt = 1'000'000.0f;

}  // namespace lumivo_canvas
