// The window's cloud state driven by hand: the test holds the worker's
// other channel ends, reads the jobs sent and feeds results back.

#include "tabrix/cloud/cloud_state.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_cloud {
namespace {

using tabrix_app::SheetApp;
using tabrix_app::SheetDoc;
using talvo_konto_ui::SaveConflict;

// No worker thread runs here: a save stays "running" until the test applies a result, so the
// moments between sending and answering can be checked one by one.
struct TabrixCloudState : ::testing::Test {
  std::unique_ptr<gui::Context> ctx = talvo_konto_ui::test::headless_context();
  std::unique_ptr<SheetApp> app = std::make_unique<SheetApp>(SheetDoc(tabrix_kern::Workbook::new_blank()));
  std::optional<platform::Receiver<CloudJob>> jobs;
  std::optional<platform::Sender<CloudResult>> results;
  tabrix_kern::ScopedUiLanguage german{tabrix_kern::UiLanguage::German};

  void SetUp() override {
    tabrix_app::set_ui_language(talvo_konto_ui::Language::German);
    auto [job_tx, job_rx] = platform::make_channel<CloudJob>();
    auto [result_tx, result_rx] = platform::make_channel<CloudResult>();
    install_sheet_cloud(*app, CloudWorker{std::move(job_tx), std::move(result_rx)});
    jobs.emplace(std::move(job_rx));
    results.emplace(std::move(result_tx));
  }
  SheetCloud& cloud() { return *sheet_cloud(*app, *ctx); }
  // Empties the channel and drops jobs of other kinds. A size check therefore counts the saves
  // since the previous call, not since the start of the test.
  std::vector<job::Save> sent_saves() {
    std::vector<job::Save> out;
    while (auto j = jobs->try_recv())
      if (auto* s = std::get_if<job::Save>(&*j)) out.push_back(std::move(*s));
    return out;
  }
  // Makes the open document one that already lies in the service, so a save replaces that file at
  // this version instead of uploading a new one.
  void link(const char* id, std::uint64_t version) { app->doc.cloud_file = tabrix_app::CloudFileLink{id, "Budget.xlsx", version}; }
  // Plays the worker's success. The version is 4, one above the 3 the tests link with, and the
  // token decides which document the result belongs to.
  void saved(std::uint64_t token, const char* id, std::optional<SaveConflict> conflict = std::nullopt) {
    apply_cloud_result(*app, *ctx, result::Saved{{id, "Budget.xlsx", "", 4}, token, conflict});
  }
  // Goes through the document's own edit call, so the document can register the change; the save
  // logic tells changed from unchanged by it.
  void edit() {
    app->doc.edit([](tabrix_app::EditScope s) { s.workbook.sheets[0].set_content(0, 0, tabrix_kern::CellContent(tabrix_kern::Value::number(1))); });
  }
};

// While one save runs, a second request sends no job and only sets save_again. When the result
// arrives, that wish leads to another save only if the document was edited in between; otherwise
// it lapses.
TEST_F(TabrixCloudState, TwoQuickSavesMakeOneMoreOnlyAfterAChange) {
  link("f1", 3);
  save_to_cloud(*app);
  save_to_cloud(*app);
  auto first = sent_saves();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].file_id, "f1");
  EXPECT_EQ(first[0].version, 3u);
  EXPECT_EQ(first[0].copy_name, "Budget (Kopie).xlsx");
  EXPECT_TRUE(cloud().save_again);
  EXPECT_TRUE(cloud().busy);
  saved(app->doc.doc_id, "f1");
  EXPECT_TRUE(sent_saves().empty());  // nothing changed meanwhile
  // The link takes over the version from the result, so the next save is based on 4 and not on the
  // outdated 3.
  EXPECT_EQ(app->doc.cloud_file->version, 4u);
  EXPECT_FALSE(cloud().busy);

  save_to_cloud(*app);
  save_to_cloud(*app);
  // Made after both save requests, so the running save does not contain it and the waiting one has
  // something to send.
  edit();
  EXPECT_EQ(sent_saves().size(), 1u);
  saved(app->doc.doc_id, "f1");
  EXPECT_EQ(sent_saves().size(), 1u);  // the change goes up
}

