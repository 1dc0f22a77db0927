// The window's cloud save and open flows on a fake clock. The transfer
// thread is replaced by the test holding the other ends of its channels,
// except where a flow is checked end to end against the loopback fake.

#include "lumivo/cloud/documents.hpp"

#include <gtest/gtest.h>

#include "lumivo/cloud/browser.hpp"
#include "lumivo/cloud/tests/fake_window.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/model/file/native.hpp"
#include "shared/gui/tests/shown_names.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"
#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace lumivo_cloud {
namespace {

using Json = nlohmann::json;
using lumivo_edit::Command;
using talvo_konto_ui::SaveConflict;
namespace code = lumivo_edit::code;

// Drives the cloud flows by hand. The shown tests follow one pattern: link() ties the document to
// a cloud file, edit() makes it dirty, poll() lets due work start, uploads() reads what was sent
// and answer() plays the service's reply. Time stands still unless a test adds to clock_seconds,
// so each wait is exact and takes no real time.
struct LumivoCloudDocs : talvo_konto::test::SessionTest {
  std::unique_ptr<gui::Context> ctx = talvo_konto_ui::test::headless_context();
  std::unique_ptr<test::Window> w;
  // Both stay empty until fake_worker() has run, and uploads() and answer() dereference them
  // without a check. A test that uses either must call fake_worker() first.
  std::optional<platform::Receiver<TransferJob>> jobs;
  std::optional<platform::Sender<TransferResult>> results;
  // Seconds after program_start(). The clock lambda reads this member on each call, so adding to
  // it moves the window's time at once.
  double clock_seconds = 100;

  // The stored sign-in has to exist before open_session(), which picks it up from there. The
  // session becomes signed in a little later, so the setup waits for it instead of checking once.
  void SetUp() override {
    SessionTest::SetUp();
    store_sign_in({"u1", "anna@firma.example", "Anna", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
    w = std::make_unique<test::Window>(2);
    w->cloud.session = open_session();
    ASSERT_TRUE(talvo_konto::test::eventually([&] { return w->cloud.signed_in(); }));
    w->host.pptx = std::vector<std::uint8_t>{'P', 'K', 3, 4};
    w->s.clock = [this] {
      return lumivo_edit::program_start() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(clock_seconds));
    };
  }
  // The window holds the session and a clock that points back into this fixture, so it goes before
  // the base class takes down what the session was opened on.
  void TearDown() override {
    w.reset();
    SessionTest::TearDown();
  }
  // The test takes the transfer thread's place.
  void fake_worker() {
    // Two one-way channels: the window gets the job sender and the result receiver, the test keeps
    // the opposite ends. Nothing runs in between, so an upload stays unanswered until the test
    // answers it.
    auto [job_tx, job_rx] = platform::make_channel<TransferJob>();
    auto [result_tx, result_rx] = platform::make_channel<TransferResult>();
    w->cloud.docs.worker = CloudWorker{std::move(job_tx), std::move(result_rx)};
    jobs.emplace(std::move(job_rx));
    results.emplace(std::move(result_tx));
  }
  // Empties the whole job queue, keeps the uploads and drops jobs of other kinds. A second call
  // therefore shows just what was sent since the first, which is how the tests prove that nothing
  // new went out.
  std::vector<job::Upload> uploads() {
    std::vector<job::Upload> out;
    while (auto j = jobs->try_recv())
      if (auto* u = std::get_if<job::Upload>(&*j)) out.push_back(std::move(*u));
    return out;
  }
  // Sends the result and polls straight away, so its effects are in place on return. The same poll
  // may already start a follow-up upload, which the next uploads() call then finds.
  void answer(TransferResult r) {
    results->send(std::move(r));
    poll();
  }
  // One pass of the transfer handling. It takes in waiting results and also starts an autosave
  // that has come due on the fake clock.
  void poll() { poll_talvo_transfers(*w, *ctx); }
  // The default version 7 is the number the tests expect to find in the first upload. Answers then
  // use 8 or more, so a stale version would show.
  void link(std::string id, std::string name, std::uint64_t version = 7) {
    set_link(*w, CloudFileEntry{std::move(id), std::move(name), "", version});
  }
  // The notes are written directly, which by itself tells the window nothing. The dirty state and
  // the restart of the autosave wait come from the undo snapshot taken before the change.
  void edit() {
    lumivo_edit::push_undo_snapshot_plain(w->s);
    w->s.doc.deck.slides[0].notes += "x";
  }
};

// The edits fall at seconds 100 to 109, so the loop leaves the clock at 110. Adding 1.9 gives
// 111.9, which is 2.9 s after the last edit and too early; adding 0.1 gives 112, the full three
// seconds. The wait counts from the last edit, otherwise an upload would have left during the
// loop.
TEST_F(LumivoCloudDocs, TenEditsGiveOneUploadThreeSecondsLater) {
  fake_worker();
  link("f1", "Bericht.pptx");
  for (int i = 0; i < 10; ++i) {
    edit();
    poll();
    clock_seconds += 1;  // each edit within three seconds of the one before
  }
  EXPECT_TRUE(uploads().empty());
  clock_seconds += 1.9;  // 2.9 s after the last edit
  poll();
  EXPECT_TRUE(uploads().empty());
  clock_seconds += 0.1;
  poll();
  auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].file_id, "f1");
  EXPECT_EQ(sent[0].version, 7u);
  EXPECT_FALSE(sent[0].overwrite);
  // Remembers which revision is on its way. The document is still dirty at this point, as no
  // answer has come.
  EXPECT_EQ(w->cloud.docs.in_flight, w->s.doc.revision);
  EXPECT_EQ(cloud_save_status(*w), "Wird in Talvo gesichert …");
  poll();
  EXPECT_TRUE(uploads().empty()) << "one upload in flight";
}

