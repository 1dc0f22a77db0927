#pragma once
// A text of lines, with German letters, as the paste tests and benchmarks
// make it: what another program puts on the clipboard.

#include <cstddef>
#include <string>

namespace gui::testing {

// About `bytes` bytes in lines (exactly `bytes` when not 0), ending with a
// line feed.
inline std::string lines_of_text(std::size_t bytes) {
  std::string out;
  for (int i = 0; out.size() < bytes; ++i) out += "Zeile " + std::to_string(i) + ": Grüße aus der Ablage, Maß für Maß\n";
  if (bytes == 0) return out;
  out.resize(bytes - 1);
  out += '\n';
  return out;
}

}  // namespace gui::testing
