#pragma once
// LibreOffice headless as the peer a benchmark compares with, and the peak
// memory counter both sides report.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/platform/process.hpp"

namespace bench_peer {

// The largest resident size so far of this process (RUSAGE_SELF) or of the
// largest waited-for child (RUSAGE_CHILDREN), in MB.
inline double peak_rss_mb(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// One `soffice --headless --convert-to <target>` of `input` per iteration,
// with a private profile in `dir` that is set up before timing starts. Skips
// when soffice is not installed. Reports "peak_rss_mb", the largest child's.
inline void soffice_convert(benchmark::State& state, const std::filesystem::path& dir,
                            const std::filesystem::path& input, const std::string& target) {
  auto probe = platform::run_program({"soffice", "--version"}, {.time_limit = std::chrono::seconds(60), .extra_env = {}});
  if (!probe || probe->exit_code != 0) {
    state.SkipWithError("LibreOffice (soffice) is not installed");
    return;
  }
  const std::vector<std::string> argv{"soffice",      "-env:UserInstallation=file://" + (dir / "profile").string(),
                                      "--headless",   "--convert-to",
                                      target,         "--outdir",
                                      (dir / "out").string(), input.string()};
  (void)platform::run_program(argv, {.time_limit = std::chrono::minutes(10), .extra_env = {}});
  for (auto _ : state) {
    auto r = platform::run_program(argv, {.time_limit = std::chrono::minutes(10), .extra_env = {}});
    if (!r || r->exit_code != 0) state.SkipWithError("soffice failed");
  }
  state.counters["peak_rss_mb"] = peak_rss_mb(RUSAGE_CHILDREN);
}

}  // namespace bench_peer
