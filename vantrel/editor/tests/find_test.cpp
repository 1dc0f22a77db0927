/*
 * Checks searching and replacing through the editor's own fields: a test sets find_query,
 * replace_text or match_case, runs a method or command and compares matches, selection and text.
 * The matches are kept between calls, so the first test raises the revision by hand to see that
 * stale ones are found again. The second runs Replace All from each story.
 */
#include <gtest/gtest.h>

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;

TEST(Find, MatchesWrapAndReplace) {
  Editor e = editor_of({"Ab ab xab ab"});
  e.find_query = "ab";
  e.refresh_find_matches();
  // The matches start at 0, 3, 7 and 10: "Ab" counts while case is ignored, and "ab" inside "xab"
  // counts because whole words are not required.
  EXPECT_EQ(e.find_matches.size(), 4u);
  e.match_case = true;
  e.refresh_find_matches();
  EXPECT_EQ(e.find_matches.size(), 3u);
  e.match_case = false;
  e.set_caret(0, 12);
  ++e.revision;  // an edit makes the matches stale
  e.run_command("find.next");
  EXPECT_EQ(e.ordered_selection().first, (DocPos{0, 0})) << "wraps to the first match";
  e.run_command("find.previous");
  EXPECT_EQ(e.ordered_selection().first, (DocPos{0, 10}));
  e.replace_text = "Z";
  e.replace_current();
  EXPECT_EQ(text(e), "Ab ab xab Z");
  Editor none = editor_of({"text"});
  none.find_query = "q";
  // Without a match an undo step is still recorded, but the document does not become dirty.
  EXPECT_EQ(none.replace_all(), 0u);
  EXPECT_EQ(none.history.undo_steps.size(), 1u);
  EXPECT_FALSE(none.dirty);
  Editor all = editor_of({"a-a-a"});
  all.find_query = "a";
  all.replace_text = "bb";
  EXPECT_EQ(all.replace_all(), 3u);
  EXPECT_EQ(text(all), "bb-bb-bb");
  all.run_command("edit.undo");
  EXPECT_EQ(text(all), "a-a-a");
}

// Replace All reaches every story, whichever is being edited, as one step.
TEST(Find, ReplaceAllReachesTheHeaderAndFooterFromEveryStory) {
  for (Story at : {Story::Body, Story::Header, Story::Footer}) {
    Editor e = editor_of({"Lager eins", "Lager zwei"});
    e.document.header = vantrel_doc::ParagraphList{vantrel_doc::Paragraph::from_text("Lager", {})};
    e.document.footer = vantrel_doc::ParagraphList{vantrel_doc::Paragraph::from_text("Lager Süd", {})};
    e.set_story(at, 0);
    e.find_query = "Lager";
    e.replace_text = "Halle";
    // Two body paragraphs, the header and the footer give one match each.
    EXPECT_EQ(e.replace_all(), 4u) << int(at);
    const vantrel_doc::Document saved = e.story_document();
    EXPECT_EQ(saved.body[0].text(), "Halle eins");
    EXPECT_EQ(saved.body[1].text(), "Halle zwei");
    EXPECT_EQ(saved.header[0].text(), "Halle");
    EXPECT_EQ(saved.footer[0].text(), "Halle Süd");
    e.run_command("edit.undo");
    EXPECT_EQ(e.story_document().header[0].text(), "Lager") << int(at);
  }
}

}  // namespace
}  // namespace vantrel_editor
