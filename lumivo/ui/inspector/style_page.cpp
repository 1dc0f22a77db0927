// The Format tab's style page (quick styles, fill, outline, shadow,
// opacity) and the slide page (layout, background, skipping).

#include <imgui.h>

#include <cmath>

#include "lumivo/edit/command.hpp"
#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/edit/inserts.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/slide_commands.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/ui/inspector/pages.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui::inspector {

namespace {

namespace code = lumivo_edit::code;
namespace lm = lumivo_model;
using lumivo_edit::Command;
using FillCallback = std::function<void(const lm::Fill&)>;

// The position is the index of the alternative in Fill's variant and also the `kind` that
// fill_of_kind() takes. All three must keep one order.
constexpr std::string_view kFillKinds[] = {"Keine Füllung", "Farbfüllung", "Verlauf", "Bild"};
// Indexed by the value of lm::Dash, so the order must follow the enum. The arrows below carry
// their value with them and can stand in any order.
constexpr std::string_view kDashes[] = {"Durchgezogen", "Punkte", "Striche", "Strich-Punkt", "Lange Striche"};
constexpr std::pair<std::string_view, lm::Arrow> kArrows[] = {
    {"Ohne", lm::Arrow::None},     {"Pfeil", lm::Arrow::Triangle}, {"Spitz", lm::Arrow::Stealth},
    {"Offen", lm::Arrow::Open},    {"Raute", lm::Arrow::Diamond},  {"Punkt", lm::Arrow::Oval}};

// The "Winkel" row of gradients and shadows.
bool angle_row(Ctx& x, std::string_view name, float& angle) {
  caption(x, "Winkel");
  return drag(x, name, angle, 1, 0, 359, "%.0f°");
}

// Serves both a shape's fill and a slide's background: `apply` decides where a fill goes,
// `picture_target` where a chosen picture goes, and `name` keeps the widget ids apart.
void fill_kind_picker(Ctx& x, std::string_view name, const lm::Fill& fill, std::uint8_t picture_target,
                      const FillCallback& apply) {
  const std::size_t kind = fill.v.index();
  const std::string combo_id = std::string(name) + "kind";
  // Choosing the present kind again does nothing. Otherwise a gradient would be rebuilt with
  // default stops and lose its colours.
  if (const auto chosen = combo(x, combo_id, tr(kFillKinds[kind]), 150, kFillKinds, kind); chosen && *chosen != kind) {
    if (auto made = fill_of_kind(fill, *chosen))
      apply(*made);
    else
      lumivo_edit::choose_picture_for_selection(x.app, x.app, picture_target);
  }
  // The controls below follow the fill passed in, so after a change of kind they still show the
  // old one until the next frame.
  const lm::Theme& theme = x.app.doc.deck.theme;
  if (const auto* solid = std::get_if<lm::FillSolid>(&fill.v)) {
    ImGui::SameLine(0, 8);
    const ColorChoice pick = theme_color_swatch(x.f, x.c, name, solid->color, theme, false);
    if (pick.chosen && pick.color) apply(lm::Fill::solid(*pick.color));
  } else if (const auto* g = std::get_if<lm::Gradient>(&fill.v)) {
    lm::Gradient edited = *g;
    bool changed = false;
    // Only the first two stops get a swatch. Further stops stay in `edited` and are written back
    // unchanged.
    for (std::size_t i = 0; i < std::min<std::size_t>(2, edited.stops.size()); ++i) {
      if (i) ImGui::SameLine(0, 6);
      const std::string id = std::string(name) + "-g" + std::to_string(i);
      const ColorChoice pick = theme_color_swatch(x.f, x.c, id, edited.stops[i].second, theme, false);
      if (pick.chosen && pick.color) {
        edited.stops[i].second = *pick.color;
        changed = true;
      }
    }
    if (!edited.stops.empty()) ImGui::SameLine(0, 10);
    changed |= checkbox(x, "Radial", edited.radial);
    // A radial gradient has no angle row. Dragging reports a change in frame after frame, hence
    // the wrapper that makes one step of the gesture.
    if (!edited.radial && angle_row(x, std::string(name) + "winkel", edited.angle)) {
      one_step_per_gesture(x, [&] { apply(lm::Fill::gradient(edited)); });
      // `edited` already carries any colour or radial change of this frame, so applying it a
      // second time below would only add another edit.
      changed = false;
    }
    if (changed) apply(lm::Fill::gradient(edited));
  } else if (const auto* p = std::get_if<lm::FillPicture>(&fill.v)) {
    if (button(x, "Bild ändern …")) lumivo_edit::choose_picture_for_selection(x.app, x.app, picture_target);
    ImGui::SameLine(0, 8);
    bool tile = p->tile;
    if (checkbox(x, "Kacheln", tile)) apply(lm::Fill::picture(p->media, tile));
  }
}

void quick_style_swatches(Ctx& x) {
  const lm::Theme& theme = x.app.doc.deck.theme;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 6));
  // Two swatches per accent slot, filled then outlined, six to a row. For i = 7 the slot is
  // Accent1 + 3, the variant is outline, and it stands second in the second row. The six accents
  // must be consecutive in lm::Slot.
  for (int i = 0; i < 12; ++i) {
    const auto slot = lm::Slot(int(lm::Slot::Accent1) + i / 2);
    const bool outline = i % 2 == 1;
    if (i % 6) ImGui::SameLine();
    ImGui::PushID(i);
    const bool clicked = ImGui::InvisibleButton("##quick", ImVec2(32, 26));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    // Hover state and rectangle belong to the last item, so both are read before anything else is
    // submitted. PopID() does not change that item.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const gui::Color32 colour = resolve_color(lm::Color::theme(slot), theme);
    // The 3-point inset leaves room for the hover ring, which is drawn on the outer rectangle.
    const ImVec2 ia(a.x + 3, a.y + 3), ib(b.x - 3, b.y - 3);
    if (outline) {
      dl->AddRectFilled(ia, ib, x.c.control_bg.to_imgui(), 4);
      dl->AddRect(ia, ib, colour.to_imgui(), 4, 0, 2);
    } else {
      dl->AddRectFilled(ia, ib, colour.to_imgui(), 4);
    }
    if (hovered) dl->AddRect(a, b, x.c.highlight.to_imgui(), 5, 0, 1);
    // The swatch is an invisible button with painted shapes and has no label, so its role, name
    // and place are recorded by hand.
    x.f.access().record(gui::Role::Button, "quickstyle" + std::to_string(i), true,
                        gui::Rect{{a.x, a.y}, {b.x, b.y}});
    if (clicked)
      lumivo_edit::apply_shape_style(x.app,
                                     outline ? lumivo_edit::QuickStyleVariant::Outline
                                             : lumivo_edit::QuickStyleVariant::Filled,
                                     slot);
  }
  ImGui::PopStyleVar();
}

