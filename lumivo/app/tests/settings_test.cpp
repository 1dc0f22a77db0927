#include "lumivo/app/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shared/platform/files.hpp"

namespace lumivo_app {
namespace {

namespace fs = std::filesystem;

TEST(LumivoSettings, ReadWriteAndFaults) {
  auto dir = platform::make_temp_folder("lumivo-settings-");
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

  ASSERT_TRUE(platform::replace_file(folder / "einstellungen.json", R"({"notes": true, "notes": true})"));
  EXPECT_EQ(load_prefs(folder), lumivo_edit::Prefs{}) << "a damaged file is ignored whole";
  EXPECT_EQ(*platform::read_file(folder / "einstellungen.json", 1 << 16), R"({"notes": true, "notes": true})")
      << "and not rewritten";
}

TEST(LumivoSettings, FolderUnderAppData) {
  const char* old = std::getenv("APPDATA");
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
