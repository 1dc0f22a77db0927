#pragma once
// An unbounded first-in-first-out channel with any number of senders and
// receivers. A send fails, handing the value back, once every receiving end is
// gone; a receive fails once the queue is empty and every sending end is gone
// (items already queued are still delivered).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace orbisk_engine {

namespace detail {
template <class T>
struct ChannelState {
  std::mutex lock;  // guards everything below
  std::condition_variable ready;
  std::deque<T> queue;
  std::size_t senders = 0;
  std::size_t receivers = 0;
};
}  // namespace detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {
    if (state_) {
      std::lock_guard g(state_->lock);
      ++state_->senders;
    }
  }
  Sender(const Sender& o) : Sender(o.state_) {}
  Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() { reset(); }

  // None on success; the value back when no receiver is left.
  std::optional<T> send(T value) {
    if (!state_) return std::optional<T>(std::move(value));
    {
      std::lock_guard g(state_->lock);
      if (state_->receivers == 0) return std::optional<T>(std::move(value));
      state_->queue.push_back(std::move(value));
    }
    state_->ready.notify_one();
    return std::nullopt;
  }

  void reset() {
    if (!state_) return;
    {
      std::lock_guard g(state_->lock);
      --state_->senders;
    }
    state_->ready.notify_all();
    // The queue may hold the last references to values whose destruction
    // takes other locks; it is destroyed with the state, outside our lock.
    state_.reset();
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {
    if (state_) {
      std::lock_guard g(state_->lock);
      ++state_->receivers;
    }
  }
  Receiver(const Receiver& o) : Receiver(o.state_) {}
  Receiver(Receiver&& o) noexcept : state_(std::move(o.state_)) {}
  Receiver& operator=(Receiver o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Receiver() { reset(); }

  // Blocks for the next item; none once the channel is empty and closed.
  std::optional<T> recv() {
    if (!state_) return std::nullopt;
    std::unique_lock g(state_->lock);
    state_->ready.wait(g, [&] { return !state_->queue.empty() || state_->senders == 0; });
    return take(g);
  }

  // Waits at most `wait` for the next item.
  template <class Rep, class Period>
  std::optional<T> recv_for(std::chrono::duration<Rep, Period> wait) {
    if (!state_) return std::nullopt;
    std::unique_lock g(state_->lock);
    state_->ready.wait_for(g, wait, [&] { return !state_->queue.empty() || state_->senders == 0; });
    return take(g);
  }

  // The next item if one is waiting.
  std::optional<T> try_recv() {
    if (!state_) return std::nullopt;
    std::unique_lock g(state_->lock);
    return take(g);
  }

  void reset() {
    if (!state_) return;
    std::deque<T> orphaned;
    {
      std::lock_guard g(state_->lock);
      if (--state_->receivers == 0) orphaned.swap(state_->queue);  // nobody will take them
    }
    state_.reset();
    // `orphaned` is destroyed here, outside the lock.
  }

 private:
  std::optional<T> take(std::unique_lock<std::mutex>&) {
    if (state_->queue.empty()) return std::nullopt;
    std::optional<T> v(std::move(state_->queue.front()));
    state_->queue.pop_front();
    return v;
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace orbisk_engine