void line_section(Ctx& x, const lm::Shape& first) {
  section_heading(x.f, x.c, "Rahmen|Linie");
  lm::Line line = first.line;
  bool changed = false;
  // Reads the local `line` at each call, so the controls below appear or vanish in the frame in
  // which the kind is chosen. A line with a colour but no width counts as none.
  const auto visible = [&] { return line.color.has_value() && line.width > 0; };
  static constexpr std::string_view kKinds[] = {"Ohne", "Linie"};
  if (const auto chosen = combo(x, "linekind", tr(visible() ? "Linie" : "Ohne"), 110, kKinds,
                                std::size_t(visible() ? 1 : 0))) {
    if (*chosen == 0) {
      // Only the colour is dropped. The width stays in the line, so a later return to "Linie"
      // keeps 3 as 3, while a width of 0 is raised to 1 to be visible.
      line.color.reset();
      changed = true;
    } else if (!visible()) {
      line.color = lm::Color::theme(lm::Slot::Dk1);
      line.width = std::max(line.width, 1.0f);
      changed = true;
    }
  }
  if (visible()) {
    ImGui::SameLine(0, 8);
    const ColorChoice pick = theme_color_swatch(x.f, x.c, "line", line.color, x.app.doc.deck.theme, false);
    if (pick.chosen && pick.color) {
      line.color = pick.color;
      changed = true;
    }
    caption(x, "Stärke");
    float width = line.width;
    // The width goes straight to its own keyed operation and does not set `changed`, so dragging
    // it does not also send the whole outline.
    if (drag(x, "Stärke", width, 0.1f, 0.25f, 50, "%.2f pt")) lumivo_edit::set_line_width_keyed(x.app, width);
    caption(x, "Strich");
    // A dash value beyond the five labels is shown as the last one.
    const std::size_t dash = std::min<std::size_t>(std::size_t(line.dash), 4);
    if (const auto chosen = combo(x, "dash", tr(kDashes[dash]), 130, kDashes, dash); chosen && *chosen != dash) {
      line.dash = lm::Dash(*chosen);
      changed = true;
    }
    if (first.is_line_like()) {
      std::vector<std::string_view> labels;
      for (const auto& a : kArrows) labels.push_back(a.first);
      for (int end = 0; end < 2; ++end) {
        caption(x, end == 0 ? "Anfang" : "Ende");
        // A reference into `line`, so the assignment below changes the outline that is sent at the
        // end.
        lm::Arrow& arrow = end == 0 ? line.head : line.tail;
        // An arrow that is not in the table is shown as "Ohne", the first entry.
        std::size_t current = 0;
        for (std::size_t i = 0; i < std::size(kArrows); ++i)
          if (kArrows[i].second == arrow) current = i;
        if (const auto chosen = combo(x, "arrow" + std::to_string(end), tr(kArrows[current].first), 130, labels, current);
            chosen && *chosen != current) {
          arrow = kArrows[*chosen].second;
          changed = true;
        }
      }
    }
  }
  if (changed) lumivo_edit::set_outline(x.app, line);
}

