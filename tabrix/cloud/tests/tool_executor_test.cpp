/*
 * Drives the assistant's tools by their German names and checks what they leave behind: reply or
 * error text, cell contents, styles, column widths and undo steps. An app from blank_app goes
 * through call, which parses the JSON arguments and runs ai_execute_tool under run_in_german, so
 * decimal commas and replies are German whatever language is set outside. Tests that need a column
 * fitter or a value JSON text cannot express call ai_execute_tool directly. The app keeps its
 * state between calls, so where one test makes several calls on it, their order matters. The span
 * parsers and absolute_area_text are checked on their own.
 */
#include "tabrix/cloud/tool_executor.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include <limits>
#include <stdexcept>

#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "tabrix/cloud/assistant.hpp"
#include "tabrix/grid/panels.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/sheets.hpp"

namespace tabrix_cloud {
namespace {

using namespace tabrix_kern;
using Json = nlohmann::json;
using tabrix_app::SheetApp;
using tabrix_app::SheetDoc;

// The workbook starts with one sheet, "Blatt 1". No painters are filled in, which is what the
// automatic width test relies on for its app without a grid.
std::unique_ptr<SheetApp> blank_app() { return std::make_unique<SheetApp>(SheetDoc(Workbook::new_blank())); }

// Passes no column fitter, so automatic widths need the longer form of the call. args must be
// valid JSON, because Json::parse throws otherwise and the test ends there.
ToolAnswer call(SheetApp& app, std::string_view tool, const char* args) {
  return run_in_german([&] { return ai_execute_tool(app, tool, Json::parse(args)); });
}

// "spaltenbreite": 0 fits the columns with the window's grid, as the
// assistant runs it: each column to its widest text, one undo step each,
// on the sheet the call names.
TEST(TabrixCloudToolExecutor, AutomaticWidthMeasuresWithTheGrid) {
  auto ctx = talvo_konto_ui::test::headless_context();
  auto app = blank_app();
  tabrix_app::SheetPainters painters;
  tabrix_grid::fill_painters(painters);
  // The painters are filled before this move, since the app holds them as const from here on.
  app->painters = std::make_shared<const tabrix_app::SheetPainters>(std::move(painters));
  Workbook& wb = app->doc.workbook;
  // The new sheet gets index 1 while sheet 0 stays active, so the test can tell the named sheet
  // from the active one.
  ASSERT_EQ(add_sheet(wb, 1), 1u);
  ASSERT_TRUE(rename_sheet(wb, 1, "Zwei"));
  ASSERT_TRUE(set_cell_input(wb, 1, 0, 0, "Ein recht langer Text in der Spalte", 2026));
  ASSERT_TRUE(set_cell_input(wb, 1, 0, 1, "x", 2026));
  app->doc.recalc();
  // Counted after the setup, so that only the steps of the tool call show up in the difference.
  const std::size_t steps = app->doc.undo_stack.size();
  const ToolAnswer answer = run_in_german([&] {
    return ai_execute_tool(*app, "formatieren", Json::parse(R"({"blatt":"Zwei","bereich":"A1:C1","spaltenbreite":0})"),
                           ai_column_fit(*app, *ctx));
  });
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, "A1:C1 formatiert.");
  // Bold, colours and the like count as one step for A1:C1, and the columns A, B and C add three:
  // steps + 4.
  EXPECT_EQ(app->doc.undo_stack.size(), steps + 1 + 3) << "the style, then one step per column";
  const Sheet& two = app->doc.workbook.sheets[1];
  // get answers a null pointer for a column without a width of its own, hence the check before the
  // value is read.
  ASSERT_TRUE(two.col_widths.get(0));
  EXPECT_GT(*two.col_widths.get(0), 150.0f) << "the long text";
  EXPECT_EQ(*two.col_widths.get(1), 24.0f) << "a short text gets the narrowest width";
  EXPECT_EQ(*two.col_widths.get(2), 24.0f) << "an empty column too";
  EXPECT_TRUE(app->doc.workbook.sheets[0].col_widths.empty()) << "the active sheet stays as it was";

