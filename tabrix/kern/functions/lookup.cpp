// Lookup and reference functions: the searches of VLOOKUP, HLOOKUP, LOOKUP,
// MATCH, XLOOKUP and XMATCH, and INDEX, OFFSET, INDIRECT, ROW, COLUMN, ROWS,
// COLUMNS and ADDRESS.
//
// [SECTION] searching
// [SECTION] lookups
// [SECTION] references

#include "tabrix/kern/functions/lookup.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/wildcard.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {

// ---------------------------------------------------------------------------
// [SECTION] searching
// ---------------------------------------------------------------------------

std::size_t ValueVector::size() const {
  if (all_values) return array->values.size();
  return along_row ? array->cols : array->rows;
}

const Value& ValueVector::operator[](std::size_t i) const {
  if (all_values) return array->values[i];
  return along_row ? array->at_ref(0, i) : array->at_ref(i, 0);
}

bool lookup_equal(const Value& a, const Value& b) { return values_equal(a, b); }

bool append_value_key(std::string& key, const Value& v) {
  switch (v.kind()) {
    case ValueKind::Empty: return false;
    case ValueKind::Number: {
      double x = v.as_number() == 0 ? 0.0 : v.as_number();
      key.push_back('n');
      key.append(reinterpret_cast<const char*>(&x), sizeof x);
      return true;
    }
    case ValueKind::Text: {
      std::string lower = lower_full(v.as_text());
      std::uint64_t n = lower.size();
      key.push_back('t');
      key.append(reinterpret_cast<const char*>(&n), sizeof n);
      key.append(lower);
      return true;
    }
    case ValueKind::Bool: key.push_back(v.as_bool() ? 'T' : 'F'); return true;
    case ValueKind::Error: key.push_back('e'); return true;
  }
  return false;
}

namespace {

// ---------------------------------------------------------------------------
// The per-pass cache: a reference searched again and again (a lookup filled
// down a column) is materialised once, and its exact-match index is built
// once per searched row or column.

struct Span {
  std::size_t first = 0;
  std::size_t last = 0;
};

struct ExactIndex {
  std::unordered_map<std::string, Span> by_key;
  std::optional<Span> empty;
};

struct CachedRange {
  ArrayPtr array;
  std::map<std::uint64_t, ExactIndex> indexes;  // by searched line
};

struct RangeKey {
  std::uint64_t sheet;
  std::uint32_t r0, c0, r1, c1;
  friend bool operator==(const RangeKey&, const RangeKey&) = default;
};
struct RangeKeyHash {
  std::size_t operator()(const RangeKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.sheet);
    for (std::uint32_t x : {k.r0, k.c0, k.r1, k.c1}) h = h * 1000003u ^ x;
    return h;
  }
};

struct LookupCache {
  std::unordered_map<RangeKey, CachedRange, RangeKeyHash> ranges;
  std::unordered_map<const ValueArray*, CachedRange*> by_array;
};

// Ranges up to this size are cheap to read again.
constexpr std::uint64_t kCachedCells = 64;

LookupCache& cache_of(EvalContext& ctx) {
  if (!ctx.function_cache) ctx.function_cache = std::make_shared<LookupCache>();
  return *std::static_pointer_cast<LookupCache>(ctx.function_cache);
}

ExactIndex build_index(const ValueVector& list) {
  ExactIndex index;
  std::string key;
  for (std::size_t i = 0; i < list.size(); ++i) {
    key.clear();
    const Value& v = list[i];
    if (!append_value_key(key, v)) {
      if (!index.empty) index.empty = Span{i, i};
      index.empty->last = i;
      continue;
    }
    auto [it, fresh] = index.by_key.try_emplace(key, Span{i, i});
    if (!fresh) it->second.last = i;
  }
  return index;
}