// Searches depth first. For a shape with children only the children count and its own shadow is
// passed over, so an empty group gives null. The pointer refers into `shape` and lives no longer
// than it.
const lm::Shadow* first_shadow_in_tree(const lm::Shape& shape) {
  const auto* children = shape.children();
  if (!children) return shape.shadow ? &*shape.shadow : nullptr;
  for (const auto& child : *children)
    if (const lm::Shadow* found = first_shadow_in_tree(child)) return found;
  return nullptr;
}

void shadow_section(Ctx& x, const lm::Shape& first) {
  section_heading(x.f, x.c, "Schatten");
  const lm::Shadow* found = first_shadow_in_tree(first);
  bool on = found != nullptr;
  if (checkbox(x, "Schattenwurf", on)) {
    // The checkbox has already flipped `on`, so this passes the wanted state. The sliders are
    // skipped for this frame, as `found` still describes the state before the click.
    lumivo_edit::toggle_shadow(x.app, on);
    return;
  }
  if (!found) return;
  // For a group, the values shown are those of the first shadow found in it. Edits collect in this
  // copy and go out as one shadow.
  lm::Shadow shadow = *found;
  bool changed = false;
  caption(x, "Weichheit");
  changed |= slider(x, "Weichheit", shadow.blur, 0, 30, std::to_string(std::lround(shadow.blur)));
  caption(x, "Abstand|Schatten");
  changed |= slider(x, "Abstand|Schatten", shadow.distance, 0, 30, std::to_string(std::lround(shadow.distance)));
  changed |= angle_row(x, "Schattenwinkel", shadow.angle);
  if (changed) lumivo_edit::set_shadow_keyed(x.app, shadow);
}

void opacity_section(Ctx& x, const lm::Shape& first) {
  section_heading(x.f, x.c, "Deckkraft");
  float percent = first.opacity * 100;
  // The shape holds a fraction and the operation takes percent, so the slider's value is passed
  // without dividing: 0.5 is shown and sent as 50.
  if (slider(x, "Deckkraft", percent, 0, 100, percent_text(percent))) lumivo_edit::set_opacity_keyed(x.app, percent);
}

}  // namespace

