// Expression evaluation, operand coercions and value visiting.
//
// [SECTION] arrays and operands
// [SECTION] coercions
// [SECTION] visiting values
// [SECTION] operators
// [SECTION] names and lambdas
// [SECTION] evaluate

#include "tabrix/kern/calc/eval.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/registry.hpp"
#include "tabrix/kern/input/coerce.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] arrays and operands
// ---------------------------------------------------------------------------

Value ValueArray::at(std::uint64_t r, std::uint64_t c) const {
  // Cells are stored row by row, so in a 2×3 array the element (1, 2) is at index 1 * 3 + 2 = 5.
  // The 64-bit parameters let a caller ask for a position outside the shape and get #N/A instead
  // of a wrapped index.
  if (r < rows && c < cols) return values[r * cols + c];
  return Value::error(ErrorCode::NA);
}

std::vector<Value> ValueArray::column(std::size_t c) const {
  std::vector<Value> out;
  // A column beyond the width gives an empty list, not a list of errors, so the result's length is
  // either `rows` or 0.
  if (c >= cols) return out;
  out.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) out.push_back(values[r * cols + c]);
  return out;
}

ArrayPtr ValueArray::make(std::uint32_t rows, std::uint32_t cols, std::vector<Value> values) {
  auto array = std::make_shared<ValueArray>();
  array->rows = rows;
  array->cols = cols;
  array->values = std::move(values);
  // This keeps the rule that `values` holds exactly rows × cols elements, which the indexing in
  // at() and column() relies on. A shorter list is filled up with empty values and a longer one is
  // cut. The cast comes before the multiplication so that the product is not formed in 32 bits.
  array->values.resize(std::size_t(rows) * cols);
  return array;
}

ArrayPtr ValueArray::single(Value value) {
  std::vector<Value> values;
  values.push_back(std::move(value));
  return make(1, 1, std::move(values));
}

ArrayPtr ValueArray::transpose(const ValueArray& array) {
  std::vector<Value> values;
  values.reserve(array.values.size());
  // Reading the source column by column yields the row order of the result: 1 2 3 / 4 5 6 is
  // pushed as 1 4 2 5 3 6 and becomes a 3×2 array.
  for (std::uint32_t c = 0; c < array.cols; ++c)
    for (std::uint32_t r = 0; r < array.rows; ++r) values.push_back(array.at_ref(r, c));
  return make(array.cols, array.rows, std::move(values));
}

