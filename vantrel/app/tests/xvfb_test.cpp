// The real program: the command list without a display, and under an Xvfb
// of its own with a temporary home folder: a DOCX made by python-docx opens,
// typing and Ctrl+Shift+S save DOCX and Markdown that python-docx and pandoc
// read back, and the next start shows the kept recent list; in English and
// German and in the light, white and dark looks, the template gallery, a
// menu of the title row, the search popup and the navigation pane.
// Screenshots go to build/test/artefacts/vantrel_app/.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/tests/help_text.hpp"
#include "vantrel/app/tests/env.hpp"
#include "vantrel/app/tests/real_window.hpp"
#include "shared/platform/tests/patience.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using gui::testing::on_path;

const fs::path kArtefacts = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_app";

// Builds the environment for a program that must run without a display. It copies the test's own
// variables, leaves out those that name a home folder, a display or the program's settings, then
// adds fixed values. DISPLAY is left out and not put back, so a child that tries to reach an X
// server finds no display named.
std::vector<std::string> base_env(const fs::path& home) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    // Each entry is matched at its very start, so "HOME=" does not cover "XDG_CONFIG_HOME=", which
    // needs its own entry. "TALVO_" and "QUENLOFT_" have no equals sign and so drop a whole family
    // of variables. Clearing s inside the loop is harmless for the prefixes still to come, as an
    // empty string starts with none of them.
    for (const char* drop : {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "DISPLAY=", "TALVO_", "QUENLOFT_", "ASAN_OPTIONS="})
      if (s.rfind(drop, 0) == 0) s.clear();
    if (!s.empty()) env.push_back(s);
  }
  // Added after the filter, so the child sees one value for each of these names and not a second
  // one taken over from the caller. With HOME in the temporary folder, settings land under its
  // .config, which the list test looks for afterwards.
  env.push_back("HOME=" + home.string());
  env.push_back("TALVO_KONTO_DIR=" + (home / "talvo").string());
  env.push_back("QUENLOFT_KEINE_UPDATES=1");
  // A leak report at exit would turn the exit code of a sanitizer build nonzero, and the list test
  // expects 0.
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  return env;
}

// Runs a program to its end and returns what it wrote.
std::string output_of(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env = {},
                      int* exit_code = nullptr) {
  // The variables in env are handed over as additions, so callers pass just the display settings
  // from xenv() or nothing. The limit is 60 seconds, adjusted by patient().
  platform::RunOptions o;
  o.extra_env = env;
  o.time_limit = platform::testing::patient(60);
  auto r = platform::run_program(argv, o);
  // A program that could not be run gives the same empty string as one that wrote nothing, and
  // exit_code keeps its old value. Callers that depend on a script's work therefore check its
  // result, such as the file it should have made.
  if (!r) return {};
  if (exit_code) *exit_code = r->exit_code;
  return r->out;
}

// Runs the program with base_env, catches its standard output in a file and checks it twice:
// parsed in C++ for the count and one shortcut, then in Python for the shape of the entries.
TEST(ShellCommandList, PrintsTheGermanListWithoutADisplay) {
  test::TempDir home;
  std::vector<std::string> env = base_env(home.path());
  fs::path out = home / "list.json";
  // The shell is there for the redirection. The program is its last command, so the exit code
  // waited for below is the program's own.
  pid_t pid = gui::testing::spawn({"/bin/sh", "-c", std::string(VANTREL_PROGRAM) + " --leer --befehle-json x.docx > " + out.string()}, env);
  ASSERT_GT(pid, 0);
  auto code = gui::testing::wait_for(pid, 120);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  const std::string text = test::read_text(out);
  // Has to stop the test here: back() on an empty string is undefined.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  auto list = nlohmann::json::parse(text);
  // The count is exact and the check below it goes by position, so a command added, removed or
  // moved ahead of the fourth entry changes this test. The same number stands again in the text
  // expected from Python.
  ASSERT_EQ(list.size(), 116u);
  EXPECT_EQ(list[3]["kuerzel"], "Strg+S");
  EXPECT_FALSE(fs::exists(home / ".config")) << "no settings are read or written";

  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
  // object_pairs_hook receives the keys of each JSON object in the order they stand in the file,
  // repeated ones included. The set folds equal key lists into one, so a single tuple in the
  // output proves that the 116 entries have the same keys in the same order. The C++ parse above
  // cannot show this, because nlohmann::json sorts object keys.
  const char* check = R"PY(
import json, sys
keys = set()
def pairs(p):
    keys.add(tuple(k for k, _ in p))
    return dict(p)
items = json.load(open(sys.argv[1]), object_pairs_hook=pairs)
print(len(items), sorted(keys))
)PY";
  EXPECT_EQ(output_of({"/usr/bin/python3", "-c", check, out.string()}),
            "116 [('id', 'kuerzel', 'name', 'stichworte', 'wo')]\n");
}

