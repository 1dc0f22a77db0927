#pragma once
// The text edit primitives every change to a document goes through: placing
// positions, inserting text, Enter, deleting, Backspace at a paragraph start,
// words, search and plain-text reading. None of them records undo; callers
// push a History step first.
//
// Positions that come in are clamped to the document (a paragraph index to
// the last paragraph, an offset to the paragraph's length), so a stale or
// hostile position never reaches outside the records.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// The two positions in document order.
std::pair<DocPos, DocPos> ordered_range(DocPos a, DocPos b);
// The index limited to the last paragraph, then the offset to its length.
DocPos clamp_pos(const Document& doc, std::size_t para, std::size_t offset);
DocPos clamp_pos(const ParagraphList& paragraphs, std::size_t para, std::size_t offset);

// Keeps a paragraph after a trailing table (and at least one paragraph) and
// normalises the runs of body, header and footer.
void ensure_trailing_paragraph(Document& doc);

// Inserts `text` as one run in `format`; TAB and LINE FEED stay inside the
// paragraph. Returns the position after it.
DocPos insert_text(Document& doc, std::size_t para, std::size_t offset, std::string_view text,
                   const RunFormat& format);

// Enter: returns the start of the new paragraph.
DocPos split_paragraph(Document& doc, std::size_t para, std::size_t offset);
DocPos split_paragraph(ParagraphList& paragraphs, std::size_t para, std::size_t offset);

// Deletes between two positions given in either order; returns the start.
DocPos delete_range(Document& doc, DocPos a, DocPos b);

// Deletes the characters [from, to) of one paragraph.
void delete_in_paragraph(ParagraphList& paragraphs, std::size_t para, std::size_t from, std::size_t to);

// Backspace with the caret at the start of a paragraph; returns the new caret.
DocPos backspace_at_start(Document& doc, std::size_t para);

// The word around the offset (letters, digits, "-" and "_"), or the single
// character at the caret when it touches no word.
std::pair<DocPos, DocPos> word_range_at(const ParagraphList& paragraphs, std::size_t para,
                                        std::size_t offset);

// Target of Ctrl+Right (forward) or Ctrl+Left.
DocPos word_boundary(const ParagraphList& paragraphs, std::size_t para, std::size_t offset,
                     bool forward);

// Every non-overlapping match in document order; matches never span paragraphs.
std::vector<std::pair<DocPos, DocPos>> find_all(const ParagraphList& paragraphs,
                                                std::string_view query, bool match_case);

// The characters between two ordered positions, paragraphs joined by LINE
// FEED, pictures left out, fields as their placeholder. `cells_by_tab`
// (the clipboard's text) joins the cells of a table row by TAB instead.
std::string plain_text_range(const Document& doc, DocPos start, DocPos end, bool cells_by_tab = false);
std::string plain_text_range(const ParagraphList& paragraphs, DocPos start, DocPos end, bool cells_by_tab = false);

// The stretch [first, end) of the paragraphs of table `id`, if any.
std::optional<std::pair<std::size_t, std::size_t>> table_range(const ParagraphList& paragraphs,
                                                               std::uint32_t table_id);

}  // namespace vantrel_doc
