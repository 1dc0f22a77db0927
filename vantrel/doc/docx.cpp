/*
 * Escapes text for XML one byte at a time, while reading and writing a DOCX package both return a
 * German error text for the user.
 */
#include "vantrel/doc/docx.hpp"

namespace vantrel_doc {

std::expected<Document, std::string> read_docx(std::string_view) {
  return std::unexpected(std::string("Word-Dokumente (.docx) k\xC3\xB6nnen noch nicht ge\xC3\xB6" "ffnet werden."));
}

std::expected<std::string, std::string> write_docx(const Document&) {
  return std::unexpected(std::string("Word-Dokumente (.docx) k\xC3\xB6nnen noch nicht gespeichert werden."));
}

std::string escape_xml_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Compared as unsigned, so the bytes of a multi-byte UTF-8 sequence pass through; as
        // signed values they would count as below 0x20 and vanish.
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') break;
        out.push_back(ch);
    }
  }
  return out;
}

}  // namespace vantrel_doc
