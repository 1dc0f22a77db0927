/*
 * Reads a theme part over a copy of the built-in first template, so whatever the part lacks keeps
 * a usable value and a missing or unreadable part still gives a full record. Results go into the
 * import context's cache by part name, and later calls for the same name return the same shared
 * object.
 */
#include "lumivo/pptx/read/theme.hpp"

#include "lumivo/model/templates.hpp"

namespace lumivo_pptx {

ThemeInfo builtin_theme_info() {
  lumivo_model::Theme t = lumivo_model::theme_from_template(lumivo_model::theme_templates()[0]);
  ThemeInfo info;
  info.name = t.name;
  info.palette = t.colors;
  info.heading_font = t.heading_font;
  info.body_font = t.body_font;
  return info;
}

std::shared_ptr<const ThemeInfo> read_pptx_theme(ImportContext& ctx, std::string_view part) {
  std::string key(part);
  if (auto it = ctx.theme_cache.find(key); it != ctx.theme_cache.end()) return it->second;
  auto info = std::make_shared<ThemeInfo>(builtin_theme_info());
  info->part_name = key;
  std::optional<XmlTree> tree;
  if (!part.empty()) tree = read_xml_part(ctx.package, part);
  if (tree) {
    XmlElement root = tree->root();
    XmlElement elements = child(root, "themeElements");
    if (XmlElement scheme = child(elements, "clrScheme")) {
      // The order must match the palette's slot order, because the loop below uses one index for
      // both this list and the palette.
      static constexpr std::string_view slots[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                                   "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
      // Colours resolve against the built-in palette, since the part's own is still being filled;
      // a slot without a plain RGB result keeps its built-in colour.
      ColorContext cc = ColorContext::standard(builtin_theme_info().palette);
      for (int i = 0; i < lumivo_model::kSlotCount; ++i) {
        auto c = read_drawingml_color(child(scheme, slots[i]), cc);
        if (!c) continue;
        if (auto* rgb = std::get_if<Color::Rgb>(&c->v)) info->palette[i] = {rgb->r, rgb->g, rgb->b};
      }
    }
    if (XmlElement fonts = child(elements, "fontScheme")) {
      auto face = [&](std::string_view which) -> std::string_view {
        return attribute(child_path(fonts, {which, "latin"}), "typeface").value_or("");
      };
      if (auto f = face("majorFont"); !f.empty()) info->heading_font = std::string(f);
      if (auto f = face("minorFont"); !f.empty()) info->body_font = std::string(f);
    }
    if (auto n = attribute(root, "name"); n && !n->empty()) info->name = std::string(*n);
    if (XmlElement fmt = child(elements, "fmtScheme")) {
      // Each held element carries the document with it, as the local tree goes away on return.
      auto keep = [&](std::string_view list, std::vector<HeldElement>& out) {
        for (XmlElement c : children(child(fmt, list))) out.push_back(HeldElement{tree->doc, c});
      };
      keep("fillStyleLst", info->fill_styles);
      keep("lnStyleLst", info->line_styles);
      keep("bgFillStyleLst", info->bg_fill_styles);
    }
    info->rels = read_rels(ctx.package, part);
  }
  // Stored even when no tree was read, so an unreadable part is tried only once.
  ctx.theme_cache.emplace(key, info);
  return info;
}

}  // namespace lumivo_pptx
