/*
 * Builds the list of tools offered to the assistant, each as a JSON object with a name, a German
 * description and an input schema. text_ai_tool_definitions() spells out the tools one after
 * another and passes each through ai_tool_definition(), which gives them their common shape. Small
 * helpers produce the schema pieces, and two shared texts keep the Markdown rules and the
 * insertion places worded alike wherever they appear. Nothing is cached: each call builds a new
 * list that the caller owns.
 */
#include "vantrel/cloud/tools.hpp"

namespace vantrel_cloud {

namespace {

using nlohmann::json;

// Ends with its own full stop, so a description that closes with it adds none; one that goes on
// continues with a space, as in " Ort: ".
constexpr std::string_view kMarkdownRules =
    "Markdown: # Überschrift 1, ## Überschrift 2, ### Überschrift 3, - Aufzählung, 1. Nummerierung, **fett**, "
    "*kursiv*, > Zitat. Jede Zeile wird ein Absatz.";
// Has no full stop at the end, unlike the Markdown rules, so the descriptions that use it append
// one. The four words are also the enum values of `wo` in text_einfuegen and must stay in step
// with them.
constexpr std::string_view kInsertPlace =
    "cursor = an der Einfügemarke (ersetzt eine Markierung), anfang, ende, nach_absatz = nach dem Absatz mit der "
    "Nummer `absatz`";

json type(std::string_view t) { return json{{"type", t}}; }
// A string limited to the listed values; a schema check refuses any other word.
json enumerated(std::vector<std::string> values) { return json{{"type", "string"}, {"enum", std::move(values)}}; }

// Joins literals and string_views, which have no common operator+ here. The views are read only
// during the call.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out += p;
  return out;
}

}  // namespace

// Names in `required` are not checked against `properties`, so a misspelt one would demand a
// parameter the schema does not describe. The description is taken as it is, with no punctuation
// added.
json ai_tool_definition(std::string_view name, std::string_view description, json properties,
                        const std::vector<std::string>& required) {
  json schema = json::object();
  schema["type"] = "object";
  schema["properties"] = std::move(properties);
  // Set before the loop so that an empty list gives []. Without this line the key would hold null,
  // which is not valid for "required" in JSON Schema.
  schema["required"] = json::array();
  for (const auto& r : required) schema["required"].push_back(r);
  return json{{"name", name}, {"description", description}, {"inputSchema", std::move(schema)}};
}

