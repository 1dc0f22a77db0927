#include "vantrel/doc/markdown.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <optional>
#include <set>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/kept_drawings.hpp"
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
    if (n == 0 || !platform::is_white_space(c)) break;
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
  return n >= open.second && platform::trim_white_space(line.substr(at + n)).empty();
}

// The row under a pipe table's header: cells of hyphens with optional
// colons, between pipes.
bool is_delimiter_row(std::string_view line) {
  std::string_view t = platform::trim_white_space(line);
  if (t.find('|') == std::string_view::npos || t.find('-') == std::string_view::npos) return false;
  if (t.starts_with('|')) t.remove_prefix(1);
  if (t.ends_with('|')) t.remove_suffix(1);
  while (true) {
    const std::size_t bar = t.find('|');
    std::string_view cell = platform::trim_white_space(t.substr(0, bar));
    if (cell.starts_with(':')) cell.remove_prefix(1);
    if (cell.ends_with(':')) cell.remove_suffix(1);
    if (cell.empty() || cell.find_first_not_of('-') != std::string_view::npos) return false;
    if (bar == std::string_view::npos) return true;
    t.remove_prefix(bar + 1);
  }
}

// A heading's underline ("Titel" over "-----"): up to three spaces, then
// one character of = or - repeated, then blanks. The character, or 0.
char setext_underline(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && i < 3 && line[i] == ' ') ++i;
  if (i >= line.size() || (line[i] != '=' && line[i] != '-')) return 0;
  const char c = line[i];
  while (i < line.size() && line[i] == c) ++i;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i == line.size() ? c : 0;
}

// Where a heading underlined in the file keeps its underline.
constexpr std::string_view kSetextKey = "setext";
// Where a paragraph keeps the lines it was read from, what the writer made
// of it then, and, for the last one, what followed its lines in the file:
// while the writer still makes the same of it, it is written as those
// lines, wrapped as they were.
constexpr std::string_view kSourceKey = "source";
constexpr std::string_view kFormKey = "source-form";
constexpr std::string_view kEndKey = "source-end";  // the count of line ends
// A quote's paragraph that went on in the quote before it: the line that
// stood between them (">").
constexpr std::string_view kQuoteGapKey = "quote-gap";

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
    // A code span in its backticks; one more than the longest run of them
    // inside, and a space at an end that is one.
    if (r.format.font && std::string_view(*r.format.font) == kCodeFont && !t.empty()) {
      std::size_t longest = 0, run = 0;
      for (char ch : t) longest = std::max(longest, run = ch == '`' ? run + 1 : 0);
      const std::string ticks(longest + 1, '`');
      const bool pad = longest > 0 && (t.front() == '`' || t.back() == '`');
      t = ticks + (pad ? " " : "") + t + (pad ? " " : "") + ticks;
    }
    // A link to a place the text does not hold stays text.
    const std::string_view target = r.format.link ? std::string_view(*r.format.link) : std::string_view();
    if (r.format.link && (!target.starts_with('#') || targets.contains(target.substr(1))))
      t = fmt::format("[{}]({})", t, target);
    std::string_view m = r.format.bold && r.format.italic ? "***" : r.format.bold ? "**" : r.format.italic ? "*" : "";
    if (!platform::trim_white_space(t).empty()) {
      out += m;
      out += t;
      out += m;
    } else {
      out += t;
    }
  }
  return out;
}

// What the writer makes of a paragraph, with its style and list: a
// paragraph whose form is the one it was read with is written as read.
std::string written_form(const Paragraph& p, const LinkTargets& targets) {
  std::string s = inline_text(p, false, targets);
  s += fmt::format("\x1f{}", static_cast<int>(p.style));
  if (p.list) s += fmt::format("\x1f{}:{}", static_cast<int>(p.list->kind), p.list->level);
  return s;
}

