#include "vantrel/doc/load_save.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "shared/platform/files.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/markdown.hpp"
#include "vantrel/doc/range_edit.hpp"

namespace vantrel_doc {

namespace {

constexpr std::uint8_t kNoteMacros = 11;
constexpr std::uint8_t kNoteTemplate = 12;

// The extension without its dot, ASCII-lower-cased; empty when there is none
// or when it is not valid UTF-8.
std::string lower_extension(const std::filesystem::path& path) {
  std::string ext = path.filename().extension().string();
  if (ext.empty()) return {};
  ext.erase(0, 1);
  if (platform::valid_utf8(ext) != ext) return {};
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return ext;
}

// Text files: invalid UTF-8 becomes U+FFFD; one leading byte-order mark is
// dropped, since it marks the encoding and is no text the user wrote.
std::string decode_text(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return platform::valid_utf8(bytes);
}

constexpr std::string_view kTooManyLines = "Die Datei hat zu viele Zeilen, um sie zu \xC3\xB6" "ffnen.";

// Web pages beyond what the HTML reader takes are refused: reading only
// their first part would lose the rest when the document is saved again.
constexpr std::string_view kTooLarge = "Die Datei ist zu gro\xC3\x9F, um sie zu \xC3\xB6" "ffnen.";

bool too_many_lines(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= kMaxLoadedLines;
}

std::string stem_text(const std::filesystem::path& path) {
  return platform::valid_utf8(path.filename().stem().string());
}

}  // namespace

FileFormat format_of_path(const std::filesystem::path& path) {
  const std::string ext = lower_extension(path);
  if (ext == "docx" || ext == "docm" || ext == "dotx" || ext == "dotm") return FileFormat::Docx;
  if (ext == "txt" || ext == "text") return FileFormat::Text;
  if (ext == "md" || ext == "markdown") return FileFormat::Markdown;
  if (ext == "html" || ext == "htm") return FileFormat::Html;
  return FileFormat::None;
}

void add_extension_notes(Document& doc, const std::filesystem::path& path) {
  const std::string ext = lower_extension(path);
  auto add = [&](std::uint8_t kind) {
    bool present = std::any_of(doc.import_notes.begin(), doc.import_notes.end(),
                               [kind](const ImportNote& n) { return n.kind == kind; });
    if (!present) doc.import_notes.push_back(ImportNote{kind, 1});
  };
  if (ext == "docm" || ext == "dotm") add(kNoteMacros);
  if (ext == "dotx" || ext == "dotm") add(kNoteTemplate);
  std::stable_sort(doc.import_notes.begin(), doc.import_notes.end(), [](const ImportNote& a, const ImportNote& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.count < b.count;
  });
}

std::expected<Document, std::string> load_document(const std::filesystem::path& path, platform::FileStamp* stamp) {
  auto bytes = platform::read_file(path, kMaxDocumentBytes, stamp);
  if (!bytes) return std::unexpected(bytes.error().message);

  FileFormat format = format_of_path(path);
  if (format == FileFormat::None) {
    format = bytes->size() >= 2 && bytes->starts_with("PK") ? FileFormat::Docx : FileFormat::Text;
  }
  Document doc;
  switch (format) {
    case FileFormat::Docx: {
      auto read = read_docx(*bytes);
      if (!read) return std::unexpected(read.error());
      doc = std::move(*read);
      break;
    }
    case FileFormat::Markdown: {
      std::string text = decode_text(*bytes);
      if (too_many_lines(text)) return std::unexpected(std::string(kTooManyLines));
      doc = import_markdown(text);
      break;
    }
    case FileFormat::Html: {
      const std::string page = decode_text(*bytes);
      if (page.size() > kMaxHtmlImportBytes) return std::unexpected(std::string(kTooLarge));
      std::string text = import_html(page);
      if (too_many_lines(text)) return std::unexpected(std::string(kTooManyLines));
      insert_plain_text(doc, 0, 0, text, {});
      break;
    }
    default: {
      std::string text = decode_text(*bytes);
      if (too_many_lines(text)) return std::unexpected(std::string(kTooManyLines));
      insert_plain_text(doc, 0, 0, text, {});
      break;
    }
  }
  if (doc.title.empty()) doc.title = stem_text(path);
  ensure_trailing_paragraph(doc);
  add_extension_notes(doc, path);
  return doc;
}

std::filesystem::path target_path_with_extension(const std::filesystem::path& path) {
  const std::string ext = lower_extension(path);
  if (ext != "docm" && ext != "dotx" && ext != "dotm") return path;
  std::filesystem::path candidate = path;
  candidate.replace_extension("docx");
  const std::string stem = stem_text(path);
  auto taken = [](const std::filesystem::path& p) {
    std::error_code ec;
    // A dangling link still takes the name.
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
  };
  for (unsigned n = 2; taken(candidate) && n < 100000; ++n) {
    candidate = path.parent_path() / fmt::format("{} ({}).docx", stem, n);
  }
  return candidate;
}

std::expected<std::filesystem::path, std::string> save_document(const Document& doc,
                                                                const std::filesystem::path& path,
                                                                platform::FileStamp* stamp) {
  const std::filesystem::path target = target_path_with_extension(path);
  std::string bytes;
  switch (format_of_path(target)) {
    case FileFormat::Text: bytes = doc.plain_text(); break;
    case FileFormat::Markdown: bytes = export_markdown(doc); break;
    case FileFormat::Html: bytes = export_html(doc); break;
    default: {
      auto written = write_docx(doc);
      if (!written) return std::unexpected(written.error());
      bytes = std::move(*written);
      break;
    }
  }
  // A unique temporary sibling, synced, then renamed over the target; on
  // failure it is removed and the target stays as it was.
  auto replaced = platform::replace_file(target, bytes, {.stamp = stamp});
  if (!replaced) return std::unexpected(replaced.error().message);
  return target;
}

}  // namespace vantrel_doc
