// STAND-IN until vantrel/editor lands; see the header.
#include "vantrel/app/editor_stand_in.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/doc/templates.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;

namespace {

// Zero is never handed out: it stays the value of an Editor that did not go through create().
std::atomic<std::uint64_t> g_document_counter{0};

// Applies `change` to the characters of [a, b) in the body, splitting runs
// at the ends.
void format_range(vd::Document& doc, vd::DocPos a, vd::DocPos b,
                  const std::function<void(vd::RunFormat&)>& change) {
  // Positions may span paragraphs: the first starts at a.offset, the last stops at b.offset and
  // those between are covered whole. The size test stops the loop if b lies beyond the body.
  for (std::size_t p = a.para; p <= b.para && p < doc.body.size(); ++p) {
    vd::Paragraph& para = doc.body[p];
    std::size_t from = p == a.para ? a.offset : 0;
    std::size_t to = p == b.para ? b.offset : para.char_len();
    // Nothing of this paragraph is selected, as when it is empty or the selection ends at its
    // offset 0; skipping it avoids splitting runs for no change.
    if (from >= to) continue;
    // The start is split before the end, so the later split cannot shift `first`. With one run
    // "abcdef", from 2 and to 4, the first split gives ab|cdef and first = 1, the second ab|cd|ef
    // and end = 2, so just run 1 changes.
    std::size_t first = para.split_at(from);
    std::size_t end = para.split_at(to);
    for (std::size_t r = first; r < end; ++r)
      if (!para.runs[r].picture) change(para.runs[r].format);
    para.normalize_runs();
    // A paragraph keeps at least one run, even if normalizing leaves none.
    if (para.runs.empty()) para.runs.push_back(vd::TextRun{});
  }
}

// The format shared by the first character of the selection.
vd::RunFormat format_of_selection(const vd::Document& doc, vd::DocPos a) {
  const vd::Paragraph& p = doc.body[std::min(a.para, doc.body.size() - 1)];
  // Asks one character further in, so that the answer comes from the first selected character and
  // not from the text before it: a selection starting at offset 3 asks for offset 4. The minimum
  // keeps this inside the paragraph.
  return p.format_at(std::min(a.offset + 1, p.char_len()));
}

}  // namespace

// The atomic increment returns the new value, so the first number is 1 and two threads cannot get
// the same one.
std::uint64_t next_document_number() { return ++g_document_counter; }

Editor Editor::create(vd::Document doc, std::optional<std::filesystem::path> path, const EditorOptions& options) {
  Editor e;
  // Done before the document is moved in. Other methods clamp with doc.body.size() - 1, which
  // would wrap around on an empty body, so the body must hold at least one paragraph.
  vd::ensure_trailing_paragraph(doc);
  e.doc = std::move(doc);
  e.path = std::move(path);
  e.doc_number = next_document_number();
  e.smart_quotes = options.smart_quotes;
  e.autoformat = options.autoformat;
  e.quote_language = options.quote_language;
  return e;
}

// Stores the document and selection as they are now, so it has to run before the edit. Callers
// return early for edits that would do nothing, which keeps empty steps out of the history.
void Editor::record(std::uint8_t kind) { history.push(doc, selection, kind); }

// Undo and redo end here too, so the revision goes up even when an older state comes back; equal
// revisions of one editor mean no edit was reported in between.
void Editor::changed() {
  dirty = true;
  ++revision;
  scroll_to_caret = true;
}

bool Editor::pristine() const {
  if (dirty || path) return false;
  if (doc.body.size() != 1) return false;
  for (const auto& r : doc.body[0].runs)
    if (!r.text.empty() || r.picture) return false;
  return true;
}

bool Editor::caret_in_table() const {
  if (selection.head.para >= doc.body.size()) return false;
  return doc.body[selection.head.para].cell.has_value();
}

