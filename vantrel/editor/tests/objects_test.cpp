/*
 * Drives an Editor directly and checks how it handles pictures and tables in the text. Each test
 * puts content in through editor calls, then reads back the document, the selection and the undo
 * history. A picture takes one character position, so it counts as selected when the selection
 * covers exactly that position.
 */
#include <gtest/gtest.h>

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;

PicturePtr png(float w, float h) {
  return vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 9, 9, 9, 9}, w, h);
}

TEST(Objects, PictureSelectionAndResize) {
  Editor e = editor_of({"ab"});
  e.set_caret(0, 1);
  e.insert_picture(png(100, 50));
  e.selection = {{0, 0}, {0, 2}};
  EXPECT_FALSE(e.selected_picture()) << "two characters";
  // The picture went in between a and b, so it covers offsets 1 to 2. The head lies before the
  // anchor here: a backward selection counts too.
  e.selection = {{0, 2}, {0, 1}};
  ASSERT_TRUE(e.selected_picture());
  // The space between the margins is the upper limit: 5000 is cut to it, and the height keeps the
  // 2:1 shape. At the other end a width of 2 is raised to 8.
  float text_w = e.document.page_width - e.document.margin_left - e.document.margin_right;
  EXPECT_TRUE(e.resize_picture(5000));
  EXPECT_FLOAT_EQ(e.selected_picture()->second->width, text_w);
  EXPECT_FLOAT_EQ(e.selected_picture()->second->height, text_w / 2);
  EXPECT_TRUE(e.resize_picture(2));
  EXPECT_FLOAT_EQ(e.selected_picture()->second->width, 8);
  auto steps = e.history.undo_steps.size();
  // 0.04 away from the current 8 counts as no change, so nothing may land in the undo history.
  EXPECT_FALSE(e.resize_picture(8.04f));
  EXPECT_EQ(e.history.undo_steps.size(), steps);
}

TEST(Objects, AResizedFloatingPictureStaysWhereItFloats) {
  Editor e = editor_of({"ab"});
  e.set_caret(0, 1);
  auto pic = std::make_shared<vantrel_doc::Picture>(*png(100, 50));
  pic->floating = vantrel_doc::PictureFloat{12, -8, vantrel_doc::FloatFrom::Page, vantrel_doc::FloatFrom::Margin, true};
  e.insert_picture(pic);
  e.selection = {{0, 2}, {0, 1}};
  ASSERT_TRUE(e.resize_picture(60));
  const auto& resized = *e.selected_picture()->second;
  EXPECT_FLOAT_EQ(resized.width, 60);
  EXPECT_FLOAT_EQ(resized.height, 30);
  EXPECT_EQ(resized.floating, pic->floating);
  EXPECT_EQ(resized.data, pic->data);
}

TEST(Objects, TablesAtTheCaret) {
  Editor e = editor_of({"before after"});
  e.set_caret(0, 7);
  e.insert_table(3, 2);
  const auto& p = e.document.body[e.selection.head.para];
  ASSERT_TRUE(p.cell);
  EXPECT_EQ(p.cell->row, 0u);
  e.run_command("table.row_below");
  EXPECT_EQ(e.document.body[e.selection.head.para].cell->row, 1u);
  auto size = e.document.body.size();
  e.insert_table(2, 2);
  EXPECT_EQ(e.document.body.size(), size) << "tables do not nest";
  e.run_command("table.delete");
  for (const auto& q : e.document.body) EXPECT_FALSE(q.cell);
  Editor outside = editor_of({"x"});
  // Outside a table the command must do nothing, not even record an undo step.
  outside.run_command("table.delete_row");
  EXPECT_TRUE(outside.history.undo_steps.empty());
}

}  // namespace
}  // namespace vantrel_editor
