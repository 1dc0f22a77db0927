#include "vantrel/editor/editor.hpp"

#include <gtest/gtest.h>

#include <new>
#include <utility>

#include "shared/platform/tests/allocation_cap.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/editor/tests/fake_layout.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;
using vantrel_doc::ParagraphList;
using vantrel_doc::ParagraphStyle;

TEST(Editor, CreationAndDisplayName) {
  Editor a = Editor::create(Document{}, std::nullopt, {}, [](std::string_view s) {
    return s == "Document1" ? std::string("Dokument1") : std::string(s);
  });
  EXPECT_EQ(display_name(a), "Dokument1");
  EXPECT_FALSE(a.dirty);
  EXPECT_EQ(a.revision, 1u);
  EXPECT_EQ(a.story, Story::Body);
  EXPECT_TRUE(a.is_untouched_blank());
  a.document.title = "Report";
  EXPECT_EQ(display_name(a), "Report");
  a.path = "/tmp/folder/letter.docx";
  EXPECT_EQ(display_name(a), "letter.docx");
  a.path = "/tmp/..";
  EXPECT_EQ(display_name(a), "");
  Editor b = Editor::create(Document{});
  EXPECT_GT(b.instance, a.instance);
}

TEST(Editor, TypingMergesUntilAClickOrAnotherKind) {
  FakeClock clock;
  Editor e = editor_of({""}, &clock);
  e.type_text("a");
  clock.advance(1);
  e.type_text("b");
  EXPECT_EQ(e.history.undo_steps.size(), 1u) << "1 s apart: one step";
  clock.advance(1);
  e.history.reset_merge();  // a click on the page
  e.type_text("c");
  EXPECT_EQ(e.history.undo_steps.size(), 2u);
  clock.advance(0.5);
  e.backspace(false);
  EXPECT_EQ(e.history.undo_steps.size(), 3u) << "deleting is another kind";
  e.backspace(false);
  EXPECT_EQ(e.history.undo_steps.size(), 3u);
  EXPECT_TRUE(e.run_command("edit.undo"));
  EXPECT_EQ(text(e), "abc");
  EXPECT_TRUE(e.run_command("edit.undo"));
  EXPECT_EQ(text(e), "ab");
}

