// Regular expressions from workbooks: the first line is a pattern, the rest
// the text. Reading the pattern and searching with it must end without a
// crash, whatever the pattern.

#include <cstdint>
#include <string_view>

#include "tabrix/kern/calc/regex.hpp"
#include "tabrix/kern/calc/wildcard.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size > 4096) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto newline = input.find('\n');
  std::string_view pattern = input.substr(0, newline);
  std::string_view text = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  auto compiled = regex_compile(decode_chars(pattern));
  if (!compiled) return 0;
  auto chars = decode_chars(text);
  RegexSubject subject = regex_subject(chars);
  for (std::size_t at = 0; at <= chars.size();) {
    auto found = regex_search(compiled->regex, subject, at, (size & 1) != 0);
    if (!found || !*found) break;
    const RegexSpan whole = *(**found)[0];
    at = whole.end > whole.start ? whole.end : whole.start + 1;
  }
  return 0;
}
