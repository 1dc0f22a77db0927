#pragma once
// Small routines several part readers share: picture corrections, folding a
// picture's transparency into the shape, the fill child of an element, arrow
// ends, outline signatures and merged table cells.

#include <optional>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/read/xml_tree.hpp"

namespace lumivo_pptx {

struct PictureAdjust {
  lumivo_model::Adjust adjust;
  std::optional<float> alpha;  // present only below 1
};

// The lum, hsl, grayscl and alphaModFix children of an a:blip.
PictureAdjust read_picture_adjust(XmlElement blip);

// Makes `alpha` the shape's opacity and divides the shape's other colours by
// it; true when no colour that counts needed more than full opacity.
bool fold_alpha_into_opacity(lumivo_model::Shape& shape, float alpha);

// The first noFill, grpFill, gradFill, blipFill, pattFill or solidFill child.
XmlElement first_fill_child(XmlElement e);

lumivo_model::Arrow arrow_from_type(std::string_view type);

// "{w}|{colour element}|{val}" of an outline's solid fill; none without one.
std::optional<std::string> outline_signature(XmlElement ln);

// False for the continuation of a merged cell (hMerge or vMerge true).
bool is_unmerged_cell(XmlElement tc);

}  // namespace lumivo_pptx
