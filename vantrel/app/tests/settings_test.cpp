/*
 * Checks how the settings are read from their JSON file, written back, and found through
 * environment variables. The fixture points APPDATA at a temporary directory and fixes USER, so a
 * test either puts raw text where load() looks or lets save() write there and reads the bytes
 * back. The last two tests need no file: they change the environment and look at the resulting
 * path and author.
 */
#include "vantrel/app/settings.hpp"

#include <gtest/gtest.h>

#include "vantrel/app/tests/env.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::EnvGuard;
using test::TempDir;

class ShellSettingsFile : public ::testing::Test {
 protected:
  // USER has to be set before any Settings are made, because the defaults take the author from it;
  // the expected "ana" in the tests below comes from here.
  void SetUp() override {
    env.set("APPDATA", dir.path().string());
    env.set("USER", "ana");
  }
  fs::path file() const { return dir / "Vantrel" / "einstellungen.json"; }
  // Writes the text as it is, past save(), so that a test can also put broken JSON in place.
  void put(const std::string& text) { test::write_text(file(), text); }
  TempDir dir;
  EnvGuard env;
};

TEST_F(ShellSettingsFile, NoFileGivesTheDefaults) {
  Settings s = Settings::load();
  EXPECT_EQ(s, Settings::defaults());
  EXPECT_FALSE(s.nav);
  EXPECT_TRUE(s.ruler && s.gallery && s.smart_quotes && s.autoformat && s.spell && s.autosave);
  EXPECT_EQ(s.author, "ana");
  EXPECT_EQ(s.font, "Arial");
  EXPECT_EQ(s.size, 11.0f);
}

// Unknown keys are skipped, but one bad value in a known key discards the whole file: with
// "ruler": "yes" beside "zoom": 2 the zoom comes back as 1, not 2.
TEST_F(ShellSettingsFile, ReadingTable) {
  struct Row {
    std::string text;
    float zoom;         // expected zoom; 1 with the defaults
    bool all_defaults;  // the whole result is the defaults
    const char* why;
  };
  // In the array form the fifth value is the zoom, after author, language, appearance and recent.
  // The last row is an ordinary literal because a raw string would not turn \xFF into a byte.
  const Row rows[] = {
      {R"({"zoom": 2})", 2.0f, false, "a whole number for a float, every other key default"},
      {R"({"zoom": 1.5, "theme": {"a": [1, 2]}})", 1.5f, false, "unknown keys are skipped with their values"},
      {R"({"ruler": "yes", "zoom": 2})", 1.0f, true, "a string for a switch spoils the file"},
      {R"({"size": null})", 1.0f, true, "null for any field"},
      {R"({"recent": ["a", 3]})", 1.0f, true, "a number in the recent list"},
      {R"({"zoom": 2, "zoom": 3})", 1.0f, true, "a key given twice"},
      {R"({"zoom": 2} x)", 1.0f, true, "something after the object"},
      {R"({"zoom": 2)", 1.0f, true, "cut JSON"},
      {"  {\"zoom\": 3}\n\n", 3.0f, false, "white space around the object"},
      {R"(["bob", "de", "dark", [], 1.25])", 1.25f, false, "the values in field order as an array"},
      {R"(17)", 1.0f, true, "not an object"},
      {"{\"author\": \"\xFF\"}", 1.0f, true, "invalid UTF-8"},
  };
  for (const Row& r : rows) {
    put(r.text);
    Settings s = Settings::load();
    EXPECT_EQ(s.zoom, r.zoom) << r.why;
    // A zoom of 1 alone would not show that the other fields were reset too, so these rows compare
    // the whole object.
    if (r.all_defaults) {
      EXPECT_EQ(s, Settings::defaults()) << r.why;
    }
  }
}

// An array may be shorter than the list of fields: the three values given fill the first three,
// and the zoom keeps its default.
TEST_F(ShellSettingsFile, ArrayFormFillsFieldsInOrder) {
  put(R"(["bob", "de", "dark"])");
  Settings s = Settings::load();
  EXPECT_EQ(s.author, "bob");
  EXPECT_EQ(s.language, "de");
  EXPECT_EQ(s.appearance, "dark");
  EXPECT_EQ(s.zoom, 1.0f);
}

