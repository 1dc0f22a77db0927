#include "orbisk/app/client_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "orbisk/app/draft_file.hpp"
#include "orbisk/app/mail_app.hpp"
#include "orbisk/app/tests/harness.hpp"
#include "orbisk/engine/demo.hpp"
#include "shared/platform/tests/patience.hpp"

namespace orbisk_app {
namespace {

using namespace testing;
namespace ev = orbisk_engine::events;

// ---- scripted backend, inline pool -------------------------------------------------

struct Client {
  std::shared_ptr<Script> script = std::make_shared<Script>();
  InlinePool* pool = nullptr;
  std::shared_ptr<FakeLink> link;
  DraftFiles files;
  FakeFrame frame;
  std::unique_ptr<ClientState> state;
  std::vector<std::pair<std::string, std::string>> notices;
  std::vector<std::string> opened;

  // `signed_in`: none for demo mode (no link), else the link's account.
  explicit Client(std::optional<std::string> signed_in = std::nullopt, Prefs prefs = {}) {
    script->start = [] { return BackendResult<StartInfo>(one_mailbox()); };
    auto p = std::make_unique<InlinePool>(std::make_unique<ScriptedBackend>(script));
    pool = p.get();
    PlatformHooks hooks;
    hooks.notify_desktop = [this](const std::string& t, const std::string& x) { notices.emplace_back(t, x); };
    hooks.show_in_explorer = [this](const std::string& path) { opened.push_back(path); };
    if (signed_in) {
      link = std::make_shared<FakeLink>();
      if (!signed_in->empty()) link->sign_in(*signed_in);
      hooks.account_link = link;
      files.install(hooks);
    }
    state = std::make_unique<ClientState>(std::move(p), std::move(hooks), std::move(prefs));
  }

  // Runs what is queued and pumps, until nothing is left.
  void settle() {
    for (int i = 0; i < 50; ++i) {
      pool->run_all();
      state->pump(frame);
      if (pool->queued() == 0) return;
    }
    FAIL() << "jobs keep coming";
  }

  // The list of "eingang" answers with these ids.
  void list(std::vector<std::string> ids, std::optional<TimeMs> next = std::nullopt) {
    script->list_threads = [ids, next](auto&, auto&, auto&) -> BackendResult<ThreadPage> {
      ThreadPage page;
      for (const auto& id : ids) page.threads.push_back(summary(id, "Betreff " + id));
      page.next = next;
      return page;
    };
  }

  std::vector<std::string> listed() const {
    std::vector<std::string> out;
    for (const auto& t : state->threads) out.push_back(t.id);
    return out;
  }

