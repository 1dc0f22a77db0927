/*
 * Tells whether a name is built in and translates names between English and German, using hash
 * maps filled once from the constant tables. The maps hold views and copy no characters, so the
 * tables' text must outlive them. Lookups are exact, so a caller has to bring names into the
 * tables' own case first.
 */
#include "tabrix/kern/base/function_names.hpp"

#include <unordered_map>
#include <unordered_set>

namespace tabrix_kern {
namespace {

struct NameMaps {
  std::unordered_set<std::string_view> builtin;
  std::unordered_map<std::string_view, std::string_view> to_german;
  std::unordered_map<std::string_view, std::string_view> to_english;
};

// Built under the one-time guard of a function-local static, then only read.
const NameMaps& maps() {
  static const NameMaps instance = [] {
    NameMaps m;
    m.builtin.reserve(detail::kCoreFunctionCount + detail::kMoreFunctionCount);
    // A name found in both tables is stored once, so the reserved size is an upper bound.
    for (auto name : core_function_names()) m.builtin.insert(name);
    for (auto name : more_function_names()) m.builtin.insert(name);
    m.to_german.reserve(detail::kFunctionNamePairCount);
    m.to_english.reserve(detail::kFunctionNamePairCount);
    for (const auto& pair : function_name_pairs()) {
      // emplace keeps the first entry for a key: where two pairs share a name, the earlier pair
      // decides the translation in that direction.
      m.to_german.emplace(pair.english, pair.german);
      m.to_english.emplace(pair.german, pair.english);
    }
    return m;
  }();
  return instance;
}

}  // namespace

std::span<const std::string_view> core_function_names() {
  return {detail::kCoreFunctionNames, detail::kCoreFunctionCount};
}
std::span<const std::string_view> more_function_names() {
  return {detail::kMoreFunctionNames, detail::kMoreFunctionCount};
}
std::span<const FunctionNamePair> function_name_pairs() {
  return {detail::kFunctionNamePairs, detail::kFunctionNamePairCount};
}

bool is_builtin_function(std::string_view name) { return maps().builtin.contains(name); }

std::optional<std::string_view> english_to_german(std::string_view english) {
  const auto& m = maps().to_german;
  auto it = m.find(english);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string_view> german_to_english(std::string_view german) {
  const auto& m = maps().to_english;
  auto it = m.find(german);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

}  // namespace tabrix_kern