  // Without the grid there is nothing to measure with, and nothing changes.
  auto bare = blank_app();
  ASSERT_TRUE(set_cell_input(bare->doc.workbook, 0, 0, 0, "Text", 2026));
  (void)run_in_german([&] {
    // The fitter is passed here as well, with the same context; what differs is that this app has
    // no painters. The reply is dropped because the test looks at the stored widths alone.
    return ai_execute_tool(*bare, "formatieren", Json::parse(R"({"bereich":"A1","spaltenbreite":0})"),
                           ai_column_fit(*bare, *ctx));
  });
  EXPECT_TRUE(bare->doc.sheet().col_widths.empty());
}

// Answer, error and undo steps of single calls on a blank workbook.
TEST(TabrixCloudToolExecutor, AnswersErrorsAndSteps) {
  // ok says whether text is compared with the answer or with the error. An empty text leaves the
  // wording unchecked, and steps is the number of undo steps the call adds.
  struct Case {
    const char* tool;
    const char* args;
    bool ok;
    std::string text;
    std::size_t steps;
  } cases[] = {
      {"Notiz", R"({"zelle":"B2","text":"x"})", false, "Unbekanntes Werkzeug Notiz.", 0},
      {"formatieren", R"({"bereich":"A1","blatt":"Fehlt"})", false, "Es gibt kein Blatt „Fehlt“.", 0},
      {"formatieren", R"({"bereich":"Quatsch"})", false, "„bereich“ ist kein Bereich wie A1:C9.", 0},
      {"formatieren", R"({"bereich":"A1:B2","fett":true})", true, "A1:B2 formatiert.", 1},
      {"formatieren", R"({"bereich":"A1:B2","rahmen":"keine"})", true, "A1:B2 formatiert.", 2},
      {"formatieren", R"({"bereich":"A1:B2","rahmen":"dick"})", false,
       "„dick“ ist kein Rahmen. Gültig sind alle, aussen, unten oder keine.", 0},
      {"zellen_schreiben", "{}", true, "0 Zellen geschrieben.", 1},
      {"zellen_schreiben", R"({"zellen":[{"zelle":"Z0","inhalt":"1"}],"start":"A1","zeilen":[["1"]]})", false,
       "Eine Zelle fehlt oder ist ungültig.", 0},
      {"zellen_schreiben", R"({"zellen":[{"zelle":"A1","inhalt":"=1+"}]})", false, "", 0},
      {"tabelle_erstellen", R"({"bereich":"A1:C3","stil":6})", false, "Der Stil muss 0, 1, 2, 3, 4 oder 5 sein.", 0},
      {"tabelle_erstellen", R"({"bereich":"A1:C3","name":"A1"})", false, "„A1“ ist als Name nicht erlaubt.", 0},
      {"tabelle_erstellen", R"({"bereich":"A1:C3","name":"Mein Name"})", false,
       "Der Name „Mein Name“ darf keine Leerzeichen enthalten.", 0},
      {"tabelle_erstellen", R"({"bereich":"A1:C3","name":"Umsatz"})", true, "Tabelle über A1:C3 angelegt.", 1},
      {"zeilen_spalten", R"({"aktion":"einfuegen"})", false, "Bitte 'zeilen' (z. B. 5:7) oder 'spalten' (z. B. C:E) angeben.", 0},
      {"zeilen_spalten", R"({"aktion":"ausblenden","zeilen":"0"})", false,
       "Bitte 'zeilen' (z. B. 5:7) oder 'spalten' (z. B. C:E) angeben.", 0},
      {"zeilen_spalten", R"({"aktion":"ausblenden","zeilen":"7:5"})", true, "Erledigt.", 1},
      {"sortieren", R"({"bereich":"A1:B3"})", false, "Die Spalte fehlt (z. B. C).", 0},
      {"sortieren", R"({"bereich":"A1:B3","spalte":"D"})", false, "Die Spalte D liegt nicht im Bereich A1:B3.", 0},
      {"sortieren", R"({"bereich":"A1:B3","spalte":"b"})", true, "Sortiert.", 1},
      {"bedingte_formatierung", R"({"bereich":"A1:B3","regel":"gleich"})", false, "Der Wert fehlt.", 0},
      {"bedingte_formatierung", R"({"bereich":"A1:B3","regel":"weg"})", false,
       "„weg“ ist keine Regel. Gültig sind groesser, kleiner, zwischen, gleich, enthaelt, doppelte, obere, untere, "
       "farbskala, datenbalken oder loeschen.",
       0},
      {"bedingte_formatierung", R"({"bereich":"A1:B3","regel":"loeschen"})", true, "Bedingte Formatierung gesetzt.", 1},
      {"bedingte_formatierung", R"({"bereich":"A1:B3","regel":"obere"})", true, "Bedingte Formatierung gesetzt.", 1},
      {"dropdown_liste", R"({"bereich":"A1","werte":["Ja","Nein"]})", true, "Auswahlliste gesetzt.", 1},
      {"dropdown_liste", R"({"bereich":"A1","werte":["a,b"]})", false,
       "Die Werte einer Auswahlliste dürfen kein Komma enthalten und zusammen höchstens 255 Zeichen lang sein. Bitte "
       "die Werte in Zellen schreiben und die Liste auf diesen Bereich legen.",
       0},
      {"filter", R"({"bereich":"kaputt"})", true, "Filter eingeschaltet.", 1},
      {"fixieren", R"({"zeilen":1.5})", true, "Fixiert.", 1},
      {"notiz", R"({"text":"x"})", false, "Die Zelle fehlt.", 0},
      {"notiz", R"({"zelle":"$B$2","text":"x"})", true, "Notiz gesetzt.", 1},
      {"name_definieren", R"({"name":"B2","bereich":"A1"})", false, "„B2“ ist als Name nicht erlaubt.", 0},
      {"name_definieren", R"({"name":"","bereich":"A1"})", false, "Der Name fehlt.", 0},
      {"blatt", R"({"aktion":"waehlen"})", true, "Blatt „Blatt 1“ gewählt.", 0},
      {"ansicht", R"({"art":"blatt"})", true, "Ansicht gewechselt.", 0},
      {"arbeitsmappe_lesen", "null", true, "", 0},
      {"bereich_lesen", R"({"bereich":"A1:C3"})", true, "Der Bereich ist leer.", 0},
  };
  // A new workbook per case keeps names, tables and undo steps of one case out of the next. The
  // table also pins lenient behaviour: writing no cells still adds a step, "rahmen":"keine" adds
  // two, the span 7:5 and the column "b" are accepted, and an unreadable filter area does not make
  // the call fail.
  for (const Case& c : cases) {
    auto app = blank_app();
    // A copy, not a reference: it has to keep the cells as they were before the call.
    const auto before = app->doc.workbook;
    const std::size_t steps = app->doc.undo_stack.size();
    const ToolAnswer got = call(*app, c.tool, c.args);
    ASSERT_EQ(got.has_value(), c.ok) << c.tool << " " << c.args << ": " << (got ? *got : got.error());
    // Skipped for the formula "=1+", where it is enough that the call fails, and for the workbook
    // listing, where it is enough that it succeeds.
    if (!c.text.empty()) {
      EXPECT_EQ(got ? *got : got.error(), c.text) << c.tool << " " << c.args;
    }
    // Both sizes are unsigned, so a stack that got shorter would wrap to a huge number and fail
    // the comparison too.
    EXPECT_EQ(app->doc.undo_stack.size() - steps, c.steps) << c.tool << " " << c.args;
    // A refused call must not leave half of its work in the cells of the first sheet.
    if (!c.ok) {
      EXPECT_TRUE(app->doc.workbook.sheets[0].cells == before.sheets[0].cells) << c.tool;
    }
  }
}

// Rows given past the sheet's last row are left out, and the reply says so.
TEST(TabrixCloudToolExecutor, RowsPastTheLastRowAreNamedInTheReply) {
  auto app = blank_app();
  // A1048576 is the last row, index 1048575. "oben" fits there; the second row would start one
  // below, so its two cells are counted as left out.
  auto got = call(*app, "zellen_schreiben", R"({"start":"A1048576","zeilen":[["oben"],["unten","daneben"]]})");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(*got, "1 Zellen geschrieben. 2 Zellen lagen außerhalb des Blatts und wurden nicht geschrieben.");
  EXPECT_EQ(app->doc.workbook.sheets[0].content_at(1048575, 0).value().as_text(), "oben");
  // The same rule across columns: XFD is the last one, so "rechts" is written and "weiter" is left
  // out. One cell left out takes the singular wording.
  got = call(*app, "zellen_schreiben", R"({"start":"XFD1","zeilen":[["rechts","weiter"]]})");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(*got, "1 Zellen geschrieben. 1 Zelle lag außerhalb des Blatts und wurde nicht geschrieben.");
}

TEST(TabrixCloudToolExecutor, WritesTypedAndJsonValues) {
  auto app = blank_app();
  // D1 is made bold first, so that the null written to it below has a format it could lose.
  ASSERT_TRUE(call(*app, "formatieren", R"({"bereich":"D1","fett":true})"));
  // Four cells come from "zellen" and three from "zeilen", which fills B2 and C2 and then B3 from
  // the start cell B2. That makes the seven in the reply; the null for D1 counts as a written
  // cell.
  auto got = call(*app, "zellen_schreiben",
                  R"({"zellen":[{"zelle":"A1","inhalt":"1,5"},{"zelle":"A2","inhalt":1.5},{"zelle":"A3","inhalt":true},
                                {"zelle":"D1","inhalt":null}],
                      "start":"B2","zeilen":[["1","2"],["=A1+1"]]})");
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(*got, "7 Zellen geschrieben.");
  const Sheet& s = app->doc.workbook.sheets[0];
  // A1 came as the string "1,5" and is read like German typing; A2 came as the JSON number 1.5.
  // Both must end as the same number.
  EXPECT_EQ(s.content_at(0, 0).value().as_number(), 1.5);
  EXPECT_EQ(s.content_at(1, 0).value().as_number(), 1.5);
  EXPECT_TRUE(s.content_at(2, 0).value().as_bool());
  EXPECT_EQ(s.content_at(1, 1).value().as_number(), 1);
  EXPECT_EQ(s.content_at(1, 2).value().as_number(), 2);
  // Row and column count from 0, row first, so (2, 1) is B3 with "=A1+1".
  EXPECT_TRUE(s.content_at(2, 1).is_formula());
  EXPECT_TRUE(s.style_at(0, 3).bold);  // null keeps the format
  const auto read = call(*app, "bereich_lesen", R"({"bereich":"B2:C3"})");
  ASSERT_TRUE(read);
  // Cells come row by row, and the empty C3 gets no line. B3 shows its result with a decimal
  // comma, 1.5 + 1 = 2,5, followed by the formula.
  EXPECT_EQ(*read, "B2: 1\nC2: 2\nB3: 2,5  (=A1+1)\n");
}

