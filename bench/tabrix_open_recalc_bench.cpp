// Opening and recalculating a workbook file against LibreOffice, in one run
// on the same files: the recalculation benchmark's sheet (A = i, B = A*2+1,
// C = IF(B>N, B-A, A+B), every 100th row D sums the last 100 C cells) saved
// at 100,000, 300,000 and 1,000,000 rows. Each side runs in a fresh process so that its
// peak resident memory is its own: ours is this program started again with
// the file to open, LibreOffice converts the file to CSV headless with a
// profile that recalculates every formula on load (start-up included).
// Counters: wall time and peak memory of each side and their ratios
// (ours / LibreOffice), and our bytes per cell.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/tabrix_formula_rows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/threads.hpp"
#include "tabrix/kern/calc/incremental.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

extern char** environ;

namespace {

using namespace tabrix_kern;

constexpr const char* kChildVariable = "TABRIX_OPEN_RECALC_FILE";
// Set for the child that opens as the program does, with the dependency index.
constexpr const char* kIndexVariable = "TABRIX_OPEN_RECALC_INDEX";

// The child: open and recalculate the file, then leave. Runs before the
// benchmark library starts.
[[maybe_unused]] const bool child_done = [] {
  const char* file = std::getenv(kChildVariable);
  if (!file) return false;
  auto bytes = platform::read_file(file, std::uint64_t(1) << 31);
  if (!bytes) std::_Exit(2);
  auto wb = xlsx::open_xlsx(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                                          bytes->size()));
  if (!wb) std::_Exit(3);
  bytes->clear();
  bytes->shrink_to_fit();
  if (std::getenv("TABRIX_OPEN_ONLY")) std::_Exit(0);
  if (std::getenv(kIndexVariable)) {
    // As the program opens a workbook: the first update computes it and
    // builds the dependency index for the edits to come beside.
    IncrementalRecalc incremental;
    RecalcResult result;
    auto thread = platform::start_thread({"tabrix-recalc", std::size_t(1) << 30},
                                         [&] { incremental.update(*wb, result, RecalcClock{45000, 1}); });
    if (!thread) std::_Exit(5);
    thread->join();
    std::_Exit(result.values.size() > 0 ? 0 : 4);
  }
  RecalcResult result = recalculate_on_large_stack(*wb, RecalcResult(), RecalcClock{45000, 1});
  std::_Exit(result.values.size() > 0 ? 0 : 4);
}();

struct Measured {
  double ms = 0;
  double peak_mb = 0;
  bool ok = false;
};

// Runs the program to its end under GNU time, which starts it from a small
// process: a peak read here would include this program's own memory.
Measured measure(const std::filesystem::path& scratch, std::vector<std::string> argv,
                 const std::vector<std::string>& extra_env) {
  const std::string report = (scratch / "peak.txt").string();
  argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  for (const auto& e : extra_env) env_strings.push_back(e);
  std::vector<char*> args, env;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);
  Measured m;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return m;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return m;
  m.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::ifstream in(report);
  double kb = 0;
  in >> kb;
  m.peak_mb = kb / 1024.0;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

struct Files {
  std::optional<platform::TempFolder> folder;
  std::map<std::uint32_t, std::filesystem::path> by_rows;
  std::string soffice;  // empty when LibreOffice is missing
  std::string error;
};