// "--help" prints the switches and ends, without a display.
TEST(ShellCommandLine, HelpPrintsTheSwitchesWithoutADisplay) {
  platform::testing::check_help(VANTREL_PROGRAM, {"--leer", "--vorlage", "--talvo", "--geteilt", "--befehle-json", "--help"});
}

// Each key takes effect before the next: RealWindow waits for the window's
// answer after it.
class ShellRealWindow : public test::RealWindow {};

// On a German keyboard: Ctrl+= (subscript) is Ctrl+Shift+0 and Ctrl+]
// (larger) Ctrl+AltGr+9; Ctrl+. and Ctrl+# type nothing.
TEST_F(ShellRealWindow, ShortcutsNamedByACharacterOnAGermanKeyboard) {
  if (!gui::testing::on_path("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  start({"--leer"}, "en");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());
  // The layout changes after the window is up, so the running program has to follow the new
  // keyboard map.
  test::run_output({"setxkbmap", "de"}, xenv());
  type_keys("ab");
  // The first two shortcuts come while nothing is selected, so a character typed by mistake would
  // show up in the saved text. Ctrl+A then selects both letters, and the size and subscript keys
  // act on the selection: "ab" comes back as one run of 12.0 points with subscript on.
  keys({"ctrl+period", "ctrl+numbersign", "ctrl+a", "ctrl+ISO_Level3_Shift+9", "ctrl+shift+0"});
  const fs::path saved = home / "tasten.docx";
  ASSERT_TRUE(save_as(saved));
  // python-docx gives None as the size of a run that sets none of its own, and None has no pt,
  // hence the condition in the script.
  EXPECT_EQ(test::python("import docx, sys\n"
                         "p = docx.Document(sys.argv[1]).paragraphs[0]\n"
                         "print(p.text, [(r.font.size.pt if r.font.size else None, r.font.subscript) for r in p.runs])\n",
                         {saved.string()}),
            "ab [(12.0, True)]\n");
}

// Follows one document through a whole session: made by python-docx, opened, typed into, saved as
// DOCX and then as Markdown, closed, and looked up in the recent list. The second start uses the
// same home folder, so it finds the settings the first one left.
TEST_F(ShellRealWindow, OpensDocxSavesDocxAndMarkdownAndKeepsTheRecentList) {
  const fs::path report = home / "docs" / "report.docx";
  fs::create_directories(report.parent_path());
  const char* make = R"PY(
import docx, sys
d = docx.Document()
d.add_heading("Quarterly Report", 0)
d.add_heading("Summary", level=1)
p = d.add_paragraph("This document was written by ")
p.add_run("python-docx").bold = True
p.add_run(" and opened in Vantrel.")
for i in range(3):
    d.add_paragraph("Point number %d of the list." % (i + 1), style="List Bullet")
d.save(sys.argv[1])
)PY";
  // The script's output is not looked at; the file's existence on the next line is the sign that
  // python-docx worked.
  output_of({"/usr/bin/python3", "-c", make, report.string()});
  ASSERT_TRUE(fs::exists(report));

  start({report.string()}, "en");
  std::string id = wait_for_window("report.docx - Vantrel");
  ASSERT_FALSE(id.empty()) << "the window did not open";
  shot("opened.png");

  // Typing goes to the start of the document.
  output_of({"xdotool", "type", "--delay", "40", "Typed here. "}, xenv());
  // Text sent by xdotool directly does not go through key() and its wait, so settle() has to
  // follow before a picture or the next key.
  settle();
  shot("typed.png");

  const fs::path docx_copy = home / "docs" / "saved.docx";
  const fs::path md_copy = home / "docs" / "saved.md";
  // The answer is laid down before the shortcut that opens the dialog, or the dialog would find no
  // path to return.
  answer(docx_copy);
  key("ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(docx_copy)) << test::read_text(home / "fake" / "args.log");
  // Waiting for the new title, and not just for the file, makes sure the first save has reached
  // the window before the next answer replaces this one.
  ASSERT_FALSE(wait_for_window("saved.docx - Vantrel").empty());
  answer(md_copy);
  key("ctrl+shift+s");
  // Markdown cannot keep the Word file's page setup: Enter keeps the format.
  key("Return");
  ASSERT_TRUE(wait_for_file(md_copy));
  ASSERT_FALSE(wait_for_window("saved.md - Vantrel").empty());
  shot("saved.png");

  const std::string args = test::read_text(home / "fake" / "args.log");
  EXPECT_NE(args.find("--save"), std::string::npos);
  EXPECT_NE(args.find("--filename=" + (home / "docs" / "report.docx").string()), std::string::npos)
      << "the dialog proposes the document's name in its folder:\n" << args;

  const char* read_docx = R"PY(
import docx, sys
print("|".join(p.text for p in docx.Document(sys.argv[1]).paragraphs))
)PY";
  // The typed words and the heading form one paragraph, since typing went in at the start of the
  // document. The sentence with the bold part was written as three runs, which p.text joins again,
  // so it can be searched for as a whole.
  const std::string paragraphs = output_of({"/usr/bin/python3", "-c", read_docx, docx_copy.string()});
  EXPECT_NE(paragraphs.find("Typed here. Quarterly Report|Summary|This document was written by python-docx and opened in Vantrel."),
            std::string::npos)
      << paragraphs;
  EXPECT_NE(paragraphs.find("Point number 3 of the list."), std::string::npos);
  // The plain writer drops the Markdown markup, so the search does not depend on how the heading
  // or the list points are marked. Without pandoc the Markdown file is checked for its existence
  // and the window's title alone.
  if (on_path("pandoc")) {
    const std::string plain = output_of({"pandoc", "-f", "markdown", "-t", "plain", md_copy.string()});
    EXPECT_NE(plain.find("Typed here. Quarterly Report"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Point number 2 of the list."), std::string::npos) << plain;
  }

  // Saved, so Ctrl+W closes at once and the program ends.
  key("ctrl+w");
  auto code = gui::testing::wait_for(pid, 60);
  // Once a process has been waited for, the system may give its number to another one, so the
  // fixture's pid is dropped at once. The start() further down sets it again.
  pid = -1;
  ASSERT_TRUE(code.has_value()) << "the program did not end";
  EXPECT_EQ(*code, 0);

  // Read after the program has ended, so nothing is still writing to the file.
  auto settings = nlohmann::json::parse(test::read_text(home / ".config" / "vantrel" / "einstellungen.json"));
  std::vector<std::string> recent = settings["recent"];
  // Stops the test before the three index accesses below could run past the end.
  ASSERT_GE(recent.size(), 3u);
  // The newest document comes first, and saving under a new name counts as well as opening:
  // Markdown copy, DOCX copy, then the report opened at the beginning.
  EXPECT_EQ(recent[0], md_copy.string());
  EXPECT_EQ(recent[1], docx_copy.string());
  EXPECT_EQ(recent[2], report.string());

  // The next start shows the gallery with the recent documents, in German.
  start({}, "de");
  ASSERT_FALSE(wait_for_window("Dokument1 - Vantrel").empty());
  shot("gallery.png");
  key("ctrl+w");
  code = gui::testing::wait_for(pid, 60);
  pid = -1;
  ASSERT_TRUE(code.has_value());
}

// A Word file with styles of its own, opened, typed into and saved: the
// saved file keeps the styles, their language and the justified body.
TEST_F(ShellRealWindow, SavingAWordFileKeepsItsStyles) {
  const fs::path letter = home / "docs" / "letter.docx";
  fs::create_directories(letter.parent_path());
  // The looks are set on the styles and not on the paragraphs, so the check can tell a kept style
  // from formatting written onto the text. python-docx has no property for the default language,
  // so the script walks the XML down to w:lang.
  const char* make = R"PY(
import docx, sys
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.shared import Pt, RGBColor
from docx.oxml.ns import qn
d = docx.Document()
n = d.styles["Normal"]
n.font.name = "Times New Roman"
n.font.size = Pt(14)
n.paragraph_format.alignment = WD_ALIGN_PARAGRAPH.JUSTIFY
h = d.styles["Heading 1"]
h.font.name = "Georgia"
h.font.size = Pt(20)
h.font.color.rgb = RGBColor(0x80, 0x20, 0x10)
d.styles.element.find(qn("w:docDefaults")).find(qn("w:rPrDefault")).find(qn("w:rPr")).find(qn("w:lang")).set(qn("w:val"), "en-US")
d.add_heading("Dear reader", level=1)
d.add_paragraph("This letter is justified from edge to edge and set in a serif face of fourteen points.")
d.save(sys.argv[1])
)PY";
  output_of({"/usr/bin/python3", "-c", make, letter.string()});
  ASSERT_TRUE(fs::exists(letter));

  start({letter.string()}, "en");
  ASSERT_FALSE(wait_for_window("letter.docx - Vantrel").empty()) << "the window did not open";
  output_of({"xdotool", "type", "--delay", "40", "Hello "}, xenv());
  settle();
  shot("styles_typed.png");
  const fs::path saved = home / "docs" / "letter-saved.docx";
  answer(saved);
  key("ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(saved)) << test::read_text(home / "fake" / "args.log");
  ASSERT_FALSE(wait_for_window("letter-saved.docx - Vantrel").empty());

  const char* check = R"PY(
import docx, sys
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
n, h = d.styles["Normal"], d.styles["Heading 1"]
lang = d.styles.element.find(qn("w:docDefaults")).find(qn("w:rPrDefault")).find(qn("w:rPr")).find(qn("w:lang")).get(qn("w:val"))
p = d.paragraphs
print(n.paragraph_format.alignment, n.font.name, n.font.size.pt, h.font.name, h.font.size.pt, h.font.color.rgb, lang,
      p[0].style.name, p[0].text, p[1].paragraph_format.alignment, p[1].style.name, sep="|")
)PY";
  // The None near the end is the second paragraph's own alignment: it has none and takes JUSTIFY
  // from Normal. A save that wrote the alignment onto the paragraph would print a value there. The
  // colour 802010 is RGBColor(0x80, 0x20, 0x10) in hexadecimal.
  const std::string got = output_of({"/usr/bin/python3", "-c", check, saved.string()});
  EXPECT_NE(got.find("JUSTIFY (3)|Times New Roman|14.0|Georgia|20.0|802010|en-US|Heading 1|Hello Dear reader|None|Normal"),
            std::string::npos)
      << got;
  key("ctrl+w");
  auto code = gui::testing::wait_for(pid, 60);
  pid = -1;
  ASSERT_TRUE(code.has_value()) << "the program did not end";
}

TEST_F(ShellRealWindow, DarkMenusAndTheUnsavedQuestion) {
  // Written before start(), so the program finds the dark look when it comes up.
  test::write_text(home / ".config" / "vantrel" / "einstellungen.json", R"({"appearance": "dark", "gallery": false})");
  start({"--vorlage", "2"}, "de");
  std::string id = wait_for_window("Dokument1 - Vantrel");
  ASSERT_FALSE(id.empty());
  output_of({"xdotool", "mousemove", "--window", id, "24", "17", "click", "1"}, xenv());
  settle();
  shot("file_menu_dark.png");
  // Closes the menu first, so that the text typed next goes to the document. That text is what
  // makes the document count as changed.
  key("Escape");
  output_of({"xdotool", "type", "--delay", "40", "Neu: "}, xenv());
  settle();
  key("ctrl+w");
  shot("unsaved_question.png");
  // An empty result means the program had not ended after the wait, which is what is wanted here.
  EXPECT_FALSE(gui::testing::wait_for(pid, 3).has_value()) << "a changed document keeps its window until answered";
  pid = -1;
}

// The counterpart to the unsaved question: text that came with the template is no change, so the
// same Ctrl+W ends the program with exit code 0.
TEST_F(ShellRealWindow, UntouchedTemplateClosesWithoutAsking) {
  start({"--vorlage", "3"}, "en");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());
  key("ctrl+w");
  auto code = gui::testing::wait_for(pid, 60);
  pid = -1;
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
}

// One combination for the parameterised tests. The language goes to start() and decides the titles
// waited for; the appearance is pasted unescaped into the JSON settings and into file names, so it
// has to be a plain word.
struct LookCase {
  const char* language;
  const char* appearance;
};

// WithParamInterface adds GetParam() to a fixture that already is a Test. TestWithParam would
// bring in Test a second time.
class ShellLooks : public ShellRealWindow, public ::testing::WithParamInterface<LookCase> {};

// Beyond the two window titles this test checks nothing by itself; its result is the set of
// pictures, named by language and appearance so that the six runs do not overwrite each other.
TEST_P(ShellLooks, GalleryMenuSearchAndNavigation) {
  const LookCase c = GetParam();
  const std::string suffix = std::string("_") + c.language + "_" + c.appearance + ".png";
  const bool german = std::string(c.language) == "de";
  test::write_text(home / ".config" / "vantrel" / "einstellungen.json",
                   std::string(R"({"appearance": ")") + c.appearance + R"(", "nav": true, "gallery": true})");
  const fs::path plan = home / "docs" / "plan.md";
  test::write_text(plan, german ? "# Quartalsbericht\n\nDer Bericht fasst das Quartal zusammen.\n\n"
                                  "## Umsatz\n\nDer Umsatz stieg um **zwölf Prozent**.\n\n### Fernost\n\n"
                                  "Fester Kundenstamm.\n\n## Ausblick\n\nWeiter so.\n"
                                : "# Quarterly Report\n\nThe report sums up the quarter.\n\n"
                                  "## Revenue\n\nRevenue grew by **twelve percent**, a bold step.\n\n### Far East\n\n"
                                  "Steady customers.\n\n## Outlook\n\nMore of the same.\n");

  start({}, c.language);
  // This id stays good after plan.md is opened: the file goes into the same window and just the
  // title changes, so the mouse moves below can go on using it.
  std::string id = wait_for_window(german ? "Dokument1 - Vantrel" : "Document1 - Vantrel");
  ASSERT_FALSE(id.empty()) << "the window did not open";
  shot("gallery" + suffix);

  // Ctrl+O from the gallery opens the file into the untouched window.
  answer(plan);
  key("ctrl+o");
  ASSERT_FALSE(wait_for_window("plan.md - Vantrel").empty()) << test::read_text(home / "fake" / "args.log");
  shot("navigation" + suffix);

  output_of({"xdotool", "mousemove", "--window", id, "24", "17", "click", "1"}, xenv());
  settle();
  // A move without a click, so that the picture shows the open menu with the pointer over it.
  output_of({"xdotool", "mousemove", "--window", id, "60", "40"}, xenv());
  settle();
  shot("menu" + suffix);
  key("Escape");

  key("ctrl+f");
  output_of({"xdotool", "type", "--delay", "80", german ? "fe" : "bo"}, xenv());
  settle();
  key("Down");
  shot("search" + suffix);
  key("Escape");
}

// The last argument names the cases, such as "en_light". GoogleTest accepts letters, digits and
// underscores there and wants each name once.
INSTANTIATE_TEST_SUITE_P(, ShellLooks,
                         ::testing::Values(LookCase{"en", "light"}, LookCase{"en", "white"}, LookCase{"en", "dark"},
                                           LookCase{"de", "light"}, LookCase{"de", "white"}, LookCase{"de", "dark"}),
                         [](const auto& info) { return std::string(info.param.language) + "_" + info.param.appearance; });

// Every dialog and window of the real program in a look and a language;
// screenshots go to build/test/artefacts/vantrel_ui/.
class DialogLooks : public ShellRealWindow, public ::testing::WithParamInterface<LookCase> {
 protected:
  const fs::path ui_artefacts = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_ui";
  void ui_shot(const std::string& name) {
    // Does nothing if the folder is there already. The picture is of the root window, so dialogs
    // with windows of their own are in it too. A failed import does not fail the test, as its
    // result is dropped.
    fs::create_directories(ui_artefacts);
    output_of({"import", "-window", "root", (ui_artefacts / name).string()}, xenv());
  }
  // Runs a command through the title row's search field.
  void command(const std::string& query) {
    // Hides RealWindow's command() for these tests. Return follows with no choice made in the
    // list, so the query has to be distinct enough to bring up the wanted command; part of a name
    // will do, as with "ber Vantrel".
    key("ctrl+f");
    output_of({"xdotool", "type", "--delay", "60", query}, xenv());
    settle();
    key("Return");
  }
  // The size of the first window with this exact title, "WxH".
  std::string window_size(const std::string& title) {
    // xdotool reads the title as a regular expression and the anchors make it match whole titles.
    // A title may therefore be a pattern itself, and "Settings" does not find a longer title that
    // contains it.
    std::string id = output_of({"xdotool", "search", "--name", "^" + title + "$"}, xenv());
    // An empty size stands for "no such window", which is how the tests wait for a window to
    // close.
    if (id.empty()) return {};
    id = id.substr(0, id.find('\n'));
    const std::string info = output_of({"xwininfo", "-id", id}, xenv());
    // Returns the rest of the line after a label: "Width: 500" gives "500". If the window goes
    // away between the search and this call, both fields are empty and the size is "x", which is
    // not taken for a closed window; size_becomes() then looks again.
    auto field = [&](const std::string& name) {
      auto at = info.find(name);
      if (at == std::string::npos) return std::string();
      at += name.size();
      return info.substr(at, info.find('\n', at) - at);
    };
    return field("Width: ") + "x" + field("Height: ");
  }
  // The size once it is `want`, or what it is after 60 seconds.
  std::string size_becomes(const std::string& title, const std::string& want) {
    std::string got;
    // 120 looks half a second apart make the 60 seconds, multiplied by patience(). The last size
    // seen is returned even if it is wrong, so a failed comparison shows it. An empty want waits
    // for the window to close.
    for (int i = 0; i < 120 * gui::testing::patience(); ++i) {
      got = window_size(title);
      if (got == want) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return got;
  }
};

TEST_P(DialogLooks, EveryDialogAndWindow) {
  if (!on_path("xwininfo")) GTEST_SKIP() << "xwininfo is missing";
  const LookCase c = GetParam();
  const std::string suffix = std::string("_") + c.language + "_" + c.appearance + ".png";
  const bool german = std::string(c.language) == "de";
  test::write_text(home / ".config" / "vantrel" / "einstellungen.json",
                   std::string(R"({"appearance": ")") + c.appearance + R"(", "gallery": false})");
  start({}, c.language);
  std::string id = wait_for_window(german ? "Dokument1 - Vantrel" : "Document1 - Vantrel");
  ASSERT_FALSE(id.empty()) << "the window did not open";
  // Besides filling the page for the pictures, this leaves an unsaved change that the last step of
  // the test needs.
  output_of({"xdotool", "type", "--delay", "30", german ? "Plan zum dritten Quartal" : "Plan for the third quarter"},
            xenv());
  settle();
  ui_shot("status_bar" + suffix);

  key("ctrl+d");
  ui_shot("font" + suffix);
  key("Escape");
  command(german ? "Absatz" : "Paragraph");
  ui_shot("paragraph" + suffix);
  key("Escape");
  key("ctrl+k");
  ui_shot("link" + suffix);
  key("Escape");
  command(german ? "Benutzerdefiniertes" : "Custom Watermark");
  ui_shot("watermark" + suffix);
  key("Escape");
  key("ctrl+shift+g");
  ui_shot("word_count" + suffix);
  key("Escape");
  command(german ? "Eigenschaften" : "Properties");
  ui_shot("properties" + suffix);
  key("Escape");
  command(german ? "Tastenkombinationen" : "Keyboard Shortcuts");
  ui_shot("shortcuts" + suffix);
  key("Escape");

  // Button 3 is the right one.
  output_of({"xdotool", "mousemove", "--window", id, "660", "300", "click", "3"}, xenv());
  settle();
  ui_shot("context_menu" + suffix);
  key("Escape");

  key("ctrl+comma");
  const std::string settings_title = german ? "Einstellungen" : "Settings";
  // The exact size shows that the window is open under the right title. The clicks below use fixed
  // positions inside it, so a change of its layout means new numbers here and there.
  EXPECT_EQ(size_becomes(settings_title, "500x380"), "500x380");
  ui_shot("settings" + suffix);
  // A language picked in the list relabels the next frame, and back.
  std::string settings_id = output_of({"xdotool", "search", "--name", "^" + settings_title + "$"}, xenv());
  settings_id = settings_id.substr(0, settings_id.find('\n'));
  ASSERT_FALSE(settings_id.empty());
  // The first click opens the list, the second takes the row at row_y. The rows lie 17 pixels
  // apart: 171 for the system's language, 188 for Deutsch, 205 for English. An empty shot name
  // takes no picture.
  auto pick_language = [&](const char* row_y, const std::string& shot) {
    output_of({"xdotool", "mousemove", "--window", settings_id, "286", "148", "click", "1"}, xenv());
    settle();
    if (!shot.empty()) ui_shot(shot);
    output_of({"xdotool", "mousemove", "--window", settings_id, "200", row_y, "click", "1"}, xenv());
    settle();
  };
  // The title Settings has once the other language is picked, so a German run looks for the
  // English word and the other way round.
  const std::string other_title = german ? "Settings" : "Einstellungen";
  pick_language(german ? "205" : "188", "settings_languages" + suffix);  // English or Deutsch
  EXPECT_EQ(size_becomes(other_title, "500x380"), "500x380") << "the title follows the picked language";
  // The document window has to follow the new language too, not just the Settings window.
  EXPECT_FALSE(wait_for_window(german ? "Document1 - Vantrel" : "Dokument1 - Vantrel").empty());
  ui_shot("settings_relabelled" + suffix);
  output_of({"xdotool", "windowfocus", "--sync", settings_id}, xenv());
  pick_language("171", "");  // "Like the System" gives the language we started with
  EXPECT_EQ(size_becomes(settings_title, "500x380"), "500x380");
  output_of({"xdotool", "windowfocus", "--sync", settings_id}, xenv());
  key("Escape");
  EXPECT_EQ(size_becomes(settings_title, ""), "") << "Escape closes Settings";
  output_of({"xdotool", "windowfocus", "--sync", id}, xenv());  // no window manager hands the focus back

  command(german ? "ber Vantrel" : "About Vantrel");
  // xdotool's name search is not sure-footed with "Ü".
  const std::string about_title = german ? ".*ber Vantrel" : "About Vantrel";
  // With the anchors added, the German pattern becomes "^.*ber Vantrel$", which leaves the first
  // letter open.
  EXPECT_EQ(size_becomes(about_title, "340x446"), "340x446");
  ui_shot("about" + suffix);
  std::string about = output_of({"xdotool", "search", "--name", "^" + about_title + "$"}, xenv());
  // If the window is not found, the steps inside it are skipped and the test goes on with the
  // document window, so the remaining pictures are still taken.
  if (!about.empty()) {
    about = about.substr(0, about.find('\n'));
    output_of({"xdotool", "mousemove", "--window", about, "77", "375", "click", "1"}, xenv());
    settle();
    // The window grows from 446 to 580 pixels in height at the same width, so the size tells
    // whether the click unfolded the text.
    EXPECT_EQ(size_becomes(about_title, "340x580"), "340x580") << "the licences unfold";
    ui_shot("about_licences" + suffix);
    output_of({"xdotool", "windowfocus", "--sync", about}, xenv());
    key("Escape");
    EXPECT_EQ(size_becomes(about_title, ""), "");
  }
  output_of({"xdotool", "windowfocus", "--sync", id}, xenv());

  key("ctrl+h");
  ui_shot("find_replace" + suffix);
  key("F7");
  ui_shot("spelling" + suffix);
  // The tool windows take no Escape: OK closes the spelling window, the
  // title bar's button the Find and Replace window.
  output_of({"xdotool", "mousemove", "--window", id, "1034", "228", "click", "1"}, xenv());  // OK in both languages
  settle();
  output_of({"xdotool", "mousemove", "--window", id, "1288", "149", "click", "1"}, xenv());
  settle();

  key("ctrl+shift+p");
  output_of({"xdotool", "mousemove", "--window", id, "286", "220"}, xenv());  // over the second tile
  settle();
  ui_shot("new_document" + suffix);
  key("Escape");
  // The sentence typed at the start was never saved, so Ctrl+W brings up the question for the last
  // picture.
  key("ctrl+w");
  ui_shot("unsaved" + suffix);
}

INSTANTIATE_TEST_SUITE_P(, DialogLooks,
                         ::testing::Values(LookCase{"en", "light"}, LookCase{"en", "white"}, LookCase{"en", "dark"},
                                           LookCase{"de", "light"}, LookCase{"de", "white"}, LookCase{"de", "dark"}),
                         [](const auto& info) { return std::string(info.param.language) + "_" + info.param.appearance; });

}  // namespace
}  // namespace vantrel_app
