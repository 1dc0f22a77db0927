#pragma once
// Fill series and sorting: the two edits that rearrange cells of one sheet.
// fill_series extends a block of source cells into a larger target,
// continuing numbers, dates, month and weekday names and numbered texts and
// copying the rest with formulas moved; sort_range orders the rows of a block
// by one column with a stable merge sort.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// The six name lists, searched in this order.
enum class NameList : std::uint8_t {
  GermanMonths = 0,
  GermanMonthsShort,
  EnglishMonths,
  GermanWeekdays,
  GermanWeekdaysShort,
  EnglishWeekdays,
};

namespace series {
struct Linear {
  double base = 0;
  double step = 0;
  friend bool operator==(const Linear&, const Linear&) = default;
};
struct TextNumber {
  std::string prefix;
  std::int64_t number = 0;
  friend bool operator==(const TextNumber&, const TextNumber&) = default;
};
struct Cyclic {
  NameList list = NameList::GermanMonths;
  std::size_t position = 0;
  friend bool operator==(const Cyclic&, const Cyclic&) = default;
};
}  // namespace series

using FillSeries = std::variant<series::Linear, series::TextNumber, series::Cyclic>;

// The cells of one lane, in fill order. A single number continues as a series
// of days only under a number format of the date kind.
std::optional<FillSeries> detect_fill_series(const std::vector<SheetCell>& cells);

// The value at step k (negative: backward) of a lane of `source_count` cells.
// A text number whose counter would leave the 64-bit range has no value:
// callers copy the source cell instead of wrapping around.
std::optional<Value> fill_series_value(const FillSeries& series, std::int64_t k, std::size_t source_count);

// The target contains the source and extends it in one direction; every
// target position is written. Lanes without a stored source cell clear
// their targets (costing what is stored there), the formats of whole rows
// filled down (whole columns filled across) are filled as the lines'
// formats; a fill that would still write more than kMaxAreaEditCells
// cells changes nothing and gives the message that says so.
std::expected<void, std::string> fill_series(Workbook& workbook, std::size_t sheet, const Area& source,
                                             const Area& target);

// Digits with an optional sign and nothing else, in the signed 64-bit range.
std::optional<std::int64_t> parse_integer_text(std::string_view text);

// Sorts the data rows of the area (below the heading row when there is one)
// by the computed value in `key_col`: empty keys last in both directions,
// others by Value::compare, ties in their old order. Formulas are moved with
// their rows; nothing outside the area's columns moves.
void sort_range(Workbook& workbook, std::size_t sheet, const Area& area, std::uint32_t key_col, bool ascending,
                bool has_heading, const ComputedValues& computed);

// One key of a sort: a column and its direction.
struct SortColumn {
  std::uint32_t col = 0;
  bool ascending = true;
};
// The same by several keys at once: by the first, rows it finds equal by the
// second, and so on; the rows move once.
void sort_range(Workbook& workbook, std::size_t sheet, const Area& area, const std::vector<SortColumn>& keys,
                bool has_heading, const ComputedValues& computed);

}  // namespace tabrix_kern
