/*
 * Drives the worker pool with small fake backends and checks the size-limited file reader. A test
 * submits jobs, which run on worker threads against a backend, and collects the resulting events
 * with drain_until_idle, or news with try_news. Counters, gates and recorded sleeps are shared by
 * shared_ptr, so that forked backends and threads still running reach the same objects as the
 * test. Effects that other threads bring about later are awaited with eventually instead of being
 * compared at once.
 */
#include "orbisk/engine/worker.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <fstream>
#include <set>
#include <thread>

#include "orbisk/engine/tests/fake_backend.hpp"

namespace orbisk_engine {
namespace {

using namespace std::chrono_literals;

// Waits (bounded) until `done` holds; for conditions other threads bring about.
template <class F>
bool eventually(F done) {
  // 1000 rounds of 10 ms give about ten seconds. The condition is evaluated once more after the
  // loop, so it must stay true when asked again after a success.
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(10ms);
  return done();
}

// Forks share one counter, so the total covers start calls on whichever backend a job happens to
// run on.
class CountingBackend : public testing::NullBackend {
 public:
  explicit CountingBackend(std::shared_ptr<std::atomic<int>> calls) : calls_(std::move(calls)) {}
  std::unique_ptr<MailBackend> fork() override { return std::make_unique<CountingBackend>(calls_); }
  BackendResult<StartInfo> start() override {
    calls_->fetch_add(1);
    StartInfo s;
    s.user.name = "demo";
    return s;
  }
  BackendResult<std::optional<NewsEvent>> news(std::uint32_t) override {
    // The pause keeps a caller that asks for news again right away from spinning.
    std::this_thread::sleep_for(5ms);
    return std::optional<NewsEvent>{};
  }

 private:
  std::shared_ptr<std::atomic<int>> calls_;
};

// The tag comes back in the event's passthrough field and tells which job an event belongs to. A
// failing start() would travel inside the event as its result.
Job start_job(std::string tag) {
  return Job([tag = std::move(tag)](MailBackend& b) -> WorkerEvent {
    return events::StartLoaded{tag, b.start()};
  });
}

TEST(WorkerPool, ThousandJobsGiveOneEventEach) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto repaints = std::make_shared<std::atomic<int>>(0);
  auto pool = WorkerPool::start(std::make_unique<CountingBackend>(calls), [repaints] { repaints->fetch_add(1); });
  std::vector<std::thread> submitters;
  std::mutex m;
  for (int t = 0; t < 4; ++t) {
    submitters.emplace_back([&, t] {
      for (int i = 0; i < 250; ++i) {
        std::lock_guard g(m);  // the pool handle belongs to one thread at a time
        // The tags run from 0 to 999 without repeats (t = 3, i = 249 gives 999), so 1000 distinct
        // tags among 1000 events show that no job was lost or answered twice.
        pool->submit(start_job(std::to_string(t * 250 + i)));
      }
    });
  }
  for (auto& s : submitters) s.join();
  auto events = pool->drain_until_idle(60s);
  EXPECT_EQ(pool->pending(), 0u);
  ASSERT_EQ(events.size(), 1000u);
  std::set<std::string> tags;
  for (auto& e : events) {
    auto& s = std::get<events::StartLoaded>(e);
    ASSERT_TRUE(s.result.has_value());
    tags.insert(s.passthrough);
  }
  EXPECT_EQ(tags.size(), 1000u);
  EXPECT_EQ(calls->load(), 1000);
  // Repaint calls may trail the events already drained, so this count is awaited.
  EXPECT_TRUE(eventually([&] { return repaints->load() == 1000; }));
}

TEST(WorkerPool, FailingJobStillYieldsOneEvent) {
  auto pool = WorkerPool::start(std::make_unique<testing::NullBackend>(), nullptr);
  // The failure is carried as the event's result, so a failed operation counts as a delivered job
  // like a successful one.
  pool->submit(Job([](MailBackend& b) -> WorkerEvent { return events::DraftLoaded{b.load_draft("x")}; }));
  auto events = pool->drain_until_idle(30s);
  ASSERT_EQ(events.size(), 1u);
  const auto& loaded = std::get<events::DraftLoaded>(events[0]);
  EXPECT_EQ(loaded.result.error().kind, BackendErrorKind::NotFound);
  EXPECT_EQ(pool->pending(), 0u);
}

TEST(WorkerPool, WithoutWorkersASubmissionFailsAtOnce) {
  PoolOptions options;
  options.workers = 0;
  auto pool = WorkerPool::start(std::make_unique<testing::NullBackend>(), nullptr, options);
  bool kept = false;
  bool ran = false;
  // The locals are captured by reference and read right after submit, without waiting. That works
  // only because the keep hook is called, with an empty optional, before submit returns.
  pool->submit(Job([&](MailBackend&) -> WorkerEvent { ran = true; return events::MailboxConnected{}; },
                   [&](std::optional<WorkerEvent> e) { kept = !e.has_value(); }));
  EXPECT_TRUE(kept);
  EXPECT_FALSE(ran);
  EXPECT_EQ(pool->pending(), 0u);
}

// Blocks every operation until the test opens the gate.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  void wait() {
    std::unique_lock g(m);
    // The predicate covers both spurious wake-ups and a release that came before the wait began.
    cv.wait(g, [&] { return open; });
  }
  void release() {
    {
      // Setting the flag under the mutex keeps a waiter from missing the notification between its
      // check and its sleep.
      std::lock_guard g(m);
      open = true;
    }
    // Several workers may be blocked here, and the gate does not close again, so all are woken.
    cv.notify_all();
  }
};

