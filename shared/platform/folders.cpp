/*
 * Finds the user's base folders from environment variables and creates folders with mode 0700. The
 * lookups read the environment afresh on each call and create nothing, so a caller makes the
 * folder itself. Both creating functions turn a failed mkdir into a logged error through one
 * shared helper.
 */
#include "shared/platform/folders.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "shared/platform/log.hpp"
#include "shared/platform/sys_error.hpp"
#include "shared/platform/wording.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

auto logger() {
  static auto l = log::get("platform::folders");
  return l;
}

std::optional<fs::path> variable(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

std::optional<fs::path> xdg_variable(const char* name) {
  auto v = variable(name);
  // A relative value counts as unset, so the lookup in mapped falls through to the home folder.
  if (v && !v->is_absolute()) return std::nullopt;
  return v;
}

std::optional<fs::path> mapped(const char* windows_name, const char* xdg_name,
                               const char* under_home) {
  if (auto v = variable(windows_name)) return v;
  if (auto v = xdg_variable(xdg_name)) return v;
  if (auto home = home_folder()) return *home / under_home;
  return std::nullopt;
}

std::unexpected<Error> mkdir_failure(int err, const fs::path& path) {
  logger()->warn("platform: couldn't create the folder {}: {}", path.string(),
                 detail::errno_text(err));
  auto name = path.filename().empty() ? path.string() : path.filename().string();
  return fail(detail::kind_of_errno(err), say("Couldn't create the folder “{}”.", name));
}

}  // namespace

std::optional<fs::path> app_data_folder() {
  return mapped("APPDATA", "XDG_CONFIG_HOME", ".config");
}

std::optional<fs::path> local_app_data_folder() {
  return mapped("LOCALAPPDATA", "XDG_DATA_HOME", ".local/share");
}

std::optional<fs::path> home_folder() { return variable("HOME"); }

Result<void> create_folders(const fs::path& path) {
  fs::path so_far;
  // Normalising works on the text alone: "/a/x/../b" visits "/", "/a" and "/a/b", and never
  // creates "x". A trailing slash yields an empty last part, skipped below.
  for (const auto& part : path.lexically_normal()) {
    so_far /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    if (::mkdir(so_far.c_str(), 0700) == 0) continue;
    // Saved first, because the stat below may overwrite errno.
    int err = errno;
    struct stat st;
    // EEXIST also covers a folder another process made a moment ago.
    if (err == EEXIST && ::stat(so_far.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    // Folders made earlier in the loop stay; the error names the part that failed.
    return mkdir_failure(err, so_far);
  }
  return {};
}

Result<void> create_new_folder(const fs::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0) return mkdir_failure(errno, path);
  return {};
}

}  // namespace platform
