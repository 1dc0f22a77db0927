/*
 * Applies paragraph commands to selections and single paragraphs and reads the formatting back
 * from the document. Some starting states are written straight into the document, so each command
 * meets mixed lists, odd indents or formatted runs.
 */
#include <gtest/gtest.h>

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;
using vantrel_doc::ListInfo;
using vantrel_doc::ListKind;

TEST(ParaFormat, RangesListsIndentsAndStyles) {
  Editor e = editor_of({"a", "b", "c", "d"});
  e.selection = {{1, 0}, {3, 0}};
  e.run_command("para.center");
  EXPECT_EQ(e.document.body[0].align, vantrel_doc::Alignment::Left);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(e.document.body[i].align, vantrel_doc::Alignment::Center);
  Editor l = editor_of({"a", "b", "c"});
  l.document.body[0].list = ListInfo{ListKind::Bullet, 1};
  l.document.body[1].list = ListInfo{ListKind::Numbered, 2};
  l.run_command("edit.select_all");
  // With mixed paragraphs the command makes all of them bullets and keeps the levels already
  // there; the plain one starts at 0. Run again when all are bullets, it takes the list off.
  l.run_command("para.bullets");
  EXPECT_EQ(l.document.body[0].list->level, 1u);
  EXPECT_EQ(l.document.body[1].list->level, 2u);
  EXPECT_EQ(l.document.body[2].list->level, 0u);
  l.run_command("para.bullets");
  EXPECT_FALSE(l.document.body[0].list);
  Editor i = editor_of({"x"});
  i.run_command("para.indent");
  EXPECT_NEAR(i.document.body[0].indent_left, 35.43307, 1e-4);
  i.document.body[0].indent_left = 20;
  // One step is about 35.43, more than the 20 left, so the indent stops at 0 instead of going
  // negative.
  i.run_command("para.outdent");
  EXPECT_FLOAT_EQ(i.document.body[0].indent_left, 0);
  // Level 8 is the deepest, so indenting further leaves it there.
  i.document.body[0].list = ListInfo{ListKind::Bullet, 8};
  i.run_command("para.indent");
  EXPECT_EQ(i.document.body[0].list->level, 8u);
  Editor s = editor_of({"x"});
  auto& f = s.document.body[0].runs[0].format;
  f.bold = f.italic = true;
  f.size = 14;
  f.color = vantrel_doc::Rgb{200, 0, 0};
  // Applying a style clears the run's own bold, size and color, but leaves italic.
  s.run_command("style.3");
  const auto& g = s.document.body[0].runs[0].format;
  EXPECT_FALSE(g.bold);
  EXPECT_FALSE(g.size);
  EXPECT_FALSE(g.color);
  EXPECT_TRUE(g.italic);
}

}  // namespace
}  // namespace vantrel_editor
