// Find and replace over the edited story; matches are recomputed when the
// document's revision has moved on.

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

// Storing the revision ties the list to the text it was found in. The current match is the first
// in the list that starts at or after the selection's start. If none does, index 0 is taken, so
// the search wraps. No matches leaves find_current empty.
void Editor::refresh_find_matches() {
  find_matches = vantrel_doc::find_all(document.body, find_query, match_case);
  find_revision = revision;
  DocPos start = ordered_selection().first;
  find_current.reset();
  for (std::size_t i = 0; i < find_matches.size(); ++i)
    if (find_matches[i].first >= start) {
      find_current = i;
      break;
    }
  if (!find_current && !find_matches.empty()) find_current = 0;
}

namespace {
void select_current(Editor& e) {
  if (!e.find_current || *e.find_current >= e.find_matches.size()) return;
  const auto& m = e.find_matches[*e.find_current];
  e.selection.anchor = vantrel_doc::clamp_pos(e.document, m.first.para, m.first.offset);
  e.selection.head = vantrel_doc::clamp_pos(e.document, m.second.para, m.second.offset);
  e.scroll_to_caret = true;
}
}  // namespace

void Editor::find_step(bool backwards) {
  std::size_t n = find_matches.size();
  // The list is stepped only while the revision is unchanged. After an edit it is rebuilt, and the
  // match chosen by the rebuild is selected without a further step.
  if (find_revision == revision && n > 0) {
    if (!find_current) find_current = 0;
    else find_current = backwards ? (*find_current + n - 1) % n : (*find_current + 1) % n;
  } else {
    refresh_find_matches();
    if (find_matches.empty()) return;
  }
  select_current(*this);
}

void Editor::replace_current() {
  // Text is replaced only when the selection is exactly the current match, so a first call with
  // the caret elsewhere just selects one.
  if (find_current && find_revision == revision && *find_current < find_matches.size() &&
      ordered_selection() == find_matches[*find_current])
    replace_selection(std::string(replace_text));
  refresh_find_matches();
  select_current(*this);
}

std::size_t Editor::replace_all() {
  push_edit_step();
  std::size_t n = vantrel_doc::replace_all(document, find_query, replace_text, match_case);
  if (n > 0) {
    // The head keeps its old numbers, which may lie past the end of a paragraph that became
    // shorter.
    DocPos h = vantrel_doc::clamp_pos(document, selection.head.para, selection.head.offset);
    selection = {h, h};
    goal_x.reset();
    mark_edited();
  }
  // Must follow mark_edited, so that find_revision takes the new revision and find_step can use
  // this list.
  refresh_find_matches();
  return n;
}

}  // namespace vantrel_editor
