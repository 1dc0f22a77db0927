/*
 * Checks what typed text and editing keys do to the text, the lists and the caret. Text goes in
 * through type_text, which also applies smart quotes and list markers, and keys go through
 * handle_keys with their modifiers and a layout. Only the test of arrows, Home and End passes a
 * FakeLayout, since those moves depend on where lines break; the others pass a null layout.
 */
#include <gtest/gtest.h>

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/fake_layout.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;

TEST(Keys, QuotesPerLanguage) {
  // A quote opens at the start of the text or after a bracket and closes after a letter. The mark
  // in "it's" follows a letter, so it gets the closing sign, which also serves as the apostrophe.
  struct Row {
    std::uint8_t lang;
    const char* typed;
    const char* out;
  } rows[] = {
      {1, "\"a\"", "\u201Ea\u201C"}, {0, "\"a\"", "\u201Ca\u201D"}, {3, "\"a\"", "\u201Ea\u201D"},
      {1, "'a'", "\u201Aa\u2019"},   {0, "it's", "it\u2019s"},      {2, "(\"", "(\u201C"},
  };
  for (const auto& r : rows) {
    Editor e = editor_of({""});
    e.language = r.lang;
    e.type_text(r.typed);
    EXPECT_EQ(text(e), r.out) << int(r.lang) << r.typed;
  }
  Editor off = editor_of({""});
  off.smart_quotes = false;
  off.type_text("\"");
  EXPECT_EQ(text(off), "\"");
}

TEST(Keys, ListAutoformatAndItsUndo) {
  for (const char* marker : {"1)", "1.", "*", "-"}) {
    Editor e = editor_of({""});
    e.type_text(marker);
    e.type_text(" ");
    ASSERT_TRUE(e.document.body[0].list) << marker;
    EXPECT_EQ(text(e), "");
    // Turning the marker into a list is a step of its own, so one undo brings back the typed
    // characters, space included, and drops only the list.
    e.run_command("edit.undo");
    EXPECT_EQ(text(e), std::string(marker) + " ");
    EXPECT_FALSE(e.document.body[0].list);
  }
  Editor cell = editor_of({""});
  cell.document.body[0].cell = vantrel_doc::CellRef{1, 0, 0};
  cell.type_text("* ");
  cell.type_text(" ");
  EXPECT_FALSE(cell.document.body[0].list) << "not in table cells";
}

TEST(Keys, ArrowsHomeEndAndVerticalGoal) {
  Editor e = editor_of({"abcdefghijklmnopqrstuvwxy", "short"});
  // With 10 characters a line, the first paragraph has lines starting at 0, 10 and 20, and "short"
  // is the fourth line. The layout is a snapshot, so this test moves the caret and leaves the text
  // alone.
  FakeLayout layout(e.document);
  e.set_caret(0, 0);
  e.handle_keys(EditKey::ArrowLeft, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{0, 0})) << "stays at the start";
  e.set_caret(1, 5);
  e.handle_keys(EditKey::ArrowRight, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{1, 5}));
  e.selection = {{0, 3}, {0, 7}};
  e.handle_keys(EditKey::ArrowLeft, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{0, 3})) << "collapses to the start";
  e.set_caret(0, 13);
  e.handle_keys(EditKey::End, {.shift = true}, &layout);
  // The line of offset 13 holds 10 to 19, and its end is offset 20. Only the head moves with
  // Shift.
  EXPECT_EQ(e.selection.head, (DocPos{0, 20}));
  EXPECT_EQ(e.selection.anchor, (DocPos{0, 13}));
  e.set_caret(0, 13);
  e.handle_keys(EditKey::Home, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{0, 10}));
  e.set_caret(0, 8);
  // The caret goes from 8 to 18, then to 25 because the third line has only five characters, then
  // to the end of "short".
  e.handle_keys(EditKey::ArrowDown, {}, &layout);
  e.handle_keys(EditKey::ArrowDown, {}, &layout);
  e.handle_keys(EditKey::ArrowDown, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{1, 5})) << "the short line ends first";
  e.handle_keys(EditKey::ArrowDown, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{1, 5})) << "down on the last line: the end";
  e.handle_keys(EditKey::ArrowUp, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{0, 25}));
  e.handle_keys(EditKey::ArrowUp, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{0, 18})) << "the goal x of 8 is kept";
  e.set_caret(0, 4);
  e.handle_keys(EditKey::ArrowUp, {}, &layout);
  EXPECT_EQ(e.selection.head, (DocPos{0, 0})) << "up on the first line: the paragraph start";
  e.handle_keys(EditKey::PageDown, {}, &layout);
  EXPECT_EQ(e.selection.head.para, 1u);
  // The result tells whether the key was used: Space is not handled here, while Escape is, even
  // with the body already being edited.
  EXPECT_FALSE(e.handle_keys(EditKey::Space, {}, &layout));
  EXPECT_TRUE(e.handle_keys(EditKey::Escape, {}, &layout));
}

