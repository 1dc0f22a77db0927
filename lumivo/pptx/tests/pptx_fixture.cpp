/*
 * Builds PowerPoint packages in memory for tests and holds two small helpers for import checks. A
 * package is a map from part name to text: basic_deck fills in the theme, master, layout and root
 * relationships, add_slide stores one slide with its relationships, and finish writes the
 * presentation part that lists the slides. name_part_types then declares content types, and
 * zipping the parts gives the bytes. The order matters, because finish and name_part_types both
 * work from the slide count reached so far. The XML is joined from plain strings without escaping,
 * so text passed in must already be valid XML.
 */
#include "pptx_fixture.hpp"

#include <gtest/gtest.h>

#include "shared/platform/zip.hpp"

namespace pptx_test {

// Returns an empty vector when the archive can't be finished, so a caller sees failure as zero
// bytes and not as an exception or error value. The results of the single add calls are dropped on
// purpose with the void casts.
std::vector<uint8_t> make_zip(const std::map<std::string, std::string>& parts) {
  platform::zip::Writer w;
  // [Content_Types].xml first, as packagers write it.
  if (auto it = parts.find("[Content_Types].xml"); it != parts.end()) (void)w.add(it->first, it->second);
  // The map yields names in byte order, where '[' sorts before '_' and lowercase letters but after
  // digits and capitals. The separate add above therefore matters for a part whose name starts
  // with a digit or capital. The test inside the loop keeps the content types from being added
  // twice.
  for (const auto& [name, text] : parts)
    if (name != "[Content_Types].xml") (void)w.add(name, text);
  auto bytes = w.finish();
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// Turns a list of relationships into a .rels part. Ids, types and targets go in verbatim, so an
// ampersand in a target must arrive as an entity, and ids must be unique within one list.
std::string rels_xml(const std::vector<Rel>& rels) {
  std::string s = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (const auto& r : rels) {
    std::string type = r.type;
    // A type without a slash is a short name and gets its namespace here: "slideLayout" becomes
    // the officeDocument relationship URI ending in /slideLayout. Core properties are the
    // exception, since their type belongs to the package namespace. A type that contains a slash
    // is taken as a full URI and left alone.
    if (type.find('/') == std::string::npos) {
      type = (type == "core-properties" ? "http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                                        : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/") +
             type;
    }
    s += "<Relationship Id=\"" + r.id + "\" Type=\"" + type + "\" Target=\"" + r.target + "\"";
    // An external target is a URI outside the package; without this attribute a reader would
    // resolve it as a part name.
    if (r.external) s += " TargetMode=\"External\"";
    s += "/>";
  }
  return s + "</Relationships>";
}

// Wraps shape XML into a whole slide part. The shapes land inside the shape tree, while extra
// follows the closed cSld, the place for siblings such as a transition or timing. root_attrs goes
// on the root element, which is where a test can bind further namespace prefixes.
std::string slide_xml(std::string_view shapes, std::string_view extra, std::string_view root_attrs) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:sld ";
  s += kNs;
  s += " ";
  s += root_attrs;
  // The shape tree's own group takes id 1, so shapes passed in should number from 2 to keep ids
  // unique on the slide.
  s += "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
       "<p:grpSpPr/>";
  s += shapes;
  s += "</p:spTree></p:cSld>";
  s += extra;
  return s + "</p:sld>";
}

// Converts points to EMU, 12700 to the point, and drops any fraction: 50 pt gives 635000. The cast
// also keeps std::to_string from printing decimals, which the coordinate attributes don't take.
static std::string emu(double pt) { return std::to_string(static_cast<long long>(pt * 12700)); }

// Position and size are in points. paras is raw XML and should hold at least one a:p, because the
// schema requires a paragraph in a text body. For example, x 50, y 120, w 400, h 60 become 635000,
// 1524000, 5080000 and 762000.
std::string text_box(int id, std::string_view name, std::string_view paras, double x, double y, double w, double h) {
  std::string s = "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + std::string(name) +
                  "\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + emu(x) +
                  "\" y=\"" + emu(y) + "\"/><a:ext cx=\"" + emu(w) + "\" cy=\"" + emu(h) +
                  "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/>"
                  "<a:lstStyle/>";
  s += paras;
  return s + "</p:txBody></p:sp>";
}

namespace {

// Style references pick entries from the format lists by position, counting from 1, and phClr
// stands for the colour the reference itself supplies. So fillRef idx 2 with accent2 gives ED7D31
// with a 50000 tint, and lnRef idx 2 gives the 12700 wide dashed line. Reordering these entries
// changes what the styled shapes in kept_as_read_deck look like. The literal must begin right at
// the XML declaration, since nothing may precede it in a part.
const char* kTheme = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Test"><a:themeElements>
<a:clrScheme name="Test"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>
<a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2><a:accent1><a:srgbClr val="4472C4"/></a:accent1>
<a:accent2><a:srgbClr val="ED7D31"/></a:accent2><a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4>
<a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6><a:hlink><a:srgbClr val="0563C1"/></a:hlink>
<a:folHlink><a:srgbClr val="954F72"/></a:folHlink></a:clrScheme>
<a:fontScheme name="Test"><a:majorFont><a:latin typeface="Calibri Light"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme>
<a:fmtScheme name="Test"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>
<a:solidFill><a:schemeClr val="phClr"><a:tint val="50000"/></a:schemeClr></a:solidFill>
<a:gradFill><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"/></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="50000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="5400000"/></a:gradFill></a:fillStyleLst>
<a:lnStyleLst><a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="dash"/></a:ln><a:ln w="19050"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst>
<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>
<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:srgbClr val="102030"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme>
</a:themeElements></a:theme>)";

// Supplies what the layout and slides inherit: placeholder frames, the colour map and the text
// styles. Background index 1001 means the first entry of the theme's background fills, and its bg1
// goes through the colour map to lt1, which is white. Text sizes are in hundredths of a point, so
// 4400 is 44 pt. kept_as_read_deck edits this text by searching for exact substrings, so a change
// in spelling or order here has to be carried over there.
std::string master_xml() {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:sldMaster ";
  s += kNs;
  s += R"(><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg><p:spTree>
<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>
<p:sp><p:nvSpPr><p:cNvPr id="2" name="Title Placeholder 1"/><p:cNvSpPr/><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr>
<p:spPr><a:xfrm><a:off x="635000" y="508000"/><a:ext cx="8001000" cy="1270000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr>
<p:txBody><a:bodyPr anchor="ctr"/><a:lstStyle/><a:p><a:r><a:t>Title</a:t></a:r></a:p></p:txBody></p:sp>
<p:sp><p:nvSpPr><p:cNvPr id="3" name="Text Placeholder 2"/><p:cNvSpPr/><p:nvPr><p:ph type="body" idx="1"/></p:nvPr></p:nvSpPr>
<p:spPr><a:xfrm><a:off x="635000" y="2032000"/><a:ext cx="8001000" cy="4445000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr>
<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Body</a:t></a:r></a:p></p:txBody></p:sp>
</p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>
<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>
<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz="4400"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin typeface="+mj-lt"/></a:defRPr></a:lvl1pPr></p:titleStyle>
<p:bodyStyle><a:lvl1pPr marL="228600" indent="-228600"><a:buFont typeface="Arial"/><a:buChar char="&#8226;"/><a:defRPr sz="2800"><a:latin typeface="+mn-lt"/></a:defRPr></a:lvl1pPr>
<a:lvl2pPr marL="685800" indent="-228600"><a:buChar char="&#8211;"/><a:defRPr sz="2400"/></a:lvl2pPr></p:bodyStyle>
<p:otherStyle><a:defPPr><a:defRPr lang="de-DE"/></a:defPPr></p:otherStyle></p:txStyles></p:sldMaster>)";
  return s;
}

