// The client state's compose operations on the demo service with the jobs
// run inline (a recording job fake): answers, autosave on a fake clock,
// closing and discarding, the undo-send hold, the send checks, uploads, and
// a reply with an attachment sent end to end.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "orbisk/app/client_state.hpp"
#include "orbisk/app/mail_app.hpp"
#include "orbisk/app/recipients.hpp"
#include "orbisk/app/tests/harness.hpp"
#include "orbisk/engine/demo.hpp"

namespace orbisk_app {
namespace {

using namespace testing;
namespace ev = orbisk_engine::events;
using orbisk_engine::ReferenceKind;

// The demo service, noting the draft, send and upload calls.
class Noting : public orbisk_engine::DemoBackend {
 public:
  // The log comes from the test's fixture and is shared with it, so the calls can be read there
  // after the backend has moved into the pool.
  Noting(std::shared_ptr<orbisk_engine::DemoService> s, std::shared_ptr<Script> log)
      : DemoBackend(std::move(s)), log_(std::move(log)) {}
  // A fork keeps both the service and the log. Calls made through a forked backend therefore land
  // in the same list and act on the same mailboxes as those of the first one.
  std::unique_ptr<MailBackend> fork() override { return std::make_unique<Noting>(service(), log_); }
  BackendResult<void> save_draft(const Draft& d) override {
    // Noted before the service is asked, here as in the other overrides, so a call the service
    // refuses is in the log too.
    log_->note("save " + d.id);
    return DemoBackend::save_draft(d);
  }
  BackendResult<void> delete_draft(const std::string& id) override {
    log_->note("delete " + id);
    return DemoBackend::delete_draft(id);
  }
  BackendResult<void> send(const Draft& d, const std::string& client) override {
    // The draft id comes first and the client id last. Tests rely on that: one matches the start
    // of the note, another its end.
    log_->note("send " + d.id + " " + client);
    return DemoBackend::send(d, client);
  }
  BackendResult<Upload> upload(const std::string& name, const Bytes& b) override {
    log_->note("upload " + name + " " + std::to_string(b.size()));
    return DemoBackend::upload(name, b);
  }

 private:
  std::shared_ptr<Script> log_;
};

// One client state on its own demo service, with a clock that moves only when a test sets
// frame.time. Jobs wait in the pool until a test runs them, and their answers reach the state only
// at the next pump, so a test can look at the moments in between.
struct Compose {
  std::shared_ptr<Script> log = std::make_shared<Script>();
  // Not owned: the constructor hands the pool over to the client state, so this pointer must not
  // be used once `state` is gone.
  InlinePool* pool = nullptr;
  FakeFrame frame;
  DraftFiles files;
  std::unique_ptr<ClientState> state;
  // Answers for the file dialog, one list of paths for each time it is opened, used up from the
  // front. With none left, the dialog returns no files.
  std::vector<std::vector<std::filesystem::path>> picks;