vd::RunFormat Editor::current_format() const {
  // A pending format wins over the text at the caret. This lets toggles add up: bold and then
  // italic without a selection leaves both set for the next typed text.
  if (pending_format) return *pending_format;
  const vd::Paragraph& p = doc.body[std::min(selection.head.para, doc.body.size() - 1)];
  return p.format_at(selection.head.offset);
}

std::optional<std::pair<std::string, std::string>> Editor::link_at_caret() const {
  const vd::Paragraph& p = doc.body[std::min(selection.head.para, doc.body.size() - 1)];
  std::size_t at = 0;
  for (const auto& r : p.runs) {
    std::size_t len = r.char_len();
    // Both ends count as inside, so a caret just before or just after the link finds it. A link
    // run of 4 characters after 5 plain ones matches offsets 5 to 9. Where two link runs touch,
    // the earlier one wins.
    if (r.format.link && selection.head.offset >= at && selection.head.offset <= at + len)
      return std::pair{r.text, r.format.link->str()};
    at += len;
  }
  return std::nullopt;
}

void Editor::set_story(Story s) { story = s; }

vd::Document Editor::story_document() const { return doc; }

void Editor::set_run_attribute(const std::function<void(vd::RunFormat&)>& change) {
  // Without a selection the document stays untouched: no undo step and no new revision, just a
  // format kept until text is typed or the caret moves.
  if (selection.empty()) {
    vd::RunFormat f = current_format();
    change(f);
    pending_format = f;
    return;
  }
  record(vd::kStepOther);
  auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
  format_range(doc, a, b, change);
  changed();
}

void Editor::go_to_heading(const std::vector<std::size_t>& first_para_of_page) {
  story = Story::Body;
  record(vd::kStepOther);
  std::vector<vd::Paragraph> entries;
  for (std::size_t i = 0; i < doc.body.size(); ++i) {
    const vd::Paragraph& p = doc.body[i];
    int level = p.style == vd::ParagraphStyle::Heading1   ? 0
                : p.style == vd::ParagraphStyle::Heading2 ? 1
                : p.style == vd::ParagraphStyle::Heading3 ? 2
                                                          : -1;
    // Body text and headings without text get no entry.
    if (level < 0 || p.text().empty()) continue;
    std::size_t page = 1;
    // The last page that starts at or before the heading wins. The list holds paragraph indexes
    // plus one, hence i + 1: with {1, 5, 9} and i = 5, 1 and 5 are <= 6 but 9 is not, so the page
    // is 2. An empty list leaves page 1.
    for (std::size_t n = 0; n < first_para_of_page.size(); ++n)
      if (first_para_of_page[n] <= i + 1) page = n + 1;
    auto entry = vd::Paragraph::from_text(p.text() + "\t" + std::to_string(page), {});
    // Relies on the three TOC styles having consecutive values: Heading2 has level 1 and so
    // becomes TOC2.
    entry.style = vd::ParagraphStyle(std::uint8_t(vd::ParagraphStyle::TOC1) + level);
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) entries.push_back(vd::Paragraph::from_text("No headings found.", {}));
  // Replace the first stretch of contents paragraphs, else insert at the caret.
  std::size_t first = doc.body.size(), end = first;
  // Finds one unbroken stretch as the half-open range [first, end): contents at 2, 3 and 4 give 2
  // and 5. The loop stops at the first other paragraph after it, so a separate second stretch is
  // left alone.
  for (std::size_t i = 0; i < doc.body.size(); ++i) {
    auto s = doc.body[i].style;
    bool toc = s == vd::ParagraphStyle::TOC1 || s == vd::ParagraphStyle::TOC2 || s == vd::ParagraphStyle::TOC3;
    if (toc && first == doc.body.size()) first = i;
    if (toc) end = i + 1;
    if (!toc && first != doc.body.size()) break;
  }
  if (first != doc.body.size()) {
    doc.body.erase(first, end);
    doc.body.insert(first, std::move(entries));
  } else {
    std::size_t at = std::min(selection.head.para, doc.body.size() - 1);
    // A caret within text splits its paragraph and the entries go between the two parts; an empty
    // paragraph is not split and ends up after the entries.
    if (!doc.body[at].is_empty()) at = vd::split_paragraph(doc, at, selection.head.offset).para;
    doc.body.insert(at, std::move(entries));
  }
  vd::ensure_trailing_paragraph(doc);
  // Paragraphs were added or removed, so the old positions may point at other text; the caret goes
  // back to the start.
  selection = {};
  changed();
}