std::optional<lm::Fill> fill_of_kind(const lm::Fill& current, std::size_t kind) {
  const lm::Color accent = lm::Color::theme(lm::Slot::Accent1);
  const auto* solid = std::get_if<lm::FillSolid>(&current.v);
  // A plain colour is carried over into the new fill. From a gradient, a picture or no fill, the
  // first accent is used instead.
  const lm::Color base = solid ? solid->color : accent;
  switch (kind) {
    case 0: return lm::Fill::none();
    case 1: return lm::Fill::solid(base);
    case 2: {
      lm::Gradient g;
      // Runs from the base colour to the first accent adjusted by -0.4, so even a base of plain
      // Accent1 gets two differing stops.
      g.stops = {{0.0f, base}, {1.0f, lm::Color::theme(lm::Slot::Accent1, -0.4f)}};
      g.angle = 90;
      g.radial = false;
      return lm::Fill::gradient(g);
    }
    // Covers the picture kind and any index beyond it. fill_kind_picker() takes the empty result
    // as the sign to ask for a picture.
    default: return std::nullopt;
  }
}

void style_page(Ctx& x, const lm::Shape& first) {
  const bool line_like = first.is_line_like();
  // Pictures get no quick styles but keep the fill section, while lines get neither.
  if (!line_like && !std::holds_alternative<lm::KindPicture>(first.kind.v)) quick_style_swatches(x);
  if (!line_like) {
    section_heading(x.f, x.c, "Füllung");
    fill_kind_picker(x, "fill", first.fill, 2, [&](const lm::Fill& fill) { lumivo_edit::set_fill_kind(x.app, fill); });
  }
  line_section(x, first);
  shadow_section(x, first);
  opacity_section(x, first);
}

void slide_page(Ctx& x) {
  auto& app = x.app;
  const std::size_t index = lumivo_edit::current_slide_index(app);
  // A copy, so the page draws one consistent state even after a control has changed the deck.
  // `index` ties the edits to the same slide.
  const lm::Slide slide = lumivo_edit::current_slide(app);
  text_label(x.f, tr("Folienlayout"), text_format(x.c.text, 14, true));
  std::string current;
  std::vector<std::string_view> names;
  // Stays empty when no layout has the slide's id, and the combo then shows an empty text with
  // nothing selected.
  std::optional<std::size_t> selected;
  for (std::size_t i = 0; i < app.doc.deck.layouts.size(); ++i) {
    const auto& l = app.doc.deck.layouts[i];
    names.push_back(l.name);
    if (l.id == slide.layout) {
      current = std::string(tr(l.name));
      selected = i;
    }
  }
  if (const auto chosen = combo(x, "layout", current, ImGui::GetContentRegionAvail().x, names, selected))
    app.pending.push_back(Command::index(code::kApplyLayout, app.doc.deck.layouts[*chosen].id));

  section_heading(x.f, x.c, "Hintergrund");
  // Shows the background in effect, which need not be the slide's own. A change is always set on
  // the slide itself.
  fill_kind_picker(x, "bg", app.doc.deck.effective_background(slide), 3,
                   [&](const lm::Fill& fill) { lumivo_edit::set_slide_background(app, index, fill); });
  // Both buttons need a background of the slide's own: one removes it, the other passes it on to
  // all slides.
  if (slide.background) {
    if (button(x, "Wie im Layout")) lumivo_edit::clear_slide_background(app, index);
    ImGui::SameLine(0, 6);
    if (button(x, "Für alle Folien")) lumivo_edit::set_background_all(app, slide.background);
  }
  section_heading(x.f, x.c, "Folie");
  bool hidden = slide.hidden;
  // `hidden` only feeds the box and its new value is dropped. The command carries no state, and
  // the box shows the deck's value again in the next frame.
  if (checkbox(x, "Folie überspringen", hidden)) app.pending.push_back(Command::plain(code::kHideSlide));
}

}  // namespace lumivo_ui::inspector
