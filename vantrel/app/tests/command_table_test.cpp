/*
 * Pins down the command and shortcut tables and the lookups built on them: labels, key names,
 * search, menu locations, the JSON listing and Polish texts. Row counts, row order and many
 * visible strings are fixed here, so a new command or a reworded text has to be matched in these
 * tests. Functions such as command_shortcut, search_commands and tr take no language argument, so
 * a local test::Language object has to be constructed before they are called. command_match_score
 * and tr_in are given the language number directly.
 */
#include "vantrel/app/command_table.hpp"

#include <gtest/gtest.h>

#include <set>

#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/app/tests/env.hpp"
#include "vantrel/app/texts.hpp"

namespace vantrel_app {
namespace {

using test::Language;

// Copies the ids out of the result pointers, so that two searches compare by content and a failure
// prints readable names. Each pointer is dereferenced unchecked, so the rows must not contain
// null.
std::vector<std::string> ids(const std::vector<const CommandEntry*>& rows) {
  std::vector<std::string> out;
  for (const auto* r : rows) out.emplace_back(r->id);
  return out;
}

TEST(ShellCommandTable, ShapeOfTheTables) {
  // These are ASSERTs because front(), back() and the indexed loops below rely on the tables
  // having their rows.
  ASSERT_EQ(command_table().size(), 116u);
  ASSERT_EQ(shortcut_table().size(), 54u);
  EXPECT_EQ(command_table().front().id, "file.new");
  EXPECT_EQ(command_table().back().id, "app.about");
  std::set<std::string_view> unique;
  for (std::size_t i = 0; i < command_table().size(); ++i) {
    // A repeated id collapses in the set, so the final count reaches 116 only if every id is
    // different.
    unique.insert(command_table()[i].id);
    EXPECT_EQ(extra_keywords()[i].id, command_table()[i].id) << "the extra words follow the table's order";
    // Only ASCII capitals are rejected; the UTF-8 bytes of a letter such as Ç all lie outside 'A'
    // to 'Z' and pass.
    for (char c : command_table()[i].keywords) EXPECT_FALSE(c >= 'A' && c <= 'Z') << command_table()[i].id;
  }
  EXPECT_EQ(unique.size(), 116u);
  // Rows 1 to 18 work in text fields, the rest only on the page.
  for (std::size_t i = 0; i < shortcut_table().size(); ++i) EXPECT_EQ(shortcut_table()[i].in_text_fields, i < 18);
}

TEST(ShellCommandShortcut, Labels) {
  struct Row {
    std::uint8_t language;
    std::string_view id;
    std::optional<std::string> label;
  };
  const Row rows[] = {
      {0, "edit.replace", "Ctrl+Alt+F"},
      {0, "case.cycle", "Shift+F3"},
      {0, "fmt.super", "Ctrl+Shift++"},
      {0, "fmt.grow", "Ctrl+>"},
      {0, "fmt.shrink", "Ctrl+<"},
      {0, "app.settings", "Ctrl+,"},
      {1, "app.settings", "Strg+,"},
      {0, "edit.redo", "Ctrl+Shift+Z"},  // the first row, never Ctrl+Y
      {1, "edit.redo", "Strg+Umschalt+Z"},
      {0, "view.marks", "Ctrl+Shift+8"},
      {1, "file.save_as", "Strg+Umschalt+S"},
      {7, "file.save_as", "Strg+Umschalt+S"},  // any byte above 3 reads as German
      {2, "file.save_as", "Ctrl+Shift+S"},
      {0, "tools.spelling", "F7"},
      {0, "view.zoom_100", "Ctrl+0"},
      {0, "style.3", "Ctrl+Alt+1"},
      {0, "fmt.sub", "Ctrl+="},
      {0, "file.pdf", std::nullopt},
      {0, "talvo.save", std::nullopt},
      {0, "toc.insert", std::nullopt},
  };
  for (const Row& r : rows) {
    Language l(r.language);
    // The cast to int makes the message show a number, since a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(command_shortcut(r.id), r.label) << r.id << " in language " << int(r.language);
  }
}

TEST(ShellKeyLabel, Table) {
  EXPECT_EQ(key_label(gui::Key::ArrowDown), "\u23F7");
  EXPECT_EQ(key_label(gui::Key::Enter), "\u21A9");
  EXPECT_EQ(key_label(gui::Key::Backtick), "`");
  EXPECT_EQ(key_label(gui::Key::Num7), "7");
  EXPECT_EQ(key_label(gui::Key::Q), "Q");
  EXPECT_EQ(key_label(gui::Key::PageDown), "PageDown");
}

// Python's str.lower() is the Unicode full lower-case mapping too; the fold
// starts from it.
TEST(ShellFoldForSearch, LowerCaseAgreesWithPython) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
  // The samples include context and length changes: İ lowers to i plus a combining dot, and the
  // last Σ of ΣΟΦΟΣ becomes the word-final ς.
  const std::vector<std::string> samples = {"İstanbul", "ISTANBUL", "Straße", "ΣΟΦΟΣ", "Çalışma", "ÅNGSTRÖM", "Ǆemal"};
  std::string script = "import sys\nfor line in sys.argv[1:]:\n    sys.stdout.write(line.lower() + '\\n')\n";
  // With -c, Python puts "-c" itself in sys.argv[0], so the samples start at index 1, where the
  // script begins reading.
  std::vector<std::string> argv = {"/usr/bin/python3", "-c", script};
  for (const auto& s : samples) argv.push_back(s);
  auto run = platform::run_program(argv);
  ASSERT_TRUE(run.has_value());
  std::string expected;
  for (const auto& s : samples) expected += platform::to_lower(s) + "\n";
  EXPECT_EQ(run->out, expected);
}

TEST(ShellFoldForSearch, DottedAndDotlessIBecomeI) {
  // Lower-casing alone would leave a combining dot here and keep ı as it is, so the fold does more
  // than to_lower for these two letters.
  EXPECT_EQ(fold_for_search("İ"), "i");
  EXPECT_EQ(fold_for_search("ı"), "i");
  EXPECT_EQ(fold_for_search("KALIN"), "kalin");
  EXPECT_EQ(fold_for_search("Kalın"), "kalin");
  // Other letters are left alone: ö keeps its dots and ß is not expanded to ss.
  EXPECT_EQ(fold_for_search("Größe"), "größe");
}

TEST(ShellCommandSearch, ScoresAndTies) {
  for (std::uint8_t lang : {0, 1, 2, 3}) {
    Language l(lang);
    const CommandEntry* bold = test::find_command("fmt.bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(command_match_score(lang, "bold", *bold), 4) << "the English name counts in every language";
    auto found = search_commands("bold");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front()->id, "fmt.bold");
  }
  {
    Language l(2);
    EXPECT_EQ(ids(search_commands("kalın")).front(), "fmt.bold") << "Turkish search words";
    EXPECT_EQ(ids(search_commands("KALIN")).front(), "fmt.bold") << "dotless I folds to i";
  }
  {
    Language l(0);
    EXPECT_TRUE(search_commands("kalın").empty()) << "Turkish words only in Turkish";
  }
  {
    Language l(3);
    EXPECT_EQ(ids(search_commands("pogrub")).front(), "fmt.bold");
  }
  Language l(0);
  EXPECT_EQ(ids(search_commands("  fe ")), ids(search_commands("fe")));
  EXPECT_TRUE(search_commands("f").empty()) << "one character finds nothing";
  EXPECT_TRUE(search_commands("    ").empty());
  auto many = search_commands("in");
  EXPECT_EQ(many.size(), 8u);
  // Scores never rise down the list, and equal scores keep table order.
  for (std::size_t i = 1; i < many.size(); ++i) {
    // Both optionals are dereferenced, which relies on search_commands returning only rows that
    // have a score for the same language and query.
    auto a = *command_match_score(0, "in", *many[i - 1]), b = *command_match_score(0, "in", *many[i]);
    EXPECT_GE(a, b);
    if (a == b) {
      // Compares addresses: a lower pointer means an earlier row only while the results point into
      // the one contiguous table instead of at copies.
      EXPECT_LT(many[i - 1], many[i]);
    }
  }
  const CommandEntry* spelling = test::find_command("tools.spelling");
  EXPECT_EQ(command_match_score(0, "f7", *spelling), 1) << "search words";
  EXPECT_EQ(command_match_score(0, "grammar", *spelling), 3) << "a later word of the name";
  EXPECT_EQ(command_match_score(0, "ammar", *spelling), 2) << "inside the name";
  // Tests for an absent score, so a score of 0 would fail here.
  EXPECT_FALSE(command_match_score(0, "zzz", *spelling));
}

TEST(ShellCommandLocation, Rules) {
  Language l(0);
  EXPECT_EQ(command_location("edit.copy"), "Menu \u201EEdit\u201C / Tab \u201EHome\u201C");
  EXPECT_EQ(command_location("table.delete"), "Tab \u201ETable\u201C (shows while the caret is in a table)");
  EXPECT_EQ(command_location("app.about"), "Menu \u201EVantrel\u201C");
  // The prefix of an id does not settle its place: talvo.save sits in the File menu, while
  // talvo.ai is in the title row.
  EXPECT_EQ(command_location("talvo.save"), "Menu \u201EFile\u201C");
  EXPECT_EQ(command_location("talvo.ai"), "Title row, top right");
  EXPECT_EQ(command_location("find.next"), "Search field in the title row (⌘F)");
  EXPECT_EQ(command_location("page.numbers.right"), "Tab \u201EInsert\u201C");
  EXPECT_EQ(command_location("page.a4"), "Tab \u201ELayout\u201C");
  // An unknown id is no error; it gets the same place as app.about.
  EXPECT_EQ(command_location("no.such.id"), "Menu \u201EVantrel\u201C");
}

TEST(ShellCommandList, ObjectsKeepKeyOrderAndNullForNoShortcut) {
  Language l(1);
  const std::string text = command_list_text();
  auto list = nlohmann::json::parse(text);
  ASSERT_EQ(list.size(), 116u);
  // Checked in the raw text because parsing sorts the keys of an object. The opening bracket, a
  // newline and two blanks put the first brace at offset 4.
  EXPECT_EQ(text.find("{\n    \"id\": \"file.new\",\n    \"kuerzel\": \"Strg+N\",\n    \"name\": "), 4u);
  EXPECT_TRUE(list[5]["kuerzel"].is_null()) << list[5]["id"];
  EXPECT_EQ(list[115]["wo"], "Men\u00FC \u201EVantrel\u201C");
}

TEST(ShellTrPolish, LookupRules) {
  EXPECT_EQ(tr_in(3, "of"), "z");
  EXPECT_EQ(tr_in(3, "Find"), "Znajdź");
  EXPECT_EQ(tr_in(3, "find"), "find") << "letter case counts";
  EXPECT_EQ(tr_in(3, "x"), "x");
  const std::string long_key(116, 'a');
  // A key without an entry comes back whole, whatever its length.
  EXPECT_EQ(tr_in(3, long_key), long_key);
  Language l(3);
  EXPECT_EQ(tr("Code"), "Kod");
  EXPECT_EQ(tr("Not a key at all"), "Not a key at all");
}

}  // namespace
}  // namespace vantrel_app
