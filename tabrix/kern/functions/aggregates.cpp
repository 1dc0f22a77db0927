// Aggregates and conditional aggregates: functions that reduce any number of
// arguments to one number. None is lifted; each returns one scalar.
//
// [SECTION] plain reductions
// [SECTION] counting
// [SECTION] SUMPRODUCT
// [SECTION] SUBTOTAL
// [SECTION] conditional aggregates

#include <algorithm>
#include <cmath>
#include <vector>

#include "tabrix/kern/calc/handlers.hpp"
#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/functions/statistics.hpp"

namespace tabrix_kern::functions {

// ---------------------------------------------------------------------------
// [SECTION] plain reductions
// ---------------------------------------------------------------------------

NumberResult sum_of(std::span<const double> xs) {
  // Minus zero is the neutral start: -0.0 + x keeps x exactly, even when x is itself -0.0, whereas
  // a start at 0.0 would turn a list of negative zeros into plain 0. An empty list gives -0.0.
  double sum = -0.0;
  for (double x : xs) sum += x;
  return sum;
}
// The empty list is caught first because 0/0 would otherwise give NaN. Dereferencing sum_of needs
// no test, since that function has no error path.
NumberResult average_of(std::span<const double> xs) {
  if (xs.empty()) return std::unexpected(ErrorCode::Div0);
  return *sum_of(xs) / double(xs.size());
}
// With no numbers the result is 0 rather than an error, and the check must come first: max_element
// would return end(), which may not be dereferenced. min_of follows the same rule.
NumberResult max_of(std::span<const double> xs) {
  if (xs.empty()) return 0.0;
  return *std::max_element(xs.begin(), xs.end());
}
NumberResult min_of(std::span<const double> xs) {
  if (xs.empty()) return 0.0;
  return *std::min_element(xs.begin(), xs.end());
}
NumberResult product_of(std::span<const double> xs) {
  double p = 1;
  for (double x : xs) p *= x;
  return p;
}

namespace {

using ListRule = NumberResult (*)(std::span<const double>);

// Turns a reduction's outcome into an operand. check_finite sends the number through
// finite_or_num, which matters for sums, products and squares that can overflow; callers that pick
// an existing value can switch it off and hand the number on as it is.
Operand result_operand(NumberResult r, bool check_finite = true) {
  if (!r) return error_operand(r.error());
  if (check_finite) return finite_or_num(*r);
  return Value::number(*r);
}

// One driver for the list reductions, with the rule fixed at compile time, so each table row gets
// its own instance. The flag A chooses collect_numbers_a over collect_numbers. An error found
// while collecting is returned before Rule runs.
template <ListRule Rule, bool A = false, bool CheckFinite = true>
Operand fn_reduce(EvalContext& ctx, std::span<const Node> args) {
  auto numbers = A ? collect_numbers_a(ctx, args) : collect_numbers(ctx, args);
  if (!numbers) return error_operand(numbers.error());
  return result_operand(Rule(*numbers), CheckFinite);
}

NumberResult sumsq_of(std::span<const double> xs) {
  double s = -0.0;
  for (double x : xs) s += x * x;
  return s;
}

// ---------------------------------------------------------------------------
// [SECTION] counting
// ---------------------------------------------------------------------------

// COUNT counts numbers anywhere and numeric texts and booleans given
// directly; COUNTA every value that is not empty. A LAMBDA argument ends the
// count with what was reached.
template <bool All>
double count_values(EvalContext& ctx, std::span<const Node> args) {
  double count = 0;
  for (const Node& arg : args) {
    auto stop = visit_operand_values(ctx, evaluate(ctx, arg), [&](const Value& v, bool from_ref) -> std::optional<ErrorCode> {
      // COUNTA takes errors too, as they are not empty; COUNT passes over them. Neither is ended
      // by one.
      if (All) {
        if (!v.is_empty()) ++count;
      } else if (v.is_number()) {
        ++count;
      } else if (!from_ref && v.is_bool()) {
        ++count;
      } else if (!from_ref && v.is_text() && parse_number_text(v.as_text())) {
        // Text counts here only when written as an argument. COUNT("12", TRUE, B1) with the text
        // "12" in B1 gives 2: the literal and the boolean count, the cell's text does not.
        ++count;
      }
      return std::nullopt;
    });
    // The callback itself never asks to stop, so a set stop comes from the visitor. Later
    // arguments are then not evaluated, and the count so far stands.
    if (stop) break;
  }
  return count;
}

template <bool All>
Operand fn_count(EvalContext& ctx, std::span<const Node> args) {
  return Value::number(count_values<All>(ctx, args));
}

// Counts blanks by subtraction: all positions of the argument less those holding something. Empty
// text is not added to filled and therefore counts as blank. For the array {1,"";2,3} total is 4,
// filled is 3 and the result 1. A plain scalar keeps the total of 1.
Operand fn_countblank(EvalContext& ctx, std::span<const Node> args) {
  Operand operand = evaluate(ctx, args[0]);
  double total = 1;
  if (const RefOperand* ref = operand.ref()) total = double(ref->cell_count());
  if (const ArrayPtr* array = operand.array()) total = double((*array)->rows) * double((*array)->cols);
  double filled = 0;
  visit_operand_values(ctx, operand, [&](const Value& v, bool) -> std::optional<ErrorCode> {
    if (!(v.is_text() && v.as_text().empty())) ++filled;
    return std::nullopt;
  });
  return Value::number(total - filled);
}

// ---------------------------------------------------------------------------
// [SECTION] SUMPRODUCT
// ---------------------------------------------------------------------------

Operand fn_sumproduct(EvalContext& ctx, std::span<const Node> args) {
  std::vector<ArrayPtr> arrays;
  arrays.reserve(args.size());
  for (const Node& arg : args) {
    arrays.push_back(to_array(ctx, evaluate(ctx, arg)));
    // The shape is compared as soon as an argument is evaluated, so a mismatch returns before
    // later arguments are looked at. Equal shapes are what allow one index i to address the same
    // position in all arrays below. At least one argument is needed for front().
    if (arrays.back()->rows != arrays.front()->rows || arrays.back()->cols != arrays.front()->cols)
      return error_operand(ErrorCode::Value);
  }
  double sum = 0;
  const std::size_t count = arrays.front()->values.size();
  for (std::size_t i = 0; i < count; ++i) {
    double product = 1;
    for (const ArrayPtr& a : arrays) {
      const Value& v = a->values[i];
      // Text and empty values zero the product, but the loop over the arrays goes on, so an error
      // at the same position in a later array still becomes the result. {1,2} with {3,"x"} gives
      // 1*3 + 0 = 3.
      switch (v.kind()) {
        case ValueKind::Number: product *= v.as_number(); break;
        case ValueKind::Bool: product *= v.as_bool() ? 1 : 0; break;
        case ValueKind::Error: return error_operand(v.as_error());
        default: product = 0; break;
      }
    }
    sum += product;
  }
  return finite_or_num(sum);  // an overflowing sum is #NUM!, as for SUM
}

// ---------------------------------------------------------------------------
// [SECTION] SUBTOTAL
// ---------------------------------------------------------------------------

// Whether a cell's formula holds a SUBTOTAL or AGGREGATE call: such cells are
// left out so that subtotals over subtotals do not count twice.
bool holds_subtotal(const CellContent& content) {
  const Formula* f = content.formula();
  if (!f) return false;
  // The view refers to text held by this object, so it is kept in a named local while both
  // searches run. The names are searched in their English spelling.
  const SharedText shown = f->text();
  const std::string_view text = shown.view();
  return text.find("SUBTOTAL(") != std::string_view::npos || text.find("AGGREGATE(") != std::string_view::npos;
}

// What one pass over the arguments gathers for all function codes. The error is kept beside the
// counts instead of ending the pass, because the two counting codes ignore it. counted grows
// together with numbers, so it equals the list's size.
struct SubtotalValues {
  std::vector<double> numbers;
  double counted = 0;  // COUNT
  double filled = 0;   // COUNTA
  std::optional<ErrorCode> error;
};

// Adds one value by SUBTOTAL's rules. A direct "5" adds 5 and TRUE adds 1, while a direct "abc"
// records #VALUE!; the same values read from cells raise filled alone. The first error recorded is
// kept, later ones are dropped.
void take_value(SubtotalValues& out, const Value& v, bool from_ref) {
  if (!v.is_empty()) ++out.filled;
  switch (v.kind()) {
    case ValueKind::Number:
      out.numbers.push_back(v.as_number());
      ++out.counted;
      break;
    case ValueKind::Text:
      if (!from_ref) {
        auto n = parse_number_text(v.as_text());
        if (n) {
          out.numbers.push_back(n->value);
          ++out.counted;
        } else if (!out.error) {
          out.error = ErrorCode::Value;
        }
      }
      break;
    case ValueKind::Bool:
      if (!from_ref) {
        out.numbers.push_back(v.as_bool() ? 1 : 0);
        ++out.counted;
      }
      break;
    case ValueKind::Error:
      if (!out.error) out.error = v.as_error();
      break;
    case ValueKind::Empty: break;
  }
}

Operand fn_subtotal(EvalContext& ctx, std::span<const Node> args) {
  auto number = eval_number(ctx, args[0]);
  if (!number) return error_operand(number.error());
  std::int64_t code = to_int64(*number);
  // Splits the code into a flag and a function number. 109 sets skip_hidden and leaves 9, the sum;
  // plain 9 leaves the flag off. The flag must be taken before the remainder overwrites code. A
  // negative code keeps its sign under % and fails the range check.
  bool skip_hidden = code % 1000 >= 100;
  code %= 100;
  if (code < 1 || code > 11) return error_operand(ErrorCode::Value);
  SubtotalValues values;
  for (const Node& arg : args.subspan(1)) {
    Operand operand = evaluate(ctx, arg);
    // Cells are walked here rather than through visit_operand_values because the skip rules need
    // the row and the cell's content, not just the value.
    if (const RefOperand* ref = operand.ref(); ref && ref->sheet < ctx.workbook.sheets.size()) {
      const Sheet& sheet = ctx.workbook.sheets[ref->sheet];
      for_each_filled_value(ctx, ref->sheet, ref->area, [&](std::uint32_t r, std::uint32_t c, const Value& v) {
        // A skipped cell leaves no trace in values: neither its number, its place in the counts
        // nor its error.
        if (skip_hidden && sheet.hidden_rows.contains(r)) return true;
        if (holds_subtotal(sheet.content_at(r, c))) return true;
        take_value(values, v, true);
        return true;
      });
      continue;
    }
    // A LAMBDA becomes a recorded #CALC! unless an earlier error stands, and the remaining
    // arguments are still read.
    if (operand.lambda()) {
      if (!values.error) values.error = ErrorCode::Calc;
      continue;
    }
    visit_operand_values(ctx, operand, [&](const Value& v, bool from_ref) -> std::optional<ErrorCode> {
      take_value(values, v, from_ref);
      return std::nullopt;
    });
  }
  // Both counts must be answered before the error check. Over cells holding 1, #N/A and "x", code
  // 2 gives 1, code 3 gives 3, and code 9 gives #N/A.
  if (code == 2) return Value::number(values.counted);
  if (code == 3) return Value::number(values.filled);
  if (values.error) return error_operand(*values.error);
  const std::vector<double>& xs = values.numbers;
  switch (code) {
    case 1: return result_operand(average_of(xs));
    case 4: return result_operand(max_of(xs));
    case 5: return result_operand(min_of(xs));
    case 6: return result_operand(product_of(xs));
    // The second argument is 1 for the sample forms (7 and 10) and 0 for the population forms (8
    // and 11).
    case 7: return result_operand(standard_deviation(xs, 1));
    case 8: return result_operand(standard_deviation(xs, 0));
    case 9: return result_operand(sum_of(xs));
    case 10: return result_operand(variance(xs, 1));
    case 11: return result_operand(variance(xs, 0));
  }
  return error_operand(ErrorCode::Value);
}

// ---------------------------------------------------------------------------
// [SECTION] conditional aggregates
// ---------------------------------------------------------------------------

enum class IfKind { Average, Max, Min };

// Covers both argument orders. The plural forms put the value range first and the criteria after
// it; AVERAGEIF puts range and criterion first and an optional value range third, passed as null
// when absent. With no match the average is #DIV/0!, the maximum and minimum 0.
template <IfKind Kind, bool Multi>
Operand fn_conditional(EvalContext& ctx, std::span<const Node> args) {
  std::vector<double> numbers = Multi ? handlers::matching_numbers(ctx, args.subspan(1), &args[0])
                                      : handlers::matching_numbers(ctx, args.subspan(0, 2),
                                                                   args.size() > 2 ? &args[2] : nullptr);
  switch (Kind) {
    case IfKind::Average: return result_operand(average_of(numbers));
    case IfKind::Max: return result_operand(max_of(numbers), false);
    case IfKind::Min: return result_operand(min_of(numbers), false);
  }
  return error_operand(ErrorCode::Value);
}

// Template arguments carry the differences between related functions: MAXA and MINA use the other
// collector and skip the finite check.
constexpr Binding kHandlers[] = {
    {"AVERAGE", fn_reduce<average_of>},
    {"AVERAGEA", fn_reduce<average_of, true>},
    {"MAX", fn_reduce<max_of>},
    {"MIN", fn_reduce<min_of>},
    {"MAXA", fn_reduce<max_of, true, false>},
    {"MINA", fn_reduce<min_of, true, false>},
    {"PRODUCT", fn_reduce<product_of>},
    {"SUMSQ", fn_reduce<sumsq_of>},
    {"COUNT", fn_count<false>},
    {"COUNTA", fn_count<true>},
    {"COUNTBLANK", fn_countblank},
    {"SUMPRODUCT", fn_sumproduct},
    {"SUBTOTAL", fn_subtotal},
    {"AVERAGEIF", fn_conditional<IfKind::Average, false>},
    {"AVERAGEIFS", fn_conditional<IfKind::Average, true>},
    {"MAXIFS", fn_conditional<IfKind::Max, true>},
    {"MINIFS", fn_conditional<IfKind::Min, true>},
};

}  // namespace

// The span refers to a constant table with static storage, so it stays valid for the whole run.
std::span<const Binding> aggregate_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
