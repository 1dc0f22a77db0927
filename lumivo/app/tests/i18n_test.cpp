/*
 * Checks the interface's texts in four languages, the table behind them and the formats of
 * numbers. Some of the functions under test come in two forms, one given a language and one
 * reading the interface language, which is state shared between the tests. LanguageScope changes
 * that state, and tests that expect German without setting it count on earlier scopes having
 * ended. The table is guarded twice: its rows are compared with each other, and the program's
 * sources are scanned for literals without a row. Decimal rounding is also compared with Python
 * where that is installed.
 */
#include "lumivo/app/i18n.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "lumivo/app/tests/harness.hpp"
#include "lumivo/canvas/paint.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_app {
namespace {

namespace fs = std::filesystem;

// Sets the interface language for one test and puts German back afterwards.
struct LanguageScope {
  explicit LanguageScope(std::uint8_t l) { set_ui_language(l); }
  // Goes back to German, not to the language set before, so the end of an inner scope would leave
  // German for the rest of an outer one.
  ~LanguageScope() { set_ui_language(kGerman); }
};

std::size_t placeholders(std::string_view s) {
  std::size_t n = 0;
  // Going on two characters further steps over the pair just counted. "Folie {} von {}" is found
  // at 6 and, searching from 8, at 13, which gives 2.
  for (std::size_t at = s.find("{}"); at != std::string_view::npos; at = s.find("{}", at + 2)) ++n;
  return n;
}

// The part after the bar only tells apart keys whose German is the same: "Einfügen" is one Polish
// word as a tab and another for the clipboard. A known key shows the part before the bar in
// German, an unknown one keeps its bar.
TEST(LumivoTranslate, ContextKeysAndMisses) {
  EXPECT_EQ(translate(kGerman, "F|Fett"), "F");
  EXPECT_EQ(translate(kGerman, "Abbrechen"), "Abbrechen");
  EXPECT_EQ(translate(kGerman, "Foo|Bar"), "Foo|Bar") << "an unknown key comes back whole";
  EXPECT_EQ(translate(kEnglish, "F|Fett"), "B");
  EXPECT_EQ(translate(kEnglish, "K|Kursiv"), "I");
  EXPECT_EQ(translate(kTurkish, "K|Kursiv"), "T");
  EXPECT_EQ(translate(kEnglish, "Gibt es nicht"), "Gibt es nicht");
  EXPECT_EQ(translate(kPolish, "Einfügen|Reiter"), "Wstawianie");
  EXPECT_EQ(translate(kPolish, "Einfügen|Zwischenablage"), "Wklej");
  EXPECT_EQ(translate(kTurkish, "Folie {} von {}"), "Slayt {} / {}");
  EXPECT_EQ(translate(kPolish, "{} ersetzt."), "Zamieniono: {}.");
  EXPECT_EQ(translate(kEnglish, "Präsentationstitel"), "Presentation Title");
  EXPECT_EQ(translate(kEnglish, "Ohne Titel"), "Untitled");
  EXPECT_EQ(translate(kEnglish, "{} (Kopie)"), "{} (Copy)");
}

// The canvas asks for the prompts of empty placeholders in the window's language.
TEST(LumivoTranslate, PlaceholderPromptsFollowTheLanguage) {
  using lumivo_model::PhKind;
  const std::pair<PhKind, std::string_view> cases[] = {{PhKind::CenterTitle, "Click to add title"},
                                                       {PhKind::Subtitle, "Click to add subtitle"},
                                                       {PhKind::Picture, "Click the icon to add a picture"},
                                                       {PhKind::Footer, "Click to add text"}};
  // The window has to come before the scope: made without settings, it sets the interface to
  // German itself and would undo the English.
  test::Window w;
  LanguageScope scope(kEnglish);
  for (const auto& [kind, english] : cases) EXPECT_EQ(lumivo_canvas::placeholder_prompt(*w.app, kind), english);
}

// New text's language: the system's region for the interface language
// where the system names one, the language's own default otherwise.
TEST(LumivoTextLanguage, TheSystemsRegionForTheInterfaceLanguage) {
  struct Case {
    std::uint8_t language;
    std::vector<std::string> system;
    const char* tag;
  };
  // Entries of another language or without a region are passed over: {"en", "en-AU"} gives en-AU.
  // The region comes back in capitals, and the numeric one in "de-419" does not count, so German
  // falls back to de-DE. The language 7 is read as German.
  const Case cases[] = {
      {kEnglish, {"en-US"}, "en-US"},
      {kEnglish, {"de-DE", "en-us"}, "en-US"},
      {kEnglish, {"en", "en-AU"}, "en-AU"},
      {kEnglish, {"en"}, "en-GB"},
      {kEnglish, {}, "en-GB"},
      {kGerman, {"en-US"}, "de-DE"},
      {kGerman, {"de-AT"}, "de-AT"},
      {kGerman, {"de-419"}, "de-DE"},
      {kTurkish, {"tr-CY"}, "tr-CY"},
      {kPolish, {"pl"}, "pl-PL"},
      {7, {"de-CH"}, "de-CH"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text_language_tag(c.language, c.system), c.tag) << int(c.language) << " " << c.tag;
}

// The 7 goes in through the setter, but current_language gives back kGerman, so code that compares
// with the named languages needs no case for other bytes.
TEST(LumivoTranslate, ByteAboveThreeReadsAsGerman) {
  LanguageScope scope(7);
  EXPECT_EQ(current_language(), kGerman);
  EXPECT_TRUE(german_interface());
  EXPECT_EQ(translate("F|Fett"), "F");
  EXPECT_EQ(format_decimal(2.5, 1), "2,5");
  EXPECT_EQ(modifier_names().first, "Strg+");
}

// A translation that lost a placeholder would have no place for its value. Only the number is
// compared, not the position, since languages order their words differently: "{} ersetzt." is
// "Zamieniono: {}." in Polish.
TEST(LumivoTranslationTable, KeysUniqueAndPlaceholdersKept) {
  std::set<std::string_view> keys;
  for (const auto& row : translation_table()) {
    EXPECT_TRUE(keys.insert(row.de).second) << "duplicate key " << row.de;
    EXPECT_FALSE(row.en.empty() || row.tr.empty() || row.pl.empty()) << row.de;
    const auto n = placeholders(row.de);
    EXPECT_EQ(placeholders(row.en), n) << row.de;
    EXPECT_EQ(placeholders(row.tr), n) << row.de;
    EXPECT_EQ(placeholders(row.pl), n) << row.de;
  }
}

// Every German literal handed to a translating call anywhere under lumivo/
// has its row.
TEST(LumivoTranslationTable, EveryLiteralOfTheSourcesHasARow) {
  struct Call {
    std::string_view name;
    int skip_literals;  // literals before the text (the id of a menu entry)
    bool skip_argument; // one argument before the text (fill(host, "...")
  };
  const Call calls[] = {{"translate(", 0, false}, {"translate_fill(", 0, false}, {"show_toast(", 0, false},
                        {"fill(", 0, true},       {"sub(", 0, false},           {"de(", 1, false}};
  std::size_t checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUENLOFT_SOURCE_DIR) / "lumivo")) {
    const fs::path& p = entry.path();
    if (p.extension() != ".cpp" && p.extension() != ".hpp") continue;
    // Within the tree: a checkout may itself lie in a folder named "tests".
    const std::string within = "/" + fs::relative(p, QUENLOFT_SOURCE_DIR).generic_string();
    if (within.find("/tests/") != std::string::npos || within.find("/fuzz/") != std::string::npos) continue;
    std::ifstream in(p);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string src = buf.str();
    for (const Call& c : calls) {
      // The search goes on one character after the last hit, not after the call, so a call nested
      // in another's arguments is found too.
      for (std::size_t at = src.find(c.name); at != std::string::npos; at = src.find(c.name, at + 1)) {
        // The name must not be the tail of a longer one: "fill(" also occurs in "translate_fill(",
        // which has an entry of its own. A name after a dot or a double colon still counts.
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(src[at - 1])) || src[at - 1] == '_')) continue;
        std::size_t i = at + c.name.size();
        auto skip_space = [&] {
          while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) ++i;
        };
        // Appends to `out` and moves the shared position `i` behind the closing quote. The
        // character after a backslash is taken as it stands, so an escaped quote does not end the
        // literal.
        auto read_literal = [&](std::string& out) {
          skip_space();
          if (i >= src.size() || src[i] != '"') return false;
          ++i;
          while (i < src.size() && src[i] != '"') {
            if (src[i] == '\\' && i + 1 < src.size()) ++i;
            out += src[i++];
          }
          ++i;
          return true;
        };
        skip_space();
        // Only a simple first argument is stepped over. One with a bracket or a quote in it stops
        // the loop before the comma, and the call is left out.
        if (c.skip_argument) {
          while (i < src.size() && src[i] != ',' && src[i] != ')' && src[i] != '"') ++i;
          if (i >= src.size() || src[i] != ',') continue;
          ++i;
        }
        bool ok = true;
        // Each skipped literal must be followed by a comma: in de("id", "Text") the position then
        // stands before "Text".
        for (int k = 0; k < c.skip_literals && ok; ++k) {
          std::string ignored;
          ok = read_literal(ignored);
          skip_space();
          ok = ok && i < src.size() && src[i] == ',';
          ++i;
        }
        if (!ok) continue;
        std::string literal, piece;
        bool any = false;
        // Literals side by side are one string to the compiler and so one key here. `piece` is
        // emptied each time because read_literal appends to it.
        while (read_literal(piece)) {
          literal += piece;
          piece.clear();
          any = true;
        }
        // Declarations and calls whose text is a variable, or that name a language first, have no
        // literal at this place and are not checked.
        if (!any) continue;
        ++checked;
        EXPECT_TRUE(is_translation_key(literal)) << p.filename() << ": \"" << literal << "\" has no translation";
      }
    }
  }
  // Without this a wrong folder or a broken scan would find nothing and still pass.
  EXPECT_GT(checked, 100u) << "the scan found the program's texts";
}

