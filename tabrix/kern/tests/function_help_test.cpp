/*
 * Guards the function help: the order and size of its table, the German call forms, the lookup by
 * English name and the translation of parameter names and whole call forms. The help table and the
 * parameter table are checked against each other in both directions, so a new parameter name needs
 * an entry in one and a use in the other. The counts are exact, which means that adding or
 * removing a function or a parameter name changes numbers here as well.
 */
#include "tabrix/kern/hilfe/function_help.hpp"

#include <gtest/gtest.h>

#include <set>

#include "tabrix/kern/base/function_names.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/writer.hpp"

namespace tabrix_kern {
namespace {

// Comparing each name with the one before it by a strict less-than proves the order and also rules
// out duplicate names.
TEST(FunctionHelp, TableIsCompleteAndSorted) {
  auto table = function_help_table();
  ASSERT_EQ(table.size(), 499u);
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_LT(table[i - 1].name, table[i].name) << table[i].name;
  }
  std::size_t sizes[kHelpCategoryCount] = {};
  for (const auto& e : table) {
    // This has to stop the test, because the category is the index into sizes on the next line.
    ASSERT_LT(e.category, kHelpCategoryCount) << e.name;
    ++sizes[e.category];
  }
  // The eleven counts add up to the 499 entries asserted above, so a new function changes two
  // numbers: the total and the count of its category.
  const std::size_t expected[kHelpCategoryCount] = {53, 25, 80, 149, 18, 12, 49, 13, 21, 54, 25};
  for (std::size_t c = 0; c < kHelpCategoryCount; ++c) EXPECT_EQ(sizes[c], expected[c]) << c;
  EXPECT_EQ(help_category_name(0), "Finanzmathematik");
  EXPECT_EQ(help_category_name(10), "Matrix");
  // An index past the eleven categories gives an empty name.
  EXPECT_EQ(help_category_name(11), "");
}

// Every built-in function has help, and the call form starts with its German name.
TEST(FunctionHelp, EveryBuiltinHasAnEntry) {
  for (auto list : {core_function_names(), more_function_names()}) {
    for (auto name : list) {
      const HelpEntry* e = help_entry(name);
      // Stops before a null entry would be dereferenced below.
      ASSERT_NE(e, nullptr) << name;
      // The bracket belongs to the prefix; without it a call form for SUMMEWENN would also pass
      // for a function named SUMME.
      EXPECT_TRUE(e->call_form.starts_with(german_function_name(name) + "(")) << e->call_form;
    }
  }
}

// Takes every call form apart and looks up each parameter without its brackets and trailing
// number. It collects the names it meets, to find mapped names that no call form uses.
TEST(FunctionHelp, CallFormsUseOnlyMappedParameters) {
  std::set<std::string_view> german;
  auto names = parameter_names();
  ASSERT_EQ(names.size(), 260u);
  // Strict order again means that no German name is mapped twice.
  for (std::size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1].german, names[i].german);
  for (const auto& p : names) german.insert(p.german);
  std::set<std::string_view> used;
  int ellipsis_last = 0;
  int ellipsis_inside = 0;
  int empty = 0;
  for (const auto& e : function_help_table()) {
    EXPECT_TRUE(e.description.ends_with(".")) << e.name;
    auto open = e.call_form.find('(');
    ASSERT_NE(open, std::string_view::npos);
    ASSERT_TRUE(e.call_form.ends_with(")")) << e.call_form;
    // Cuts out what stands between the first bracket and the last character: for ABS(Zahl) the
    // bracket is at 3 and the length is 9, which leaves 4 characters, Zahl.
    std::string_view params = e.call_form.substr(open + 1, e.call_form.size() - open - 2);
    EXPECT_EQ(params.find_first_of("()"), std::string_view::npos) << e.call_form;
    // An empty parameter list, as in FALSCH(), is counted and skipped, since splitting it would
    // yield one empty name.
    if (params.empty()) {
      ++empty;
      continue;
    }
    std::vector<std::string_view> pieces;
    // Cuts at each separator; what is left after the last one is the final piece and is added
    // after the loop.
    for (std::size_t cut; (cut = params.find("; ")) != std::string_view::npos; params.remove_prefix(cut + 2)) {
      pieces.push_back(params.substr(0, cut));
    }
    pieces.push_back(params);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // The two sides are stripped independently, because an optional group may span several
      // pieces: "[Kriterien_Bereich2" opens a bracket that only "Kriterien2]" closes.
      std::string_view base = pieces[i];
      while (!base.empty() && base.front() == '[') base.remove_prefix(1);
      while (!base.empty() && base.back() == ']') base.remove_suffix(1);
      // The ellipsis is no parameter. It mostly ends the list; in LAMBDA it stands inside, before
      // Berechnung, and is counted separately.
      if (base == "…") {
        (i + 1 == pieces.size() ? ellipsis_last : ellipsis_inside)++;
        continue;
      }
      while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.remove_suffix(1);
      // Numbered parameters share one mapped name: Zahl1 and Zahl2 are both looked up as Zahl.
      EXPECT_TRUE(german.contains(base)) << e.name << ": " << pieces[i];
      used.insert(base);
    }
  }
  // Names in used were all found in german if the checks above passed, so equal sizes mean equal
  // sets.
  EXPECT_EQ(used.size(), german.size()) << "every mapped name occurs in some call form";
  EXPECT_EQ(ellipsis_last, 63);
  EXPECT_EQ(ellipsis_inside, 2);
  EXPECT_EQ(empty, 7);
}

