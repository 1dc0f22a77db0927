#pragma once
// The names of the built-in functions (both registry tables, canonical upper
// case English) and the English-German name pairs through which formulas are
// typed and shown in German. The maps are built once on first use.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tabrix_kern {

struct FunctionNamePair {
  std::string_view english;
  std::string_view german;
};

// Every built-in name: the first table, then the second.
std::span<const std::string_view> core_function_names();
std::span<const std::string_view> more_function_names();
std::span<const FunctionNamePair> function_name_pairs();

// Exact, case-sensitive: is this a name of either table?
bool is_builtin_function(std::string_view name);
std::optional<std::string_view> english_to_german(std::string_view english);
std::optional<std::string_view> german_to_english(std::string_view german);

namespace detail {
extern const std::string_view kCoreFunctionNames[];
extern const std::size_t kCoreFunctionCount;
extern const std::string_view kMoreFunctionNames[];
extern const std::size_t kMoreFunctionCount;
extern const FunctionNamePair kFunctionNamePairs[];
extern const std::size_t kFunctionNamePairCount;
}  // namespace detail

}  // namespace tabrix_kern
