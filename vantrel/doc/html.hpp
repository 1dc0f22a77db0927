#pragma once
// HTML forms of the document. Export writes one self-contained page with
// paragraph styles, lists, tables, character formats, links and pictures;
// import keeps only the text and its line structure, the page's title and
// language, and names the rest it leaves out.

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// Texts past this size are read only up to it; far beyond real pages, it
// bounds the parser's time and memory for hostile input.
inline constexpr std::size_t kMaxHtmlImportBytes = 16u << 20;

// The complete page.
std::string export_html(const Document& doc);
// Link targets HTML keeps, written and read: web and mail addresses and
// anchors in the document.
bool safe_link_target(std::string_view target);
// One paragraph as a complete element `element`. Given the document's
// bookmark names, its bookmarks become ids, and a link to a name not among
// them stays text: no link on the page points nowhere.
std::string html_paragraph_body(const Paragraph& p, std::string_view element,
                                const std::set<std::string, std::less<>>* bookmarks = nullptr);
// Standard padded Base64.
std::string text_base64_encode(std::span<const std::uint8_t> bytes);
// An upper bound of the element nesting of an HTML text, from its start
// and end tags alone: the parser's tree is only built for texts within
// kMaxHtmlDepth, as deeper ones take it long to build.
std::size_t html_nesting_bound(std::string_view html);
inline constexpr std::size_t kMaxHtmlDepth = 512;
// The plain text of an HTML text, lines separated by LINE FEED. Only the
// first `max_bytes` are read.
std::string import_html(std::string_view html, std::size_t max_bytes = kMaxHtmlImportBytes);

// What a page holds beside the text import_html keeps: the elements the text
// leaves out, as import notes (headings, lists, tables, pictures, links,
// formatting, scripts and forms, each counted), and the page's title and
// language, which the document keeps.
struct HtmlPageFacts {
  std::vector<ImportNote> notes;
  std::string title;
  std::string language;
};
HtmlPageFacts html_page_facts(std::string_view html);

}  // namespace vantrel_doc
