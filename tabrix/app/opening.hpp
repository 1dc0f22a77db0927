#pragma once
// Opening a file after the window is up: the file is read and calculated on
// a worker thread of its own (inputs by value, the document back over a
// channel), while the window shows how much of it has been read. The
// document then moves to the main thread and stays there.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "shared/platform/channel.hpp"
#include "shared/platform/threads.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_app {

class FileOpening {
 public:
  using Outcome = std::expected<SheetDoc, std::string>;

  // Starts reading the file; `wake` is called from the worker when it is
  // done (a repaint request). The worker reads in the caller's languages.
  static std::unique_ptr<FileOpening> start(std::filesystem::path path, std::function<void()> wake);
  // Waits for the worker: a window closed while it reads ends with it.
  ~FileOpening();
  FileOpening(const FileOpening&) = delete;
  FileOpening& operator=(const FileOpening&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The share of the file read, 0 to 1.
  double share() const { return progress_->share(); }
  // The opened document or the message for the user, once the worker is
  // done; none before.
  std::optional<Outcome> take();

 private:
  FileOpening() = default;
  std::filesystem::path path_;
  std::shared_ptr<tabrix_kern::xlsx::OpenProgress> progress_;
  std::optional<platform::Receiver<Outcome>> answers_;
  std::optional<platform::Thread> worker_;
};

// The file a window's start arguments name: the first one, unless it is a
// folder, or a switch ("--beispiel") that names no file. A name of nothing
// is a file too: opening it gives the open error.
std::optional<std::filesystem::path> file_to_open(const std::vector<std::string>& args);

}  // namespace tabrix_app