class GatedBackend : public testing::NullBackend {
 public:
  explicit GatedBackend(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  std::unique_ptr<MailBackend> fork() override { return std::make_unique<GatedBackend>(gate_); }
  BackendResult<void> send(const Draft&, const std::string&) override {
    gate_->wait();
    return {};
  }

 private:
  std::shared_ptr<Gate> gate_;
};

TEST(WorkerPool, JobsLeftAtExitAreKeptNotLost) {
  // Gate and counters are held by shared_ptr because workers go on using them after the pool
  // handle is destroyed.
  auto gate = std::make_shared<Gate>();
  auto ran = std::make_shared<std::atomic<int>>(0);
  auto kept = std::make_shared<std::atomic<int>>(0);
  auto undelivered = std::make_shared<std::atomic<int>>(0);
  {
    auto pool = WorkerPool::start(std::make_unique<GatedBackend>(gate), nullptr);
    for (int i = 0; i < 8; ++i) {
      pool->submit(Job(
          [ran](MailBackend& b) -> WorkerEvent {
            ran->fetch_add(1);
            return events::Sent{{}, "d", "c", b.send({}, "c")};
          },
          [kept, undelivered](std::optional<WorkerEvent> e) {
            // Never run, or run with nobody left to take the result.
            (e ? undelivered : kept)->fetch_add(1);
          }));
    }
    // The drain gives up while the sends hang.
    EXPECT_TRUE(pool->drain_until_idle(50ms).empty());
    // Jobs that are running count as pending just like queued ones.
    EXPECT_EQ(pool->pending(), 8u);
  }
  // Opening the gate only now means the running jobs finish with no one left to receive their
  // events. It also requires that destroying the pool does not wait for the hanging sends.
  gate->release();
  // Each worker finishes what it runs, fails to deliver, and ends; what is
  // still queued is destroyed unrun and handed to its keep hook.
  EXPECT_TRUE(eventually([&] { return ran->load() + kept->load() == 8 && undelivered->load() == ran->load(); }));
  // With eight jobs in total, at least five kept means that no more than three had started.
  EXPECT_GE(kept->load(), 5);
}

TEST(WorkerPool, ThrowingRepaintDoesNotEndWorkers) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto pool = WorkerPool::start(std::make_unique<CountingBackend>(calls),
                                [] { throw std::runtime_error("window closed"); });
  for (int i = 0; i < 20; ++i) pool->submit(start_job("x"));
  EXPECT_EQ(pool->drain_until_idle(30s).size(), 20u);
}

