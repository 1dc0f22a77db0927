#pragma once
// The hyperformula npm package as the peer the formula benchmarks compare
// with: installed globally by ./dev (its npm list), found through npm's global
// root. QUENLOFT_HYPERFORMULA_DIR names another node_modules folder.

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace bench_peer