// The lines a paragraph was read from, while the writer makes of it what
// it made then.
const std::string* source_of(const Paragraph& p, const LinkTargets& targets) {
  const std::string* source = p.kept.find(kSourceKey);
  const std::string* form = p.kept.find(kFormKey);
  if (!source || !form || *form != written_form(p, targets)) return nullptr;
  return source;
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
  const std::string_view whole = text;
  Document doc;
  doc.body.clear();
  ListLevels levels;
  std::size_t run_budget = kMaxMarkdownRuns;
  // Tables and code blocks are kept line by line as written: the open
  // fence, or whether the lines are a table's.
  std::optional<std::pair<char, std::size_t>> fence;
  bool in_table = false;
  bool after_blank = false;
  // The paragraph whose lines are being read. Consecutive lines are one
  // paragraph, joined by a space, or by a line break after a line that
  // ends in a backslash or two blanks.
  struct Open {
    Paragraph p;
    std::string text;    // its inline text so far
    std::string source;  // its lines as the file has them
    char hard_break = 0;  // what ended the last line in a line break ('\\' or ' ')
  };
  std::optional<Open> open;
  // The line (">") after which a quote goes on with another paragraph.
  std::optional<std::string> quote_gap;
  std::size_t source_end = 0;  // where the lines of the last paragraph end
  auto close = [&] {
    if (!open) return;
    // A line break at a paragraph's end is none; a backslash there is one.
    if (open->hard_break) {
      open->text.pop_back();
      if (open->hard_break == '\\') open->text += '\\';
    }
    Paragraph& p = open->p;
    p.runs = read_inline(open->text, run_budget);
    p.normalize_runs();
    p.kept.set(kSourceKey, std::move(open->source));
    p.kept.set(kFormKey, written_form(p, {}));
    doc.body.push_back(std::move(p));
    open.reset();
  };
  // Appends a line's text (after its markers) to the open paragraph.
  auto add_line = [&](std::string_view line, std::string_view t) {
    if (line.ends_with("  ")) open->hard_break = ' ';
    else if (t.ends_with('\\') && !t.ends_with("\\\\")) open->hard_break = '\\', t.remove_suffix(1);
    else open->hard_break = 0;
    open->text += t;
    if (open->hard_break) open->text += '\n';
    source_end = static_cast<std::size_t>(line.data() - whole.data()) + line.size();
  };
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

    const bool blank = platform::trim_white_space(line).empty();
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
    if (kept || blank) {
      close();
      quote_gap.reset();
    }
    if (kept) {
      keep_as_written(line, opens);
      after_blank = false;
      if (nl == std::string_view::npos) break;
      text = rest;
      continue;
    }
    if (blank) after_blank = true;

    std::string_view t = platform::trim_white_space_end(line);
    std::size_t lead = leading_white_bytes(t);
    t.remove_prefix(lead);
    if (!t.empty()) {
      const std::size_t dot = t.find(". ");
      const bool number = dot != std::string_view::npos && dot > 0 &&
                          std::all_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(dot),
                                      [](char c) { return c >= '0' && c <= '9'; });
      const bool bullet = t.starts_with("- ") || t.starts_with("* ");
      const bool in_item = open && open->p.list;
      const bool in_quote = open && open->p.style == ParagraphStyle::Quote;
      const bool plain = open && !open->p.list && open->p.style == ParagraphStyle::Normal;
      const bool quote_line = t == ">" || t.starts_with("> ");
      std::size_t hashes = 0;
      while (hashes < t.size() && t[hashes] == '#') ++hashes;
      const bool heading = hashes >= 1 && hashes <= 6 && hashes < t.size() && t[hashes] == ' ';
      // A line that starts no block of its own goes on in the paragraph
      // above it; a numbered item starts one there only from 1, as
      // CommonMark has it.
      const bool starts_block = heading || (quote_line && !in_quote) || bullet ||
                                (number && (!open || in_item || t.substr(0, dot) == "1"));
      if (const char underline = setext_underline(line); underline && plain && lead < 4) {
        // The lines above are a heading, underlined: the underline stays as written.
        open->p.style = underline == '=' ? ParagraphStyle::Heading1 : ParagraphStyle::Heading2;
        open->p.kept.set(kSetextKey, std::string(line));
        source_end = static_cast<std::size_t>(line.data() - whole.data()) + line.size();
        levels.close_all();
        close();
      } else if (t == ">") {
        // The quote's paragraph ends; the quote goes on.
        close();
        quote_gap = std::string(line);
      } else if (open && !starts_block) {
        if (in_quote && t.starts_with("> ")) t.remove_prefix(2);
        if (!open->hard_break) open->text += ' ';
        open->source += '\n';
        open->source += line;
        add_line(line, platform::trim_white_space(t));
      } else {
        close();
        Open o;
        Paragraph& p = o.p;
        auto starts = [&](std::string_view prefix) {
          if (!t.starts_with(prefix)) return false;
          t.remove_prefix(prefix.size());
          return true;
        };
        if (starts("### ")) {
          p.style = ParagraphStyle::Heading3;
        } else if (starts("## ")) {
          p.style = ParagraphStyle::Heading2;
        } else if (starts("# ")) {
          p.style = ParagraphStyle::Heading1;
        } else if (starts("> ")) {
          p.style = ParagraphStyle::Quote;
          if (quote_gap) p.kept.set(kQuoteGapKey, *quote_gap);
        } else if (starts("- ") || starts("* ")) {
          p.list = ListInfo{ListKind::Bullet, levels.level_of(lead, 2)};
        } else if (number) {
          p.list = ListInfo{ListKind::Numbered, levels.level_of(lead, dot + 2)};
          t.remove_prefix(dot + 2);
        }
        quote_gap.reset();
        if (!p.list) levels.close_all();
        // The blanks after a marker set where the text stands, not what it holds.
        if (p.list || p.style == ParagraphStyle::Quote) t = platform::trim_white_space(t);
        o.source = std::string(line);
        open = std::move(o);
        if (heading) {
          // One line, whatever follows.
          open->text = std::string(t);
          source_end = static_cast<std::size_t>(line.data() - whole.data()) + line.size();
          close();
        } else {
          add_line(line, t);
        }
      }
    }
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  close();
  // What followed the last paragraph's lines, when that was line ends alone.
  if (!doc.body.empty() && doc.body.back().kept.find(kSourceKey)) {
    const std::string_view after = whole.substr(std::min(source_end, whole.size()));
    if (after.find_first_not_of("\r\n") == std::string_view::npos)
      doc.body.back().kept.set(kEndKey, std::to_string(std::count(after.begin(), after.end(), '\n')));
  }
  ensure_trailing_paragraph(doc);
  return doc;
}

