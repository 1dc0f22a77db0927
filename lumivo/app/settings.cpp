/*
 * Reads and writes the program's preferences, and keeps the recent-file lists of several running
 * processes from overwriting each other. The plain pair, load_prefs and write_prefs, treats the
 * file as one whole record. write_prefs_merged instead takes the lock, reads the file again, lets
 * merge_recent combine the lists and then replaces the file. The caller keeps the list as it last
 * read or wrote it, because the merge can tell newly opened files only by comparing against that
 * baseline.
 */
#include "lumivo/app/settings.hpp"

#include <algorithm>
#include <span>

#include "shared/platform/files.hpp"
#include "shared/platform/folders.hpp"
#include "shared/platform/log.hpp"

namespace lumivo_app {
namespace {

auto logger() {
  static auto l = platform::log::get("lumivo_app::settings");
  return l;
}

}  // namespace

lumivo_edit::Prefs load_prefs(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return {};
  auto bytes = platform::read_file(*folder / kSettingsFileName, kMaxSettingsBytes);
  // A failed read gives the defaults without a log line; only a file that was read but does not
  // parse is reported below.
  if (!bytes) return {};
  auto prefs = lumivo_edit::Prefs::deserialize(*bytes);
  if (!prefs) {
    logger()->warn("lumivo: the settings file is ignored: {}", prefs.error());
    return {};
  }
  return std::move(*prefs);
}

platform::Result<void> write_prefs(const std::filesystem::path& folder, const lumivo_edit::Prefs& prefs) {
  if (auto made = platform::create_folders(folder); !made) return made;
  return platform::replace_file(folder / kSettingsFileName, lumivo_edit::serialize_prefs(prefs));
}

std::vector<std::string> merge_recent(const std::vector<std::string>& own, const std::vector<std::string>& as_read,
                                      const std::vector<std::string>& on_disk) {
  const auto without = [](const std::vector<std::string>& list, std::span<const std::string> drop) {
    std::vector<std::string> out;
    for (const auto& e : list)
      if (std::find(drop.begin(), drop.end(), e) == drop.end()) out.push_back(e);
    return out;
  };
  // The opened files are the shortest front of `own` after which `own` is
  // the list as read without them.
  std::size_t opened = 0;
  // With `as_read` A B C and `own` D A B C, the test fails at 0 and matches at 1, so only D is
  // new. If nothing matches, the loop ends with all of `own` counted as opened.
  for (; opened < own.size(); ++opened) {
    const std::span<const std::string> front(own.data(), opened);
    auto rest = without(as_read, front);
    // A full list drops its oldest entries when a file is opened, so the tail that no longer fits
    // must not prevent a match.
    if (rest.size() > own.size() - opened) rest.resize(own.size() - opened);
    if (std::equal(own.begin() + std::ptrdiff_t(opened), own.end(), rest.begin(), rest.end())) break;
  }
  const std::span<const std::string> front(own.data(), opened);
  std::vector<std::string> merged(front.begin(), front.end());
  for (auto& e : without(on_disk, front)) merged.push_back(std::move(e));
  if (merged.size() > lumivo_edit::kMaxRecent) merged.resize(lumivo_edit::kMaxRecent);
  return merged;
}

platform::Result<void> write_prefs_merged(const std::filesystem::path& folder, lumivo_edit::Prefs& prefs,
                                          std::vector<std::string>& recent_as_read) {
  if (auto made = platform::create_folders(folder); !made) return made;
  auto lock = platform::lock_file(folder / kSettingsLockName, std::chrono::seconds(2));
  if (!lock) logger()->warn("lumivo: the settings are written without their lock: {}", lock.error().message);
  // A file that is missing or does not read holds no other window's list.
  std::vector<std::string> on_disk = prefs.recent;
  if (auto bytes = platform::read_file(folder / kSettingsFileName, kMaxSettingsBytes))
    if (auto there = lumivo_edit::Prefs::deserialize(*bytes)) on_disk = std::move(there->recent);
  prefs.recent = merge_recent(prefs.recent, recent_as_read, on_disk);
  auto written = platform::replace_file(folder / kSettingsFileName, lumivo_edit::serialize_prefs(prefs));
  // After a failed write the old baseline stays, so files that never reached the disk still count
  // as opened here next time.
  if (written) recent_as_read = prefs.recent;
  return written;
}

std::optional<std::filesystem::path> app_data_dir() {
  auto base = platform::app_data_folder();
  if (!base) return std::nullopt;
  return *base / "Lumivo";
}

}  // namespace lumivo_app
