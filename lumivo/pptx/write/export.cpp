/*
 * Builds a complete PowerPoint package in memory from a deck and returns its bytes. export_pptx
 * first fixes the slide part names, then takes over the design as read or writes its own, then
 * writes the slides, and only afterwards the parts that depend on them, such as comment authors,
 * the presentation and its relationships. PackageParts collects files and content types along the
 * way, and the zip archive is filled from it at the end. The helpers above it each return the text
 * of one part. Where the deck carries XML kept from reading, that is preferred as long as it still
 * fits the model.
 */
#include "lumivo/pptx/write/export.hpp"


#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "lumivo/pptx/common/drawingml.hpp"
#include "lumivo/pptx/read/table_style.hpp"
#include "lumivo/pptx/write/as_read.hpp"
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

// The parts the presentation names, as rIds of its relationships.
struct PresentationLinks {
  std::vector<std::pair<std::string, std::string>> masters;  // rId, master id ("" numbered here)
  std::optional<std::string> notes_master, handout_master;
  std::vector<std::string> slides;
};

// The children are appended in the sequence the PresentationML schema prescribes, from the master
// list to the extension list, so a new element has to go in at its schema position. `links` must
// be complete by now, since its rIds are copied into the text.
std::string presentation_xml(const lumivo_model::Deck& deck, const PresentationLinks& links,
                             const lumivo_model::DesignAsRead* design) {
  std::string out;
  out.reserve(8192 + links.slides.size() * 64);
  out += kXmlDeclaration;
  out += "<p:presentation ";
  out += kNamespaces;
  out += " saveSubsetFonts=\"1\"><p:sldMasterIdLst>";
  for (size_t i = 0; i < links.masters.size(); ++i) {
    out += "<p:sldMasterId";
    if (links.masters[i].second.empty()) {
      // Numbering starts at 2 to the power of 31, which does not fit a signed 32-bit integer,
      // hence the 64-bit sum. The second master without an id of its own would get 2147483649 if
      // it stood second in the list.
      append_attr(out, "id", int64_t{2147483648} + static_cast<int64_t>(i));
    } else {
      out += " id=\"";
      pptx_escape_attr(links.masters[i].second, out);
      out += '"';
    }
    out += " r:id=\"";
    out += links.masters[i].first;
    out += "\"/>";
  }
  out += "</p:sldMasterIdLst>";
  for (const auto& [rid, list, entry] : {std::tuple{&links.notes_master, "notesMasterIdLst", "notesMasterId"},
                                         std::tuple{&links.handout_master, "handoutMasterIdLst", "handoutMasterId"}}) {
    // `rid` points to an optional: one star tests whether the part exists, two give its rId. An
    // absent master leaves out the whole list element.
    if (!*rid) continue;
    out += "<p:";
    out += list;
    out += "><p:";
    out += entry;
    out += " r:id=\"";
    out += **rid;
    out += "\"/></p:";
    out += list;
    out += '>';
  }
  const auto& slide_rids = links.slides;
  if (!slide_rids.empty()) {
    out += "<p:sldIdLst>";
    for (size_t i = 0; i < slide_rids.size(); ++i) {
      out += "<p:sldId";
      // A slide's id is 256 plus its position, so the third slide has 258. The section list below
      // computes the same numbers again, and both places must change together.
      append_attr(out, "id", 256 + static_cast<int64_t>(i));
      out += " r:id=\"";
      out += slide_rids[i];
      out += "\"/>";
    }
    out += "</p:sldIdLst>";
  }
  out += "<p:sldSz";
  // The slide size is held between 72 and 4032 points, which are 914400 and 51206400 EMU. A width
  // that is not a number becomes 0 in to_emu and then ends up at the lower limit.
  append_attr(out, "cx", clamp_i64(to_emu(deck.width), 914400, 51206400));
  append_attr(out, "cy", clamp_i64(to_emu(deck.height), 914400, 51206400));
  out += "/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>";
  if (design && !design->default_text_style.empty()) {
    out += design->default_text_style;
  } else {
    // No language here either: text that names none keeps none (master.cpp).
    out += "<p:defaultTextStyle><a:defPPr><a:defRPr/></a:defPPr>";
    // The offset grows by 457200 EMU, half an inch, per level: 0 for level 1, 914400 for level 3
    // and 3657600 for level 9.
    for (int n = 1; n <= 9; ++n) append_level_style(out, n, (n - 1) * 457200, 0, 1800, false);
    out += "</p:defaultTextStyle>";
  }

  // An empty list stands in for a deck without kept data, so kept_ext can be a plain reference and
  // the code below needs no null test.
  const std::vector<std::string> no_extensions;
  const auto& kept_ext = deck.as_read ? deck.as_read->presentation_ext : no_extensions;
  auto ranges = deck.section_ranges();
  // One extension list holds both the sections and the kept extensions. The closing tag further
  // down repeats this condition, and the two have to stay the same or the XML is unbalanced.
  if (!ranges.empty() || !kept_ext.empty()) out += "<p:extLst>";
  if (!ranges.empty()) {
    struct Entry {
      std::string_view name;
      size_t first, end;
    };
    std::vector<Entry> entries;
    // Slides ahead of the first section get an entry of their own, so that the list covers them
    // too. If the first range starts at index 2, this entry spans slides 0 and 1.
    if (ranges.front().first != 0) entries.push_back({"Standardabschnitt", 0, ranges.front().first});
    for (const auto& r : ranges) entries.push_back({deck.sections[r.section].name, r.first, r.end});
    out += "<p:ext uri=\"{521415D9-36F7-43E2-AB2F-B90AF26B5E84}\"><p14:sectionLst "
           "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\">";
    for (size_t k = 1; k <= entries.size(); ++k) {
      const auto& e = entries[k - 1];
      out += "<p14:section name=\"";
      pptx_escape_attr(e.name, out);
      out += "\" id=\"{";
      // The section id is made from its position alone, so the same deck gives the same text
      // again: the first is {00000001-0000-4000-8000-000000000001}, and the tenth ends in
      // 00000000000A.
      append_hex(out, k, 8);
      out += "-0000-4000-8000-";
      append_hex(out, k, 12);
      out += "}\"><p14:sldIdLst>";
      // `end` is exclusive, so an empty range gives a section with an empty slide list.
      for (size_t i = e.first; i < e.end; ++i) {
        out += "<p14:sldId";
        append_attr(out, "id", 256 + static_cast<int64_t>(i));
        out += "/>";
      }
      out += "</p14:sldIdLst></p14:section>";
    }
    out += "</p14:sectionLst></p:ext>";
  }
  for (const auto& ext : kept_ext) out += ext;
  if (!ranges.empty() || !kept_ext.empty()) out += "</p:extLst>";
  out += "</p:presentation>";
  return out;
}

