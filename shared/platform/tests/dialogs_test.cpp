/*
 * Runs the dialog functions against a fake helper, a shell script named zenity or kdialog in a
 * temporary folder that an environment variable points to. A test writes the output and exit code
 * the script should give, calls a dialog function, then checks both the returned value and the
 * arguments the script recorded. The helper's file name decides which argument style is expected.
 * Program title and parent window are state shared by the whole process, so the tests that set
 * them put them back.
 */
#include "shared/platform/dialogs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
namespace dialogs = platform::dialogs;

namespace {

// A fake dialog program: writes its arguments one per line to args.txt, prints
// the contents of answer.txt and ends with the code in code.txt.
class Dialogs : public ::testing::Test {
 protected:
  // The defaults make the helper succeed and print nothing, so a test writes only the answers it
  // cares about.
  void SetUp() override {
    char templ[] = "/tmp/dialogs-test-XXXXXX";
    // mkdtemp replaces the X characters in templ itself, which is why it is a writable array and
    // not a pointer to a literal.
    dir_ = ::mkdtemp(templ);
    write("code.txt", "0");
    write("answer.txt", "");
  }
  void TearDown() override {
    ::unsetenv("QUENLOFT_DIALOGS");
    fs::remove_all(dir_);
  }
  // Writes the script under the given name and points the environment variable at it. The script
  // finds its folder through $0 and empties args.txt at each start, so args() and has() see the
  // latest dialog only. Calling this again switches to another helper.
  void use(const std::string& name) {
    auto script = dir_ / name;
    write(name, "#!/bin/sh\nd=\"$(dirname \"$0\")\"\n: > \"$d/args.txt\"\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args.txt\"; done\n"
                "cat \"$d/answer.txt\"\nexit \"$(cat \"$d/code.txt\")\"\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("QUENLOFT_DIALOGS", script.c_str(), 1);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::vector<std::string> args() {
    std::ifstream in(dir_ / "args.txt");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Compares whole arguments, so "Vantrel" does not match "--title=Vantrel". The tests use that to
  // tell the two helpers' styles apart.
  bool has(const std::string& arg) {
    auto a = args();
    return std::find(a.begin(), a.end(), arg) != a.end();
  }
  fs::path dir_;
};

TEST_F(Dialogs, OpenFileGivesTheChosenPathWithTitleAndFilters) {
  use("zenity");
  // The line break that ends the helper's output must not become part of the path, while the
  // blanks inside the name must stay.
  write("answer.txt", "/home/u/Vortrag mit Leerzeichen.pptx\n");
  dialogs::FileDialog d;
  d.title = "Präsentation öffnen";
  d.filters = {{"Präsentationen", {"lumivo", "pptx"}}};
  auto r = dialogs::open_file(d);
  // The outer result tells whether the dialog could be run, the inner optional whether the user
  // chose something.
  ASSERT_TRUE(r.has_value()) << r.error().message;
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(**r, fs::path("/home/u/Vortrag mit Leerzeichen.pptx"));
  EXPECT_TRUE(has("--file-selection"));
  EXPECT_TRUE(has("--title=Präsentation öffnen"));
  EXPECT_TRUE(has("--file-filter=Präsentationen | *.lumivo *.pptx"));
  EXPECT_FALSE(has("--save"));
}

// A dialog given no title of its own carries the program's, in either
// helper; without the program's the helper would name the window after itself.
TEST_F(Dialogs, ADialogWithoutATitleCarriesTheProgramsOwn) {
  dialogs::set_program_title("Vantrel");
  for (const char* helper : {"zenity", "kdialog"}) {
    use(helper);
    const bool zenity = std::string_view(helper) == "zenity";
    ASSERT_TRUE(dialogs::open_file({}).has_value()) << helper;
    // zenity takes the title joined to its option, kdialog as an argument of its own.
    EXPECT_TRUE(zenity ? has("--title=Vantrel") : has("Vantrel")) << helper;
    ASSERT_TRUE(dialogs::save_file({}).has_value()) << helper;
    EXPECT_TRUE(zenity ? has("--title=Vantrel") : has("Vantrel")) << helper;
    dialogs::MessageBox box;
    box.text = "Saved.";
    ASSERT_TRUE(dialogs::message_box(box).has_value()) << helper;
    EXPECT_TRUE(zenity ? has("--title=Vantrel") : has("Vantrel")) << helper;
    dialogs::FileDialog own;
    own.title = "Open";
    ASSERT_TRUE(dialogs::open_file(own).has_value()) << helper;
    EXPECT_TRUE(zenity ? has("--title=Open") : has("Open")) << helper;
    EXPECT_FALSE(has("--title=Vantrel") || has("Vantrel")) << helper << ": a title of its own wins";
  }
  // The title would otherwise carry over into later tests in this process.
  dialogs::set_program_title("");
}

TEST_F(Dialogs, CancelIsNoPathAndNoError) {
  use("zenity");
  // Exit code 1 with no output is how the helper reports a cancel. One file then comes back as an
  // empty optional, several as an empty list.
  write("code.txt", "1");
  auto r = dialogs::save_file({});
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->has_value());
  auto many = dialogs::open_files({});
  ASSERT_TRUE(many.has_value());
  EXPECT_TRUE(many->empty());
}

TEST_F(Dialogs, SaveProposesNameInStartFolderAndAsksBeforeReplacing) {
  use("zenity");
  write("answer.txt", "/tmp/x/Bericht.docx\n");
  dialogs::FileDialog d;
  d.suggested_name = "Bericht.docx";
  d.start_folder = "/tmp/x";
  auto r = dialogs::save_file(d);
  ASSERT_TRUE(r.has_value() && r->has_value());
  EXPECT_TRUE(has("--save"));
  EXPECT_TRUE(has("--confirm-overwrite"));
  // The start folder and the suggested name reach the helper joined into one path.
  EXPECT_TRUE(has("--filename=/tmp/x/Bericht.docx"));
}

TEST_F(Dialogs, SeveralFilesArriveInOrder) {
  use("zenity");
  write("answer.txt", "/a/1.png\n/a/2.png\n");
  auto r = dialogs::open_files({});
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[1], fs::path("/a/2.png"));
}

TEST_F(Dialogs, ThreeButtonQuestionMapsEveryAnswer) {
  use("zenity");
  dialogs::MessageBox box{dialogs::MessageKind::Question, "Lumivo", "Änderungen sichern? <b>",
                          {"Sichern", "Nicht sichern", "Abbrechen"}, std::nullopt};
  struct Row {
    const char* code;
    const char* out;
    std::size_t expected;
  };
  // With exit code 1 the output decides: the extra button's label means button 1, nothing means
  // the last button, 2. An unexpected code such as 5 also counts as the cancelling button, so "do
  // not save" is never assumed.
  for (auto row : {Row{"0", "", 0}, Row{"1", "Nicht sichern\n", 1}, Row{"1", "", 2}, Row{"5", "", 2}}) {
    write("code.txt", row.code);
    write("answer.txt", row.out);
    auto r = dialogs::message_box(box);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, row.expected) << row.code << " " << row.out;
  }
  // The text is never read as markup.
  EXPECT_TRUE(has("--no-markup"));
  // The text arrives unescaped, which works because markup is turned off. These checks see the
  // arguments of the loop's last run.
  EXPECT_TRUE(has("--text=Änderungen sichern? <b>"));
  EXPECT_TRUE(has("--extra-button=Nicht sichern"));
}

