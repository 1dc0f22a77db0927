// Character attribute setters: one range walk and one setter, parameterised
// by a change of one RunFormat; the size ladder; the state queries.

#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

namespace {
// The search for the next size takes the first entry that fits, from the front when growing and
// from the back when shrinking, so these must stay in ascending order.
constexpr float kLadder[] = {8, 9, 10, 10.5f, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72, 96};
constexpr float kMinSize = 1, kMaxSize = 1638;
}  // namespace

// Splits the runs at both ends of the range so that the change reaches whole runs and no text
// outside it. From {0, 3} to {2, 4}, paragraph 0 changes from character 3 on, paragraph 1 whole
// and paragraph 2 up to character 4. Records no undo step; the caller does that first.
void format_range(Document& doc, DocPos start, DocPos end, const FormatChange& change) {
  if (end.para < start.para || doc.body.empty()) return;
  std::size_t last = std::min(end.para, doc.body.size() - 1);
  for (std::size_t i = start.para; i <= last; ++i) {
    Paragraph& p = doc.body[i];
    std::size_t len = p.char_len();
    std::size_t a = std::min(i == start.para ? start.offset : 0, len);
    std::size_t b = std::min(i == end.para ? end.offset : len, len);
    // A paragraph without text has nothing to split, so its first run takes the format and an
    // empty line inside a selection is not left out. all_of also holds for no runs at all, hence
    // the second check.
    if (std::all_of(p.runs.begin(), p.runs.end(), [](const auto& r) { return r.text.empty(); })) {
      if (!p.runs.empty()) change(p.runs[0].format);
      continue;
    }
    if (b < a) b = a;
    // The start is split first because that split can shift the index of the end. One run "abcdef"
    // with a = 2 and b = 4 becomes ab, cd, ef with from = 1 and to = 2, so only "cd" changes.
    std::size_t from = p.split_at(a);
    std::size_t to = p.split_at(b);
    for (std::size_t r = from; r < to && r < p.runs.size(); ++r) change(p.runs[r].format);
    p.normalize_runs();
  }
}

// True unless some run reaching into the range fails the test, so a range that touches no run
// gives true. A range ending at offset 0 of a paragraph does not look at that paragraph's runs.
bool range_has_attribute(const Document& doc, DocPos start, DocPos end, const FormatTest& test) {
  if (doc.body.empty()) return true;
  std::size_t last = std::min(end.para, doc.body.size() - 1);
  for (std::size_t i = start.para; i <= last; ++i) {
    const Paragraph& p = doc.body[i];
    const std::size_t a = i == start.para ? start.offset : 0;
    const std::size_t b = i == end.para ? end.offset : std::numeric_limits<std::size_t>::max();
    // Runs are counted only up to the range's end, and the last one not at
    // all: a word in a paragraph of megabytes costs the runs before it.
    std::size_t rs = 0;
    for (std::size_t r = 0; r < p.runs.size() && rs < b; ++r) {
      const auto& run = p.runs[r];
      const std::size_t re = r + 1 < p.runs.size() ? rs + run.char_len() : std::numeric_limits<std::size_t>::max();
      // With runs of 3, 4 and 2 characters and the range 3 to 7, the first run ends at 3 and is
      // passed over, the second is tested, and the loop stops before the third, which starts at 7.
      if (re > a && !test(run.format)) return false;
      rs = re;
    }
  }
  return true;
}

// From 11 this grows to 12 and shrinks to 10.5. Past the ends of the ladder it goes on by fixed
// amounts: 96 grows to 106, and 8 shrinks to 7, down to 1. Growth has no upper limit here;
// step_font_size clamps the result.
float font_size_step(float size, bool grow) {
  if (grow) {
    // A size within a hundredth of a ladder entry counts as that entry, so rounding cannot make a
    // step that goes nowhere.
    for (float s : kLadder)
      if (s > size + 0.01f) return s;
    return size + 10;
  }
  for (auto it = std::rbegin(kLadder); it != std::rend(kLadder); ++it)
    if (*it < size - 0.01f) return *it;
  return std::max(size - 1, 1.f);
}

