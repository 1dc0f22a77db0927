/*
 * Reads a whole document on a worker thread and hands the outcome back through a channel that the
 * owner polls with `take`. The worker reaches into the object only through a pointer to `stop_`,
 * so it must end before the object does: the destructor raises that flag first and then joins.
 */
#include "vantrel/app/reading.hpp"

#include "shared/platform/log.hpp"
#include "vantrel/doc/load_save.hpp"

namespace vantrel_app {

std::unique_ptr<WholeReading> WholeReading::start(std::filesystem::path path, std::function<void()> wake) {
  std::unique_ptr<WholeReading> reading(new WholeReading());
  reading->path_ = path;
  auto [sender, receiver] = platform::make_channel<Outcome>();
  reading->answers_.emplace(std::move(receiver));
  auto body = [path = std::move(path), stop = &reading->stop_, sender = std::move(sender),
               wake = std::move(wake)]() mutable {
    Outcome outcome;
    outcome.doc = vantrel_doc::load_document(path, &outcome.stamp, {.stop = stop});
    sender.send(std::move(outcome));
    if (wake) wake();
  };
  auto started = platform::start_thread({.name = "vantrel-read"}, std::move(body));
  if (!started) {
    platform::log::get("vantrel_app")->warn("vantrel: no thread to read {} on: {}", reading->path_.string(),
                                            started.error().message);
    return nullptr;
  }
  reading->worker_ = std::move(*started);
  return reading;
}

WholeReading::~WholeReading() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

std::optional<WholeReading::Outcome> WholeReading::take() {
  if (!answers_) return std::nullopt;
  auto answer = answers_->try_recv();
  if (!answer && answer.error() == platform::RecvError::Empty) return std::nullopt;
  // A worker that ended without an answer (it threw) read nothing.
  if (!answer) answer = Outcome{std::unexpected(std::string()), {}};
  // The worker sends its answer before it calls `wake`, so this join may still wait for `wake` to
  // return. Dropping the receiver afterwards makes every later call return none.
  if (worker_.joinable()) worker_.join();
  answers_.reset();
  return std::move(*answer);
}

}  // namespace vantrel_app