TEST(LumivoFillPlaceholdersThroughTranslate, TranslatedTemplates) {
  LanguageScope scope(kEnglish);
  EXPECT_EQ(translate_fill("Folie {} von {}", {"3", "12"}), "Slide 3 of 12");
  EXPECT_EQ(translate_fill("„{}“ lässt sich nicht öffnen.", {"a.lumivo"}), "“a.lumivo” cannot be opened.");
}

// Rounding has to work on the exact binary value. Multiplying 0.35 by 10 first would give exactly
// 3.5 in doubles and then "0.4", though the stored number lies just below the tie.
TEST(LumivoFormatDecimal, LanguagesAndRounding) {
  EXPECT_EQ(format_decimal(kGerman, 2.5, 1), "2,5");
  EXPECT_EQ(format_decimal(kTurkish, 2.5, 1), "2,5");
  EXPECT_EQ(format_decimal(kPolish, 2.5, 1), "2,5");
  EXPECT_EQ(format_decimal(kEnglish, 2.5, 1), "2.5");
  EXPECT_EQ(format_decimal(kEnglish, 0.25, 1), "0.2") << "ties to even on the exact value";
  EXPECT_EQ(format_decimal(kEnglish, 0.35, 1), "0.3") << "0.35 is below the tie in binary";
  EXPECT_EQ(format_decimal(kEnglish, -1234567.891, 2), "-1234567.89") << "no grouping";
  EXPECT_EQ(format_decimal(kEnglish, 7, 0), "7");
}