// A document not yet in Talvo goes up under its title with ".xlsx" as the
// extension: a CSV file's name loses its ".csv".
TEST_F(TabrixCloudState, UploadNamesEndInXlsxOnce) {
  // Only the last extension is looked at, so "a.b.csv" keeps its "a.b", and an ".XLSX" in capitals
  // counts as already there.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/Daten.csv", "Daten.xlsx"}, {"/home/u/BUDGET.XLSX", "BUDGET.XLSX"},
      {"/home/u/a.b.csv", "a.b.xlsx"},     {"/home/u/Plan", "Plan.xlsx"}};
  for (const auto& [path, name] : cases) {
    app->doc.path = std::filesystem::path(path);
    save_to_cloud(*app);
    auto sent = sent_saves();
    ASSERT_EQ(sent.size(), 1u) << path;
    EXPECT_EQ(sent[0].name, name) << path;
    EXPECT_FALSE(sent[0].file_id);
    // No result is fed back in this loop. Without the reset the save would still count as running,
    // and the next row would only set save_again and send nothing.
    cloud().save_running.reset();
  }
}

TEST_F(TabrixCloudState, ALateSaveLeavesTheNextDocumentAlone) {
  link("f1", 3);
  save_to_cloud(*app);
  // Read before set_document, because the new document brings its own id.
  const std::uint64_t old_token = app->doc.doc_id;
  app->set_document(*ctx, SheetDoc(tabrix_kern::Workbook::new_blank()));
  // The token no longer matches, so the new document must get neither the link nor the conflict
  // notice. The running mark has to be cleared all the same, or the new document's saves would
  // wait for a result that has already come.
  saved(old_token, "f1", SaveConflict{SaveConflict::NewerVersion});
  EXPECT_FALSE(app->doc.cloud_file);
  EXPECT_FALSE(app->notice);
  EXPECT_FALSE(cloud().save_running);
}

// The wording depends on the conflict and, for Gone, also on whether the file was shared: a shared
// one was withdrawn, an own one no longer exists.
TEST_F(TabrixCloudState, ConflictNoticesAndTheCopyLink) {
  struct Case {
    SaveConflict::Kind kind;
    bool shared;
    std::string notice;
  } cases[] = {
      {SaveConflict::NewerVersion, false,
       "Inzwischen hat jemand eine neuere Fassung gespeichert. Ihre Fassung wurde als Kopie gespeichert."},
      {SaveConflict::ViewOnly, true, "Sie dürfen diese Datei nur noch ansehen. Ihre Fassung wurde als Kopie gespeichert."},
      {SaveConflict::Gone, true, "Sie haben keinen Zugriff mehr auf diese Datei. Ihre Fassung wurde als Kopie gespeichert."},
      {SaveConflict::Gone, false, "Diese Datei gibt es in Talvo nicht mehr. Ihre Fassung wurde als neue Datei gespeichert."},
  };
  for (const Case& c : cases) {
    app->set_document(*ctx, SheetDoc(tabrix_kern::Workbook::new_blank()));
    link("f1", 3);
    if (c.shared) app->doc.shared_owner = tabrix_app::SharedOwner{"Ben", true};
    save_to_cloud(*app);
    // doc_id is read here, after set_document, so the result fits this row's document.
    saved(app->doc.doc_id, "copy", SaveConflict{c.kind});
    EXPECT_EQ(app->notice.value_or(""), c.notice);
    // The document now belongs to the copy, so later saves go there. The copy is the user's own,
    // which is why the shared owner must be gone as well.
    EXPECT_EQ(app->doc.cloud_file->id, "copy");
    EXPECT_FALSE(app->doc.shared_owner);
    // Takes this row's job out of the channel.
    sent_saves();
  }
}

