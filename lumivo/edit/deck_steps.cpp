/*
 * Applies edits to the deck as undo steps: backgrounds, show options, sections, chart data,
 * transitions, animation entries and the even spacing of shapes. An undo snapshot is pushed before
 * the deck is written, so it holds the state to return to; the keyed setters pass a key along with
 * it. Slide, section and animation indices are checked before use, and one out of range changes no
 * content. Spacing runs in three stages: the selected frames are copied into records, a plan is
 * computed from them without touching the deck, and the plan is then applied to the shapes by id.
 */
#include "lumivo/edit/deck_steps.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/table_commands.hpp"

namespace lumivo_edit {

namespace lm = lumivo_model;

// ============================================================================
// backgrounds, show, sections, chart, visibility
// ============================================================================

void clear_slide_background(EditState& s, std::size_t slide) {
  push_undo_snapshot_plain(s);
  if (slide < s.doc.deck.slides.size()) s.doc.deck.slides[slide].background.reset();
}

// Without a fill the slides lose their own background and the layouts stay as they are; with one,
// slides and layouts both receive it.
void set_background_all(EditState& s, const std::optional<lm::Fill>& fill) {
  push_undo_snapshot_plain(s);
  for (auto& slide : s.doc.deck.slides) slide.background = fill;
  if (fill)
    for (auto& layout : s.doc.deck.layouts) layout.background = *fill;
}

void set_show_setup(EditState& s, bool looped, bool kiosk) {
  push_undo_snapshot_plain(s);
  s.doc.deck.show.looped = looped;
  s.doc.deck.show.kiosk = kiosk;
}

// Rounds to tenths, halves away from zero: 3.27 becomes 32.7, then 33, then 3.3. NaN and infinity
// give 0.
float rehearsal_seconds(double seconds) {
  if (!std::isfinite(seconds)) return 0;
  return float(std::round(seconds * 10) / 10);
}

// The whole list is one undo step. Timings for ids no slide has are ignored, and when an id occurs
// twice the later finite value stands.
void apply_rehearsal_timings(EditState& s, std::span<const RehearsalTiming> timings) {
  push_undo_snapshot_plain(s);
  for (const auto& t : timings) {
    // Without this test the clamp and rehearsal_seconds below would turn the value into 0 and
    // overwrite the slide's time.
    if (!std::isfinite(t.seconds)) continue;  // a broken measurement leaves the slide as it was
    for (auto& slide : s.doc.deck.slides)
      if (slide.id == t.slide_id) {
        // Negative times are clamped to 0 before rounding.
        slide.transition.after = rehearsal_seconds(std::max(0.0f, t.seconds));
        break;
      }
  }
}

void rename_section(EditState& s, std::string name, std::size_t section) {
  push_undo_snapshot_plain(s);
  if (section < s.doc.deck.sections.size()) s.doc.deck.sections[section].name = std::move(name);
}

void set_chart_data_text(EditState& s, std::size_t slide, std::uint64_t shape, std::string_view text,
                         std::uint8_t language) {
  push_undo_snapshot_plain(s);
  if (slide >= s.doc.deck.slides.size()) return;
  lm::Shape* found = s.doc.deck.slides[slide].shape_by_id_mut(shape);
  // An unknown id and a shape of another kind both end in a null pointer here, so the text is
  // applied to charts only.
  if (auto* chart = found ? std::get_if<lm::Chart>(&found->kind.v) : nullptr)
    chart_data_from_text(*chart, text, language);
}

// Sets the flag on the entries of the slide's own list and does not descend into them.
void set_all_shapes_hidden(EditState& s, std::size_t slide, bool hidden) {
  push_undo_snapshot_plain(s);
  if (slide >= s.doc.deck.slides.size()) return;
  for (auto& shape : s.doc.deck.slides[slide].shapes) shape.hidden = hidden;
}

// ============================================================================
// transitions
// ============================================================================

void set_transition_all(EditState& s, const lm::Transition& transition) {
  // Replaces the whole transition, including the `after` time that apply_rehearsal_timings writes;
  // set_slide_transition_kind changes the kind alone.
  push_undo_snapshot_plain(s);
  for (auto& slide : s.doc.deck.slides) slide.transition = transition;
}

void set_slide_transition_kind(EditState& s, std::size_t slide, lm::TransitionKind kind) {
  push_undo_snapshot_plain(s);
  if (slide < s.doc.deck.slides.size()) s.doc.deck.slides[slide].transition.kind = kind;
}

void set_slide_transition_keyed(EditState& s, std::size_t slide, const lm::Transition& transition) {
  // Checked before the snapshot, so an index out of range leaves no undo step.
  if (slide >= s.doc.deck.slides.size()) return;
  push_undo_snapshot_keyed(s, kTransitionKey);
  s.doc.deck.slides[slide].transition = transition;
}

// Only Up counts as vertical. The reverse function yields Up or Left, so those two directions
// survive a round trip.
bool transition_is_vertical(lm::Dir dir) { return dir == lm::Dir::Up; }
lm::Dir transition_orientation_dir(bool vertical) { return vertical ? lm::Dir::Up : lm::Dir::Left; }

// ============================================================================
// animation entries
// ============================================================================

namespace {

bool selected(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Returns positions in the slide's animation list, ascending; they hold only until entries are
// added, removed or swapped.
std::vector<std::size_t> selected_animations(const lm::Slide& slide, const std::vector<std::uint64_t>& ids,
                                             lm::AnimClass cls) {
  std::vector<std::size_t> found;
  found.reserve(4);
  for (std::size_t i = 0; i < slide.anims.size(); ++i)
    if (slide.anims[i].cls == cls && selected(ids, slide.anims[i].shape)) found.push_back(i);
  return found;
}

// Changes the first entry of this shape and class, keeping its start, duration and delay, or
// appends a new one. An id listed twice finds the entry its first pass added, so no duplicate
// arises.
void apply_animation_effect(EditState& s, const std::vector<std::uint64_t>& ids, lm::AnimClass cls,
                            lm::Effect effect) {
  push_undo_snapshot_plain(s);
  auto& anims = current_slide(s).anims;
  for (std::uint64_t id : ids) {
    const auto it =
        std::find_if(anims.begin(), anims.end(), [&](const lm::Anim& a) { return a.shape == id && a.cls == cls; });
    if (it != anims.end()) {
      it->effect = effect;
      // Float is not left with a sideways direction: Left and Right become Down, other directions
      // stay.
      if (effect == lm::Effect::Float && (it->dir == lm::Dir::Left || it->dir == lm::Dir::Right))
        it->dir = lm::Dir::Down;
      continue;
    }
    lm::Anim anim;
    anim.shape = id;
    anim.cls = cls;
    anim.effect = effect;
    anim.dir = lm::Dir::Down;
    anim.start = lm::Start::OnClick;
    anim.duration = 0.6f;
    anim.delay = 0;
    anims.push_back(anim);
  }
}

// Entries of the same shapes in another class remain, and the survivors keep their order.
void remove_animations(EditState& s, const std::vector<std::uint64_t>& ids, lm::AnimClass cls) {
  push_undo_snapshot_plain(s);
  auto& anims = current_slide(s).anims;
  std::erase_if(anims, [&](const lm::Anim& a) { return a.cls == cls && selected(ids, a.shape); });
}

void swap_animations(EditState& s, std::size_t a, std::size_t b) {
  auto& anims = current_slide(s).anims;
  if (a >= anims.size() || b >= anims.size() || a == b) return;
  push_undo_snapshot_plain(s);
  // The list is fetched again after the snapshot, so the swap does not rely on a reference taken
  // before it.
  std::swap(current_slide(s).anims[a], current_slide(s).anims[b]);
}

void set_animation_keyed(EditState& s, std::size_t index, const lm::Anim& anim) {
  push_undo_snapshot_keyed(s, kAnimationKey);
  auto& anims = current_slide(s).anims;
  if (index < anims.size()) anims[index] = anim;
}

// ============================================================================
// arrangement
// ============================================================================

namespace {

// A NaN gives way to the other operand: smaller(NaN, 4) is 4 in either order, whereas std::min
// would depend on the order.
float smaller(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
float larger(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

// IEEE total order: the sign-magnitude bits made two's-complement ordered.
std::int32_t total_order_key(float v) {
  // For example -0.0 maps to -1 and +0.0 to 0, so negative zero sorts first.
  const auto bits = std::bit_cast<std::int32_t>(v);
  return bits < 0 ? std::int32_t(bits ^ 0x7FFFFFFF) : bits;
}

}  // namespace

lm::Rect bounding_box(const std::vector<lm::Rect>& frames) {
  if (frames.empty()) return {};
  // Starts from the first frame, not from zero, so the origin is not drawn into the box. Frames
  // (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15).
  float left = frames[0].x, top = frames[0].y, right = frames[0].x + frames[0].w, bottom = frames[0].y + frames[0].h;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const lm::Rect& r = frames[i];
    left = smaller(left, r.x);
    top = smaller(top, r.y);
    right = larger(right, r.x + r.w);
    bottom = larger(bottom, r.y + r.h);
  }
  return {left, top, right - left, bottom - top};
}

// Keeps the outer two shapes in place and evens out the gaps. With x 0, 30, 90 and widths 10, 20,
// 10, the span is 100, the total 40 and the gap 30, so the middle shape goes to 40.
std::optional<DistributionPlan> plan_distribution(std::vector<PlacedShape> shapes, bool horizontal) {
  if (shapes.size() < 3) return std::nullopt;
  const auto pos = [horizontal](const PlacedShape& p) { return horizontal ? p.x : p.y; };
  const auto extent = [horizontal](const PlacedShape& p) { return horizontal ? p.w : p.h; };
  // Integer keys keep the order consistent even with NaN positions, which a plain float comparison
  // would not; equal positions keep their incoming order.
  std::stable_sort(shapes.begin(), shapes.end(), [&](const PlacedShape& a, const PlacedShape& b) {
    return total_order_key(pos(a)) < total_order_key(pos(b));
  });
  float total = 0;
  for (const auto& p : shapes) total += extent(p);
  const PlacedShape& first = shapes.front();
  const PlacedShape& last = shapes.back();
  const float span = pos(last) + extent(last) - pos(first);
  DistributionPlan plan;
  plan.start = pos(first);
  // The size check above makes the divisor at least 2. The gap is negative when the shapes need
  // more room than the span: three of width 40 at 0, 30, 60 give -10.
  plan.gap = (span - total) / float(shapes.size() - 1);
  plan.order = std::move(shapes);
  return plan;
}

void distribute_shapes(EditState& s, bool horizontal, float start, float gap, const std::vector<PlacedShape>& order) {
  push_undo_snapshot_plain(s);
  lm::Slide& slide = current_slide(s);
  float p = start;
  for (const PlacedShape& r : order) {
    if (lm::Shape* shape = slide.shape_by_id_mut(r.id)) {
      const float d = p - (horizontal ? shape->frame.x : shape->frame.y);
      // A shift that is not finite leaves the shape where it is.
      if (std::isfinite(d)) lm::Shape::translate_visit(*shape, horizontal ? d : 0, horizontal ? 0 : d);
    }
    // Advances by the recorded extent even when the id was not found, so the remaining shapes
    // still land where planned.
    p += (horizontal ? r.w : r.h) + gap;
  }
}

// With fewer than three selected shapes there is no plan, hence no change and no undo step.
void distribute_selected_shapes(EditState& s, bool horizontal) {
  std::vector<PlacedShape> records;
  for (const lm::Shape* shape : selected_shapes(s))
    records.push_back({shape->id, shape->frame.x, shape->frame.y, shape->frame.w, shape->frame.h});
  if (auto plan = plan_distribution(std::move(records), horizontal))
    distribute_shapes(s, horizontal, plan->start, plan->gap, plan->order);
}

}  // namespace lumivo_edit
