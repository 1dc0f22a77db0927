/*
 * Assembles a workbook into the parts of an xlsx package and packs them into a zip archive.
 * build_xlsx_parts runs the writers of each sheet on one SaveContext, then writes the parts that
 * depend on what the sheets collected, then the document properties and root links. Relationship
 * ids are given in call order and the workbook part relies on that order, so moving calls can
 * break links. save_xlsx adds missing XML declarations, packs the parts and returns the bytes
 * together with the recorded losses.
 */
#include "tabrix/kern/xlsx/save/package.hpp"

#include "shared/platform/log.hpp"
#include "shared/platform/zip.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/layout.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"
#include "tabrix/kern/xlsx/package.hpp"
#include "tabrix/kern/xlsx/save/charts.hpp"
#include "tabrix/kern/xlsx/save/notes.hpp"
#include "tabrix/kern/xlsx/save/styles.hpp"
#include "tabrix/kern/xlsx/save/tables.hpp"
#include "tabrix/kern/xlsx/save/worksheet.hpp"

namespace tabrix_kern {

namespace {

// save_xlsx puts this before parts that lack it, so most writers leave it out; write_content_types
// adds it itself.
constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kOfficePrefix = "application/vnd.openxmlformats-officedocument.";

// The caller gets only this localized sentence; the technical cause goes to the log.
std::string write_failed() {
  return pick_localized("Die Datei konnte nicht geschrieben werden.", "The file could not be written.",
                        "Dosya yazılamadı.", "Nie można zapisać pliku.");
}

}  // namespace

std::string write_theme_part() {
  // The standard theme: other programs take the colours, lines and fonts of
  // everything the parts leave automatic from it (chart series, gridlines
  // and legend keys are not drawn at all without one).
  std::string out = "<a:theme xmlns:a=\"";
  out += kNsDrawingMain;
  out +=
      "\" name=\"Office Theme\"><a:themeElements><a:clrScheme name=\"Office\"><a:dk1><a:sysClr val=\"windowText\" "
      "lastClr=\"000000\"/></a:dk1><a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr "
      "val=\"44546A\"/></a:dk2><a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2><a:accent1><a:srgbClr val=\"4472C4\"/>"
      "</a:accent1><a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2><a:accent3><a:srgbClr val=\"A5A5A5\"/>"
      "</a:accent3><a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4><a:accent5><a:srgbClr val=\"5B9BD5\"/>"
      "</a:accent5><a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6><a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink>"
      "<a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink></a:clrScheme><a:fontScheme name=\"Office\"><a:majorFont>"
      "<a:latin typeface=\"Calibri Light\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont><a:minorFont>"
      "<a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme>"
      "<a:fmtScheme name=\"Office\"><a:fillStyleLst>";
  // The format scheme needs at least three entries in each of its style lists, which is why fills,
  // lines and effects come in threes. phClr stands for the colour of the object that uses the
  // style.
  const std::string fill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
  out += fill + fill + fill + "</a:fillStyleLst><a:lnStyleLst>";
  // Line widths are in EMU, 12700 to the point, so these are 0.5, 1 and 1.5 points.
  for (const char* width : {"6350", "12700", "19050"})
    out += std::string("<a:ln w=\"") + width + "\">" + fill + "</a:ln>";
  out += "</a:lnStyleLst><a:effectStyleLst>";
  for (int i = 0; i < 3; ++i) out += "<a:effectStyle><a:effectLst/></a:effectStyle>";
  out += "</a:effectStyleLst><a:bgFillStyleLst>" + fill + fill + fill +
         "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
  return out;
}

// Sheet n is linked as rId n, which holds only because build_xlsx_parts adds the worksheet
// relationships first and in sheet order.
std::string write_workbook_part(const Workbook& workbook) {
  std::string out = "<workbook xmlns=\"";
  out += kNsMain;
  out += "\" xmlns:r=\"";
  out += kNsOfficeRels;
  // Sheets a file kept hidden are saved hidden again; one sheet at least is
  // shown, and the workbook opens on it.
  const std::size_t shown = first_shown_sheet(workbook);
  // activeTab is a 0-based position, whereas sheetId and the relationship id count from 1.
  out += "\"><workbookPr/><bookViews><workbookView activeTab=\"" + std::to_string(shown) + "\"/></bookViews><sheets>";
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    out += "<sheet name=\"" + xml_text(workbook.sheets[i].name) + "\" sheetId=\"" + n + "\"";
    // The opening sheet is forced to be shown, so a workbook whose sheets were all hidden still
    // opens with its first one visible.
    const std::uint8_t state = i == shown ? 0 : workbook.sheets[i].file_settings.state;
    if (state == 1) out += " state=\"hidden\"";
    if (state == 2) out += " state=\"veryHidden\"";
    out += " r:id=\"rId" + n + "\"/>";
  }
  out += "</sheets>";
  // Gathered first, so that the enclosing element is left out when there are no names.
  std::string names;
  for (const auto& name : workbook.names) {
    names += "<definedName name=\"" + xml_text(name.name) + "\">" + xml_text(cell_formula_for_save(name.formula)) +
             "</definedName>";
  }
  // The file program's own names, each on its sheet while that is there.
  for (const auto& kept : workbook.file_parts.built_in_names) {
    std::optional<std::size_t> sheet;
    // The assignment in the condition looks the sheet up: a name bound to a sheet that is gone is
    // dropped, and one bound to no sheet stays valid for the whole workbook.
    if (kept.sheet && !(sheet = workbook.sheet_index_by_name(*kept.sheet))) continue;
    names += "<definedName name=\"" + xml_text(kept.name) + "\"";
    // localSheetId is the sheet's 0-based position, not its sheetId.
    if (sheet) names += " localSheetId=\"" + std::to_string(*sheet) + "\"";
    if (kept.hidden) names += " hidden=\"1\"";
    names += ">" + xml_text(kept.text) + "</definedName>";
  }
  if (!names.empty()) out += "<definedNames>" + names + "</definedNames>";
  // fullCalcOnLoad makes the opening program recalculate, so the values stored in the cells serve
  // until then.
  out += "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/></workbook>";
  return out;
}

