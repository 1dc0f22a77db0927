#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <functional>
#include <thread>

#include "shared/talvo-konto/tests/session_fixture.hpp"
#include "vantrel/app/cloud_host.hpp"
#include "vantrel/app/tests/harness.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/cloud/executor.hpp"
#include "vantrel/cloud/tools.hpp"

namespace vantrel_app {
namespace {

// Every command the "befehl" tool names as an example runs, through the
// program's own command table.
TEST(ShellCloudHost, ExampleCommandsAreAllowed) {
  auto host = cloud_host(nullptr);
  std::vector<std::string> ids;
  for (std::string_view e : {"toc.insert", "toc.update", "page.numbers.center", "page.numbers.right", "page.landscape",
                             "page.portrait", "page.a4", "page.margins.narrow", "design.watermark.ENTWURF",
                             "design.watermark.none", "design.border", "insert.page_break", "insert.date",
                             "para.justify", "case.upper", "view.look.white"})
    ids.emplace_back(e);
  for (const auto& e : ids) {
    auto editor = vantrel_editor::Editor::create(vantrel_doc::Document{});
    auto r = vantrel_cloud::run_ai_tool(editor, "befehl", {{"id", e}}, *host);
    EXPECT_TRUE(r.has_value()) << e << ": " << r.error();
  }
  for (std::string_view refused : {"file.share", "edit.paste", "file.open", "ai.new_document"}) {
    auto editor = vantrel_editor::Editor::create(vantrel_doc::Document{});
    EXPECT_FALSE(vantrel_cloud::run_ai_tool(editor, "befehl", {{"id", refused}}, *host)) << refused;
  }
}

TEST(ShellCloudHost, CopyWordFollowsTheLanguage) {
  auto host = cloud_host(nullptr);
  const auto before = ui_language();
  set_ui_language(0);
  EXPECT_EQ(host->tr("Copy (file)"), "Copy");
  set_ui_language(3);
  EXPECT_EQ(host->tr("Copy (file)"), "Kopia");
  set_ui_language(before);
}

// A file list the service fails (a server error, a cut connection, a
// garbled or a huge answer, an answer without its list), also after a list
// that came: "Open from Talvo" says that the list could not be read and why,
// in the interface's words, shows neither the empty cloud nor the older list,
// and "Try again" lists the files.
struct VantrelCloudList : talvo_konto::test::SessionTest {};

TEST_F(VantrelCloudList, AListThatFailedIsSaidAndAskedForAgain) {
  std::vector<talvo_konto::test::FailingAnswer> rows = talvo_konto::test::failing_answers();
  rows.push_back({"no list", {{"status", 200}, {"body", R"({"files":[]})"}}});
  const std::map<std::string, std::string> why = {
      {"500", "Talvo ist gerade nicht verfügbar. Bitte versuchen Sie es in ein paar Minuten erneut."},
      {"cut", "Keine Verbindung zu Talvo."},
      {"garbled", "Die Antwort von Talvo ließ sich nicht lesen."},
      {"too big", "Die Antwort von Talvo war zu groß."},
      {"no list", "Die Antwort von Talvo ließ sich nicht lesen."},
  };
  const nlohmann::json listed = {
      {"status", 200},
      {"body", R"({"dateien":[{"id":"f1","name":"Quartal.docx","geaendert_am":"2026-11-02T09:15:00Z","version":3}]})"}};
  store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
  for (const auto& row : rows) {
    for (const bool fresh : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (fresh ? ", a fresh window" : ", after a list"));
      test::Language german(1);
      test::Window w;
      w.app->settings.language = "de";
      w.app->cloud = cloud_state_on(open_session({"vantrel", "Vantrel", "1.0.0"}), *w.ctx);
      auto frames_until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
          w.frames(1);
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
      };
      auto listing_done = [&] { return w.app->cloud->outstanding() == 0; };
      fake.reset();
      SessionTest::SetUp();
      fake.route("GET", "/api/dateien",
                 fresh ? nlohmann::json::array({row.answer, listed}) : nlohmann::json::array({listed, row.answer, listed}),
                 "app=vantrel");
      fake.route("GET", "/api/dateien/geteilt", nlohmann::json::array({{{"status", 200}, {"body", R"({"dateien":[]})"}}}),
                 "app=vantrel");
      if (!fresh) {
        w.run("talvo.open");
        ASSERT_TRUE(frames_until([&] { return w.find(gui::Role::Button, "Quartal.docx").has_value(); }));
        w.frames(2);
        ASSERT_TRUE(w.click_on(gui::Role::Button, "Abbrechen"));
        ASSERT_TRUE(frames_until(listing_done));
      }
      w.run("talvo.open");
      ASSERT_TRUE(frames_until([&] { return w.find(gui::Role::Button, "Erneut versuchen").has_value(); }))
          << "no way to try again";
      EXPECT_TRUE(w.find(gui::Role::Label, "Die Liste Ihrer Dokumente in Talvo ließ sich nicht lesen."));
      EXPECT_TRUE(w.find(gui::Role::Label, why.at(row.name)));
      EXPECT_FALSE(w.find(gui::Role::Label, "Noch keine Dokumente in Talvo.")) << "the cloud is not empty";
      EXPECT_FALSE(w.find(gui::Role::Button, "Quartal.docx")) << "no older list as if it were current";
      ASSERT_TRUE(frames_until(listing_done));
      w.frames(2);  // the card takes its new height and is centred again
      ASSERT_TRUE(w.click_on(gui::Role::Button, "Erneut versuchen"));
      ASSERT_TRUE(frames_until([&] { return w.find(gui::Role::Button, "Quartal.docx").has_value(); }))
          << "trying again lists the files";
      EXPECT_FALSE(w.find(gui::Role::Label, "Die Liste Ihrer Dokumente in Talvo ließ sich nicht lesen."));
      ASSERT_TRUE(frames_until(listing_done));
    }
  }
}

