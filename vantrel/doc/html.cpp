/*
 * Writes a Document as one HTML page and reads HTML back as plain text plus a few facts about the
 * page. Export goes through the body in order, opening and closing lists and tables around the
 * elements that html_paragraph_body builds. Import limits the input's size, repairs its UTF-8 and
 * then chooses by nesting depth between a Gumbo tree, walked with an explicit stack, and a
 * character scanner that needs no tree. html_page_facts makes its own pass over the raw tags and
 * shares no state with import_html, so the two can run in any order.
 */
#include "vantrel/doc/html.hpp"

#include <fmt/format.h>
#include <gumbo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/kept_drawings.hpp"
#include "vantrel/doc/language.hpp"

namespace vantrel_doc {

namespace {

// ---------------------------------------------------------------------------
// export helpers

// Shortest text that reads back as the same float, never with an exponent.
std::string number_text(float v) {
  // Infinity and NaN would print as words, which are no CSS number.
  if (!std::isfinite(v)) v = 0;
  // In fixed notation the largest float has 39 digits and the tiniest about 45 decimals, so 64
  // characters hold any result and the error code needs no test.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

// Font names come from documents and go into CSS: keep letters, digits,
// blanks, "-", "_" and "." only, so no name can close the rule, start a new
// declaration, quote its way out or load a URL.
std::string css_font_name(std::string_view name) {
  std::string out;
  // Characters outside the list are dropped, not replaced: "Arial;}" comes out as "Arial". A name
  // of nothing but such characters comes out empty, and both callers test for that before they
  // write a font.
  for (char32_t c : platform::decode_utf8_lossy(name)) {
    if (platform::is_alphanumeric(c) || c == U' ' || c == U'-' || c == U'_' || c == U'.') platform::append_utf8(out, c);
  }
  return std::string(platform::trim_white_space(out));
}

// The list test comes first, so a heading that is also a list item becomes li. Title and Heading1
// share h1 and cannot be told apart on the page.
std::string_view element_of(const Paragraph& p) {
  if (p.list) return "li";
  switch (p.style) {
    case ParagraphStyle::Title:
    case ParagraphStyle::Heading1: return "h1";
    case ParagraphStyle::Heading2: return "h2";
    case ParagraphStyle::Heading3: return "h3";
    case ParagraphStyle::Quote: return "blockquote";
    case ParagraphStyle::Code: return "pre";
    default: return "p";
  }
}

// The text begins with a blank because html_paragraph_body puts it straight after the element
// name. Left alignment writes nothing and leaves the browser its default.
std::string_view align_attribute(Alignment a) {
  switch (a) {
    case Alignment::Center: return " style=\"text-align:center\"";
    case Alignment::Right: return " style=\"text-align:right\"";
    case Alignment::Justify: return " style=\"text-align:justify\"";
    default: return "";
  }
}

// A CSS pixel is 0.75 pt, so 72 pt give 96 pixels and 10 pt give 13, the fraction being cut off.
long long css_pixels(float pt) {
  double px = static_cast<double>(pt) / 0.75;
  if (!std::isfinite(px) || px < 0) return 0;
  // The cap comes before the cast because converting a double beyond the range of long long is
  // undefined.
  return static_cast<long long>(std::min(px, 1e9));
}

// The page's style sheet: the document's font and size, and the table lines.
std::string page_style_sheet(const Document& doc) {
  // The filtered name may be empty; then sans-serif stands alone, as an empty entry before the
  // comma would void the whole declaration.
  std::string font = css_font_name(doc.font.str());
  std::string family = font.empty() ? std::string("sans-serif") : escape_xml_text(font) + ",sans-serif";
  float size = std::isfinite(doc.font_size) ? doc.font_size : 11.0f;
  // Doubled braces are literal ones to fmt. html_page_facts compares a page's style sheet with
  // this function's result character by character, so even a changed blank makes pages exported
  // before the change count as formatted.
  return fmt::format(
      "body{{font-family:{};font-size:{}pt;max-width:42em;margin:2em auto;line-height:1.4}}table{{border-collapse:"
      "collapse}}td{{border:1px solid #999;padding:4px 6px;vertical-align:top}}td p{{margin:0}}",
      family, number_text(size));
}

// ---------------------------------------------------------------------------
// import helpers

bool is_line_element(std::string_view name) {
  // walk_tree and scan_html both ask here, so the two ways of reading break lines at the same
  // elements. The name must already be lower case. Cells are not in the list because tabs part
  // them.
  for (std::string_view n : {"p", "br", "li", "h1", "h2", "h3", "h4", "tr", "div", "blockquote"}) {
    if (name == n) return true;
  }
  return false;
}

bool is_cell_element(std::string_view name) { return name == "td" || name == "th"; }

// Elements whose blanks between their children only lay out the source.
bool is_table_part(std::string_view name) {
  return name == "table" || name == "tbody" || name == "thead" || name == "tfoot" || name == "tr";
}

bool is_skipped_element(std::string_view name) {
  return name == "head" || name == "style" || name == "title" || name == "script";
}

// The five entities the reader decodes, each once: "&amp;lt;" gives "&lt;".
std::string decode_common_entities(std::string_view s) {
  std::string out(s);
  // The ampersand must come last: decoded first, "&amp;lt;" would become "&lt;" and then "<" in a
  // later round. In this order the "&lt;" round finds nothing in it and the last round leaves
  // "&lt;".
  for (auto [from, to] : {std::pair{"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    std::string replaced;
    std::string_view rest = out;
    // Searching goes on behind each match in the old text, so what a replacement puts in is not
    // looked at again in the same round.
    const std::string_view f = from;
    for (std::size_t at; (at = rest.find(f)) != std::string_view::npos;) {
      replaced += rest.substr(0, at);
      replaced += to;
      rest.remove_prefix(at + f.size());
    }
    replaced += rest;
    // rest still views out until here, which is why the new text grows in a string of its own.
    out = std::move(replaced);
  }
  return out;
}

void line_feed(std::string& out) {
  // Text that already ends a line gets no second line feed, so a p inside a div starts one new
  // line, not two. Empty text does get one; import_html trims it off at the end.
  if (!out.ends_with('\n')) out.push_back('\n');
}

}  // namespace

// Nesting deeper than kMaxHtmlDepth is flattened: its text is still read,
// by the scanner below, and no recursion or tree ever grows with the
// input's depth.
std::size_t html_nesting_bound(std::string_view s) {
  // Goes by the character after each "<" alone: a letter opens a level, a slash closes one, and
  // comments and the doctype do neither. For "<div><p>x</p><p>" depth runs 1, 2, 1, 2 and the
  // result is 2. Elements without an end tag, such as br, stay counted as open, which makes the
  // result larger than the real nesting.
  std::size_t depth = 0, max = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '<') continue;
    char c = s[i + 1];
    if (c == '/') {
      // depth is unsigned; without this test a stray end tag would wrap it to a huge value.
      if (depth > 0) --depth;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      max = std::max(max, ++depth);
    }
  }
  return max;
}

namespace {

// The character scanner for pages too deep for a tree: tags are cut out,
// line elements give line feeds, head, style, title and script are skipped,
// and the five common entities are decoded.
std::string scan_html(std::string_view html) {
  // tag collects what stands between "<" and ">" and is read once the ">" arrives. Input that ends
  // inside a tag loses that tag, as nothing is written while in_tag is set.
  std::string out, tag;
  bool in_tag = false, skip = false;
  for (char c : html) {
    if (!in_tag && c == '<') {
      in_tag = true;
      tag.clear();
    } else if (in_tag && c == '>') {
      in_tag = false;
      std::string_view t = tag;
      bool closing = t.starts_with('/');
      while (t.starts_with('/')) t.remove_prefix(1);
      std::string name;
      // The name ends at the first character that is no ASCII letter or digit, so attributes and
      // the slash of "br/" fall away. Capitals become small letters here because the element tests
      // compare lower case.
      for (char ch : t) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) break;
        name.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch);
      }
      // Start and end tags both ask for a line feed; line_feed keeps the pair from leaving a blank
      // line.
      if (is_line_element(name)) line_feed(out);
      // The cells of a row stay apart, on one line.
      if (!closing && is_cell_element(name) && !out.empty() && out.back() != '\n') out.push_back('\t');
      skip = is_skipped_element(name) && !closing;
    } else if (in_tag) {
      tag.push_back(c);
    } else if (!skip) {
      out.push_back(c);
    }
  }
  // Entities are decoded after the tags are cut out, otherwise the "<" from "&lt;" would be taken
  // for the start of a tag.
  return decode_common_entities(out);
}

