// The database functions (DGET, DSUM, DCOUNT, ...) and AGGREGATE, which
// reduce through one numbered routine, and the exclusive percentile.
//
// [SECTION] reductions
// [SECTION] database functions
// [SECTION] AGGREGATE

#include <cmath>
#include <optional>

#include "tabrix/kern/calc/criteria.hpp"
#include "tabrix/kern/functions/aggregation.hpp"
#include "tabrix/kern/functions/statistics.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern::functions {

// ---------------------------------------------------------------------------
// [SECTION] reductions
// ---------------------------------------------------------------------------

NumberResult percentile_exclusive(std::span<const double> numbers, double p) {
  // The position h counts from 1 in the sorted numbers. For 10, 20, 30, 40 and p = 0.25, h is
  // 1.25, so the result lies a quarter of the way from 10 to 20: 12.5.
  const double n = double(numbers.size());
  const double h = (n + 1) * p;
  // Written as a negated condition so that a NaN fails too. With no numbers h stays below 1 and is
  // refused, which keeps sorted[i - 1] within bounds.
  if (!(p > 0 && p < 1 && h >= 1 && h <= n)) return std::unexpected(ErrorCode::Num);
  std::vector<double> sorted = sorted_copy(numbers);
  auto i = std::size_t(std::floor(h));
  double lower = sorted[i - 1];
  // When h equals n there is no next element; the last one stands in and the fraction is 0.
  double upper = i < sorted.size() ? sorted[i] : sorted.back();
  return lower + (upper - lower) * (h - std::trunc(h));
}

// The numbers are those of AGGREGATE, and the database functions use 1 to 11 of them. Only cases
// 14 to 19 read k.
NumberResult aggregate_values(int number, std::span<const Value> values, double k) {
  // Counting comes before the error scan, so errors don't stop it: 2 skips them as not being
  // numbers, 3 counts them as not empty.
  if (number == 2 || number == 3) {
    double count = 0;
    for (const Value& v : values)
      if (number == 2 ? v.is_number() : !v.is_empty()) ++count;
    return count;
  }
  std::vector<double> xs;
  for (const Value& v : values) {
    // For the other reductions the first error in order becomes the result. Values that are
    // neither errors nor numbers are dropped.
    if (v.is_error()) return std::unexpected(v.as_error());
    if (v.is_number()) xs.push_back(v.as_number());
  }
  const double n = double(xs.size());
  switch (number) {
    case 1:
      // An average of nothing is a division by zero, while the maximum, minimum and product of
      // nothing below are 0.
      if (n == 0) return std::unexpected(ErrorCode::Div0);
      return *sum_of(xs) / n;
    // The empty case is answered before max_of is dereferenced; the next two cases follow the same
    // pattern.
    case 4: return n == 0 ? 0.0 : *max_of(xs);
    case 5: return n == 0 ? 0.0 : *min_of(xs);
    case 6: return n == 0 ? 0.0 : *product_of(xs);
    // The last argument separates the sample form (1) from the population form (0), here and for
    // the variances in cases 10 and 11.
    case 7: return standard_deviation(xs, 1);
    case 8: return standard_deviation(xs, 0);
    case 9: return sum_of(xs);
    case 10: return variance(xs, 1);
    case 11: return variance(xs, 0);
    // The median is the inclusive percentile at one half. percentile_inclusive and kth_value get a
    // sorted copy, whereas percentile_exclusive sorts for itself.
    case 12: return percentile_inclusive(sorted_copy(xs), 0.5);
    case 13: return mode_of(xs);
    case 14: return kth_value(sorted_copy(xs), k, true);
    case 15: return kth_value(sorted_copy(xs), k, false);
    case 16: return percentile_inclusive(sorted_copy(xs), k);
    case 17: {
      // The quartile is cut to a whole number first: 2.9 becomes 2 and asks for the 0.5
      // percentile.
      double q = std::trunc(k);
      if (!(q >= 0 && q <= 4)) return std::unexpected(ErrorCode::Num);
      return percentile_inclusive(sorted_copy(xs), q * 0.25);
    }
    case 18: return percentile_exclusive(xs, k);
    case 19: {
      double q = std::trunc(k);
      // Quartiles 0 and 4 would mean p = 0 or 1, which the exclusive percentile has no value for.
      if (!(q >= 1 && q <= 3)) return std::unexpected(ErrorCode::Num);
      return percentile_exclusive(xs, q * 0.25);
    }
    default: return std::unexpected(ErrorCode::Value);
  }
}

