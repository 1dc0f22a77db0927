/*
 * Checks the texts of a search result row: how a snippet is cut into plain and matched pieces, and
 * whose name the row shows. The first test is a table of cases, the second changes one hit step by
 * step.
 */
#include "orbisk/ui/search_rows.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
using S = SnippetSection;

TEST(SearchRows, SnippetSections) {
  // As a length from 2 this wraps to an end of 1 in 64 bits; the match must still run to the
  // snippet's end.
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::string snippet;
    // Pairs of start and length: {8, 4} in "Angebot Dach" marks characters 8 to 11, "Dach".
    Ranges ranges;
    std::vector<S> want;
    const char* why;
  };
  const Case cases[] = {
      {"Angebot Dach", {{8, 4}}, {{"Angebot ", false}, {"Dach", true}}, "one match at the end"},
      {"abcdef", {{3, 2}, {1, 1}}, {{"a", false}, {"b", true}, {"c", false}, {"de", true}, {"f", false}}, "sorted first"},
      {"abcdef", {{1, 3}, {2, 3}}, {{"a", false}, {"bcd", true}, {"ef", false}}, "an overlapping range is skipped"},
      {"abcdef", {{4, 10}}, {{"abcd", false}, {"ef", true}}, "cut at the end"},
      {"abcdef", {{6, 1}, {9, 2}}, {{"abcdef", false}}, "ranges at or after the end are ignored"},
      {"ab\r\ncd", {{4, 2}}, {{"ab  ", false}, {"cd", true}}, "line breaks are spaces, positions stay"},
      {"xäöü🙂y", {{1, 4}}, {{"x", false}, {"äöü🙂", true}, {"y", false}}, "characters, not bytes"},
      {"abcdef", {{2, kMax}}, {{"ab", false}, {"cdef", true}}, "a huge length does not wrap around"},
      {"abcdef", {{kMax, kMax}}, {{"abcdef", false}}, "nor a huge start"},
  };
  for (const auto& c : cases) EXPECT_EQ(snippet_sections(c.snippet, c.ranges), c.want) << c.why;
}

TEST(SearchRows, SenderTexts) {
  oe::SearchHit hit;
  hit.from = oe::Person{"Ann", "ann@x"};
  EXPECT_EQ(hit_sender_text(hit, Lang::De), "Ann");
  hit.outgoing = true;
  // An outgoing hit without recipients shows nothing, not the user's own name.
  EXPECT_EQ(hit_sender_text(hit, Lang::De), "");
  // A blank name falls back to the address, and only the first recipient is shown.
  hit.to = {oe::Person{" ", "bea@x"}, oe::Person{"Cem", "cem@x"}};
  EXPECT_EQ(hit_sender_text(hit, Lang::De), "An bea@x");
  EXPECT_EQ(hit_sender_text(hit, Lang::En), "To bea@x");
}

}  // namespace
}  // namespace orbisk_ui
