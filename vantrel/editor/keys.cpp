// Keys and typed text: caret moves, Tab, Escape, the Enter family,
// Backspace and Delete, smart quotes and list autoformat.

#include <algorithm>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/table.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

using vantrel_doc::clamp_pos;

namespace {

// At offset 0 the caret goes to the end of the previous paragraph, which counts as one step; at
// the document start it stays put.
DocPos char_left(const Document& d, DocPos h) {
  if (h.offset > 0) return {h.para, h.offset - 1};
  if (h.para > 0) return {h.para - 1, d.body[h.para - 1].char_len()};
  return h;
}

DocPos char_right(const Document& d, DocPos h) {
  // Counted no further than the character after the caret.
  if (d.body[h.para].char_len_up_to(h.offset + 1) > h.offset) return {h.para, h.offset + 1};
  if (h.para + 1 < d.body.size()) return {h.para + 1, 0};
  return h;
}

}  // namespace

// A quote opens at a paragraph start, after white space or after one of ( [ { - /, and closes
// otherwise, so the ' in "don't" becomes U+2019. German and Polish open with the low forms, and
// German closes a double quote with U+201C, which opens one in English.
char32_t smart_quote(const Editor& e, bool dbl, std::optional<char32_t> prev) {
  bool open = !prev || platform::is_white_space(*prev) || std::u32string_view(U"([{-/").find(*prev) != std::u32string_view::npos;
  bool low = e.language == 1 || e.language == 3;
  if (dbl) {
    if (open) return low ? U'\u201E' : U'\u201C';
    return e.language == 1 ? U'\u201C' : U'\u201D';
  }
  if (open) return low ? U'\u201A' : U'\u2018';
  return U'\u2019';
}

bool Editor::handle_keys(EditKey key, KeyMods mods, const LayoutQueries* layout) {
  // The code below indexes the body with the head's paragraph, so the selection has to be valid
  // first.
  clamp_selection();
  const bool shift = mods.shift, ctrl = mods.ctrl || mods.command;
  // Without Shift the anchor follows the head and the selection collapses; with Shift it stays and
  // the selection grows or shrinks. A move also drops the pending format, which was chosen for the
  // old caret, and resets undo merging. Up and Down pass keep_goal to retain both goal_x and the
  // pending format.
  auto move = [&](DocPos target, bool keep_goal = false) {
    target = clamp_pos(document, target.para, target.offset);
    selection.head = target;
    if (!shift) selection.anchor = target;
    if (!keep_goal) {
      goal_x.reset();
      pending_format.reset();
    }
    scroll_to_caret = true;
    history.reset_merge();
  };
  const DocPos h = selection.head;
  auto [start, end] = ordered_selection();
  switch (key) {
    case EditKey::ArrowLeft:
      if (ctrl) move(vantrel_doc::word_boundary(document.body, h.para, h.offset, false));
      else if (!shift && !selection.empty()) move(start);
      else move(char_left(document, h));
      return true;
    case EditKey::ArrowRight:
      if (ctrl) move(vantrel_doc::word_boundary(document.body, h.para, h.offset, true));
      else if (!shift && !selection.empty()) move(end);
      else move(char_right(document, h));
      return true;
    case EditKey::ArrowUp:
    case EditKey::ArrowDown: {
      bool down = key == EditKey::ArrowDown;
      if (ctrl) {
        if (down) move({std::min(h.para + 1, document.body.size() - 1), 0});
        else move(h.offset > 0 ? DocPos{h.para, 0} : DocPos{h.para > 0 ? h.para - 1 : 0, 0});
        return true;
      }
      auto caret = layout ? layout->caret_rect(h.para, h.offset) : std::nullopt;
      if (!caret) {
        move(down ? document.end_pos() : DocPos{h.para, 0});
        return true;
      }
      // The x of the first vertical move is reused by the following ones: a caret at 300 that
      // passes through a short line returns to 300 on the next long one.
      float x = goal_x.value_or(caret->x0);
      auto to = layout->line_move(h.para, h.offset, x, down);
      // With no further line, Down goes to the end of the document and Up to the start of the
      // paragraph.
      move(to ? *to : down ? document.end_pos() : DocPos{h.para, 0}, true);
      goal_x = x;
      return true;
    }
    case EditKey::Home:
    case EditKey::End: {
      if (ctrl) {
        move(key == EditKey::Home ? DocPos{0, 0} : document.end_pos());
        return true;
      }
      auto lines = layout ? layout->lines(h.para) : std::vector<LineSpan>{};
      if (lines.empty()) {
        // Moving to the same place still collapses the selection when Shift is up.
        move(h);
        return true;
      }
      const LineSpan* line = &lines.back();
      // With lines {0, 10} and {10, 8}, offset 14 lies in the second, so Home gives 10 and End
      // gives 18. The upper bound is inclusive, so the position after the last character has a
      // line too; an offset shared by two lines takes the earlier one.
      for (const auto& l : lines)
        if (h.offset >= l.start && h.offset <= l.start + l.count) {
          line = &l;
          break;
        }
      move({h.para, key == EditKey::Home ? line->start : line->start + line->count});
      return true;
    }
    case EditKey::PageUp:
    case EditKey::PageDown: {
      bool down = key == EditKey::PageDown;
      auto caret = layout ? layout->caret_rect(h.para, h.offset) : std::nullopt;
      float x = caret ? caret->x0 : 0.f;
      if (auto to = layout ? layout->screen_move(h.para, h.offset, x, down) : std::nullopt) {
        move(*to);
        return true;
      }
      // When the layout gives no screen move, up to 30 single line moves stand in for it, stopping
      // early at the last line reachable. Without a layout the caret stays where it is.
      DocPos at = h;
      for (int i = 0; layout && i < 30; ++i) {
        auto to = layout->line_move(at.para, at.offset, x, down);
        if (!to) break;
        at = *to;
      }
      move(at);
      return true;
    }
    case EditKey::Escape:
      if (ctrl) return true;
      // In a header or footer Escape returns to the body; only in the body does it collapse the
      // selection, to its head.
      if (story != Story::Body) set_story(Story::Body, 0);
      else selection.anchor = selection.head;
      return true;
    case EditKey::Tab: {
      const Paragraph& p = std::as_const(document.body)[h.para];
      if (p.cell) {
        // The step is recorded first because table_tab receives the document itself and may change
        // it.
        push_edit_step();
        if (auto sel = vantrel_doc::table_tab(document, h.para, h.offset, shift)) {
          selection.anchor = clamp_pos(document, sel->anchor.para, sel->anchor.offset);
          selection.head = clamp_pos(document, sel->head.para, sel->head.offset);
          mark_edited();
        }
        return true;
      }
      // Tab changes the list level only at the paragraph start or with a selection. Elsewhere in
      // the item it types a tab character, and Shift+Tab does nothing.
      if (p.list && (h.offset == 0 || !selection.empty())) {
        change_indent(shift ? -1 : 1);
        return true;
      }
      if (!shift) type_text("\t");
      return true;
    }
    case EditKey::Backspace: backspace(ctrl); return true;
    case EditKey::Delete: delete_forward(ctrl); return true;
    case EditKey::Enter:
      // Ctrl is tested before Shift, so Ctrl+Shift+Enter inserts a page break.
      if (ctrl) insert_page_break();
      else if (shift) insert_line_break();
      else enter();
      return true;
    default: return false;
  }
}

