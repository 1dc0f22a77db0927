// The HTML walk.
//
// [NAMES]    element lists
// [TEXT]     text filtering and visible characters
// [WALK]     the walk state, runs and paragraphs
// [ELEMENTS] elements, lists, preformatted text, quotes
// [IMAGES]   img and data addresses
// [TABLES]   data tables and layout tables
// [ENTRY]    html_to_body

#include "orbisk/html/dom.hpp"

#include <gumbo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "orbisk/app/attachments.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/html/css.hpp"
#include "orbisk/html/link.hpp"
#include "orbisk/html/nesting.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_html {

namespace {

namespace text = orbisk_engine::text;

// ---- [NAMES] -------------------------------------------------------------------------

const std::unordered_set<std::string_view>& skipped_names() {
  // Matched against the lower-case names local_name returns. An element listed here is dropped
  // with its whole subtree, so fallback text inside an object, a noscript or a button does not
  // reach the body either.
  static const std::unordered_set<std::string_view> s = {
      "svg",    "map",    "head",   "meta",     "link",     "base",     "math",    "area",     "style",
      "title",  "embed",  "param",  "frame",    "audio",    "video",    "track",   "input",    "meter",
      "script", "object", "applet", "iframe",   "canvas",   "source",   "button",  "select",   "option",
      "dialog", "frameset", "noframes", "noscript", "template", "optgroup", "textarea", "datalist", "progress"};
  return s;
}

const std::unordered_set<std::string_view>& block_names() {
  // Entering or leaving one of these ends the open paragraph. Table parts are in the list on
  // purpose: a table used for layout is walked like ordinary elements, and its cells must still
  // come out as separate paragraphs.
  static const std::unordered_set<std::string_view> s = {
      "p",      "h1",      "h2",      "h3",      "h4",         "h5",      "h6",     "li",      "ul",     "ol",
      "hr",     "tr",      "td",      "th",      "dl",         "dt",      "dd",     "div",     "dir",    "pre",
      "nav",    "xmp",     "menu",    "main",    "form",       "body",    "html",   "table",   "thead",  "tbody",
      "tfoot",  "aside",   "header",  "footer",  "figure",     "center",  "legend", "caption", "section", "article",
      "address", "details", "summary", "listing", "fieldset", "plaintext", "blockquote", "figcaption"};
  return s;
}

// The element's local name, lower-case.
std::string_view local_name(const GumboNode* node, std::string& buffer) {
  // Known tags return a name from the parser's own static table. Unknown ones are cut out of the
  // source text and lower-cased into `buffer`, so "<O:P class=x>" gives "o:p". The view may point
  // into `buffer`, so it dies with the buffer or at the next call that reuses it.
  const GumboElement& e = node->v.element;
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  GumboStringPiece piece = e.original_tag;
  if (!piece.data || piece.length == 0) return {};
  gumbo_tag_from_original_text(&piece);
  buffer.assign(piece.data, piece.length);
  for (char& c : buffer)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return buffer;
}

// The returned text belongs to the parse tree and lives as long as it does. An attribute written
// without a value yields an empty string rather than null, which is why a bare `hidden` counts as
// present.
const char* attribute_value(const GumboNode* node, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, name);
  return a ? a->value : nullptr;
}

bool has_attribute(const GumboNode* node, const char* name) { return attribute_value(node, name) != nullptr; }

// Compares whole tokens of the class list: "gmail_quote_container" does not match "gmail_quote",
// so callers test for both.
bool has_class(const GumboNode* node, std::string_view token) {
  const char* cls = attribute_value(node, "class");
  if (!cls) return false;
  std::string_view s = cls;
  std::size_t i = 0;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (i < s.size()) {
    while (i < s.size() && space(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !space(s[j])) ++j;
    std::string_view t = s.substr(i, j - i);
    if (platform::equal_ignoring_ascii_case(t, token)) return true;
    i = j;
  }
  return false;
}

// Templates carry their data in the same union member as elements, so `v.element` may be read for
// both types.
bool is_element(const GumboNode* n) { return n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE; }
// White space nodes count as text because a lone space between two inline elements separates
// words; add_text decides whether it survives.
bool is_text(const GumboNode* n) {
  return n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA;
}

// The document node keeps its children in another union member than elements do. Call this only
// with a document, an element or a template; text nodes have no child vector.
const GumboVector& children_of(const GumboNode* n) {
  return n->type == GUMBO_NODE_DOCUMENT ? n->v.document.children : n->v.element.children;
}

std::vector<StyleDeclaration> declarations_of(const GumboNode* node) {
  const char* s = attribute_value(node, "style");
  return s ? parse_style_declarations(s) : std::vector<StyleDeclaration>{};
}

// ---- [TEXT] --------------------------------------------------------------------------

bool is_invisible(char32_t c) {
  // Wider than the set add_text drops: U+200C, U+200D, U+180E and U+2060 stay in the text, since
  // joiners shape scripts and emoji, but a paragraph made of nothing else still counts as empty.
  return platform::is_white_space(c) || c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x34F ||
         c == 0x180E || c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF;
}

bool has_visible(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto sc = platform::next_scalar(s, i);
    if (sc.length == 0) return true;  // a bad byte shows as U+FFFD
    if (!is_invisible(sc.value)) return true;
    i += sc.length;
  }
  return false;
}

// Saturates at 255 instead of wrapping round to 0, which would turn the deepest quote into
// unquoted text.
std::uint8_t plus_one(std::uint8_t depth, bool more) { return more && depth < 255 ? std::uint8_t(depth + 1) : depth; }