// Keeps one result for as long as revision, story and selection stay the same. A change of the
// text that does not raise revision would leave it stale. The reference is to the cached object,
// which a later call may overwrite.
const Editor::CaretLook& Editor::caret_look() const {
  CaretLook& c = caret_look_;
  const auto key = std::tuple{revision, story, selection.anchor, selection.head};
  if (c.made_for == key) return c;
  auto [s, e] = ordered_selection();
  DocPos p = vantrel_doc::clamp_pos(document, s.para, s.offset);
  // A selection is asked one position past its start, which lies behind its first character; a
  // bare caret is asked where it stands.
  c.format = document.body[p.para].format_at(selection.empty() ? p.offset : p.offset + 1);
  // The word strictly around the caret, if the caret is inside one.
  DocPos h = selection.head;
  auto [ws, we] = vantrel_doc::word_range_at(document.body, h.para, h.offset);
  c.word.reset();
  // Both comparisons are strict: for a word from 4 to 9, a caret at 5 to 8 has a word, one at 4 or
  // 9 has none.
  if (ws.offset < h.offset && h.offset < we.offset) c.word = std::pair{ws, we};
  c.made_for = key;
  return c;
}

RunFormat Editor::current_format() const {
  if (pending_format) return *pending_format;
  return caret_look().format;
}

std::optional<std::pair<DocPos, DocPos>> caret_word(const Editor& e) { return e.caret_look().word; }

namespace {
std::optional<std::pair<DocPos, DocPos>> word_around(const Editor& e) { return caret_word(e); }
}  // namespace

// The character setters of Editor come through here, except set_link. The change goes to the
// selection, else to the word around the caret, else to pending_format alone, which touches no
// text and so records no step and marks no edit.
void Editor::set_run_attribute(const FormatChange& change) {
  clamp_selection();
  std::pair<DocPos, DocPos> target;
  if (selection.empty()) {
    auto w = word_around(*this);
    if (!w) {
      // Starts from the format already pending, if there is one, so bold followed by italic at a
      // bare caret leaves both pending.
      RunFormat f = current_format();
      change(f);
      pending_format = f;
      return;
    }
    target = *w;
  } else {
    target = ordered_selection();
  }
  push_edit_step();
  format_range(document, target.first, target.second, change);
  mark_edited();
}

// Looks for its text in the same order as set_run_attribute, selection first and then the word
// around the caret, but a pending format answers before either.
bool Editor::attribute_state(const FormatTest& test) const {
  if (selection.empty()) {
    if (!pending_format)
      if (auto w = word_around(*this)) return range_has_attribute(document, w->first, w->second, test);
    return test(current_format());
  }
  if (pending_format) return test(*pending_format);
  auto [s, e] = ordered_selection();
  return range_has_attribute(document, s, e, test);
}

void Editor::toggle_attribute(bool (*get)(const RunFormat&), void (*set)(RunFormat&, bool)) {
  // Read once before anything changes, so that all runs get the same value: a selection that is
  // partly bold gives false here and becomes bold throughout, and the next toggle clears it.
  bool value = !attribute_state(get);
  set_run_attribute([set, value](RunFormat& f) { set(f, value); });
}

void Editor::step_font_size(float base, bool grow) {
  set_run_attribute([base, grow](RunFormat& f) {
    // Each run steps from its own size, and base serves only runs that have none: runs of 10 and
    // 20 grow to 10.5 and 24.
    f.size = std::clamp(font_size_step(f.size.value_or(base), grow), kMinSize, kMaxSize);
  });
}

void Editor::set_font_family(std::string name) {
  vantrel_doc::SharedText shared(std::move(name));
  set_run_attribute([shared](RunFormat& f) { f.font = shared; });
}

