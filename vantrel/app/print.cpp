/*
 * Writes files for other programs into one temporary folder per process and brings picked pictures
 * into the window. Printing runs from print_via_pdf through write_private_file, which cleans the
 * name and finds a free one, to the system's viewer. Pictures go from the dialog through
 * deliver_picture into a mutex-guarded slot, followed by a repaint request so that a frame comes
 * to collect them.
 */
#include "vantrel/app/print.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/platform/files.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/app/cloud.hpp"

namespace vantrel_app {

namespace fs = std::filesystem;

namespace {

// Leaves room for a number such as " (1000)" within the 255 bytes common file systems allow for a
// name.
constexpr std::size_t kMaxNameBytes = 200;
// How many numbered names are tried before giving up.
constexpr int kMaxNumbered = 1000;

// write() may take only part of the bytes, so the loop goes on with the rest. An interrupted call
// is repeated; a return of 0 counts as failure, since it would otherwise loop forever. Empty input
// succeeds without a write.
platform::Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return platform::fail(platform::ErrorKind::Io, "The file could not be written.");
    bytes.remove_prefix(std::size_t(n));
  }
  return {};
}

}  // namespace

// The lock makes simultaneous first calls share one folder. If the folder has vanished since, a
// new one is made and remembered; a failed attempt stores nothing, so the next call tries again.
platform::Result<fs::path> private_folder() {
  static std::mutex mutex;
  static std::optional<fs::path> folder;
  std::lock_guard lock(mutex);
  if (folder && fs::is_directory(*folder)) return *folder;
  auto made = platform::make_temp_folder("vantrel-");
  if (!made) return std::unexpected(made.error());
  // Takes the path out of the temporary-folder object, which would otherwise remove the folder.
  folder = made->release();
  return *folder;
}

// Working byte by byte is fine for UTF-8, whose multi-byte characters use only bytes from 0x80 up.
// "-a/b" becomes "_a_b", and "--x" becomes "_-x", as only the first character matters.
std::string sanitize_file_name(std::string_view name) {
  std::string s = platform::valid_utf8(name);
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) out.push_back('_');
    else out.push_back(char(c));
  }
  while (!out.empty() && out.front() == '-') out.front() = '_';
  // Cuts at a character boundary, so the result can be a few bytes shorter than the limit but
  // stays valid UTF-8.
  if (out.size() > kMaxNameBytes) out.resize(platform::char_boundary_at_or_before(out, kMaxNameBytes));
  if (out == "." || out == "..") out = "_";
  return out;
}

platform::Result<fs::path> write_private_file(std::string_view name, std::string_view bytes) {
  auto folder = private_folder();
  if (!folder) return std::unexpected(folder.error());
  const std::string safe = sanitize_file_name(name);
  // "report.pdf" → stem "report", extension ".pdf"; ".pdf" has no stem.
  std::string stem = safe, ext;
  // Splits at the last dot, so that the number lands before the extension: "a.tar.gz" is followed
  // by "a.tar (2).gz".
  if (auto dot = safe.rfind('.'); dot != std::string::npos) {
    stem = safe.substr(0, dot);
    ext = safe.substr(dot);
  }
  for (int n = 1; n <= kMaxNumbered; ++n) {
    fs::path path = *folder / (n == 1 ? safe : stem + " (" + std::to_string(n) + ")" + ext);
    // O_EXCL checks and creates in one step, so two writers cannot get the same file; the loser
    // sees EEXIST and tries the next number.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      platform::log::get("vantrel_app")->warn("vantrel: cannot create {}: {}", path.string(), std::strerror(errno));
      return platform::fail(platform::ErrorKind::Io, "The file could not be created in the temporary folder.");
    }
    auto written = write_all(fd, bytes);
    // Closed even after a failed write, to free the descriptor. close() can itself report a late
    // write error, so its result counts too.
    bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      std::error_code ec;
      fs::remove(path, ec);
      return platform::fail(platform::ErrorKind::Io, "The file could not be written to the temporary folder.");
    }
    return path;
  }
  return platform::fail(platform::ErrorKind::AlreadyExists, "The temporary folder holds too many files of that name.");
}

std::expected<std::string_view, std::string> print_via_pdf(std::string_view pdf, std::string_view base_name) {
  auto path = write_private_file(std::string(base_name) + ".pdf", pdf);
  if (!path) return std::unexpected(path.error().message);
  // The viewer gets the path as one argument; nothing reads it as a command.
  auto opened = platform::open_local_file(*path);
  if (!opened) return std::unexpected(opened.error().message);
  return kPrintOpened;
}

// The file is read before the lock is taken, so a slow disk does not hold up whoever empties the
// slot.
bool deliver_picture(const fs::path& path, PictureSlot& slot, std::uint8_t target) {
  auto bytes = platform::read_file(path, kMaxPictureFileBytes);
  if (!bytes) return false;
  PickedPicture p;
  p.file_name = platform::valid_utf8(path.filename().string());
  p.target = target;
  p.bytes.assign(bytes->begin(), bytes->end());
  std::lock_guard lock(slot.mutex);
  slot.pictures.push_back(std::move(p));
  return true;
}

void run_picture_picker(gui::Context& ctx, std::string_view filter_name, const std::shared_ptr<PictureSlot>& slot,
                        std::uint8_t target) {
  platform::dialogs::FileFilter filter;
  filter.name = std::string(filter_name);
  for (auto ext : kPictureTypes) filter.extensions.emplace_back(ext);
  auto chosen = ask_open_path({filter});
  if (!chosen || !slot) return;
  if (deliver_picture(*chosen, *slot, target)) ctx.request_repaint();
}

// A failure to encode gives none as well, just like one to decode.
std::optional<std::vector<std::uint8_t>> reencode_png(const std::vector<std::uint8_t>& bytes) {
  auto image = platform::picture::decode(bytes);
  if (!image) return std::nullopt;
  auto png = platform::picture::encode_png(*image);
  if (!png) return std::nullopt;
  return std::move(*png);
}

}  // namespace vantrel_app