// Against Python's Decimal(x).quantize(..., ROUND_HALF_EVEN) on random doubles.
TEST(LumivoFormatDecimal, AgreesWithPythonDecimal) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  auto dir = platform::make_temp_folder("lumivo-decimal-");
  ASSERT_TRUE(dir);
  std::mt19937_64 rng(20241128);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-8, 12), decimals(0, 6);
  // The fixed cases are exact ties except -0.05, which random values would hardly hit: 2.5 becomes
  // 2 and 3.5 becomes 4, the even neighbour.
  std::vector<std::pair<double, int>> cases = {{0.25, 1}, {0.125, 2}, {2.5, 0}, {3.5, 0}, {-0.05, 1}, {1e15 + 0.5, 0}};
  for (int i = 0; i < 400; ++i) cases.emplace_back(unit(rng) * std::pow(10.0, exponent(rng)), decimals(rng));
  std::string input;
  for (const auto& [v, d] : cases) {
    char buf[64];
    // %a writes the double in hexadecimal without loss, so Python rounds the very same number.
    std::snprintf(buf, sizeof buf, "%a %d\n", v, d);
    input += buf;
  }
  const fs::path in = dir->path() / "in.txt";
  ASSERT_TRUE(platform::replace_file(in, input));
  const std::string script =
      "import sys\n"
      "from decimal import Decimal, ROUND_HALF_EVEN, localcontext\n"
      "with localcontext() as c:\n"
      "  c.prec = 400\n"
      "  for line in open(sys.argv[1]):\n"
      "    v, d = line.split()\n"
      "    q = Decimal(float.fromhex(v)).quantize(Decimal(1).scaleb(-int(d)), rounding=ROUND_HALF_EVEN)\n"
      "    print(format(q, 'f'))\n";
  auto run = platform::run_program({"/usr/bin/python3", "-c", script, in.string()});
  ASSERT_TRUE(run && run->exit_code == 0) << (run ? run->err : run.error().message);
  std::istringstream lines(run->out);
  std::string expected;
  // The script prints one line per case in the order of the input, so both loops must run over
  // `cases` unchanged.
  for (const auto& [v, d] : cases) {
    ASSERT_TRUE(std::getline(lines, expected));
    EXPECT_EQ(format_decimal(kEnglish, v, unsigned(d)), expected) << v << " with " << d;
    std::string german = expected;
    // Enough to get the German text, because format_decimal sets no grouping marks that would have
    // to change as well.
    std::replace(german.begin(), german.end(), '.', ',');
    EXPECT_EQ(format_decimal(kGerman, v, unsigned(d)), german);
  }
}

