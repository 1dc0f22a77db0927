#pragma once
// Gradient fills on read. Besides what the model draws (stops, angle, path,
// focus), a gradient keeps its element as the file wrote it: colour
// modifiers the model folds into one brightness (shade, tint, satMod, gamma
// ...), stop order, tile rectangle, rotWithShape, flip. Saving writes that
// text back while it still reads as the gradient the model holds.

#include <optional>
#include <string>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/read/color.hpp"
#include "lumivo/pptx/read/xml_tree.hpp"

namespace lumivo_pptx {

// The gradient of an a:gradFill; none without a stop that reads. Its
// `as_read` is the element with every scheme colour named as the writer
// names the slot it stands for here (a placeholder colour as the style
// reference's colour), left empty when that text would not read back as
// the same gradient.
std::optional<lumivo_model::Gradient> read_gradient(XmlElement grad_fill, const ColorContext& colors,
                                                    const std::optional<lumivo_model::Color>& placeholder);

// The gradient's `as_read` element, written out anew from its parse (so
// that a hand-edited native file cannot put other markup into a package),
// when it reads under the standard colour map as the stops, angle, path and
// focus the gradient holds now; none otherwise.
std::optional<std::string> gradient_as_read_xml(const lumivo_model::Gradient& g);

}  // namespace lumivo_pptx
