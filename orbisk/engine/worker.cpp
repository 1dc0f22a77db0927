#include "orbisk/engine/worker.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "shared/platform/log.hpp"

namespace orbisk_engine {

namespace {

auto logger() { return platform::log::get("orbisk_engine::worker"); }

// The jobs receiver, shared by the workers only. A waiting worker holds the
// mutex while it blocks for the next job; the others queue on the mutex. It
// is never held while a job runs.
struct SharedJobs {
  explicit SharedJobs(platform::Receiver<Job> r) : receiver(std::move(r)) {}
  std::mutex lock;
  platform::Receiver<Job> receiver;
};

// The repaint callback must not take a worker down: a closed window or a
// throwing callback is only logged.
void call_repaint(const std::shared_ptr<RepaintCallback>& repaint) {
  if (!repaint || !*repaint) return;
  try {
    (*repaint)();
  } catch (const std::exception& e) {
    logger()->error("orbisk: repaint failed: {}", e.what());
  } catch (...) {
    logger()->error("orbisk: repaint failed");
  }
}

void call_keep(Job::Keep& keep, std::optional<WorkerEvent> event) {
  if (!keep) return;
  auto hook = std::move(keep);
  keep = nullptr;
  try {
    hook(std::move(event));
  } catch (...) {
    logger()->error("orbisk: keeping the work of a job failed");
  }
}

void worker_loop(std::unique_ptr<MailBackend> backend, std::shared_ptr<SharedJobs> jobs,
                 platform::Sender<WorkerEvent> results, std::shared_ptr<std::atomic<std::uint64_t>> pending,
                 std::shared_ptr<RepaintCallback> repaint) {
  for (;;) {
    std::optional<Job> job;
    {
      std::lock_guard g(jobs->lock);
      job = jobs->receiver.recv();
    }
    if (!job) break;
    std::optional<WorkerEvent> event;
    Job::Keep keep;
    try {
      event = job->run(*backend, keep);
    } catch (const std::exception& e) {
      logger()->error("orbisk: job failed: {}", e.what());
    } catch (...) {
      logger()->error("orbisk: job failed");
    }
    job.reset();
    bool delivered = true;
    if (event) {
      if (auto back = results.try_send(std::move(*event))) {
        delivered = false;
        call_keep(keep, std::move(*back));
      }
    }
    pending->fetch_sub(1);
    if (!delivered) break;
    call_repaint(repaint);
  }
  // The last worker to leave takes the jobs receiver with it, so queued jobs
  // are destroyed unrun and later submissions fail at once.
  jobs.reset();
}

void news_loop(std::unique_ptr<MailBackend> backend, std::shared_ptr<std::atomic<bool>> stop,
               platform::Sender<NewsEvent> news, std::shared_ptr<RepaintCallback> repaint, PoolOptions options) {
  std::chrono::seconds backoff{1};
  while (!stop->load()) {
    auto answer = backend->news(options.news_wait_seconds);
    if (!answer) {
      options.sleep(std::chrono::duration_cast<std::chrono::milliseconds>(backoff));
      backoff = next_news_backoff(backoff);
      continue;
    }
    backoff = std::chrono::seconds{1};
    if (!answer->has_value()) continue;
    if (!news.send(std::move(**answer))) break;
    call_repaint(repaint);
  }
}

void name_thread(std::thread& t, const std::string& name) {
  pthread_setname_np(t.native_handle(), name.substr(0, 15).c_str());
}

}  // namespace

// ---- Job --------------------------------------------------------------------

Job::~Job() { call_keep(keep_, std::nullopt); }

Job& Job::operator=(Job&& o) noexcept {
  if (this != &o) {
    call_keep(keep_, std::nullopt);
    run_ = std::move(o.run_);
    keep_ = std::move(o.keep_);
    o.keep_ = nullptr;
  }
  return *this;
}

WorkerEvent Job::run(MailBackend& backend, Keep& keep) {
  keep = std::move(keep_);
  keep_ = nullptr;
  return run_(backend);
}

// ---- WorkerPool ---------------------------------------------------------------

std::chrono::seconds next_news_backoff(std::chrono::seconds current) {
  return std::min(current * 2, std::chrono::seconds{30});
}

std::unique_ptr<WorkerPool> WorkerPool::start(std::unique_ptr<MailBackend> backend, RepaintCallback repaint,
                                              PoolOptions options) {
  auto [job_tx, job_rx] = platform::make_channel<Job>();
  auto [result_tx, result_rx] = platform::make_channel<WorkerEvent>();
  auto [news_tx, news_rx] = platform::make_channel<NewsEvent>();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto pending = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto shared_repaint = std::make_shared<RepaintCallback>(std::move(repaint));
  auto shared_jobs = std::make_shared<SharedJobs>(std::move(job_rx));

  for (std::size_t n = 0; n < options.workers; ++n) {
    std::unique_ptr<MailBackend> instance = backend ? backend->fork() : nullptr;
    if (!instance) {
      logger()->error("orbisk: no worker thread: {}", "no backend");
      continue;
    }
    try {
      std::thread t(worker_loop, std::move(instance), shared_jobs, result_tx, pending, shared_repaint);
      name_thread(t, fmt::format("orbisk-{}", n));
      t.detach();
    } catch (const std::system_error& e) {
      logger()->error("orbisk: no worker thread: {}", e.what());
    }
  }
  shared_jobs.reset();  // from here on only the workers hold the jobs receiver

  if (!options.sleep) {
    options.sleep = [stop](std::chrono::milliseconds d) {
      // Sleep in slices so that a dropped pool lets the thread end soon.
      const auto until = std::chrono::steady_clock::now() + d;
      while (!stop->load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(100), until - std::chrono::steady_clock::now()));
      }
    };
  }
  if (backend) {
    try {
      std::thread t(news_loop, std::move(backend), stop, news_tx, shared_repaint, std::move(options));
      name_thread(t, "orbisk-news");
      t.detach();
    } catch (const std::system_error& e) {
      logger()->error("orbisk: no thread for news from Talvo: {}", e.what());
    }
  }
  return std::unique_ptr<WorkerPool>(new WorkerPool(std::move(job_tx), std::move(result_rx), std::move(news_rx),
                                                    std::move(stop), std::move(pending)));
}

