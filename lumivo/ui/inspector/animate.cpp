// The Animate tab: the current slide's transition while nothing is
// selected, the selected shapes' animations otherwise.

#include <imgui.h>

#include "lumivo/canvas/icons.hpp"
#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/ui/inspector/pages.hpp"
#include "lumivo/ui/pickers/galleries.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui::inspector {

namespace {

namespace ic = lumivo_canvas;
namespace lm = lumivo_model;
using TK = lm::TransitionKind;

// The one extra row a transition can have: a choice of four directions, or horizontal against
// vertical.
enum class Extra : std::uint8_t { None, Direction, Orientation };

// What each kind offers besides its duration; the labels are the galleries'.
struct TransitionRow {
  TK kind;
  Extra extra;
};
// A kind without an entry here is treated by transition_editor like Extra::None and gets no
// direction row.
constexpr TransitionRow kTransitions[] = {
    {TK::None, Extra::None},
    {TK::Fade, Extra::None},
    {TK::Push, Extra::Direction},
    {TK::Wipe, Extra::Direction},
    {TK::Cover, Extra::Direction},
    {TK::Reveal, Extra::Direction},
    {TK::Split, Extra::None},
    {TK::Zoom, Extra::None},
    {TK::Dissolve, Extra::None},
    {TK::Flip, Extra::Direction},
    {TK::Cut, Extra::None},
    {TK::Flash, Extra::None},
    {TK::RandomBars, Extra::Orientation},
    {TK::Blinds, Extra::Orientation},
    {TK::Checker, Extra::Orientation},
    {TK::Comb, Extra::Orientation},
    {TK::Circle, Extra::None},
    {TK::Diamond, Extra::None},
    {TK::Doors, Extra::Orientation},
    {TK::Window, Extra::Orientation},
    {TK::Gallery, Extra::Direction}};

// Indexed by the number of lm::Dir and cast back from the chosen index, so the order has to follow
// that enum; a swapped pair would store the wrong direction.
constexpr std::string_view kTransitionDirs[] = {"Von rechts nach links", "Von links nach rechts",
                                                "Von unten nach oben", "Von oben nach unten"};

// The position is cast to lm::AnimClass, so the order is part of the meaning.
constexpr std::string_view kClasses[] = {"Hinein", "Betonung", "Hinaus"};
// Serves both the entrance and the exit class; only emphasis has a list of its own.
constexpr std::pair<lm::Effect, std::string_view> kInOut[] = {
    {lm::Effect::Appear, "Erscheinen"}, {lm::Effect::Fade, "Verblassen"}, {lm::Effect::Fly, "Hineinfliegen"},
    {lm::Effect::Float, "Schweben"},    {lm::Effect::Wipe, "Wischen"},    {lm::Effect::Zoom, "Zoom"},
    {lm::Effect::Split, "Teilen"},      {lm::Effect::Bounce, "Springen"}};
constexpr std::pair<lm::Effect, std::string_view> kEmphasis[] = {{lm::Effect::Pulse, "Pulsieren"},
                                                                 {lm::Effect::Spin, "Drehen|Effekt"},
                                                                 {lm::Effect::Grow, "Vergrößern|Effekt"},
                                                                 {lm::Effect::Teeter, "Wippen"}};
// The position is cast to and from lm::Start.
constexpr std::string_view kStarts[] = {"Bei Klick", "Mit vorheriger", "Nach vorheriger"};

// Gives the untranslated label, which the caller passes through tr(); empty for an effect in
// neither list.
std::string_view effect_label(lm::Effect effect) {
  for (const auto& [e, label] : kInOut)
    if (e == effect) return label;
  for (const auto& [e, label] : kEmphasis)
    if (e == effect) return label;
  return {};
}

// Directions without a case of their own, Right among them, read as "Von rechts".
std::string_view anim_dir_label(lm::Dir dir) {
  switch (dir) {
    case lm::Dir::Left: return "Von links";
    case lm::Dir::Up: return "Von oben";
    case lm::Dir::Down: return "Von unten";
    default: return "Von rechts";
  }
}

void start_show_here(Ctx& x) { x.app.start_show(lumivo_edit::current_slide_index(x.app), false); }

}  // namespace

