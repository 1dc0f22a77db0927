// What one frame of the real program costs per visible filled cell, and what
// of it went to fresh memory. The program (this build's, or
// TABRIX_FRAME_PROGRAM) opens a CSV whose first `columns` columns are filled
// down 400 rows on an Xvfb of its own; each round presses Down or Up with
// xdotool once the window has drawn nothing for a while, and times the key
// to the frame on the screen (its damage of the window). `heap` 1 runs the
// program as it is; 0 with glibc's own thresholds (MALLOC_TRIM_THRESHOLD_ and
// MALLOC_MMAP_THRESHOLD_ of 128 KiB), under which every frame gave its memory
// back and faulted it in again.
// Counters: frame_ms, the median key-to-screen time; per_cell_us, that over
// the visible filled cells; faults, the minor page faults per frame;
// xdotool_ms, what sending the key takes of frame_ms.
// Skips without Xvfb or xdotool, or without the damage extension.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/median.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
// Last: Xlib's macros (Bool, None, Status) would break the headers above.
#include "shared/gui/tests/xvfb_frames.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace gt = gui::testing;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 24;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

using bench::median;

// Minor page faults of the process so far (field 10 of /proc/pid/stat).
double minor_faults(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 10 && rest >> field; ++i)
    if (i == 10) return std::atof(field.c_str());
  return -1;
}

void BM_FramePerVisibleCell(benchmark::State& state) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!gt::on_path(tool)) {
      state.SkipWithError((std::string(tool) + " is missing").c_str());
      return;
    }
  const int columns = int(state.range(0));
  const bool kept = state.range(1) == 1;
  const char* chosen = std::getenv("TABRIX_FRAME_PROGRAM");
  const std::string program_path = chosen && *chosen ? chosen : TABRIX_PROGRAM;
  auto folder = platform::make_temp_folder("tabrix-frame-bench-");
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto dir = folder->path();
  const auto file = dir / "Zellen.csv";
  {
    std::ofstream out(file);
    for (int r = 0; r < 400; ++r) {
      for (int c = 0; c < columns; ++c) out << (c ? ";" : "") << (r * 37 + c * 11) % 1000 << ",25";
      out << '\n';
    }
  }
  std::filesystem::create_directories(dir / "appdata" / "Tabrix");
  std::filesystem::create_directories(dir / "home");
  std::ofstream(dir / "appdata" / "Tabrix" / "darstellung.json") << R"({"erscheinungsbild":"hell","sprache":"de"})";

  std::vector<double> shown, sending;
  double faults_per_frame = -1;
  for (auto _ : state) {
    gt::Xvfb x;
    if (!x.start()) {
      state.SkipWithError("Xvfb did not start");
      return;
    }
    std::vector<std::string> env = gt::display_env(x);
    env.push_back("APPDATA=" + (dir / "appdata").string());
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    if (!kept) {
      env.push_back("MALLOC_TRIM_THRESHOLD_=131072");
      env.push_back("MALLOC_MMAP_THRESHOLD_=131072");
    }
    gt::Program program(gt::spawn({program_path, file.string()}, env));
    auto window = gt::find_window("Zellen.csv", 300, env);
    if (!window) {
      state.SkipWithError("no window showed the workbook");
      return;
    }
    gt::PingProbe probe(x.display);
    const auto id = std::stoul(*window);
    gt::FrameWatch frames(x.display, id);
    if (!frames.ok()) {
      state.SkipWithError("the X server has no damage extension");
      return;
    }
    for (int quick = 0; quick < 3;) {
      auto answer = probe.ping(id, 120);
      quick = answer && *answer < 0.05 ? quick + 1 : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const gt::WindowGeometry g = gt::window_geometry(*window, env);
    gt::hand_click(g.x + 44 + 40, g.y + 212 + 22 + 5 * 22 + 11, env);  // A6: room to move up and down
    frames.wait_for_rest(300, 3000);
    const double faults_before = minor_faults(program.pid);
    for (int round = 0; round < kRounds; ++round) {
      frames.wait_for_rest(150, 3000);
      const auto sent = Clock::now();
      gt::keys_fast({round % 2 ? "Up" : "Down"}, env);
      sending.push_back(ms_since(sent));
      bool seen = false;
      while (!seen && ms_since(sent) < 5000) {
        frames.poll();
        seen = !frames.frames_since(sent).empty();
        if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      if (!seen) continue;
      shown.push_back(std::chrono::duration<double, std::milli>(frames.frames_since(sent).front() - sent).count());
    }
    frames.wait_for_rest(300, 3000);
    faults_per_frame = (minor_faults(program.pid) - faults_before) / kRounds;
    state.SetIterationTime(median(shown) / 1000.0);
  }
  // The window shows 24 rows of cells and 11 of its columns beside the panel.
  const double cells = 24.0 * std::min(columns, 11);
  state.counters["frame_ms"] = median(shown);
  state.counters["per_cell_us"] = cells > 0 ? median(shown) * 1000.0 / cells : 0;
  state.counters["faults"] = faults_per_frame;
  state.counters["xdotool_ms"] = median(sending);
}
BENCHMARK(BM_FramePerVisibleCell)
    ->ArgNames({"columns", "heap"})
    ->ArgsProduct({{3, 11}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
