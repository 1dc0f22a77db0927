#include "vantrel/doc/load_save.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

#include "shared/platform/files.hpp"
#include "shared/platform/text_encoding.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/kept_drawings.hpp"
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

// Web pages: invalid UTF-8 becomes U+FFFD; one leading byte-order mark is
// dropped, since it marks the encoding and is no text the user wrote.
std::string decode_text(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return platform::valid_utf8(bytes);
}

constexpr std::string_view kTooManyLines = "Die Datei hat zu viele Zeilen, um sie zu \xC3\xB6" "ffnen.";

// Web pages beyond what the HTML reader takes are refused: reading only
// their first part would lose the rest when the document is saved again.
constexpr std::string_view kTooLarge = "Die Datei ist zu gro\xC3\x9F, um sie zu \xC3\xB6" "ffnen.";

// A file of binary data named as text (a program, a picture, random bytes)
// is refused: shown as text it would be pages of replacement characters
// that cost far more to lay out than any text of its size.
constexpr std::string_view kNotText =
    "Das Dokument ist besch\xC3\xA4" "digt: Die Datei enth\xC3\xA4lt keinen Text, sondern Bin\xC3\xA4rdaten.";

// A Word file of the format before 2007: a compound file holding Word's
// main stream. Neither text nor a package, it is refused by its name.
constexpr std::string_view kOldWord =
    "Die Datei ist im \xC3\xA4lteren Word-Format (.doc), das Vantrel nicht liest. Speichern Sie sie in Word als .docx "
    "und \xC3\xB6" "ffnen Sie sie dann erneut.";

// Whether `bytes` are a compound file whose directory names `stream`.
bool compound_file_holds(std::string_view bytes, std::string_view stream) {
  if (!bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return false;
  // Names stand in the directory in UTF-16.
  std::string name;
  for (char c : stream) name += {c, '\0'};
  return bytes.find(name) != std::string_view::npos;
}

// A Word package protected by a password: a compound file holding the
// encrypted package (and, at times, a stream named like Word's main one).
bool encrypted_package(std::string_view bytes) { return compound_file_holds(bytes, "EncryptedPackage"); }

bool old_word_file(std::string_view bytes) {
  return compound_file_holds(bytes, "WordDocument") && !encrypted_package(bytes);
}

// A text or Markdown file's text in the encoding editors saved it in
// (UTF-8, UTF-16 by its mark, else Windows-1252); none for binary data.
// `exact`, when given, tells whether the bytes are that text as they
// stand: UTF-8 without a mark, lines ended by LINE FEED alone.
std::optional<std::string> text_of_file(std::string_view bytes, bool* exact = nullptr,
                                        Document::TextForm* form = nullptr) {
  platform::DecodedText decoded = platform::decode_text_bytes(bytes);
  if (!platform::looks_like_text(decoded.text)) return std::nullopt;
  if (exact) *exact = decoded.text == bytes && bytes.find('\r') == std::string_view::npos;
  if (form) {
    form->encoding = decoded.encoding;
    form->mark = decoded.encoding == platform::TextEncoding::Utf8 && bytes.starts_with("\xEF\xBB\xBF");
    // The first line's end stands for all.
    const std::size_t end = decoded.text.find_first_of("\r\n");
    form->line_end = end == std::string::npos || decoded.text[end] == '\n' ? "\n"
                     : end + 1 < decoded.text.size() && decoded.text[end + 1] == '\n' ? "\r\n"
                                                                                   : "\r";
  }
  return std::move(decoded.text);
}

// A text in the form its file was read in, where it still fits it; else
// UTF-8 with those line ends.
std::string text_in_form(std::string text, const std::optional<Document::TextForm>& form) {
  if (!form) return text;
  if (form->line_end != "\n") {
    std::string ended;
    ended.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') ended += form->line_end;
      else ended += c;
    }
    text = std::move(ended);
  }
  if (auto encoded = platform::encode_text(text, form->encoding)) {
    if (form->mark) encoded->insert(0, "\xEF\xBB\xBF");
    return std::move(*encoded);
  }
  return text;
}

// Files of text that hold a document of a format Vantrel does not read:
// shown as their source, never written back as it. By the extension, or
// by how the text begins (RTF's group, a markup tag).
bool document_source(std::string_view ext, std::string_view text) {
  for (std::string_view e : {"rtf", "xml", "xhtml", "xht", "svg", "fodt", "fods", "fodp", "doc", "dot", "wbk", "mht",
                             "mhtml", "odt", "wps", "wpd", "eml"})
    if (ext == e) return true;
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  const std::string_view start = text.substr(at);
  if (start.starts_with("{\\rtf")) return true;
  return start.size() > 1 && start[0] == '<' &&
         ((start[1] >= 'a' && start[1] <= 'z') || (start[1] >= 'A' && start[1] <= 'Z') || start[1] == '!' ||
          start[1] == '?');
}

