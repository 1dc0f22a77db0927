#include "tabrix/kern/workbook/fill.hpp"

#include "shared/platform/large_buffer.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <tuple>
#include <iterator>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"
#include "tabrix/kern/workbook/area_edits.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/stable_sort.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] name lists
// ---------------------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 12> kGermanMonths = {"Januar",  "Februar", "März",     "April",
                                                            "Mai",     "Juni",    "Juli",     "August",
                                                            "September", "Oktober", "November", "Dezember"};
constexpr std::array<std::string_view, 12> kGermanMonthsShort = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                                                 "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
constexpr std::array<std::string_view, 12> kEnglishMonths = {"January", "February", "March",     "April",
                                                             "May",     "June",     "July",      "August",
                                                             "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kGermanWeekdays = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                                             "Freitag", "Samstag",  "Sonntag"};
constexpr std::array<std::string_view, 7> kGermanWeekdaysShort = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
constexpr std::array<std::string_view, 7> kEnglishWeekdays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                              "Friday", "Saturday", "Sunday"};

std::span<const std::string_view> name_list(NameList list) {
  switch (list) {
    case NameList::GermanMonths: return kGermanMonths;
    case NameList::GermanMonthsShort: return kGermanMonthsShort;
    case NameList::EnglishMonths: return kEnglishMonths;
    case NameList::GermanWeekdays: return kGermanWeekdays;
    case NameList::GermanWeekdaysShort: return kGermanWeekdaysShort;
    case NameList::EnglishWeekdays: return kEnglishWeekdays;
  }
  return kGermanMonths;
}

}  // namespace

std::optional<std::int64_t> parse_integer_text(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate as a negative number so that the smallest value fits.
  std::int64_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    if (__builtin_mul_overflow(n, 10, &n) || __builtin_sub_overflow(n, ch - '0', &n)) return std::nullopt;
  }
  if (negative) return n;
  if (n == INT64_MIN) return std::nullopt;
  return -n;
}

// ---------------------------------------------------------------------------
// [SECTION] series
// ---------------------------------------------------------------------------

std::optional<FillSeries> detect_fill_series(const std::vector<SheetCell>& cells) {
  if (cells.empty()) return std::nullopt;
  for (const auto& cell : cells) {
    if (cell.content.is_formula()) return std::nullopt;
  }
  bool all_numbers = true;
  for (const auto& cell : cells) all_numbers = all_numbers && cell.content.value().is_number();
  const std::size_t count = cells.size();
  if (all_numbers) {
    double first = cells.front().content.value().as_number();
    double last = cells.back().content.value().as_number();
    if (count >= 2) return series::Linear{last, (last - first) / double(count - 1)};
    const auto& code = cells.front().style->number_format;
    if (code && number_format_kind(code->view()) == NumberFormatKind::Date) return series::Linear{first, 1.0};
    return std::nullopt;
  }
  const Value& last = cells.back().content.value();
  if (!last.is_text()) return std::nullopt;
  std::string_view text = last.as_text();
  for (std::uint8_t l = 0; l <= std::uint8_t(NameList::EnglishWeekdays); ++l) {
    auto entries = name_list(NameList(l));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (platform::equal_ignoring_ascii_case(text, entries[i])) return series::Cyclic{NameList(l), i};
    }
  }
  if (count == 1) {
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    if (start > 0 && start < text.size()) {
      if (auto n = parse_integer_text(text.substr(start))) {
        return series::TextNumber{std::string(text.substr(0, start)), *n};
      }
    }
  }
  return std::nullopt;
}

std::optional<Value> fill_series_value(const FillSeries& series, std::int64_t k, std::size_t source_count) {
  if (const auto* linear = std::get_if<series::Linear>(&series)) {
    double steps = k >= 0 ? double(k) : double(k) - double(source_count - 1);
    return Value::number(linear->base + steps * linear->step);
  }
  if (const auto* cyclic = std::get_if<series::Cyclic>(&series)) {
    auto entries = name_list(cyclic->list);
    std::int64_t len = std::int64_t(entries.size());
    std::int64_t at = (std::int64_t(cyclic->position % entries.size()) + k % len + len) % len;
    return Value::text(SharedText(entries[std::size_t(at)]));
  }
  const auto& numbered = std::get<series::TextNumber>(series);
  std::int64_t n;
  if (__builtin_add_overflow(numbered.number, k, &n)) return std::nullopt;
  return Value::text(SharedText(numbered.prefix + std::to_string(n)));
}

