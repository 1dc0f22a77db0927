/*
 * Checks how the per-user folders are resolved from environment variables and how folders are
 * created on disk. The lookup tests hold an EnvScope while they call the platform functions, and
 * the old environment returns when it goes out of scope. The creation tests work inside a fresh
 * temp folder and read modes back with stat. The environment belongs to the whole process, so no
 * other thread may use it during the lookup tests.
 */
#include "shared/platform/folders.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "shared/platform/files.hpp"

namespace fs = std::filesystem;

namespace {

// Sets variables for one test and puts the old values back afterwards.
class EnvScope {
 public:
  // Each old value is saved before the new one is applied, or the destructor would restore the
  // test's own value. A variable that was unset is saved as nullopt and removed again, not left
  // empty.
  explicit EnvScope(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      apply(name, value);
    }
  }
  ~EnvScope() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

using Opt = std::optional<std::string>;

std::string shown(const std::optional<fs::path>& p) { return p ? p->string() : "<none>"; }

TEST(Folders, AppDataAndLocalAppDataMapping) {
  // Both Windows variables share one value per row, and so do both XDG ones, so the expected
  // columns differ only where HOME decides: /h gives /h/.config and /h/.local/share.
  struct Row {
    Opt windows, xdg, home;
    std::string app_data, local_app_data;
    const char* why;
  } rows[] = {
      {"/w", "/x", "/h", "/w", "/w", "the Windows variable wins"},
      {"", "/x", "/h", "/x", "/x", "an empty variable counts as unset"},
      {std::nullopt, "/x", "/h", "/x", "/x", "XDG next"},
      {std::nullopt, "relative", "/h", "/h/.config", "/h/.local/share", "relative XDG is ignored"},
      {std::nullopt, std::nullopt, "/h", "/h/.config", "/h/.local/share", "home last"},
      {std::nullopt, std::nullopt, std::nullopt, "<none>", "<none>", "nothing set"},
      {std::nullopt, std::nullopt, "", "<none>", "<none>", "empty home"},
  };
  for (const auto& r : rows) {
    EnvScope env({{"APPDATA", r.windows},
                  {"LOCALAPPDATA", r.windows},
                  {"XDG_CONFIG_HOME", r.xdg},
                  {"XDG_DATA_HOME", r.xdg},
                  {"HOME", r.home}});
    EXPECT_EQ(shown(platform::app_data_folder()), r.app_data) << r.why;
    EXPECT_EQ(shown(platform::local_app_data_folder()), r.local_app_data) << r.why;
  }
}

TEST(Folders, TheTwoFoldersFollowTheirOwnVariables) {
  EnvScope env({{"APPDATA", std::nullopt},
                {"LOCALAPPDATA", "/local"},
                {"XDG_CONFIG_HOME", "/config"},
                {"XDG_DATA_HOME", std::nullopt},
                {"HOME", "/home/u"}});
  EXPECT_EQ(shown(platform::app_data_folder()), "/config");
  EXPECT_EQ(shown(platform::local_app_data_folder()), "/local");
  EXPECT_EQ(shown(platform::home_folder()), "/home/u");
}

TEST(Folders, CreateFoldersMakesPrivateParentsAndLeavesExistingOnes) {
  auto tmp = platform::make_temp_folder("folders-test-");
  ASSERT_TRUE(tmp.has_value());
  // Mode 0755 differs from the 0700 of new folders, so the last stat can tell an untouched base
  // from one that was reset.
  const fs::path base = tmp->path();
  ::chmod(base.c_str(), 0755);
  const fs::path deep = base / "a" / "b" / "Talvo";
  ASSERT_TRUE(platform::create_folders(deep).has_value());
  ASSERT_TRUE(platform::create_folders(deep.string() + "/").has_value()) << "existing is fine";
  for (const fs::path& p : {base / "a", base / "a" / "b", deep}) {
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  struct stat st;
  ASSERT_EQ(::stat(base.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u) << "an existing folder keeps its mode";

  // The temporary stream closes at the end of this statement, so the file exists before the next
  // call; a regular file cannot hold sub.
  std::ofstream(base / "file") << "x";
  auto blocked = platform::create_folders(base / "file" / "sub");
  ASSERT_FALSE(blocked.has_value());
  EXPECT_FALSE(blocked.error().message.empty());
}

TEST(Folders, CreateNewFolderRefusesAnExistingName) {
  auto tmp = platform::make_temp_folder("folders-test-");
  ASSERT_TRUE(tmp.has_value());
  const fs::path p = tmp->path() / "talvo-konto-1-0";
  ASSERT_TRUE(platform::create_new_folder(p).has_value());
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Unlike create_folders, a second call on the same path fails, so success means that this call
  // made the folder.
  auto again = platform::create_new_folder(p);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().kind, platform::ErrorKind::AlreadyExists);
  // create_new_folder makes no parents, so an absent one gives NotFound.
  auto orphan = platform::create_new_folder(tmp->path() / "missing" / "x");
  ASSERT_FALSE(orphan.has_value());
  EXPECT_EQ(orphan.error().kind, platform::ErrorKind::NotFound);
}

}  // namespace