// Edits a copy of the current slide's transition and writes it back at most once per call, after
// all rows have been drawn. The rows only set fields of the copy and raise `changed`.
void transition_editor(Ctx& x) {
  auto& app = x.app;
  const std::size_t index = lumivo_edit::current_slide_index(app);
  // Read before the gallery is drawn, so after a click there `copy.kind` is still the previous
  // kind for the rest of this call.
  lm::Transition copy = lumivo_edit::current_slide(app).transition;
  bool changed = false;
  text_label(x.f, tr("Folienübergang"), text_format(x.c.text, 14, true));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 6));
  const std::optional<TK> clicked = transition_list(app, x.f, x.c);
  ImGui::PopStyleVar();
  // Without a transition there is nothing to tune, to preview or to hand to the other slides, so
  // the rows and both buttons are left out.
  if (copy.kind == TK::None) return;
  Extra extra = Extra::None;
  for (const auto& row : kTransitions)
    if (row.kind == copy.kind) extra = row.extra;
  if (extra == Extra::Orientation) {
    caption(x, "Richtung");
    // Four directions are reduced to two orientations here. The copy's direction is rewritten
    // below in any case, but it reaches the slide only when something changed; a click on the
    // orientation already shown changes nothing.
    bool vertical = lumivo_edit::transition_is_vertical(copy.dir);
    if (selectable(x, tr("Horizontal"), !vertical, {70, 22}) && vertical) {
      vertical = false;
      changed = true;
    }
    ImGui::SameLine(0, 4);
    if (selectable(x, tr("Vertikal"), vertical, {70, 22}) && !vertical) {
      vertical = true;
      changed = true;
    }
    copy.dir = lumivo_edit::transition_orientation_dir(vertical);
  } else if (extra == Extra::Direction) {
    caption(x, "Richtung");
    // Held at 3 so that the index stays within the four labels.
    const std::size_t dir = std::min<std::size_t>(std::size_t(copy.dir), 3);
    if (const auto chosen = combo(x, "tdir", tr(kTransitionDirs[dir]), 150, kTransitionDirs, dir);
        chosen && *chosen != dir) {
      copy.dir = lm::Dir(*chosen);
      changed = true;
    }
  }
  caption(x, "Dauer");
  changed |= drag(x, "Dauer", copy.duration, 0.05f, 0.1f, 10, "%.1f s");
  section_heading(x.f, x.c, "Starten");
  changed |= checkbox(x, "Bei Klick", copy.on_click);
  bool automatic = copy.after.has_value();
  if (checkbox(x, "Automatisch nach", automatic)) {
    // Ticking starts at 5 seconds. Unticking drops the time altogether, so ticking again begins at
    // 5 and not at the earlier value. The click option is separate, and both may be on.
    copy.after = automatic ? std::optional<float>(5.0f) : std::nullopt;
    changed = true;
  }
  // Tests the copy, so the time field appears in the same frame in which the box is ticked.
  if (copy.after) {
    ImGui::SameLine(0, 6);
    changed |= drag(x, "Automatisch nach", *copy.after, 0.1f, 0, 600, "%g s");
  }
  if (changed) {
    // Without this, a row changed in the frame of a gallery click would store the old kind over
    // the clicked one.
    if (clicked) copy.kind = *clicked;  // the rows still show the kind read first
    lumivo_edit::set_slide_transition_keyed(app, index, copy);
  }
  ImGui::Dummy(ImVec2(1, 6));
  if (button(x, "Vorschau")) start_show_here(x);
  ImGui::SameLine(0, 6);
  // Reads the slide again instead of using the copy, and so takes what was stored just above.
  if (button(x, "Für alle Folien"))
    lumivo_edit::set_transition_all(app, lumivo_edit::current_slide(app).transition);
}

