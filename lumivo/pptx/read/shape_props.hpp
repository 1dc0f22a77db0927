#pragma once
// Shape appearance from DrawingML shape properties and the shape's style:
// fill, outline and shadow, and the pictures behind picture fills, which go
// into the deck's media map.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lumivo/pptx/read/context.hpp"

namespace lumivo_pptx {

// A Fill, or none when the element gave nothing usable ("no fill element"),
// so that the caller goes on to its next source.
std::optional<lumivo_model::Fill> read_drawingml_fill(XmlElement e, ImportContext& ctx, const RelMap& rels,
                                                      const ColorContext& colors,
                                                      const std::optional<lumivo_model::Color>& placeholder);

// a:fillRef and p:bgRef against the theme's fill and background fill styles.
std::optional<lumivo_model::Fill> read_style_fill_ref(XmlElement ref, ImportContext& ctx, const ColorContext& colors,
                                                      const ThemeInfo& theme);

// The picture of the first a:blip child (its r:embed), stored as media.
std::optional<std::string> read_blip(XmlElement parent, ImportContext& ctx, const RelMap& rels);
std::optional<std::string> import_media_part(ImportContext& ctx, std::string_view part);

struct ShapeParts {
  XmlElement element;
  XmlElement sppr;                       // own p:spPr
  std::span<const XmlElement> sppr_chain;  // layout template's, then master template's
  const PartContext* part = nullptr;
  XmlElement style;                      // own p:style
  std::span<const XmlElement> style_chain;  // p:style of each sppr_chain template
};

// Sets fill, line and shadow of the shape. Each level (the shape, its
// layout's template, the master's) gives its properties, then its style:
// a shape's own style wins over what its templates' properties say.
void read_shape_appearance(const ShapeParts& parts, ImportContext& ctx, lumivo_model::Shape& shape);
// The outer shadow of a shape's properties (spPr); none without one.
std::optional<lumivo_model::Shadow> outer_shadow(XmlElement sppr, const ColorContext& colors);

}  // namespace lumivo_pptx