  void push(WorkerEvent e) {
    pool->push_result(std::move(e));
    state->pump(frame);
  }
};

TEST(OrbiskClient, DemoModeStartsAtOnceAndPicksTheFirstMailbox) {
  Client c;
  EXPECT_TRUE(c.state->account_started);
  EXPECT_TRUE(c.state->start_loading);
  EXPECT_EQ(c.state->folder, "eingang");
  EXPECT_EQ(c.pool->queued(), 1u);
  c.list({"t1", "t2"});
  c.settle();
  EXPECT_EQ(c.state->mailbox_id, "p1");
  EXPECT_FALSE(c.state->start_loading);
  EXPECT_EQ(c.listed(), (std::vector<std::string>{"t1", "t2"}));
  // The first start answer loads the calendar, and the reminders read their own window.
  EXPECT_EQ(c.script->count("list_events"), 2u);
}

TEST(OrbiskClient, SignedOutStartsNothingUntilTheSignIn) {
  Client c(std::string{});
  EXPECT_FALSE(c.state->account_started);
  EXPECT_EQ(c.pool->queued(), 0u);
  c.state->pump(c.frame);
  EXPECT_EQ(c.pool->queued(), 0u);
  c.link->sign_in("anna@x");
  c.state->pump(c.frame);
  EXPECT_EQ(c.state->account_text, "anna@x");
  EXPECT_EQ(c.pool->queued(), 1u);
}

TEST(OrbiskClient, StaleAnswersNeverChangeTheState) {
  Client c;
  c.settle();
  // Two list requests: the older answer, arriving last, is dropped.
  c.state->reload_threads(false);
  c.state->reload_threads(false);
  c.list({"new"});
  c.pool->run(1);
  c.list({"old"});
  c.pool->run(0);
  c.state->pump(c.frame);
  EXPECT_EQ(c.listed(), std::vector<std::string>{"new"});
  EXPECT_FALSE(c.state->list_loading);

  // Two searches: only the second one's hits stay.
  c.state->search_text = "a";
  c.state->run_search();
  c.state->search_text = "ab";
  c.state->run_search();
  const auto gen = c.state->search_generation;
  c.push(ev::SearchDone{gen, std::vector<SearchHit>{hit("2")}});
  c.push(ev::SearchDone{gen - 1, std::vector<SearchHit>{hit("1")}});
  ASSERT_TRUE(c.state->search_hits);
  EXPECT_EQ(c.state->search_hits->at(0).id, "2");
  EXPECT_FALSE(c.state->searching);
  // A blank search ends the search without a request.
  c.pool->drop_all();
  c.state->search_text = "  ";
  c.state->run_search();
  EXPECT_FALSE(c.state->search_hits);
  EXPECT_EQ(c.state->search_generation, gen);
  EXPECT_EQ(c.pool->queued(), 0u);

  // Two calendar ranges: the first answer is ignored.
  c.state->load_calendar_range();
  c.state->load_calendar_range();
  const auto cal = c.state->calendar.generation;
  c.push(ev::EventsLoaded{cal - 1, std::vector<CalendarEvent>{event("old")}});
  EXPECT_TRUE(c.state->calendar.loading);
  c.push(ev::EventsLoaded{cal, std::vector<CalendarEvent>{event("new")}});
  EXPECT_FALSE(c.state->calendar.loading);
  EXPECT_EQ(c.state->calendar.events.at(0).id, "new");

  // A start answer for an account put aside is dropped.
  c.push(ev::StartLoaded{"other@x", BackendResult<StartInfo>(StartInfo{})});
  EXPECT_EQ(c.state->start_data->mailboxes.size(), 1u);
}

TEST(OrbiskClient, OlderPagesNeverRepeatAThread) {
  Client c;
  c.list({"t1", "t2"}, 1000);
  c.settle();
  c.list({"t2", "t3"});
  c.state->reload_threads(true);
  c.settle();
  EXPECT_EQ(c.listed(), (std::vector<std::string>{"t1", "t2", "t3"}));
  EXPECT_FALSE(c.state->list_query.before);
  // Without a mailbox nothing is asked and the generation stays.
  c.state->mailbox_id.clear();
  const auto gen = c.state->list_generation;
  c.state->reload_threads(false);
  EXPECT_EQ(c.state->list_generation, gen);
  EXPECT_EQ(c.pool->queued(), 0u);
}

TEST(OrbiskClient, OpeningAConversation) {
  Client c;
  c.list({"t1"});
  c.settle();
  c.script->thread_messages = [](auto&, auto&) -> BackendResult<std::vector<Message>> {
    return std::vector<Message>{message("m1", true), message("m2", false), message("m3", true, true),
                                message("m4", true)};
  };
  c.script->message_body = [](const std::string& id) -> BackendResult<MessageBody> {
    return MessageBody{"Text " + id, {}, std::nullopt};
  };
  c.script->apply_action = [](auto&) -> BackendResult<std::uint32_t> { return 1u; };
  c.state->open_thread("p1", "t1", "eingang");
  c.settle();
  const auto& conv = c.state->open_conversation.value();
  std::vector<bool> expanded;
  for (const auto& v : conv.messages) expanded.push_back(v.expanded);
  // Unread from somebody else and the last one are open; the read ones closed.
  EXPECT_EQ(expanded, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(c.script->count("message_body"), 4u);
  EXPECT_EQ(std::any_cast<std::string>(conv.messages[1].display), "Text m2");
  // Marked read once, with a reload of the start data only.
  EXPECT_EQ(c.script->count("apply_action"), 1u);
  EXPECT_TRUE(conv.messages[1].message.read);

  // A reload keeps bodies and expansion; a new message opens; nothing is
  // asked twice.
  c.script->thread_messages = [](auto&, auto&) -> BackendResult<std::vector<Message>> {
    return std::vector<Message>{message("m1", true), message("m2", true), message("m3", true, true),
                                message("m4", true), message("m5", true)};
  };
  c.state->open_conversation->messages[0].expanded = true;
  c.state->reload_open_thread();
  c.settle();
  const auto& again = c.state->open_conversation.value();
  EXPECT_TRUE(again.messages[0].expanded);
  EXPECT_TRUE(again.messages[4].expanded);
  EXPECT_EQ(c.script->count("message_body"), 5u);
  EXPECT_EQ(c.script->count("apply_action"), 1u);
  c.state->request_message_body("m5");
  c.state->request_message_body("nope");
  EXPECT_EQ(c.pool->queued(), 0u);
}

TEST(OrbiskClient, KeptUnreadIsNotMarkedReadAgain) {
  Client c;
  c.list({"t1"});
  c.settle();
  c.script->thread_messages = [](auto&, auto&) -> BackendResult<std::vector<Message>> {
    return std::vector<Message>{message("m1", false)};
  };
  c.state->open_thread("p1", "t1", "eingang");
  c.settle();
  EXPECT_EQ(c.script->count("apply_action"), 1u);
  MailAction unread;
  unread.kind = ActionKind::Unread;
  c.state->perform_action({"t1"}, unread);
  c.settle();
  EXPECT_TRUE(c.state->open_conversation->kept_unread);
  EXPECT_EQ(c.script->count("apply_action"), 2u);  // only the user's own action
}

TEST(OrbiskClient, FailedBodiesAreAskedForAgain) {
  Client c;
  c.list({"t1"});
  c.settle();
  c.script->thread_messages = [](auto&, auto&) -> BackendResult<std::vector<Message>> {
    return std::vector<Message>{message("m1", true)};
  };
  c.state->open_thread("p1", "t1", "eingang");
  c.settle();
  auto& v = c.state->open_conversation->messages[0];
  EXPECT_EQ(v.body_error, "Das gibt es nicht mehr.");
  c.state->request_message_body("m1");
  EXPECT_FALSE(c.state->open_conversation->messages[0].body_error);
  EXPECT_EQ(c.pool->queued(), 1u);
}

struct RemovalRow {
  const char* why;
  std::vector<std::string> list;
  std::vector<std::string> ids;
  std::string open;
  ActionKind kind;
  std::string folder = "eingang";
  ReadingPanePosition pane = ReadingPanePosition::Right;
  std::vector<std::string> left;
  std::string opened;  // empty: nothing open afterwards
  std::string toast;   // the notice after the answer
  bool undo = false;
};

TEST(OrbiskClient, WhatOpensAfterARemoval) {
  const RemovalRow rows[] = {
      {"the only conversation", {"a"}, {"a"}, "a", ActionKind::Archive, "eingang", ReadingPanePosition::Right, {}, "",
       "Unterhaltung archiviert", true},
      {"the last one, open", {"a", "b", "c"}, {"c"}, "c", ActionKind::Archive, "eingang",
       ReadingPanePosition::Right, {"a", "b"}, "b", "Unterhaltung archiviert", true},
      {"three, the middle open", {"a", "b", "c", "d", "e"}, {"b", "c", "d"}, "c", ActionKind::Archive, "eingang",
       ReadingPanePosition::Right, {"a", "e"}, "e", "3 Unterhaltungen archiviert", true},
      {"no reading pane", {"a", "b"}, {"a"}, "a", ActionKind::Archive, "eingang", ReadingPanePosition::Off, {"b"}, "",
       "Unterhaltung archiviert", true},
      {"another one than the open", {"a", "b"}, {"b"}, "a", ActionKind::Delete, "eingang",
       ReadingPanePosition::Right, {"a"}, "a", "Unterhaltung gelöscht", true},
      {"deleted in the trash", {"a", "b"}, {"a"}, "a", ActionKind::Delete, "papierkorb",
       ReadingPanePosition::Right, {"b"}, "b", "Unterhaltung endgültig gelöscht", false},
      {"spam in the flagged view", {"a", "b"}, {"a", "b"}, "", ActionKind::Spam, "markiert",
       ReadingPanePosition::Right, {}, "", "2 Unterhaltungen als Spam markiert", false},
      {"unflagged in the flagged view", {"a", "b"}, {"a"}, "", ActionKind::Unflag, "markiert",
       ReadingPanePosition::Right, {"b"}, "", "", false},
      {"not spam", {"a", "b"}, {"a", "b"}, "", ActionKind::NotSpam, "spam", ReadingPanePosition::Right, {}, "",
       "In den Posteingang verschoben", false},
      {"flag stays", {"a", "b"}, {"a"}, "a", ActionKind::Flag, "eingang", ReadingPanePosition::Right, {"a", "b"},
       "a", "", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    Prefs prefs;
    prefs.reading_pane = r.pane;
    Client c(std::nullopt, prefs);
    c.script->start = [] {
      StartInfo s = one_mailbox();
      return BackendResult<StartInfo>(s);
    };
    c.list(r.list);
    c.settle();
    c.state->folder = r.folder;
    c.script->apply_action = [](auto&) -> BackendResult<std::uint32_t> { return 1u; };
    if (!r.open.empty()) c.state->open_thread("p1", r.open, r.folder);
    c.pool->drop_all();
    MailAction a;
    a.kind = r.kind;
    c.state->perform_action(r.ids, a);
    EXPECT_EQ(c.listed(), r.left);
    EXPECT_EQ(c.state->open_conversation ? c.state->open_conversation->thread_id : "", r.opened);
    // Only the action's answer: the reloads it asks for are dropped here.
    std::size_t action_job = 0;
    c.pool->run(action_job + (r.opened.empty() || r.opened == r.open ? 0 : 1));
    c.pool->drop_all();
    c.state->pump(c.frame);
    if (r.toast.empty()) {
      EXPECT_TRUE(c.state->toasts.empty());
    } else {
      ASSERT_EQ(c.state->toasts.size(), 1u);
      EXPECT_EQ(c.state->toasts[0].text, r.toast);
      EXPECT_EQ(c.state->toasts[0].undo.has_value(), r.undo);
    }
  }
}

TEST(OrbiskClient, SnoozeAndItsWakeUp) {
  Client c;
  c.list({"a", "b", "c"});
  c.settle();
  c.script->apply_action = [](auto&) -> BackendResult<std::uint32_t> { return 1u; };
  MailAction snooze;
  snooze.kind = ActionKind::Snooze;
  snooze.snooze_until = 5000;
  c.state->perform_action({"a", "b"}, snooze);
  EXPECT_EQ(c.listed(), std::vector<std::string>{"c"});
  c.pool->run(0);
  c.pool->drop_all();
  c.state->pump(c.frame);
  ASSERT_EQ(c.state->toasts.size(), 1u);
  EXPECT_EQ(c.state->toasts[0].text, "Zurückgestellt");
  const MailAction& wake = c.state->toasts[0].undo.value();
  EXPECT_EQ(wake.kind, ActionKind::Snooze);
  EXPECT_FALSE(wake.snooze_until);
  EXPECT_EQ(wake.thread_ids, (std::vector<std::string>{"a", "b"}));
}

TEST(OrbiskClient, ARefusedActionReloadsInsteadOfUndoing) {
  Client c;
  c.list({"a", "b"});
  c.settle();
  MailAction archive;
  archive.kind = ActionKind::Archive;
  c.state->perform_action({"a"}, archive);
  EXPECT_EQ(c.listed(), std::vector<std::string>{"b"});
  c.settle();  // refused ("not found"): start, list and conversation reload
  EXPECT_EQ(c.listed(), (std::vector<std::string>{"a", "b"}));
  ASSERT_FALSE(c.state->toasts.empty());
  EXPECT_TRUE(c.state->toasts[0].error);
  EXPECT_FALSE(c.state->toasts[0].undo);
}

TEST(OrbiskClient, ToastLifetimesOnTheFrameClock) {
  Client c;
  c.settle();
  c.frame.time = 100;
  c.state->show_toast("plain");
  MailAction back;
  back.kind = ActionKind::Move;
  c.state->toasts.push_back(MailToast{"undo", back, false, -1});
  c.state->show_error(BackendError::not_found());
  // The lifetimes start at the first pump after they were added.
  c.frame.time = 200;
  c.state->pump(c.frame);
  ASSERT_EQ(c.state->toasts.size(), 3u);
  EXPECT_EQ(c.state->toasts[0].expiry, 203.5);
  EXPECT_EQ(c.state->toasts[1].expiry, 207.0);
  EXPECT_EQ(c.state->toasts[2].expiry, 208.0);
  EXPECT_EQ(c.state->toasts[2].text, "Das gibt es nicht mehr.");
  EXPECT_EQ(c.frame.repaints.back(), 0.25);
  struct Step {
    double t;
    std::size_t left;
  };
  for (const Step s : {Step{203.4, 3}, Step{203.5, 2}, Step{206.9, 2}, Step{207, 1}, Step{208, 0}}) {
    c.frame.time = s.t;
    c.frame.repaints.clear();
    c.state->pump(c.frame);
    EXPECT_EQ(c.state->toasts.size(), s.left) << s.t;
  }
  EXPECT_TRUE(c.frame.repaints.empty());  // nothing left to age

  // Undo removes only its own toast and submits the action back.
  c.state->show_toast("one");
  c.state->toasts.push_back(MailToast{"two", back, false, -1});
  c.state->pump(c.frame);
  const double first = c.state->toasts[0].expiry;
  c.pool->drop_all();
  c.state->undo_toast(1);
  ASSERT_EQ(c.state->toasts.size(), 1u);
  EXPECT_EQ(c.state->toasts[0].expiry, first);
  EXPECT_EQ(c.pool->queued(), 1u);
}

TEST(OrbiskClient, HeldSendsLeaveAfterTheirDelay) {
  Prefs prefs;
  prefs.undo_send = 10;
  Client c(std::nullopt, prefs);
  c.settle();
  c.script->send = [](auto&, auto&) -> BackendResult<void> { return {}; };
  c.state->held_sends.push_back(HeldSend{draft("d1"), "c1", 50});
  c.frame.time = 59.9;
  c.state->pump(c.frame);
  EXPECT_EQ(c.state->held_sends.size(), 1u);
  EXPECT_EQ(c.frame.repaints.back(), 0.25);
  c.frame.time = 60;
  c.state->pump(c.frame);
  EXPECT_TRUE(c.state->held_sends.empty());
  c.settle();
  EXPECT_EQ(c.script->count("send"), 1u);
  ASSERT_FALSE(c.state->toasts.empty());
  EXPECT_EQ(c.state->toasts[0].text, "E-Mail gesendet");

  c.state->prefs.undo_send = 0;
  c.state->held_sends.push_back(HeldSend{draft("d2"), "c2", c.frame.time});
  c.state->pump(c.frame);
  EXPECT_TRUE(c.state->held_sends.empty());
}

TEST(OrbiskClient, AnAccountChangeKeepsTheOldAccountsDrafts) {
  Client c(std::string("anna@x"));
  c.settle();
  c.state->compose = ComposeState::create(draft("open"), 1);
  c.state->compose->changed_at = 1.0;
  c.state->compose_queue.push_back(ComposeState::create(draft("waiting"), 2));
  c.state->held_sends.push_back(HeldSend{draft("held"), "c", 0});
  c.state->show_toast("x");
  c.link->sign_out();
  c.frame.time = 0.5;
  c.state->pump(c.frame);
  EXPECT_FALSE(c.state->account_started);
  EXPECT_TRUE(c.state->account_text.empty());
  EXPECT_FALSE(c.state->start_data);
  EXPECT_TRUE(c.state->toasts.empty());
  EXPECT_FALSE(c.state->compose);
  EXPECT_TRUE(c.state->held_sends.empty());
  ASSERT_EQ(c.files.files["anna@x"].size(), 3u);
  EXPECT_EQ(c.files.files["anna@x"][0].id, "open");

  // A send of the old account that fails late ends in its file, not on screen.
  c.push(ev::Sent{draft("late"), "late", "c9", std::unexpected(BackendError::signed_out()), "anna@x"});
  EXPECT_TRUE(c.state->toasts.empty());
  EXPECT_TRUE(c.state->compose_queue.empty());
  EXPECT_EQ(c.files.files["anna@x"].size(), 4u);
  EXPECT_TRUE(c.files.files["ben@x"].empty());

  // Another user signs in: the old account's drafts stay where they are.
  c.link->sign_in("ben@x");
  c.settle();
  EXPECT_EQ(c.state->account_text, "ben@x");
  EXPECT_TRUE(c.state->local_drafts.empty());
  EXPECT_EQ(c.script->count("save_draft"), 0u);

  // Back to the first account: its drafts are restored and saved again.
  c.link->sign_in("anna@x");
  // (A refusal: one for want of the service would go again once it answers.)
  c.script->save_draft = [](const Draft& d) -> BackendResult<void> {
    if (d.id == "held") return std::unexpected(BackendError::failed("Der Entwurf ist zu groß."));
    return {};
  };
  c.settle();
  EXPECT_EQ(c.script->count("save_draft"), 4u);
  ASSERT_EQ(c.state->local_drafts.size(), 1u);
  EXPECT_EQ(c.state->local_drafts[0].id, "held");
  EXPECT_EQ(c.files.files["anna@x"].size(), 1u);
}

TEST(OrbiskClient, PendingDrafts) {
  Client c(std::string("anna@x"));
  c.files.files["anna@x"] = {draft("a"), draft("b")};
  c.state->local_drafts = {draft("b")};
  c.state->restore_local_drafts();
  EXPECT_EQ(c.state->local_drafts.size(), 2u);  // "b" is not taken twice
  // A failed save of a pending draft moves it to the end.
  c.state->keep_draft_locally("anna@x", draft("b"));
  c.state->keep_draft_locally("anna@x", draft("a"));
  EXPECT_EQ(c.state->local_drafts.back().id, "a");
  EXPECT_EQ(c.state->local_drafts.size(), 2u);
  // Forgetting an unknown id writes nothing.
  const auto writes = c.files.writes.size();
  c.state->forget_local_draft("zzz");
  EXPECT_EQ(c.files.writes.size(), writes);
  c.state->forget_local_draft("a");
  EXPECT_EQ(c.files.writes.size(), writes + 1);
}

// Text typed while the service could not take the draft: kept, shown when
// the draft is opened again from the drafts folder, sent again as soon as
// the service answers, and every word on the service in the end. The
// service's draft answer has no "id": the draft keeps the one asked for.
TEST(OrbiskClient, TextTypedWhileTheServiceWasAwayIsNeverLost) {
  Client c(std::string("anna@x"));
  std::string served = "Alt";  // the service's copy of d1
  bool reachable = true;
  c.script->load_draft = [&](const std::string&) -> BackendResult<Draft> {
    Draft d;
    d.mailbox_id = "p1";
    d.text = served;
    return d;
  };
  c.script->save_draft = [&](const Draft& d) -> BackendResult<void> {
    if (!reachable) return std::unexpected(BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
    if (d.id == "d1") served = d.text;
    return {};
  };
  c.script->list_threads = [](auto&, auto&, auto&) -> BackendResult<ThreadPage> {
    ThreadPage page;
    page.threads.push_back(summary("t1", "Angebot"));
    page.threads.back().draft_id = "d1";
    return page;
  };
  c.settle();
  const auto open = [&] {
    c.state->open_thread("p1", "t1", "entwuerfe");
    c.settle();
    return c.state->compose ? c.state->compose->draft.text : "(nothing open)";
  };
  const auto type = [&](std::string text) {
    c.frame.time += 10;
    c.state->compose->draft.text = std::move(text);
    c.state->apply_compose_requests(ComposeRequests{.changed = true}, c.frame.time);
    c.frame.time += 2;  // the pause after the last key
    c.settle();
  };
  const auto close = [&] {
    c.state->apply_compose_requests(ComposeRequests{.close = true}, c.frame.time);
    c.settle();
  };
  const auto pending = [&] {
    std::vector<std::string> texts;
    for (const auto& d : c.files.files["anna@x"]) texts.push_back(d.id + ": " + d.text);
    return texts;
  };

  EXPECT_EQ(open(), "Alt");
  EXPECT_EQ(c.state->compose->draft.id, "d1");
  reachable = false;
  type("Alt eins");
  type("Alt eins zwei");
  close();
  EXPECT_EQ(served, "Alt");
  EXPECT_EQ(pending(), std::vector<std::string>{"d1: Alt eins zwei"});

  // Opened again while the service is still away: the text typed, at once.
  const auto loads = c.script->count("load_draft");
  EXPECT_EQ(open(), "Alt eins zwei");
  EXPECT_EQ(c.script->count("load_draft"), loads);
  type("Alt eins zwei drei");
  close();
  EXPECT_EQ(pending(), std::vector<std::string>{"d1: Alt eins zwei drei"});

  // The service answers again (its event stream reopened): the draft goes.
  reachable = true;
  c.pool->push_news(NewsEvent{NewsKind::Sync, "", "", "", ""});
  c.settle();
  EXPECT_EQ(served, "Alt eins zwei drei");
  EXPECT_TRUE(pending().empty());
  EXPECT_TRUE(c.state->local_drafts.empty());

  // Opened from the service's copy and written on: every word is there.
  EXPECT_EQ(open(), "Alt eins zwei drei");
  type("Alt eins zwei drei vier");
  close();
  EXPECT_EQ(served, "Alt eins zwei drei vier");
  EXPECT_TRUE(pending().empty());
}

// A mail whose save the service never answers (it hangs): closing its card
// puts it in the local draft file before any answer, and there it stays
// when the exit stops waiting; the mail on screen whose save is still on its
// way, and a mail sent but not answered, are kept at the exit too. A
// confirmed save takes the draft out of the file again.
TEST(OrbiskClient, WhatTheServiceHasNotConfirmedIsInTheFileWhenTheProgramEnds) {
  const auto ids = [](const std::vector<Draft>& drafts) {
    std::vector<std::string> out;
    for (const auto& d : drafts) out.push_back(d.id + ": " + d.text);
    return out;
  };
  Client c(std::string("anna@x"));
  c.settle();
  const auto write = [&](const std::string& id, const std::string& text) {
    c.state->compose = ComposeState::create(draft(id), ++c.state->compose_counter);
    c.state->compose->stored = false;
    c.state->compose->draft.text = text;
    c.state->apply_compose_requests(ComposeRequests{.changed = true}, c.frame.time);
  };
  write("closed", "Angebot Dach");
  c.state->apply_compose_requests(ComposeRequests{.close = true}, c.frame.time);
  EXPECT_EQ(ids(c.files.files["anna@x"]), std::vector<std::string>{"closed: Angebot Dach"}) << "before any answer";
  write("sent", "Dritter");
  c.state->prefs.undo_send = 0;
  c.state->compose->draft.to = {{"Ben", "ben@x"}};
  c.state->compose->draft.subject = "Hallo";
  c.state->apply_compose_requests(ComposeRequests{.send = true}, c.frame.time);
  ASSERT_FALSE(c.state->compose);
  write("on screen", "Zweiter Entwurf");
  c.frame.time += 2;
  c.state->pump(c.frame);  // the autosave's save goes
  ASSERT_TRUE(c.state->compose && !c.state->compose->changed_at);
  EXPECT_EQ(c.pool->queued(), 3u);
  // The service never answers: the exit stops waiting with all three open.
  c.pool->drop_all();
  c.state->exit_wait = std::chrono::milliseconds(0);
  c.pool->close();
  c.state->shutdown();
  EXPECT_EQ(ids(c.files.files["anna@x"]),
            (std::vector<std::string>{"closed: Angebot Dach", "sent: Dritter", "on screen: Zweiter Entwurf"}));

  Client d(std::string("anna@x"));
  d.settle();
  d.state->compose = ComposeState::create(draft("confirmed"), 1);
  d.state->apply_compose_requests(ComposeRequests{.close = true}, d.frame.time);
  EXPECT_EQ(d.files.files["anna@x"].size(), 1u);
  d.script->save_draft = [](const Draft&) { return BackendResult<void>(); };
  d.settle();
  EXPECT_TRUE(d.files.files["anna@x"].empty());
  EXPECT_EQ(d.state->toasts.back().text, "Entwurf gespeichert");
}

// A mail on its way to the service when its account signs out is kept in
// that account's file; once the service says it was sent, it leaves the file.
TEST(OrbiskClient, AMailSentWhileItsAccountSignsOutLeavesTheFileOnceSent) {
  Client c(std::string("anna@x"));
  c.settle();
  c.script->send = [](const Draft&, const std::string&) { return BackendResult<void>(); };
  c.state->send_compose(draft("going"), "c1");
  c.link->sign_out();
  c.state->pump(c.frame);
  ASSERT_EQ(c.files.files["anna@x"].size(), 1u);
  EXPECT_EQ(c.files.files["anna@x"][0].id, "going");
  c.pool->run_all();
  c.state->pump(c.frame);
  EXPECT_EQ(c.script->count("send"), 1u);
  EXPECT_TRUE(c.files.files["anna@x"].empty());
}

// Two processes of one user against a stopped service, on the real local
// draft file: each closed card adds its draft to what the file holds, and
// the next start hands both to the service.
TEST(OrbiskClient, TwoProcessesKeepBothDraftsInTheOneFile) {
  TempDir dir;
  const auto on_file = [&](PlatformHooks& h) {
    h.update_local_drafts = [&](const std::string& a, const std::vector<Draft>& put,
                                const std::vector<std::string>& drop) { update_local_draft(a, put, drop, dir.path); };
    h.load_local_drafts = [&](const std::string& a) { return load_local_draft(a, dir.path); };
  };
  const auto stopped = [](const Draft&) -> BackendResult<void> {
    return std::unexpected(BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
  };
  std::vector<std::unique_ptr<Client>> processes;
  for (const char* id : {"first", "second"}) {
    auto& p = processes.emplace_back(std::make_unique<Client>(std::string("anna@x")));
    on_file(p->state->hooks);
    p->settle();
    p->script->save_draft = stopped;
    p->state->compose = ComposeState::create(draft(id), 1);
    p->state->compose->draft.text = std::string("Text von ") + id;
    p->state->apply_compose_requests(ComposeRequests{.changed = true}, 0);
  }
  for (auto& p : processes) {
    p->state->apply_compose_requests(ComposeRequests{.close = true}, 0);
    p->settle();
    EXPECT_EQ(p->state->toasts.back().text, "Talvo ist gerade nicht erreichbar.");
  }
  for (auto& p : processes) p->state->shutdown();
  std::vector<std::string> kept;
  for (const auto& d : load_local_draft("anna@x", dir.path)) kept.push_back(d.id + ": " + d.text);
  EXPECT_EQ(kept, (std::vector<std::string>{"first: Text von first", "second: Text von second"}));

  Client next(std::string("anna@x"));
  on_file(next.state->hooks);
  std::vector<std::string> saved;
  next.script->save_draft = [&](const Draft& d) -> BackendResult<void> {
    saved.push_back(d.id + ": " + d.text);
    return {};
  };
  next.settle();
  EXPECT_EQ(saved, (std::vector<std::string>{"first: Text von first", "second: Text von second"}));
  EXPECT_TRUE(load_local_draft("anna@x", dir.path).empty());
}

// While saves fail for want of the service, the card says the draft is on
// this computer only, not that it is saved; the kept draft goes again by
// itself after a while, without a click and without another answer, and
// once the service takes it the card says so.
TEST(OrbiskClient, AKeptDraftGoesAgainWhenTheServiceIsBack) {
  Client c(std::string("anna@x"));
  c.settle();
  bool reachable = false;
  c.script->save_draft = [&](const Draft&) -> BackendResult<void> {
    if (!reachable) return std::unexpected(BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
    return {};
  };
  c.state->compose = ComposeState::create(draft("d1"), 1);
  c.state->compose->draft.text = "Angebot";
  c.state->apply_compose_requests(ComposeRequests{.changed = true}, c.frame.time);
  c.frame.time += 2;
  c.settle();
  EXPECT_TRUE(c.state->compose->kept_locally);
  EXPECT_EQ(c.state->local_drafts.size(), 1u);
  const auto saves = c.script->count("save_draft");
  c.frame.time += 1;
  c.settle();
  EXPECT_EQ(c.script->count("save_draft"), saves) << "not at once";
  EXPECT_FALSE(c.frame.repaints.empty()) << "a frame is asked for the next try";
  reachable = true;
  for (int i = 0; i < 70 && c.script->count("save_draft") == saves; ++i) {
    c.frame.time += 1;
    c.settle();
  }
  EXPECT_EQ(c.script->count("save_draft"), saves + 1);
  EXPECT_TRUE(c.state->local_drafts.empty());
  EXPECT_FALSE(c.state->compose->kept_locally);
  EXPECT_TRUE(c.files.files["anna@x"].empty());
}

// Saves of one draft answered in the other order than they went: a late
// success of older text does not drop newer text kept from a failed save,
// and a late failure of older text does not replace what the service took.
TEST(OrbiskClient, AnOlderSaveAnsweringLateNeverWinsOverNewerText) {
  Client c(std::string("anna@x"));
  c.settle();
  std::string refused;
  c.script->save_draft = [&](const Draft& d) -> BackendResult<void> {
    if (d.text == refused) return std::unexpected(BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
    return {};
  };
  c.state->compose = ComposeState::create(draft("d1"), 1);
  const auto save = [&](std::string text) {
    c.state->compose->draft.text = std::move(text);
    c.state->save_draft(ReloadFlags{});
  };
  const auto kept = [&] {
    std::vector<std::string> texts;
    for (const auto& d : c.state->local_drafts) texts.push_back(d.text);
    return texts;
  };
  c.pool->drop_all();
  save("a");
  save("a b");
  refused = "a b";
  c.pool->run(1);  // the newer fails first
  c.state->pump(c.frame);
  c.pool->run(0);  // the older is taken
  c.state->pump(c.frame);
  EXPECT_EQ(kept(), std::vector<std::string>{"a b"});

  c.pool->drop_all();
  save("a b c");
  save("a b c d");
  refused = "a b c";
  c.pool->run(1);  // the newer is taken first
  c.state->pump(c.frame);
  c.pool->run(0);  // the older fails late
  c.state->pump(c.frame);
  EXPECT_TRUE(kept().empty());
  EXPECT_TRUE(c.files.files["anna@x"].empty());
}

TEST(OrbiskClient, ShutdownSendsHeldMailAndKeepsWhatFailed) {
  Client c(std::string("anna@x"));
  c.settle();
  c.script->send = [](const Draft& d, auto&) -> BackendResult<void> {
    if (d.id == "offline") return std::unexpected(BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
    return {};
  };
  c.script->save_draft = [](const Draft&) -> BackendResult<void> {
    return std::unexpected(BackendError::unavailable("Talvo ist gerade nicht erreichbar."));
  };
  c.state->held_sends = {HeldSend{draft("held"), "c1", 0}, HeldSend{draft("offline"), "c2", 0}};
  c.state->compose = ComposeState::create(draft("screen"), 1);  // no unsaved change: not saved again
  c.state->compose_queue.push_back(ComposeState::create(draft("queued"), 2));
  c.state->shutdown();
  EXPECT_EQ(c.script->count("send"), 2u);
  EXPECT_EQ(c.script->count("save_draft"), 1u);
  std::vector<std::string> kept;
  for (const auto& d : c.files.files["anna@x"]) kept.push_back(d.id);
  EXPECT_EQ(kept, (std::vector<std::string>{"offline", "queued"}));
  EXPECT_TRUE(c.state->held_sends.empty());
  EXPECT_TRUE(c.state->compose_queue.empty());
  EXPECT_TRUE(c.state->toasts.empty());
}

TEST(OrbiskClient, NewsAndFiles) {
  Client c;
  c.list({"t1"});
  c.settle();
  c.pool->drop_all();
  c.pool->push_news(NewsEvent{NewsKind::NewMail, "p2", "", "Hallo", "t9"});
  c.state->pump(c.frame);
  ASSERT_EQ(c.notices.size(), 1u);
  EXPECT_EQ(c.notices[0], std::make_pair(std::string("Neue E-Mail"), std::string("Hallo")));
  EXPECT_EQ(c.pool->queued(), 0u);  // another mailbox: no reload
  c.pool->push_news(NewsEvent{NewsKind::NewMail, "p1", "Ben", "Hi", "t9"});
  c.state->pump(c.frame);
  EXPECT_EQ(c.pool->queued(), 1u);

  c.push(ev::FileWritten{std::string("/tmp/x/Plan 1.pdf"), false});
  EXPECT_EQ(c.state->toasts.back().text, "Gespeichert: Plan 1.pdf");
  c.push(ev::FileWritten{std::string("/tmp/x/a.pdf"), true});
  EXPECT_EQ(c.opened, std::vector<std::string>{"/tmp/x/a.pdf"});
  c.push(ev::FileWritten{std::unexpected(std::string("Kein Platz")), false});
  EXPECT_TRUE(c.state->toasts.back().error);
}

TEST(OrbiskClient, BlockedAttachmentsAreOnlySaved) {
  Client c;
  c.settle();
  std::vector<std::string> suggested;
  c.state->hooks.pick_save_path = [&](const std::string& s) -> std::optional<std::filesystem::path> {
    suggested.push_back(s);
    return std::nullopt;
  };
  c.pool->drop_all();
  Attachment a;
  a.id = "a1";
  a.name = "rechnung:<1>.exe";
  c.state->open_attachment("m1", a, true);
  EXPECT_EQ(c.pool->queued(), 0u);
  ASSERT_EQ(c.state->toasts.size(), 1u);
  EXPECT_FALSE(c.state->toasts[0].error);
  EXPECT_EQ(suggested, std::vector<std::string>{"rechnung__1_.exe"});
  c.state->save_original(message("m1", true));
  Message untitled = message("m2", true);
  untitled.subject = "  ";
  c.state->save_original(untitled);
  EXPECT_EQ(suggested.back(), "Nachricht.eml");
  // Every picture is asked for once per key.
  c.state->data_image("m1|data:3:1", Bytes{1, 2, 3});
  c.state->data_image("m1|data:3:1", Bytes{1, 2, 3});
  EXPECT_EQ(c.pool->queued(), 1u);
  c.settle();
  EXPECT_EQ(c.state->image_cache.at("m1|data:3:1").state, ImageEntry::State::Failed);
}

// Names from mail on their way to the system's viewer, as the program hands
// them over (its own hook, a stand-in xdg-open that notes what it got): a
// long name keeps its extension and the end of its stem, a blocked type is
// judged on the whole name, after what hides at its end and in
// compatibility form, and never written nor handed on; so is a name without
// an extension and content a browser or shell would run; bidi controls
// cannot turn ".exe" round, neither in the written name nor in the save
// dialog's suggestion.
TEST(OrbiskClient, AttachmentNamesOnTheWayToTheSystemViewer) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "bin");
  std::filesystem::create_directories(dir.path / "run");
  std::filesystem::permissions(dir.path / "run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  const auto launched = dir.path / "launched";
  write_all(dir.path / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + launched.string() + "'\n");
  std::filesystem::permissions(dir.path / "bin" / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path_before = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  const char* runtime_before = std::getenv("XDG_RUNTIME_DIR");
  const std::string runtime_kept = runtime_before ? runtime_before : "";
  ::setenv("PATH", ((dir.path / "bin").string() + ":" + path_before).c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (dir.path / "run").c_str(), 1);

  const std::string stem = "Protokoll_der_Sitzung_des_Aufsichtsrats_vom_14_Maerz_mit_Anlagen_und_Beschluessen_der_"
                           "Geschaeftsfuehrung_Teil";  // 109 characters
  struct Row {
    std::string name;
    std::optional<std::string> written;  // none: blocked, offered to save as `suggested`
    std::string suggested;
    std::string bytes = "%P";
  };
  // Five names alike but for their end, all longer than 120 characters.
  const std::string alike = "Stellungnahme_der_Fachabteilung_zum_Entwurf_der_Vereinbarung_ueber_die_gemeinsame_"
                            "Nutzung_der_Raeume_Nord_und_Sued_Comment";
  const std::string html = "<!DOCTYPE html><html><script>alert(1)</script></html>";
  const Row rows[] = {
      {"kurz.sh", std::nullopt, "kurz.sh"},
      {stem + "_Anhang_2.html", std::nullopt,
       "Protokoll_der_Sitzung_des_Aufsichtsrats_vom_14_Maerz_mit_Anlagen_und_Besch…sen_der_Geschaeftsfuehrung_Teil_"
       "Anhang_2.html"},  // 123 characters
      {stem + "_Anhang_3.sh", std::nullopt,
       "Protokoll_der_Sitzung_des_Aufsichtsrats_vom_14_Maerz_mit_Anlagen_und_Beschlu…sen_der_Geschaeftsfuehrung_Teil_"
       "Anhang_3.sh"},
      {stem + "_Anlage_Finanzen.docx",
       "Protokoll_der_Sitzung_des_Aufsichtsrats_vom_14_Maerz_mit_Anlagen_und_Besch…_Geschaeftsfuehrung_Teil_Anlage_"
       "Finanzen.docx",
       {}},
      {"Rechnung\u202Efdp.exe", std::nullopt, "Rechnung_fdp.exe"},
      {"Rechnung\u202Efdp.txt", "Rechnung_fdp.txt", {}},
      {"Plan.pdf", "Plan.pdf", {}},
      // What hides after the extension, written as "_" or not at all.
      {"x.html\u200B", std::nullopt, "x.html", html},
      {"x.html\uFEFF", std::nullopt, "x.html", html},
      {std::string("x.html\0", 7), std::nullopt, "x.html", html},
      {"x.html\u0085", std::nullopt, "x.html", html},
      {"x.sh\a", std::nullopt, "x.sh", "#!/bin/sh\nid\n"},
      {"x.\uFF48\uFF54\uFF4D\uFF4C", std::nullopt, "x.\uFF48\uFF54\uFF4D\uFF4C", html},
      // No extension: the desktop would go by the content.
      {"Rechnung", std::nullopt, "Rechnung", html},
      {"Rechnung\u2067fdp.exe\u2069", std::nullopt, "Rechnung_fdp.exe", "MZ"},
      // A harmless name over content a browser or a shell would run.
      {"Rechnung.dat", std::nullopt, "Rechnung.dat", html},
      {"Notiz.log", std::nullopt, "Notiz.log", "\xEF\xBB\xBF  #!/bin/sh\n"},
      {alike + "005.docx", "Stellungnahme_der_Fachabteilung_zum_Entwurf_der_Vereinbarung_ueber_die_gem…"
                           "zung_der_Raeume_Nord_und_Sued_Comment005.docx", {}},
      {alike + "012.docx", "Stellungnahme_der_Fachabteilung_zum_Entwurf_der_Vereinbarung_ueber_die_gem…"
                           "zung_der_Raeume_Nord_und_Sued_Comment012.docx", {}},
      {alike + "027.docx", "Stellungnahme_der_Fachabteilung_zum_Entwurf_der_Vereinbarung_ueber_die_gem…"
                           "zung_der_Raeume_Nord_und_Sued_Comment027.docx", {}},
      {alike + "041.docx", "Stellungnahme_der_Fachabteilung_zum_Entwurf_der_Vereinbarung_ueber_die_gem…"
                           "zung_der_Raeume_Nord_und_Sued_Comment041.docx", {}},
      {alike + "060.docx", "Stellungnahme_der_Fachabteilung_zum_Entwurf_der_Vereinbarung_ueber_die_gem…"
                           "zung_der_Raeume_Nord_und_Sued_Comment060.docx", {}},
  };
  std::size_t handed = 0;
  for (const Row& r : rows) {
    Client c;
    c.state->hooks.show_in_explorer = system_hooks().show_in_explorer;
    std::vector<std::string> suggested;
    c.state->hooks.pick_save_path = [&](const std::string& s) -> std::optional<std::filesystem::path> {
      suggested.push_back(s);
      return std::nullopt;
    };
    c.script->attachment = [&](auto&, auto&) { return BackendResult<Bytes>(Bytes(r.bytes.begin(), r.bytes.end())); };
    c.settle();
    Attachment a;
    a.id = "a1";
    a.name = r.name;
    c.state->open_attachment("m1", a, true);
    c.settle();
    if (!r.written) {
      EXPECT_EQ(suggested, std::vector<std::string>{r.suggested}) << r.name;
      ASSERT_FALSE(c.state->toasts.empty()) << r.name;
      EXPECT_EQ(c.state->toasts.back().text,
                "Diese Art von Anhang öffnet Orbisk nicht direkt. Sie können ihn sichern.") << r.name;
      continue;
    }
    ++handed;
    EXPECT_TRUE(suggested.empty()) << r.name;
    ASSERT_TRUE(platform::testing::wait_until(
        [&] { return std::size_t(std::ranges::count(read_all(launched), '\n')) == handed; },
        30))
        << r.name;
    std::string last = read_all(launched);
    last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_EQ(std::filesystem::path(last).filename().string(), *r.written) << r.name;
    EXPECT_EQ(read_all(last), r.bytes) << r.name;
  }
  // Nothing blocked reached the folder (beside each subfolder lies its record).
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path / "run"))
    if (e.is_regular_file() && e.path().parent_path().parent_path() == dir.path / "run" / "orbisk") {
      ++files;
      EXPECT_TRUE(e.path().string().ends_with(".docx") || e.path().string().ends_with(".txt") ||
                  e.path().string().ends_with(".pdf"))
          << e.path();
    }
  EXPECT_EQ(files, handed);

  ::setenv("PATH", path_before.c_str(), 1);
  if (runtime_before) ::setenv("XDG_RUNTIME_DIR", runtime_kept.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

// ---- the demo service behind the real worker threads -----------------------------------

// Counts the bodies asked for, per message.
class CountingDemo : public DemoBackend {
 public:
  CountingDemo(std::shared_ptr<DemoService> s, std::shared_ptr<std::map<std::string, int>> bodies,
               std::shared_ptr<std::mutex> lock)
      : DemoBackend(std::move(s)), bodies_(std::move(bodies)), lock_(std::move(lock)) {}
  std::unique_ptr<MailBackend> fork() override { return std::make_unique<CountingDemo>(service(), bodies_, lock_); }
  BackendResult<MessageBody> message_body(const std::string& id) override {
    {
      std::lock_guard g(*lock_);
      ++(*bodies_)[id];
    }
    return DemoBackend::message_body(id);
  }

 private:
  std::shared_ptr<std::map<std::string, int>> bodies_;
  std::shared_ptr<std::mutex> lock_;
};

struct Demo {
  std::shared_ptr<DemoService> service = DemoService::create();
  std::shared_ptr<std::map<std::string, int>> bodies = std::make_shared<std::map<std::string, int>>();
  std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
  FakeFrame frame;
  std::unique_ptr<ClientState> state;

  explicit Demo(PlatformHooks hooks = {}) {
    state = ClientState::create(std::make_unique<CountingDemo>(service, bodies, lock), std::move(hooks), Prefs{},
                                gui::Waker());
  }
  // Pumps until `done` holds; a generous limit, for slow sanitizer runs.
  bool until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
      state->pump(frame);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool idle() { return state->pool->pending() == 0; }
};

TEST(OrbiskClientDemo, StartListsTheInboxAndOpensAConversation) {
  Demo d;
  ASSERT_TRUE(d.until([&] { return d.state->start_data && !d.state->list_loading && !d.state->threads.empty(); }));
  EXPECT_EQ(d.state->mailbox_id, d.state->start_data->mailboxes.at(0).id);
  EXPECT_EQ(d.state->folder, "eingang");
  EXPECT_EQ(d.state->threads.size(), 22u);

  std::string chosen;
  for (const auto& t : d.state->threads)
    if (t.count > 1 && !t.draft_id) chosen = t.id;
  ASSERT_FALSE(chosen.empty());
  d.state->open_thread(d.state->mailbox_id, chosen, "eingang");
  ASSERT_TRUE(d.until([&] {
    const auto& c = d.state->open_conversation;
    if (!c || c->loading || !d.idle()) return false;
    return std::all_of(c->messages.begin(), c->messages.end(), [](const auto& v) { return v.body.has_value(); });
  }));
  const auto& conv = *d.state->open_conversation;
  EXPECT_GT(conv.messages.size(), 1u);
  std::lock_guard g(*d.lock);
  for (const auto& v : conv.messages) EXPECT_EQ((*d.bodies)[v.message.id], 1) << v.message.id;
}

TEST(OrbiskClientDemo, ArchiveAndUndo) {
  Demo d;
  ASSERT_TRUE(d.until([&] { return !d.state->threads.empty() && d.idle(); }));
  const std::string id = d.state->threads.front().id;
  MailAction archive;
  archive.kind = ActionKind::Archive;
  d.state->perform_action({id}, archive);
  EXPECT_EQ(d.state->threads.size(), 21u);  // gone at once
  ASSERT_TRUE(d.until([&] { return !d.state->toasts.empty() && d.state->toasts[0].undo && d.idle(); }));
  EXPECT_EQ(d.state->toasts[0].text, "Unterhaltung archiviert");
  EXPECT_EQ(d.state->threads.size(), 21u);
  d.state->undo_toast(0);
  EXPECT_TRUE(d.state->toasts.empty());
  ASSERT_TRUE(d.until([&] {
    return d.idle() && std::any_of(d.state->threads.begin(), d.state->threads.end(),
                                   [&](const auto& t) { return t.id == id; });
  }));
  EXPECT_EQ(d.state->threads.size(), 22u);
}

// On the real worker pool: with nothing outstanding, the exit neither waits
// for its limit nor hands the service anything.
TEST(OrbiskClient, ShutdownWithNothingPendingReturnsAtOnce) {
  Demo d;
  ASSERT_TRUE(d.until([&] { return d.state->start_data && !d.state->threads.empty() && d.idle(); }));
  std::size_t messages_before = 0;
  {
    std::lock_guard g(d.service->lock);
    messages_before = d.service->data.messages.size();
  }
  d.state->exit_wait = std::chrono::hours(1);
  const auto started = std::chrono::steady_clock::now();
  d.state->shutdown();
  const auto took = std::chrono::steady_clock::now() - started;
  // Far below the hour it may wait, with room for a slow sanitizer run.
  EXPECT_LT(took, platform::testing::patient(30));
  EXPECT_EQ(d.state->pool->pending(), 0u);
  std::lock_guard g(d.service->lock);
  EXPECT_EQ(d.service->data.messages.size(), messages_before) << "nothing saved or sent";
}

// What the user saves from the demo is a real file: an attachment a PDF of
// the size its label states, a message a complete RFC 5322 message with its
// date and its HTML part, as python's strict parser reads it.
TEST(OrbiskClientDemo, SavedAttachmentsAndMessagesAreWholeFiles) {
  TempDir dir;
  PlatformHooks hooks;
  std::vector<std::filesystem::path> chosen;
  hooks.pick_save_path = [&](const std::string& suggested) -> std::optional<std::filesystem::path> {
    return chosen.emplace_back(dir.path / suggested);
  };
  Demo d(std::move(hooks));
  ASSERT_TRUE(d.until([&] { return d.state->start_data && !d.state->threads.empty() && d.idle(); }));
  d.state->open_thread(d.state->mailbox_id, "t-wendt", d.state->folder);
  ASSERT_TRUE(d.until([&] { return d.state->open_conversation && !d.state->open_conversation->messages.empty(); }));
  // Copies: a later load of the thread (its messages marked read) replaces
  // the conversation's messages while the test waits.
  std::optional<Message> with_file;
  std::optional<Message> with_html;
  for (const auto& v : d.state->open_conversation->messages) {
    if (!v.message.attachments.empty() && !with_file) with_file = v.message;
    if (v.message.id == "m3") with_html = v.message;
  }
  ASSERT_TRUE(with_file && with_html);
  const Attachment file = with_file->attachments.front();
  d.state->open_attachment(with_file->id, file, false);
  d.state->save_original(*with_html);
  ASSERT_EQ(chosen.size(), 2u);
  ASSERT_TRUE(d.until([&] {
    return d.idle() && std::filesystem::exists(chosen[0]) && std::filesystem::exists(chosen[1]);
  }));

  const std::string pdf = read_all(chosen[0]);
  EXPECT_EQ(pdf.size(), file.size) << "as large as its label says";
  EXPECT_TRUE(pdf.starts_with("%PDF-1.4\n"));
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);

  auto read = run_python(R"(
import email.parser, email.policy, sys
m = email.parser.BytesParser(policy=email.policy.strict).parsebytes(sys.stdin.buffer.read())
kinds = [p.get_content_type() for p in m.walk() if not p.is_multipart()]
defects = sum(len(p.defects) for p in m.walk())
print(m["Date"].datetime.isoformat(), m["From"].addresses[0].addr_spec, m["Subject"], "|".join(kinds), defects)
)",
                         read_all(chosen[1]));
  if (!read) GTEST_SKIP() << "python3 is not available";
  EXPECT_NE(read->find("+00:00 sabine.wendt@wendt-immobilien.example " + with_html->subject + " text/plain|text/html 0"),
            std::string::npos)
      << *read;
}

TEST(OrbiskClientDemo, AHeldSendLeavesAtExit) {
  Demo d;
  ASSERT_TRUE(d.until([&] { return d.state->start_data && d.idle(); }));
  const Mailbox& box = d.state->start_data->mailboxes.at(0);
  Draft mail;
  mail.id = orbisk_engine::new_id();
  mail.mailbox_id = box.id;
  mail.from = box.senders.empty() ? box.address : box.senders.front().address;
  mail.to = {{"Jonas Keller", "jonas.keller@bau-vogt.example"}};
  mail.subject = "Gesendet beim Schließen";
  mail.text = "Bis morgen.";
  d.frame.time = 1000;
  d.state->held_sends.push_back(HeldSend{mail, orbisk_engine::new_id(), 998});  // 2 s of 10 gone
  d.state->shutdown();
  std::lock_guard g(d.service->lock);
  const auto& messages = d.service->data.messages;
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const StoredMessage& m) {
    return m.message.folder == "gesendet" && m.message.subject == "Gesendet beim Schließen";
  }));
}

}  // namespace
}  // namespace orbisk_app