void Editor::insert_picture(vd::PicturePtr picture) {
  if (!picture) return;
  record(vd::kStepOther);
  auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
  vd::DocPos at = vd::delete_range(doc, a, b);
  vd::DocPos after = vd::insert_picture_run(doc.body, at.para, at.offset, std::move(picture));
  selection = {after, after};
  changed();
}

void Editor::replace_selection(std::string_view text) {
  record(vd::kStepOther);
  history.reset_merge();
  auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
  // Read before the deletion, while the selected text can still supply its format. The size limit
  // guards the index.
  vd::RunFormat format = doc.body[std::min(a.para, doc.body.size() - 1)].format_at(a.offset);
  vd::DocPos at = vd::delete_range(doc, a, b);
  vd::DocPos after = vd::insert_plain_text(doc, at.para, at.offset, text, format);
  selection = {after, after};
  changed();
}

void Editor::insert_link(std::string_view text, std::string_view address) {
  // The address doubles as display text when none is given. If both are empty, nothing is deleted
  // or recorded.
  if (text.empty()) text = address;
  if (text.empty()) return;
  record(vd::kStepOther);
  auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
  vd::RunFormat format = doc.body[std::min(a.para, doc.body.size() - 1)].format_at(a.offset);
  format.link = vd::SharedText(std::string(address));
  vd::DocPos at = vd::delete_range(doc, a, b);
  vd::DocPos after = vd::insert_text(doc, at.para, at.offset, text, format);
  selection = {after, after};
  changed();
}

std::size_t Editor::replace_all(std::string_view query, std::string_view replacement) {
  if (query.empty()) return 0;
  // Whether anything matches is known only after the replacement has run, so the old state is
  // copied first and pushed only when n is not 0. Calling record() afterwards would store the
  // changed document.
  vd::Document before = doc;
  std::size_t n = vd::replace_all(doc, query, replacement, match_case);
  if (n == 0) return 0;
  history.push(before, selection, vd::kStepOther);
  selection = {};
  changed();
  return n;
}

void Editor::refresh_find_matches() {
  find_matches = find_query.empty() ? decltype(find_matches){} : vd::find_all(doc.body, find_query, match_case);
  // The match list may have shrunk since the last search; an index past its end restarts at 0.
  if (find_index >= find_matches.size()) find_index = 0;
}

void Editor::find_step(bool backwards) {
  // Matches are searched again on each step, because edits do not update the stored positions.
  refresh_find_matches();
  if (find_matches.empty()) return;
  std::size_t n = find_matches.size();
  // Wraps at both ends. With 3 matches, going back from 0 gives (0 + 3 - 1) % 3 = 2 and going on
  // from 2 gives 0. Adding n first keeps the unsigned value from dropping below zero.
  find_index = backwards ? (find_index + n - 1) % n : (find_index + 1) % n;
  selection = {find_matches[find_index].first, find_matches[find_index].second};
  scroll_to_caret = true;
}

void Editor::type_text(std::string_view text) {
  if (text.empty()) return;
  record(vd::kStepTyping);
  auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
  // Taken before delete_range, while the head still points into the old text. The pending format
  // is used up by this insertion and cleared below.
  vd::RunFormat format = current_format();
  vd::DocPos at = vd::delete_range(doc, a, b);
  vd::DocPos after = vd::insert_text(doc, at.para, at.offset, text, format);
  pending_format.reset();
  selection = {after, after};
  changed();
}