std::string export_markdown(const Document& whole) {
  // Markdown cannot keep text hidden from its readers: it leaves it out,
  // and writes what the drawings it has no place for say.
  const std::optional<Document> shown = for_text_formats(whole);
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
    // Read from lines that still say what it holds: written as those lines.
    const std::string* source = source_of(p, targets);
    // The last paragraph read so ends as the file did.
    std::optional<std::string> file_end;
    if (const std::string* end = p.kept.find(kEndKey); end && source && i + 1 == body.size())
      file_end = std::string(std::min<std::size_t>(std::strtoul(end->c_str(), nullptr, 10), 2), '\n');
    const std::string ending = file_end.value_or("\n\n");
    if (!p.list) {
      counters.fill(0);
      // A paragraph right after a list would continue its last item.
      if (after_list) out += "\n";
      after_list = false;
      // A quote's paragraph that went on in the quote above it still does.
      if (const std::string* gap = p.kept.find(kQuoteGapKey);
          gap && p.style == ParagraphStyle::Quote && i > 0 && body[i - 1].style == ParagraphStyle::Quote &&
          !body[i - 1].list && !body[i - 1].cell && !body[i - 1].as_written && out.ends_with("\n\n")) {
        out.pop_back();
        out += *gap + "\n";
      }
      // A heading underlined as the file had it, while it is that heading.
      if (const std::string* underline = p.kept.find(kSetextKey);
          underline && !text.empty() &&
          ((p.style == ParagraphStyle::Heading1 && setext_underline(*underline) == '=') ||
           (p.style == ParagraphStyle::Heading2 && setext_underline(*underline) == '-'))) {
        out += (source ? *source : text) + "\n" + *underline + ending;
        continue;
      }
      if (source) {
        out += *source + ending;
        continue;
      }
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
    if (source) {
      // The item's lines as read, while they show the number it counts to;
      // items below it stand in the column its text stood in.
      const std::string_view first = std::string_view(*source).substr(0, source->find('\n'));
      const std::size_t lead = first.find_first_not_of(' ');
      const std::size_t column = first.find_first_of(' ', lead);
      if (p.list->kind == ListKind::Numbered &&
          first.substr(lead, first.find('.', lead) - lead) != std::string_view(marker).substr(0, marker.find('.')))
        source = nullptr;
      if (source && lead != std::string_view::npos && column != std::string_view::npos) {
        widths[level] = first.find_first_not_of(' ', column) == std::string_view::npos
                            ? marker.size()
                            : first.find_first_not_of(' ', column) - lead;
        out += *source + file_end.value_or("\n");
        after_list = true;
        continue;
      }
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
