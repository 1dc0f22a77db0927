// Copy, cut and paste: HTML and plain text on the system clipboard, a rich
// copy kept inside the editor for pasting back.

#include <algorithm>
#include <atomic>
#include <new>

#include "shared/platform/memory.hpp"
#include "shared/platform/threads.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/fragment.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/html_fragment.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

// Texts this long are pasted with their lines' paragraphs made on another
// thread (two megabytes of lines take tens of milliseconds to make).
constexpr std::size_t kLinesMadeAside = 256u << 10;
// What a pasted line's paragraph and its layout hold beyond its text.
constexpr std::size_t kBytesPerLine = 1024;

struct Editor::PendingLines {
  std::string text;  // what `job` views
  vantrel_doc::LinesInsert job;
  std::atomic<bool> made{false};
  bool failed = false;  // no memory for them
};

namespace {
std::string without_cr(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out.push_back(s[i]);
  return out;
}
}  // namespace

void Editor::copy_selection() {
  clamp_selection();
  if (selection.empty()) return;
  auto [s, e] = ordered_selection();
  Document extracted = document.extract_range(s, e);
  // What the file hides goes to no other program, in no form (the page
  // leaves it out too); the copy kept here for pasting back keeps it hidden.
  const std::optional<Document> shown = extracted.without_hidden_text();
  std::string text = shown ? vantrel_doc::plain_text_range(*shown, DocPos{}, shown->end_pos(), true)
                           : vantrel_doc::plain_text_range(document, s, e, true);
  if (clipboard) clipboard->set_html(vantrel_doc::export_html(extracted), text);
  clipboard_copy = std::pair{std::move(text), std::move(extracted)};
}

void Editor::cut() {
  clamp_selection();
  if (selection.empty()) return;
  copy_selection();
  push_edit_step();
  delete_selection();
  mark_edited();
}

bool Editor::paste(std::string_view text, std::optional<std::string_view> html) {
  const bool own = clipboard_copy && without_cr(clipboard_copy->first) == without_cr(text);
  std::optional<Document> formatted;
  if (!own && html) formatted = vantrel_doc::read_html_fragment(*html);
  if (!own && !formatted && text.empty()) return false;
  if (!own && !formatted && text.size() >= kLinesMadeAside) {
    // A line's paragraph and its layout cost about a kilobyte besides the
    // text: a paste the memory left cannot hold fails before it starts, as
    // an allocation would, instead of taking the rest of it from the window.
    const auto lines = std::size_t(std::count(text.begin(), text.end(), '\n'));
    if (const auto room = platform::memory_headroom(); room && 3 * text.size() + lines * kBytesPerLine > *room)
      throw std::bad_alloc();
  }
  push_edit_step();
  delete_selection();
  DocPos h = selection.head;
  DocPos at;
  if (own) {
    at = vantrel_doc::insert_document(document, h, clipboard_copy->second);
  } else if (formatted) {
    at = vantrel_doc::insert_document(document, h, *formatted);
  } else if (text.size() < kLinesMadeAside) {
    at = vantrel_doc::insert_plain_text(document, h.para, h.offset, text, document.body[h.para].format_at(h.offset));
  } else {
    auto pending = std::make_shared<PendingLines>();
    pending->text = text;
    auto begun = vantrel_doc::begin_plain_text(document, h.para, h.offset, pending->text,
                                               document.body[h.para].format_at(h.offset));
    if (const DocPos* end = std::get_if<DocPos>(&begun)) {
      at = *end;
    } else {
      pending->job = std::move(std::get<vantrel_doc::LinesInsert>(begun));
      at = {pending->job.para, 0};
      auto make = [pending, wake = wake] {
        try {
          vantrel_doc::make_lines(pending->job);
        } catch (const std::bad_alloc&) {
          pending->failed = true;
        }
        pending->made.store(true, std::memory_order_release);
        if (wake) wake();
      };
      if (auto t = platform::start_thread({.name = "paste lines"}, make)) {
        t->detach();
      } else {
        make();
      }
      pending_lines = std::move(pending);
    }
  }
  set_caret(at.para, at.offset);
  mark_edited();
  return true;
}

bool Editor::finish_paste() {
  if (!pending_lines) return true;
  if (!pending_lines->made.load(std::memory_order_acquire)) return false;
  const std::shared_ptr<PendingLines> p = std::move(pending_lines);
  if (p->failed) {
    // Back to before the paste, which leaves nothing to redo.
    if (undo_step(false)) history.redo_steps.clear();
    out_of_memory = true;
    return true;
  }
  const std::string_view rest = p->job.rest;
  const RunFormat format = p->job.format;
  std::optional<DocPos> at = vantrel_doc::end_plain_text(document, std::move(p->job));
  // The part they were made from changed meanwhile: they go in at the caret.
  if (!at) {
    clamp_selection();
    const DocPos h = selection.head;
    at = vantrel_doc::insert_plain_text(document, h.para, h.offset, rest, format);
  }
  set_caret(at->para, at->offset);
  mark_edited();
  return true;
}

void Editor::drop_paste() {
  // Made on another thread, they may still be in the making: it drops its
  // share when it ends.
  pending_lines.reset();
  out_of_memory = true;
  try {
    if (undo_step(false)) history.redo_steps.clear();
  } catch (const std::bad_alloc&) {
  }
}

bool Editor::paste_from_clipboard() {
  if (!clipboard) return false;
  const std::optional<std::string> text = clipboard->text();
  const std::optional<std::string> html = clipboard->html();
  return paste(text ? std::string_view(*text) : std::string_view(),
               html ? std::optional<std::string_view>(*html) : std::nullopt);
}

}  // namespace vantrel_editor
