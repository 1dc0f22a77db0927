/*
 * Checks that the popup's rows start with the document's match count when there is one, that the
 * commands follow in the order given, and that indices run on without a gap.
 */
#include "vantrel/app/search_popup.hpp"

#include <gtest/gtest.h>

#include "vantrel/app/tests/env.hpp"

namespace vantrel_app {
namespace {

TEST(VantrelSearchPopup, RowsAndTheirIndices) {
  // Labels and key names depend on the interface language, so it is set before the rows are built.
  test::Language en(0);
  const CommandEntry* commands[] = {test::find_command("fmt.bold"), test::find_command("fmt.strike"),
                                    test::find_command("file.save")};
  const auto with = popup_rows(5, commands);
  ASSERT_EQ(with.size(), 4u);
  EXPECT_EQ(with[0].index, 0u);
  EXPECT_EQ(with[0].label, "5 matches");
  EXPECT_EQ(with[0].right, "\u21A9");
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(with[i].index, i);
  EXPECT_EQ(with[1].label, "Bold");
  EXPECT_EQ(with[1].right, "Ctrl+B");
  EXPECT_EQ(with[2].right, std::nullopt) << "a command without a shortcut shows only its name";

  const auto without = popup_rows(0, commands);
  ASSERT_EQ(without.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(without[i].index, i);
  // The offset is the index of the first command: 5 matches put Bold at 1, no matches put it at 0.
  EXPECT_EQ(document_row_offset(0), 0u);
  EXPECT_EQ(document_row_offset(5), 1u);
  EXPECT_TRUE(popup_rows(0, {}).empty());
}

TEST(VantrelSearchPopup, GermanShortcutWords) {
  test::Language de(1);
  const CommandEntry* commands[] = {test::find_command("file.save_as")};
  const auto rows = popup_rows(0, commands);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].right, "Strg+Umschalt+S");
}

}  // namespace
}  // namespace vantrel_app