std::string pres_props_xml(const lumivo_model::Deck& deck) {
  const auto& show = deck.show;
  std::string out(kXmlDeclaration);
  out += "<p:presentationPr ";
  out += kNamespaces;
  out += '>';
  if (deck.as_read)
    for (const auto& e : deck.as_read->pres_props_head) out += e;
  // The kept element is used only while the show settings equal those it was read with. After a
  // change it is rebuilt from the model, and with neither loop nor kiosk set no element is
  // written. Either way it stands between the kept head and tail elements, which keeps their
  // order.
  if (deck.as_read && deck.as_read->show && *deck.as_read->show == show) {
    out += deck.as_read->show_xml;
  } else if (show.looped || show.kiosk) {
    out += "<p:showPr";
    if (show.looped) out += " loop=\"1\"";
    out += " showNarration=\"1\">";
    out += show.kiosk ? "<p:kiosk/>" : "<p:present/>";
    out += "<p:sldAll/></p:showPr>";
  }
  if (deck.as_read)
    for (const auto& e : deck.as_read->pres_props_tail) out += e;
  out += "</p:presentationPr>";
  return out;
}

// Call this after the slides are written, when the list and its counts are final. The position in
// the list is the id that the comments already refer to.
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
    // Colour indexes repeat after eight authors: the author at position 8 gets 0 again.
    append_attr(out, "clrIdx", static_cast<int64_t>(i % 8));
    out += "/>";
  }
  out += "</p:cmAuthorLst>";
  return out;
}