WorkerPool::~WorkerPool() {
  stop_->store(true);
  // Workers finish what is queued; results nobody takes go to the keep hooks.
  jobs_.close();
  results_.close();
  news_.close();
}

void WorkerPool::submit(Job job) {
  pending_->fetch_add(1);
  if (auto back = jobs_.try_send(std::move(job))) {
    pending_->fetch_sub(1);
    // `back` is destroyed unrun here, which calls its keep hook.
  }
}

std::optional<WorkerEvent> WorkerPool::try_result() {
  auto e = results_.try_recv();
  if (!e) return std::nullopt;
  return std::move(*e);
}

std::optional<NewsEvent> WorkerPool::try_news() {
  auto e = news_.try_recv();
  if (!e) return std::nullopt;
  return std::move(*e);
}

std::vector<WorkerEvent> WorkerPool::drain_until_idle(std::chrono::milliseconds limit) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + limit;
  std::vector<WorkerEvent> out;
  while (pending_->load() != 0) {
    const auto now = clock::now();
    if (now >= deadline) break;
    const auto step = std::min<clock::duration>(std::chrono::milliseconds(20), deadline - now);
    if (auto e = results_.recv_for(step)) out.push_back(std::move(*e));
  }
  while (auto e = results_.try_recv()) out.push_back(std::move(*e));
  return out;
}

// ---- files --------------------------------------------------------------------

std::expected<Bytes, std::string> read_file_for_upload(const std::string& path, std::uint64_t limit) {
  // Non-blocking, so that opening a FIFO or device never waits for a writer;
  // only a regular file is read, in blocking mode again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st{};
  if (::fstat(fd, &st) != 0) return std::unexpected(std::string(std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) return std::unexpected(std::string(std::strerror(EISDIR)));
  if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  const auto too_large = [&] {
    return std::unexpected(fmt::format("Diese Datei ist größer als {} MB.", limit / (1024 * 1024)));
  };
  if (static_cast<std::uint64_t>(st.st_size) > limit) return too_large();
  Bytes data(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == data.size()) {
      // The file may have grown since fstat; read on, but never past the limit.
      if (data.size() >= limit + 1) break;
      data.resize(std::min<std::uint64_t>(limit + 1, data.size() + 65536));
    }
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string(std::strerror(errno)));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  if (data.size() > limit) return too_large();
  return data;
}

}  // namespace orbisk_engine
