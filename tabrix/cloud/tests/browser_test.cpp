/*
 * Draws the cloud file browser and the share window frame by frame through a GUI harness and looks
 * widgets up by role and exact shown text. The first fixture keeps the worker's channel ends
 * itself, so its tests write lists and errors straight into the cloud state and read the jobs a
 * click sends. The second signs in against the fake service and lets the real worker answer, so
 * its tests must keep drawing frames until a result has been polled. The UI language is set
 * through a free function and outlasts a test, so both fixtures set it before drawing.
 */
#include "tabrix/cloud/browser.hpp"

#include <gtest/gtest.h>

#include "shared/gui/tests/shown_names.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"
#include "tabrix/cloud/cloud_state.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_cloud {
namespace {

using gui::Role;

// A full timestamp is cut to its minute and the T becomes a space; a bare date or free text comes
// back unchanged. In the last case 15 digits precede the two-byte "ä", so cutting at 16 bytes
// would leave a lone \xC3, which is not valid UTF-8.
TEST(TabrixCloudBrowser, ChangeTimes) {
  EXPECT_EQ(change_time_text("2026-11-10T09:30:12Z"), "2026-11-10 09:30");
  EXPECT_EQ(change_time_text("2026-11-10"), "2026-11-10");
  EXPECT_EQ(change_time_text("gestern um 9"), "gestern um 9");
  EXPECT_EQ(change_time_text("123456789012345\xC3\xA4xyz"), "123456789012345\xC3\xA4xyz");  // 16th byte inside "ä"
}

struct TabrixCloudBrowserFrame : ::testing::Test {
  talvo_konto_ui::test::Harness h;
  std::unique_ptr<tabrix_app::SheetApp> app = std::make_unique<tabrix_app::SheetApp>(tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank()));
  std::optional<platform::Receiver<CloudJob>> jobs;
  std::optional<platform::Sender<CloudResult>> results;
  std::vector<CloudPick> picks;
  void SetUp() override {
    // Needed for each test, because a test of this fixture switches to English and does not switch
    // back.
    tabrix_app::set_ui_language(talvo_konto_ui::Language::German);
    auto [job_tx, job_rx] = platform::make_channel<CloudJob>();
    auto [result_tx, result_rx] = platform::make_channel<CloudResult>();
    // The app gets the sending end for jobs and the receiving end for results. The opposite ends
    // stay with the test, so a job remains readable until try_recv takes it.
    install_sheet_cloud(*app, CloudWorker{std::move(job_tx), std::move(result_rx)});
    jobs.emplace(std::move(job_rx));
    results.emplace(std::move(result_tx));
    // The browser hands out a pick only from the frame that sees the click. Collecting picks in a
    // vector keeps that value past its frame and would also show a click reported twice.
    h.body = [&](gui::Frame& f) {
      if (auto p = cloud_file_browser(*app, f)) picks.push_back(*p);
    };
  }
  SheetCloud& cloud() { return *sheet_cloud(*app, *h.ctx); }
};

TEST_F(TabrixCloudBrowserFrame, LoadingEmptyAndPickedFiles) {
  h.frames(2);
  // own_files is still unset here, which the browser takes as "not answered yet".
  EXPECT_TRUE(h.find(Role::Label, "Die Liste wird geladen …"));
  // An engaged but empty list means the service answered and there are no files, unlike the unset
  // optional above. The shared list fails on its own, so its error must stand under its own
  // heading without hiding the first message.
  cloud().own_files.emplace();
  cloud().shared_error = "Keine Verbindung zu Talvo.";
  h.frames(2);
  EXPECT_TRUE(h.find(Role::Label, "In Talvo liegen noch keine Tabellen."));
  EXPECT_TRUE(h.find(Role::Label, "Für mich freigegeben"));
  EXPECT_TRUE(h.find(Role::Label, "Keine Verbindung zu Talvo."));

  cloud().own_files = std::vector<CloudFileRecord>{{"f1", "Budget.xlsx", "2026-11-10T09:30:00Z", 3}};
  h.frames(2);
  // The item's name joins file name and change time with a line break, the time already shortened
  // as by change_time_text.
  ASSERT_TRUE(h.click_on(Role::MenuItem, "Budget.xlsx\n2026-11-10 09:30"));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first.id, "f1");
  // The second half of a pick holds the access to a shared file, so it is empty for one of the
  // user's own.
  EXPECT_FALSE(picks[0].second);
  auto sent = jobs->try_recv();
  ASSERT_TRUE(sent && std::holds_alternative<job::Open>(*sent));  // the untouched window opens it
  // No result is fed back, so the window must still count as waiting for the file.
  EXPECT_TRUE(cloud().busy);
}

// Names from the service holding bidi controls, in both lists of the
// browser: shown as typed, every control a "_", never obeyed.
TEST_F(TabrixCloudBrowserFrame, NamesFromTheServiceShowTheirBidiControls) {
  tabrix_app::set_ui_language(talvo_konto_ui::Language::English);
  cloud().own_files = std::vector<CloudFileRecord>{{"f1", "Rechnung\u202Excod.xlsx", "2026-11-10T09:30:00Z", 3}};
  talvo_konto_ui::SharedFile shared;
  shared.id = "s1";
  // U+2067 opens an isolate and U+2069 closes it; both must be replaced, hence the two underscores
  // in the expected name.
  shared.name = "Liste\u2067xslx.exe\u2069";
  shared.owner = "Bo\u202E greB";
  cloud().shared_files = {shared};
  h.frames(2);
  struct Row {
    const char* where;
    Role role;
    std::string shown;
  };
  // The shared row ends in a separator with nothing after it, because the test fills in only id,
  // name and owner and leaves the other fields at their defaults.
  const Row rows[] = {
      {"my files", Role::MenuItem, "Rechnung_xcod.xlsx\n2026-11-10 09:30"},
      {"shared with me", Role::Button, "Liste_xslx.exe_, Shared by Bo_ greB \u00B7 View \u00B7 "},
  };
  for (const Row& r : rows) EXPECT_TRUE(h.find(r.role, r.shown)) << r.where;
  // Looks beyond the two rows above, so a name drawn elsewhere in the frame with a working control
  // fails too.
  EXPECT_EQ(gui::testing::names_obeying_bidi_controls(h.access()), std::vector<std::string>{});
}