std::string core_xml(const lumivo_model::Deck& deck) {
  const auto& props = deck.props;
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
    // A date that cannot be read leaves its element out instead of writing an invalid one.
    // "2026-03-05" is written as "2026-03-05T00:00:00Z".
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
  if (deck.as_read)
    for (const auto& e : deck.as_read->core) out += e;
  out += "</cp:coreProperties>";
  return out;
}

// Notes are counted with slide_has_notes_page, the same test that decides in export_pptx whether a
// notes master of our own is needed.
std::string app_xml(const lumivo_model::Deck& deck) {
  size_t notes = 0, hidden = 0;
  for (const auto& s : deck.slides) {
    notes += slide_has_notes_page(s) ? 1 : 0;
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
         "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>16.0000</AppVersion>";
  if (deck.as_read)
    for (const auto& e : deck.as_read->app) out += e;
  out += "</Properties>";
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
    // Both extensions are declared in the fixed text above, and a content type list may not
    // declare an extension twice.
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
  // Outside the media folder everything is deflated. Past this test the name has at least ten
  // characters, so the last four can be taken.
  if (!name.starts_with("ppt/media/")) return false;
  std::string_view tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  return tail != ".bmp" && tail != ".emf" && tail != ".wmf" && tail != ".svg";
}

}  // namespace

// The message is fixed; the part name and cause that `fail` puts into the error do not appear in
// it.
std::string PptxExportError::text() const { return "Die PowerPoint-Datei konnte nicht erstellt werden."; }

