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
  XmlElement style;                      // chosen p:style
};

// Sets fill, line and shadow of the shape.
void read_shape_appearance(const ShapeParts& parts, ImportContext& ctx, lumivo_model::Shape& shape);

}  // namespace lumivo_pptx
