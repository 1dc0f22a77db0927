#include "tabrix/kern/calc/registry.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "tabrix/kern/base/function_names.hpp"
#include "tabrix/kern/calc/sort.hpp"

namespace tabrix_kern {
namespace {

struct Tables {
  std::vector<FunctionEntry> core;
  std::vector<FunctionEntry> more;
  std::unordered_map<std::string_view, const FunctionEntry*> by_name;
};

// Built under the one-time guard of a function-local static, then only read.
const Tables& tables() {
  static const Tables instance = [] {
    std::unordered_map<std::string_view, std::pair<std::uint8_t, std::uint8_t>> bounds;
    for (std::size_t g = 0; g < detail::kBoundsGroupCount; ++g) {
      const auto& group = detail::kBoundsGroups[g];
      std::string_view rest = group.names;
      while (!rest.empty()) {
        auto blank = rest.find(' ');
        auto name = rest.substr(0, blank);
        bounds.emplace(name, std::pair{group.min_args, group.max_args});
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      }
    }
    std::unordered_map<std::string_view, FunctionHandler> handlers;
    for (const auto& binding : detail::built_handlers()) handlers.emplace(binding.name, binding.handler);
    for (const auto& binding : detail::library_handlers()) handlers.insert_or_assign(binding.name, binding.handler);

    Tables t;
    auto make = [&](std::string_view name) {
      FunctionEntry entry{name, unimplemented_function, 0, kAnyArgCount};
      if (auto it = bounds.find(name); it != bounds.end()) {
        entry.min_args = it->second.first;
        entry.max_args = it->second.second;
      }
      if (auto it = handlers.find(name); it != handlers.end()) entry.handler = it->second;
      return entry;
    };
    for (auto name : core_function_names()) t.core.push_back(make(name));
    for (auto name : more_function_names()) t.more.push_back(make(name));
    t.by_name.reserve(t.core.size() + t.more.size());
    for (const auto& e : t.core) t.by_name.emplace(e.name, &e);
    for (const auto& e : t.more) t.by_name.emplace(e.name, &e);
    return t;
  }();
  return instance;
}

}  // namespace

std::span<const FunctionEntry> core_functions() { return tables().core; }
std::span<const FunctionEntry> more_functions() { return tables().more; }

const FunctionEntry* function_by_name(std::string_view name) {
  const auto& m = tables().by_name;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

std::vector<std::string_view> complete_function_names(std::string_view prefix) {
  std::vector<std::string_view> names;
  for (auto table : {core_functions(), more_functions()})
    for (const auto& e : table)
      if (e.name.starts_with(prefix)) names.push_back(e.name);
  unstable_sort(names, [](std::string_view a, std::string_view b) { return a < b; });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

Operand unimplemented_function(EvalContext&, std::span<const Node>) { return Operand::error(ErrorCode::Name); }

}  // namespace tabrix_kern
