// One assistant round as the program runs it: the scripted answer of the
// fake service's AI route, every tool call carried out on the document, the
// document saved as DOCX and read back by independent readers.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "vantrel/cloud/context.hpp"
#include "vantrel/cloud/executor.hpp"
#include "vantrel/cloud/tests/fake_host.hpp"
#include "vantrel/cloud/tests/scripted_answer.hpp"
#include "vantrel/cloud/tools.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/invariants.hpp"

namespace vantrel_cloud {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which is enough for the failure messages
// that use it.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

json scripted_answer() { return vantrel_cloud::testing::scripted_answer("Erledigt."); }

TEST(AssistantRound, ScriptedToolCallsReachTheDocument) {
  talvo_konto::test::FakeTalvo fake;
  testing::FakeHost host;
  // The host sends its requests to this base address, so the round stays on the local fake.
  host.base = fake.base();
  fake.route("POST", "/api/quenloft/ki", json::array({{{"status", 200}, {"body", scripted_answer().dump()}}}));

  vantrel_editor::Editor editor = vantrel_editor::Editor::create(vantrel_doc::Document{});
  json tools = json::array();
  for (auto& t : text_ai_tool_definitions()) tools.push_back(t);
  const json request = {{"app", "vantrel"}, {"werkzeuge", tools}, {"kontext", ai_context_line(editor, 1)},
                        {"nachrichten", json::array({{{"role", "user"}, {"content", "Schreib einen Bericht"}}})}};
  auto response = host.authorized_request("POST", "/api/quenloft/ki", {{"Content-Type", "application/json"}},
                                          request.dump(), talvo_konto::kDefaultAnswerCap);
  ASSERT_TRUE(response) << response.error();
  ASSERT_EQ(response->status, 200);
  const json answer = json::parse(response->body);

  std::vector<talvo_konto_ui::ToolCall> calls;
  for (const auto& element : answer["aufrufe"]) {
    auto call = talvo_konto_ui::ToolCall::from_json(element);
    // Checked before the dereference below; an element that is no valid call ends the test here.
    ASSERT_TRUE(call);
    calls.push_back(*call);
  }
  // A command the assistant may run goes out between the calls.
  calls.insert(calls.begin() + 1, talvo_konto_ui::ToolCall{"c0", "befehl", {{"id", "page.landscape"}}});
  std::vector<std::string> dispatched;
  // The callback stands in for the program's command dispatch; its true means that the command
  // ran.
  auto results = carry_out_tool_calls(editor, calls, host, [&](std::string_view id) {
    dispatched.emplace_back(id);
    // The half-done state can only be seen from inside the callback: the first call has been
    // carried out, the ones after the command have not.
    EXPECT_EQ(editor.document.body.size(), 3u) << "dispatched right after its own call";
    return true;
  });
  EXPECT_EQ(vantrel_doc::check_invariants(editor.document), std::vector<std::string>{});
  // Five scripted calls and the one inserted above, with one result for each, refused or not.
  ASSERT_EQ(results.size(), 6u);
  // file.share is missing from this list because it is refused before the callback is asked.
  EXPECT_EQ(dispatched, std::vector<std::string>{"page.landscape"});
  // Drops the result of the inserted command, so that indexes 0 to 4 match the scripted calls
  // again.
  results.erase(results.begin() + 1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(results[i].failed) << results[i].text;
  EXPECT_TRUE(results[4].failed);
  EXPECT_EQ(results[4].text, "Den Befehl file.share kann Talvo AI nicht ausführen.");
  // The request carried the tool list and the context.
  auto sent = json::parse(fake.requests().at(0).body);
  EXPECT_EQ(sent["werkzeuge"].size(), 10u);
  // The test set no such header itself; the host adds the session's token to the request.
  EXPECT_EQ(fake.requests().at(0).header("Authorization"), "Bearer tok-1");

  auto docx = vantrel_doc::write_docx(editor.story_document());
  ASSERT_TRUE(docx) << docx.error();
  char dir_template[] = "/tmp/vantrel-cloud-round-XXXXXX";
  // mkdtemp writes the generated name over the X characters, so the template has to be a writable
  // array and not a pointer to a literal.
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path dir = dir_template;
  const fs::path file = dir / "bericht.docx";
  {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is copied and read below.
    std::ofstream(file, std::ios::binary) << *docx;
  }
  // This copy lies in the build directory and outlives the temporary one, so the document can be
  // opened after the run.
  const fs::path artefacts = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_cloud";
  fs::create_directories(artefacts);
  fs::copy_file(file, artefacts / "assistant_round.docx", fs::copy_options::overwrite_existing);

  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-docx";
  }
  // Both output streams of the checker go into one file, which the expectation prints if the exit
  // status is not 0.
  const std::string check = "/usr/bin/python3 " + std::string(QUENLOFT_TEST_DATA) + "/check_docx.py " +
                            file.string() + " > " + (dir / "docx.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << read_file(dir / "docx.txt");

  if (std::system("command -v pandoc > /dev/null 2>&1") != 0) {
    fs::remove_all(dir);
    GTEST_SKIP() << "pandoc";
  }
  const std::string md = (dir / "out.md").string();
  // An assertion and not an expectation, since the checks below read the file that pandoc writes.
  ASSERT_EQ(std::system(("pandoc -f docx -t markdown " + file.string() + " -o " + md).c_str()), 0);
  const std::string text = read_file(md);
  // pandoc writes # and ## only for paragraphs with real heading styles, so these checks show that
  // the structure survived and not just the letters.
  EXPECT_NE(text.find("# Quartalsbericht"), std::string::npos) << text;
  EXPECT_NE(text.find("## Zahlen"), std::string::npos) << text;
  EXPECT_NE(text.find("**wichtig**"), std::string::npos) << text;
  EXPECT_NE(text.find("Februar"), std::string::npos) << text;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vantrel_cloud
