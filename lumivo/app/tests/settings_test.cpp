/*
 * Checks the settings file on its way from struct to disk and back, in temporary folders, and the
 * merge of recent files when two windows share that file. merge_recent is tried first on plain
 * lists, then through write_prefs_merged on a real file. The last test changes APPDATA for the
 * whole process and so puts it back.
 */
#include "lumivo/app/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shared/platform/files.hpp"

namespace lumivo_app {
namespace {

namespace fs = std::filesystem;

TEST(LumivoSettings, ReadWriteAndFaults) {
  auto dir = platform::make_temp_folder("lumivo-settings-");
  // Neither config nor Lumivo exists below the temporary folder yet, so write_prefs has to create
  // both levels.
  const fs::path folder = dir->path() / "config" / "Lumivo";
  EXPECT_EQ(load_prefs(std::nullopt), lumivo_edit::Prefs{});
  EXPECT_EQ(load_prefs(folder), lumivo_edit::Prefs{}) << "no folder yet";

  lumivo_edit::Prefs p;
  p.design = "Wald";
  p.recent = {"/a.lumivo"};
  ASSERT_TRUE(write_prefs(folder, p));
  struct stat st{};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "created for the user only";
  EXPECT_EQ(*platform::read_file(folder / "einstellungen.json", 1 << 16), lumivo_edit::serialize_prefs(p));
  EXPECT_EQ(load_prefs(folder), p);

  // The same key twice makes the file damaged, though each entry alone would be valid: notes must
  // not come through as true.
  ASSERT_TRUE(platform::replace_file(folder / "einstellungen.json", R"({"notes": true, "notes": true})"));
  EXPECT_EQ(load_prefs(folder), lumivo_edit::Prefs{}) << "a damaged file is ignored whole";
  EXPECT_EQ(*platform::read_file(folder / "einstellungen.json", 1 << 16), R"({"notes": true, "notes": true})")
      << "and not rewritten";
}

// What a window opened since it read the list goes in front of the list
// another window wrote meanwhile; what it did not open keeps the file's order.
TEST(LumivoSettings, RecentFilesMergeWithAnotherWindows) {
  using List = std::vector<std::string>;
  const struct {
    List own, as_read, on_disk, want;
  } cases[] = {
      {{"a"}, {"a"}, {"b", "a"}, {"b", "a"}},                    // opened nothing: the file's list
      {{"c", "a"}, {"a"}, {"b", "a"}, {"c", "b", "a"}},          // opened c
      {{"a", "b"}, {"b", "a"}, {"d", "b", "a"}, {"a", "d", "b"}},  // opened a again
      {{"c"}, {}, {}, {"c"}},
  };
  // In the third row a stands before b in own but after it in as_read, so it counts as opened: it
  // moves to the front and leaves its old place in on_disk, giving a, d, b.
  for (const auto& c : cases) EXPECT_EQ(merge_recent(c.own, c.as_read, c.on_disk), c.want);
  List full, disk;
  for (int i = 0; i < 12; ++i) full.push_back("f" + std::to_string(i));
  disk = full;
  disk.insert(disk.begin(), "other");
  disk.resize(12);
  List own = full;
  own.insert(own.begin(), "mine");
  own.resize(12);
  // Both lists have lost f11 and share f0 to f10. With mine and other in front that makes 13
  // names, one over the limit.
  const List merged = merge_recent(own, full, disk);
  ASSERT_EQ(merged.size(), 12u) << "at most twelve";
  EXPECT_EQ(merged[0], "mine");
  EXPECT_EQ(merged[1], "other") << "the other window's file is not cut away";

  // Written under the lock: the window's list becomes the merged one.
  auto dir = platform::make_temp_folder("lumivo-settings-");
  lumivo_edit::Prefs theirs;
  theirs.recent = {"/b.lumivo", "/a.lumivo"};
  ASSERT_TRUE(write_prefs(dir->path(), theirs));
  lumivo_edit::Prefs mine;
  mine.recent = {"/c.lumivo", "/a.lumivo"};
  mine.notes = true;
  List as_read = {"/a.lumivo"};
  ASSERT_TRUE(write_prefs_merged(dir->path(), mine, as_read));
  EXPECT_EQ(mine.recent, (List{"/c.lumivo", "/b.lumivo", "/a.lumivo"}));
  // as_read moves on with the merge, so that the next write does not take /c.lumivo for newly
  // opened again.
  EXPECT_EQ(as_read, mine.recent);
  EXPECT_EQ(load_prefs(dir->path()), mine);
}

TEST(LumivoSettings, FolderUnderAppData) {
  const char* old = std::getenv("APPDATA");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("APPDATA", "/srv/profil", 1);
  EXPECT_EQ(app_data_dir(), fs::path("/srv/profil/Lumivo"));
  if (old)
    ::setenv("APPDATA", saved.c_str(), 1);
  else
    ::unsetenv("APPDATA");
}

}  // namespace
}  // namespace lumivo_app
