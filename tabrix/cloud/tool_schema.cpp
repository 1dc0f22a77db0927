/*
 * Builds the tool list as plain JSON values, with no state kept between calls. ai_tool_schema puts
 * each entry together from small parameter fragments and hands it to tool_definition, which wraps
 * them in the common envelope. Accepted words, units and number codes stand only in the
 * description texts, because the schema itself carries just types and required lists. A change to
 * a word or parameter name here therefore has to be matched by the code that reads the call.
 */
#include "tabrix/cloud/tool_schema.hpp"

#include <string>

namespace tabrix_cloud {

using Json = nlohmann::json;

// The view is copied into a std::string, so the result does not depend on the lifetime of the
// caller's text.
Json string_parameter(std::string_view description) {
  return Json{{"type", "string"}, {"description", std::string(description)}};
}

Json tool_definition(std::string_view name, std::string_view description, Json properties,
                     const std::vector<std::string_view>& required) {
  // Starting from an explicit array makes a tool without required parameters carry [] here; a
  // default-constructed Json would be null.
  Json names = Json::array();
  for (std::string_view r : required) names.push_back(std::string(r));
  // Anything but an object, such as null, is replaced by {}, so "properties" is an object in every
  // definition.
  if (!properties.is_object()) properties = Json::object();
  return Json{{"name", std::string(name)},
              {"description", std::string(description)},
              {"inputSchema", Json{{"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(names)}}}};
}

namespace {

// Bare type without guidance, for parameters whose name says enough; the overload below adds a
// description. Neither knows about "items", so array parameters get theirs assigned afterwards.
Json typed(const char* type) { return Json{{"type", type}}; }
Json typed(const char* type, std::string_view description) {
  return Json{{"type", type}, {"description", std::string(description)}};
}

}  // namespace

std::vector<Json> ai_tool_schema() {
  // These two fragments are copied into the definitions that use them, so a wording change here
  // reaches all of those tools. No tool lists "blatt" as required, which is why its text has to
  // say what leaving it out means.
  const Json sheet = string_parameter("Blattname; ohne Angabe das aktive Blatt");
  const Json range = string_parameter("Bereich wie A1:D12 oder eine Zelle wie B3");
  std::vector<Json> tools;
  // Matches the number of push_back calls below; a different count would only cost a reallocation
  // or some spare room.
  tools.reserve(16);

  // The empty object and the empty list declare a tool that takes no arguments.
  tools.push_back(tool_definition("arbeitsmappe_lesen", "Überblick: Blätter, benutzte Bereiche, Tabellen, Diagramme, Auswahl.",
                                  Json::object(), {}));

  tools.push_back(tool_definition("bereich_lesen", "Liest Werte und Formeln eines Bereichs (höchstens 2000 Zellen).",
                                  Json{{"blatt", sheet}, {"bereich", range}}, {"bereich"}));

  {
    // One entry of 'zellen': an address with its content, both required. Json::array fixes the
    // list type outright instead of leaving it to the library's reading of nested braces.
    const Json cell = Json{{"type", "object"},
                           {"properties", Json{{"zelle", string_parameter("z. B. B2")}, {"inhalt", string_parameter("wie getippt")}}},
                           {"required", Json::array({"zelle", "inhalt"})}};
    // A block is an array of rows, each an array of texts: [["Name","Preis"],["Apfel","1,50"]] is
    // two rows of two cells. Numbers travel as strings too, since contents are given as typed.
    Json rows = typed("array", "Zeilen von Inhalten ab 'start'");
    rows["items"] = Json{{"type", "array"}, {"items", typed("string")}};
    Json cells = typed("array");
    cells["items"] = cell;
    // Nothing is required because the call has two forms, single cells through 'zellen' or a block
    // through 'start' and 'zeilen'; the schema cannot express that choice, so the description has
    // to.
    tools.push_back(tool_definition(
        "zellen_schreiben",
        "Schreibt Inhalte wie getippt: Zahlen deutsch (1.234,5), Datum (10.11.2026), Prozent (12 %), Euro (9,99 €), "
        "Formeln deutsch mit = und ; (=SUMME(B2:B9)). Mit 'start' und 'zeilen' wird ein Block ab der Startzelle gefüllt.",
        Json{{"blatt", sheet}, {"zellen", cells}, {"start", string_parameter("Startzelle für 'zeilen'")}, {"zeilen", rows}}, {}));
  }

  // Only the range is required, so a call can name just the properties it wants to set. Two values
  // have a special meaning given in their texts: an empty 'fuellfarbe' removes the fill and a
  // 'spaltenbreite' of 0 asks for automatic width.
  tools.push_back(tool_definition(
      "formatieren", "Formatiert einen Bereich.",
      Json{{"blatt", sheet},
           {"bereich", range},
           {"fett", typed("boolean")},
           {"kursiv", typed("boolean")},
           {"unterstrichen", typed("boolean")},
           {"zahlenformat",
            string_parameter("Excel-Code deutsch, z. B. #.##0,00 €, 0,0 %, TT.MM.JJJJ, oder: zahl, waehrung, prozent, datum, standard")},
           {"fuellfarbe", string_parameter("Hex wie #E6F2EA oder leer zum Entfernen")},
           {"schriftfarbe", string_parameter("Hex wie #1E5E34")},
           {"ausrichtung", string_parameter("links, mitte oder rechts")},
           {"groesse", typed("number")},
           {"umbruch", typed("boolean")},
           {"rahmen", string_parameter("alle, aussen, unten oder keine")},
           {"spaltenbreite", typed("number", "Breite in Punkt; 0 = automatisch")}},
      {"bereich"}));

  // 'stil' is a plain integer whose meaning exists only in this text, so the numbers and their
  // names have to stay in step with the styles they select.
  tools.push_back(tool_definition(
      "tabelle_erstellen",
      "Macht aus einem Bereich eine Tabelle (erste Zeile als Kopfzeile, mit Stil), die in der Blattansicht als Karte "
      "erscheint.",
      Json{{"blatt", sheet},
           {"bereich", range},
           {"name", string_parameter("Tabellenname")},
           {"stil", typed("integer", "0 klar, 1 grün, 2 blau, 3 bernstein, 4 graphit, 5 schlicht")},
           {"fusszeilen", typed("integer")}},
      {"bereich"}));

  tools.push_back(tool_definition(
      "diagramm_erstellen", "Diagramm aus einem Bereich: erste Spalte Kategorien, erste Zeile Reihennamen.",
      Json{{"blatt", sheet},
           {"bereich", range},
           {"art", string_parameter("saeulen, gestapelt, balken, linie, flaeche, kreis, ring oder punkte")},
           {"titel", string_parameter("Titel")}},
      {"bereich"}));

  // "blatt" is both the tool's name and one of its parameters. Only 'aktion' is required, as the
  // schema does not tie the other two to a particular action.
  tools.push_back(tool_definition(
      "blatt", "Legt ein Blatt an, benennt es um oder wählt es.",
      Json{{"aktion", string_parameter("anlegen, umbenennen oder waehlen")}, {"blatt", sheet}, {"name", string_parameter("neuer Name")}},
      {"aktion"}));

  // Spans are strings in sheet notation, counted from 1 for rows. The parsers declared in
  // tool_executor.hpp turn such text into zero-based pairs: "5:7" becomes 4 and 6, "C:E" becomes 2
  // and 4.
  tools.push_back(tool_definition("zeilen_spalten", "Fügt Zeilen oder Spalten ein oder löscht sie, blendet sie aus oder ein.",
                                  Json{{"blatt", sheet},
                                       {"aktion", string_parameter("einfuegen, loeschen, ausblenden oder einblenden")},
                                       {"zeilen", string_parameter("z. B. 5 oder 5:7")},
                                       {"spalten", string_parameter("z. B. C oder C:E")}},
                                  {"aktion"}));

  tools.push_back(tool_definition("sortieren", "Sortiert die Zeilen eines Bereichs nach einer Spalte.",
                                  Json{{"blatt", sheet},
                                       {"bereich", range},
                                       {"spalte", string_parameter("Spaltenbuchstabe")},
                                       {"absteigend", typed("boolean")},
                                       {"kopfzeile", typed("boolean")}},
                                  {"bereich", "spalte"}));

  // Both values are strings because a rule may compare with a number or a text. They stay
  // optional, since rules such as 'doppelte' or 'loeschen' can be named without one. 'loeschen'
  // shares the list with the real rules although it is an action.
  tools.push_back(tool_definition(
      "bedingte_formatierung", "Bedingte Formatierung auf einem Bereich.",
      Json{{"blatt", sheet},
           {"bereich", range},
           {"regel", string_parameter("groesser, kleiner, zwischen, gleich, enthaelt, doppelte, obere, untere, farbskala, "
                                      "datenbalken oder loeschen")},
           {"wert", string_parameter("Zahl oder Text")},
           {"wert2", string_parameter("zweiter Wert bei zwischen")},
           {"farbe", string_parameter("rot, gelb oder gruen")}},
      {"bereich", "regel"}));

  {
    // The element type is added by hand, so each choice of the list is announced as a string.
    Json values = typed("array");
    values["items"] = typed("string");
    tools.push_back(tool_definition("dropdown_liste", "Auswahlliste (Datenüberprüfung) für einen Bereich.",
                                    Json{{"blatt", sheet}, {"bereich", range}, {"werte", values}}, {"bereich", "werte"}));
  }

  // 'an' is required and the range is not, so the schema also admits a call that only switches the
  // arrows off.
  tools.push_back(tool_definition("filter", "Schaltet Filterpfeile für einen Bereich ein oder aus.",
                                  Json{{"blatt", sheet}, {"bereich", range}, {"an", typed("boolean")}}, {"an"}));

  // 'zeilen' is a count here, whereas zeilen_spalten takes a span text and zellen_schreiben an
  // array of rows under the same name. A reader of the arguments must go by the tool, not by the
  // parameter name.
  tools.push_back(tool_definition("fixieren", "Fixiert Zeilen oben und Spalten links (0 = keine).",
                                  Json{{"blatt", sheet}, {"zeilen", typed("integer")}, {"spalten", typed("integer")}}, {}));

  tools.push_back(tool_definition("notiz", "Setzt eine Notiz an eine Zelle (leer löscht sie).",
                                  Json{{"blatt", sheet}, {"zelle", string_parameter("z. B. C4")}, {"text", string_parameter("Notiz")}},
                                  {"zelle"}));

  tools.push_back(tool_definition("name_definieren", "Definiert einen Namen für einen Bereich.",
                                  Json{{"blatt", sheet}, {"name", string_parameter("Name")}, {"bereich", range}},
                                  {"name", "bereich"}));

  // There is no 'blatt' parameter for a sheet: the view mode belongs to the SheetApp as a whole,
  // and "blatt" is here one of the two values of 'art'.
  tools.push_back(tool_definition(
      "ansicht", "Wechselt die Ansicht.",
      Json{{"art", string_parameter("raster: das klassische Zellenraster (Zeilen und Spalten); blatt: das freie Blatt, auf "
                                    "dem Tabellen Karten sind")}},
      {"art"}));

  return tools;
}

}  // namespace tabrix_cloud