// Both placeholders have an empty spPr and so take their frames from the master. The title comes
// first, and kept_as_read_deck counts on that when it replaces the first empty spPr.
std::string layout_xml() {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:sldLayout ";
  s += kNs;
  s += R"( type="obj" preserve="1"><p:cSld name="Title and Content"><p:spTree>
<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>
<p:sp><p:nvSpPr><p:cNvPr id="2" name="Title 1"/><p:cNvSpPr/><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr><p:spPr/>
<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="de-DE"/><a:t>Click to edit</a:t></a:r></a:p></p:txBody></p:sp>
<p:sp><p:nvSpPr><p:cNvPr id="3" name="Content Placeholder 2"/><p:cNvSpPr/><p:nvPr><p:ph idx="1"/></p:nvPr></p:nvSpPr><p:spPr/>
<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Text</a:t></a:r></a:p></p:txBody></p:sp>
</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>)";
  return s;
}

}  // namespace

// Stores the slide under the next number, counting from 1, and ties it to the single layout. rId1
// is taken by that layout, so extra_rels must use other ids; the slide XML refers to them by those
// ids. Call it before finish, as a slide added later would be stored but not listed in the
// presentation.
void Deck::add_slide(std::string_view xml, std::vector<Rel> extra_rels) {
  ++slides;
  std::string n = std::to_string(slides);
  parts["ppt/slides/slide" + n + ".xml"] = std::string(xml);
  std::vector<Rel> rels{{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}};
  for (auto& r : extra_rels) rels.push_back(r);
  parts["ppt/slides/_rels/slide" + n + ".xml.rels"] = rels_xml(rels);
}

