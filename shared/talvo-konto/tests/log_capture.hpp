/*
 * Attaches an extra sink to the target's logger while a LogCapture lives; the destructor removes
 * it and restores the saved level. Logging threads fill the sink and the test reads copies through
 * lines() and all(), under the sink's own lock.
 */
#pragma once
// Collects the log lines of one target during a test.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "shared/platform/log.hpp"

namespace talvo_konto::test {

class LogCapture {
 public:
  explicit LogCapture(const std::string& target) : logger_(platform::log::get(target)) {
    sink_ = std::make_shared<Sink>();
    logger_->sinks().push_back(sink_);
    old_level_ = logger_->level();
    // Lowered to trace so that messages below the usual level reach the sink too.
    logger_->set_level(spdlog::level::trace);
  }
  ~LogCapture() {
    auto& sinks = logger_->sinks();
    std::erase(sinks, sink_);
    logger_->set_level(old_level_);
  }
  std::vector<std::string> lines() {
    std::lock_guard g(sink_->lock);
    return sink_->lines;
  }
  std::string all() {
    std::string out;
    for (const auto& l : lines()) out += l + "\n";
    return out;
  }

 private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    std::mutex lock;
    std::vector<std::string> lines;
    // Keeps the bare message, without time or level.
    void sink_it_(const spdlog::details::log_msg& msg) override {
      std::lock_guard g(lock);
      lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
  };
  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<Sink> sink_;
  spdlog::level::level_enum old_level_;
};

}  // namespace talvo_konto::test