// ---------------------------------------------------------------------------
// [SECTION] fill_series
// ---------------------------------------------------------------------------

std::expected<void, std::string> fill_series(Workbook& workbook, std::size_t sheet_index, const Area& source,
                                             const Area& target) {
  Sheet& sheet = workbook.sheets[sheet_index];
  const bool vertical = (source.c1 - source.c0) == (target.c1 - target.c0);
  const bool backward = vertical ? target.r0 < source.r0 : target.c0 < source.c0;
  const std::uint32_t lanes_first = vertical ? source.c0 : source.r0;
  const std::uint32_t lanes_last = vertical ? source.c1 : source.r1;
  const std::uint32_t along_first = vertical ? source.r0 : source.c0;
  const std::uint32_t along_last = vertical ? source.r1 : source.c1;
  const std::size_t count = std::size_t(along_last - along_first) + 1;

  // Target positions along the lane, in k order.
  std::int64_t k_count;
  if (backward) {
    std::uint32_t first = vertical ? target.r0 : target.c0;
    k_count = std::int64_t(along_first) - std::int64_t(first);
  } else {
    std::uint32_t last = vertical ? target.r1 : target.c1;
    k_count = std::int64_t(last) - std::int64_t(along_last);
  }
  if (k_count <= 0) return {};
  auto to_along_of = [&](std::int64_t k) {
    return backward ? along_first - 1 - std::uint32_t(k) : along_last + 1 + std::uint32_t(k);
  };
  auto source_index = [&](std::int64_t k) {
    std::size_t index = std::size_t(k % std::int64_t(count));
    return backward ? count - 1 - index : index;
  };
  auto pos_of = [&](std::uint32_t lane, std::uint32_t along) {
    return vertical ? Pos{along, lane} : Pos{lane, along};
  };
  const std::uint32_t span_first = std::uint32_t(backward ? along_first - k_count : std::int64_t(along_last) + 1);
  const std::uint32_t span_last = std::uint32_t(backward ? std::int64_t(along_first) - 1 : along_last + k_count);

  // The formats of whole lines along the fill (the rows of a fill down over
  // whole rows) are filled like cells; where the target is not whole lines,
  // a source line's format is carried by cells of its own.
  StyleMap& lines = vertical ? sheet.row_styles : sheet.col_styles;
  const bool whole_lines = vertical ? target.c0 == 0 && target.c1 == kLastCol : target.r0 == 0 && target.r1 == kLastRow;
  bool source_lines_styled = false;
  for (std::uint64_t a = along_first; a <= along_last; ++a) source_lines_styled = source_lines_styled || lines.get(std::uint32_t(a));
  std::vector<std::uint32_t> styled_targets;  // target lines with a format of their own
  for (auto it = lines.lower_bound(span_first); it != lines.end() && it->first <= span_last; ++it)
    styled_targets.push_back(it->first);

  // Which lanes hold a stored source cell: those are written position by
  // position; the others clear their targets, costing what is stored there.
  std::vector<std::vector<SheetCell>> lane_cells;
  std::vector<std::uint32_t> active;
  std::uint64_t empty_lanes = 0;
  for (std::uint64_t lane = lanes_first; lane <= lanes_last; ++lane) {
    bool any_stored = false;
    if (vertical) {
      for_each_cell_in(sheet, Area{along_first, std::uint32_t(lane), along_last, std::uint32_t(lane)},
                       [&](const Pos&, const SheetCell&) { any_stored = true; });
    } else {
      for_each_cell_in(sheet, Area{std::uint32_t(lane), along_first, std::uint32_t(lane), along_last},
                       [&](const Pos&, const SheetCell&) { any_stored = true; });
    }
    if (any_stored || (source_lines_styled && !whole_lines)) active.push_back(std::uint32_t(lane));
    else ++empty_lanes;
  }
  // Line formats are bounded by the sheet's length; cells are counted.
  const std::uint64_t cost = active.size() * std::uint64_t(k_count) + (whole_lines ? 0 : empty_lanes * styled_targets.size());
  if (cost > kMaxAreaEditCells) return std::unexpected(area_too_large_message());

  if (whole_lines && (source_lines_styled || !styled_targets.empty()))
    for (std::int64_t k = 0; k < k_count; ++k) {
      const StyleRef* from = lines.get(along_first + std::uint32_t(source_index(k)));
      if (from)
        lines.insert_or_assign(to_along_of(k), *from);
      else
        lines.erase(to_along_of(k));
    }

  std::vector<std::pair<Pos, SheetCell>> out;
  // The targets of the lanes without stored source cells take their
  // sources' look: nothing of their own, or, where a target line has a
  // format its source line lacks, a cell with the source's.
  {
    std::size_t next = 0;
    auto clear_lanes = [&](std::uint32_t first, std::uint32_t last) {
      const Area span = vertical ? Area{span_first, first, span_last, last} : Area{first, span_first, last, span_last};
      for_each_cell_in(sheet, span, [&](const Pos& pos, const SheetCell&) {
        out.emplace_back(pos, SheetCell{CellContent(), sheet.base_style(pos.row, pos.col)});
      });
      if (whole_lines) return;
      for (std::uint32_t t : styled_targets) {
        const std::int64_t k = backward ? std::int64_t(along_first) - 1 - t : std::int64_t(t) - along_last - 1;
        const std::uint32_t from = along_first + std::uint32_t(source_index(k));
        for (std::uint64_t lane = first; lane <= last; ++lane) {
          const Pos at = pos_of(std::uint32_t(lane), from);
          out.emplace_back(pos_of(std::uint32_t(lane), t), SheetCell{CellContent(), sheet.base_style(at.row, at.col)});
        }
      }
    };
    std::uint64_t run = lanes_first;  // the first lane of the current run of empty ones
    for (std::uint64_t lane = lanes_first; lane <= std::uint64_t(lanes_last) + 1; ++lane) {
      const bool is_active = next < active.size() && active[next] == lane;
      if (lane > lanes_last || is_active) {
        if (run < lane) clear_lanes(std::uint32_t(run), std::uint32_t(lane - 1));
        run = lane + 1;
        if (is_active) ++next;
      }
    }
  }

  out.reserve(out.size() + std::size_t(active.size() * std::uint64_t(k_count)));
  for (std::uint32_t lane : active) {
    std::vector<SheetCell> cells;
    cells.reserve(count);
    for (std::uint32_t a = along_first; a <= along_last; ++a) {
      const Pos at = pos_of(lane, a);
      const SheetCell* cell = sheet.cell_at(at.row, at.col);
      cells.push_back(cell ? *cell : SheetCell{CellContent(), sheet.base_style(at.row, at.col)});
    }
    const auto series = detect_fill_series(cells);
    for (std::int64_t k = 0; k < k_count; ++k) {
      const std::size_t index = source_index(k);
      const SheetCell& from = cells[index];
      const std::uint32_t from_along = along_first + std::uint32_t(index);
      const std::uint32_t to_along = to_along_of(k);
      SheetCell cell{CellContent(), from.style};
      if (const Formula* formula = from.content.formula()) {
        std::int64_t drow = vertical ? std::int64_t(to_along) - from_along : 0;
        std::int64_t dcol = vertical ? 0 : std::int64_t(to_along) - from_along;
        cell.content = CellContent(formula->moved(drow, dcol));
      } else if (!series) {
        cell.content = from.content;
      } else if (auto value = fill_series_value(*series, backward ? -(k + 1) : k + 1, count)) {
        cell.content = CellContent(std::move(*value));
      } else {
        cell.content = from.content;  // the counter would overflow: copy rather than wrap
      }
      out.emplace_back(pos_of(lane, to_along), std::move(cell));
    }
  }
  put_cells(sheet, std::move(out));
  return {};
}