// A text file's lines end in CR LF, LF or CR alone (old Mac files): all
// three become LF.
std::string lf_line_ends(std::string text) {
  const std::size_t first = text.find('\r');
  if (first == std::string::npos) return text;
  std::size_t w = first;
  for (std::size_t r = first; r < text.size(); ++r) {
    if (text[r] == '\r') {
      text[w++] = '\n';
      if (r + 1 < text.size() && text[r + 1] == '\n') ++r;
      continue;
    }
    text[w++] = text[r];
  }
  text.resize(w);
  return text;
}

bool too_many_lines(std::string_view text) {
  std::size_t lines = 0;
  for (const char *at = text.data(), *end = at + text.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)))) != nullptr; ++at)
    if (++lines >= kMaxLoadedLines) return true;
  return false;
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

namespace {

std::expected<Document, std::string> read_document(const std::filesystem::path& path, platform::FileStamp* stamp,
                                                   const LoadOptions& how) {
  auto bytes = platform::read_file(path, kMaxDocumentBytes, stamp);
  if (!bytes) return std::unexpected(bytes.error().message);

  FileFormat format = format_of_path(path);
  if ((format == FileFormat::None || format == FileFormat::Docx) && old_word_file(*bytes))
    return std::unexpected(std::string(kOldWord));
  const bool other_format = format == FileFormat::None;
  if (format == FileFormat::None) {
    format = bytes->starts_with("PK") || encrypted_package(*bytes) ? FileFormat::Docx : FileFormat::Text;
  }
  Document doc;
  switch (format) {
    case FileFormat::Docx: {
      auto read = read_docx(*bytes, {.first_paragraphs = how.first_paragraphs, .cut = how.cut, .stop = how.stop});
      if (!read) return std::unexpected(read.error());
      doc = std::move(*read);
      break;
    }
    case FileFormat::Markdown: {
      auto text = text_of_file(*bytes);
      if (!text) return std::unexpected(std::string(kNotText));
      if (too_many_lines(*text)) return std::unexpected(std::string(kTooManyLines));
      doc = import_markdown(*text);
      break;
    }
    case FileFormat::Html: {
      const std::string page = decode_text(*bytes);
      if (page.size() > kMaxHtmlImportBytes) return std::unexpected(std::string(kTooLarge));
      std::string text = import_html(page);
      if (too_many_lines(text)) return std::unexpected(std::string(kTooManyLines));
      insert_plain_text(doc, 0, 0, text, {});
      // What the text leaves out is named, so that a save goes to a copy.
      HtmlPageFacts facts = html_page_facts(page);
      doc.import_notes = std::move(facts.notes);
      doc.title = std::move(facts.title);
      doc.language = std::move(facts.language);
      break;
    }
    default: {
      bool exact = false;
      Document::TextForm form;
      auto decoded = text_of_file(*bytes, &exact, &form);
      if (!decoded) return std::unexpected(std::string(kNotText));
      std::string text = lf_line_ends(std::move(*decoded));
      if (too_many_lines(text)) return std::unexpected(std::string(kTooManyLines));
      insert_plain_text(doc, 0, 0, text, {});
      if (!other_format) doc.text_form = std::move(form);
      // A file of another name is written back only as the text it is;
      // anything else goes to a copy.
      if (other_format) {
        if (exact && !document_source(lower_extension(path), text)) doc.plain_text_file = true;
        else doc.import_notes.push_back({note_kind::kShownAsText, 1});
      }
      break;
    }
  }
  if (doc.title.empty()) doc.title = stem_text(path);
  ensure_trailing_paragraph(doc);
  add_extension_notes(doc, path);
  return doc;
}

}  // namespace

std::expected<Document, std::string> load_document(const std::filesystem::path& path, platform::FileStamp* stamp,
                                                   const LoadOptions& how) {
  if (how.cut) *how.cut = false;
  // A file within the size limit may still need more memory than the
  // process may have (a limit on its address space): refused as too large.
  try {
    return read_document(path, stamp, how);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(kTooLarge));
  }
}