void Editor::paste_text(std::string_view text) {
  record(vd::kStepOther);
  auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
  vd::RunFormat format = current_format();
  vd::DocPos at = vd::delete_range(doc, a, b);
  vd::DocPos after = vd::insert_plain_text(doc, at.para, at.offset, text, format);
  selection = {after, after};
  changed();
}

void Editor::enter() {
  record(vd::kStepOther);
  auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
  vd::DocPos at = vd::delete_range(doc, a, b);
  vd::DocPos next = vd::split_paragraph(doc, at.para, at.offset);
  selection = {next, next};
  changed();
}

void Editor::backspace() {
  // At the very start there is nothing to delete, so no undo step is recorded.
  if (selection.empty() && selection.head == vd::DocPos{}) return;
  record(vd::kStepDeleting);
  if (!selection.empty()) {
    vd::DocPos at = vd::delete_range(doc, selection.anchor, selection.head);
    selection = {at, at};
  } else if (selection.head.offset == 0) {
    // At offset 0 there is no character to the left in this paragraph, so this case is left to
    // backspace_at_start, which returns the new caret.
    vd::DocPos at = vd::backspace_at_start(doc, selection.head.para);
    selection = {at, at};
  } else {
    vd::DocPos from{selection.head.para, selection.head.offset - 1};
    vd::DocPos at = vd::delete_range(doc, from, selection.head);
    selection = {at, at};
  }
  changed();
}

void Editor::delete_forward() {
  if (selection.empty()) {
    vd::DocPos end = doc.end_pos();
    if (selection.head == end) return;
    // Selects the next character and then deletes it like any selection. At the end of a paragraph
    // the selection runs to offset 0 of the next one, so the paragraph break is what gets deleted.
    move_right(true);
  }
  record(vd::kStepDeleting);
  vd::DocPos at = vd::delete_range(doc, selection.anchor, selection.head);
  selection = {at, at};
  changed();
}

void Editor::move_to(vd::DocPos pos, bool extend) {
  // Callers may pass an offset beyond the paragraph, as move_up and move_down do, so the position
  // is clamped before it is stored.
  pos = vd::clamp_pos(doc, pos.para, pos.offset);
  selection.head = pos;
  if (!extend) selection.anchor = pos;
  // A format toggled at the old place does not follow the caret, and typing after a move starts a
  // new undo step.
  pending_format.reset();
  history.reset_merge();
}

void Editor::move_left(bool extend) {
  vd::DocPos p = selection.head;
  // Without `extend`, a selection collapses to its start and the caret does not step further.
  // move_right does the same with the end.
  if (!extend && !selection.empty()) p = vd::ordered_range(selection.anchor, selection.head).first;
  else if (p.offset > 0) --p.offset;
  else if (p.para > 0) p = {p.para - 1, doc.body[p.para - 1].char_len()};
  move_to(p, extend);
}

void Editor::move_right(bool extend) {
  vd::DocPos p = selection.head;
  if (!extend && !selection.empty()) p = vd::ordered_range(selection.anchor, selection.head).second;
  else if (p.offset < doc.body[p.para].char_len()) ++p.offset;
  else if (p.para + 1 < doc.body.size()) p = {p.para + 1, 0};
  move_to(p, extend);
}

void Editor::move_up(bool extend) {
  vd::DocPos p = selection.head;
  // Moves by whole paragraphs, not by laid-out lines, and keeps the character offset. From the
  // first paragraph the caret goes to the start of the document.
  p = p.para == 0 ? vd::DocPos{0, 0} : vd::DocPos{p.para - 1, p.offset};
  move_to(p, extend);
}

void Editor::move_down(bool extend) {
  vd::DocPos p = selection.head;
  p = p.para + 1 >= doc.body.size() ? doc.end_pos() : vd::DocPos{p.para + 1, p.offset};
  move_to(p, extend);
}

