#pragma once
// A long paragraph as the long-text tests and benchmarks make it: one line
// of words of `bytes` bytes, as a text file of one long line reads.

#include <cstddef>
#include <string>

namespace vantrel_test {

inline std::string words_line(std::size_t bytes) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing"};
  std::string line;
  line.reserve(bytes + 16);
  for (std::size_t k = 0; line.size() < bytes; ++k) {
    line += kWords[(k * 7 + k / 3) % 7];
    line += ' ';
  }
  line.resize(bytes);
  return line;
}

}  // namespace vantrel_test