// Sizes and widths out of range are clamped, never stored as they came; a
// value that is not a finite number is ignored.
TEST(TabrixCloudToolExecutor, SizesAndWidthsAreClamped) {
  // nullopt means that the cell or column must hold no value of its own. Sizes end between 1 and
  // 409 and a width at most at 4000. A width of -1 is ignored rather than raised to a minimum, and
  // the text "gross" is ignored as a size. 1e308 is finite as a double but too large for a float,
  // so it also checks that clamping copes with values a float cannot hold.
  struct Case {
    const char* args;
    std::optional<float> size;
    std::optional<float> width;
  } cases[] = {
      {R"({"bereich":"A1","groesse":1e308})", 409, std::nullopt},
      {R"({"bereich":"A1","groesse":0.01})", 1, std::nullopt},
      {R"({"bereich":"A1","groesse":-3})", 1, std::nullopt},
      {R"({"bereich":"A1","groesse":"gross"})", std::nullopt, std::nullopt},
      {R"({"bereich":"A1","spaltenbreite":1e12})", std::nullopt, 4000},
      {R"({"bereich":"A1","spaltenbreite":-1})", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto app = blank_app();
    const auto got = call(*app, "formatieren", c.args);
    ASSERT_TRUE(got) << c.args << ": " << got.error();
    const Sheet& s = app->doc.workbook.sheets[0];
    EXPECT_EQ(s.style_at(0, 0).font_size, c.size) << c.args;
    // A null pointer stands for no stored width and becomes nullopt below, so both outcomes
    // compare with one line.
    const float* width = s.col_widths.get(0);
    EXPECT_EQ(width ? std::optional<float>(*width) : std::nullopt, c.width) << c.args;
  }
  auto app = blank_app();
  // JSON text has no way to write infinity, so this call builds its Json value in code instead of
  // going through call.
  const double inf = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(run_in_german([&] {
    return ai_execute_tool(*app, "formatieren", Json{{"bereich", "A1"}, {"groesse", inf}, {"spaltenbreite", -inf}});
  }));
  EXPECT_FALSE(app->doc.workbook.sheets[0].style_at(0, 0).font_size);
  EXPECT_FALSE(app->doc.workbook.sheets[0].col_widths.get(0));
}

// Reading lists about 2,000 cells, walked as they hold values: a whole
// column or the whole sheet reaches its later rows, and an answer that was
// cut says so and where to read on.
TEST(TabrixCloudToolExecutor, ReadingIsBoundedByCellCountAndSaysWhereItStopped) {
  auto app = blank_app();
  // Filled as a separate copy and handed back in one commit. Rows 1 to 5000 of columns A to Z get
  // a value, 130,000 cells, far more than one answer lists.
  Workbook wb = app->doc.workbook;
  for (std::uint32_t r = 0; r < 5000; ++r)
    for (std::uint32_t c = 0; c < 26; ++c) wb.sheets[0].set_content(r, c, CellContent(Value::number(1)));
  wb.sheets[0].set_content(0, 70, CellContent(Value::number(2)));  // BS1, beyond the 61 columns read
  app->doc.commit_workbook(std::move(wb));
  // cells counts the lines with a cell, without the closing note. With 26 filled columns, 76 full
  // rows give 1976 cells and row 77 adds the 24 from A to X, so reading goes on at Y77.
  // C4990:D5000 has 11 rows of 2 cells and ends uncut. A1:CZ1 lists just 26 cells but is cut by
  // its width: 61 columns end at BI, so the note names BJ1.
  struct Case {
    const char* args;
    std::size_t cells;
    std::string last_line;
  } cases[] = {
      {R"({"bereich":"A1:Z1000"})", 2000, "… (gekürzt: weiter ab Y77)"},
      {R"({"bereich":"A1:A5000"})", 2000, "… (gekürzt: weiter ab A2001)"},
      {R"({"bereich":"A:XFD"})", 2000, "… (gekürzt: weiter ab Y77)"},
      {R"({"bereich":"C4990:D5000"})", 22, "D5000: 1"},
      {R"({"bereich":"A1:CZ1"})", 26, "… (gekürzt: weiter ab BJ1)"},
  };
  for (const Case& c : cases) {
    const auto got = call(*app, "bereich_lesen", c.args);
    ASSERT_TRUE(got) << c.args;
    std::vector<std::string> lines;
    std::stringstream in(*got);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty()) << c.args;
    EXPECT_EQ(lines.back(), c.last_line) << c.args;
    // The note about the cut is a line of its own, so a cut answer has one line more than it has
    // cells.
    EXPECT_EQ(lines.size(), c.cells + (c.last_line.starts_with("…") ? 1 : 0)) << c.args;
  }
}

