/*
 * Builds the parts that slides rest on: layouts, the single slide master and the theme.
 * write_pptx_layouts_and_master writes the layouts first, collects the relationship id each one
 * gets from the master's list, and passes these ids to pptx_master_xml. The master's text and
 * background name theme colours and fonts only indirectly, through the colour map, so
 * write_pptx_theme must supply the slots and style lists they point at. Apart from names, fonts,
 * colours, sizes and layout content, the XML is fixed text.
 */
#include "lumivo/pptx/write/master.hpp"

#include <algorithm>
#include <limits>

#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/fill.hpp"
#include "lumivo/pptx/write/shape.hpp"

namespace lumivo_pptx {

namespace {

// Maps the names used in content to theme slots: bg1 is the slot lt1 and tx1 is dk1. The master's
// background and text styles name bg1 and tx1, so a change here recolours everything that inherits
// from them.
constexpr std::string_view kColorMap =
    "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
    "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
    "folHlink=\"folHlink\"/>";

// The strings go into the XML unescaped, and `ph` is a whole run of attributes such as type and
// idx, so they have to be ready-made markup text. Position and size are in the deck's own unit.
struct MasterPlaceholder {
  int id;
  std::string_view name, ph, anchor, prompt;
  float x, y, cx, cy;
};

void append_master_placeholder(std::string& out, const MasterPlaceholder& p) {
  out += "<p:sp><p:nvSpPr><p:cNvPr";
  append_attr(out, "id", p.id);
  out += " name=\"";
  out += p.name;
  out += "\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph ";
  out += p.ph;
  out += "/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off";
  append_attr(out, "x", to_emu(p.x));
  append_attr(out, "y", to_emu(p.y));
  out += "/><a:ext";
  // Sizes are held at zero or more, as the format takes no negative extent; the offsets may be
  // negative.
  append_attr(out, "cx", std::max<int64_t>(0, to_emu(p.cx)));
  append_attr(out, "cy", std::max<int64_t>(0, to_emu(p.cy)));
  out += "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr vert=\"horz\" "
         "lIns=\"91440\" tIns=\"45720\" rIns=\"91440\" bIns=\"45720\" rtlCol=\"0\" anchor=\"";
  out += p.anchor;
  out += "\"><a:normAutofit/></a:bodyPr><a:lstStyle/><a:p><a:r><a:rPr lang=\"de-DE\"/><a:t>";
  out += p.prompt;
  out += "</a:t></a:r></a:p></p:txBody></p:sp>";
}

}  // namespace

// Makes sure there is at least one layout: a deck without any gets a single empty one on the
// theme's first light colour. Passing this result on keeps the master's layout list from being
// empty. The layouts are returned as copies, so the deck stays as it was.
std::vector<lumivo_model::Layout> written_layouts(const lumivo_model::Deck& deck) {
  if (!deck.layouts.empty()) return deck.layouts;
  lumivo_model::Layout blank;
  blank.id = std::numeric_limits<uint64_t>::max();
  blank.name = "Leer";
  blank.background = lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Lt1, 0, 255));
  return {blank};
}

// Writes one lvlNpPr element, with `level` from 1 to 9 forming both the opening and the closing
// tag. Margin and indent are in EMU, the size in hundredths of a point, so 1800 is 18 points.
// Spacing and bullet belong before defRPr; the schema does not allow them after it.
void append_level_style(std::string& out, int level, int64_t margin, int64_t indent, int size, bool body_extras) {
  out += "<a:lvl";
  append_int(out, level);
  out += "pPr";
  append_attr(out, "marL", margin);
  // Unsaid where it is none: LibreOffice drops the tab stops of every
  // paragraph whose levels name an indent.
  if (indent != 0) append_attr(out, "indent", indent);
  out += " algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"0\" hangingPunct=\"1\">";
  if (body_extras)
    out += "<a:lnSpc><a:spcPct val=\"90000\"/></a:lnSpc><a:spcBef><a:spcPts val=\"1000\"/></a:spcBef>"
           "<a:buFont typeface=\"Arial\"/><a:buChar char=\"\u2022\"/>";
  out += "<a:defRPr";
  append_attr(out, "sz", size);
  out += "><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/><a:ea "
         "typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/></a:defRPr></a:lvl";
  append_int(out, level);
  out += "pPr>";
}

