/*
 * Checks the assistant's tool definitions from three sides: equality with a stored JSON list,
 * hand-picked facts about order and schemas, and a Python script that runs over the list and
 * sample calls. Each test takes its list from tool_list(), so they judge the same JSON array. A
 * changed description or parameter fails the first test until the stored list is changed too.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "vantrel/cloud/tools.hpp"

namespace vantrel_cloud {
namespace {

using nlohmann::json;

json tool_list() {
  json list = json::array();
  for (auto& t : text_ai_tool_definitions()) list.push_back(t);
  return list;
}

// A file that cannot be opened reads as an empty string. For the golden list json::parse then
// throws, so a missing file still fails the test.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Tools, MatchGoldenList) {
  const json golden = json::parse(read_file(std::filesystem::path(QUENLOFT_TEST_DATA) / "tools.json"));
  // Array order counts in this comparison, the order of keys inside an object does not.
  EXPECT_EQ(tool_list(), golden) << tool_list().dump(2);
}

TEST(Tools, ShapeOfTheList) {
  const json list = tool_list();
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front()["name"], "dokument_lesen");
  EXPECT_EQ(list.back()["name"], "neues_dokument");
  for (const auto& t : list) {
    EXPECT_EQ(t.size(), 3u);
    EXPECT_TRUE(t["inputSchema"]["required"].is_array()) << t["name"];
  }
  // Tools without mandatory parameters must still carry an empty array here, not null or a missing
  // key.
  EXPECT_EQ(list[0]["inputSchema"]["required"], json::array());
  EXPECT_EQ(list[9]["inputSchema"]["required"], json::array());
  EXPECT_EQ(list[3]["inputSchema"]["required"], json::array({"von"}));
  EXPECT_FALSE(list[5]["inputSchema"]["properties"]["wo"].contains("enum"));
  EXPECT_TRUE(list[1]["inputSchema"]["properties"]["wo"].contains("enum"));
  EXPECT_NE(list[7]["description"].get<std::string>().find("Vantrel-Befehl"), std::string::npos);
  // Tools 3 and 10 end with the Markdown rules, without a full stop added.
  for (int i : {2, 9}) {
    const std::string d = list[i]["description"];
    EXPECT_TRUE(d.ends_with("Jede Zeile wird ein Absatz.")) << d;
  }
  EXPECT_TRUE(list[1]["description"].get<std::string>().ends_with("`absatz`."));
}

// Every schema is a valid JSON Schema and accepts the sample calls.
TEST(Tools, SchemasAcceptSampleCalls) {
  if (!std::filesystem::exists("/usr/bin/python3") ||
      std::system("/usr/bin/python3 -c 'import jsonschema' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-jsonschema";
  char dir_template[] = "/tmp/vantrel-cloud-tools-XXXXXX";
  // mkdtemp writes the final name into the array, so the path may be built from it only
  // afterwards.
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::filesystem::path dir = dir_template;
  {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // script reads it.
    std::ofstream(dir / "tools.json") << tool_list().dump();
  }
  const std::string cmd = "/usr/bin/python3 " + std::string(QUENLOFT_TEST_DATA) + "/check_schemas.py " +
                          (dir / "tools.json").string() + " " + std::string(QUENLOFT_TEST_DATA) +
                          "/sample_calls.json > " + (dir / "out.txt").string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  // EXPECT lets the test go on to the cleanup, and the script's output is read before its
  // directory is deleted.
  EXPECT_EQ(rc, 0) << read_file(dir / "out.txt");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantrel_cloud