// The first (or last) position equal to the lookup value, through the index.
std::optional<std::size_t> indexed_find(const ExactIndex& index, const Value& lookup, bool backwards) {
  std::optional<std::size_t> best;
  auto consider = [&](const std::optional<Span>& span) {
    if (!span) return;
    std::size_t at = backwards ? span->last : span->first;
    if (!best || (backwards ? at > *best : at < *best)) best = at;
  };
  auto bucket = [&](const Value& v) -> std::optional<Span> {
    std::string key;
    append_value_key(key, v);
    auto it = index.by_key.find(key);
    if (it == index.by_key.end()) return std::nullopt;
    return it->second;
  };
  if (lookup.is_empty()) {
    consider(index.empty);
    consider(bucket(Value::number(0)));
    consider(bucket(Value::text(SharedText())));
    consider(bucket(Value::boolean(false)));
    return best;
  }
  consider(bucket(lookup));
  bool equals_empty = (lookup.is_number() && lookup.as_number() == 0) || (lookup.is_text() && lookup.as_text().empty()) ||
                      (lookup.is_bool() && !lookup.as_bool());
  if (equals_empty) consider(index.empty);
  return best;
}

}  // namespace

ArrayPtr lookup_array(EvalContext& ctx, const Operand& operand) {
  const RefOperand* ref = operand.ref();
  if (!ref || ref->cell_count() <= kCachedCells) return to_array(ctx, operand);
  LookupCache& cache = cache_of(ctx);
  RangeKey key{ref->sheet, ref->area.r0, ref->area.c0, ref->area.r1, ref->area.c1};
  if (auto it = cache.ranges.find(key); it != cache.ranges.end()) return it->second.array;
  std::uint64_t unstable = ctx.unstable;
  ArrayPtr array = to_array(ctx, operand);
  // A range read while a cycle or a postponed cell was open may read
  // differently later in the pass: not kept.
  if (ctx.unstable == unstable) {
    CachedRange& entry = cache.ranges[key];
    entry.array = array;
    cache.by_array[array.get()] = &entry;
  }
  return array;
}

std::optional<std::size_t> find_in_values(const ValueVector& list, const Value& lookup, int type, bool wildcards,
                                          bool backwards, EvalContext* ctx) {
  LookupCache* ctx_cache = ctx && ctx->function_cache ? &cache_of(*ctx) : nullptr;
  std::optional<std::string> pattern;
  if (wildcards && lookup.is_text() && lookup.as_text().find_first_of("*?~") != std::string_view::npos)
    pattern = lower_full(lookup.as_text());
  auto exact = [&](const Value& v) {
    if (pattern) return v.is_text() && wildcard_match(*pattern, lower_full(v.as_text()));
    return values_equal(v, lookup);
  };
  if (type == 0 && !pattern && ctx_cache) {
    if (auto it = ctx_cache->by_array.find(list.array); it != ctx_cache->by_array.end()) {
      std::uint64_t line = list.all_values ? 1 : list.along_row ? 2 : 0;
      auto& indexes = it->second->indexes;
      auto found = indexes.find(line);
      if (found == indexes.end()) found = indexes.emplace(line, build_index(list)).first;
      return indexed_find(found->second, lookup, backwards);
    }
  }
  const std::size_t n = list.size();
  std::optional<std::size_t> best;
  for (std::size_t step = 0; step < n; ++step) {
    std::size_t i = backwards ? n - 1 - step : step;
    const Value& v = list[i];
    if (exact(v)) return i;
    if (type == 0 || v.kind() != lookup.kind()) continue;
    auto order = Value::compare(v, lookup);
    bool candidate = type > 0 ? order < 0 : order > 0;
    if (!candidate) continue;
    if (!best) {
      best = i;
      continue;
    }
    auto against = Value::compare(v, list[*best]);
    if (type > 0 ? against > 0 : against < 0) best = i;
  }
  return type == 0 ? std::nullopt : best;
}

namespace {

// The stop-at-first scans: ascending stops at the first value of the lookup's
// kind above it, descending at the first below it; the last one taken wins.
std::optional<std::size_t> scan_sorted(const ValueVector& list, const Value& lookup, bool descending) {
  std::optional<std::size_t> taken;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Value& v = list[i];
    if (v.kind() != lookup.kind()) continue;
    auto order = Value::compare(v, lookup);
    if (descending ? order < 0 : order > 0) break;
    taken = i;
  }
  return taken;
}