TEST_F(TabrixCloudState, AutosaveWaitsForButtonsEditorAndBacksOff) {
  link("f1", 3);
  app->doc.cloud_pending = true;
  // The time is passed in as an argument, so the test steps through the delays without waiting for
  // them.
  const double t = ctx->now();
  // The first call starts the wait. After 2 seconds it is still running, after 3.5 it is over, and
  // from then on only a held button or an open cell editor keeps the save back.
  run_autosave(*app, *ctx, t, false);
  run_autosave(*app, *ctx, t + 2, false);
  EXPECT_TRUE(sent_saves().empty());
  run_autosave(*app, *ctx, t + 3.5, true);  // a drag holds it
  EXPECT_TRUE(sent_saves().empty());
  app->cell_edit.state = tabrix_app::CellEditorState::State::Open;
  run_autosave(*app, *ctx, t + 3.5, false);
  EXPECT_TRUE(sent_saves().empty());
  app->cell_edit.state = tabrix_app::CellEditorState::State::Closed;
  // The same time as in the two held calls: once the hold ends the save goes out at once, without
  // a fresh wait.
  run_autosave(*app, *ctx, t + 3.5, false);
  ASSERT_EQ(sent_saves().size(), 1u);

  // A failed save: back off 3 s, then 6 s.
  apply_cloud_result(*app, *ctx, result::SaveFailed{"Talvo ist gerade nicht erreichbar.", app->doc.doc_id, false});
  // The content is still not stored, so the document must stay pending or autosave would not try
  // again.
  EXPECT_TRUE(app->doc.cloud_pending);
  EXPECT_EQ(app->notice.value_or(""), "Talvo ist gerade nicht erreichbar.");
  // The back-off counts from the failure: 2 seconds later falls within the 3 and sends nothing,
  // 3.5 seconds later sends.
  const double failed_at = ctx->now();
  run_autosave(*app, *ctx, failed_at + 2, false);
  EXPECT_TRUE(sent_saves().empty());
  run_autosave(*app, *ctx, failed_at + 3.5, false);
  ASSERT_EQ(sent_saves().size(), 1u);
  apply_cloud_result(*app, *ctx, result::SaveFailed{"x", app->doc.doc_id, false});
  // The second failure in a row doubles the delay from 3 to 6 seconds, so the next attempt below
  // is made 10 seconds on.
  EXPECT_EQ(cloud().retry_delay, 6.0);

  // A refusal that would only repeat waits for the next edit.
  run_autosave(*app, *ctx, ctx->now() + 10, false);
  ASSERT_EQ(sent_saves().size(), 1u);
  apply_cloud_result(*app, *ctx, result::SaveFailed{"zu groß", app->doc.doc_id, true});
  // 1000 seconds is far beyond the back-off, so it is the lasting refusal that holds the save and
  // not a delay.
  run_autosave(*app, *ctx, ctx->now() + 1000, false);
  EXPECT_TRUE(sent_saves().empty());
  // An edit may have removed the cause, such as the size, so it lifts the refusal.
  edit();
  run_autosave(*app, *ctx, ctx->now() + 1000, false);
  EXPECT_EQ(sent_saves().size(), 1u);
}

TEST_F(TabrixCloudState, SharedFilesAreNeverSavedAutomatically) {
  link("f1", 3);
  app->doc.shared_owner = tabrix_app::SharedOwner{"Ben", true};
  app->doc.cloud_pending = true;
  // For an own file 4 and 10 seconds would be past the wait. The shared owner alone stops the save
  // here, even though editing is allowed.
  for (double t : {0.0, 4.0, 10.0}) run_autosave(*app, *ctx, ctx->now() + t, false);
  EXPECT_TRUE(sent_saves().empty());
}