// With the window they belong to known, boxes and file dialogs open modal
// to it and stay above it, in either helper.
TEST_F(Dialogs, DialogsHoldTheirWindow) {
  dialogs::set_parent_window(0x2a00007);
  for (const char* helper : {"zenity", "kdialog"}) {
    use(helper);
    const bool zenity = std::string_view(helper) == "zenity";
    dialogs::MessageBox box;
    box.text = "Nicht gesichert.";
    ASSERT_TRUE(dialogs::message_box(box).has_value()) << helper;
    // The window number is passed in decimal: 0x2a00007 is 42 * 1048576 + 7 = 44040199.
    EXPECT_TRUE(zenity ? has("--modal") && has("--attach=44040199") : has("--attach") && has("44040199")) << helper;
    ASSERT_TRUE(dialogs::open_file({}).has_value()) << helper;
    EXPECT_TRUE(zenity ? has("--modal") && has("--attach=44040199") : has("--attach") && has("44040199")) << helper;
  }
  // Zero means no parent window, so the dialog below must not ask to be modal.
  dialogs::set_parent_window(0);
  use("zenity");
  ASSERT_TRUE(dialogs::message_box({}).has_value());
  EXPECT_FALSE(has("--modal"));
}

TEST_F(Dialogs, KdialogStyle) {
  use("kdialog");
  // For kdialog the exit code alone names the button, so 2 is the third one and no label is
  // printed.
  write("code.txt", "2");
  dialogs::MessageBox box{dialogs::MessageKind::Question, "", "?", {"Ja", "Nein", "Abbrechen"}, std::nullopt};
  auto r = dialogs::message_box(box);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, 2u);
  EXPECT_TRUE(has("--yesnocancel"));

  write("code.txt", "0");
  write("answer.txt", "/x/y.xlsx\n");
  dialogs::FileDialog d;
  d.filters = {{"Excel", {"xlsx"}}};
  auto f = dialogs::open_file(d);
  ASSERT_TRUE(f.has_value() && f->has_value());
  EXPECT_EQ(**f, fs::path("/x/y.xlsx"));
  // kdialog wants the patterns before the name, the other way round from zenity's "name |
  // patterns".
  EXPECT_TRUE(has("*.xlsx|Excel"));
}

