// Tabrix's process entry: the panels the frame draws are handed in here, as
// the panel libraries sit above the application library.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tabrix/app/startup.hpp"
#include "tabrix/main/painters.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto ran = tabrix_app::spreadsheet_main(std::move(args),
                                          std::make_shared<const tabrix_app::SheetPainters>(tabrix_main::program_painters()));
  if (!ran) {
    std::fprintf(stderr, "Tabrix: %s\n", ran.error().message.c_str());
    return 1;
  }
  return 0;
}
