// The real program with one difference: the window starts presenting its
// workbook, as the "view.present" command does, so the Xvfb test can look at
// a presentation page at once, with no key pressed.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tabrix/app/startup.hpp"
#include "tabrix/main/painters.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tabrix_app::SheetPainters painters = tabrix_main::program_painters();
  auto present = painters.presentation_view;
  auto grid = painters.grid_view;
  auto canvas = painters.canvas_view;
  auto start = [](tabrix_app::SheetApp& app, gui::Frame& f) {
    static bool started = false;
    if (!started) app.run_command(f.context(), "view.present"), started = true;
  };
  painters.grid_view = [=](tabrix_app::SheetApp& app, gui::Frame& f, const gui::Rect& r) {
    grid(app, f, r);
    start(app, f);
  };
  painters.canvas_view = [=](tabrix_app::SheetApp& app, gui::Frame& f, const gui::Rect& r) {
    canvas(app, f, r);
    start(app, f);
  };
  auto ran = tabrix_app::spreadsheet_main(std::move(args), std::make_shared<const tabrix_app::SheetPainters>(painters));
  if (!ran) {
    std::fprintf(stderr, "Tabrix: %s\n", ran.error().message.c_str());
    return 1;
  }
  return 0;
}