TEST(Keys, TabInListsTablesAndText) {
  Editor e = editor_of({"item"});
  e.document.body[0].list = vantrel_doc::ListInfo{vantrel_doc::ListKind::Bullet, 0};
  e.set_caret(0, 0);
  // Tab at the start of a list item raises its level; further inside the item it inserts a tab
  // character.
  e.handle_keys(EditKey::Tab, {}, nullptr);
  EXPECT_EQ(e.document.body[0].list->level, 1u);
  e.set_caret(0, 2);
  e.handle_keys(EditKey::Tab, {}, nullptr);
  EXPECT_EQ(text(e), "it\tem");
  Editor t = editor_of({"a", "b", "after"});
  t.document.body[0].cell = vantrel_doc::CellRef{1, 0, 0};
  t.document.body[1].cell = vantrel_doc::CellRef{1, 0, 1};
  t.document.tables.push_back({{100, 100}, 1});
  t.set_caret(0, 0);
  auto before = t.document;
  t.handle_keys(EditKey::Tab, {.shift = true}, nullptr);
  EXPECT_EQ(t.document.body[0].text(), before.body[0].text());
  EXPECT_EQ(t.selection.head, (DocPos{0, 0})) << "Shift+Tab in the first cell";
  // Tab moves to the next cell and selects its content instead of inserting a character.
  t.handle_keys(EditKey::Tab, {}, nullptr);
  EXPECT_EQ(t.ordered_selection(), (std::pair{DocPos{1, 0}, DocPos{1, 1}}));
}

TEST(Keys, EnterFamilyAndDeletes) {
  Editor e = editor_of({"ab"});
  e.set_caret(0, 1);
  e.handle_keys(EditKey::Enter, {.shift = true}, nullptr);
  EXPECT_EQ(e.document.body.size(), 1u);
  EXPECT_EQ(text(e), "a\nb");
  Editor l = editor_of({""});
  l.document.body[0].list = vantrel_doc::ListInfo{vantrel_doc::ListKind::Bullet, 0};
  l.handle_keys(EditKey::Enter, {}, nullptr);
  EXPECT_FALSE(l.document.body[0].list) << "Enter on an empty item ends the list";
  EXPECT_EQ(l.document.body.size(), 1u);
  Editor w = editor_of({"one two  "});
  w.set_caret(0, 9);
  // The spaces before the caret go together with the word in front of them, while the space after
  // "one" stays.
  w.handle_keys(EditKey::Backspace, {.ctrl = true}, nullptr);
  EXPECT_EQ(text(w), "one ");
  Editor d = editor_of({"gr\xC3\xBCn gelb", "blau"});
  // Offsets count characters, not bytes: the "ü" at offset 2 takes two bytes in UTF-8, and both
  // have to go at once.
  d.set_caret(0, 2);
  d.handle_keys(EditKey::Delete, {}, nullptr);
  EXPECT_EQ(text(d), "grn gelb") << "Delete takes the character after the caret";
  d.handle_keys(EditKey::Delete, {.ctrl = true}, nullptr);
  EXPECT_EQ(text(d), "gr gelb") << "Ctrl+Delete takes the rest of the word";
  d.set_caret(0, 7);
  d.handle_keys(EditKey::Delete, {}, nullptr);
  EXPECT_EQ(d.document.body.size(), 1u) << "Delete at the end joins the next paragraph";
  EXPECT_EQ(text(d), "gr gelbblau");
  Editor c = editor_of({"x", "y"});
  // Only the first paragraph is in a cell, so the border lies between the two.
  c.document.body[0].cell = vantrel_doc::CellRef{1, 0, 0};
  c.set_caret(0, 1);
  c.handle_keys(EditKey::Delete, {}, nullptr);
  EXPECT_EQ(c.document.body.size(), 2u) << "no join across a cell border";
  Editor p = editor_of({"", "text"});
  p.set_caret(0, 0);
  p.handle_keys(EditKey::Enter, {.ctrl = true}, nullptr);
  // The break is a flag on the paragraph that follows it, so even an empty paragraph has to be
  // split to give a second one that carries it.
  EXPECT_TRUE(p.document.body[1].page_break_before) << "the empty first paragraph is split";
}

}  // namespace
}  // namespace vantrel_editor
