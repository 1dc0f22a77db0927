// Opens two real windows, draws into both, takes a screenshot of the screen
// with ImageMagick's `import`, closes the second window and then the first,
// and exits. Run under Xvfb by the test suite; usage: gui_xvfb_demo <png>.

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <imgui.h>

#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"

extern char** environ;

namespace {

const gui::ViewportId kSecond = gui::Id::from_text("demo").with(1);

struct DemoApp : gui::App {
  bool show_second = true;
  int root_frames = 0;
  int second_frames = 0;
  bool done = false;

  void update(gui::Frame& f) override {
    ++root_frames;
    gui::Panel::left("tools").default_size(140).fill(gui::Color32{40, 70, 120, 255}).show(f, [](const gui::Rect&) {
      ImGui::TextUnformatted("Left panel");
      ImGui::Button("A button");
    });
    gui::CentralPanel().fill(gui::Color32{235, 230, 220, 255}).show(f, [&](const gui::Rect&) {
      ImGui::TextColored(ImVec4(0.1f, 0.1f, 0.1f, 1), "Root window, frame %d", root_frames);
    });
    if (show_second) {
      gui::ViewportBuilder b;
      b.title = "Second window";
      b.inner_size = gui::Vec2{360, 260};
      b.position = gui::Vec2{560, 40};
      f.context().show_viewport_deferred(kSecond, b, [this](gui::Frame& sf) {
        ++second_frames;
        gui::Panel::top("bar").exact_size(40).fill(gui::Color32{160, 40, 40, 255}).show(sf, [](const gui::Rect&) {
          ImGui::TextUnformatted("Second window");
        });
        gui::CentralPanel().fill(gui::Color32{30, 140, 80, 255}).show(sf);
        if (!done) sf.context().request_repaint_after(0.02);
      });
    }
    if (!done) f.context().request_repaint_after(0.02);
  }
};

bool screenshot(const std::string& path) {
  std::string win = "root";
  const char* argv[] = {"import", "-window", win.c_str(), path.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_xvfb_demo <screenshot.png>\n");
    return 2;
  }
  gui::Options o;
  o.app_name = "gui demo";
  o.root.title = "Root window";
  o.root.inner_size = gui::Vec2{500, 340};
  o.root.position = gui::Vec2{20, 40};
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "gui_xvfb_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  DemoApp app;
  bool shot = false;
  bool closing = false;
  int passes = 0;
  while ((*ctx)->run_once(app, true)) {
    if (++passes > 5000) {
      std::fprintf(stderr, "gui_xvfb_demo: did not finish\n");
      return 1;
    }
    if (!shot && app.root_frames >= 4 && app.second_frames >= 4) {
      if (!screenshot(argv[1])) std::fprintf(stderr, "gui_xvfb_demo: import failed\n");
      shot = true;
      app.show_second = false;  // the next root frame no longer shows it: it closes
      (*ctx)->request_repaint_of(gui::kRootViewport);
    }
    if (shot && !closing && (*ctx)->viewport_ids().size() == 1) {
      closing = true;
      app.done = true;
      (*ctx)->send_viewport_cmd_to(gui::kRootViewport, gui::cmd::Close{});
      (*ctx)->request_repaint_of(gui::kRootViewport);
    }
  }
  std::printf("gui_xvfb_demo: %d root frames, %d second frames, %s\n", app.root_frames,
              app.second_frames, shot ? "screenshot taken" : "no screenshot");
  return shot ? 0 : 1;
}
