// Enter in the real program on a large workbook: the benchmark workbook of
// 200,000 rows x 10 numbers with 50,000 formulas (K = A + J every 4th row)
// opened by the program (this build's, or TABRIX_ENTER_PROGRAM) on its own
// Xvfb. Each round types a number into A1, which K1 reads, waits until the
// window has drawn nothing for a while, and presses Enter with xdotool. The
// frames the window presents are counted from their damage on the screen
// (each buffer swap under Xvfb is one damage of the window), and K1's place
// is read from the X server every millisecond until it changes. The first
// round finds that place (where the picture changed on the right between
// before the entry and after it settled).
// Counters (over the rounds): frames_to_show, the most frames the window
// presented after the Enter up to the one showing K1's new value (1: the
// first frame after the Enter shows it); shown_ms and shown_max_ms, the
// median and longest time from sending Enter to the new value on the
// screen; frame_ms, the median time from that frame to the next one the
// window draws, what one frame of this window costs here; xdotool_ms, what
// sending the key with xdotool takes of shown_ms.
// Prints nothing and skips without Xvfb, xdotool, ImageMagick's import or
// the damage extension. A second benchmark reads the program's memory with
// the 1,000,000-row workbook of the open benchmark open.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/median.hpp"
#include "bench/tabrix_formula_rows.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"
// Last: Xlib's macros (Bool, None, Status) would break the headers above.
#include "shared/gui/tests/xvfb_frames.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

using namespace tabrix_kern;
namespace gt = gui::testing;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kRows = 200'000;
constexpr int kRounds = 5;


double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The screen as rows of RGB bytes.
struct Picture {
  int w = 0, h = 0;
  std::string rgb;
  bool same_in(const Picture& o, int x0, int y0, int x1, int y1) const {
    if (o.w != w || o.h != h) return false;
    for (int y = y0; y <= y1; ++y)
      if (rgb.compare(std::size_t(y * w + x0) * 3, std::size_t(x1 - x0 + 1) * 3, o.rgb, std::size_t(y * w + x0) * 3,
                      std::size_t(x1 - x0 + 1) * 3) != 0)
        return false;
    return true;
  }
};