TEST(TabrixCloudToolExecutor, ListBoundaryCountsCharacters) {
  auto with_length = [](std::size_t chars) {
    // "ä" is two bytes but one character.
    std::string a;
    // 255 of them take 510 bytes, so a limit that counted bytes would refuse the first case below.
    for (std::size_t i = 0; i < chars; ++i) a += "ä";
    return Json{{"bereich", "A1"}, {"werte", Json::array({a})}};
  };
  // One entry fills the list, so no separating commas count towards the length: 255 is the last
  // length accepted and 256 the first refused.
  for (auto [chars, ok] : {std::pair{255u, true}, std::pair{256u, false}}) {
    auto app = blank_app();
    const auto got = run_in_german([&] { return ai_execute_tool(*app, "dropdown_liste", with_length(chars)); });
    EXPECT_EQ(got.has_value(), ok) << chars;
  }
}

TEST(TabrixCloudToolExecutor, GermanScopeComesBackAfterAThrow) {
  // The outer language has to differ from German, or a scope that was not restored would go
  // unnoticed.
  ScopedUiLanguage english(UiLanguage::English);
  // The exception leaves through run_in_german, so the language has to be put back while the stack
  // unwinds.
  EXPECT_THROW(run_in_german([]() -> ToolAnswer {
                 EXPECT_EQ(ui_language(), UiLanguage::German);
                 throw std::runtime_error("x");
               }),
               std::runtime_error);
  EXPECT_EQ(ui_language(), UiLanguage::English);
  auto app = blank_app();
  // The outer language is still English here, yet "1,5" must be read as one and a half:
  // run_tool_in_german sets German itself. The result carries the id of the call, "c1", and false
  // as its last field for a call that succeeded.
  const auto r = run_tool_in_german(*app, talvo_konto_ui::ToolCall{"c1", "zellen_schreiben",
                                                                  Json::parse(R"({"zellen":[{"zelle":"A1","inhalt":"1,5"}]})")});
  EXPECT_EQ(r, (talvo_konto_ui::ToolResult{"c1", "1 Zellen geschrieben.", false}));
  EXPECT_EQ(app->doc.workbook.sheets[0].content_at(0, 0).value().as_number(), 1.5);
  EXPECT_EQ(ui_language(), UiLanguage::English);
}

