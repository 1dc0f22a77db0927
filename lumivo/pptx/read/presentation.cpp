/*
 * Builds the deck from a package's presentation part, together with a list of what could not be
 * kept. One function works through a single ImportContext in a fixed order: slide size, master and
 * theme, colours and default text style are settled first, because the layout and slide readers
 * are handed that context. Relationship maps lead from part to part; a missing optional part
 * leaves defaults, while an unreadable presentation part or a crossed byte limit ends the import
 * with an error. Sections and the parts kept as read come last, as they depend on the slides.
 */
#include "lumivo/pptx/read/presentation.hpp"

#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/as_read.hpp"
#include "lumivo/pptx/read/master.hpp"
#include "lumivo/pptx/read/slide.hpp"
#include "lumivo/pptx/read/table_style.hpp"
#include "lumivo/pptx/read/text_body.hpp"
#include "lumivo/pptx/read/theme.hpp"
#include "shared/platform/unicode.hpp"

#include <algorithm>
#include <unordered_map>

namespace lumivo_pptx {

std::expected<PptxImport, PptxImportError> read_pptx_presentation(const PptxPackage& pkg, std::string_view part,
                                                                  const ImportLimits& limits) {
  auto tree = read_xml_part(pkg, part);
  if (!tree) return std::unexpected(PptxImportError{PptxImportError::Kind::Damaged, "presentation.xml"});
  // The package is held for the whole import, the deck grows slide by slide.
  uint64_t held = 0;
  // Part names count as well as contents, so a package of many tiny parts still weighs something.
  // The same total later takes in the slides and the parts kept as read.
  for (const auto& [name, bytes] : pkg.parts) held += name.size() + bytes.size();
  // The lambda holds the running total by reference, so each call tests the current value. A total
  // equal to the limit passes, and without max_bytes nothing is refused.
  const auto over_limit = [&] { return limits.max_bytes && held > *limits.max_bytes; };
  if (over_limit()) return std::unexpected(PptxImportError{PptxImportError::Kind::TooLarge, {}});
  XmlElement root = tree->root();
  RelMap rels = read_rels(pkg, part);
  ImportContext ctx(pkg);

  // Slide size.
  XmlElement sz = child(root, "sldSz");
  // Sizes are written in EMU, 12700 to the point: a cx of 12192000 gives 960. Each axis keeps its
  // default by itself when its value is missing or not above one point.
  float width = 960, height = 540;
  if (auto cx = attribute_number(sz, "cx"); cx && *cx / 12700 > 1) width = static_cast<float>(*cx / 12700);
  if (auto cy = attribute_number(sz, "cy"); cy && *cy / 12700 > 1) height = static_cast<float>(*cy / 12700);

  // Master and theme part. The first master the presentation names that is
  // one; where none of its names leads to a master (a relationship id given
  // twice, a target the package lacks), the master of the first slide's
  // layout, as other programs find it.
  std::optional<std::string> master_part;
  for (XmlElement id : children(child(root, "sldMasterIdLst"))) {
    if (id.name() != "sldMasterId") continue;
    // The first listed id is noted even if its entry leads to no master, so master_id has a value
    // when the master is found by another route below. An entry that does resolve replaces it.
    if (ctx.master_id.empty()) ctx.master_id = std::string(attribute(id, "id").value_or(""));
    if (auto t = rel_target_of(id, rels); t && is_slide_master(pkg, *t)) {
      master_part = std::move(t);
      ctx.master_id = std::string(attribute(id, "id").value_or(""));
      break;
    }
  }
  if (!master_part)
    for (std::string_view id : rel_ids_in_order(rels))
      if (const auto& r = rels.at(std::string(id)); !r.external && r.rel_type == "slideMaster" && is_slide_master(pkg, r.target)) {
        master_part = r.target;
        break;
      }
  // Follows slide, layout and master through the relationships of each part in turn. A slide whose
  // chain breaks is passed over, so the first slide with a complete chain decides.
  for (XmlElement id : children(child(root, "sldIdLst"))) {
    if (master_part) break;
    if (id.name() != "sldId") continue;
    auto slide = rel_target_of(id, rels);
    auto layout = slide ? rel_target_by_type(read_rels(pkg, *slide), "slideLayout") : std::nullopt;
    auto master = layout ? rel_target_by_type(read_rels(pkg, *layout), "slideMaster") : std::nullopt;
    if (master && is_slide_master(pkg, *master)) master_part = std::move(master);
  }
  ctx.master_part = master_part.value_or("");
  std::optional<std::string> theme_part;
  // The theme of the master goes before the one related to the presentation, which serves where
  // there is no master or the master names no theme.
  if (master_part) theme_part = rel_target_by_type(read_rels(pkg, *master_part), "theme");
  if (!theme_part) theme_part = rel_target_by_type(rels, "theme");
  ctx.theme_part = theme_part.value_or("");

  ctx.deck.width = width;
  ctx.deck.height = height;
  // Only a starting value: the theme read from the package replaces it further down.
  ctx.deck.theme = lumivo_model::theme_from_template(lumivo_model::theme_templates()[0]);
  ctx.deck.next_id = 0;

  if (auto authors = rel_target_by_type(rels, "commentAuthors"))
    if (auto at = read_xml_part(pkg, *authors))
      for (XmlElement a : children(at->root())) {
        if (a.name() != "cmAuthor") continue;
        auto id = attribute(a, "id");
        if (!id) continue;
        // Authors without an id are skipped, one without a name is kept with an empty name, and a
        // repeated id leaves the last entry.
        ctx.comment_authors[std::string(*id)] = std::string(attribute(a, "name").value_or(""));
      }

  ctx.lost.add(LostFeature::DamagedPart, pkg.skipped);

  // The theme has to come before the colours: the standard colour context is built on its palette,
  // and the master's clrMap is then applied on top.
  ctx.theme = read_pptx_theme(ctx, ctx.theme_part);
  ctx.deck.theme = ctx.theme->to_model();

  ctx.colors = ColorContext::standard(ctx.theme->palette);
  std::optional<XmlTree> master_tree;
  if (master_part) master_tree = read_xml_part(pkg, *master_part);
  if (master_tree) ctx.colors = apply_color_map(ctx.colors, child(master_tree->root(), "clrMap"));

  {
    PartContext pc{nullptr, ctx.colors, ctx.theme};
    // The element is stored with its document because the shape tree reader may read this list
    // style again under another colour map, after the local tree is gone.
    ctx.default_text_style_element = HeldElement{tree->doc, child(root, "defaultTextStyle")};
    ctx.default_text_style = std::make_shared<ListStyle>(read_list_style(ctx.default_text_style_element.element, pc));
  }

  // Document properties.
  std::vector<std::string> custom;
  {
    RelMap pkg_rels = read_rels(pkg, "");
    auto core = rel_target_by_type(pkg_rels, "core-properties").value_or("docProps/core.xml");
    if (auto ct = read_xml_part(pkg, core)) {
      auto text = [&](std::string_view n) {
        return std::string(platform::trim_white_space(child(ct->root(), n).text()));
      };
      ctx.deck.props.title = text("title");
      ctx.deck.props.author = text("creator");
      ctx.deck.props.created = text("created");
      ctx.deck.props.modified = text("modified");
    }
    // Custom properties and custom XML items that cannot be kept as read
    // are dropped by saving, so the user is told on opening.
    for (const auto& [name, bytes] : pkg.parts) {
      // Names are compared in lower case but collected as written, since they are matched against
      // the kept parts at the end. customXml/item1.xml is collected, customXml/itemProps1.xml is
      // not.
      std::string lower = name;
      for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      if (lower == "docprops/custom.xml" || (lower.starts_with("customxml/item") && lower.ends_with(".xml") &&
                                              !lower.starts_with("customxml/itemprops")))
        custom.push_back(name);
    }
  }

  // Show settings.
  if (auto pp = rel_target_by_type(rels, "presProps"))
    if (auto pt = read_xml_part(pkg, *pp))
      if (XmlElement show = child(pt->root(), "showPr")) {
        ctx.deck.show.looped = xml_bool(attribute(show, "loop").value_or(""));
        ctx.deck.show.kiosk = bool(child(show, "kiosk"));
      }

  // Table style definitions are kept as read for the tables that name them.
  if (auto ts = rel_target_by_type(rels, "tableStyles"))
    if (auto tt = read_xml_part(pkg, *ts)) ctx.deck.table_styles = table_style_definitions(tt->root());

  // Layouts of the first master, in its order, each with that master.
  if (master_tree)
    for (const auto& layout : listed_layouts(master_tree->root(), read_rels(pkg, *master_part)))
      read_pptx_master_layout(ctx, layout, *master_part);

  // Slides. Each sldId keeps its own id text with its own slide: an entry
  // whose relationship does not resolve drops both together.
  std::vector<std::pair<std::string, uint64_t>> slide_ids;
  uint64_t unresolved = 0;
  for (XmlElement id : children(child(root, "sldIdLst"))) {
    if (id.name() != "sldId") continue;
    auto target = rel_target_of(id, rels);
    if (!target) {
      ++unresolved;
      continue;
    }
    auto slide = read_pptx_slide(ctx, *target);
    // Each slide is weighed before it joins the deck, so the import stops at the slide that
    // crosses the limit instead of building the rest first.
    held += lumivo_model::approximate_bytes(slide) + kept_bytes(slide);
    if (over_limit()) return std::unexpected(PptxImportError{PptxImportError::Kind::TooLarge, {}});
    // The slide's id must be taken before the move on the next line.
    slide_ids.emplace_back(std::string(attribute(id, "id").value_or("")), slide.id);
    ctx.deck.slides.push_back(std::move(slide));
  }
  ctx.lost.add(LostFeature::DamagedPart, unresolved);
  // The keys are views into the strings of slide_ids, so that vector must not change while the map
  // is in use.
  std::unordered_map<std::string_view, uint64_t> slide_by_id_text;  // the first slide with the text
  for (const auto& [text, id] : slide_ids) slide_by_id_text.try_emplace(text, id);

  // Sections.
  for (XmlElement ext : children(child(root, "extLst"))) {
    if (ext.name() != "ext") continue;
    for (XmlElement section : children(child(ext, "sectionLst"))) {
      if (section.name() != "section") continue;
      // A section is held by its name and its first slide, so only the first listed id is looked
      // up. A section that lists no slide, or whose first slide was dropped, counts as lost.
      auto first = attribute(child_path(section, {"sldIdLst", "sldId"}), "id");
      auto found = first ? slide_by_id_text.find(*first) : slide_by_id_text.end();
      if (found == slide_by_id_text.end()) {
        ctx.lost.add(LostFeature::EmptySection);
        continue;
      }
      ctx.deck.sections.push_back({std::string(attribute(section, "name").value_or("")), found->second});
    }
  }

  ctx.lost.add(LostFeature::CustomShow, children_named(child(root, "custShowLst"), "custShow").size());
  ctx.lost.add(LostFeature::EmbeddedFont, children_named(child(root, "embeddedFontLst"), "embeddedFont").size());
  // A signature covers the package as it was; the one a save writes is new.
  if (auto origin = rel_target_by_type(read_rels(pkg, ""), "origin")) {
    uint64_t signatures = 0;
    for (const auto& [id, r] : read_rels(pkg, *origin)) signatures += r.rel_type == "signature" ? 1 : 0;
    // An origin part without signature relationships still counts as one signature.
    ctx.lost.add(LostFeature::Signature, std::max<uint64_t>(signatures, 1));
  }

  // Slides refer to a layout by id, so a deck that got none is given one empty layout and all its
  // slides are pointed at it.
  if (ctx.deck.layouts.empty()) {
    lumivo_model::Layout blank;
    blank.id = ctx.deck.new_id();
    blank.name = "Leer";
    blank.background = lumivo_model::Fill::none();
    for (auto& s : ctx.deck.slides) s.layout = blank.id;
    ctx.deck.layouts.push_back(std::move(blank));
  }
  ctx.lost.add(LostFeature::DamagedPart, pkg.over_cap_parts.size());
  auto as_read = read_package_as_read(ctx, root, rels);
  held += kept_bytes(as_read);
  if (over_limit()) return std::unexpected(PptxImportError{PptxImportError::Kind::TooLarge, {}});
  // Of the custom parts collected earlier, only those absent from as_read.custom count as lost:
  // three collected and two kept add one. This has to run before as_read is moved away below.
  ctx.lost.add(LostFeature::CustomProperties,
               std::count_if(custom.begin(), custom.end(), [&](const std::string& name) {
                 return std::none_of(as_read.custom.begin(), as_read.custom.end(),
                                     [&](const lumivo_model::KeptPart& k) { return k.name == name; });
               }));
  ctx.deck.as_read.p = std::make_shared<const lumivo_model::PackageAsRead>(std::move(as_read));
  return PptxImport{std::move(ctx.deck), ctx.lost.list()};
}

}  // namespace lumivo_pptx
