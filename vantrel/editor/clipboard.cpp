// Copy, cut and paste: HTML and plain text on the system clipboard, a rich
// copy kept inside the editor for pasting back.

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/fragment.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/html_fragment.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_editor {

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
  std::string text = vantrel_doc::plain_text_range(document, s, e);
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
  push_edit_step();
  delete_selection();
  DocPos h = selection.head;
  DocPos at;
  if (own) {
    at = vantrel_doc::insert_document(document, h, clipboard_copy->second);
  } else if (formatted) {
    at = vantrel_doc::insert_document(document, h, *formatted);
  } else {
    at = vantrel_doc::insert_plain_text(document, h.para, h.offset, text, document.body[h.para].format_at(h.offset));
  }
  set_caret(at.para, at.offset);
  mark_edited();
  return true;
}

bool Editor::paste_from_clipboard() {
  if (!clipboard) return false;
  const std::optional<std::string> text = clipboard->text();
  const std::optional<std::string> html = clipboard->html();
  return paste(text ? std::string_view(*text) : std::string_view(),
               html ? std::optional<std::string_view>(*html) : std::nullopt);
}

}  // namespace vantrel_editor
