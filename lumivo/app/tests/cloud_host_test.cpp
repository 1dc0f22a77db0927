// The window's cloud side: the assistant's calls reach this window's deck,
// and its side panel sits at the right edge, 340 wide at first.

#include <cstdlib>

#include <gtest/gtest.h>

#include "lumivo/app/tests/harness.hpp"
#include "lumivo/cloud/assistant.hpp"
#include "lumivo/cloud/tools.hpp"
#include "shared/gui/panels.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace lumivo_app {
namespace {

// Windows of these tests never ask the real update feed.
[[maybe_unused]] const int kNoUpdateChecks = ::setenv("QUENLOFT_KEINE_UPDATES", "1", 0);

TEST(LumivoCloudHost, ToolCallsChangeThisWindowsDeck) {
  test::Window w({}, std::nullopt, false);
  w.frames(1);
  const std::size_t slides = w.app->doc.deck.slides.size();
  // The tool changes the deck within the call: the slide count and the edited mark are checked
  // before another frame runs.
  auto out = w.app->ai_execute_tool("add_slide", nlohmann::json::parse(R"({"title":"Ziele"})"));
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(w.app->doc.deck.slides.size(), slides + 1);
  EXPECT_TRUE(w.app->doc.dirty);
  EXPECT_FALSE(w.app->is_signed_in()) << "no session in a test window";
  EXPECT_TRUE(w.frames(2));
}

TEST(LumivoCloudHost, SidePanelAtTheRightEdge) {
  test::Window w({}, std::nullopt, false);
  platform::TempFolder konto = std::move(*platform::make_temp_folder("lumivo-konto-"));
  ::setenv("TALVO_KONTO_DIR", konto.path().c_str(), 1);
  w.app->cloud = lumivo_cloud::start_talvo_session(*w.ctx, kGerman);
  ::unsetenv("TALVO_KONTO_DIR");
  // A backend of two local functions takes the place of the service: it reports itself available
  // and answers every request with an empty object.
  auto backend = std::make_shared<talvo_konto_ui::AiBackend>();
  backend->available = [] { return std::expected<bool, std::string>(true); };
  backend->request = [](const nlohmann::json&) { return std::expected<nlohmann::json, std::string>(nlohmann::json::object()); };
  w.app->cloud.ai->set_backend(backend);
  // The state is set by hand, so the first frame can draw the panel without waiting for an answer
  // about availability.
  w.app->cloud.ai->availability = talvo_konto_ui::AiPanel::kAvailable;
  w.app->cloud.ai->open = true;
  ASSERT_TRUE(w.frames(1));
  EXPECT_EQ(gui::panel_size(*w.ctx, lumivo_cloud::kAiPanelId), lumivo_cloud::kAiPanelWidth);
  EXPECT_EQ(w.app->cloud.ai->tools.size(), 19u);
  w.app->cloud.ai->availability = talvo_konto_ui::AiPanel::kNotAvailable;
  ASSERT_TRUE(w.frames(2));
  EXPECT_FALSE(w.app->cloud.ai->open) << "the panel goes when the assistant is not available";
  // The session goes before `konto`, which is destroyed ahead of `w`.
  w.app->cloud = {};
}

TEST(LumivoCloudHost, CloudCommandsReachTheCloudSide) {
  test::Window w({}, std::nullopt, false);
  w.frames(1);
  namespace code = lumivo_edit::code;
  for (std::uint8_t c : {code::kSaveToTalvo, code::kOpenFromTalvo, code::kShare}) {
    // The check below compares the whole queue, so leftovers of the previous command must go
    // first. Signed out, each of the three commands queues the account command instead of doing
    // its own work.
    w.app->pending.clear();
    w.app->run_command(Command::plain(c));
    EXPECT_EQ(w.app->pending, std::vector<Command>{Command::plain(code::kAccount)}) << int(c) << ": signed out";
  }
  EXPECT_EQ(w.app->cloud_save_status(), "") << "not in the cloud";
  // A link set by hand is enough to make this a cloud document; nothing is uploaded. The status
  // text and the path that Save takes both follow from it.
  w.app->doc.cloud_link = lumivo_edit::CloudLink{"f1", "Bericht.pptx"};
  EXPECT_EQ(w.app->cloud_save_status(), "In Talvo gesichert");
  w.app->pending.clear();
  w.app->run_command(Command::plain(code::kSave));
  EXPECT_EQ(w.app->pending, std::vector<Command>{Command::plain(code::kAccount)}) << "a cloud document saves to the cloud";
}

TEST(LumivoCloudHost, UpdateBannerForANewerFeedVersion) {
  talvo_konto::test::FakeTalvo fake;
  fake.answer("GET", std::string(lumivo_cloud::kUpdateFeedPath), 200, R"(<feed fassung="2026.12.24"/>)");
  test::Window w({}, std::nullopt, false);
  ::unsetenv("QUENLOFT_KEINE_UPDATES");
  // Update checks are switched off for the whole process, so the variable is lifted only while
  // this one starts and set again right after. The address is that of the local fake server.
  w.app->cloud.update = talvo_konto::start_update_check_thread(
      lumivo_cloud::kBuildVersion, fake.base() + std::string(lumivo_cloud::kUpdateFeedPath), "Lumivo/1.0.0", [] {});
  ::setenv("QUENLOFT_KEINE_UPDATES", "1", 1);
  bool shown = false;
  // The answer comes from another thread, so the loop draws a frame, looks, and waits 50 ms, up to
  // 600 times: at least 30 s before the test gives up.
  for (int i = 0; i < 600 && !shown; ++i) {
    ASSERT_TRUE(w.frames(1));
    shown = w.app->cloud.update.latest.has_value();
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(shown);
  ASSERT_TRUE(w.frames(2));
  EXPECT_EQ(w.app->cloud.update.latest, "2026.12.24");
  EXPECT_GT(gui::panel_size(*w.ctx, "talvo_konto_update_notice"), 0.f) << "the strip shows";
  const auto requests = fake.requests();
  // One check makes exactly one request, and it carries the program name handed over at the start
  // as its User-Agent.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("User-Agent"), "Lumivo/1.0.0");
}

// The conflict dialog: its heading and version line, "Als Kopie sichern" at
// the left, "Später" beside "Meine Fassung sichern" at the right. "Später"
// puts the automatic save off for 300 s; Escape only closes. For a file
// shared for viewing, the copy is the only way to save.
TEST(LumivoCloudConflict, HeadingButtonsLaterAndEscape) {
  test::Window w({}, std::nullopt, false);
  w.frames(1);
  // The dialog is put up directly with the server's version number, so no sign-in and no real
  // conflict is needed.
  w.app->cloud.docs.conflict = lumivo_cloud::ConflictDialog{9};
  w.frames(3);
  EXPECT_TRUE(w.find(gui::Role::Label, "Die Präsentation wurde inzwischen in Talvo geändert."));
  EXPECT_TRUE(w.find(gui::Role::Label, "In Talvo liegt jetzt Fassung 9."));
  const auto copy = w.find(gui::Role::Button, "Als Kopie sichern");
  const auto later = w.find(gui::Role::Button, "Später");
  const auto mine = w.find(gui::Role::Button, "Meine Fassung sichern");
  // A button may be found without a rectangle, so all three are tested before their positions are
  // compared. Right edge against left edge also proves that the buttons do not overlap.
  ASSERT_TRUE(copy && later && mine && copy->rect && later->rect && mine->rect);
  EXPECT_LT(copy->rect->max.x, later->rect->min.x) << "the copy button at the left";
  EXPECT_LT(later->rect->max.x, mine->rect->min.x) << "the primary button is the last";

  w.key(gui::Key::Enter);
  w.frames(2);
  EXPECT_TRUE(w.app->cloud.docs.conflict) << "Enter does nothing here";
  // Read just before Escape, so that the exact comparison below shows that closing the dialog
  // leaves the retry time untouched.
  const double before = w.app->cloud.docs.next_retry;
  w.key(gui::Key::Escape);
  w.frames(2);
  EXPECT_FALSE(w.app->cloud.docs.conflict);
  EXPECT_EQ(w.app->cloud.docs.next_retry, before) << "Escape does not put the save off";

  w.app->cloud.docs.conflict = lumivo_cloud::ConflictDialog{10};
  w.frames(3);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Später"));
  w.frames(2);
  EXPECT_FALSE(w.app->cloud.docs.conflict);
  // `next_retry` counts in seconds since the start, on the app's clock. The limit is 250 and not
  // 300 to leave room for the time that passes between the click and this check.
  EXPECT_GT(w.app->cloud.docs.next_retry, lumivo_edit::seconds_since_start(w.app->now()) + 250) << "no automatic save for 300 s";

  // Another owner without the right to edit makes this a document shared for viewing. Both fields
  // must be set before the frames that draw the dialog.
  w.app->doc.cloud_owner = "Ben";
  w.app->doc.shared_can_edit = false;
  w.app->cloud.docs.conflict = lumivo_cloud::ConflictDialog{11};
  w.frames(3);
  EXPECT_FALSE(w.find(gui::Role::Button, "Meine Fassung sichern"));
  EXPECT_TRUE(w.find(gui::Role::Button, "Als Kopie sichern"));
  EXPECT_TRUE(w.find(gui::Role::Button, "Später"));
}

// The search field of "Aus Talvo öffnen" has its own word, not the Find
// command's, in every interface language.
TEST(LumivoCloudOpenDialog, SearchFieldInEveryLanguage) {
  test::Window w({}, std::nullopt, false);
  w.frames(1);
  const std::pair<Language, const char*> cases[] = {
      {kGerman, "Suchen"}, {kEnglish, "Search"}, {kTurkish, "Ara"}, {kPolish, "Szukaj"}};
  for (const auto& [language, word] : cases) {
    // The language is switched before the dialog is created, so that its first frame already uses
    // the new words.
    set_ui_language(language);
    w.app->cloud.docs.open_dialog = lumivo_cloud::OpenFromTalvoDialog{};
    w.frames(2);
    EXPECT_TRUE(w.find(gui::Role::TextInput, word)) << word;
    // The dialog is closed and a frame drawn without it, so the next language starts with a fresh
    // dialog and not with the previous field.
    w.app->cloud.docs.open_dialog.reset();
    w.frames(1);
  }
  set_ui_language(kGerman);
}

// A file list Talvo cannot give (a failed request, an answer without its
// list): the open dialog says that the list could not be read and why,
// instead of calling the cloud empty, and "Erneut versuchen" asks again,
// which lists the files.
struct LumivoCloudList : talvo_konto::test::SessionTest {};

TEST_F(LumivoCloudList, AListThatFailedIsSaidAndAskedForAgain) {
  // The sign-in must be stored before `open_session` runs, which then finds an account. Its token
  // is valid for another hour.
  store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
  for (const auto& row : talvo_konto::test::unreadable_lists()) {
    SCOPED_TRACE(row.answer.dump());
    // The first request for the list gets the unreadable answer, the next one a list with this
    // file.
    route_file_list("lumivo", row.answer, "Quartal.pptx");
    test::Window w({}, std::nullopt, false);
    w.frames(1);
    w.app->cloud.session = open_session();
    // The session signs in on its own time. Run earlier, the open command would only queue the
    // account command, as it does when signed out.
    ASSERT_TRUE(talvo_konto::test::eventually([&] { return w.app->cloud.signed_in(); }));
    w.app->run_command(Command::plain(lumivo_edit::code::kOpenFromTalvo));
    // Draws one frame per attempt and then asks `done`, for up to 60 s. A frame that fails counts
    // as not done yet.
    const auto frames_until = [&](const std::function<bool()>& done) {
      return talvo_konto::test::eventually([&] { return w.frames(1) && done(); }, std::chrono::seconds(60));
    };
    ASSERT_TRUE(frames_until([&] { return w.find(gui::Role::Button, "Erneut versuchen").has_value(); }))
        << "no way to try again";
    EXPECT_TRUE(w.find(gui::Role::Label, "Die Liste Ihrer Präsentationen in Talvo ließ sich nicht lesen."));
    EXPECT_TRUE(w.find(gui::Role::Label, row.why));
    EXPECT_FALSE(w.find(gui::Role::Label, "In Talvo liegen noch keine Präsentationen.")) << "a failure is no empty cloud";

    ASSERT_TRUE(w.click_on(gui::Role::Button, "Erneut versuchen"));
    EXPECT_TRUE(frames_until([&] { return w.find(gui::Role::Button, "Quartal.pptx    2026-11-02").has_value(); }))
        << "the second answer lists the file";
    EXPECT_FALSE(w.find(gui::Role::Label, "Die Liste Ihrer Präsentationen in Talvo ließ sich nicht lesen."));
    // Only the list requests are counted, since the session may send others: one for opening the
    // dialog and one for the retry. A higher number would mean that the dialog asks again by
    // itself.
    int lists = 0;
    for (const auto& r : fake.requests()) lists += r.method == "GET" && r.path == "/api/dateien";
    EXPECT_EQ(lists, 2);
  }
}

}  // namespace
}  // namespace lumivo_app
