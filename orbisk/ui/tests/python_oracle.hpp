#pragma once
// Runs one of the python3 checks in tests/tools with `input` on its standard
// input and gives its output; none when /usr/bin/python3 is missing.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace orbisk_ui::test {

inline std::optional<std::string> run_python(const std::string& tool, const std::string& input,
                                             const std::string& args) {
  if (access("/usr/bin/python3", X_OK) != 0) return std::nullopt;
  char in_path[] = "/tmp/orbisk_ui_py_XXXXXX";
  int fd = mkstemp(in_path);
  if (fd < 0) return std::nullopt;
  close(fd);
  std::ofstream(in_path, std::ios::binary) << input;
  std::string cmd = "/usr/bin/python3 '" + std::string(QUENLOFT_SOURCE_DIR) + "/orbisk/ui/tests/tools/" + tool +
                    "' " + args + " < '" + in_path + "'";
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

}  // namespace orbisk_ui::test