  explicit Compose(Prefs prefs = {}) {
    auto p = std::make_unique<InlinePool>(std::make_unique<Noting>(orbisk_engine::DemoService::create(), log));
    // Kept before `p` is moved into the client state below; afterwards `p` is empty.
    pool = p.get();
    PlatformHooks hooks;
    files.install(hooks);
    hooks.pick_files = [this] {
      auto next = picks.empty() ? std::vector<std::filesystem::path>{} : picks.front();
      if (!picks.empty()) picks.erase(picks.begin());
      return next;
    };
    state = std::make_unique<ClientState>(std::move(p), std::move(hooks), std::move(prefs));
    // Lets the start-up jobs run and their answers arrive, which box() and most tests need. The
    // take() after it drops what was noted meanwhile, so a test begins with an empty log.
    settle();
    take();
  }
  ClientState& c() { return *state; }
  void settle() {
    // An answer taken by pump may queue further jobs, hence the loop. Two rounds run even with an
    // empty queue, and the cap of 30 ends the loop should jobs keep queueing new ones.
    for (int i = 0; i < 30 && (pool->queued() || i < 2); ++i) {
      pool->run_all();
      state->pump(frame);
    }
  }
  // Hands out the calls noted since the last take and leaves the log empty, so an expectation sees
  // only the step before it.
  std::vector<std::string> take() {
    std::lock_guard g(log->lock);
    return std::exchange(log->calls, {});
  }
  // One frame of the compose window at `t` with these requests.
  void requests(double t, ComposeRequests r) {
    // The frame and the requests get the same time, so the tick inside pump measures from the
    // moment of the request. Jobs queued here are not run.
    frame.time = t;
    state->apply_compose_requests(r, t);
    state->pump(frame);
  }
  // Only reports a change; the draft's fields stay as they are. A test that wants other content
  // sets it on the draft first.
  void edit(double t) { requests(t, ComposeRequests{.changed = true}); }
  // Needs loaded start data with at least one mailbox. Not to be called while a test has taken the
  // start data away.
  const Mailbox& box() { return state->start_data->mailboxes.front(); }
};

// Own addresses A (main) and S (second); the message in the answer tests.
Message mail(std::vector<Person> to, std::vector<Person> cc, std::optional<Person> from,
             std::vector<Person> reply_to = {}, bool own = false) {
  Message m;
  m.id = "m1";
  // The blanks at both ends are there on purpose: the answer's subject must lose them, while
  // earlier_subject must keep them.
  m.subject = "  Angebot ";
  m.to = std::move(to);
  m.cc = std::move(cc);
  m.from = std::move(from);
  m.reply_to = std::move(reply_to);
  m.outgoing = own;
  return m;
}

// Drops the names and keeps the order, so the expectations also fix the order of the recipients.
std::vector<std::string> addresses(const std::vector<Person>& list) {
  std::vector<std::string> out;
  for (const auto& p : list) out.push_back(p.address);
  return out;
}

TEST(OrbiskCompose, AnswersAddressing) {
  const Person A{"Anna", "a@own.de"}, S{"Zweit", "s@own.de"}, B{"Bea", "b@x.de"}, C{"Cem", "c@x.de"},
      D{"Dana", "d@x.de"}, R{"Rück", "r@x.de"};
  struct Row {
    Message m;
    ReferenceKind kind;
    std::vector<std::string> to, cc;
    std::string from;
    std::string subject;
    const char* why;
  };
  const Row rows[] = {
      {mail({A, C}, {D}, B), ReferenceKind::ReplyAll, {"b@x.de"}, {"c@x.de", "d@x.de"}, "a@own.de", "AW: Angebot",
       "reply all leaves the own address out"},
      {mail({A}, {}, B, {R}), ReferenceKind::Reply, {"r@x.de"}, {}, "a@own.de", "AW: Angebot", "reply-to first"},
      {mail({C, {"", "B@X.DE"}}, {{"", "A@OWN.DE"}}, B), ReferenceKind::ReplyAll, {"b@x.de"}, {"c@x.de"}, "A@OWN.DE",
       "AW: Angebot", "ASCII case makes no other address"},
      {mail({C, D}, {R}, A, {}, true), ReferenceKind::Reply, {"c@x.de", "d@x.de"}, {}, "a@own.de", "AW: Angebot",
       "our own message goes to its recipients"},
      {mail({C, D}, {R}, A, {}, true), ReferenceKind::ReplyAll, {"c@x.de", "d@x.de"}, {"r@x.de"}, "a@own.de",
       "AW: Angebot", "and its Cc unchanged"},
      {mail({C}, {S}, std::nullopt), ReferenceKind::Reply, {}, {}, "s@own.de", "AW: Angebot",
       "no sender, no reply-to: To stays empty; sent from the address it reached"},
      {mail({}, {}, B), ReferenceKind::Reply, {"b@x.de"}, {}, "a@own.de", "AW: Angebot", "only in Bcc: the first address"},
      {mail({A}, {C}, B), ReferenceKind::Forward, {}, {}, "a@own.de", "WG: Angebot", "forward: nobody yet"},
  };
  for (const auto& r : rows) {
    Compose f;
    Mailbox& box = f.c().start_data->mailboxes.front();
    // Replaces the demo senders before the draft is opened, because the From address and the own
    // addresses left out of a reply to all depend on this list.
    box.senders = {A, S};
    Message m = r.m;
    // Ties the message to the mailbox whose senders were just set; the id differs from service to
    // service, so the rows cannot hold it.
    m.mailbox_id = box.id;
    f.c().open_reply_draft(m, r.kind);
    ASSERT_TRUE(f.c().compose) << r.why;
    const ComposeState& cs = *f.c().compose;
    EXPECT_EQ(addresses(cs.draft.to), r.to) << r.why;
    EXPECT_EQ(addresses(cs.draft.cc), r.cc) << r.why;
    EXPECT_TRUE(cs.draft.bcc.empty()) << r.why;
    EXPECT_EQ(cs.draft.from, r.from) << r.why;
    EXPECT_EQ(cs.draft.subject, r.subject) << r.why;
    EXPECT_TRUE(cs.draft.text.empty()) << "the service adds the earlier messages: " << r.why;
    EXPECT_EQ(cs.draft.reference, (orbisk_engine::Reference{"m1", r.kind})) << r.why;
    EXPECT_EQ(cs.earlier_subject, "  Angebot ") << r.why;
    EXPECT_TRUE(cs.draft.keep_attachments) << r.why;
    // Opening an answer stores nothing by itself.
    EXPECT_FALSE(cs.stored) << r.why;
  }
}

// A prefix counts in any case and without a blank after the colon, and it stays as typed. Only one
// of the same kind counts: answering "WG: Plan" gives "AW: WG: Plan", and forwarding "AW: Plan"
// gives "WG: AW: Plan".
TEST(OrbiskCompose, AnswerSubjectsKeepTheirPrefixes) {
  struct Row {
    ReferenceKind kind;
    const char* subject;
    const char* out;
  };
  const Row rows[] = {
      {ReferenceKind::Reply, " re: Frage ", "re: Frage"},     {ReferenceKind::ReplyAll, "Aw:x", "Aw:x"},
      {ReferenceKind::Forward, "FWD: Plan", "FWD: Plan"},     {ReferenceKind::Forward, "wg: Plan", "wg: Plan"},
      {ReferenceKind::Forward, "Fw: Plan", "Fw: Plan"},       {ReferenceKind::Forward, "AW: Plan", "WG: AW: Plan"},
      {ReferenceKind::Reply, "WG: Plan", "AW: WG: Plan"},
  };
  for (const auto& r : rows) EXPECT_EQ(orbisk_engine::reply_subject(r.kind, r.subject), r.out) << r.subject;
}

TEST(OrbiskCompose, NewMailComposeToAndReplacingAnOpenOne) {
  Compose f;
  auto start = std::move(f.c().start_data);
  // Moving from start_data need not leave it empty, so it is reset before the first open.
  f.c().start_data.reset();
  f.c().open_new_compose();
  EXPECT_FALSE(f.c().compose) << "no start data, no mail";
  f.c().start_data = std::move(start);
  f.c().open_new_compose();
  ASSERT_TRUE(f.c().compose);
  EXPECT_EQ(f.c().compose->window, 1u);
  EXPECT_EQ(f.c().compose->draft.from, f.box().senders.front().address);
  EXPECT_FALSE(f.c().compose->stored);
  EXPECT_NE(f.c().compose->draft.id, f.c().compose->client_id);
  // Remembered now, since compose_to puts a new draft with another id in its place.
  const std::string first = f.c().compose->draft.id;
  f.edit(1);
  f.c().compose_to({{"Team", "team@x.de"}}, "Termin");
  EXPECT_EQ(f.take(), std::vector<std::string>{}) << "the save is queued";
  f.pool->run_all();
  EXPECT_EQ(f.take(), std::vector<std::string>{"save " + first}) << "the changed one was saved first";
  // Replacing an edited mail saves it without a word, unlike closing it, which shows a toast.
  EXPECT_TRUE(f.c().toasts.empty());
  ASSERT_TRUE(f.c().compose);
  EXPECT_EQ(f.c().compose->window, 2u);
  EXPECT_EQ(addresses(f.c().compose->draft.to), std::vector<std::string>{"team@x.de"});
  EXPECT_EQ(f.c().compose->draft.subject, "Termin");
  // Two compose states: the second one's contact tags step by 2001.
  RecipientOutputs out;
  out.query = "te";
  std::uint64_t tag = 0;
  // The callback stands in for the contact search and only keeps the tag it is given.
  apply_recipient_outputs(*f.c().compose, 0, out, [&](std::string, std::uint64_t t) { tag = t; });
  EXPECT_EQ(tag, 2001u);
}

TEST(OrbiskCompose, AutosaveOnceAfterTheLastKeystroke) {
  Compose f;
  // The drafts folder has to be the open one for the last check, where the save makes its list
  // reload.
  f.c().open_folder(f.box().id, "entwuerfe");
  f.settle();
  f.take();
  f.c().open_new_compose();
  // Ten seconds of typing, a key every 0.2 s: no save.
  for (double t = 0; t <= 10.0; t += 0.2) {
    f.edit(t);
    f.pool->run_all();
  }
  EXPECT_TRUE(f.take().empty());
  EXPECT_FALSE(f.frame.repaints.empty()) << "the tick asks for frames while it waits";
  EXPECT_EQ(f.frame.repaints.back(), 0.4);
  // The two times close in on the delay: 11.4 is 1.4 s after the last key and saves nothing, 11.6
  // is 1.6 s after it and does.
  f.frame.time = 11.4;
  f.c().pump(f.frame);
  f.pool->run_all();
  EXPECT_TRUE(f.take().empty()) << "1.4 s after the last key";
  f.frame.time = 11.6;
  f.c().pump(f.frame);
  ASSERT_EQ(f.pool->queued(), 1u);
  f.pool->run_all();
  EXPECT_EQ(f.take(), std::vector<std::string>{"save " + f.c().compose->draft.id});
  // No pump has taken the save's answer yet, so `stored` and `changed_at` are already set when the
  // save is queued. An emptied `changed_at` keeps the next tick from saving the same text again.
  EXPECT_TRUE(f.c().compose->stored);
  EXPECT_FALSE(f.c().compose->changed_at);
  // The drafts folder is shown: its list is reloaded after the save.
  const auto generation = f.c().list_generation;
  f.c().pump(f.frame);
  EXPECT_GT(f.c().list_generation, generation);
}

// Whether the mail was touched decides both ways out: untouched, it closes or goes without a save
// or a question; edited, closing saves it, and discarding a stored one asks first.
TEST(OrbiskCompose, CloseAndDiscard) {
  {
    Compose f;
    f.c().open_new_compose();
    f.requests(1, {.close = true});
    EXPECT_FALSE(f.c().compose);
    f.pool->run_all();
    EXPECT_TRUE(f.take().empty()) << "an untouched new mail is not saved";
    EXPECT_TRUE(f.c().toasts.empty());
  }
  {
    Compose f;
    f.c().open_new_compose();
    const std::string id = f.c().compose->draft.id;
    f.edit(1);
    f.requests(2, {.close = true});
    EXPECT_FALSE(f.c().compose);
    f.pool->run_all();
    EXPECT_EQ(f.take(), std::vector<std::string>{"save " + id});
    ASSERT_FALSE(f.c().toasts.empty());
    EXPECT_EQ(f.c().toasts.back().text, "Entwurf gespeichert");
  }
  {
    Compose f;
    f.c().open_new_compose();
    f.requests(1, {.discard = true});
    EXPECT_FALSE(f.c().compose) << "nothing to lose: no question";
    EXPECT_FALSE(f.c().folder_dialog);
  }
  {
    // A stored draft asks; confirmed, it goes on the service and in the local file.
    Compose f;
    f.c().open_new_compose();
    f.edit(1);
    // Two seconds after the edit the autosave is due; settle then runs it, so the draft is on the
    // service before it is discarded.
    f.frame.time = 3;
    f.c().pump(f.frame);
    f.settle();
    const std::string id = f.c().compose->draft.id;
    // Two rows, of which only the one with this draft's id may go. The state's own list is set to
    // the same rows, so file and memory agree before the discard.
    f.files.files[""] = {draft(id), draft("other")};
    f.c().local_drafts = f.files.files[""];
    f.take();
    // The request only opens the question and deletes nothing. The test then answers it by hand,
    // closing the dialog and calling discard_draft itself.
    f.requests(4, {.discard = true});
    ASSERT_TRUE(f.c().folder_dialog);
    const auto* ask = std::get_if<FolderDialog::Confirm>(&f.c().folder_dialog->value);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->title, "Entwurf verwerfen?");
    f.c().folder_dialog.reset();
    f.c().discard_draft();
    f.pool->run_all();
    EXPECT_EQ(f.take(), std::vector<std::string>{"delete " + id});
    EXPECT_EQ(f.files.files[""].size(), 1u);
  }
}

TEST(OrbiskCompose, TheUndoHold) {
  struct Row {
    // Seconds a sent mail is held back; 0 sends it at once.
    std::uint32_t undo;
    // A mail with a send time of its own is not held, even with an undo time of 10.
    bool send_at;
    bool held;
  };
  for (const Row r : {Row{10, false, true}, Row{0, false, false}, Row{10, true, false}}) {
    Prefs prefs;
    prefs.undo_send = r.undo;
    Compose f(prefs);
    f.c().compose_to({{"", "x@y.de"}}, "Hallo");
    // One hour ahead, in milliseconds.
    if (r.send_at) f.c().compose->draft.send_at = orbisk_engine::now_ms() + 3'600'000;
    // Read before the send, which takes the compose state away.
    const std::string client = f.c().compose->client_id;
    f.requests(100, {.send = true});
    EXPECT_FALSE(f.c().compose);
    EXPECT_EQ(f.c().held_sends.size(), r.held ? 1u : 0u) << r.undo;
    f.pool->run_all();
    auto calls = f.take();
    if (!r.held) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_TRUE(calls[0].ends_with(client));
      continue;
    }
    EXPECT_TRUE(calls.empty());
    // Sent at 100 with a hold of 10: at 109.9 the mail still waits, and at exactly 110 it goes.
    f.frame.time = 109.9;
    f.c().pump(f.frame);
    f.pool->run_all();
    EXPECT_TRUE(f.take().empty()) << "still held";
    f.frame.time = 110;
    f.c().pump(f.frame);
    f.pool->run_all();
    EXPECT_EQ(f.take().size(), 1u);
  }
  // Taken back, the mail keeps its client id.
  Compose f;
  f.c().compose_to({{"", "x@y.de"}}, "Hallo");
  const std::string client = f.c().compose->client_id;
  // Runs on the default preferences and needs their undo time to be above zero; otherwise there
  // would be no held mail at index 0 to take back.
  f.requests(1, {.send = true});
  f.c().take_back_held_send(0, f.frame.time);
  ASSERT_TRUE(f.c().compose);
  EXPECT_EQ(f.c().compose->client_id, client);
  EXPECT_TRUE(f.c().held_sends.empty());
}