TEST_F(Dialogs, MissingProgramIsNotFound) {
  ::setenv("QUENLOFT_DIALOGS", (dir_ / "no-such-zenity").c_str(), 1);
  auto r = dialogs::open_file({});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, platform::ErrorKind::NotFound);
}

// A helper ended from outside (kill, a session that closes its windows)
// answered nothing: the dialog counts as cancelled, not as a failure.
TEST_F(Dialogs, AHelperEndedFromOutsideIsACancel) {
  // The script sends the signal to itself, so the helper ends by a signal and not with an exit
  // code. The sleep keeps it from exiting normally first.
  write("zenity", "#!/bin/sh\nkill -TERM $$\nsleep 5\n");
  ::chmod((dir_ / "zenity").c_str(), 0755);
  ::setenv("QUENLOFT_DIALOGS", (dir_ / "zenity").c_str(), 1);
  auto saved = dialogs::save_file({});
  ASSERT_TRUE(saved.has_value()) << saved.error().message;
  EXPECT_FALSE(saved->has_value());
  dialogs::MessageBox box;
  box.buttons = {"Sichern", "Nicht sichern", "Abbrechen"};
  auto answer = dialogs::message_box(box);
  ASSERT_TRUE(answer.has_value());
  // The last button, index 2, stands for the cancel.
  EXPECT_EQ(*answer, 2u);
}

// Titles are UTF-8; a helper left in a locale that is not installed would
// read them as ASCII and refuse them, so it gets a UTF-8 locale that exists.
TEST_F(Dialogs, TheHelperRunsInAUtf8LocaleWhenOursIsNotInstalled) {
  // The script records the LC_ALL it was given and then exits with 1, which the caller sees as an
  // ordinary cancel.
  write("zenity", "#!/bin/sh\nprintf '%s' \"$LC_ALL\" > \"$(dirname \"$0\")/locale.txt\"\nexit 1\n");
  ::chmod((dir_ / "zenity").c_str(), 0755);
  ::setenv("QUENLOFT_DIALOGS", (dir_ / "zenity").c_str(), 1);
  const char* had_all = std::getenv("LC_ALL");
  // Copied because a later setenv or unsetenv may invalidate the pointer that getenv returned.
  const std::string lc_all = had_all ? had_all : "";
  const char* had_lang = std::getenv("LANG");
  const std::string lang = had_lang ? had_lang : "";
  ::unsetenv("LC_ALL");
  ::setenv("LANG", "xx_YY.UTF-8", 1);
  dialogs::FileDialog d;
  d.title = "Bild einfügen";
  auto r = dialogs::open_file(d);
  // The environment is restored before the first assertion that can leave the test, so a failure
  // does not pass the made-up locale on to later tests. LC_ALL needs no else branch, since it was
  // unset above anyway.
  if (had_all) ::setenv("LC_ALL", lc_all.c_str(), 1);
  if (had_lang) ::setenv("LANG", lang.c_str(), 1);
  else ::unsetenv("LANG");
  ASSERT_TRUE(r.has_value());
  std::ifstream in(dir_ / "locale.txt");
  std::string chosen;
  std::getline(in, chosen);
  // Accepts either spelling. "C.UTF-8" gives 0 and passes; "C.utf8" fails the first search and is
  // found at 2 by the second; "C" gives npos and fails.
  EXPECT_NE(chosen.find("UTF-8") == std::string::npos ? chosen.find("utf8") : 0, std::string::npos) << chosen;
}

}  // namespace
