/*
 * Turns a criterion value into an operator, an operand and sometimes a wildcard pattern, then
 * tests values against it. The conditional aggregates parse each criterion once and call matches
 * for the values they visit, and once more with an empty value to decide about positions they
 * skip. The second half applies the same criteria to tables with a header row:
 * build_criteria_table yields rows of conditions, record_matches joins conditions within a row by
 * AND and rows by OR, and select_field_values collects from the records that pass.
 */
#include "tabrix/kern/calc/criteria.hpp"

#include <algorithm>
#include <variant>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/calc/wildcard.hpp"
#include "tabrix/kern/input/typed_input.hpp"

namespace tabrix_kern {

namespace {

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text rule of the value order, without allocating for ASCII texts.
bool texts_equal_ignore_case(std::string_view a, std::string_view b) {
  // One non-ASCII text sends both through lower_full, because a non-ASCII letter can lower to an
  // ASCII one: the Kelvin sign becomes k.
  if (is_ascii(a) && is_ascii(b)) return platform::equal_ignoring_ascii_case(a, b);
  return lower_full(a) == lower_full(b);
}

}  // namespace

Criterion parse_criteria(const Value& value) {
  Criterion c;
  if (!value.is_text()) {
    c.operand = value;
    return c;
  }
  std::string_view s = value.as_text();
  std::string_view rest = s;
  // Two-character operators are tried first; otherwise "<=5" would be taken as Lt with the rest
  // "=5".
  if (s.starts_with("<=")) c.op = CriterionOp::Le, rest = s.substr(2);
  else if (s.starts_with(">=")) c.op = CriterionOp::Ge, rest = s.substr(2);
  else if (s.starts_with("<>")) c.op = CriterionOp::Ne, rest = s.substr(2);
  else if (s.starts_with("<")) c.op = CriterionOp::Lt, rest = s.substr(1);
  else if (s.starts_with(">")) c.op = CriterionOp::Gt, rest = s.substr(1);
  else if (s.starts_with("=")) c.op = CriterionOp::Eq, rest = s.substr(1);

  TypedInput typed = parse_input(rest, 2000);
  const TypedValue* tv = std::get_if<TypedValue>(&typed);
  // A typed number, boolean or error replaces the text, so ">5" compares with the number 5. Any
  // other outcome keeps the rest as text.
  if (tv && (tv->value.is_number() || tv->value.is_bool() || tv->value.is_error())) {
    c.operand = tv->value;
    return c;
  }
  c.operand = Value::text(SharedText(rest));
  // Only equals reads the pattern, so "<a*" still orders against the literal text "a*".
  if (rest.find_first_of("*?") != std::string_view::npos) c.pattern = decode_chars(lower_full(rest));
  return c;
}

bool Criterion::equals(const Value& value) const {
  if (pattern) {
    // Wildcards match texts alone: "*" rejects numbers and empty values, and "<>*" therefore
    // accepts them.
    if (!value.is_text()) return false;
    auto text = decode_chars(lower_full(value.as_text()));
    return wildcard_match_chars(*pattern, text.data(), text.size(), false);
  }
  auto same = [&] { return Value::compare(operand, value) == 0; };
  switch (operand.kind()) {
    case ValueKind::Number:
      if (value.is_text()) {
        // For equality, the text "5" counts as the number 5; the ordering operators in matches
        // make no such conversion.
        auto n = parse_number_text(value.as_text());
        return n && n->value == operand.as_number();
      }
      if (value.is_bool()) return false;
      return same();
    case ValueKind::Text:
      if (value.is_empty()) return operand.as_text().empty();
      if (value.is_number() || value.is_bool()) return false;
      if (value.is_text()) return texts_equal_ignore_case(operand.as_text(), value.as_text());
      return same();
    case ValueKind::Bool:
      if (value.is_number() || value.is_text()) return false;
      return same();
    case ValueKind::Empty:
    case ValueKind::Error: return same();
  }
  return false;
}

bool Criterion::matches(const Value& value) const {
  switch (op) {
    case CriterionOp::Eq: return equals(value);
    // Being the plain negation, "<>5" also accepts values of other kinds, such as the text "abc".
    case CriterionOp::Ne: return !equals(value);
    default: break;
  }
  bool number = operand.is_number() && value.is_number();
  bool text = operand.is_text() && value.is_text();
  // Ordering needs two numbers or two texts, so an empty value fails "<5" rather than counting as
  // 0.
  if (!number && !text) return false;
  auto c = Value::compare(value, operand);
  switch (op) {
    case CriterionOp::Lt: return c < 0;
    case CriterionOp::Le: return c <= 0;
    case CriterionOp::Gt: return c > 0;
    case CriterionOp::Ge: return c >= 0;
    default: return false;
  }
}

ArrayPtr values_in_shape(EvalContext& ctx, const Operand& operand, std::uint32_t rows, std::uint32_t cols) {
  // A refused size gives an array without elements; callers that index by rows and cols must check
  // array_size_allowed beforehand.
  if (!array_size_allowed(rows, cols)) return ValueArray::make(0, 0, {});
  std::vector<Value> values;
  values.reserve(std::size_t(rows) * cols);
  if (const RefOperand* ref = operand.ref()) {
    for (std::uint32_t i = 0; i < rows; ++i)
      for (std::uint32_t j = 0; j < cols; ++j) {
        // The range gives only its top-left corner, so A1:A3 read as 5 by 1 covers A1:A5. The
        // 64-bit sums cannot wrap before the edge test.
        std::uint64_t r = std::uint64_t(ref->area.r0) + i, c = std::uint64_t(ref->area.c0) + j;
        // Beyond the sheet's edge nothing is stored.
        values.push_back(r < kMaxRows && c < kMaxCols ? ctx.cell_value(ref->sheet, std::uint32_t(r), std::uint32_t(c))
                                                       : Value());
      }
  } else {
    ArrayPtr source = to_array(ctx, operand);
    for (std::uint32_t i = 0; i < rows; ++i)
      for (std::uint32_t j = 0; j < cols; ++j) values.push_back(source->at(i, j));
  }
  return ValueArray::make(rows, cols, std::move(values));
}

CriteriaTable build_criteria_table(const ValueArray& criteria, const ValueArray& database) {
  CriteriaTable table;
  for (std::uint32_t r = 1; r < criteria.rows; ++r) {
    std::vector<CriteriaCondition> row;
    for (std::uint32_t i = 0; i < criteria.cols; ++i) {
      Value cell = criteria.at(r, i);
      // An empty cell sets no condition. A wholly empty row is still added below and then accepts
      // every record.
      if (cell.is_empty()) continue;
      CriteriaCondition condition;
      Value header = criteria.at(0, i);
      for (std::uint32_t j = 0; j < database.cols; ++j)
        if (database.rows > 0 && values_equal(database.at(0, j), header)) {
          // The first column with an equal header wins; without one, column stays unset and
          // record_matches fails the whole row.
          condition.column = j;
          break;
        }
      if (cell.is_text()) {
        std::string_view t = cell.as_text();
        bool operator_first = t.starts_with("=") || t.starts_with("<") || t.starts_with(">");
        // Plain text means "begins with": "Jo" becomes "Jo*" and finds "John", while "=Jo" and
        // "12" stay as they are.
        if (!operator_first && !parse_number_text(t)) cell = Value::text(SharedText(std::string(t) + "*"));
      }
      condition.criterion = parse_criteria(cell);
      row.push_back(std::move(condition));
    }
    table.push_back(std::move(row));
  }
  return table;
}

bool record_matches(const CriteriaTable& table, const ValueArray& database, std::uint32_t row) {
  for (const auto& conditions : table) {
    bool holds = std::all_of(conditions.begin(), conditions.end(), [&](const CriteriaCondition& c) {
      return c.column && c.criterion.matches(database.at(row, *c.column));
    });
    if (holds) return true;
  }
  return false;
}

std::vector<Value> select_field_values(const ValueArray& database, const CriteriaTable& table,
                                       std::optional<std::uint32_t> field, std::uint32_t first_row,
                                       std::uint32_t end_row) {
  std::vector<Value> out;
  for (std::uint32_t b = first_row; b < end_row; ++b) {
    if (!record_matches(table, database, b)) continue;
    // Without a field, each matching record adds a 0, so the result's length still tells how many
    // matched.
    out.push_back(field ? database.at(b, *field) : Value::number(0));
  }
  return out;
}

}  // namespace tabrix_kern
