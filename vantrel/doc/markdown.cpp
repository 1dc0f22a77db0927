#include "vantrel/doc/markdown.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/detail/unicode.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/range_edit.hpp"

namespace vantrel_doc {

namespace {

// ---------------------------------------------------------------------------
// reading

std::size_t leading_white_bytes(std::string_view s) {
  std::size_t bytes = 0;
  while (bytes < s.size()) {
    const auto [c, n] = platform::next_scalar(s, bytes);
    if (n == 0 || !detail::is_white_space(c)) break;
    bytes += n;
  }
  return bytes;
}

// The opening of a fenced code block: up to three blanks, then three or
// more backticks or tildes. Its character and length, or none.
std::optional<std::pair<char, std::size_t>> fence_of(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && at < 3 && line[at] == ' ') ++at;
  if (at >= line.size() || (line[at] != '`' && line[at] != '~')) return std::nullopt;
  const char c = line[at];
  std::size_t n = 0;
  while (at + n < line.size() && line[at + n] == c) ++n;
  if (n < 3) return std::nullopt;
  // A backtick fence's info text holds no backtick.
  if (c == '`' && line.find('`', at + n) != std::string_view::npos) return std::nullopt;
  return std::pair{c, n};
}

// The fence that closes one opened with `open`: as long or longer, nothing after it.
bool closes_fence(std::string_view line, std::pair<char, std::size_t> open) {
  std::size_t at = 0;
  while (at < line.size() && at < 3 && line[at] == ' ') ++at;
  std::size_t n = 0;
  while (at + n < line.size() && line[at + n] == open.first) ++n;
  return n >= open.second && detail::trim_white(line.substr(at + n)).empty();
}

// The row under a pipe table's header: cells of hyphens with optional
// colons, between pipes.
bool is_delimiter_row(std::string_view line) {
  std::string_view t = detail::trim_white(line);
  if (t.find('|') == std::string_view::npos || t.find('-') == std::string_view::npos) return false;
  if (t.starts_with('|')) t.remove_prefix(1);
  if (t.ends_with('|')) t.remove_suffix(1);
  while (true) {
    const std::size_t bar = t.find('|');
    std::string_view cell = detail::trim_white(t.substr(0, bar));
    if (cell.starts_with(':')) cell.remove_prefix(1);
    if (cell.ends_with(':')) cell.remove_suffix(1);
    if (cell.empty() || cell.find_first_not_of('-') != std::string_view::npos) return false;
    if (bar == std::string_view::npos) return true;
    t.remove_prefix(bar + 1);
  }
}

// Inline markers: ** and __ bold, * and _ italic, ` the code font.
// The nesting of list items. Two more spaces than an open item, or its
// content column (where CommonMark puts a nested item under "1. "), make a
// child; without an open item the level is the indent in pairs of spaces.
class ListLevels {
 public:
  std::uint8_t level_of(std::size_t lead, std::size_t marker_width) {
    std::optional<std::uint8_t> level;
    while (!open_.empty()) {
      const Item& top = open_.back();
      std::size_t child_at = std::min(top.indent + 2, top.content);
      if (lead >= child_at) {
        level = static_cast<std::uint8_t>(std::min(top.level + 1, 8));
        break;
      }
      if (lead >= top.indent) {
        level = top.level;
        open_.pop_back();
        break;
      }
      open_.pop_back();
    }
    if (!level) level = static_cast<std::uint8_t>(std::min<std::size_t>(lead / 2, 8));
    open_.push_back({lead, lead + marker_width, *level});
    return *level;
  }
  void close_all() { open_.clear(); }

