#include "vantrel/doc/edit.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "shared/platform/unicode.hpp"

namespace vantrel_doc {

using platform::decode_utf8_lossy;

namespace {

bool is_word_char(char32_t c) { return platform::is_alphanumeric(c) || c == U'-' || c == U'_'; }

bool is_heading_style(ParagraphStyle s) {
  return s == ParagraphStyle::Title || s == ParagraphStyle::Subtitle || s == ParagraphStyle::Heading1 ||
         s == ParagraphStyle::Heading2 || s == ParagraphStyle::Heading3;
}

std::u32string folded(std::string_view text, bool match_case) {
  std::u32string cs = decode_utf8_lossy(text);
  if (match_case) return cs;
  for (char32_t& c : cs) {
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') c += 32;
    } else {
      // The first character of the full mapping keeps offsets aligned with
      // the paragraph's own text.
      auto m = platform::to_lower_char(c);
      if (!m.empty()) c = m.front();
    }
  }
  return cs;
}

}  // namespace

std::pair<DocPos, DocPos> ordered_range(DocPos a, DocPos b) {
  if (b < a) return {b, a};
  return {a, b};
}

DocPos clamp_pos(const ParagraphList& paragraphs, std::size_t para, std::size_t offset) {
  if (paragraphs.empty()) return {};
  para = std::min(para, paragraphs.size() - 1);
  return {para, paragraphs[para].char_len_up_to(offset)};
}

DocPos clamp_pos(const Document& doc, std::size_t para, std::size_t offset) {
  return clamp_pos(doc.body, para, offset);
}

void ensure_trailing_paragraph(Document& doc) {
  if (doc.body.empty() || doc.body.back().cell) doc.body.push_back(Paragraph::empty());
  for (ParagraphList* list : {&doc.body, &doc.header, &doc.footer}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Normal paragraphs are left alone, so those shared with snapshots stay shared.
      if (!std::as_const(*list)[i].runs_are_normal()) (*list)[i].normalize_runs();
    }
  }
}

namespace {

// The run that holds character `offset` of a paragraph (at a boundary, the
// run after it) and the characters [start, end) it holds. The last run takes
// whatever lies past the others and is not counted (its end is the largest
// count), so a key near the start of a run of megabytes costs what lies
// before it. Run 0 of a paragraph of no runs.
struct RunAt {
  std::size_t run = 0, start = 0, end = 0;
};
RunAt run_holding(const Paragraph& p, std::size_t offset) {
  std::size_t start = 0;
  for (std::size_t r = 0; r + 1 < p.runs.size(); ++r) {
    const std::size_t end = start + p.runs[r].char_len();
    if (offset < end) return {r, start, end};
    start = end;
  }
  return {p.runs.empty() ? 0 : p.runs.size() - 1, start, std::numeric_limits<std::size_t>::max()};
}

}  // namespace

DocPos insert_text(Document& doc, std::size_t para, std::size_t offset, std::string_view text,
                   const RunFormat& format) {
  if (doc.body.empty()) doc.body.push_back(Paragraph::empty());
  DocPos at = clamp_pos(doc, para, offset);
  // Text from outside (clipboard, assistant) may be damaged; runs hold valid UTF-8 only.
  std::string valid = platform::valid_utf8(text);
  const std::size_t count = platform::char_count(valid);
  // Into a run of its own format the text goes as it is: a key typed into a
  // paragraph of megabytes does not cut its run in two and join it again.
  const Paragraph& was = std::as_const(doc.body)[at.para];
  if (const auto [r, start, end] = run_holding(was, at.offset); r < was.runs.size()) {
    const TextRun& run = was.runs[r];
    if (!run.picture && !run.field && run.format == format && !run.text.empty()) {
      doc.body.splice_run_text(at.para, r, run.text.byte_of_char(at.offset - start), 0, valid,
                               at.offset, 0);
      return {at.para, at.offset + count};
    }
  }
  Paragraph& p = doc.body[at.para];
  std::size_t i = p.split_at(at.offset);
  p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(i), TextRun::make(std::move(valid), format));
  p.normalize_runs();
  return {at.para, at.offset + count};
}

