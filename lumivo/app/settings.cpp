#include "lumivo/app/settings.hpp"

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

std::optional<std::filesystem::path> app_data_dir() {
  auto base = platform::app_data_folder();
  if (!base) return std::nullopt;
  return *base / "Lumivo";
}

}  // namespace lumivo_app