TEST_F(TabrixCloudState, FailuresLandInTheNoticeAndTheBrowserStopsLoading) {
  open_cloud_browser(*app, *ctx);
  // Unset means the list is still being loaded, the state the failure has to end.
  EXPECT_FALSE(cloud().own_files);
  apply_cloud_result(*app, *ctx, result::Failed{"Talvo ist gerade nicht erreichbar."});
  // The failure fills in an empty list so that loading ends; list_error is what then tells this
  // case from a cloud without files.
  ASSERT_TRUE(cloud().own_files);
  EXPECT_EQ(cloud().list_error, "Talvo ist gerade nicht erreichbar.");
  EXPECT_EQ(cloud().last_error, "Talvo ist gerade nicht erreichbar.");
  EXPECT_EQ(app->notice, "Talvo ist gerade nicht erreichbar.");
}

TEST_F(TabrixCloudState, NewWindowArgumentsAreAnArgumentList) {
  const CloudFileRecord file{"id 1", "Mein \"Blatt\".xlsx", "", 12};
  // The order is flag, id, version, name, and for a shared file the kind of access and the owner.
  // Each value is one element with its spaces and quotes untouched; it is a list, not a command
  // line that needs quoting.
  EXPECT_EQ(talvo_window_arguments(file, std::nullopt),
            (std::vector<std::string>{"--talvo", "id 1", "12", "Mein \"Blatt\".xlsx"}));
  EXPECT_EQ(talvo_window_arguments(file, SharedAccess{"Ben Ott", false}),
            (std::vector<std::string>{"--talvo", "id 1", "12", "Mein \"Blatt\".xlsx", "ansehen", "Ben Ott"}));
  // Reads the list back with the parser for these arguments, so writer and reader must agree on
  // the order and on the word for editing.
  const auto back = tabrix_app::parse_talvo_form(talvo_window_arguments(file, SharedAccess{"Ben Ott", true}));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->file_id, "id 1");
  EXPECT_EQ(back->version, 12u);
  EXPECT_TRUE(back->may_edit);
}


// Sharing a new document against the fake service with the real worker: the
// save goes up first, and the share window opens only on its success.
struct TabrixCloudShare : talvo_konto::test::SessionTest {
  std::unique_ptr<gui::Context> ctx = talvo_konto_ui::test::headless_context();
  std::unique_ptr<SheetApp> app;
  tabrix_kern::ScopedUiLanguage german{tabrix_kern::UiLanguage::German};

  void SetUp() override {
    SessionTest::SetUp();
    tabrix_app::set_ui_language(talvo_konto_ui::Language::German);
    store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
    app = std::make_unique<SheetApp>(SheetDoc(tabrix_kern::Workbook::new_blank()));
    app->cloud.emplace();
    // The session is opened after the sign-in has been stored, so the tests start signed in.
    app->cloud->session = open_session({"tabrix", "Tabrix", "1.0.0"});
  }
  void TearDown() override {
    app.reset();  // closes the job channel: the worker ends
    SessionTest::TearDown();
  }
  // Applies the worker's results as the frame's poll does, until `done`.
  bool poll_until(const std::function<bool()>& done) {
    // Results are applied here on the test's thread. The channel is emptied before `done` is
    // asked, so the condition sees everything that has arrived so far.
    return talvo_konto::test::eventually(
        [&] {
          SheetCloud* cloud = sheet_cloud(*app, *ctx);
          while (auto r = cloud->worker->results.try_recv()) apply_cloud_result(*app, *ctx, std::move(*r));
          return done();
        },
        std::chrono::seconds(60));
  }
  // The uploads and saves (the share window asks its own questions).
  std::vector<talvo_konto::test::RecordedRequest> file_requests() {
    std::vector<talvo_konto::test::RecordedRequest> out;
    for (auto& r : fake.requests())
      if ((r.method == "POST" && r.path == "/api/dateien") || r.method == "PUT") out.push_back(r);
    return out;
  }
};