// Writes the presentation part and its relationships from the slide count and the two extra
// fields, so set those fields first. The extra argument lands after notesSz, as the last children
// of the root. A repeated call overwrites both parts instead of adding to them.
void Deck::finish(std::string_view extra) {
  std::string p = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:presentation ";
  p += kNs;
  p += R"(><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>)";
  std::vector<Rel> rels{{"rId1", "slideMaster", "slideMasters/slideMaster1.xml"},
                        {"rId2", "theme", "theme/theme1.xml"}};
  // Slide 1 gets id 256, the lowest the format allows, and rId101; slide 2 gets 257 and rId102.
  // Starting at 101 leaves the ids from rId3 to rId100 free for presentation_rels_extra.
  for (int i = 1; i <= slides; ++i) {
    std::string rid = "rId" + std::to_string(100 + i);
    p += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"" + rid + "\"/>";
    rels.push_back({rid, "slide", "slides/slide" + std::to_string(i) + ".xml"});
  }
  // Goes in raw after the regular entries and still inside the slide list, so a test can add
  // entries that have no slide behind them.
  p += sld_id_list_extra;
  p += R"(</p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/>)";
  p += extra;
  p += "</p:presentation>";
  for (auto& r : presentation_rels_extra) rels.push_back(r);
  parts["ppt/presentation.xml"] = p;
  parts["ppt/_rels/presentation.xml.rels"] = rels_xml(rels);
}

// Returns a deck without slides and without a presentation part, although the root relationships
// already name ppt/presentation.xml. The caller has to run add_slide as needed and then finish.
// The core properties named here are likewise absent until the caller or name_part_types adds
// them. Until name_part_types runs, slides, layout, master and theme fall under the plain
// application/xml default.
Deck basic_deck() {
  Deck d;
  d.parts["[Content_Types].xml"] =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
      R"(<Default Extension="mp4" ContentType="video/mp4"/>)"
      R"(<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>)"
      R"(</Types>)";
  d.parts["_rels/.rels"] = rels_xml({{"rId1", "officeDocument", "ppt/presentation.xml"},
                                     {"rId2", "core-properties", "docProps/core.xml"}});
  d.parts["ppt/theme/theme1.xml"] = kTheme;
  d.parts["ppt/slideMasters/slideMaster1.xml"] = master_xml();
  d.parts["ppt/slideMasters/_rels/slideMaster1.xml.rels"] =
      rels_xml({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}, {"rId2", "theme", "../theme/theme1.xml"}});
  d.parts["ppt/slideLayouts/slideLayout1.xml"] = layout_xml();
  d.parts["ppt/slideLayouts/_rels/slideLayout1.xml.rels"] =
      rels_xml({{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}});
  return d;
}

