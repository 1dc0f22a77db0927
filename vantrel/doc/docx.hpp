#pragma once
// The DOCX reader and writer as the rest of the document core calls them.
// Reading and writing Word packages is not built yet: both refuse with a
// sentence for the user, so loading and saving report it instead of
// producing a wrong file.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// The whole content of a .docx, .docm, .dotx or .dotm file → a document with
// its import notes, or an error text for the user.
std::expected<Document, std::string> read_docx(std::string_view bytes);

// The bytes of a complete DOCX package, or an error text for the user.
std::expected<std::string, std::string> write_docx(const Document& doc);

// Escapes text for XML and HTML content and attribute values: & < > and the
// double quote become entities, the apostrophe stays, control characters
// below U+0020 other than TAB, LINE FEED and CARRIAGE RETURN are removed.
std::string escape_xml_text(std::string_view text);

}  // namespace vantrel_doc