// Parts with an empty type get no entry of their own and fall under the defaults for "rels" and
// "xml". The slash decides about the prefix: "spreadsheetml.styles+xml" receives it,
// "application/json" is taken as it is.
std::string write_content_types(const std::vector<PackagePart>& parts) {
  std::string out(kXmlDeclaration);
  out += "<Types xmlns=\"";
  out += kNsContentTypes;
  out += "\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  for (const auto& part : parts) {
    if (part.content_type.empty()) continue;
    out += "<Override PartName=\"/" + part.name + "\" ContentType=\"";
    if (part.content_type.find('/') == std::string::npos) out += kOfficePrefix;
    out += part.content_type + "\"/>";
  }
  out += "</Types>";
  return out;
}

// Writes the sheets first, because they fill the style and string tables and may set
// dynamic_arrays; the parts that depend on these follow. `losses` may be null, and is otherwise
// overwritten rather than appended to.
std::expected<std::vector<PackagePart>, std::string> build_xlsx_parts(const Workbook& workbook,
                                                                     const RecalcView& results,
                                                                     std::vector<SaveLoss>* losses) {
  SaveContext ctx(workbook, results);
  RelList workbook_rels;
  std::uint32_t table_counter = 0;
  std::uint32_t chart_counter = 0;
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    RelList sheet_rels;
    std::string tail;
    // `tail` collects elements in call order, and the worksheet schema wants drawing, then
    // legacyDrawing, then tableParts, so charts, notes and tables are added in this sequence.
    add_chart_parts(ctx, i, chart_counter, sheet_rels, tail);
    add_note_parts(ctx, i, sheet_rels, tail);
    std::vector<Area> spills = collect_spill_areas(ctx, i);
    HeaderTexts header_texts;
    add_table_parts(ctx, i, spills, table_counter, header_texts, sheet_rels, tail);
    std::string sheet_xml;
    // Comes last for the sheet, as it takes the finished tail, relationships, spill areas and
    // header texts.
    write_worksheet(sheet_xml, ctx, i, spills, header_texts, sheet_rels, tail);
    const std::string n = std::to_string(i + 1);
    ctx.add_part("xl/worksheets/sheet" + n + ".xml", "spreadsheetml.worksheet+xml", std::move(sheet_xml));
    // A sheet that links to nothing gets no relationships part.
    if (!sheet_rels.empty()) {
      ctx.add_part("xl/worksheets/_rels/sheet" + n + ".xml.rels", "", write_relationships_part(sheet_rels));
    }
    // These entries must stay the first in the list, as the workbook part expects rId1 to be sheet
    // 1.
    add_relationship(workbook_rels, "worksheet", "worksheets/sheet" + n + ".xml");
  }
  add_relationship(workbook_rels, "styles", "styles.xml");
  ctx.add_part("xl/styles.xml", "spreadsheetml.styles+xml", write_styles_part(ctx));
  if (!ctx.shared_strings.empty()) {
    add_relationship(workbook_rels, "sharedStrings", "sharedStrings.xml");
    ctx.add_part("xl/sharedStrings.xml", "spreadsheetml.sharedStrings+xml", write_shared_strings_part(ctx));
  }
  if (ctx.dynamic_arrays) {
    add_relationship(workbook_rels, "sheetMetadata", "metadata.xml");
    ctx.add_part("xl/metadata.xml", "spreadsheetml.sheetMetadata+xml", write_metadata_part());
  }
  const WorkbookFileParts& kept = workbook.file_parts;
  add_relationship(workbook_rels, "theme", "theme/theme1.xml");
  ctx.add_part("xl/theme/theme1.xml", "theme+xml", kept.theme.empty() ? write_theme_part() : kept.theme);
  // Data other programs filed with the document, with the workbook's links to it.
  for (const auto& [name, content] : kept.custom_xml) {
    // "customXml/itemProps1.xml" gets the properties type, and "customXml/item1.xml" an empty type
    // plus a link from the workbook. Properties and .rels parts are stored without such a link.
    // The "../" leads out of xl, where the workbook lies.
    const bool props = name.find("/itemProps") != std::string::npos;
    const bool rels = name.ends_with(".rels");
    ctx.add_part(name, props ? "customXmlProperties+xml" : "", content);
    if (!props && !rels && name.ends_with(".xml")) add_relationship(workbook_rels, "customXml", "../" + name);
  }
  ctx.add_part("xl/workbook.xml", "spreadsheetml.sheet.main+xml", write_workbook_part(workbook));
  // Written only after the last add_relationship on workbook_rels; an entry added later would be
  // missing from the file.
  ctx.add_part("xl/_rels/workbook.xml.rels", "", write_relationships_part(workbook_rels));
  // The layout writer turns non-finite lengths into 0, so the part is always valid JSON.
  ctx.add_part(std::string(kLayoutPartName), "application/json", write_layout(layout_of(workbook)));
  std::string app = "<Properties xmlns=\"";
  app += kNsExtendedProps;
  app += "\"><Application>Tabrix</Application>";
  for (const KeptElement& e : kept.app_properties) app += "<" + e.name + ">" + xml_text(e.text) + "</" + e.name + ">";
  app += "</Properties>";
  ctx.add_part("docProps/app.xml", "extended-properties+xml", std::move(app));
  RelList root;
  add_relationship(root, "officeDocument", "xl/workbook.xml");
  add_relationship(root, "extended-properties", "docProps/app.xml");
  if (!kept.core_properties.empty()) {
    ctx.add_part("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml",
                 kept.core_properties);
    // Given as a full URI, because this type lies outside the office-document namespace that
    // add_relationship puts before a plain word.
    add_relationship(root, "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                     "docProps/core.xml");
  }
  if (!kept.custom_properties.empty()) {
    ctx.add_part("docProps/custom.xml", "custom-properties+xml", kept.custom_properties);
    add_relationship(root, "custom-properties", "docProps/custom.xml");
  }
  add_relationship(root, xlsx::kLayoutRelType, std::string(kLayoutPartName));
  ctx.add_part("_rels/.rels", "", write_relationships_part(root));

  std::vector<PackagePart> parts;
  parts.reserve(ctx.parts.size() + 1);
  // The content types go first in the archive and list every other part but not themselves. They
  // are built before the loop below moves the parts away.
  parts.push_back(PackagePart{"[Content_Types].xml", "", write_content_types(ctx.parts)});
  for (auto& p : ctx.parts) parts.push_back(std::move(p));
  if (losses) *losses = std::move(ctx.losses);
  return parts;
}