TEST(TabrixCloudToolExecutor, SpansAndAbsoluteAreas) {
  using Span = std::optional<std::pair<std::uint32_t, std::uint32_t>>;
  // Spans are pairs of first and last index, both included and counted from 0, so row 5 becomes
  // {4, 4}.
  EXPECT_EQ(parse_row_span("5"), (Span{{4, 4}}));
  EXPECT_EQ(parse_row_span(" +5 : 7 "), (Span{{4, 6}}));
  // The parser keeps the order as written, {6, 4}; code that uses a span cannot count on the first
  // number being the smaller.
  EXPECT_EQ(parse_row_span("7:5"), (Span{{6, 4}}));
  // The largest 32-bit number is still read and cut to the last row. One more no longer fits into
  // 32 bits and gives no span at all.
  EXPECT_EQ(parse_row_span("4294967295"), (Span{{1'048'575, 1'048'575}}));
  EXPECT_EQ(parse_row_span("4294967296"), Span{});
  EXPECT_EQ(parse_row_span("0:3"), Span{});
  EXPECT_EQ(parse_column_span("c:E"), (Span{{2, 4}}));
  EXPECT_EQ(parse_column_span("XFD"), (Span{{16'383, 16'383}}));
  // One past XFD. Unlike a row number that is too large, a column past the end is refused and not
  // cut.
  EXPECT_EQ(parse_column_span("XFE"), Span{});
  EXPECT_EQ(parse_column_span("ÄB"), Span{});
  EXPECT_EQ(absolute_area_text(Area{0, 0, 0, 0}), "$A$1");
  // An Area lists top row, left column, bottom row and right column, so row index 11 and column
  // index 3 give $D$12.
  EXPECT_EQ(absolute_area_text(Area{0, 0, 11, 3}), "$A$1:$D$12");
}

