#pragma once
// Edits over a stretch of text or the whole document: change of case,
// replace all, pictures and multi-line text as runs, the page-number footer,
// and the word and character statistics.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

enum class CaseMode : std::uint8_t {
  Sentence = 0,  // "case.sentence"
  Lower = 1,     // "case.lower"
  Upper = 2,     // "case.upper"
  Title = 3,     // "case.title"
  Toggle = 4,    // "case.toggle"
};

inline constexpr std::uint8_t kNoPageNumbers = 255;

// Changes the case of the characters between the two positions with the full
// Unicode mappings ("straße" upper-cased is "STRASSE"). Pictures and fields
// are left alone. Nothing happens when the end comes before the start.
void change_case(ParagraphList& paragraphs, std::size_t start_para, std::size_t start_offset,
                 std::size_t end_para, std::size_t end_offset, CaseMode mode);

// Replaces every match in the body, the header and the footer; each
// replacement takes the format of the match's first character (without
// link). Returns the number replaced.
std::size_t replace_all(Document& doc, std::string_view query, std::string_view replacement, bool match_case);

// Inserts the picture as a run; returns the position after it. A null
// picture inserts nothing.
DocPos insert_picture_run(ParagraphList& paragraphs, std::size_t para, std::size_t offset, PicturePtr picture);

// Inserts text with one paragraph per LINE FEED line; carriage returns at line
// ends are dropped. Returns the position after the last inserted character.
DocPos insert_plain_text(Document& doc, std::size_t para, std::size_t offset, std::string_view text,
                         const RunFormat& format);

// insert_plain_text in three steps, so that the paragraphs of a paste of
// many lines can be made on another thread. `begin_plain_text` inserts
// the first line and splits the paragraph after it: the position after
// the text where it held one line, else what `make_lines` makes the other
// lines' paragraphs from (the split-off part alone, no document; `rest`
// views the caller's text). `end_plain_text` puts them in the part's place
// and gives the position after the text; none, changing nothing, where
// the document no longer holds that part as it was.
struct LinesInsert {
  std::size_t para = 0;  // the split-off part, in the document
  std::uint64_t stamp = 0;
  Document lines;  // the part, then the lines' paragraphs
  std::string_view rest;
  RunFormat format;
  DocPos end;  // in `lines`
};
std::variant<DocPos, LinesInsert> begin_plain_text(Document& doc, std::size_t para, std::size_t offset,
                                                   std::string_view text, const RunFormat& format);
void make_lines(LinesInsert& job);
std::optional<DocPos> end_plain_text(Document& doc, LinesInsert&& job);

// Sets the text of every page-count field (body, header, footer) to
// `pages`: a saved file carries the count it showed for readers that do
// not count the pages themselves.
void set_page_count_results(Document& doc, std::size_t pages);

// The alignment of the first footer paragraph holding a Page field, or 255.
std::uint8_t page_number_alignment(const ParagraphList& footer);

std::size_t count_words(const ParagraphList& paragraphs);
std::size_t count_words(const Paragraph& p);
// Characters of all runs except LINE FEED and pictures.
std::size_t count_chars(const ParagraphList& paragraphs);
std::size_t count_chars(const Paragraph& p);
// The words and characters of `after`, counted as above, from `counts`,
// those of the record its list stamped `before` (ParagraphList::stamp),
// where `after` was made from it by one splice it notes: only the text
// between the blanks around the splice is counted again (a key typed into
// a paragraph of megabytes). None where there is no such note, or `after`
// is not one plain run.
std::optional<std::pair<std::size_t, std::size_t>> counts_after_edit(std::uint64_t before,
                                                                     std::pair<std::size_t, std::size_t> counts,
                                                                     const Paragraph& after);

}  // namespace vantrel_doc