// Walks through the checks in their order: an incomplete address, no recipient, a running upload,
// an empty subject. A later one shows only once the earlier ones pass, so each step clears just
// the one before it.
TEST(OrbiskCompose, TheSendChecks) {
  Compose f;
  f.c().open_new_compose();
  f.c().compose->to_input = "anna@beispiel";
  f.requests(1, {.send = true});
  ASSERT_TRUE(f.c().compose);
  EXPECT_EQ(f.c().toasts.back().text, "Eine Adresse ist unvollständig. Bitte prüfen Sie die Empfänger.");
  EXPECT_TRUE(f.c().toasts.back().error);
  f.c().compose->to_input.clear();
  f.requests(2, {.send = true});
  EXPECT_EQ(f.c().toasts.back().text, "Bitte mindestens eine Adresse unter „An“ angeben.");
  f.c().compose->bcc_input = "nur@bcc.de";  // typed and not confirmed: taken at send
  // An entry with no job behind it; it stays until the test removes it.
  f.c().compose->uploads.push_back({1, "a.pdf"});
  f.requests(3, {.send = true});
  EXPECT_EQ(f.c().toasts.back().text, "Ein Anhang wird noch hochgeladen.");
  // The typed address moved into the draft although the upload stopped the send. It also shows
  // that a Bcc address alone passes the recipient check.
  EXPECT_EQ(addresses(f.c().compose->draft.bcc), std::vector<std::string>{"nur@bcc.de"});
  f.c().compose->uploads.clear();
  // Counted first, because the subject warning must come without a toast.
  const auto toasts = f.c().toasts.size();
  f.requests(4, {.send = true});
  ASSERT_TRUE(f.c().compose) << "no subject: warned first";
  EXPECT_TRUE(f.c().compose->subject_warned);
  EXPECT_EQ(f.c().toasts.size(), toasts);
  f.c().compose->draft.subject = "x";
  f.edit(5);
  EXPECT_FALSE(f.c().compose->subject_warned) << "an edit with a subject takes the warning away";
  f.c().compose->draft.subject = " ";
  f.edit(6);
  EXPECT_FALSE(f.c().compose->subject_warned) << "and clearing it does not bring it back";
  // A subject of one blank counts as empty. The edit took the earlier warning back, so it needs
  // two sends again: this one warns, the next one goes.
  f.requests(7, {.send = true});
  f.requests(8, {.send = true});
  EXPECT_FALSE(f.c().compose) << "the second send goes";
  EXPECT_EQ(f.c().held_sends.size(), 1u);
}