// An unsigned decimal with an optional "+": none when not one or too large.
template <class T>
std::optional<T> read_unsigned(std::string_view s) {
  s = text::trim(s);
  // from_chars accepts no "+" itself, so it is removed here. A minus sign is rejected because T is
  // unsigned, and trailing text such as in "3px" fails the end check below.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// ---- [WALK] --------------------------------------------------------------------------

enum class Kind : std::uint8_t { Paragraph, Heading, ListItem };

// What the next paragraph opened will become. walk_list_item sets it, the first visible text of
// the item uses it up, and later paragraphs of the same item fall back to plain ones. `number` has
// meaning only for numbered items.
struct NextKind {
  Kind kind = Kind::Paragraph;
  ListKind list_kind = ListKind::Bullet;
  std::uint32_t number = 0;
  std::uint8_t level = 0;
};

// The paragraph being gathered. Kind, alignment and quote depth are fixed by the first text that
// opens it; later text adds runs only.
struct Pending {
  std::vector<InlineRun> runs;
  NextKind kind;
  std::uint8_t heading_level = 0;
  BlockAlign align = BlockAlign::Left;
  std::uint8_t quote_depth = 0;
  // True when the text so far ends in collapsible white space or a line break, or when nothing has
  // been written, so that further white space is dropped. It carries the collapsing across run and
  // element borders.
  bool after_space = true;
};

struct ListLevel {
  std::uint32_t next = 1;
  bool numbered = false;
};

// State of one walk. Text gathers in `pending`, flush_paragraph turns it into a block, and the
// block goes to the innermost list in `lists`. Styles are not kept here: they are passed down as
// copies, so an element's changes end with that element.
struct Walk {
  // A stack of outputs. The bottom entry is the body and is always there; walk_table pushes one
  // for the cell being read and pops it afterwards. A size of 1 therefore means the walk is
  // outside data table cells.
  std::vector<std::vector<BodyBlock>> lists{1};
  // The open lists, outermost first. The item level is this size minus one, and the last entry
  // holds the running number.
  std::vector<ListLevel> levels;
  std::optional<Pending> pending;
  NextKind next;
  std::uint64_t remote_image_count = 0;
  // Counts blocks across the body and table cells together, so nesting content in cells does not
  // get round `max_blocks`.
  std::size_t block_count = 0;
  std::size_t max_blocks = kMaxBlocks;
  bool stop = false;
  // Set once a reply separator has been seen. It lives in the walk and not in the style because
  // what it marks as quoted follows the separator as siblings, out of reach of an inherited style.
  bool quoted_rest = false;

  std::uint8_t depth_of(const InheritedStyle& s) const { return plus_one(s.quote_depth, quoted_rest); }

  void push_block(BodyBlock block) {
    // Reaching the limit exactly is not an overflow: with a limit of 2, two blocks fit and only
    // the third sets `stop`, which then ends the walk.
    if (block_count >= max_blocks) {
      stop = true;
      return;
    }
    ++block_count;
    lists.back().push_back(std::move(block));
  }

  void add_text(std::string_view in, const InheritedStyle& style) {
    if (style.hidden_text || stop || in.empty()) return;
    std::string out;
    out.reserve(in.size());
    // With no open paragraph the text behaves as if it followed a space. The line breaks and
    // indentation between block elements thus yield nothing and open no paragraph.
    bool as = pending ? pending->after_space : true;
    std::size_t i = 0;
    while (i < in.size()) {
      auto sc = platform::next_scalar(in, i);
      char32_t c = sc.length ? sc.value : 0xFFFD;
      // An undecodable byte becomes U+FFFD and advances by one, which keeps the loop moving on
      // malformed input.
      i += sc.length ? sc.length : 1;
      if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ') {
        if (!as) {
          out += ' ';
          as = true;
        }
      } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x34F || c == 0x200B || c == 0xFEFF) {
        // dropped
      } else if (c == 0xA0) {
        // A no-break space is written as an ordinary space but leaves `as` false, so it is not
        // collapsed: "a", U+00A0, space, "b" gives two spaces between the letters. Indentation
        // built from such characters survives inside a line.
        out += ' ';
        as = false;
      } else {
        platform::append_utf8(out, c);
        as = false;
      }
    }
    // Stored even when nothing was written, and before the early return, so the next text node
    // continues from the right state.
    if (pending) pending->after_space = as;
    if (out.empty()) return;
    if (!pending) {
      Pending p;
      p.kind = next;
      next = NextKind{};
      // Only a plain paragraph turns into a heading. Text of an h2 inside a list item stays a list
      // item and keeps its marker.
      if (p.kind.kind == Kind::Paragraph && style.heading_level != 0) {
        p.kind.kind = Kind::Heading;
        p.heading_level = style.heading_level;
      }
      p.align = style.align;
      p.quote_depth = depth_of(style);
      p.after_space = as;
      pending = std::move(p);
    }
    InlineRun run;
    run.size = style.font_size;
    run.color = style.text_color;
    if (run.color) {
      // Drops a text colour that could not be read: one equal to the background in force, or a
      // very light one where no darker ground is painted. White has luminance 255 and is dropped
      // on unpainted ground; yellow has about 226, below 235, and stays.
      const bool same_as_ground = style.background && *style.background == *run.color;
      const bool light_on_light =
          luminance(*run.color) >= 235 && (!style.painted_background || luminance(*style.painted_background) >= 160);
      if (same_as_ground || light_on_light) run.color.reset();
    }
    run.background = style.highlight;
    run.bold = style.bold;
    run.italic = style.italic;
    run.underline = style.underline;
    run.strike = style.strike;
    run.code = style.code;
    auto& runs = pending->runs;
    // Links are compared by text, not by pointer, because each anchor makes its own string. Two
    // neighbouring anchors with the same target and format therefore merge into one run.
    const bool same_link = runs.empty() ? false
                                        : (style.link ? runs.back().link && *runs.back().link == *style.link
                                                      : !runs.back().link);
    if (!runs.empty() && same_link && runs.back().size == run.size && runs.back().color == run.color &&
        runs.back().background == run.background && runs.back().bold == run.bold && runs.back().italic == run.italic &&
        runs.back().underline == run.underline && runs.back().strike == run.strike && runs.back().code == run.code) {
      runs.back().text += out;
      return;
    }
    if (style.link) run.link = *style.link;
    run.text = std::move(out);
    runs.push_back(std::move(run));
  }

  void line_break() {
    if (!pending) return;
    // Spaces around a break are not shown: the flag swallows those that follow, and the loop below
    // removes those before it, dropping runs that were only spaces.
    pending->after_space = true;
    auto& runs = pending->runs;
    while (!runs.empty()) {
      std::string& t = runs.back().text;
      while (!t.empty() && t.back() == ' ') t.pop_back();
      if (!t.empty()) break;
      runs.pop_back();
    }
    // A break before any text adds nothing. The paragraph stays open with its kind, so a list item
    // that begins with a break keeps its marker.
    if (runs.empty()) return;
    // A second break in a row ends the paragraph. For "a<br><br>b" the first leaves "a\n", the
    // second takes the newline off again and flushes "a", and "b" opens a new paragraph.
    if (runs.back().text.back() == '\n') {
      runs.back().text.pop_back();
      flush_paragraph();
      return;
    }
    runs.back().text += '\n';
  }

  // White space at an edge can span several runs, so emptied runs are removed until one keeps some
  // text. Both loops may leave the vector empty, which flush_paragraph then treats as not visible.
  static void trim_runs(std::vector<InlineRun>& runs) {
    while (!runs.empty()) {
      std::string_view t = text::trim_end(runs.back().text);
      runs.back().text.resize(t.size());
      if (!runs.back().text.empty()) break;
      runs.pop_back();
    }
    while (!runs.empty()) {
      std::string_view t = text::trim_start(runs.front().text);
      runs.front().text.erase(0, runs.front().text.size() - t.size());
      if (!runs.front().text.empty()) break;
      runs.erase(runs.begin());
    }
  }

  void flush_paragraph() {
    if (!pending) return;
    // The paragraph is moved out and `pending` cleared first, so whichever way this returns, the
    // next text starts a fresh paragraph. Calling it with nothing open does nothing, and callers
    // flush freely on that ground.
    Pending p = std::move(*pending);
    pending.reset();
    trim_runs(p.runs);
    bool visible = false;
    for (const auto& r : p.runs)
      if (has_visible(r.text)) {
        visible = true;
        break;
      }
    if (!visible) {
      // Gives the marker back when the item's opening text turned out to be blank, for instance a
      // lone no-break space before a nested p. Otherwise the real text would come out as a plain
      // paragraph. A numbered item keeps the number it was given.
      if (p.kind.kind == Kind::ListItem) next = p.kind;
      return;
    }
    std::vector<InlineRun> merged;
    for (auto& r : p.runs) {
      if (!merged.empty() && merged.back().same_format(r))
        merged.back().text += r.text;
      else
        merged.push_back(std::move(r));
    }
    switch (p.kind.kind) {
      case Kind::Paragraph: push_block(BodyBlock{BodyBlock::Paragraph{std::move(merged), p.align, p.quote_depth}}); break;
      case Kind::Heading:
        push_block(BodyBlock{BodyBlock::Heading{std::move(merged), p.align, p.heading_level, p.quote_depth}});
        break;
      case Kind::ListItem:
        push_block(BodyBlock{BodyBlock::ListItem{std::move(merged), p.kind.list_kind, p.kind.number, p.kind.level,
                                                 p.quote_depth}});
        break;
    }
  }

  // ---- [ELEMENTS]

  void walk_children(const GumboNode* node, const InheritedStyle& style, std::uint32_t depth);
  void walk_flattened(const GumboNode* node, const InheritedStyle& style);
  void walk_element(const GumboNode* element, const InheritedStyle& parent, std::uint32_t depth);
  void apply_element_style(InheritedStyle& style, const GumboNode* element, std::string_view name, bool is_block);
  void walk_list(const GumboNode* element, const InheritedStyle& style, std::uint32_t depth, bool numbered);
  void walk_list_item(const GumboNode* element, const InheritedStyle& style, std::uint32_t depth);
  void walk_preformatted(const GumboNode* element, std::uint8_t quote_depth);
  void walk_quote_div(const GumboNode* element, InheritedStyle& style, std::uint32_t depth,
                      const std::vector<StyleDeclaration>& decls);
  void walk_image(const GumboNode* element, const InheritedStyle& style);
  void walk_table(const GumboNode* element, const InheritedStyle& style, std::uint32_t depth);
};

