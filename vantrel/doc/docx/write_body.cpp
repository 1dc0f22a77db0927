/*
 * Turns the model's body into the markup of Word's main document part, and serves other parts
 * through write_blocks. Control runs from write_document_part to write_blocks, which splits the
 * body into paragraphs and tables, then to write_paragraph and write_inline for the runs.
 * DocxWriteContext carries what outlasts one call: open enclosures and bookmarks, list numbers,
 * relationships, and the look and style the current runs are written against. Markup kept from a
 * file that was read is reused while the model still agrees with it; otherwise properties are
 * built anew and OrderedProps puts them in the schema's order. The order of calls matters, since
 * ids, numbering and write-once markup are handed out as the text is produced.
 */
#include "vantrel/doc/docx/write_body.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "shared/platform/xml.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/docx/stated_props.hpp"

namespace vantrel_doc {

std::string escape_xml_text(std::string_view text) {
  // One form for Word content, attributes and HTML: the quote becomes &quot;
  // so the result also serves in attribute values, while tab, line feed and
  // carriage return stay raw (the HTML writer turns line feeds into <br>).
  std::string out;
  platform::xml::append_escaped(out, text, {.quote = true, .carriage_return = false});
  return out;
}

namespace docx {

namespace {

std::string hex(const Rgb& c) { return c.to_hex(); }

// The order the schema gives the properties of a run and of a paragraph.
constexpr std::string_view kRunOrder[] = {
    "rStyle", "rFonts", "b", "bCs", "i", "iCs", "caps", "smallCaps", "strike", "dstrike", "outline", "shadow",
    "emboss", "imprint", "noProof", "snapToGrid", "vanish", "webHidden", "color", "spacing", "w", "kern",
    "position", "sz", "szCs", "highlight", "u", "effect", "bdr", "shd", "fitText", "vertAlign", "rtl", "cs", "em",
    "lang", "eastAsianLayout", "specVanish", "oMath"};
// All header and footer references are put under the first name here, as one piece, so they stay
// together at the front.
constexpr std::string_view kSectionOrder[] = {
    "headerReference", "footerReference", "footnotePr", "endnotePr", "type", "pgSz", "pgMar", "paperSrc",
    "pgBorders", "lnNumType", "pgNumType", "cols", "formProt", "vAlign", "noEndnote", "titlePg", "textDirection",
    "bidi", "rtlGutter", "docGrid", "printerSettings", "sectPrChange"};
constexpr std::string_view kTableOrder[] = {
    "tblStyle", "tblpPr", "tblOverlap", "bidiVisual", "tblStyleRowBandSize", "tblStyleColBandSize", "tblW", "jc",
    "tblCellSpacing", "tblInd", "tblBorders", "shd", "tblLayout", "tblCellMar", "tblLook", "tblCaption",
    "tblDescription", "tblPrChange"};
constexpr std::string_view kRowOrder[] = {
    "cnfStyle", "divId", "gridBefore", "gridAfter", "wBefore", "wAfter", "cantSplit", "trHeight", "tblHeader",
    "tblCellSpacing", "jc", "hidden", "ins", "del", "trPrChange"};
constexpr std::string_view kCellOrder[] = {
    "cnfStyle", "tcW", "gridSpan", "hMerge", "vMerge", "tcBorders", "shd", "noWrap", "tcMar", "textDirection",
    "tcFitText", "vAlign", "hideMark", "headers", "cellIns", "cellDel", "cellMerge", "tcPrChange"};
constexpr std::string_view kParagraphOrder[] = {
    "pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl", "numPr",
    "suppressLineNumbers", "pBdr", "shd", "tabs", "suppressAutoHyphens", "kinsoku", "wordWrap", "overflowPunct",
    "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi", "adjustRightInd", "snapToGrid", "spacing", "ind",
    "contextualSpacing", "mirrorIndents", "suppressOverlap", "jc", "textDirection", "textAlignment",
    "textboxTightWrap", "outlineLvl", "divId", "cnfStyle", "rPr", "sectPr", "pPrChange"};

// Properties in the schema's order, Word being strict about it: the
// program's own and those kept from the file it read.
class OrderedProps {
 public:
  // The span only points at the order, so the array must outlive the object; the tables above are
  // constants and do.
  explicit OrderedProps(std::span<const std::string_view> order) : order_(order) {}
  // Does not look for an earlier piece of the same name: two puts under one name are both written,
  // in the order they came.
  void put(std::string_view name, std::string markup) { pieces_.emplace_back(rank(name), std::move(markup)); }
  // The kept ones, except those the caller writes itself; one the caller
  // wrote already is not written twice.
  void keep(const KeptElements& kept, std::initializer_list<std::string_view> except = {}) {
    // Call this after the program's own puts, since a kept element gives way to what is already
    // there while a later put is not checked against it.
    for (const auto& [name, markup] : kept.entries()) {
      if (std::find(except.begin(), except.end(), name) != except.end()) continue;
      // A name the order does not list has a rank equal to the order's size and is dropped. So
      // "tblPrEx" among a row's kept elements never lands inside the row's properties; write_table
      // places it itself.
      const std::size_t r = rank(name);
      if (r == order_.size() || std::any_of(pieces_.begin(), pieces_.end(), [&](const auto& p) { return p.first == r; }))
        continue;
      pieces_.emplace_back(r, markup);
    }
  }
  bool has(std::string_view name) const {
    const std::size_t r = rank(name);
    return std::any_of(pieces_.begin(), pieces_.end(), [&](const auto& p) { return p.first == r; });
  }
  std::string str() {
    // Stable, so pieces of equal rank keep the order in which they were put.
    std::stable_sort(pieces_.begin(), pieces_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string s;
    for (const auto& p : pieces_) s += p.second;
    return s;
  }

 private:
  // The position in the schema's order; an unknown name gets the size of the order, which sorts it
  // behind all known ones.
  std::size_t rank(std::string_view name) const {
    return static_cast<std::size_t>(std::find(order_.begin(), order_.end(), name) - order_.begin());
  }
  std::span<const std::string_view> order_;
  std::vector<std::pair<std::size_t, std::string>> pieces_;
};

}  // namespace

// Rounds halves away from zero, 2.5 to 3 and -2.5 to -3. NaN gives 0 and values out of range give
// the nearest limit, because converting such a float to an integer is undefined in C++.
std::int64_t round_i64(float value) {
  if (std::isnan(value)) return 0;
  const float r = std::round(value);
  // The bound is 2^63, which a float holds exactly; the largest int64 is one less and has no float
  // of its own, so the test must include equality.
  if (r >= 9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

// Like round_i64 but cuts towards zero, 1.9 to 1 and -1.9 to -1; picture sizes and offsets use it.
std::int64_t trunc_i64(float value) {
  if (std::isnan(value)) return 0;
  const float r = std::trunc(value);
  if (r >= 9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

// Twentieths of a point, the unit of most Word measures: 12.5 pt gives "250". NaN comes out as "0"
// through round_i64.
std::string twips(float points) { return std::to_string(round_i64(points * 20.0f)); }

// Normal has an empty id because a paragraph in the default style names no style at all;
// write_paragraph tests for Normal before it asks.
std::string_view style_id(ParagraphStyle style) {
  switch (style) {
    case ParagraphStyle::Normal: return "";
    case ParagraphStyle::Title: return "Title";
    case ParagraphStyle::Subtitle: return "Subtitle";
    case ParagraphStyle::Heading1: return "Heading1";
    case ParagraphStyle::Heading2: return "Heading2";
    case ParagraphStyle::Heading3: return "Heading3";
    case ParagraphStyle::Quote: return "Quote";
    case ParagraphStyle::Code: return "Code";
    case ParagraphStyle::TOC1: return "TOC1";
    case ParagraphStyle::TOC2: return "TOC2";
    case ParagraphStyle::TOC3: return "TOC3";
  }
  return "";
}

// The names Word knows its built-in styles by, which differ from the ids in case and spacing:
// Heading1 is called "heading 1".
std::string_view style_name(ParagraphStyle style) {
  switch (style) {
    case ParagraphStyle::Normal: return "Normal";
    case ParagraphStyle::Heading1: return "heading 1";
    case ParagraphStyle::Heading2: return "heading 2";
    case ParagraphStyle::Heading3: return "heading 3";
    case ParagraphStyle::Code: return "HTML Preformatted";
    case ParagraphStyle::TOC1: return "toc 1";
    case ParagraphStyle::TOC2: return "toc 2";
    case ParagraphStyle::TOC3: return "toc 3";
    // Title, Subtitle and Quote are named just like their ids.
    default: return style_id(style);
  }
}

// Gives the id of a relationship of this part, adding it if there is none with the same type and
// target. Two runs that link to one address therefore share an id.
std::string register_relationship(DocxWriteContext& ctx, std::string_view type, std::string target, bool external) {
  for (const auto& r : ctx.relationships)
    if (r.type == type && r.target == target) return r.id;
  // An id must be free among those the package has reserved as well as among those added here, or
  // a reference in kept markup would point at the wrong target.
  auto taken = [&](const std::string& id) {
    return ctx.package.taken_ids.contains(id) ||
           std::any_of(ctx.relationships.begin(), ctx.relationships.end(), [&](const auto& r) { return r.id == id; });
  };
  std::string id;
  // Counting starts at the number of entries plus 10, so the first is "rId10" if that is free; the
  // empty id makes the loop run at least once.
  for (std::size_t n = ctx.relationships.size() + 10; id.empty() || taken(id); ++n) id = "rId" + std::to_string(n);
  ctx.relationships.push_back(RelationshipEntry{id, std::move(target), std::string(type), external});
  return id;
}

// Stores the picture in the package under a name made from its hash and returns the relationship
// id to embed it by. A PNG with hash 0xab becomes "media/image-00000000000000ab.png".
std::string picture_part_name(DocxWriteContext& ctx, const PicturePtr& picture) {
  const std::string base = fmt::format("media/image-{:016x}", picture->hash);
  auto& media = ctx.package.media;
  // Equal hashes of different bytes must not share a name: the later
  // picture gets a numbered name of its own instead of replacing the first.
  std::string name;
  // The first try has no number, the next ones end in -2, -3 and so on, until a name is free or
  // already holds the same bytes.
  for (unsigned n = 1;; ++n) {
    name = n == 1 ? fmt::format("{}.{}", base, picture->format) : fmt::format("{}-{}.{}", base, n, picture->format);
    auto it = std::find_if(media.begin(), media.end(), [&](const auto& m) { return m.first == name; });
    if (it == media.end()) {
      media.emplace_back(name, picture);
      break;
    }
    // Comparing the pointers first spares the comparison of the bytes when the same picture is
    // used again.
    if (it->second == picture || it->second->data == picture->data) break;
  }
  // Needed even for a picture stored before: the media belong to the package, while the
  // relationships belong to the context being written.
  return register_relationship(ctx, "image", name, false);
}

// Builds a run's properties from the model alone; run_props_markup decides whether this is needed.
// `look` is the file's style the run stands in, or null for the program's own styles. With nothing
// to say the result is empty, without an rPr element.
std::string write_run_props(const RunFormat& f, const FileStyle* look) {
  OrderedProps props(kRunOrder);
  // A file's own link style may look otherwise; its runs carry their look.
  if (f.link && !look) props.put("rStyle", R"(<w:rStyle w:val="Hyperlink"/>)");
  if (f.font) {
    const std::string name = escape_xml_text(f.font->str());
    props.put("rFonts", fmt::format(R"(<w:rFonts w:ascii="{0}" w:hAnsi="{0}" w:cs="{0}"/>)", name));
  }
  // A flag that is off must be stated when the style turns it on, else the run would inherit it.
  // Italic and underline below follow the same rule.
  if (f.bold) props.put("b", "<w:b/>");
  else if (look && look->bold) props.put("b", R"(<w:b w:val="0"/>)");
  if (f.italic) props.put("i", "<w:i/>");
  else if (look && look->italic) props.put("i", R"(<w:i w:val="0"/>)");
  if (f.caps) props.put("caps", "<w:caps/>");
  if (f.small_caps) props.put("smallCaps", "<w:smallCaps/>");
  // The file's kind of line where it had one, while the flag is on.
  const std::string* dstrike = f.kept.find("dstrike");
  // The flag decides whether there is a line at all; the kept element only decides which kind, so
  // clearing the flag removes a double line too.
  if (f.strike) props.put(dstrike ? "dstrike" : "strike", dstrike ? *dstrike : "<w:strike/>");
  if (f.color) props.put("color", fmt::format(R"(<w:color w:val="{}"/>)", hex(*f.color)));
  if (!(f.spacing == 0)) props.put("spacing", fmt::format(R"(<w:spacing w:val="{}"/>)", twips(f.spacing)));
  // Kerning is stated in half-points, so a threshold of 14 pt is written as 28.
  if (f.kern && std::isfinite(*f.kern)) props.put("kern", fmt::format(R"(<w:kern w:val="{}"/>)", round_i64(*f.kern * 2.0f)));
  if (f.size) {
    // Font sizes are in half-points: 10.5 pt gives 21. The size for complex scripts follows in the
    // same piece, so the two cannot drift apart.
    const auto n = round_i64(*f.size * 2.0f);
    props.put("sz", fmt::format(R"(<w:sz w:val="{0}"/><w:szCs w:val="{0}"/>)", n));
  }
  const std::string* underline = f.kept.find("u");
  // A kept underline, such as a wavy one, is used while the flag is on; without one a single line
  // is written.
  if (f.underline) props.put("u", underline ? *underline : R"(<w:u w:val="single"/>)");
  else if (look && look->underline) props.put("u", R"(<w:u w:val="none"/>)");
  if (f.highlight) props.put("shd", fmt::format(R"(<w:shd w:val="clear" w:color="auto" w:fill="{}"/>)", hex(*f.highlight)));
  if (f.vert_align == VertAlign::Superscript) {
    props.put("vertAlign", R"(<w:vertAlign w:val="superscript"/>)");
  } else if (f.vert_align != VertAlign::Baseline) {
    props.put("vertAlign", R"(<w:vertAlign w:val="subscript"/>)");
  }
  // The two excepted names were dealt with above under their flags. Kept here, they would bring
  // back a line the user has removed.
  props.keep(f.kept, {"u", "dstrike"});
  std::string s = props.str();
  if (s.empty()) return s;
  return "<w:rPr>" + s + "</w:rPr>";
}

// Sorts ready-made child elements into the schema's order. Unlike write_run_props it returns an
// rPr element even when there are no children.
std::string run_props_in_order(std::vector<std::pair<std::string, std::string>> children) {
  OrderedProps props(kRunOrder);
  for (auto& [name, markup] : children) props.put(name, std::move(markup));
  return "<w:rPr>" + props.str() + "</w:rPr>";
}

// Prefers the properties exactly as read, which hold as long as the format and the style around it
// still match. Both ctx.style and ctx.look must be set by then; write_paragraph does that before
// its first call.
std::string run_props_markup(const DocxWriteContext& ctx, const RunFormat& format) {
  if (const std::string* read = format.as_read.markup_for(format, ctx.style)) return *read;
  return write_run_props(format, ctx.look);
}

// Wraps the collected text in a text element and empties `pending` for the next stretch. Without
// the space attribute Word would drop blanks at either end.
std::string write_text_element(std::string& pending) {
  std::string s = R"(<w:t xml:space="preserve">)" + escape_xml_text(pending) + "</w:t>";
  pending.clear();
  return s;
}

// Writes one run, taking the first form that fits: a bare page number inside a kept field, content
// as read, a drawing as read, a new field, a new picture, and last plain text. The order matters,
// because the forms as read keep details that the rebuilt ones would lose.
std::string write_inline(DocxWriteContext& ctx, const TextRun& run) {
  // A page-number field keeps its field even with nothing shown yet.
  if (run.text.empty() && !run.field) return {};
  const std::string p = run_props_markup(ctx, run.format);
  // Inside a field kept as read (its own or another's code around it) a
  // page number is its result alone.
  const bool in_kept_field = std::any_of(ctx.open.begin(), ctx.open.end(), [](const auto& o) {
    // The second member tells whether the field's start really went out. A simple field has no
    // such test, as its start is written each time it is opened.
    return (o.first->kind == Enclosure::Kind::Field && o.second) || o.first->kind == Enclosure::Kind::SimpleField;
  });
  if (run.field && in_kept_field) return "<w:r>" + p + "<w:t>" + escape_xml_text(run.text) + "</w:t></w:r>";
  // Holds only while the text is unchanged; after an edit the run is built from its text below.
  if (run.content_as_read && run.content_as_read->text == run.text)
    return "<w:r>" + p + run.content_as_read->markup + "</w:r>";
  // The drawing's markup is reused if it still matches the picture. Where it also names other
  // relationships it can go into the main part only, and elsewhere the picture is written anew.
  if (run.picture && run.drawing_as_read && run.drawing_as_read->matches(*run.picture) &&
      (ctx.main_part || !run.drawing_as_read->names_others)) {
    const DrawingAsRead& d = *run.drawing_as_read;
    const std::string rel = picture_part_name(ctx, run.picture);
    std::string s = "<w:r>" + p + d.pieces.front();
    // The pieces enclose the gaps, so there is one more piece than gaps, and each gap takes either
    // the relationship id or the drawing number. Pieces A, B, C with gaps {number, relationship}
    // give A 7 B rId10 C.
    std::uint32_t id = 0;
    for (std::size_t i = 0; i + 1 < d.pieces.size(); ++i) {
      if (d.relationship[i]) {
        s += rel;
      } else {
        // The drawing's own id and its picture's, one number for both.
        if (id == 0) id = ++ctx.package.drawing_count;
        s += std::to_string(id);
      }
      s += d.pieces[i + 1];
    }
    return s + "</w:r>";
  }
  // A new field takes five runs: begin mark, instruction, separator, result and end mark. Each
  // repeats the run's properties, so the result looks the same once Word recalculates it.
  if (run.field) {
    const std::string_view name = *run.field == FieldKind::Page ? "PAGE" : "NUMPAGES";
    // With no result yet the fourth run stays without a text element, and the field itself is
    // still complete.
    const std::string result = run.text.empty() ? std::string() : "<w:t>" + escape_xml_text(run.text) + "</w:t>";
    return fmt::format(
        R"(<w:r>{0}<w:fldChar w:fldCharType="begin"/></w:r><w:r>{0}<w:instrText xml:space="preserve"> {1} </w:instrText></w:r>)"
        R"(<w:r>{0}<w:fldChar w:fldCharType="separate"/></w:r><w:r>{0}{2}</w:r><w:r>{0}<w:fldChar w:fldCharType="end"/></w:r>)",
        p, name, result);
  }
  if (run.picture) {
    // The count belongs to the package, so drawings in headers and footers do not repeat a number
    // used in the body.
    const std::uint32_t id = ++ctx.package.drawing_count;
    const std::string rel = picture_part_name(ctx, run.picture);
    // 12700 English Metric Units make a point, so a width of 100 pt is written as 1270000.
    const auto cx = trunc_i64(run.picture->width * 12700.0f);
    const auto cy = trunc_i64(run.picture->height * 12700.0f);
    std::string open, close;
    if (const auto& f = run.picture->floating) {
      // A floating picture goes back as the file had it: anchored, unwrapped.
      auto from = [](FloatFrom k) -> std::string_view {
        switch (k) {
          case FloatFrom::Page: return "page";
          case FloatFrom::Margin: return "margin";
          case FloatFrom::Paragraph: return "paragraph";
          case FloatFrom::Line: return "line";
          case FloatFrom::Character: return "character";
          case FloatFrom::Column: break;
        }
        return "column";
      };
      // The drawing's number is added to the relative height, which sets the stacking order: of
      // two floating pictures the one written later lies in front.
      open = fmt::format(
          R"(<wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="{0}" behindDoc="{1}" )"
          R"(locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>)"
          R"(<wp:positionH relativeFrom="{2}"><wp:posOffset>{3}</wp:posOffset></wp:positionH>)"
          R"(<wp:positionV relativeFrom="{4}"><wp:posOffset>{5}</wp:posOffset></wp:positionV>)",
          251658240u + id, f->behind ? 1 : 0, from(f->from_x), trunc_i64(f->x * 12700.0f), from(f->from_y),
          trunc_i64(f->y * 12700.0f));
      close = "</wp:anchor>";
    } else {
      open = R"(<wp:inline distT="0" distB="0" distL="0" distR="0">)";
      close = "</wp:inline>";
    }
    // Alternative text and title are left out when empty, so that no blank attributes appear.
    std::string words;
    if (!run.picture->description.empty())
      words += fmt::format(R"( descr="{}")", escape_xml_text(run.picture->description));
    if (!run.picture->title.empty()) words += fmt::format(R"( title="{}")", escape_xml_text(run.picture->title));
    // Goes in after the extent, where the schema wants it; an inline picture has no wrapping
    // element.
    const std::string wrap = !run.picture->floating      ? ""
                             : run.picture->floating->wraps ? R"(<wp:wrapSquare wrapText="bothSides"/>)"
                                                            : "<wp:wrapNone/>";
    // The placeholders are numbered because several values appear twice: the size in the extent
    // and in the shape's transform, the drawing number in the drawing's and the picture's
    // properties.
    return fmt::format(
        R"(<w:r>{0}<w:drawing>{5}<wp:extent cx="{1}" cy="{2}"/>{6})"
        R"(<wp:docPr id="{3}" name="Bild {3}"{8}/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
        R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="{3}" name="Bild {3}"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>)"
        R"(<a:blip r:embed="{4}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/>)"
        R"(<a:ext cx="{1}" cy="{2}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>)"
        R"(</a:graphicData></a:graphic>{7}</w:drawing></w:r>)",
        p, cx, cy, id, rel, open, wrap, close, words);
  }
  std::string s = "<w:r>" + p;
  // Gathers plain text until an element interrupts it, so a run has as few text elements as
  // possible.
  std::string pending;
  // Tabs, line breaks and Word's two hyphens are elements of their own.
  static constexpr std::pair<std::string_view, std::string_view> kElements[] = {
      {"\t", "<w:tab/>"}, {"\n", "<w:br/>"}, {"\u00AD", "<w:softHyphen/>"}, {"\u2011", "<w:noBreakHyphen/>"}};
  const std::string_view text = run.text;
  for (std::size_t i = 0; i < text.size();) {
    // The text is UTF-8 and the special characters take one to three bytes, so whole sequences are
    // compared. A lead byte never occurs inside another character, so a match cannot begin in the
    // middle of one.
    const auto* hit = std::find_if(std::begin(kElements), std::end(kElements),
                                   [&](const auto& e) { return text.substr(i).starts_with(e.first); });
    if (hit == std::end(kElements)) {
      pending += text[i++];
      continue;
    }
    // What came before the element must go out first: "a", tab, "b" gives a text element, a tab
    // element and another text element.
    if (!pending.empty()) s += write_text_element(pending);
    s += hit->second;
    i += hit->first.size();
  }
  if (!pending.empty()) s += write_text_element(pending);
  return s + "</w:r>";
}

namespace {

// Numbers start at num_base + 2, because num_base + 1 is the shared bullet list that
// write_paragraph falls back on. With a base of 0 the first list is 2 and the next 3.
std::uint32_t allocate_list(DocxWriteContext& ctx) {
  const auto id = static_cast<std::uint32_t>(ctx.package.num_base + ctx.package.list_instances.size() + 2);
  ctx.package.list_instances.push_back(id);
  return id;
}

}  // namespace

namespace {

// Wrappers and simple fields are elements that close with each paragraph and open again in the
// next; the other kinds have a start that may appear in the output once only.
bool writes_once(const Enclosure& e) {
  return e.kind != Enclosure::Kind::Wrapper && e.kind != Enclosure::Kind::SimpleField;
}

// Markup of its own element, which ends with the paragraph.
bool ends_with_paragraph(const Enclosure& e) {
  return e.kind == Enclosure::Kind::Wrapper || e.kind == Enclosure::Kind::Point || e.kind == Enclosure::Kind::SimpleField;
}

// Opens an enclosure: its start goes out unless it went out before.
std::string open_enclosure(DocxWriteContext& ctx, std::vector<std::pair<const Enclosure*, bool>>& open,
                           const Enclosure& e) {
  // The id is recorded only for kinds written once, since the test stops early for the others.
  const bool goes = !writes_once(e) || ctx.written.insert(e.id).second;
  // Pushed even when its start is held back: the stack must mirror the nesting of the text, and
  // the false flag makes the end stay out as well.
  open.emplace_back(&e, goes);
  return goes ? e.start : std::string();
}

}  // namespace

// Brings the open enclosures from those of the previous run to those of the next and returns the
// markup between them. With A and B open and A and C wanted, B ends and C starts while A is left
// alone. Bookmarks are handled apart from the nest because they may overlap.
std::string move_enclosures(DocxWriteContext& ctx, const Enclosures& target) {
  std::string s;
  std::vector<const Enclosure*> nest, marks;
  for (const auto& e : target.items()) (e->kind == Enclosure::Kind::Bookmark ? marks : nest).push_back(e.get());
  std::size_t k = 0;
  while (k < ctx.open.size() && k < nest.size() && *ctx.open[k].first == *nest[k]) ++k;
  // Innermost first, so the end tags nest properly; those whose start was held back give nothing.
  for (std::size_t i = ctx.open.size(); i > k; --i)
    if (ctx.open[i - 1].second) s += ctx.open[i - 1].first->end;
  ctx.open.resize(k);
  // Bookmarks neither nest nor open twice.
  for (std::size_t i = 0; i < ctx.open_bookmarks.size();) {
    // A bookmark the next run still lies in stays open; the others end here and leave the list,
    // which is why the index moves on only in the first case.
    const Enclosure* b = ctx.open_bookmarks[i].first;
    if (std::any_of(marks.begin(), marks.end(), [&](const Enclosure* m) { return *m == *b; })) {
      ++i;
      continue;
    }
    s += fmt::format(R"(<w:bookmarkEnd w:id="{}"/>)", ctx.open_bookmarks[i].second);
    ctx.open_bookmarks.erase(ctx.open_bookmarks.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (const Enclosure* m : marks) {
    if (std::any_of(ctx.open_bookmarks.begin(), ctx.open_bookmarks.end(), [&](const auto& b) { return *b.first == *m; }))
      continue;
    // The set holds all names of the package, so a name already used, here or in another part, is
    // not started again.
    if (!ctx.package.bookmarks.insert(m->name).second) continue;
    // The size after inserting, less one, is a number no other bookmark has. Paragraph bookmarks
    // count from the same set, so both kinds share one sequence.
    const auto id = static_cast<std::uint32_t>(ctx.package.bookmarks.size() - 1);
    s += fmt::format(R"(<w:bookmarkStart w:id="{}" w:name="{}"/>)", id, escape_xml_text(m->name));
    ctx.open_bookmarks.emplace_back(m, id);
  }
  // Opened last, so the bookmark marks above stand between the old nest and the new one and not
  // inside an element that is about to end.
  for (std::size_t i = k; i < nest.size(); ++i) s += open_enclosure(ctx, ctx.open, *nest[i]);
  return s;
}

// Ends what must not reach beyond this paragraph. `next` holds the enclosures of the next text, or
// is null when nothing follows, and then everything is closed.
std::string close_enclosures(DocxWriteContext& ctx, const Enclosures* next) {
  std::string s;
  // What runs on into the next text (a field or bookmark across paragraphs)
  // stays open; the rest ends here, inside the paragraph.
  std::size_t keep = 0;
  // Counts from the outside and stops at the first that ends, since whatever lies within that one
  // has to end with it, even if the next text holds it too.
  while (keep < ctx.open.size() && next && !ends_with_paragraph(*ctx.open[keep].first) &&
         next->holds(*ctx.open[keep].first))
    ++keep;
  for (std::size_t i = ctx.open.size(); i > keep; --i)
    if (ctx.open[i - 1].second) s += ctx.open[i - 1].first->end;
  ctx.open.resize(keep);
  // The test itself writes the end mark, so each bookmark dropped from the list is ended exactly
  // once.
  std::erase_if(ctx.open_bookmarks, [&](const auto& b) {
    if (next && next->holds(*b.first)) return false;
    s += fmt::format(R"(<w:bookmarkEnd w:id="{}"/>)", b.second);
    return true;
  });
  return s;
}

namespace {

// The value of a kept element's w:val.
std::optional<std::string> kept_value(const std::string& markup) {
  // Markup that does not parse, or an element without the attribute, gives none, and the caller
  // then goes on with the look of the model style.
  auto tree = platform::xml::parse_tree(markup);
  if (!tree) return std::nullopt;
  auto v = tree->root().attr_local("val");
  return v ? std::optional<std::string>(*v) : std::nullopt;
}

// A paragraph that keeps a style of the file's own name holds what differs
// from the look of its model style: with that look filled in where the two
// styles differ, it is written against the look of its own.
Paragraph against_own_look(const Paragraph& p, const FileStyle& model, const FileStyle& own, const Document& d) {
  Paragraph out = p;
  // Differences below 0.01 count as rounding and do not lead to a stated property.
  auto differs = [](float a, float b) { return std::fabs(a - b) >= 0.01f; };
  if (!out.space_before && differs(model.space_before, own.space_before)) out.space_before = model.space_before;
  if (!out.space_after && differs(model.space_after, own.space_after)) out.space_after = model.space_after;
  // Height and factor are two forms of one setting, so they are compared and filled in together.
  // If the model style has a fixed height that is stated, else its factor.
  if (!out.line_spacing && !out.line_height && !(model.line_height == own.line_height && !differs(model.line_spacing, own.line_spacing))) {
    if (model.line_height) out.line_height = model.line_height;
    else out.line_spacing = model.line_spacing;
  }
  // A style without a font or size of its own shows the document's, so that is what gets compared.
  const SharedText& font = model.font ? *model.font : d.font;
  const SharedText& own_font = own.font ? *own.font : d.font;
  const float size = model.size.value_or(d.font_size), own_size = own.size.value_or(d.font_size);
  for (auto& run : out.runs) {
    RunFormat& f = run.format;
    if (f.as_read.markup_for(f, p.style)) continue;  // written as read, under the style it was read under
    if (!f.font && !(font == own_font)) f.font = font;
    if (!f.size && differs(size, own_size)) f.size = size;
    // Where the model style has no colour but the file's own has one, a default colour is stated,
    // since an empty one would let the own style show through. Kerning uses 0 in the same way.
    if (!f.color && model.color != own.color) f.color = model.color.value_or(Rgb{});
    if (!f.kern && model.kern != own.kern) f.kern = model.kern.value_or(0);
  }
  return out;
}

}  // namespace

// Writes one paragraph: properties first, then bookmarks, runs and the ends of what closes with
// it. Only differences from the style's look are stated. `list_state` is the list number of the
// running plain numbered list, 0 if none; the caller keeps it between paragraphs, and it is what
// makes neighbouring items count on.
std::string write_paragraph(DocxWriteContext& ctx, const Paragraph& given, std::uint32_t& list_state) {
  OrderedProps props(kParagraphOrder);
  // A file's own styles: its ids, and what the paragraph sets against their look.
  const FileStyle* look = nullptr;
  // Without a style part, or without an id for this style, `look` stays null and the paragraph is
  // measured against the program's defaults.
  if (ctx.document.file_styles && !ctx.document.file_styles->part.str().empty()) {
    const FileStyle& f = ctx.document.file_styles->styles[static_cast<std::size_t>(given.style)];
    if (!f.id.str().empty()) look = &f;
  }
  const Paragraph* chosen = &given;
  Paragraph resolved;
  if (const std::string* kept = given.kept.find("pStyle"); kept && look)
    if (auto id = kept_value(*kept))
      if (const FileStyle* own = ctx.document.file_styles->named_look(*id)) {
        // The order counts: the copy is made while `look` is still the model style's look, and
        // only then does `look` become the one the paragraph is written against.
        resolved = against_own_look(given, *look, *own, ctx.document);
        chosen = &resolved;
        look = own;
      }
  const Paragraph& para = *chosen;
  // The style name the file used goes first; the model's style is named only if nothing was kept,
  // by the file's id where it has one and by the program's otherwise.
  if (const std::string* kept = para.kept.find("pStyle")) {
    props.put("pStyle", *kept);
  } else if (look && para.style != ParagraphStyle::Normal) {
    props.put("pStyle", fmt::format(R"(<w:pStyle w:val="{}"/>)", escape_xml_text(look->id.str())));
  } else if (para.style != ParagraphStyle::Normal) {
    props.put("pStyle", fmt::format(R"(<w:pStyle w:val="{}"/>)", style_id(para.style)));
  }
  // Written in both directions: a paragraph that lacks the setting while its style has it needs an
  // explicit 0.
  if (para.keep_with_next != (look && look->keep_with_next))
    props.put("keepNext", para.keep_with_next ? "<w:keepNext/>" : R"(<w:keepNext w:val="0"/>)");
  // A break that stood alone at the end of the paragraph before goes there
  // (see write_blocks), unless there is none.
  const bool has_text =
      std::any_of(para.runs.begin(), para.runs.end(), [](const TextRun& r) { return !r.text.empty(); });
  // The break becomes a run when it stood before the text or alone in the paragraph. A break at
  // the start of a paragraph without text becomes the paragraph property below.
  const bool break_run = para.page_break_before && ((para.break_in_text == Paragraph::kBreakAtStart && has_text) ||
                                                    para.break_in_text == Paragraph::kBreakAlone);
  // True when the paragraph before has already written this break, through break_ends_this in
  // write_blocks; writing it again would leave an empty page.
  const bool break_before = para.page_break_before && para.break_in_text == Paragraph::kBreakBefore && ctx.after_paragraph;
  if (para.page_break_before && !break_run && !break_before) props.put("pageBreakBefore", "<w:pageBreakBefore/>");
  // Paragraphs of a file's own styles have widow control unless it says otherwise.
  const bool file_part = ctx.document.file_styles && !ctx.document.file_styles->part.str().empty();
  if (para.widow_control != (look ? look->widow_control : file_part))
    props.put("widowControl", para.widow_control ? "<w:widowControl/>" : R"(<w:widowControl w:val="0"/>)");
  // A list of the file's that still reads as the file has it stays that list.
  const std::pair<std::string, ListInfo>* kept_list = nullptr;
  // Looks the list up by instance and level among those the file had.
  if (para.list && para.list->instance != 0 && ctx.document.package) {
    const auto& lists = ctx.document.package->lists;
    if (auto it = lists.find({para.list->instance, para.list->level}); it != lists.end()) {
      // The indents are cleared on both sides before comparing, as they are written separately
      // below; changing an indent must not cost the list its identity.
      ListInfo now = *para.list, then = it->second.second;
      now.indent_left = then.indent_left = std::nullopt;
      now.indent_first = then.indent_first = 0;
      if (now == then) kept_list = &it->second;
    }
  }
  if (kept_list) {
    props.put("numPr", fmt::format(R"(<w:numPr><w:ilvl w:val="{}"/><w:numId w:val="{}"/></w:numPr>)", para.list->level,
                                   escape_xml_text(kept_list->first)));
  } else if (!para.list) {
    // Text between two numbered lists ends the first, so the next item gets a new list and its
    // numbering starts over.
    list_state = 0;
  } else {
    // The shared bullet list, which stands unless one of the cases below picks another number.
    std::uint32_t num_id = ctx.package.num_base + 1;
    if (para.list->kind == ListKind::Numbered) {
      const bool heading = para.style == ParagraphStyle::Heading1 || para.style == ParagraphStyle::Heading2 ||
                           para.style == ParagraphStyle::Heading3;
      if (para.list->instance != 0) {
        // One instance of the file maps to one new list however often it is met, so its numbering
        // goes on after plain paragraphs in between.
        auto [it, fresh] = ctx.file_lists.try_emplace(para.list->instance, 0);
        if (fresh) it->second = allocate_list(ctx);
        num_id = it->second;
      } else if (heading) {
        // Numbered headings all share one list and count through the document. A plain numbered
        // list under a heading starts afresh because the running one is dropped here.
        list_state = 0;
        if (ctx.heading_list == 0) ctx.heading_list = allocate_list(ctx);
        num_id = ctx.heading_list;
      } else {
        // Only the first item allocates; those that follow find the number in `list_state`.
        if (list_state == 0) list_state = allocate_list(ctx);
        num_id = list_state;
      }
    }
    if (para.list->kind == ListKind::Bullet && para.list->own_bullet) {
      const ListInfo& l = *para.list;
      // Instance, character and font together make the key, so bullets that look different do not
      // end up in one list.
      auto [it, fresh] = ctx.file_bullets.try_emplace({l.instance, l.pattern.str(), l.bullet_font.str()}, 0);
      if (fresh) {
        it->second = allocate_list(ctx);
        ctx.package.bullet_lists.insert(it->second);
      }
      num_id = it->second;
      // The first paragraph seen at a level sets that level's form; later ones at the same level
      // leave it as it is.
      ctx.package.list_forms[num_id].try_emplace(l.level, ListForm{NumberFormat::ByLevel, l.pattern, 1, true, l.bullet_font});
    }
    // A format other than ByLevel has to be recorded for the numbering part. The index is capped
    // at 8, the last of Word's nine levels, so a deeper level takes the start value of that one.
    if (para.list->kind == ListKind::Numbered && para.list->format != NumberFormat::ByLevel)
      ctx.package.list_forms[num_id].try_emplace(
          para.list->level, ListForm{para.list->format, para.list->pattern,
                                     para.list->starts[std::min<std::size_t>(para.list->level, 8)], false, {}});
    props.put("numPr", fmt::format(R"(<w:numPr><w:ilvl w:val="{}"/><w:numId w:val="{}"/></w:numPr>)", para.list->level, num_id));
  }
  // A paragraph of a list style that is no list item says so.
  if (!para.list && look && look->list) props.put("numPr", R"(<w:numPr><w:numId w:val="0"/></w:numPr>)");
  // Tab stops of the style the paragraph lacks are cleared.
  std::vector<TabStop> cleared;
  if (look)
    for (const auto& t : look->tabs)
      if (std::find(para.tabs.begin(), para.tabs.end(), t) == para.tabs.end()) cleared.push_back(t);
  // Also written for a paragraph without tab stops, if it has to clear some of its style.
  if (!para.tabs.empty() || !cleared.empty()) {
    std::string s = "<w:tabs>";
    for (const auto& t : cleared) s += fmt::format(R"(<w:tab w:val="clear" w:pos="{}"/>)", twips(t.pos));
    for (const auto& t : para.tabs) {
      const std::string_view a = t.align == TabAlign::Center ? "center" : t.align == TabAlign::Right ? "right" : "left";
      s += fmt::format(R"(<w:tab w:val="{}"{} w:pos="{}"/>)", a, t.leader ? R"( w:leader="dot")" : "", twips(t.pos));
    }
    s += "</w:tabs>";
    props.put("tabs", std::move(s));
  }
  // A cell's spacing as the file stated it, the rest left to its table's
  // style, while the paragraph keeps the values it was read with.
  std::optional<std::string> stated_spacing;
  // Uses the paragraph as given, not the copy measured against another style, since the entry
  // describes the values it was read with.
  if (const std::string* entry = given.stated.find(kSpacingFromTable); entry && given.cell)
    stated_spacing = stated_markup(kSpacingFromTable, *entry, given);
  if (stated_spacing) {
    // An empty string means that spacing is left out altogether, so the table's style goes on
    // supplying it.
    if (!stated_spacing->empty()) props.put("spacing", std::move(*stated_spacing));
  } else if (para.space_before || para.space_after || para.line_spacing || para.line_height) {
    std::string s = "<w:spacing";
    if (para.space_before) s += fmt::format(R"( w:before="{}")", twips(*para.space_before));
    if (para.space_after) s += fmt::format(R"( w:after="{}")", twips(*para.space_after));
    // A fixed height goes before a factor when both are set. Heights are in twips, factors in
    // 240ths of a line: 1.5 gives 360.
    if (para.line_height)
      s += fmt::format(R"( w:line="{}" w:lineRule="{}")", twips(para.line_height->points),
                       para.line_height->exact ? "exact" : "atLeast");
    else if (para.line_spacing)
      s += fmt::format(R"( w:line="{}" w:lineRule="auto")", round_i64(*para.line_spacing * 240.0f));
    props.put("spacing", std::move(s) + "/>");
  }
  // The style's indents are the reference; without a look of the file's they are 0, so that zero
  // indents need no element.
  const float style_left = look ? look->indent_left : 0, style_first = look ? look->indent_first : 0;
  const float style_right = look ? look->indent_right : 0;
  // A list takes its left indents from its numbering, unless it keeps the
  // ones its file gave it; the right one is the paragraph's.
  const bool file_list = para.list && para.list->indent_left && std::isfinite(*para.list->indent_left);
  // Left and first-line indent go out together as soon as one of them differs. For a list without
  // the file's own indents neither is written, so the numbering decides.
  const bool left =
      file_list || (!para.list && (!(para.indent_left == style_left) || !(para.indent_first == style_first)));
  const bool right = !(para.indent_right == style_right);
  if (left || right) {
    std::string s = "<w:ind";
    if (left) {
      const float l = file_list ? *para.list->indent_left : para.indent_left;
      const float first = file_list ? para.list->indent_first : para.indent_first;
      s += fmt::format(R"( w:left="{}")", twips(l));
      // Word has no negative first-line indent: -18 pt is written as a hanging indent of 360
      // twips.
      if (first < 0)
        s += fmt::format(R"( w:hanging="{}")", twips(-first));
      else
        s += fmt::format(R"( w:firstLine="{}")", twips(first));
    }
    if (right) s += fmt::format(R"( w:right="{}")", twips(para.indent_right));
    props.put("ind", std::move(s) + "/>");
  }
  // Left is stated too when the style is aligned otherwise, through the default case.
  if (para.align != (look ? look->align : Alignment::Left)) {
    switch (para.align) {
      case Alignment::Center: props.put("jc", R"(<w:jc w:val="center"/>)"); break;
      case Alignment::Right: props.put("jc", R"(<w:jc w:val="right"/>)"); break;
      case Alignment::Justify: props.put("jc", R"(<w:jc w:val="both"/>)"); break;
      default: props.put("jc", R"(<w:jc w:val="left"/>)"); break;
    }
  }
  const bool any_text =
      std::any_of(para.runs.begin(), para.runs.end(), [](const TextRun& r) { return !r.text.empty(); });
  // run_props_markup reads both from the context, so they are set before the first run or
  // paragraph mark is written and put back at the end.
  const FileStyle* outer_look = std::exchange(ctx.look, look);
  const ParagraphStyle outer_style = std::exchange(ctx.style, para.style);
  // Without text there is no run to carry the format, so that of the first run goes to the
  // paragraph mark, which gives the empty line its height.
  if (!any_text && !para.runs.empty())
    if (std::string mark = run_props_markup(ctx, para.runs.front().format); !mark.empty()) props.put("rPr", std::move(mark));
  // A section's properties sit in its last paragraph; a paragraph in a cell cannot end a section.
  if (para.section_end && !para.cell)
    props.put("sectPr", write_section_properties(ctx, *para.section_end, ctx.section_on_new_page, &para.section_kept));
  // After all the puts above, so that a kept style, list or tab element is not written a second
  // time.
  props.keep(para.kept);
  // What the file stated and saving would leave to the style, while the
  // paragraph keeps the values it was read with.
  for (const auto& [name, entry] : given.stated.entries())
    if (!props.has(name) && name != kSpacingFromTable)
      if (auto markup = stated_markup(name, entry, given)) props.put(name, std::move(*markup));
  std::string s = "<w:p><w:pPr>" + props.str();
  s += "</w:pPr>";
  // Link targets, each where its paragraph starts, unless they lie around
  // text; a name goes out once.
  for (const auto& name : para.bookmarks) {
    // This name also marks a stretch of text somewhere, and move_enclosures writes it there with a
    // real start and end.
    if (ctx.range_bookmarks.contains(name.str())) continue;
    if (!ctx.package.bookmarks.insert(name.str()).second) continue;
    const auto id = static_cast<std::uint32_t>(ctx.package.bookmarks.size() - 1);
    s += fmt::format(R"(<w:bookmarkStart w:id="{0}" w:name="{1}"/><w:bookmarkEnd w:id="{0}"/>)", id,
                     escape_xml_text(name.str()));
  }
  // Ahead of the runs, so the text begins on the new page, while the bookmarks above remain on the
  // page before.
  if (break_run) s += R"(<w:r><w:br w:type="page"/></w:r>)";
  const bool any_text_here = any_text;
  // The target of the hyperlink now open. Neighbouring runs with the same target share one
  // element.
  std::optional<std::string> open_link;
  auto close_link = [&] {
    if (open_link) s += "</w:hyperlink>";
    open_link.reset();
  };
  for (const TextRun& run : para.runs) {
    // A paragraph without text lies in what is open around it; what it
    // holds at a point goes out in it.
    std::string moves;
    if (any_text_here) {
      moves = move_enclosures(ctx, run.format.around);
    } else {
      // A point is written with start and end at once, since there is no text for it to enclose;
      // the record of ids keeps it from appearing twice.
      for (const auto& e : run.format.around.items())
        if (e->kind == Enclosure::Kind::Point && ctx.written.insert(e->id).second) moves += e->start + e->end;
    }
    const std::string link = run.format.link ? run.format.link->str() : std::string();
    // A hyperlink is the innermost element, so it has to close before any enclosure starts or
    // ends, even if the next run has the same target; it is then opened again.
    if (!moves.empty() || (open_link && *open_link != link)) close_link();
    s += moves;
    if (!link.empty() && !open_link) {
      std::string a;
      // A target such as "#chapter" points into the document and becomes the anchor "chapter";
      // others go through an external relationship.
      if (link.front() == '#') {
        a = fmt::format(R"(w:anchor="{}")", escape_xml_text(std::string_view(link).substr(1)));
      } else {
        a = fmt::format(R"(r:id="{}")", register_relationship(ctx, "hyperlink", link, true));
      }
      s += fmt::format(R"(<w:hyperlink {} w:history="1">)", a);
      open_link = link;
    }
    s += write_inline(ctx, run);
  }
  close_link();
  // The break that belongs to the next paragraph but stood at the end of this one; the next
  // paragraph then leaves it out.
  if (ctx.break_ends_this) s += R"(<w:r><w:br w:type="page"/></w:r>)";
  // Wrappers and points end with their paragraph; fields and bookmarks run on.
  s += close_enclosures(ctx, ctx.next_around);
  // Restored last, so the caller's runs go on with their own look and style.
  ctx.look = outer_look;
  ctx.style = outer_style;
  return s + "</w:p>";
}

namespace {

constexpr std::string_view kTableBorders[] = {"top", "left", "bottom", "right", "insideH", "insideV"};

// Line widths are in eighths of a point, so 0.5 pt gives 4. A side without width is written as
// nil, which overrides a line the table would draw there.
std::string cell_borders_xml(const CellBorders& b) {
  std::string s = "<w:tcBorders>";
  for (auto [side, line] : {std::pair{"top", &b.top}, {"left", &b.left}, {"bottom", &b.bottom}, {"right", &b.right}})
    s += line->width > 0 ? fmt::format(R"(<w:{} w:val="single" w:sz="{}" w:space="0" w:color="{}"/>)", side,
                                       round_i64(line->width * 8), line->color.to_hex())
                         : fmt::format(R"(<w:{} w:val="nil"/>)", side);
  return s + "</w:tcBorders>";
}

// One layout for both uses: the table's default margins and those of a single cell, told apart by
// the element name.
std::string cell_margins_xml(std::string_view element, const CellMargins& m) {
  return fmt::format(R"(<w:{0}><w:top w:w="{1}" w:type="dxa"/><w:left w:w="{2}" w:type="dxa"/>)"
                     R"(<w:bottom w:w="{3}" w:type="dxa"/><w:right w:w="{4}" w:type="dxa"/></w:{0}>)",
                     element, twips(m.top), twips(m.left), twips(m.bottom), twips(m.right));
}

// The table's properties as read, while it still reads so: the fields as
// read (a copy's id aside) and each row with the cells it had.
const TableAsRead* still_as_read(const TableDef& def, const ParagraphList& body, std::size_t first, std::size_t end) {
  // Null means the table was not read from a file, or has changed since, and write_table builds it
  // anew.
  const TableAsRead* memo = def.as_read.get();
  if (!memo) return nullptr;
  TableDef now = def;
  now.id = memo->fields.id;
  if (!(now == memo->fields)) return nullptr;
  // The cells of each row are counted again from the body. If a table read as {2, 2} lost its last
  // cell the count is {2, 1}, which differs and rules the kept markup out.
  std::vector<std::uint32_t> cells(memo->cells.size(), 0);
  for (std::size_t i = first; i < end; ++i) {
    const CellRef& c = *body[i].cell;
    // A row or column beyond the kept ones must return here, as the vectors would otherwise be
    // read past their end.
    if (c.row >= cells.size() || c.col >= memo->cells[c.row]) return nullptr;
    cells[c.row] = std::max(cells[c.row], c.col + 1);
  }
  return cells == memo->cells ? memo : nullptr;
}

// The paragraphs of the cell that body[i] begins, with the cell's end tag;
// `i` ends past them.
std::string write_cell_paragraphs(DocxWriteContext& ctx, const ParagraphList& body, std::size_t& i, std::size_t end) {
  // Copied before the loop because `i` moves on; the cell ends where row or column changes.
  const std::uint32_t row = body[i].cell->row, col = body[i].cell->col;
  std::string s;
  // A state of its own for each cell, so a numbered list does not run on from one cell into the
  // next.
  std::uint32_t list_state = 0;
  for (; i < end && body[i].cell->row == row && body[i].cell->col == col; ++i) s += write_paragraph(ctx, body[i], list_state);
  return s + "</w:tc>";
}

// Writes the paragraphs from `first` up to `end`, which all belong to one table and lie row by
// row, cell by cell. A table without a definition gets plain lines and default widths.
std::string write_table(DocxWriteContext& ctx, const ParagraphList& body, std::size_t first, std::size_t end) {
  const std::uint32_t id = body[first].cell->table;
  std::vector<float> widths;
  const TableDef* def = nullptr;
  for (const auto& t : ctx.document.tables) {
    if (t.id == id) {
      widths = t.widths;
      def = &t;
      break;
    }
  }
  // Kept markup supplies table, row and cell properties; the paragraphs are still written from the
  // model, so edited text comes through.
  if (const TableAsRead* as_read = def ? still_as_read(*def, body, first, end) : nullptr) {
    std::string s = "<w:tbl>" + as_read->properties + as_read->grid;
    std::size_t i = first;
    while (i < end) {
      const std::uint32_t row = body[i].cell->row;
      s += "<w:tr>" + as_read->rows[row];
      while (i < end && body[i].cell->row == row) {
        const std::uint32_t col = body[i].cell->col;
        // Row and column index the kept vectors directly; still_as_read has checked that both are
        // in range.
        s += "<w:tc>" + as_read->cell_properties[row][col];
        s += write_cell_paragraphs(ctx, body, i, end);
      }
      s += "</w:tr>";
    }
    return s + "</w:tbl>";
  }
  // The table's properties in the schema's order: the program's own and
  // what the file's held beyond them (its style, width, layout, look).
  const KeptElements none;
  const KeptElements& kept = def ? def->kept : none;
  OrderedProps props(kTableOrder);
  // The default is put only if the file had no width, because keep below would give way to it.
  // Layout and look follow the same rule.
  if (!kept.find("tblW")) props.put("tblW", R"(<w:tblW w:w="0" w:type="auto"/>)");
  if (def && def->align != Alignment::Left)
    props.put("jc", def->align == Alignment::Center ? R"(<w:jc w:val="center"/>)" : R"(<w:jc w:val="right"/>)");
  // The indent measures to the table's edge from Word 2013 on, as the files
  // this program makes are; before, to the first cell's text, as a file of
  // such a mode keeps its settings.
  if (def) {
    // A document without a package was made by this program and counts as mode 15.
    const int mode = ctx.document.package ? ctx.document.package->compat_mode : 15;
    // For an older mode the left cell margin is added: an indent of 0 with a margin of 5.4 pt is
    // written as 108 twips. The result is tested, not the model's value, since the sum may be 0 or
    // not where the indent itself is otherwise.
    const float indent = def->indent + (mode < 15 ? (def->margins ? def->margins->left : CellMargins{}.left) : 0);
    if (indent != 0) props.put("tblInd", fmt::format(R"(<w:tblInd w:w="{}" w:type="dxa"/>)", twips(indent)));
  }
  std::string borders = "<w:tblBorders>";
  // Cells with lines of their own say so themselves.
  const bool own_lines = def && !def->cell_borders.empty();
  // All six sides are stated either way, so the borders of a table style cannot show through.
  for (auto side : kTableBorders)
    borders += def && (!def->borders || own_lines) ? fmt::format(R"(<w:{} w:val="nil"/>)", side)
                                    : fmt::format(R"(<w:{} w:val="single" w:sz="4" w:space="0" w:color="auto"/>)", side);
  props.put("tblBorders", borders + "</w:tblBorders>");
  if (!kept.find("tblLayout")) props.put("tblLayout", R"(<w:tblLayout w:type="fixed"/>)");
  if (def && def->margins) props.put("tblCellMar", cell_margins_xml("tblCellMar", *def->margins));
  if (!kept.find("tblLook"))
    props.put("tblLook", R"(<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>)");
  props.keep(kept);
  std::string s = "<w:tbl><w:tblPr>" + props.str() + "</w:tblPr><w:tblGrid>";
  for (float w : widths) s += fmt::format(R"(<w:gridCol w:w="{}"/>)", twips(w));
  s += "</w:tblGrid>";
  std::size_t i = first;
  while (i < end) {
    const std::uint32_t row = body[i].cell->row;
    s += "<w:tr>";
    // These vectors may be shorter than the table has rows; a row beyond their end simply has no
    // such property.
    const bool whole = def && row < def->whole_rows.size() && def->whole_rows[row];
    const bool height = def && row < def->heights.size() && def->heights[row];
    const bool header = def && row < def->header_rows;
    const std::optional<KeptElements>* row_kept = def && row < def->row_kept.size() ? &def->row_kept[row] : nullptr;
    // The row's exceptions to the table properties stand before the row properties in the schema,
    // so they go straight into the row.
    if (row_kept && *row_kept)
      if (const std::string* ex = (*row_kept)->find("tblPrEx")) s += *ex;
    if (whole || height || header || (row_kept && *row_kept)) {
      OrderedProps row_props(kRowOrder);
      if (whole) row_props.put("cantSplit", "<w:cantSplit/>");
      if (height)
        row_props.put("trHeight", fmt::format(R"(<w:trHeight w:val="{}" w:hRule="{}"/>)", twips(def->heights[row]->height),
                                              def->heights[row]->rule == RowRule::Exact ? "exact" : "atLeast"));
      if (header) row_props.put("tblHeader", "<w:tblHeader/>");
      if (row_kept && *row_kept) row_props.keep(**row_kept);
      s += "<w:trPr>" + row_props.str() + "</w:trPr>";
    }
    // How many grid columns each cell of this row covers; null or empty means one each.
    const std::vector<std::uint32_t>* spans = def && row < def->spans.size() ? &def->spans[row] : nullptr;
    while (i < end && body[i].cell->row == row) {
      const std::uint32_t col = body[i].cell->col;
      // A merged cell starts after the columns its row's earlier cells cover.
      std::size_t grid = 0, span = 1;
      if (spans && !spans->empty()) {
        // Cells are numbered by their place in the row, widths by grid column. With spans {2, 1,
        // 1} cell 1 starts at column 2. Cells beyond the list count as one column each, so cell 4
        // starts at 4 + 1 = 5.
        for (std::uint32_t k = 0; k < col && k < spans->size(); ++k) grid += (*spans)[k];
        if (col < spans->size()) span = (*spans)[col];
        if (col >= spans->size()) grid += col - spans->size();
      } else {
        grid = col;
      }
      float width = 0;
      // A merged cell is as wide as the columns it covers: with widths of 50 and 60 pt a span of 2
      // gives 110 pt, written as 2200. Columns beyond the grid add nothing.
      for (std::size_t g = grid; g < grid + span && g < widths.size(); ++g) width += widths[g];
      // A cell that starts outside the grid gets a fixed width, as there is no column to take it
      // from.
      const std::string w = grid < widths.size() ? twips(width) : std::string("2000");
      // 0 stands for the top, which is Word's default and is not written; 1 is the middle and
      // other values the bottom.
      const std::uint8_t valign =
          def && row < def->valigns.size() && col < def->valigns[row].size() ? def->valigns[row][col] : 0;
      const bool own_margins = def && row < def->cell_margins.size() && col < def->cell_margins[row].size() &&
                               def->cell_margins[row][col];
      OrderedProps cell(kCellOrder);
      cell.put("tcW", fmt::format(R"(<w:tcW w:w="{}" w:type="dxa"/>)", w));
      if (span > 1) cell.put("gridSpan", fmt::format(R"(<w:gridSpan w:val="{}"/>)", span));
      // When one cell has lines of its own the table draws none, so each cell covered by the list
      // states all four sides.
      if (own_lines && row < def->cell_borders.size() && col < def->cell_borders[row].size())
        cell.put("tcBorders", cell_borders_xml(def->cell_borders[row][col]));
      if (def && row < def->fills.size() && col < def->fills[row].size() && def->fills[row][col])
        cell.put("shd", fmt::format(R"(<w:shd w:val="clear" w:color="auto" w:fill="{}"/>)", def->fills[row][col]->to_hex()));
      if (own_margins) cell.put("tcMar", cell_margins_xml("tcMar", *def->cell_margins[row][col]));
      if (valign != 0) cell.put("vAlign", valign == 1 ? R"(<w:vAlign w:val="center"/>)" : R"(<w:vAlign w:val="bottom"/>)");
      if (def && row < def->cell_kept.size() && col < def->cell_kept[row].size()) cell.keep(def->cell_kept[row][col]);
      s += "<w:tc><w:tcPr>" + cell.str() + "</w:tcPr>";
      // Moves `i` past the cell, which is what brings both loops to their end.
      s += write_cell_paragraphs(ctx, body, i, end);
    }
    s += "</w:tr>";
  }
  return s + "</w:tbl>";
}

}  // namespace

namespace {

// `b` is what the reader made of the end of `a` after a page break in its
// text: nothing but its mark.
bool rest_after_break(const Paragraph& a, const Paragraph& b) {
  // A paragraph that differs in style, alignment, list, kept properties or wrappers, or carries a
  // bookmark, stays separate, because joining would lose that. A section end is allowed on `b`
  // alone; write_blocks hands it to the joined paragraph.
  const bool empty = std::none_of(b.runs.begin(), b.runs.end(), [](const TextRun& r) { return !r.text.empty(); });
  return !a.cell && !b.cell && !a.section_end && b.page_break_before && b.break_in_text == Paragraph::kBreakAtStart &&
         empty && b.bookmarks.empty() && a.style == b.style && a.align == b.align && a.list == b.list &&
         a.kept == b.kept && a.within == b.within;
}

// Between blocks: the wrappers of blocks the next one lies in.
std::string move_blocks(DocxWriteContext& ctx, const Enclosures& target) {
  std::string s;
  // Works like the nest in move_enclosures: what both have in common from the outside stays open,
  // the rest closes from the inside and the new ones open.
  const auto items = target.items();
  std::size_t k = 0;
  while (k < ctx.open_blocks.size() && k < items.size() && *ctx.open_blocks[k].first == *items[k]) ++k;
  for (std::size_t i = ctx.open_blocks.size(); i > k; --i)
    if (ctx.open_blocks[i - 1].second) s += ctx.open_blocks[i - 1].first->end;
  ctx.open_blocks.resize(k);
  for (std::size_t i = k; i < items.size(); ++i) s += open_enclosure(ctx, ctx.open_blocks, *items[i]);
  return s;
}

}  // namespace

// Writes a list of paragraphs, the body's or another part's, grouping cell paragraphs into tables.
// It sets what write_paragraph needs to know of the neighbours: whether a paragraph came before,
// whether this one ends in a break, and which text comes next.
std::string write_blocks(DocxWriteContext& ctx, const ParagraphList& body) {
  std::string s;
  // Goes through all runs before anything is written, because write_paragraph must know of a name
  // around text further down before it decides on a paragraph's own bookmark.
  for (const Paragraph& p : body)
    for (const TextRun& r : p.runs)
      for (const auto& e : r.format.around.items())
        if (e->kind == Enclosure::Kind::Bookmark) ctx.range_bookmarks.insert(e->name);
  std::uint32_t list_state = 0;
  std::size_t i = 0, section_start = 0;
  while (i < body.size()) {
    s += move_blocks(ctx, body[i].within);
    if (!body[i].cell) {
      // Known at the section's first paragraph but written with its last, so it is worked out from
      // `section_start` each time.
      ctx.section_on_new_page = section_start == 0 || body[section_start].page_break_before;
      const Paragraph* p = &body[i];
      Paragraph joined;
      std::size_t step = 1;
      if (i + 1 < body.size() && rest_after_break(body[i], body[i + 1])) {
        // The rest of a paragraph after its page break, with nothing in it:
        // one paragraph ending in the break, as the file had it.
        joined = body[i];
        // The second paragraph is skipped, so a section that ends with it must end with the joined
        // one, or it would vanish.
        joined.section_end = body[i + 1].section_end;
        p = &joined;
        step = 2;
        ctx.break_ends_this = true;
      } else {
        // The other half of the rule in write_paragraph: this paragraph writes the break that the
        // next one will leave out. Before a table cell it does not apply.
        ctx.break_ends_this = i + 1 < body.size() && !body[i + 1].cell && body[i + 1].page_break_before &&
                              body[i + 1].break_in_text == Paragraph::kBreakBefore;
      }
      // The first text after it: what it leaves open runs on into that.
      ctx.next_around = nullptr;
      // Paragraphs without text are passed over, so a field may run across an empty line. The
      // search stops at a table; nothing stays open into its cells.
      for (std::size_t k = i + step; k < body.size() && !ctx.next_around && !body[k].cell; ++k)
        for (const TextRun& r : body[k].runs)
          if (!r.text.empty()) {
            ctx.next_around = &r.format.around;
            break;
          }
      s += write_paragraph(ctx, *p, list_state);
      ctx.next_around = nullptr;
      // Cleared at once because the paragraphs of a table cell go through write_paragraph too and
      // must not pick up this break.
      ctx.break_ends_this = false;
      ctx.after_paragraph = true;
      // The next section starts after the paragraphs just written, two of them when they were
      // joined.
      if (p->section_end) section_start = i + step;
      i += step;
      continue;
    }
    // Neighbouring paragraphs with the same table number form one table; two tables in a row are
    // told apart by their numbers.
    const std::uint32_t table = body[i].cell->table;
    std::size_t end = i;
    while (end < body.size() && body[end].cell && body[end].cell->table == table) ++end;
    s += write_table(ctx, body, i, end);
    // A break before the first paragraph after a table has no paragraph to go to, so it is written
    // as that paragraph's own property.
    ctx.after_paragraph = false;
    list_state = 0;
    i = end;
  }
  // Whatever is still open ends here, enclosures and bookmarks first and the block wrappers around
  // them last.
  s += close_enclosures(ctx, nullptr);
  return s + move_blocks(ctx, {});
}

std::string write_document_part(DocxWriteContext& ctx, bool with_header, bool with_footer) {
  const Document& d = ctx.document;
  std::string s(kDeclaration);
  // Attributes kept from the file's root follow the program's namespaces, so that prefixes used in
  // kept markup remain declared.
  s += fmt::format("<w:document {}{}>", kNamespaces, d.package ? d.package->root_attributes : std::string());
  // A colour in the model replaces the background the file had; without one the file's own is
  // passed through.
  if (d.page_color) s += fmt::format(R"(<w:background w:color="{}"/>)", hex(*d.page_color));
  else if (d.package) s += d.package->background;
  s += "<w:body>";
  // Set before the blocks are written, because sections ending inside the body ask for them as
  // well.
  ctx.with_header = with_header;
  ctx.with_footer = with_footer;
  s += write_blocks(ctx, d.body);
  // The last section runs on after an earlier one unless its first paragraph starts a page.
  std::size_t last_start = 0;
  // Ends up just behind the last paragraph that closes a section, or at 0 if the document has a
  // single section.
  for (std::size_t i = 0; i < d.body.size(); ++i)
    if (d.body[i].section_end && !d.body[i].cell) last_start = i + 1;
  // A single section, or a last one without paragraphs of its own, counts as starting a page and
  // so states no type.
  const bool new_page = last_start == 0 || last_start >= d.body.size() || d.body[last_start].page_break_before;
  s += write_section_properties(ctx, d.columns, new_page);
  s += "</w:body></w:document>";
  return s;
}

// A single line on all four sides, measured from the page's edge; used when the model asks for a
// border and no kept one applies.
std::string program_page_borders() {
  std::string b = R"(<w:pgBorders w:offsetFrom="page">)";
  for (std::string_view side : {"top", "left", "bottom", "right"})
    b += fmt::format(R"(<w:{} w:val="single" w:sz="6" w:space="24" w:color="auto"/>)", side);
  return b + "</w:pgBorders>";
}

// Writes a section's properties. `own` holds those of a section before the last and is null for
// the last one, which takes page size, margins and kept elements from the document.
std::string write_section_properties(const DocxWriteContext& ctx, const TextColumns& columns, bool new_page,
                                     const KeptElements* own) {
  const Document& d = ctx.document;
  OrderedProps props(kSectionOrder);
  // A section before the last one keeps its own properties as read (its
  // headers and footers, page setup); the last one has the document's.
  // (in another program's file, what it had, however little).
  const bool of_its_own = own && (!own->empty() || (d.file_styles && d.package));
  const KeptElements& kept = of_its_own ? *own : d.section_kept;
  // The program's default header is left out where the section has its own, as two references of
  // one type would collide; the footer is treated alike.
  std::string refs;
  if (ctx.with_header && !(of_its_own && own->find("headerReference")))
    refs += R"(<w:headerReference w:type="default" r:id="rId-header"/>)";
  if (ctx.with_footer && !(of_its_own && own->find("footerReference")))
    refs += R"(<w:footerReference w:type="default" r:id="rId-footer"/>)";
  // A default header or footer the model holds nothing of stays as read; a
  // first or even page's own stand beside the default ones.
  if (const std::string* k = kept.find("defaultHeaderReference"); k && !ctx.with_header) refs += *k;
  if (const std::string* k = kept.find("defaultFooterReference"); k && !ctx.with_footer) refs += *k;
  // Headers first, then footers, all in one string, so that the sorting cannot pull them apart.
  for (std::string_view name : {"headerReference", "footerReference"})
    if (const std::string* k = kept.find(name)) refs += *k;
  props.put("headerReference", std::move(refs));
  // Starting on a new page is Word's default, so only a section that runs on needs a type.
  if (!new_page) props.put("type", R"(<w:type w:val="continuous"/>)");
  if (!of_its_own)
    props.put("pgSz", fmt::format(R"(<w:pgSz w:w="{}" w:h="{}"{}/>)", twips(d.page_width), twips(d.page_height),
                                  d.page_width > d.page_height ? R"( w:orient="landscape")" : ""));
  if (!of_its_own)
    props.put("pgMar",
              fmt::format(R"(<w:pgMar w:top="{}" w:right="{}" w:bottom="{}" w:left="{}" w:header="{}" w:footer="{}" w:gutter="0"/>)",
                          twips(d.margin_top), twips(d.margin_right), twips(d.margin_bottom), twips(d.margin_left),
                          twips(d.header_distance), twips(d.footer_distance)));
  // The file's page borders as it drew them, unless its lines were taken
  // away; else the program's box.
  const bool lines_taken_away = &kept == &d.section_kept && d.page_border_lines && !d.page_border;
  // Only the document's own kept borders can have been taken away; an earlier section's are used
  // whatever the document's setting.
  if (const std::string* k = kept.find("pgBorders"); k && !lines_taken_away) {
    props.put("pgBorders", *k);
  } else if (d.page_border) {
    props.put("pgBorders", program_page_borders());
  }
  // References and borders were decided above. Without the exception, borders taken away by the
  // user would come back here.
  props.keep(kept, {"headerReference", "footerReference", "pgBorders"});
  std::string s;
  const std::string_view line = columns.line ? R"( w:sep="1")" : "";
  // Equal columns need a count and one gap, and a single column leaves the count out. Otherwise
  // each column states its width and the space after it.
  if (columns.widths.empty()) {
    s += fmt::format(R"(<w:cols{} w:space="{}"{}/>)",
                     columns.count > 1 ? fmt::format(R"( w:num="{}")", columns.count) : std::string(),
                     twips(columns.space), line);
  } else {
    s += fmt::format(R"(<w:cols w:num="{}" w:space="{}"{} w:equalWidth="0">)", columns.widths.size(),
                     twips(columns.space), line);
    for (const auto& [w, space] : columns.widths) s += fmt::format(R"(<w:col w:w="{}" w:space="{}"/>)", twips(w), twips(space));
    s += "</w:cols>";
  }
  props.put("cols", std::move(s));
  return "<w:sectPr>" + props.str() + "</w:sectPr>";
}

}  // namespace docx
}  // namespace vantrel_doc
