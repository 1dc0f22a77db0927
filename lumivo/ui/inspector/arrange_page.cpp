// The Format tab's arrange page: stacking, alignment and distribution of a
// multi-selection; size with the aspect lock, position, rotation, flips,
// lock, name and alternative text of one shape.

#include <imgui.h>

#include <cmath>

#include "lumivo/canvas/icons.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/deck_steps.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/ui/inspector/pages.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui::inspector {

namespace {

namespace code = lumivo_edit::code;
namespace ic = lumivo_canvas;
namespace lm = lumivo_model;
using lumivo_edit::Command;

// The buttons only queue a command in app.pending; the stacking is not changed here, so the shapes
// read for this frame stay as they are.
void order_buttons(Ctx& x) {
  static constexpr std::tuple<IconPainter, std::string_view, std::uint8_t> kOrder[] = {
      {ic::paint_bring_to_front_icon, "In den Vordergrund", code::kToFront},
      {ic::paint_chevron_up_icon, "Eine Ebene nach vorne", code::kForward},
      {ic::paint_chevron_down_icon, "Eine Ebene nach hinten", code::kBackward},
      {ic::paint_send_to_back_icon, "In den Hintergrund", code::kToBack}};
  bool first = true;
  for (const auto& [icon, tip, c] : kOrder) {
    if (!first) ImGui::SameLine(0, 4);
    first = false;
    if (icon_button(x.f, x.c, icon, false, tip).clicked) x.app.pending.push_back(Command::plain(c));
  }
}

// Aligns within the common box of the selection, not the slide: shapes reaching from x 10 to 50
// and from 100 to 140 give a box from 10 to 140.
void align_buttons(Ctx& x, const std::vector<lm::Shape>& shapes) {
  // The position is cast to lumivo_edit::AlignKind, so the order must be that of the enum.
  static constexpr std::string_view kModes[] = {"Links", "Zentriert", "Rechts", "Oben", "Mitte", "Unten"};
  bool first = true;
  for (std::size_t mode = 0; mode < std::size(kModes); ++mode) {
    flow(first, ImGui::CalcTextSize(std::string(tr(kModes[mode])).c_str()).x + 10);
    first = false;
    if (!button(x, kModes[mode])) continue;
    std::vector<lm::Rect> frames;
    for (const auto& s : shapes) frames.push_back(s.frame);
    lumivo_edit::align_selected_shapes(x.app, lumivo_edit::bounding_box(frames), lumivo_edit::AlignKind(mode));
  }
  if (button(x, "Waagerecht verteilen")) lumivo_edit::distribute_selected_shapes(x.app, true);
  ImGui::SameLine(0, 6);
  if (button(x, "Senkrecht verteilen")) lumivo_edit::distribute_selected_shapes(x.app, false);
}

// Both fields work on a copy of the size; locked_size then settles the side that was not dragged,
// and the pair is written together.
void size_rows(Ctx& x, const lm::Shape& s) {
  section_heading(x.f, x.c, "Größe");
  const bool picture = std::holds_alternative<lm::KindPicture>(s.kind.v);
  auto& store = x.f.context().store();
  const gui::Id key = gui::Id::from_text("inspector-aspect");
  // Until the box is clicked for the first time, pictures start locked and other shapes unlocked.
  // After that the stored answer holds for every shape, since the key names no shape.
  bool lock = store.get<bool>(key) ? *store.get<bool>(key) : picture;
  // Taken from the frame as it was before this frame's drag; afterwards the proportion to keep
  // would be lost. A height of 0 falls back to 1 to avoid the division.
  const float ratio = s.frame.h > 0 ? s.frame.w / s.frame.h : 1;
  caption(x, "Breite / Höhe");
  const float half = (ImGui::GetContentRegionAvail().x - 4) / 2;
  SizeEdit edit{s.frame.w, s.frame.h};
  edit.w_changed = drag(x, "Breite", edit.w, 0.5f, 0, 10000, "%.1f pt", half);
  ImGui::SameLine(0, 4);
  edit.h_changed = drag(x, "Höhe", edit.h, 0.5f, 0, 10000, "%.1f pt", half);
  if (edit.w_changed || edit.h_changed) {
    edit = locked_size(edit, lock, ratio);
    // A side of nothing would scale the content by nothing, for good.
    if (edit.w > 0 && edit.h > 0) lumivo_edit::set_shape_size_keyed(x.app, edit.w, edit.h);
  }
  // Drawn after the edit, so a toggle takes effect from the next frame on.
  if (checkbox(x, "Seitenverhältnis beibehalten", lock)) store.insert(key, lock);
}

void position_rows(Ctx& x, const lm::Shape& s) {
  section_heading(x.f, x.c, "Position");
  caption(x, "X / Y");
  const float half = (ImGui::GetContentRegionAvail().x - 4) / 2;
  float px = s.frame.x, py = s.frame.y;
  // Equal limits mean no clamping, so a shape may lie at negative coordinates or beyond the slide.
  bool changed = drag(x, "X", px, 0.5f, 0, 0, "%.1f pt", half);
  ImGui::SameLine(0, 4);
  changed |= drag(x, "Y", py, 0.5f, 0, 0, "%.1f pt", half);
  if (changed) lumivo_edit::set_shape_position_keyed(x.app, px, py);
}

void rotation_row(Ctx& x, const lm::Shape& s) {
  section_heading(x.f, x.c, "Drehen");
  float rot = s.rot;
  // The angle stops at 0 and 359.9 and does not wrap round. The width of 90 leaves room for the
  // three icon buttons on the same line.
  if (drag(x, "Drehung", rot, 0.5f, 0, 359.9f, "%.1f°", 90)) lumivo_edit::set_rotation_keyed(x.app, rot);
  ImGui::SameLine(0, 8);
  if (icon_button(x.f, x.c, ic::paint_flip_horizontal_icon, s.flip_h, "Horizontal spiegeln").clicked)
    lumivo_edit::toggle_flip_h(x.app);
  ImGui::SameLine(0, 4);
  if (icon_button(x.f, x.c, ic::paint_flip_vertical_icon, s.flip_v, "Vertikal spiegeln").clicked)
    lumivo_edit::toggle_flip_v(x.app);
  ImGui::SameLine(0, 4);
  if (icon_button(x.f, x.c, ic::paint_lock_icon, s.locked, "Schützen").clicked) lumivo_edit::toggle_shape_lock(x.app);
}

// The fields edit local strings, and the shape is written only in a frame in which the text
// changed.
void name_rows(Ctx& x, const lm::Shape& s) {
  section_heading(x.f, x.c, "Name und Beschreibung");
  std::string name = s.name;
  if (text_field(x, "shapename", name, 1, "", "Name")) lumivo_edit::set_shape_name_keyed(x.app, name);
  std::string alt = s.alt;
  if (text_field(x, "shapealt", alt, 4, "Alternativtext", "Alternativtext"))
    lumivo_edit::set_alt_text_keyed(x.app, alt);
}

}  // namespace

