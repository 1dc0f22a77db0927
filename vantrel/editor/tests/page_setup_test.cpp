/*
 * Runs the page and design commands on small documents and checks the resulting sizes, margins,
 * watermark and footer. The footer test relies on document.body holding whichever story is being
 * edited, so set_story has to return to the body before its text can be checked.
 */
#include <gtest/gtest.h>

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;

TEST(PageSetup, PaperOrientationAndMargins) {
  Editor e = editor_of({"x"});
  e.run_command("page.landscape");
  EXPECT_NEAR(e.document.page_width, 841.89, 0.01);
  EXPECT_NEAR(e.document.margin_right, 56.69, 0.01);
  EXPECT_NEAR(e.document.margin_bottom, 70.87, 0.01);
  auto steps = e.history.undo_steps.size();
  e.run_command("page.landscape");
  EXPECT_EQ(e.history.undo_steps.size(), steps + 1) << "already landscape: only an undo step";
  e.run_command("page.a5");
  // The new paper size keeps the landscape orientation set before: the longer side, 595.28,
  // becomes the width and 419.53 the height.
  EXPECT_NEAR(e.document.page_width, 595.2756, 0.01);
  EXPECT_NEAR(e.document.page_height, 419.52756, 0.01);
  e.run_command("page.margins.wide");
  EXPECT_FLOAT_EQ(e.document.margin_left, 144);
  // The command is a toggle, so running it twice leaves no border.
  e.run_command("design.border");
  e.run_command("design.border");
  EXPECT_FALSE(e.document.page_border);
}

TEST(PageSetup, WatermarksExcludeEachOther) {
  Editor e = editor_of({"x"});
  e.set_watermark_picture(vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 1, 1, 1, 1}, 10, 10), true);
  e.run_command("design.watermark.KOPIE");
  EXPECT_FALSE(e.document.watermark_picture);
  EXPECT_EQ(e.document.watermark_text, "KOPIE");
}

TEST(PageSetup, PageNumbersWhileTheFooterIsEditedKeepTheCaretInside) {
  Editor e = editor_of({"body"});
  e.set_story(Story::Footer, 0);
  e.type_text("one");
  e.handle_keys(EditKey::Enter, {}, nullptr);
  e.type_text("two");
  e.handle_keys(EditKey::Enter, {}, nullptr);
  // The caret now stands in the third footer paragraph. The command leaves one paragraph, so a
  // caret kept at index 2 would point past the end.
  e.type_text("three");
  e.run_command("page.numbers.center");
  ASSERT_EQ(e.document.body.size(), 1u) << "the edited footer was replaced";
  EXPECT_EQ(e.document.body[0].align, vantrel_doc::Alignment::Center);
  EXPECT_LT(e.selection.head.para, e.document.body.size());
  EXPECT_LE(e.selection.head.offset, e.document.body[0].char_len());
  EXPECT_EQ(e.document.header.size(), 0u);
  e.set_story(Story::Body, 0);
  EXPECT_EQ(text(e), "body");
}

}  // namespace
}  // namespace vantrel_editor