// Elements whose content the flattened walk and the preformatted gathering
// pass over.
bool passed_over(const GumboNode* n, std::string_view name) {
  if (is_skipped_element(name) || name == "img" || has_attribute(n, "hidden")) return true;
  const char* s = attribute_value(n, "style");
  return s && style_hides_element(parse_style_declarations(s));
}

void Walk::walk_children(const GumboNode* node, const InheritedStyle& style, std::uint32_t depth) {
  // From this depth on the recursion stops and the rest of the subtree is read with a loop. That
  // bounds the call stack, at the price of losing structure below: formatting, lists, tables and
  // images.
  if (depth >= kFlattenDepth) {
    walk_flattened(node, style);
    return;
  }
  const GumboVector& kids = children_of(node);
  for (unsigned i = 0; i < kids.length; ++i) {
    if (stop) return;
    const auto* child = static_cast<const GumboNode*>(kids.data[i]);
    if (is_text(child))
      add_text(child->v.text.text, style);
    else if (is_element(child))
      walk_element(child, style, depth + 1);
  }
}

// Takes over from walk_children in very deep trees. The text found below takes the style of the
// node where flattening began; only line breaks, hidden elements and the start of block elements
// are still honoured.
void Walk::walk_flattened(const GumboNode* node, const InheritedStyle& style) {
  // An explicit stack: deep mail must not exhaust the worker's stack.
  std::vector<std::pair<const GumboNode*, unsigned>> stack{{node, 0}};
  std::string buffer;
  while (!stack.empty() && !stop) {
    auto& [n, next_child] = stack.back();
    // Both names refer to the top entry of the stack. They must not be used after the push_back
    // further down, which may move the entries.
    const GumboVector& kids = children_of(n);
    if (next_child >= kids.length) {
      stack.pop_back();
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(kids.data[next_child++]);
    if (is_text(child)) {
      add_text(child->v.text.text, style);
    } else if (is_element(child)) {
      std::string_view name = local_name(child, buffer);
      if (passed_over(child, name)) continue;
      if (name == "br") {
        line_break();
        continue;
      }
      if (is_block_element(name)) flush_paragraph();
      stack.push_back({child, 0});
    }
  }
  flush_paragraph();
}

void Walk::apply_element_style(InheritedStyle& s, const GumboNode* e, std::string_view name, bool is_block) {
  if (name == "a") {
    if (const char* href = attribute_value(e, "href")) {
      // A refused target clears the link, including one inherited from an outer anchor, so the
      // text is not tied to the wrong address. An anchor without href leaves the inherited link
      // alone. Sharing the string keeps copies of the style cheap.
      auto target = sanitize_link_target(href);
      s.link = target ? std::make_shared<const std::string>(std::move(*target)) : nullptr;
    }
  } else if (name == "b" || name == "strong") {
    s.bold = true;
  } else if (name == "i" || name == "em" || name == "cite" || name == "dfn" || name == "var") {
    s.italic = true;
  } else if (name == "u" || name == "ins") {
    s.underline = true;
  } else if (name == "s" || name == "strike" || name == "del") {
    s.strike = true;
  } else if (name == "code" || name == "samp" || name == "kbd" || name == "tt") {
    s.code = true;
  } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
    s.heading_level = std::uint8_t(name[1] - '0');
  } else if (name == "big") {
    // An unset size counts as 16 px: 16 × 1.2 is 19.2 here, and 16 / 1.2 is 13.33 for small. The
    // bounds of 96 and 6 keep nested elements from growing or shrinking without end.
    s.font_size = s.font_size ? std::min(*s.font_size * 1.2f, 96.f) : 19.2f;
  } else if (name == "small") {
    s.font_size = s.font_size ? std::max(*s.font_size / 1.2f, 6.f) : 13.333333f;
  } else if (name == "mark") {
    // All three are set together: the colour is painted behind the runs, and it is also the ground
    // that add_text judges the text colour against.
    s.highlight = s.background = s.painted_background = BodyColor{255, 255, 0};
  } else if (name == "font") {
    if (const char* c = attribute_value(e, "color"))
      if (auto col = parse_css_color(c)) s.text_color = col;
    if (const char* z = attribute_value(e, "size"))
      if (auto px = legacy_font_size(z)) {
        s.font_size = px;
        // A legacy size replaces the font size that had hidden the text, so the text counts as
        // shown again.
        s.hidden_text = false;
      }
  } else if (name == "body") {
    if (const char* c = attribute_value(e, "text"))
      if (auto col = parse_css_color(c)) s.text_color = col;
  } else if (name == "center") {
    s.align = BlockAlign::Center;
  }
  if (is_block) {
    // On a table this attribute places the table itself and says nothing about the text in it, so
    // it must not reach the cells.
    if (name != "table")
      if (const char* a = attribute_value(e, "align"))
        if (auto al = parse_text_align(a)) s.align = *al;
    // Changes `background` alone and leaves `painted_background` as it was.
    if (const char* bg = attribute_value(e, "bgcolor"))
      if (auto col = parse_css_color(bg)) s.background = col;
  }
}

