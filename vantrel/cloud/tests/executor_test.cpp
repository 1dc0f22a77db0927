/*
 * Runs single tool calls on small documents and checks the reply or error, the resulting
 * paragraphs and the undo history. Nearly every call goes through one helper, which also checks
 * the rules that hold for all tools. Paragraph numbers in arguments and replies count from 0. A
 * tool never runs a program command itself: it returns the command as a follow-up, and
 * carry_out_tool_calls passes that to a callback whose answer decides the final result.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "vantrel/cloud/executor.hpp"
#include "vantrel/cloud/tests/fake_host.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/table.hpp"

namespace vantrel_cloud {
namespace {

using nlohmann::json;
using vantrel_cloud::testing::FakeHost;
using vantrel_doc::Document;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphStyle;
using vantrel_editor::Editor;

Editor editor_of(std::initializer_list<std::string> texts) {
  Document d;
  // Drops the empty paragraph that a new document starts with, so that the texts get the indexes
  // 0, 1, 2 and so on.
  d.body.clear();
  for (const auto& t : texts) d.body.push_back(Paragraph::from_text(t, {}));
  return Editor::create(std::move(d));
}

std::string text(const Editor& e, std::size_t i) { return e.document.body[i].text(); }

// Runs one call and checks what every call must keep: a sound document, and
// for a change exactly one new undo step that brings the old document back.
ToolResultOr call(Editor& e, std::string_view name, const json& args, const FakeHost& host = FakeHost{}) {
  // A full copy, since the checks below compare whole documents and not only the paragraphs a tool
  // meant to touch.
  const Document before = e.document;
  const std::size_t steps = e.history.undo_steps.size();
  ToolResultOr r = run_ai_tool(e, name, args, host);
  EXPECT_EQ(vantrel_doc::check_invariants(e.document), std::vector<std::string>{}) << name << " " << args.dump();
  // Every call, refused ones included, has to leave a plain caret and no selected range.
  EXPECT_EQ(e.selection.anchor, e.selection.head);
  // Steps are counted only after a change, because a tool may record a step that alters nothing,
  // as a replacement without a match does.
  if (!(e.document == before)) {
    EXPECT_EQ(e.history.undo_steps.size(), steps + 1) << name;
    // The undo is tried on copies, so the caller's editor keeps the change and can take further
    // calls.
    Document undone = e.document;
    vantrel_doc::Selection sel = e.selection;
    vantrel_doc::History h = e.history;
    EXPECT_TRUE(h.undo(undone, sel));
    EXPECT_TRUE(undone == before) << name << " " << args.dump();
  }
  return r;
}

// Each row breaks one rule. Tool names are case-sensitive, so "Befehl" is unknown. A paragraph
// number given as 2.0, "2" or -1 counts as missing, while 3 is a number but out of range for three
// paragraphs. Tables of 64 columns or 1001 rows are each one above the limit. Unknown commands get
// the same text as forbidden ones.
TEST(Executor, Refusals) {
  struct Row {
    const char* name;
    json args;
    const char* error;
  } rows[] = {
      {"Befehl", {{"id", "toc.insert"}}, "Unbekanntes Werkzeug Befehl."},
      {"absatz_ersetzen", {{"absatz", 2.0}, {"markdown", "x"}}, "absatz fehlt"},
      {"absatz_ersetzen", {{"absatz", "2"}, {"markdown", "x"}}, "absatz fehlt"},
      {"absatz_ersetzen", {{"absatz", -1}, {"markdown", "x"}}, "absatz fehlt"},
      {"absatz_ersetzen", {{"absatz", 3}, {"markdown", "x"}}, "Absatz 3 gibt es nicht (0 bis 2)."},
      {"absatz_ersetzen", {{"absatz", 1}}, "markdown fehlt"},
      {"absatz_ersetzen", {{"absatz", 1}, {"bis_absatz", 9}, {"markdown", "x"}}, "Absatz 9 gibt es nicht (0 bis 2)."},
      {"text_einfuegen", json::array({"x"}), "markdown fehlt"},
      {"absaetze_loeschen", {{"bis", 1}}, "von fehlt"},
      {"suchen_ersetzen", {{"ersetzen", "b"}}, "suchen fehlt"},
      {"formatieren", {{"fett", true}}, "absatz fehlt"},
      {"formatieren", {{"absatz", 0}, {"bis_absatz", 1}, {"text", "Gamma"}, {"fett", true}},
       "\"Gamma\" steht nicht in Absatz 0 bis 1."},
      {"tabelle_einfuegen", {{"zeilen", json::array({json::array({"a", 1})})}}, "zeilen: Liste von Zeilen mit Texten"},
      {"tabelle_einfuegen", {{"zeilen", "a"}}, "zeilen: Liste von Zeilen mit Texten"},
      {"tabelle_einfuegen", {}, "zeilen: Liste von Zeilen mit Texten"},
      {"tabelle_einfuegen", {{"zeilen", json::array({json::array()})}}, "Die Tabelle ist leer."},
      {"tabelle_einfuegen", {{"zeilen", json::array()}}, "Die Tabelle ist leer."},
      {"tabelle_einfuegen", {{"zeilen", json::array({json(std::vector<std::string>(64, "x"))})}},
       "Die Tabelle ist zu groß (höchstens 1000 Zeilen und 63 Spalten)."},
      {"tabelle_einfuegen", {{"zeilen", json(std::vector<json>(1001, json::array({"x"})))}},
       "Die Tabelle ist zu groß (höchstens 1000 Zeilen und 63 Spalten)."},
      {"befehl", {}, "id fehlt"},
      {"befehl", {{"id", "edit.paste"}}, "Den Befehl edit.paste kann Talvo AI nicht ausführen."},
      {"befehl", {{"id", "file.share"}}, "Den Befehl file.share kann Talvo AI nicht ausführen."},
      {"befehl", {{"id", "view.zoom_in"}}, "Den Befehl view.zoom_in kann Talvo AI nicht ausführen."},
      {"befehl", {{"id", "no.such.command"}}, "Den Befehl no.such.command kann Talvo AI nicht ausführen."},
      {"befehl", {{"id", "ai.new_document {}"}}, "Den Befehl ai.new_document {} kann Talvo AI nicht ausführen."},
      {"befehl", {{"id", "design.color.red"}}, "Den Befehl design.color.red kann Talvo AI nicht ausführen."},
      {"befehl", {{"id", "design.watermark_picture"}},
       "Den Befehl design.watermark_picture kann Talvo AI nicht ausführen."},
  };
  for (const auto& row : rows) {
    // A fresh editor for each row, with 0 to 2 as the valid paragraph numbers that the error texts
    // quote.
    Editor e = editor_of({"Alpha", "Beta", "Gamma"});
    const Document before = e.document;
    auto r = call(e, row.name, row.args);
    ASSERT_FALSE(r.has_value()) << row.name << " " << row.args.dump();
    EXPECT_EQ(r.error(), row.error);
    EXPECT_TRUE(e.document == before) << row.name;
    // The helper counts steps only when the document changed, so a refusal that left an empty step
    // behind would be noticed only here.
    EXPECT_TRUE(e.history.undo_steps.empty()) << row.name;
  }
}

TEST(Executor, CommandsAllowedRunAfterTheCall) {
  // Two fixed ids and two that carry a value: a watermark text and a colour in # notation. The
  // refused design.color.red shows that a colour name is not taken.
  struct Row {
    const char* id;
  } rows[] = {{"toc.insert"}, {"page.landscape"}, {"design.watermark.ENTWURF"}, {"design.color.#FFAA00"}};
  for (const auto& row : rows) {
    Editor e = editor_of({"Alpha"});
    auto r = call(e, "befehl", {{"id", row.id}});
    ASSERT_TRUE(r.has_value()) << row.id;
    // The reply is worded as if the command had run, though only the caller runs it afterwards; if
    // that fails, the caller has to replace this text.
    EXPECT_EQ(r->reply, std::string("Befehl ") + row.id + " ausgeführt.");
    EXPECT_EQ(r->follow_up_command, row.id);
    EXPECT_TRUE(e.history.undo_steps.empty());
  }
  // The permission is decided from the id alone, without a host or a document.
  EXPECT_FALSE(ai_command_allowed("file.new"));
  EXPECT_FALSE(ai_command_allowed("tools.spelling"));
  EXPECT_TRUE(ai_command_allowed("fmt.bold"));
}

TEST(Executor, ReadDocument) {
  Editor e = editor_of({"Alpha", "Beta", "Gamma"});
  e.document.body[1].style = ParagraphStyle::Heading1;
  // List levels count from 0 in the document and from 1 in the reply, so level 1 reads as
  // "Nummerierung 2".
  e.document.body[2].list = vantrel_doc::ListInfo{vantrel_doc::ListKind::Numbered, 1};
  FakeHost de;
  // Switches the style names to German; the default host used further down gives "Normal" instead
  // of "Standard".
  de.german = true;
  auto r = call(e, "dokument_lesen", json::object(), de);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply,
            "[0] (Standard) Alpha\n[1] (Überschrift 1) Beta\n[2] (Standard, Nummerierung 2) Gamma\n\nbefehle: "
            "edit.undo, toc.insert, page.landscape, insert.page_break, fmt.bold, design.border");
  // A start past the end falls back to the last paragraph: 9 becomes 2. An end before the start
  // yields no lines, and the command list still follows. A start of 1.0 is no integer and is
  // ignored, so the last row begins at 0.
  struct Row {
    json args;
    std::string starts;
  } rows[] = {
      {{{"von", 9}}, "[2] (Standard, Nummerierung 2) Gamma\n\nbefehle: "},
      {{{"von", 2}, {"bis", 1}}, "\n\nbefehle: "},
      {{{"von", 2}, {"bis", 0}}, "\n\nbefehle: "},
      {{{"von", 1}, {"bis", 1}}, "[1] (Überschrift 1) Beta\n\nbefehle: "},
      {{{"von", 1.0}, {"bis", 0}}, "[0] (Standard) Alpha\n\nbefehle: "},
  };
  for (const auto& row : rows) {
    auto rr = call(e, "dokument_lesen", row.args, de);
    ASSERT_TRUE(rr);
    EXPECT_TRUE(rr->reply.starts_with(row.starts)) << row.args.dump() << "\n" << rr->reply;
  }
}

TEST(Executor, ReadDocumentCutsLongText) {
  // 300 lines of about 100 bytes: about 30000 bytes; half stays.
  Editor e = editor_of({});
  e.document.body.clear();
  // With its prefix and line break each line has about 100 bytes. Of the 300 lines the first 150
  // stay, so 149 is the last index in the reply.
  for (int i = 0; i < 300; ++i) e.document.body.push_back(Paragraph::from_text(std::string(88, 'x'), {}));
  auto r = call(e, "dokument_lesen", json::object());
  ASSERT_TRUE(r);
  const std::string& reply = r->reply;
  EXPECT_NE(reply.find("[149] (Normal)"), std::string::npos);
  EXPECT_EQ(reply.find("[150] (Normal)"), std::string::npos);
  EXPECT_NE(reply.find("x\n… (gekürzt: mit von/bis weiterlesen)\n\nbefehle: edit.undo"), std::string::npos);

  // Half of a few huge lines still would not fit: whole lines go until it does.
  e.document.body.clear();
  for (int i = 0; i < 4; ++i) e.document.body.push_back(Paragraph::from_text(std::string(9000, 'y'), {}));
  r = call(e, "dokument_lesen", json::object());
  ASSERT_TRUE(r);
  // The limit is measured on the paragraph lines with the cut mark, so the command list is taken
  // off first.
  const std::string lines = r->reply.substr(0, r->reply.find("\n\nbefehle: "));
  EXPECT_LE(lines.size(), kReadLimitBytes);
  // Two lines of 9000 characters must survive, so cutting may not go further than the limit asks.
  EXPECT_NE(lines.find("[1] (Normal)"), std::string::npos);
  EXPECT_TRUE(lines.ends_with("… (gekürzt: mit von/bis weiterlesen)"));
}

TEST(Executor, InsertText) {
  {
    // A selection without "wo" is replaced.
    Editor e = editor_of({"Hallo Welt"});
    // Covers "Welt", the characters from 6 up to 10.
    e.selection = {{0, 6}, {0, 10}};
    auto r = call(e, "text_einfuegen", {{"markdown", "**Leute**"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->reply, "Eingefügt.");
    EXPECT_EQ(text(e, 0), "Hallo Leute");
    // Position 8 lies inside the new word, which runs from 6 to 11.
    EXPECT_TRUE(e.document.body[0].format_at(8).bold);
    // The caret stands behind the inserted text: 6 plus the five letters of "Leute".
    EXPECT_EQ(e.selection.head, (vantrel_doc::DocPos{0, 11}));
  }
  {
    // "ende" with an empty last paragraph fills it; it takes the first line's style.
    Editor e = editor_of({"Eins", ""});
    ASSERT_TRUE(call(e, "text_einfuegen", {{"markdown", "# Kopf\n\nText\n\n- Punkt"}, {"wo", "ende"}}));
    // One old paragraph and three new ones; a fifth would mean that the empty paragraph had been
    // kept instead of filled.
    ASSERT_EQ(e.document.body.size(), 4u);
    EXPECT_EQ(text(e, 1), "Kopf");
    EXPECT_EQ(e.document.body[1].style, ParagraphStyle::Heading1);
    EXPECT_EQ(text(e, 2), "Text");
    EXPECT_EQ(text(e, 3), "Punkt");
    EXPECT_TRUE(e.document.body[3].list.has_value());
  }
  {
    // "ende" after text opens a new paragraph; code loses its font.
    Editor e = editor_of({"Eins"});
    ASSERT_TRUE(call(e, "text_einfuegen", {{"markdown", "`code`"}, {"wo", "ende"}}));
    ASSERT_EQ(e.document.body.size(), 2u);
    EXPECT_EQ(text(e, 1), "code");
    EXPECT_FALSE(e.document.body[1].format_at(1).font.has_value());
  }
  {
    Editor e = editor_of({"Eins", "Zwei"});
    // "nach_absatz" opens a new paragraph behind the given one, while "anfang" below inserts into
    // the first paragraph, so "Start" runs straight into "Eins".
    ASSERT_TRUE(call(e, "text_einfuegen", {{"markdown", "Neu"}, {"wo", "nach_absatz"}, {"absatz", 0}}));
    EXPECT_EQ(text(e, 1), "Neu");
    EXPECT_EQ(text(e, 2), "Zwei");
    ASSERT_TRUE(call(e, "text_einfuegen", {{"markdown", "Start"}, {"wo", "anfang"}}));
    EXPECT_EQ(text(e, 0), "StartEins");
  }
}

TEST(Executor, ReplaceAndDeleteParagraphs) {
  Editor e = editor_of({"A", "B", "C", "D"});
  // Two paragraphs give way to one, so four become three. The reply names only the first paragraph
  // of the range.
  auto r = call(e, "absatz_ersetzen", {{"absatz", 1}, {"bis_absatz", 2}, {"markdown", "## Neu"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply, "Absatz 1 ersetzt.");
  ASSERT_EQ(e.document.body.size(), 3u);
  EXPECT_EQ(text(e, 1), "Neu");
  EXPECT_EQ(e.document.body[1].style, ParagraphStyle::Heading2);
  // "bis_absatz" below "absatz" acts on "absatz" alone.
  ASSERT_TRUE(call(e, "absatz_ersetzen", {{"absatz", 2}, {"bis_absatz", 0}, {"markdown", "X"}}));
  EXPECT_EQ(text(e, 2), "X");
  EXPECT_EQ(text(e, 0), "A");

  Editor d = editor_of({"A", "B", "C", "D"});
  // An end before the start is raised to the start: only paragraph 1 goes, and the reply gives the
  // range that was really deleted.
  r = call(d, "absaetze_loeschen", {{"von", 1}, {"bis", 0}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply, "Absätze 1 bis 1 gelöscht.");
  ASSERT_EQ(d.document.body.size(), 3u);
  EXPECT_EQ(text(d, 1), "C");
  // A, C and D are left, and the range reaches the end of the body. An empty paragraph stays in
  // its place, hence two paragraphs and not one.
  ASSERT_TRUE(call(d, "absaetze_loeschen", {{"von", 1}, {"bis", 2}}));
  ASSERT_EQ(d.document.body.size(), 2u);
  EXPECT_EQ(text(d, 0), "A");
  EXPECT_EQ(text(d, 1), "");
}

// Gives "Vor" at 0, the four cells at 1 to 4 and "Nach" at 5. The table tests rely on these
// numbers.
Editor editor_with_table() {
  Editor e = editor_of({"Vor", "Nach"});
  vantrel_doc::insert_table(e.document, 1, 0, 2, 2);
  e.document.body.erase(5);  // the empty paragraph the table was made of
  return e;
}

// A range that takes in part of a table together with text outside it is widened to the whole
// table, so no table is left with cells missing. A single cell can still be edited alone.
TEST(Executor, TablesStayWhole) {
  {
    Editor e = editor_with_table();
    ASSERT_EQ(e.document.body.size(), 6u);  // Vor, 4 cells, Nach
    // From the text into the table: the table goes whole.
    ASSERT_TRUE(call(e, "absaetze_loeschen", {{"von", 0}, {"bis", 2}}));
    // The range 0 to 2 ended in the second cell and was widened to 4, so only "Nach" remains.
    EXPECT_TRUE(e.document.tables.empty());
    ASSERT_EQ(e.document.body.size(), 1u);
    EXPECT_EQ(text(e, 0), "Nach");
  }
  {
    Editor e = editor_with_table();
    // The same from the other side: the range starts in the third cell and is widened back to 1,
    // which leaves "Vor" untouched.
    ASSERT_TRUE(call(e, "absatz_ersetzen", {{"absatz", 3}, {"bis_absatz", 5}, {"markdown", "Ersatz"}}));
    EXPECT_TRUE(e.document.tables.empty());
    EXPECT_EQ(text(e, 0), "Vor");
    EXPECT_EQ(text(e, 1), "Ersatz");
  }
  {
    // One cell is replaced in place.
    Editor e = editor_with_table();
    ASSERT_TRUE(call(e, "absatz_ersetzen", {{"absatz", 2}, {"markdown", "Zelle"}}));
    EXPECT_EQ(text(e, 2), "Zelle");
    EXPECT_TRUE(e.document.body[2].cell.has_value());
    EXPECT_EQ(e.document.tables.size(), 1u);
  }
  {
    // Text "after" a cell goes after the table; a table "after" a cell too.
    Editor e = editor_with_table();
    // Paragraph 2 is a cell, so the text lands behind the last cell, at index 5, and is not part
    // of the table.
    ASSERT_TRUE(call(e, "text_einfuegen", {{"markdown", "Danach"}, {"wo", "nach_absatz"}, {"absatz", 2}}));
    EXPECT_EQ(text(e, 5), "Danach");
    EXPECT_FALSE(e.document.body[5].cell.has_value());
    Editor t = editor_with_table();
    // Without "wo" the caret decides, and here it stands in a cell.
    t.set_caret(3, 0);
    auto r = call(t, "tabelle_einfuegen", {{"zeilen", json::array({json::array({"x"})})}});
    ASSERT_TRUE(r);
    EXPECT_EQ(t.document.tables.size(), 2u);
    // An ordinary paragraph lies between the two tables and keeps them apart; the new table's
    // first cell follows at 6.
    EXPECT_FALSE(t.document.body[5].cell.has_value());
    EXPECT_EQ(text(t, 6), "x");
  }
}

TEST(Executor, InsertTable) {
  // The second row below has one text less than the first. The longest row sets the column count,
  // and the gap becomes an empty cell: "Name" at 1, "Wert" at 2, "a" at 3 and an empty cell at 4.
  Editor e = editor_of({"Text"});
  auto r = call(e, "tabelle_einfuegen",
                {{"zeilen", json::array({json::array({"Name", "Wert"}), json::array({"a"})})}, {"wo", "ende"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply, "Tabelle mit 2 Zeilen und 2 Spalten eingefügt.");
  ASSERT_EQ(e.document.tables.size(), 1u);
  EXPECT_EQ(text(e, 1), "Name");
  // The first row is made bold as a heading row, the others are not.
  EXPECT_TRUE(e.document.body[1].format_at(1).bold);
  EXPECT_EQ(text(e, 3), "a");
  EXPECT_FALSE(e.document.body[3].format_at(1).bold);
  EXPECT_EQ(text(e, 4), "");
  // The caret goes into the first cell of the new table.
  EXPECT_EQ(e.selection.head, (vantrel_doc::DocPos{1, 0}));
}

TEST(Executor, Format) {
  Editor e = editor_of({"Ein fettes Wort", "Zwei"});
  // Bold text and a list are set up first, so that "fett": false and "liste": "keine" have
  // something to remove; false is an instruction and not the same as leaving the key out.
  e.document.body[0].runs[0].format.bold = true;
  e.document.body[1].list = vantrel_doc::ListInfo{};
  FakeHost de;
  de.german = true;
  // One call with good and bad values mixed: the unknown colour "rot" is passed over without an
  // error, and the huge size still ends as a finite number.
  auto r = call(e, "formatieren",
                {{"absatz", 0}, {"bis_absatz", 1}, {"fett", false}, {"farbe", "rot"}, {"groesse", 1e300},
                 {"ausrichtung", "zentriert"}, {"vorlage", "überschrift 2"}, {"liste", "keine"}},
                de);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply, "Formatiert.");
  const auto f = e.document.body[0].format_at(2);
  EXPECT_FALSE(f.bold);
  EXPECT_FALSE(f.color.has_value());
  ASSERT_TRUE(f.size.has_value());
  EXPECT_TRUE(std::isfinite(*f.size));
  EXPECT_EQ(e.document.body[1].align, vantrel_doc::Alignment::Center);
  // "überschrift 2" matches only in ASCII case: "Ü" stays, so the style name table decides.
  EXPECT_FALSE(e.document.body[1].list.has_value());

  // With "text" only the matching characters change: "fettes" runs from 4 to 10, so position 6 is
  // inside and position 1 is not.
  ASSERT_TRUE(call(e, "formatieren", {{"absatz", 0}, {"text", "fettes"}, {"kursiv", true}, {"farbe", "#FF0000"}}));
  EXPECT_TRUE(e.document.body[0].format_at(6).italic);
  EXPECT_EQ(e.document.body[0].format_at(6).color, (vantrel_doc::Rgb{255, 0, 0}));
  EXPECT_FALSE(e.document.body[0].format_at(1).italic);

  // Names are taken in the interface language and in English, so "HEADING 3" matches under a
  // German host too. An unknown name gives no style.
  struct Row {
    const char* name;
    std::optional<ParagraphStyle> style;
  } rows[] = {{"Überschrift 1", ParagraphStyle::Heading1}, {"HEADING 3", ParagraphStyle::Heading3},
              {"html preformatted", ParagraphStyle::Code},  {"Zitat", ParagraphStyle::Quote},
              {"Standard", ParagraphStyle::Normal},          {"Quatsch", std::nullopt}};
  for (const auto& row : rows) EXPECT_EQ(parse_style_name(row.name, de), row.style) << row.name;
  // An alignment always comes back, never an error: "Rechts" with a capital letter ends as Left.
  EXPECT_EQ(parse_alignment_name("Rechts"), vantrel_doc::Alignment::Left);
  EXPECT_EQ(parse_alignment_name("blocksatz"), vantrel_doc::Alignment::Justify);
  EXPECT_EQ(parse_list_name("aufzählung"), vantrel_doc::ListKind::Bullet);
}

TEST(Executor, FindReplace) {
  Editor e = editor_of({"Hund und hund", "HUND"});
  // Case is ignored unless "gross_klein" is true: two hits in the first paragraph and one in the
  // second make 3. The second search is exact, so "katze" does not find "Katze".
  auto r = call(e, "suchen_ersetzen", {{"suchen", "hund"}, {"ersetzen", "Katze"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply, "3 Mal ersetzt.");
  EXPECT_EQ(text(e, 0), "Katze und Katze");
  r = call(e, "suchen_ersetzen", {{"suchen", "katze"}, {"ersetzen", "x"}, {"gross_klein", true}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply, "0 Mal ersetzt.");
  EXPECT_EQ(e.history.undo_steps.size(), 2u);  // the step is made, it changes nothing
}

TEST(Executor, HeaderAndFooter) {
  Editor e = editor_of({"Text"});
  // The placeholders become live field runs, which splits the text into four runs: text, page
  // number, text, page count.
  auto r = call(e, "kopfzeile_fusszeile", {{"wo", "fusszeile"}, {"text", "Seite {seite} von {seiten}"},
                                           {"ausrichtung", "mitte"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply, "Fußzeile gesetzt.");
  ASSERT_EQ(e.document.footer.size(), 1u);
  const auto& runs = e.document.footer[0].runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "Seite ");
  EXPECT_EQ(runs[1].field, vantrel_doc::FieldKind::Page);
  EXPECT_EQ(runs[2].text, " von ");
  EXPECT_EQ(runs[3].field, vantrel_doc::FieldKind::NumPages);
  EXPECT_EQ(e.document.footer[0].align, vantrel_doc::Alignment::Center);

  ASSERT_TRUE(call(e, "kopfzeile_fusszeile", {{"wo", "kopfzeile"}, {"text", "Kopf"}}));
  EXPECT_EQ(e.document.header.size(), 1u);
  // A place other than "fusszeile" means the header, and a text of spaces alone removes it instead
  // of leaving a blank line.
  r = call(e, "kopfzeile_fusszeile", {{"wo", "seitenrand"}, {"text", "   "}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reply, "Kopfzeile gesetzt.");
  EXPECT_TRUE(e.document.header.empty());
}

TEST(Executor, ToolsActOnTheBodyWhileTheFooterIsEdited) {
  Editor e = editor_of({"Body"});
  ASSERT_TRUE(call(e, "kopfzeile_fusszeile", {{"wo", "fusszeile"}, {"text", "Fuss"}}));
  // Puts the caret into the footer, as if the user were typing there when the assistant's call
  // comes in.
  e.set_story(vantrel_editor::Story::Footer, 0);
  // Called directly, so the helper's comparison of the documents before and after does not apply
  // here.
  auto r = run_ai_tool(e, "text_einfuegen", {{"markdown", "Mehr"}, {"wo", "ende"}}, FakeHost{});
  ASSERT_TRUE(r);
  // The tool switches the editor to the body before it inserts and leaves it there.
  EXPECT_EQ(e.story, vantrel_editor::Story::Body);
  EXPECT_EQ(text(e, 1), "Mehr");
  EXPECT_EQ(e.document.footer[0].text(), "Fuss");
}

TEST(Executor, NewDocument) {
  Editor e = editor_of({"x"});
  // The template name becomes a number: "brief" is 1, "protokoll" is 3, and "Brief" with a capital
  // is not recognised and gives 0. A title that is no string becomes empty. The whole command is
  // compared as text, which works because the JSON library writes object keys in sorted order.
  struct Row {
    json args;
    std::string command;
  } rows[] = {
      {{{"vorlage", "brief"}, {"titel", "Angebot"}, {"markdown", "# Hallo"}},
       R"(ai.new_document {"markdown":"# Hallo","titel":"Angebot","vorlage":1})"},
      {{{"vorlage", "Brief"}}, R"(ai.new_document {"markdown":"","titel":"","vorlage":0})"},
      {{{"vorlage", "protokoll"}, {"titel", 3}}, R"(ai.new_document {"markdown":"","titel":"","vorlage":3})"},
  };
  for (const auto& row : rows) {
    auto r = call(e, "neues_dokument", row.args);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->reply, "Neues Dokument angelegt.");
    EXPECT_EQ(r->follow_up_command, row.command);
  }
  // The open document is left alone; the follow-up command carries everything needed to make the
  // new one. The same command sent through "befehl" is refused, so it can only come from this
  // tool.
  EXPECT_TRUE(e.history.undo_steps.empty());
}

}  // namespace
}  // namespace vantrel_cloud

namespace vantrel_cloud {
namespace {

TEST(Executor, ACommandTheWindowRefusesIsReportedAsRefused) {
  Editor e = editor_of({"Alpha"});
  FakeHost host;
  const std::vector<talvo_konto_ui::ToolCall> calls = {{"c1", "befehl", {{"id", "toc.insert"}}},
                                                       {"c2", "befehl", {{"id", "page.landscape"}}}};
  std::vector<std::string> asked;
  auto results = carry_out_tool_calls(e, calls, host, [&](std::string_view id) {
    asked.emplace_back(id);
    // A false from the callback turns the finished result into a failure with the same text that a
    // forbidden command gets.
    return id != "toc.insert";  // the window says no to this one
  });
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].failed);
  EXPECT_EQ(results[0].text, "Den Befehl toc.insert kann Talvo AI nicht ausführen.");
  EXPECT_FALSE(results[1].failed);
  EXPECT_EQ(results[1].text, "Befehl page.landscape ausgeführt.");
  // A refusal does not end the round: the second command is still asked for, in the order of the
  // calls.
  EXPECT_EQ(asked, (std::vector<std::string>{"toc.insert", "page.landscape"}));
}

}  // namespace
}  // namespace vantrel_cloud
