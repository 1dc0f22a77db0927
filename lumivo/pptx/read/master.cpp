/*
 * Turns slide master and layout parts into model data and caches each successful read under its
 * part name. A layout read first gets its master, through the layout's own relationships or else
 * the caller's hint, and then builds on that master's colours, theme, background and shapes. The
 * shared ImportContext carries the state: both caches, the deck that receives finished layouts,
 * the index from layout id to deck position, and the counts of lost features. Those counts grow
 * during a read, so answering repeated requests from the cache also keeps them from being added
 * twice.
 */
#include "lumivo/pptx/read/master.hpp"

#include <algorithm>

#include "lumivo/pptx/read/lost_scan.hpp"
#include "lumivo/pptx/read/shape_tree.hpp"
#include "lumivo/pptx/read/slide.hpp"
#include "lumivo/pptx/read/text_body.hpp"
#include "lumivo/pptx/read/theme.hpp"

namespace lumivo_pptx {

std::shared_ptr<const MasterInfo> read_pptx_master(ImportContext& ctx, std::string_view part) {
  std::string key(part);
  // A failed read is not cached, so an unreadable master is parsed again at the next request.
  if (auto it = ctx.master_cache.find(key); it != ctx.master_cache.end()) return it->second;
  auto tree = read_xml_part(ctx.package, part);
  if (!tree) return nullptr;
  auto m = std::make_shared<MasterInfo>();
  m->part_name = key;
  m->tree = *tree;
  m->rels = read_rels(ctx.package, part);
  auto theme_part = rel_target_by_type(m->rels, "theme");
  // A master without an internal theme relationship takes the context's theme part instead.
  m->theme = read_pptx_theme(ctx, theme_part ? *theme_part : ctx.theme_part);
  XmlElement root = tree->root();
  m->colors = apply_color_map(ColorContext::standard(m->theme->palette), child(root, "clrMap"));
  m->colors.keep_theme = m->theme->part_name == ctx.theme_part ? 1 : 0;
  PartContext pc = m->part_context();
  XmlElement styles = child(root, "txStyles");
  m->title_style = std::make_shared<ListStyle>(read_list_style(child(styles, "titleStyle"), pc));
  m->body_style = std::make_shared<ListStyle>(read_list_style(child(styles, "bodyStyle"), pc));
  m->other_style = std::make_shared<ListStyle>(read_list_style(child(styles, "otherStyle"), pc));
  XmlElement sptree = child_path(root, {"cSld", "spTree"});
  m->templates = collect_placeholder_templates(tree->doc, sptree, pc);
  m->background = read_slide_background(ctx, root, pc);
  if (sptree) scan_lost_features(sptree, ctx.package, m->rels, ScanKind::LayoutOrMaster, ctx.lost);
  scan_lost_controls(child(root, "cSld"), ctx.lost);
  ctx.master_cache.emplace(key, m);
  return m;
}

// Parses the whole part at each call and looks only at the root element's name; an unreadable part
// gives false.
bool is_slide_master(const PptxPackage& pkg, std::string_view part) {
  auto tree = read_xml_part(pkg, part);
  return tree && tree->root().name() == "sldMaster";
}

std::vector<std::string> listed_layouts(XmlElement master_root, const RelMap& master_rels) {
  std::vector<std::string> out;
  // A repeated target keeps its first position: a list of B, A with relationships to A, B, C gives
  // B, A, C.
  auto add = [&](std::string target) {
    if (std::find(out.begin(), out.end(), target) == out.end()) out.push_back(std::move(target));
  };
  for (XmlElement id : children(child(master_root, "sldLayoutIdLst")))
    if (id.name() == "sldLayoutId")
      if (auto t = rel_target_of(id, master_rels)) add(std::move(*t));
  for (std::string_view id : rel_ids_in_order(master_rels))
    if (const auto& r = master_rels.at(std::string(id)); !r.external && r.rel_type == "slideLayout") add(r.target);
  return out;
}

std::shared_ptr<const LayoutInfo> read_pptx_master_layout(ImportContext& ctx, std::string_view part,
                                                          std::string_view listed_by) {
  std::string key(part);
  // A hit also keeps the deck from getting a second Layout record for the same part.
  if (auto it = ctx.layout_cache.find(key); it != ctx.layout_cache.end()) return it->second;
  auto tree = read_xml_part(ctx.package, part);
  if (!tree) return nullptr;
  RelMap rels = read_rels(ctx.package, part);
  std::shared_ptr<const MasterInfo> master;
  if (auto master_part = rel_target_by_type(rels, "slideMaster")) master = read_pptx_master(ctx, *master_part);
  // The hint also serves when a master is named but cannot be read.
  if (!master && !listed_by.empty()) master = read_pptx_master(ctx, listed_by);
  // Leaves before an id is taken or a shape is read, so a failed layout adds nothing to the deck.
  if (!master) return nullptr;
  XmlElement root = tree->root();

  auto info = std::make_shared<LayoutInfo>();
  info->master = master;
  info->colors = apply_color_map(master->colors, child_path(root, {"clrMapOvr", "overrideClrMapping"}));
  info->id = ctx.deck.new_id();
  PartContext pc{&rels, info->colors, master->theme};
  XmlElement sptree = child_path(root, {"cSld", "spTree"});
  if (sptree) info->templates = collect_placeholder_templates(tree->doc, sptree, pc);

  lumivo_model::Layout layout;
  layout.id = info->id;
  auto bg = read_slide_background(ctx, root, pc);
  // The layout's own background wins, then the master's, then a solid fill of theme slot Lt1.
  if (!bg) bg = master->background;
  layout.background = bg.value_or(lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Lt1)));
  ctx.current_background = layout.background;

  // A missing attribute keeps the master's shapes. They are read in the master's context, not the
  // layout's, and come first in the list.
  if (attribute(root, "showMasterSp") != std::optional<std::string_view>("0")) {
    ShapeIdMap ids;
    PartContext mpc = master->part_context();
    layout.shapes = read_shape_list(ctx, child_path(master->tree.root(), {"cSld", "spTree"}), mpc, ReadLevel::Master,
                                    {}, CoordTransform{}, ids);
  }
  scan_lost_controls(child_path(tree->root(), {"cSld"}), ctx.lost);
  if (sptree) {
    scan_lost_features(sptree, ctx.package, rels, ScanKind::LayoutOrMaster, ctx.lost);
    // The same tree is read twice, at two levels and with a separate id map for each pass. Shapes
    // of the second pass follow those of the first, whatever their order in the tree.
    ShapeIdMap ids1, ids2;
    auto own = read_shape_list(ctx, sptree, pc, ReadLevel::Master, {}, CoordTransform{}, ids1);
    TemplateSource src;
    src.master = master.get();
    auto phs = read_shape_list(ctx, sptree, pc, ReadLevel::Layout, src, CoordTransform{}, ids2);
    for (auto& s : own) layout.shapes.push_back(std::move(s));
    for (auto& s : phs) layout.shapes.push_back(std::move(s));
  }
  std::string_view name = attribute(child(root, "cSld"), "name").value_or("");
  // With three layouts already in the deck, an unnamed one becomes "Layout 4".
  layout.name = !name.empty() ? std::string(name) : "Layout " + std::to_string(ctx.deck.layouts.size() + 1);
  lumivo_model::cap_group_depth(layout.shapes);
  // The size before the push is the index this layout will get, and the id must be read before the
  // record is moved away.
  ctx.layout_index.emplace(layout.id, ctx.deck.layouts.size());
  ctx.deck.layouts.push_back(std::move(layout));
  ctx.layout_cache.emplace(key, info);
  return info;
}

}  // namespace lumivo_pptx
