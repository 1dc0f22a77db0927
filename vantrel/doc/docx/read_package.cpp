// The DOCX entry: package checks, settings, styles, numbering, header,
// footer and watermark; the blocks themselves are read by read_blocks.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/docx/kept_parts.hpp"
#include "vantrel/doc/docx/read_blocks.hpp"
#include "vantrel/doc/docx/read_context.hpp"
#include "vantrel/doc/docx/run_props.hpp"
#include "vantrel/doc/docx/style_chain.hpp"
#include "vantrel/doc/docx/warning_scan.hpp"
#include "vantrel/doc/docx/write_body.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/language.hpp"

namespace vantrel_doc {

namespace docx {
namespace {

constexpr std::string_view kNotDocx = "Die Datei ist kein Word-Dokument (.docx).";
constexpr std::string_view kNoDocument = "Die Datei enth\xC3\xA4lt kein Word-Dokument.";
constexpr std::string_view kDamaged = "Das Dokument ist besch\xC3\xA4" "digt: ";
constexpr std::string_view kNoContent = "Das Dokument hat keinen Inhalt.";
constexpr std::string_view kProtected =
    "Die Datei ist verschl\xC3\xBCsselt oder im alten Word-Format (.doc). Speichern Sie sie in Word ohne Kennwort als "
    ".docx und \xC3\xB6" "ffnen Sie sie dann erneut.";
constexpr std::string_view kTooLarge = "Das Dokument hat zu viele Abs\xC3\xA4tze, um es zu \xC3\xB6" "ffnen.";
constexpr std::string_view kFileTooLarge = "Die Datei ist zu gro\xC3\x9F, um sie zu \xC3\xB6" "ffnen.";

// The archive reader's refusal as the user reads it: a part too large to
// inflate (or to hold in memory) makes the file too large to open.
std::string unpack_error(const platform::Error& e) {
  return e.kind == platform::ErrorKind::TooLarge ? std::string(kFileTooLarge) : e.message;
}

// Page sides and the smallest text area a page keeps.
constexpr float kMinPage = 36;
constexpr float kMinText = 36;

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// First element of this name in document order, the root included.
Node first_named(Node root, std::string_view name) { return root.find(name); }

std::optional<std::string> theme_latin_font(Node root, std::string_view name) {
  Node font = first_named(root, name);
  if (!font) return std::nullopt;
  auto face = font.child("latin").attr_local("typeface");
  if (!face || face->empty()) return std::nullopt;
  return std::string(*face);
}

std::string element_text(Node root, std::string_view name) {
  Node e = first_named(root, name);
  Node first = e.first_child();
  if (!first || !first.is_text()) return {};
  std::string_view t = first.text_view();
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!t.empty() && ws(t.front())) t.remove_prefix(1);
  while (!t.empty() && ws(t.back())) t.remove_suffix(1);
  return std::string(t);
}

// A level's start value; Word counts from 0 to 32767.
std::optional<std::uint32_t> start_value(std::optional<std::string_view> v) {
  auto n = v ? parse_u32(*v) : std::nullopt;
  if (!n || *n > 32767) return std::nullopt;
  return n;
}

void read_numbering(DocxReadContext& ctx) {
  auto text = part_text(ctx, "word/numbering.xml");
  if (!text) return;
  auto tree = parse_part(*text);
  if (!tree) return;
  Node root = tree->root();
  // Level sets, not one entry per (instance, level): a file naming one
  // abstract numbering in a million instances stays small.
  std::unordered_map<std::string, NumberingLevels> abstracts;
  auto read_level = [](NumberingLevels& levels, Node l) {
      auto ilvl = l.attr_local("ilvl");
      if (!ilvl) return;
      auto level = parse_u8(*ilvl);
      if (!level) return;
      const auto fmt = child_val(l, "numFmt");
      levels.set(*level, fmt != std::optional<std::string_view>("bullet"));
      if (*level < levels.formats.size() && fmt) {
        const std::string_view f = *fmt;
        levels.formats[*level] = f == "decimal" || f == "decimalZero"   ? NumberFormat::Decimal
                                 : f == "lowerLetter"                   ? NumberFormat::LowerLetter
                                 : f == "upperLetter"                   ? NumberFormat::UpperLetter
                                 : f == "lowerRoman"                    ? NumberFormat::LowerRoman
                                 : f == "upperRoman"                    ? NumberFormat::UpperRoman
                                 : f == "none"                          ? NumberFormat::None
                                                                        : NumberFormat::ByLevel;
        if (auto text = child_val(l, "lvlText"); text && text->size() <= 64) {
          levels.patterns[*level] = SharedText(std::string(*text));
          levels.texts.set(*level);
        }
        Node fonts = l.child("rPr").child("rFonts");
        for (std::string_view slot : {"ascii", "hAnsi", "eastAsia", "cs"})
          if (auto font = fonts.attr_local(slot); font && !font->empty() && font->size() <= 64) {
            levels.fonts[*level] = SharedText(std::string(*font));
            break;
          }
      }
      if (*level < levels.indents.size()) {
        if (auto ind = list_indent(l.child("pPr").child("ind"), {})) levels.indents[*level] = *ind;
      }
      if (*level < levels.starts.size())
        if (auto start = start_value(child_val(l, "start"))) levels.starts[*level] = *start;
  };
  for (Node a = root.child("abstractNum"); a; a = a.next_element("abstractNum")) {
    NumberingLevels levels;
    for (Node l = a.child("lvl"); l; l = l.next_element("lvl")) read_level(levels, l);
    if (auto id = a.attr_local("abstractNumId")) abstracts[std::string(*id)] = levels;
  }
  for (Node n = root.child("num"); n; n = n.next_element("num")) {
    auto num_id = n.attr_local("numId");
    auto abstract = child_val(n, "abstractNumId");
    if (!num_id || !abstract) continue;
    auto it = abstracts.find(std::string(*abstract));
    if (it == abstracts.end()) continue;
    NumberingLevels& levels = ctx.numbering[std::string(*num_id)];
    levels.overlay(it->second);
    // An instance may redefine levels of its abstract numbering.
    NumberingLevels own;
    for (Node o = n.child("lvlOverride"); o; o = o.next_element("lvlOverride"))
      if (Node l = o.child("lvl")) read_level(own, l);
    levels.overlay(own);
    // A restart of the instance wins over the levels' own start values.
    for (Node o = n.child("lvlOverride"); o; o = o.next_element("lvlOverride")) {
      auto level = parse_u8(o.attr_local("ilvl").value_or(""));
      auto start = start_value(child_val(o, "startOverride"));
      if (level && start && *level < levels.starts.size()) levels.starts[*level] = *start;
    }
  }
}

struct StyleEntry {
  std::string name;
  std::optional<std::string> based_on;
  std::optional<ListInfo> list;
};

void read_styles(DocxReadContext& ctx) {
  // Without a styles part Word's own defaults hold: no spacing, single lines.
  ctx.doc.file_styles.emplace();
  auto text = part_text(ctx, "word/styles.xml");
  // A file without styles: what LibreOffice and Word show then, written as a
  // styles part so that saving keeps it.
  if (!text)
    text = std::string(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults><w:rPrDefault><w:rPr>"
        "<w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\" w:eastAsia=\"Calibri\" w:cs=\"Calibri\"/><w:sz w:val=\"22\"/>"
        "<w:szCs w:val=\"22\"/></w:rPr></w:rPrDefault></w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" "
        "w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style></w:styles>");
  auto tree = parse_part(*text);
  if (!tree) return;
  ctx.styles_tree = std::make_unique<platform::xml::Document>(std::move(*tree));
  Node root = ctx.styles_tree->root();
  if (Node d = first_named(root, "rPrDefault")) ctx.document_defaults.run = read_run_props(ctx, d.child("rPr"), {});
  if (Node d = first_named(root, "pPrDefault")) apply_paragraph_props(ctx.document_defaults, d.child("pPr"));
  std::unordered_map<std::string, StyleEntry> entries;
  std::array<std::string, 11> own_ids;
  for (Node s = root.child("style"); s; s = s.next_element("style")) {
    auto id = s.attr_local("styleId");
    if (!id) continue;
    std::string key(*id);
    // Full case mapping: names such as "AUFZÄHLUNGSZEICHEN" compare too.
    std::string name = platform::to_lower(child_val(s, "name").value_or(*id));
    auto type = s.attr_local("type");
    ctx.style_nodes.emplace(key, s);
    if (type == std::optional<std::string_view>("character")) {
      ctx.character_styles[key] = name;
      continue;
    }
    if (type == std::optional<std::string_view>("table") &&
        s.attr_local("default") == std::optional<std::string_view>("1") && ctx.default_table_style.empty())
      ctx.default_table_style = key;
    if (type != std::optional<std::string_view>("paragraph")) continue;
    if (s.attr_local("default") == std::optional<std::string_view>("1") && ctx.default_paragraph_style.empty())
      ctx.default_paragraph_style = key;
    StyleEntry entry;
    entry.name = name;
    if (auto own = style_from_name(name); own && own_ids[static_cast<std::size_t>(*own)].empty())
      own_ids[static_cast<std::size_t>(*own)] = key;
    auto num_id = child_val(s.child("pPr").child("numPr"), "numId");
    if (num_id) {
      std::uint8_t level = parse_u8(child_val(s.child("pPr").child("numPr"), "ilvl").value_or("")).value_or(0);
      entry.list = list_kind_for(ctx, *num_id, level);
      // A list a style gives its paragraphs is the file's list too.
      if (entry.list && entry.list->instance != 0)
        ctx.file_lists.try_emplace({entry.list->instance, entry.list->level}, std::string(*num_id), *entry.list);
    } else if (name == "aufz\xC3\xA4hlungszeichen" || name == "list bullet") {
      entry.list = ListInfo{};
    } else if (name == "listennummer" || name == "list number") {
      entry.list = ListInfo{};
      entry.list->kind = ListKind::Numbered;
    }
    auto custom = s.attr_local("customStyle");
    if (custom && (*custom == "true" || *custom == "on" || *custom == "1") && !style_from_name(name))
      ctx.custom_styles.insert(key);
    if (auto based = child_val(s, "basedOn")) entry.based_on = std::string(*based);
    entries[key] = std::move(entry);
  }
  for (const auto& [id, entry] : entries) {
    ParagraphStyleInfo info;
    info.list = entry.list;
    const StyleEntry* e = &entry;
    for (int tried = 0; e && tried < 8; ++tried) {
      if (auto s = style_from_name(e->name)) {
        info.style = *s;
        break;
      }
      if (!e->based_on) break;
      auto next = entries.find(*e->based_on);
      e = next == entries.end() ? nullptr : &next->second;
    }
    ctx.paragraph_styles[id] = info;
  }
  // A paragraph without a style takes the default one, whatever its name.
  if (!ctx.default_paragraph_style.empty()) own_ids[0] = ctx.default_paragraph_style;
  ctx.default_paragraph_style = own_ids[0];
  // The text's language: the document defaults', or the default paragraph
  // style's where that names one, as Word takes it.
  std::optional<std::string_view> lang;
  if (Node d = first_named(root, "rPrDefault")) lang = d.child("rPr").child("lang").attr_local("val");
  if (auto it = ctx.style_nodes.find(ctx.default_paragraph_style); it != ctx.style_nodes.end())
    if (auto own = it->second.child("rPr").child("lang").attr_local("val")) lang = own;
  if (lang && valid_language_tag(*lang)) ctx.doc.language = std::string(*lang);
  FileStyles& fs = *ctx.doc.file_styles;
  fs.part = SharedText(std::move(*text));
  for (std::size_t i = 0; i < own_ids.size(); ++i) {
    if (own_ids[i].empty() && i != 0) continue;
    fs.styles[i] = file_style_of(ctx, own_ids[i]);
    fs.styles[i].id = SharedText(own_ids[i]);
  }
  const RunFormat& normal = resolved_paragraph_style(ctx, ctx.default_paragraph_style).run;
  if (normal.font) ctx.doc.font = *normal.font;
  if (normal.size) ctx.doc.font_size = *normal.size;
}

void read_compat_mode(DocxReadContext& ctx) {
  auto text = part_text(ctx, "word/settings.xml");
  if (!text) return;
  auto tree = parse_part(*text);
  if (!tree) return;
  for (Node c = tree->root().child("compat").child("compatSetting"); c; c = c.next_element("compatSetting"))
    if (c.attr_local("name") == std::optional<std::string_view>("compatibilityMode"))
      ctx.compat_mode = static_cast<int>(std::min<std::uint32_t>(parse_u32(c.attr_local("val").value_or("")).value_or(0), 1000));
}

// What the last section's properties hold beyond the page setup the model
// reads: kept as read, the relationships they name with them (a first
// page's header, the printer's settings). Page borders are kept as the file
// drew them, art and single sides included; the model's flag only says
// whether lines are drawn.
void keep_section_props(DocxReadContext& ctx, Node sect) {
  std::map<std::string, std::string, std::less<>> kept;
  for (Node c = sect.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    const std::string_view name = c.local_name();
    if (name == "pgSz" || name == "pgMar" || name == "cols") continue;
    // A section that runs on is the model's; the others start as they say.
    if (name == "type" && child_val(sect, "type") == std::optional<std::string_view>("continuous")) continue;
    std::string key(name);
    if (name == "headerReference" || name == "footerReference") {
      auto type = c.attr_local("type");
      // The default one the model holds, unless it holds nothing of it (a
      // header without text): then the part is kept as read.
      if (!type || *type == "default") {
        if (!(name == "headerReference" ? ctx.doc.header : ctx.doc.footer).empty() || !ctx.resolve_styles) continue;
        key = name == "headerReference" ? "defaultHeaderReference" : "defaultFooterReference";
      }
    }
    std::string markup = kept_element_markup(c, &ctx.kept_ids);
    // A file this program wrote holds its own box for the page border flag.
    if (!ctx.resolve_styles && name == "pgBorders" && markup == program_page_borders()) continue;
    kept[key] += markup;
  }
  for (auto& [name, markup] : kept) ctx.doc.section_kept.set(name, std::move(markup));
}

void read_page_setup(DocxReadContext& ctx, Node sect) {
  Document& d = ctx.doc;
  if (Node sz = sect.child("pgSz")) {
    if (auto w = parse_decimal(sz.attr_local("w").value_or(""))) d.page_width = std::clamp(*w / 20, kMinPage, kMaxLength);
    if (auto h = parse_decimal(sz.attr_local("h").value_or(""))) d.page_height = std::clamp(*h / 20, kMinPage, kMaxLength);
  }
  if (Node mar = sect.child("pgMar")) {
    auto read = [&](std::string_view name, float& target) {
      if (auto v = parse_decimal(mar.attr_local(name).value_or(""))) target = std::fabs(*v / 20);
    };
    read("top", d.margin_top);
    read("right", d.margin_right);
    read("bottom", d.margin_bottom);
    read("left", d.margin_left);
    read("header", d.header_distance);
    read("footer", d.footer_distance);
  }
  // Margins that leave no room for text shrink in proportion.
  auto fit = [](float page, float& a, float& b) {
    a = std::min(a, kMaxLength);
    b = std::min(b, kMaxLength);
    const float room = page - kMinText;
    if (a + b > room) {
      const float scale = room / (a + b);
      a *= scale;
      b *= scale;
    }
  };
  fit(d.page_width, d.margin_left, d.margin_right);
  fit(d.page_height, d.margin_top, d.margin_bottom);
  d.header_distance = std::min(d.header_distance, d.page_height / 2);
  d.footer_distance = std::min(d.footer_distance, d.page_height / 2);
  d.page_border = false;
  if (Node borders = sect.child("pgBorders"))
    for (Node side = borders.first_child(); side; side = side.next_sibling())
      if (side.is_element() && (!ctx.resolve_styles || border_draws_line(side))) d.page_border = true;
  if (Node borders = sect.child("pgBorders"); borders && ctx.resolve_styles) {
    // The lines as the file gives them; art, and lines other than plain
    // ones (drawn plain), the pages do not draw as the file does.
    PageBorderLines lines;
    lines.from_text = borders.attr_local("offsetFrom") != std::optional<std::string_view>("page");
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSides = {
        {{"top", "top"}, {"left", "start"}, {"bottom", "bottom"}, {"right", "end"}}};
    bool drawn_otherwise = false;
    for (std::size_t k = 0; k < kSides.size(); ++k) {
      Node side = borders.child(kSides[k].first);
      if (!side) side = borders.child(kSides[k].second);
      if (!side) continue;
      lines.lines[k] = border_line(side);
      lines.space[k] = std::clamp(parse_decimal(side.attr_local("space").value_or("0")).value_or(0), 0.f, 31.f);
      const std::string_view val = side.attr_local("val").value_or("");
      drawn_otherwise = drawn_otherwise || !(val == "nil" || val == "none" || val == "single" || val == "thick");
    }
    if (d.page_border) d.page_border_lines = lines;
    if (drawn_otherwise) ctx.undrawn[undrawn_kind::kPageBorders] = 1;
  }
  // Line numbers stay in the file; the pages show none.
  if (Node numbers = sect.child("lnNumType"); numbers && numbers.attr_local("countBy") != std::optional<std::string_view>("0"))
    ctx.undrawn[undrawn_kind::kLineNumbers] = 1;
  d.columns = read_columns(sect, d.page_width);
}

// The end of the markup that starts at `at` (a '<'), one past its '>', and
// how it changes the depth: 1 a start tag, -1 an end tag, 0 an empty
// element (`element`) or a comment, processing instruction or CDATA
// section. None for text that is no such markup.
struct Markup {
  std::size_t end = 0;
  int depth = 0;
  bool element = false;
};
std::optional<Markup> markup_at(std::string_view s, std::size_t at) {
  auto skip = [&](std::string_view open, std::string_view close) -> std::optional<Markup> {
    const std::size_t e = s.find(close, at + open.size());
    if (e == std::string_view::npos) return std::nullopt;
    return Markup{e + close.size(), 0, false};
  };
  if (s.compare(at, 4, "<!--") == 0) return skip("<!--", "-->");
  if (s.compare(at, 9, "<![CDATA[") == 0) return skip("<![CDATA[", "]]>");
  if (s.compare(at, 2, "<?") == 0) return skip("<?", "?>");
  const bool closing = s.compare(at, 2, "</") == 0;
  char quote = 0;
  for (std::size_t i = at + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '<') {
      return std::nullopt;
    } else if (c == '>') {
      if (closing) return Markup{i + 1, -1, false};
      return Markup{i + 1, s[i - 1] == '/' ? 0 : 1, true};
    }
  }
  return std::nullopt;
}

std::string_view markup_name(std::string_view s, std::size_t at) {
  std::size_t from = at + (s.compare(at, 2, "</") == 0 ? 2 : 1), to = from;
  while (to < s.size() && s[to] != '>' && s[to] != '/' && s[to] != ' ' && s[to] != '\t' && s[to] != '\r' &&
         s[to] != '\n')
    ++to;
  return s.substr(from, to - from);
}

// The main part's text as far as its body's first `blocks` blocks, followed
// by the body's own section properties and the ends of the body and the
// document: a few pages' worth to parse instead of the whole. None when the
// body has no more blocks than that or does not end as Word writes it
// (its section properties last), or when the text is not markup this
// simple scan follows; the whole is parsed then.
std::optional<std::string> first_blocks_text(std::string_view s, std::size_t blocks) {
  std::string_view root, body;
  std::size_t depth = 0, seen = 0, cut = std::string_view::npos;
  for (std::size_t at = s.find('<'); at != std::string_view::npos; at = s.find('<', at)) {
    const auto m = markup_at(s, at);
    if (!m) return std::nullopt;
    if (m->depth < 0) {
      if (depth == 0) return std::nullopt;
      if (--depth < 2 && !body.empty()) return std::nullopt;  // the body ended first
    } else if (m->element) {
      const std::string_view name = markup_name(s, at);
      const std::string_view local = platform::xml::local_name(name);
      if (depth == 0) root = name;
      if (depth == 1 && body.empty() && local == "body" && m->depth > 0) body = name;
      if (depth == 2 && !body.empty() && (local == "p" || local == "tbl" || local == "sdt" || local == "customXml")) {
        if (seen++ == blocks) {
          cut = at;
          break;
        }
      }
      depth += std::size_t(m->depth);
    }
    at = m->end;
  }
  if (cut == std::string_view::npos) return std::nullopt;
  const std::string body_end = "</" + std::string(body) + ">";
  const std::size_t end = s.rfind(body_end);
  if (end == std::string_view::npos || end < cut) return std::nullopt;
  const std::string_view prefix = body.substr(0, body.size() - 4);  // "w:" of "w:body"
  const std::string open = "<" + std::string(prefix) + "sectPr";
  std::size_t sect = end;
  do {
    sect = sect == 0 ? std::string_view::npos : s.rfind(open, sect - 1);
  } while (sect != std::string_view::npos && sect >= cut && sect + open.size() < s.size() &&
           !std::string_view(" \t\r\n/>").contains(s[sect + open.size()]));
  if (sect == std::string_view::npos || sect < cut) return std::nullopt;
  // One element from there, then nothing but white space to the body's end.
  std::size_t at = sect, open_elements = 0;
  do {
    const auto m = markup_at(s, at);
    if (!m || (m->depth < 0 && open_elements == 0)) return std::nullopt;
    open_elements = std::size_t(std::ptrdiff_t(open_elements) + m->depth);
    at = m->end;
    if (open_elements > 0) at = s.find('<', at);
  } while (open_elements > 0 && at != std::string_view::npos && at < end);
  if (open_elements > 0) return std::nullopt;
  for (std::size_t i = at; i < end; ++i)
    if (s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') return std::nullopt;
  std::string out;
  out.reserve(cut + (at - sect) + body_end.size() + root.size() + 3);
  out.append(s.substr(0, cut)).append(s.substr(sect, at - sect)).append(body_end);
  out.append("</").append(root).append(">");
  return out;
}

Node default_reference(Node sect, std::string_view name) {
  for (Node r = sect.child(name); r; r = r.next_element(name)) {
    auto type = r.attr_local("type");
    if (!type || *type == "default") return r;
  }
  return {};
}

void read_watermark(DocxReadContext& ctx, Node root) {
  Node path = find_descendant(root, [](Node n) { return n.local_name() == "textpath" && n.attr_local("string"); });
  if (path) ctx.doc.watermark_text = std::string(*path.attr_local("string"));
  Node shape = find_descendant(root, [](Node n) { return is_picture_watermark(n); });
  if (!shape) return;
  ctx.doc.watermark_picture.reset();
  auto id = picture_rel_id(shape);
  if (!id) return;
  auto rel = ctx.rels.find(*id);
  if (rel == ctx.rels.end()) return;
  const std::string* bytes = ctx.parts.bytes(rel->second);
  if (!bytes) return;
  std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
  std::string_view style = shape.attr_local("style").value_or("");
  auto w = css_length(style, "width");
  auto h = css_length(style, "height");
  float width = 0, height = 0;
  if (w && h && *w > 0 && *h > 0) {
    width = *w;
    height = *h;
  } else {
    auto px = picture_pixel_size(data);
    if (!px) return;
    width = static_cast<float>(px->first) * 0.75f;
    height = static_cast<float>(px->second) * 0.75f;
  }
  const bool washout = static_cast<bool>(
      find_descendant(shape, [](Node n) { return n.local_name() == "imagedata" && n.attr_local("gain"); }));
  auto pic = Picture::from_bytes(std::move(data), std::min(width, kMaxLength), std::min(height, kMaxLength));
  if (!pic) return;
  ctx.doc.watermark_picture = WatermarkPicture{std::move(pic), washout};
}

// The main document's part: the one the package's office-document
// relationship names (a library may call it "word/document2.xml"), unless
// that is missing or declared as something else than a Word document; else
// the fixed name.
std::string main_part_name(platform::zip::Reader& reader, const std::vector<std::pair<std::string, std::size_t>>& entries,
                           std::string_view content_types) {
  constexpr std::string_view kFixed = "word/document.xml";
  auto index_of = [&](std::string_view name) -> std::optional<std::size_t> {
    for (const auto& [n, i] : entries)
      if (n == name) return i;
    return std::nullopt;
  };
  auto rels = index_of("_rels/.rels");
  if (!rels) return std::string(kFixed);
  auto bytes = reader.read(*rels);
  if (!bytes || bytes->size() > kMaxPartBytes) return std::string(kFixed);
  auto tree = parse_part(platform::valid_utf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  if (!tree) return std::string(kFixed);
  for (Node c = tree->root().first_child(); c; c = c.next_sibling()) {
    if (!c.is_element() || c.local_name() != "Relationship") continue;
    if (c.attr_local("TargetMode") == std::optional<std::string_view>("External")) continue;
    const std::string_view type = c.attr_local("Type").value_or("");
    if (!type.ends_with("/officeDocument")) continue;
    const std::string part = resolve_target("", c.attr_local("Target").value_or(""));
    if (part.empty() || !index_of(part)) continue;
    // The content types are lower-cased here, the names in them too.
    const std::string declared = "partname=\"/" + lower(part) + "\"";
    const auto at = content_types.find(declared);
    if (at != std::string_view::npos) {
      const auto end = content_types.find('>', at);
      const auto start = content_types.rfind('<', at);
      const std::string_view override =
          content_types.substr(start == std::string_view::npos ? 0 : start, end == std::string_view::npos ? std::string_view::npos : end - start);
      // A Word document, template or one with macros ("ms-word").
      if (override.find("wordprocessingml") == std::string_view::npos && override.find("ms-word") == std::string_view::npos)
        continue;
    }
    return part;
  }
  return std::string(kFixed);
}

// The default header or footer; the result is empty when there is none.
ParagraphList read_header_footer(DocxReadContext& ctx, Node sect, std::string_view reference, bool header) {
  Node ref = default_reference(sect, reference);
  if (!ref) return {};
  auto id = ref.attr_local("id");
  if (!id) return {};
  auto rel = ctx.rels.find(std::string(*id));
  if (rel == ctx.rels.end()) return {};
  const std::string target = rel->second;
  auto text = part_text(ctx, target);
  if (!text) return {};
  auto tree = parse_part(*text);
  if (!tree) return {};
  RelMap main = std::exchange(ctx.rels, read_relationships(ctx, target));
  Node root = tree->root();
  std::vector<std::string> fields;
  scan_unsupported(ctx, root, false, fields);
  if (header) read_watermark(ctx, root);
  std::vector<Paragraph> paragraphs;
  ctx.story_part = true;
  ctx.story_ids.clear();
  read_blocks(ctx, root, std::nullopt, paragraphs);
  end_story(ctx, paragraphs);
  ctx.story_part = false;
  ctx.rels = std::move(main);
  // What markup kept from it names of its own part's relationships; the
  // part itself when the model holds it.
  const bool any = std::any_of(paragraphs.begin(), paragraphs.end(), [](const Paragraph& p) {
    return std::any_of(p.runs.begin(), p.runs.end(), [](const TextRun& r) { return !r.text.empty(); });
  });
  auto& story = header ? ctx.header_ids : ctx.footer_ids;
  story.first = any ? target : std::string();
  story.second = std::move(ctx.story_ids);
  ctx.story_ids.clear();
  const bool any_text = std::any_of(paragraphs.begin(), paragraphs.end(), [](const Paragraph& p) {
    return std::any_of(p.runs.begin(), p.runs.end(), [](const TextRun& r) { return !r.text.empty(); });
  });
  if (!any_text) return {};
  for (auto& p : paragraphs) p.normalize_runs();
  return ParagraphList(std::move(paragraphs));
}

}  // namespace
}  // namespace docx

std::expected<Document, std::string> read_docx(std::string_view bytes, const DocxReading& how) {
  using namespace docx;
  platform::zip::Limits limits;
  limits.max_entry_bytes = kMaxPartBytes;
  limits.max_total_bytes = kMaxPackageBytes;
  auto reader = platform::zip::Reader::open_memory(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), limits);
  // A password-protected Word file is a compound file holding the encrypted package.
  if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\xD0\xCF\x11\xE0", 4))
    return std::unexpected(std::string(kProtected));
  if (!reader) return std::unexpected(std::string(kNotDocx));

