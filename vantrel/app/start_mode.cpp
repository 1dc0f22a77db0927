/*
 * Translates between argument lists and the mode a window starts in. Parsing goes left to right
 * and keeps one current mode: a file sets it, `--talvo` turns that file into a cloud file, and
 * `--geteilt` adds the share to the cloud file, so these three work only in that order.
 * `cloud_window_args` writes them in the same order.
 */
#include "vantrel/app/start_mode.hpp"

#include <charconv>

#include "shared/platform/unicode.hpp"

namespace vantrel_app {

std::optional<std::uint64_t> parse_unsigned(std::string_view s) {
  // `std::from_chars` accepts no plus sign itself, so one is removed here: "+7" gives 7, while
  // "++7", "-7" and "7a" give none.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<ShareInfo> parse_share_arg(std::string_view value) {
  auto colon = value.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view mode = value.substr(0, colon);
  ShareInfo share;
  // The split is at the first colon, so the owner may contain more of them: "ansehen:a:b" gives
  // the owner "a:b".
  share.owner = std::string(value.substr(colon + 1));
  if (mode == "bearbeiten") share.editable = true;
  else if (mode == "ansehen") share.editable = false;
  else return std::nullopt;
  return share;
}

StartMode parse_args(const std::vector<std::string>& args) {
  StartMode mode;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--leer") {
      mode.value = StartMode::Blank{};
    } else if (a == "--vorlage") {
      std::uint64_t n = 0;
      // The next argument is consumed as the number whatever it looks like; a missing or
      // unreadable one gives template 0.
      if (has_value) n = parse_unsigned(args[++i]).value_or(0);
      mode.value = StartMode::Template{n};
    } else if (a == "--talvo") {
      if (!has_value) continue;
      std::string_view v = args[++i];
      auto* path = std::get_if<StartMode::Path>(&mode.value);
      auto colon = v.rfind(':');
      if (!path || colon == std::string_view::npos) continue;
      // `path` points into `mode.value`, so the new mode is built completely before the assignment
      // replaces the variant's content.
      StartMode::Cloud cloud;
      cloud.path = path->path;
      // The split is at the last colon, so the id may contain some: "a:b:3" gives id "a:b" and
      // version 3. An unreadable version becomes 1.
      cloud.id = std::string(v.substr(0, colon));
      cloud.version = parse_unsigned(v.substr(colon + 1)).value_or(1);
      mode.value = std::move(cloud);
    } else if (a == "--geteilt") {
      if (!has_value) continue;
      std::string_view v = args[++i];
      if (auto* cloud = std::get_if<StartMode::Cloud>(&mode.value)) cloud->share = parse_share_arg(v);
    } else if (!a.empty() && a.front() == '-') {
      // Unknown switches are ignored.
    } else {
      mode.value = StartMode::Path{std::filesystem::path(a)};
    }
  }
  return mode;
}

StartMode parse_window_args(const std::vector<std::string>& args) {
  std::vector<std::string> text;
  text.reserve(args.size());
  for (const auto& a : args) text.push_back(platform::valid_utf8(a));
  return parse_args(text);
}

std::vector<std::string> cloud_window_args(const std::filesystem::path& local, const CloudFile& file,
                                           const std::optional<ShareInfo>& share) {
  // For id "x" at version 3 this gives the file, "--talvo" and "x:3", which `parse_args` reads
  // back into the same id and version.
  std::vector<std::string> args = {local.string(), "--talvo", file.id + ":" + std::to_string(file.version)};
  if (share) {
    args.push_back("--geteilt");
    args.push_back(std::string(share->editable ? "bearbeiten" : "ansehen") + ":" + share->owner);
  }
  return args;
}

}  // namespace vantrel_app