std::string pptx_master_xml(float width, float height, const std::vector<std::string>& layout_rel_ids) {
  const float W = width, H = height;
  // The measures are drawn for a 960 by 540 slide and scaled to the real one, across by width and
  // down by height. At width 1280 the margin of 60 becomes 80 and the title is 1280 - 160 = 1120
  // wide.
  const float m = 60.0f * W / 960.0f;
  std::string out;
  out.reserve(8192);
  out += kXmlDeclaration;
  out += "<p:sldMaster ";
  out += kNamespaces;
  out += "><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg><p:spTree><p:nvGrpSpPr>"
         "<p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" "
         "y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm>"
         "</p:grpSpPr>";
  // Ids 2 and 3 follow the 1 already taken by the shape tree's own group; ids must differ within a
  // part.
  append_master_placeholder(out, {2, "Titelplatzhalter 1", "type=\"title\"", "b",
                                  "Titelmasterformat durch Klicken bearbeiten", m, 40.0f * H / 540.0f, W - 2 * m,
                                  84.0f * H / 540.0f});
  append_master_placeholder(out, {3, "Textplatzhalter 2", "type=\"body\" idx=\"1\"", "t",
                                  "Textformat des Masters durch Klicken bearbeiten", m, 150.0f * H / 540.0f,
                                  W - 2 * m, H - 200.0f * H / 540.0f});
  out += "</p:spTree></p:cSld>";
  out += kColorMap;
  out += "<p:sldLayoutIdLst>";
  for (size_t i = 0; i < layout_rel_ids.size(); ++i) {
    out += "<p:sldLayoutId";
    // Layout ids have to be 2147483648 or more, which does not fit a signed 32-bit int, hence the
    // int64_t. The first layout gets 2147483649. The list keeps the order of the layouts.
    append_attr(out, "id", int64_t{2147483648} + static_cast<int64_t>(i) + 1);
    out += " r:id=\"";
    out += layout_rel_ids[i];
    out += "\"/>";
  }
  out += "</p:sldLayoutIdLst><p:txStyles><p:titleStyle><a:lvl1pPr algn=\"l\" defTabSz=\"914400\" rtl=\"0\" "
         "eaLnBrk=\"1\" latinLnBrk=\"0\" hangingPunct=\"1\"><a:lnSpc><a:spcPct val=\"90000\"/></a:lnSpc><a:spcBef>"
         "<a:spcPct val=\"0\"/></a:spcBef><a:buNone/><a:defRPr sz=\"4400\"><a:solidFill><a:schemeClr "
         "val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mj-lt\"/><a:ea typeface=\"+mj-ea\"/><a:cs "
         "typeface=\"+mj-cs\"/></a:defRPr></a:lvl1pPr></p:titleStyle><p:bodyStyle>";
  // Sizes for the first three levels, 28, 24 and 20 points; the deeper ones stay at 18. In the
  // loop below the left margin grows by 457200 a level, from 228600 to 685800 and so on, and the
  // indent of -228600 hangs the bullet a quarter of an inch before the text.
  static constexpr int kBodySizes[] = {2800, 2400, 2000};
  for (int n = 1; n <= 9; ++n)
    append_level_style(out, n, 228600 + (n - 1) * 457200, -228600, n <= 3 ? kBodySizes[n - 1] : 1800, true);
  // The text styles name no language and no kerning: a run without them
  // keeps none.
  out += "</p:bodyStyle><p:otherStyle><a:defPPr><a:defRPr/></a:defPPr>";
  // The style for text outside title and body placeholders: no bullets, and the first level starts
  // at margin 0. The indent of 0 makes append_level_style leave that attribute out.
  for (int n = 1; n <= 9; ++n) append_level_style(out, n, (n - 1) * 457200, 0, 1800, false);
  out += "</p:otherStyle></p:txStyles></p:sldMaster>";
  return out;
}

void write_pptx_layouts_and_master(const lumivo_model::Deck& deck, const std::vector<lumivo_model::Layout>& layouts,
                                   PackageParts& parts) {
  // Filled during the loop and written only at the end, once it holds every layout and the theme.
  RelList master_rels;
  std::vector<std::string> layout_ids;
  for (size_t i = 0; i < layouts.size(); ++i) {
    const auto& layout = layouts[i];
    // A fresh writer for each layout, because relationship ids count within one part; sharing it
    // would mix the pictures of one layout into the list of the next.
    PartWriter w = new_part_writer(deck, parts, "\u2039#\u203A");
    // Every layout must point back to its master, whether or not it uses any pictures.
    add_rel(w.rels, "slideMaster", "../slideMasters/slideMaster1.xml");
    std::string out;
    out.reserve(4096);
    out += kXmlDeclaration;
    out += "<p:sldLayout ";
    out += kNamespaces;
    out += " preserve=\"1\"><p:cSld name=\"";
    pptx_escape_attr(layout.name, out);
    out += "\"><p:bg><p:bgPr>";
    // The background is written at full opacity, as a layout has no opacity of its own to fold in.
    // This call and the shape tree after it may add relationships to w.rels.
    write_pptx_fill(w, out, layout.background, 1.0f);
    out += "<a:effectLst/></p:bgPr></p:bg>";
    write_pptx_sp_tree(w, out, layout.shapes, true);
    out += "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
    std::string name = "ppt/slideLayouts/slideLayout";
    append_uint(name, i + 1);
    name += ".xml";
    add_package_part(parts, name, office_type("presentationml.slideLayout+xml"), std::move(out));
    // Has to wait until background and shapes are written, or pictures they registered would be
    // missing from the list and their embeds would lead nowhere.
    parts.add_file(rels_name_of(name), pptx_rels_xml(w.rels));
    // Cutting the first four characters removes "ppt/", so the target reads
    // ../slideLayouts/slideLayout1.xml, relative to the master's folder. The returned id goes into
    // the master's layout list.
    layout_ids.push_back(add_rel(master_rels, "slideLayout", "../" + name.substr(4)));
  }
  add_rel(master_rels, "theme", "../theme/theme1.xml");
  add_package_part(parts, "ppt/slideMasters/slideMaster1.xml", office_type("presentationml.slideMaster+xml"),
                   pptx_master_xml(deck.width, deck.height, layout_ids));
  parts.add_file("ppt/slideMasters/_rels/slideMaster1.xml.rels", pptx_rels_xml(master_rels));
}