void Walk::walk_element(const GumboNode* e, const InheritedStyle& parent, std::uint32_t depth) {
  std::string buffer;
  const std::string_view name = local_name(e, buffer);
  if (is_skipped_element(name) || has_attribute(e, "hidden")) return;
  // The declarations are slices of the attribute text in the parse tree, which outlives this call.
  const std::vector<StyleDeclaration> decls = declarations_of(e);
  // Tested before br, hr and img are handled, so a hidden rule or picture leaves no block and does
  // not split the paragraph around it.
  if (style_hides_element(decls)) return;
  if (name == "br") return line_break();
  if (name == "hr") {
    flush_paragraph();
    return push_block(BodyBlock{BodyBlock::Rule{depth_of(parent)}});
  }
  if (name == "img") return walk_image(e, parent);
  const bool block = is_block_element(name);
  InheritedStyle style = parent;
  apply_element_style(style, e, name, block);
  // Applied after the element's own attributes, so inline CSS wins where both set the same
  // property.
  apply_style_declarations(decls, block, style);
  // Inline elements leave before the flush, since their text must join the paragraph already open.
  // Block elements flush here and again at the end, which separates them from the text on both
  // sides.
  if (!block) return walk_children(e, style, depth);
  flush_paragraph();
  if (name == "ul" || name == "ol" || name == "dir" || name == "menu") {
    walk_list(e, style, depth, name == "ol");
  } else if (name == "li") {
    walk_list_item(e, style, depth);
  } else if (name == "pre" || name == "xmp" || name == "listing" || name == "plaintext") {
    walk_preformatted(e, style.quote_depth);
  } else if (name == "table") {
    walk_table(e, style, depth);
  } else if (name == "div") {
    walk_quote_div(e, style, depth, decls);
    walk_children(e, style, depth);
  } else if (name == "blockquote") {
    // The first blockquote inside a quote container usually holds the same quote the container
    // already counted. With the container at depth 5, a blockquote at 6 or 7 adds nothing and one
    // at 8 adds a level. The mark is cleared either way, so blockquotes nested further in do
    // count.
    if (style.quote_container) {
      const std::uint32_t container = *style.quote_container;
      style.quote_container.reset();
      if (depth > container + 2 && style.quote_depth < 100) ++style.quote_depth;
    } else if (style.quote_depth < 100) {
      ++style.quote_depth;
    }
    walk_children(e, style, depth);
  } else {
    walk_children(e, style, depth);
  }
  flush_paragraph();
}