// Compares the file byte for byte, so a change in key order, indentation or number format fails
// here. 1.25 is exact in a float and is written without stray digits; the whole size is written as
// 11.0.
TEST_F(ShellSettingsFile, SavedFileHasTheFourteenKeysInOrderWithoutFinalLineBreak) {
  Settings s = Settings::defaults();
  s.recent = {"/a/b.docx"};
  s.zoom = 1.25f;
  ASSERT_TRUE(s.save());
  const std::string text = test::read_text(file());
  EXPECT_EQ(text,
            "{\n  \"author\": \"ana\",\n  \"language\": \"system\",\n  \"appearance\": \"system\",\n"
            "  \"recent\": [\n    \"/a/b.docx\"\n  ],\n  \"zoom\": 1.25,\n  \"ruler\": true,\n  \"nav\": false,\n"
            "  \"gallery\": true,\n  \"smart_quotes\": true,\n  \"autoformat\": true,\n  \"spell\": true,\n"
            "  \"autosave\": true,\n  \"font\": \"Arial\",\n  \"size\": 11.0\n}");
  EXPECT_EQ(Settings::load(), s);
}

TEST_F(ShellSettingsFile, UnknownKeyIsGoneAfterTheNextSave) {
  put(R"({"theme": "x", "nav": true})");
  Settings s = Settings::load();
  EXPECT_TRUE(s.nav);
  ASSERT_TRUE(s.save());
  // Unknown keys are not carried along by load(), so save() writes the file without them.
  EXPECT_EQ(test::read_text(file()).find("theme"), std::string::npos);
}

// After the loop the list runs from 11 down to 0. Adding 5 again moves it to the front and leaves
// twelve entries; the new file would be the thirteenth, so 0 falls off and 1 is last.
TEST_F(ShellSettingsFile, AddRecentMovesToFrontAndKeepsTwelve) {
  Settings s = Settings::defaults();
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(s.add_recent("/d/" + std::to_string(i) + ".docx"));
  ASSERT_TRUE(s.add_recent("/d//5.docx/"));  // the same file written another way
  EXPECT_EQ(s.recent.size(), 12u);
  // The entry takes the spelling given last, while same_path decides that both spellings mean one
  // file.
  EXPECT_EQ(s.recent.front(), fs::path("/d//5.docx/"));
  EXPECT_EQ(std::count_if(s.recent.begin(), s.recent.end(), [](const fs::path& p) { return same_path(p, "/d/5.docx"); }),
            1);
  ASSERT_TRUE(s.add_recent("/d/new.docx"));
  EXPECT_EQ(s.recent.size(), 12u);
  EXPECT_EQ(s.recent.back(), fs::path("/d/1.docx")) << "the oldest, 0, was dropped";
  EXPECT_EQ(Settings::load().recent, s.recent) << "add_recent writes the file";
}

// An empty APPDATA counts like a missing one and HOME is used instead. With neither, the path is
// relative to the working directory.
TEST(ShellSettingsPlace, EnvironmentPermutations) {
  EnvGuard env;
  struct Row {
    std::optional<std::string> appdata, home;
    std::string expected;
  };
  const Row rows[] = {
      {"/x/roaming", "/home/u", "/x/roaming/Vantrel/einstellungen.json"},
      {std::nullopt, "/home/u", "/home/u/.config/vantrel/einstellungen.json"},
      {"", "/home/u", "/home/u/.config/vantrel/einstellungen.json"},
      {std::nullopt, std::nullopt, ".config/vantrel/einstellungen.json"},
  };
  for (const Row& r : rows) {
    env.set("APPDATA", r.appdata);
    env.set("HOME", r.home);
    EXPECT_EQ(settings_file_path(), fs::path(r.expected));
  }
}

TEST(ShellSettingsDefaults, AuthorFromUserThenUsername) {
  EnvGuard env;
  env.set("USER", std::nullopt);
  env.set("USERNAME", "win-user");
  EXPECT_EQ(Settings::defaults().author, "win-user");
  // The byte 0xFF never occurs in valid UTF-8, so USER is passed over and USERNAME, still set from
  // above, is taken.
  env.set("USER", "\xFF");
  EXPECT_EQ(Settings::defaults().author, "win-user") << "USER that is not text";
  env.set("USER", "linux-user");
  EXPECT_EQ(Settings::defaults().author, "linux-user");
  env.set("USER", std::nullopt);
  env.set("USERNAME", std::nullopt);
  EXPECT_EQ(Settings::defaults().author, "");
}

}  // namespace
}  // namespace vantrel_app
