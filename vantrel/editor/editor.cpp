/*
 * Keeps the state that edits rest on: the document, the selection, the undo history and the story
 * being edited. The open story sits in document.body; while a header or footer is open, its own
 * slot holds the real body until the two are swapped back. An edit records a step first, changes
 * the document and then calls mark_edited, whose revision number tells cached results that they
 * are out of date. within_memory wraps an edit and puts this state back if memory runs out. The
 * word counts and the table of contents both work on the real body.
 */
#include "vantrel/editor/editor.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <new>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/range_edit.hpp"

namespace vantrel_editor {

using vantrel_doc::ParagraphList;
using vantrel_doc::ParagraphStyle;

namespace {
// Atomic, so that editors created on different threads still get different numbers.
std::atomic<std::uint64_t> next_instance{1};

// A picture or a field counts as content even without text. A list with no paragraphs is empty
// too.
bool story_is_empty(const ParagraphList& list) {
  return std::all_of(list.begin(), list.end(), [](const Paragraph& p) {
    return std::all_of(p.runs.begin(), p.runs.end(),
                       [](const vantrel_doc::TextRun& r) { return r.text.empty() && !r.picture && !r.field; });
  });
}

// Not for Story::Body, which would get the footer.
ParagraphList& slot_of(Document& d, Story s) { return s == Story::Header ? d.header : d.footer; }

// Relies on the three TOC styles following one another in the enum, as toc_entry does.
bool is_toc(const Paragraph& p) { return p.style >= ParagraphStyle::TOC1 && p.style <= ParagraphStyle::TOC3; }
}  // namespace

Editor Editor::create(Document doc, std::optional<std::filesystem::path> path, const EditorSettings& settings,
                      Translate tr) {
  Editor e;
  e.document = std::move(doc);
  // The body keeps at least one paragraph, so that the caret has a place and body[0] exists.
  if (e.document.body.empty()) e.document.body.push_back(Paragraph::empty());
  e.path = std::move(path);
  e.instance = next_instance.fetch_add(1);
  e.smart_quotes = settings.smart_quotes;
  e.auto_lists = settings.auto_lists;
  e.language = settings.language;
  e.tr = std::move(tr);
  return e;
}

void Editor::record_step(std::uint8_t kind) { history.push(document, selection, kind, std::uint8_t(story)); }

// For edits that stand alone: resetting the merge keeps later typing from joining this step. Must
// come before the change, since it records the document as it is now.
void Editor::push_edit_step() {
  record_step(vantrel_doc::kStepOther);
  history.reset_merge();
}

bool Editor::undo_step(bool redo) {
  // Goes in as the current story and comes back as the story of the restored state.
  std::uint8_t s = std::uint8_t(story);
  if (!(redo ? history.redo(document, selection, s) : history.undo(document, selection, s))) return false;
  // The restored state may belong to another story: its paragraphs sit in
  // the body slot as they did when it was recorded.
  story = s <= std::uint8_t(Story::Footer) ? Story(s) : Story::Body;
  history.reset_merge();
  clamp_selection();
  mark_edited();
  return true;
}

// Returns false with out_of_memory set if the edit ran out of memory, and everything saved here is
// then as before. Only bad_alloc is caught; other exceptions pass through without a roll-back.
bool Editor::within_memory(const std::function<void()>& edit) {
  // The guard's copy and the undo steps share the paragraphs: this costs
  // pointers, and a key, even the first of a step, still changes its
  // paragraph in place.
  vantrel_doc::Lending lending(history);
  const Selection selection_before = selection;
  const Story story_before = story;
  const bool dirty_before = dirty;
  const std::size_t steps = history.undo_steps.size();
  // What the guard keeps costs memory too (the list of a document of
  // millions of paragraphs): without it the edit does not start.
  std::optional<vantrel_doc::EditGuard> guard;
  std::optional<std::deque<vantrel_doc::Snapshot>> redo_before;
  // The outer optional says whether the copy was made, the inner one whether a format was pending.
  std::optional<std::optional<RunFormat>> pending_before;
  try {
    guard.emplace(document);
    redo_before.emplace(history.redo_steps);
    pending_before.emplace(pending_format);
  } catch (const std::bad_alloc&) {
    // Nothing has changed yet, so there is nothing to roll back and revision stays.
    out_of_memory = true;
    return false;
  }
  try {
    edit();
    return true;
  } catch (const std::bad_alloc&) {
    document = guard->roll_back();
    selection = selection_before;
    story = story_before;
    dirty = dirty_before;
    pending_format = std::move(*pending_before);
    while (history.undo_steps.size() > steps) history.undo_steps.pop_back();
    history.redo_steps = std::move(*redo_before);
    history.reset_merge();
    // Whatever was made from the half-done edit is made again.
    ++revision;
    out_of_memory = true;
    return false;
  }
}

void Editor::mark_edited() {
  dirty = true;
  ++revision;
  scroll_to_caret = true;
}

std::string Editor::translate(std::string_view english) const { return tr ? tr(english) : std::string(english); }

// The swap happens in the copy only, so the caller gets body, header and footer in their own
// places while the editor keeps its story open.
Document Editor::story_document() const {
  Document d = document;
  if (story != Story::Body) std::swap(d.body, slot_of(d, story));
  return d;
}

void Editor::clamp_selection() {
  selection.anchor = vantrel_doc::clamp_pos(document, selection.anchor.para, selection.anchor.offset);
  selection.head = vantrel_doc::clamp_pos(document, selection.head.para, selection.head.offset);
}

std::pair<DocPos, DocPos> Editor::ordered_selection() const {
  return vantrel_doc::ordered_range(selection.anchor, selection.head);
}

// Runs the change with the real body in the body slot and story set to match, then opens the
// previous story again. The change must not switch stories itself, because the second swap relies
// on the slots being as the first one left them.
void Editor::with_body_in_place(const std::function<void()>& change) {
  Story s = story;
  if (s != Story::Body) {
    std::swap(document.body, slot_of(document, s));
    story = Story::Body;
  }
  change();
  if (s != Story::Body) {
    story = s;
    std::swap(document.body, slot_of(document, s));
    // The change may have emptied the header or footer that is open, and the body slot needs a
    // paragraph for the caret.
    if (document.body.empty()) {
      Paragraph p = Paragraph::empty();
      p.space_after = 0;
      document.body.push_back(p);
    }
  }
  // A shorter footer must not leave the caret behind its end.
  clamp_selection();
}

void Editor::set_story(Story to, std::size_t page) {
  story_page = page;
  if (to == story) return;
  // The old story goes back first, so that both slots hold their own lists when the blank ones are
  // dropped. From header to footer, the header returns to its slot, is cleared if nothing was
  // written in it, and then the footer is swapped in.
  if (story != Story::Body) std::swap(document.body, slot_of(document, story));
  if (!document.header.empty() && story_is_empty(document.header)) document.header.clear();
  if (!document.footer.empty() && story_is_empty(document.footer)) document.footer.clear();
  story = to;
  if (to != Story::Body) {
    std::swap(document.body, slot_of(document, to));
    if (document.body.empty()) {
      Paragraph p = Paragraph::empty();
      p.space_after = 0;
      document.body.push_back(p);
    }
  }
  // Positions in the old story mean nothing in the new one.
  selection = {};
  // The history stays: its snapshots know their story, so an undo after the
  // switch goes back into the story where the edit was made.
  history.reset_merge();
  ++revision;
  scroll_to_caret = true;
}

// Words and characters of the real body, whichever story is open. Only paragraphs that changed
// since the last count are counted again.
std::pair<std::size_t, std::size_t> Editor::statistics() const {
  StatisticsCache& c = statistics_;
  if (c.made_for == std::pair{revision, story}) return c.totals;
  // While a header or footer is open, the real body lies in that story's slot.
  const ParagraphList& body = story == Story::Body ? document.body : story == Story::Header ? document.header : document.footer;
  if (!c.made_for || c.made_for->second != story) c = StatisticsCache{};
  // The paragraphs [front, end) are new since the last count.
  const std::size_t front = body.shared_front(c.counted);
  // Front is passed along so that the two shared parts do not overlap. If paragraph 4 of 10 was
  // edited, front is 4 and back is 5, both ends are 5, and one paragraph is counted.
  const std::size_t back = body.shared_back(c.counted, front);
  const std::size_t old_end = c.counted.size() - back, new_end = body.size() - back;
  std::vector<std::pair<std::size_t, std::size_t>> now;
  now.reserve(new_end - front);
  for (std::size_t k = front; k < new_end; ++k) {
    const Paragraph& p = body[k];
    std::optional<std::pair<std::size_t, std::size_t>> counts;
    // With as many new paragraphs as old ones, each is paired with the one at its index, whose
    // counts may be adjusted instead of counting it afresh.
    if (old_end - front == new_end - front)
      counts = vantrel_doc::counts_after_edit(c.counted[k], c.per_para[k], p);
    if (!counts) counts = std::pair{vantrel_doc::count_words(p), vantrel_doc::count_chars(p)};
    now.push_back(*counts);
  }
  // The old counts must leave the totals before the erase below removes them.
  for (std::size_t k = front; k < old_end; ++k) {
    c.totals.first -= c.per_para[k].first;
    c.totals.second -= c.per_para[k].second;
  }
  for (const auto& n : now) {
    c.totals.first += n.first;
    c.totals.second += n.second;
  }
  c.per_para.erase(c.per_para.begin() + std::ptrdiff_t(front), c.per_para.begin() + std::ptrdiff_t(old_end));
  c.per_para.insert(c.per_para.begin() + std::ptrdiff_t(front), now.begin(), now.end());
  c.counted.share(front, old_end, body, front, new_end);
  c.made_for = std::pair{revision, story};
  return c.totals;
}

// Gives nothing for paragraphs that are not headings and for blank ones. A Heading2 "Aims" on page
// 7 becomes a TOC2 paragraph with "Aims", a tab and "7".
std::optional<Paragraph> toc_entry(const Paragraph& p, const std::vector<std::size_t>& pages, std::size_t index,
                                   float text_width) {
  int level = p.style == ParagraphStyle::Heading1 ? 1 : p.style == ParagraphStyle::Heading2 ? 2
              : p.style == ParagraphStyle::Heading3 ? 3 : 0;
  if (!level) return std::nullopt;
  std::string text = p.text();
  // A tab inside the heading would take the tab stop meant for the page number, and a line break
  // would split the entry.
  for (char& c : text)
    if (c == '\t' || c == '\n') c = ' ';
  std::string heading(platform::trim_white_space(text));
  if (heading.empty()) return std::nullopt;
  // The index is that of the body paragraph; one beyond the page list shows a question mark.
  std::string page = index < pages.size() ? std::to_string(pages[index]) : "?";
  Paragraph e = Paragraph::with_style(ParagraphStyle(int(ParagraphStyle::TOC1) + level - 1), heading + "\t" + page);
  e.tabs.push_back({text_width, vantrel_doc::TabAlign::Right, true});
  e.indent_left = float(level - 1) * 0.39f * 28.346457f;
  return e;
}

void Editor::insert_toc(const std::vector<std::size_t>& pages) {
  // The page list goes by body paragraphs, so the body must be in its slot before they are read.
  set_story(Story::Body, 0);
  float text_width = document.page_width - document.margin_left - document.margin_right;
  std::vector<Paragraph> entries;
  // The entries are made before the document changes, while its paragraph indices still match the
  // page list.
  for (std::size_t i = 0; i < document.body.size(); ++i) {
    const Paragraph& p = document.body[i];
    if (is_toc(p) || p.cell) continue;
    if (auto e = toc_entry(p, pages, i, text_width)) entries.push_back(std::move(*e));
  }
  std::string none = translate("No headings found.");
  if (entries.empty()) entries.push_back(Paragraph::from_text(none, {}));
  push_edit_step();
  clamp_selection();
  // An earlier table of contents, or the line saying there was nothing to list, is replaced.
  std::size_t at = document.body.size();
  for (std::size_t i = 0; i < document.body.size(); ++i) {
    const Paragraph& p = document.body[i];
    if (is_toc(p) || (p.style == ParagraphStyle::Normal && !p.cell && p.text() == none)) {
      at = i;
      break;
    }
  }
  if (at < document.body.size()) {
    std::size_t end = at + 1;
    // A list is removed up to its last adjoining line, the line about missing headings alone.
    if (is_toc(document.body[at]))
      while (end < document.body.size() && is_toc(document.body[end])) ++end;
    document.body.erase(at, end);
  } else {
    std::size_t head = selection.head.para;
    if (document.body[head].is_empty()) {
      at = head;
    } else {
      // Splitting at 0 leaves an empty paragraph above the text. The entries go in before it, and
      // the caret lands in it.
      vantrel_doc::split_paragraph(document, head, 0);
      at = head;
    }
  }
  // Taken now because the next line moves the entries away.
  std::size_t count = entries.size();
  document.body.insert(at, std::move(entries));
  std::size_t after = at + count;
  selection.head = after < document.body.size() ? DocPos{after, 0} : document.end_pos();
  selection.anchor = selection.head;
  goal_x.reset();
  mark_edited();
}

// The file name comes first, then the title, then a translated default. A path that ends without a
// usable name gives an empty string, not the title.
std::string display_name(const Editor& e) {
  if (e.path) {
    auto name = e.path->filename();
    if (name.empty() || name == "..") return {};
    return name.string();
  }
  if (!e.document.title.empty()) return e.document.title;
  return e.translate("Document1");
}

bool Editor::is_untouched_blank() const {
  return !dirty && !path && document.body.size() == 1 && document.body[0].is_empty() &&
         std::all_of(document.body[0].runs.begin(), document.body[0].runs.end(),
                     [](const vantrel_doc::TextRun& r) { return r.text.empty(); });
}

}  // namespace vantrel_editor