DocPos split_paragraph(ParagraphList& paragraphs, std::size_t para, std::size_t offset) {
  if (paragraphs.empty()) paragraphs.push_back(Paragraph::empty());
  DocPos at = clamp_pos(paragraphs, para, offset);
  Paragraph& p = paragraphs[at.para];
  const bool at_end = at.offset >= p.char_len();
  RunFormat f = p.format_at(at.offset);
  std::size_t i = p.split_at(at.offset);
  Paragraph next = Paragraph::empty_like(p);
  next.page_break_before = false;
  next.break_in_text = 0;
  p.section_end.reset();  // the section ends after the second part
  p.section_kept = {};
  next.runs.assign(std::make_move_iterator(p.runs.begin() + static_cast<std::ptrdiff_t>(i)),
                   std::make_move_iterator(p.runs.end()));
  p.runs.erase(p.runs.begin() + static_cast<std::ptrdiff_t>(i), p.runs.end());
  if (next.runs.empty()) next.runs.push_back(TextRun::make("", f));
  if (p.runs.empty()) p.runs.push_back(TextRun::make("", f));
  if (at_end && is_heading_style(p.style)) next.style = ParagraphStyle::Normal;
  p.normalize_runs();
  next.normalize_runs();
  paragraphs.insert(at.para + 1, std::move(next));
  return {at.para + 1, 0};
}

DocPos split_paragraph(Document& doc, std::size_t para, std::size_t offset) {
  return split_paragraph(doc.body, para, offset);
}

void delete_in_paragraph(ParagraphList& paragraphs, std::size_t para, std::size_t from, std::size_t to) {
  if (para >= paragraphs.size()) return;
  if (from >= to) return;
  // Inside one run of text that keeps some of it (a key in a paragraph of
  // megabytes): cut out of that run alone.
  const Paragraph& was = std::as_const(paragraphs)[para];
  if (const auto [r, start, end] = run_holding(was, from); r < was.runs.size()) {
    const TextRun& run = was.runs[r];
    if (!run.picture && !run.field && to <= end) {
      const std::size_t a = run.text.byte_of_char(from - start);
      const std::size_t b = a + platform::byte_offset_of_char(std::string_view(run.text).substr(a), to - from);
      if (a == b) return;
      if (b - a < run.text.size()) {
        const std::size_t chars = platform::char_count(std::string_view(run.text).substr(a, b - a));
        paragraphs.splice_run_text(para, r, a, b - a, {}, from, chars);
        return;
      }
    }
  }
  Paragraph& p = paragraphs[para];
  std::size_t len = p.char_len();
  to = std::min(to, len);
  from = std::min(from, to);
  RunFormat f = p.format_at(from);
  std::size_t a = p.split_at(from);
  std::size_t b = p.split_at(to);
  p.runs.erase(p.runs.begin() + static_cast<std::ptrdiff_t>(a), p.runs.begin() + static_cast<std::ptrdiff_t>(b));
  // An emptied line keeps the format that was at the start of the deletion.
  if (p.runs.empty()) p.runs.push_back(TextRun::make("", f));
  p.normalize_runs();
}

std::optional<std::pair<std::size_t, std::size_t>> table_range(const ParagraphList& paragraphs,
                                                               std::uint32_t table_id) {
  auto is_cell = [&](const Paragraph& p) { return p.cell && p.cell->table == table_id; };
  std::size_t i = 0;
  while (i < paragraphs.size() && !is_cell(paragraphs[i])) ++i;
  if (i == paragraphs.size()) return std::nullopt;
  std::size_t end = i;
  while (end < paragraphs.size() && is_cell(paragraphs[end])) ++end;
  return std::pair{i, end};
}