std::string_view tag_name(const GumboElement& e) {
  // An element Gumbo does not know has an empty name: it matches none of the element tests, so its
  // text is read and it breaks no line.
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  return {};
}

// The text of the tree, without recursion; none when the tree is deeper
// than the walk goes (the parser adds elements the tags do not name, such
// as tbody, so the estimate from the tags can fall short). The cells of a
// table row are one line, a tab between them.
std::optional<std::string> walk_tree(const GumboNode* root) {
  std::string out;
  struct Frame {
    const GumboNode* node;
    unsigned next_child;
    unsigned cells = 0;  // of a row, met so far
  };
  // The stack replaces recursion: a frame keeps the next child to visit, so a node is taken up
  // again where it was left after each child.
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const GumboNode* node = f.node;
    const GumboVector* children = nullptr;
    std::string_view name;
    if (node->type == GUMBO_NODE_DOCUMENT) {
      children = &node->v.document.children;
    } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
      children = &node->v.element.children;
      name = tag_name(node->v.element);
    }
    // next_child is 0 only before the first child is taken, so the line feed in front of an
    // element is written once however often its frame comes back to the top.
    if (f.next_child == 0 && !name.empty() && is_line_element(name)) line_feed(out);
    if (children && f.next_child < children->length) {
      // The index moves on before the child is handled, so a skipped child is not met again.
      const auto* child = static_cast<const GumboNode*>(children->data[f.next_child++]);
      switch (child->type) {
        case GUMBO_NODE_WHITESPACE:
          // Blanks between table tags would otherwise stand as stray blanks before and between the
          // rows.
          if (is_table_part(name)) break;
          out += child->v.text.text;
          break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
          out += child->v.text.text;
          break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
          const std::string_view child_name = tag_name(child->v.element);
          if (is_skipped_element(child_name)) break;
          // The walk gives up as a whole instead of leaving out the deep part; import_html then
          // reads the page again with scan_html.
          if (stack.size() >= kMaxHtmlDepth) return std::nullopt;
          // The tab goes before every cell but the first of its row, so an empty cell still keeps
          // its place: a, nothing, c reads "a", two tabs, "c".
          if (name == "tr" && is_cell_element(child_name) && f.cells++ > 0) out.push_back('\t');
          // push_back may move the frames, which leaves f dangling, so f is not used after this.
          stack.push_back({child, 0});
          break;
        }
        default:
          break;
      }
      continue;
    }
    // Reached when the children are used up; text after the element then starts on a new line.
    if (!name.empty() && is_line_element(name)) line_feed(out);
    stack.pop_back();
  }
  return out;
}

}  // namespace