void Editor::set_font_size(float size) {
  // clamp would let a NaN through, since its comparisons are all false.
  if (!std::isfinite(size)) return;
  float s = std::clamp(size, kMinSize, kMaxSize);
  set_run_attribute([s](RunFormat& f) { f.size = s; });
}

void Editor::set_text_color(std::optional<Rgb> c) {
  set_run_attribute([c](RunFormat& f) { f.color = c; });
}
void Editor::set_highlight(std::optional<Rgb> c) {
  set_run_attribute([c](RunFormat& f) { f.highlight = c; });
}
void Editor::clear_character_format() {
  set_run_attribute([](RunFormat& f) {
    auto link = f.link;
    auto around = f.around;  // bookmarks and fields stay around their text
    f = RunFormat{};
    f.link = link;
    f.around = around;
  });
}
void Editor::remove_link() {
  set_run_attribute([](RunFormat& f) { f.link.reset(); });
}
void Editor::apply_format(const RunFormat& format) {
  set_run_attribute([format](RunFormat& f) {
    auto link = f.link;
    auto around = f.around;
    f = format;
    f.link = link;
    f.around = around;
  });
}
// Differs from apply_format in that each run also keeps its own highlight.
void Editor::set_run_attribute_dialog(const RunFormat& format) {
  set_run_attribute([format](RunFormat& f) {
    auto link = f.link;
    auto highlight = f.highlight;
    auto around = f.around;
    f = format;
    f.link = link;
    f.highlight = highlight;
    f.around = around;
  });
}

void Editor::set_link(std::string_view display_text, std::string_view address) {
  push_edit_step();
  clamp_selection();
  std::string trimmed(platform::trim_white_space(address));
  std::optional<vantrel_doc::SharedText> link;
  // A blank address leaves link unset, and the code below then takes the link off the selected
  // text.
  if (!trimmed.empty()) link = vantrel_doc::SharedText(trimmed);
  if (selection.empty() && !display_text.empty()) {
    DocPos h = selection.head;
    RunFormat f = document.body[h.para].format_at(h.offset);
    f.link = link;
    DocPos at = vantrel_doc::insert_text(document, h.para, h.offset, display_text, f);
    at = vantrel_doc::clamp_pos(document, at.para, at.offset);
    selection = {at, at};
    goal_x.reset();
  } else {
    auto [s, e] = ordered_selection();
    format_range(document, s, e, [link](RunFormat& f) { f.link = link; });
  }
  mark_edited();
}

// Fields that are not set leave the run's value alone, so a color or highlight can be given here
// but not removed.
void apply_ai_format(RunFormat& f, const AiFormat& c) {
  if (c.bold) f.bold = *c.bold;
  if (c.italic) f.italic = *c.italic;
  if (c.underline) f.underline = *c.underline;
  if (c.strike) f.strike = *c.strike;
  if (c.color) f.color = c.color;
  if (c.highlight) f.highlight = c.highlight;
  // A size that is not a number would break the layout; others are kept in range.
  if (c.size && std::isfinite(*c.size)) f.size = std::clamp(float(*c.size), kMinSize, kMaxSize);
  if (c.font) f.font = vantrel_doc::SharedText(*c.font);
}

bool Editor::is_bold() const { return attribute_state([](const RunFormat& f) { return f.bold; }); }
bool Editor::is_italic() const { return attribute_state([](const RunFormat& f) { return f.italic; }); }
bool Editor::is_underline() const { return attribute_state([](const RunFormat& f) { return f.underline; }); }
bool Editor::is_strike() const { return attribute_state([](const RunFormat& f) { return f.strike; }); }
bool Editor::is_superscript() const {
  return attribute_state([](const RunFormat& f) { return f.vert_align == vantrel_doc::VertAlign::Superscript; });
}
bool Editor::is_subscript() const {
  return attribute_state([](const RunFormat& f) { return f.vert_align == vantrel_doc::VertAlign::Subscript; });
}

}  // namespace vantrel_editor
