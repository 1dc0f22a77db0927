/*
 * Checks what the Worker's submit functions ask of the backend and which event each job hands
 * back. In most tests a submit call queues one job on an InlinePool, and Fixture::run_one runs it
 * against the scripted backend and returns its event with the expected type. Handlers may be
 * swapped between two jobs, since nothing runs until run_one is called. The last test uses the
 * engine's real worker pool instead and waits for it to become idle.
 */
#include "orbisk/app/jobs.hpp"

#include <gtest/gtest.h>

#include "orbisk/app/tests/harness.hpp"
#include "shared/platform/picture.hpp"

namespace orbisk_app {
namespace {

using namespace testing;
namespace ev = orbisk_engine::events;

struct Fixture {
  // Declared before the pool because members are initialised in this order and the pool's backend
  // takes a copy of this pointer.
  std::shared_ptr<Script> script = std::make_shared<Script>();
  InlinePool pool{std::make_unique<ScriptedBackend>(script)};

  template <class E>
  E run_one() {
    // Exactly one job may be waiting, so each submit needs its own run_one before the next. These
    // are EXPECTs because ASSERT cannot be used in a function that returns a value; an event of
    // another type makes std::get throw.
    EXPECT_EQ(pool.run_all(), 1u);
    auto e = pool.try_result();
    EXPECT_TRUE(e);
    EXPECT_TRUE(std::holds_alternative<E>(*e));
    return std::get<E>(std::move(*e));
  }
};

TEST(OrbiskJobs, RulesAreAppliedOnlyWhenSaved) {
  Fixture f;
  f.script->save_rules = [](auto&, auto&) -> BackendResult<void> {
    return std::unexpected(BackendError::failed("Regel ungültig"));
  };
  Worker::submit_save_and_apply_rules(f.pool, "p1", {}, FollowUp{"Gespeichert", {true}});
  auto done = f.run_one<ev::ActionDone>();
  // The error of the failed save is the outcome of the whole job, and the count below shows that
  // the second step was not tried.
  EXPECT_EQ(done.outcome.error(), BackendError::failed("Regel ungültig"));
  EXPECT_EQ(f.script->count("apply_rules"), 0u);

  f.script->save_rules = [](auto&, auto&) -> BackendResult<void> { return {}; };
  f.script->apply_rules = [](auto&) -> BackendResult<std::uint32_t> { return 3u; };
  Worker::submit_save_and_apply_rules(f.pool, "p1", {}, FollowUp{"Gespeichert", {true}});
  done = f.run_one<ev::ActionDone>();
  EXPECT_TRUE(done.outcome);
  EXPECT_EQ(done.toast, "Gespeichert");
  // Comes from the first flag of the FollowUp, the {true} handed in above.
  EXPECT_TRUE(done.reload_start);
  EXPECT_EQ(f.script->count("apply_rules"), 1u);
}

TEST(OrbiskJobs, BodiesArePassedThroughTheConverter) {
  Fixture f;
  f.script->message_body = [](const std::string& id) -> BackendResult<MessageBody> {
    MessageBody b;
    b.text = "plain " + id;
    // For "blank" the HTML is present but holds only white space, which differs from having no
    // HTML at all.
    b.html = id == "blank" ? std::optional<std::string>(" \n\t ") : std::optional<std::string>("<p>x</p>");
    return b;
  };
  // The converter the HTML renderer hands in decides between HTML and text;
  // without one the plain text is the display model.
  Worker::submit_load_body(f.pool, "blank", nullptr);
  auto body = f.run_one<ev::BodyLoaded>();
  ASSERT_TRUE(body.result);
  EXPECT_EQ(std::any_cast<std::string>(body.result->display), "plain blank");
  Worker::submit_load_body(f.pool, "m2", [](const MessageBody& b) { return std::any(b.html.value_or("-")); });
  body = f.run_one<ev::BodyLoaded>();
  EXPECT_EQ(std::any_cast<std::string>(body.result->display), "<p>x</p>");
  // An empty handler makes the backend answer not found, and that error must reach the event
  // unchanged.
  f.script->message_body = nullptr;
  Worker::submit_load_body(f.pool, "gone", nullptr);
  EXPECT_EQ(f.run_one<ev::BodyLoaded>().result.error(), BackendError::not_found());
}

TEST(OrbiskJobs, Pictures) {
  Fixture f;
  // Two pixels in one row at four bytes each, hence the eight values; the width of 2 is checked
  // again after decoding.
  auto png = platform::picture::encode_png({2, 1, {1, 2, 3, 255, 4, 5, 6, 255}}).value();
  f.script->attachment = [&](auto&, auto& id) -> BackendResult<Bytes> {
    if (id == "png") return png;
    return Bytes{'n', 'o'};
  };
  f.script->remote_image = [](auto&, auto&) -> BackendResult<Bytes> {
    return std::unexpected(BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
  };
  Worker::submit_fetch_inline_image(f.pool, "m1", "png", "k1");
  auto ok = f.run_one<ev::ImageLoaded>();
  EXPECT_EQ(ok.cache_key, "k1");
  ASSERT_TRUE(ok.result);
  EXPECT_EQ(ok.result->width, 2u);
  Worker::submit_fetch_inline_image(f.pool, "m1", "junk", "k2");
  // The fetch itself succeeded here. Bytes that are no picture are reported as not found, the same
  // as an attachment that is missing.
  EXPECT_EQ(f.run_one<ev::ImageLoaded>().result.error(), BackendError::not_found());
  // A failed fetch keeps its own error.
  Worker::submit_fetch_remote_image(f.pool, "m1", "https://x/a.png", "k3");
  EXPECT_EQ(f.run_one<ev::ImageLoaded>().result.error().kind, BackendErrorKind::Unavailable);
  // Decodes bytes already at hand, so no backend call is involved; a picture that cannot be
  // decoded ends in the same error as above.
  Worker::submit_decode_image(f.pool, Bytes{'I', 'I', 42, 0}, "k4");
  EXPECT_EQ(f.run_one<ev::ImageLoaded>().result.error(), BackendError::not_found());
}

TEST(OrbiskJobs, AVanishedUploadNeverReachesTheServer) {
  Fixture f;
  TempDir dir;
  Worker::submit_upload(f.pool, dir.path / "gone.pdf", "gone.pdf", 4, 1 << 20);
  auto done = f.run_one<ev::UploadDone>();
  EXPECT_EQ(done.file_name, "gone.pdf");
  EXPECT_EQ(done.compose_window, 4u);
  EXPECT_EQ(done.result.error().kind, BackendErrorKind::Failed);
  // The system's own text for a missing file, so the job failed on reading the file, before any
  // call to the backend.
  EXPECT_EQ(done.result.error().text, "No such file or directory");
  EXPECT_EQ(f.script->count("upload"), 0u);
}

TEST(OrbiskJobs, LookupsFailQuietlyAndChangesReportSuccessAlone) {
  Fixture f;
  // No handler exists for this lookup, so the backend refuses it; the event still carries its
  // request number, with an empty list in place of an error.
  Worker::submit_contacts(f.pool, "an", 9);
  auto contacts = f.run_one<ev::ContactsFound>();
  EXPECT_EQ(contacts.request, 9u);
  EXPECT_TRUE(contacts.contacts.empty());
  Worker::submit_free_busy(f.pool, {"a@x"}, 5, 0, 1);
  EXPECT_TRUE(f.run_one<ev::FreeBusyLoaded>().busy.empty());
  f.script->create_folder = [](auto&, auto& name) -> BackendResult<Folder> { return Folder{"f9", name}; };
  Worker::submit_create_folder(f.pool, "p1", "Neu", FollowUp{});
  auto created = f.run_one<ev::ActionDone>();
  ASSERT_TRUE(created.outcome);
  // The outcome has two layers: the outer one says the change succeeded, the inner optional is
  // empty, so the new folder's data is not passed on.
  EXPECT_FALSE(created.outcome->has_value());
}

TEST(OrbiskJobs, SavedFilesAreWrittenWholeAndNeverOpened) {
  Fixture f;
  TempDir dir;
  f.script->attachment = [](auto&, auto&) -> BackendResult<Bytes> { return Bytes{'a', 'b'}; };
  f.script->original_message = [](auto&) -> BackendResult<Bytes> { return Bytes{'F', 'r', 'o', 'm'}; };
  const auto target = dir.path / "x.exe";
  // Longer than the two bytes saved over it, so any remainder of the old content would show up in
  // the comparison.
  write_all(target, "old content");
  Worker::submit_save_attachment(f.pool, "m1", "a1", target);
  auto written = f.run_one<ev::FileWritten>();
  EXPECT_EQ(written.path.value(), target.string());
  EXPECT_FALSE(written.open_after);
  EXPECT_EQ(read_all(target), "ab");
  // The folder "no" was never created, so the write has to fail and the event has no path.
  Worker::submit_save_original(f.pool, "m1", dir.path / "no" / "folder.eml");
  EXPECT_FALSE(f.run_one<ev::FileWritten>().path);
  // A folder that is there but takes no file is not called missing.
  if (std::filesystem::is_directory("/proc")) {
    // On Linux /proc is a directory in which no file can be created, not even by root, so the
    // refusal does not depend on who runs the test.
    Worker::submit_save_original(f.pool, "m1", "/proc/Nachricht.eml");
    const auto refused = f.run_one<ev::FileWritten>().path;
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("doesn't allow new files"), std::string::npos) << refused.error();
  }
}

TEST(OrbiskJobs, SendAndSaveCarryTheirDraftBack) {
  Fixture f;
  // The send fails on purpose: the draft, client id and account must come back with the error too,
  // so that the receiver still has the message.
  f.script->send = [](auto&, auto&) -> BackendResult<void> { return std::unexpected(BackendError::signed_out()); };
  Worker::submit_send(f.pool, draft("d1"), "c1", "anna@x");
  auto sent = f.run_one<ev::Sent>();
  EXPECT_EQ(sent.draft.id, "d1");
  EXPECT_EQ(sent.client_id, "c1");
  EXPECT_EQ(sent.account, "anna@x");
  // No save_draft handler is set, so the backend answers not found; the account, found in `text`,
  // and the reload flags come back all the same.
  Worker::submit_save_draft(f.pool, draft("d2"), "anna@x", ReloadFlags{true, true, false, false});
  auto saved = f.run_one<ev::DraftSaved>();
  EXPECT_EQ(saved.text, "anna@x");
  EXPECT_TRUE(saved.reload_start && saved.reload_list && !saved.reload_thread);
}

TEST(OrbiskJobs, AfterThePoolStoppedNothingIsQueued) {
  Fixture f;
  // Closed before anything is submitted. Later submits must leave neither a pending count nor an
  // event, or a caller waiting for the pool to become idle would wait for jobs that never run.
  f.pool.close();
  Worker::submit_start(f.pool, "");
  Worker::submit_send(f.pool, draft("d"), "c", "a");
  EXPECT_EQ(f.pool.pending(), 0u);
  EXPECT_FALSE(f.pool.try_result());
}

TEST(OrbiskJobs, TheEnginesWorkersCountPendingJobs) {
  auto script = std::make_shared<Script>();
  // Set before the pool exists, because its workers read the handler without a lock.
  script->start = [] { return BackendResult<StartInfo>(one_mailbox()); };
  auto pool = start_worker_pool(std::make_unique<ScriptedBackend>(script), nullptr);
  Worker::submit_start(*pool, "a");
  Worker::submit_start(*pool, "b");
  // Returns once no job is pending; the 30 seconds are only an upper limit. Which of the two jobs
  // finishes first is open, so only the number of events is checked.
  auto events = pool->drain_until_idle(std::chrono::seconds(30));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(pool->pending(), 0u);
}

}  // namespace
}  // namespace orbisk_app
