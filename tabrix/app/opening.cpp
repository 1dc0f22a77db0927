/*
 * Reads a file on a worker thread and hands the result to the thread that polls for it. start()
 * gives the worker its own copy of the path, a shared progress counter and the sending end of a
 * channel; take() polls the other end without blocking. The answer can be taken once, and the
 * worker is joined either there or in the destructor.
 */
#include "tabrix/app/opening.hpp"

#include <sys/stat.h>

#include <utility>

#include "tabrix/app/files.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_app {

std::unique_ptr<FileOpening> FileOpening::start(std::filesystem::path path, std::function<void()> wake) {
  std::unique_ptr<FileOpening> opening(new FileOpening());
  opening->path_ = path;
  opening->progress_ = std::make_shared<tabrix_kern::xlsx::OpenProgress>();
  auto [sender, receiver] = platform::make_channel<Outcome>();
  opening->answers_.emplace(std::move(receiver));
  // Read here, on the caller's thread, and set again inside the worker, so that its messages come
  // out in the same language.
  const auto language = tabrix_kern::ui_language();
  auto body = [path = std::move(path), progress = opening->progress_, sender = std::move(sender),
               wake = std::move(wake), language]() mutable {
    tabrix_kern::ScopedUiLanguage scoped(language);
    Outcome outcome = std::unexpected(std::string(translate_ui("Die Datei lässt sich nicht öffnen.")));
    try {
      outcome = open_file(path, progress.get());
    } catch (const std::exception& e) {
      outcome = std::unexpected(translate_ui_fmt("Die Datei lässt sich nicht lesen: {}", e.what()));
    }
    // The answer is sent before the wake, so the repaint that follows finds it in take().
    sender.send(std::move(outcome));
    if (wake) wake();
  };
  // Deep formula trees recurse while the workbook is calculated.
  auto started = platform::start_thread({"tabrix-open", std::size_t(256) << 20}, std::move(body));
  if (started) {
    opening->worker_.emplace(std::move(*started));
  } else {
    // No thread to be had: read here, before the first frame.
    auto [s, r] = platform::make_channel<Outcome>();
    // The first sender was moved into the thread body, so a new channel replaces the old one. The
    // answer is already waiting in it when take() is first called.
    opening->answers_.emplace(std::move(r));
    s.send(open_file(opening->path_, opening->progress_.get()));
  }
  return opening;
}

FileOpening::~FileOpening() {
  if (worker_ && worker_->joinable()) worker_->join();
}

std::optional<FileOpening::Outcome> FileOpening::take() {
  if (!answers_) return std::nullopt;
  auto answer = answers_->try_recv();
  if (!answer) return std::nullopt;
  if (worker_ && worker_->joinable()) worker_->join();
  // Dropping the receiver makes every later call return nothing.
  answers_.reset();
  return std::move(*answer);
}

std::optional<std::filesystem::path> file_to_open(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return std::nullopt;
  struct stat st{};
  // The file system is asked before the dash is looked at, so an existing file named "-liste.csv"
  // opens, while "--beispiel" counts as a switch when nothing has that name.
  if (::stat(args[0].c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::nullopt;
  } else if (args[0].starts_with('-')) {
    return std::nullopt;  // a switch
  }
  // A name of nothing is opened too, so that its open error says why.
  return std::filesystem::path(args[0]);
}

}  // namespace tabrix_app
