#pragma once
// What the tests of this folder share: a private temporary folder, saved and
// restored environment variables, a fake dialog program that answers from a
// list, and running Python or LibreOffice as independent peers.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"

namespace tabrix_app::test {

namespace fs = std::filesystem;

inline std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A folder of its own per test, removed afterwards.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "tabrix-app-test-XXXXXX").string();
    path = ::mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(path, ec))
      if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  fs::path operator/(const std::string& name) const { return path / name; }
};

// Sets variables for the test and puts the old values back.
struct EnvGuard {
  std::map<std::string, std::optional<std::string>> saved;
  void set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
  }
  ~EnvGuard() {
    for (auto& [name, value] : saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  void remember(const std::string& name) {
    if (saved.count(name)) return;
    const char* v = std::getenv(name.c_str());
    saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
  }
};

// A fake dialog program (zenity style): call n writes its arguments to
// call-<n>.txt and answers with line n of the answer list, "<exit code>"
// or "<exit code> <printed text>". Calls beyond the list cancel (exit 1).
struct FakeDialogs {
  fs::path dir;
  explicit FakeDialogs(const fs::path& folder, EnvGuard& env) : dir(folder / "dialogs") {
    fs::create_directories(dir);
    const fs::path script = dir / "zenity";
    write_text(script,
               "#!/bin/sh\n"
               "d=\"$(dirname \"$0\")\"\n"
               "n=$(( $(cat \"$d/count\" 2>/dev/null || echo 0) + 1 ))\n"
               "echo $n > \"$d/count\"\n"
               ": > \"$d/call-$n.txt\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/call-$n.txt\"; done\n"
               "line=$(sed -n \"${n}p\" \"$d/answers\" 2>/dev/null)\n"
               "[ -z \"$line\" ] && exit 1\n"
               "code=${line%% *}\n"
               "out=${line#* }\n"
               "[ \"$out\" != \"$line\" ] && printf '%s\\n' \"$out\"\n"
               "exit $code\n");
    ::chmod(script.c_str(), 0755);
    write_text(dir / "answers", "");
    env.set("QUENLOFT_DIALOGS", script.string());
  }
  void answers(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_text(dir / "answers", text);
  }
  int calls() const {
    std::ifstream in(dir / "count");
    int n = 0;
    in >> n;
    return n;
  }
  std::vector<std::string> call(int n) const {
    std::ifstream in(dir / ("call-" + std::to_string(n) + ".txt"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  bool call_has(int n, const std::string& arg) const {
    for (const auto& a : call(n))
      if (a == arg) return true;
    return false;
  }
};

inline bool have(const std::string& program) {
  auto r = platform::run_program({"sh", "-c", "command -v " + program});
  return r && r->exit_code == 0;
}

// Runs a Python script with the system's python3; its standard output.
inline std::optional<std::string> python(const std::string& script, const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv{"/usr/bin/python3", "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  platform::RunOptions o;
  o.time_limit = platform::testing::patient(120);
  auto r = platform::run_program(argv, o);
  if (!r || r->exit_code != 0) {
    if (r) ADD_FAILURE() << "python failed: " << r->err;
    return std::nullopt;
  }
  return r->out;
}

inline bool python_has(const std::string& module) {
  auto r = platform::run_program({"/usr/bin/python3", "-c", "import " + module});
  return r && r->exit_code == 0;
}

// LibreOffice converting `file` into `out_dir` with the filter `to`
// ("csv", "xlsx"); a profile folder of its own keeps parallel runs apart.
inline bool soffice_convert(const fs::path& file, const std::string& to, const fs::path& out_dir,
                            const fs::path& profile) {
  platform::RunOptions o;
  o.time_limit = platform::testing::patient(240);
  auto r = platform::run_program({"soffice", "-env:UserInstallation=file://" + profile.string(), "--headless",
                                  "--convert-to", to, "--outdir", out_dir.string(), file.string()},
                                 o);
  return r && r->exit_code == 0;
}

}  // namespace tabrix_app::test
