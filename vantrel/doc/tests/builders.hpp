/*
 * Assembles document model values from the bottom up: formats go into runs, runs or plain text
 * into paragraphs, and paragraphs into a document. Table cells are ordinary body paragraphs that
 * carry a CellRef, while the table's definition stands apart in the document's table list. A test
 * that places cells with cell_para therefore adds the matching definition itself, as
 * doc_with_table does.
 */
#pragma once
// Small builders that keep the document tests readable.

#include <initializer_list>
#include <string>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc::test {

inline RunFormat plain() { return {}; }
inline RunFormat bold() {
  RunFormat f;
  f.bold = true;
  return f;
}
inline RunFormat italic() {
  RunFormat f;
  f.italic = true;
  return f;
}
inline RunFormat linked(std::string target, RunFormat f = {}) {
  f.link = SharedText(std::move(target));
  return f;
}

inline TextRun run(std::string text, RunFormat f = {}) { return TextRun::make(std::move(text), std::move(f)); }

inline PicturePtr gif() {
  // Only the beginning of a GIF, with no image data behind it; the size 10 by 10 is passed
  // separately.
  return Picture::from_bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, 10, 10);
}
inline TextRun picture_run(RunFormat f = {}) {
  // The placeholder text gives the picture a position among the paragraph's characters.
  TextRun r = run(std::string(kObjectReplacement), std::move(f));
  r.picture = gif();
  return r;
}

inline Paragraph para(std::initializer_list<TextRun> runs) {
  Paragraph p;
  p.runs = runs;
  return p;
}
inline Paragraph para(std::string text) { return Paragraph::from_text(text, {}); }
inline Paragraph cell_para(std::string text, std::uint32_t table, std::uint32_t row, std::uint32_t col) {
  Paragraph p = para(std::move(text));
  p.cell = CellRef{table, row, col};
  return p;
}

inline Document doc_of(std::initializer_list<Paragraph> ps) {
  Document d;
  d.body = ParagraphList(ps);
  return d;
}

// The body's paragraph texts.
inline std::vector<std::string> texts(const ParagraphList& list) {
  std::vector<std::string> out;
  for (const auto& p : list) out.push_back(p.text());
  return out;
}
inline std::vector<std::string> texts(const Document& d) { return texts(d.body); }

// A document with a 2 x 2 table (id 1) between "before" and "after".
inline Document doc_with_table() {
  Document d = doc_of({para("before"), cell_para("a", 1, 0, 0), cell_para("b", 1, 0, 1),
                       cell_para("c", 1, 1, 0), cell_para("d", 1, 1, 1), para("after")});
  // The id 1 is the one the cells name, and the two widths match their two columns. Cell (r, c) is
  // body paragraph 1 + 2r + c, so "c" at (1, 0) is paragraph 3.
  d.tables.push_back(TableDef{{100, 100}, 1});
  return d;
}

}  // namespace vantrel_doc::test
