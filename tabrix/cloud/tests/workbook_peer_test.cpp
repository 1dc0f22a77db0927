// A workbook built only through the assistant's tools, saved and read by an
// independent reader (python3-openpyxl).

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tabrix/cloud/tool_executor.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace tabrix_cloud {
namespace {

using Json = nlohmann::json;

// The reader shares no code with the program, so a mistake made alike in saving and loading cannot
// hide here.
TEST(TabrixCloudWorkbookPeer, ToolsSurviveSavingForOpenpyxl) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-openpyxl is missing";
  tabrix_app::SheetApp app{tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank())};
  // The calls build on one another. The sheet is renamed first, so the defined name must be saved
  // with the new, quoted sheet name, 'Mein Blatt'!$A$1:$B$2. The headings in E1:F2 are written
  // before the table is laid over them.
  const char* calls[][2] = {
      {"blatt", R"({"aktion":"umbenennen","name":"Mein Blatt"})"},
      {"zellen_schreiben", R"({"start":"A1","zeilen":[["Monat","Umsatz"],["Jan","1,5"],["Feb","20"],["Mrz","=B2+B3"]]})"},
      {"bedingte_formatierung", R"({"bereich":"B2:B4","regel":"groesser","wert":"10"})"},
      {"dropdown_liste", R"({"bereich":"C2:C4","werte":["Ja","Nein"]})"},
      {"name_definieren", R"({"name":"Basis","bereich":"A1:B2"})"},
      {"fixieren", R"({"zeilen":1})"},
      {"filter", R"({"bereich":"A1:B4"})"},
      {"zellen_schreiben", R"({"start":"E1","zeilen":[["Art","Menge"],["x","1"]]})"},
      {"tabelle_erstellen", R"({"bereich":"E1:F2","name":"Liste"})"},
      {"zeilen_spalten", R"({"aktion":"ausblenden","zeilen":"8:9"})"},
      {"notiz", R"({"zelle":"A2","text":"Erster Monat"})"},
  };
  // One app takes all the calls, and the first refusal ends the test, since the later checks would
  // have nothing to find.
  for (const auto& [tool, args] : calls) {
    const auto answer = run_in_german([&] { return ai_execute_tool(app, tool, Json::parse(args)); });
    ASSERT_TRUE(answer) << tool << ": " << answer.error();
  }
  // The results go in beside the workbook, because a formula such as the one in B4 has a computed
  // value as well as its text.
  auto saved = tabrix_kern::save_xlsx(app.doc.workbook, app.doc.results);
  ASSERT_TRUE(saved) << saved.error();
  char templ[] = "/tmp/tabrix-cloud-peer-XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  const std::filesystem::path dir = templ;
  // Opened as binary so that no byte is changed on the way, and closed at the end of the
  // statement, before the script reads the file.
  std::ofstream(dir / "book.xlsx", std::ios::binary).write(reinterpret_cast<const char*>(saved->bytes.data()), saved->bytes.size());
  // Freezing one row shows up as "A2", the first cell that still scrolls. The defined names are
  // read in two ways because openpyxl offers them either as a list or as a dictionary, depending
  // on its release.
  std::ofstream(dir / "check.py") << R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Mein Blatt"]
assert ws["B2"].value == 1.5, ws["B2"].value
assert str(ws["B4"].value).startswith("="), ws["B4"].value
rules = [r for rng in ws.conditional_formatting for r in rng.rules]
assert rules and rules[0].operator == "greaterThan", rules
dv = ws.data_validations.dataValidation
assert any(v.type == "list" and v.formula1 == '"Ja,Nein"' for v in dv), [(v.type, v.formula1) for v in dv]
names = {n.name: n.attr_text for n in wb.defined_names.definedName} if hasattr(wb.defined_names, "definedName") else {k: v.attr_text for k, v in wb.defined_names.items()}
assert names.get("Basis") == "'Mein Blatt'!$A$1:$B$2", names
assert ws.freeze_panes == "A2", ws.freeze_panes
assert ws.auto_filter.ref == "A1:B4", ws.auto_filter.ref
assert "Liste" in ws.tables and ws.tables["Liste"].ref == "E1:F2", dict(ws.tables)
assert ws.row_dimensions[8].hidden and ws.row_dimensions[9].hidden
assert ws["A2"].comment is not None and ws["A2"].comment.text.strip() == "Erster Monat", ws["A2"].comment
print("ok")
)";
  // Error output joins the pipe, so a failed assert in the script shows its traceback in the
  // test's message.
  const std::string cmd = "/usr/bin/python3 " + (dir / "check.py").string() + " " + (dir / "book.xlsx").string() + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // A failed assert ends Python with a nonzero status. The exact "ok" below also catches warnings
  // printed by a run that otherwise succeeded.
  EXPECT_EQ(::pclose(p), 0) << out;
  EXPECT_EQ(out, "ok\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tabrix_cloud