// ---------------------------------------------------------------------------
// [SECTION] sort_range
// ---------------------------------------------------------------------------

namespace {

// A sort key as two integers that order like Value::compare: the kind class
// first (empty always last, whatever the direction), then a number's total
// order bits, a text's rank among the block's lowered texts, a boolean.
struct KeyOrdinal {
  std::uint64_t ord;
  std::uint32_t at;  // offset of the row within the block
  std::uint8_t cls;
};

std::uint64_t number_ordinal(double x) {
  if (x == 0) x = 0;  // -0 and +0 compare equal
  auto bits = std::bit_cast<std::int64_t>(x);
  if (bits < 0) bits ^= 0x7FFFFFFFFFFFFFFFLL;
  return std::uint64_t(bits) ^ 0x8000000000000000ULL;
}

// A stable sort by (cls, ord): one counting pass per byte from the lowest,
// skipping the bytes every item shares (most of them for small whole numbers).
void radix_sort(platform::LargeVector<KeyOrdinal>& items, platform::LargeVector<KeyOrdinal>& scratch) {
  constexpr int kPasses = 9;  // eight bytes of ord, then cls
  auto digit = [](const KeyOrdinal& item, int pass) -> std::size_t {
    return pass < 8 ? std::size_t((item.ord >> (8 * pass)) & 0xFF) : item.cls;
  };
  std::vector<std::array<std::size_t, 256>> counts(kPasses);
  for (auto& c : counts) c.fill(0);
  for (const KeyOrdinal& item : items) {
    for (int pass = 0; pass < kPasses; ++pass) ++counts[pass][digit(item, pass)];
  }
  for (int pass = 0; pass < kPasses; ++pass) {
    auto& c = counts[pass];
    if (std::find(c.begin(), c.end(), items.size()) != c.end()) continue;  // one digit for all
    std::size_t at = 0;
    for (std::size_t& n : c) at += std::exchange(n, at);
    for (const KeyOrdinal& item : items) scratch[c[digit(item, pass)]++] = item;
    items.swap(scratch);
  }
}

// The stable order of the rows (offsets into the block) for `keys`, with
// `key_values` holding each row's keys one after another. One stable pass
// per key from the last to the first gives the same order as comparing the
// keys in turn, with integer comparisons instead of value comparisons.
platform::LargeVector<std::uint32_t> sorted_row_order(const platform::LargeVector<Value>& key_values,
                                            const std::vector<SortColumn>& keys) {
  const std::size_t key_count = keys.size();
  const std::size_t row_count = key_values.size() / key_count;
  platform::LargeVector<std::uint32_t> order(row_count);
  for (std::size_t i = 0; i < row_count; ++i) order[i] = std::uint32_t(i);
  platform::LargeVector<KeyOrdinal> items(row_count);
  platform::LargeVector<KeyOrdinal> scratch(row_count);
  platform::LargeVector<std::uint64_t> ordinals(row_count);
  platform::LargeVector<std::uint8_t> classes(row_count);
  for (std::size_t j = key_count; j-- > 0;) {
    // Texts rank by their lowered form, lowered once each.
    std::vector<std::pair<std::string, std::uint32_t>> texts;
    for (std::size_t r = 0; r < row_count; ++r) {
      const Value& v = key_values[r * key_count + j];
      std::uint64_t ord = 0;
      std::uint8_t cls = 0;
      switch (v.kind()) {
        case ValueKind::Empty: cls = 4; break;
        case ValueKind::Number: ord = number_ordinal(v.as_number()); break;
        case ValueKind::Text:
          cls = 1;
          texts.emplace_back(lower_full(v.as_text()), std::uint32_t(r));
          break;
        case ValueKind::Bool: cls = 2; ord = v.as_bool() ? 1 : 0; break;
        case ValueKind::Error: cls = 3; break;
      }
      ordinals[r] = ord;
      classes[r] = cls;
    }
    if (!texts.empty()) {
      std::sort(texts.begin(), texts.end());
      std::uint64_t rank = 0;
      for (std::size_t t = 0; t < texts.size(); ++t) {
        if (t > 0 && texts[t].first != texts[t - 1].first) ++rank;
        ordinals[texts[t].second] = rank;
      }
    }
    const bool ascending = keys[j].ascending;
    for (std::size_t i = 0; i < row_count; ++i) {
      const std::uint32_t r = order[i];
      std::uint8_t cls = classes[r];
      std::uint64_t ord = ordinals[r];
      if (!ascending && cls != 4) {
        cls = std::uint8_t(3 - cls);
        ord = ~ord;
      }
      items[i] = KeyOrdinal{ord, r, cls};
    }
    radix_sort(items, scratch);
    for (std::size_t i = 0; i < row_count; ++i) order[i] = items[i].at;
  }
  return order;
}

}  // namespace

