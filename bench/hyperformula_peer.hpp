#pragma once
// The hyperformula npm package as the peer the formula benchmarks compare
// with: installed globally by ./dev (its npm list), found through npm's global
// root. QUENLOFT_HYPERFORMULA_DIR names another node_modules folder.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/platform/process.hpp"

namespace bench_peer {

// The node_modules folder holding hyperformula; empty when it is missing.
inline std::string hyperformula_modules() {
  if (const char* dir = std::getenv("QUENLOFT_HYPERFORMULA_DIR")) return dir;
  auto r = platform::run_program({"npm", "root", "-g"}, {.time_limit = std::chrono::seconds(60), .extra_env = {}});
  if (!r || r->exit_code != 0) return {};
  std::string root = r->out;
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  if (!std::filesystem::exists(std::filesystem::path(root) / "hyperformula")) return {};
  return root;
}

// Runs one of the bench's hyperformula scripts with `args` and returns the
// milliseconds it printed first; 0 when hyperformula or node is missing.
inline double hyperformula_ms(const std::string& script, std::vector<std::string> args,
                              const std::vector<std::string>& node_options = {}) {
  static const std::string modules = hyperformula_modules();
  if (modules.empty()) return 0;
  std::vector<std::string> argv{"node"};
  argv.insert(argv.end(), node_options.begin(), node_options.end());
  argv.push_back(std::string(QUENLOFT_SOURCE_DIR) + "/bench/" + script);
  argv.push_back(modules);
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = platform::run_program(argv, {.time_limit = std::chrono::minutes(30), .extra_env = {}});
  if (!r || r->exit_code != 0) return 0;
  return std::atof(r->out.c_str());
}

}  // namespace bench_peer
