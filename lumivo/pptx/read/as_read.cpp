#include "lumivo/pptx/read/as_read.hpp"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "lumivo/pptx/read/master.hpp"
#include "lumivo/pptx/read/slide.hpp"
#include "shared/platform/ooxml_strict.hpp"
#include "shared/platform/xml.hpp"

namespace lumivo_pptx {

using lumivo_model::KeptPart;
using lumivo_model::KeptRel;

namespace {

std::string_view as_text(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool is_xml_part(const PptxPackage& pkg, std::string_view name) {
  const std::string type = content_type_of(pkg, name);
  if (type.empty()) return name.ends_with(".xml");
  return type.ends_with("+xml") || type.ends_with("/xml");
}

// A part as it goes back into the package: as read, or a Strict one in the
// Transitional form of the rest; none when it does not read as XML.
std::optional<std::string> kept_xml(std::string_view xml) {
  if (platform::ooxml::mentions_strict(xml)) return platform::ooxml::transitional_part(xml);
  if (!platform::xml::parse_tree(xml)) return std::nullopt;
  return std::string(xml);
}

// Folders of the design, kept under the names the file gave them: while the
// design is written as read, the writer makes no part of its own there.
bool design_folder(std::string_view name) {
  for (std::string_view f : {"ppt/slideMasters/", "ppt/slideLayouts/", "ppt/theme/", "ppt/notesMasters/",
                             "ppt/handoutMasters/", "ppt/tags/"})
    if (name.starts_with(f) && name.find('/', f.size()) == std::string_view::npos) return true;
  return false;
}

// Where the writer names parts of its own.
bool writer_folder(std::string_view name) {
  for (std::string_view f : {"ppt/slides/", "ppt/notesSlides/", "ppt/charts/", "ppt/comments/"})
    if (name.starts_with(f)) return true;
  return !name.starts_with("ppt/") || name.find('/', 4) == std::string_view::npos;
}

// Which parts a kept closure may hold under their own names: XML parts and
// other files (pictures, workbooks).
using PartPolicy = bool (*)(std::string_view name, bool xml);

bool design_part(std::string_view name, bool xml) { return xml ? design_folder(name) : !writer_folder(name); }

// What an object on a slide points to (a chart's workbook and styles, a
// diagram's parts): anything but the presentation's own structure.
bool object_part(std::string_view name, bool) {
  for (std::string_view f : {"ppt/slides/", "ppt/slideLayouts/", "ppt/slideMasters/", "ppt/notesSlides/",
                             "ppt/notesMasters/", "ppt/handoutMasters/"})
    if (name.starts_with(f)) return false;
  return name.starts_with("ppt/") && name != "ppt/presentation.xml";
}

bool custom_part(std::string_view name, bool) {
  return name.starts_with("customXml/") || name.starts_with("docProps/custom");
}

// A relationship as kept: external as written, a slide by its model id, a
// part by its name (added to `parts`); none for a target the file lacks,
// which stays lacking.
std::optional<KeptRel> kept_rel(const ImportContext& ctx, std::string_view id, const Relationship& r,
                                std::vector<std::string>& parts) {
  KeptRel k{std::string(id), r.type_uri, r.target, KeptRel::To::Part, 0};
  if (r.external) {
    k.to = KeptRel::To::External;
  } else if (r.rel_type == "slide") {
    auto it = ctx.slide_ids.find(r.target);
    if (it == ctx.slide_ids.end()) return std::nullopt;
    k.to = KeptRel::To::Slide;
    k.target.clear();
    k.slide = it->second;
  } else if (get_part(ctx.package, r.target)) {
    parts.push_back(r.target);
  } else {
    return std::nullopt;
  }
  return k;
}

// One part with its relationships; false when it cannot go back as read.
// Internal targets go to `more`.
bool keep_part(const ImportContext& ctx, const std::string& name, PartPolicy allowed, KeptPart& out,
               std::vector<std::string>& more) {
  auto bytes = get_part(ctx.package, name);
  if (!bytes) return false;
  out.name = name;
  out.content_type = content_type_of(ctx.package, name);
  const bool xml = is_xml_part(ctx.package, name);
  if (!allowed(name, xml)) return false;
  if (xml) {
    auto kept = kept_xml(as_text(*bytes));
    if (!kept) return false;
    out.xml = std::move(*kept);
  } else {
    // Other files (pictures, workbooks, legacy drawings) go back byte for byte.
    out.bytes = std::make_shared<const std::vector<uint8_t>>(bytes->begin(), bytes->end());
  }
  const RelMap rels = read_rels(ctx.package, name);
  for (std::string_view id : rel_ids_in_order(rels))
    if (auto k = kept_rel(ctx, id, rels.at(std::string(id)), more)) out.rels.push_back(std::move(*k));
  return true;
}

// The parts from `todo` on and all they point to; none when one of them
// cannot go back as read.
std::optional<std::vector<KeptPart>> keep_closure(const ImportContext& ctx, std::vector<std::string> todo,
                                                  PartPolicy allowed) {
  std::vector<KeptPart> out;
  std::set<std::string> seen;
  for (size_t i = 0; i < todo.size(); ++i) {
    const std::string name = todo[i];
    if (!seen.insert(name).second) continue;
    KeptPart part;
    if (!keep_part(ctx, name, allowed, part, todo)) return std::nullopt;
    out.push_back(std::move(part));
  }
  return out;
}

std::optional<lumivo_model::DesignAsRead> read_design(const ImportContext& ctx, XmlElement root, const RelMap& rels) {
  lumivo_model::DesignAsRead design;
  std::vector<std::string> todo;
  for (XmlElement id : children(child(root, "sldMasterIdLst"))) {
    if (id.name() != "sldMasterId") continue;
    auto target = rel_target_of(id, rels);
    if (!target || !is_slide_master(ctx.package, *target)) continue;
    design.masters.emplace_back(*target, std::string(attribute(id, "id").value_or("")));
    todo.push_back(*target);
  }
  // The master the deck was read with, where the presentation names none.
  if (design.masters.empty() && !ctx.master_part.empty()) {
    design.masters.emplace_back(ctx.master_part, ctx.master_id);
    todo.push_back(ctx.master_part);
  }
  if (design.masters.empty()) return std::nullopt;
  auto master_of = [&](std::string_view list, std::string_view entry, std::string& into) {
    for (XmlElement id : children(child(root, list)))
      if (id.name() == entry)
        if (auto target = rel_target_of(id, rels)) {
          into = *target;
          todo.push_back(*target);
          return;
        }
  };
  master_of("notesMasterIdLst", "notesMasterId", design.notes_master);
  master_of("handoutMasterIdLst", "handoutMasterId", design.handout_master);

  auto parts = keep_closure(ctx, todo, design_part);
  if (!parts) return std::nullopt;
  design.parts = std::move(*parts);
  for (const auto& [part, info] : ctx.layout_cache)
    if (std::any_of(design.parts.begin(), design.parts.end(), [&](const KeptPart& k) { return k.name == part; }))
      design.layout_parts.emplace_back(info->id, part);
  std::sort(design.layout_parts.begin(), design.layout_parts.end());
  if (XmlElement style = child(root, "defaultTextStyle")) {
    auto xml = element_as_written(style);
    if (!xml) return std::nullopt;
    design.default_text_style = std::move(*xml);
  }
  design.theme = std::make_shared<const lumivo_model::Theme>(ctx.deck.theme);
  design.layouts = std::make_shared<const std::vector<lumivo_model::Layout>>(ctx.deck.layouts);
  design.width = ctx.deck.width;
  design.height = ctx.deck.height;
  return design;
}

// Each child of `parent` as written, but for those named in `except`.
std::vector<std::string> children_as_written(XmlElement parent, std::initializer_list<std::string_view> except) {
  std::vector<std::string> out;
  for (XmlElement c : children(parent)) {
    if (std::find(except.begin(), except.end(), c.name()) != except.end()) continue;
    if (auto xml = element_as_written(c)) out.push_back(std::move(*xml));
  }
  return out;
}

}  // namespace

std::optional<std::vector<KeptPart>> object_parts_as_read(const ImportContext& ctx, std::vector<std::string> parts) {
  return keep_closure(ctx, std::move(parts), object_part);
}

lumivo_model::PackageAsRead read_package_as_read(const ImportContext& ctx, XmlElement presentation,
                                                 const RelMap& rels) {
  lumivo_model::PackageAsRead out;
  out.design = read_design(ctx, presentation, rels);

  // Sections are the model's; other extensions (guides, ...) go back as read.
  for (XmlElement ext : children(child(presentation, "extLst")))
    if (ext.name() == "ext" && !child(ext, "sectionLst"))
      if (auto xml = element_as_written(ext)) out.presentation_ext.push_back(std::move(*xml));

  if (auto view = rel_target_by_type(rels, "viewProps"))
    if (auto bytes = get_part(ctx.package, *view))
      out.view_props = kept_xml(as_text(*bytes)).value_or("");

  if (auto props = rel_target_by_type(rels, "presProps"))
    if (auto tree = read_xml_part(ctx.package, *props)) {
      bool after_show = false;
      for (XmlElement c : children(tree->root())) {
        // The show settings as read while the model's are still what they
        // gave; what comes after them in the schema's order follows them.
        if (c.name() == "showPr") {
          if (auto xml = element_as_written(c)) {
            out.show_xml = std::move(*xml);
            out.show = ctx.deck.show;
          }
          after_show = true;
          continue;
        }
        after_show = after_show || c.name() == "clrMru" || c.name() == "extLst";
        if (auto xml = element_as_written(c))
          (after_show ? out.pres_props_tail : out.pres_props_head).push_back(std::move(*xml));
      }
    }

  if (auto authors = rel_target_by_type(rels, "commentAuthors"))
    if (auto bytes = get_part(ctx.package, *authors))
      out.comment_authors = kept_xml(as_text(*bytes)).value_or("");

  const RelMap package_rels = read_rels(ctx.package, "");
  // Custom properties and custom XML items, as read.
  {
    std::vector<std::string> roots;
    if (auto custom = rel_target_by_type(package_rels, "custom-properties")) roots.push_back(*custom);
    const size_t items = roots.size();
    for (std::string_view id : rel_ids_in_order(rels))
      if (const auto& r = rels.at(std::string(id)); !r.external && r.rel_type == "customXml") roots.push_back(r.target);
    if (auto kept = keep_closure(ctx, roots, custom_part)) {
      out.custom = std::move(*kept);
      if (items) out.custom_properties = roots.front();
      out.custom_xml.assign(roots.begin() + static_cast<std::ptrdiff_t>(items), roots.end());
    }
  }
  auto properties = [&](std::string_view type, std::string_view fallback, std::initializer_list<std::string_view> own,
                        std::vector<std::string>& into) {
    const std::string name = rel_target_by_type(package_rels, type).value_or(std::string(fallback));
    if (auto tree = read_xml_part(ctx.package, name))
      into = children_as_written(tree->root(), own);
  };
  properties("core-properties", "docProps/core.xml", {"title", "creator", "lastModifiedBy", "revision", "created",
                                                      "modified"}, out.core);
  // What the writer counts anew, and the statistics of the package.
  properties("extended-properties", "docProps/app.xml",
             {"Template", "TotalTime", "Words", "Application", "PresentationFormat", "Paragraphs", "Slides", "Notes",
              "HiddenSlides", "MMClips", "ScaleCrop", "HeadingPairs", "TitlesOfParts", "LinksUpToDate", "SharedDoc",
              "HyperlinksChanged", "AppVersion", "DocSecurity", "Characters", "CharactersWithSpaces", "Lines", "Pages"},
             out.app);
  return out;
}

namespace {

// An element of a slide's tree as read, with the relationships it names
// and the parts they point to; none when it cannot go back as read.
std::optional<lumivo_model::KeptElement> keep_element(const ImportContext& ctx, XmlElement c, const RelMap& rels) {
  auto xml = element_as_written(c, true);
  if (!xml) return std::nullopt;
  lumivo_model::KeptElement kept;
  kept.xml = std::move(*xml);
  std::vector<XmlElement> named;
  descendants_named(c, "cNvPr", named);
  if (!named.empty())
    if (auto v = attribute_number(named.front(), "id"); v && *v >= 1 && *v < 4e9)
      kept.shape_id = static_cast<uint32_t>(*v);
  // The relationships it names, and a diagram's drawing, which its data
  // names by the slide's id.
  std::set<std::string> wanted;
  const XmlDocument* d = c.document();
  bool diagram = false;
  for (uint32_t i = c.index(); i < d->nodes[c.index()].end; ++i) {
    XmlElement e(d, i);
    diagram = diagram || e.name() == "relIds";
    for (size_t a = 0; a < e.attribute_count(); ++a)
      if (e.attribute_name(a).starts_with("r:")) wanted.insert(std::string(e.attribute_value(a)));
  }
  if (diagram)
    for (const auto& [id, r] : rels)
      if (r.rel_type == "diagramDrawing") wanted.insert(id);
  std::vector<std::string> roots;
  bool whole = true;
  for (const auto& id : wanted)
    if (auto it = rels.find(id); it != rels.end())  // one named but missing in the file stays missing
      if (auto k = kept_rel(ctx, id, it->second, roots)) kept.rels.push_back(std::move(*k));
  if (!roots.empty()) {
    auto parts = object_parts_as_read(ctx, roots);
    whole = bool(parts);
    if (parts) kept.parts = std::move(*parts);
  }
  if (!whole) return std::nullopt;
  return kept;
}

// The objects of the slide's tree that gave the model no shape of its own,
// each with the relationships and parts it needs.
}  // namespace

std::vector<lumivo_model::KeptElement> kept_elements(const ImportContext& ctx,
                                                    const std::vector<lumivo_model::Shape>& shapes, XmlElement tree,
                                                    const RelMap& rels, const ShapeIdMap& ids,
                                                    std::vector<lumivo_model::KeptElement>* from_fallback) {
  std::vector<lumivo_model::KeptElement> out;
  std::unordered_set<uint64_t> top;
  for (const auto& s : shapes) top.insert(s.id);
  // The model ids an element gave its shapes, through their ids as read.
  auto model_ids = [&](XmlElement e) {
    std::vector<uint64_t> found;
    std::vector<XmlElement> named;
    descendants_named(e, "cNvPr", named);
    for (XmlElement c : named)
      if (auto id = attribute(c, "id"))
        if (auto it = ids.find(std::string(*id)); it != ids.end()) found.push_back(it->second);
    return found;
  };
  uint64_t after = 0;
  for (XmlElement c : children(tree)) {
    const std::string_view n = c.name();
    if (n == "nvGrpSpPr" || n == "grpSpPr" || n == "extLst") continue;
    const auto found = model_ids(c);
    bool shown = false;
    for (uint64_t id : found)
      if (top.contains(id)) {
        shown = true;
        after = id;
      }
    // A shape read from the fallback of markup the model cannot hold keeps
    // the whole markup as read.
    if (from_fallback && shown && n == "AlternateContent" && choose_alternate_content(c).name() == "Fallback")
      if (auto kept = keep_element(ctx, c, rels)) {
        kept->id = after;
        from_fallback->push_back(std::move(*kept));
      }
    if (shown) continue;
    auto kept = keep_element(ctx, c, rels);
    if (!kept) continue;
    kept->after = after;
    kept->id = found.empty() ? 0 : found.front();
    out.push_back(std::move(*kept));
  }
  return out;
}

lumivo_model::SlideAsRead read_slide_as_read(const ImportContext& ctx, lumivo_model::Slide& slide, XmlElement root,
                                             const RelMap& rels, const ShapeIdMap& ids) {
  lumivo_model::SlideAsRead out;
  if (XmlElement tree = child_path(root, {"cSld", "spTree"})) {
    std::vector<lumivo_model::KeptElement> from_fallback;
    out.elements = kept_elements(ctx, slide.shapes, tree, rels, ids, &from_fallback);
    // The slide's legacy drawing (ink, the shapes of embedded objects), which
    // no element names by its relationship.
    for (const auto& [id, r] : rels) {
      if (r.external || r.rel_type != "vmlDrawing") continue;
      auto parts = object_parts_as_read(ctx, {r.target});
      if (!parts) continue;
      lumivo_model::KeptElement drawing;
      drawing.rels.push_back({id, r.type_uri, r.target, KeptRel::To::Part, 0});
      drawing.parts = std::move(*parts);
      drawing.after = ~uint64_t{0};
      out.elements.push_back(std::move(drawing));
    }
    for (auto& kept : from_fallback)
      for (auto& shape : slide.shapes)
        if (shape.id == kept.id) {
          auto snapshot = std::make_shared<const lumivo_model::Shape>(shape);
          shape.as_read.p = std::make_shared<const lumivo_model::ShapeAsRead>(
              lumivo_model::ShapeAsRead{std::move(kept), std::move(snapshot)});
          break;
        }
  }
  // The notes page, with no part of its own but its slide and master.
  if (auto target = rel_target_by_type(rels, "notesSlide"))
    if (auto notes = get_part(ctx.package, *target))
      if (auto xml = kept_xml(as_text(*notes))) {
        KeptPart page{*target, content_type_of(ctx.package, *target), std::move(*xml), nullptr, {}};
        bool plain = true;
        const RelMap notes_rels = read_rels(ctx.package, *target);
        for (std::string_view id : rel_ids_in_order(notes_rels)) {
          const Relationship& r = notes_rels.at(std::string(id));
          KeptRel k{std::string(id), r.type_uri, r.target, KeptRel::To::Part, 0};
          if (r.external) k.to = KeptRel::To::External;
          else if (r.rel_type == "slide") k.to = KeptRel::To::Slide, k.slide = slide.id, k.target.clear();
          else if (r.rel_type != "notesMaster") plain = false;
          page.rels.push_back(std::move(k));
        }
        if (plain) {
          out.notes = std::move(page);
          out.notes_text = slide.notes;
        }
      }

  for (XmlElement c : children(root)) {
    const bool holds = c.name() == "transition" ||
                       (c.name() == "AlternateContent" && first_descendant(c, "transition"));
    if (!holds) continue;
    if (auto xml = element_as_written(c)) {
      out.transition_xml = std::move(*xml);
      out.transition = slide.transition;
    }
    break;
  }

  if (XmlElement timing = child(root, "timing")) {
    auto xml = element_as_written(timing);
    bool known = bool(xml);
    std::vector<std::pair<std::string, uint64_t>> shapes;
    const XmlDocument* d = timing.document();
    for (uint32_t i = timing.index() + 1; known && i < d->nodes[timing.index()].end; ++i) {
      auto spid = attribute(XmlElement(d, i), "spid");
      if (!spid) continue;
      auto it = ids.find(std::string(*spid));
      if (it == ids.end()) known = false;
      else shapes.emplace_back(it->first, it->second);
    }
    if (known) {
      std::sort(shapes.begin(), shapes.end());
      shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
      out.timing = std::move(*xml);
      out.anims = slide.anims;
      out.timing_shapes = std::move(shapes);
    }
  }
  return out;
}

namespace {

uint64_t bytes_of(const std::vector<KeptPart>& parts) {
  uint64_t n = 0;
  for (const auto& p : parts) n += p.name.size() + p.xml.size() + (p.bytes ? p.bytes->size() : 0) + p.rels.size() * 64;
  return n;
}

uint64_t bytes_of(const lumivo_model::KeptElement& e) { return e.xml.size() + bytes_of(e.parts) + e.rels.size() * 64; }

}  // namespace

uint64_t kept_bytes(const lumivo_model::Slide& slide) {
  uint64_t n = 0;
  if (slide.as_read) {
    const auto& r = *slide.as_read;
    if (r.notes) n += r.notes->xml.size();
    n += r.transition_xml.size() + r.timing.size();
    for (const auto& e : r.elements) n += bytes_of(e);
  }
  // Iterative: groups may nest deeply.
  std::vector<const std::vector<lumivo_model::Shape>*> todo{&slide.shapes};
  while (!todo.empty()) {
    const auto* list = todo.back();
    todo.pop_back();
    for (const auto& s : *list) {
      if (s.chart_as_read) n += bytes_of(s.chart_as_read->parts);
      if (s.as_read) {
        n += bytes_of(s.as_read->element);
        for (const auto& e : s.as_read->children) n += bytes_of(e);
      }
      if (const auto* kids = s.children()) todo.push_back(kids);
    }
  }
  return n;
}

uint64_t kept_bytes(const lumivo_model::PackageAsRead& package) {
  uint64_t n = bytes_of(package.custom) + package.view_props.size() + package.comment_authors.size();
  if (package.design) n += bytes_of(package.design->parts) + package.design->default_text_style.size();
  return n;
}

}  // namespace lumivo_pptx
