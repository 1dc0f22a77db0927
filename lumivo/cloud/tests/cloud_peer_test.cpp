// A deck the assistant built, saved to the loopback fake through the real
// transfer thread, checked by independent tools: the uploaded package
// passes `unzip -t`, xmllint finds the pie chart in its chart part, and
// LibreOffice's PDF of it holds the table's cells (pdftotext).

#include <gtest/gtest.h>

#include "lumivo/cloud/assistant.hpp"
#include "lumivo/cloud/documents.hpp"
#include "lumivo/cloud/tests/fake_window.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace lumivo_cloud {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A window with real cloud state and the real PowerPoint exporter, but no user interface behind
// it.
struct Window : CloudHost {
  lumivo_edit::EditState s;
  test::CountingHost host;  // its own writer fails: the thread's must be used
  CloudState cloud;
  Window() { s.doc.deck = lumivo_model::new_deck("Talvo", "", ""); }
  lumivo_edit::EditState& edit_state() override { return s; }
  lumivo_edit::EditHost& edit_host() override { return host; }
  CloudState& cloud_state() override { return cloud; }
  // Packed on the transfer thread, as the program does.
  PptxWriter pptx_writer() override {
    // The lambda captures nothing and works only on the deck it is handed, so the transfer thread
    // does not touch the window through it.
    return [](const lumivo_model::Deck& deck) -> std::expected<std::string, std::string> {
      auto bytes = lumivo_pptx::export_pptx(deck);
      if (!bytes) return std::unexpected(bytes.error().detail);
      return std::string(bytes->begin(), bytes->end());
    };
  }
};

// Output is capped at 8 << 20 bytes, which is 8 MiB. A program that could not be run gives a
// default RunResult instead of an error.
platform::RunResult run(std::vector<std::string> argv, int seconds = 120) {
  auto r = platform::run_program(argv, {.time_limit = std::chrono::seconds(seconds), .extra_env = {}, .max_output = 8 << 20});
  return r ? *r : platform::RunResult{};
}

struct LumivoCloudPeer : talvo_konto::test::SessionTest {};

TEST_F(LumivoCloudPeer, ACloudSavedDeckOpensInIndependentTools) {
  // One missing program skips the whole test, before any session is opened.
  for (const char* tool : {"unzip", "xmllint", "soffice", "pdftotext"})
    if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  // The sign-in is stored before open_session, so the session can pick it up without a login. It
  // stays valid for an hour, longer than the test needs.
  store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
  fake.route("POST", "/api/dateien", Json::array({{{"status", 200}, {"body", R"({"id":"n1","name":"Quartal.pptx","version":1})"}}}));
  auto ctx = talvo_konto_ui::test::headless_context();
  Window w;
  w.cloud.session = open_session();
  // The signed-in state may arrive only some time after opening, and the save below needs it.
  ASSERT_TRUE(talvo_konto::test::eventually([&] { return w.cloud.signed_in(); }));

  const std::vector<talvo_konto_ui::ToolCall> calls = {
      {"1", "add_slide", Json::parse(R"({"title":"Quartalsergebnis","layout":"Nur Titel"})")},
      {"2", "insert_table", Json::parse(R"({"slide":2,"rows":[["Quartal","Umsatz"],["Q1","1234"],["Q2","5678"]],"y":140})")},
      {"3", "insert_chart", Json::parse(R"({"slide":2,"type":"pie","title":"Anteile","categories":["Nord","Sued"],
                                          "series":[{"name":"Umsatz","values":[60,40]}],"x":560,"y":140,"w":360,"h":300})")}};
  // Stops at the first refused call and prints its text, since a partly built deck would only fail
  // later and less clearly.
  for (const auto& r : run_tool_calls(w, calls)) ASSERT_FALSE(r.failed) << r.text;

  save_to_talvo_now(w, *ctx, false);
  // The upload runs on its own thread, and its result reaches the window only through polling. The
  // cloud link is the sign that the save was answered.
  ASSERT_TRUE(talvo_konto_ui::test::wait_until([&] {
    poll_talvo_transfers(w, *ctx);
    return w.s.doc.cloud_link.has_value();
  }));
  std::string uploaded;
  for (const auto& r : fake.requests())
    if (r.method == "POST" && r.path == "/api/dateien") uploaded = r.body;
  // Guards the steps below against an empty or token upload.
  ASSERT_GT(uploaded.size(), 1000u);

  talvo_konto::test::TempDir dir;
  const fs::path pptx = dir.path() / "Quartal.pptx";
  talvo_konto::test::write_file(pptx, uploaded);
  EXPECT_EQ(run({"unzip", "-tq", pptx.string()}).exit_code, 0);

  const fs::path unpacked = dir.path() / "x";
  ASSERT_EQ(run({"unzip", "-q", pptx.string(), "-d", unpacked.string()}).exit_code, 0);
  std::vector<std::string> charts;
  // Asking for the direct parent "charts" and the extension .xml leaves out relationship files,
  // which lie in a _rels folder of their own.
  for (const auto& e : fs::recursive_directory_iterator(unpacked))
    if (e.path().parent_path().filename() == "charts" && e.path().extension() == ".xml") charts.push_back(e.path().string());
  ASSERT_EQ(charts.size(), 1u);
  // local-name() matches the element without its namespace, for which xmllint's --xpath option
  // offers no way to declare a prefix.
  auto pie = run({"xmllint", "--xpath", "count(//*[local-name()='pieChart'])", charts[0]});
  EXPECT_EQ(pie.exit_code, 0) << pie.err;
  // Cuts the line break off the printed count, so "1\n" compares equal to "1".
  EXPECT_EQ(pie.out.substr(0, pie.out.find_last_not_of("\n") + 1), "1");

  // With a profile of its own, LibreOffice neither hands the job to an instance already running
  // nor depends on the user's settings.
  const fs::path profile = dir.path() / "profile";
  auto pdf = run({"soffice", "-env:UserInstallation=file://" + profile.string(), "--headless", "--convert-to", "pdf",
                  "--outdir", dir.path().string(), pptx.string()},
                 300);
  // The PDF itself is the proof of the conversion; on failure the program's output is shown.
  ASSERT_TRUE(fs::exists(dir.path() / "Quartal.pdf")) << pdf.out << pdf.err;
  // The final "-" makes pdftotext write to standard output, where run collects it.
  auto text = run({"pdftotext", (dir.path() / "Quartal.pdf").string(), "-"});
  for (const char* cell : {"Quartalsergebnis", "Quartal", "Umsatz", "Q1", "1234", "Q2", "5678"})
    EXPECT_NE(text.out.find(cell), std::string::npos) << cell << " in:\n" << text.out;
  // The move assignment calls close(), which ends the transfer worker here and not during the
  // clean-up of the test's local objects.
  w.cloud = CloudState{};
}

}  // namespace
}  // namespace lumivo_cloud
