#pragma once
// The function registry: two static tables pairing each built-in function's
// canonical name with its handler and argument bounds, and the lookup the
// evaluator uses for every call. Names come from base/function_names; a
// function whose handler has not been written yet gives #NAME?, so each one
// arrives by replacing one handler.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tabrix/kern/calc/operand.hpp"

namespace tabrix_kern {

struct EvalContext;

// Called with the context and the call's argument nodes, unevaluated.
using FunctionHandler = Operand (*)(EvalContext& ctx, std::span<const Node> args);

struct FunctionEntry {
  std::string_view name;
  FunctionHandler handler = nullptr;
  std::uint8_t min_args = 0;
  std::uint8_t max_args = 0;  // 255 stands for any number up to 255
  // The arguments read as arrays (bit i for argument i, bit 31 for every
  // later one): expressions there keep their ranges whole even under the
  // meaning of files from before dynamic arrays.
  std::uint32_t array_args = 0;
  // The arguments that take one value (same bits): under that older meaning
  // a range there meets the formula's row or column.
  std::uint32_t single_args = 0;
};

inline constexpr std::uint8_t kAnyArgCount = 255;

std::span<const FunctionEntry> core_functions();
std::span<const FunctionEntry> more_functions();
// Exact, case-sensitive lookup over both tables; null when absent.
const FunctionEntry* function_by_name(std::string_view name);

// Names of both tables that begin with the prefix, sorted by bytes (a
// proper prefix first), each once; for completion in the formula bar.
std::vector<std::string_view> complete_function_names(std::string_view prefix);

// The handler of a function not built yet.
Operand unimplemented_function(EvalContext& ctx, std::span<const Node> args);

namespace detail {
struct BoundsGroup {
  std::uint8_t min_args;
  std::uint8_t max_args;
  std::string_view names;  // separated by single blanks
};
extern const BoundsGroup kBoundsGroups[];
extern const std::size_t kBoundsGroupCount;

struct HandlerBinding {
  std::string_view name;
  FunctionHandler handler;
};
// The handlers written so far (functions.cpp).
std::span<const HandlerBinding> built_handlers();
// The handlers of the function library (kern/functions); a name bound here
// and in built_handlers() takes this one.
std::span<const HandlerBinding> library_handlers();
}  // namespace detail

}  // namespace tabrix_kern
