#pragma once
// The scripted answer of the assistant tests: headings and a table, bold
// text, a footer with the page fields, and a command the assistant may not
// run.

#include <string>

#include <nlohmann/json.hpp>

namespace vantrel_cloud::testing {

inline nlohmann::json scripted_answer(const std::string& text) {
  using nlohmann::json;
  auto call = [](std::string id, std::string name, json args) {
    return json{{"id", std::move(id)}, {"name", std::move(name)}, {"args", std::move(args)}};
  };
  return json{{"text", text},
              {"aufrufe",
               json::array({
                   call("c1", "text_einfuegen",
                        {{"markdown", "# Quartalsbericht\n\n## Zahlen\n\nDas ist wichtig für alle."}, {"wo", "ende"}}),
                   call("c2", "tabelle_einfuegen",
                        {{"zeilen", json::array({json::array({"Monat", "Umsatz"}), json::array({"Januar", "100"}),
                                                 json::array({"Februar", "120"})})},
                         {"wo", "ende"}}),
                   call("c3", "formatieren", {{"absatz", 2}, {"text", "wichtig"}, {"fett", true}}),
                   call("c4", "kopfzeile_fusszeile",
                        {{"wo", "fusszeile"}, {"text", "Seite {seite} von {seiten}"}, {"ausrichtung", "mitte"}}),
                   call("c5", "befehl", {{"id", "file.share"}}),
               })}};
}

}  // namespace vantrel_cloud::testing
