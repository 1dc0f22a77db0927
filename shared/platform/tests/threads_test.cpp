/*
 * Starts threads through start_thread and checks the name and stack size seen from inside, that an
 * exception does not leave the thread, and that the handle joins on destruction and hands over
 * ownership when moved.
 */
#include "shared/platform/threads.hpp"

#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

std::string name_inside(const std::string& requested) {
  std::string seen;
  // The thread writes to seen by reference, so the join has to come before the function reads and
  // returns it.
  auto t = platform::start_thread({.name = requested}, [&] { seen = platform::current_thread_name(); });
  EXPECT_TRUE(t.has_value());
  t->join();
  return seen;
}

TEST(Threads, NamesAreSetAndCutToTheSystemLimit) {
  EXPECT_EQ(name_inside("talvo-konto"), "talvo-konto");
  // Linux keeps 15 bytes of a name plus the closing NUL, so these 22 bytes end after the w.
  EXPECT_EQ(name_inside("orbisk-engine-worker-7"), "orbisk-engine-w");
  // "ü" takes bytes 15 and 16; cutting after byte 15 would split it.
  EXPECT_EQ(name_inside("talvo-anmeldenü"), "talvo-anmelden");
}

TEST(Threads, LargeStackOnRequest) {
  constexpr std::size_t want = 64u << 20;
  std::size_t got = 0;
  auto t = platform::start_thread({.name = "big-stack", .stack_size = want}, [&] {
    pthread_attr_t attr;
    // A failed ASSERT leaves only the lambda; got then stays 0 and the check after the join fails
    // too.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &got);
    pthread_attr_destroy(&attr);
  });
  ASSERT_TRUE(t.has_value());
  t->join();
  EXPECT_GE(got, want);
}

TEST(Threads, HandleJoinsWhenItEndsAndExceptionsStayInTheThread) {
  std::atomic<int> done{0};
  {
    auto t = platform::start_thread({.name = "thrower"}, [&] {
      done = 1;
      throw std::runtime_error("boom");
    });
    ASSERT_TRUE(t.has_value());
    // Holds even if the function has already ended, as ending is not joining.
    EXPECT_TRUE(t->joinable());
  }
  EXPECT_EQ(done, 1) << "the handle's end waited for the thread";

  auto t = platform::start_thread({}, [] {});
  ASSERT_TRUE(t.has_value());
  platform::Thread moved = std::move(*t);
  EXPECT_FALSE(t->joinable());
  EXPECT_TRUE(moved.joinable());
  moved.join();
  EXPECT_FALSE(moved.joinable());
}

}  // namespace
