#pragma once
// Threads with a name the system shows (top, gdb, /proc) and, on request, a
// larger stack than the default. Errors are logged under "platform::threads".

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "shared/platform/error.hpp"

namespace platform {

// What threads write at the same time belongs on cache lines of its own:
// a line two processors write in turn costs each of them a miss.
inline constexpr std::size_t kCacheLine = 64;

struct ThreadOptions {
  // Shown by the system; cut to its limit of 15 bytes, never inside a
  // UTF-8 character.
  std::string name;
  // Bytes of stack; 0 keeps the system's default. Rounded up to whole pages
  // and to the system's minimum.
  std::size_t stack_size = 0;
};

// A running thread. Like std::jthread, ending a joinable Thread waits for it.
class Thread {
 public:
  Thread() = default;
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread();

  bool joinable() const { return joinable_; }
  // Waits for the thread to end.
  void join();
  // Lets the thread run on its own; it must not outlive what it uses.
  void detach();

 private:
  friend Result<Thread> start_thread(ThreadOptions, std::function<void()>);
  pthread_t handle_{};
  bool joinable_ = false;
};

// Starts `body` on a new thread. An exception escaping `body` is logged and
// ends that thread only.
Result<Thread> start_thread(ThreadOptions options, std::function<void()> body);

// Test seam: the calling thread's name as the system has it, which only a
// debugger or ps would show otherwise.
std::string current_thread_name();

}  // namespace platform