DocPos delete_range(Document& doc, DocPos a, DocPos b) {
  if (doc.body.empty()) return {};
  auto [s, e] = ordered_range(clamp_pos(doc, a.para, a.offset), clamp_pos(doc, b.para, b.offset));
  if (s == e) return s;
  const ParagraphList& body = doc.body;

  // Whole tables inside the range go first, with their definitions.
  std::size_t idx = s.para + 1;
  while (idx < e.para) {
    const Paragraph& p = body[idx];
    if (!p.cell) {
      ++idx;
      continue;
    }
    std::uint32_t t = p.cell->table;
    auto range = table_range(body, t);
    auto [first, end] = *range;
    if (first > s.para && end - 1 < e.para) {
      doc.body.erase(first, end);
      std::erase_if(doc.tables, [t](const TableDef& d) { return d.id == t; });
      e.para -= end - first;
    } else {
      idx = std::max(idx + 1, end);
    }
  }

  if (s.para == e.para) {
    delete_in_paragraph(doc.body, s.para, s.offset, e.offset);
    return s;
  }
  const auto& start_cell = body[s.para].cell;
  bool same_cell = true;
  for (std::size_t i = s.para + 1; i <= e.para && same_cell; ++i) same_cell = body[i].cell == start_cell;
  if (same_cell) {
    std::vector<TextRun> tail;
    {
      Paragraph& last = doc.body[e.para];
      std::size_t k = last.split_at(e.offset);
      tail.assign(last.runs.begin() + static_cast<std::ptrdiff_t>(k), last.runs.end());
    }
    Paragraph& first = doc.body[s.para];
    RunFormat f = first.format_at(s.offset);
    std::size_t k = first.split_at(s.offset);
    first.runs.erase(first.runs.begin() + static_cast<std::ptrdiff_t>(k), first.runs.end());
    bool nothing_left = first.runs.empty() && tail.empty();
    first.runs.insert(first.runs.end(), tail.begin(), tail.end());
    if (nothing_left) first.runs.push_back(TextRun::make("", f));
    first.normalize_runs();
    doc.body.erase(s.para + 1, e.para + 1);
    return s;
  }
  delete_in_paragraph(doc.body, s.para, s.offset, body[s.para].char_len());
  for (std::size_t i = s.para + 1; i < e.para; ++i) delete_in_paragraph(doc.body, i, 0, body[i].char_len());
  delete_in_paragraph(doc.body, e.para, 0, e.offset);
  return s;
}

DocPos backspace_at_start(Document& doc, std::size_t para) {
  if (doc.body.empty()) return {};
  para = std::min(para, doc.body.size() - 1);
  const ParagraphList& body = doc.body;
  const Paragraph& p = body[para];
  if (p.list) {
    doc.body[para].list.reset();
    return {para, 0};
  }
  if (p.indent_left > 0 || p.indent_first != 0) {
    Paragraph& m = doc.body[para];
    m.indent_left = 0;
    m.indent_first = 0;
    return {para, 0};
  }
  if (para == 0) return {0, 0};
  if (body[para - 1].cell != p.cell) return {para, 0};
  const Paragraph& prev = body[para - 1];
  if (std::any_of(prev.runs.begin(), prev.runs.end(), [](const TextRun& r) { return !r.text.empty(); })) {
    std::size_t len = prev.char_len();
    delete_range(doc, {para - 1, len}, {para, 0});
    return {para - 1, len};
  }
  doc.body.erase(para - 1);
  return {para - 1, 0};
}