void Editor::type_text(std::string_view text) {
  if (text.empty()) return;
  // Recorded before delete_selection, so undoing the typing also brings back the text it replaced.
  record_step(vantrel_doc::kStepTyping);
  delete_selection();
  DocPos h = selection.head;
  // The character before the caret alone: a paragraph of megabytes is not
  // decoded for each key.
  std::optional<char32_t> prev;
  if (h.offset > 0)
    if (const std::u32string c = platform::decode_utf8_lossy(std::as_const(document.body)[h.para].text_between(h.offset - 1, h.offset));
        !c.empty())
      prev = c.front();
  std::string insert;
  for (char32_t c : platform::decode_utf8_lossy(text)) {
    if (smart_quotes && (c == U'"' || c == U'\'')) c = smart_quote(*this, c == U'"', prev);
    // The converted character becomes the context of the next one: "a" typed in one call at a
    // paragraph start has no predecessor for its first quote, which opens, while the second
    // follows the letter and closes.
    prev = c;
    platform::append_utf8(insert, c);
  }
  // A pending format applies to one insertion only; after that, text takes the format found at the
  // caret.
  RunFormat format = pending_format ? *pending_format : std::as_const(document.body)[h.para].format_at(h.offset);
  pending_format.reset();
  DocPos at = vantrel_doc::insert_text(document, h.para, h.offset, insert, format);
  at = clamp_pos(document, at.para, at.offset);
  selection = {at, at};
  goal_x.reset();
  const Paragraph& p = std::as_const(document.body)[at.para];
  // Only a space typed on its own triggers a list, and the longest marker with its space, "1. ",
  // has 3 characters. Table cells and paragraphs already in a list are left alone.
  if (insert == " " && auto_lists && !p.list && !p.cell && at.offset <= 3) {
    std::string head = p.text_between(0, at.offset);
    std::optional<vantrel_doc::ListKind> kind;
    if (head == "* " || head == "- ") kind = vantrel_doc::ListKind::Bullet;
    if (head == "1. " || head == "1) ") kind = vantrel_doc::ListKind::Numbered;
    if (kind) {
      // A second step, taken while the marker is still in the text, lets one undo turn the list
      // back into the typed "1. ".
      push_edit_step();
      vantrel_doc::delete_range(document, {at.para, 0}, at);
      document.body[at.para].list = vantrel_doc::ListInfo{*kind, 0};
      DocPos s = clamp_pos(document, at.para, 0);
      selection = {s, s};
      goal_x.reset();
    }
  }
  mark_edited();
}

}  // namespace vantrel_editor