void Walk::walk_list(const GumboNode* e, const InheritedStyle& style, std::uint32_t depth, bool numbered) {
  std::uint32_t start = 1;
  if (const char* a = attribute_value(e, "start")) {
    std::string_view s = text::trim(a);
    std::string_view digits = s;
    // The sign is taken off by hand because the range check needs it later and from_chars accepts
    // no "+". The test for a second minus rejects "--5", which the signed parse would otherwise
    // take.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() ||
        (!digits.empty() && digits.front() == '-')) {
      start = 1;
    } else {
      if (!s.empty() && s.front() == '-') v = -v;
      // The value is clamped to what an item number can hold: "7" starts at 7, "-3" at 0 and
      // "99999999999" at 4294967295. Text that is not a whole number starts at 1.
      start = v < 1 ? 0 : v > 4294967295LL ? 4294967295u : std::uint32_t(v);
    }
  }
  levels.push_back({start, numbered});
  walk_children(e, style, depth);
  // The last text must be flushed while its list is still open; the level is removed only after
  // that.
  flush_paragraph();
  levels.pop_back();
}

void Walk::walk_list_item(const GumboNode* e, const InheritedStyle& style, std::uint32_t depth) {
  NextKind k;
  k.kind = Kind::ListItem;
  if (!levels.empty() && levels.back().numbered) {
    // This reference must stay inside the block: the children may open nested lists, which push to
    // `levels` and can move its entries.
    ListLevel& l = levels.back();
    // An explicit value also moves the count for the items after it: in a list starting at 3, an
    // item with value 10 is numbered 10 and the following one 11. At the largest number the count
    // stays put instead of wrapping to 0.
    if (const char* v = attribute_value(e, "value"))
      if (auto n = read_unsigned<std::uint32_t>(v)) l.next = *n;
    k.list_kind = ListKind::Numbered;
    k.number = l.next;
    if (l.next != 4294967295u) ++l.next;
  } else {
    k.list_kind = ListKind::Bullet;
  }
  // An li outside a list has no open level and becomes a bullet at level 0.
  k.level = std::uint8_t(std::min<std::size_t>(levels.empty() ? 0 : levels.size() - 1, 255));
  next = k;
  walk_children(e, style, depth);
  flush_paragraph();
  // An item without visible text never used its marker. Clearing it keeps the marker from landing
  // on the first paragraph after the list.
  next = NextKind{};
}