TEST(TabrixCloudToolExecutor, NamesColoursTablesAndSheets) {
  auto app = blank_app();
  // A sheet name may hold a space, which the name of a table may not.
  ASSERT_TRUE(call(*app, "blatt", R"({"aktion":"umbenennen","name":"Mein Blatt"})"));
  ASSERT_TRUE(call(*app, "name_definieren", R"({"name":"Basis","bereich":"A1:B2"})"));
  ASSERT_EQ(app->doc.workbook.names.size(), 1u);
  ASSERT_TRUE(call(*app, "tabelle_erstellen", R"({"bereich":"D1:E4","name":"Liste"})"));
  EXPECT_FALSE(call(*app, "tabelle_erstellen", R"({"bereich":"E3:F6"})"));  // overlaps
  // Table names are compared without regard to case: "liste" meets the table "Liste". The next
  // call meets the defined name "Basis" in the same way, so tables and defined names share one set
  // of names.
  EXPECT_FALSE(call(*app, "tabelle_erstellen", R"({"bereich":"H1:I4","name":"liste"})"));
  EXPECT_FALSE(call(*app, "tabelle_erstellen", R"({"bereich":"H1:I4","name":"basis"})"));
  // Neither name nor style is given: the table is still created, and its style is 1.
  ASSERT_TRUE(call(*app, "tabelle_erstellen", R"({"bereich":"H1:I4"})"));
  EXPECT_EQ(app->doc.workbook.sheets[0].tables.back().style, 1);
  for (auto [colour, expected] : {std::pair<const char*, std::optional<Rgb>>{"#1E5E34", Rgb{0x1E, 0x5E, 0x34}},
                                  {"##1e5e34", Rgb{0x1E, 0x5E, 0x34}},
                                  {"GG0000", Rgb{0, 0, 0}},
                                  {"12345", std::nullopt},
                                  {"", std::nullopt}}) {
    // White goes in before each colour, so an expected nullopt proves that the fill was removed
    // and not that it was never set. A text of the wrong length or an empty one removes it, while
    // the letters G in "GG0000" count as 0 and give black.
    ASSERT_TRUE(call(*app, "formatieren", R"({"bereich":"A1","fuellfarbe":"#FFFFFF"})"));
    ASSERT_TRUE(run_in_german([&] {
      return ai_execute_tool(*app, "formatieren", Json{{"bereich", "A1"}, {"fuellfarbe", colour}});
    }));
    EXPECT_EQ(app->doc.workbook.sheets[0].style_at(0, 0).fill_color, expected) << colour;
  }
  ASSERT_TRUE(call(*app, "formatieren", R"({"bereich":"A1","zahlenformat":"#.##0,00 €"})"));
  // The format is given with German separators and stored with the comma for thousands and the
  // point for decimals.
  EXPECT_EQ(app->doc.workbook.sheets[0].style_at(0, 0).number_format->view(), "#,##0.00 €");
  ASSERT_TRUE(call(*app, "formatieren", R"({"bereich":"A1","zahlenformat":"prozent"})"));
  EXPECT_EQ(app->doc.workbook.sheets[0].style_at(0, 0).number_format->view(), "0%");
  // Set to the first sheet explicitly, so the 1 expected below can only come from creating the
  // sheet, which also selects it.
  app->doc.active_sheet = 0;
  ASSERT_TRUE(call(*app, "blatt", R"({"aktion":"anlegen","name":"Neu"})"));
  EXPECT_EQ(app->doc.active_sheet, 1u);
  EXPECT_EQ(app->doc.workbook.sheets[1].name, "Neu");
}

}  // namespace
}  // namespace tabrix_cloud