 private:
  struct Item {
    std::size_t indent, content;
    std::uint8_t level;
  };
  std::vector<Item> open_;
};

// `budget` counts the runs the whole text may still make.
std::vector<TextRun> read_inline(std::string_view t, std::size_t& budget) {
  std::vector<TextRun> runs;
  RunFormat f;
  std::string pending;
  // An empty pending text would be dropped by normalisation anyway (or
  // stand alone in the default format), so it makes no run.
  auto flush = [&] {
    if (pending.empty()) return;
    runs.push_back(TextRun::make(std::move(pending), f));
    pending.clear();
    if (budget > 0) --budget;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Plain text up to the next marker in one piece: a line may be megabytes.
    if (const std::size_t marker = std::min(t.find_first_of("*_`", i), t.size()); marker > i) {
      pending.append(t.substr(i, marker - i));
      i = marker - 1;
      continue;
    }
    char c = t[i];
    if (budget == 0 && (c == '*' || c == '_' || c == '`')) {
      pending.push_back(c);
    } else if ((c == '*' || c == '_') && i + 1 < t.size() && t[i + 1] == c) {
      flush();
      f.bold = !f.bold;
      ++i;
    } else if (c == '*' || c == '_') {
      flush();
      f.italic = !f.italic;
    } else if (c == '`') {
      flush();
      if (f.font) f.font.reset();
      else f.font = SharedText(std::string(kCodeFont));
    } else {
      pending.push_back(c);
    }
  }
  flush();
  if (runs.empty()) runs.push_back(TextRun{});
  return runs;
}

// ---------------------------------------------------------------------------
// writing

// The bookmarks the document's links point to, which get an anchor each:
// Markdown has no ids of its own, and others would only clutter the text.
using LinkTargets = std::set<std::string, std::less<>>;

LinkTargets link_targets(const Document& doc) {
  const std::set<std::string, std::less<>> names = doc.bookmark_names();
  LinkTargets out;
  for (const Paragraph& p : doc.body)
    for (const TextRun& r : p.runs)
      if (r.format.link && std::string_view(*r.format.link).starts_with('#'))
        if (auto name = std::string_view(*r.format.link).substr(1); names.contains(name)) out.emplace(name);
  return out;
}

std::string inline_text(const Paragraph& p, bool in_table, const LinkTargets& targets) {
  std::string out;
  // The anchors as inline HTML, which Markdown readers pass on to the page.
  for (const SharedText& b : p.bookmarks)
    if (targets.contains(b.str())) out += fmt::format("<a id=\"{}\"></a>", escape_xml_text(b.str()));
  for (const TextRun& r : p.runs) {
    if (r.picture) continue;
    std::string t;
    for (char ch : r.text) {
      if (ch == '\n') t += in_table ? "<br>" : "  \n";
      else if (ch == '|' && in_table) t += "\\|";
      else t.push_back(ch);
    }
    // A link to a place the text does not hold stays text.
    const std::string_view target = r.format.link ? std::string_view(*r.format.link) : std::string_view();
    if (r.format.link && (!target.starts_with('#') || targets.contains(target.substr(1))))
      t = fmt::format("[{}]({})", t, target);
    std::string_view m = r.format.bold && r.format.italic ? "***" : r.format.bold ? "**" : r.format.italic ? "*" : "";
    if (!detail::trim_white(t).empty()) {
      out += m;
      out += t;
      out += m;
    } else {
      out += t;
    }
  }
  return out;
}

std::string_view prefix_of(ParagraphStyle s) {
  switch (s) {
    case ParagraphStyle::Title:
    case ParagraphStyle::Heading1: return "# ";
    case ParagraphStyle::Heading2: return "## ";
    case ParagraphStyle::Heading3: return "### ";
    case ParagraphStyle::Quote: return "> ";
    default: return "";
  }
}

// A table as pipe-table rows: a header row (the table's first row), the
// delimiter row, the other rows, then a blank line. Only the header and the
// delimiter row are widened to the widest row (readers fill shorter rows
// and drop cells beyond the header), so a table of one wide row and many
// narrow ones writes no more cells than it has.
void write_table(const ParagraphList& body, std::uint32_t id, const LinkTargets& targets, std::string& out) {
  TableGrid g = table_grid(body, id);
  std::size_t cols = 1;
  for (const auto& row : g.rows) cols = std::max(cols, row.size());
  for (std::size_t r = 0; r < g.rows.size(); ++r) {
    out += "|";
    const std::size_t written = r == 0 ? cols : std::max<std::size_t>(g.rows[r].size(), 1);
    for (std::size_t c = 0; c < written; ++c) {
      std::string cell;
      if (c < g.rows[r].size()) {
        for (std::size_t k = 0; k < g.rows[r][c].size(); ++k) {
          if (k > 0) cell += "<br>";
          cell += inline_text(g.rows[r][c][k], true, targets);
        }
      }
      out += " " + cell + " |";
    }
    out += "\n";
    if (r == 0) {
      out += "|";
      for (std::size_t c = 0; c < cols; ++c) out += " --- |";
      out += "\n";
    }
  }
  out += "\n";
}

}  // namespace

