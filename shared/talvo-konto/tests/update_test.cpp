/*
 * Exercises the update check from its parsers up to the worker thread. Version and feed texts run
 * through tables, poll is fed by a channel the test holds itself, and the start tests let a real
 * worker fetch from a fake HTTP service. Answers stay stored per feed URL for the whole process,
 * so a test that expects a fetch needs a URL that no earlier test asked for. The switch-off
 * variable is set or cleared explicitly before each start.
 */
#include "shared/talvo-konto/update.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto {
namespace {

TEST(UpdateVersion, Parsing) {
  struct Row {
    std::string text;
    std::optional<Version> expected;
  };
  // 4294967295 is the largest value a 32-bit part holds; one more refuses the whole text. Leading
  // zeros are read as decimal, so 07.08 gives 7 and 8.
  const Row rows[] = {
      {"2026.11.28", Version{2026, 11, 28, 0}},
      {" 2026.11 ", Version{2026, 11, 0, 0}},
      {"1.2.3.4", Version{1, 2, 3, 4}},
      {"07.08", Version{7, 8, 0, 0}},
      {"4294967295.0", Version{4294967295u, 0, 0, 0}},
      {"4294967296.0", std::nullopt},
      {"7", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1..2", std::nullopt},
      {"1.2.", std::nullopt},
      {"1.2a", std::nullopt},
      {"", std::nullopt},
      {"-1.2", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(parse_version(row.text), row.expected) << row.text;
  // Missing parts count as 0, so both texts become {2026, 11, 0, 0}.
  EXPECT_EQ(parse_version("2026.11"), parse_version("2026.11.0.0"));
}

TEST(UpdateVersion, Feed) {
  struct Row {
    std::string feed;
    std::optional<std::string> expected;
  };
  // The result is the text as the feed writes it, so 2026.12.01 keeps its zero. A closing angle
  // bracket is no separator, which leaves the element form without digits to read. The bytes E2 80
  // 83 are an em space, skipped like other white space.
  const Row rows[] = {
      {R"(<update fassung="2026.12.01" url="x"/>)", "2026.12.01"},
      {R"({"fassung": "2026.12.1", "fassung2": "9.9"})", "2026.12.1"},
      {"fassung = '1.2.3'", "1.2.3"},
      {"fassung\xE2\x80\x83:\t\n 3.4", "3.4"},
      {"<fassung>2026.12.1</fassung>", std::nullopt},
      {"fassung: 7", std::nullopt},
      {"fassung=1.2.3.4.5", std::nullopt},
      {"fassung=99999999999.1", std::nullopt},
      {"Fassung=1.2", std::nullopt},
      {"no version here", std::nullopt},
      {"fassung=1.2x", "1.2"},
  };
  for (const auto& row : rows) EXPECT_EQ(parse_feed_version(row.feed), row.expected) << row.feed;
}

TEST(UpdateCheckPoll, Table) {
  struct Row {
    std::string own;
    std::optional<std::string> fetched;
    bool banner;
  };
  // Parts compare from the left: 2026.12.1 beats 2026.11.28 because 12 is greater than 11, and the
  // third part is never reached.
  const Row rows[] = {
      {"2026.11.28", "2026.12.1", true},
      {"2026.11.28", "2026.11.28.0", false},
      {"2026.11.28", "2026.12.01", true},
      {"2026.11.28", "2025.1", false},
      {"2026.11.28", std::nullopt, false},
  };
  for (const auto& row : rows) {
    // The test keeps the sender and so plays the worker, which lets it check the state before the
    // message arrives.
    auto [sender, receiver] = platform::make_channel<UpdateMessage>();
    UpdateCheck check{std::move(receiver), row.own, std::nullopt};
    EXPECT_EQ(check.poll(), std::nullopt) << "nothing before the message";
    sender.send(row.fetched);
    // The first poll takes the message; the next two must give the same result from the stored
    // fields alone.
    for (int i = 0; i < 3; ++i) {
      auto info = check.poll();
      EXPECT_EQ(info.has_value(), row.banner) << row.own << " " << row.fetched.value_or("none");
      if (info) {
        EXPECT_EQ(*info, (UpdateInfo{row.own, *row.fetched}));
      }
    }
    EXPECT_FALSE(check.receiver.has_value()) << "the check is done after one message";
    EXPECT_EQ(check.latest, row.fetched);
  }
}

TEST(UpdateCheckPoll, WorkerThatNeverSendsKeepsWaiting) {
  auto [sender, receiver] = platform::make_channel<UpdateMessage>();
  UpdateCheck check{std::move(receiver), std::string("1.0"), std::nullopt};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(check.poll(), std::nullopt);
  { auto gone = std::move(sender); }  // the worker ends without a word
  // With the sender gone, try_recv still yields no message, so the receiver is kept and the check
  // never counts as done.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(check.poll(), std::nullopt);
  EXPECT_TRUE(check.receiver.has_value());
}

TEST(UpdateCheckStart, SwitchedOffOrNoOwnVersion) {
  {
    test::ScopedEnv off("QUENLOFT_KEINE_UPDATES", "1");
    auto check = start_update_check_thread("2026.11.28", "http://127.0.0.1:1/feed", "Lumivo/1.0.0", {});
    EXPECT_FALSE(check.receiver.has_value());
    EXPECT_EQ(check.own_version, std::nullopt);
    EXPECT_EQ(check.latest, std::nullopt);
  }
  // Cleared here so that the text dev, which is no version, is the only reason left for not
  // starting.
  test::ScopedEnv on("QUENLOFT_KEINE_UPDATES", std::nullopt);
  auto check = start_update_check_thread("dev", "http://127.0.0.1:1/feed", "Lumivo/1.0.0", {});
  EXPECT_FALSE(check.receiver.has_value());
  EXPECT_EQ(check.own_version, std::nullopt);
}

TEST(UpdateCheckStart, AgainstTheFakeFeed) {
  test::ScopedEnv on("QUENLOFT_KEINE_UPDATES", std::nullopt);
  test::FakeTalvo fake;
  fake.answer("GET", "/feed.xml", 200, R"(<?xml version="1.0"?><quenloft fassung="2026.12.1"/>)");
  // The body holds a valid newer version, so only the status 500 can make the answer none.
  fake.answer("GET", "/broken", 500, R"(fassung="2099.1")");
  struct Row {
    std::string path;
    std::optional<std::string> latest;
  };
  for (const Row& row : {Row{"/feed.xml", "2026.12.1"}, Row{"/broken", std::nullopt}}) {
    // Atomic because the worker thread increments it while this thread reads it.
    std::atomic<int> repaints{0};
    auto check = start_update_check_thread("2026.11.28", fake.base() + row.path, "Lumivo/1.0.0",
                                           [&] { ++repaints; });
    ASSERT_TRUE(check.receiver.has_value());
    // Polls as a GUI would, for about 60 seconds at most, and stops as soon as poll has dropped
    // the receiver.
    for (int i = 0; i < 6000 && check.receiver; ++i) {
      check.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(check.receiver.has_value());
    EXPECT_EQ(check.latest, row.latest);
    EXPECT_EQ(check.poll().has_value(), row.latest.has_value());
    // The worker sends first and asks for the repaint afterwards, so the count may still be 0 when
    // the message is here. Waiting also lets that call happen before the counter goes out of
    // scope.
    for (int i = 0; i < 3000 && repaints == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(repaints.load(), 1);
  }
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].header("User-Agent"), "Lumivo/1.0.0");
  EXPECT_EQ(seen[0].body, "");
}

// Every new window asks for the check; the feed is fetched once per process
// and each window gets its answer, also a window that asks after it came.
TEST(UpdateCheckStart, OneFetchForEveryWindowOfTheProcess) {
  test::ScopedEnv on("QUENLOFT_KEINE_UPDATES", std::nullopt);
  test::FakeTalvo fake;
  fake.answer("GET", "/windows.xml", 200, R"(<?xml version="1.0"?><quenloft fassung="2026.12.1"/>)");
  const auto wait = [](UpdateCheck& check) {
    for (int i = 0; i < 6000 && check.receiver; ++i) {
      check.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  std::vector<UpdateCheck> windows;
  // Depending on timing, the second and third call join the waiting list or find the answer
  // already stored; neither path starts another fetch.
  for (int i = 0; i < 3; ++i)
    windows.push_back(start_update_check_thread("2026.11.28", fake.base() + "/windows.xml", "Lumivo/1.0.0", {}));
  for (auto& w : windows) {
    wait(w);
    EXPECT_EQ(w.latest, "2026.12.1");
  }
  // The worker stores its answer before it sends it, and the windows above have received theirs,
  // so this call is served from the stored one.
  auto later = start_update_check_thread("2026.11.28", fake.base() + "/windows.xml", "Lumivo/1.0.0", {});
  wait(later);
  EXPECT_EQ(later.latest, "2026.12.1");
  EXPECT_EQ(fake.requests().size(), 1u);
}

}  // namespace
}  // namespace talvo_konto
