/*
 * Looks for an exact "--help" among the arguments and, if present, writes and flushes the usage
 * text before returning true.
 */
#include "shared/platform/command_line.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {

bool print_help_if_asked(std::span<const std::string> args, std::string_view usage) {
  if (std::find(args.begin(), args.end(), "--help") == args.end()) return false;
  std::fwrite(usage.data(), 1, usage.size(), stdout);
  std::fflush(stdout);
  return true;
}

}  // namespace platform
