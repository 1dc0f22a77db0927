/*
 * Checks how numbered and bare placeholders in a template are replaced by values, and which
 * malformed ones stay as text.
 */
#include "lumivo/edit/placeholders.hpp"

#include <gtest/gtest.h>

namespace lumivo_edit {
namespace {

TEST(LumivoFillPlaceholders, Rules) {
  struct Row {
    std::string_view templ;
    std::vector<std::string> values;
    std::string expected;
  };
  // A bare {} counts by itself from 0, so {1} {0} {} with a, b ends in a; an index without a value
  // yields nothing.
  const Row rows[] = {
      {"Folie {} von {}", {"2", "9"}, "Folie 2 von 9"},
      {"{1} {0} {}", {"a", "b"}, "b a a"},
      {"{}{}{}", {"x", "y"}, "xy"},
      {"{{}}", {"x"}, "{}"},
      {"{x}", {"a"}, "{x}"},
      {"{+1}", {"a", "b"}, "{+1}"},
      {"{12", {"a"}, "{12"},
      {"ende {", {"a"}, "ende {"},
      {"a } b", {}, "a } b"},
      {"{5}", {"a"}, ""},
      {"{99999999999999999999999}", {"a"}, ""},
      {"„{}“", {"Plan"}, "„Plan“"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(fill_placeholders(r.templ, std::span<const std::string>(r.values)), r.expected) << r.templ;
}

}  // namespace
}  // namespace lumivo_edit