// A language switch while the share window is open redraws it in the new
// language at once.
TEST_F(TabrixCloudBrowserFrame, AnOpenShareWindowFollowsTheLanguage) {
  // The dialog is put into the state by hand with its language left at the default, so the German
  // found after the first frames must come from drawing it.
  talvo_konto_ui::ShareDialog dialog;
  dialog.file_name = "Budget.xlsx";
  dialog.loaded = true;
  cloud().share_dialog = std::move(dialog);
  // Replaces the fixture's body: the share window is drawn by cloud_windows, not by the file
  // browser.
  h.body = [&](gui::Frame& f) { cloud_windows(*app, f); };
  h.frames(2);
  EXPECT_EQ(cloud().share_dialog->language, talvo_konto_ui::Language::German);
  tabrix_app::set_ui_language(talvo_konto_ui::Language::English);
  h.frames(2);
  // Checked again before it is dereferenced, since drawing could have closed the dialog and
  // emptied the optional.
  ASSERT_TRUE(cloud().share_dialog);
  EXPECT_EQ(cloud().share_dialog->language, talvo_konto_ui::Language::English);
  EXPECT_TRUE(h.find(Role::Button, "Done"));
  tabrix_app::set_ui_language(talvo_konto_ui::Language::German);
}

// A file list Talvo cannot give, against the fake service with the real
// worker: the browser says that the list could not be read and why, not
// that the cloud is empty, and "Erneut versuchen" asks again, which lists
// the files.
struct TabrixCloudList : talvo_konto::test::SessionTest {
  talvo_konto_ui::test::Harness h;
  std::unique_ptr<tabrix_app::SheetApp> app;
  // The kern library keeps a UI language of its own beside the one set_ui_language sets; both must
  // be German for the expected sentences.
  tabrix_kern::ScopedUiLanguage german{tabrix_kern::UiLanguage::German};

  void SetUp() override {
    SessionTest::SetUp();
    tabrix_app::set_ui_language(talvo_konto_ui::Language::German);
    // Stored before open_session, so that the session finds a sign-in. The token runs for another
    // 3600 seconds and needs no renewal during the test.
    store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
    app = std::make_unique<tabrix_app::SheetApp>(tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank()));
    app->cloud.emplace();
    app->cloud->session = open_session({"tabrix", "Tabrix", "1.0.0"});
    // Polling comes before drawing, so a result that has arrived is already shown in the same
    // frame.
    h.body = [&](gui::Frame& f) {
      cloud_status_poll(*app, f);
      cloud_windows(*app, f);
    };
  }
  // Members are destroyed only after TearDown has returned, so the app must be reset by hand to go
  // before the base fixture is torn down.
  void TearDown() override {
    app.reset();  // closes the job channel: the worker ends
    SessionTest::TearDown();
  }
  // The comma operator draws one frame and then yields done(). Without that frame nothing would
  // poll the worker, and the condition could not change within the 60 seconds.
  bool frames_until(const std::function<bool()>& done) {
    return talvo_konto::test::eventually([&] { return h.frames(1), done(); }, std::chrono::seconds(60));
  }
};

TEST_F(TabrixCloudList, AListThatCannotBeReadIsSaidAndAskedForAgain) {
  // The same app serves every row, so from the second row on the browser is opened again with the
  // previous row's files already listed.
  for (const auto& row : talvo_konto::test::unreadable_lists()) {
    SCOPED_TRACE(row.answer.dump());
    route_file_list("tabrix", row.answer, "Quartal.xlsx");
    open_cloud_browser(*app, *h.ctx);
    ASSERT_TRUE(frames_until([&] { return h.find(Role::Button, "Erneut versuchen").has_value(); }))
        << "no way to try again";
    EXPECT_TRUE(h.find(Role::Label, "Die Liste Ihrer Tabellen in Talvo ließ sich nicht lesen."));
    EXPECT_TRUE(h.find(Role::Label, row.why));
    EXPECT_FALSE(h.find(Role::Label, "In Talvo liegen noch keine Tabellen.")) << "a failure is no empty cloud";

    ASSERT_TRUE(h.click_on(Role::Button, "Erneut versuchen"));
    EXPECT_TRUE(frames_until([&] { return h.find(Role::MenuItem, "Quartal.xlsx\n2026-11-02 09:15").has_value(); }))
        << "the second answer lists the file";
    EXPECT_FALSE(h.find(Role::Label, "Die Liste Ihrer Tabellen in Talvo ließ sich nicht lesen."));
    // Each comparison adds 0 or 1, and the exact path leaves out the request for shared files. Two
    // is the count for one row, the failed list and the repeated one, so the log has to start anew
    // with each row or a second row would reach 4.
    int lists = 0;
    for (const auto& r : fake.requests()) lists += r.method == "GET" && r.path == "/api/dateien";
    EXPECT_EQ(lists, 2);
  }
}

}  // namespace
}  // namespace tabrix_cloud