// Each failure doubles the wait: 5, 10, 20 seconds and so on. Every round stops 0.01 s short of
// the wait to show that nothing is sent early, then takes the last step.
TEST_F(LumivoCloudDocs, FailedSavesRetryAfterFiveTenTwentySecondsWithOneToast) {
  fake_worker();
  link("f1", "Bericht.pptx");
  edit();
  clock_seconds += 3;
  poll();
  ASSERT_EQ(uploads().size(), 1u);
  for (double wait : {5.0, 10.0, 20.0}) {
    SCOPED_TRACE(wait);
    // Answers the upload that the round before sent. After the loop one upload is therefore still
    // open, and the Saved answer further down belongs to that one.
    answer(result::SaveFailed{"Talvo ist nicht erreichbar."});
    clock_seconds += wait - 0.01;
    poll();
    EXPECT_TRUE(uploads().empty());
    clock_seconds += 0.01;
    poll();
    EXPECT_EQ(uploads().size(), 1u);
  }
  // Comparing the whole list proves that the second and third failure added no toast of their own.
  EXPECT_EQ(w->host.toasts, std::vector<std::string>{"Talvo ist nicht erreichbar."});
  // Doubling from 5 gives 5 * 32 = 160 for the sixth failure. The seventh would be 320 and is cut
  // to 300, and a count of 40 must stay at that limit instead of overflowing.
  EXPECT_EQ(retry_delay(6), 160);
  EXPECT_EQ(retry_delay(7), 300);
  EXPECT_EQ(retry_delay(40), 300);
  // A success ends the series.
  answer(result::Saved{{"f1", "Bericht.pptx", "", 8}});
  EXPECT_EQ(w->cloud.docs.failures, 0u);
  EXPECT_FALSE(w->s.doc.dirty);
  EXPECT_EQ(link_version(*w), 8u);
  EXPECT_EQ(cloud_save_status(*w), "In Talvo gesichert");
}