std::optional<Picture> screenshot(const std::filesystem::path& file, const std::vector<std::string>& env) {
  if (!gt::run_tool({"import", "-window", "root", "-depth", "8", "rgb:" + file.string()}, env)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  Picture p;
  p.rgb.assign(std::istreambuf_iterator<char>(in), {});
  p.w = 1280;
  p.h = int(p.rgb.size() / (3 * 1280));
  if (p.h == 0) return std::nullopt;
  return p;
}

using bench::median;

void BM_EnterInLargeWorkbook(benchmark::State& state) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!gt::on_path(tool)) {
      state.SkipWithError((std::string(tool) + " is missing").c_str());
      return;
    }
  const char* chosen = std::getenv("TABRIX_ENTER_PROGRAM");
  const std::string program_path = chosen && *chosen ? chosen : TABRIX_PROGRAM;
  auto folder = platform::make_temp_folder("tabrix-enter-bench-");
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto dir = folder->path();
  const auto file = dir / "Eingabe.xlsx";
  {
    Workbook wb = bench_data::wide_rows(kRows);
    RecalcResult result = recalculate_on_large_stack(wb, RecalcResult(), RecalcClock{45000, 1});
    auto saved = save_xlsx(wb, result);
    if (!saved || !platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(saved->bytes.data()),
                                                                 saved->bytes.size()))) {
      state.SkipWithError("the workbook cannot be saved");
      return;
    }
  }
  std::filesystem::create_directories(dir / "appdata" / "Tabrix");
  std::filesystem::create_directories(dir / "home");
  std::ofstream(dir / "appdata" / "Tabrix" / "darstellung.json") << R"({"erscheinungsbild":"hell","sprache":"de"})";

  std::vector<double> shown, frame_lengths, sending;
  int most_frames = 0;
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
    gt::Program program(gt::spawn({program_path, file.string()}, env));
    auto window = gt::find_window(".*Eingabe.*", 300, env);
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
    // Opened and idle: the window answers at once a few times in a row.
    for (int quick = 0; quick < 3;) {
      auto answer = probe.ping(id, 120);
      quick = answer && *answer < 0.05 ? quick + 1 : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const gt::WindowGeometry g = gt::window_geometry(*window, env);
    gt::hand_click(g.x + g.w / 2, g.y + g.h / 2, env);
    const auto shot_file = dir / "shot.rgb";
    // K1's place: where the first entry changed the right half of the
    // grid's upper part.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    const auto enter = [&](int round) {
      gt::keys_fast({"ctrl+Home"}, env);
      frames.wait_for_rest(300, 3000);
      gt::type_fast(std::to_string(70001 + round * 1111), env);
      frames.wait_for_rest(300, 3000);
    };
    {
      enter(0);
      auto before = screenshot(shot_file, env);
      gt::keys_fast({"Return"}, env);
      frames.wait_for_rest(300, 5000);
      auto settled = screenshot(shot_file, env);
      if (!before || !settled) {
        state.SkipWithError("no screenshot");
        return;
      }
      x0 = settled->w, y0 = settled->h;
      const int left = g.x + g.w * 55 / 100, right = std::min(settled->w, g.x + g.w) - 1;
      const int top = std::max(0, g.y), bottom = std::min(settled->h, g.y + g.h / 2) - 1;
      for (int y = top; y <= bottom; ++y)
        for (int xx = left; xx <= right; ++xx)
          if (!before->same_in(*settled, xx, y, xx, y)) {
            x0 = std::min(x0, xx), x1 = std::max(x1, xx);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
    }
    if (x1 < 0) {
      state.SkipWithError("K1 did not change where it was looked for");
      return;
    }
    const auto k1 = [&] { return probe.grab(x0, y0, x1 - x0 + 1, y1 - y0 + 1); };
    for (int round = 1; round <= kRounds; ++round) {
      enter(round);
      const std::string before = k1();
      const auto sent = Clock::now();
      gt::keys_fast({"Return"}, env);
      sending.push_back(ms_since(sent));
      std::optional<Clock::time_point> seen;
      while (ms_since(sent) < 5000 && !seen) {
        frames.poll();
        if (k1() != before) seen = Clock::now();
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!seen) continue;
      shown.push_back(std::chrono::duration<double, std::milli>(*seen - sent).count());
      // The frame that showed it is read a moment later at most; the one
      // after it is the frame drawn once more after any input.
      const auto showing_read_by = *seen + std::chrono::milliseconds(5);
      while (Clock::now() < showing_read_by) {
        frames.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      std::vector<Clock::time_point> after = frames.frames_since(sent);
      int count = 0;
      for (auto t : after) count += t <= showing_read_by;
      most_frames = std::max(most_frames, count);
      if (count == 0) continue;
      const Clock::time_point showing = after[std::size_t(count - 1)];
      while (ms_since(showing) < 1000 && frames.frames_since(showing_read_by).empty()) {
        frames.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (auto next = frames.frames_since(showing_read_by); !next.empty())
        frame_lengths.push_back(std::chrono::duration<double, std::milli>(next.front() - showing).count());
    }
    state.SetIterationTime(median(shown) / 1000.0);
  }
  state.counters["frames_to_show"] = most_frames;
  state.counters["shown_ms"] = median(shown);
  state.counters["shown_max_ms"] = shown.empty() ? -1 : *std::max_element(shown.begin(), shown.end());
  state.counters["frame_ms"] = median(frame_lengths);
  state.counters["xdotool_ms"] = median(sending);
}
BENCHMARK(BM_EnterInLargeWorkbook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The memory of the real program with the open and edit benchmarks' workbook
// of 1,000,000 rows open (A = i, B = A*2+1, C = IF(...), every 100th row D
// sums the 100 C above: 3,010,000 cells), computed and with the dependency
// index the edits use, once the window is idle. Counters: rss_MB (resident
// then), peak_MB (the most it had while opening) and open_ms (from the start
// to the idle window).
void BM_MemoryWithMillionRowWorkbookOpen(benchmark::State& state) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!gt::on_path(tool)) {
      state.SkipWithError((std::string(tool) + " is missing").c_str());
      return;
    }
  const char* chosen = std::getenv("TABRIX_ENTER_PROGRAM");
  const std::string program_path = chosen && *chosen ? chosen : TABRIX_PROGRAM;
  auto folder = platform::make_temp_folder("tabrix-memory-bench-");
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto dir = folder->path();
  const auto file = dir / "Zeilen.xlsx";
  {
    Workbook wb = bench_data::formula_rows(1'000'000);
    RecalcResult result = recalculate_on_large_stack(wb, RecalcResult(), RecalcClock{45000, 1});
    auto saved = save_xlsx(wb, result);
    if (!saved || !platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(saved->bytes.data()),
                                                                 saved->bytes.size()))) {
      state.SkipWithError("the workbook cannot be saved");
      return;
    }
  }
  std::filesystem::create_directories(dir / "appdata" / "Tabrix");
  std::filesystem::create_directories(dir / "home");
  std::ofstream(dir / "appdata" / "Tabrix" / "darstellung.json") << R"({"erscheinungsbild":"hell","sprache":"de"})";
  // VmRSS or VmHWM of the process, in MB.
  const auto status_mb = [](pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    return -1.0;
  };
  double rss = 0, peak = 0, open_ms = 0;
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
    const auto started = Clock::now();
    gt::Program program(gt::spawn({program_path, file.string()}, env));
    auto window = gt::find_window(".*Zeilen.*", 300, env);
    if (!window) {
      state.SkipWithError("no window showed the workbook");
      return;
    }
    gt::PingProbe probe(x.display);
    const auto id = std::stoul(*window);
    // Open, computed and idle: the window answers at once a few times in a
    // row, and what it holds stays put for a second.
    for (double last = -1;;) {
      for (int quick = 0; quick < 3;) {
        auto answer = probe.ping(id, 120);
        quick = answer && *answer < 0.05 ? quick + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      const double now = status_mb(program.pid, "VmRSS");
      if (std::abs(now - last) < 1) break;
      last = now;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    open_ms = ms_since(started);
    rss = status_mb(program.pid, "VmRSS");
    peak = status_mb(program.pid, "VmHWM");
    state.SetIterationTime(open_ms / 1000.0);
  }
  state.counters["rss_MB"] = rss;
  state.counters["peak_MB"] = peak;
  state.counters["open_ms"] = open_ms;
}
BENCHMARK(BM_MemoryWithMillionRowWorkbookOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