bool safe_link_target(std::string_view target) {
  if (target.starts_with('#')) return true;
  std::string lower = platform::to_lower(platform::trim_white_space(target));
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

std::string text_base64_encode(std::span<const std::uint8_t> bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each started group of three bytes gives four characters: 4 bytes make (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    // The three bytes form one 24-bit number, read out six bits at a time from the top: 4D 61 6E
    // gives the indexes 19, 22, 5, 46 and so "TWFu".
    for (int s = 18; s >= 0; s -= 6) out.push_back(alphabet[(v >> s) & 63]);
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two bytes are left. The missing ones count as zero bits and "=" fills the group up to
    // four: the single byte 4D gives indexes 19 and 16, so "TQ==".
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? alphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string html_paragraph_body(const Paragraph& p, std::string_view element,
                                const std::set<std::string, std::less<>>* bookmarks) {
  const std::string_view direction = p.kept.on("bidi") ? " dir=\"rtl\"" : "";
  // export_html cuts the end tag off list items by its length, so the returned text must end with
  // exactly the end tag of element.
  std::string out = fmt::format("<{}{}{}>", element, direction, align_attribute(p.align));
  if (bookmarks)
    for (const SharedText& b : p.bookmarks) out += fmt::format("<a id=\"{}\"></a>", escape_xml_text(b.str()));
  for (const TextRun& r : p.runs) {
    if (r.picture) {
      // What the picture shows goes with it, for those who cannot see it.
      std::string described;
      if (!r.picture->description.empty()) described += fmt::format(" alt=\"{}\"", escape_xml_text(r.picture->description));
      if (!r.picture->title.empty()) described += fmt::format(" title=\"{}\"", escape_xml_text(r.picture->title));
      out += fmt::format("<img src=\"data:image/{};base64,{}\" width=\"{}\" height=\"{}\"{}>", r.picture->format,
                         text_base64_encode(r.picture->data), css_pixels(r.picture->width),
                         css_pixels(r.picture->height), described);
      // A run with a picture writes the picture alone; its text and format are passed over.
      continue;
    }
    std::string t;
    for (char ch : escape_xml_text(r.text)) {
      // Line feeds are turned into br after the escaping, which would otherwise turn the br itself
      // into visible text.
      if (ch == '\n') t += "<br>";
      else t.push_back(ch);
    }
    const RunFormat& f = r.format;
    std::string s;
    if (f.color) s += fmt::format("color:#{};", f.color->to_hex());
    if (f.highlight) s += fmt::format("background:#{};", f.highlight->to_hex());
    if (f.size && std::isfinite(*f.size)) s += fmt::format("font-size:{}pt;", number_text(*f.size));
    if (f.font) {
      // Quotes are not among the characters css_font_name lets through, so the name cannot end the
      // quoted value it stands in. If nothing is left of it, the run takes the page's font.
      std::string name = css_font_name(f.font->str());
      if (!name.empty()) s += fmt::format("font-family:'{}';", escape_xml_text(name));
    }
    // The wrappers go on from the inside out: the span is innermost and the link, added last,
    // encloses all the others. A run without any format stays bare text.
    if (!s.empty()) t = fmt::format("<span style=\"{}\">{}</span>", s, t);
    if (f.bold) t = fmt::format("<strong>{}</strong>", t);
    if (f.italic) t = fmt::format("<em>{}</em>", t);
    if (f.underline) t = fmt::format("<u>{}</u>", t);
    if (f.strike) t = fmt::format("<s>{}</s>", t);
    if (f.vert_align == VertAlign::Superscript) t = fmt::format("<sup>{}</sup>", t);
    if (f.vert_align == VertAlign::Subscript) t = fmt::format("<sub>{}</sub>", t);
    const std::string_view target = f.link ? std::string_view(*f.link) : std::string_view();
    // Without a bookmark set every "#" link counts as having a target. With one, "#intro" needs
    // the bookmark "intro". Web and mail targets pass this test unchecked.
    const bool lands = !bookmarks || !target.starts_with('#') || bookmarks->contains(target.substr(1));
    if (f.link && safe_link_target(target) && lands)
      t = fmt::format("<a href=\"{}\">{}</a>", escape_xml_text(target), t);
    out += t;
  }
  // An element without content collapses to no height in a browser, so an empty paragraph gets a
  // br to keep its line. The test is also true when there are no runs at all.
  if (std::all_of(p.runs.begin(), p.runs.end(), [](const TextRun& r) { return r.text.empty(); })) out += "<br>";
  out += fmt::format("</{}>", element);
  return out;
}

std::string export_html(const Document& whole) {
  // A page cannot keep text hidden from its readers: it leaves it out, and
  // writes what the drawings it has no place for say.
  const std::optional<Document> shown = for_text_formats(whole);
  // doc may refer into shown, so shown has to live as long as doc is used.
  const Document& doc = shown ? *shown : whole;
  const std::set<std::string, std::less<>> bookmarks = doc.bookmark_names();
  std::string body;
  // The open lists, outermost first, each with whether an item of it is open:
  // a deeper list stands inside its item, as HTML nests lists.
  struct OpenList {
    std::string_view element;
    bool item = false;
  };
  std::vector<OpenList> open;
  auto close_item = [&] {
    if (!open.empty() && open.back().item) {
      body += "</li>";
      open.back().item = false;
    }
  };
  const ParagraphList& paras = doc.body;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const Paragraph& p = paras[i];
    // The number of lists that must be open around the paragraph: 1 for level 0, 3 for level 2,
    // and 0 outside lists, which makes the loop below close them all.
    std::size_t depth = p.list ? std::size_t{p.list->level} + 1 : 0;
    while (open.size() > depth) {
      close_item();
      body += fmt::format("</{}>", open.back().element);
      open.pop_back();
    }
    if (p.list) {
      // The item before at this level stays open until now, because a deeper list might have had
      // to go inside it. For levels 0, 1, 0 the second item's list opens within the first li, and
      // both are closed before the third item starts.
      if (open.size() == depth) close_item();
      // A list that begins at level 2 opens three lists here, and the first two each get an
      // unmarked li to hold the next one.
      while (open.size() < depth) {
        // A level without an item of its own to stand in holds one without a marker.
        if (!open.empty() && !open.back().item) {
          body += "<li style=\"list-style:none\">";
          open.back().item = true;
        }
        std::string_view e = p.list->kind == ListKind::Bullet ? "ul" : "ol";
        open.push_back({e});
        body += fmt::format("<{}>", e);
      }
      std::string item = html_paragraph_body(p, "li", &bookmarks);
      // The end tag is taken off again so that a deeper list can still go into this item;
      // close_item writes it later.
      item.resize(item.size() - std::string_view("</li>").size());
      body += item;
      open.back().item = true;
      continue;
    }
    if (p.cell) {
      const std::uint32_t t = p.cell->table;
      body += "<table>";
      const CellRef* prev = nullptr;
      // Runs on over all following paragraphs of the same table using the outer index. Paragraphs
      // with the same row and column share one td.
      for (; i < paras.size() && paras[i].cell && paras[i].cell->table == t; ++i) {
        const CellRef& c = *paras[i].cell;
        if (!prev || c.row != prev->row) {
          if (prev) body += "</td></tr>";
          body += "<tr><td>";
        } else if (c.col != prev->col) {
          body += "</td><td>";
        }
        body += html_paragraph_body(paras[i], "p", &bookmarks);
        prev = &c;
      }
      body += "</td></tr></table>";
      // The inner loop stopped on the first paragraph after the table and the outer loop adds one
      // again; without the step back that paragraph would be lost.
      --i;
      continue;
    }
    body += html_paragraph_body(p, element_of(p), &bookmarks);
  }
  // Lists still open at the end of the body are closed from the innermost outwards.
  while (!open.empty()) {
    close_item();
    body += fmt::format("</{}>", open.back().element);
    open.pop_back();
  }
  // The document's own language; a page of no known language names none.
  const std::string lang = valid_language_tag(doc.language) ? fmt::format(" lang=\"{}\"", doc.language) : std::string();
  return fmt::format(
      "<!doctype html>\n<html{}><head><meta charset=\"utf-8\"><title>{}</title><style>{}</style></head><body>{}</body></html>\n",
      lang, escape_xml_text(doc.title), page_style_sheet(doc), body);
}

std::string import_html(std::string_view html, std::size_t max_bytes) {
  // The cut goes back to a character boundary so that it does not split a character in two.
  if (html.size() > max_bytes) html = html.substr(0, platform::char_boundary_at_or_before(html, max_bytes));
  std::string valid = platform::valid_utf8(html);
  std::string text;
  std::optional<std::string> walked;
  if (html_nesting_bound(valid) <= kMaxHtmlDepth) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, valid.data(), valid.size());
    // walk_tree copies the text into a string of its own, so nothing points into the tree when it
    // is destroyed on the next line.
    walked = walk_tree(output->document);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
  // Empty in two cases: the tag count was over the limit and no tree was built, or the tree turned
  // out deeper than walk_tree goes.
  if (!walked) {
    text = scan_html(valid);
  } else {
    text = std::move(*walked);
    // A no-break space stands for a plain blank in the text we keep.
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The text is valid UTF-8, where C2 can only begin a character, so this pair of bytes is
      // always a whole no-break space. scan_html needs no such step, as it decodes "&nbsp;" to a
      // plain blank.
      if (text.compare(i, 2, "\xC2\xA0") == 0) {
        plain.push_back(' ');
        ++i;
      } else {
        plain.push_back(text[i]);
      }
    }
    text = std::move(plain);
  }
  return std::string(platform::trim_white_space(text));
}

}  // namespace vantrel_doc

