#pragma once
// A multi-producer channel: any number of Senders (copy one per thread),
// one Receiver. Background work answers the main thread through it.
//
// The channel is closed when every Sender is gone, or when either side calls
// close(). Values sent before that are still received; afterwards the
// receive calls report Closed and send() refuses. One mutex guards the
// queue; it is never held while user code runs other than T's move.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

enum class RecvError {
  Empty,   // nothing there now, or nothing arrived in time
  Closed,  // nothing there and nothing will come
};

namespace detail {

template <class T>
struct ChannelState {
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<T> queue;
  std::size_t senders = 0;
  bool closed = false;          // close() was called
  bool receiver_gone = false;

  bool finished() const { return closed || senders == 0; }
};

}  // namespace detail

template <class T>
class Receiver;

template <class T>
class Sender {
 public:
  Sender(const Sender& other) : state_(other.state_) { attach(); }
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() { detach(); }

  // Queues `value`; false (and the value dropped) when the channel is closed
  // or the receiver is gone.
  bool send(T value) { return !try_send(std::move(value)).has_value(); }

  // Like send, but a refused value comes back to the caller instead of being
  // dropped, for values that must not be lost silently.
  std::optional<T> try_send(T value) {
    if (!state_) return std::optional<T>(std::move(value));
    {
      std::lock_guard g(state_->lock);
      if (state_->closed || state_->receiver_gone) return std::optional<T>(std::move(value));
      state_->queue.push_back(std::move(value));
    }
    state_->arrived.notify_one();
    return std::nullopt;
  }

  // Closes the channel for every sender.
  void close() {
    if (!state_) return;
    {
      std::lock_guard g(state_->lock);
      state_->closed = true;
    }
    state_->arrived.notify_all();
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel();
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
    attach();
  }
  void attach() {
    if (!state_) return;
    std::lock_guard g(state_->lock);
    ++state_->senders;
  }
  void detach() {
    if (!state_) return;
    bool last;
    {
      std::lock_guard g(state_->lock);
      last = --state_->senders == 0;
    }
    if (last) state_->arrived.notify_all();
    state_.reset();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      leave();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { leave(); }

  // Waits for the next value; none once the channel is closed and drained.
  std::optional<T> recv() {
    std::unique_lock g(state_->lock);
    state_->arrived.wait(g, [&] { return !state_->queue.empty() || state_->finished(); });
    if (state_->queue.empty()) return std::nullopt;
    return take();
  }

  // The next value if one is there now.
  std::expected<T, RecvError> try_recv() {
    std::lock_guard g(state_->lock);
    return take_or_error();
  }

  // Waits at most `timeout` for the next value. A timeout longer than the
  // clock can count (e.g. hours::max()) waits without a deadline instead of
  // overflowing into one in the past.
  template <class Rep, class Period>
  std::expected<T, RecvError> recv_for(std::chrono::duration<Rep, Period> timeout) {
    using Seconds = std::chrono::duration<double>;
    const auto now = std::chrono::steady_clock::now();
    if (Seconds(timeout) < Seconds(std::chrono::steady_clock::time_point::max() - now))
      return recv_until(now + std::chrono::ceil<std::chrono::steady_clock::duration>(timeout));
    std::unique_lock g(state_->lock);
    state_->arrived.wait(g, [&] { return !state_->queue.empty() || state_->finished(); });
    return take_or_error();
  }

  // Waits until `deadline` for the next value.
  template <class Clock, class Duration>
  std::expected<T, RecvError> recv_until(std::chrono::time_point<Clock, Duration> deadline) {
    std::unique_lock g(state_->lock);
    state_->arrived.wait_until(g, deadline,
                               [&] { return !state_->queue.empty() || state_->finished(); });
    return take_or_error();
  }

  // Closes the channel: senders are refused from now on; what is queued can
  // still be received.
  void close() {
    {
      std::lock_guard g(state_->lock);
      state_->closed = true;
    }
    // A receive waiting on another thread must see the close too.
    state_->arrived.notify_all();
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel();
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  T take() {
    T value = std::move(state_->queue.front());
    state_->queue.pop_front();
    return value;
  }
  std::expected<T, RecvError> take_or_error() {
    if (!state_->queue.empty()) return take();
    return std::unexpected(state_->finished() ? RecvError::Closed : RecvError::Empty);
  }
  void leave() {
    if (!state_) return;
    std::deque<T> dropped;  // destroyed outside the lock
    {
      std::lock_guard g(state_->lock);
      state_->receiver_gone = true;
      dropped.swap(state_->queue);
    }
    state_.reset();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// A new open channel with one sender and its receiver.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  Sender<T> sender(state);
  Receiver<T> receiver(std::move(state));
  return {std::move(sender), std::move(receiver)};
}

}  // namespace platform
