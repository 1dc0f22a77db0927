// The process entry of Lumivo: the panels get their ribbon and status bar,
// then everything happens in presentation_main.

#include <cstdio>

#include "lumivo/app/start.hpp"
#include "lumivo/ui/install.hpp"

int main(int argc, char** argv) {
  lumivo_ui::install_panel_hooks();
  auto result = lumivo_app::presentation_main(lumivo_app::process_arguments(argc, argv));
  if (!result) {
    std::fprintf(stderr, "lumivo: %s\n", result.error().message.c_str());
    return 1;
  }
  return 0;
}
