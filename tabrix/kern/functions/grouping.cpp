// GROUPBY and PIVOTBY: rows grouped by key columns, a callable applied to
// each group's values column by column, with optional header, total rows
// and sorting.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/sort.hpp"
#include "tabrix/kern/input/coerce.hpp"
#include "tabrix/kern/functions/callable.hpp"
#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/functions/lookup.hpp"

namespace tabrix_kern::functions {

SharedText group_total_label() {
  // German leaves the switch and shares the final return, which also answers for a language value
  // outside the listed ones.
  switch (ui_language()) {
    case UiLanguage::English: return SharedText("Total");
    case UiLanguage::Turkish: return SharedText("Toplam");
    case UiLanguage::Polish: return SharedText("Suma");
    case UiLanguage::German: break;
  }
  return SharedText("Gesamt");
}

namespace {

using Row = std::vector<Value>;

// An argument left blank between separators is a Missing node and counts as omitted, just like one
// past the end of the list.
bool present(std::span<const Node> args, std::size_t i) { return i < args.size() && args[i].kind() != NodeKind::Missing; }
ArrayPtr array_arg(EvalContext& ctx, const Node& node) { return to_array(ctx, evaluate(ctx, node)); }

// A truncated whole number, or the default when omitted.
std::expected<std::int64_t, ErrorCode> whole_arg(EvalContext& ctx, std::span<const Node> args, std::size_t i,
                                                 std::int64_t fallback) {
  if (!present(args, i)) return fallback;
  auto x = eval_number(ctx, args[i]);
  if (!x) return std::unexpected(x.error());
  return to_int64(*x);
}

// Given: 0 to 3. Omitted: 3 when the values start with a text over a number.
std::expected<std::int64_t, ErrorCode> field_headers(EvalContext& ctx, std::span<const Node> args, std::size_t i,
                                                     const ValueArray& values) {
  // Modes 1 and 3 make selected_rows skip the first row; fn_groupby prints that row again only for
  // 3.
  if (present(args, i)) {
    auto mode = whole_arg(ctx, args, i, 0);
    if (!mode) return mode;
    if (*mode < 0 || *mode > 3) return std::unexpected(ErrorCode::Value);
    return mode;
  }
  // Only the first column's top two cells decide, for example a text "Sales" above the number 120.
  // The row count is tested first so that row 1 exists.
  if (values.rows >= 2 && values.cols >= 1 && values.at_ref(0, 0).kind() == ValueKind::Text &&
      values.at_ref(1, 0).kind() == ValueKind::Number)
    return 3;
  return 0;
}

// The rows left after the header row and the filter.
std::vector<std::uint32_t> selected_rows(EvalContext& ctx, std::span<const Node> args, std::size_t filter_index,
                                         std::uint32_t rows, std::int64_t mode) {
  std::optional<ArrayPtr> filter;
  if (present(args, filter_index)) filter = array_arg(ctx, args[filter_index]);
  std::vector<std::uint32_t> selected;
  for (std::uint32_t r = (mode == 1 || mode == 3) ? 1 : 0; r < rows; ++r) {
    if (filter) {
      // The filter is read as a flat list indexed by the original row number, so its first entry
      // belongs to the header row even when that row is skipped. Rows beyond its end are dropped.
      if (r >= (*filter)->values.size()) continue;
      auto truth = value_to_bool((*filter)->values[r]);
      // A filter entry that cannot be read as a truth value drops its row and raises no error.
      if (!truth || !*truth) continue;
    }
    selected.push_back(r);
  }
  return selected;
}

// The key is a copy of the first member's key cells. Members are row numbers in the order
// group_rows received them, which is also the order the callable sees the values in.
struct Group {
  Row key;
  std::vector<std::uint32_t> members;
};

// Each row joins the first group, in list order, whose key it matches. Keys
// without empty values go through a hash; an empty value matches 0, "" and
// FALSE, which do not match one another, so groups and rows holding one are
// compared one by one.
std::vector<Group> group_rows(const ValueArray& keys, std::span<const std::uint32_t> rows,
                              std::vector<std::uint32_t>& group_of) {
  std::vector<Group> groups;
  std::vector<std::size_t> with_empty;
  std::unordered_map<std::string, std::size_t> by_key;
  // Rows that were not selected keep 0, the same number as the first group, so an entry means
  // something only for a row in the list.
  group_of.assign(keys.rows, 0);
  auto matches = [&](std::span<const Value> row, const Row& key) {
    for (std::size_t i = 0; i < row.size() && i < key.size(); ++i)
      if (!lookup_equal(row[i], key[i])) return false;
    return true;
  };
  for (std::uint32_t r : rows) {
    std::span<const Value> row = keys.row(r);
    std::string hash;
    bool hashed = true;
    // After the first value that append_value_key refuses, the rest are skipped and the partial
    // text is never used as a key.
    for (const Value& v : row) hashed = hashed && append_value_key(hash, v);
    std::optional<std::size_t> match;
    if (hashed) {
      if (auto it = by_key.find(hash); it != by_key.end()) match = it->second;
      // with_empty is in ascending order, so the search can stop once it passes the group found by
      // hash. If the hash finds group 5 and with_empty holds 2 and 7, group 2 is compared and may
      // take the row, while 7 ends the loop.
      for (std::size_t g : with_empty) {
        if (match && g > *match) break;
        if (matches(row, groups[g].key)) {
          match = g;
          break;
        }
      }
    } else {
      // A row without a usable hash has to be compared with every group from the start, hashed
      // ones included, to find the first match.
      for (std::size_t g = 0; g < groups.size() && !match; ++g)
        if (matches(row, groups[g].key)) match = g;
    }
    if (!match) {
      // A group's number is its index, and it is registered in exactly one of the two indexes.
      // Later rows depend on that to find it.
      match = groups.size();
      groups.push_back({Row(row.begin(), row.end()), {}});
      if (hashed) by_key.emplace(std::move(hash), *match);
      else with_empty.push_back(*match);
    }
    groups[*match].members.push_back(r);
    group_of[r] = std::uint32_t(*match);
  }
  return groups;
}

// Holds references only, so it must not outlive the arrays and the callable of the handler that
// builds it.
struct Aggregator {
  EvalContext& ctx;
  const ValueArray& values;
  const LambdaPtr& callable;

