// Pasted text and caret positions through the text body edits: no crash, and
// the body stays well-formed (one more paragraph than separators, merged
// runs, end styles in step with the last run).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/text.hpp"
#include "shared/platform/unicode.hpp"

namespace {

void check(const lumivo_model::TextBody& body) {
  if (body.paras.empty()) __builtin_trap();
  const std::string plain = body.plain_text();
  if (platform::char_count(plain) != body.char_len()) __builtin_trap();
  for (const auto& p : body.paras) {
    for (size_t i = 0; i < p.runs.size(); ++i) {
      if (p.runs[i].text.empty()) __builtin_trap();
      if (i > 0 && p.runs[i - 1].style == p.runs[i].style) __builtin_trap();
    }
    if (!p.runs.empty() && !(p.end == p.runs.back().style)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t cut = in.find('\0');
  const std::string_view start = in.substr(0, cut);
  std::string_view ops = cut == in.npos ? std::string_view() : in.substr(cut + 1);

  (void)lumivo_model::parse_hex_color(start);
  lumivo_model::RunStyle plain, bold;
  bold.bold = true;
  lumivo_model::TextBody body = lumivo_model::TextBody::from_plain_text(start, plain);
  int round = 0;
  while (ops.size() >= 3 && round++ < 64) {
    const size_t n = body.char_len();
    const size_t a = static_cast<uint8_t>(ops[0]) % (n + 2);
    const size_t b = static_cast<uint8_t>(ops[1]) % (n + 2);
    const size_t len = std::min<size_t>(static_cast<uint8_t>(ops[2]) % 16, ops.size() - 3);
    const std::string_view text = ops.substr(3, len);
    ops.remove_prefix(3 + len);
    const size_t caret = body.replace_range(a, b, text, (round % 2) ? bold : plain);
    if (caret > body.char_len()) __builtin_trap();
    check(body);
    (void)body.style_at(a);
    (void)body.word_at(b);
    (void)body.next_word_boundary(a, (round % 2) != 0);
    (void)body.para_range({a, b});
  }
  body.set_text_keep_styles(start);
  check(body);
  // Typed into an empty body, the text drops carriage returns and turns
  // paragraph separators into breaks; everything else comes back as written.
  lumivo_model::TextBody fresh = lumivo_model::TextBody::from_plain_text("", plain);
  fresh.set_text_keep_styles(start);
  check(fresh);
  std::string want;
  for (char32_t c : platform::decode_utf8_lossy(start)) {
    if (c == U'\r') continue;
    platform::append_utf8(want, c == U'\u2029' ? U'\n' : c);
  }
  if (fresh.plain_text() != want) __builtin_trap();
  for (uint64_t k : {uint64_t{0}, uint64_t{1}, static_cast<uint64_t>(size) * 977, UINT64_MAX}) {
    (void)lumivo_model::auto_number_label(start, k);
  }
  return 0;
}
