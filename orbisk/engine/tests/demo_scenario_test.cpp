// All 38 operations from four threads at once, on handles of one store, and
// the demo behind the worker pool.
// Cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <thread>

#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/worker.hpp"

#include <gtest/gtest.h>

namespace orbisk_engine {
namespace {

// One round of calls, numbered so that none is forgotten; the order follows what later calls need.
// Calls cast to void may fail because other threads change the same data, while the checked ones
// must succeed in spite of that. A failed ASSERT ends just this round, not the test.
void drive(MailBackend& b, int thread, int round) {
  // Thread and round together, such as "2-7", keep names, draft ids and client ids apart, so no
  // thread is refused for a duplicate made by another.
  const std::string tag = std::to_string(thread) + "-" + std::to_string(round);
  const TimeMs now = now_ms();
  auto fork = b.fork();                                                        // 1
  ASSERT_TRUE(fork);
  auto start = b.start();                                                      // 2
  ASSERT_TRUE(start);
  auto page = b.list_threads("p1", "eingang", {});                             // 3
  ASSERT_TRUE(page);
  if (!page->threads.empty()) {
    (void)b.thread_messages("p1", page->threads[0].id, "eingang");            // 4
  }
  (void)b.message_body("m3");                                                  // 5
  (void)b.attachment("m1", "a1");                                              // 6
  EXPECT_FALSE(b.remote_image("m3", "https://example.com/x.png"));            // 7
  (void)b.original_message("m4");                                              // 8
  // Odd rounds mark the conversation read and even ones unread, so the threads keep writing to the
  // same messages.
  MailAction read{.kind = round % 2 ? ActionKind::Read : ActionKind::Unread, .mailbox_id = "p1",
                  .thread_ids = {"t-stunden"}};
  EXPECT_TRUE(b.apply_action(read));                                           // 9
  auto up = b.upload("datei-" + tag + ".txt", Bytes(100, 7));                  // 10
  ASSERT_TRUE(up);
  Draft d;
  d.id = "d-" + tag;
  d.mailbox_id = "p1";
  d.to = {demo_user_person()};
  d.subject = "Runde " + tag;
  d.attachments = {*up};
  EXPECT_TRUE(b.save_draft(d));                                                // 12
  EXPECT_TRUE(b.load_draft(d.id));                                             // 11
  // Of 15 rounds, 0, 3, 6, 9 and 12 delete the draft, 1, 4, 7, 10 and 13 plan it, and the other
  // five send it at once.
  if (round % 3 == 0) {
    EXPECT_TRUE(b.delete_draft(d.id));                                         // 13
  } else {
    // One hour ahead is far longer than the test runs, so planned messages are still waiting when
    // they are counted.
    d.send_at = round % 3 == 1 ? std::optional<TimeMs>(now + 3'600'000) : std::nullopt;
    EXPECT_TRUE(b.send(d, "c-" + tag));                                        // 14
  }
  (void)b.undo_send("p1", "m-none");                                           // 15
  EXPECT_TRUE(b.detect_account("x" + tag + "@mail.example"));                  // 16
  EXPECT_TRUE(b.connect_mailbox("x" + tag + "@mail.example", std::string("pw")));  // 17
  // More than two mailboxes means that at least one was connected by some thread. Another thread
  // may disconnect the last one first, so the result is ignored.
  if (auto s = b.start(); s && s->mailboxes.size() > 2) {
    (void)b.disconnect_mailbox(s->mailboxes.back().id);                        // 18
  }
  EXPECT_TRUE(b.search("von:wendt", std::nullopt));                            // 19
  EXPECT_TRUE(b.contacts("an"));                                               // 20
  auto f = b.create_folder("p1", "Ordner " + tag);                             // 21
  ASSERT_TRUE(f);
  EXPECT_TRUE(b.rename_folder("p1", f->id, "Umbenannt " + tag));               // 22
  EXPECT_TRUE(b.delete_folder("p1", f->id));                                   // 23
  EXPECT_TRUE(b.empty_folder("p2", "spam"));                                   // 24
  EXPECT_TRUE(b.save_signature("p2", "Gruß " + tag));                          // 25
  // Writes back the list read at the start of the round, so the categories keep their values while
  // the write itself is exercised.
  EXPECT_TRUE(b.save_categories(start->categories));                           // 26
  EXPECT_TRUE(b.set_absence("p2", Absence{}));                                 // 27
  EXPECT_TRUE(b.save_rules("p2", {}));                                         // 28
  EXPECT_TRUE(b.apply_rules("p1"));                                            // 29
  EXPECT_TRUE(b.list_calendars());                                             // 30
  auto cal = b.save_calendar(MailCalendar{"", "Kal " + tag, 1, false, false, false, std::nullopt});  // 31
  ASSERT_TRUE(cal);
  CalendarEvent e;
  e.title = "Termin " + tag;
  e.calendar_id = cal->id;
  e.start = now;
  e.end = now + 3'600'000;
  e.recurrence = Recurrence{std::nullopt, {}, 5, 1, RecurrenceKind::Daily};
  auto saved = b.save_event(e, SeriesScope::All);                              // 34
  ASSERT_TRUE(saved);
  // The window reaches from a day before to three days after the event's start, so it contains at
  // least the first occurrence for the deletion below.
  auto events = b.list_events(now - 86'400'000, now + 3 * 86'400'000);       // 33
  ASSERT_TRUE(events);
  for (const auto& ev : *events) {
    if (ev.series_id == saved->id) {
      EXPECT_TRUE(b.delete_event(ev, SeriesScope::ThisOne));                   // 35
      break;
    }
  }
  (void)b.respond_event("e-besprechung", Answer::Tentative);                   // 36
  EXPECT_TRUE(b.free_busy({demo_contacts()[0].address}, now, now + 86'400'000));  // 37
  // Comes after the event calls although it is number 32, because the event lives in this
  // calendar.
  EXPECT_TRUE(b.delete_calendar(cal->id));                                     // 32
  EXPECT_TRUE(b.news(0));                                                      // 38
}

TEST(DemoScenario, FourThreadsDriveEveryOperation) {
  auto service = DemoService::create();
  DemoBackend first(service);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The handle is forked in the main thread, before the new thread starts, and then belongs to
    // that thread. The threads share the store but no handle.
    threads.emplace_back([t, b = first.fork()] {
      for (int round = 0; round < 15; ++round) drive(*b, t, round);
    });
  }
  for (auto& t : threads) t.join();
  // Every round's draft was sent or deleted; every planned send still waits.
  std::lock_guard g(service->lock);
  EXPECT_TRUE(std::none_of(service->data.drafts.begin(), service->data.drafts.end(),
                           [](const Draft& d) { return d.id.starts_with("d-"); }));
  // Four threads with five planned rounds each make 20. Messages sent at once carry no send time
  // and are not counted.
  EXPECT_EQ(std::count_if(service->data.messages.begin(), service->data.messages.end(),
                          [](const StoredMessage& m) { return m.send_at.has_value(); }),
            4 * 5);
}

TEST(DemoScenario, BehindTheWorkerPool) {
  auto service = DemoService::create();
  // The callback does nothing, because the test collects the results itself by draining the pool.
  auto pool = WorkerPool::start(std::make_unique<DemoBackend>(service), [] {});
  for (int i = 0; i < 100; ++i) {
    // i is captured by value, since the task may run after the loop has moved on.
    pool->submit([i](MailBackend& b) -> WorkerEvent {
      if (i % 2) return events::StartLoaded{"", b.start()};
      return events::ThreadsLoaded{static_cast<std::uint64_t>(i), false, b.list_threads("p1", "eingang", {})};
    });
  }
  // Waits at most 60 seconds for the tasks to finish, so a stuck worker shows up as a wrong count
  // instead of a hang.
  auto events = pool->drain_until_idle(std::chrono::seconds(60));
  EXPECT_EQ(events.size(), 100u);
  EXPECT_EQ(pool->pending(), 0u);
  for (const auto& e : events) {
    // Results are told apart by type and not by position, because several workers may finish in a
    // different order than the tasks were submitted.
    if (auto* t = std::get_if<events::ThreadsLoaded>(&e)) {
      ASSERT_TRUE(t->result);
      EXPECT_EQ(t->result->threads.size(), 22u);
    }
  }
}

}  // namespace
}  // namespace orbisk_engine
