/*
 * Pins the tool list from ai_tool_definitions(): its serialised bytes, the order of the tools,
 * chosen schema details and whether the input schemas are valid JSON Schema. Two helpers serialise
 * the list, one as a single array and one as an object per line; the golden comparison takes the
 * line form, the Python check and the search for "enum" take the array. Several checks address a
 * tool by its position, so a reordering breaks them along with the name list. The schema check
 * skips when Python or its jsonschema package is absent.
 */
#include "lumivo/cloud/tools.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "lumivo/cloud/views.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_cloud {
namespace {

using nlohmann::json;

std::string definitions_text() {
  json list = json::array();
  for (json& d : ai_tool_definitions()) list.push_back(std::move(d));
  return compact_json(list);
}

// A file that cannot be opened reads as empty text, which the golden test reports by itself before
// it compares. Binary mode keeps the line endings as stored.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One compact definition per line, as sent.
std::string definition_lines() {
  std::string text;
  for (const json& d : ai_tool_definitions()) text += compact_json(d) + "\n";
  return text;
}

TEST(LumivoCloudTools, EqualTheGoldenByteForByte) {
  const std::string golden = read_text(QUENLOFT_TEST_DATA "/tool_definitions.jsonl");
  std::string text = definition_lines();
  // Written before the assertions, so a mismatch or an absent golden still leaves the current text
  // in the named file.
  if (const char* dump = std::getenv("LUMIVO_TOOLS_DUMP")) std::ofstream(dump, std::ios::binary) << text;
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST(LumivoCloudTools, NineteenInTheirOrder) {
  auto tools = ai_tool_definitions();
  const std::vector<std::string> names{
      "inspect_document", "inspect_slide", "add_slide",    "delete_slide", "move_slide",   "go_to_slide", "set_text",
      "add_text_box",     "add_shape",     "update_shape", "format_text",  "delete_shape", "insert_table",
      "insert_chart",     "set_notes",     "set_design",   "set_transition", "add_animation", "set_background"};
  ASSERT_EQ(tools.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(tools[i]["name"], names[i]) << i;

  EXPECT_EQ(compact_json(tools[0]["inputSchema"]),
            R"({"properties":{},"required":[],"type":"object"})");
  // A missing key would read as null, which is not equal to an empty array, so "required" has to
  // be present even with nothing in it.
  EXPECT_EQ(tools[2]["inputSchema"]["required"], json::array()) << "add_slide requires nothing";
  std::vector<std::string> keys;
  // Objects iterate in key order, so the expected names are alphabetical and say nothing about the
  // order in which the properties were declared.
  for (auto& [k, v] : tools[10]["inputSchema"]["properties"].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"align", "bold", "color", "font", "italic", "shape", "size", "slide",
                                            "underline"}));
  EXPECT_EQ(tools[10]["inputSchema"]["properties"]["bold"], json({{"type", "boolean"}}));
  EXPECT_EQ(tools[15]["description"],
            "Changes the design of the whole presentation: Talvo, Klar, Klassisch, Nacht, Papier, Wald, Schiefer, "
            "Bernstein.");
  EXPECT_EQ(kLayoutListText.size(), 179u);
  const std::string add_slide = tools[2]["description"];
  EXPECT_NE(add_slide.find(std::string(kLayoutListText) + ". `body` lines become bullet points."), std::string::npos);
  EXPECT_EQ(compact_json(tools[0]).substr(0, 15), R"({"description":)") << "keys in byte order";
  EXPECT_EQ(definitions_text().find("\"enum\""), std::string::npos);
}

// python3-jsonschema's own check of every argument schema.
TEST(LumivoCloudTools, SchemasPassJsonSchemaCheck) {
  auto tmp = platform::make_temp_folder("lumivo-tools");
  ASSERT_TRUE(tmp);
  const std::string file = (tmp->path() / "tools.json").string();
  std::ofstream(file, std::ios::binary) << definitions_text();
  // An absent package prints "missing" and exits with 0, which keeps it apart from a bad schema:
  // there check_schema raises, and the exit code and stderr carry the failure.
  const std::string script =
      "import json,sys\n"
      "try:\n import jsonschema\nexcept ImportError:\n print('missing'); sys.exit(0)\n"
      "tools=json.load(open(sys.argv[1]))\n"
      "for t in tools:\n"
      " jsonschema.Draft202012Validator.check_schema(t['inputSchema'])\n"
      " jsonschema.Draft7Validator.check_schema(t['inputSchema'])\n"
      "print('ok', len(tools))\n";
  auto run = platform::run_program({"/usr/bin/python3", "-c", script, file});
  if (!run) GTEST_SKIP() << "python3 is not available";
  if (run->out == "missing\n") GTEST_SKIP() << "python3-jsonschema is not installed";
  EXPECT_EQ(run->exit_code, 0) << run->err;
  EXPECT_EQ(run->out, "ok 19\n");
}

}  // namespace
}  // namespace lumivo_cloud
