#pragma once
// A program's "--help" as its tests check it: run without a display, it ends
// at once with success and names every switch. Header-only, with gtest, for
// test programs of any folder; they link the platform library.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"

namespace platform::testing {

inline void check_help(const std::string& program, std::initializer_list<const char*> switches) {
  platform::RunOptions o;
  o.time_limit = patient(60);
  o.extra_env = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  auto r = platform::run_program({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", program, "--help"}, o);
  ASSERT_TRUE(r) << program << " did not run";
  EXPECT_EQ(r->exit_code, 0) << r->err;
  for (const char* s : switches) EXPECT_NE(r->out.find(s), std::string::npos) << s << " is missing from:\n" << r->out;
}

}  // namespace platform::testing
