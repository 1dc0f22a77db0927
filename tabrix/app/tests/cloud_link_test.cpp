/*
 * Feeds argument lists to parse_talvo_form and compares the whole returned request, then checks
 * the session language codes and a link nobody has signed in to. A list that breaks the form
 * yields nullopt, not a partly filled request.
 */
#include "tabrix/app/cloud_link.hpp"

#include <gtest/gtest.h>

namespace tabrix_app {
namespace {

TEST(TabrixAppCloudLink, TheTalvoFormOfTheCommandLine) {
  using Args = std::vector<std::string>;
  // The form needs exactly --talvo in first place, a non-empty second argument, an unsigned 64-bit
  // number with at most one plus sign, and a fourth argument, which may be empty. So
  // 18446744073709551615 passes and one more is refused. The last field turns true only for
  // lower-case bearbeiten followed by a name; a seventh argument is ignored.
  struct Case {
    Args args;
    std::optional<CloudOpenRequest> request;
  } cases[] = {
      {{"--talvo", "abc", "7", "Budget.xlsx"}, CloudOpenRequest{"abc", "Budget.xlsx", "", 7, std::nullopt, false}},
      {{"--talvo", "abc", "+7", "Budget.xlsx", "bearbeiten", "Anna"},
       CloudOpenRequest{"abc", "Budget.xlsx", "", 7, "Anna", true}},
      {{"--talvo", "abc", "7", "Budget.xlsx", "ansehen", "Anna"},
       CloudOpenRequest{"abc", "Budget.xlsx", "", 7, "Anna", false}},
      {{"--talvo", "abc", "7", "Budget.xlsx", "Bearbeiten", "Anna", "mehr"},
       CloudOpenRequest{"abc", "Budget.xlsx", "", 7, "Anna", false}},
      {{"--talvo", "abc", "7", "x", "bearbeiten"}, CloudOpenRequest{"abc", "x", "", 7, std::nullopt, false}},
      {{"--talvo", "abc", "18446744073709551615", ""},
       CloudOpenRequest{"abc", "", "", 18446744073709551615ull, std::nullopt, false}},
      {{"--talvo", "abc", "7"}, std::nullopt},
      {{"--talvo", "", "7", "x"}, std::nullopt},
      {{"--talvo", "abc", "-7", "x"}, std::nullopt},
      {{"--talvo", "abc", "+", "x"}, std::nullopt},
      {{"--talvo", "abc", "++7", "x"}, std::nullopt},
      {{"--talvo", "abc", "7a", "x"}, std::nullopt},
      {{"--talvo", "abc", "18446744073709551616", "x"}, std::nullopt},
      {{"--TALVO", "abc", "7", "x"}, std::nullopt},
      {{"Budget.xlsx", "--talvo", "abc", "7", "x"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(parse_talvo_form(c.args), c.request) << shown;
  }
}

TEST(TabrixAppCloudLink, LanguageCodes) {
  EXPECT_EQ(session_language_code(0), "de");
  EXPECT_EQ(session_language_code(1), "en");
  EXPECT_EQ(session_language_code(2), "tr");
  EXPECT_EQ(session_language_code(3), "pl");
  // A number outside the known ones falls back to de.
  EXPECT_EQ(session_language_code(9), "de");
  CloudLink none;
  EXPECT_FALSE(cloud_signed_in(none));
}

}  // namespace
}  // namespace tabrix_app
