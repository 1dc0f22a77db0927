// What starting a document program costs, for Vantrel, Tabrix and Lumivo in
// the same run: each starts with no file on an Xvfb of its own, with a fresh
// home. first_frame_ms runs from the start to the first picture its window
// shows (the first damage of a window of the program after which the window
// holds more than one colour); hwm_mb is the program's peak resident memory
// (VmHWM) once the window has rested. Each figure is the median of a few
// starts. Skips without Xvfb or without the damage extension.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/median.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
// Last: Xlib's macros (Bool, None, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace {

namespace gt = gui::testing;
using Clock = std::chrono::steady_clock;

constexpr int kStarts = 3;

const char* const kPrograms[] = {VANTREL_PROGRAM, TABRIX_PROGRAM, LUMIVO_PROGRAM};
const char* const kNames[] = {"Vantrel", "Tabrix", "Lumivo"};

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

using bench::median;

// VmHWM of the process in MB; -1 when it is gone.
double peak_mb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// True when the window holds more than one colour (a cleared window does not).
bool shows_a_picture(Display* dpy, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width < 2 || a.height < 2) return false;
  XImage* im = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!im) return false;
  const unsigned long first = XGetPixel(im, 0, 0);
  bool more = false;
  for (int y = 0; y < a.height && !more; y += 3)
    for (int x = 0; x < a.width && !more; x += 3) more = XGetPixel(im, x, y) != first;
  XDestroyImage(im);
  return more;
}

struct Start {
  double first_frame_ms = -1;
  double hwm_mb = -1;
};

// One start of `program` on a fresh server.
Start start_once(const std::string& program, const std::filesystem::path& dir) {
  Start out;
  gt::Xvfb x;
  if (!x.start("1600x1000x24")) return out;
  Display* dpy = XOpenDisplay(x.display.c_str());
  if (!dpy) return out;
  XSetErrorHandler(ignore_errors);
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
    XCloseDisplay(dpy);
    return out;
  }
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  std::filesystem::remove_all(dir / "home");
  std::filesystem::create_directories(dir / "home");
  std::vector<std::string> env = gt::display_env_without(x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_"});
  env.push_back("HOME=" + (dir / "home").string());
  env.push_back("TALVO_KONTO_DIR=" + (dir / "home" / "konto").string());
  env.push_back("QUENLOFT_KEINE_UPDATES=1");
  const auto started = Clock::now();
  gt::Program p(gt::spawn({program}, env));
  if (p.pid <= 0) {
    XCloseDisplay(dpy);
    return out;
  }
  std::vector<Damage> damages;
  auto last_frame = Clock::now();
  while (ms_since(started) < 60000) {
    if (out.first_frame_ms >= 0 && ms_since(last_frame) > 600) break;
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
        damages.push_back(XDamageCreate(dpy, e.xcreatewindow.window, XDamageReportNonEmpty));
      } else if (e.type == damage_event + XDamageNotify) {
        auto* d = reinterpret_cast<XDamageNotifyEvent*>(&e);
        XDamageSubtract(dpy, d->damage, None, None);
        last_frame = Clock::now();
        if (out.first_frame_ms < 0 && shows_a_picture(dpy, d->drawable)) out.first_frame_ms = ms_since(started);
      }
    }
    XFlush(dpy);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  out.hwm_mb = peak_mb(p.pid);
  for (Damage d : damages) XDamageDestroy(dpy, d);
  XCloseDisplay(dpy);
  return out;
}

void BM_ProgramStart(benchmark::State& state) {
  if (!gt::on_path("Xvfb")) {
    state.SkipWithError("Xvfb is missing");
    return;
  }
  const auto which = std::size_t(state.range(0));
  state.SetLabel(kNames[which]);
  auto folder = platform::make_temp_folder("quenloft-start-bench-");
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::vector<double> frames, peaks;
  for (auto _ : state) {
    for (int i = 0; i < kStarts; ++i) {
      Start s = start_once(kPrograms[which], folder->path());
      if (s.first_frame_ms < 0) continue;
      frames.push_back(s.first_frame_ms);
      peaks.push_back(s.hwm_mb);
    }
    if (frames.empty()) {
      state.SkipWithError("the window showed nothing");
      return;
    }
    state.SetIterationTime(median(frames) / 1000.0);
  }
  state.counters["first_frame_ms"] = median(frames);
  state.counters["hwm_mb"] = median(peaks);
}
BENCHMARK(BM_ProgramStart)->ArgName("program")->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