std::int64_t whole(double x) { return to_int64(x); }

// An error given where a list or table belongs (a deleted range's #REF!) is
// the result, not a one-element list that finds nothing.
const Value* error_argument(const Operand& operand) {
  const Value* v = operand.scalar();
  return v && v->is_error() ? v : nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] lookups
// ---------------------------------------------------------------------------

Operand fn_match(EvalContext& ctx, std::span<const Node> args) {
  Value lookup = eval_scalar(ctx, args[0]);
  Operand searched = evaluate(ctx, args[1]);
  if (const Value* e = error_argument(searched)) return *e;
  ArrayPtr array = lookup_array(ctx, searched);
  double type = 1;
  if (args.size() > 2 && args[2].kind() != NodeKind::Missing) {
    auto t = eval_number(ctx, args[2]);
    if (!t) return error_operand(t.error());
    type = std::isnan(*t) ? 0 : *t;
  }
  ValueVector list{array.get(), array->rows == 1};
  std::optional<std::size_t> found = type == 0  ? find_in_values(list, lookup, 0, true, false, &ctx)
                                     : type > 0 ? scan_sorted(list, lookup, false)
                                                : scan_sorted(list, lookup, true);
  if (!found) return error_operand(ErrorCode::NA);
  return Value::number(double(*found + 1));
}

template <bool Horizontal>
Operand fn_vlookup(EvalContext& ctx, std::span<const Node> args) {
  Value lookup = eval_scalar(ctx, args[0]);
  if (lookup.is_error()) return lookup;
  Operand searched = evaluate(ctx, args[1]);
  if (const Value* e = error_argument(searched)) return *e;
  ArrayPtr table = lookup_array(ctx, searched);
  if (Horizontal) table = ValueArray::transpose(*table);
  auto index = eval_number(ctx, args[2]);
  if (!index) return error_operand(index.error());
  std::int64_t column = whole(*index);
  if (column < 1) return error_operand(ErrorCode::Value);
  if (std::uint64_t(column) > table->cols) return error_operand(ErrorCode::Ref);
  bool approximate = true;
  if (args.size() > 3 && args[3].kind() != NodeKind::Missing) {
    auto b = eval_bool(ctx, args[3]);
    if (!b) return error_operand(b.error());
    approximate = *b;
  }
  ValueVector keys{table.get(), false};
  auto found = approximate ? scan_sorted(keys, lookup, false) : find_in_values(keys, lookup, 0, true, false, &ctx);
  if (!found) return error_operand(ErrorCode::NA);
  return table->at_ref(*found, std::size_t(column - 1));
}

Operand fn_lookup(EvalContext& ctx, std::span<const Node> args) {
  Value lookup = eval_scalar(ctx, args[0]);
  Operand searched = evaluate(ctx, args[1]);
  if (const Value* e = error_argument(searched)) return *e;
  ArrayPtr a = lookup_array(ctx, searched);
  bool along_row = a->rows < a->cols;
  auto found = scan_sorted(ValueVector{a.get(), along_row}, lookup, false);
  if (!found) return error_operand(ErrorCode::NA);
  if (args.size() > 2) {
    Operand returned = evaluate(ctx, args[2]);
    if (const Value* e = error_argument(returned)) return *e;
    ArrayPtr result = lookup_array(ctx, returned);
    if (*found >= result->values.size()) return error_operand(ErrorCode::NA);
    return result->values[*found];
  }
  if (along_row) return *found < a->cols ? a->at_ref(a->rows - 1, *found) : Value::error(ErrorCode::NA);
  return *found < a->rows ? a->at_ref(*found, a->cols - 1) : Value::error(ErrorCode::NA);
}