TEST(OrbiskCompose, ASendWaitsForTheDraftsRunningSave) {
  Prefs prefs;
  // With no hold, only the running save can keep the send back.
  prefs.undo_send = 0;
  Compose f(prefs);
  f.c().compose_to({{"", "x@y.de"}}, "Hallo");
  const std::string id = f.c().compose->draft.id;
  f.edit(1);
  f.frame.time = 3;
  f.c().pump(f.frame);  // the autosave is queued
  ASSERT_EQ(f.pool->queued(), 1u);
  f.requests(3.1, {.send = true});
  EXPECT_EQ(f.pool->queued(), 1u) << "no send before the save answered";
  // The first round runs the save and takes its answer, which lets the send into the queue; a
  // later round runs it.
  f.settle();
  const auto calls = f.take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "save " + id);
  EXPECT_TRUE(calls[1].starts_with("send " + id));
}

// Writes `size` bytes of 'x'. The stream is a temporary that closes at the end of its statement,
// so the file has its full size before the path is returned.
std::filesystem::path file_of(const TempDir& dir, const std::string& name, std::uint64_t size) {
  const auto p = dir.path / name;
  std::ofstream(p, std::ios::binary) << std::string(size, 'x');
  return p;
}

// With the program's own dialog hooks: a file dialog that cannot be shown
// leaves a toast in the interface language that says so, once; a cancel
// (also one ended from outside) leaves none.
TEST(OrbiskCompose, AFileDialogThatCannotBeShownSaysSo) {
  TempDir dir;
  const char* had = std::getenv("QUENLOFT_DIALOGS");
  // A copy, since the pointer from getenv may no longer hold the old value after the setenv calls
  // below.
  const std::string before = had ? had : "";
  const auto helper = dir.path / "zenity";
  struct Row {
    std::string script;  // empty: no dialog program
    Lang lang;
    std::optional<std::string> toast;
  };
  const Row rows[] = {
      {"#!/bin/sh\nexit 255\n", Lang::De, "Das Dateifenster lässt sich nicht öffnen."},
      {"", Lang::De, "Es ist kein Programm für Dateifenster installiert. Bitte installieren Sie zenity."},
      {"", Lang::Pl, "Nie zainstalowano programu do okien plików. Zainstaluj program zenity."},
      {"#!/bin/sh\nexit 1\n", Lang::De, std::nullopt},
      {"#!/bin/sh\nkill -TERM $$\n", Lang::En, std::nullopt},
  };
  for (const Row& row : rows) {
    // With no script, the variable names a path that does not exist, which stands for a system
    // without a dialog program.
    if (row.script.empty()) {
      ::setenv("QUENLOFT_DIALOGS", (dir.path / "missing").c_str(), 1);
    } else {
      write_all(helper, row.script);
      ::chmod(helper.c_str(), 0755);
      ::setenv("QUENLOFT_DIALOGS", helper.c_str(), 1);
    }
    Prefs prefs;
    prefs.lang = row.lang;
    Compose f(prefs);
    // Only the dialog hooks are the real ones; the draft files stay the fixture's fakes.
    const PlatformHooks system = system_hooks();
    f.c().hooks.pick_files = system.pick_files;
    f.c().hooks.pick_save_path = system.pick_save_path;
    f.c().hooks.take_dialog_failure = system.take_dialog_failure;
    f.c().open_new_compose();
    f.c().toasts.clear();
    f.requests(1, {.attach = true});
    orbisk_engine::Message message;
    message.subject = "Angebot";
    // The second dialog of the row, for saving instead of opening. Each of the two reports its own
    // failure, which is why `want` holds the text twice.
    f.c().save_original(message);
    std::vector<std::string> toasts;
    for (const auto& t : f.c().toasts) toasts.push_back(t.text);
    const auto want = row.toast ? std::vector<std::string>{*row.toast, *row.toast} : std::vector<std::string>{};
    EXPECT_EQ(toasts, want) << row.script;
    EXPECT_TRUE(f.c().compose->draft.attachments.empty());
  }
  // Puts the environment back for the tests that run later in this process, unset if it was unset
  // before.
  if (had) ::setenv("QUENLOFT_DIALOGS", before.c_str(), 1);
  else ::unsetenv("QUENLOFT_DIALOGS");
}

