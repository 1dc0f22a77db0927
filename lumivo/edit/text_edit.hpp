#pragma once
// The text being edited on the canvas: which text of which shape, the caret
// and the selection anchor (character positions of the text body: Unicode
// scalar values, one position per paragraph break), the style of the next
// typed characters; and the lookups every text command goes through.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;
class EditHost;

// Which text of a shape is edited (and searched).
struct TextTarget {
  struct ShapeText {
    friend bool operator==(const ShapeText&, const ShapeText&) = default;
  };
  struct TableCell {
    std::uint64_t row = 0;
    std::uint64_t col = 0;
    friend bool operator==(const TableCell&, const TableCell&) = default;
  };
  std::variant<ShapeText, TableCell> v;

  static TextTarget shape_text() { return {ShapeText{}}; }
  static TextTarget table_cell(std::uint64_t row, std::uint64_t col) { return {TableCell{row, col}}; }
  const TableCell* cell() const { return std::get_if<TableCell>(&v); }
  friend bool operator==(const TextTarget&, const TextTarget&) = default;
};

struct TextEditState {
  TextTarget target;
  std::optional<lumivo_model::RunStyle> typing_style;  // for the next typed text
  std::uint64_t shape_id = 0;  // on the current slide, at top level or in a group
  std::uint64_t caret = 0;     // the moving end of the selection
  std::uint64_t anchor = 0;    // the fixed end; equal to caret without a selection
  double caret_time = 0;       // toolkit input time when the caret was placed (blink)

  std::uint64_t lo() const { return caret < anchor ? caret : anchor; }
  std::uint64_t hi() const { return caret < anchor ? anchor : caret; }
};

// The cells of a table the canvas selected by dragging over them.
struct TableCellRange {
  bool active = false;
  std::uint64_t anchor_row = 0, anchor_col = 0;
  std::uint64_t shape_id = 0;
  std::uint64_t focus_row = 0, focus_col = 0;
};

// Starts editing a shape's text: a plain geometry shape without text gets an
// empty, centred body first (18 pt body font in Lt1); the selection becomes
// the shape; caret and anchor at the end (caret_at_end) or the whole text
// selected. No undo step: the new body joins the next edit's snapshot.
void begin_text_edit(EditState& s, const EditHost& host, std::uint64_t shape_id, TextTarget target,
                     bool caret_at_end);

// The edited text body (the shape's or the table cell's), found on the
// current slide; none when nothing is edited or it does not exist. The
// writing lookup never reaches past the deck (an index out of range gives
// none).
const lumivo_model::TextBody* edited_text_body(const EditState& s);
lumivo_model::TextBody* edited_text_body_mut(EditState& s);

// The style the format controls show and the toggles read: the typing
// style; else the style of the first selected character, or of the one
// before a bare caret; without text editing the first run (or paragraph
// mark) of the first selected shape's text; else every field unset.
lumivo_model::RunStyle current_run_style(const EditState& s);
// The given style, else current_run_style when the first selected shape has
// text, else none.
std::optional<lumivo_model::RunStyle> style_for_painter(std::optional<lumivo_model::RunStyle> given,
                                                        const EditState& s);

// "line", "arc" and the four connectors, exactly (case and spaces count).
bool is_line_preset_name(std::string_view preset);

// Types the text at the caret of the edited text, over the selection, in the
// typing style (else the style of the first replaced character, or of the
// one before the caret); typing into one shape within 1.5 s is one undo
// step. The typing style is used up; the caret's time becomes the input
// time when one is given (so it shows at once). Nothing when no text is
// edited; when the edited text is gone the step is still taken and the
// caret goes to 0.
void type_text(EditState& s, std::string_view text, std::optional<double> input_time = std::nullopt);

// The characters [min(caret, anchor), max(caret, anchor)) of the edited
// text; none when nothing is edited or the text is not found.
std::optional<std::string> selected_edit_text(const EditState& s);

}  // namespace lumivo_edit