// Shows the animations of one class for the selected shapes, then the order of all animations on
// the slide. The effect buttons and "Entfernen" act on the whole selection, while the detail rows
// show and change only the first animation found.
void animation_editor(Ctx& x) {
  auto& app = x.app;
  // A copy, because a click in the order list below replaces app.selection while the loop still
  // compares against the selection it started with.
  const std::vector<std::uint64_t> ids = app.selection;
  auto& store = x.f.context().store();
  // A reference into the store, so the chosen class survives from frame to frame; assigning to it
  // is what saves it. It is limited to 2 before it serves as an index and as an AnimClass.
  std::size_t& cls_index = store.get_or_default<std::size_t>(gui::Id::from_text("inspector-sub-anim"));
  cls_index = std::min<std::size_t>(cls_index, 2);
  if (const auto clicked = segmented_choice(x.f, x.c, std::vector<std::string_view>(std::begin(kClasses), std::end(kClasses)), cls_index))
    cls_index = *clicked;
  ImGui::Dummy(ImVec2(1, 4));
  const auto cls = lm::AnimClass(cls_index);
  const lm::Slide& slide = lumivo_edit::current_slide(app);
  // Positions in slide.anims, good only until the list changes; that is why applying an effect or
  // removing animations returns at once.
  const std::vector<std::size_t> found = lumivo_edit::selected_animations(slide, ids, cls);

  section_heading(x.f, x.c, "Effekt");
  using Entry = std::pair<lm::Effect, std::string_view>;
  const std::span<const Entry> effects =
      cls == lm::AnimClass::Emphasis ? std::span<const Entry>(kEmphasis) : std::span<const Entry>(kInOut);
  bool first = true;
  for (const auto& [effect, label] : effects) {
    bool on = false;
    // Lit as soon as one of the found animations has the effect, so a mixed selection can light
    // several buttons.
    for (std::size_t i : found) on = on || slide.anims[i].effect == effect;
    const std::string_view text = tr(label);
    flow(first, ImGui::CalcTextSize(std::string(text).c_str()).x + 14, 6);
    first = false;
    if (selectable(x, text, on, {0, 24})) {
      lumivo_edit::apply_animation_effect(app, ids, cls, effect);
      return;  // the slide changed: the rows follow in the next frame
    }
  }

  if (!found.empty()) {
    const std::size_t at = found.front();
    lm::Anim copy = slide.anims[at];
    bool changed = false;
    // Only these three effects get a direction row, and Float only the vertical pair.
    if (copy.effect == lm::Effect::Fly || copy.effect == lm::Effect::Float || copy.effect == lm::Effect::Wipe) {
      caption(x, "Richtung");
      std::vector<std::string_view> labels;
      std::vector<lm::Dir> dirs;
      if (copy.effect == lm::Effect::Float)
        dirs = {lm::Dir::Up, lm::Dir::Down};
      else
        dirs = {lm::Dir::Left, lm::Dir::Right, lm::Dir::Up, lm::Dir::Down};
      // Stays empty when the stored direction is not on offer: a Float with Left shows "Von links"
      // on the box, but no entry is marked.
      std::optional<std::size_t> current;
      for (std::size_t i = 0; i < dirs.size(); ++i) {
        labels.push_back(anim_dir_label(dirs[i]));
        if (dirs[i] == copy.dir) current = i;
      }
      if (const auto chosen = combo(x, "adir", tr(anim_dir_label(copy.dir)), ImGui::GetContentRegionAvail().x, labels,
                                    current);
          chosen && dirs[*chosen] != copy.dir) {
        copy.dir = dirs[*chosen];
        changed = true;
      }
    }
    caption(x, "Start|Animation");
    const std::size_t start = std::min<std::size_t>(std::size_t(copy.start), 2);
    if (const auto chosen = combo(x, "astart", tr(kStarts[start]), ImGui::GetContentRegionAvail().x, kStarts, start);
        chosen && *chosen != start) {
      copy.start = lm::Start(*chosen);
      changed = true;
    }
    caption(x, "Dauer");
    changed |= drag(x, "Animationsdauer", copy.duration, 0.05f, 0.1f, 20, "%.1f s");
    caption(x, "Verzögerung");
    changed |= drag(x, "Verzögerung", copy.delay, 0.05f, 0, 60, "%.1f s");
    // `at` still fits, as nothing above has altered the slide's list in this call.
    if (changed) lumivo_edit::set_animation_keyed(app, at, copy);
    if (button(x, "Vorschau")) start_show_here(x);
    ImGui::SameLine(0, 6);
    if (button(x, "Entfernen")) {
      lumivo_edit::remove_animations(app, ids, cls);
      return;
    }
  }

  // Read after the edit above, so it shows new values, and copied because swap_animations changes
  // the slide's own list while the loop runs.
  const std::vector<lm::Anim> list = lumivo_edit::current_slide(app).anims;
  if (list.empty()) return;
  section_heading(x.f, x.c, "Reihenfolge");
  for (std::size_t j = 0; j < list.size(); ++j) {
    const lm::Shape* shape = lumivo_edit::current_slide(app).find_shape(list[j].shape);
    // An animation whose shape is not found on the slide is still listed, with an empty name, and
    // can still be moved.
    const std::string name = shape ? lumivo_app::translate_numbered(shape->name) : std::string();
    const std::string text = std::to_string(j + 1) + "  " + std::string(tr(effect_label(list[j].effect))) + "  " + name;
    const bool in_selection = std::find(ids.begin(), ids.end(), list[j].shape) != ids.end();
    // The same two arrows repeat in each row; the row number keeps their ImGui ids apart.
    ImGui::PushID(int(j));
    if (selectable(x, text, in_selection, {170, 22})) app.selection = {list[j].shape};
    ImGui::SameLine(0, 4);
    // The test for j > 0 also keeps j - 1 from wrapping round. The arrow is drawn on the first row
    // too but does nothing there, as does the lower one on the last row.
    if (icon_button(x.f, x.c, ic::paint_chevron_up_icon, false, "Früher").clicked && j > 0)
      lumivo_edit::swap_animations(app, j - 1, j);
    ImGui::SameLine(0, 4);
    if (icon_button(x.f, x.c, ic::paint_chevron_down_icon, false, "Später|Reihenfolge").clicked && j + 1 < list.size())
      lumivo_edit::swap_animations(app, j, j + 1);
    ImGui::PopID();
  }
}

}  // namespace lumivo_ui::inspector