// XLOOKUP's and XMATCH's modes: an error counts as the default.
std::optional<double> optional_number(EvalContext& ctx, std::span<const Node> args, std::size_t i) {
  if (i >= args.size() || args[i].kind() == NodeKind::Missing) return std::nullopt;
  auto n = eval_number(ctx, args[i]);
  if (!n) return std::nullopt;
  return *n;
}

struct XSearch {
  int type = 0;
  bool wildcards = false;
  bool backwards = false;
};

XSearch read_x_modes(EvalContext& ctx, std::span<const Node> args, std::size_t match_at) {
  XSearch s;
  double mode = optional_number(ctx, args, match_at).value_or(0);
  std::int64_t m = std::clamp<std::int64_t>(whole(mode), -128, 127);
  switch (m) {
    case -1: s.type = 1; break;
    case 0: s.type = 0; break;
    case 2: s.type = 0, s.wildcards = true; break;
    default: s.type = -1; break;
  }
  if (auto search = optional_number(ctx, args, match_at + 1)) s.backwards = whole(*search) < 0;
  return s;
}

struct XFound {
  std::optional<std::size_t> at;
  bool vertical = true;
  std::optional<Value> error;  // the searched list was an error
};

XFound x_find(EvalContext& ctx, std::span<const Node> args, std::size_t match_at) {
  Value lookup = eval_scalar(ctx, args[0]);
  Operand searched = evaluate(ctx, args[1]);
  if (const Value* e = error_argument(searched)) return {std::nullopt, true, *e};
  ArrayPtr array = lookup_array(ctx, searched);
  XSearch s = read_x_modes(ctx, args, match_at);
  bool vertical = array->cols == 1;
  ValueVector list{array.get(), false, !vertical};
  return {find_in_values(list, lookup, s.type, s.wildcards, s.backwards, &ctx), vertical, std::nullopt};
}

Operand fn_xmatch(EvalContext& ctx, std::span<const Node> args) {
  XFound found = x_find(ctx, args, 2);
  if (found.error) return *found.error;
  if (!found.at) return error_operand(ErrorCode::NA);
  return Value::number(double(*found.at + 1));
}

Operand fn_xlookup(EvalContext& ctx, std::span<const Node> args) {
  XFound found = x_find(ctx, args, 4);
  if (found.error) return *found.error;
  if (!found.at) {
    if (args.size() > 3 && args[3].kind() != NodeKind::Missing) return evaluate(ctx, args[3]);
    return error_operand(ErrorCode::NA);
  }
  std::size_t k = *found.at;
  Operand returned = evaluate(ctx, args[2]);
  if (const Value* e = error_argument(returned)) return *e;
  ArrayPtr r = lookup_array(ctx, returned);
  if (found.vertical) {
    if (r->cols == 1) return k < r->rows ? r->at_ref(k, 0) : Value::error(ErrorCode::NA);
    std::span<const Value> row = r->row(std::min<std::size_t>(k, r->rows - 1));
    return ValueArray::make(1, r->cols, std::vector<Value>(row.begin(), row.end()));
  }
  if (r->rows == 1) return k < r->cols ? r->at_ref(0, k) : Value::error(ErrorCode::NA);
  std::vector<Value> column;
  column.reserve(r->rows);
  for (std::uint32_t i = 0; i < r->rows; ++i) column.push_back(k < r->cols ? r->at_ref(i, k) : Value::error(ErrorCode::NA));
  return ValueArray::make(r->rows, 1, std::move(column));
}

// ---------------------------------------------------------------------------
// [SECTION] references
// ---------------------------------------------------------------------------

// A whole number argument, 0 when omitted; an error gives #VALUE!.
std::expected<std::int64_t, ErrorCode> index_arg(EvalContext& ctx, std::span<const Node> args, std::size_t i,
                                                 std::int64_t fallback) {
  if (i >= args.size() || args[i].kind() == NodeKind::Missing) return fallback;
  auto n = eval_number(ctx, args[i]);
  if (!n) return std::unexpected(ErrorCode::Value);
  return whole(*n);
}

