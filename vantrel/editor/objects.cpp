// Pictures and tables at the caret.

#include <algorithm>
#include <cmath>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/doc/table.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

// The undo step is pushed before the selection goes, so one undo brings back both the removed text
// and the state before the picture. The head is read after the deletion, as an earlier offset
// could point into removed text.
void Editor::insert_picture(PicturePtr picture) {
  push_edit_step();
  delete_selection();
  DocPos h = selection.head;
  DocPos at = vantrel_doc::insert_picture_run(document.body, h.para, h.offset, std::move(picture));
  set_caret(at.para, at.offset);
  mark_edited();
}

void Editor::insert_table(std::uint32_t rows, std::uint32_t cols) {
  push_edit_step();
  delete_selection();
  DocPos h = selection.head;
  bool was_cell = document.body[h.para].cell.has_value();
  std::size_t first = vantrel_doc::insert_table(document, h.para, h.offset, rows, cols);
  // A table counts as made when the returned paragraph is in a cell and is either another
  // paragraph than the caret's or one that was no cell before. With the caret in a cell of
  // paragraph 3, a returned 3 means no new table, and the caret stays.
  bool made = first < document.body.size() && document.body[first].cell && (first != h.para || !was_cell);
  if (made) set_caret(first, 0);
  else set_caret(h.para, h.offset);
  mark_edited();
}

std::optional<std::pair<DocPos, PicturePtr>> Editor::selected_picture() const {
  const DocPos a = selection.anchor, b = selection.head;
  if (a.para != b.para || a.para >= document.body.size()) return std::nullopt;
  std::size_t lo = std::min(a.offset, b.offset), hi = std::max(a.offset, b.offset);
  if (hi - lo != 1) return std::nullopt;
  std::size_t start = 0;
  for (const auto& run : document.body[a.para].runs) {
    std::size_t len = run.char_len();
    // A picture fills one character, so its run must start exactly at the lower offset. Empty runs
    // are skipped, as one lying at that offset would otherwise end the search before the picture.
    if (len > 0 && start == lo) {
      if (run.picture) return std::pair{DocPos{a.para, lo}, run.picture};
      return std::nullopt;
    }
    start += len;
  }
  return std::nullopt;
}

bool Editor::resize_picture(float width) {
  auto sel = selected_picture();
  if (!sel || !std::isfinite(width)) return false;
  const auto& pic = *sel->second;
  // The floor of 8 keeps the clamp's upper bound from falling below its lower one when the margins
  // leave no room.
  float text_w = std::max(document.page_width - document.margin_left - document.margin_right, 8.f);
  // Written as a negation so that a NaN width is refused along with zero; the height below divides
  // by it.
  if (!(pic.width > 0)) return false;
  float w = std::clamp(width, 8.f, text_w);
  if (std::abs(w - pic.width) < 0.05f) return false;
  float h = w * pic.height / pic.width;
  // The same picture at another size; a floating one stays where it floats.
  auto resized = std::make_shared<vantrel_doc::Picture>(pic);
  resized->width = w;
  resized->height = h;
  // Pushed after the last refusal, so a call that returns false leaves no undo step.
  push_edit_step();
  Paragraph& p = document.body[sel->first.para];
  // The two splits cut out the single character at the offset, so the run replaced holds the
  // picture alone.
  std::size_t r = p.split_at(sel->first.offset);
  p.split_at(sel->first.offset + 1);
  if (r < p.runs.size()) p.runs[r].picture = resized;
  mark_edited();
  return true;
}

void Editor::table_command(std::uint8_t code) {
  clamp_selection();
  DocPos h = selection.head;
  // Checked before the undo step and before the cast to TableOp: codes 0 to 6 pass, and the caret
  // must be in a cell.
  if (!document.body[h.para].cell || code > 6) return;
  push_edit_step();
  DocPos at = vantrel_doc::table_edit(document, h.para, h.offset, vantrel_doc::TableOp(code));
  set_caret(at.para, at.offset);
  mark_edited();
}

}  // namespace vantrel_editor
