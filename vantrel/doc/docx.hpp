#pragma once
// The DOCX reader and writer as the rest of the document core calls them
// (the modules behind them live in docx/).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// How much of a Word file to read.
struct DocxReading {
  // Nonzero: a main part of kFirstPartFrom bytes or more is read only as far
  // as the first block that ends at this many paragraphs or more, without
  // its import notes (its page setup, styles, header and footer as always):
  // enough for the first pages while the whole is read. `cut` is set when
  // the document went on beyond that.
  std::size_t first_paragraphs = 0;
  bool* cut = nullptr;
  // Set from another thread: the reading gives up (with an empty error).
  const std::atomic<bool>* stop = nullptr;
};
inline constexpr std::size_t kFirstPartFrom = 1u << 20;

// The whole content of a .docx, .docm, .dotx or .dotm file → a document with
// its import notes (features Word has and the model cannot keep), or a German
// error text for the user. Never fails otherwise, whatever the bytes.
std::expected<Document, std::string> read_docx(std::string_view bytes, const DocxReading& how = {});

// The bytes of a complete DOCX package, or an error text for the user.
std::expected<std::string, std::string> write_docx(const Document& doc);

// Escapes text for XML and HTML content and attribute values: & < > and the
// double quote become entities, the apostrophe stays; control characters
// below U+0020 other than TAB, LINE FEED and CARRIAGE RETURN, U+FFFE, U+FFFF
// and invalid UTF-8 are removed, so the output always parses.
std::string escape_xml_text(std::string_view text);

}  // namespace vantrel_doc