// A token the service revoked and a renewal it refuses: the list says that
// the sign-in ended in the interface's words, and the window is signed out
// and asks for a new sign-in.
TEST_F(VantrelCloudList, ARevokedTokenSaysThatTheSignInEnded) {
  store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
  fake.answer("POST", "/auth/v1/token", 400, R"({"error":"invalid_grant"})");
  for (const char* path : {"/api/dateien", "/api/dateien/geteilt"})
    fake.route("GET", path, nlohmann::json::array({{{"status", 401}, {"body", R"({"error":"token revoked"})"}}}),
               "app=vantrel");
  test::Language german(1);
  test::Window w;
  w.app->settings.language = "de";
  w.app->cloud = cloud_state_on(open_session({"vantrel", "Vantrel", "1.0.0"}), *w.ctx);
  w.run("talvo.open");
  const std::string ended = "Ihre Anmeldung bei Talvo ist abgelaufen. Bitte melden Sie sich erneut an.";
  for (int i = 0; i < 600 && !w.find(gui::Role::Label, ended); ++i) {
    w.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(w.find(gui::Role::Label, ended));
  EXPECT_TRUE(w.find(gui::Role::Label, "Die Liste Ihrer Dokumente in Talvo ließ sich nicht lesen."));
  EXPECT_FALSE(w.app->cloud->signed_in());
  // The account's pop-up opens by itself with the reason and asks for a new sign-in.
  for (int i = 0; i < 100 && !w.find(gui::Role::MenuItem, "Mit Talvo anmelden"); ++i) w.frames(1);
  EXPECT_TRUE(w.find(gui::Role::MenuItem, "Mit Talvo anmelden"));
  for (int i = 0; i < 600 && w.app->cloud->outstanding() > 0; ++i) {
    w.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace
}  // namespace vantrel_app
