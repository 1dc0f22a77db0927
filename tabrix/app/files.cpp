/*
 * Opens and saves workbook and CSV files and works out the names to save them under. Opening reads
 * the file whole, then lets the extension and the first bytes choose between CSV import and the
 * workbook reader; both ways record the file's disk stamp in the new document. Saving chooses the
 * format by extension alone and writes through write_file_atomic. Only a workbook save takes over
 * the path and clears the modified flag.
 */
#include "tabrix/app/files.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "shared/platform/files.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/text_encoding.hpp"
#include "tabrix/app/exports.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/xlsx/messages.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace tabrix_app {
namespace fs = std::filesystem;
namespace {

// Only A to Z change, whatever the locale, so the bytes of UTF-8 letters pass through intact.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// A file named as text that holds a workbook, told from its first bytes as
// LibreOffice tells it: a ZIP package (an XLSX) or an OLE container (an old
// or encrypted workbook), which the workbook reader opens or refuses with
// its own words.
bool holds_workbook(std::string_view bytes) {
  return bytes.starts_with("PK\x03\x04") || bytes.starts_with("\xD0\xCF\x11\xE0");
}

}  // namespace

// The last dot counts, and a leading one does not: "a.tar.gz" gives "gz", ".profile" gives
// nothing.
std::optional<std::string> name_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string_view ext = name.substr(dot + 1);
  if (!platform::json::is_valid_utf8(ext)) return std::nullopt;
  return std::string(ext);
}

// The counterpart of name_extension: "a.tar.gz" gives "a.tar", and ".profile" is a stem as a
// whole.
std::optional<std::string> name_stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
  if (stem.empty() || !platform::json::is_valid_utf8(stem)) return std::nullopt;
  return std::string(stem);
}

std::optional<std::string> file_extension(const fs::path& path) { return name_extension(path.filename().native()); }
std::optional<std::string> file_stem(const fs::path& path) { return name_stem(path.filename().native()); }

std::expected<SheetDoc, std::string> open_file(const fs::path& path, tabrix_kern::xlsx::OpenProgress* progress) {
  platform::FileStamp stamp;
  // The stamp is filled by the same call that reads the bytes, so it belongs to the content that
  // was loaded.
  auto bytes = platform::read_file(path, kMaxWorkbookFileBytes, &stamp);
  if (!bytes) return std::unexpected(translate_ui_fmt("Die Datei lässt sich nicht lesen: {}", bytes.error().message));
  const std::string ext = lower_ascii(file_extension(path).value_or(""));
  const bool text_name = ext == "csv" || ext == "tsv" || ext == "txt";
  if (text_name && !holds_workbook(*bytes)) {
    const std::string text = decode_csv_bytes(*bytes);
    // Other binary content named as text is no text to import.
    if (!platform::looks_like_text(text)) return std::unexpected(tabrix_kern::xlsx::damaged_message());
    const std::string sheet = file_stem(path).value_or("Blatt 1");
    tabrix_kern::CsvImport imported = import_csv_counted(text, sheet, today_local());
    SheetDoc doc(std::move(imported.workbook), path);
    doc.load_notice = tabrix_kern::csv_import_notice(imported);
    doc.disk_stamp = stamp;
    return doc;
  }
  // The span only views the buffer in bytes, which must stay alive until open_xlsx returns.
  auto span = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  tabrix_kern::xlsx::OpenOptions options;
  // Only the workbook reader reports progress; the CSV branch above does not use it.
  options.progress = progress;
  auto workbook = tabrix_kern::xlsx::open_xlsx(span, options);
  if (!workbook) return std::unexpected(workbook.error());
  SheetDoc doc(std::move(*workbook), path);
  doc.disk_stamp = stamp;
  return doc;
}

std::expected<void, std::string> save_file(SheetDoc& doc, const fs::path& path) {
  const bool csv = lower_ascii(file_extension(path).value_or("")) == "csv";
  std::string bytes;
  if (csv) {
    // CSV holds one sheet, so only the active one is written.
    bytes = export_csv(doc.workbook, doc.results, doc.active_sheet);
  } else {
    auto saved = tabrix_kern::save_xlsx(doc.workbook, doc.results);
    if (!saved) return std::unexpected(saved.error());
    bytes.assign(saved->bytes.begin(), saved->bytes.end());
  }
  platform::FileStamp stamp;
  if (auto written = write_file_atomic(path, bytes, &stamp); !written)
    return std::unexpected(translate_ui_fmt("Die Datei lässt sich nicht sichern: {}", written.error().message));
  // Also needed for CSV: writing over the document's own file must not leave the stamp of the
  // earlier content behind.
  if (doc.path && same_file(*doc.path, path)) doc.disk_stamp = stamp;
  // After a CSV save the document keeps its path and stays modified if it was, since the other
  // sheets and the formatting are not in that file.
  if (!csv) {
    doc.path = path;
    doc.disk_stamp = stamp;
    doc.modified = false;
    doc.save_as_copy = false;
  }
  return {};
}

platform::Result<void> write_file_atomic(const fs::path& path, std::string_view bytes, platform::FileStamp* stamp) {
  // The new file keeps the permissions of the one it replaces.
  platform::ReplaceOptions options;
  options.stamp = stamp;
  struct stat st{};
  // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644. For a new
  // file stat fails and the default mode stays.
  if (::stat(path.c_str(), &st) == 0) options.mode = st.st_mode & 07777;
  return platform::replace_file(path, bytes, options);
}

// Compares the paths only, without asking the disk: "a//b" equals "a/b", but a link and its target
// differ.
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
      // Links are not followed, so a dangling link counts as taken, and so does a path whose
      // status cannot be read.
      auto taken = [](const fs::path& p) {
        std::error_code ec;
        return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
      };
      // Numbering starts at 2: "Budget.xls" becomes "Budget.xlsx" or, if that is taken, "Budget
      // (2).xlsx".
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
  // The name must be longer than the ending itself, so a bare ".xlsx" does not pass as complete.
  if (name.size() > 5 && lower_ascii(name.substr(name.size() - 5)) == ".xlsx") return std::string(text);
  // A different ending is replaced, not extended: "Budget.csv" becomes "Budget.xlsx".
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return stem + ".xlsx";
}

}  // namespace tabrix_app
