// Edits at the caret: Enter, line and page breaks, Backspace and Delete,
// replacing the selection and placing the caret.

#include <algorithm>
#include <utility>

#include "vantrel/doc/edit.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

using vantrel_doc::clamp_pos;
using vantrel_doc::delete_range;

namespace {
// Two paragraphs outside tables count as the same cell; one inside and one outside do not.
// delete_forward relies on this to join no paragraphs across a cell border.
bool same_cell(const Paragraph& a, const Paragraph& b) {
  if (!a.cell && !b.cell) return true;
  return a.cell && b.cell && *a.cell == *b.cell;
}
}  // namespace

// Clamps the position before using it and collapses the selection onto it. The edits below finish
// here, so a goal_x from an earlier move does not outlive them.
void Editor::set_caret(std::size_t para, std::size_t offset) {
  DocPos p = clamp_pos(document, para, offset);
  selection = {p, p};
  goal_x.reset();
  scroll_to_caret = true;
}

// Neither records a step nor marks the document as edited: callers record before it and mark after
// it. It leaves a collapsed selection, whose head callers use as the place to insert or split.
void Editor::delete_selection() {
  clamp_selection();
  auto [a, b] = ordered_selection();
  DocPos at = delete_range(document, a, b);
  selection = {at, at};
}

void Editor::enter() {
  push_edit_step();
  delete_selection();
  Paragraph& p = document.body[selection.head.para];
  // Enter in an empty list item ends the list instead of adding another item. The test comes after
  // the deletion, so an item emptied by it counts too, and a paragraph without runs passes as
  // empty.
  if (p.list && std::all_of(p.runs.begin(), p.runs.end(), [](const auto& r) { return r.text.empty(); })) {
    p.list.reset();
    mark_edited();
    return;
  }
  DocPos at = vantrel_doc::split_paragraph(document, selection.head.para, selection.head.offset);
  set_caret(at.para, at.offset);
  mark_edited();
}

void Editor::insert_line_break() {
  record_step(vantrel_doc::kStepTyping);
  delete_selection();
  const DocPos h = selection.head;
  // The new text takes the format at the caret, looked up after the deletion and through a const
  // body because it is only read.
  DocPos at = vantrel_doc::insert_text(document, h.para, h.offset, "\n",
                                       std::as_const(document.body)[h.para].format_at(h.offset));
  set_caret(at.para, at.offset);
  mark_edited();
}

void Editor::insert_page_break() {
  push_edit_step();
  delete_selection();
  DocPos at = selection.head;
  // An empty paragraph takes the break itself. The first paragraph is split even when empty, so
  // the break goes to the paragraph after it.
  if (!document.body[at.para].is_empty() || at.para == 0)
    at = vantrel_doc::split_paragraph(document, at.para, at.offset);
  document.body[at.para].page_break_before = true;
  set_caret(at.para, at.offset);
  mark_edited();
}

void Editor::backspace(bool word) {
  record_step(vantrel_doc::kStepDeleting);
  clamp_selection();
  if (!selection.empty()) {
    delete_selection();
    mark_edited();
    return;
  }
  DocPos h = selection.head;
  DocPos at;
  if (h.offset > 0) {
    DocPos start = word ? vantrel_doc::word_boundary(document.body, h.para, h.offset, false) : DocPos{h.para, h.offset - 1};
    // A word boundary may lie in an earlier paragraph; stopping at offset 0 keeps this press from
    // joining paragraphs. The next press, at the start, goes through backspace_at_start.
    if (start.para != h.para) start = {h.para, 0};
    at = delete_range(document, start, h);
  } else {
    at = vantrel_doc::backspace_at_start(document, h.para);
  }
  set_caret(at.para, at.offset);
  mark_edited();
}

void Editor::delete_forward(bool word) {
  record_step(vantrel_doc::kStepDeleting);
  clamp_selection();
  if (!selection.empty()) {
    delete_selection();
    mark_edited();
    return;
  }
  DocPos h = selection.head;
  // Read only, and counted no further than the caret: Delete in a paragraph
  // of megabytes costs what it deletes.
  const vantrel_doc::ParagraphList& body = document.body;
  DocPos at = h;
  // True when a character follows the caret: in a paragraph of 10, offset 4 gives 5 > 4, while
  // offset 10 gives 10 and fails.
  if (body[h.para].char_len_up_to(h.offset + 1) > h.offset) {
    DocPos end = word ? vantrel_doc::word_boundary(body, h.para, h.offset, true) : DocPos{h.para, h.offset + 1};
    if (end.para != h.para) end = {h.para, body[h.para].char_len()};
    at = delete_range(document, h, end);
  } else if (h.para + 1 < body.size() && same_cell(body[h.para], body[h.para + 1])) {
    // At the end of a paragraph the range covers just the paragraph border, so the next one is
    // joined on. Before another cell nothing is deleted.
    at = delete_range(document, h, {h.para + 1, 0});
  }
  set_caret(at.para, at.offset);
  mark_edited();
}

void Editor::replace_selection(std::string_view text) {
  push_edit_step();
  delete_selection();
  const DocPos h = selection.head;
  DocPos at =
      vantrel_doc::insert_text(document, h.para, h.offset, text, std::as_const(document.body)[h.para].format_at(h.offset));
  set_caret(at.para, at.offset);
  mark_edited();
}

// Looks only at the head of the selection and returns copies of one run's text and link target.
std::optional<std::pair<std::string, std::string>> Editor::link_at_caret() const {
  DocPos h = clamp_pos(document, selection.head.para, selection.head.offset);
  std::size_t start = 0;
  for (const auto& run : document.body[h.para].runs) {
    std::size_t end = start + run.char_len();
    // Both ends count, so a caret right behind a link still finds it: a link of 4 characters after
    // 3 plain ones matches offsets 3 to 7. Where two links meet, the earlier one wins.
    if (run.format.link && h.offset >= start && h.offset <= end) return std::pair{std::string(run.text), run.format.link->str()};
    start = end;
  }
  return std::nullopt;
}

}  // namespace vantrel_editor