// Parts are only gathered until the archive is written, so the one kind of failure reported here
// comes from the zip writer. An empty `text_lang` leaves the language that PackageParts starts
// with.
std::expected<std::vector<uint8_t>, PptxExportError> export_pptx(const lumivo_model::Deck& deck,
                                                                 std::string_view text_lang) {
  PackageParts parts;
  if (!text_lang.empty()) parts.text_lang = std::string(text_lang);
  std::vector<Rel> pres_rels;
  PresentationLinks links;
  const std::string pres = "ppt/presentation.xml";

  // All names are settled before any slide is written, because a slide or kept part may refer to a
  // slide that comes later.
  std::unordered_map<uint64_t, std::string> slide_parts;  // model id -> part name; 0 the first
  for (size_t i = 0; i < deck.slides.size(); ++i) {
    std::string name = "ppt/slides/slide";
    append_uint(name, i + 1);
    name += ".xml";
    // The copy for key 0 has to be made before the next line moves the name away.
    if (i == 0) slide_parts.emplace(0, name);
    slide_parts.emplace(deck.slides[i].id, std::move(name));
  }

  // The design as read while the deck still shows it, else one of our own.
  const lumivo_model::DesignAsRead* design = design_as_read(deck);
  std::unordered_map<uint64_t, std::string> layout_part;
  std::string first_layout, theme_part, notes_master;
  if (design) {
    write_kept_parts(design->parts, parts, slide_parts);
    // The relationship is created here and its rId kept with the master's id as read, which
    // presentation_xml writes back unchanged.
    for (const auto& [part, id] : design->masters)
      links.masters.emplace_back(add_rel(pres_rels, "slideMaster", relative_target(pres, part)), id);
    for (const auto& [id, part] : design->layout_parts) layout_part.try_emplace(id, part);
    // Without any mapped layout, the one that the first master refers to serves as the fallback.
    // This and the theme lookup below both need a design with at least one master.
    first_layout = design->layout_parts.empty() ? kept_target(*design, design->masters.front().first, "slideLayout")
                                                : design->layout_parts.front().second;
    theme_part = kept_target(*design, design->masters.front().first, "theme");
    notes_master = design->notes_master;
    if (!design->handout_master.empty())
      links.handout_master = add_rel(pres_rels, "handoutMaster", relative_target(pres, design->handout_master));
  } else {
    // The empty id tells presentation_xml to number this master itself.
    links.masters.emplace_back(add_rel(pres_rels, "slideMaster", "slideMasters/slideMaster1.xml"), "");
    // The list is made once and used twice, for writing the layouts and for naming them below. Its
    // order ties a layout to its file: index 0 is slideLayout1.xml.
    const auto layouts = written_layouts(deck);
    write_pptx_layouts_and_master(deck, layouts, parts);
    theme_part = "ppt/theme/theme1.xml";
    add_package_part(parts, theme_part, office_type("theme+xml"), write_pptx_theme(deck.theme));
    for (size_t i = 0; i < layouts.size(); ++i) {
      std::string name = "ppt/slideLayouts/slideLayout";
      append_uint(name, i + 1);
      name += ".xml";
      layout_part.try_emplace(layouts[i].id, std::move(name));
    }
    first_layout = "ppt/slideLayouts/slideLayout1.xml";
  }
  // Our own notes master, where a slide has notes, follows the slides.
  const bool own_notes_master =
      notes_master.empty() && std::any_of(deck.slides.begin(), deck.slides.end(), slide_has_notes_page);
  // The path is needed now, since write_pptx_slide receives it for every slide, although the part
  // itself is written after the loop.
  if (own_notes_master) notes_master = kOwnNotesMaster;

  CommentAuthors authors;
  std::unordered_map<std::string, LayoutColors> colors_of;  // by layout part
  for (size_t i = 0; i < deck.slides.size(); ++i) {
    const auto& slide = deck.slides[i];
    auto it = layout_part.find(slide.layout);
    // A slide whose layout id has no part falls back to the first layout, so it still refers to
    // one.
    const std::string& layout = it == layout_part.end() ? first_layout : it->second;
    // A kept layout's colour map and theme name the slide's colours.
    LayoutColors colors;
    if (design) {
      // Colours are worked out once per layout part: a hundred slides on three layouts call
      // layout_colors three times.
      auto known = colors_of.find(layout);
      if (known == colors_of.end()) known = colors_of.emplace(layout, layout_colors(*design, layout)).first;
      colors = known->second;
    }
    // Nothing takes `scope` as an argument, so it acts by being alive. It must be declared before
    // the slide is written and last until that is done; `colors`, declared earlier, outlives it.
    SchemeColors scope(colors.names, colors.own_theme ? &deck.theme : nullptr);
    write_pptx_slide(deck, slide, i + 1, layout, notes_master, parts, authors, slide_parts);
    // Relationships are added in deck order, and the position in links.slides later gives both the
    // slide order and the slide id.
    links.slides.push_back(add_rel(pres_rels, "slide", relative_target(pres, slide_parts.at(slide.id))));
  }
  if (own_notes_master) write_pptx_notes_master(deck, parts);
  if (!notes_master.empty()) links.notes_master = add_rel(pres_rels, "notesMaster", relative_target(pres, notes_master));
  // The file's authors go back as read where no comment names one.
  const bool kept_authors = authors.list.empty() && deck.as_read && !deck.as_read->comment_authors.empty();
  // This can be decided only after the slide loop, because writing the comments is what fills
  // `authors`.
  if (!authors.list.empty() || kept_authors) {
    add_package_part(parts, "ppt/commentAuthors.xml", office_type("presentationml.commentAuthors+xml"),
                     kept_authors ? deck.as_read->comment_authors : comment_authors_xml(authors));
    add_rel(pres_rels, "commentAuthors", "commentAuthors.xml");
  }
  add_rel(pres_rels, "presProps", "presProps.xml");
  add_rel(pres_rels, "viewProps", "viewProps.xml");
  // A kept design may yield no theme part for its first master; the relationship is then left out.
  if (!theme_part.empty()) add_rel(pres_rels, "theme", relative_target(pres, theme_part));
  add_rel(pres_rels, "tableStyles", "tableStyles.xml");
  if (deck.as_read) {
    write_kept_parts(deck.as_read->custom, parts, slide_parts);
    for (const auto& item : deck.as_read->custom_xml) add_rel(pres_rels, "customXml", relative_target(pres, item));
  }
  // The presentation text comes after the last change to `links`, as it copies the rIds.
  add_package_part(parts, pres, office_type("presentationml.presentation.main+xml"),
                   presentation_xml(deck, links, design));
  // The relationships are turned into text here, so one added to pres_rels after this line would
  // not reach the file.
  parts.add_file("ppt/_rels/presentation.xml.rels", pptx_rels_xml(pres_rels));

  add_package_part(parts, "ppt/presProps.xml", office_type("presentationml.presProps+xml"), pres_props_xml(deck));
  std::string view;
  if (deck.as_read && !deck.as_read->view_props.empty()) {
    view = deck.as_read->view_props;
  } else {
    view = kXmlDeclaration;
    view += "<p:viewPr ";
    view += kNamespaces;
    view += "><p:gridSpacing cx=\"76200\" cy=\"76200\"/></p:viewPr>";
  }
  add_package_part(parts, "ppt/viewProps.xml", office_type("presentationml.viewProps+xml"), std::move(view));
  std::string styles(kXmlDeclaration);
  styles += "<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"";
  // The definitions may come from a native file: they go through the reader
  // once more, so only well-formed styles reach the part.
  std::vector<std::string> definitions;
  if (!deck.table_styles.empty()) {
    // The styles are separate fragments, and the wrapper gives them the single root that a parser
    // needs. If the list does not parse, `definitions` stays empty and the part is written without
    // styles.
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
                   core_xml(deck));
  add_package_part(parts, "docProps/app.xml", office_type("extended-properties+xml"), app_xml(deck));

  std::vector<Rel> package_rels;
  add_rel(package_rels, "officeDocument", "ppt/presentation.xml");
  // This type is given as a full URI because it belongs to the package namespace and not to the
  // office document one.
  add_rel(package_rels, "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
          "docProps/core.xml");
  add_rel(package_rels, "extended-properties", "docProps/app.xml");
  if (deck.as_read && !deck.as_read->custom_properties.empty())
    add_rel(package_rels, "custom-properties", deck.as_read->custom_properties);
  // Placed at the front so that the package relationships come right after the content types in
  // the archive.
  parts.files.insert(parts.files.begin(), PackageFile{"_rels/.rels", pptx_rels_xml(package_rels), nullptr});

  platform::zip::Writer zip(platform::zip::WriterOptions{.unix_regular_file = false});
  // Logs the cause and wraps it in the error returned, so each zip step below can leave with one
  // call.
  auto fail = [](const std::string& what, const platform::Error& e) -> std::unexpected<PptxExportError> {
    logger()->warn("pptx: {}: {}", what, e.message);
    return std::unexpected(PptxExportError{what + ": " + e.message});
  };
  // The content types open the archive but are built last, when every part has been registered; an
  // override added later would be missing.
  if (auto r = zip.add("[Content_Types].xml", content_types_xml(parts)); !r) return fail("[Content_Types].xml", r.error());
  for (auto& f : parts.files) {
    auto method = stored(f.name) ? platform::zip::Method::Stored : platform::zip::Method::Deflate;
    platform::Result<void> r;
    // A media entry is written from the bytes it points to, any other from its own text.
    if (f.media) r = zip.add(f.name, std::span<const uint8_t>(*f.media), method);
    else r = zip.add(f.name, std::string_view(f.text), method);
    if (!r) return fail(f.name, r.error());
    // The zip writer holds its own copy now.
    std::string().swap(f.text);
  }
  auto bytes = zip.finish();
  if (!bytes) return fail("finishing the archive", bytes.error());
  // Moves the finished archive out of the result, which avoids copying all of its bytes.
  return std::move(*bytes);
}

}  // namespace lumivo_pptx
