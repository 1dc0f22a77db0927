#pragma once
// What a Vantrel window starts with, parsed from the command line or from
// the start arguments of a window request (both follow the same rules):
//   file | --leer | --vorlage n | file --talvo id:version [--geteilt mode:owner]

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vantrel/app/cloud.hpp"

namespace vantrel_app {

struct StartMode {
  struct Default {};
  struct Blank {};
  struct Template {
    std::uint64_t number = 0;
  };
  struct Path {
    std::filesystem::path path;
  };
  struct Cloud {
    std::filesystem::path path;  // the local copy
    std::string id;
    std::uint64_t version = 1;
    std::optional<ShareInfo> share;
  };
  std::variant<Default, Blank, Template, Path, Cloud> value;
};

// An unsigned decimal with an optional leading "+"; none for anything else
// or a value past 64 bits.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);

// The arguments without the program path; the last mode given wins.
StartMode parse_args(const std::vector<std::string>& args);
// The same for a window request's arguments (invalid UTF-8 replaced).
StartMode parse_window_args(const std::vector<std::string>& args);
// "bearbeiten:owner" (editable) or "ansehen:owner" (view only).
std::optional<ShareInfo> parse_share_arg(std::string_view value);

// The arguments of a window request that opens a downloaded cloud file.
std::vector<std::string> cloud_window_args(const std::filesystem::path& local, const CloudFile& file,
                                           const std::optional<ShareInfo>& share);

}  // namespace vantrel_app
