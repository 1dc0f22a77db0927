#pragma once
// Text fields on our own text engine: every Unicode character survives (ImGui's
// fields hold 16-bit characters). The editing rules live in `apply_edit_event`
// so they can be tested without drawing; `text_input` is the widget that
// draws a field and feeds it the frame's events.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/text_layout.hpp"

namespace gui {

struct TextEditOptions {
  bool multiline = false;
  bool password = false;
  // Tab (without Shift) types a tab character instead of moving the focus
  // on: for fields whose text is tab-separated.
  bool tab_types = false;
  std::optional<std::size_t> char_limit;  // in Unicode scalar values
};

// The field's state between frames; positions are scalar indices.
struct TextEditState {
  std::size_t cursor = 0;
  std::size_t anchor = 0;  // the other end of the selection
  std::string preedit;     // input-method composition shown at the cursor
  struct Snapshot {
    std::string text;
    std::size_t cursor = 0, anchor = 0;
  };
  std::vector<Snapshot> undo;
  std::vector<Snapshot> redo;
  bool typing = false;  // the last change was typing, which undo groups
  // What the history belongs to: the text as the field left it, the owner
  // it was drawn for, and where and when it was last drawn. A text the
  // program replaced, another owner or a field that was gone (its form
  // closed) starts the history afresh (see TextInputOptions::owner).
  std::string seen;
  Id owner;
  ViewportId drawn_in;
  std::uint64_t drawn_frame = 0;
  float scroll_x = 0;
  float scroll_y = 0;
  // The caret position last scrolled into view: the view follows the caret
  // when it moves, and otherwise stays where the wheel put it.
  std::size_t followed = static_cast<std::size_t>(-1);
  // A one-line field of a long text lays out only the part around the
  // caret, these scalar indices; scroll_x counts from the part's start.
  std::size_t part_first = 0;
  std::size_t part_end = 0;
  // Kept for `seen` (none once it changes), so that a frame in which the
  // text stays as it was walks none of it: its length in scalars and the
  // bytes of the part.
  std::optional<std::size_t> seen_length;
  std::size_t part_byte_first = 0, part_byte_end = 0;

  bool has_selection() const { return cursor != anchor; }
  std::size_t sel_min() const { return std::min(cursor, anchor); }
  std::size_t sel_max() const { return std::max(cursor, anchor); }
};

struct EditOutcome {
  bool used = false;       // the event belonged to the field
  bool changed = false;    // the text changed
  bool submitted = false;  // Enter in a one-line field
  std::optional<std::string> copied;  // text for the clipboard (copy, cut)
};

// Applies one event. `galley` (the field's current layout) serves moves by
// row; without it rows are the text's lines.
EditOutcome apply_edit_event(std::string& text, TextEditState& state, const Event& event,
                             const TextEditOptions& options, const Galley* galley = nullptr);

// Grapheme and word boundaries of a UTF-8 text, as scalar indices.
std::size_t next_grapheme(std::string_view text, std::size_t index);
std::size_t prev_grapheme(std::string_view text, std::size_t index);
std::size_t next_word(std::string_view text, std::size_t index);
std::size_t prev_word(std::string_view text, std::size_t index);

struct TextInputOptions {
  TextEditOptions edit;
  std::string hint;          // shown while the field is empty
  float width = 0;           // 0: the available width
  int rows = 1;              // visible rows of a multi-line field
  float height = 0;          // > 0: the field's height in pixels instead of `rows`
  TextFormat format;         // family, size and colour of the text
  Color32 hint_color{128, 128, 128, 255};
  Color32 selection_color{120, 160, 230, 110};
  Margin margin = Margin::same(4);  // between the frame and the text
  bool frame = true;                // fill and border; off for fields inside other boxes
  std::optional<Color32> fill{Color32{255, 255, 255, 255}};
  Color32 border{160, 160, 160, 255};
  Color32 border_focused{60, 110, 200, 255};
  float border_width = 1;
  float corner_radius = 3;
  bool enabled = true;
  std::string label;  // the name the accessibility record gets (else the hint)
  // What the bound text belongs to (a mail being written, a slide): when it
  // changes, the field's undo history starts afresh. With an owner the
  // history lasts while the owner stays, also while the field is left or
  // hidden; without one it lasts while the field keeps the keyboard focus,
  // since a field the user left may be bound to another text next.
  Id owner;
  // Multi-line fields: styles one line (without its line feed) by sections
  // whose byte offsets count from the line's start, over `format`. The field
  // then lays its text out line by line, and again only for lines that
  // changed, so that long texts stay quick to edit.
  std::function<void(std::string_view line, std::vector<LayoutSection>& sections)> line_styler;
};

struct TextInputResponse {
  bool changed = false;
  bool submitted = false;
  bool has_focus = false;
  bool gained_focus = false;
  bool lost_focus = false;
  bool hovered = false;
  Rect rect;
  std::size_t cursor = 0, anchor = 0;  // the selection after this frame, scalar indices
};

// A text field at ImGui's cursor position. `id` must be unique in the window.
TextInputResponse text_input(Frame& frame, std::string_view id, std::string& text,
                             const TextInputOptions& options = {});
// Gives the keyboard focus to the field `id` (or takes it from every field).
void focus_text_input(Context& ctx, std::optional<std::string_view> id);
bool text_input_has_focus(Context& ctx, std::string_view id);
// Puts the caret of the field `id` at scalar index `index` (at most the
// length of its text) with nothing selected, as a program does when it
// hands the focus to a field whose text it has just set.
void place_text_input_caret(Context& ctx, std::string_view id, std::size_t index);
// Selects from `anchor` to `cursor` (scalar indices, clamped to the text when
// the field is next drawn), as after a program changed the text around it.
void select_text_input(Context& ctx, std::string_view id, std::size_t anchor, std::size_t cursor);
// The program changed the field's text from `before` to `after` on the
// user's behalf (a toolbar inserting markup): one undo step takes it back.
// Any other change of the text from outside starts the history afresh, so
// that undo never brings back a text the field no longer holds.
void record_text_input_edit(Context& ctx, std::string_view id, std::string_view before, std::string_view after);
// Forgets the field's edit state with its undo history, whose texts are
// overwritten first (a password field that is done with).
void forget_text_input(Context& ctx, std::string_view id);
// True while any of our text fields holds the keyboard focus (shortcuts that
// would steal its keys check this).
bool any_text_input_has_focus(Context& ctx);
// The window whose field or control holds the focus; none when nothing does.
// A program with several windows asks it so that a dialog field focused in
// one window does not take the keys of another.
std::optional<ViewportId> text_input_focus_viewport(Context& ctx);

}  // namespace gui