std::optional<std::string> Editor::selected_text() const {
  if (selection.empty()) return std::nullopt;
  auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
  return vd::plain_text_range(doc, a, b);
}

void Editor::run_command(std::string_view id) {
  auto toggle = [&](bool vd::RunFormat::*flag) {
    bool on = !(current_format().*flag);
    // The first selected character decides for the whole selection, and `on` is fixed before any
    // run changes. If that character is bold and the rest is not, the command removes bold
    // everywhere instead of flipping each run.
    if (!selection.empty()) on = !(format_of_selection(doc, vd::ordered_range(selection.anchor, selection.head).first).*flag);
    set_run_attribute([&](vd::RunFormat& f) { f.*flag = on; });
  };
  auto paragraphs = [&](const std::function<void(vd::Paragraph&)>& change) {
    record(vd::kStepOther);
    auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
    for (std::size_t p = a.para; p <= b.para && p < doc.body.size(); ++p) change(doc.body[p]);
    changed();
  };
  if (id == "edit.undo") {
    // With nothing to undo, the document is not marked as changed.
    if (history.undo(doc, selection)) changed();
  } else if (id == "edit.redo") {
    if (history.redo(doc, selection)) changed();
  } else if (id == "edit.select_all") {
    selection = {{0, 0}, doc.end_pos()};
  } else if (id == "edit.delete") {
    if (!selection.empty()) backspace();
  } else if (id == "fmt.bold") {
    toggle(&vd::RunFormat::bold);
  } else if (id == "fmt.italic") {
    toggle(&vd::RunFormat::italic);
  } else if (id == "fmt.underline") {
    toggle(&vd::RunFormat::underline);
  } else if (id == "fmt.strike") {
    toggle(&vd::RunFormat::strike);
  } else if (id.starts_with("style.") && id.size() == 7 && id[6] >= '0' && id[6] <= '7') {
    auto style = vd::ParagraphStyle(id[6] - '0');
    paragraphs([&](vd::Paragraph& p) { p.style = style; });
  } else if (id == "para.left" || id == "para.center" || id == "para.right" || id == "para.justify") {
    auto align = id == "para.left"     ? vd::Alignment::Left
                 : id == "para.center" ? vd::Alignment::Center
                 : id == "para.right"  ? vd::Alignment::Right
                                       : vd::Alignment::Justify;
    paragraphs([&](vd::Paragraph& p) { p.align = align; });
  } else if (id.starts_with("case.") && id != "case.cycle") {
    auto mode = id == "case.sentence" ? vd::CaseMode::Sentence
                : id == "case.lower"  ? vd::CaseMode::Lower
                : id == "case.upper"  ? vd::CaseMode::Upper
                : id == "case.title"  ? vd::CaseMode::Title
                                      : vd::CaseMode::Toggle;
    if (selection.empty()) return;
    record(vd::kStepOther);
    auto [a, b] = vd::ordered_range(selection.anchor, selection.head);
    vd::change_case(doc.body, a.para, a.offset, b.para, b.offset, mode);
    changed();
  } else if (id == "design.watermark.none") {
    record(vd::kStepOther);
    doc.watermark_text.reset();
    doc.watermark_picture.reset();
    changed();
  } else if (id.starts_with("design.watermark.")) {
    record(vd::kStepOther);
    // 17 is the length of "design.watermark.", so the rest of the id is the text itself. Text and
    // picture exclude each other, so the picture is cleared.
    doc.watermark_text = std::string(id.substr(17));
    doc.watermark_picture.reset();
    changed();
  } else if (id == "insert.date") {
    type_text(vd::template_date_text(std::chrono::system_clock::now()));
  } else if (id == "insert.page_break") {
    enter();
    // enter() has already recorded the old state and moved the caret into the new paragraph, so
    // the flag lands there and one undo takes back both.
    doc.body[selection.head.para].page_break_before = true;
  }
}

}  // namespace vantrel_app
