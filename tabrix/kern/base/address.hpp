#pragma once
// Cell positions and areas and their A1 text: column letters and row number
// (B7), two corners (A1:C5), whole columns (C:E) and whole rows (5:7).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabrix_kern {

inline constexpr std::uint32_t kMaxRows = 1048576;   // rows 0 to 1,048,575
inline constexpr std::uint32_t kMaxCols = 16384;     // columns 0 to 16,383
inline constexpr std::uint32_t kLastRow = kMaxRows - 1;
inline constexpr std::uint32_t kLastCol = kMaxCols - 1;

struct Pos {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  friend auto operator<=>(const Pos&, const Pos&) = default;
};

// Both ends included; areas made here are normalised (r0 <= r1, c0 <= c1).
struct Area {
  std::uint32_t r0 = 0;
  std::uint32_t c0 = 0;
  std::uint32_t r1 = 0;
  std::uint32_t c1 = 0;
  friend bool operator==(const Area&, const Area&) = default;

  // The area spanned by two corners given in any order.
  static Area make(std::uint32_t row_a, std::uint32_t col_b, std::uint32_t row_c, std::uint32_t col_d);
  static Area cell(std::uint32_t row, std::uint32_t col) { return {row, col, row, col}; }
  // The smallest area holding both.
  static Area unite(const Area& a, const Area& b);
};

// A corner moved by (drow, dcol): none where it leaves the sheet, or, with
// `wrap`, taken round the sheet's edges (a defined name's relative
// references, stored relative to A1, read so from the cell that uses it).
inline std::optional<Pos> shift_corner(std::uint32_t row, std::uint32_t col, std::int64_t drow, std::int64_t dcol,
                                       bool wrap) {
  std::int64_t r = std::int64_t(row) + drow;
  std::int64_t c = std::int64_t(col) + dcol;
  if (wrap) {
    r = ((r % kMaxRows) + kMaxRows) % kMaxRows;
    c = ((c % kMaxCols) + kMaxCols) % kMaxCols;
  }
  if (r < 0 || r > std::int64_t(kLastRow) || c < 0 || c > std::int64_t(kLastCol)) return std::nullopt;
  return Pos{std::uint32_t(r), std::uint32_t(c)};
}

struct CellRefText {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  bool col_abs = false;  // a "$" stood before the letters
  bool row_abs = false;  // a "$" stood before the digits
  friend bool operator==(const CellRefText&, const CellRefText&) = default;
};

// Bijective base 26: 0 is A, 25 Z, 26 AA, 16,383 XFD (no upper bound of its own).
std::string column_letters(std::uint32_t col);
void append_column_letters(std::string& out, std::uint32_t col);
std::string pos_text(std::uint32_t row, std::uint32_t col);
std::string area_text(const Area& area);

// "$B$3", "b3", "XFD1048576"; no blanks, no leading zeros, ASCII letters only.
std::optional<CellRefText> parse_cell_ref(std::string_view text);
std::optional<Pos> parse_pos(std::string_view text);
// A cell, two corners, whole columns or whole rows; trimmed at both ends.
std::optional<Area> parse_area(std::string_view text);

// 1 to 3 ASCII letters naming a column of at most 16,384; the zero-based column.
std::optional<std::uint32_t> parse_column_letters(std::string_view text);

}  // namespace tabrix_kern