Files& files() {
  static Files f = [] {
    Files out;
    auto folder = platform::make_temp_folder("tabrix-open-bench-");
    if (!folder) {
      out.error = "no temporary folder";
      return out;
    }
    for (std::uint32_t rows : {100000u, 300000u, 1000000u}) {
      Workbook wb = bench_data::formula_rows(rows);
      RecalcResult result = recalculate_on_large_stack(wb, RecalcResult(), RecalcClock{45000, 1});
      auto path = folder->path() / ("rows" + std::to_string(rows) + ".xlsx");
      auto saved = save_xlsx(wb, result);
      if (!saved || !platform::replace_file(path, std::string_view(reinterpret_cast<const char*>(saved->bytes.data()),
                                                                   saved->bytes.size()))) {
        out.error = "the workbook cannot be saved";
        return out;
      }
      out.by_rows[rows] = path;
      // For a profiler: the files can be kept.
      if (const char* keep = std::getenv("TABRIX_OPEN_RECALC_KEEP"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    for (const char* dir : {"/usr/bin/soffice", "/usr/lib/libreoffice/program/soffice"})
      if (access(dir, X_OK) == 0) out.soffice = dir;
    if (!out.soffice.empty()) {
      auto user = folder->path() / "profile" / "user";
      std::filesystem::create_directories(user);
      std::ofstream(user / "registrymodifications.xcu")
          << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
             "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
             "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
             "oor:op=\"fuse\"><value>0</value></prop></item>\n</oor:items>\n";
    }
    out.folder = std::move(*folder);
    return out;
  }();
  return f;
}

Measured libreoffice(const Files& f, const std::filesystem::path& file) {
  auto out = f.folder->path() / "csv";
  return measure(f.folder->path(), {f.soffice, "-env:UserInstallation=file://" + (f.folder->path() / "profile").string(), "--headless",
                  "--convert-to", "csv", "--outdir", out.string(), file.string()},
                 {});
}

void BM_OpenAndRecalculate(benchmark::State& state) {
  Files& f = files();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  if (access("/usr/bin/time", X_OK) != 0) {
    state.SkipWithError("GNU time (package time) is needed to read peak memory");
    return;
  }
  const auto rows = std::uint32_t(state.range(0));
  const auto& file = f.by_rows.at(rows);
  std::optional<Measured> lo;
  if (!f.soffice.empty()) libreoffice(f, file);  // the first start sets the profile up
  Measured ours;
  for (auto _ : state) {
    ours = measure(f.folder->path(), {std::filesystem::read_symlink("/proc/self/exe").string()}, {std::string(kChildVariable) + "=" + file.string()});
    if (!ours.ok) {
      state.SkipWithError("opening or recalculating failed");
      return;
    }
    if (!f.soffice.empty()) lo = libreoffice(f, file);
    state.SetIterationTime(ours.ms / 1000.0);
  }
  const double cells = 3.0 * rows + rows / 100.0;
  state.counters["ms"] = ours.ms;
  state.counters["peak_MB"] = ours.peak_mb;
  state.counters["bytes_per_cell"] = ours.peak_mb * 1024 * 1024 / cells;
  if (lo && lo->ok) {
    state.counters["lo_ms"] = lo->ms;
    state.counters["lo_peak_MB"] = lo->peak_mb;
    state.counters["time_ratio"] = ours.ms / lo->ms;
    state.counters["memory_ratio"] = ours.peak_mb / lo->peak_mb;
  }
}
BENCHMARK(BM_OpenAndRecalculate)->Arg(100000)->Arg(300000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The same files opened as the program opens them: computed by the first
// update of the results, which builds the dependency index that edits use
// beside the computation. Counters: ms, peak_MB (the program's memory with
// the workbook open) and index_MB (what the index adds to the plain
// recalculation's peak, measured in the same run).
void BM_OpenWithDependencyIndex(benchmark::State& state) {
  Files& f = files();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  if (access("/usr/bin/time", X_OK) != 0) {
    state.SkipWithError("GNU time (package time) is needed to read peak memory");
    return;
  }
  const auto rows = std::uint32_t(state.range(0));
  const auto& file = f.by_rows.at(rows);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  Measured indexed, plain;
  for (auto _ : state) {
    indexed = measure(f.folder->path(), {self},
                      {std::string(kChildVariable) + "=" + file.string(), std::string(kIndexVariable) + "=1"});
    plain = measure(f.folder->path(), {self}, {std::string(kChildVariable) + "=" + file.string()});
    if (!indexed.ok || !plain.ok) {
      state.SkipWithError("opening or recalculating failed");
      return;
    }
    state.SetIterationTime(indexed.ms / 1000.0);
  }
  state.counters["ms"] = indexed.ms;
  state.counters["peak_MB"] = indexed.peak_mb;
  state.counters["index_MB"] = indexed.peak_mb - plain.peak_mb;
}
BENCHMARK(BM_OpenWithDependencyIndex)->Arg(300000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
