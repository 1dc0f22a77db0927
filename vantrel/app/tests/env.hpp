#pragma once
// Test helpers of the program's tests: the interface tests' language guard,
// private temporary folder and environment guard, and whole-file reads and
// writes.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vantrel/app/texts.hpp"
#include "vantrel/ui/tests/support.hpp"

namespace vantrel_app::test {

using vantrel_ui::test::EnvGuard;
using vantrel_ui::test::Language;
using vantrel_ui::test::TempDir;

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace vantrel_app::test