std::pair<DocPos, DocPos> word_range_at(const ParagraphList& paragraphs, std::size_t para,
                                        std::size_t offset) {
  if (paragraphs.empty()) return {};
  para = std::min(para, paragraphs.size() - 1);
  const Paragraph& p = paragraphs[para];
  offset = p.char_len_up_to(offset);
  // The characters around the offset, more of them while the word goes on
  // past them: the formatting buttons ask for the word at the caret every
  // frame, in paragraphs of any length, whose text is neither copied nor
  // counted whole.
  for (std::size_t reach = 64;; reach *= 4) {
    // The length, or one more than the characters looked at.
    const std::size_t len = p.char_len_up_to(offset + reach + 1);
    const std::size_t first = offset > reach ? offset - reach : 0;
    const std::size_t last = std::min(len, offset + reach);
    const std::u32string cs = decode_utf8_lossy(p.text_between(first, last));
    const std::size_t n = cs.size(), at_end = first + n;
    const bool whole = first == 0 && last == len;
    const bool from = first > 0, to_end = last == len;
    const std::size_t o = std::min(offset, at_end) - first;
    bool at = o < n && is_word_char(cs[o]);
    bool before = o > 0 && is_word_char(cs[o - 1]);
    if (at || before) {
      std::size_t start = o;
      while (start > 0 && is_word_char(cs[start - 1])) --start;
      std::size_t end = o;
      while (end < n && is_word_char(cs[end])) ++end;
      if (!whole && ((start == 0 && from) || (end == n && !to_end))) continue;
      return {{para, first + start}, {para, first + end}};
    }
    if (!whole && o == n && !to_end) continue;
    return {{para, first + o}, {para, first + std::min(o + 1, n)}};
  }
}

DocPos word_boundary(const ParagraphList& paragraphs, std::size_t para, std::size_t offset, bool forward) {
  if (paragraphs.empty()) return {};
  para = std::min(para, paragraphs.size() - 1);
  std::u32string cs = decode_utf8_lossy(paragraphs[para].text());
  const std::size_t n = cs.size();
  offset = std::min(offset, n);
  if (forward) {
    if (offset < n) {
      std::size_t i = offset;
      while (i < n && !platform::is_alphanumeric(cs[i])) ++i;
      while (i < n && platform::is_alphanumeric(cs[i])) ++i;
      return {para, i};
    }
    if (para + 1 < paragraphs.size()) return {para + 1, 0};
    return {para, offset};
  }
  if (offset > 0) {
    std::size_t i = offset;
    while (i > 0 && !platform::is_alphanumeric(cs[i - 1])) --i;
    while (i > 0 && platform::is_alphanumeric(cs[i - 1])) --i;
    return {para, i};
  }
  if (para > 0) return {para - 1, paragraphs[para - 1].char_len()};
  return {0, 0};
}

std::vector<std::pair<DocPos, DocPos>> find_all(const ParagraphList& paragraphs, std::string_view query,
                                                bool match_case) {
  std::vector<std::pair<DocPos, DocPos>> out;
  if (query.empty()) return out;
  std::u32string q = folded(query, match_case);
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    std::u32string t = folded(paragraphs[p].text(), match_case);
    std::size_t i = 0;
    while (i + q.size() <= t.size()) {
      if (t.compare(i, q.size(), q) == 0) {
        out.push_back({{p, i}, {p, i + q.size()}});
        i += q.size();
      } else {
        ++i;
      }
    }
  }
  return out;
}

std::string plain_text_range(const ParagraphList& paragraphs, DocPos s, DocPos e, bool cells_by_tab) {
  std::string out;
  if (paragraphs.empty() || e < s) return out;
  e.para = std::min(e.para, paragraphs.size() - 1);
  for (std::size_t p = s.para; p <= e.para; ++p) {
    std::u32string cs = decode_utf8_lossy(paragraphs[p].text());
    std::size_t from = p == s.para ? std::min(s.offset, cs.size()) : 0;
    std::size_t to = p == e.para ? std::min(e.offset, cs.size()) : cs.size();
    for (std::size_t i = from; i < to; ++i) {
      if (cs[i] != 0xFFFC) platform::append_utf8(out, cs[i]);
    }
    if (p == e.para) break;
    // For the clipboard the cells of a table row go apart by tabs, the rows
    // by line feeds, so another program reads the copy back as a table.
    const auto& here = paragraphs[p].cell;
    const auto& next = paragraphs[p + 1].cell;
    const bool next_cell = cells_by_tab && here && next && here->table == next->table && here->row == next->row &&
                           here->col != next->col;
    out.push_back(next_cell ? '\t' : '\n');
  }
  return out;
}

std::string plain_text_range(const Document& doc, DocPos s, DocPos e, bool cells_by_tab) {
  return plain_text_range(doc.body, s, e, cells_by_tab);
}

}  // namespace vantrel_doc
