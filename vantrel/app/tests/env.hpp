#pragma once
// Test helpers of the program's tests: the interface tests' language guard,
// private temporary folder and environment guard, whole-file reads and
// writes, and command rows by id.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "vantrel/app/command_table.hpp"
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

// The first command row with this id, if any.
inline const CommandEntry* find_command(std::string_view id) {
  for (const CommandEntry& c : command_table())
    if (c.id == id) return &c;
  return nullptr;
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace vantrel_app::test
