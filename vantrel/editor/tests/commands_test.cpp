/*
 * Drives the editor through string command ids, mostly with run_command, and checks the resulting
 * text, selection, revision and undo steps. The tests of the first group build small editors with
 * editor_of and stay in memory. The interop test at the end builds a document from typed text and
 * command ids, saves it as DOCX and has other programs read it back: python-docx for paper size,
 * styles and alignment, then LibreOffice for a PDF whose page size and text the poppler tools
 * report. It skips itself where one of them is not installed.
 */
#include <gtest/gtest.h>

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;
using vantrel_doc::ParagraphStyle;

TEST(Commands, HandledAndRefusedIds) {
  // The argument after the last fixed part is checked by value, not by spelling: "style.+3" and
  // "style.007" are read as 3 and 7, while 8 and -1 lie outside the styles. A line spacing that
  // parses as infinite, not a number, negative or huge is refused as well.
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
    // A new editor for each row keeps one command from changing what the next one starts with.
    Editor e = editor_of({"some text"});
    EXPECT_EQ(e.run_command(r.id), r.handled) << r.id;
  }
  // ai_may_run is asked with the id alone, without an editor. The clipboard ids and file.open are
  // refused, a formatting id is let through.
  EXPECT_FALSE(ai_may_run("edit.paste"));
  EXPECT_FALSE(ai_may_run("edit.copy"));
  EXPECT_FALSE(ai_may_run("edit.cut"));
  EXPECT_TRUE(ai_may_run("fmt.bold"));
  EXPECT_FALSE(ai_may_run("file.open"));
}

TEST(Commands, RefusedIdsChangeNothing) {
  Editor e = editor_of({"text"});
  // The revision and the undo list are compared, since a refused id must not look like an edit to
  // anything that watches either of them.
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
  // The leading # is optional, so a second editor given the bare digits has to end with the same
  // colour.
  Editor f = editor_of({"text"});
  f.run_command("design.color.FAF5E6");
  EXPECT_EQ(e.document.page_color, f.document.page_color);
  e.run_command("design.color.none");
  EXPECT_FALSE(e.document.page_color);
  e.run_command("design.watermark.ENTWURF");
  EXPECT_EQ(e.document.watermark_text, "ENTWURF");
  // The word "none" empties the optional instead of becoming the watermark's text.
  e.run_command("design.watermark.none");
  EXPECT_FALSE(e.document.watermark_text);
}

TEST(Commands, CaseCycleAndSelectAll) {
  // The rows form one circle: lower case goes to capitals, capitals to a capital first letter, and
  // that back to lower case.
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
  // Without a selection the command takes the word around the caret: offset 5 lies in "word",
  // which spans 4 to 8 and is selected afterwards.
  w.set_caret(0, 5);
  w.run_command("case.upper");
  EXPECT_EQ(text(w), "one WORD two");
  EXPECT_EQ(w.ordered_selection(), (std::pair{DocPos{0, 4}, DocPos{0, 8}}));
  Editor s = editor_of({"twelve chars"});
  s.run_command("edit.select_all");
  EXPECT_EQ(s.selection.head, (DocPos{0, 12}));
  // Selecting moves only the selection, so there is nothing to undo.
  EXPECT_TRUE(s.history.undo_steps.empty());
}

TEST(Commands, DateUsesTheLocalDay) {
  Editor e = editor_of({""});
  // 2026-03-05 12:00 UTC is the fifth everywhere.
  e.wall_clock = [] { return std::chrono::system_clock::from_time_t(1772712000); };
  // The language picks the form of the date: 1 gives day, month and year with dots, 0 gives the
  // year first with hyphens.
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
  // The text alone would be the same for a typed "1", so the runs are searched for the field kind.
  for (const auto& r : e.document.body[0].runs) field |= r.field == vantrel_doc::FieldKind::NumPages;
  EXPECT_TRUE(field);
  // The field shows one character in place of the four selected ones, so the caret ends one past
  // offset 2.
  EXPECT_EQ(e.selection.head, (DocPos{0, 3}));
}

TEST(Commands, PositionsOutsideTheDocumentAreClamped) {
  Editor e = editor_of({"abc"});
  // The only paragraph has three characters, so (7, 99) becomes (0, 3) and the selection covers
  // "bc", which the symbol then replaces.
  e.selection = {{7, 99}, {9, 1}};
  EXPECT_TRUE(e.run_command("fmt.bold"));
  EXPECT_TRUE(e.run_command("insert.symbol.x"));
  EXPECT_EQ(text(e), "ax") << "(9, 1) became (0, 1): the selection was clamped";
}

}  // namespace
}  // namespace vantrel_editor

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vantrel/doc/load_save.hpp"