// The key is the exact English name in capitals: lower case, the German name and a name with the
// file prefix find nothing. The empty name and A sort before ABS, the first entry, and test the
// lower end of the table.
TEST(FunctionHelp, Lookup) {
  auto table = function_help_table();
  ASSERT_NE(help_entry("VLOOKUP"), nullptr);
  EXPECT_EQ(help_entry("VLOOKUP")->category, 4);
  for (const char* missing : {"vlookup", "SVERWEIS", "_xlfn.XLOOKUP", "", "A", "ZZZ", "CUBEKPIMEMBER", "CUBEMEMBER",
                              "CUBEMEMBERPROPERTY", "CUBERANKEDMEMBER", "CUBESET", "CUBESETCOUNT", "CUBEVALUE",
                              "FILTERXML", "WEBSERVICE"}) {
    EXPECT_EQ(help_entry(missing), nullptr) << missing;
  }
  // The addresses are compared, so the lookup has to return the table's own row and not a copy.
  // The first and last rows are where a search by halves most easily goes wrong.
  EXPECT_EQ(help_entry("ABS"), &table.front());
  EXPECT_EQ(help_entry(table.back().name), &table.back());
  ASSERT_NE(help_entry("BETA.DIST"), nullptr);
  ASSERT_NE(help_entry("BETADIST"), nullptr);
  // The names with and without the dot are separate functions with separate entries.
  EXPECT_NE(help_entry("BETA.DIST"), help_entry("BETADIST"));
  for (const auto& e : table) EXPECT_EQ(help_entry(e.name), &e);
}

TEST(FunctionHelp, TellingRows) {
  EXPECT_EQ(help_entry("ABS")->call_form, "ABS(Zahl)");
  EXPECT_EQ(help_entry("SUM")->call_form, "SUMME(Zahl1; [Zahl2]; …)");
  EXPECT_EQ(help_entry("SUM")->description, "Addiert alle Zahlen in einem Zellbereich.");
  // One optional group covers several parameters here and closes after the ellipsis, in front of a
  // required parameter.
  EXPECT_EQ(help_entry("LAMBDA")->call_form, "LAMBDA([Parameter1; Parameter2; …]; Berechnung)");
  EXPECT_EQ(help_entry("CUMIPMT")->call_form, "KUMZINSZ(Zins; Zzr; Bw; Zeitraum_Anfang; Zeitraum_Ende; F)");
  EXPECT_EQ(help_entry("FALSE")->call_form, "FALSCH()");
  EXPECT_EQ(help_entry("TODAY")->description, "Gibt die fortlaufende Zahl des heutigen Datums zurück.");
}

// Brackets and the trailing number are carried over around the translated name, even when just one
// side has a bracket. A doubled pair shrinks to one, and an unknown name comes back unchanged,
// number included.
TEST(FunctionHelp, EnglishParameterNames) {
  struct Row { const char* piece; const char* english; };
  for (auto row : {Row{"Zahl1", "number1"}, Row{"[Zahl2]", "[number2]"}, Row{"[Kriterien_Bereich2", "[criteria_range2"},
                   Row{"Kriterien2]", "criteria2]"}, Row{"…", "…"}, Row{"…]", "…]"}, Row{"F", "type"},
                   Row{"[[Wert]]", "[value]"}, Row{"Wert_wenn_wahr1", "value_if_true1"},
                   Row{"Zahl_Misserfolge", "number_f"}, Row{"Foo2", "Foo2"}, Row{"", ""}}) {
    EXPECT_EQ(english_parameter_name(row.piece), row.english) << row.piece;
  }
}

// The language decides two things separately: the names are German only in German, and the
// separator is a comma only in English. Polish therefore has English names with semicolons. Each
// block ends its scope before the next language starts.
TEST(FunctionHelp, CallFormTextByLanguage) {
  const HelpEntry& vlookup = *help_entry("VLOOKUP");
  const HelpEntry& averageifs = *help_entry("AVERAGEIFS");
  {
    ScopedUiLanguage english(UiLanguage::English);
    EXPECT_EQ(help_call_form_text(vlookup), "VLOOKUP(lookup_value, array, col_index_num, [range_lookup])");
    EXPECT_EQ(help_call_form_text(*help_entry("FALSE")), "FALSE()");
    EXPECT_EQ(help_call_form_text(averageifs),
              "AVERAGEIFS(average_range, criteria_range1, criteria1, [criteria_range2, criteria2], …)");
  }
  {
    ScopedUiLanguage polish(UiLanguage::Polish);
    EXPECT_EQ(help_call_form_text(averageifs),
              "AVERAGEIFS(average_range; criteria_range1; criteria1; [criteria_range2; criteria2]; …)");
  }
  {
    ScopedUiLanguage german(UiLanguage::German);
    // In German the stored call form is returned as it stands.
    EXPECT_EQ(help_call_form_text(vlookup), vlookup.call_form);
  }
}

}  // namespace
}  // namespace tabrix_kern