Operand fn_index(EvalContext& ctx, std::span<const Node> args) {
  Operand source = evaluate(ctx, args[0]);
  auto row = index_arg(ctx, args, 1, 0);
  auto col = index_arg(ctx, args, 2, 0);
  if (!row || !col) return error_operand(ErrorCode::Value);
  std::uint64_t rows = 1, cols = 1;
  const RefOperand* ref = source.ref();
  if (ref) {
    rows = ref->area.r1 - ref->area.r0 + 1;
    cols = ref->area.c1 - ref->area.c0 + 1;
  } else if (const ArrayPtr* a = source.array()) {
    rows = (*a)->rows;
    cols = (*a)->cols;
  }
  std::int64_t r = *row, c = *col;
  if (args.size() == 2 && (rows == 1 || (!ref && !source.array()))) {
    c = r;
    r = 1;
  }
  if (r < 0 || c < 0 || std::uint64_t(r) > rows || std::uint64_t(c) > cols) return error_operand(ErrorCode::Ref);
  if (ref) {
    RefOperand out = *ref;
    if (r > 0) out.area.r0 = out.area.r1 = ref->area.r0 + std::uint32_t(r - 1);
    if (c > 0) out.area.c0 = out.area.c1 = ref->area.c0 + std::uint32_t(c - 1);
    return out;
  }
  ArrayPtr a = to_array(ctx, source);
  if (r == 0 && c == 0) return a;
  if (r == 0) {
    std::vector<Value> column;
    for (std::uint32_t i = 0; i < a->rows; ++i) column.push_back(a->at_ref(i, std::size_t(c - 1)));
    return ValueArray::make(a->rows, 1, std::move(column));
  }
  if (c == 0) {
    std::span<const Value> line = a->row(std::size_t(r - 1));
    return ValueArray::make(1, a->cols, std::vector<Value>(line.begin(), line.end()));
  }
  return a->at_ref(std::size_t(r - 1), std::size_t(c - 1));
}

Operand fn_offset(EvalContext& ctx, std::span<const Node> args) {
  Operand source = evaluate(ctx, args[0]);
  const RefOperand* ref = source.ref();
  if (!ref) return error_operand(ErrorCode::Value);
  auto rows = index_arg(ctx, args, 1, 0);
  auto cols = index_arg(ctx, args, 2, 0);
  auto height = index_arg(ctx, args, 3, std::int64_t(ref->area.r1 - ref->area.r0) + 1);
  auto width = index_arg(ctx, args, 4, std::int64_t(ref->area.c1 - ref->area.c0) + 1);
  if (!rows || !cols || !height || !width) return error_operand(ErrorCode::Value);
  // Wide arithmetic: the offsets may be anywhere in the 64-bit range.
  __int128 top = __int128(ref->area.r0) + *rows, left = __int128(ref->area.c0) + *cols;
  if (top < 0 || left < 0 || *height <= 0 || *width <= 0 || top + *height > kMaxRows || left + *width > kMaxCols)
    return error_operand(ErrorCode::Ref);
  RefOperand out{ref->sheet, Area{std::uint32_t(top), std::uint32_t(left), std::uint32_t(top + *height - 1),
                                  std::uint32_t(left + *width - 1)}};
  return out;
}

Operand fn_indirect(EvalContext& ctx, std::span<const Node> args) {
  auto text = eval_text(ctx, args[0]);
  if (!text) return error_operand(text.error());
  std::string_view s = text->view();
  std::uint64_t sheet = ctx.calling_cell().sheet;
  if (auto bang = s.rfind('!'); bang != std::string_view::npos) {
    std::string_view name = s.substr(0, bang);
    while (!name.empty() && name.front() == '\'') name.remove_prefix(1);
    while (!name.empty() && name.back() == '\'') name.remove_suffix(1);
    auto index = sheet_index_by_name(ctx, name);
    if (!index) return error_operand(ErrorCode::Ref);
    sheet = *index;
    s = s.substr(bang + 1);
  }
  std::string rest;
  for (char ch : s)
    if (ch != '$') rest.push_back(ch);
  auto area = parse_area(rest);
  if (area) return RefOperand{sheet, *area};
  // A defined name that stands for cells; a sheet before it names no sheet
  // of its own here, as names are workbook-wide.
  if (s.size() == text->view().size()) {
    if (auto named = resolve_name(ctx, s); named && named->ref()) return std::move(*named);
  }
  return error_operand(ErrorCode::Ref);
}

