#pragma once
// The whole of a large Word file, read on a worker thread of its own while
// the window shows the file's first pages: the path by value in, the
// document back over a channel, then it moves to the main thread.

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shared/platform/channel.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/threads.hpp"
#include "vantrel/doc/model.hpp"

namespace vantrel_app {

class WholeReading {
 public:
  struct Outcome {
    std::expected<vantrel_doc::Document, std::string> doc;  // or the reader's reason
    platform::FileStamp stamp;                              // of the version read
  };

  // Starts reading the file; `wake` is called from the worker when it is
  // done. None when no thread could be started.
  static std::unique_ptr<WholeReading> start(std::filesystem::path path, std::function<void()> wake);
  // A window closed while the file is read asks the reader to give up and
  // waits for it.
  ~WholeReading();
  WholeReading(const WholeReading&) = delete;
  WholeReading& operator=(const WholeReading&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The document or the reason, once the worker is done; none before.
  std::optional<Outcome> take();

 private:
  WholeReading() = default;
  std::filesystem::path path_;
  std::atomic<bool> stop_{false};
  std::optional<platform::Receiver<Outcome>> answers_;
  platform::Thread worker_;
};

}  // namespace vantrel_app
