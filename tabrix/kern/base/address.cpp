/*
 * Converts between zero-based cell coordinates and A1 text in both directions. Areas that span all
 * rows or all columns are written in the short forms C:E and 5:7. Reading an area tries two cell
 * corners first, then bare columns, then bare rows, and text that fits none of them gives nullopt.
 * Numbers stay one-based while being parsed and lose one only when the result is built.
 */
#include "tabrix/kern/base/address.hpp"

#include <algorithm>

namespace tabrix_kern {
namespace {

bool is_ascii_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

std::string_view strip_dollars(std::string_view text) {
  while (!text.empty() && text.front() == '$') text.remove_prefix(1);
  return text;
}

// A row number for whole-row areas: unsigned decimal, "+" and leading zeros allowed.
std::optional<std::uint64_t> parse_row_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char ch : text) {
    if (!is_digit(ch)) return std::nullopt;
    n = n * 10 + std::uint64_t(ch - '0');
    // Checked after each digit, so n is at most 4,294,967,295 before the next multiplication and
    // cannot wrap 64 bits, however long the text is.
    if (n > 0xFFFFFFFFull) return std::nullopt;
  }
  return n;
}

}  // namespace

Area Area::make(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return {std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}

Area Area::unite(const Area& a, const Area& b) {
  return {std::min(a.r0, b.r0), std::min(a.c0, b.c0), std::max(a.r1, b.r1), std::max(a.c1, b.c1)};
}

void append_column_letters(std::string& out, std::uint32_t col) {
  // Seven letters are enough for any 32-bit column, since 26^7 exceeds 2^32.
  char buffer[8];
  int n = 0;
  std::uint64_t v = col;
  while (true) {
    buffer[n++] = char('A' + v % 26);
    if (v < 26) break;
    // The minus one is needed because this numbering has no zero digit. Column 26 yields 'A', then
    // 26 / 26 - 1 = 0 yields another 'A', so AA; column 701 yields 'Z', then 25, so ZZ.
    v = v / 26 - 1;
  }
  while (n > 0) out.push_back(buffer[--n]);
}

std::string column_letters(std::uint32_t col) {
  std::string out;
  append_column_letters(out, col);
  return out;
}

std::string pos_text(std::uint32_t row, std::uint32_t col) {
  std::string out = column_letters(col);
  out += std::to_string(std::uint64_t(row) + 1);
  return out;
}

std::string area_text(const Area& a) {
  // Tested before the whole-row form, so the entire sheet reads A:XFD.
  if (a.r0 == 0 && a.r1 == kLastRow) return column_letters(a.c0) + ":" + column_letters(a.c1);
  if (a.c0 == 0 && a.c1 == kLastCol) {
    return std::to_string(std::uint64_t(a.r0) + 1) + ":" + std::to_string(std::uint64_t(a.r1) + 1);
  }
  if (a.r0 == a.r1 && a.c0 == a.c1) return pos_text(a.r0, a.c0);
  return pos_text(a.r0, a.c0) + ":" + pos_text(a.r1, a.c1);
}

std::optional<std::uint32_t> parse_column_letters(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  std::uint32_t n = 0;
  for (char ch : text) {
    if (!is_ascii_letter(ch)) return std::nullopt;
    // Setting bit 0x20 folds upper case to lower, and letters count from 1: "AB" gives 1 * 26 + 2
    // = 28, returned as column 27.
    n = n * 26 + std::uint32_t((ch | 0x20) - 'a' + 1);
  }
  if (n > kMaxCols) return std::nullopt;
  return n - 1;
}

std::optional<CellRefText> parse_cell_ref(std::string_view text) {
  CellRefText out;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') {
    out.col_abs = true;
    ++i;
  }
  std::size_t letters_start = i;
  while (i < text.size() && is_ascii_letter(text[i])) ++i;
  auto col = parse_column_letters(text.substr(letters_start, i - letters_start));
  if (!col) return std::nullopt;
  if (i < text.size() && text[i] == '$') {
    out.row_abs = true;
    ++i;
  }
  std::string_view digits = text.substr(i);
  // Seven digits reach 1,048,576 and keep the sum below far inside 32 bits.
  if (digits.empty() || digits.size() > 7 || digits.front() == '0') return std::nullopt;
  std::uint32_t row = 0;
  for (char ch : digits) {
    if (!is_digit(ch)) return std::nullopt;
    row = row * 10 + std::uint32_t(ch - '0');
  }
  if (row < 1 || row > kMaxRows) return std::nullopt;
  out.row = row - 1;
  out.col = *col;
  return out;
}

std::optional<Pos> parse_pos(std::string_view text) {
  auto ref = parse_cell_ref(text);
  if (!ref) return std::nullopt;
  return Pos{ref->row, ref->col};
}

std::optional<Area> parse_area(std::string_view text) {
  auto is_space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    auto pos = parse_pos(text);
    if (!pos) return std::nullopt;
    return Area::cell(pos->row, pos->col);
  }
  std::string_view left = text.substr(0, colon);
  std::string_view right = text.substr(colon + 1);
  auto a = parse_cell_ref(left);
  auto b = parse_cell_ref(right);
  // Both sides must have the same form: A1:C fails here and in the two pairs below, so it gives
  // nullopt.
  if (a && b) return Area::make(a->row, a->col, b->row, b->col);
  auto ca = parse_column_letters(strip_dollars(left));
  auto cb = parse_column_letters(strip_dollars(right));
  if (ca && cb) return Area{0, std::min(*ca, *cb), kLastRow, std::max(*ca, *cb)};
  auto ra = parse_row_number(strip_dollars(left));
  auto rb = parse_row_number(strip_dollars(right));
  if (ra && rb) {
    auto lo = std::min(*ra, *rb);
    auto hi = std::max(*ra, *rb);
    // Row 0 must be refused before the subtraction, which would wrap. "7:5" gives lo 5 and hi 7,
    // stored as rows 4 to 6.
    if (lo >= 1 && hi <= kMaxRows) return Area{std::uint32_t(lo - 1), 0, std::uint32_t(hi - 1), kLastCol};
  }
  return std::nullopt;
}

}  // namespace tabrix_kern