FileFormat save_format(const Document& doc, const std::filesystem::path& path) {
  const FileFormat format = format_of_path(target_path_with_extension(path));
  if (format != FileFormat::None) return format;
  return doc.plain_text_file ? FileFormat::Text : FileFormat::Docx;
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
  switch (save_format(doc, target)) {
    case FileFormat::Text: {
      // Plain text cannot keep text hidden: it leaves it out, and holds
      // what drawings say.
      const std::optional<Document> shown = for_text_formats(doc);
      bytes = text_in_form((shown ? *shown : doc).plain_text(), doc.text_form);
      break;
    }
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

namespace vantrel_doc {

namespace {

bool holds_content(const ParagraphList& story) {
  return std::any_of(story.begin(), story.end(), [](const Paragraph& p) {
    return std::any_of(p.runs.begin(), p.runs.end(),
                       [](const TextRun& r) { return !r.text.empty() || r.picture || r.field; });
  });
}

// A number Markdown and HTML cannot write as their lists count: 1, 2, 3 at
// every level from 1.
bool number_of_its_own(const ListInfo& l) {
  if (l.kind != ListKind::Numbered) return false;
  const std::size_t level = std::min<std::size_t>(l.level, 8);
  if (l.starts[level] != 1) return true;
  if (l.format == NumberFormat::ByLevel) return level % 3 != 0;  // a., i. below the first level
  return l.format != NumberFormat::Decimal || !l.pattern.str().empty();
}

bool has_any_format(const RunFormat& f) { return !f.is_default(); }

// What Markdown keeps of a run: bold, italic, the code font and links.
bool has_markdown_losses(const RunFormat& f) {
  RunFormat rest = f;
  rest.bold = rest.italic = false;
  rest.link.reset();
  if (rest.font && std::string_view(*rest.font) == "Courier New") rest.font.reset();
  return has_any_format(rest);
}

}  // namespace

std::vector<FormatLoss> format_losses(const Document& doc, FileFormat format) {
  std::vector<FormatLoss> out;
  if (format != FileFormat::Text && format != FileFormat::Markdown && format != FileFormat::Html) return out;
  const bool text = format == FileFormat::Text, markdown = format == FileFormat::Markdown;
  bool pictures = false, tables = false, lists = false, numbers = false, formats = false, looks = false;
  bool hidden = false, right_to_left = false, framed = false;
  // The bullets of their own at each level: two of them tell items apart
  // (ticked and open boxes), which the formats' plain bullets cannot.
  std::array<std::optional<std::string>, 9> bullet_at;
  bool bullets = false;
  for (const Paragraph& p : doc.body) {
    tables |= p.cell.has_value();
    lists |= p.list.has_value();
    numbers |= p.list && number_of_its_own(*p.list);
    if (p.list && p.list->kind == ListKind::Bullet && p.list->own_bullet && !bullets) {
      auto& seen = bullet_at[std::min<std::size_t>(p.list->level, 8)];
      const std::string label = bullet_label(*p.list);
      bullets = seen && *seen != label;
      if (!seen) seen = label;
    }
    formats |= p.style != ParagraphStyle::Normal || p.align != Alignment::Left;
    looks |= p.align != Alignment::Left;
    right_to_left |= p.kept.on("bidi");
    framed |= p.kept.find("pBdr") || p.kept.find("shd");
    for (const TextRun& r : p.runs) {
      // Hidden text is left out whole, its looks with it.
      if (hidden_text(r.format)) {
        hidden |= !r.text.empty() || r.picture;
        continue;
      }
      pictures |= r.picture != nullptr;
      formats |= has_any_format(r.format);
      looks |= has_markdown_losses(r.format);
    }
  }
  const Document blank;
  const bool page = doc.page_width != blank.page_width || doc.page_height != blank.page_height ||
                    doc.margin_top != blank.margin_top || doc.margin_right != blank.margin_right ||
                    doc.margin_bottom != blank.margin_bottom || doc.margin_left != blank.margin_left ||
                    doc.page_color || doc.page_border || !(doc.columns == blank.columns);
  auto add = [&](bool lost, FormatLoss loss) {
    if (lost) out.push_back(loss);
  };
  add(pictures && (text || markdown), FormatLoss::Pictures);
  add(holds_content(doc.header), FormatLoss::Header);
  add(holds_content(doc.footer), FormatLoss::Footer);
  add(page, FormatLoss::PageSetup);
  add(doc.watermark_text || doc.watermark_picture, FormatLoss::Watermark);
  add(tables && text, FormatLoss::Tables);  // Markdown writes pipe tables
  add(lists && text, FormatLoss::Lists);
  add(numbers && !text, FormatLoss::ListNumbers);
  add(bullets && !text, FormatLoss::OwnBullets);
  add(formats && text, FormatLoss::Formatting);
  add(looks && markdown, FormatLoss::CharacterLooks);
  add(hidden, FormatLoss::HiddenText);
  add(right_to_left && markdown, FormatLoss::Direction);  // a page writes it, plain text has no formats to lose
  add(framed && !text, FormatLoss::ParagraphLooks);
  add(holds_kept_drawings(doc), FormatLoss::Drawings);
  return out;
}

}  // namespace vantrel_doc
