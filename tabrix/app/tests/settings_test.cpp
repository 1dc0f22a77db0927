/*
 * Drives the settings functions against a real JSON file in a temporary folder and checks both the
 * values read back and the exact bytes written. The fixture points APPDATA at that folder and
 * switches persistence on before each test. Tests then plant a file with put(), call the getters
 * or setters, and compare the result through file().
 */
#include "tabrix/app/settings.hpp"

#include <gtest/gtest.h>

#include "shared/gui/headless.hpp"
#include "tabrix/app/tests/test_support.hpp"

namespace tabrix_app {
namespace {

using test::read_text;
using test::write_text;

class TabrixAppSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("APPDATA", dir.path.string());
    set_settings_persistence(true);
    gui::Options o;
    o.headless = true;
    ctx = std::move(*gui::Context::create(o));
  }
  // The switch is a free function's state, not the fixture's, so it is turned off again for tests
  // that run later in this process.
  void TearDown() override { set_settings_persistence(false); }
  std::filesystem::path file() const { return dir.path / "Tabrix" / "darstellung.json"; }
  void put(const std::string& text) {
    // The temporary folder starts without the Tabrix subfolder, and opening a file for writing
    // does not create it.
    std::filesystem::create_directories(file().parent_path());
    write_text(file(), text);
  }

  test::TempDir dir;
  test::EnvGuard env;
  std::unique_ptr<gui::Context> ctx;
};

// A wrong value costs only its own key: with "hell" and the language 7, the look is still Light
// and the language is empty. Text that is not one whole JSON value costs every key, so menueband
// false followed by x reads as true.
TEST_F(TabrixAppSettings, ReadingFallsBackToTheDefaults) {
  struct Case {
    std::optional<std::string> content;  // none: no file
    bool ribbon;
    ThemePreference look;
    std::optional<std::string> language;
  } cases[] = {
      {std::nullopt, true, ThemePreference::System, std::nullopt},
      {R"({"menueband":"false"})", true, ThemePreference::System, std::nullopt},  // a text, not a boolean
      {R"({"menueband":false,"erscheinungsbild":"dunkel","sprache":"pl-PL"})", false, ThemePreference::Dark, "pl-PL"},
      {R"({"erscheinungsbild":"Dunkel"})", true, ThemePreference::System, std::nullopt},
      {R"({"erscheinungsbild":"hell","sprache":7})", true, ThemePreference::Light, std::nullopt},
      {"[1,2]", true, ThemePreference::System, std::nullopt},
      {R"({"menueband":false} x)", true, ThemePreference::System, std::nullopt},  // text after the value
      {"{\"menueband\":false}  \n", false, ThemePreference::System, std::nullopt},
      {"\xFF{}", true, ThemePreference::System, std::nullopt},
      {"", true, ThemePreference::System, std::nullopt},
  };
  for (const Case& c : cases) {
    // Without this, a case with no content would read the previous case's file. Removing a file
    // that does not exist is no error.
    std::filesystem::remove(file());
    if (c.content) put(*c.content);
    EXPECT_EQ(ribbon_expanded_setting(), c.ribbon) << c.content.value_or("(none)");
    EXPECT_EQ(appearance_setting(), c.look) << c.content.value_or("(none)");
    EXPECT_EQ(language_setting(), c.language) << c.content.value_or("(none)");
  }
}

TEST_F(TabrixAppSettings, NestingDeeperThan128LevelsReadsAsEmpty) {
  // The outer object counts as the first level, so depth 128 means 127 arrays inside it. At 129
  // the whole file is dropped and menueband returns to its default, true.
  auto nested = [](int depth) {
    return R"({"menueband":false,"x":)" + std::string(std::size_t(depth - 1), '[') + std::string(std::size_t(depth - 1), ']') + "}";
  };
  put(nested(128));
  EXPECT_FALSE(ribbon_expanded_setting());
  put(nested(129));
  EXPECT_TRUE(ribbon_expanded_setting());
}

TEST_F(TabrixAppSettings, WritingKeepsOtherKeysInByteOrder) {
  put("[1,2]");
  set_appearance(*ctx, ThemePreference::Light);
  EXPECT_EQ(read_text(file()), R"({"erscheinungsbild":"hell"})");
  EXPECT_EQ(theme_preference(*ctx), ThemePreference::Light);

  // The keys are out of order at both levels: the write sorts the inner object too, but leaves the
  // array's elements in their order.
  put(R"({"zusatz":{"b":1,"a":[true,null]},"menueband":false})");
  write_setting("sprache", "en");
  EXPECT_EQ(read_text(file()), R"({"menueband":false,"sprache":"en","zusatz":{"a":[true,null],"b":1}})");
  write_setting("sprache", "de");
  EXPECT_EQ(read_text(file()), R"({"menueband":false,"sprache":"de","zusatz":{"a":[true,null],"b":1}})");
  // Nothing is left beside the file.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(file().parent_path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(TabrixAppSettings, WithoutASettingsFolderNothingIsReadOrWritten) {
  env.unset("APPDATA");
  env.unset("XDG_CONFIG_HOME");
  env.unset("HOME");
  EXPECT_FALSE(settings_path().has_value());
  set_appearance(*ctx, ThemePreference::Dark);
  EXPECT_EQ(theme_preference(*ctx), ThemePreference::Dark);  // the run keeps the choice
  EXPECT_EQ(appearance_setting(), ThemePreference::System);
  // file() is built from the temporary folder, not from the environment, so it still names the
  // place used before the variables were unset.
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(TabrixAppSettings, PersistenceOffMeansNoPath) {
  // APPDATA is still set here, so the switch alone takes the path away.
  set_settings_persistence(false);
  EXPECT_FALSE(settings_path().has_value());
}

// The file's bytes are what Python's json.dumps writes for the same value
// with sorted keys and no spaces.
TEST_F(TabrixAppSettings, BytesMatchPython) {
  // Inside the raw string the backslashes are JSON escapes for the parser to resolve. "Ä" must
  // sort after "zz", because its first UTF-8 byte, 0xC3, is above that of "z".
  put(R"({"zz":"Grüße \"x\"\n\t\u0001/","aa":[1,-2,1.5,true,false,null,{}],"Ä":{"y":[],"x":"ü"},"menueband":true})");
  write_setting("erscheinungsbild", "system");
  const std::string ours = read_text(file());
  auto theirs = test::python(
      "import json,sys\n"
      "v=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "sys.stdout.buffer.write(json.dumps(v,sort_keys=True,separators=(',',':'),ensure_ascii=False).encode())",
      {file().string()});
  ASSERT_TRUE(theirs.has_value());
  EXPECT_EQ(ours, *theirs);
}

}  // namespace
}  // namespace tabrix_app
