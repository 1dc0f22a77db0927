// Orders and list entries: most specific shortcut first, palette results
// best first, IEEE total order for distributing, drop positions among
// thumbnails, recent-file entries and the texts of lost content.

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/canvas/lists.hpp"
#include "lumivo/canvas/tests/test_host.hpp"

namespace lumivo_canvas::testing {
namespace {

TEST(SortOrders, ShortcutsWithMoreModifiersFirstStableOtherwise) {
  const std::vector<ShortcutFlags> table = {
      {.command = 1},                       // 0: Command+key, count 0
      {.shift = 1, .command = 1},           // 1: count 1
      {.alt = 1, .command = 1},             // 2: count 1
      {.alt = 1, .shift = 1, .command = 1}, // 3: count 2
      {.mac_cmd = 1},                       // 4: count 0
  };
  EXPECT_EQ(shortcut_order(table), (std::vector<std::size_t>{3, 1, 2, 0, 4}));
}

TEST(SortOrders, PaletteResultsBestFirst) {
  const std::vector<std::uint64_t> scores = {2, 0, 1, 0};
  EXPECT_EQ(palette_result_order(scores), (std::vector<std::size_t>{1, 3, 2, 0}));
}

TEST(SortOrders, DistributeByIeeeTotalOrder) {
  const std::vector<DistributeEntry> entries = {{1, 10, 0}, {2, -0.0f, 0}, {3, +0.0f, 0}, {4, 5, 0},
                                                {5, -std::nanf(""), 0}, {6, std::nanf(""), 0}};
  std::vector<std::uint64_t> ids;
  for (const auto& e : distribute_order(entries, true)) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{5, 2, 3, 4, 1, 6}));
  const std::vector<DistributeEntry> same = {{7, 0, 3}, {8, 0, 3}, {9, 0, 1}};
  ids.clear();
  for (const auto& e : distribute_order(same, false)) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{9, 7, 8})) << "equal positions keep the selection order";
}

TEST(DropIndex, ListAndGridModes) {
  const std::vector<SlideListCell> list = {{0, {{0, 0}, {100, 100}}}, {1, {{0, 110}, {100, 210}}},
                                           {2, {{0, 220}, {100, 320}}}};
  EXPECT_EQ(drop_index(list, {50, 170}, true, 0), 2u);
  EXPECT_EQ(drop_index(list, {50, 160}, true, 0), 1u) << "exactly the middle does not count";
  EXPECT_EQ(drop_index(list, {50, 40}, true, 0), 0u);
  const std::vector<SlideListCell> grid = {{0, {{0, 0}, {100, 60}}},   {1, {{110, 0}, {210, 60}}},
                                           {2, {{0, 70}, {100, 130}}}, {3, {{110, 70}, {210, 130}}}};
  EXPECT_EQ(drop_index(grid, {60, 100}, false, 0), 3u) << "right of the middle of row two's first cell";
  EXPECT_EQ(drop_index(grid, {40, 100}, false, 0), 2u) << "every cell of the first row counts";
}

TEST(RecentFiles, TenEntriesFileNamesAndEmptyLabels) {
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) paths.push_back("/home/ana/Folien/Vortrag " + std::to_string(i) + ".lumivo");
  const auto entries = recent_file_menu_items(paths, 10, 0);
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries[0], (RecentEntry{"Vortrag 0.lumivo", "file.recent.0"}));
  EXPECT_EQ(entries[9].id, "file.recent.9");
  EXPECT_EQ(recent_file_menu_items(paths, 10, 5).size(), 5u) << "no id past file.recent.9";
  const struct {
    const char* path;
    const char* label;
  } rows[] = {{"/a/b/Bericht.pptx", "Bericht.pptx"}, {"/a/b/..", ""}, {"/a/b/", "b"}, {"Bericht", "Bericht"}, {"/", ""}};
  for (const auto& r : rows) EXPECT_EQ(file_name_label(r.path), r.label) << r.path;
}

TEST(LossTexts, NameAndCountInParentheses) {
  TestHost host(nullptr);
  const std::vector<LossItem> items = {{0, 3}, {11, 1}, {17, 2}};
  EXPECT_EQ(loss_item_texts(items, kLanguageGerman, host),
            (std::vector<std::string>{"Diagramme (3)", "Kommentare (1)", "beschädigte oder zu große Teile der Datei (2)"}));
  EXPECT_EQ(loss_kind_name(18), "benutzerdefinierte Dateieigenschaften");
  EXPECT_TRUE(loss_kind_name(19).empty());
}

}  // namespace
}  // namespace lumivo_canvas::testing