TEST(OrbiskCompose, UploadsByLimitAndByTheirOwnNumber) {
  TempDir dir;
  Compose f;
  // Lowered so that files of 1000 and 1001 bytes are enough to test both sides of the limit.
  f.c().start_data->limits.upload_bytes = 1000;
  f.c().open_new_compose();
  f.c().attach_files({file_of(dir, "genau.bin", 1000), file_of(dir, "mehr.bin", 1001), file_of(dir, "a.pdf", 10),
                      dir.path / "sub" / "a.pdf"});
  ASSERT_EQ(f.c().toasts.size(), 1u);
  EXPECT_EQ(f.c().toasts[0].text, "mehr.bin: größer als 1000 B.");
  EXPECT_TRUE(f.c().toasts[0].error);
  const auto& running = f.c().compose->uploads;
  ASSERT_EQ(running.size(), 3u) << "the limit itself is allowed; a missing file is the job's to report";
  // Both entries are called a.pdf, so an answer cannot be matched by name, only by the upload's
  // number.
  EXPECT_EQ(running[1].name, running[2].name);
  // Two files of one name: the first answer takes only its own entry.
  f.pool->run(1);
  f.c().pump(f.frame);
  ASSERT_EQ(f.c().compose->uploads.size(), 2u);
  EXPECT_EQ(f.c().compose->draft.attachments.size(), 1u);
  // Uploads are still running, so the send is refused and the compose state stays for the checks
  // below.
  f.requests(1, {.send = true});
  f.settle();
  EXPECT_EQ(f.c().compose->draft.attachments.size(), 2u);
  EXPECT_TRUE(f.c().compose->uploads.empty());
  EXPECT_EQ(f.c().toasts.back().text.substr(0, 7), "a.pdf: ") << "the missing file's error";
  const auto calls = f.take();
  // Three jobs but two calls: the one for the missing file failed before it reached the service.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& s) { return s.starts_with("upload "); }), 2);
  // Before the start data: 25 MiB, said so in German; the file is not read.
  f.c().start_data.reset();
  // 25 × 1024 × 1024.
  EXPECT_EQ(f.c().upload_limit(), 26'214'400u);
  const auto big = dir.path / "gross.iso";
  std::ofstream(big).close();
  // Grown without writing any content; 30,000,000 bytes is above the 26,214,400 allowed.
  std::filesystem::resize_file(big, 30'000'000);
  f.c().attach_files({big});
  EXPECT_EQ(f.c().toasts.back().text, "gross.iso: größer als 25,0 MB.");
}

