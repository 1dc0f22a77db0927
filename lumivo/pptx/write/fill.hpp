#pragma once
// Fills, outlines, the outer shadow and the picture element. A shape's
// opacity has no place of its own in DrawingML, so every writer here folds
// the current opacity multiplier into the alpha of the colours it writes.

#include <optional>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PartWriter;

// The colour with its alpha multiplied by `opacity` (unchanged at 1 or more).
lumivo_model::Color fold_alpha(const lumivo_model::Color& color, float opacity);
// color_xml of the folded colour.
void write_folded_color(const lumivo_model::Color& color, float opacity, std::string& out);

// <p:spPr>: transform, the given geometry, fill, outline and shadow.
void write_pptx_sp_pr(PartWriter& w, std::string& out, const lumivo_model::Shape& shape, std::string_view geometry);
void write_pptx_fill(PartWriter& w, std::string& out, const lumivo_model::Fill& fill, float opacity);
// An outline under `element` ("a:ln", "a:lnL" ...); a line without a colour
// or without width is written as no line.
void write_pptx_line(std::string& out, std::string_view element, const lumivo_model::Line* line, float opacity);
// The a:blip of a picture with its adjustments and transparency.
std::string blip_xml(std::string_view rel_id, const lumivo_model::Adjust& adjust, float opacity);

}  // namespace lumivo_pptx
