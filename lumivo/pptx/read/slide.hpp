#pragma once
// Slide parts into model Slides (layout link, colour mapping, background,
// hidden flag, shapes, transition, animations, comments, notes), and the
// small routines the other part readers share: alternate content, shape
// lists and backgrounds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/pptx/read/context.hpp"
#include "lumivo/pptx/read/shape_tree.hpp"

namespace lumivo_pptx {

// Never fails: what it cannot read it counts and leaves at the defaults.
lumivo_model::Slide read_pptx_slide(ImportContext& ctx, std::string_view part);

// The branch of an mc:AlternateContent that is read, or none.
XmlElement choose_alternate_content(XmlElement alternate);

std::vector<lumivo_model::Shape> read_shape_list(ImportContext& ctx, XmlElement tree, const PartContext& pc,
                                                 ReadLevel level, TemplateSource src, const CoordTransform& transform,
                                                 ShapeIdMap& ids);

// The p:bg of a slide, layout or master root.
std::optional<lumivo_model::Fill> read_slide_background(ImportContext& ctx, XmlElement root, const PartContext& pc);

// One text per a:p child of a text body.
std::vector<std::string> paragraph_texts(XmlElement txbody);

}  // namespace lumivo_pptx
