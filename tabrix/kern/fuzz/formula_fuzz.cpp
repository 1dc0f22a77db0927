// Formula text from files and users: tokenizing and parsing must never crash,
// and whatever parses must print and read back to the same tree.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size > 16384) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool german : {false, true}) {
    auto tree = parse_formula_tree(text, german);
    if (!tree) continue;
    std::string printed = write_formula(*tree, german, german);
    auto again = parse_formula_tree(printed, german);
    if (!again || !(*again == *tree)) std::abort();
    // The rewriters walk the same trees.
    // Printing a tree moved in place prints the moved tree.
    for (auto [drow, dcol] : {std::pair<std::int64_t, std::int64_t>{3, -2}, {-1048576, 0}, {1, 16384}}) {
      std::string moved;
      write_moved_formula(*tree, drow, dcol, moved);
      if (moved != write_formula(shift_relative_refs(*tree, drow, dcol), false, false)) std::abort();
    }
    (void)shift_refs_for_insert_delete(*tree, "S", "S", Axis::Rows, 2, -3, 1048576);
    (void)add_xlsx_prefixes(*tree, collect_lambda_params(*tree));
  }
  return 0;
}
