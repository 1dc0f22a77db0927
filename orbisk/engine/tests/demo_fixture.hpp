/*
 * Gives each test a fresh DemoService whose wall and steady clocks are plain counters the test can
 * move. SetUp fixes the time zone, derives Monday noon from it, sets the clock and only then
 * creates the service and the backend on top, each step using the one before. Tests act through
 * `backend` and look at the result in `service->data`.
 */
#pragma once
// A demo service on a clock the test controls: a fixed Monday, 12:00 in
// Europe/Berlin, the week before the clocks go forward.

#include <atomic>
#include <cstdlib>

#include <gtest/gtest.h>

#include "orbisk/engine/demo.hpp"

namespace orbisk_engine::testing {

struct FakeClock {
  // Both counters are shared, so the lambdas handed to the service keep them alive and see each
  // later `advance`.
  std::shared_ptr<std::atomic<TimeMs>> now = std::make_shared<std::atomic<TimeMs>>(0);
  std::shared_ptr<std::atomic<std::int64_t>> mono = std::make_shared<std::atomic<std::int64_t>>(0);

  DemoClock clock() const {
    auto n = now;
    auto m = mono;
    return DemoClock{[n] { return n->load(); },
                     [m] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(m->load())); },
                     [n, m](std::chrono::milliseconds d) {
                       n->fetch_add(d.count());
                       m->fetch_add(d.count());
                     }};
  }
  void advance(TimeMs ms) const {
    now->fetch_add(ms);
    mono->fetch_add(ms);
  }
};

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before local_zone(), and the 1 overwrites a value set outside the test.
    setenv("TZ", "Europe/Berlin", 1);
    zone = local_zone();
    ASSERT_EQ(zone->name(), "Europe/Berlin");
    monday_noon = *local_to_ms(LocalDateTime{2026, 3, 23, 12, 0, 0, 0}, zone);
    // Seeded dates are relative to the clock, so it must be set before the service is created.
    fake.now->store(monday_noon);
    service = DemoService::create(fake.clock());
    backend = std::make_unique<DemoBackend>(service);
  }

  TimeMs local(int y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0) const {
    return *local_to_ms(LocalDateTime{y, mo, d, h, mi, 0, 0}, zone);
  }

  // The pointer goes into the message vector; adding a message, as sending does, may invalidate
  // it.
  const StoredMessage* stored(const std::string& id) const {
    for (const auto& s : service->data.messages) {
      if (s.message.id == id) return &s;
    }
    return nullptr;
  }

  const Folder& folder(const StartInfo& s, const std::string& box, const std::string& id) const {
    for (const auto& m : s.mailboxes) {
      if (m.id != box) continue;
      for (const auto& f : m.folders) {
        if (f.id == id) return f;
      }
    }
    // Static, so the returned reference stays valid after the call.
    static Folder none;
    return none;
  }

  std::vector<std::string> thread_ids(const std::string& box, const std::string& folder_id, ThreadQuery q = {}) {
    auto page = backend->list_threads(box, folder_id, q);
    EXPECT_TRUE(page.has_value());
    std::vector<std::string> ids;
    if (page) {
      for (const auto& t : page->threads) ids.push_back(t.id);
    }
    return ids;
  }

  // Hands out every queued news item without waiting.
  std::vector<NewsEvent> drain_news() {
    std::vector<NewsEvent> out;
    // The cap ends the loop even if news kept coming.
    for (int i = 0; i < 1000; ++i) {
      auto n = backend->news(0);
      // Stops on a failed call as well as on a successful one that has no item.
      if (!n || !n->has_value()) break;
      out.push_back(**n);
    }
    return out;
  }

  FakeClock fake;
  Zone zone = nullptr;
  TimeMs monday_noon = 0;
  std::shared_ptr<DemoService> service;
  std::unique_ptr<DemoBackend> backend;
};

}  // namespace orbisk_engine::testing