Document import_markdown(std::string_view input) {
  const std::string valid = platform::valid_utf8(input);
  std::string_view text = valid;
  Document doc;
  doc.body.clear();
  ListLevels levels;
  std::size_t run_budget = kMaxMarkdownRuns;
  // Tables and code blocks are kept line by line as written: the open
  // fence, or whether the lines are a table's.
  std::optional<std::pair<char, std::size_t>> fence;
  bool in_table = false;
  bool after_blank = false;
  auto keep_as_written = [&](std::string_view line, bool opens) {
    // A blank line between two such blocks is kept too, so that they stay two.
    if (opens && after_blank && !doc.body.empty() && doc.body.back().as_written) {
      Paragraph gap = Paragraph::empty();
      gap.as_written = true;
      doc.body.push_back(std::move(gap));
    }
    Paragraph p = Paragraph::from_text(line, {});
    p.as_written = true;
    doc.body.push_back(std::move(p));
    levels.close_all();
  };
  while (true) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    std::string_view rest = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    std::string_view next = rest.substr(0, rest.find('\n'));
    if (next.ends_with('\r')) next.remove_suffix(1);

    const bool blank = detail::trim_white(line).empty();
    bool kept = true, opens = false;
    if (fence) {
      if (closes_fence(line, *fence)) fence.reset();
    } else if ((fence = fence_of(line))) {
      opens = true;
      in_table = false;
    } else if (!blank && line.find('|') != std::string_view::npos &&
               (in_table || (nl != std::string_view::npos && is_delimiter_row(next)))) {
      opens = !in_table;
      in_table = true;
    } else {
      kept = false;
      in_table = false;
    }
    if (kept) {
      keep_as_written(line, opens);
      after_blank = false;
      if (nl == std::string_view::npos) break;
      text = rest;
      continue;
    }
    if (blank) after_blank = true;

    std::string_view t = detail::trim_white_end(line);
    std::size_t lead = leading_white_bytes(t);
    t.remove_prefix(lead);
    if (!t.empty()) {
      Paragraph p;
      auto starts = [&](std::string_view prefix) {
        if (!t.starts_with(prefix)) return false;
        t.remove_prefix(prefix.size());
        return true;
      };
      std::size_t dot = t.find(". ");
      if (starts("### ")) {
        p.style = ParagraphStyle::Heading3;
      } else if (starts("## ")) {
        p.style = ParagraphStyle::Heading2;
      } else if (starts("# ")) {
        p.style = ParagraphStyle::Heading1;
      } else if (starts("> ")) {
        p.style = ParagraphStyle::Quote;
      } else if (starts("- ") || starts("* ")) {
        p.list = ListInfo{ListKind::Bullet, levels.level_of(lead, 2)};
      } else if (dot != std::string_view::npos && dot > 0 &&
                 std::all_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(dot),
                             [](char c) { return c >= '0' && c <= '9'; })) {
        p.list = ListInfo{ListKind::Numbered, levels.level_of(lead, dot + 2)};
        t.remove_prefix(dot + 2);
      }
      if (!p.list) levels.close_all();
      p.runs = read_inline(t, run_budget);
      p.normalize_runs();
      doc.body.push_back(std::move(p));
    }
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  ensure_trailing_paragraph(doc);
  return doc;
}

std::string export_markdown(const Document& whole) {
  // Markdown cannot keep text hidden from its readers: it leaves it out.
  const std::optional<Document> shown = whole.without_hidden_text();
  const Document& doc = shown ? *shown : whole;
  const LinkTargets targets = link_targets(doc);
  std::string out;
  std::array<std::size_t, 9> counters{};
  // Marker widths of the latest item per level: a nested item is indented to
  // its parent's content so CommonMark readers keep the nesting.
  std::array<std::size_t, 9> widths{};
  bool after_list = false;
  const ParagraphList& body = doc.body;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const Paragraph& p = body[i];
    if (p.cell) {
      if (after_list) out += "\n";
      after_list = false;
      counters.fill(0);
      std::uint32_t id = p.cell->table;
      write_table(body, id, targets, out);
      while (i + 1 < body.size() && body[i + 1].cell && body[i + 1].cell->table == id) ++i;
      continue;
    }
    if (p.as_written && !p.list) {
      // As read: no markers, line feeds as they stand, and the next line
      // of the block right below.
      if (after_list) out += "\n";
      after_list = false;
      counters.fill(0);
      out += prefix_of(p.style);
      for (const TextRun& r : p.runs)
        if (!r.picture) out += r.text;
      out += "\n";
      const bool block_goes_on = i + 1 < body.size() && body[i + 1].as_written && !body[i + 1].cell && !body[i + 1].list;
      if (!block_goes_on) out += "\n";
      continue;
    }
    std::string text = inline_text(p, false, targets);
    if (!p.list) {
      counters.fill(0);
      // A paragraph right after a list would continue its last item.
      if (after_list) out += "\n";
      after_list = false;
      out += prefix_of(p.style);
      out += text;
      out += "\n\n";
      continue;
    }
    std::size_t level = std::min<std::size_t>(p.list->level, 8);
    std::string indent;
    for (std::size_t l = 0; l < level; ++l) indent.append(widths[l] ? widths[l] : 2, ' ');
    std::string marker;
    if (p.list->kind == ListKind::Bullet) {
      marker = "- ";
    } else {
      marker = fmt::format("{}. ", ++counters[level]);
    }
    widths[level] = marker.size();
    out += indent + marker + text + "\n";
    after_list = true;
  }
  return out;
}

std::string Document::plain_text() const { return plain_text_range(body, {0, 0}, end_pos()); }

Document Document::from_plain_text(std::string_view text) {
  Document doc;
  insert_plain_text(doc, 0, 0, text, {});
  return doc;
}

}  // namespace vantrel_doc