namespace {

Operand number_operand(NumberResult r) {
  if (!r) return error_operand(r.error());
  return finite_or_num(*r);
}

// ---------------------------------------------------------------------------
// [SECTION] database functions
// ---------------------------------------------------------------------------

// Numbers, texts and booleans of different kinds never match; texts ignore case.
bool header_equals(const Value& header, const Value& wanted) {
  // Kinds are compared first, so the number 1 doesn't match a header with the text "1".
  if (header.kind() != wanted.kind()) return false;
  return Value::compare(header, wanted) == 0;
}

// Has three outcomes: no field given (nullopt), an error, or a column counted from 0.
// select_field_values receives the optional as it is.
std::expected<std::optional<std::uint32_t>, ErrorCode> database_field(EvalContext& ctx, std::span<const Node> args,
                                                                      const ValueArray& database) {
  if (args.size() < 2 || args[1].kind() == NodeKind::Missing) return std::nullopt;
  Value field = to_scalar(ctx, evaluate(ctx, args[1]));
  if (field.is_error()) return std::unexpected(field.as_error());
  if (field.is_number()) {
    double x = field.as_number();
    // The negated test also refuses a NaN.
    if (!(x >= 1)) return std::unexpected(ErrorCode::Value);
    std::int64_t n = to_int64(x);
    // Compared in 64 bits before the narrowing below, so a huge field number can't wrap round to a
    // valid column. Field 1 is column 0.
    if (n > std::int64_t(database.cols)) return std::unexpected(ErrorCode::Value);
    return std::uint32_t(n - 1);
  }
  if (field.is_text()) {
    // Headers are the first row of the database. With duplicate headers the leftmost match wins.
    for (std::uint32_t c = 0; c < database.cols; ++c)
      if (header_equals(database.at(0, c), field)) return c;
  }
  return std::unexpected(ErrorCode::Value);
}

// Kind is the reduction number passed to aggregate_values; 0 is not one of them and marks DGET.
template <int Kind>
Operand fn_database(EvalContext& ctx, std::span<const Node> args) {
  ArrayPtr database = to_array(ctx, evaluate(ctx, args[0]));
  // Without a third argument the criteria are a single empty cell.
  ArrayPtr criteria = args.size() >= 3 ? to_array(ctx, evaluate(ctx, args[2])) : ValueArray::single(Value());
  auto field = database_field(ctx, args, *database);
  if (!field) return error_operand(field.error());
  CriteriaTable table = build_criteria_table(*criteria, *database);
  // Rows start at 1 because row 0 holds the headers.
  std::vector<Value> values = select_field_values(*database, table, *field, 1, database->rows);
  if (Kind == 0) {
    // DGET wants exactly one matching value: none gives #VALUE!, several give #NUM!.
    if (values.empty()) return error_operand(ErrorCode::Value);
    if (values.size() > 1) return error_operand(ErrorCode::Num);
    return values.front();
  }
  // The kinds bound below stop at 11 and don't read k, so 0 is a filler.
  return number_operand(aggregate_values(Kind, values, 0));
}

// ---------------------------------------------------------------------------
// [SECTION] AGGREGATE
// ---------------------------------------------------------------------------

bool holds_subtotal_formula(const CellContent& content) {
  const Formula* f = content.formula();
  if (!f) return false;
  // Keeps the text alive while the view on the next line points into it.
  const SharedText shown = f->text();
  const std::string_view text = shown.view();
  // A match anywhere in the formula counts, so 1+SUBTOTAL(9,A1:A3) is left out as well. The search
  // is case-sensitive.
  return text.find("SUBTOTAL(") != std::string_view::npos || text.find("AGGREGATE(") != std::string_view::npos;
}

Operand fn_aggregate(EvalContext& ctx, std::span<const Node> args) {
  auto number_arg = eval_number(ctx, args[0]);
  if (!number_arg) return error_operand(number_arg.error());
  std::int64_t number = to_int64(*number_arg);
  std::int64_t options = 0;
  if (args.size() > 1 && args[1].kind() != NodeKind::Missing) {
    auto o = eval_number(ctx, args[1]);
    if (!o) return error_operand(o.error());
    options = to_int64(*o);
  }
  // Checked before any data is evaluated. It also makes the later narrowing of number to int
  // lossless.
  if (number < 1 || number > 19 || options < 0 || options > 7) return error_operand(ErrorCode::Value);
  double k = 0;
  // The size test is needed because subspan past the end is undefined.
  std::span<const Node> data = args.size() > 2 ? args.subspan(2) : std::span<const Node>();
  // From 14 on, the fourth argument is k and not data, so the data is cut down to the third
  // argument alone.
  if (number >= 14) {
    if (args.size() > 3) {
      auto kv = eval_number(ctx, args[3]);
      if (!kv) return error_operand(kv.error());
      k = *kv;
    }
    data = data.subspan(0, std::min<std::size_t>(data.size(), 1));
  }
  // Options 0 to 3 leave out nested subtotals; 2, 3, 6 and 7 leave out errors. Option 3 thus
  // applies all three filters and option 4 none.
  const bool skip_subtotals = options <= 3;
  const bool skip_errors = options == 2 || options == 3 || options == 6 || options == 7;
  // The odd options also leave out rows hidden on their sheet.
  const bool skip_hidden = options % 2 == 1;
  std::vector<Value> values;
  // Errors have to be dropped here, since aggregate_values would return the first one it meets.
  auto take = [&](const Value& v) {
    if (!(skip_errors && v.is_error())) values.push_back(v);
  };
  for (const Node& arg : data) {
    Operand operand = evaluate(ctx, arg);
    if (const RefOperand* ref = operand.ref()) {
      // Stays null for a sheet number outside the workbook; the two row and formula filters are
      // then skipped.
      const Sheet* sheet = ref->sheet < ctx.workbook.sheets.size() ? &ctx.workbook.sheets[ref->sheet] : nullptr;
      for_each_filled_value(ctx, ref->sheet, ref->area, [&](std::uint32_t r, std::uint32_t c, const Value& v) {
        // Left-out cells return true just like taken ones, so the callback never asks for an early
        // end.
        if (sheet && skip_hidden && sheet->hidden_rows.contains(r)) return true;
        if (sheet && skip_subtotals && holds_subtotal_formula(sheet->content_at(r, c))) return true;
        take(v);
        return true;
      });
      continue;
    }
    // Values of an array have no sheet row and no formula behind them, so the error filter is the
    // one that applies.
    ArrayPtr array = to_array(ctx, operand);
    for (const Value& v : array->values) take(v);
  }
  return number_operand(aggregate_values(int(number), values, k));
}

// The template numbers must stay in step with the cases of aggregate_values; DSUM, for instance,
// is case 9.
constexpr Binding kHandlers[] = {
    {"DGET", fn_database<0>},
    {"DAVERAGE", fn_database<1>},
    {"DCOUNT", fn_database<2>},
    {"DCOUNTA", fn_database<3>},
    {"DMAX", fn_database<4>},
    {"DMIN", fn_database<5>},
    {"DPRODUCT", fn_database<6>},
    {"DSTDEV", fn_database<7>},
    {"DSTDEVP", fn_database<8>},
    {"DSUM", fn_database<9>},
    {"DVAR", fn_database<10>},
    {"DVARP", fn_database<11>},
    {"AGGREGATE", fn_aggregate},
};

}  // namespace

std::span<const Binding> database_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
