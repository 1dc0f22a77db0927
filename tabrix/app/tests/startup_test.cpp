/*
 * Checks what the program decides before its window appears: which document the arguments lead to,
 * which language applies and how the main window is set up. The fixture builds real files in a
 * private folder, and a fake dialog program counts the messages shown on the way. Language,
 * environment and settings persistence are process-wide, so they are put back after each test.
 */
#include "tabrix/app/startup.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include "shared/platform/tests/help_text.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/sample.hpp"
#include "tabrix/app/settings.hpp"
#include "tabrix/app/tests/test_support.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;

// "--help" prints the switches and ends, without a display.
TEST(TabrixCommandLine, HelpPrintsTheSwitchesWithoutADisplay) {
  platform::testing::check_help(TABRIX_PROGRAM, {"FILE", "--beispiel", "--talvo ID VERSION NAME [MODE OWNER]", "--help"});
}

// Provides three kinds of path: a valid workbook saved from the two-sheet sample, a file that has
// the right extension but is no package, and a folder.
class TabrixAppStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_language = ui_language_byte();
    set_ui_language(Language::German);
    SheetDoc sample(build_sample_workbook());
    ASSERT_TRUE(save_file(sample, dir / "Bericht.xlsx"));
    test::write_text(dir / "kaputt.xlsx", "das ist kein Paket");
    fs::create_directory(dir / "Ordner");
  }
  void TearDown() override {
    // Persistence goes off while APPDATA still points into the temporary folder; the guard
    // restores the variable later, when the fixture is destroyed.
    set_settings_persistence(false);
    set_ui_language_byte(saved_language);
  }
  test::TempDir dir;
  test::EnvGuard env;
  std::uint8_t saved_language = 0;
};

TEST_F(TabrixAppStartup, TheFirstDocumentFromTheArguments) {
  test::FakeDialogs dialogs(dir.path, env);
  const std::string report = (dir / "Bericht.xlsx").string();
  // The sheet count tells the documents apart: 2 for the sample or the report saved from it, 1 for
  // a blank workbook. The first argument decides, so "--beispiel" counts only in front, and
  // "weiter" before it is taken as a file that does not exist. A folder or an unknown switch gives
  // a blank document without a message.
  struct Case {
    std::vector<std::string> args;
    std::size_t sheets;
    bool has_path;
    int message_boxes;
  } cases[] = {
      {{}, 1, false, 0},
      {{report}, 2, true, 0},
      {{report, "--beispiel"}, 2, true, 0},
      {{(dir / "fehlt.xlsx").string()}, 1, false, 1},  // nothing there: the open error says so
      {{(dir / "Ordner").string()}, 1, false, 0},
      {{"--beispiel"}, 2, false, 0},
      {{"--beispiel", "weiter"}, 2, false, 0},
      {{"weiter", "--beispiel"}, 1, false, 1},
      {{"--talvo", "abc", "7", "Budget.xlsx"}, 1, false, 0},
      {{"--unbekannt"}, 1, false, 0},
      {{(dir / "kaputt.xlsx").string()}, 1, false, 1},
  };
  // The fake's call count runs on across the cases, so the expected boxes are summed as well: one
  // each for the missing file, "weiter" and the broken file make 3.
  int boxes = 0;
  for (const Case& c : cases) {
    SheetDoc doc = initial_document(c.args);
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(doc.workbook.sheets.size(), c.sheets) << shown;
    EXPECT_EQ(doc.path.has_value(), c.has_path) << shown;
    EXPECT_FALSE(doc.modified) << shown;
    boxes += c.message_boxes;
    EXPECT_EQ(dialogs.calls(), boxes) << shown;
  }
  ASSERT_EQ(dialogs.calls(), 3);
  for (int call = 1; call <= 3; ++call) {
    EXPECT_TRUE(dialogs.call_has(call, "--warning"));
    EXPECT_TRUE(dialogs.call_has(call, "--title=Die Datei lässt sich nicht öffnen."));
  }
}

// An existing file wins over the switch of the same name. The name has to be relative to match the
// switch, hence the change of folder.
TEST_F(TabrixAppStartup, AFileNamedLikeTheSwitchIsAFile) {
  const fs::path old = fs::current_path();
  fs::copy_file(dir / "Bericht.xlsx", dir / "--beispiel");
  fs::current_path(dir.path);
  SheetDoc doc = initial_document({"--beispiel"});
  // Restored before the check and before the temporary folder is removed, so the process is not
  // left in a deleted folder.
  fs::current_path(old);
  EXPECT_EQ(doc.path, fs::path("--beispiel"));
}

TEST_F(TabrixAppStartup, TheLanguageFromTheSettingsOrTheEnvironment) {
  env.set("APPDATA", dir.path.string());
  env.set("TALVO_SPRACHE", "tr");
  set_settings_persistence(true);
  fs::create_directories(dir / "Tabrix");
  // A known language in the file wins, and a region suffix such as "-PL" is ignored. A number, an
  // unknown code or broken JSON falls back to the environment, here Turkish.
  struct Case {
    std::string file;
    Language language;
  } cases[] = {
      {R"({"sprache":"pl-PL"})", Language::Polish},
      {R"({"sprache":"en"})", Language::English},
      {R"({"sprache":7})", Language::Turkish},
      {R"({"sprache":"xx"})", Language::Turkish},
      {"kaputt", Language::Turkish},
  };
  for (const Case& c : cases) {
    test::write_text(dir.path / "Tabrix" / "darstellung.json", c.file);
    EXPECT_EQ(start_language(), c.language) << c.file;
  }
}

TEST_F(TabrixAppStartup, MainWindowOptions) {
  env.set("QUENLOFT_SYSTEMLEISTE", "1");
  gui::Options o = main_window_options("Ohne Titel");
  EXPECT_EQ(o.app_name, "Tabrix");
  EXPECT_EQ(o.root.title, "Ohne Titel");
  EXPECT_EQ(o.root.inner_size, (gui::Vec2{1240, 780}));
  EXPECT_EQ(o.root.min_inner_size, (gui::Vec2{680, 440}));
  EXPECT_TRUE(o.root.decorations);
  ASSERT_TRUE(o.root.icon);
  EXPECT_GT(o.root.icon->width, 0);
  // The variable is read at each call, so the second set of options loses the system's title bar.
  env.set("QUENLOFT_SYSTEMLEISTE", "0");
  EXPECT_FALSE(main_window_options("x").root.decorations);
}

}  // namespace
}  // namespace tabrix_app