// Collects the text as written, without the collapsing add_text does and without runs or styles,
// since spaces and line ends carry meaning here. It uses its own stack, so depth inside the
// element costs no recursion.
void Walk::walk_preformatted(const GumboNode* e, std::uint8_t quote_depth) {
  std::string out;
  std::vector<std::pair<const GumboNode*, unsigned>> stack{{e, 0}};
  std::string buffer;
  while (!stack.empty()) {
    auto& [n, next_child] = stack.back();
    const GumboVector& kids = children_of(n);
    if (next_child >= kids.length) {
      stack.pop_back();
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(kids.data[next_child++]);
    if (is_text(child)) {
      out += child->v.text.text;
    } else if (is_element(child)) {
      std::string_view name = local_name(child, buffer);
      if (name == "br") {
        out += '\n';
        continue;
      }
      if (passed_over(child, name)) continue;
      stack.push_back({child, 0});
    }
  }
  std::size_t lead = 0;
  while (lead < out.size() && (out[lead] == '\r' || out[lead] == '\n')) ++lead;
  out.erase(0, lead);
  if (!has_visible(out)) return;
  push_block(BodyBlock{BodyBlock::Preformatted{std::move(out), plus_one(quote_depth, quoted_rest)}});
}

// Recognises the wrappers mail programs put around quoted replies. Classes raise the depth in
// `style`, which walk_element then hands to the children; separators instead mark the rest of the
// mail through `quoted_rest`.
void Walk::walk_quote_div(const GumboNode* e, InheritedStyle& style, std::uint32_t depth,
                          const std::vector<StyleDeclaration>& decls) {
  if (has_class(e, "gmail_quote") || has_class(e, "gmail_quote_container") || has_class(e, "yahoo_quoted") ||
      has_class(e, "protonmail_quote")) {
    if (style.quote_depth < 100) ++style.quote_depth;
    // Remembered so that walk_element can tell the wrapper's own blockquote from a further level
    // of quoting.
    style.quote_container = depth;
  } else if (has_class(e, "moz-cite-prefix")) {
    // This div holds just the line introducing the quote, while the quote follows as a sibling. No
    // container is recorded, so that blockquote counts for itself.
    if (style.quote_depth < 100) ++style.quote_depth;
  }
  bool separator = false;
  if (const char* id = attribute_value(e, "id")) {
    std::string_view v = id;
    // Matching the end of the id also accepts copies with a prefix, such as "x_divRplyFwdMsg".
    separator = v == "appendonsend" || v == "OLK_SRC_BODY_SECTION" || v.ends_with("divRplyFwdMsg") ||
                v.ends_with("appendonsend");
  }
  if (!separator) {
    // Without a telling id, a solid top border in one of two known greys marks the reply header.
    // The value is lower-cased first, so "solid #E1E1E1 1.0pt" matches.
    if (auto top = find_declaration(decls, "border-top")) {
      std::string v(*top);
      for (char& c : v)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      separator = v.find("solid") != std::string::npos &&
                  (v.find("#e1e1e1") != std::string::npos || v.find("#b5c4df") != std::string::npos);
    }
  }
  // Acts once, only on unquoted text and only outside table cells, where `lists` has a single
  // entry. Inside a quote the extra level would count the same quote twice.
  if (!separator || style.quote_depth != 0 || quoted_rest || lists.size() != 1) return;
  quoted_rest = true;
  // A rule drawn directly before the separator belongs to the quote but was stored already, so its
  // depth is corrected afterwards.
  if (!lists.front().empty())
    if (auto* rule = std::get_if<BodyBlock::Rule>(&lists.front().back().value)) rule->quote_depth = 1;
}

// ---- [IMAGES] ------------------------------------------------------------------------

std::optional<float> length_attribute(const GumboNode* e, const std::vector<StyleDeclaration>& decls, const char* name) {
  // Inline CSS wins over the attribute; a declaration that is no usable length, such as one
  // parse_css_length refuses, falls through to it. Percentages in the attribute yield none,
  // because there is no known width to take them of.
  if (auto v = find_declaration(decls, name))
    if (auto l = parse_css_length(*v)) return l;
  const char* a = attribute_value(e, name);
  if (!a) return std::nullopt;
  std::string_view s = text::trim(a);
  if (s.find('%') != std::string_view::npos) return std::nullopt;
  if (s.size() >= 2 && (s.substr(s.size() - 2) == "px" || s.substr(s.size() - 2) == "PX" ||
                        s.substr(s.size() - 2) == "Px" || s.substr(s.size() - 2) == "pX"))
    s.remove_suffix(2);
  return parse_css_length(s);
}

void Walk::walk_image(const GumboNode* e, const InheritedStyle& style) {
  const char* src = attribute_value(e, "src");
  if (!src) return;
  const std::vector<StyleDeclaration> decls = declarations_of(e);
  const std::optional<float> width = length_attribute(e, decls, "width");
  const std::optional<float> height = length_attribute(e, decls, "height");
  // A size that is missing does not count as small: an image without dimensions is kept.
  if ((width && *width <= 1) || (height && *height <= 1)) return;  // tracking pixels and spacers
  const std::string_view address = text::trim(src);
  if (address.size() < 4) return;
  // Scheme and media type are compared in lower case, while contents are cut from `address`.
  // Lower-casing ASCII keeps the length, so offsets found in one are valid in the other; base64
  // and content ids must keep their case.
  std::string low(address);
  for (char& c : low)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  ImageSource source;
  if (low.starts_with("cid:")) {
    // Mail headers write content ids in angle brackets and addresses usually do not, so
    // "cid:<part1>" and "cid:part1" both give "part1".
    std::string_view id = text::trim(address.substr(4));
    while (!id.empty() && id.front() == '<') id.remove_prefix(1);
    while (!id.empty() && id.back() == '>') id.remove_suffix(1);
    id = text::trim(id);
    if (id.empty()) return;
    source.value = ImageSource::Cid{std::string(id)};
  } else if (low.starts_with("data:")) {
    const std::size_t comma = low.find(',');
    if (comma == std::string::npos) return;
    const std::string_view header = std::string_view(low).substr(5, comma - 5);
    const std::string_view mime = text::trim(header.substr(0, std::min(header.find(';'), header.size())));
    // Only raster types pass; SVG is a document format of its own and is left out.
    if (!mime.starts_with("image/") || mime.find("svg") != std::string_view::npos) return;
    bool base64 = false;
    std::size_t semi = header.find(';');
    while (semi != std::string_view::npos) {
      std::size_t next = header.find(';', semi + 1);
      std::string_view param = header.substr(semi + 1, (next == std::string_view::npos ? header.size() : next) - semi - 1);
      if (text::trim(param) == "base64") base64 = true;
      semi = next;
    }
    const std::string_view payload = address.substr(comma + 1);
    // Checked before decoding so that an oversized payload costs no memory. 10,485,760 bytes need
    // 13,981,016 base64 characters, just under this bound. Line breaks and padding count towards
    // it too.
    if (!base64 || payload.size() > 13'981'019) return;
    auto bytes = decode_base64(payload);
    if (!bytes || bytes->empty() || bytes->size() > 10'485'760) return;
    const std::uint64_t digest = orbisk_app::picture_digest(*bytes);
    source.value = ImageSource::Data{std::string(mime), std::move(*bytes), digest};
  } else if (low.starts_with("http://") || low.starts_with("https://")) {
    auto url = sanitize_link_target(address);
    if (!url) return;
    source.value = ImageSource::Remote{std::move(*url)};
  } else {
    return;
  }
  // Comes after the last reason to reject the image, so a rejected one leaves the surrounding
  // paragraph whole.
  flush_paragraph();
  if (block_count >= max_blocks) {
    stop = true;
    return;
  }
  ++block_count;
  if (std::holds_alternative<ImageSource::Remote>(source.value)) ++remote_image_count;
  BodyBlock::Image img;
  if (const char* alt = attribute_value(e, "alt")) img.alt = text::collapse_white_space(alt, std::string::npos);
  if (style.link) img.link = *style.link;
  img.source = std::move(source);
  // NaN and infinity pass the earlier test for tiny sizes and are turned into no size here.
  auto usable = [](std::optional<float> v) { return v && std::isfinite(*v) && *v > 0 ? v : std::nullopt; };
  img.width = usable(width);
  img.height = usable(height);
  img.quote_depth = depth_of(style);
  lists.back().push_back(BodyBlock{std::move(img)});
}

// ---- [TABLES] ------------------------------------------------------------------------

struct RowRef {
  const GumboNode* tr;
};

// Looks only at direct children and the three section elements, so rows of a table nested in a
// cell are not taken for rows of this one. Order is that of the document, also for a tfoot placed
// first.
void collect_rows(const GumboNode* table, std::vector<const GumboNode*>& rows) {
  const GumboVector& kids = table->v.element.children;
  for (unsigned i = 0; i < kids.length; ++i) {
    const auto* c = static_cast<const GumboNode*>(kids.data[i]);
    if (!is_element(c)) continue;
    const GumboTag t = c->v.element.tag;
    if (t == GUMBO_TAG_TR) {
      rows.push_back(c);
    } else if (t == GUMBO_TAG_THEAD || t == GUMBO_TAG_TBODY || t == GUMBO_TAG_TFOOT) {
      const GumboVector& inner = c->v.element.children;
      for (unsigned j = 0; j < inner.length; ++j) {
        const auto* r = static_cast<const GumboNode*>(inner.data[j]);
        if (is_element(r) && r->v.element.tag == GUMBO_TAG_TR) rows.push_back(r);
      }
    }
  }
}

std::vector<const GumboNode*> cells_of(const GumboNode* tr) {
  std::vector<const GumboNode*> out;
  const GumboVector& kids = tr->v.element.children;
  for (unsigned i = 0; i < kids.length; ++i) {
    const auto* c = static_cast<const GumboNode*>(kids.data[i]);
    if (is_element(c) && (c->v.element.tag == GUMBO_TAG_TD || c->v.element.tag == GUMBO_TAG_TH)) out.push_back(c);
  }
  return out;
}

// Used only to decide whether the table has more than one column. Missing, malformed and zero
// spans count as 1, and values over 999 as 1000.
std::uint32_t colspan_for_count(const GumboNode* cell) {
  const char* a = attribute_value(cell, "colspan");
  if (!a) return 1;
  auto v = read_unsigned<std::uint64_t>(a);
  if (!v) return 1;
  if (*v == 0) return 1;
  return *v > 999 ? 1000 : std::uint32_t(*v);
}

// The span kept in the model, read as 16 bits: 1000 to 65535 give 1000, and a larger number does
// not parse and gives 1.
std::uint16_t colspan_stored(const GumboNode* cell) {
  const char* a = attribute_value(cell, "colspan");
  if (!a) return 1;
  auto v = read_unsigned<std::uint16_t>(a);
  if (!v || *v == 0) return 1;
  return *v > 999 ? 1000 : *v;
}

bool contains_table(const GumboNode* table) {
  std::vector<const GumboNode*> stack{table};
  while (!stack.empty()) {
    const GumboNode* n = stack.back();
    stack.pop_back();
    const GumboVector& kids = n->v.element.children;
    for (unsigned i = 0; i < kids.length; ++i) {
      const auto* c = static_cast<const GumboNode*>(kids.data[i]);
      if (!is_element(c)) continue;
      if (c->v.element.tag == GUMBO_TAG_TABLE) return true;
      stack.push_back(c);
    }
  }
  return false;
}

bool hidden_by(const GumboNode* n) {
  return has_attribute(n, "hidden") || style_hides_element(declarations_of(n));
}

// Tells data tables from layout tables. A table becomes a Table block if it has more than one
// column, shows a border or a header cell, and contains no other table; otherwise its cells are
// walked as ordinary blocks.
void Walk::walk_table(const GumboNode* table, const InheritedStyle& style, std::uint32_t depth) {
  std::vector<const GumboNode*> rows;
  collect_rows(table, rows);
  bool bordered = false;
  if (const char* b = attribute_value(table, "border")) {
    std::string_view s = text::trim(b);
    if (s.ends_with("px")) s.remove_suffix(2);
    // A bare number above 0 means a border, also when written "1px", whose unit was cut off above.
    // An empty value parses to nothing and leaves the choice to the styles and cells.
    auto nu = parse_number_with_unit(s);
    bordered = nu && nu->second.empty() && nu->first > 0;
  }
  if (!bordered) bordered = has_visible_border(declarations_of(table));
  std::uint64_t columns = 0;
  for (const GumboNode* tr : rows) {
    std::uint64_t sum = 0;
    for (const GumboNode* cell : cells_of(tr)) {
      sum += colspan_for_count(cell);
      if (!bordered) {
        if (cell->v.element.tag == GUMBO_TAG_TH) bordered = true;
        const char* st = attribute_value(cell, "style");
        if (st && std::string_view(st).find("border") != std::string_view::npos &&
            has_visible_border(parse_style_declarations(st)))
          bordered = true;
      }
    }
    // The widest row decides, spans included: a single cell spanning 2 makes two columns.
    columns = std::max(columns, sum);
  }
  if (columns <= 1 || !bordered || contains_table(table)) {
    walk_children(table, style, depth);
    return;
  }
  const GumboVector& kids = table->v.element.children;
  for (unsigned i = 0; i < kids.length; ++i) {
    const auto* c = static_cast<const GumboNode*>(kids.data[i]);
    // The caption goes out ahead of the table as ordinary blocks, because the table model is built
    // from rows only.
    if (is_element(c) && c->v.element.tag == GUMBO_TAG_CAPTION) walk_element(c, style, depth + 1);
  }
  std::vector<std::vector<TableCell>> out_rows;
  bool any_content = false;
  std::string buffer;
  for (const GumboNode* tr : rows) {
    if (stop) break;
    InheritedStyle row_style = style;
    // Cleared so that a value found after the attributes and declarations is known to be the row's
    // own. The table's background comes back further down as the last fallback.
    row_style.background.reset();
    const auto tr_decls = declarations_of(tr);
    if (has_attribute(tr, "hidden") || style_hides_element(tr_decls)) continue;
    apply_element_style(row_style, tr, "tr", true);
    apply_style_declarations(tr_decls, true, row_style);
    std::vector<TableCell> cells;
    for (const GumboNode* td : cells_of(tr)) {
      if (hidden_by(td)) continue;
      const std::string_view name = local_name(td, buffer);
      InheritedStyle cell_style = row_style;
      cell_style.background.reset();
      apply_element_style(cell_style, td, name, true);
      apply_style_declarations(declarations_of(td), true, cell_style);
      TableCell cell;
      const std::optional<BodyColor> own = cell_style.background ? cell_style.background : row_style.background;
      // Near-white grounds, with all three channels at 250 or more, are not stored: 250, 250, 250
      // is left out, while 255, 255, 240 is kept.
      if (own && (own->r < 250 || own->g < 250 || own->b < 250)) cell.background = own;
      // From here on the field serves only add_text's test for text in the colour of its ground,
      // so it falls back to the row and then to what surrounds the table.
      if (!cell_style.background) cell_style.background = row_style.background ? row_style.background : style.background;
      // Without this, runs in the cell would each paint the inherited highlight behind their text.
      cell_style.highlight.reset();
      cell.colspan = colspan_stored(td);
      cell.header = td->v.element.tag == GUMBO_TAG_TH;
      // A cell starts with no open lists and no waiting marker, so a list in it begins at level 0.
      // Both are put back afterwards, and an item around the table carries on where it was.
      std::vector<ListLevel> saved_levels = std::move(levels);
      levels.clear();
      NextKind saved_next = next;
      next = NextKind{};
      lists.emplace_back();
      // Cell content is three levels below the table: section, row, cell. Passing the real depth
      // keeps the flattening limit and the quote container test right.
      walk_children(td, cell_style, depth + 3);
      flush_paragraph();
      cell.blocks = std::move(lists.back());
      lists.pop_back();
      levels = std::move(saved_levels);
      next = saved_next;
      if (!cell.blocks.empty()) any_content = true;
      cells.push_back(std::move(cell));
    }
    if (!cells.empty()) out_rows.push_back(std::move(cells));
  }
  // A table whose cells are all empty leaves no block at all.
  if (!any_content) return;
  if (block_count >= max_blocks) {
    stop = true;
    return;
  }
  // Blocks inside the cells have been counted already; the table takes one more slot of the same
  // limit.
  ++block_count;
  lists.back().push_back(BodyBlock{BodyBlock::Table{std::move(out_rows), depth_of(style)}});
}

// ---- [ENTRY] -------------------------------------------------------------------------

// The parser's tree of a large body takes many times its size; one such
// parse at a time keeps three workers from holding three of them.
std::mutex& large_body_lock() {
  // Shared by the whole process and created on first use, which C++ guarantees to happen once even
  // when several workers arrive together.
  static std::mutex m;
  return m;
}

}  // namespace

