/*
 * Cuts a formatted stretch out of a document as a smaller Document and puts such a fragment back
 * in at a caret position. Both directions work on copies of the paragraphs and settle table
 * membership before the text is joined. Extraction drops the cell mark of tables it holds only in
 * part and copies the definitions of the whole ones. Insertion gives those tables fresh ids, then
 * either splices runs into one paragraph or splits it and fills the gap.
 */
#include "vantrel/doc/fragment.hpp"

#include <algorithm>
#include <map>

#include "vantrel/doc/edit.hpp"

namespace vantrel_doc {

Document Document::extract_range(DocPos s, DocPos e) const {
  Document out;
  out.font = font;
  out.font_size = font_size;
  out.margin_top = margin_top;
  out.margin_right = margin_right;
  out.margin_bottom = margin_bottom;
  out.margin_left = margin_left;
  out.page_width = page_width;
  out.page_height = page_height;
  if (body.empty()) return out;
  s = clamp_pos(body, s.para, s.offset);
  e = clamp_pos(body, e.para, e.offset);
  if (e < s) std::swap(s, e);

  std::vector<Paragraph> copies = body.slice(s.para, e.para + 1);
  {
    // The end is cut first because both ends may lie in one paragraph: for 2 to 4 of "abcdef" this
    // leaves "abcd", then "cd". Cutting the front first would shift the end offset.
    Paragraph& last = copies.back();
    const std::size_t cut_end = last.split_at(e.offset);
    last.runs.erase(last.runs.begin() + static_cast<std::ptrdiff_t>(cut_end), last.runs.end());
    Paragraph& first = copies.front();
    const std::size_t cut_start = first.split_at(s.offset);
    first.runs.erase(first.runs.begin(), first.runs.begin() + static_cast<std::ptrdiff_t>(cut_start));
  }
  // A table stays a table only when the whole of it lies in the range.
  std::map<std::uint32_t, bool> whole;
  for (Paragraph& p : copies) {
    if (!p.cell) continue;
    std::uint32_t t = p.cell->table;
    auto it = whole.find(t);
    if (it == whole.end()) {
      bool inside = false;
      if (auto range = table_range(body, t)) {
        auto [ts, end] = *range;
        std::size_t te = end - 1;
        // A start offset above 0 cuts into the paragraph at s.para, so a table beginning there is
        // no longer whole: one starting at paragraph 2 passes for {2, 0} but not for {2, 1}.
        bool starts_inside = s.offset == 0 ? ts >= s.para : ts > s.para;
        inside = starts_inside && te <= e.para;
      }
      it = whole.emplace(t, inside).first;
    }
    if (!it->second) p.cell.reset();
  }
  // Markup kept from the file stays with the file: a fragment may go into
  // another document, whose package holds nothing it names, and a field or
  // bookmark pasted again would stand twice.
  for (Paragraph& p : copies) {
    p.within = {};
    p.section_kept = {};
    for (TextRun& r : p.runs) {
      r.format.around = {};
      if (r.drawing_as_read && r.drawing_as_read->names_others) r.drawing_as_read.reset();
    }
    p.normalize_runs();
  }
  for (const TableDef& d : tables) {
    auto it = whole.find(d.id);
    if (it != whole.end() && it->second) out.tables.push_back(d);
  }
  out.body = ParagraphList(std::move(copies));
  return out;
}

DocPos insert_document(Document& doc, DocPos pos, const Document& fragment) {
  if (doc.body.empty()) doc.body.push_back(Paragraph::empty());
  if (fragment.body.empty()) return clamp_pos(doc, pos.para, pos.offset);
  auto [p, o] = clamp_pos(doc, pos.para, pos.offset);
  std::vector<Paragraph> frag = fragment.body.slice(0, fragment.body.size());
  std::vector<TableDef> frag_tables = fragment.tables;

  // A cell naming a table the fragment does not define cannot stay a cell.
  for (Paragraph& q : frag) {
    if (q.cell && std::none_of(frag_tables.begin(), frag_tables.end(),
                               [&](const TableDef& d) { return d.id == q.cell->table; })) {
      q.cell.reset();
    }
  }
  std::uint32_t next = next_table_id(doc);
  const std::optional<CellRef> c = std::as_const(doc.body)[p].cell;
  if (!frag_tables.empty()) {
    if (c) {
      for (Paragraph& q : frag) q.cell.reset();
    } else {
      // A fresh id can equal the old id of a later fragment table. With tables 1 and 2 and next at
      // 2, table 1 becomes 2, and without this mark the second pass would renumber its paragraphs
      // to 3 as well.
      std::vector<bool> moved(frag.size(), false);
      for (TableDef& d : frag_tables) {
        std::uint32_t old_id = d.id;
        d.id = next++;
        for (std::size_t i = 0; i < frag.size(); ++i) {
          if (!moved[i] && frag[i].cell && frag[i].cell->table == old_id) {
            frag[i].cell->table = d.id;
            moved[i] = true;
          }
        }
        doc.tables.push_back(d);
      }
    }
  }
  // From here on, a cell equal to c means the paragraph may merge with the text around the caret.
  for (Paragraph& q : frag) {
    if (!q.cell) q.cell = c;
  }

  if (frag.size() == 1 && frag[0].cell == c) {
    Paragraph& target = doc.body[p];
    std::size_t inserted = frag[0].char_len();
    std::size_t i = target.split_at(o);
    target.runs.insert(target.runs.begin() + static_cast<std::ptrdiff_t>(i), frag[0].runs.begin(), frag[0].runs.end());
    target.normalize_runs();
    return {p, o + inserted};
  }

  // Text before the caret stays in p, text after it moves to p + 1. Pasting X, Y, Z into "ab|cd"
  // gives "abX", "Y", "Zcd" and returns {p + 2, 1}.
  split_paragraph(doc.body, p, o);
  std::size_t first = 0, last = frag.size();
  if (frag.front().cell == c) {
    Paragraph& head = doc.body[p];
    // With no text of the head before it, the first pasted paragraph is a
    // whole one and keeps its own kind: a list item its bullet, a heading
    // its style.
    if (head.char_len() == 0) {
      Paragraph whole = Paragraph::empty_like(frag.front());
      whole.cell = c;
      head = std::move(whole);
    }
    head.runs.insert(head.runs.end(), frag.front().runs.begin(), frag.front().runs.end());
    head.normalize_runs();
    first = 1;
  }
  std::size_t offset = 0;
  // When the fragment ends in a table, the split-off tail stays a paragraph of its own after it
  // and the caret lands at its start.
  if (first < last && frag[last - 1].cell == c) {
    Paragraph& src = frag[last - 1];
    Paragraph tail = Paragraph::empty_like(src);
    tail.runs = src.runs;
    const auto& old_tail = std::as_const(doc.body)[p + 1].runs;
    tail.runs.insert(tail.runs.end(), old_tail.begin(), old_tail.end());
    tail.normalize_runs();
    offset = src.char_len();
    doc.body[p + 1] = std::move(tail);
    --last;
  }
  std::vector<Paragraph> middle(std::make_move_iterator(frag.begin() + static_cast<std::ptrdiff_t>(first)),
                                std::make_move_iterator(frag.begin() + static_cast<std::ptrdiff_t>(last)));
  // Counted before the move below, which gives the vector's contents away.
  std::size_t count = middle.size();
  doc.body.insert(p + 1, std::move(middle));
  return {p + 1 + count, offset};
}

}  // namespace vantrel_doc
