/*
 * Exercises the channel from both ends, mostly with real threads: values go in through copyable
 * senders and come out of one receiver in order. The tests pin down when a receive ends, namely on
 * a value, on a timeout, on an explicit close or when the last sender is gone, and what a sender
 * learns once nobody can receive. Queued values outlive a sender's close but not the receiver. The
 * sleeps only give the other thread time to block; the long timeouts are upper bounds that a
 * passing run does not reach.
 */
#include "shared/platform/channel.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::RecvError;

namespace {

TEST(Channel, ManyProducersDeliverEverythingInPerSenderOrder) {
  auto [tx, rx] = platform::make_channel<std::pair<int, int>>();
  constexpr int producers = 4, each = 2000;
  std::vector<std::thread> threads;
  // Each thread owns a copy of the sender, which goes away with the thread's lambda. The original
  // has to go as well, or the receive loop below would never see the end.
  for (int p = 0; p < producers; ++p)
    threads.emplace_back([p, tx = tx] mutable {
      for (int i = 0; i < each; ++i) EXPECT_TRUE(tx.send({p, i}));
    });
  { auto drop = std::move(tx); }  // only the threads' copies remain
  // Holds the next number expected from each producer. Values of different producers may
  // interleave freely, but each producer's own must arrive as 0, 1, 2 and so on.
  std::vector<int> next(producers, 0);
  int total = 0;
  while (auto v = rx.recv()) {
    EXPECT_EQ(v->second, next[v->first]++) << "producer " << v->first;
    ++total;
  }
  EXPECT_EQ(total, producers * each) << "recv ended only after the last sender went";
  for (auto& t : threads) t.join();
  EXPECT_EQ(rx.try_recv().error(), RecvError::Closed);
}

TEST(Channel, TryAndTimedReceiveTellEmptyFromClosed) {
  auto [tx, rx] = platform::make_channel<std::unique_ptr<std::string>>();
  EXPECT_EQ(rx.try_recv().error(), RecvError::Empty);
  EXPECT_EQ(rx.recv_for(5ms).error(), RecvError::Empty);
  ASSERT_TRUE(tx.send(std::make_unique<std::string>("job done")));
  auto got = rx.recv_for(1s);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(**got, "job done");

  std::thread late([tx = std::move(tx)] mutable {
    std::this_thread::sleep_for(20ms);
    tx.send(std::make_unique<std::string>("late"));
  });
  auto waited = rx.recv_for(60s);
  ASSERT_TRUE(waited.has_value()) << "a timed receive wakes for a value";
  EXPECT_EQ(**waited, "late");
  late.join();
  // The sender lived in the joined thread's lambda, so it is gone by now and the queue is empty.
  EXPECT_EQ(rx.recv_for(60s).error(), RecvError::Closed) << "wakes at once when closed";
}

TEST(Channel, TimedReceiveWithAnEndlessTimeoutWaitsInsteadOfOverflowing) {
  auto [tx, rx] = platform::make_channel<int>();
  std::thread worker([tx = std::move(tx)] mutable {
    std::this_thread::sleep_for(100ms);
    tx.send(7);
  });
  // This many hours do not fit a 64-bit count of nanoseconds, so a deadline computed plainly as
  // now plus timeout would wrap into the past and end the wait before the worker sends.
  auto got = rx.recv_for(std::chrono::hours::max());
  ASSERT_TRUE(got.has_value()) << "returned before the value came";
  EXPECT_EQ(*got, 7);
  EXPECT_EQ(rx.recv_for(std::chrono::nanoseconds::max()).error(), RecvError::Closed);
  worker.join();
}

TEST(Channel, ExplicitCloseKeepsQueuedValues) {
  auto [tx, rx] = platform::make_channel<int>();
  auto tx2 = tx;
  tx.send(1);
  tx2.send(2);
  tx2.close();
  EXPECT_FALSE(tx.send(3)) << "closing is for every sender";
  EXPECT_EQ(rx.recv(), 1);
  EXPECT_EQ(rx.try_recv().value(), 2);
  // Both sender objects still exist here, so the end comes from the close, after the two queued
  // values were handed out.
  EXPECT_EQ(rx.recv(), std::nullopt);

  auto [tx3, rx3] = platform::make_channel<int>();
  rx3.close();
  EXPECT_FALSE(tx3.send(1));
  EXPECT_EQ(rx3.try_recv().error(), RecvError::Closed);
}

TEST(Channel, ReceiverCloseWakesAReceiveWaitingOnAnotherThread) {
  auto [tx, rx] = platform::make_channel<int>();
  std::atomic<bool> woke{false};
  std::thread waiter([&, &rx = rx] {
    EXPECT_EQ(rx.recv(), std::nullopt);
    woke = true;
  });
  std::this_thread::sleep_for(50ms);
  rx.close();
  // The sender stays alive: only the close can end the wait. Give it time,
  // then end the wait the other way so a failure does not hang the suite.
  for (int i = 0; i < 1000 && !woke; ++i) std::this_thread::sleep_for(10ms);
  // A non-fatal check, so the test goes on to drop the sender and join; leaving with a joinable
  // std::thread would terminate the program.
  EXPECT_TRUE(woke) << "the close did not wake the waiting receive";
  { auto gone = std::move(tx); }
  waiter.join();
}

TEST(Channel, BlockedReceiverWakesWhenTheLastSenderGoes) {
  auto [tx, rx] = platform::make_channel<int>();
  std::thread worker([tx = std::move(tx)] { std::this_thread::sleep_for(10ms); });
  EXPECT_EQ(rx.recv(), std::nullopt);
  worker.join();
}

TEST(Channel, SendFailsOnceTheReceiverIsGone) {
  auto [tx, rx] = platform::make_channel<std::shared_ptr<int>>();
  auto payload = std::make_shared<int>(5);
  tx.send(payload);
  { auto gone = std::move(rx); }
  // The queued copy had raised the count to 2.
  EXPECT_EQ(payload.use_count(), 1) << "queued values are dropped with the receiver";
  EXPECT_FALSE(tx.send(payload));
}

TEST(Channel, TrySendHandsARefusedValueBack) {
  auto [tx, rx] = platform::make_channel<std::unique_ptr<int>>();
  // The result is the reverse of send(): an empty optional means the value was taken, a filled one
  // carries the refused value.
  EXPECT_FALSE(tx.try_send(std::make_unique<int>(1)).has_value()) << "queued";
  EXPECT_EQ(*rx.recv().value(), 1);
  rx.close();
  auto back = tx.try_send(std::make_unique<int>(2));
  ASSERT_TRUE(back.has_value());
  ASSERT_NE(*back, nullptr);
  EXPECT_EQ(**back, 2) << "the caller gets its value back";
  { auto gone = std::move(rx); }
  auto again = tx.try_send(std::make_unique<int>(3));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(**again, 3);
}

}  // namespace
