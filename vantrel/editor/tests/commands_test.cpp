#include <gtest/gtest.h>

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;
using vantrel_doc::ParagraphStyle;

TEST(Commands, HandledAndRefusedIds) {
  struct Row {
    const char* id;
    bool handled;
  } rows[] = {
      {"edit.undo", true},          {"fmt.bold", true},          {"style.7", true},
      {"style.+3", true},           {"style.007", true},         {"style.8", false},
      {"style.-1", false},          {"style.x", false},          {"style.+", false},
      {"para.line.1.5", true},      {"para.line.x", false},      {"para.line.inf", false},
      {"para.line.NaN", false},     {"para.line.1e30", false},   {"para.line.-2", false},
      {"design.color.#FFAA00", true}, {"design.color.ffaa00", true}, {"design.color.red", false},
      {"design.color.none", true},  {"design.watermark.", true}, {"insert.symbol.", true},
      {"file.save", false},         {"edit", false},             {"view.zoom_in", false},
      {"case.cycle", true},         {"insert.field.pages", true},
  };
  for (const auto& r : rows) {
    Editor e = editor_of({"some text"});
    EXPECT_EQ(e.run_command(r.id), r.handled) << r.id;
  }
  EXPECT_FALSE(ai_may_run("edit.paste"));
  EXPECT_FALSE(ai_may_run("edit.copy"));
  EXPECT_FALSE(ai_may_run("edit.cut"));
  EXPECT_TRUE(ai_may_run("fmt.bold"));
  EXPECT_FALSE(ai_may_run("file.open"));
}

TEST(Commands, RefusedIdsChangeNothing) {
  Editor e = editor_of({"text"});
  auto rev = e.revision;
  EXPECT_FALSE(e.run_command("para.line.inf"));
  EXPECT_FALSE(e.run_command("style.9"));
  EXPECT_EQ(e.revision, rev);
  EXPECT_TRUE(e.history.undo_steps.empty());
}

TEST(Commands, StylesColoursAndWatermarks) {
  Editor e = editor_of({"text"});
  e.run_command("style.+3");
  EXPECT_EQ(e.document.body[0].style, ParagraphStyle::Heading1);
  e.run_command("para.line.1.5");
  EXPECT_FLOAT_EQ(*e.document.body[0].line_spacing, 1.5f);
  e.run_command("design.color.#FAF5E6");
  Editor f = editor_of({"text"});
  f.run_command("design.color.FAF5E6");
  EXPECT_EQ(e.document.page_color, f.document.page_color);
  e.run_command("design.color.none");
  EXPECT_FALSE(e.document.page_color);
  e.run_command("design.watermark.ENTWURF");
  EXPECT_EQ(e.document.watermark_text, "ENTWURF");
  e.run_command("design.watermark.none");
  EXPECT_FALSE(e.document.watermark_text);
}

TEST(Commands, CaseCycleAndSelectAll) {
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {{"hello", "HELLO"}, {"HELLO", "Hello"}, {"Hello World", "hello world"}};
  for (const auto& r : rows) {
    Editor e = editor_of({r.in});
    e.run_command("edit.select_all");
    e.run_command("case.cycle");
    EXPECT_EQ(text(e), r.out) << r.in;
  }
  Editor w = editor_of({"one word two"});
  w.set_caret(0, 5);
  w.run_command("case.upper");
  EXPECT_EQ(text(w), "one WORD two");
  EXPECT_EQ(w.ordered_selection(), (std::pair{DocPos{0, 4}, DocPos{0, 8}}));
  Editor s = editor_of({"twelve chars"});
  s.run_command("edit.select_all");
  EXPECT_EQ(s.selection.head, (DocPos{0, 12}));
  EXPECT_TRUE(s.history.undo_steps.empty());
}

TEST(Commands, DateUsesTheLocalDay) {
  Editor e = editor_of({""});
  // 2026-03-05 12:00 UTC is the fifth everywhere.
  e.wall_clock = [] { return std::chrono::system_clock::from_time_t(1772712000); };
  e.language = 1;
  e.run_command("insert.date");
  EXPECT_EQ(text(e), "05.03.2026");
  Editor en = editor_of({""});
  en.wall_clock = e.wall_clock;
  en.language = 0;
  en.run_command("insert.date");
  EXPECT_EQ(text(en), "2026-03-05");
}

TEST(Commands, PageFieldReplacesTheSelection) {
  Editor e = editor_of({"a word b"});
  e.selection = {{0, 2}, {0, 6}};
  e.run_command("insert.field.pages");
  EXPECT_EQ(text(e), "a 1 b");
  bool field = false;
  for (const auto& r : e.document.body[0].runs) field |= r.field == vantrel_doc::FieldKind::NumPages;
  EXPECT_TRUE(field);
  EXPECT_EQ(e.selection.head, (DocPos{0, 3}));
}

TEST(Commands, PositionsOutsideTheDocumentAreClamped) {
  Editor e = editor_of({"abc"});
  e.selection = {{7, 99}, {9, 1}};
  EXPECT_TRUE(e.run_command("fmt.bold"));
  EXPECT_TRUE(e.run_command("insert.symbol.x"));
  EXPECT_EQ(text(e), "ax") << "(9, 1) became (0, 1): the selection was clamped";
}

}  // namespace
}  // namespace vantrel_editor