TEST(OrbiskCompose, LateAnswersChangeNoOtherComposeState) {
  Compose f;
  f.c().open_new_compose();
  const auto window = f.c().compose->window;
  // Makes 7 the search being waited for, so an answer tagged 6 is out of date.
  f.c().compose->contacts_tag = 7;
  f.pool->push_result(ev::ContactsFound{6, {{{"Alt", "alt@x.de"}, orbisk_engine::ContactKind::Saved}}});
  f.c().pump(f.frame);
  EXPECT_TRUE(f.c().compose->suggestions.empty()) << "an older request's answer";
  f.pool->push_result(ev::ContactsFound{7, {{{"Neu", "neu@x.de"}, orbisk_engine::ContactKind::Saved}}});
  f.c().pump(f.frame);
  EXPECT_EQ(f.c().compose->suggestions.size(), 1u);
  // The answer names a window that is not open, so its file must not end up in the mail that is.
  f.pool->push_result(ev::UploadDone{"x.pdf", window + 5, Upload{"u", "x.pdf", 3}, 1});
  f.c().pump(f.frame);
  EXPECT_TRUE(f.c().compose->draft.attachments.empty()) << "another window's upload";
  f.pool->push_result(ev::UploadDone{"y.pdf", window + 5, std::unexpected(BackendError::failed("kaputt")), 2});
  f.c().pump(f.frame);
  EXPECT_EQ(f.c().toasts.back().text, "y.pdf: kaputt") << "an error is shown either way";
}

