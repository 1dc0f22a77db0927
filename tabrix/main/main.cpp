// Tabrix's process entry: the panels the frame draws are handed in here, as
// the panel libraries sit above the application library.

#include <cstdio>
#include <string>
#include <vector>

#include "tabrix/app/frame.hpp"
#include "tabrix/app/startup.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto painters = tabrix_app::default_painters();
  auto ran = tabrix_app::spreadsheet_main(std::move(args), painters);
  if (!ran) {
    std::fprintf(stderr, "Tabrix: %s\n", ran.error().message.c_str());
    return 1;
  }
  return 0;
}
