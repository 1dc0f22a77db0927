/*
 * Builds the function tables once, on first use, and answers lookups and name completion from
 * them. The names come from two lists; argument bounds, handlers and the two argument masks are
 * joined to them by name, so a bound, handler or mask under a name in neither list has no effect.
 * A listed name without a handler is still found, and calling it gives #NAME?. The entries handed
 * out live as long as the program and are not changed after the build.
 */
#include "tabrix/kern/calc/registry.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "tabrix/kern/base/function_names.hpp"
#include "tabrix/kern/calc/sort.hpp"

namespace tabrix_kern {
namespace {

// by_name points into the two vectors, so they must be complete before it is filled: a later
// push_back could move the entries and leave the pointers dangling.
struct Tables {
  std::vector<FunctionEntry> core;
  std::vector<FunctionEntry> more;
  std::unordered_map<std::string_view, const FunctionEntry*> by_name;
};

// Sets bit 31 too, so arguments past the first 31 are covered as well.
constexpr std::uint32_t kAll = 0xFFFFFFFFu;

// The functions whose parameters take arrays, so that a formula written
// before dynamic arrays computed whole arrays there without being entered as
// an array formula.
struct ArrayArgs {
  std::string_view name;
  // Bit 0 is the first argument, so 0b110 means the second and third. VLOOKUP has 0b10 here and
  // 0b1101 in the table below: its second argument is read whole, its first, third and fourth as
  // one value.
  std::uint32_t mask;
};
constexpr ArrayArgs kArrayArgs[] = {
    {"SUMPRODUCT", kAll},  {"MMULT", kAll},        {"MDETERM", kAll},       {"MINVERSE", kAll},
    {"TRANSPOSE", kAll},   {"FREQUENCY", kAll},    {"LINEST", kAll},        {"LOGEST", kAll},
    {"TREND", kAll},       {"GROWTH", kAll},       {"CORREL", kAll},        {"PEARSON", kAll},
    {"COVAR", kAll},       {"COVARIANCE.P", kAll}, {"COVARIANCE.S", kAll},  {"RSQ", kAll},
    {"SLOPE", kAll},       {"INTERCEPT", kAll},    {"STEYX", kAll},         {"SUMX2MY2", kAll},
    {"SUMX2PY2", kAll},    {"SUMXMY2", kAll},      {"TTEST", 0b11},         {"T.TEST", 0b11},
    {"CHITEST", kAll},     {"CHISQ.TEST", kAll},   {"FTEST", kAll},         {"F.TEST", kAll},
    {"PROB", 0b11},        {"FORECAST", 0b110},    {"FORECAST.LINEAR", 0b110},
    {"LOOKUP", 0b110},     {"MATCH", 0b10},        {"VLOOKUP", 0b10},       {"HLOOKUP", 0b10},
    {"INDEX", 0b1},        {"ROWS", kAll},         {"COLUMNS", kAll},       {"IRR", 0b1},
    {"MIRR", 0b1},         {"XNPV", 0b110},        {"XIRR", 0b11},          {"LARGE", 0b1},
    {"SMALL", 0b1},        {"PERCENTILE", 0b1},    {"PERCENTILE.INC", 0b1}, {"PERCENTILE.EXC", 0b1},
    {"QUARTILE", 0b1},     {"QUARTILE.INC", 0b1},  {"QUARTILE.EXC", 0b1},   {"PERCENTRANK", 0b1},
    {"PERCENTRANK.INC", 0b1}, {"PERCENTRANK.EXC", 0b1}, {"TRIMMEAN", 0b1},  {"MODE.MULT", kAll},
};

// Functions whose parameters take one value, where a file from before
// dynamic arrays meant the value at the formula's row or column when it gave
// a range (functions not listed keep their arguments whole).
constexpr ArrayArgs kSingleArgs[] = {
    {"ABS", kAll},         {"INT", kAll},          {"ROUND", kAll},        {"ROUNDUP", kAll},
    {"ROUNDDOWN", kAll},   {"TRUNC", kAll},        {"SQRT", kAll},         {"EXP", kAll},
    {"LN", kAll},          {"LOG", kAll},          {"LOG10", kAll},        {"SIGN", kAll},
    {"MOD", kAll},         {"POWER", kAll},        {"EVEN", kAll},         {"ODD", kAll},
    {"FACT", kAll},        {"CEILING", kAll},      {"FLOOR", kAll},        {"MROUND", kAll},
    {"SIN", kAll},         {"COS", kAll},          {"TAN", kAll},          {"RADIANS", kAll},
    {"DEGREES", kAll},     {"LEN", kAll},          {"LEFT", kAll},         {"RIGHT", kAll},
    {"MID", kAll},         {"UPPER", kAll},        {"LOWER", kAll},        {"PROPER", kAll},
    {"TRIM", kAll},        {"CLEAN", kAll},        {"TEXT", kAll},         {"VALUE", kAll},
    {"DOLLAR", kAll},      {"FIXED", kAll},        {"EXACT", kAll},        {"FIND", kAll},
    {"SEARCH", kAll},      {"SUBSTITUTE", kAll},   {"REPLACE", kAll},      {"REPT", kAll},
    {"CHAR", kAll},        {"CODE", kAll},         {"CONCATENATE", kAll},  {"ISBLANK", kAll},      {"ISNUMBER", kAll},     {"ISTEXT", kAll},
    {"ISNONTEXT", kAll},   {"ISLOGICAL", kAll},    {"ISERROR", kAll},      {"ISERR", kAll},
    {"ISNA", kAll},        {"ISEVEN", kAll},       {"ISODD", kAll},        {"ERROR.TYPE", kAll},
    {"NOT", kAll},         {"IF", 0b1},            {"IFERROR", kAll},      {"IFNA", kAll},
    {"CHOOSE", 0b1},       {"DATE", kAll},         {"TIME", kAll},         {"YEAR", kAll},
    {"MONTH", kAll},       {"DAY", kAll},          {"HOUR", kAll},         {"MINUTE", kAll},
    {"SECOND", kAll},      {"WEEKDAY", kAll},      {"EDATE", kAll},        {"EOMONTH", kAll},
    {"DATEVALUE", kAll},   {"TIMEVALUE", kAll},    {"VLOOKUP", 0b1101},    {"HLOOKUP", 0b1101},
    {"MATCH", 0b101},      {"INDEX", 0b110},
};

// Built under the one-time guard of a function-local static, then only read.
const Tables& tables() {
  // The language runs this initialiser once even when several threads arrive together; the others
  // wait until it is done.
  static const Tables instance = [] {
    std::unordered_map<std::string_view, std::pair<std::uint8_t, std::uint8_t>> bounds;
    for (std::size_t g = 0; g < detail::kBoundsGroupCount; ++g) {
      const auto& group = detail::kBoundsGroups[g];
      std::string_view rest = group.names;
      // Cuts one name per round: "ABS INT" gives "ABS", then "INT". At the last name no blank is
      // found, so substr takes all that is left and rest becomes empty, ending the loop. The names
      // stay views into the group's text and are not copied.
      while (!rest.empty()) {
        auto blank = rest.find(' ');
        auto name = rest.substr(0, blank);
        // emplace keeps what is there, so a name listed in two groups has the bounds of the first.
        bounds.emplace(name, std::pair{group.min_args, group.max_args});
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      }
    }
    std::unordered_map<std::string_view, FunctionHandler> handlers;
    for (const auto& binding : detail::built_handlers()) handlers.emplace(binding.name, binding.handler);
    // Runs second and overwrites, which is what gives a library handler precedence over a built
    // one of the same name.
    for (const auto& binding : detail::library_handlers()) handlers.insert_or_assign(binding.name, binding.handler);

    Tables t;
    auto make = [&](std::string_view name) {
      // The values for a name found nowhere else: #NAME? as its result, any number of arguments,
      // and both masks empty.
      FunctionEntry entry{name, unimplemented_function, 0, kAnyArgCount};
      if (auto it = bounds.find(name); it != bounds.end()) {
        entry.min_args = it->second.first;
        entry.max_args = it->second.second;
      }
      if (auto it = handlers.find(name); it != handlers.end()) entry.handler = it->second;
      for (const auto& a : kArrayArgs)
        if (a.name == name) entry.array_args = a.mask;
      for (const auto& a : kSingleArgs)
        if (a.name == name) entry.single_args = a.mask;
      return entry;
    };
    for (auto name : core_function_names()) t.core.push_back(make(name));
    for (auto name : more_function_names()) t.more.push_back(make(name));
    t.by_name.reserve(t.core.size() + t.more.size());
    // Taken by reference, because the address of the entry in the vector is what gets stored.
    // Returning t afterwards keeps the pointers good, since moving a vector hands over its buffer
    // without moving the elements.
    for (const auto& e : t.core) t.by_name.emplace(e.name, &e);
    // emplace does not replace, so a name in both tables resolves to its core entry.
    for (const auto& e : t.more) t.by_name.emplace(e.name, &e);
    return t;
  }();
  return instance;
}

}  // namespace

// The span stays valid, as the static vector behind it is never changed again.
std::span<const FunctionEntry> core_functions() { return tables().core; }
std::span<const FunctionEntry> more_functions() { return tables().more; }

const FunctionEntry* function_by_name(std::string_view name) {
  const auto& m = tables().by_name;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

// An empty prefix matches every name, so it lists both tables in full. The views point at the
// entries' own names, not at the prefix.
std::vector<std::string_view> complete_function_names(std::string_view prefix) {
  std::vector<std::string_view> names;
  for (auto table : {core_functions(), more_functions()})
    for (const auto& e : table)
      if (e.name.starts_with(prefix)) names.push_back(e.name);
  // unique drops only neighbouring duplicates, so the sort has to come first. It need not be
  // stable, because equal names are interchangeable and one of them is kept.
  unstable_sort(names, [](std::string_view a, std::string_view b) { return a < b; });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Looks at neither the context nor the arguments, so the argument nodes are not evaluated and an
// error inside them cannot replace #NAME?.
Operand unimplemented_function(EvalContext&, std::span<const Node>) { return Operand::error(ErrorCode::Name); }

}  // namespace tabrix_kern
