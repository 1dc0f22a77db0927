/*
 * Wraps a pthread in a movable handle that joins when destroyed. The starter packs name and body
 * into a heap block and hands it to the new thread, which names itself, runs the body and frees
 * the block. The joinable flag alone decides whether a handle still has a thread to wait for, so
 * moving, joining and detaching each clear it.
 */
#include "shared/platform/threads.hpp"

#include <limits.h>
#include <unistd.h>

#include <exception>
#include <memory>

#include "shared/platform/log.hpp"
#include "shared/platform/sys_error.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/platform/wording.hpp"

namespace platform {
namespace {

auto logger() {
  static auto l = log::get("platform::threads");
  return l;
}

// The kernel keeps 15 bytes of a thread name plus the terminating zero.
std::string system_name(std::string_view name) {
  constexpr std::size_t limit = 15;
  if (name.size() <= limit) return std::string(name);
  // Fourteen ASCII bytes and a two-byte letter are cut to 14, not 15.
  return std::string(name.substr(0, char_boundary_at_or_before(name, limit)));
}

struct Start {
  std::string name;
  std::function<void()> body;
};

void* run(void* arg) {
  // Owning the block from the first line frees it however the body ends.
  std::unique_ptr<Start> start(static_cast<Start*>(arg));
  if (!start->name.empty()) pthread_setname_np(pthread_self(), start->name.c_str());
  // An exception leaving a thread's entry function would end the whole process.
  try {
    start->body();
  } catch (const std::exception& e) {
    logger()->error("platform: thread {} ended with an exception: {}", start->name, e.what());
  } catch (...) {
    logger()->error("platform: thread {} ended with an exception", start->name);
  }
  return nullptr;
}

}  // namespace

Thread::Thread(Thread&& other) noexcept : handle_(other.handle_), joinable_(other.joinable_) {
  other.joinable_ = false;
}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // The thread held so far is waited for first; overwriting its handle would leave nothing to
    // join it by.
    join();
    handle_ = other.handle_;
    joinable_ = other.joinable_;
    other.joinable_ = false;
  }
  return *this;
}

Thread::~Thread() { join(); }

void Thread::join() {
  if (!joinable_) return;
  joinable_ = false;
  if (pthread_equal(handle_, pthread_self())) {
    // Joining oneself would deadlock; the thread is ending its own handle.
    pthread_detach(handle_);
    return;
  }
  pthread_join(handle_, nullptr);
}

void Thread::detach() {
  if (!joinable_) return;
  joinable_ = false;
  pthread_detach(handle_);
}

Result<Thread> start_thread(ThreadOptions options, std::function<void()> body) {
  const std::string sentence(worded("Couldn't start a background task."));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (options.stack_size > 0) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t size = std::max<std::size_t>(options.stack_size, PTHREAD_STACK_MIN);
    // With 4096-byte pages, 100000 becomes 25 pages, 102400 bytes.
    size = (size + page - 1) / page * page;
    if (int rc = pthread_attr_setstacksize(&attr, size); rc != 0) {
      pthread_attr_destroy(&attr);
      logger()->error("platform: stack size {} refused: {}", size, detail::errno_text(rc));
      return fail(ErrorKind::Invalid, sentence);
    }
  }
  auto start = std::make_unique<Start>(Start{system_name(options.name), std::move(body)});
  Thread thread;
  int rc = pthread_create(&thread.handle_, &attr, run, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    logger()->error("platform: couldn't start thread {}: {}", options.name, detail::errno_text(rc));
    return fail(detail::kind_of_errno(rc), sentence);
  }
  // Released only after success, so a failed start still frees the block. The thread may have
  // finished and freed it by now; the pointer is dropped without being read.
  start.release();  // the thread owns it now
  thread.joinable_ = true;
  return thread;
}

std::string current_thread_name() {
  char buf[64] = {};
  if (pthread_getname_np(pthread_self(), buf, sizeof buf) != 0) return {};
  return buf;
}

}  // namespace platform