// Fits the other side to the one that was changed. With a ratio of 2, a width dragged to 300 gives
// a height of 150, and a height dragged to 80 gives a width of 160.
SizeEdit locked_size(SizeEdit edit, bool lock, float ratio) {
  // Written as !(ratio > 0) so that NaN is refused along with zero and negative ratios; the size
  // then passes through unchanged.
  if (!lock || !(ratio > 0) || !std::isfinite(ratio)) return edit;
  if (edit.w_changed) {
    edit.h = edit.w / ratio;
    // If both sides changed in one frame the width decides, and is computed back from the new
    // height so that the pair fits the ratio.
    if (edit.h_changed) edit.w = edit.h * ratio;
  } else if (edit.h_changed) {
    edit.w = edit.h * ratio;
  }
  return edit;
}

void arrange_page(Ctx& x, const std::vector<lm::Shape>& shapes) {
  // Also guards the front() below.
  if (shapes.empty()) return;
  section_heading(x.f, x.c, "Ebene");
  order_buttons(x);
  if (shapes.size() > 1) {
    section_heading(x.f, x.c, "Ausrichten");
    align_buttons(x, shapes);
    if (button(x, "Gruppieren")) x.app.pending.push_back(Command::plain(code::kGroup));
    // The rows below describe a single shape and would be ambiguous for several.
    return;
  }
  const lm::Shape& s = shapes.front();
  // The kind is tested first, so the button is drawn only for a group.
  if (std::holds_alternative<lm::KindGroup>(s.kind.v) && button(x, "Gruppierung aufheben"))
    x.app.pending.push_back(Command::plain(code::kUngroup));
  size_rows(x, s);
  position_rows(x, s);
  rotation_row(x, s);
  name_rows(x, s);
}

}  // namespace lumivo_ui::inspector
