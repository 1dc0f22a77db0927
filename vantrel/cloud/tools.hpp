#pragma once
// The ten tools Vantrel offers the Talvo AI assistant: their names,
// German descriptions and input schemas. The executor reads exactly these
// names and parameters.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel_cloud {

// {"name", "description", "inputSchema": {"type": "object", "properties", "required"}}.
nlohmann::json ai_tool_definition(std::string_view name, std::string_view description, nlohmann::json properties,
                                  const std::vector<std::string>& required);

// The ten tool objects in their fixed order; the same in every interface language.
std::vector<nlohmann::json> text_ai_tool_definitions();

}  // namespace vantrel_cloud