  // One cell per value column over the rows; empty cells for no rows.
  void append(std::span<const std::uint32_t> rows, Row& out) const {
    for (std::uint32_t j = 0; j < values.cols; ++j) {
      // The callable is not run on nothing. PIVOTBY gets here for a row and column group that
      // share no data row.
      if (rows.empty()) {
        out.emplace_back();
        continue;
      }
      std::vector<Value> column;
      column.reserve(rows.size());
      for (std::uint32_t r : rows) column.push_back(values.at_ref(r, j));
      ArrayPtr slice = ValueArray::make(std::uint32_t(rows.size()), 1, std::move(column));
      // The callable is given a one-column array even for a single row, and its result is reduced
      // to one cell so that all rows keep the same width.
      out.push_back(lambda_result_value(ctx, apply_lambda(ctx, callable, {Operand(slice)})));
    }
  }
};

// Rows sorted by the one-based column |order| (0 counts as the first),
// descending for a negative order, ties by the whole row; stable.
void sort_by_order(std::vector<Row>& rows, std::int64_t order) {
  // Negated as unsigned because the smallest 64-bit integer has no positive counterpart. An order
  // of -3 gives magnitude 3, so column index 2, descending.
  std::uint64_t magnitude = order < 0 ? std::uint64_t(0) - std::uint64_t(order) : std::uint64_t(order);
  std::uint64_t column = magnitude == 0 ? 0 : magnitude - 1;
  bool descending = order < 0;
  stable_sort(rows, [&](const Row& a, const Row& b) { return compare_group_rows(a, b, column, descending) < 0; });
}

ArrayPtr to_result(const std::vector<Row>& rows) {
  std::vector<Value> values;
  // The width comes from the first row, so all rows must be equally wide or the cells would shift.
  std::uint32_t cols = rows.empty() ? 0 : std::uint32_t(rows.front().size());
  values.reserve(rows.size() * cols);
  for (const Row& row : rows) values.insert(values.end(), row.begin(), row.end());
  return ValueArray::make(std::uint32_t(rows.size()), cols, std::move(values));
}

Row label_row(std::uint32_t key_columns) {
  Row row;
  row.push_back(Value::text(group_total_label()));
  for (std::uint32_t i = 1; i < key_columns; ++i) row.emplace_back();
  return row;
}

// Settings are checked before the filter is read and the callable runs. The finished rows are then
// sorted before total and header are added, which keeps those two out of the sort.
Operand fn_groupby(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr keys = array_arg(ctx, args[0]);
  ArrayPtr values = array_arg(ctx, args[1]);
  if (keys->rows != values->rows) return error_operand(ErrorCode::Value);
  auto callable = lambda_argument(ctx, args[2], 1);
  if (!callable) return error_operand(callable.error());
  auto mode = field_headers(ctx, args, 3, *values);
  if (!mode) return error_operand(mode.error());
  auto total = whole_arg(ctx, args, 4, 1);
  if (!total) return error_operand(total.error());
  auto order = whole_arg(ctx, args, 5, 1);
  if (!order) return error_operand(order.error());
  std::uint64_t magnitude = *order < 0 ? std::uint64_t(0) - std::uint64_t(*order) : std::uint64_t(*order);
  // Sorting may use a key or a value column, counted across both: with two key columns and one
  // value column, 1 to 3 and -1 to -3 are allowed.
  if (*order == 0 || magnitude > std::uint64_t(keys->cols) + values->cols) return error_operand(ErrorCode::Value);

  std::vector<std::uint32_t> selected = selected_rows(ctx, args, 6, keys->rows, *mode);
  std::vector<std::uint32_t> group_of;
  std::vector<Group> groups = group_rows(*keys, selected, group_of);
  const Aggregator aggregate{ctx, *values, *callable};
  std::vector<Row> rows;
  rows.reserve(groups.size() + 2);
  for (const Group& g : groups) {
    Row row = g.key;
    // The results follow the key cells in the same row, and the sort order counts its columns in
    // that sequence.
    aggregate.append(g.members, row);
    rows.push_back(std::move(row));
  }
  sort_by_order(rows, *order);
  if (*total != 0) {
    Row row = label_row(keys->cols);
    // The total runs the callable over all selected rows, not over the group results, so an
    // average stays the average of the data.
    aggregate.append(selected, row);
    // The sign of the setting chooses the place: positive below the groups, negative above them.
    if (*total > 0) rows.push_back(std::move(row));
    else rows.insert(rows.begin(), std::move(row));
  }
  // Inserted last so that the header also stands above a total placed on top.
  if (*mode == 3) {
    Row header(keys->row(0).begin(), keys->row(0).end());
    header.insert(header.end(), values->row(0).begin(), values->row(0).end());
    rows.insert(rows.begin(), std::move(header));
  }
  if (rows.empty()) return error_operand(ErrorCode::Calc);
  return to_result(rows);
}

Operand fn_pivotby(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr keys = array_arg(ctx, args[0]);
  ArrayPtr col_keys = array_arg(ctx, args[1]);
  ArrayPtr values = array_arg(ctx, args[2]);
  if (keys->rows != values->rows || col_keys->rows != values->rows) return error_operand(ErrorCode::Value);
  auto callable = lambda_argument(ctx, args[3], 1);
  if (!callable) return error_operand(callable.error());
  auto mode = field_headers(ctx, args, 4, *values);
  if (!mode) return error_operand(mode.error());
  std::int64_t setting[4] = {};  // row total, row sort, column total, column sort
  // Arguments 5 to 8 share the default 1, which means totals shown and ascending order.
  for (std::size_t i = 0; i < 4; ++i) {
    auto x = whole_arg(ctx, args, 5 + i, 1);
    if (!x) return error_operand(x.error());
    setting[i] = *x;
  }
  const std::int64_t row_total = setting[0], row_order = setting[1], col_total = setting[2], col_order = setting[3];

  std::vector<std::uint32_t> selected = selected_rows(ctx, args, 9, keys->rows, *mode);
  std::vector<std::uint32_t> row_group_of, col_group_of;
  // Both groupings use the same selected rows, so every member of a row group also belongs to
  // exactly one column group.
  std::vector<Group> row_groups = group_rows(*keys, selected, row_group_of);
  std::vector<Group> col_groups = group_rows(*col_keys, selected, col_group_of);
  auto sort_groups = [](std::vector<Group>& groups, std::int64_t order) {
    std::uint64_t magnitude = order < 0 ? std::uint64_t(0) - std::uint64_t(order) : std::uint64_t(order);
    std::uint64_t column = magnitude == 0 ? 0 : magnitude - 1;
    bool descending = order < 0;
    stable_sort(groups, [&](const Group& a, const Group& b) {
      return compare_group_rows(a.key, b.key, column, descending) < 0;
    });
  };
  // Groups are sorted by their keys before anything is aggregated, whereas GROUPBY sorts finished
  // rows and can therefore order by a result.
  sort_groups(row_groups, row_order);
  sort_groups(col_groups, col_order);
  // Group numbers after sorting, for the membership test of each cell.
  std::vector<std::uint32_t> col_rank(keys->rows, 0);
  // The numbers in col_group_of date from before the sort, so each row's column group is recorded
  // again in its final order.
  for (std::size_t g = 0; g < col_groups.size(); ++g)
    for (std::uint32_t r : col_groups[g].members) col_rank[r] = std::uint32_t(g);

  const Aggregator aggregate{ctx, *values, *callable};
  const std::uint32_t key_cols = keys->cols, value_cols = values->cols;
  std::vector<Row> rows;
  // One header row per column of the column keys, with each key cell repeated over the value
  // columns. Groups 2023 and 2024 with two value columns give 2023, 2023, 2024, 2024, then the
  // label twice if there is a column total.
  for (std::uint32_t i = 0; i < col_keys->cols; ++i) {
    Row header(key_cols, Value());
    for (const Group& g : col_groups)
      for (std::uint32_t j = 0; j < value_cols; ++j) header.push_back(g.key[i]);
    if (col_total != 0)
      for (std::uint32_t j = 0; j < value_cols; ++j)
        header.push_back(i == 0 ? Value::text(group_total_label()) : Value());
    rows.push_back(std::move(header));
  }
  // One bucket per column group, shared by all output rows and cleared for each, so their memory
  // is reused.
  std::vector<std::vector<std::uint32_t>> buckets(col_groups.size());
  auto data_row = [&](Row row, std::span<const std::uint32_t> members) {
    for (auto& b : buckets) b.clear();
    // Splits one row group's members by column group. Appending the buckets in order lines the
    // cells up with the header.
    for (std::uint32_t r : members) buckets[col_rank[r]].push_back(r);
    for (const auto& bucket : buckets) aggregate.append(bucket, row);
    if (col_total != 0) aggregate.append(members, row);
    return row;
  };
  for (const Group& g : row_groups) rows.push_back(data_row(g.key, g.members));
  if (row_total != 0) {
    // The total row takes the same path with all selected rows as members, so its last cells
    // become the grand total when column totals are on.
    Row total = data_row(label_row(key_cols), selected);
    // A negative setting places the total directly under the header rows, of which there are
    // col_keys->cols.
    if (row_total > 0) rows.push_back(std::move(total));
    else rows.insert(rows.begin() + col_keys->cols, std::move(total));
  }
  // Reached only when there are no column keys to make a header, no groups and no total row.
  if (rows.empty()) return error_operand(ErrorCode::Calc);
  return to_result(rows);
}

constexpr Binding kHandlers[] = {
    {"GROUPBY", fn_groupby},
    {"PIVOTBY", fn_pivotby},
};

}  // namespace

std::span<const Binding> grouping_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
