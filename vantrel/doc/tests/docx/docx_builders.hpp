/*
 * Builds DOCX packages in memory, so tests can hand the reader exact XML without sample files on
 * disk. document_xml wraps a body fragment in a full main part, docx_with_body stores that as
 * word/document.xml and appends the extra parts, and zip_of packs the list into a byte string.
 * Fragments are pasted in unescaped, so the caller supplies well-formed XML and escapes text
 * itself. Nothing is shared between calls.
 */
#pragma once
// Small DOCX packages for the reader and writer tests.

#include <string>
#include <utility>
#include <vector>

#include "shared/platform/zip.hpp"

namespace vantrel_doc::test {

using Parts = std::vector<std::pair<std::string, std::string>>;

inline std::string zip_of(const Parts& parts) {
  platform::zip::Writer w;
  for (const auto& [name, text] : parts) (void)w.add(name, text);
  auto bytes = w.finish();
  return std::string(bytes->begin(), bytes->end());
}

inline constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// before_body lands inside w:document but ahead of w:body. Fragments may use the prefixes w, r, v,
// wp, a, c and mc; another prefix would be undeclared.
inline std::string document_xml(const std::string& body, const std::string& before_body = "") {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w=")") + kW +
         R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
         R"(xmlns:v="urn:schemas-microsoft-com:vml" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
         R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" )"
         R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)" +
         before_body + "<w:body>" + body + "</w:body></w:document>";
}

inline std::string rels_xml(const std::string& inner) {
  return R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
         inner + "</Relationships>";
}

// A package of just a main document with this body (and optional extra parts).
inline std::string docx_with_body(const std::string& body, Parts extra = {}) {
  // Neither content types nor relationships are added here, so a body that uses r:embed or r:id
  // needs its .rels part in extra.
  Parts parts{{"word/document.xml", document_xml(body)}};
  for (auto& p : extra) parts.push_back(std::move(p));
  return zip_of(parts);
}

// A one-pixel PNG (valid, from the PNG specification's minimal form).
inline std::string tiny_png() {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
      0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // The length is passed because the data holds zero bytes: read as a C string it would end after
  // the 8-byte signature.
  return std::string(reinterpret_cast<const char*>(png), sizeof png);
}

}  // namespace vantrel_doc::test