// Covers a save asked for while another is under way. The second request is remembered, not sent,
// because two uploads with the same base version would conflict with each other.
TEST_F(LumivoCloudDocs, AnEditDuringTheUploadStartsASecondOne) {
  fake_worker();
  link("f1", "Bericht.pptx");
  edit();
  ASSERT_TRUE(run_cloud_command(*w, *ctx, Command::plain(code::kSaveToTalvo)));
  ASSERT_EQ(uploads().size(), 1u);
  edit();
  save_to_talvo(*w, *ctx, false);
  EXPECT_TRUE(w->cloud.docs.save_requested);
  EXPECT_TRUE(uploads().empty());
  answer(result::Saved{{"f1", "Bericht.pptx", "", 8}});
  EXPECT_TRUE(w->s.doc.dirty) << "the document changed while it was sent";
  // The clock has not moved in this test, so this upload comes from the remembered request and not
  // from the autosave timer. It carries version 8 from the answer just received; sending the old 7
  // would look like a change made by someone else.
  auto second = uploads();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].version, 8u);
}

// save_to_talvo_before() returns false when the document has no cloud file, which leaves the
// follow-up to the caller. When it returns true it holds the command back and puts it into pending
// after a successful save. A failed save must drop it, or the window would quit with unsaved
// changes.
TEST_F(LumivoCloudDocs, ThePromptsFollowUpWaitsForTheCloudSave) {
  fake_worker();
  EXPECT_FALSE(save_to_talvo_before(*w, *ctx, Command::plain(code::kQuit))) << "not in the cloud";
  link("f1", "Bericht.pptx");
  edit();
  ASSERT_TRUE(save_to_talvo_before(*w, *ctx, Command::plain(code::kQuit)));
  ASSERT_EQ(uploads().size(), 1u);
  // The quit command must not be queued yet, since the upload has not been answered.
  EXPECT_TRUE(w->s.pending.empty());
  answer(result::Saved{{"f1", "Bericht.pptx", "", 8}});
  EXPECT_EQ(w->s.pending, std::vector<Command>{Command::plain(code::kQuit)});
  // A failed save drops it.
  w->s.pending.clear();
  // The successful save left the document clean, so a fresh edit gives the second attempt
  // something to save.
  edit();
  ASSERT_TRUE(save_to_talvo_before(*w, *ctx, Command::plain(code::kQuit)));
  answer(result::SaveFailed{"Talvo ist nicht erreichbar."});
  EXPECT_FALSE(w->s.held_command);
  EXPECT_TRUE(w->s.pending.empty());
}

// The document was based on version 7 and the service reports 9, so someone else saved in between.
// Keeping one's own version sends to the same file with overwrite set, which replaces that newer
// state.
TEST_F(LumivoCloudDocs, KeepingMyVersionSendsWithoutTheVersionCheck) {
  fake_worker();
  link("f1", "Bericht.pptx");
  edit();
  save_to_talvo_now(*w, *ctx, false);
  ASSERT_EQ(uploads().size(), 1u);
  answer(result::Conflict{9});
  ASSERT_TRUE(w->cloud.docs.conflict);
  EXPECT_EQ(w->cloud.docs.conflict->server_version, 9u);
  // Far longer than the three-second autosave wait, so an open conflict is the reason that nothing
  // is sent.
  clock_seconds += 60;
  poll();
  EXPECT_TRUE(uploads().empty()) << "no autosave while the user decides";
  conflict_keep_mine(*w, *ctx);
  auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].overwrite);
  EXPECT_EQ(sent[0].file_id, "f1");
}