// A failure while adding or finishing abandons the whole save: the caller gets an error and no
// partial archive or losses.
std::expected<SavedWorkbook, std::string> save_xlsx(const Workbook& workbook, const RecalcView& results) {
  SavedWorkbook saved;
  auto parts = build_xlsx_parts(workbook, results, &saved.losses);
  if (!parts) return std::unexpected(parts.error());
  platform::zip::Writer zip(platform::zip::WriterOptions{.unix_regular_file = false});
  for (auto& part : *parts) {
    const std::string& c = part.content;
    // Only markup without a declaration receives one. Kept parts that already begin with one stay
    // unchanged, as does the JSON layout, which does not start with "<".
    if (!c.empty() && c.front() == '<' && !c.starts_with("<?xml")) part.content.insert(0, kXmlDeclaration);
    if (auto added = zip.add(part.name, part.content); !added) {
      platform::log::get("tabrix_kern::xlsx")->error("adding {} failed: {}", part.name, added.error().message);
      return std::unexpected(write_failed());
    }
    // Each part's text is in the archive now.
    std::string().swap(part.content);
  }
  auto bytes = zip.finish();
  if (!bytes) {
    platform::log::get("tabrix_kern::xlsx")->error("finishing the archive failed: {}", bytes.error().message);
    return std::unexpected(write_failed());
  }
  saved.bytes = std::move(*bytes);
  return saved;
}

// The temporary view lives until the inner call returns, and nothing in the returned value refers
// to it.
std::expected<SavedWorkbook, std::string> save_xlsx(const Workbook& workbook, const RecalcResult& results) {
  return save_xlsx(workbook, recalc_view(results));
}

}  // namespace tabrix_kern