// In German four digits stay together and grouping starts with the fifth. INT64_MIN has no
// positive counterpart in 64 bits, so simply negating it before writing the digits would overflow.
TEST(LumivoFormatGroupedInteger, Separators) {
  EXPECT_EQ(format_grouped_integer(kGerman, 1234), "1234");
  EXPECT_EQ(format_grouped_integer(kGerman, 12345), "12.345");
  EXPECT_EQ(format_grouped_integer(kGerman, -1234567), "-1.234.567");
  EXPECT_EQ(format_grouped_integer(kEnglish, 12345), "12,345");
  EXPECT_EQ(format_grouped_integer(kPolish, 12345), "12\u00A0345");
  EXPECT_EQ(format_grouped_integer(kEnglish, INT64_MIN), "-9,223,372,036,854,775,808");
  EXPECT_EQ(format_grouped_integer(kTurkish, 0), "0");
}

// Only a blank followed by nothing but digits counts as a number. "Rechteck 3a" and "Rechteck "
// fail that, are looked up whole and come back unchanged.
TEST(LumivoTranslateNumbered, KeepsTheNumber) {
  EXPECT_EQ(translate_numbered("Rechteck 3"), "Rechteck 3") << "German unchanged";
  LanguageScope scope(kEnglish);
  EXPECT_EQ(translate_numbered("Rechteck 3"), "Rectangle 3");
  EXPECT_EQ(translate_numbered("Rechteck 3a"), "Rechteck 3a");
  EXPECT_EQ(translate_numbered("Rechteck "), "Rechteck ");
  EXPECT_EQ(translate_numbered("Rechteck"), "Rectangle");
}

// The percent pair is what stands before and after the number. The blocks end each scope before
// the next language is set.
TEST(LumivoSmallTexts, PercentModifiersDates) {
  EXPECT_EQ(percent_text(), std::make_pair(std::string_view(""), std::string_view(" %")));
  {
    LanguageScope scope(kTurkish);
    EXPECT_EQ(percent_text(), std::make_pair(std::string_view("%"), std::string_view("")));
    EXPECT_EQ(modifier_names(), std::make_pair(std::string_view("Ctrl+"), std::string_view("Shift+")));
  }
  {
    LanguageScope scope(kEnglish);
    EXPECT_EQ(percent_text().second, "%");
  }
}

TEST(LumivoUiLanguageForCode, CodesThenEnvironment) {
  EXPECT_EQ(ui_language_for_code("tr"), kTurkish);
  EXPECT_EQ(ui_language_for_code("pl-PL"), kPolish);
  EXPECT_EQ(ui_language_for_code("de_DE.UTF-8"), kGerman);
  ::setenv("TALVO_SPRACHE", "en", 1);
  // The variable is set only after the known codes were checked, so those results do not come from
  // it.
  EXPECT_EQ(ui_language_for_code("xx"), kEnglish) << "an unknown code follows the environment";
  EXPECT_EQ(ui_language_for_code(std::nullopt), kEnglish);
  ::unsetenv("TALVO_SPRACHE");
}

}  // namespace
}  // namespace lumivo_app