// Walks through two answers to a conflict: first putting it off, then saving a copy.
TEST_F(LumivoCloudDocs, LaterWaitsFiveMinutesAndACopyGetsTheCopyName) {
  fake_worker();
  link("f1", "Bericht.pptx");
  edit();
  save_to_talvo_now(*w, *ctx, false);
  (void)uploads();
  answer(result::Conflict{9});
  conflict_later(*w);
  // The conflict is put off at second 100. At 399 nothing may be sent yet, at 400 the five minutes
  // are over and autosave tries again.
  clock_seconds += 299;
  poll();
  EXPECT_TRUE(uploads().empty());
  clock_seconds += 1;
  poll();
  ASSERT_EQ(uploads().size(), 1u);
  // The retry meets a conflict again, now with version 10, and this time it is settled by a copy.
  answer(result::Conflict{10});
  conflict_save_copy(*w, *ctx);
  auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].file_id) << "a copy is a new file";
  EXPECT_EQ(sent[0].file_name, "Bericht (Kopie).pptx");
  answer(result::Saved{{"c1", "Bericht (Kopie).pptx", "", 1}});
  // The document now belongs to the copy, so later saves go to c1 and leave f1 as the other person
  // saved it.
  EXPECT_EQ(w->s.doc.cloud_link, (lumivo_edit::CloudLink{"c1", "Bericht (Kopie).pptx"}));
  EXPECT_FALSE(w->s.doc.cloud_save_outcome);
  EXPECT_EQ(w->host.toasts.back(), "In Talvo als „Bericht (Kopie).pptx“ gesichert. Das Original bleibt unverändert.");
}

// When the service refuses a save for good, the user's version is sent as a new file without
// asking. The name depends on the case: an own file that is gone keeps its name, while a shared
// one gets the copy suffix whether it is gone or just view-only.
TEST_F(LumivoCloudDocs, RefusedSavesBecomeCopiesWithTheirNotice) {
  struct Case {
    bool shared;
    SaveConflict::Kind kind;
    const char* name;
    const char* notice;
  } cases[] = {
      {true, SaveConflict::ViewOnly, "Bericht (Kopie).pptx",
       "Sie dürfen diese Datei nur noch ansehen. Ihre Fassung wurde als Kopie gespeichert."},
      {false, SaveConflict::Gone, "Bericht.pptx", ""},
      {true, SaveConflict::Gone, "Bericht (Kopie).pptx", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // The rounds share one window, so its state is rebuilt by hand. The docs state must be cleared
    // before fake_worker(), which stores the new channels in it. The fresh EditState also drops
    // the fake clock, which does no harm here because the test saves directly and does not wait.
    w->s = lumivo_edit::EditState{};
    // edit() writes to the first slide, so the fresh state needs a deck that has one.
    w->s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    w->cloud.docs = CloudDocs{};
    fake_worker();
    link("f1", "Bericht.pptx");
    if (c.shared) {
      w->s.doc.cloud_owner = "Ben";
      w->s.doc.shared_can_edit = true;
    }
    edit();
    save_to_talvo_now(*w, *ctx, false);
    ASSERT_EQ(uploads().size(), 1u);
    answer(result::Refused{{c.kind}});
    // No second save call is made: handling the refusal inside answer() has already queued the
    // copy.
    auto copy = uploads();
    ASSERT_EQ(copy.size(), 1u) << "the copy is sent at once";
    EXPECT_FALSE(copy[0].file_id);
    EXPECT_EQ(copy[0].file_name, c.name);
    answer(result::Saved{{"c1", c.name, "", 1}});
    ASSERT_TRUE(w->s.dialog);
    const auto& m = std::get<lumivo_edit::AppDialog::Message>(w->s.dialog->v);
    EXPECT_EQ(m.text, c.name);
    const auto expected = talvo_konto_ui::save_conflict_text(talvo_konto_ui::Language::German, {c.kind}, c.shared);
    EXPECT_EQ(m.title, expected);
    // An empty notice in the table means that the title is checked against save_conflict_text()
    // alone and not against fixed wording as well.
    if (*c.notice) {
      EXPECT_EQ(m.title, c.notice);
    }
    EXPECT_FALSE(w->s.doc.cloud_owner) << "the copy is the user's own";
    EXPECT_EQ(w->s.doc.cloud_link->file_id, "c1");
  }
}

// A template must not be overwritten with presentation data. The stem is kept and the extension
// swapped, and as Vorlage.pptx already differs from Vorlage.potx, no copy suffix is added.
TEST_F(LumivoCloudDocs, ANameThatIsNoPptxIsSavedBesideIt) {
  fake_worker();
  link("t1", "Vorlage.potx");
  edit();
  save_to_talvo_now(*w, *ctx, false);
  auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].file_id);
  EXPECT_EQ(sent[0].file_name, "Vorlage.pptx");
  answer(result::Saved{{"n1", "Vorlage.pptx", "", 1}});
  EXPECT_EQ(w->host.toasts.back(), "In Talvo als „Vorlage.pptx“ gesichert. Das Original bleibt unverändert.");
  EXPECT_EQ(w->s.doc.cloud_link->file_id, "n1");
}