// Builds one slide whose look comes largely from style references and inheritance, with text that
// partly names no language. The base parts are patched by substring, which works as long as the
// searched text matches what master_xml and layout_xml write.
std::vector<uint8_t> kept_as_read_deck() {
  Deck d = basic_deck();
  // Nothing in the styles names a language.
  std::string& master = d.parts["ppt/slideMasters/slideMaster1.xml"];
  // 24 is the length of the searched element. This is the one place in the master that names a
  // language, so afterwards a run without lang has nothing to inherit it from.
  master.replace(master.find(R"(<a:defRPr lang="de-DE"/>)"), 24, "<a:defRPr/>");
  // The master's title has neither fill nor outline of its own.
  const std::string_view rect = R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)";
  // The search stops at the first rectangle, which is the title's, so the body placeholder stays
  // as it was. Fill and line go right after the geometry, the order the schema asks for.
  master.insert(master.find(rect) + rect.size(), "<a:noFill/><a:ln><a:noFill/></a:ln>");
  const std::string style =
      R"(<p:style><a:lnRef idx="2"><a:schemeClr val="accent1"><a:shade val="50000"/></a:schemeClr></a:lnRef>)"
      R"(<a:fillRef idx="2"><a:schemeClr val="accent2"/></a:fillRef><a:effectRef idx="0"><a:schemeClr val="accent1"/>)"
      R"(</a:effectRef><a:fontRef idx="minor"><a:schemeClr val="lt1"/></a:fontRef></p:style>)";
  std::string& layout = d.parts["ppt/slideLayouts/slideLayout1.xml"];
  // The first empty spPr is the layout title's, and 9 is its length. The title gets a full-width
  // frame 80 pt high, and the style element follows spPr as the schema requires. The content
  // placeholder keeps its empty one.
  layout.replace(layout.find("<p:spPr/>"), 9,
                 R"(<p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="9144000" cy="1016000"/></a:xfrm>)"
                 R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr>)" + style);
  // 12 is the length of the searched element, so the bar becomes the first shape in the tree and
  // is drawn beneath the placeholders. It ends at the slide's lower edge: 6350000 plus 508000 is
  // 6858000.
  layout.insert(layout.find("<p:grpSpPr/>") + 12,
                R"(<p:sp><p:nvSpPr><p:cNvPr id="9" name="Leiste"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>)"
                R"(<a:off x="0" y="6350000"/><a:ext cx="9144000" cy="508000"/></a:xfrm><a:prstGeom prst="rect">)"
                R"(<a:avLst/></a:prstGeom></p:spPr>)" + style + "</p:sp>");
  // The slide's title has a frame of its own and its own style (the first
  // accent through the theme's first fill style and first line).
  const std::string title =
      R"(<p:sp><p:nvSpPr><p:cNvPr id="2" name="Titel 1"/><p:cNvSpPr/><p:nvPr><p:ph type="title"/></p:nvPr>)"
      R"(</p:nvSpPr><p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="9144000" cy="1016000"/></a:xfrm></p:spPr>)"
      R"(<p:style><a:lnRef idx="1"><a:schemeClr val="accent1"><a:shade val="50000"/></a:schemeClr></a:lnRef>)"
      R"(<a:fillRef idx="1"><a:schemeClr val="accent1"/></a:fillRef><a:effectRef idx="0"><a:schemeClr val="accent1"/>)"
      R"(</a:effectRef><a:fontRef idx="minor"><a:schemeClr val="lt1"/></a:fontRef></p:style>)"
      R"(<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr/><a:t>Ohne Sprache</a:t></a:r>)"
      R"(</a:p></p:txBody></p:sp>)";
  // One paragraph mixes a run without a language, runs in en-GB and two fields. The fields carry
  // stored text, "3/5/2024" and "1", next to their type. The closing endParaRPr is present but has
  // no attributes.
  const std::string paras =
      R"(<a:p><a:r><a:rPr b="1"/><a:t>untagged</a:t></a:r><a:r><a:rPr lang="en-GB"/><a:t> colour </a:t></a:r>)"
      R"(<a:fld id="{5D0B2A61-0C7E-4F3B-9E0A-6A3B1C2D4E5F}" type="datetime1"><a:rPr lang="en-US"/>)"
      R"(<a:t>3/5/2024</a:t></a:fld><a:r><a:rPr lang="en-GB"/><a:t> page </a:t></a:r>)"
      R"(<a:fld id="{5D0B2A61-0C7E-4F3B-9E0A-6A3B1C2D4E60}" type="slidenum"><a:rPr lang="en-GB"/><a:t>1</a:t></a:fld>)"
      R"(<a:endParaRPr/></a:p>)";
  const std::string shape =
      R"(<p:sp><p:nvSpPr><p:cNvPr id="5" name="Knopf"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>)"
      R"(<a:off x="1270000" y="3810000"/><a:ext cx="2540000" cy="1270000"/></a:xfrm><a:prstGeom prst="roundRect">)"
      R"(<a:avLst/></a:prstGeom></p:spPr>)" + style +
      R"(<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Stil</a:t></a:r></a:p></p:txBody></p:sp>)";
  // The first row spans both columns, yet it still holds two cells: the second is marked hMerge
  // and only fills the grid position. The frame agrees with the grid, two columns of 1270000
  // making 2540000 and two rows of 381000 making 762000.
  const std::string table =
      R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="6" name="Tabelle"/><p:cNvGraphicFramePr/><p:nvPr/>)"
      R"(</p:nvGraphicFramePr><p:xfrm><a:off x="5080000" y="3810000"/><a:ext cx="2540000" cy="762000"/></p:xfrm>)"
      R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl><a:tblPr/>)"
      R"(<a:tblGrid><a:gridCol w="1270000"/><a:gridCol w="1270000"/></a:tblGrid><a:tr h="381000">)"
      R"(<a:tc gridSpan="2"><a:txBody><a:bodyPr/><a:p><a:r><a:rPr lang="en-US"/><a:t>merged</a:t></a:r></a:p>)"
      R"(</a:txBody><a:tcPr/></a:tc><a:tc hMerge="1"><a:txBody><a:bodyPr/><a:p><a:endParaRPr lang="en-US"/>)"
      R"(</a:p></a:txBody><a:tcPr/></a:tc></a:tr><a:tr h="381000"><a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:rPr/>)"
      R"(<a:t>cell</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc><a:tc><a:txBody><a:bodyPr/><a:p>)"
      R"(<a:endParaRPr lang="en-US"/></a:p></a:txBody><a:tcPr/></a:tc></a:tr></a:tbl></a:graphicData></a:graphic>)"
      R"(</p:graphicFrame>)";
  // The ids 2, 3, 5 and 6 stay distinct from each other and from the tree's own id 1. The title
  // comes first and the table last, so the table is topmost.
  d.add_slide(slide_xml(title + text_box(3, "Text", paras, 50, 120, 400, 60) + shape + table));
  d.finish();
  // The core properties of a deck as others write them.
  d.parts["docProps/core.xml"] =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><cp:coreProperties )"
      R"(xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
      R"(xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>Anna</dc:creator></cp:coreProperties>)";
  // Runs after the core properties are stored, because it would otherwise put in its own default
  // with a title. It also needs the slide count to be final.
  name_part_types(d);
  return d.zip();
}