// Tells callers whether to_scalar can stand for the whole operand. An array with no elements is
// not single. A lambda counts as single, so operators send it to to_scalar, which turns it into
// #CALC!.
bool Operand::is_single() const {
  switch (kind()) {
    case OperandKind::Scalar: return true;
    case OperandKind::Array: return (*array())->rows * std::uint64_t((*array())->cols) == 1;
    case OperandKind::Ref: return ref()->single_cell();
    case OperandKind::Lambda: return true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] coercions
// ---------------------------------------------------------------------------

std::int64_t saturating_integer(double x) {
  // NaN has to be caught first: every comparison below is false for it, and converting it to an
  // integer is undefined.
  if (std::isnan(x)) return 0;
  // The literal rounds to 2^63 as a double, the first value that no longer fits, so the test must
  // be >= and not >. Values that get past both limits are truncated toward zero: -2.7 gives -2.
  if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

Value to_scalar(EvalContext& ctx, const Operand& operand) {
  switch (operand.kind()) {
    case OperandKind::Scalar: return *operand.scalar();
    case OperandKind::Array: {
      const ValueArray& a = **operand.array();
      // An array without elements has no top-left value to read, so it becomes #N/A before at_ref
      // is reached.
      if (a.rows == 0 || a.cols == 0) return Value::error(ErrorCode::NA);
      return a.at_ref(0, 0);
    }
    case OperandKind::Ref: {
      const RefOperand& r = *operand.ref();
      if (r.single_cell()) return ctx.cell_value(r.sheet, r.area.r0, r.area.c0);
      // Implicit intersection with the cell being evaluated.
      const CellKey& at = ctx.calling_cell();
      // A one-column range gives the value in the calling cell's row, a one-row range the value in
      // its column: A1:A10 used in C4 reads A4, while in C12 it falls through to #VALUE!. Ranges
      // on another sheet and blocks of several rows and columns do not intersect.
      if (r.sheet == at.sheet) {
        if (r.area.c0 == r.area.c1 && r.area.r0 <= at.row && at.row <= r.area.r1)
          return ctx.cell_value(r.sheet, at.row, r.area.c0);
        if (r.area.r0 == r.area.r1 && r.area.c0 <= at.col && at.col <= r.area.c1)
          return ctx.cell_value(r.sheet, r.area.r0, at.col);
      }
      return Value::error(ErrorCode::Value);
    }
    case OperandKind::Lambda: return Value::error(ErrorCode::Calc);
  }
  return Value::error(ErrorCode::Value);
}

// Affects only references to several cells outside array mode. In legacy mode such a reference is
// reduced by implicit intersection. Otherwise it stays whole and dynamic_uses is counted up, which
// resolve_name compares to decide whether a name's result may be cached.
Operand take_single(EvalContext& ctx, Operand operand) {
  const RefOperand* ref = operand.ref();
  if (!ref || ref->single_cell() || ctx.array_mode) return operand;
  if (!ctx.legacy) {
    ++ctx.dynamic_uses;
    return operand;
  }
  return to_scalar(ctx, operand);
}

Area clip_to_used_extent(EvalContext& ctx, std::uint64_t sheet, Area area) {
  RefOperand ref{sheet, area};
  // Areas of up to 4096 cells are returned unchanged, without asking for the sheet's extent.
  if (ref.cell_count() <= 4096) return area;
  auto [last_row, last_col] = ctx.used_extent(sheet);
  // Taking the maximum with the first row keeps at least one row when the area starts below the
  // used cells: rows 500 to 1000000 with last_row 20 become row 500 alone. Without it r1 could
  // drop below r0 and the size computed from the area would wrap.
  area.r1 = std::min(std::max(area.r0, last_row), area.r1);
  area.c1 = std::min(std::max(area.c0, last_col), area.c1);
  return area;
}

// The result has the shape of the clipped area, so it can have fewer rows or columns than the
// reference had. Code that needs the full shape must not take it from this array.
ArrayPtr collect_range_materialise(EvalContext& ctx, std::uint64_t sheet, Area area) {
  area = clip_to_used_extent(ctx, sheet, area);
  std::uint64_t rows = std::uint64_t(area.r1) - area.r0 + 1;
  std::uint64_t cols = std::uint64_t(area.c1) - area.c0 + 1;
  // The size is checked before anything is reserved. A refused size still yields an array, one
  // element holding #NUM!, so callers need no separate failure path.
  if (!array_size_allowed(rows, cols)) return ValueArray::single(Value::error(ErrorCode::Num));
  std::vector<Value> values;
  // A sheet index past the end also takes this path. The walk further down would report such a
  // sheet once, at the first cell, and leave the other elements empty.
  if (rows * cols <= 4096 || sheet >= ctx.workbook.sheets.size()) {
    values.reserve(rows * cols);
    for (std::uint32_t r = area.r0; r <= area.r1; ++r)
      for (std::uint32_t c = area.c0; c <= area.c1; ++c) values.push_back(ctx.cell_value(sheet, r, c));
    return ValueArray::make(std::uint32_t(rows), std::uint32_t(cols), std::move(values));
  }
  // A large area is mostly empty (whole columns reach down to the sheet's
  // lowest cell): only its stored and spilled cells are read, so the cost
  // follows what is filled rather than the area's size.
  values.resize(rows * cols);
  // The resize above has made each element empty, so positions the walk skips are already right.
  // Returning true keeps the walk going; the index is relative to the area's corner, so with 1000
  // columns a cell 2 rows down and 2 columns right lands at 2002.
  for_each_filled_value(ctx, sheet, area, [&](std::uint32_t r, std::uint32_t c, const Value& v) {
    values[std::size_t(r - area.r0) * cols + (c - area.c0)] = v;
    return true;
  });
  return ValueArray::make(std::uint32_t(rows), std::uint32_t(cols), std::move(values));
}

ArrayPtr to_array(EvalContext& ctx, const Operand& operand) {
  switch (operand.kind()) {
    // The array is shared with the operand, not copied, so a caller must not change its elements.
    case OperandKind::Array: return *operand.array();
    case OperandKind::Ref: return collect_range_materialise(ctx, operand.ref()->sheet, operand.ref()->area);
    case OperandKind::Scalar: return ValueArray::single(*operand.scalar());
    case OperandKind::Lambda: return ValueArray::single(Value::error(ErrorCode::Calc));
  }
  return ValueArray::single(Value::error(ErrorCode::Value));
}

Value eval_scalar(EvalContext& ctx, const Node& node) { return to_scalar(ctx, evaluate(ctx, node)); }
ArrayPtr eval_array(EvalContext& ctx, const Node& node) { return to_array(ctx, evaluate(ctx, node)); }

std::expected<double, ErrorCode> eval_number(EvalContext& ctx, const Node& node) {
  return value_to_number(eval_scalar(ctx, node));
}

std::expected<bool, ErrorCode> eval_bool(EvalContext& ctx, const Node& node) {
  return value_to_bool(eval_scalar(ctx, node));
}

std::expected<SharedText, ErrorCode> eval_text(EvalContext& ctx, const Node& node) {
  Value v = eval_scalar(ctx, node);
  // An error is taken out here because value_to_text gives back a text and could not report the
  // code.
  if (v.is_error()) return std::unexpected(v.as_error());
  return value_to_text(v);
}

// ---------------------------------------------------------------------------
// [SECTION] visiting values
// ---------------------------------------------------------------------------

namespace {

// Walks the keys of an ordered map that fall inside an area, seeking to the
// first column of each row so that other columns are never visited.
template <class It, class KeyOf, class Seek>
bool next_in_area(It& it, It end, const Area& area, KeyOf key_of, Seek seek) {
  int steps = 0;
  while (it != end) {
    auto [ok, row, col] = key_of(*it);
    // Keys are ordered by row and then column, so the first key below the area ends the walk.
    // key_of reports false for an entry of another sheet, which ends it as well.
    if (!ok || row > area.r1) return false;
    if (col >= area.c0 && col <= area.c1) return true;
    if (col > area.c1 && row == area.r1) return false;
    // A few plain steps first: in narrow sheets the next wanted cell is
    // usually close; seek only past that.
    if (++steps <= 8) {
      ++it;
      continue;
    }
    steps = 0;
    // Left of the area, the target is the first wanted column of the same row; right of it, that
    // of the next row. With columns 2 to 3, key (4, 7) seeks (5, 2). Both targets lie after the
    // current key, so the loop makes progress, and row + 1 stays within the area because the last
    // row was handled above.
    it = col < area.c0 ? seek(row, area.c0) : seek(row + 1, area.c0);
  }
  return false;
}

}  // namespace

namespace {

// The merged walk of stored cells and spilled cells inside an area; `fn`
// gets the position and the stored cell, or null for a spilled one.
template <class Fn>
void walk_filled(EvalContext& ctx, std::uint64_t sheet, const Area& area, Fn&& fn) {
  // Indexes the sheet without a check, so the caller must have verified it; for_each_filled_value
  // does.
  const CellMap& cells = ctx.workbook.sheets[sheet].cells;
  const SpillCover& cover = ctx.spill_cover;

  auto cell_it = cells.lower_bound(Pos{area.r0, area.c0});
  auto cell_end = cells.end();
  auto cell_key = [](const auto& entry) { return std::tuple{true, entry.first.row, entry.first.col}; };
  auto cell_seek = [&](std::uint32_t r, std::uint32_t c) { return cells.lower_bound(Pos{r, c}); };

  auto spill_it = cover.lower_bound(CellKey{sheet, area.r0, area.c0});
  auto spill_end = cover.end();
  auto spill_key = [sheet](const auto& entry) {
    return std::tuple{entry.first.sheet == sheet, entry.first.row, entry.first.col};
  };
  auto spill_seek = [&](std::uint32_t r, std::uint32_t c) { return cover.lower_bound(CellKey{sheet, r, c}); };

  bool has_cell = next_in_area(cell_it, cell_end, area, cell_key, cell_seek);
  bool has_spill = next_in_area(spill_it, spill_end, area, spill_key, spill_seek);
  while (has_cell || has_spill) {
    // An exhausted side is given a position that sorts after the cells of the sheet, so the
    // minimum picks the other side. The has_ flags are still tested below, so this placeholder is
    // not mistaken for an entry.
    Pos a = has_cell ? cell_it->first : Pos{kMaxRows, 0};
    Pos b = has_spill ? Pos{spill_it->first.row, spill_it->first.col} : Pos{kMaxRows, 0};
    Pos next = std::min(a, b);
    const SheetCell* stored = has_cell && a == next ? &cell_it->second : nullptr;
    if (!fn(next.row, next.col, stored)) return;
    // Both sides advance when they stand on the same position, so a stored cell under a spilled
    // one is reported once, as stored. With stored cells at rows 1 and 3 and spilled ones at rows
    // 1 and 2 of one column, the visits are 1 stored, 2 null, 3 stored.
    if (has_cell && a == next) {
      ++cell_it;
      has_cell = next_in_area(cell_it, cell_end, area, cell_key, cell_seek);
    }
    if (has_spill && b == next) {
      ++spill_it;
      has_spill = next_in_area(spill_it, spill_end, area, spill_key, spill_seek);
    }
  }
}

}  // namespace

void for_each_filled_value(EvalContext& ctx, std::uint64_t sheet, const Area& area,
                           FunctionRef<bool(std::uint32_t, std::uint32_t, const Value&)> fn) {
  if (sheet >= ctx.workbook.sheets.size()) {
    // An unknown sheet is reported as one #REF! at the area's first cell, so a visitor that stops
    // on errors sees it like a cell's error.
    fn(area.r0, area.c0, Value::error(ErrorCode::Ref));
    return;
  }
  walk_filled(ctx, sheet, area, [&](std::uint32_t r, std::uint32_t c, const SheetCell* stored) {
    // A non-empty constant is passed on straight from the store. Formulas, spilled cells and empty
    // constants go through cell_value for their current value.
    if (stored && !stored->content.is_formula()) {
      const Value& v = stored->content.value();
      if (!v.is_empty()) return fn(r, c, v);
      // An empty constant may sit under a spilled array.
    }
    Value v = ctx.cell_value(sheet, r, c, stored);
    // An empty result is skipped without calling `fn`, and true lets the walk continue.
    return v.is_empty() ? true : fn(r, c, v);
  });
}

// The flag given to the visitor is true for values from arrays and references and false for a
// value given directly. An error code from the visitor ends the walk and is returned. Empty cells
// of a reference are left out, but empty elements of an array and an empty scalar do reach the
// visitor.
std::optional<ErrorCode> visit_operand_values(EvalContext& ctx, const Operand& operand, ValueVisitor visitor) {
  switch (operand.kind()) {
    case OperandKind::Array:
      for (const Value& v : (*operand.array())->values)
        if (auto stop = visitor(v, true)) return stop;
      return std::nullopt;
    case OperandKind::Ref: {
      const RefOperand& ref = *operand.ref();
      if (ref.cell_count() <= 256) {
        for (std::uint32_t r = ref.area.r0; r <= ref.area.r1; ++r)
          for (std::uint32_t c = ref.area.c0; c <= ref.area.c1; ++c) {
            Value v = ctx.cell_value(ref.sheet, r, c);
            if (v.is_empty()) continue;
            if (auto stop = visitor(v, true)) return stop;
          }
        return std::nullopt;
      }
      // The walk's callback can answer only go on or stop, so the visitor's error code is kept
      // here and returned afterwards.
      std::optional<ErrorCode> result;
      for_each_filled_value(ctx, ref.sheet, ref.area, [&](std::uint32_t, std::uint32_t, const Value& v) {
        result = visitor(v, true);
        return !result;
      });
      return result;
    }
    case OperandKind::Scalar: return visitor(*operand.scalar(), false);
    case OperandKind::Lambda: return ErrorCode::Calc;
  }
  return std::nullopt;
}

std::optional<ErrorCode> visit_arguments(EvalContext& ctx, std::span<const Node> args, ValueVisitor visitor) {
  // Arguments are evaluated one by one, so those after a stop are not evaluated at all.
  for (const Node& arg : args)
    if (auto stop = visit_operand_values(ctx, evaluate(ctx, arg), visitor)) return stop;
  return std::nullopt;
}

namespace {

// Texts and booleans count differently by origin. With cells holding 5, "7" and TRUE, followed by
// the direct arguments "7" and TRUE, the result is 5, 7, 1 without a_rules and 5, 0, 1, 7, 1 with
// it. A direct text that is no number gives #VALUE!; the first error met ends the collection, and
// empty values add nothing.
std::expected<std::vector<double>, ErrorCode> collect(EvalContext& ctx, std::span<const Node> args, bool a_rules) {
  std::vector<double> out;
  auto stop = visit_arguments(ctx, args, [&](const Value& v, bool from_ref) -> std::optional<ErrorCode> {
    switch (v.kind()) {
      case ValueKind::Empty: break;
      case ValueKind::Number: out.push_back(v.as_number()); break;
      case ValueKind::Text:
        if (from_ref) {
          if (a_rules) out.push_back(0);
        } else if (auto n = parse_number_text(v.as_text())) {
          out.push_back(n->value);
        } else {
          return ErrorCode::Value;
        }
        break;
      case ValueKind::Bool:
        if (!from_ref || a_rules) out.push_back(v.as_bool() ? 1 : 0);
        break;
      case ValueKind::Error: return v.as_error();
    }
    return std::nullopt;
  });
  if (stop) return std::unexpected(*stop);
  return out;
}

}  // namespace

std::expected<std::vector<double>, ErrorCode> collect_numbers(EvalContext& ctx, std::span<const Node> args) {
  return collect(ctx, args, false);
}
std::expected<std::vector<double>, ErrorCode> collect_numbers_a(EvalContext& ctx, std::span<const Node> args) {
  return collect(ctx, args, true);
}

// ---------------------------------------------------------------------------
// [SECTION] operators
// ---------------------------------------------------------------------------

namespace {

bool plain_kind(ValueKind k) { return k == ValueKind::Number || k == ValueKind::Text || k == ValueKind::Bool; }

// Overflow and undefined results, such as a negative base with a fractional exponent, come out as
// infinity or NaN and become #NUM! here, so neither is stored as a number.
Value finite_or_num(double x) { return std::isfinite(x) ? Value::number(x) : Value::error(ErrorCode::Num); }

}  // namespace

Value apply_binary_op(BinaryOp op, const Value& left, const Value& right) {
  // Errors pass through before any operator is looked at, and the left one wins when both sides
  // hold one.
  if (left.is_error()) return left;
  if (right.is_error()) return right;
  switch (op) {
    case BinaryOp::Concat: {
      // A joined text may have at most 32767 characters, counted as code points: 20000 + 12767
      // passes, 20000 + 12768 gives #VALUE!. The code points are counted only once the byte total
      // reaches the limit, so 20000 two-byte letters pass although they take 40000 bytes.
      SharedText a = value_to_text(left);
      SharedText b = value_to_text(right);
      // Cheap bound first: bytes are at least the characters.
      if (a.size() + b.size() >= 32768 && count_code_points(a.view()) + count_code_points(b.view()) >= 32768)
        return Value::error(ErrorCode::Value);
      if (b.empty()) return Value::text(a);
      if (a.empty()) return Value::text(b);
      std::string joined;
      joined.reserve(a.size() + b.size());
      joined.append(a.view()).append(b.view());
      return Value::text(SharedText(joined));
    }
    case BinaryOp::Eq:
    case BinaryOp::Ne: {
      // Number, text and boolean are unequal across kinds, so 1 = "1" is false without any
      // conversion. An empty value is not a plain kind, so a comparison with it is left to
      // Value::compare.
      bool equal;
      if (plain_kind(left.kind()) && plain_kind(right.kind()) && left.kind() != right.kind())
        equal = false;
      else
        equal = Value::compare(left, right) == 0;
      return Value::boolean(op == BinaryOp::Eq ? equal : !equal);
    }
    case BinaryOp::Lt: return Value::boolean(Value::compare(left, right) < 0);
    case BinaryOp::Le: return Value::boolean(Value::compare(left, right) <= 0);
    case BinaryOp::Gt: return Value::boolean(Value::compare(left, right) > 0);
    case BinaryOp::Ge: return Value::boolean(Value::compare(left, right) >= 0);
    default: break;
  }
  // The remaining operators need numbers. The left side is converted first, so its error is
  // reported when neither side converts.
  auto a = value_to_number(left);
  if (!a) return Value::error(a.error());
  auto b = value_to_number(right);
  if (!b) return Value::error(b.error());
  double x = *a, y = *b;
  switch (op) {
    case BinaryOp::Add: return finite_or_num(x + y);
    case BinaryOp::Sub: return finite_or_num(x - y);
    case BinaryOp::Mul: return finite_or_num(x * y);
    case BinaryOp::Div:
      // Tested before dividing, since the infinity or NaN that follows would otherwise be reported
      // as #NUM!.
      if (y == 0) return Value::error(ErrorCode::Div0);
      return finite_or_num(x / y);
    case BinaryOp::Pow:
      // std::pow gives 1 for 0^0 and infinity for 0 to a negative power, so both need their own
      // test to yield #NUM! and #DIV/0!.
      if (x == 0 && y == 0) return Value::error(ErrorCode::Num);
      if (x == 0 && y < 0) return Value::error(ErrorCode::Div0);
      return finite_or_num(std::pow(x, y));
    default: break;
  }
  return Value::error(ErrorCode::Value);
}

// ---------------------------------------------------------------------------
// [SECTION] names and lambdas
// ---------------------------------------------------------------------------

std::optional<std::uint64_t> sheet_index_by_name(const EvalContext& ctx, std::string_view name) {
  auto it = ctx.sheet_index.find(lower_full(name));
  if (it == ctx.sheet_index.end()) return std::nullopt;
  return it->second;
}

// Local scope, then defined names; none when the name is not defined.
//
// A defined name reached with an empty local scope is evaluated once per
// pass and calling sheet when its result turned out not to depend on the
// calling cell (no implicit intersection, no random numbers) nor on what was
// in progress (no cycle, postponement or limit met); names that use other
// names several times then cost one evaluation each instead of growing
// exponentially.
std::optional<Operand> resolve_name(EvalContext& ctx, std::string_view name) {
  // The scope is searched from its end so that the innermost binding hides outer ones of the same
  // name, and any local binding hides a defined name.
  for (auto it = ctx.scope.rbegin(); it != ctx.scope.rend(); ++it)
    if (it->name.size() == name.size() && platform::equal_ignoring_ascii_case(it->name.view(), name)) return it->value;
  if (ctx.defined_names.empty()) return std::nullopt;
  std::string key = lower_full(name);
  auto it = ctx.defined_names.find(key);
  if (it == ctx.defined_names.end()) return std::nullopt;
  // The name is being evaluated further up, so it refers to itself, directly or through other
  // names. Counting up `unstable` keeps the names in between from caching a result that contains
  // this #CIRC!-type error.
  if (ctx.names_in_progress.contains(key)) {
    ++ctx.unstable;
    return Operand::error(ErrorCode::Circ);
  }
  const auto& tree = ctx.workbook.names[it->second].formula.shared_tree;
  if (!tree) return Operand::error(ErrorCode::Name);
  // The name's formula is evaluated with the current scope still in place, so a local binding
  // could change its result. A result is therefore shared only when that scope is empty.
  const bool cacheable = ctx.scope.empty();
  // Name index and calling sheet are packed into one number: with 3 sheets, name 2 used on sheet 1
  // gets 2 * 3 + 1 = 7. The sheet belongs in the key because references without a sheet name
  // resolve to the current one. The minimum factor of 1 keeps different names apart in a workbook
  // without sheets.
  const std::uint64_t cache_key =
      std::uint64_t(it->second) * std::max<std::size_t>(ctx.workbook.sheets.size(), 1) + ctx.current.sheet;
  if (cacheable) {
    if (auto hit = ctx.name_cache.find(cache_key); hit != ctx.name_cache.end()) return hit->second;
  }
  // A name is charged a lump of work before its formula runs; a cache hit above costs nothing.
  // When the rest is too small the budget is set to 0, which makes evaluate refuse every further
  // node as well.
  if (ctx.work_left < kDefinedNameWork) {
    ctx.work_left = 0;
    ++ctx.unstable;
    return Operand::error(ErrorCode::Num);
  }
  ctx.work_left -= kDefinedNameWork;
  // The counters are compared with these values after the evaluation. Nested evaluations count up
  // the same ones, so a dependence met deep inside also prevents caching.
  const std::uint64_t reads_before = ctx.context_reads;
  const std::uint64_t unstable_before = ctx.unstable;
  // A result that took whole ranges where the older meaning takes one value
  // marks each formula that reads it: such results are not kept.
  const std::uint64_t uses_before = ctx.dynamic_uses;
  ctx.name_stack.push_back(key);
  ctx.names_in_progress.insert(key);
  // A name's relative references follow the cell that uses it (a name
  // over $B1 used in C4 reads B4), not the calling formula's offsets.
  const std::int64_t saved_row_shift = std::exchange(ctx.row_shift, ctx.current.row);
  const std::int64_t saved_col_shift = std::exchange(ctx.col_shift, ctx.current.col);
  const bool saved_wraps = std::exchange(ctx.shift_wraps, true);
  Operand result = evaluate(ctx, *tree);
  // The offsets and the wrapping must be put back before returning, because the calling formula's
  // remaining references still move by its own.
  ctx.row_shift = saved_row_shift;
  ctx.col_shift = saved_col_shift;
  ctx.shift_wraps = saved_wraps;
  ctx.names_in_progress.erase(key);
  ctx.name_stack.pop_back();
  if (cacheable && ctx.context_reads == reads_before && ctx.unstable == unstable_before &&
      ctx.dynamic_uses == uses_before && !ctx.request)
    ctx.name_cache.emplace(cache_key, result);
  return result;
}

Operand apply_lambda(EvalContext& ctx, const LambdaPtr& lambda, std::vector<Operand> arguments) {
  // Too many arguments are an error, while too few are accepted and handled when the parameters
  // are bound.
  if (arguments.size() > lambda->params.size()) return Operand::error(ErrorCode::Value);
  if (ctx.lambda_depth >= kMaxLambdaDepth) {
    ++ctx.unstable;
    return Operand::error(ErrorCode::Num);
  }
  // The body sees the bindings captured with the lambda plus its parameters, not the caller's
  // locals. The arguments must therefore be evaluated before this call, while the caller's scope
  // is still in place.
  std::vector<Binding> saved = std::move(ctx.scope);
  ctx.scope = lambda->captured;
  // Parameters are pushed after the captured bindings and so hide equal names among them. One
  // without an argument is bound to an empty operand; left unbound, its name would fall through to
  // a captured binding or a defined name.
  for (std::size_t i = 0; i < lambda->params.size(); ++i)
    ctx.scope.push_back({lambda->params[i], i < arguments.size() ? std::move(arguments[i]) : Operand()});
  ++ctx.lambda_depth;
  // References in the body move by the offsets stored with the lambda, not by those of the formula
  // that happens to call it.
  const std::int64_t saved_row_shift = std::exchange(ctx.row_shift, lambda->row_shift);
  const std::int64_t saved_col_shift = std::exchange(ctx.col_shift, lambda->col_shift);
  Operand result = evaluate(ctx, lambda->body);
  ctx.row_shift = saved_row_shift;
  ctx.col_shift = saved_col_shift;
  --ctx.lambda_depth;
  ctx.scope = std::move(saved);
  return result;
}

// ---------------------------------------------------------------------------
// [SECTION] evaluate
// ---------------------------------------------------------------------------

namespace {

std::optional<std::uint64_t> ref_sheet(EvalContext& ctx, const RefCorner& corner) {
  // A corner without a sheet name means the sheet of the formula being evaluated. A name that is
  // not found gives none, which the callers turn into #REF!.
  if (!corner.sheet) return ctx.current.sheet;
  return sheet_index_by_name(ctx, corner.sheet->view());
}

// A corner of the shared tree moved by the formula's offsets; none when it
// leaves the sheet (the moved formula holds #REF! there).
std::optional<Pos> moved_corner(EvalContext& ctx, std::uint32_t row, std::uint32_t col, bool row_abs,
                                bool col_abs) {
  // A name's result then depends on the calling cell: it is not cached.
  if (ctx.shift_wraps && !(row_abs && col_abs)) ++ctx.context_reads;
  // Absolute parts get an offset of 0: $B1 with a row offset of 3 and a column offset of 2 becomes
  // B4.
  return shift_corner(row, col, row_abs ? 0 : ctx.row_shift, col_abs ? 0 : ctx.col_shift, ctx.shift_wraps);
}

template <class Rule>
Operand apply_unary(EvalContext& ctx, Operand operand, Rule rule) {
  operand = take_single(ctx, std::move(operand));
  // A 1×1 array also takes this way and comes back as a plain value instead of an array.
  if (operand.is_single()) return rule(to_scalar(ctx, operand));
  ArrayPtr source = to_array(ctx, operand);
  std::vector<Value> values;
  values.reserve(source->values.size());
  for (const Value& v : source->values) values.push_back(rule(v));
  return ValueArray::make(source->rows, source->cols, std::move(values));
}

Value negate(const Value& v) {
  if (v.is_error()) return v;
  auto x = value_to_number(v);
  if (!x) return Value::error(x.error());
  return Value::number(-*x);
}

Value percent(const Value& v) {
  if (v.is_error()) return v;
  auto x = value_to_number(v);
  if (!x) return Value::error(x.error());
  // No test for infinity is needed here or in negate: changing the sign of a finite number or
  // dividing it by 100 cannot overflow.
  return Value::number(*x / 100);
}

// Element (i, j) of a side with broadcasting of single rows and columns.
const Value& broadcast_element(const ValueArray& a, std::uint32_t i, std::uint32_t j, const Value& na) {
  // A side with one row or column repeats it, so 3×1 with 1×2 fills a 3×2 result. Otherwise a
  // missing element is #N/A: 3×1 with 2×1 gives #N/A in the third row. The result is a reference,
  // possibly to `na`, so both must outlive its use.
  std::uint32_t r = a.rows == 1 ? 0 : i;
  std::uint32_t c = a.cols == 1 ? 0 : j;
  if (r >= a.rows || c >= a.cols) return na;
  return a.at_ref(r, c);
}

Operand evaluate_binary(EvalContext& ctx, const node::Binary& b) {
  Operand left = take_single(ctx, evaluate(ctx, *b.left));
  Operand right = take_single(ctx, evaluate(ctx, *b.right));
  if (left.is_single() && right.is_single())
    return apply_binary_op(b.op, to_scalar(ctx, left), to_scalar(ctx, right));
  ArrayPtr l = to_array(ctx, left);
  ArrayPtr r = to_array(ctx, right);
  std::uint32_t rows = std::max(l->rows, r->rows);
  std::uint32_t cols = std::max(l->cols, r->cols);
  // Broadcasting can make the result far larger than its inputs: 5000×1 with 1×5000 has 25 million
  // elements. The size is therefore checked before reserving.
  if (!array_size_allowed(rows, cols)) return Operand::error(ErrorCode::Num);
  const Value na = Value::error(ErrorCode::NA);
  std::vector<Value> values;
  values.reserve(std::size_t(rows) * cols);
  for (std::uint32_t i = 0; i < rows; ++i)
    for (std::uint32_t j = 0; j < cols; ++j)
      values.push_back(apply_binary_op(b.op, broadcast_element(*l, i, j, na), broadcast_element(*r, i, j, na)));
  return ValueArray::make(rows, cols, std::move(values));
}

Operand evaluate_call(EvalContext& ctx, const node::Call& call) {
  std::span<const Node> args(call.args);
  // Built-in functions are looked up first, so a name equal to a function's does not replace it in
  // a call.
  if (const FunctionEntry* entry = function_by_name(call.name.view())) {
    if (args.size() < entry->min_args || args.size() > entry->max_args || args.size() > 255)
      return Operand::error(ErrorCode::Value);
    // Publishes where this call's arguments lie and which of them are read as arrays or single
    // values, so evaluate can recognise an argument when the handler asks for it. The previous
    // call's data must be restored afterwards, since its handler may still have arguments to
    // evaluate.
    const Node* saved_args = std::exchange(ctx.call_args, args.data());
    const std::size_t saved_count = std::exchange(ctx.call_arg_count, args.size());
    const std::uint32_t saved_mask = std::exchange(ctx.call_array_args, entry->array_args);
    const std::uint32_t saved_single = std::exchange(ctx.call_single_args, entry->single_args);
    Operand result = entry->handler(ctx, args);
    ctx.call_args = saved_args;
    ctx.call_arg_count = saved_count;
    ctx.call_array_args = saved_mask;
    ctx.call_single_args = saved_single;
    return result;
  }
  std::optional<Operand> named = resolve_name(ctx, call.name.view());
  if (!named || named->kind() != OperandKind::Lambda) return Operand::error(ErrorCode::Name);
  LambdaPtr lambda = *named->lambda();
  std::vector<Operand> operands;
  operands.reserve(args.size());
  // Evaluated here, in the caller's scope, because apply_lambda replaces the scope before running
  // the body.
  for (const Node& arg : args) operands.push_back(evaluate(ctx, arg));
  return apply_lambda(ctx, lambda, std::move(operands));
}

Operand evaluate_array(EvalContext& ctx, const node::Array& array) {
  std::uint32_t rows = std::uint32_t(array.rows.size());
  // The first row sets the width. Shorter rows are filled with #N/A and longer ones are cut, so
  // {1,2;3} has #N/A at its last place.
  std::uint32_t cols = array.rows.empty() ? 0 : std::uint32_t(array.rows.front().size());
  std::vector<Value> values;
  values.reserve(std::size_t(rows) * cols);
  for (const auto& row : array.rows)
    for (std::uint32_t c = 0; c < cols; ++c)
      values.push_back(c < row.size() ? eval_scalar(ctx, row[c]) : Value::error(ErrorCode::NA));
  return ValueArray::make(rows, cols, std::move(values));
}

// Counts one evaluation level for as long as it lives, so every return path of evaluate gives the
// level back.
struct NestingGuard {
  EvalContext& ctx;
  explicit NestingGuard(EvalContext& c) : ctx(c) { ++ctx.eval_nesting; }
  ~NestingGuard() { --ctx.eval_nesting; }
};

}  // namespace

namespace {

Operand evaluate_node(EvalContext& ctx, const Node& node);

// An argument of the innermost call, evaluated as an array when the function
// reads it so (every expression below it then keeps its ranges whole), or
// taken as one value when the function reads one.
Operand evaluate_argument(EvalContext& ctx, const Node& node, std::size_t index) {
  // The masks have 32 bits, and the last one stands for all later arguments too: index 40 uses bit
  // 31. Shifting a 32-bit mask by 32 or more would be undefined.
  const std::size_t bit = std::min<std::size_t>(index, 31);
  const bool as_array = (ctx.call_array_args >> bit) & 1;
  const bool as_single = (ctx.call_single_args >> bit) & 1;
  const bool saved_mode = ctx.array_mode;
  // With call_args null, evaluate skips its address test, so the expressions below are not taken
  // for arguments of this call. It is restored for the handler's next argument.
  const Node* saved_args = std::exchange(ctx.call_args, nullptr);
  // Array mode is inherited: once an outer argument has switched it on, inner calls cannot switch
  // it off.
  ctx.array_mode = saved_mode || as_array;
  Operand result = evaluate_node(ctx, node);
  ctx.array_mode = saved_mode;
  ctx.call_args = saved_args;
  // Done after array_mode is restored, so the outer mode decides: inside an array argument the
  // range still stays whole.
  if (as_single) result = take_single(ctx, std::move(result));
  return result;
}

}  // namespace

Operand evaluate(EvalContext& ctx, const Node& node) {
  // Both limits end in #NUM!, and counting up `unstable` keeps names evaluated meanwhile from
  // caching it. The test for 0 must come before the decrement, which could otherwise step past the
  // value that stops evaluation.
  if (ctx.eval_nesting >= kMaxEvalNesting || ctx.work_left == 0) {
    ++ctx.unstable;
    return Operand::error(ErrorCode::Num);
  }
  --ctx.work_left;
  NestingGuard guard(ctx);
  if ((ctx.call_array_args | ctx.call_single_args) && ctx.call_args) {
    // Compared as addresses: the node may lie anywhere.
    const auto at = reinterpret_cast<std::uintptr_t>(&node);
    const auto first = reinterpret_cast<std::uintptr_t>(ctx.call_args);
    // The order of the two tests matters because the unsigned difference would wrap for a node
    // lying before the arguments. The difference is in bytes, so dividing by the node size gives
    // the argument's index.
    if (at >= first && at - first < ctx.call_arg_count * sizeof(Node))
      return evaluate_argument(ctx, node, (at - first) / sizeof(Node));
  }
  return evaluate_node(ctx, node);
}

namespace {

Operand evaluate_node(EvalContext& ctx, const Node& node) {
  switch (node.kind()) {
    case NodeKind::Number: return Value::number(node.as<node::Number>()->value);
    case NodeKind::Text: return Value::text(node.as<node::Text>()->text);
    case NodeKind::Bool: return Value::boolean(node.as<node::Bool>()->value);
    case NodeKind::Error: return Operand::error(node.as<node::Error>()->code);
    case NodeKind::Missing: return Value();
    case NodeKind::Paren: {
      // Nested parentheses are skipped in a loop, so a long run of them uses up neither nesting
      // levels nor work for each pair.
      const Node* inner = &*node.as<node::Paren>()->inner;
      while (const auto* p = inner->as<node::Paren>()) inner = &*p->inner;
      return evaluate(ctx, *inner);
    }
    case NodeKind::CellRef: {
      const auto& at = node.as<node::CellRef>()->at;
      auto sheet = ref_sheet(ctx, at);
      if (!sheet) return Operand::error(ErrorCode::Ref);
      // shift_wraps is tested even when both offsets are 0, as for a name used in A1. moved_corner
      // must still count the read of the calling cell; without that, the result for A1 would be
      // cached and given to other cells of the sheet.
      if (ctx.row_shift != 0 || ctx.col_shift != 0 || ctx.shift_wraps) {
        auto moved = moved_corner(ctx, at.row, at.col, at.row_abs, at.col_abs);
        if (!moved) return Operand::error(ErrorCode::Ref);
        return RefOperand{*sheet, Area::cell(moved->row, moved->col)};
      }
      return RefOperand{*sheet, Area::cell(at.row, at.col)};
    }
    case NodeKind::Range: {
      const auto& range = *node.as<node::Range>();
      // The sheet of the first corner applies to the whole range; a sheet on the second corner is
      // not looked at.
      auto sheet = ref_sheet(ctx, range.from);
      if (!sheet) return Operand::error(ErrorCode::Ref);
      if (ctx.row_shift != 0 || ctx.col_shift != 0 || ctx.shift_wraps) {
        // As shift_relative_refs moves it: whole columns keep their rows,
        // whole rows their columns.
        const bool whole_column = is_whole_column_range(range);
        // Whole columns are tested first, so a range that covers the entire sheet counts as whole
        // columns and its rows are the ones held fixed.
        const bool whole_row = !whole_column && is_whole_row_range(range);
        auto from = moved_corner(ctx, range.from.row, range.from.col, range.from.row_abs || whole_column,
                                 range.from.col_abs || whole_row);
        auto to = moved_corner(ctx, range.to.row, range.to.col, range.to.row_abs || whole_column,
                               range.to.col_abs || whole_row);
        if (!from || !to) return Operand::error(ErrorCode::Ref);
        return RefOperand{*sheet, Area::make(from->row, from->col, to->row, to->col)};
      }
      return RefOperand{*sheet, Area::make(range.from.row, range.from.col, range.to.row, range.to.col)};
    }
    case NodeKind::Name: {
      auto resolved = resolve_name(ctx, node.as<node::Name>()->text.view());
      return resolved ? std::move(*resolved) : Operand::error(ErrorCode::Name);
    }
    case NodeKind::Call: return evaluate_call(ctx, *node.as<node::Call>());
    case NodeKind::Neg: return apply_unary(ctx, evaluate(ctx, *node.as<node::Neg>()->operand), negate);
    case NodeKind::Percent: return apply_unary(ctx, evaluate(ctx, *node.as<node::Percent>()->operand), percent);
    case NodeKind::Binary: return evaluate_binary(ctx, *node.as<node::Binary>());
    case NodeKind::Array: return evaluate_array(ctx, *node.as<node::Array>());
  }
  return Operand::error(ErrorCode::Value);
}

}  // namespace

}  // namespace tabrix_kern
