/*
 * Turns one RunProperty into an edit of the selected text, shapes or typing style. The variant is
 * dispatched in two ways: as a rule that rewrites a single RunStyle, used for whole shapes and for
 * the typing style, and as a direct setter over a character range. The entry point chooses between
 * them from the text edit in the state and whether its range is empty. Both dispatch tables must
 * treat a property alike, or the same command would act differently on a shape and on selected
 * characters.
 */
#include "lumivo/app/format.hpp"

#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/undo.hpp"

namespace lumivo_app {
namespace {

namespace rp = run_property;
namespace le = lumivo_edit;

// Merges the lambdas' call operators into one overload set, so std::visit picks the handler by the
// alternative's type. With no catch-all handler, an alternative added to RunProperty fails to
// compile until both visits handle it.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

lumivo_edit::RunChange style_rule(const RunProperty& property) {
  return std::visit(
      Overloaded{
          [](const rp::Font& p) { return le::font_change(p.name); },
          [](const rp::Size& p) { return le::size_change(p.points); },
          [](const rp::SizeStep& p) { return le::size_step_change(p.grow); },
          [](const rp::Bold& p) { return le::bold_change(p.shown); },
          [](const rp::Italic& p) { return le::italic_change(p.shown); },
          [](const rp::Underline& p) { return le::underline_change(p.shown); },
          [](const rp::Strike& p) { return le::strike_change(p.shown); },
          [](const rp::TextColor& p) { return le::color_change(p.color); },
          [](const rp::Highlight& p) { return le::highlight_change(p.color); },
          [](const rp::Superscript& p) { return le::superscript_change(p.shown); },
          [](const rp::Subscript& p) { return le::subscript_change(p.shown); },
          [](const rp::Spacing& p) { return le::spacing_change(p.points); },
          [](const rp::Caps& p) { return le::caps_change(p.on); },
          [](const rp::Clear&) { return le::clear_formatting_change(); },
      },
      property);
}

// Works on the body alone and records no undo step, so the caller must take the snapshot first.
void apply_in_range(lumivo_model::TextBody& body, std::size_t a, std::size_t b, const RunProperty& property) {
  std::visit(Overloaded{
                 [&](const rp::Font& p) { le::set_font_in_range(body, a, b, p.name); },
                 [&](const rp::Size& p) { le::set_size_in_range(body, a, b, p.points); },
                 [&](const rp::SizeStep& p) { le::step_size_in_range(body, a, b, p.grow); },
                 [&](const rp::Bold& p) { le::set_bold_in_range(body, a, b, p.shown); },
                 [&](const rp::Italic& p) { le::set_italic_in_range(body, a, b, p.shown); },
                 [&](const rp::Underline& p) { le::set_underline_in_range(body, a, b, p.shown); },
                 [&](const rp::Strike& p) { le::set_strike_in_range(body, a, b, p.shown); },
                 [&](const rp::TextColor& p) { le::set_color_in_range(body, a, b, p.color); },
                 [&](const rp::Highlight& p) { le::set_highlight_in_range(body, a, b, p.color); },
                 [&](const rp::Superscript& p) { le::toggle_superscript_in_range(body, a, b, p.shown); },
                 [&](const rp::Subscript& p) { le::toggle_subscript_in_range(body, a, b, p.shown); },
                 [&](const rp::Spacing& p) { le::set_spacing_in_range(body, a, b, p.points); },
                 [&](const rp::Caps& p) { le::set_caps_in_range(body, a, b, p.on); },
                 [&](const rp::Clear&) { le::clear_formatting_in_range(body, a, b); },
             },
             property);
}

void set_run_property(lumivo_edit::EditState& s, const RunProperty& property) {
  const le::RunChange rule = style_rule(property);
  if (!s.text_edit) {
    // edit_selected_shapes copies nothing itself; the ids are read before
    // the document changes, so the copy is not needed here.
    le::edit_selected_shapes(s, [&](lumivo_model::Shape& shape) { le::apply_run_change_to_shape(shape, rule); });
    return;
  }
  // A copy, so the range and typing style read below stay as they were on entry, whatever the
  // calls do to the state.
  const le::TextEditState edit = *s.text_edit;
  const std::size_t start = edit.lo(), end = edit.hi();
  // Offsets 3 and 7 change characters 3 to 6; equal offsets are a caret and fall through.
  if (start < end) {
    le::push_undo_snapshot_plain(s);
    if (auto* body = le::edited_text_body_mut(s)) apply_in_range(*body, start, end, property);
    return;
  }
  // Only a caret: the change waits in the style of the next typed text.
  lumivo_model::RunStyle base;
  // Starting from the waiting style lets choices add up: bold, then italic at the same caret keeps
  // both.
  if (edit.typing_style)
    base = *edit.typing_style;
  else if (const auto* body = le::edited_text_body(s))
    base = body->style_at(start);
  rule(base);
  // Written to the state itself, since `edit` is only a copy.
  s.text_edit->typing_style = std::move(base);
}

}  // namespace lumivo_app
