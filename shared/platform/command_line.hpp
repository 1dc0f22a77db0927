#pragma once
// What every program does with "--help" before anything else: it prints
// its switches and ends, without a display.

#include <span>
#include <string>
#include <string_view>

namespace platform {

// True when one of `args` is "--help"; `usage` has been written to standard
// output then.
bool print_help_if_asked(std::span<const std::string> args, std::string_view usage);

}  // namespace platform
