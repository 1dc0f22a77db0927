// Clipboard text comes from any program: splitting it into fields must never
// crash, always gives at least one field, and fields quoted as the copy text
// quotes them read back whole.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tabrix/kern/workbook/clip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size > 65536) return 0;
  TextGrid grid = parse_tsv(std::string_view(reinterpret_cast<const char*>(data), size));
  if (grid.empty()) std::abort();
  std::string text;
  for (std::size_t r = 0; r < grid.size(); ++r) {
    if (grid[r].empty()) std::abort();
    if (r) text += '\n';
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      if (c) text += '\t';
      text += quote_field(grid[r][c], '\t');
    }
  }
  // A trailing row of one empty field is lost with the trailing line end.
  TextGrid expected = grid;
  while (expected.size() > 1 && expected.back().size() == 1 && expected.back()[0].empty()) expected.pop_back();
  if (parse_tsv(text) != expected) std::abort();
  return 0;
}