TEST_F(TabrixCloudShare, ANewDocumentIsSavedFirstThenShared) {
  fake.route("POST", "/api/dateien",
             nlohmann::json::array({{{"status", 200}, {"body", R"({"id":"n1","name":"Ohne Titel.xlsx","version":1})"}}}));
  // Asked for once up front, because poll_until dereferences both this pointer and its worker
  // without a check.
  ASSERT_TRUE(sheet_cloud(*app, *ctx));
  ASSERT_TRUE(tabrix_app::cloud_signed_in(*app->cloud));
  share_document(*app, *ctx);
  // shared_tr finds the German sentence by its English text, so the English here must match the
  // key exactly.
  EXPECT_EQ(app->notice.value_or(""),
            talvo_konto_ui::shared_tr(talvo_konto_ui::Language::German,
                                      "The document is saved to Talvo first, then you can share it."));
  EXPECT_FALSE(sheet_cloud(*app, *ctx)->share_dialog) << "not before the save has finished";

  // save_running is cleared when the result is applied, not when the request goes out, so the
  // dialog and the link below are settled by then.
  ASSERT_TRUE(poll_until([&] { return !sheet_cloud(*app, *ctx)->save_running; }));
  SheetCloud& cloud = *sheet_cloud(*app, *ctx);
  EXPECT_TRUE(cloud.share_dialog);
  // The "saved first" notice has done its work and must not stay beside the open window.
  EXPECT_FALSE(app->notice);
  ASSERT_TRUE(app->doc.cloud_file);
  EXPECT_EQ(app->doc.cloud_file->id, "n1");
  EXPECT_EQ(cloud.saved_name, "Ohne Titel.xlsx");
  auto sent = file_requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].query, "app=tabrix&name=Ohne%20Titel.xlsx");  // ".xlsx" added once

  // Now in Talvo: sharing again opens the window without another upload.
  cloud.share_dialog.reset();
  share_document(*app, *ctx);
  EXPECT_TRUE(cloud.share_dialog);
  // The log covers the whole test, so a count still at 1 means that the second share uploaded
  // nothing.
  EXPECT_EQ(file_requests().size(), 1u);
}

TEST_F(TabrixCloudShare, AFailedSaveOpensNoShareWindow) {
  fake.route("POST", "/api/dateien",
             nlohmann::json::array({{{"status", 500}, {"body", R"({"error":"Speicher voll"})"}}}));
  ASSERT_TRUE(sheet_cloud(*app, *ctx));
  share_document(*app, *ctx);
  ASSERT_TRUE(poll_until([&] { return !sheet_cloud(*app, *ctx)->save_running; }));
  SheetCloud& cloud = *sheet_cloud(*app, *ctx);
  EXPECT_FALSE(cloud.share_dialog);
  // If the wish to share outlived the failure, a later successful save would open the window
  // unasked.
  EXPECT_FALSE(cloud.share_after_save);
  EXPECT_EQ(app->notice.value_or(""), "Speicher voll") << "the failure replaces the saving notice";
  EXPECT_EQ(cloud.last_error, "Speicher voll");
  // Nothing was stored, so there is no link, and the next save is again an upload of a new file.
  EXPECT_FALSE(app->doc.cloud_file);
}

TEST_F(TabrixCloudShare, SignedOutSharingAsksForTheSignIn) {
  // Signing out comes before the share, which then must neither start a save nor open the share
  // window but lead to the sign-in popup with the reason.
  app->cloud->session->sign_out();
  ASSERT_TRUE(sheet_cloud(*app, *ctx));
  share_document(*app, *ctx);
  SheetCloud& cloud = *sheet_cloud(*app, *ctx);
  EXPECT_TRUE(cloud.popup_open);
  EXPECT_EQ(cloud.last_error, talvo_konto_ui::shared_tr(talvo_konto_ui::Language::German,
                                                        "Sign in to Talvo to share this document."));
  EXPECT_TRUE(file_requests().empty());
}

}  // namespace
}  // namespace tabrix_cloud