void sort_range(Workbook& workbook, std::size_t sheet_index, const Area& area, std::uint32_t key_col,
                bool ascending, bool has_heading, const ComputedValues& computed) {
  sort_range(workbook, sheet_index, area, std::vector<SortColumn>{{key_col, ascending}}, has_heading, computed);
}

void sort_range(Workbook& workbook, std::size_t sheet_index, const Area& area, const std::vector<SortColumn>& keys,
                bool has_heading, const ComputedValues& computed) {
  if (keys.empty()) return;
  const std::uint64_t first = std::uint64_t(area.r0) + (has_heading ? 1 : 0);
  if (first > area.r1) return;
  const std::uint32_t first_row = std::uint32_t(first);

  Sheet& sheet = workbook.sheets[sheet_index];
  // This sort is the last one now: what the file said of its last sort goes.
  sheet.file_settings.sort_state.reset();
  if (sheet.filter) sheet.filter->sort_state.reset();
  for (Table& table : sheet.tables)
    if (std::max(table.area.r0, area.r0) <= std::min(table.area.r1, area.r1) &&
        std::max(table.area.c0, area.c0) <= std::min(table.area.c1, area.c1))
      table.sort_state.reset();
  const Area data{first_row, area.c0, area.r1, area.c1};
  const std::size_t row_count = std::size_t(area.r1 - first_row) + 1;
  // Copies of the stored cells of the block in map order (read in one
  // sequential pass, 24 bytes a cell), with where each old row starts. The
  // sorted gather below then takes each row with one read at random instead
  // of a read of a pointer and another of the cell it points to.
  platform::LargeVector<std::pair<Pos, SheetCell>> block;
  block.reserve(std::min<std::uint64_t>(sheet.cells.size(), std::uint64_t(row_count) * (area.c1 - area.c0 + 1)));
  platform::LargeVector<std::size_t> row_start(row_count + 1, 0);
  for_each_cell_in(sheet, data, [&](const Pos& pos, const SheetCell& cell) {
    block.emplace_back(pos, cell);
    ++row_start[pos.row - first_row + 1];
  });
  for (std::size_t i = 1; i < row_start.size(); ++i) row_start[i] += row_start[i - 1];

  const std::size_t key_count = keys.size();
  platform::LargeVector<Value> key_values;
  key_values.reserve(row_count * key_count);
  for (std::size_t i = 0; i < row_count; ++i) {
    const auto r = std::uint32_t(first_row + i);
    for (const SortColumn& sort_key : keys) {
      const std::uint32_t key_col = sort_key.col;
      if (key_col < area.c0 || key_col > area.c1) {
        key_values.push_back(cell_value(computed, workbook, sheet_index, r, key_col));
        continue;
      }
      // The key as cell_value gives it, with the stored cell taken from the block.
      const Value* result = computed ? computed(CellKey{sheet_index, r, key_col}) : nullptr;
      Value key;
      if (result) {
        key = *result;
      } else {
        for (std::size_t k = row_start[i]; k < row_start[i + 1]; ++k) {
          if (block[k].first.col != key_col) continue;
          if (!block[k].second.content.is_formula()) key = block[k].second.content.value();
          break;
        }
      }
      key_values.push_back(std::move(key));
    }
  }
  // The old row (offset in the block) landing at each position.
  const platform::LargeVector<std::uint32_t> rows = sorted_row_order(key_values, keys);

  // The new cell at block index k, landing in row new_row; each is taken once.
  auto moved_cell = [&](std::size_t k, std::uint32_t new_row) {
    const std::uint32_t old_row = block[k].first.row;
    SheetCell cell = std::move(block[k].second);
    if (const Formula* formula = cell.content.formula(); formula && formula->has_tree() && new_row != old_row) {
      cell.content = CellContent(formula->moved(std::int64_t(new_row) - std::int64_t(old_row), 0));
    }
    return std::pair<Pos, SheetCell>(Pos{new_row, block[k].first.col}, std::move(cell));
  };
  // Where the cells of the row landing at position i sit in the block. Taken
  // in one simple loop, whose independent lookups the processor overlaps.
  platform::LargeVector<std::pair<std::size_t, std::size_t>> ranges(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::uint32_t at = rows[i];
    ranges[i] = {row_start[at], row_start[at + 1]};
  }
  // The gather below reads the cells in sorted order, that is at random:
  // ask for them a few rows ahead so the reads overlap.
  auto prefetch_ahead = [&](std::size_t i) {
    if (i + 32 < ranges.size() && ranges[i + 32].first < ranges[i + 32].second) {
      const char* row = reinterpret_cast<const char*>(&block[ranges[i + 32].first]);
      __builtin_prefetch(row, 1);
      __builtin_prefetch(row + 64, 1);
    }
  };

  // The moved cells of sorted rows [lo, hi) in order into `out`, on several
  // threads when there are many: the reads are at random, so the waits of
  // the threads overlap. Each thread takes cells of its own rows only.
  auto gather = [&](std::size_t lo, std::size_t hi, platform::LargeVector<std::pair<Pos, SheetCell>>& out) {
    std::vector<std::size_t> offset(hi - lo + 1, 0);
    for (std::size_t i = lo; i < hi; ++i) offset[i - lo + 1] = offset[i - lo] + (ranges[i].second - ranges[i].first);
    out.clear();
    out.resize(offset.back());
    auto run = [&](std::size_t from_row, std::size_t to_row) {
      for (std::size_t i = from_row; i < to_row; ++i) {
        prefetch_ahead(i);
        std::size_t at = offset[i - lo];
        for (std::size_t k = ranges[i].first; k < ranges[i].second; ++k) {
          out[at++] = moved_cell(k, first_row + std::uint32_t(i));
        }
      }
    };
    constexpr std::size_t kRowsPerThread = 8192;
    const std::size_t threads =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, (hi - lo) / kRowsPerThread + 1});
    if (threads < 2) {
      run(lo, hi);
      return;
    }
    std::vector<std::thread> workers;
    const std::size_t step = (hi - lo + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t) {
      const std::size_t a = std::min(hi, lo + t * step), b = std::min(hi, a + step);
      if (a >= b) continue;
      try {
        workers.emplace_back(run, a, b);
      } catch (const std::system_error&) {
        run(a, b);  // no thread to be had: this one does the work
      }
    }
    run(lo, std::min(hi, lo + step));
    for (auto& w : workers) w.join();
  };

  if (block.size() * 4 < sheet.cells.size()) {
    // A small block of a large sheet: change the cells in place.
    platform::LargeVector<std::pair<Pos, SheetCell>> sorted;
    gather(0, rows.size(), sorted);
    clear_range(workbook, sheet_index, data, true, true);
    for (auto& [pos, cell] : sorted) sheet.put_cell(pos.row, pos.col, std::move(cell));
    return;
  }

  // Otherwise the map is built anew, cheaper than a million erases and
  // inserts: rows above and below stay, each data row keeps its cells left
  // and right of the block and takes its sorted row's cells. Consecutive
  // parts of the rows are built on threads of their own and joined: the
  // sorted cells are read at random, and new leaves cost page faults, both
  // of which overlap on several threads.
  constexpr std::size_t kRowsPerPart = 16384;
  const std::size_t parts =
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, rows.size() / kRowsPerPart + 1});
  const std::size_t part_rows = (rows.size() + parts - 1) / parts;
  std::vector<CellMap::Builder> builders(parts);
  auto build_part = [&](std::size_t p) {
    const std::size_t lo = std::min(rows.size(), p * part_rows), hi = std::min(rows.size(), lo + part_rows);
    CellMap::Builder& out = builders[p];
    auto it = p == 0 ? sheet.cells.begin() : sheet.cells.lower_bound(Pos{first_row + std::uint32_t(lo), 0});
    const auto end = sheet.cells.end();
    if (p == 0) {
      for (; it != end && it->first.row < first_row; ++it) out.append(it->first, it->second);
    }
    for (std::size_t i = lo; i < hi; ++i) {
      prefetch_ahead(i);
      const std::uint32_t r = first_row + std::uint32_t(i);
      for (; it != end && it->first.row == r && it->first.col < area.c0; ++it) out.append(it->first, it->second);
      for (std::size_t k = ranges[i].first; k < ranges[i].second; ++k) {
        auto [pos, cell] = moved_cell(k, r);
        out.append(pos, std::move(cell));
      }
      while (it != end && it->first.row == r && it->first.col <= area.c1) ++it;
      for (; it != end && it->first.row == r; ++it) out.append(it->first, it->second);
    }
    if (p + 1 == parts) {
      for (; it != end; ++it) out.append(it->first, it->second);
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t p = 1; p < parts; ++p) {
    try {
      workers.emplace_back(build_part, p);
    } catch (const std::system_error&) {
      build_part(p);  // no thread to be had: this one does the work
    }
  }
  build_part(0);
  for (auto& w : workers) w.join();
  for (std::size_t p = 1; p < parts; ++p) builders[0].append_all(std::move(builders[p]));
  sheet.cells = builders[0].finish();
}

}  // namespace tabrix_kern
