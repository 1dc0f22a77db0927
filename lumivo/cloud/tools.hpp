#pragma once
// The nineteen tools the assistant may call on an open presentation: name,
// the English description the model reads and the JSON schema of the
// arguments. The descriptions are the only place where the model learns
// units, numbering and the allowed words, so their texts are fixed.

#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumivo_cloud {

// The tool definitions in their fixed order; built once per window session.
std::vector<nlohmann::json> ai_tool_definitions();

// {"description", "inputSchema": {"properties", "required", "type"}, "name"}.
nlohmann::json tool_definition(std::string_view name, std::string_view description,
                               std::vector<std::pair<std::string, nlohmann::json>> properties,
                               std::vector<std::string_view> required);
nlohmann::json number_property(std::string_view description);
nlohmann::json string_property(std::string_view description);

// The built-in design names, in the order the set_design description lists.
inline constexpr std::string_view kDesignNames[] = {"Talvo", "Klar",   "Klassisch", "Nacht",
                                                    "Papier", "Wald", "Schiefer",  "Bernstein"};

// The built-in layouts as the add_slide description names them.
inline constexpr std::string_view kLayoutListText =
    "Titelfolie, Titel und Inhalt, Abschnittsüberschrift, Zwei Inhalte, Vergleich, Nur Titel, Leer, "
    "Bild mit Überschrift, Zitat (or the deck's own layout names from inspect_document)";

}  // namespace lumivo_cloud
