// The DOCX package: entries, relationships, content types, properties,
// styles, numbering, settings, header and footer with the watermark.

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "shared/platform/zip.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/docx/kept_parts.hpp"
#include "vantrel/doc/docx/write_body.hpp"
#include "vantrel/doc/language.hpp"

namespace vantrel_doc {

namespace docx {
namespace {

// Turns a document into the bytes of a DOCX zip. The body is written first, then the header and
// the footer, each with relationships of its own but all drawing on one PackageWriteState, so the
// numbering part and the media entries can be made only after all three. Styles and numbering
// start from the file's own parts where the document kept them, and the program's definitions are
// put in beside them. Whether there is a header, footer or theme is settled once and then steers
// the relationships, the content types and the entries alike, which have to agree. The first entry
// that fails ends the writing, and its message is the result.
constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
// Fixed and registered entries name just the last segment of their type, so "styles" goes out as
// this base plus "/styles". Kept entries carry their whole type and do not use it.
constexpr std::string_view kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Holds views, so its fields must point at literals or at text that outlives the call to
// write_rels. They go into the markup unescaped.
struct Fixed {
  std::string_view id, type, target;
};

// Joins three sources into one relationships part. Ids must differ across all three, because
// everything in the part that owns them looks them up in this one list.
std::string write_rels(const std::vector<Fixed>& fixed, const std::vector<RelationshipEntry>& registered,
                       std::span<const FilePackage::Relationship> kept = {}) {
  std::string s(kDeclaration);
  s += fmt::format(R"(<Relationships xmlns="{}">)", kRelNs);
  for (const auto& f : fixed)
    s += fmt::format(R"(<Relationship Id="{}" Type="{}/{}" Target="{}"/>)", f.id, kRelBase, f.type, f.target);
  // These come from a file, so every field is escaped, and the type is written whole because it
  // need not lie under kRelBase.
  for (const auto& k : kept)
    s += fmt::format(R"(<Relationship Id="{}" Type="{}" Target="{}"{}/>)", escape_xml_text(k.id), escape_xml_text(k.type),
                     escape_xml_text(k.target), k.external ? R"( TargetMode="External")" : "");
  // The target is stored unescaped, so it is escaped here: a link with "a=1&b=2" goes out as
  // "a=1&amp;b=2". Without TargetMode="External" a reader would look for the link's target inside
  // the package.
  for (const auto& r : registered) {
    s += fmt::format(R"(<Relationship Id="{}" Type="{}/{}" Target="{}"{}/>)", r.id, kRelBase, r.type,
                     escape_xml_text(r.target), r.external ? R"( TargetMode="External")" : "");
  }
  return s + "</Relationships>";
}

// The three flags must match the parts that write_docx really adds: an Override for an absent
// part, or a part with no type, can make a reader reject the package.
std::string content_types(const Document& d, bool header, bool footer, bool theme) {
  std::string s(kDeclaration);
  s += R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)";
  s += R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)";
  s += R"(<Default Extension="xml" ContentType="application/xml"/>)";
  // Media entries get no Override of their own, so their type rests on the extension of their name
  // and these three lines.
  s += R"(<Default Extension="png" ContentType="image/png"/>)";
  s += R"(<Default Extension="jpeg" ContentType="image/jpeg"/>)";
  s += R"(<Default Extension="gif" ContentType="image/gif"/>)";
  // Does no escaping, so callers pass text that is ready for an attribute. Part names here start
  // with "/", unlike the names of the zip entries.
  auto over = [&](std::string_view part, std::string_view type) {
    s += fmt::format(R"(<Override PartName="{}" ContentType="{}"/>)", part, type);
  };
  over("/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  over("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
  over("/word/numbering.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
  over("/word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
  over("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
  over("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  if (header) over("/word/header1.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
  if (footer) over("/word/footer1.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");
  if (theme) over("/word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml");
  // A kept part with no content type of its own gets no Override and falls under the Default for
  // its extension. The names are stored without the leading "/", since they also serve as zip
  // entry names.
  if (d.package)
    for (const auto& part : d.package->parts)
      if (!part.content_type.empty()) over("/" + escape_xml_text(part.name), escape_xml_text(part.content_type));
  return s + "</Types>";
}

// The spacing before and after is in twentieths of a point and the line height in 240ths of a
// line: 360 before is 18 points, and a line of 276 is 1.15 lines. An empty colour leaves the
// colour element out.
struct StyleRow {
  ParagraphStyle style;
  int before, after, line;
  bool bold, italic;
  std::string_view colour;
  bool code;
  float factor;  // 0: the default size itself
};

// Normal has no row, because program_styles_part writes it apart as the default style that all of
// these are based on.
constexpr StyleRow kStyles[] = {
    {ParagraphStyle::Title, 0, 80, 240, false, false, "1F3A5F", false, 2.5f},
    {ParagraphStyle::Subtitle, 0, 160, 276, false, false, "595959", false, 1.3f},
    {ParagraphStyle::Heading1, 360, 120, 240, true, false, "1F3A5F", false, 1.6f},
    {ParagraphStyle::Heading2, 240, 80, 240, true, false, "1F3A5F", false, 1.3f},
    {ParagraphStyle::Heading3, 200, 80, 240, true, false, "1F3A5F", false, 1.1f},
    {ParagraphStyle::Quote, 160, 160, 276, false, true, "404040", false, 0},
    {ParagraphStyle::Code, 0, 0, 240, false, false, "", true, 0.9f},
    {ParagraphStyle::TOC1, 0, 80, 276, true, false, "", false, 0},
    {ParagraphStyle::TOC2, 0, 40, 276, false, false, "", false, 0},
    {ParagraphStyle::TOC3, 0, 40, 276, false, false, "", false, 0},
};

// The file's styles part as it was read, with the program's definition of
// every style the document uses that the file lacks.
std::string styles(const Document& d) {
  // Without a styles part from a file, the program's own part is the whole result.
  if (!d.file_styles || d.file_styles->part.str().empty()) return program_styles_part(d);
  std::string part = d.file_styles->part.str();
  // Indexed by the enum's number, as is the file's own table of styles, so that table needs an
  // entry for every paragraph style in use and for every row of kStyles.
  std::vector<bool> used(d.file_styles->styles.size(), false);
  for (const ParagraphList* list : {&d.body, &d.header, &d.footer})
    for (const auto& p : *list) used[static_cast<std::size_t>(p.style)] = true;
  const std::string own = program_styles_part(d);
  std::string extra;
  for (const auto& row : kStyles) {
    const auto i = static_cast<std::size_t>(row.style);
    // A style with an id in the file is already defined there. Adding the program's version would
    // change how the file looks or define the style twice.
    if (!used[i] || !d.file_styles->styles[i].id.str().empty()) continue;
    // Must match, byte for byte, the start tag that program_styles_part writes. If the attributes
    // there change their order or spacing, the search finds nothing and the style is left out.
    const std::string start = fmt::format(R"(<w:style w:type="paragraph" w:styleId="{}">)", style_id(row.style));
    const auto at = own.find(start);
    if (at == std::string::npos) continue;
    // The 10 is the length of "</w:style>", so the piece cut out runs from the start tag to the
    // end of its closing tag.
    extra += own.substr(at, own.find("</w:style>", at) + 10 - at);
  }
  // The last "</" opens the root's closing tag whatever prefix the root has, so the added styles
  // become the root's last children.
  const auto end = part.rfind("</");
  if (!extra.empty() && end != std::string::npos) {
    // The definitions use the w: prefix; the file may bind another one.
    if (part.find("xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"") != std::string::npos)
      part.insert(end, extra);
  }
  return part;
}

}  // namespace

// Gives a complete part for a document of its own. styles() also calls it to cut single
// definitions out, so both ways give a style the same look.
std::string program_styles_part(const Document& d) {
  const std::string font = escape_xml_text(d.font.str());
  const float size = d.font_size;
  // Sizes are written in half points: 10.5 points gives 21.
  const auto s_half = round_i64(size * 2.0f);
  std::string s = fmt::format(
      R"({0}<w:styles xmlns:w="{1}"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="{2}" w:hAnsi="{2}" w:eastAsia="{2}" w:cs="{2}"/>)"
      R"(<w:sz w:val="{3}"/><w:szCs w:val="{3}"/>{4}</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>)"
      R"(<w:spacing w:after="160" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)",
      kDeclaration, kMainNs, font, s_half,
      // The text's own language; without one the reading program's holds.
      valid_language_tag(d.language) ? fmt::format(R"(<w:lang w:val="{}"/>)", d.language) : std::string());
  for (const auto& row : kStyles) {
    const bool heading = row.style == ParagraphStyle::Heading1 || row.style == ParagraphStyle::Heading2 ||
                         row.style == ParagraphStyle::Heading3;
    // A scaled size is rounded to whole points before it is doubled: Heading1 at 11 points is
    // 17.6, rounded to 18, written as 36. A factor of 0 takes the default's half points as they
    // are, so 10.5 stays 10.5.
    const std::int64_t z = row.factor == 0 ? s_half : round_i64(row.factor * size) * 2;
    std::string rpr;
    // The children of the run properties are appended in the order the schema sets: fonts, bold,
    // italic, colour, size.
    if (row.code) rpr += R"(<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New" w:cs="Courier New"/>)";
    if (row.bold) rpr += "<w:b/>";
    if (row.italic) rpr += "<w:i/>";
    if (!row.colour.empty()) rpr += fmt::format(R"(<w:color w:val="{}"/>)", row.colour);
    rpr += fmt::format(R"(<w:sz w:val="{0}"/><w:szCs w:val="{0}"/>)", z);
    // Outline levels count from 0 and are taken from the enum's number less 3, so reordering
    // ParagraphStyle would shift them. keepNext holds a heading on the page of the paragraph after
    // it.
    s += fmt::format(
        R"(<w:style w:type="paragraph" w:styleId="{}"><w:name w:val="{}"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/>)"
        R"(<w:pPr>{}<w:spacing w:before="{}" w:after="{}" w:line="{}" w:lineRule="auto"/>{}</w:pPr><w:rPr>{}</w:rPr></w:style>)",
        style_id(row.style), style_name(row.style), heading ? "<w:keepNext/>" : "", row.before, row.after, row.line,
        heading ? fmt::format(R"(<w:outlineLvl w:val="{}"/>)", static_cast<int>(row.style) - 3) : std::string(),
        rpr);
  }
  // A character style, so it has no row in kStyles, whose rows all become paragraph styles.
  s += R"(<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/><w:rPr><w:color w:val="0563C1"/>)"
       R"(<w:u w:val="single"/></w:rPr></w:style></w:styles>)";
  return s;
}

namespace {

std::string_view format_name(NumberFormat f) {
  switch (f) {
    case NumberFormat::LowerLetter: return "lowerLetter";
    case NumberFormat::UpperLetter: return "upperLetter";
    case NumberFormat::LowerRoman: return "lowerRoman";
    case NumberFormat::UpperRoman: return "upperRoman";
    case NumberFormat::None: return "none";
    // ByLevel has no case of its own and ends here, so a form without a set format counts in
    // decimal.
    default: return "decimal";
  }
}

// The program's own numbering: the definitions of its levels, then its
// lists; in the file's numbering as read where there is one.
std::string numbering(const PackageWriteState& package, const Document& d) {
  const std::map<std::uint32_t, std::map<std::uint8_t, ListForm>>& forms = package.list_forms;
  // The kept numbering comes in three pieces. The program's level definitions go between the first
  // and the second, its lists between the second and the third, because the schema wants every
  // abstractNum before the first num.
  const auto* kept = d.package && d.package->numbering ? &*d.package->numbering : nullptr;
  const std::uint32_t a = package.abstract_base;
  std::string s;
  if (kept) {
    s = (*kept)[0];
  } else {
    s = kDeclaration;
    s += fmt::format(R"(<w:numbering xmlns:w="{}">)", kMainNs);
  }
  // The file may bind another prefix, or none, to the main namespace.
  const std::string ns = kept ? fmt::format(R"( xmlns:w="{}")", kMainNs) : std::string();
  static constexpr std::string_view kFormats[] = {"decimal", "lowerLetter", "lowerRoman"};
  // Two definitions are written: number a holds the bullets and a + 1 the numbers. The lists below
  // choose between them by these ids.
  for (int abstract = 0; abstract < 2; ++abstract) {
    s += fmt::format(R"(<w:abstractNum{} w:abstractNumId="{}"><w:multiLevelType w:val="hybridMultilevel"/>)", ns,
                     a + static_cast<std::uint32_t>(abstract));
    // Nine levels are what the format allows. For k = 4 in the numbered definition the format is
    // kFormats[1], lowerLetter, the text is "%5." and the indent is 720 * 5 = 3600 twips.
    for (int k = 0; k < 9; ++k) {
      const bool bullets = abstract == 0;
      s += fmt::format(
          R"(<w:lvl w:ilvl="{}"><w:start w:val="1"/><w:numFmt w:val="{}"/><w:lvlText w:val="{}"/><w:lvlJc w:val="left"/>)"
          R"(<w:pPr><w:ind w:left="{}" w:hanging="360"/></w:pPr>{}</w:lvl>)",
          k, bullets ? std::string_view("bullet") : kFormats[k % 3],
          bullets ? std::string(program_bullet(std::uint8_t(k))) : fmt::format("%{}.", k + 1), 720 * (k + 1),
          bullets ? R"(<w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:hint="default"/></w:rPr>)" : "");
    }
    s += "</w:abstractNum>";
  }
  if (kept) s += (*kept)[1];
  // One plain bullet list is declared even when nothing uses it. Its id, num_base + 1, must not
  // turn up among the list instances, or it would be declared twice.
  s += fmt::format(R"(<w:num{} w:numId="{}"><w:abstractNumId w:val="{}"/></w:num>)", ns, package.num_base + 1, a);
  for (auto n : package.list_instances) {
    const bool bullets = package.bullet_lists.contains(n);
    s += fmt::format(R"(<w:num{} w:numId="{}"><w:abstractNumId w:val="{}"/>)", ns, n, a + (bullets ? 0 : 1));
    auto it = forms.find(n);
    // Tells whether level 0 needs no restart any more. Bullets do not count, so their lists start
    // out as done.
    bool first_done = bullets;
    if (it != forms.end()) {
      for (const auto& [level, form] : it->second) {
        if (form.bullet) {
          // The level's own text in its own font, as the file had them.
          const std::string font = escape_xml_text(form.font.str());
          s += fmt::format(
              R"(<w:lvlOverride w:ilvl="{0}"><w:lvl w:ilvl="{0}"><w:start w:val="1"/><w:numFmt w:val="bullet"/>)"
              R"(<w:lvlText w:val="{1}"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="{2}" w:hanging="360"/></w:pPr>{3})"
              R"(</w:lvl></w:lvlOverride>)",
              level, escape_xml_text(form.pattern.str()), 720 * (level + 1),
              font.empty() ? std::string()
                           : fmt::format(R"(<w:rPr><w:rFonts w:ascii="{0}" w:hAnsi="{0}" w:eastAsia="{0}" w:cs="{0}" )"
                                         R"(w:hint="default"/></w:rPr>)",
                                         font));
          continue;
        }
        // With no pattern, the level shows its own number and a point: level 1, the second one,
        // gives "%2.".
        const std::string text = form.pattern.str().empty() ? fmt::format("%{}.", level + 1) : form.pattern.str();
        // Level 0 gets its start twice, as startOverride and in the level itself, while deeper
        // levels carry it in the level alone. The startOverride has to stand before the level
        // inside lvlOverride.
        s += fmt::format(
            R"(<w:lvlOverride w:ilvl="{0}">{1}<w:lvl w:ilvl="{0}"><w:start w:val="{5}"/><w:numFmt w:val="{2}"/>)"
            R"(<w:lvlText w:val="{3}"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="{4}" w:hanging="360"/></w:pPr></w:lvl></w:lvlOverride>)",
            level, level == 0 ? fmt::format(R"(<w:startOverride w:val="{}"/>)", form.start) : std::string(),
            format_name(form.format), escape_xml_text(text), 720 * (level + 1), form.start);
        first_done = first_done || level == 0;
      }
    }
    // Numbered lists share one definition, and without an override Word would count on from the
    // list before. A list whose forms already cover level 0 is passed over, as a second override
    // of the same level would clash with the first.
    if (!first_done) s += R"(<w:lvlOverride w:ilvl="0"><w:startOverride w:val="1"/></w:lvlOverride>)";
    s += "</w:num>";
  }
  return s + (kept ? (*kept)[2] : std::string("</w:numbering>"));
}

// A fmt template with one placeholder, the text, which must come in escaped because it sits in a
// quoted attribute. Any other brace added here would have to be doubled. With fitshape the text is
// stretched to the shape's 440 by 110 points, so the font size of 1pt is not the size seen.
constexpr std::string_view kTextWatermark =
    R"(<w:r><w:pict><v:shapetype id="_x0000_t136" coordsize="21600,21600" o:spt="136" adj="10800" path="m@7,l@8,m@5,21600l@6,21600e">)"
    R"(<v:formulas><v:f eqn="sum #0 0 10800"/><v:f eqn="prod #0 2 1"/><v:f eqn="sum 21600 0 @1"/><v:f eqn="sum 0 0 @2"/>)"
    R"(<v:f eqn="sum 21600 0 @3"/><v:f eqn="if @0 @3 0"/><v:f eqn="if @0 21600 @1"/><v:f eqn="if @0 0 @2"/>)"
    R"(<v:f eqn="if @0 @4 21600"/><v:f eqn="mid @5 @6"/><v:f eqn="mid @8 @5"/><v:f eqn="mid @7 @8"/><v:f eqn="mid @6 @7"/>)"
    R"(<v:f eqn="sum @6 0 @5"/></v:formulas><v:path textpathok="t" o:connecttype="custom" o:connectlocs="@9,0;@10,10800;@11,21600;@12,10800" )"
    R"(o:connectangles="270,180,90,0"/><v:textpath on="t" fitshape="t"/><o:lock v:ext="edit" text="t" shapetype="t"/></v:shapetype>)"
    R"(<v:shape id="PowerPlusWaterMarkObject" o:spid="_x0000_s2049" type="#_x0000_t136" style="position:absolute;margin-left:0;margin-top:0;)"
    R"(width:440pt;height:110pt;rotation:315;z-index:-251657216;mso-position-horizontal:center;mso-position-horizontal-relative:margin;)"
    R"(mso-position-vertical:center;mso-position-vertical-relative:margin" o:allowincell="f" fillcolor="silver" stroked="f">)"
    R"(<v:fill opacity=".5"/><v:textpath style="font-family:&quot;Arial&quot;;font-size:1pt" string="{}"/></v:shape></w:pict></w:r>)";

// The placeholders are, in order, the width and height in points, the relationship id of the
// image, and further attributes for imagedata, which may be empty.
constexpr std::string_view kPictureWatermark =
    R"(<w:r><w:pict><v:shapetype id="_x0000_t75" coordsize="21600,21600" o:spt="75" o:preferrelative="t" path="m@4@5l@4@11@9@11@9@5xe" )"
    R"(filled="f" stroked="f"><v:stroke joinstyle="miter"/><v:formulas><v:f eqn="if lineDrawn pixelLineWidth 0"/><v:f eqn="sum @0 1 0"/>)"
    R"(<v:f eqn="sum 0 0 @1"/><v:f eqn="prod @2 1 2"/><v:f eqn="prod @3 21600 pixelWidth"/><v:f eqn="prod @3 21600 pixelHeight"/>)"
    R"(<v:f eqn="sum @0 0 1"/><v:f eqn="prod @6 1 2"/><v:f eqn="prod @7 21600 pixelWidth"/><v:f eqn="sum @8 21600 0"/>)"
    R"(<v:f eqn="prod @7 21600 pixelHeight"/><v:f eqn="sum @10 21600 0"/></v:formulas><v:path o:extrusionok="f" gradientshapeok="t" o:connecttype="rect"/>)"
    R"(<o:lock v:ext="edit" aspectratio="t"/></v:shapetype><v:shape id="WordPictureWatermark1" o:spid="_x0000_s2050" type="#_x0000_t75" )"
    R"(style="position:absolute;margin-left:0;margin-top:0;width:{}pt;height:{}pt;z-index:-251656192;mso-position-horizontal:center;)"
    R"(mso-position-horizontal-relative:margin;mso-position-vertical:center;mso-position-vertical-relative:margin" o:allowincell="f">)"
    R"(<v:imagedata r:id="{}" o:title=""{}/></v:shape></w:pict></w:r>)";

// One digit after the point, ties to even (the C library rounds the exact value).
std::string one_decimal(float v) {
  // The largest float has 39 digits before the point, so 64 characters are enough. Infinity and
  // NaN become 0.0, since their names would be no valid length in the style.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", std::isfinite(v) ? static_cast<double>(v) : 0.0);
  return buf;
}

bool writes_header(const Document& d);

struct HeaderFooterPart {
  std::string xml;
  std::string rels;
};

// Gives nothing when the part is not needed, and the caller then leaves out its relationship,
// content type and entries too.
std::optional<HeaderFooterPart> write_header_footer(PackageWriteState& package, const Document& d, bool header) {
  const ParagraphList& list = header ? d.header : d.footer;
  if (header ? !writes_header(d) : list.empty()) return std::nullopt;
  // A fresh context for each part, because relationship ids count per part, while the shared
  // package state carries on from the body.
  DocxWriteContext ctx(package, d);
  // A header may be wanted for its watermark alone. The empty paragraph then gives the watermark a
  // place to go.
  const ParagraphList paragraphs = list.empty() ? ParagraphList{Paragraph::empty()} : list;
  std::string body = write_blocks(ctx, paragraphs);
  if (header) {
    // The watermark rides in the header's first paragraph.
    std::string extra;
    if (d.watermark_text) extra += fmt::format(kTextWatermark, escape_xml_text(*d.watermark_text));
    if (d.watermark_picture && d.watermark_picture->picture) {
      const auto& wm = *d.watermark_picture;
      // The result is used as the image's r:id, so this has to run before write_rels turns the
      // context's relationships into markup.
      const std::string rel = picture_part_name(ctx, wm.picture);
      extra += fmt::format(kPictureWatermark, one_decimal(wm.picture->width), one_decimal(wm.picture->height), rel,
                           wm.washout ? R"( gain="19661f" blacklevel="22938f")" : "");
    }
    // Inserted before the first closing paragraph tag, so the watermark's runs come after the
    // paragraph's own.
    if (const auto end = body.find("</w:p>"); end != std::string::npos) body.insert(end, extra);
  }
  const std::string_view root = header ? "hdr" : "ftr";
  HeaderFooterPart part;
  // The kept root attributes follow the program's namespaces and must not repeat one of them,
  // since an XML element cannot carry the same attribute twice.
  part.xml = fmt::format("{}<w:{} {}{}>{}</w:{}>", kDeclaration, root, kNamespaces,
                         d.package ? d.package->root_attributes : std::string(), body, root);
  std::span<const FilePackage::Relationship> kept;
  if (d.package) kept = header ? d.package->header_relationships : d.package->footer_relationships;
  part.rels = write_rels({}, ctx.relationships, kept);
  return part;
}

// Also decides whether the main document part refers to a header, so the reference and the part
// come and go together. A picture watermark without a picture does not count.
bool writes_header(const Document& d) {
  return !d.header.empty() || d.watermark_text || (d.watermark_picture && d.watermark_picture->picture);
}

}  // namespace

std::string format_utc(std::int64_t secs) {
  using namespace std::chrono;
  if (secs < 0) secs = 0;
  const sys_seconds t{seconds(secs)};
  // Splits the time into whole days and the rest: 86461 seconds are day 1 and 61 seconds, giving
  // 1970-01-02T00:01:01Z.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                     hms.minutes().count(), hms.seconds().count());
}

}  // namespace docx

// Gives the bytes of the whole zip in a string, or the message of the first failure. The order of
// the steps matters: stories first, then the parts made from what the stories gathered.
std::expected<std::string, std::string> write_docx(const Document& doc) {
  using namespace docx;
  PackageWriteState package;
  package.taken_ids = kept_relationship_ids(doc);
  // Moves the program's ids past the file's: with numbering_abstracts 7 its definitions are 8 and
  // 9, and with numbering_lists 4 its plain bullet list is 6. Without kept numbering both bases
  // stay 0.
  if (doc.package && doc.package->numbering) {
    package.abstract_base = doc.package->numbering_abstracts + 1;
    package.num_base = doc.package->numbering_lists + 1;
  }
  DocxWriteContext main(package, doc);
  main.main_part = true;
  // Body, header and footer draw their numbering instances and drawing ids
  // from the same counters, so every instance is declared and no id repeats.
  const std::string document = write_document_part(main, writes_header(doc), !doc.footer.empty());
  auto header = write_header_footer(package, doc, true);
  auto footer = write_header_footer(package, doc, false);

  std::vector<Fixed> fixed = {{"rIdStyles", "styles", "styles.xml"},
                              {"rIdNumbering", "numbering", "numbering.xml"},
                              {"rIdSettings", "settings", "settings.xml"}};
  // Used three times below, for the relationship, the content type and the entry, which must
  // agree.
  const bool theme = doc.file_styles && doc.file_styles->theme;
  if (theme) fixed.push_back({"rIdTheme", "theme", "theme/theme1.xml"});
  if (header) fixed.push_back({"rId-header", "header", "header1.xml"});
  if (footer) fixed.push_back({"rId-footer", "footer", "footer1.xml"});

  // Names can repeat in the list, and each may become just one zip entry. Sorting comes first
  // because unique drops only neighbours that are equal; it also puts the entries in order of
  // name.
  auto media = package.media;
  std::sort(media.begin(), media.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  media.erase(std::unique(media.begin(), media.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              media.end());

  const std::string now = format_utc(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
  platform::zip::Writer zip;
  std::optional<std::string> error;
  // Keeps the first error and turns every later call into nothing, so the calls below need no
  // check of their own and the error is looked at once, at the end.
  auto add = [&](std::string_view name, std::string_view text) {
    if (error) return;
    if (auto r = zip.add(name, text); !r) error = r.error().message;
  };
  add("[Content_Types].xml", content_types(doc, header.has_value(), footer.has_value(), theme));
  // The package's kept relationships (custom properties) under ids of their
  // own: nothing names them.
  std::string kept_package_rels;
  if (doc.package)
    for (std::size_t i = 0; i < doc.package->package_relationships.size(); ++i) {
      // Numbered from 1 with a prefix of their own, so they cannot meet rId1 to rId3 of the fixed
      // entries. The ids the file used are not carried over.
      const auto& k = doc.package->package_relationships[i];
      kept_package_rels += fmt::format(R"(<Relationship Id="rIdKept{}" Type="{}" Target="{}"/>)", i + 1,
                                       escape_xml_text(k.type), escape_xml_text(k.target));
    }
  add("_rels/.rels",
      fmt::format(R"({}<Relationships xmlns="{}"><Relationship Id="rId1" Type="{}/officeDocument" Target="word/document.xml"/>)"
                  R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
                  R"(<Relationship Id="rId3" Type="{}/extended-properties" Target="docProps/app.xml"/>{}</Relationships>)",
                  kDeclaration, kRelNs, kRelBase, kRelBase, kept_package_rels));
  add("docProps/core.xml", core_properties_part(doc, now));
  add("docProps/app.xml", extended_properties_part(doc));
  add("word/document.xml", document);
  add("word/_rels/document.xml.rels",
      write_rels(fixed, main.relationships,
                 doc.package ? std::span<const FilePackage::Relationship>(doc.package->document_relationships)
                             : std::span<const FilePackage::Relationship>()));
  add("word/styles.xml", styles(doc));
  // Has to come after body, header and footer are written, since each may have added list
  // instances that must be declared here.
  add("word/numbering.xml", numbering(package, doc));
  add("word/settings.xml", settings_part(doc));
  // Kept parts go in byte for byte under their own names, so none may bear the name of a part
  // written here.
  if (doc.package)
    for (const auto& part : doc.package->parts) add(part.name, part.bytes);
  if (theme) add("word/theme/theme1.xml", doc.file_styles->theme->str());
  if (header) {
    add("word/header1.xml", header->xml);
    add("word/_rels/header1.xml.rels", header->rels);
  }
  if (footer) {
    add("word/footer1.xml", footer->xml);
    add("word/_rels/footer1.xml.rels", footer->rels);
  }
  // Pictures are binary and go to the zip as a span of bytes, past the helper for text, so this
  // loop checks and sets the error itself.
  for (const auto& [name, picture] : media) {
    if (error) break;
    if (auto r = zip.add("word/" + name, std::span<const std::uint8_t>(picture->data)); !r) error = r.error().message;
  }
  if (error) return std::unexpected(*error);
  auto bytes = zip.finish();
  if (!bytes) return std::unexpected(bytes.error().message);
  // The string holds binary data with zero bytes in it, so its size counts and not a terminator.
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace vantrel_doc
