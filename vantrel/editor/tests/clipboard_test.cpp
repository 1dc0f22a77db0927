#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/range_edit.hpp"

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/fake_layout.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;

TEST(Clipboard, CopyPastesRichBackAndForeignTextPlain) {
  Editor e = editor_of({"bold one", "two"});
  auto clip = std::make_shared<MemoryClipboard>();
  e.clipboard = clip;
  e.document.body[0].runs[0].format.bold = true;
  e.copy_selection();
  EXPECT_FALSE(e.clipboard_copy) << "nothing selected, nothing copied";
  e.run_command("edit.select_all");
  e.run_command("edit.copy");
  EXPECT_EQ(clip->plain, "bold one\ntwo");
  EXPECT_NE(clip->page.find("<html"), std::string::npos);
  e.set_caret(1, 3);
  e.paste("bold one\r\ntwo");
  EXPECT_EQ(e.document.body.size(), 3u);
  EXPECT_TRUE(e.document.body[1].runs.back().format.bold) << "the rich copy, also with CR LF";
  Editor f = editor_of({""});
  f.clipboard_copy = e.clipboard_copy;
  f.paste("a\nb\nc");
  EXPECT_EQ(f.document.body.size(), 3u);
  EXPECT_FALSE(f.document.body[0].runs[0].format.bold);
  Editor c = editor_of({"cut me"});
  c.cut();
  EXPECT_TRUE(c.history.undo_steps.empty());
  c.selection = {{0, 0}, {0, 4}};
  c.cut();
  EXPECT_EQ(text(c), "me");
  c.run_command("edit.undo");
  EXPECT_EQ(text(c), "cut me");
}

// Another program's copy, offered as HTML with its text (a browser) or as
// HTML alone: the HTML is pasted with its paragraphs and formats.
TEST(Clipboard, PastesAnotherProgramsHtmlWithItsFormats) {
  const std::string page = "<h2>Heading</h2><p>a <b>bold</b> word</p><ul><li>one</li><li>two</li></ul>";
  for (const bool with_text : {true, false}) {
    SCOPED_TRACE(with_text ? "HTML and text" : "HTML alone");
    Editor e = editor_of({""});
    auto clip = std::make_shared<MemoryClipboard>();
    e.clipboard = clip;
    clip->plain = with_text ? "Heading\na bold word\none\ntwo" : "";
    clip->foreign_html = page;
    EXPECT_TRUE(e.run_command("edit.paste"));
    ASSERT_EQ(e.document.body.size(), 4u);
    EXPECT_EQ(text(e, 0), "Heading");
    EXPECT_EQ(e.document.body[0].style, vantrel_doc::ParagraphStyle::Heading2);
    EXPECT_TRUE(e.document.body[1].runs[1].format.bold);
    EXPECT_TRUE(e.document.body[2].list) << "the first item keeps its bullet";
    EXPECT_TRUE(e.document.body[3].list);
    EXPECT_EQ(e.history.undo_steps.size(), 1u);
    e.run_command("edit.undo");
    EXPECT_EQ(e.document.body.size(), 1u);
  }
  // The editor's own copy wins over the HTML of it on the clipboard.
  Editor own = editor_of({"x"});
  auto clip = std::make_shared<MemoryClipboard>();
  own.clipboard = clip;
  own.document.body[0].runs[0].format.italic = true;
  own.run_command("edit.select_all");
  own.run_command("edit.copy");
  clip->foreign_html = "<p><b>x</b></p>";
  own.set_caret(0, 1);
  own.run_command("edit.paste");
  EXPECT_EQ(text(own), "xx");
  EXPECT_FALSE(own.document.body[0].runs[0].format.bold);
  // Nothing to paste: nothing changes.
  Editor none = editor_of({"y"});
  auto empty = std::make_shared<MemoryClipboard>();
  none.clipboard = empty;
  empty->foreign_html = "<img src=x>";
  EXPECT_FALSE(none.paste_from_clipboard());
  EXPECT_FALSE(none.history.can_undo());
  EXPECT_FALSE(none.dirty);
}

