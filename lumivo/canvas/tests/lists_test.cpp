// The recent-file entries of the menu.

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/canvas/lists.hpp"
#include "lumivo/canvas/tests/test_host.hpp"

namespace lumivo_canvas::testing {
namespace {

TEST(RecentFiles, TenEntriesFileNamesAndEmptyLabels) {
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) paths.push_back("/home/ana/Folien/Vortrag " + std::to_string(i) + ".lumivo");
  const auto entries = recent_file_menu_items(paths, 10, 0);
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries[0], (RecentEntry{"Vortrag 0.lumivo", "file.recent.0"}));
  EXPECT_EQ(entries[9].id, "file.recent.9");
  // An offset of 5 leaves the ids 5 to 9, so five entries come back although twelve paths are
  // given.
  EXPECT_EQ(recent_file_menu_items(paths, 10, 5).size(), 5u) << "no id past file.recent.9";
  // A trailing slash is ignored, so a folder is labelled with its own name. The root and a path
  // ending in two dots have no file name and get an empty label.
  const struct {
    const char* path;
    const char* label;
  } rows[] = {{"/a/b/Bericht.pptx", "Bericht.pptx"}, {"/a/b/..", ""}, {"/a/b/", "b"}, {"Bericht", "Bericht"}, {"/", ""}};
  for (const auto& r : rows) EXPECT_EQ(file_name_label(r.path), r.label) << r.path;
}

}  // namespace
}  // namespace lumivo_canvas::testing