// The keys of one word change their paragraph in place, the word count
// following each of them; a key that runs out of memory is taken back
// whole, and undo still gives the paragraph as it was before the word.
TEST(Editor, KeysOfOneWordChangeTheirParagraphInPlaceAndOneThatFailsIsTakenBack) {
  FakeClock clock;
  std::string words;
  while (words.size() < 200'000) words += "Wort ";
  Editor e = editor_of({words}, &clock);
  e.selection = {{0, 100}, {0, 100}};
  const auto counted = [&] {
    return std::pair{vantrel_doc::count_words(e.document.body), vantrel_doc::count_chars(e.document.body)};
  };
  EXPECT_EQ(e.statistics(), counted());
  ASSERT_TRUE(e.within_memory([&] { e.type_text("a"); }));
  const vantrel_doc::Paragraph* record = &std::as_const(e.document.body)[0];
  EXPECT_EQ(e.statistics(), counted());
  for (const char* key : {"b", " ", "c"}) {
    clock.advance(0.2);
    ASSERT_TRUE(e.within_memory([&] { e.type_text(key); }));
    EXPECT_EQ(&std::as_const(e.document.body)[0], record) << key;
    EXPECT_EQ(e.statistics(), counted()) << key;
  }
  const std::string typed = text(e);
  EXPECT_EQ(typed.substr(100, 4), "ab c");
  EXPECT_FALSE(e.within_memory([&] {
    e.type_text("d");
    throw std::bad_alloc();
  }));
  EXPECT_TRUE(e.out_of_memory);
  EXPECT_EQ(text(e), typed);
  EXPECT_EQ(&std::as_const(e.document.body)[0], record);
  EXPECT_EQ(e.selection.head, (vantrel_doc::DocPos{0, 104}));
  EXPECT_EQ(e.statistics(), counted());
  EXPECT_TRUE(e.run_command("edit.undo"));
  EXPECT_EQ(text(e), words);
}

// With no memory left for what the guard keeps (the list of a document of
// many paragraphs), the edit does not start: nothing changes, and the
// editor says so instead of ending the program.
TEST(Editor, AnEditWithoutMemoryForItsGuardDoesNotStart) {
  Editor e = editor_of({"x"});
  for (int i = 0; i < 100'000; ++i) e.document.body.push_back(vantrel_doc::Paragraph::empty());
  ASSERT_TRUE(e.run_command("design.border"));
  ASSERT_TRUE(e.run_command("edit.undo"));
  const Document before = e.document;
  const std::uint64_t revision = e.revision;
  bool ran = false;
  {
    platform::testing::AllocationCap cap(512u << 10);
    EXPECT_FALSE(e.within_memory([&] {
      ran = true;
      e.type_text("a");
    }));
  }
  EXPECT_FALSE(ran);
  EXPECT_TRUE(e.out_of_memory);
  EXPECT_EQ(e.document, before);
  EXPECT_EQ(e.revision, revision);
  EXPECT_EQ(e.history.redo_steps.size(), 1u);
  EXPECT_TRUE(e.within_memory([&] { e.type_text("a"); }));
  EXPECT_EQ(text(e), "ax");
}

TEST(Editor, ThreeHundredStepsAreKept) {
  Editor e = editor_of({"x"});
  for (int i = 0; i < 301; ++i) e.run_command("design.border");
  EXPECT_EQ(e.history.undo_steps.size(), 300u);
}

// Each word typed after a pause into a long paragraph is a step of its
// own. Its first key changes the paragraph in place as the others do, and
// undo goes back word by word. Where a copy of the document is held
// meanwhile (a save), each step keeps a copy of the paragraph, and the
// steps kept stay within the history's budget.
TEST(Editor, WordsTypedApartIntoALongParagraphKeepItInPlaceAndTheHistoryWithinItsBudget) {
  constexpr std::size_t kMb = std::size_t(1) << 20;
  for (const bool saving : {false, true}) {
    SCOPED_TRACE(saving ? "a copy held" : "in place");
    FakeClock clock;
    Editor e = editor_of({std::string(kMb, 'a')}, &clock);
    e.history.max_bytes = 8 * kMb;
    const vantrel_doc::Paragraph* record = &std::as_const(e.document.body)[0];
    for (int i = 0; i < 30; ++i) {
      clock.advance(2);
      const std::optional<Document> held = saving ? std::optional(e.document) : std::nullopt;
      ASSERT_TRUE(e.within_memory([&] { e.type_text(std::to_string(i % 10)); }));
      if (!saving) {
        EXPECT_EQ(&std::as_const(e.document.body)[0], record) << i;
      }
    }
    EXPECT_LE(e.history.held_bytes(), e.history.max_bytes);
    const std::size_t kept = e.history.undo_steps.size();
    if (saving) {
      EXPECT_GE(kept, 5u);
      EXPECT_LT(kept, 12u);
    } else {
      EXPECT_EQ(kept, 30u);
      EXPECT_LT(e.history.held_bytes(), kMb);
    }
    for (std::size_t k = 0; k < kept; ++k) {
      ASSERT_TRUE(e.run_command("edit.undo"));
      EXPECT_EQ(text(e).size(), kMb + 29 - k) << k;
      if (k < 29) {
        EXPECT_EQ(text(e).substr(28 - k, 2), std::to_string((28 - k) % 10) + "a") << k;
      }
    }
    EXPECT_FALSE(e.history.can_undo());
    if (!saving) {
      EXPECT_EQ(text(e), std::string(kMb, 'a'));
    }
  }
}

TEST(Editor, StoriesSwapAndEmptyStoriesDisappear) {
  Editor e = editor_of({"body text"});
  e.set_story(Story::Header, 2);
  EXPECT_EQ(e.story_page, 2u);
  ASSERT_EQ(e.document.body.size(), 1u);
  EXPECT_TRUE(e.document.body[0].is_empty());
  EXPECT_EQ(e.selection.head, (DocPos{0, 0}));
  Document saved = e.story_document();
  EXPECT_EQ(saved.body[0].text(), "body text");
  EXPECT_EQ(e.statistics().first, 2u) << "the body's words while the header is edited";
  e.handle_keys(EditKey::Escape, {}, nullptr);
  EXPECT_EQ(e.story, Story::Body);
  EXPECT_TRUE(e.document.header.empty()) << "left without typing: no header";
  // A header holding only a picture stays.
  e.set_story(Story::Header, 0);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3, 4};
  e.insert_picture(vantrel_doc::Picture::from_bytes(png, 10, 10));
  e.set_story(Story::Body, 0);
  EXPECT_EQ(e.document.header.size(), 1u);
  // Undo goes back into the header, where the picture was inserted.
  EXPECT_TRUE(e.run_command("edit.undo"));
  EXPECT_EQ(e.story, Story::Header);
  ASSERT_EQ(e.document.body.size(), 1u);
  EXPECT_TRUE(e.document.body[0].is_empty()) << "the header without its picture";
}

TEST(Editor, OneHistoryCoversBodyHeaderAndFooter) {
  Editor e = editor_of({"First."});
  e.set_caret(0, 6);
  e.type_text(" Fourth.");
  // Opening and closing the header without an edit keeps every step.
  e.set_story(Story::Header, 0);
  e.set_story(Story::Body, 0);
  ASSERT_TRUE(e.history.can_undo());
  EXPECT_TRUE(e.run_command("edit.undo"));
  EXPECT_EQ(text(e), "First.");
  EXPECT_FALSE(e.history.can_undo());
  EXPECT_TRUE(e.run_command("edit.redo"));
  EXPECT_EQ(text(e), "First. Fourth.");

  // Typed in the footer, then back in the body: the undo steps lead back
  // into the footer and then to the body as it was.
  e.set_story(Story::Footer, 0);
  e.type_text("Fuss");
  e.set_story(Story::Body, 0);
  ASSERT_EQ(e.document.footer.size(), 1u);
  EXPECT_TRUE(e.run_command("edit.undo"));
  EXPECT_EQ(e.story, Story::Footer);
  EXPECT_EQ(text(e), "") << "the footer before the typing";
  EXPECT_EQ(e.story_document().body[0].text(), "First. Fourth.");
  EXPECT_TRUE(e.run_command("edit.undo"));
  EXPECT_EQ(e.story, Story::Body);
  EXPECT_EQ(text(e), "First.");
  EXPECT_FALSE(e.history.can_undo());
  EXPECT_TRUE(e.run_command("edit.redo"));
  EXPECT_TRUE(e.run_command("edit.redo"));
  EXPECT_EQ(e.story, Story::Body);
  EXPECT_EQ(text(e), "First. Fourth.");
  ASSERT_EQ(e.document.footer.size(), 1u);
  EXPECT_EQ(e.document.footer[0].text(), "Fuss");
  EXPECT_FALSE(e.history.can_redo());
}

TEST(Editor, TableOfContentsReplacesItselfAndItsEmptyNote) {
  Editor e = editor_of({"intro", "Alpha", "text", "Beta"});
  e.document.body[1].style = ParagraphStyle::Heading1;
  e.document.body[3].style = ParagraphStyle::Heading2;
  e.set_caret(0, 2);
  e.insert_toc({1, 1, 2, 3});
  ASSERT_EQ(text(e, 0), "Alpha\t1");
  EXPECT_EQ(e.document.body[0].style, ParagraphStyle::TOC1);
  EXPECT_EQ(text(e, 1), "Beta\t3");
  EXPECT_NEAR(e.document.body[1].indent_left, 11.055118, 1e-4);
  EXPECT_TRUE(e.document.body[2].is_empty()) << "an empty paragraph before the text";
  std::size_t n = e.document.body.size();
  e.insert_toc({1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(e.document.body.size(), n) << "a second run replaces the first";
  Editor none = editor_of({"only text"});
  none.insert_toc({});
  none.insert_toc({});
  std::size_t notes = 0;
  for (const auto& p : none.document.body) notes += p.text() == "No headings found.";
  EXPECT_EQ(notes, 1u);
}

TEST(Editor, FakeLayoutPagesFeedTheTableOfContents) {
  Editor e = editor_of({"H"});
  e.document.body[0].style = ParagraphStyle::Heading1;
  for (int i = 0; i < 40; ++i) e.document.body.push_back(Paragraph::from_text("x", {}));
  e.document.body.push_back(Paragraph::with_style(ParagraphStyle::Heading2, "Later"));
  FakeLayout layout(e.document);
  e.set_caret(0, 0);
  e.insert_toc(layout.paragraph_pages());
  EXPECT_EQ(text(e, 1), "Later\t2");
}

}  // namespace
}  // namespace vantrel_editor
