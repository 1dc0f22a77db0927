// Slide and shape commands (see slide_commands.hpp).
//
// [SECTION] primitives
// [SECTION] slide commands
// [SECTION] shape commands
// [SECTION] inserted items

#include "lumivo/edit/slide_commands.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "lumivo/edit/checks.hpp"
#include "lumivo/edit/host.hpp"
#include "lumivo/edit/inserts.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/edit/walkers.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Shape;

bool contains(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// ============================================================================
// [SECTION] primitives
// ============================================================================

void set_slide_background(EditState& s, std::size_t slide, std::optional<lumivo_model::Fill> fill) {
  // The primitives in this section that take the EditState push the undo step themselves, before
  // the first change, so that the snapshot holds the old deck. Commands built on them must not
  // push another, or one action would need two undos. The slide index is used unchecked, so
  // callers pass a valid one.
  push_undo_snapshot_plain(s);
  s.doc.deck.slides[slide].background = std::move(fill);
}

void add_shape_to_slide(EditState& s, std::size_t slide, Shape shape) {
  push_undo_snapshot_plain(s);
  s.doc.deck.slides[slide].shapes.push_back(std::move(shape));
}

void replace_shape_on_slide(EditState& s, std::size_t slide, std::size_t index, Shape shape) {
  push_undo_snapshot_plain(s);
  auto& shapes = s.doc.deck.slides[slide].shapes;
  // An index past the end leaves the slide as it is and drops the new shape.
  if (index < shapes.size()) shapes[index] = std::move(shape);
}

void toggle_slide_hidden(EditState& s, std::size_t slide) {
  push_undo_snapshot_plain(s);
  auto& sl = s.doc.deck.slides[slide];
  sl.hidden = !sl.hidden;
}

void move_slide(EditState& s, std::size_t from, std::size_t to) {
  push_undo_snapshot_plain(s);
  auto& slides = s.doc.deck.slides;
  // The slide is moved out before erase closes the gap over its place.
  lumivo_model::Slide moved = std::move(slides[from]);
  slides.erase(slides.begin() + std::ptrdiff_t(from));
  // `to` counts in the list without the moved slide, which makes it the final index: in A B C D,
  // moving 0 to 2 leaves B C D and inserts before D, giving B C A D. A larger value means the end.
  const std::size_t at = std::min(to, slides.size());
  slides.insert(slides.begin() + std::ptrdiff_t(at), std::move(moved));
}

// Hands the removed slide back to the caller. It does not touch the selection or the current
// slide; that is left to the command.
lumivo_model::Slide remove_slide(EditState& s, std::size_t slide) {
  push_undo_snapshot_plain(s);
  auto& slides = s.doc.deck.slides;
  lumivo_model::Slide out = std::move(slides[slide]);
  slides.erase(slides.begin() + std::ptrdiff_t(slide));
  return out;
}

std::size_t insert_slide_after(EditState& s, std::uint64_t layout, std::size_t slide) {
  push_undo_snapshot_plain(s);
  auto& deck = s.doc.deck;
  // In an empty deck there is nothing to insert after, so the position is 0; otherwise slide 1
  // puts the new one at 2. The index returned is the one new_slide makes current.
  return deck.insert_slide(layout, deck.slides.empty() ? 0 : slide + 1);
}

std::size_t add_section(EditState& s, std::uint64_t slide_id, std::string name) {
  push_undo_snapshot_plain(s);
  auto& sections = s.doc.deck.sections;
  // A section is tied to the id of its first slide, so an older section starting at the same slide
  // is replaced rather than kept beside the new one. The index is taken after this erase, which
  // may have shortened the list.
  std::erase_if(sections, [&](const lumivo_model::Section& sec) { return sec.first == slide_id; });
  sections.push_back({std::move(name), slide_id});
  return sections.size() - 1;
}

// Without `with_slides` only the section entry goes and its slides stay in the deck.
void remove_section(EditState& s, std::optional<lumivo_model::SectionRange> range, bool with_slides,
                    std::size_t section) {
  push_undo_snapshot_plain(s);
  auto& deck = s.doc.deck;
  // The range is half open: first 1 and end 3 erase slides 1 and 2. An empty range, one past the
  // deck's end or one covering the whole deck erases no slides, so the deck is not emptied this
  // way; the section entry is still removed below.
  if (with_slides && range && range->end > range->first && range->end <= deck.slides.size() &&
      range->end - range->first < deck.slides.size())
    deck.slides.erase(deck.slides.begin() + std::ptrdiff_t(range->first),
                      deck.slides.begin() + std::ptrdiff_t(range->end));
  if (section < deck.sections.size()) deck.sections.erase(deck.sections.begin() + std::ptrdiff_t(section));
}

void add_comment(EditState& s, std::string author, std::size_t slide) {
  push_undo_snapshot_plain(s);
  lumivo_model::Comment c;
  c.author = std::move(author);
  // The time is stored in UTC, unlike the date inserted into slide text, which is local.
  c.date = utc_timestamp_now();
  c.x = 20;
  c.y = 20;
  s.doc.deck.slides[slide].comments.push_back(std::move(c));
}

// The list runs from back to front, so the last shape lies on top. Only top-level shapes are
// looked at; an id inside a group has no effect.
void reorder_selected_shapes(EditState& s, std::size_t slide, std::uint8_t code,
                             const std::vector<std::uint64_t>& ids) {
  push_undo_snapshot_plain(s);
  auto& shapes = s.doc.deck.slides[slide].shapes;
  const auto selected = [&](const Shape& sh) { return contains(ids, sh.id); };
  switch (code) {
    case code::kToFront:
      // Unselected shapes go first, so the selected ones end up on top. The stable form keeps the
      // order within both parts.
      std::stable_partition(shapes.begin(), shapes.end(), [&](const Shape& sh) { return !selected(sh); });
      return;
    case code::kToBack:
      std::stable_partition(shapes.begin(), shapes.end(), selected);
      return;
    case code::kForward:
      // Runs from the top down so that a selected block moves as one: with b and c selected, A b c
      // D becomes A b D c and then A D b c. Going upwards, only c would pass D and the block would
      // split.
      for (std::size_t d = shapes.size(); d-- > 1;)
        if (selected(shapes[d - 1]) && !selected(shapes[d])) std::swap(shapes[d - 1], shapes[d]);
      return;
    case code::kBackward:
      // The mirror case, from the bottom up: A b c D becomes b A c D and then b c A D. A block
      // already at the back stays, since nothing unselected lies below it.
      for (std::size_t m = 1; m < shapes.size(); ++m)
        if (selected(shapes[m]) && !selected(shapes[m - 1])) std::swap(shapes[m], shapes[m - 1]);
      return;
    default: return;
  }
}

std::optional<std::uint64_t> group_selected(EditState& s, std::size_t slide, const std::vector<std::uint64_t>& ids) {
  push_undo_snapshot_plain(s);
  auto& deck = s.doc.deck;
  auto& shapes = deck.slides[slide].shapes;
  std::size_t first = 0;
  // Finds the lowest selected shape, whose place the group will take.
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (contains(ids, shapes[i].id)) {
      first = i;
      break;
    }
  // Nothing at the top level to group, or a group nested deeper than files
  // keep: the slide stays as it was.
  std::size_t depth = 0, found = 0;
  for (const Shape& sh : shapes)
    if (contains(ids, sh.id)) {
      ++found;
      depth = std::max(depth, lumivo_model::group_depth(sh));
    }
  // Decided before any shape is moved out of the list, because returning after the loop below
  // would leave moved-from shapes on the slide. The new group adds one level around its deepest
  // member, hence depth + 1.
  if (found == 0 || depth + 1 > lumivo_model::kMaxGroupDepth) return std::nullopt;
  std::vector<Shape> members, rest;
  for (Shape& sh : shapes) (contains(ids, sh.id) ? members : rest).push_back(std::move(sh));
  std::optional<Shape> group = deck.group_shapes(std::move(members));
  const std::uint64_t id = group->id;
  // No selected shape lies before `first`, so the index also holds in `rest`: from A b C d with b
  // and d selected, `rest` is A C and the group goes in at 1, giving A, group, C.
  rest.insert(rest.begin() + std::ptrdiff_t(std::min(first, rest.size())), std::move(*group));
  shapes = std::move(rest);
  return id;
}

void ungroup_selected(EditState& s, std::size_t slide, const std::vector<std::uint64_t>& ids,
                      std::vector<std::uint64_t>& out) {
  push_undo_snapshot_plain(s);
  auto& shapes = s.doc.deck.slides[slide].shapes;
  std::vector<Shape> next;
  for (Shape& sh : shapes) {
    // A selected group is replaced in place by its children, so the stacking order is kept. One
    // level is opened: a group among the children stays a group.
    if (sh.children() && contains(ids, sh.id)) {
      for (Shape& child : sh.group_children_transformed()) {
        // The id is noted before the child is moved away.
        out.push_back(child.id);
        next.push_back(std::move(child));
      }
    } else {
      next.push_back(std::move(sh));
    }
  }
  shapes = std::move(next);
}

void duplicate_selected_shapes(EditState& s, const std::vector<std::uint64_t>& ids, std::size_t slide,
                               std::vector<std::uint64_t>& out) {
  // `out` must not be the list passed as `ids`, which is still being walked while new ids are
  // added.
  push_undo_snapshot_plain(s);
  auto& deck = s.doc.deck;
  for (std::uint64_t id : ids) {
    const Shape* found = lumivo_model::find_shape(deck.slides[slide].shapes, id);
    if (!found) continue;
    // Copied by value, because push_back below may reallocate the list and leave `found` dangling.
    Shape copy = *found;
    // Fresh ids come from the deck's counter so that the copy shares none with the original;
    // copy.id may be read only after this.
    renumber_ids(copy, deck.next_id);
    Shape::translate_visit(copy, 12, 12);
    out.push_back(copy.id);
    deck.slides[slide].shapes.push_back(std::move(copy));
  }
}

void remove_unlocked_shapes(lumivo_model::Slide& slide, const std::vector<std::uint64_t>& ids) {
  // Locked shapes stay, and so do shapes inside groups, since only the top level is searched.
  std::erase_if(slide.shapes, [&](const Shape& sh) { return !sh.locked && contains(ids, sh.id); });
}

void remove_animations_of_shapes(std::vector<lumivo_model::Anim>& anims, const std::vector<std::uint64_t>& ids) {
  std::erase_if(anims, [&](const lumivo_model::Anim& a) { return contains(ids, a.shape); });
}

// Animations refer to shapes by id, so they are removed along with the shapes under the same undo
// step.
void delete_shapes(EditState& s, std::size_t slide, const std::vector<std::uint64_t>& ids) {
  push_undo_snapshot_plain(s);
  auto& sl = s.doc.deck.slides[slide];
  remove_unlocked_shapes(sl, ids);
  remove_animations_of_shapes(sl.anims, ids);
}

// ============================================================================
// [SECTION] slide commands
// ============================================================================

void new_slide(EditState& s, std::optional<std::uint64_t> given) {
  auto layout = layout_for_new_slide(given, s);
  // Without a layout nothing has changed yet, and no undo step is made.
  if (!layout) return;
  s.current_slide = insert_slide_after(s, *layout, current_slide_index(s));
  s.selection.clear();
  end_text_edit(s);
}

void duplicate_slide(EditState& s) {
  if (s.doc.deck.slides.empty()) return;
  push_undo_snapshot_plain(s);
  s.current_slide = s.doc.deck.duplicate_slide(current_slide_index(s));
}

void delete_slide(EditState& s) {
  // A deck keeps at least one slide; the last one cannot be deleted.
  if (s.doc.deck.slides.size() <= 1) return;
  remove_slide(s, current_slide_index(s));
  s.selection.clear();
  end_text_edit(s);
}

void hide_slide(EditState& s) {
  if (s.doc.deck.slides.empty()) return;
  toggle_slide_hidden(s, current_slide_index(s));
}

void move_slide_command(EditState& s, std::uint64_t from, std::uint64_t to) {
  const std::size_t count = s.doc.deck.slides.size();
  if (from == to || from >= count) return;
  // Clamped to the last slide: with four slides, moving 1 to 9 lands at 3. The same value then
  // becomes the current slide, so the view follows the moved slide.
  move_slide(s, std::size_t(from), std::size_t(std::min<std::uint64_t>(to, count - 1)));
  s.current_slide = std::size_t(std::min<std::uint64_t>(to, count - 1));
}

void add_section_command(EditState& s, EditHost& host) {
  if (s.doc.deck.slides.empty()) return;
  std::string name(host.translate("Neuer Abschnitt"));
  // `name` is passed as a copy because the rename dialog takes the original as its starting text,
  // together with the index of the new section.
  const std::size_t index = add_section(s, current_slide(s).id, name);
  s.dialog = AppDialog{AppDialog::RenameSection{std::move(name), index}};
}

void remove_section_command(EditState& s, std::uint64_t section, bool with_slides) {
  std::optional<lumivo_model::SectionRange> range;
  // Looked up before the removal, while the section still exists. If no range is found, only the
  // entry is removed.
  for (const auto& r : s.doc.deck.section_ranges())
    if (r.section == section) range = r;
  // The clamp keeps a 64-bit number from wrapping to a small, valid index where size_t is
  // narrower; a value that is too large then fails the bounds check in remove_section.
  remove_section(s, range, with_slides, std::size_t(std::min<std::uint64_t>(section, SIZE_MAX)));
  s.selection.clear();
  end_text_edit(s);
}

// ============================================================================
// [SECTION] shape commands
// ============================================================================

void delete_selected_shapes(EditState& s) {
  // Takes the ids and empties the selection in one move, so no deleted shape stays selected.
  // Locked shapes remain on the slide but are deselected too.
  const std::vector<std::uint64_t> ids = std::exchange(s.selection, {});
  if (ids.empty() || s.doc.deck.slides.empty()) return;
  end_text_edit(s);
  delete_shapes(s, current_slide_index(s), ids);
}

void duplicate_command(EditState& s) {
  if (s.doc.deck.slides.empty()) return;
  if (s.selection.empty()) {
    duplicate_slide(s);
    return;
  }
  std::vector<std::uint64_t> out;
  // The new ids go to a separate vector and replace the selection only after the call, which reads
  // s.selection by reference. The copies end up selected, ready to be moved.
  duplicate_selected_shapes(s, s.selection, current_slide_index(s), out);
  s.selection = std::move(out);
}

void stacking_command(EditState& s, std::uint8_t code) {
  if (s.doc.deck.slides.empty()) return;
  reorder_selected_shapes(s, current_slide_index(s), code, s.selection);
}

void group_command(EditState& s) {
  if (s.selection.size() < 2 || s.doc.deck.slides.empty()) return;
  // When nothing could be grouped, the old selection stays.
  if (auto id = group_selected(s, current_slide_index(s), s.selection)) s.selection = {*id};
}

void ungroup_command(EditState& s) {
  if (s.doc.deck.slides.empty()) return;
  std::vector<std::uint64_t> out;
  ungroup_selected(s, current_slide_index(s), s.selection, out);
  // An empty `out` means no selected group was opened, and the selection is kept.
  if (!out.empty()) s.selection = std::move(out);
}

// ============================================================================
// [SECTION] inserted items
// ============================================================================

void insert_slide_number(EditState& s) {
  if (s.doc.deck.slides.empty()) return;
  auto& deck = s.doc.deck;
  // The box is 60 wide and starts 100 from the right edge, leaving a margin of 40; it is 24 high
  // and starts 40 above the bottom, leaving 16.
  Shape box = deck.new_text_box({deck.width - 100, deck.height - 40, 60, 24}, "\u2039#\u203A", new_text_slot(s));
  auto& paras = box.text->paras;
  if (!paras.empty()) paras.front().align = lumivo_model::Align::Right;
  for (auto& para : paras) {
    for (auto& run : para.runs) run.style.size = 12.0f;
    // The paragraph mark has a style of its own and would otherwise keep its former size beside
    // the 12 point runs.
    para.end.size = 12.0f;
  }
  // Read before the box is moved into the slide, to select it afterwards.
  const std::uint64_t id = box.id;
  add_shape_to_slide(s, current_slide_index(s), std::move(box));
  s.selection = {id};
}

std::string date_text(std::string_view year, std::string_view month, std::string_view day, bool english) {
  // Only the separator depends on the language; the day comes first in both. Day 07 and month 03
  // give 07/03/ or 07.03. before the year.
  const char* sep = english ? "/" : ".";
  return std::string(day) + sep + std::string(month) + sep + std::string(year);
}

std::string today_text(const EditHost& host) {
  // The user's own calendar day: near midnight the UTC date is another day.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char y[16], m[16], d[16];
  // tm_year counts from 1900 and tm_mon from 0, hence the additions; the padding keeps day and
  // month at two digits.
  std::snprintf(y, sizeof y, "%04d", local.tm_year + 1900);
  std::snprintf(m, sizeof m, "%02d", local.tm_mon + 1);
  std::snprintf(d, sizeof d, "%02d", local.tm_mday);
  return date_text(y, m, d, host.ui_language() == 0);
}

void insert_date(EditState& s, EditHost& host) {
  const std::string text = today_text(host);
  // During text editing the date is typed into the text as ordinary characters; otherwise it gets
  // a text box of its own.
  if (s.text_edit) {
    type_text(s, text);
    return;
  }
  insert_shape_centered(s, host, s.doc.deck.new_text_box({0, 0, 200, 30}, text, new_text_slot(s)), false);
}

void insert_comment(EditState& s, EditHost& host) {
  if (s.doc.deck.slides.empty()) return;
  // With no author set in the preferences, the translated word for "I" stands in, so the comment
  // does not go out without a name.
  std::string author = s.prefs.author.empty() ? std::string(host.translate("Ich")) : s.prefs.author;
  add_comment(s, std::move(author), current_slide_index(s));
  s.prefs.inspector = InspectorTab::Document;
}

}  // namespace lumivo_edit