// Adds one content type override for each slide and for the shared parts, so that they no longer
// fall under the xml default. Call it once, after the last add_slide: each call inserts the whole
// set again, and a slide added later would get no override. Override names start with a slash,
// while the keys of the parts map don't.
void name_part_types(Deck& d) {
  std::string& types = d.parts["[Content_Types].xml"];
  const auto pml = [](std::string_view kind) {
    return "application/vnd.openxmlformats-officedocument.presentationml." + std::string(kind) + "+xml";
  };
  std::string overrides;
  for (int i = 1; i <= d.slides; ++i)
    overrides += R"(<Override PartName="/ppt/slides/slide)" + std::to_string(i) + R"(.xml" ContentType=")" +
                 pml("slide") + R"("/>)";
  overrides += R"(<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType=")" + pml("slideLayout") +
               R"("/>)" + R"(<Override PartName="/ppt/slideMasters/slideMaster1.xml" )" + R"(ContentType=")" +
               pml("slideMaster") + R"("/>)" + R"(<Override PartName="/ppt/theme/theme1.xml" )"
               R"(ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>)";
  // Declared just when the deck has the part, since an override should not name a part that isn't
  // in the package.
  if (d.parts.contains("ppt/tableStyles.xml"))
    overrides += R"(<Override PartName="/ppt/tableStyles.xml" ContentType=")" + pml("tableStyles") + R"("/>)";
  // The package's relationships name the core properties: LibreOffice opens
  // no package without them.
  if (!d.parts.contains("docProps/core.xml"))
    d.parts["docProps/core.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><cp:coreProperties )"
        R"(xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
        R"(xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Test</dc:title></cp:coreProperties>)";
  overrides += R"(<Override PartName="/docProps/core.xml" )"
               R"(ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)";
  // The overrides go in before the closing tag, so the content types part must already be there in
  // full, as basic_deck leaves it.
  types.insert(types.find("</Types>"), overrides);
}

// Builds a deck whose table takes its look from a style defined in the package itself. The same id
// has to appear in the style definition and in the table's tableStyleId, which is why both are
// filled from one constant.
std::vector<uint8_t> defined_table_style_deck() {
  Deck d = basic_deck();
  const std::string id = "{8A107856-5554-42FB-B03E-39F5DBC370BA}";
  // Percentages are written in thousandths, so 20 becomes 20000.
  const auto tint = [](int percent) {
    return R"(<a:solidFill><a:schemeClr val="accent3"><a:tint val=")" + std::to_string(percent * 1000) +
           R"("/></a:schemeClr></a:solidFill>)";
  };
  // All six sides, the inner ones included, get the same 1 pt line in accent3.
  std::string grid;
  for (const char* side : {"left", "right", "top", "bottom", "insideH", "insideV"})
    grid += std::string("<a:") + side + R"(><a:ln w="12700" cmpd="sng"><a:solidFill><a:schemeClr val="accent3"/>)" +
            "</a:solidFill></a:ln></a:" + side + ">";
  // With firstRow and bandRow set on the table, the header row is bold with the 20 percent tint.
  // Banding starts below it: the first body row takes band1H with 40 percent, and the second falls
  // back to wholeTbl with 20. The bold firstCol is defined too, but the table doesn't switch it
  // on.
  const std::string style =
      R"(<a:tblStyle styleId=")" + id + R"(" styleName="Medium Style 4 - Accent 3"><a:wholeTbl><a:tcTxStyle>)"
      R"(<a:fontRef idx="minor"><a:srgbClr val="000000"/></a:fontRef><a:schemeClr val="dk1"/></a:tcTxStyle>)"
      R"(<a:tcStyle><a:tcBdr>)" + grid + "</a:tcBdr><a:fill>" + tint(20) + "</a:fill></a:tcStyle></a:wholeTbl>"
      "<a:band1H><a:tcStyle><a:tcBdr/><a:fill>" + tint(40) + "</a:fill></a:tcStyle></a:band1H>"
      R"(<a:firstCol><a:tcTxStyle b="on"/><a:tcStyle><a:tcBdr/></a:tcStyle></a:firstCol>)"
      R"(<a:firstRow><a:tcTxStyle b="on"/><a:tcStyle><a:tcBdr/><a:fill>)" + tint(20) +
      "</a:fill></a:tcStyle></a:firstRow></a:tblStyle>";
  d.parts["ppt/tableStyles.xml"] =
      std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
      R"(<a:tblStyleLst xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
      R"(def="{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}">)" + style + "</a:tblStyleLst>";
  // Has to be queued before finish, which copies these entries into the presentation's
  // relationships. rId90 collides neither with rId1 and rId2 nor with the slides' ids from rId101
  // on.
  d.presentation_rels_extra.push_back({"rId90", "tableStyles", "tableStyles.xml"});
  // Hides the function of the same name within this scope and works on whole points, so nothing is
  // rounded.
  const auto emu = [](int pt) { return std::to_string(pt * 12700); };
  std::string rows;
  // Three rows of 40 pt and two columns of 200 pt add up to the frame's 120 by 400 pt; change them
  // together. Row 0 holds "Kopf", the others "Zeile".
  for (int r = 0; r < 3; ++r) {
    rows += "<a:tr h=\"" + emu(40) + "\">";
    for (int c = 0; c < 2; ++c)
      rows += R"(<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="de-DE" sz="2400"/><a:t>)" +
              std::string(r == 0 ? "Kopf" : "Zeile") + "</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc>";
    rows += "</a:tr>";
  }
  d.add_slide(slide_xml(
      R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name="Tabelle"/><p:cNvGraphicFramePr/><p:nvPr/>)"
      R"(</p:nvGraphicFramePr><p:xfrm><a:off x=")" + emu(100) + R"(" y=")" + emu(100) + R"("/><a:ext cx=")" +
      emu(400) + R"(" cy=")" + emu(120) + R"("/></p:xfrm><a:graphic><a:graphicData )"
      R"(uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl><a:tblPr firstRow="1" bandRow="1">)"
      "<a:tableStyleId>" + id + R"(</a:tableStyleId></a:tblPr><a:tblGrid><a:gridCol w=")" + emu(200) +
      R"("/><a:gridCol w=")" + emu(200) + R"("/></a:tblGrid>)" + rows +
      "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>"));
  d.finish();
  name_part_types(d);
  return d.zip();
}

// A failed import is recorded as a test failure with the error's text, but the test keeps running
// with a default-constructed result. Checks that follow may then fail as well, so the first
// message is the one to read. ASSERT_TRUE can't be used here, as it needs a function that returns
// void.
lumivo_pptx::PptxImport import_ok(const std::vector<uint8_t>& bytes) {
  auto r = lumivo_pptx::import_pptx(bytes);
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().text());
  if (!r) return {};
  return std::move(*r);
}

// Returns the count of the first entry of that kind and doesn't add up repeated ones. A kind that
// isn't in the list gives 0, the same as an entry with count 0.
uint64_t lost_count(const lumivo_pptx::LostList& lost, lumivo_pptx::LostFeature kind) {
  for (const auto& [k, n] : lost)
    if (k == kind) return n;
  return 0;
}

}  // namespace pptx_test
