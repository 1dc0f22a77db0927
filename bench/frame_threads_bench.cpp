// What a move costs the real programs' threads, on Xvfb with Mesa's
// software renderer: the processor time (from /proc, per thread) of the
// interface thread and of the rasterizer's threads (llvmpipe) per Page Down
// in Tabrix (a sheet of one cell, and of 100,000 filled rows) and Lumivo (3
// and 300 slides), each press taken and its frames drawn before the next.
// Both ways in the same run: only what changed drawn again, and every frame
// whole (QUENLOFT_PARTIAL_FRAMES=0); and, when TABRIX_BASELINE_PROGRAM or
// LUMIVO_BASELINE_PROGRAM names another build's program (an older one), that
// program too. Counters: ui_ms and raster_ms per press, the same with _whole
// and _baseline. Skips without Xvfb or xdotool.

#include <benchmark/benchmark.h>

#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_idle.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
// Last: Xlib's macros would break the headers above.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace gt = gui::testing;
namespace fs = std::filesystem;

constexpr int kPresses = 40;

// Processor seconds of the interface thread (the process's first) and of
// the rasterizer's threads so far.
struct ThreadSeconds {
  double ui = 0, raster = 0;
};

ThreadSeconds thread_seconds(pid_t pid) {
  ThreadSeconds out;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& t : fs::directory_iterator(tasks, ec)) {
    std::ifstream comm(t.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (t.path().filename() == std::to_string(pid))
      out.ui += gt::stat_seconds(t.path() / "stat").value_or(0);
    else if (name.rfind("llvmpipe", 0) == 0)
      out.raster += gt::stat_seconds(t.path() / "stat").value_or(0);
  }
  return out;
}

struct PressCost {
  double ui_ms = -1, raster_ms = -1;
};

// Starts `argv` on an Xvfb of its own, clicks the window's middle, and
// presses `forward` and `back` in turn, each once the window has taken the
// one before and drawn its frames.
PressCost press_cost(const std::vector<std::string>& argv, const std::string& title, const fs::path& dir, bool partial) {
  gt::Xvfb x;
  if (!x.start("1280x800x24")) return {};
  std::vector<std::string> env = gt::display_env_without(x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_"});
  fs::remove_all(dir / "home");
  fs::create_directories(dir / "home" / "appdata" / "Tabrix");
  std::ofstream(dir / "home" / "appdata" / "Tabrix" / "darstellung.json") << R"({"erscheinungsbild":"hell","sprache":"de"})";
  env.push_back("HOME=" + (dir / "home").string());
  env.push_back("APPDATA=" + (dir / "home" / "appdata").string());
  env.push_back("TALVO_KONTO_DIR=" + (dir / "home" / "konto").string());
  env.push_back("QUENLOFT_KEINE_UPDATES=1");
  if (!partial) env.push_back("QUENLOFT_PARTIAL_FRAMES=0");
  gt::Program p(gt::spawn(argv, env));
  const auto id = gt::find_window(title, 120, env);
  if (!id) return {};
  const Window w = std::stoul(*id);
  if (!gt::wait_until_answering(x.display, w)) return {};
  const gt::WindowGeometry g = gt::window_geometry(*id, env);
  gt::hand_click(g.x + g.w / 2, g.y + g.h / 2, env);
  if (!gt::wait_until_answering(x.display, w)) return {};
  const ThreadSeconds before = thread_seconds(p.pid);
  for (int i = 0; i < kPresses; ++i) {
    if (!gt::keys_fast({i % 8 < 4 ? "Next" : "Prior"}, env) || !gt::wait_until_answering(x.display, w)) return {};
  }
  const ThreadSeconds after = thread_seconds(p.pid);
  return {(after.ui - before.ui) * 1000 / kPresses, (after.raster - before.raster) * 1000 / kPresses};
}

void report(benchmark::State& state, const PressCost& partial, const PressCost& whole,
            const std::optional<PressCost>& baseline) {
  if (partial.ui_ms < 0 || whole.ui_ms < 0 || (baseline && baseline->ui_ms < 0)) {
    state.SkipWithError("the program did not answer");
    return;
  }
  state.SetIterationTime(partial.ui_ms / 1000);
  state.counters["ui_ms"] = partial.ui_ms;
  state.counters["raster_ms"] = partial.raster_ms;
  state.counters["ui_ms_whole"] = whole.ui_ms;
  state.counters["raster_ms_whole"] = whole.raster_ms;
  if (baseline) {
    state.counters["ui_ms_baseline"] = baseline->ui_ms;
    state.counters["raster_ms_baseline"] = baseline->raster_ms;
  }
}

// Another build's program to compare with, from the environment.
std::optional<std::string> baseline_program(const char* variable) {
  const char* v = std::getenv(variable);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// `program` on `file` both ways, and the program `baseline_variable` names.
void measure(benchmark::State& state, const std::string& program, const char* baseline_variable, const fs::path& file,
             const std::string& title, const fs::path& dir) {
  PressCost partial, whole;
  std::optional<PressCost> baseline;
  const auto older = baseline_program(baseline_variable);
  for (auto _ : state) {
    partial = press_cost({program, file.string()}, title, dir, true);
    whole = press_cost({program, file.string()}, title, dir, false);
    if (older) baseline = press_cost({*older, file.string()}, title, dir, true);
  }
  report(state, partial, whole, baseline);
}

bool tools_present(benchmark::State& state) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!gt::on_path(tool)) {
      state.SkipWithError((std::string(tool) + " is missing").c_str());
      return false;
    }
  return true;
}

void BM_TabrixPageDownThreads(benchmark::State& state) {
  if (!tools_present(state)) return;
  auto folder = platform::make_temp_folder("tabrix-frame-threads-");
  if (!folder) return state.SkipWithError("no temporary folder");
  const fs::path file = folder->path() / "Zeilen.csv";
  {
    std::ofstream out(file);
    for (long r = 0; r < state.range(0); ++r) out << (r * 37) % 1000 << ";" << r << "\n";
  }
  measure(state, TABRIX_PROGRAM, "TABRIX_BASELINE_PROGRAM", file, "Zeilen.csv", folder->path());
}
BENCHMARK(BM_TabrixPageDownThreads)->ArgName("rows")->Arg(1)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LumivoPageDownThreads(benchmark::State& state) {
  if (!tools_present(state)) return;
  auto folder = platform::make_temp_folder("lumivo-frame-threads-");
  if (!folder) return state.SkipWithError("no temporary folder");
  const fs::path file = folder->path() / "Folien.lumivo";
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  while (deck.slides.size() < std::size_t(state.range(0))) deck.insert_slide(deck.layouts[1].id, deck.slides.size());
  auto bytes = lumivo_model::save_native(deck);
  if (!bytes || !platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())))
    return state.SkipWithError("the deck was not written");
  measure(state, LUMIVO_PROGRAM, "LUMIVO_BASELINE_PROGRAM", file, "Folien.*", folder->path());
}
BENCHMARK(BM_LumivoPageDownThreads)->ArgName("slides")->Arg(3)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
