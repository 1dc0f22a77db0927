// What Lumivo's blinking caret in a slide's text costs: the program's
// processor time (user and system, from /proc) over four and a half seconds
// of blinking after a click into an empty title, on Xvfb under openbox with
// Mesa's software renderer. Both ways in the same run: blinks shown over
// the window's kept frame, and every blink a whole frame
// (QUENLOFT_KEPT_FRAMES=0, which keeps no frame). Each figure is the median
// of a few starts, taken in turn. Skips without Xvfb, openbox or xdotool.
// The deck's one title fills its slide, so a click into the window's middle
// lands in it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_idle.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
// Last: Xlib's macros would break the headers above.
#include "shared/gui/tests/xvfb_ping.hpp"
#include "bench/caret_blink.hpp"

namespace {

namespace gt = gui::testing;

bool write_deck(const std::filesystem::path& file) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  lumivo_model::Slide& slide = deck.slides.front();
  slide.shapes.resize(1);  // the title alone, over the whole slide
  slide.shapes.front().frame = {0, 0, deck.width, deck.height};
  auto bytes = lumivo_model::save_native(deck);
  return bytes && platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                                                bytes->size()));
}

// The processor seconds Lumivo spends while its caret blinks, from half a
// second after the click (the click's own frames) to five seconds after
// it; -1 when the program did not get that far.
double blink_cost(bool kept_frames, const std::filesystem::path& dir) {
  gt::Xvfb x;
  if (!x.start("1600x1000x24")) return -1;
  const std::vector<std::string> display = gt::display_env(x);
  gt::Program wm(gt::spawn({"openbox", "--sm-disable"}, display));
  if (!gt::wait_for_window_manager(x.display)) return -1;
  std::filesystem::remove_all(dir / "home");
  std::filesystem::create_directories(dir / "home");
  const std::filesystem::path deck = dir / "Blinken.lumivo";
  if (!write_deck(deck)) return -1;
  std::vector<std::string> env = gt::display_env_without(x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_"});
  env.push_back("HOME=" + (dir / "home").string());
  env.push_back("TALVO_KONTO_DIR=" + (dir / "home" / "konto").string());
  env.push_back("QUENLOFT_KEINE_UPDATES=1");
  if (!kept_frames) env.push_back("QUENLOFT_KEPT_FRAMES=0");
  gt::Program p(gt::spawn({LUMIVO_PROGRAM, deck.string()}, env));
  auto id = gt::find_window("Blinken.*", 120, display);
  if (!id || !gt::wait_until_answering(x.display, std::stoul(*id))) return -1;
  gt::run_tool({"xdotool", "windowfocus", "--sync", *id}, display);
  return bench::cpu_while_blinking(x, p.pid, *id, display);
}

void BM_SlideCaretBlinkCpu(benchmark::State& state) { bench::caret_blink_benchmark(state, "quenloft-slide-caret-bench-", blink_cost); }
BENCHMARK(BM_SlideCaretBlinkCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
