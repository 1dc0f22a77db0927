#include "tabrix/app/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "shared/platform/files.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/log.hpp"
#include "tabrix/app/exports.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace tabrix_app {
namespace fs = std::filesystem;
namespace {

auto logger() { return platform::log::get("tabrix_app::files"); }

std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The last resort of a save into a folder that lets us write the file but
// not create one beside it: the file is overwritten in place and flushed.
platform::Result<void> write_in_place(const fs::path& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return platform::fail(platform::ErrorKind::PermissionDenied, "Couldn't write the file.");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return platform::fail(platform::ErrorKind::Io, "Couldn't write the file.");
    }
    done += std::size_t(n);
  }
  const bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !synced) return platform::fail(platform::ErrorKind::Io, "Couldn't write the file.");
  return {};
}

}  // namespace

std::optional<std::string> name_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string_view ext = name.substr(dot + 1);
  if (!platform::json::is_valid_utf8(ext)) return std::nullopt;
  return std::string(ext);
}

std::optional<std::string> name_stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
  if (stem.empty() || !platform::json::is_valid_utf8(stem)) return std::nullopt;
  return std::string(stem);
}

std::optional<std::string> file_extension(const fs::path& path) { return name_extension(path.filename().native()); }
std::optional<std::string> file_stem(const fs::path& path) { return name_stem(path.filename().native()); }

std::expected<SheetDoc, std::string> open_file(const fs::path& path) {
  auto bytes = platform::read_file(path, kMaxWorkbookFileBytes);
  if (!bytes) return std::unexpected(translate_ui_fmt("Die Datei lässt sich nicht lesen: {}", bytes.error().message));
  const std::string ext = lower_ascii(file_extension(path).value_or(""));
  if (ext == "csv" || ext == "tsv" || ext == "txt") {
    const std::string text = decode_csv_bytes(*bytes);
    const std::string sheet = file_stem(path).value_or("Blatt 1");
    tabrix_kern::CsvImport imported = import_csv_counted(text, sheet, today_local());
    SheetDoc doc(std::move(imported.workbook), path);
    doc.load_notice = tabrix_kern::csv_import_notice(imported);
    return doc;
  }
  auto span = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  auto workbook = tabrix_kern::xlsx::open_xlsx(span);
  if (!workbook) return std::unexpected(workbook.error());
  return SheetDoc(std::move(*workbook), path);
}

std::expected<void, std::string> save_file(SheetDoc& doc, const fs::path& path) {
  const bool csv = lower_ascii(file_extension(path).value_or("")) == "csv";
  std::string bytes;
  if (csv) {
    bytes = export_csv(doc.workbook, doc.results, doc.active_sheet);
  } else {
    auto saved = tabrix_kern::save_xlsx(doc.workbook, doc.results);
    if (!saved) return std::unexpected(saved.error());
    bytes.assign(saved->bytes.begin(), saved->bytes.end());
  }
  if (auto written = write_file_atomic(path, bytes); !written)
    return std::unexpected(translate_ui_fmt("Die Datei lässt sich nicht sichern: {}", written.error().message));
  if (!csv) {
    doc.path = path;
    doc.modified = false;
    doc.save_as_copy = false;
  }
  return {};
}

platform::Result<void> write_file_atomic(const fs::path& path, std::string_view bytes) {
  // The new file keeps the permissions of the one it replaces.
  platform::ReplaceOptions options;
  struct stat st{};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) options.mode = st.st_mode & 07777;
  auto replaced = platform::replace_file(path, bytes, options);
  if (replaced || replaced.error().kind != platform::ErrorKind::PermissionDenied) return replaced;

  std::error_code ec;
  const fs::path real = fs::is_symlink(path, ec) ? fs::canonical(path, ec) : path;
  if (ec) return replaced;
  const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
  struct stat target{};
  const bool regular = ::lstat(real.c_str(), &target) == 0 && S_ISREG(target.st_mode);
  if (!regular || ::access(folder.c_str(), W_OK | X_OK) == 0 || ::access(real.c_str(), W_OK) != 0) return replaced;
  logger()->info("tabrix: no temporary file possible beside {}, writing it in place", real.string());
  return write_in_place(real, bytes);
}

bool same_file(const fs::path& a, const fs::path& b) { return a.native() == b.native() || a == b; }

fs::path workbook_save_path(const fs::path& chosen) {
  const std::string ext = lower_ascii(file_extension(chosen).value_or(""));
  for (std::string_view other : {"xlsm", "xltm", "xltx", "xlam", "xlsb", "xls", "xlt", "xla"})
    if (ext == other) {
      // The dialog asked about overwriting the chosen name, not this one:
      // a file already there keeps its place and the workbook takes the
      // first free numbered name beside it.
      fs::path renamed = chosen;
      renamed.replace_extension(".xlsx");
      const std::string stem = chosen.stem().string();
      auto taken = [](const fs::path& p) {
        std::error_code ec;
        return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
      };
      for (unsigned n = 2; taken(renamed) && n < 100000; ++n)
        renamed = chosen.parent_path() / (stem + " (" + std::to_string(n) + ").xlsx");
      return renamed;
    }
  return chosen;
}

std::string xlsx_save_name(std::string_view text) {
  const fs::path path{std::string(text)};
  const std::string name = path.filename().string();
  if (name.empty()) return std::string(text) + ".xlsx";
  if (name.size() > 5 && lower_ascii(name.substr(name.size() - 5)) == ".xlsx") return std::string(text);
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return stem + ".xlsx";
}

}  // namespace tabrix_app
