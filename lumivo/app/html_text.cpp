#include "lumivo/app/html_text.hpp"

#include <gumbo.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "shared/platform/unicode.hpp"

namespace lumivo_app {

namespace {

bool is_block(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_LI: case GUMBO_TAG_TR: case GUMBO_TAG_H1:
    case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_PRE: case GUMBO_TAG_TABLE: case GUMBO_TAG_UL: case GUMBO_TAG_OL:
    case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_ASIDE: case GUMBO_TAG_NAV: case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_ADDRESS: case GUMBO_TAG_HR: case GUMBO_TAG_MAIN:
      return true;
    default: return false;
  }
}

bool is_hidden(GumboTag tag) {
  return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_TEMPLATE ||
         tag == GUMBO_TAG_NOSCRIPT;
}

struct Writer {
  std::string out;
  bool blank = false;  // a blank waits for the next letter
  bool at_line_start = true;

  void line_break() {
    out += '\n';
    blank = false;
    at_line_start = true;
  }
  void cell_edge() {
    out += '\t';
    blank = false;
  }
  // A block's edge: a new line, unless one has just begun.
  void block_edge() {
    if (!at_line_start) line_break();
  }
  void text(std::string_view t, bool pre) {
    for (const char c : t) {
      const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
      if (pre) {
        if (c == '\r') continue;
        if (c == '\n') {
          line_break();
          continue;
        }
      } else if (space) {
        blank = !at_line_start;
        continue;
      }
      if (blank) out += ' ';
      blank = false;
      at_line_start = false;
      out += c;
    }
  }
};

// The parser's tree takes long to build for pages nested deeper than this
// (it looks through the open elements at every tag); such a page is read
// by the tags alone.
constexpr std::size_t kMaxDepth = 512;
constexpr std::size_t kMaxBytes = 16u << 20;

// An upper bound of the nesting, from the start and end tags alone.
std::size_t nesting_bound(std::string_view s) {
  std::size_t depth = 0, most = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '<') continue;
    const char c = s[i + 1];
    if (c == '/') {
      if (depth > 0) --depth;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      most = std::max(most, ++depth);
    }
  }
  return most;
}

// The text between the tags, blanks run together; the common entities
// decoded.
std::string between_tags(std::string_view html) {
  Writer w;
  bool in_tag = false;
  for (const char c : html) {
    if (c == '<') in_tag = true;
    else if (c == '>') in_tag = false;
    else if (!in_tag) w.text(std::string_view(&c, 1), false);
  }
  std::string out;
  std::string_view rest = w.out;
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  while (!rest.empty()) {
    bool hit = false;
    if (rest.front() == '&')
      for (const auto& [from, to] : kEntities)
        if (rest.starts_with(from)) {
          out += to;
          rest.remove_prefix(from.size());
          hit = true;
          break;
        }
    if (!hit) {
      out += rest.front();
      rest.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace

std::string html_text(std::string_view html) {
  if (html.size() > kMaxBytes) html = html.substr(0, platform::char_boundary_at_or_before(html, kMaxBytes));
  const std::string valid = platform::valid_utf8(html);
  if (nesting_bound(valid) > kMaxDepth) return between_tags(valid);
  GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, valid.data(), valid.size());
  if (!parsed) return {};
  Writer w;
  // Depth first without recursion: a page nested thousands deep is no
  // reason to run out of stack. An entry with `leaving` closes its element.
  struct Step {
    const GumboNode* node;
    bool leaving;
    bool pre;
  };
  std::vector<Step> todo{{parsed->root, false, false}};
  while (!todo.empty()) {
    const Step step = todo.back();
    todo.pop_back();
    const GumboNode* n = step.node;
    if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA) {
      w.text(n->v.text.text, step.pre);
      continue;
    }
    if (n->type != GUMBO_NODE_ELEMENT && n->type != GUMBO_NODE_TEMPLATE && n->type != GUMBO_NODE_DOCUMENT) continue;
    if (n->type == GUMBO_NODE_DOCUMENT) {
      const GumboVector& kids = n->v.document.children;
      for (unsigned i = kids.length; i-- > 0;) todo.push_back({static_cast<const GumboNode*>(kids.data[i]), false, false});
      continue;
    }
    const GumboTag tag = n->v.element.tag;
    if (step.leaving) {
      if (is_block(tag)) w.block_edge();
      continue;
    }
    if (is_hidden(tag)) continue;
    if (tag == GUMBO_TAG_BR) {
      w.line_break();
      continue;
    }
    if (is_block(tag)) w.block_edge();
    // The cells of a row stand side by side, a tab apart.
    if ((tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) && !w.at_line_start) w.cell_edge();
    const bool pre = step.pre || tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_TEXTAREA;
    todo.push_back({n, true, pre});
    const GumboVector& kids = n->v.element.children;
    for (unsigned i = kids.length; i-- > 0;) todo.push_back({static_cast<const GumboNode*>(kids.data[i]), false, pre});
  }
  gumbo_destroy_output(&kGumboDefaultOptions, parsed);
  while (!w.out.empty() && w.out.back() == '\n') w.out.pop_back();
  return std::move(w.out);
}

}  // namespace lumivo_app
