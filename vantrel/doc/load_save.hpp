#pragma once
// Loading and saving documents, the format chosen by the file name's
// extension: DOCX, plain text, Markdown and HTML. Files are read whole and
// written whole through a temporary sibling that then replaces the target.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/platform/files.hpp"
#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

enum class FileFormat : std::uint8_t {
  Docx = 0,      // docx, docm, dotx, dotm
  Text = 1,      // txt, text
  Markdown = 2,  // md, markdown
  Html = 3,      // html, htm
  None = 255,    // any other extension, or none
};

// Files larger than this are refused before they are read.
inline constexpr std::size_t kMaxDocumentBytes = 256u << 20;
// Text, Markdown and HTML files with more lines than this are refused: every
// line becomes a paragraph, and a file of nothing but line feeds would
// otherwise cost hundreds of times its size in memory.
inline constexpr std::size_t kMaxLoadedLines = 1'000'000;

FileFormat format_of_path(const std::filesystem::path& path);

// How much of a file load_document reads; the defaults read it whole.
struct LoadOptions {
  // A large Word file is read only as far as its first pages (see
  // DocxReading), without its import notes; `cut` is set when the file
  // holds more. Other files are read whole.
  std::size_t first_paragraphs = 0;
  bool* cut = nullptr;
  // Set from another thread: a Word file's reading gives up.
  const std::atomic<bool>* stop = nullptr;
};
// Paragraphs enough for the first pages of any document.
inline constexpr std::size_t kFirstPartParagraphs = 200;

// The document in the file, or a sentence for the user saying why not.
// `stamp`, when given, receives the stamp of the version read.
std::expected<Document, std::string> load_document(const std::filesystem::path& path,
                                                   platform::FileStamp* stamp = nullptr,
                                                   const LoadOptions& how = {});

// Writes the document and returns the path actually written (templates and
// macro files are saved as a new .docx beside them), or a sentence for the
// user that names the reason. A failed save leaves the target as it was.
// `stamp`, when given, receives the stamp of the file written.
std::expected<std::filesystem::path, std::string> save_document(const Document& doc,
                                                                const std::filesystem::path& path,
                                                                platform::FileStamp* stamp = nullptr);

// The path save_document writes for a requested path.
std::filesystem::path target_path_with_extension(const std::filesystem::path& path);
// The format save_document writes there: by the extension; under a name of
// none Vantrel knows, a Word file, or the text of a document read as the
// plain text of such a file.
FileFormat save_format(const Document& doc, const std::filesystem::path& path);

// What a document holds that a file format cannot keep, in this order. Word
// files keep all of it; plain text keeps only the text, Markdown headings,
// lists, bold, italic and links, HTML all but the page's parts.
enum class FormatLoss : std::uint8_t {
  Pictures,      // text, Markdown
  Header,
  Footer,
  PageSetup,     // a paper size, margins, page colour, border or columns of its own
  Watermark,
  Tables,        // text
  Lists,         // text: bullets and numbers
  ListNumbers,   // Markdown, HTML: numbers in letters or Roman numerals, patterns, starts
  OwnBullets,    // Markdown, HTML: bullets that tell items apart (a task list's boxes)
  Formatting,    // text: every format
  CharacterLooks,  // Markdown: underline, strike, colours, sizes, fonts, raised text, alignment
  HiddenText,      // all three leave it out rather than show it
  Direction,       // Markdown: right-to-left paragraphs
  ParagraphLooks,  // Markdown, HTML: paragraph borders and shading
  Drawings,        // all three: a Word file's drawings kept as read (their text is written)
};
std::vector<FormatLoss> format_losses(const Document& doc, FileFormat format);

// Adds the notes that a macro or template extension implies, then sorts the notes.
void add_extension_notes(Document& doc, const std::filesystem::path& path);

}  // namespace vantrel_doc
