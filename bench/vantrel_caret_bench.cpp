// What Vantrel's blinking caret costs: the program's processor time (user
// and system, from /proc) over the five seconds its caret blinks after a
// click into the text, on Xvfb under openbox with Mesa's software renderer.
// Both ways in the same run: blinks shown over the window's kept frame, and
// every blink a whole frame (QUENLOFT_KEPT_FRAMES=0, which keeps no frame).
// Each figure is the median of a few starts, taken in turn. Skips without
// Xvfb, openbox or xdotool. A blank document, typed into, then clicked.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_idle.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
// Last: Xlib's macros would break the headers above.
#include "shared/gui/tests/xvfb_ping.hpp"
#include "bench/caret_blink.hpp"

namespace {

namespace gt = gui::testing;

// The processor seconds Vantrel spends while its caret blinks, from half a
// second after the click (the click's own frames) to the end of the
// blinking; -1 when the program did not get that far.
double blink_cost(bool kept_frames, const std::filesystem::path& dir) {
  gt::Xvfb x;
  if (!x.start("1600x1000x24")) return -1;
  const std::vector<std::string> display = gt::display_env(x);
  gt::Program wm(gt::spawn({"openbox", "--sm-disable"}, display));
  if (!gt::wait_for_window_manager(x.display)) return -1;
  std::filesystem::remove_all(dir / "home");
  std::filesystem::create_directories(dir / "home");
  std::vector<std::string> env = gt::display_env_without(x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_"});
  env.push_back("HOME=" + (dir / "home").string());
  env.push_back("TALVO_KONTO_DIR=" + (dir / "home" / "konto").string());
  env.push_back("QUENLOFT_KEINE_UPDATES=1");
  if (!kept_frames) env.push_back("QUENLOFT_KEPT_FRAMES=0");
  gt::Program p(gt::spawn({VANTREL_PROGRAM, "--leer"}, env));
  auto id = gt::find_window(".* - Vantrel", 120, display);
  if (!id || !gt::wait_until_answering(x.display, std::stoul(*id))) return -1;
  gt::run_tool({"xdotool", "windowfocus", "--sync", *id}, display);
  // A page of text to click into.
  std::string text;
  for (int i = 0; i < 12; ++i) text += "A paragraph of ordinary text that fills the page a little.\n";
  if (!gt::type_fast(text, display)) return -1;
  return bench::cpu_while_blinking(x, p.pid, *id, display);
}

void BM_CaretBlinkCpu(benchmark::State& state) { bench::caret_blink_benchmark(state, "quenloft-caret-bench-", blink_cost); }
BENCHMARK(BM_CaretBlinkCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