bool is_skipped_element(std::string_view name) { return skipped_names().contains(name); }
bool is_block_element(std::string_view name) { return block_names().contains(name); }

// Accepts both the standard and the URL alphabet and skips white space and "=" wherever they
// stand. Any other character fails the whole input; bits left over at the end that make no full
// byte are dropped.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view s) {
  std::vector<std::uint8_t> out;
  out.reserve(s.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : s) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+' || c == '-') v = 62;
    else if (c == '/' || c == '_') v = 63;
    else if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '=') continue;
    else return std::nullopt;
    bits = (bits << 6) | std::uint32_t(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      // The top 8 of the gathered bits form a byte and the rest wait. For "TQ==", T is 19 and Q is
      // 16, which gives 1232 in 12 bits; shifted by 4 this is 77, the letter M.
      out.push_back(std::uint8_t(bits >> count));
      bits &= (1u << count) - 1;
    }
  }
  return out;
}

BodyModel html_to_body(std::string_view html, std::size_t max_blocks) {
  const bool cut = html.size() > kMaxHtmlBytes;
  if (cut) {
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte, so a character
    // straddling the limit is removed whole instead of leaving a broken start.
    std::size_t cut = kMaxHtmlBytes;
    while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80) --cut;
    html = html.substr(0, cut);
  }
  // Small bodies never wait. The lock is declared before the parse output, so the tree is
  // destroyed before the lock is released; keep that order, or two large trees could exist at
  // once.
  std::unique_lock<std::mutex> one_at_a_time(large_body_lock(), std::defer_lock);
  if (html.size() >= kLargeBodyBytes) one_at_a_time.lock();

  // The tree keeps pointers into the input, which local_name reads for unknown tags. This string
  // must therefore outlive `output`, as the order of declaration ensures.
  const std::optional<std::string> bounded = bound_nesting(html);
  const std::string_view input = bounded ? std::string_view(*bounded) : html;
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;  // the error list is never read; hostile input makes it huge
  std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
      gumbo_parse_with_options(&options, input.data(), input.size()),
      [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });

  Walk walk;
  walk.max_blocks = max_blocks;
  walk.walk_children(output->document, InheritedStyle{}, 0);
  walk.flush_paragraph();
  BodyModel model;
  // Cells have popped their own lists by now, so the one left at the front is the body.
  model.blocks = std::move(walk.lists.front());
  model.remote_image_count = walk.remote_image_count;
  // `stop` is set only when a block beyond the limit was made and dropped.
  model.truncated = cut || walk.stop;
  return model;
}

}  // namespace orbisk_html
