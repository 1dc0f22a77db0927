#pragma once
// The sixteen tools Tabrix offers the Talvo assistant. The names, parameter
// names, types and required lists are exactly what the executor reads; the
// German descriptions are all the guidance the assistant gets, so they are
// sent unchanged in every interface language.

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tabrix_cloud {

// {"type": "string", "description": description}.
nlohmann::json string_parameter(std::string_view description);

// {"name", "description", "inputSchema": {"type": "object", "properties",
// "required"}}; the required names in the given order.
nlohmann::json tool_definition(std::string_view name, std::string_view description, nlohmann::json properties,
                               const std::vector<std::string_view>& required);

// The sixteen definitions in their fixed order.
std::vector<nlohmann::json> ai_tool_schema();

}  // namespace tabrix_cloud
