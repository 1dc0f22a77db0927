/*
 * Calls run_ai_edit with a tool name and JSON arguments and compares the answer or error text and
 * the undo steps left behind. The first test gives each call a fresh blank workbook, so its cases
 * are independent of each other. The second sends its calls to one document in a fixed order, and
 * later numbers count on what earlier calls left there.
 */
#include "tabrix/app/ai_edits.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;
using Json = nlohmann::json;

TEST(TabrixAppAiEdits, GermanAnswersAndErrors) {
  ScopedUiLanguage de(UiLanguage::German);
  struct Case {
    const char* tool;
    const char* args;
    bool ok;
    // Empty where the wording is left open; the case then checks just the refusal and the undo
    // count.
    const char* answer;
    // Zero on each refused row, even for zellen_schreiben, where A1 and B1 are valid and C1 is a
    // broken formula. Borders over A1:B2 take two steps where bold or a width takes one.
    std::size_t steps;  // undo steps added
  } cases[] = {
      {"formatieren", R"({"bereich":"A1:B2","fett":true})", true, "A1:B2 formatiert.", 1},
      {"formatieren", R"({"bereich":"A1:B2","spaltenbreite":12.5})", true, "A1:B2 formatiert.", 1},
      {"formatieren", R"({"bereich":"A1:B2","rahmen":"alle"})", true, "A1:B2 formatiert.", 2},
      {"formatieren", R"({"bereich":"Quatsch"})", false, "„Quatsch“ ist kein Bereich wie A1:C9.", 0},
      {"formatieren", R"({"bereich":"A1","blatt":"Fehlt"})", false, "Es gibt kein Blatt „Fehlt“.", 0},
      {"tabelle_erstellen", R"({"bereich":"A1:C1","fusszeilen":3})", true, "Tabelle über A1:C1 angelegt.", 1},
      {"diagramm_erstellen", R"({"bereich":"A1:B3","art":"kreis"})", true, "Diagramm angelegt.", 1},
      {"zeilen_spalten", R"({"aktion":"einfuegen"})", false,
       "Bitte 'zeilen' (z. B. 5:7) oder 'spalten' (z. B. C:E) angeben.", 0},
      {"zeilen_spalten", R"({"aktion":"ausblenden","zeilen":"5:7"})", true, "Erledigt.", 1},
      {"sortieren", R"({"bereich":"A1:B3"})", false, "Die Spalte fehlt (z. B. C).", 0},
      {"bedingte_formatierung", R"({"bereich":"A1:B3","regel":"groesser"})", false, "Der Wert fehlt.", 0},
      {"bedingte_formatierung", R"({"bereich":"A1:B3","regel":"unbekannt"})", true, "Bedingte Formatierung gesetzt.", 1},
      {"dropdown_liste", R"({"bereich":"A1","werte":["a,b"]})", false,
       "Die Werte einer Auswahlliste dürfen kein Komma enthalten und zusammen höchstens 255 Zeichen lang sein. Bitte "
       "die Werte in Zellen schreiben und die Liste auf diesen Bereich legen.",
       0},
      {"dropdown_liste", R"({"bereich":"A1","werte":["Ja","Nein"]})", true, "Auswahlliste gesetzt.", 1},
      {"filter", R"({"an":false})", true, "Filter ausgeschaltet.", 1},
      {"fixieren", R"({"zeilen":2.5,"spalten":1})", true, "Fixiert.", 1},
      {"notiz", R"({"text":"x"})", false, "Die Zelle fehlt.", 0},
      {"notiz", R"({"zelle":"B2","text":"x"})", true, "Notiz gesetzt.", 1},
      {"name_definieren", R"({"name":"Umsatz","bezug":"=Blatt 1!$A$1"})", false, "", 0},
      {"zellen_schreiben", R"({"zellen":{"A1":"1","B1":"2","C1":"=1+"}})", false, "", 0},
      {"zellen_schreiben", R"({"start":"A1","inhalt":[["1","2"],["3","=A1+B1"]]})", true, "4 Zellen geschrieben.", 1},
      {"blatt", R"({"aktion":"anlegen","name":"Blatt 1"})", true, "Blatt „Blatt 2“ angelegt.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args);
    // A new document per case makes the stack's size the steps of this one call. It also fixes the
    // sheet names: "Blatt 1" is taken, so the new sheet becomes "Blatt 2".
    SheetDoc doc(Workbook::new_blank());
    auto answer = run_ai_edit(doc, c.tool, Json::parse(c.args));
    // Stops here on a mismatch, since the comparison below reads the side that c.ok names.
    ASSERT_EQ(answer.has_value(), c.ok) << (answer ? *answer : answer.error());
    if (*c.answer) {
      EXPECT_EQ(c.ok ? *answer : answer.error(), c.answer);
    }
    EXPECT_EQ(doc.undo_stack.size(), c.steps);
  }
}

TEST(TabrixAppAiEdits, LimitsOfTheTools) {
  SheetDoc doc(Workbook::new_blank());
  // Widths over at most 201 columns, with the style in one step.
  ASSERT_TRUE(run_ai_edit(doc, "formatieren", Json::parse(R"({"bereich":"A1:ZZ1","spaltenbreite":40})")));
  // A1:ZZ1 spans 702 columns; the widths end at index 200.
  EXPECT_EQ(doc.sheet().col_widths.size(), 201u);
  EXPECT_TRUE(doc.sheet().col_widths.contains(200));  // GS
  // Fitting reaches 61 columns, each its own step after the style's.
  auto fit = [](std::size_t, std::uint32_t) { return std::optional<float>(50.0f); };
  ASSERT_TRUE(run_ai_edit(doc, "formatieren", Json::parse(R"({"bereich":"A1:CZ1","spaltenbreite":0})"), fit));
  // One step from the first call, one for this call's style and 61 for the fitted columns, of the
  // 104 in A1:CZ1.
  EXPECT_EQ(doc.undo_stack.size(), 1u + 1u + 61u);
  EXPECT_EQ(*doc.sheet().col_widths.get(60), 50.0f);
  // The first column beyond the fitting limit keeps the 40 of the first call.
  EXPECT_EQ(*doc.sheet().col_widths.get(61), 40.0f);
  // A whole column on an empty sheet formats its first cell, not a million.
  ASSERT_TRUE(run_ai_edit(doc, "formatieren", Json::parse(R"({"bereich":"D:D","fett":true})")));
  EXPECT_EQ(doc.sheet().cells.size(), 1u);
  // Inserts are capped.
  ASSERT_TRUE(run_ai_edit(doc, "zeilen_spalten", Json::parse(R"({"aktion":"einfuegen","zeilen":"1:1000000"})")));
  // D1, formatted by the call before, now stands at row index 1000: a thousand rows went in, not
  // the million asked for.
  EXPECT_TRUE(doc.sheet().cell_at(1000, 3) != nullptr);
  // A single-row table has no footer rows.
  ASSERT_TRUE(run_ai_edit(doc, "tabelle_erstellen", Json::parse(R"({"bereich":"F1:H1","fusszeilen":2})")));
  EXPECT_EQ(doc.sheet().tables.back().footer_rows, 0u);
}

}  // namespace
}  // namespace tabrix_app
