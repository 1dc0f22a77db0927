#include "lumivo/pptx/write/export.hpp"


#include <algorithm>
#include <unordered_map>

#include "lumivo/pptx/read/table_style.hpp"
#include "lumivo/pptx/write/comments.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/master.hpp"
#include "lumivo/pptx/write/parts.hpp"
#include "lumivo/pptx/write/slide.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/zip.hpp"

namespace lumivo_pptx {

namespace {

auto& logger() {
  static auto l = platform::log::get("lumivo_pptx::export");
  return l;
}

std::string presentation_xml(const lumivo_model::Deck& deck, const std::string& master_rid,
                             const std::optional<std::string>& notes_master_rid,
                             const std::vector<std::string>& slide_rids) {
  std::string out;
  out.reserve(8192 + slide_rids.size() * 64);
  out += kXmlDeclaration;
  out += "<p:presentation ";
  out += kNamespaces;
  out += " saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"";
  out += master_rid;
  out += "\"/></p:sldMasterIdLst>";
  if (notes_master_rid) {
    out += "<p:notesMasterIdLst><p:notesMasterId r:id=\"";
    out += *notes_master_rid;
    out += "\"/></p:notesMasterIdLst>";
  }
  if (!slide_rids.empty()) {
    out += "<p:sldIdLst>";
    for (size_t i = 0; i < slide_rids.size(); ++i) {
      out += "<p:sldId";
      append_attr(out, "id", 256 + static_cast<int64_t>(i));
      out += " r:id=\"";
      out += slide_rids[i];
      out += "\"/>";
    }
    out += "</p:sldIdLst>";
  }
  out += "<p:sldSz";
  append_attr(out, "cx", clamp_i64(to_emu(deck.width), 914400, 51206400));
  append_attr(out, "cy", clamp_i64(to_emu(deck.height), 914400, 51206400));
  // No language here either: text that names none keeps none (master.cpp).
  out += "/><p:notesSz cx=\"6858000\" cy=\"9144000\"/><p:defaultTextStyle><a:defPPr><a:defRPr/>"
         "</a:defPPr>";
  for (int n = 1; n <= 9; ++n) append_level_style(out, n, (n - 1) * 457200, 0, 1800, false);
  out += "</p:defaultTextStyle>";

  auto ranges = deck.section_ranges();
  if (!ranges.empty()) {
    struct Entry {
      std::string_view name;
      size_t first, end;
    };
    std::vector<Entry> entries;
    if (ranges.front().first != 0) entries.push_back({"Standardabschnitt", 0, ranges.front().first});
    for (const auto& r : ranges) entries.push_back({deck.sections[r.section].name, r.first, r.end});
    out += "<p:extLst><p:ext uri=\"{521415D9-36F7-43E2-AB2F-B90AF26B5E84}\"><p14:sectionLst "
           "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\">";
    for (size_t k = 1; k <= entries.size(); ++k) {
      const auto& e = entries[k - 1];
      out += "<p14:section name=\"";
      pptx_escape_attr(e.name, out);
      out += "\" id=\"{";
      append_hex(out, k, 8);
      out += "-0000-4000-8000-";
      append_hex(out, k, 12);
      out += "}\"><p14:sldIdLst>";
      for (size_t i = e.first; i < e.end; ++i) {
        out += "<p14:sldId";
        append_attr(out, "id", 256 + static_cast<int64_t>(i));
        out += "/>";
      }
      out += "</p14:sldIdLst></p14:section>";
    }
    out += "</p14:sectionLst></p:ext></p:extLst>";
  }
  out += "</p:presentation>";
  return out;
}

std::string pres_props_xml(const lumivo_model::ShowSetup& show) {
  std::string out(kXmlDeclaration);
  out += "<p:presentationPr ";
  out += kNamespaces;
  out += '>';
  if (show.looped || show.kiosk) {
    out += "<p:showPr";
    if (show.looped) out += " loop=\"1\"";
    out += " showNarration=\"1\">";
    out += show.kiosk ? "<p:kiosk/>" : "<p:present/>";
    out += "<p:sldAll/></p:showPr>";
  }
  out += "</p:presentationPr>";
  return out;
}

std::string comment_authors_xml(const CommentAuthors& authors) {
  std::string out(kXmlDeclaration);
  out += "<p:cmAuthorLst ";
  out += kNamespaces;
  out += '>';
  for (size_t i = 0; i < authors.list.size(); ++i) {
    const auto& a = authors.list[i];
    out += "<p:cmAuthor";
    append_attr(out, "id", static_cast<int64_t>(i));
    out += " name=\"";
    pptx_escape_attr(a.name, out);
    out += "\" initials=\"";
    pptx_escape_attr(author_initials(a.name), out);
    out += '"';
    append_attr(out, "lastIdx", a.comment_count);
    append_attr(out, "clrIdx", static_cast<int64_t>(i % 8));
    out += "/>";
  }
  out += "</p:cmAuthorLst>";
  return out;
}

std::string core_xml(const lumivo_model::Props& props) {
  std::string out(kXmlDeclaration);
  out += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
         "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<dc:title>";
  pptx_escape(props.title, out);
  out += "</dc:title><dc:creator>";
  pptx_escape(props.author, out);
  out += "</dc:creator><cp:lastModifiedBy>";
  pptx_escape(props.author, out);
  out += "</cp:lastModifiedBy><cp:revision>1</cp:revision>";
  for (auto [name, text] : {std::pair<std::string_view, const std::string*>{"created", &props.created},
                            {"modified", &props.modified}}) {
    auto date = normalize_comment_date(*text);
    if (!date) continue;
    out += "<dcterms:";
    out += name;
    out += " xsi:type=\"dcterms:W3CDTF\">";
    out += *date;
    out += "</dcterms:";
    out += name;
    out += '>';
  }
  out += "</cp:coreProperties>";
  return out;
}

std::string app_xml(const lumivo_model::Deck& deck) {
  size_t notes = 0, hidden = 0;
  for (const auto& s : deck.slides) {
    notes += slide_has_notes(s) ? 1 : 0;
    hidden += s.hidden ? 1 : 0;
  }
  std::string out(kXmlDeclaration);
  out += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
         "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><TotalTime>0</TotalTime>"
         "<Application>Kelid Talvo Lumivo</Application><PresentationFormat>Benutzerdefiniert</PresentationFormat>"
         "<Slides>";
  append_uint(out, deck.slides.size());
  out += "</Slides><Notes>";
  append_uint(out, notes);
  out += "</Notes><HiddenSlides>";
  append_uint(out, hidden);
  out += "</HiddenSlides><MMClips>0</MMClips><ScaleCrop>false</ScaleCrop><LinksUpToDate>false</LinksUpToDate>"
         "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>16.0000</AppVersion>"
         "</Properties>";
  return out;
}

std::string content_types_xml(const PackageParts& parts) {
  std::string out;
  out.reserve(512 + parts.overrides.size() * 160 + parts.defaults.size() * 80);
  out += kXmlDeclaration;
  out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/>";
  for (const auto& [ext, type] : parts.defaults) {
    if (ext == "rels" || ext == "xml") continue;
    out += "<Default Extension=\"";
    pptx_escape_attr(ext, out);
    out += "\" ContentType=\"";
    pptx_escape_attr(type, out);
    out += "\"/>";
  }
  for (const auto& [name, type] : parts.overrides) {
    out += "<Override PartName=\"";
    pptx_escape_attr(name, out);
    out += "\" ContentType=\"";
    out += type;
    out += "\"/>";
  }
  out += "</Types>";
  return out;
}

// Media go in stored: pictures and video are compressed already. The four
// kinds that are not get deflated like the XML.
bool stored(std::string_view name) {
  if (!name.starts_with("ppt/media/")) return false;
  std::string_view tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  return tail != ".bmp" && tail != ".emf" && tail != ".wmf" && tail != ".svg";
}

}  // namespace

std::string PptxExportError::text() const { return "Die PowerPoint-Datei konnte nicht erstellt werden."; }

std::expected<std::vector<uint8_t>, PptxExportError> export_pptx(const lumivo_model::Deck& deck,
                                                                 std::string_view text_lang) {
  PackageParts parts;
  if (!text_lang.empty()) parts.text_lang = std::string(text_lang);
  RelList pres_rels;
  std::string master_rid = add_rel(pres_rels, "slideMaster", "slideMasters/slideMaster1.xml");

  const auto layouts = written_layouts(deck);
  write_pptx_layouts_and_master(deck, layouts, parts);
  add_package_part(parts, "ppt/theme/theme1.xml", office_type("theme+xml"), write_pptx_theme(deck.theme));

  std::unordered_map<uint64_t, size_t> layout_number;
  for (size_t i = 0; i < layouts.size(); ++i) layout_number.try_emplace(layouts[i].id, i + 1);

  CommentAuthors authors;
  std::vector<std::string> slide_rids;
  bool any_notes = false;
  for (size_t i = 0; i < deck.slides.size(); ++i) {
    const auto& slide = deck.slides[i];
    auto it = layout_number.find(slide.layout);
    write_pptx_slide(deck, slide, i + 1, it == layout_number.end() ? 1 : it->second, parts, authors);
    std::string target = "slides/slide";
    append_uint(target, i + 1);
    target += ".xml";
    slide_rids.push_back(add_rel(pres_rels, "slide", target));
    any_notes = any_notes || slide_has_notes(slide);
  }
  std::optional<std::string> notes_master_rid;
  if (any_notes) {
    write_pptx_notes_master(deck, parts);
    notes_master_rid = add_rel(pres_rels, "notesMaster", "notesMasters/notesMaster1.xml");
  }
  if (!authors.list.empty()) {
    add_package_part(parts, "ppt/commentAuthors.xml", office_type("presentationml.commentAuthors+xml"),
                     comment_authors_xml(authors));
    add_rel(pres_rels, "commentAuthors", "commentAuthors.xml");
  }
  add_rel(pres_rels, "presProps", "presProps.xml");
  add_rel(pres_rels, "viewProps", "viewProps.xml");
  add_rel(pres_rels, "theme", "theme/theme1.xml");
  add_rel(pres_rels, "tableStyles", "tableStyles.xml");
  add_package_part(parts, "ppt/presentation.xml", office_type("presentationml.presentation.main+xml"),
                   presentation_xml(deck, master_rid, notes_master_rid, slide_rids));
  parts.add_file("ppt/_rels/presentation.xml.rels", pptx_rels_xml(pres_rels));

  add_package_part(parts, "ppt/presProps.xml", office_type("presentationml.presProps+xml"), pres_props_xml(deck.show));
  std::string view(kXmlDeclaration);
  view += "<p:viewPr ";
  view += kNamespaces;
  view += "><p:gridSpacing cx=\"76200\" cy=\"76200\"/></p:viewPr>";
  add_package_part(parts, "ppt/viewProps.xml", office_type("presentationml.viewProps+xml"), std::move(view));
  std::string styles(kXmlDeclaration);
  styles += "<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"";
  // The definitions may come from a native file: they go through the reader
  // once more, so only well-formed styles reach the part.
  std::vector<std::string> definitions;
  if (!deck.table_styles.empty()) {
    std::string list = "<a:tblStyleLst>";
    for (const auto& st : deck.table_styles) list += st;
    list += "</a:tblStyleLst>";
    if (auto tree = parse_xml_tree(list)) definitions = table_style_definitions(tree->root());
  }
  if (definitions.empty()) {
    styles += "/>";
  } else {
    styles += '>';
    for (const auto& st : definitions) styles += st;
    styles += "</a:tblStyleLst>";
  }
  add_package_part(parts, "ppt/tableStyles.xml", office_type("presentationml.tableStyles+xml"), std::move(styles));
  add_package_part(parts, "docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml",
                   core_xml(deck.props));
  add_package_part(parts, "docProps/app.xml", office_type("extended-properties+xml"), app_xml(deck));

  RelList package_rels;
  add_rel(package_rels, "officeDocument", "ppt/presentation.xml");
  add_rel(package_rels, "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
          "docProps/core.xml");
  add_rel(package_rels, "extended-properties", "docProps/app.xml");
  parts.files.insert(parts.files.begin(), PackageFile{"_rels/.rels", pptx_rels_xml(package_rels), nullptr});

  platform::zip::Writer zip(platform::zip::WriterOptions{.unix_regular_file = false});
  auto fail = [](const std::string& what, const platform::Error& e) -> std::unexpected<PptxExportError> {
    logger()->warn("pptx: {}: {}", what, e.message);
    return std::unexpected(PptxExportError{what + ": " + e.message});
  };
  if (auto r = zip.add("[Content_Types].xml", content_types_xml(parts)); !r) return fail("[Content_Types].xml", r.error());
  for (auto& f : parts.files) {
    auto method = stored(f.name) ? platform::zip::Method::Stored : platform::zip::Method::Deflate;
    platform::Result<void> r;
    if (f.media) r = zip.add(f.name, std::span<const uint8_t>(*f.media), method);
    else r = zip.add(f.name, std::string_view(f.text), method);
    if (!r) return fail(f.name, r.error());
    // The zip writer holds its own copy now.
    std::string().swap(f.text);
  }
  auto bytes = zip.finish();
  if (!bytes) return fail("finishing the archive", bytes.error());
  return std::move(*bytes);
}

}  // namespace lumivo_pptx