template <bool Row>
Operand fn_row_column(EvalContext& ctx, std::span<const Node> args) {
  Operand operand = args.empty() ? Operand(Value()) : evaluate(ctx, args[0]);
  if (const Value* v = operand.scalar(); v && v->is_empty()) {
    const CellKey& at = ctx.calling_cell();
    return Value::number(double(Row ? at.row : at.col) + 1);
  }
  const RefOperand* ref = operand.ref();
  if (!ref) return error_operand(ErrorCode::Value);
  std::uint32_t first = Row ? ref->area.r0 : ref->area.c0, last = Row ? ref->area.r1 : ref->area.c1;
  if (first == last) return Value::number(double(first) + 1);
  std::vector<Value> values;
  values.reserve(last - first + 1);
  for (std::uint64_t i = first; i <= last; ++i) values.push_back(Value::number(double(i) + 1));
  auto n = std::uint32_t(values.size());
  return Row ? ValueArray::make(n, 1, std::move(values)) : ValueArray::make(1, n, std::move(values));
}

template <bool Rows>
Operand fn_rows_columns(EvalContext& ctx, std::span<const Node> args) {
  Operand operand = evaluate(ctx, args[0]);
  if (const ArrayPtr* a = operand.array()) return Value::number(Rows ? (*a)->rows : (*a)->cols);
  if (const RefOperand* r = operand.ref())
    return Value::number(Rows ? double(r->area.r1 - r->area.r0) + 1 : double(r->area.c1 - r->area.c0) + 1);
  if (const Value* v = operand.scalar(); v && v->is_error()) return *v;
  return Value::number(1);
}

Operand fn_address(EvalContext& ctx, std::span<const Node> args) {
  auto row = eval_number(ctx, args[0]);
  auto col = eval_number(ctx, args[1]);
  if (!row || !col) return error_operand(ErrorCode::Value);
  std::int64_t r = whole(*row), c = whole(*col);
  std::int64_t mode = 1;
  if (auto m = optional_number(ctx, args, 2)) mode = whole(*m);
  if (c < 1 || c > std::int64_t(kMaxCols) || r < 1 || r > std::int64_t(kMaxRows)) return error_operand(ErrorCode::Value);
  bool abs_col = mode != 2 && mode != 4, abs_row = mode != 3 && mode != 4;
  std::string out;
  if (args.size() > 4 && args[4].kind() != NodeKind::Missing) {
    if (auto sheet = eval_text(ctx, args[4])) out = quote_sheet_name(sheet->view()) + "!";
  }
  if (abs_col) out += "$";
  out += column_letters(std::uint32_t(c - 1));
  if (abs_row) out += "$";
  out += std::to_string(r);
  return Value::text(SharedText(out));
}

constexpr Binding kHandlers[] = {
    {"MATCH", fn_match},
    {"VLOOKUP", fn_vlookup<false>},
    {"HLOOKUP", fn_vlookup<true>},
    {"LOOKUP", fn_lookup},
    {"XLOOKUP", fn_xlookup},
    {"XMATCH", fn_xmatch},
    {"INDEX", fn_index},
    {"OFFSET", fn_offset},
    {"INDIRECT", fn_indirect},
    {"ROW", fn_row_column<true>},
    {"COLUMN", fn_row_column<false>},
    {"ROWS", fn_rows_columns<true>},
    {"COLUMNS", fn_rows_columns<false>},
    {"ADDRESS", fn_address},
};

}  // namespace

std::span<const Binding> lookup_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