// The theme's name, escaped once here, serves for the theme and for its colour, font and format
// schemes; an empty one is replaced by a fixed name.
std::string write_pptx_theme(const lumivo_model::Theme& theme) {
  std::string name = theme.name.empty() ? std::string("Lumivo") : std::string();
  if (!theme.name.empty()) pptx_escape_attr(theme.name, name);
  // Escapes the font name for use in an attribute and puts Arial in place of an empty one, so that
  // the Latin typeface is never left blank.
  auto font = [](const std::string& f) {
    std::string out;
    pptx_escape_attr(f, out);
    return out.empty() ? std::string("Arial") : out;
  };
  // Must stay in the order of theme.colors, since one index picks both the element name and the
  // colour; a swapped pair would exchange two theme colours in the exported file.
  static constexpr std::string_view kSlots[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                                "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
  const std::string S = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
  // A gradient from top to bottom (5400000 is 90 degrees) in which both stops start from the same
  // colour. phClr stands for whatever colour the referring style passes in; `a` and `b` are the
  // child elements that lighten or darken it at either end.
  auto G = [](std::string_view a, std::string_view b) {
    std::string g = "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\">";
    g += a;
    g += "</a:schemeClr></a:gs><a:gs pos=\"100000\"><a:schemeClr val=\"phClr\">";
    g += b;
    g += "</a:schemeClr></a:gs></a:gsLst><a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill>";
    return g;
  };
  // A solid outline in the referring style's colour, `w` in EMU: the three calls below give 0.5, 1
  // and 1.5 points.
  auto L = [](int w) {
    std::string l = "<a:ln";
    append_attr(l, "w", w);
    l += " cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:prstDash "
         "val=\"solid\"/><a:miter lim=\"800000\"/></a:ln>";
    return l;
  };

  std::string out;
  out.reserve(4096);
  out += kXmlDeclaration;
  out += "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"";
  out += name;
  out += "\"><a:themeElements><a:clrScheme name=\"";
  out += name;
  out += "\">";
  for (int i = 0; i < lumivo_model::kSlotCount; ++i) {
    const auto& c = theme.colors[static_cast<size_t>(i)];
    out += "<a:";
    out += kSlots[i];
    out += "><a:srgbClr val=\"";
    // Three bytes of two digits each make the six-digit value that srgbClr requires.
    for (uint8_t v : c) append_hex(out, v, 2);
    out += "\"/></a:";
    out += kSlots[i];
    out += '>';
  }
  out += "</a:clrScheme><a:fontScheme name=\"";
  out += name;
  out += "\"><a:majorFont><a:latin typeface=\"";
  out += font(theme.heading_font);
  out += "\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"";
  out += font(theme.body_font);
  out += "\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"";
  out += name;
  out += "\"><a:fillStyleLst>";
  // Each of the four style lists needs at least three entries, and a style picks one by its
  // position, so the order counts: plain fill first, then the two gradients.
  out += S;
  out += G("<a:lumMod val=\"110000\"/><a:tint val=\"67000\"/>", "<a:lumMod val=\"99000\"/><a:shade val=\"78000\"/>");
  out += G("<a:tint val=\"94000\"/>", "<a:shade val=\"80000\"/>");
  out += "</a:fillStyleLst><a:lnStyleLst>";
  out += L(6350);
  out += L(12700);
  out += L(19050);
  out += "</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/>"
         "</a:effectStyle><a:effectStyle><a:effectLst><a:outerShdw blurRad=\"57150\" dist=\"19050\" dir=\"5400000\" "
         "algn=\"ctr\" rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"63000\"/></a:srgbClr>"
         "</a:outerShdw></a:effectLst></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>";
  // The first background fill is what the master's bgRef index 1001 selects. Being the plain phClr
  // fill, it shows the bg1 named there unchanged; another entry in this place would alter the
  // background the master hands down.
  out += S;
  out += "<a:solidFill><a:schemeClr val=\"phClr\"><a:tint val=\"95000\"/></a:schemeClr></a:solidFill>";
  out += G("<a:tint val=\"93000\"/>", "<a:shade val=\"63000\"/>");
  out += "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
  return out;
}

}  // namespace lumivo_pptx
