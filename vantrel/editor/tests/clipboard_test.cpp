#include <gtest/gtest.h>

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
  EXPECT_NE(clip->html.find("<html"), std::string::npos);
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

}  // namespace
}  // namespace vantrel_editor