// The import could not keep the macros, so writing back to f1 would destroy them there. Autosave
// stays silent even ten seconds after the edit, and a save by hand goes to a new file.
TEST_F(LumivoCloudDocs, LostContentIsNeverOverwrittenNorAutosaved) {
  fake_worker();
  link("f1", "Import.pptx");
  w->s.doc.lost_content = {"Makros (1)"};
  edit();
  clock_seconds += 10;
  poll();
  EXPECT_TRUE(uploads().empty());
  save_to_talvo_now(*w, *ctx, false);
  auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].file_id);
  EXPECT_EQ(sent[0].file_name, "Import (Kopie).pptx");
}

// Without a session the two cloud commands are still handled, but they queue the account command
// instead of starting a transfer. Pending is cleared per round so that each comparison sees one
// command's effect.
TEST_F(LumivoCloudDocs, SignedOutCommandsAskForTheAccount) {
  w->cloud.session.reset();
  for (std::uint8_t c : {code::kSaveToTalvo, code::kOpenFromTalvo}) {
    w->s.pending.clear();
    ASSERT_TRUE(run_cloud_command(*w, *ctx, Command::plain(c)));
    EXPECT_EQ(w->s.pending, std::vector<Command>{Command::plain(code::kAccount)});
  }
  EXPECT_FALSE(run_cloud_command(*w, *ctx, Command::plain(code::kSave))) << "an unlinked document saves to disk";
  save_to_talvo(*w, *ctx, false);
  EXPECT_EQ(w->host.toasts.back(), "Talvo ist nicht erreichbar.");
}

// Follows a dirty window through both stages: the question first, then listing, choosing and
// loading. The command travels inside the dialog as its follow-up.
TEST_F(LumivoCloudDocs, OpeningIntoADirtyWindowAsksFirst) {
  fake_worker();
  edit();
  ASSERT_TRUE(run_cloud_command(*w, *ctx, Command::plain(code::kOpenFromTalvo)));
  ASSERT_TRUE(w->s.dialog);
  EXPECT_EQ(std::get<lumivo_edit::AppDialog::UnsavedChanges>(w->s.dialog->v).then, Command::plain(code::kOpenFromTalvo));
  // Even the file list is not requested while the question is open.
  EXPECT_FALSE(jobs->try_recv());
  w->s.dialog.reset();

  // "Nicht sichern": command 18 lists and opens without asking again.
  ASSERT_TRUE(run_cloud_command(*w, *ctx, Command::plain(code::kOpenFromTalvoDiscarding)));
  EXPECT_EQ(w->host.toasts.back(),
            "Die Präsentation aus Talvo öffnet in diesem Fenster, sobald die jetzige gesichert und geschlossen ist.");
  ASSERT_TRUE(w->cloud.docs.open_dialog);
  EXPECT_TRUE(w->cloud.docs.open_dialog->discard);
  EXPECT_TRUE(std::holds_alternative<job::List>(*jobs->try_recv()));
  talvo_konto_ui::SharedFile ben;
  ben.id = "s1";
  ben.name = "Geteilt.lumivo";
  ben.owner = "Ben";
  ben.can_edit = true;
  // The shared files come first in the result and the own files second.
  answer(result::Listed{std::vector{ben}, {{"a", "A.lumivo", "", 2}}});
  EXPECT_FALSE(w->cloud.docs.open_dialog->loading);
  ASSERT_EQ(w->cloud.docs.open_dialog->own.size(), 1u);

  download_chosen(*w, *ctx, entry_of_shared(ben));
  EXPECT_TRUE(std::holds_alternative<job::Download>(*jobs->try_recv()));
  lumivo_model::Deck other = lumivo_model::new_deck("Nacht", "", "");
  auto bytes = lumivo_model::save_native(other);
  ASSERT_TRUE(bytes);
  // Copied before the download arrives, because loading could change the list in place.
  const std::vector<std::string> recent = w->s.prefs.recent;
  answer(result::Downloaded{entry_of_shared(ben), std::string(bytes->begin(), bytes->end())});
  EXPECT_FALSE(w->cloud.docs.open_dialog);
  // The loaded document counts as saved and has no path on disk, so its link is the one place it
  // can be saved back to.
  EXPECT_FALSE(w->s.doc.dirty);
  EXPECT_FALSE(w->s.doc.file_path);
  EXPECT_EQ(w->s.doc.cloud_link, (lumivo_edit::CloudLink{"s1", "Geteilt.lumivo"}));
  EXPECT_EQ(w->s.doc.cloud_owner, "Ben");
  EXPECT_TRUE(w->s.doc.shared_can_edit);
  EXPECT_EQ(w->s.prefs.recent, recent) << "a cloud file is not a recent file on disk";
  EXPECT_EQ(share_hint(*w), (std::pair<std::string, bool>{"Only the person who owns this file can share it.", false}));
}