namespace vantrel_doc {

namespace {

// Changes ASCII letters only and keeps the length, so a position found in lowered text is the same
// position in the original. html_page_facts and attribute_value count on that.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string ascii_lower_text(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Whether a start tag's text (after its name) has the attribute `name`.
bool has_attribute(std::string_view lowered_tag, std::string_view name) {
  // A hit counts only as a whole name: the character before must be a separator and the one after
  // must end the name. "href" is therefore not found in "hreflang", nor "style" in "data-style";
  // the search then goes on one character further.
  for (std::size_t at = lowered_tag.find(name); at != std::string_view::npos; at = lowered_tag.find(name, at + 1)) {
    const char before = at > 0 ? lowered_tag[at - 1] : ' ';
    if (before != ' ' && before != '\t' && before != '\n' && before != '\r' && before != '/' && before != '"' &&
        before != '\'')
      continue;
    std::size_t after = at + name.size();
    while (after < lowered_tag.size() && (lowered_tag[after] == ' ' || lowered_tag[after] == '\t')) ++after;
    if (after >= lowered_tag.size() || lowered_tag[after] == '=' || lowered_tag[after] == ' ' ||
        lowered_tag[after] == '/' || lowered_tag[after] == '>')
      return true;
  }
  return false;
}

// The value of an attribute, quoted or not; empty when there is none.
std::string attribute_value(std::string_view tag, std::string_view lowered_tag, std::string_view name) {
  // Searches the lowered text but cuts the value from the original, so lang="pt-BR" gives "pt-BR"
  // with its capitals. Both views must cover the same stretch of the tag.
  for (std::size_t at = lowered_tag.find(name); at != std::string_view::npos; at = lowered_tag.find(name, at + 1)) {
    if (at > 0 && lowered_tag[at - 1] != ' ' && lowered_tag[at - 1] != '\t' && lowered_tag[at - 1] != '\n') continue;
    std::size_t v = at + name.size();
    while (v < tag.size() && tag[v] == ' ') ++v;
    if (v >= tag.size() || tag[v] != '=') continue;
    ++v;
    while (v < tag.size() && tag[v] == ' ') ++v;
    if (v >= tag.size()) return {};
    const char quote = tag[v] == '"' || tag[v] == '\'' ? tag[v] : 0;
    if (quote) ++v;
    // A quoted value runs to the same quote character, an unquoted one to a blank or slash; either
    // also ends with the tag.
    std::size_t end = v;
    while (end < tag.size() && (quote ? tag[end] != quote : tag[end] != ' ' && tag[end] != '/')) ++end;
    return std::string(tag.substr(v, end - v));
  }
  return {};
}

}  // namespace

HtmlPageFacts html_page_facts(std::string_view html) {
  HtmlPageFacts facts;
  // The same limit as import_html's default, so the facts cover the part of the page whose text is
  // kept.
  if (html.size() > kMaxHtmlImportBytes) html = html.substr(0, platform::char_boundary_at_or_before(html, kMaxHtmlImportBytes));
  // One counter for each note kind from kHeadings on, found by the distance from it. The seven
  // kinds must stay consecutive, and a new one needs a larger array.
  std::array<std::uint64_t, 7> counts{};
  auto count = [&](std::uint8_t kind) { ++counts[kind - note_kind::kHeadings]; };
  // The style sheet of a page of the reader's own document (the export's)
  // holds nothing the text would lose.
  const std::string own_style = page_style_sheet(Document{});
  bool have_title = false, have_language = false;
  for (std::size_t i = 0; i < html.size();) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) break;
    // Comments are stepped over whole, as tags inside them are not part of the page. One that is
    // not closed swallows the rest.
    if (html.compare(lt, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", lt + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const std::size_t gt = html.find('>', lt + 1);
    if (gt == std::string_view::npos) break;
    const std::string_view tag = html.substr(lt + 1, gt - lt - 1);
    i = gt + 1;
    // End tags, the doctype and a lone "<" in text do not begin with a letter and are passed over,
    // so an element counts once, by its start tag.
    if (tag.empty() || !((tag[0] >= 'a' && tag[0] <= 'z') || (tag[0] >= 'A' && tag[0] <= 'Z'))) continue;
    std::size_t name_end = 0;
    while (name_end < tag.size() && ((tag[name_end] >= 'a' && tag[name_end] <= 'z') ||
                                     (tag[name_end] >= 'A' && tag[name_end] <= 'Z') ||
                                     (tag[name_end] >= '0' && tag[name_end] <= '9')))
      ++name_end;
    const std::string name = ascii_lower_text(tag.substr(0, name_end));
    const std::string attributes = ascii_lower_text(tag.substr(name_end));
    // The text of a raw element up to its end tag.
    auto raw_content = [&](std::string_view element) {
      // Moves i behind the end tag, so that a "<" within a script or style is not counted as an
      // element. Without an end tag the content runs to the end of the page and the outer loop
      // stops.
      const std::string closing = "</" + std::string(element);
      std::size_t end = i;
      while (end < html.size()) {
        end = html.find("</", end);
        if (end == std::string_view::npos) {
          end = html.size();
          break;
        }
        if (ascii_lower_text(html.substr(end, closing.size())) == closing) break;
        end += 2;
      }
      const std::string_view content = html.substr(i, end - i);
      const std::size_t close = html.find('>', end);
      i = close == std::string_view::npos ? html.size() : close + 1;
      return content;
    };
    if (name == "h1" || name == "h2" || name == "h3" || name == "h4" || name == "h5" || name == "h6") {
      count(note_kind::kHeadings);
    } else if (name == "ul" || name == "ol" || name == "dl" || name == "menu") {
      count(note_kind::kLists);
    } else if (name == "table") {
      count(note_kind::kTables);
    } else if (name == "img" || name == "svg" || name == "picture") {
      count(note_kind::kPictures);
    } else if (name == "a") {
      if (has_attribute(attributes, "href")) count(note_kind::kLinks);
    } else if (name == "b" || name == "strong" || name == "i" || name == "em" || name == "u" || name == "s" ||
               name == "strike" || name == "del" || name == "ins" || name == "sub" || name == "sup" ||
               name == "small" || name == "big" || name == "mark" || name == "code" || name == "kbd" ||
               name == "samp" || name == "var" || name == "tt" || name == "font" || name == "center" ||
               name == "blockquote" || name == "pre" || name == "hr") {
      count(note_kind::kFormatting);
    } else if (name == "style") {
      if (platform::trim_white_space(raw_content("style")) != own_style) count(note_kind::kFormatting);
      continue;
    } else if (name == "script") {
      raw_content("script");
      count(note_kind::kEmbedded);
      continue;
    } else if (name == "iframe" || name == "object" || name == "embed" || name == "video" || name == "audio" ||
               name == "canvas" || name == "form" || name == "input" || name == "select" || name == "textarea" ||
               name == "button") {
      count(note_kind::kEmbedded);
    } else if (name == "title" && !have_title) {
      // The first title is the page's; later ones, such as those inside drawings, fail the test
      // above and leave it alone.
      have_title = true;
      facts.title = std::string(platform::trim_white_space(decode_common_entities(raw_content("title"))));
      continue;
    } else if (name == "html" && !have_language) {
      have_language = true;
      const std::string lang = attribute_value(tag.substr(name_end), attributes, "lang");
      if (valid_language_tag(lang)) facts.language = lang;
    }
    // Looks of their own on any other element: its text keeps none of them.
    if (has_attribute(attributes, "style") && name != "a") count(note_kind::kFormatting);
  }
  // Kinds with no hits give no note, and the others come in the order of their numbers.
  for (std::size_t k = 0; k < counts.size(); ++k)
    if (counts[k] > 0) facts.notes.push_back({static_cast<std::uint8_t>(note_kind::kHeadings + k), counts[k]});
  return facts;
}

}  // namespace vantrel_doc
