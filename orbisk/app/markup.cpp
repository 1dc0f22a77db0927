/*
 * Works on the marked-up text itself and keeps no state between calls. insert_markup rewrites the
 * caller's string and returns the selection that fits the new text; markup_line_runs cuts a line
 * into styled pieces for display. Both carry byte offsets beside character positions, since
 * strings are cut by bytes while callers count characters.
 */
#include "orbisk/app/markup.hpp"

#include <algorithm>

#include "shared/platform/unicode.hpp"

namespace orbisk_app {

std::pair<std::size_t, std::size_t> insert_markup(std::string& text, std::size_t a, std::size_t b,
                                                  std::string_view prefix, std::string_view suffix, bool line_mode) {
  const std::size_t n = platform::char_count(text);
  const std::size_t lo = std::min({a, b, n});
  const std::size_t hi = std::min(std::max(a, b), n);
  const std::size_t lo_byte = platform::byte_offset_of_char(text, lo);
  const std::size_t hi_byte = platform::byte_offset_of_char(text, hi);
  if (!line_mode) {
    std::string out;
    out.reserve(text.size() + prefix.size() + suffix.size());
    out.append(text, 0, lo_byte).append(prefix).append(text, lo_byte, hi_byte - lo_byte).append(suffix);
    out.append(text, hi_byte);
    text = std::move(out);
    // Only the prefix shifts the selection, as the suffix lands behind it. With "abcd", a = 3, b =
    // 1 and "**" on both sides, lo is 1 and hi is 3; the text becomes "a**bc**d" and {3, 5} again
    // covers "bc".
    const std::size_t p = platform::char_count(prefix);
    return {lo + p, hi + p};
  }
  // The first selected line starts after the last line feed before `lo`.
  const std::size_t nl = lo_byte == 0 ? std::string::npos : text.rfind('\n', lo_byte - 1);
  // At lo_byte 0 the search is skipped, because lo_byte - 1 would wrap round and rfind would look
  // through the whole text.
  const std::size_t start_byte = nl == std::string::npos ? 0 : nl + 1;
  const std::size_t start = platform::char_index_of_byte(text, start_byte);
  std::string block;
  std::string_view piece(text.data() + start_byte, hi_byte - start_byte);
  // A piece ending in a line feed leaves an empty rest that also gets the prefix: "ab\ncd" with 0
  // to 3 selected and "> " becomes "> ab\n> cd". `suffix` plays no part in this mode.
  for (;;) {
    const std::size_t cut = piece.find('\n');
    block.append(prefix).append(piece.substr(0, cut));
    if (cut == std::string_view::npos) break;
    block.push_back('\n');
    piece.remove_prefix(cut + 1);
  }
  std::string out;
  out.reserve(text.size() + block.size());
  out.append(text, 0, start_byte).append(block).append(text, hi_byte);
  text = std::move(out);
  const std::size_t end = start + platform::char_count(block);
  return {end, end};
}

namespace {

bool letter_or_digit(char32_t c) {
  using platform::GeneralCategory;
  if (platform::is_alphabetic(c)) return true;
  const GeneralCategory g = platform::general_category(c);
  return g == GeneralCategory::Nd || g == GeneralCategory::Nl || g == GeneralCategory::No;
}

}  // namespace

std::vector<MarkupRun> markup_line_runs(std::string_view line) {
  std::vector<MarkupRun> runs;
  // Code points with their byte offsets; a byte that starts no character
  // counts as one, as the editor counts it.
  std::vector<char32_t> cp;
  std::vector<std::size_t> at;
  cp.reserve(line.size());
  at.reserve(line.size() + 1);
  for (std::size_t i = 0; i < line.size();) {
    const platform::Utf8Scalar s = platform::next_scalar(line, i);
    cp.push_back(s.length ? s.value : 0xFFFD);
    at.push_back(i);
    i += s.length ? s.length : 1;
  }
  const std::size_t n = cp.size();
  // One entry past the last character keeps at[to] valid for a run that ends at n.
  at.push_back(line.size());
  auto whole = [&](MarkupKind kind) {
    if (n) runs.push_back(MarkupRun{0, line.size(), 0, n, kind});
    return runs;
  };
  if (n && cp[0] == '>') return whole(MarkupKind::Quote);
  if (line.starts_with("# ") || line.starts_with("## ")) return whole(MarkupKind::Heading);

  bool bold = false, underline = false, strike = false, italic = false;
  std::size_t pending = 0;  // start of the run being collected
  auto emit = [&](std::size_t from, std::size_t to, MarkupKind kind) {
    if (from == to) return;
    MarkupRun r{at[from], at[to], from, to, kind};
    if (kind == MarkupKind::Text) {
      r.bold = bold;
      r.italic = italic;
      r.underline = underline;
      r.strike = strike;
    }
    runs.push_back(r);
  };
  for (std::size_t i = 0; i < n;) {
    const char32_t c = cp[i];
    // Pairs are tested first, so "___" is an underline marker followed by an italic one. A lone
    // "*" or "~" stays text.
    const bool pair = i + 1 < n && cp[i + 1] == c && (c == '*' || c == '_' || c == '~');
    if (pair) {
      // The collected text must go out before the switch flips, or it would carry the new style.
      // "a**b**" gives text "a", a marker, bold "b" and a marker; emit drops the empty rest.
      emit(pending, i, MarkupKind::Text);
      emit(i, i + 2, MarkupKind::Marker);
      (c == '*' ? bold : c == '_' ? underline : strike) ^= true;
      i += 2;
      pending = i;
      continue;
    }
    // "_" inside a word (file_name_v2) is text.
    if (c == '_' && !(i > 0 && i + 1 < n && letter_or_digit(cp[i - 1]) && letter_or_digit(cp[i + 1]))) {
      emit(pending, i, MarkupKind::Text);
      emit(i, i + 1, MarkupKind::Marker);
      italic = !italic;
      pending = ++i;
      continue;
    }
    ++i;
  }
  emit(pending, n, MarkupKind::Text);
  return runs;
}

}  // namespace orbisk_app
