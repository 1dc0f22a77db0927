#pragma once
// Runs one of the python3 checkers in a tests/tools folder (`folder`, from
// the source root) with `input` on standard input and returns its standard
// output; none when python3 (or a module the checkers need) is missing.
// Test-only: the command line is fixed.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace orbisk_engine::testing {

inline std::optional<std::string> run_python_tool(const std::string& tool, const std::string& input,
                                                  const std::string& args = "",
                                                  const std::string& folder = "orbisk/engine/tests/tools") {
  if (std::system("python3 -c 'import dateutil, zoneinfo' >/dev/null 2>&1") != 0) return std::nullopt;
  char in_path[] = "/tmp/orbisk_py_in_XXXXXX";
  const int fd = mkstemp(in_path);
  if (fd < 0) return std::nullopt;
  close(fd);
  {
    std::ofstream f(in_path, std::ios::binary);
    f << input;
  }
  const std::string script = std::string(QUENLOFT_SOURCE_DIR) + "/" + folder + "/" + tool;
  const std::string cmd = "python3 '" + script + "' " + args + " < '" + in_path + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out = "<python failed>";
  }
  unlink(in_path);
  return out;
}

}  // namespace orbisk_engine::testing