// A copied list pasted into an empty paragraph keeps every item's bullet.
TEST(Clipboard, ACopiedListKeepsItsFirstBullet) {
  Editor e = editor_of({"one", "two", "three", ""});
  for (std::size_t i = 0; i < 3; ++i) e.document.body[i].list = vantrel_doc::ListInfo{};
  e.clipboard = std::make_shared<MemoryClipboard>();
  e.selection = {{0, 0}, {2, 5}};
  e.run_command("edit.copy");
  e.set_caret(3, 0);
  e.run_command("edit.paste");
  ASSERT_EQ(e.document.body.size(), 6u);
  for (std::size_t i = 3; i < 6; ++i) EXPECT_TRUE(e.document.body[i].list) << text(e, i);
  EXPECT_EQ(text(e, 3), "one");
}

// A paste of many lines (300 KB) makes their paragraphs on another thread:
// until it lands, the document holds its first line; then it holds what a
// paste made at once holds, the caret after it, and one undo takes all of
// it back.
TEST(Clipboard, APasteOfManyLinesLandsWholeAsOneStep) {
  std::string lines;
  for (int i = 0; lines.size() < (300u << 10); ++i) lines += "Zeile " + std::to_string(i) + (i % 7 ? "\n" : "\r\n\n");
  lines += "Ende";
  Editor at_once = editor_of({"vor nach", "danach"});
  at_once.set_caret(0, 4);
  vantrel_doc::insert_plain_text(at_once.document, 0, 4, lines, at_once.document.body[0].format_at(4));

  Editor e = editor_of({"vor nach", "danach"});
  std::atomic<int> woken{0};
  e.wake = [&] { ++woken; };
  e.set_caret(0, 4);
  ASSERT_TRUE(e.paste(lines));
  ASSERT_TRUE(e.paste_pending());
  EXPECT_EQ(text(e), "vor Zeile 0");
  while (!e.finish_paste()) std::this_thread::yield();
  EXPECT_FALSE(e.paste_pending());
  EXPECT_EQ(woken.load(), 1);
  ASSERT_EQ(e.document.body.size(), at_once.document.body.size());
  for (std::size_t i = 0; i < e.document.body.size(); i += 997) EXPECT_EQ(text(e, i), text(at_once, i)) << i;
  EXPECT_EQ(text(e, e.document.body.size() - 2), "Endenach");
  EXPECT_EQ(e.selection.head, (DocPos{e.document.body.size() - 2, 4}));
  e.run_command("edit.undo");
  EXPECT_EQ(e.document.body.size(), 2u);
  EXPECT_EQ(text(e), "vor nach");

  // The part the lines were made from changed meanwhile: they go in at the caret.
  Editor c = editor_of({"vor nach"});
  c.set_caret(0, 4);
  ASSERT_TRUE(c.paste(lines));
  vantrel_doc::insert_text(c.document, 1, 0, "!", c.document.body[1].format_at(0));
  while (!c.finish_paste()) std::this_thread::yield();
  ASSERT_EQ(c.document.body.size(), at_once.document.body.size() - 1);
  EXPECT_EQ(text(c, 1), text(at_once, 1));
  EXPECT_EQ(text(c, c.document.body.size() - 1), "Ende!nach");

  // With no memory to put them in place, the paste is taken back whole,
  // its lines still in the making.
  Editor d = editor_of({"vor nach", "danach"});
  d.set_caret(0, 4);
  ASSERT_TRUE(d.paste(lines));
  ASSERT_TRUE(d.paste_pending());
  d.drop_paste();
  EXPECT_FALSE(d.paste_pending());
  EXPECT_TRUE(d.out_of_memory);
  ASSERT_EQ(d.document.body.size(), 2u);
  EXPECT_EQ(text(d), "vor nach");
  EXPECT_FALSE(d.history.can_redo());
}

}  // namespace
}  // namespace vantrel_editor