// The window is clean, so the command opens the dialog without a question. The bytes cannot be
// read as a presentation, and the check must come before anything is replaced: no link is set, the
// slides stay and the user can pick another file.
TEST_F(LumivoCloudDocs, ADamagedDownloadLeavesTheDocument) {
  fake_worker();
  ASSERT_TRUE(run_cloud_command(*w, *ctx, Command::plain(code::kOpenFromTalvo)));
  const auto before = w->s.doc.deck.slides.size();
  answer(result::Downloaded{{"x", "Kaputt.lumivo", "", 1}, "not a presentation"});
  EXPECT_TRUE(w->cloud.docs.open_dialog) << "the dialog stays";
  EXPECT_FALSE(w->s.doc.cloud_link);
  EXPECT_EQ(w->s.doc.deck.slides.size(), before);
}

// End to end against the fake: one POST for the new file, then the dialog.
TEST_F(LumivoCloudDocs, SharingAnUnsavedDeckSavesItFirst) {
  // fake_worker() is not called here, so the window uses its own transfer thread and this route
  // supplies the answer. The id n1 in the body is the one the link must carry afterwards.
  fake.route("POST", "/api/dateien", Json::array({{{"status", 200}, {"body", R"({"id":"n1","name":"Ohne Titel.pptx","version":1})"}}}));
  EXPECT_EQ(share_hint(*w).first, "The document is saved to Talvo first, then you can share it.");
  ASSERT_TRUE(run_cloud_command(*w, *ctx, Command::plain(code::kShare)));
  EXPECT_EQ(w->host.toasts, std::vector<std::string>{"Das Dokument wird zuerst in Talvo gespeichert, danach können Sie es teilen."});
  EXPECT_FALSE(w->cloud.docs.share);
  // The reply comes from another thread at an unknown moment, and results take effect only in
  // poll(). The wait therefore has to poll itself, or pending would stay empty.
  ASSERT_TRUE(talvo_konto_ui::test::wait_until([&] {
    poll();
    return !w->s.pending.empty();
  }));
  EXPECT_EQ(w->s.pending, std::vector<Command>{Command::plain(code::kShare)});
  EXPECT_EQ(w->s.doc.cloud_link->file_id, "n1");
  // Pending is emptied before the commands run, so a command that queues another cannot change the
  // list being walked.
  for (const Command& c : std::exchange(w->s.pending, {})) run_cloud_command(*w, *ctx, c);
  ASSERT_TRUE(w->cloud.docs.share);
  EXPECT_EQ(w->cloud.docs.share->file_id, "n1");
  int posts = 0;
  for (const auto& r : fake.requests()) posts += r.method == "POST" && r.path == "/api/dateien";
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(share_hint(*w).first, "Share with people or chats in your organisation");
  w->cloud.docs.share.reset();
}

