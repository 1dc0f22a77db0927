/*
 * Checks both answers of bound_nesting: an empty optional when the HTML needs no change, and a new
 * string with the surplus tags dropped when it nests too deep.
 */
#include "orbisk/html/nesting.hpp"

#include <gtest/gtest.h>

namespace orbisk_html {
namespace {

std::size_t count(const std::string& s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
  return n;
}

TEST(NestingBound, LeavesOrdinaryMailAlone) {
  std::string flat;
  for (int i = 0; i < 5000; ++i) flat += "<p>x<b>y</b><li>z<td>w";
  EXPECT_FALSE(bound_nesting(flat)) << "implicitly closed elements do not add up";
  EXPECT_FALSE(bound_nesting("<script>" + std::string(2000, '<') + "div></script>"));
}

TEST(NestingBound, DropsTagsPastTheLimitButKeepsText) {
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += "<span>";
  deep += "text<script>secret</script><style>s</style>";
  auto out = bound_nesting(deep, 100);
  ASSERT_TRUE(out);
  EXPECT_EQ(count(*out, "<span>"), 100u);
  EXPECT_NE(out->find("text"), std::string::npos);
  EXPECT_EQ(out->find("secret"), std::string::npos);
  EXPECT_EQ(out->find(">s<"), std::string::npos);
}

TEST(NestingBound, FormattingThatTheParserReopensStaysCounted) {
  std::string s;
  // The ids must differ. An HTML parser reopens unclosed formatting in each new paragraph but
  // keeps at most three identical elements for that, so plain "<b>" tags would not pile up.
  for (int i = 0; i < 1000; ++i) s += "<p><b id=" + std::to_string(i) + ">x";
  auto out = bound_nesting(s, 100);
  ASSERT_TRUE(out);
  EXPECT_LE(count(*out, "<b "), 100u);
}

}  // namespace
}  // namespace orbisk_html
