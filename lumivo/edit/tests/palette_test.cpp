/*
 * Checks the command palette's entry table, its search and the splitting of a query into words.
 * Searches mostly go through `labels`, which hands a translate function to the search and keeps
 * the labels of the first results, so the order of those labels is what gets compared. The two
 * translate functions stand for the interface language; a result still carries the table's own
 * label, which is why the English query "print" expects "Drucken".
 */
#include "lumivo/edit/palette.hpp"

#include <gtest/gtest.h>

#include <map>

namespace lumivo_edit {
namespace {

// The interface in German (keys as they are, the share entry "Teilen"), or
// in English for a few labels.
std::string german(std::string_view label) {
  if (label == kShareLabel) return "Teilen";
  // Without a bar, find returns npos and substr clamps it, so the label stays whole;
  // "Einfügen|Zwischenablage" gives "Einfügen".
  return std::string(label.substr(0, label.find('|')));
}
std::string english(std::string_view label) {
  static const std::map<std::string_view, std::string_view> t = {
      {"Drucken", "Print"}, {"Neue Folie", "New Slide"}, {"Einfügen|Zwischenablage", "Paste"}, {kShareLabel, "Share"}};
  auto it = t.find(label);
  // A label missing from the small map falls back to its German text.
  return it != t.end() ? std::string(it->second) : german(label);
}

std::vector<std::string> labels(std::string_view query, const PaletteTranslate& tr = german, std::size_t n = 9) {
  std::vector<std::string> out;
  for (const auto& r : command_palette_search(query, tr)) {
    if (out.size() == n) break;
    out.push_back(r.label);
  }
  return out;
}

TEST(LumivoPalette, TableAndEmptyQuery) {
  const auto entries = palette_entries();
  // Fatal, because entries[6] and back() below need a filled table.
  ASSERT_EQ(entries.size(), 109u);
  EXPECT_EQ(entries[6].label, kShareLabel);
  EXPECT_EQ(entries.back().label, "Über Lumivo");
  EXPECT_EQ(command_palette_search("", german).size(), 109u);
  EXPECT_EQ(labels(""), (std::vector<std::string>{"Neue Präsentation", "Öffnen", "Aus Talvo öffnen", "Sichern",
                                                  "Sichern unter", "In Talvo sichern", "Teilen",
                                                  "Automatisch speichern", "Als PDF exportieren"}));
}

TEST(LumivoPalette, RankingGermanAndEnglish) {
  struct Row {
    std::string_view query;
    bool english;
    std::vector<std::string> first;
    const char* why;
  } rows[] = {
      {"drucken", false, {"Drucken", "Als PDF exportieren"}, "label start before keywords"},
      {"pdf", false, {"Als PDF exportieren", "Als PDF mit Notizen exportieren"}, "both contain it, table order"},
      {"neue folie", false, {"Neue Folie"}, "every word must occur"},
      {"FOLIE LÖSCHEN", false, {"Folie löschen"}, "full Unicode lower case"},
      {"einfügen", false, {"Einfügen|Zwischenablage", "Tabelle einfügen", "Bilder"}, "label, then contained, then keywords"},
      {" ", false, {"Neue Präsentation", "Aus Talvo öffnen", "Sichern unter"}, "labels with a space score 1"},
      {"print", true, {"Drucken", "Als PDF exportieren"}, "the English label ranks"},
      {"neue folie", true, {"Neue Folie"}, "German labels still found"},
      {"teilen", false, {"Teilen"}, "the shared account text"},
      {"sichern", false, {"Sichern", "Sichern unter", "In Talvo sichern"}, "named as the menu names them"},
  };
  for (const auto& r : rows) {
    // Cutting at r.first.size() lets a row pin just the top of the ranking.
    const auto got = labels(r.query, r.english ? PaletteTranslate(english) : PaletteTranslate(german), r.first.size());
    EXPECT_EQ(got, r.first) << r.why;
  }
  // The leading spaces belong to the query, so the whole-query match fails and the word "folie"
  // alone earns the 2.
  const auto spaced = command_palette_search("  folie", german);
  ASSERT_FALSE(spaced.empty());
  for (const auto& r : spaced) EXPECT_EQ(r.score, 2) << "no label holds the whole query";
}

TEST(LumivoPalette, QueryWords) {
  // U+3000 and the tab separate words like a plain space, and blanks at either end produce no
  // empty word.
  EXPECT_EQ(query_words("  neue\u3000folie\t"), (std::vector<std::string>{"neue", "folie"}));
  EXPECT_TRUE(query_words("  ").empty());
}

}  // namespace
}  // namespace lumivo_edit
