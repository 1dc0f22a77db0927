#pragma once
// Deck-wide edit steps that the inspector, the panes and the dialogs call
// when the user confirms a change (backgrounds, show setup, rehearsal
// timings, section names, chart data, visibility, transitions, animation
// entries), and the arrangement plans of the Format tab (alignment box and
// even distribution). Each step is one plain undo step, taken even when
// nothing changes afterwards; a shape or section that is not there is
// skipped.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;

// Coalescing keys shared with the ribbon.
inline constexpr UndoKey kTransitionKey = UndoKey(std::int64_t{-5});
inline constexpr UndoKey kAnimationKey = UndoKey(std::int64_t{-4});

// ---- backgrounds, show, sections, chart, visibility
void clear_slide_background(EditState& s, std::size_t slide);
// Every slide's own background becomes the value; a given fill also becomes
// every layout's background.
void set_background_all(EditState& s, const std::optional<lumivo_model::Fill>& fill);
void set_show_setup(EditState& s, bool looped, bool kiosk);
// round(seconds x 10) / 10, halves away from zero.
float rehearsal_seconds(double seconds);
// Each slide measured advances after its rounded time; one undo step.
void apply_rehearsal_timings(EditState& s, std::span<const RehearsalTiming> timings);
void rename_section(EditState& s, std::string name, std::size_t section);
// The chart's data read from tab-separated text (a chart found on the slide
// depth-first; anything else is left alone).
void set_chart_data_text(EditState& s, std::size_t slide, std::uint64_t shape, std::string_view text,
                         std::uint8_t language);
void set_all_shapes_hidden(EditState& s, std::size_t slide, bool hidden);

// ---- transitions
void set_transition_all(EditState& s, const lumivo_model::Transition& transition);
void set_slide_transition_kind(EditState& s, std::size_t slide, lumivo_model::TransitionKind kind);
// The slide's whole transition under the transition key (edits within
// 1.5 s of each other, here or in the ribbon, are one step).
void set_slide_transition_keyed(EditState& s, std::size_t slide, const lumivo_model::Transition& transition);
// The orientation a transition kind shows for a stored direction: Up is
// vertical, anything else horizontal; and the direction each one stores.
bool transition_is_vertical(lumivo_model::Dir dir);
lumivo_model::Dir transition_orientation_dir(bool vertical);

// ---- animation entries of the current slide
// Indices of the entries whose shape is selected and whose class is `cls`,
// in list order.
std::vector<std::size_t> selected_animations(const lumivo_model::Slide& slide, const std::vector<std::uint64_t>& ids,
                                             lumivo_model::AnimClass cls);
// One step: for each id, its first entry of the class gets the effect (a
// float from the side comes from below), else a new entry is appended.
void apply_animation_effect(EditState& s, const std::vector<std::uint64_t>& ids, lumivo_model::AnimClass cls,
                            lumivo_model::Effect effect);
// One step: entries of the selected shapes in the class go.
void remove_animations(EditState& s, const std::vector<std::uint64_t>& ids, lumivo_model::AnimClass cls);
// One step when both positions exist: the two entries change places.
void swap_animations(EditState& s, std::size_t a, std::size_t b);
// The entry at the index under the animation key, when it still exists.
void set_animation_keyed(EditState& s, std::size_t index, const lumivo_model::Anim& anim);

// ---- arrangement
// The common box of the frames: smaller left and top, larger right and
// bottom; a coordinate that is not a number yields to the other.
lumivo_model::Rect bounding_box(const std::vector<lumivo_model::Rect>& frames);
struct PlacedShape {
  std::uint64_t id = 0;
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PlacedShape&, const PlacedShape&) = default;
};
struct DistributionPlan {
  float start = 0;
  float gap = 0;
  std::vector<PlacedShape> order;  // sorted along the axis, stable
};
// None with fewer than three shapes. Coordinates sort in IEEE total order
// (a negative NaN first, a positive one last).
std::optional<DistributionPlan> plan_distribution(std::vector<PlacedShape> shapes, bool horizontal);
// One step (coalescing ended): a running position from `start`; each found
// shape is moved so that it starts there, then the position grows by its
// extent and the gap.
void distribute_shapes(EditState& s, bool horizontal, float start, float gap, const std::vector<PlacedShape>& order);
// Plans over the selected shapes and distributes them; nothing with fewer
// than three.
void distribute_selected_shapes(EditState& s, bool horizontal);

}  // namespace lumivo_edit