class FlakyNews : public testing::NullBackend {
 public:
  explicit FlakyNews(std::shared_ptr<std::atomic<int>> calls) : calls_(std::move(calls)) {}
  // Forks are plain null backends, so only the object given to the pool advances the scripted news
  // sequence.
  std::unique_ptr<MailBackend> fork() override { return std::make_unique<testing::NullBackend>(); }
  BackendResult<std::optional<NewsEvent>> news(std::uint32_t wait) override {
    EXPECT_EQ(wait, 25u);
    // Calls 0 to 6 fail, 7 succeeds without news, 8 fails again, 9 delivers an event, and later
    // calls return nothing after a short pause.
    const int n = calls_->fetch_add(1);
    if (n < 7) return backend_fail(BackendError::unavailable("down"));
    if (n == 7) return std::optional<NewsEvent>{};   // nothing new resets the back-off
    if (n == 8) return backend_fail(BackendError::unavailable("down"));
    if (n == 9) return std::optional<NewsEvent>{NewsEvent{NewsKind::NewMail, "p1", "a@b", "Hallo", "t1"}};
    std::this_thread::sleep_for(5ms);
    return std::optional<NewsEvent>{};
  }

 private:
  std::shared_ptr<std::atomic<int>> calls_;
};

TEST(WorkerPool, NewsBacksOffAndDelivers) {
  // Doubling 16 s would give 32 s, so the 30 s ceiling applies, and from there the value stays.
  EXPECT_EQ(next_news_backoff(16s), 30s);
  EXPECT_EQ(next_news_backoff(30s), 30s);
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto sleeps = std::make_shared<std::vector<std::int64_t>>();
  auto sleeps_lock = std::make_shared<std::mutex>();
  PoolOptions options;
  // Recording the delay instead of sleeping lets minutes of back-off pass at once. The lock is
  // needed because this runs on a pool thread while the test reads the list.
  options.sleep = [sleeps, sleeps_lock](std::chrono::milliseconds d) {
    std::lock_guard g(*sleeps_lock);
    sleeps->push_back(d.count() / 1000);
  };
  auto pool = WorkerPool::start(std::make_unique<FlakyNews>(calls), nullptr, options);
  std::optional<NewsEvent> got;
  EXPECT_TRUE(eventually([&] {
    // The event is kept across polls because eventually asks again after success, when try_news
    // may have nothing more to give.
    if (!got) got = pool->try_news();
    return got.has_value();
  }));
  EXPECT_EQ(got->postfach_id, "p1");
  EXPECT_EQ(got->faden_id, "t1");
  std::lock_guard g(*sleeps_lock);
  // Seven failures give 1 to 16 and then 30 twice. The empty answer resets the delay, so the next
  // failure starts at 1 again, and no later call fails.
  EXPECT_EQ(*sleeps, (std::vector<std::int64_t>{1, 2, 4, 8, 16, 30, 30, 1}));
}

TEST(WorkerFiles, UploadChecksTheSizeFirst) {
  const std::string path = ::testing::TempDir() + "orbisk_upload_test.bin";
  {
    std::ofstream f(path, std::ios::binary);
    f << std::string(1000, 'x');
  }
  // The limit is inclusive: 1000 bytes pass with a limit of 1000 and fail with 999.
  auto ok = read_file_for_upload(path, 1000);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), 1000u);
  auto big = read_file_for_upload(path, 999);
  ASSERT_FALSE(big);
  // The message states the limit in whole megabytes, so 999 bytes read as 0.
  EXPECT_EQ(big.error(), "Diese Datei ist größer als 0 MB.");
  EXPECT_FALSE(read_file_for_upload(path + ".missing", 1000));
  // An endless device and a directory are refused even with a limit of 1 GiB.
  EXPECT_FALSE(read_file_for_upload("/dev/zero", 1u << 30));
  EXPECT_FALSE(read_file_for_upload("/tmp", 1u << 30));
  // A FIFO nobody writes to is refused at once instead of blocking the worker.
  const std::string fifo = path + ".fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(read_file_for_upload(fifo, 1000));
  std::remove(fifo.c_str());
  std::remove(path.c_str());
}

}  // namespace
}  // namespace orbisk_engine