  DocxReadContext ctx;
  ctx.stop = how.stop;
  if (how.cut) *how.cut = false;
  std::string content_types, content_types_as_read;
  std::optional<std::size_t> content_types_entry;
  std::vector<std::pair<std::string, std::size_t>> kept;
  const auto entries = reader->entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string_view name = entries[i].name;
    while (name.starts_with('/')) name.remove_prefix(1);
    if (name == "[Content_Types].xml") {
      content_types_entry = i;
    } else if (name.starts_with("_xmlsignatures/")) {
      ctx.warnings[ImportWarning::Signatures] = 1;
    } else {
      kept.emplace_back(std::string(name), i);
    }
  }
  if (content_types_entry) {
    auto read = reader->read(*content_types_entry);
    if (!read) return std::unexpected(unpack_error(read.error()));
    content_types_as_read = platform::valid_utf8(std::string_view(reinterpret_cast<const char*>(read->data()), read->size()));
    content_types = lower(content_types_as_read);
  }
  // The main document is read now, so that a damaged archive refuses with
  // the reader's own message; every other part is inflated when needed.
  ctx.main_part = main_part_name(*reader, kept, content_types);
  std::optional<std::size_t> main_entry;
  for (const auto& [name, index] : kept)
    if (name == ctx.main_part) main_entry = index;
  std::optional<std::string> main_text;
  if (main_entry) {
    auto read = reader->read(*main_entry);
    if (!read) return std::unexpected(unpack_error(read.error()));
    main_text = platform::valid_utf8(std::string_view(reinterpret_cast<const char*>(read->data()), read->size()));
  }
  ctx.parts = PackageParts(std::move(*reader));
  std::vector<std::string> part_names;
  for (auto& [name, index] : kept) {
    part_names.push_back(name);
    ctx.parts.add(std::move(name), index);
  }

  if (ctx.parts.has("word/vbaProject.bin") || content_types.find("macroenabled") != std::string::npos)
    ctx.warnings[ImportWarning::Macros] = 1;
  if (content_types.find("template.main+xml") != std::string::npos) ctx.warnings[ImportWarning::Template] = 1;
  if (content_types.find("digital-signature") != std::string::npos) ctx.warnings[ImportWarning::Signatures] = 1;

  if (!main_text) return std::unexpected(std::string(kNoDocument));
  ctx.doc.body.clear();
  ctx.rels = read_relationships(ctx, ctx.main_part);

  auto theme = part_text(ctx, "word/theme/theme1.xml");
  if (theme) {
    if (auto tree = parse_part(*theme)) {
      ctx.theme_minor_font = theme_latin_font(tree->root(), "minorFont");
      ctx.theme_major_font = theme_latin_font(tree->root(), "majorFont");
    } else {
      theme.reset();
    }
  }
  read_numbering(ctx);
  read_styles(ctx);
  read_compat_mode(ctx);
  // A styles part exactly as this program writes it: its styles are the
  // program's own, and paragraphs and runs come back holding what they held.
  if (ctx.doc.file_styles && ctx.doc.file_styles->part.str() == program_styles_part(ctx.doc)) {
    ctx.resolve_styles = false;
    ctx.doc.file_styles.reset();
  }
  if (theme && ctx.doc.file_styles && !ctx.doc.file_styles->part.str().empty()) ctx.doc.file_styles->theme = SharedText(std::move(*theme));
  if (auto core = part_text(ctx, "docProps/core.xml")) {
    if (auto tree = parse_part(*core)) {
      ctx.doc.title = element_text(tree->root(), "title");
      ctx.doc.author = element_text(tree->root(), "creator");
    }
  }

  const bool first_part = how.first_paragraphs > 0 && main_text->size() >= kFirstPartFrom;
  // A first part parses only the text of its first blocks where it can.
  std::optional<platform::xml::Document> tree;
  bool more_blocks = false;
  if (first_part)
    if (auto head = first_blocks_text(*main_text, how.first_paragraphs))
      if (auto parsed = parse_part(*head)) {
        tree = std::move(*parsed);
        more_blocks = true;
      }
  if (!tree) {
    auto parsed = parse_part(*main_text);
    if (!parsed) return std::unexpected(std::string(kDamaged) + parsed.error().message);
    tree = std::move(*parsed);
  }
  main_text.reset();
  Node root = tree->root();
  if (ctx.resolve_styles) ctx.root_attributes = root_attributes(root);
  Node body = root.find("body");
  if (!body) return std::unexpected(std::string(kNoContent));

  if (auto color = parse_hex_rgb(child_element(root, "background").attr_local("color").value_or(""))) {
    if (!(*color == Rgb{0xFF, 0xFF, 0xFF})) ctx.doc.page_color = *color;
  }
  if (Node background = child_element(root, "background"); background && !ctx.doc.page_color && ctx.resolve_styles)
    ctx.background = kept_element_markup(background, &ctx.kept_ids);
  if (Node sect = child_element(body, "sectPr")) {
    read_page_setup(ctx, sect);
    ctx.doc.header = read_header_footer(ctx, sect, "headerReference", true);
    ctx.doc.footer = read_header_footer(ctx, sect, "footerReference", false);
    keep_section_props(ctx, sect);
  }

  std::vector<std::string> fields;
  // A first part counts what the file loses only when it is the whole.
  if (!first_part) scan_unsupported(ctx, body, false, fields);
  if (ctx.resolve_styles) {
    // A section starts on a new page unless its own properties say it runs on.
    std::vector<Node> ends;
    walk_elements(body, [&](Node n) {
      if (n.local_name() == "tbl") return false;
      if (n.local_name() == "sectPr") ends.push_back(n);
      return n.local_name() != "sectPr";
    });
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
      auto type = child_val(ends[k + 1], "type");
      ctx.section_breaks.push_back(!type || *type != "continuous");
    }
  }
  std::vector<Paragraph> paragraphs;
  if (first_part) ctx.first_paragraphs = how.first_paragraphs;
  read_blocks(ctx, body, std::nullopt, paragraphs);
  if (ctx.stopped()) return std::unexpected(std::string());
  ctx.cut = ctx.cut || more_blocks;
  if (first_part && !ctx.cut) scan_unsupported(ctx, body, false, fields);
  // A damaged file may hold more bodies; LibreOffice shows each on pages of its own.
  for (Node more = body.next_element("body"); more && !ctx.too_many_paragraphs && !ctx.cut;
       more = more.next_element("body")) {
    // Saved as one body, each after a page break: more sections than the file had.
    ctx.warn(ImportWarning::Sections);
    const std::size_t first = paragraphs.size();
    scan_unsupported(ctx, more, false, fields);
    read_blocks(ctx, more, std::nullopt, paragraphs);
    if (first < paragraphs.size() && first > 0) paragraphs[first].page_break_before = true;
  }
  end_story(ctx, paragraphs);
  for (std::size_t at : ctx.breaks_after) {
    // Before a table, or at the end, the break stays where it was read.
    if (at + 1 < paragraphs.size() && !paragraphs[at + 1].cell) {
      paragraphs[at + 1].page_break_before = true;
      paragraphs[at + 1].break_in_text = Paragraph::kBreakBefore;
    } else if (at < paragraphs.size()) {
      paragraphs[at].page_break_before = true;
      paragraphs[at].break_in_text = Paragraph::kBreakAlone;
    }
  }
  // A document cut off at the bound would lose its end when saved again.
  if (ctx.too_many_paragraphs) return std::unexpected(std::string(kTooLarge));
  if (ctx.stopped()) return std::unexpected(std::string());
  if (how.cut) *how.cut = ctx.cut;
  ctx.doc.body = ParagraphList(std::move(paragraphs));
  ensure_trailing_paragraph(ctx.doc);

  if (!ctx.used_custom_styles.empty()) ctx.warnings[ImportWarning::CustomStyles] = ctx.used_custom_styles.size();
  ctx.doc.package = KeptPackage(read_file_package(ctx, part_names, content_types_as_read, ctx.kept_ids));
  ctx.doc.import_notes.clear();
  if (ctx.cut) return std::move(ctx.doc);
  for (const auto& [kind, count] : ctx.warnings)
    ctx.doc.import_notes.push_back(ImportNote{static_cast<std::uint8_t>(kind), count});
  // Shapes named as lost are not named twice.
  if (ctx.warnings.contains(ImportWarning::Shapes)) ctx.undrawn.erase(undrawn_kind::kShapes);
  for (const auto& [kind, count] : ctx.undrawn) ctx.doc.undrawn.push_back(ImportNote{kind, count});
  return std::move(ctx.doc);
}

}  // namespace vantrel_doc