// Both searches ignore case and match anywhere in the name: "Q" finds Quartal and also the q in
// Aquarium.
TEST(LumivoCloudBrowser, DatesAndSearch) {
  EXPECT_EQ(date_part("2026-05-01T10:00:00Z"), "2026-05-01");
  EXPECT_EQ(date_part("2026-05-01"), "2026-05-01");
  EXPECT_EQ(date_part("2026-05"), "");
  // The text has nine plain bytes, then a two-byte character on bytes 10 and 11. Cutting after ten
  // bytes would leave half a character, so the result is empty.
  EXPECT_EQ(date_part("2026-05-0\xC3\xA4x"), "") << "byte 11 inside a character";
  const std::vector<CloudFileEntry> own = {{"1", "Quartal.pptx"}, {"2", "Aquarium.pptx"}, {"3", "Bericht.pptx"}};
  std::vector<std::string> names;
  for (const auto& e : filter_own_files(own, "Q")) names.push_back(e.id);
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2"}));
  talvo_konto_ui::SharedFile a, b, c;
  a.id = "a", a.name = "Plan.pptx", a.owner = "Quentin";
  b.id = "b", b.name = "Zahlen.pptx", b.owner = "Ben";
  c.id = "c", c.name = "SQL.pptx", c.owner = "Ben";
  names.clear();
  // The shared list is searched by owner too. Plan.pptx matches through Quentin, SQL.pptx through
  // its own name, and Zahlen.pptx by Ben does not match.
  for (const auto& f : filter_shared_files(std::vector{a, b, c}, "Q")) names.push_back(f.id);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(filter_own_files(own, "").size(), 3u);
}

// Names from the service holding bidi controls, in both lists of the
// browser ("Rechnung" U+202E "xcod.pptx" would read "Rechnungxtpp.docx"):
// shown as typed, every control a "_", never obeyed.
TEST(LumivoCloudBrowser, NamesFromTheServiceShowTheirBidiControls) {
  talvo_konto_ui::test::Harness h;
  const std::vector<CloudFileEntry> own = {{"1", "Rechnung\u202Excod.pptx", "2026-05-01T10:00:00Z"}};
  talvo_konto_ui::SharedFile shared;
  shared.id = "s1";
  shared.name = "Folien\u2067xtpp.exe\u2069";
  shared.owner = "Quentin\u202E";
  // The browser is given either a list or an error text, so the list is wrapped in an expected
  // even though it cannot fail here.
  const std::expected<std::vector<talvo_konto_ui::SharedFile>, std::string> shared_list =
      std::vector<talvo_konto_ui::SharedFile>{shared};
  h.body = [&](gui::Frame& f) {
    BrowserInput in;
    in.own = own;
    in.shared = &shared_list;
    in.language = talvo_konto_ui::Language::English;
    (void)talvo_file_browser(f, talvo_konto_ui::AccountColors::light(), in);
  };
  h.frames(2);
  // The shared row ends after its last dot because the file above sets just an id, a name and an
  // owner. It reads View because the edit right was left at its default.
  const std::pair<const char*, std::string> rows[] = {
      {"my files", "Rechnung_xcod.pptx    2026-05-01"},
      {"shared with me", "Folien_xtpp.exe_, Shared by Quentin_ \u00B7 View \u00B7 "},
  };
  for (const auto& [where, shown] : rows) EXPECT_TRUE(h.find(gui::Role::Button, shown)) << where;
  // Looks through the whole accessibility tree, so a control that slips through in a label other
  // than the two rows would also be found.
  EXPECT_EQ(gui::testing::names_obeying_bidi_controls(h.access()), std::vector<std::string>{});
}

}  // namespace
}  // namespace lumivo_cloud