namespace vantrel_editor {
namespace {

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A file that cannot be opened gives an empty string, which the searches in the caller then report
// as missing text.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A document changed only through command ids, saved as DOCX and checked by
// python-docx and LibreOffice.
TEST(CommandsInterop, ChangedDocumentReadsBackInPeers) {
  if (!have("soffice") || !have("pdfinfo") || !have("pdftotext")) GTEST_SKIP() << "soffice or poppler-utils is not installed";
  // The full path matters: the same interpreter runs the script below, and another python3 on the
  // PATH might have other modules.
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) GTEST_SKIP() << "python3-docx is not installed";
  // mkdtemp writes the directory's real name over the X characters, so this must be a writable
  // array and not a pointer to a literal.
  char t[] = "/tmp/vantrel-interop-XXXXXX";
  std::filesystem::path dir = mkdtemp(t);
  Editor e = Editor::create(Document{});
  e.type_text("Introduction");
  e.run_command("style.3");
  e.handle_keys(EditKey::Enter, {}, nullptr);
  // The style and alignment commands act on the caret's paragraph, so after each Enter the new
  // paragraph is set explicitly and does not depend on what it takes over from the one before.
  e.run_command("style.0");
  e.type_text("Body text of the report.");
  e.run_command("para.center");
  e.handle_keys(EditKey::Enter, {}, nullptr);
  e.run_command("para.left");
  e.type_text("Details");
  e.run_command("style.4");
  e.set_caret(0, 0);
  // The list holds one page number for each of the three body paragraphs. With the caret at the
  // very start, the table lands before the first heading.
  e.insert_toc({1, 1, 1});
  e.run_command("page.numbers.center");
  e.run_command("page.landscape");
  // The paper is chosen after the orientation, so A5 has to keep the long side across.
  e.run_command("page.a5");
  auto saved = vantrel_doc::save_document(e.story_document(), dir / "out.docx");
  ASSERT_TRUE(saved) << saved.error();
  std::string py = "/usr/bin/python3 -c \"import docx,sys\n"
                   "d=docx.Document(sys.argv[1])\n"
                   "s=d.sections[0]\n"
                   "print(round(s.page_width.pt,2), round(s.page_height.pt,2))\n"
                   "for p in d.paragraphs: print(p.style.name, '|', p.alignment, '|', p.text)\n"
                   "\" '" + (dir / "out.docx").string() + "' > '" + (dir / "py.txt").string() + "'";
  ASSERT_EQ(std::system(py.c_str()), 0);
  std::string listing = read_all(dir / "py.txt");
  // DOCX stores the paper in whole twips: A5 landscape is 11906 x 8391.
  float w = 0, h = 0;
  std::sscanf(listing.c_str(), "%f %f", &w, &h);
  // A twip is a twentieth of a point: 11906 twips are 595.3 points and 8391 are 419.55, each 0.02
  // from the expected value and inside the tolerance.
  EXPECT_NEAR(w, 595.28, 0.05) << listing;
  EXPECT_NEAR(h, 419.53, 0.05) << listing;
  EXPECT_NE(listing.find("Heading 1 | None | Introduction"), std::string::npos) << listing;
  EXPECT_NE(listing.find("CENTER"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Heading 2"), std::string::npos) << listing;
  // A profile of its own keeps LibreOffice apart from the user's settings and from an instance
  // already running. The directory starts with a slash, which completes the file URL.
  std::string convert = "cd '" + dir.string() + "' && soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                        " --headless --convert-to pdf out.docx >/dev/null 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  ASSERT_EQ(std::system(("pdfinfo '" + (dir / "out.pdf").string() + "' > '" + (dir / "info.txt").string() + "'").c_str()), 0);
  std::string info = read_all(dir / "info.txt");
  auto at = info.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info;
  // "Page size:" is 10 characters long, and the scan skips the blanks after it.
  std::sscanf(info.c_str() + at + 10, "%f x %f", &w, &h);
  EXPECT_NEAR(w, 595.28, 0.05) << info;
  EXPECT_NEAR(h, 419.53, 0.05) << info;
  // With -layout a table entry and its page number stay on one line of text, which the check of
  // the last character below needs.
  ASSERT_EQ(std::system(("pdftotext -layout '" + (dir / "out.pdf").string() + "' '" + (dir / "text.txt").string() + "'").c_str()), 0);
  std::string text = read_all(dir / "text.txt");
  EXPECT_NE(text.find("Introduction"), std::string::npos) << text;
  EXPECT_NE(text.find("Details"), std::string::npos) << text;
  // The table of contents comes first: its line ends in the page number.
  std::size_t toc = text.find("Introduction");
  std::size_t eol = text.find('\n', toc);
  std::string line = text.substr(toc, eol - toc);
  EXPECT_EQ(line.back(), '1') << line;
  EXPECT_NE(text.find("Details", eol), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantrel_editor