// The order is part of the result: the tests address tools by position, and the stored list is
// compared in order. A tool added in the middle shifts those after it.
std::vector<json> text_ai_tool_definitions() {
  std::vector<json> out;
  // Both bounds are optional, since leaving them out asks for the whole document.
  out.push_back(ai_tool_definition(
      "dokument_lesen",
      "Liest das offene Dokument: jeder Absatz mit Nummer, Formatvorlage, Liste oder Tabellenzelle und Text. Ohne "
      "von/bis das ganze Dokument (gekürzt bei sehr langen).",
      json{{"von", type("integer")}, {"bis", type("integer")}}, {}));
  // Only the text is mandatory. `absatz` has a meaning just for nach_absatz, a link between two
  // parameters that the description states and the schema does not enforce.
  out.push_back(ai_tool_definition(
      "text_einfuegen", cat({"Fügt Text ein. ", kMarkdownRules, " Ort: ", kInsertPlace, "."}),
      json{{"markdown", type("string")},
           {"wo", enumerated({"cursor", "anfang", "ende", "nach_absatz"})},
           {"absatz", type("integer")}},
      {"markdown"}));
  out.push_back(ai_tool_definition(
      "absatz_ersetzen",
      cat({"Ersetzt den Absatz mit der Nummer `absatz` (bis `bis_absatz`) durch neuen Text. ", kMarkdownRules}),
      json{{"absatz", type("integer")}, {"bis_absatz", type("integer")}, {"markdown", type("string")}},
      {"absatz", "markdown"}));
  // The numbers are those that dokument_lesen reports, so the assistant has to read the document
  // before it can name a range.
  out.push_back(ai_tool_definition("absaetze_loeschen",
                                   "Löscht die Absätze von `von` bis `bis` (Nummern aus dokument_lesen).",
                                   json{{"von", type("integer")}, {"bis", type("integer")}}, {"von"}));
  // Colours, alignments, styles and list kinds are plain strings in the schema; their permitted
  // values stand in the description alone. A schema check therefore lets an unknown word through
  // to the code that runs the tool.
  out.push_back(ai_tool_definition(
      "formatieren",
      "Formatiert Absätze (von `absatz` bis `bis_absatz`), auf Wunsch nur das Wort oder den Satz `text` darin. "
      "Zeichen: fett, kursiv, unterstrichen, durchgestrichen, farbe (#RRGGBB), hervorhebung (#RRGGBB), groesse "
      "(pt), schrift (Name). Absatz: ausrichtung (links, zentriert, rechts, blocksatz), vorlage (Standard, Titel, "
      "Untertitel, Überschrift 1, Überschrift 2, Überschrift 3, Zitat, Code), liste (aufzaehlung, nummerierung, "
      "keine).",
      json{{"absatz", type("integer")},       {"bis_absatz", type("integer")},  {"text", type("string")},
           {"fett", type("boolean")},         {"kursiv", type("boolean")},      {"unterstrichen", type("boolean")},
           {"durchgestrichen", type("boolean")}, {"farbe", type("string")},     {"hervorhebung", type("string")},
           {"groesse", type("number")},       {"schrift", type("string")},      {"ausrichtung", type("string")},
           {"vorlage", type("string")},       {"liste", type("string")}},
      {"absatz"}));
  // `zeilen` is an array of arrays of strings, such as [["Monat","Umsatz"],["Januar","100"]],
  // where the first row becomes the header. Numbers must be sent as text. `wo` has no enum here,
  // unlike in text_einfuegen, and the tests hold this difference fixed.
  out.push_back(ai_tool_definition(
      "tabelle_einfuegen",
      cat({"Fügt eine Tabelle ein; `zeilen` ist eine Liste von Zeilen, jede eine Liste von Zellentexten; die erste "
           "Zeile ist die Kopfzeile (fett). Ort: ",
           kInsertPlace, "."}),
      json{{"zeilen", json{{"type", "array"}, {"items", json{{"type", "array"}, {"items", type("string")}}}}},
           {"wo", type("string")},
           {"absatz", type("integer")}},
      {"zeilen"}));
  out.push_back(ai_tool_definition(
      "suchen_ersetzen", "Ersetzt jedes Vorkommen von `suchen` durch `ersetzen`; gibt die Anzahl zurück.",
      json{{"suchen", type("string")}, {"ersetzen", type("string")}, {"gross_klein", type("boolean")}},
      {"suchen", "ersetzen"}));
  // The id is a free string because the description holds just examples; the full set of commands
  // reaches the assistant through the answer of dokument_lesen.
  out.push_back(ai_tool_definition(
      "befehl",
      "Führt einen Vantrel-Befehl aus wie ein Klick im Menüband. Beispiele: toc.insert (Inhaltsverzeichnis), "
      "toc.update, page.numbers.center, page.numbers.right, page.landscape, page.portrait, page.a4, "
      "page.margins.narrow, design.watermark.ENTWURF, design.watermark.none, design.border, insert.page_break, "
      "insert.date, para.justify, case.upper, view.look.white. Alle Befehle stehen in der Liste `befehle` von "
      "dokument_lesen.",
      json{{"id", type("string")}}, {"id"}));
  // `text` is mandatory although it may be empty: an empty string is the way to remove the line,
  // so it has to be sent on purpose.
  out.push_back(ai_tool_definition(
      "kopfzeile_fusszeile",
      "Setzt den Text der Kopfzeile oder Fußzeile jeder Seite. {seite} wird zur Seitenzahl, {seiten} zur "
      "Seitenanzahl. Leerer Text entfernt sie.",
      json{{"wo", enumerated({"kopfzeile", "fusszeile"})}, {"text", type("string")}, {"ausrichtung", type("string")}},
      {"wo", "text"}));
  // No parameter is mandatory, so a call with an empty object is valid.
  out.push_back(ai_tool_definition(
      "neues_dokument",
      cat({"Legt ein neues Dokument an (in einem eigenen Fenster, wenn das offene nicht leer ist): vorlage leer, "
           "brief (DIN 5008), bericht oder protokoll; dazu der Inhalt als ",
           kMarkdownRules}),
      json{{"vorlage", enumerated({"leer", "brief", "bericht", "protokoll"})},
           {"titel", type("string")},
           {"markdown", type("string")}},
      {}));
  return out;
}

}  // namespace vantrel_cloud