TEST(OrbiskCompose, AFailedSendComesBackAndIsSavedAgain) {
  Prefs prefs;
  prefs.undo_send = 0;
  Compose f(prefs);
  f.c().compose_to({{"", "x@y.de"}}, "Hallo");
  // The service has no upload with this id, which makes the send fail.
  f.c().compose->draft.attachments.push_back(Upload{"gone", "weg.pdf", 3});  // not on the service
  f.requests(1, {.send = true});
  f.pool->run_all();
  f.c().pump(f.frame);
  ASSERT_TRUE(f.c().compose) << "reopened";
  EXPECT_TRUE(f.c().compose->send_error);
  EXPECT_TRUE(f.c().compose->touched);
  EXPECT_TRUE(f.c().compose->stored);
  // Drops the note of the failed send, so only the save that follows is compared.
  f.take();
  // One second after the send, less than the wait after a keystroke: a mail that came back is
  // saved without that delay.
  f.frame.time = 2;
  f.c().pump(f.frame);
  f.pool->run_all();
  EXPECT_EQ(f.take(), std::vector<std::string>{"save " + f.c().compose->draft.id}) << "saved at the next tick";
}

TEST(OrbiskCompose, ADemoReplyWithAnAttachmentIsSentAndLeavesNoDraft) {
  TempDir dir;
  Prefs prefs;
  prefs.undo_send = 0;
  Compose f(prefs);
  ASSERT_FALSE(f.c().threads.empty());
  const std::string first_id = f.c().threads.front().id;
  f.c().open_thread(f.c().mailbox_id, first_id, "eingang");
  f.settle();
  ASSERT_TRUE(f.c().open_conversation && !f.c().open_conversation->messages.empty());
  const std::string subject = f.c().open_conversation->messages.back().message.subject;
  f.c().compose_reply(ReferenceKind::Reply);
  ASSERT_TRUE(f.c().compose);
  const std::string id = f.c().compose->draft.id;
  // Must be there before the attach request, which opens the dialog and takes this list.
  f.picks.push_back({file_of(dir, "Plan.pdf", 2048)});
  f.requests(1, {.attach = true});
  f.settle();
  ASSERT_EQ(f.c().compose->draft.attachments.size(), 1u);
  f.c().compose->draft.text = "Danke, anbei der Plan.";
  f.edit(2);
  f.frame.time = 4;
  f.c().pump(f.frame);  // autosaved
  f.settle();
  // From here on the service itself is asked, so the checks do not depend on the lists the client
  // state has loaded.
  MailBackend& service = f.pool->backend();
  auto drafts = service.list_threads(f.c().mailbox_id, "entwuerfe", {});
  ASSERT_TRUE(drafts);
  EXPECT_TRUE(std::any_of(drafts->threads.begin(), drafts->threads.end(),
                          [&](const auto& t) { return t.draft_id == id; }));
  f.requests(5, {.send = true});
  f.settle();
  EXPECT_EQ(f.c().toasts.back().text, "E-Mail gesendet");
  drafts = service.list_threads(f.c().mailbox_id, "entwuerfe", {});
  ASSERT_TRUE(drafts);
  EXPECT_FALSE(std::any_of(drafts->threads.begin(), drafts->threads.end(),
                           [&](const auto& t) { return t.draft_id == id; }))
      << "no draft left behind";
  auto sent = service.list_threads(f.c().mailbox_id, "gesendet", {});
  ASSERT_TRUE(sent);
  // The answer joins its conversation, which now shows in Gesendet too.
  const auto reply = std::find_if(sent->threads.begin(), sent->threads.end(),
                                  [&](const auto& t) { return t.id == first_id; });
  ASSERT_NE(reply, sent->threads.end()) << "the reply is in Gesendet";
  auto messages = service.thread_messages(f.c().mailbox_id, first_id, "gesendet");
  ASSERT_TRUE(messages);
  // The conversation holds earlier messages too; being outgoing and having the answer's subject
  // picks out the new one.
  const auto ours = std::find_if(messages->begin(), messages->end(), [&](const Message& m) {
    return m.outgoing && m.subject == orbisk_engine::reply_subject(ReferenceKind::Reply, subject);
  });
  ASSERT_NE(ours, messages->end());
  ASSERT_EQ(ours->attachments.size(), 1u);
  EXPECT_EQ(ours->attachments[0].name, "Plan.pdf");
}

}  // namespace
}  // namespace orbisk_app
