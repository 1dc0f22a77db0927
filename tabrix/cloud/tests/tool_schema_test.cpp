/*
 * Checks the tool list offered to the assistant from three sides: the whole list against a stored
 * JSON file, rules that hold across the tools, and the verdict of Python's jsonschema on the
 * schemas and on sample arguments. The list comes fresh from ai_tool_schema in each test, so the
 * tests share no state.
 */
#include "tabrix/cloud/tool_schema.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>


namespace tabrix_cloud {
namespace {

using Json = nlohmann::json;

// A file that cannot be opened gives an empty string, which Json::parse then rejects with an
// exception, so a missing golden file fails the test.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TabrixCloudToolSchema, MatchesTheGoldenList) {
  const Json got = Json(ai_tool_schema());
  const Json golden = Json::parse(read_file(std::filesystem::path(QUENLOFT_TEST_DATA) / "tool_schema.json"));
  EXPECT_EQ(got, golden) << got.dump(2);
}

TEST(TabrixCloudToolSchema, SheetParameterAndRequiredLists) {
  const auto tools = ai_tool_schema();
  ASSERT_EQ(tools.size(), 16u);
  for (const Json& t : tools) {
    const std::string name = t["name"];
    const Json& schema = t["inputSchema"];
    EXPECT_EQ(schema["type"], "object") << name;
    // These two tools do not work on a particular sheet; the others must offer "blatt".
    const bool no_sheet = name == "ansicht" || name == "arbeitsmappe_lesen";
    EXPECT_EQ(schema["properties"].contains("blatt"), !no_sheet) << name;
    // "blatt" has to stay optional, and a required name that is not declared under properties
    // would ask for an argument the schema does not describe.
    for (const Json& r : schema["required"]) {
      EXPECT_NE(r, "blatt") << name;
      EXPECT_TRUE(schema["properties"].contains(r.get<std::string>())) << name;
    }
  }
  // The fixed positions also tie the test to the order of the list.
  EXPECT_TRUE(tools[0]["inputSchema"]["properties"].empty());
  EXPECT_TRUE(tools[2]["inputSchema"]["required"].empty());
  EXPECT_TRUE(tools[12]["inputSchema"]["required"].empty());
  // Keys print in order: description, inputSchema, name; properties, required, type.
  const std::string text = tools[1].dump();
  EXPECT_LT(text.find("\"description\""), text.find("\"inputSchema\""));
  EXPECT_LT(text.find("\"inputSchema\""), text.find("\"name\""));
  EXPECT_LT(text.find("\"properties\""), text.find("\"required\""));
}

// Each input schema is a valid JSON Schema, and sample calls validate, as
// checked by python3-jsonschema.
TEST(TabrixCloudToolSchema, ValidJsonSchemaForAnIndependentChecker) {
  // A missing interpreter and a missing module both give a nonzero status, and the test is skipped
  // instead of failing.
  if (std::system("/usr/bin/python3 -c 'import jsonschema' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-jsonschema is missing";
  // mkdtemp writes the final name into this array, so it cannot be a string literal behind a
  // pointer.
  char templ[] = "/tmp/tabrix-cloud-schema-XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  const std::filesystem::path dir = templ;
  // The temporary stream closes at the end of the statement, so the file is complete before Python
  // opens it.
  std::ofstream(dir / "tools.json") << Json(ai_tool_schema()).dump();
  // The samples that must be refused include a fractional row count for "fixieren": the schema is
  // stricter there than the executor, which accepts 1.5.
  std::ofstream(dir / "check.py") << R"(import json, sys, jsonschema
tools = {t["name"]: t for t in json.load(open(sys.argv[1]))}
for t in tools.values():
    jsonschema.Draft7Validator.check_schema(t["inputSchema"])
good = [("zellen_schreiben", {"zellen": [{"zelle": "B2", "inhalt": "1,5"}], "start": "A1", "zeilen": [["1", "2"]]}),
        ("formatieren", {"bereich": "A1:B2", "fett": True, "groesse": 12}),
        ("fixieren", {"zeilen": 1}), ("arbeitsmappe_lesen", {})]
bad = [("formatieren", {}), ("fixieren", {"zeilen": 1.5}), ("dropdown_liste", {"bereich": "A1", "werte": [1]})]
for name, args in good:
    jsonschema.validate(args, tools[name]["inputSchema"])
for name, args in bad:
    try:
        jsonschema.validate(args, tools[name]["inputSchema"])
    except jsonschema.ValidationError:
        continue
    sys.exit("accepted " + name)
print("ok")
)";
  const std::string cmd = "/usr/bin/python3 " + (dir / "check.py").string() + " " + (dir / "tools.json").string() + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // The output was read to its end first, so the child cannot hang on a full pipe. An accepted bad
  // sample ends the script with status 1 and its message in out.
  EXPECT_EQ(::pclose(p), 0) << out;
  EXPECT_EQ(out, "ok\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tabrix_cloud
