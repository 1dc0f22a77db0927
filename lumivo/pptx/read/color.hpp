#pragma once
// DrawingML colour values on read: every colour the reader meets goes
// through read_drawingml_color (the writer's counterpart is color_xml in
// pptx/common). Theme references stay references (slot, brightness, alpha);
// brightness travels as lumMod/lumOff.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/common/drawingml.hpp"
#include "lumivo/pptx/read/xml_tree.hpp"

namespace lumivo_pptx {

using lumivo_model::Color;
using lumivo_model::Slot;

struct ColorContext {
  uint8_t keep_theme = 1;  // 1: scheme colours stay theme references
  // The slots bg1, tx1, bg2, tx2 stand for.
  std::array<Slot, 4> map{Slot::Lt1, Slot::Dk1, Slot::Lt2, Slot::Dk2};
  std::array<std::array<uint8_t, 3>, lumivo_model::kSlotCount> palette{};

  static ColorContext standard(const std::array<std::array<uint8_t, 3>, lumivo_model::kSlotCount>& palette) {
    ColorContext c;
    c.palette = palette;
    return c;
  }
};

// The colour held by `parent` (a solidFill, gs, outerShdw, style reference
// ...); `placeholder` is what a "phClr" stands for. None when there is no
// colour child or it does not read.
std::optional<Color> read_drawingml_color(XmlElement parent, const ColorContext& ctx,
                                          const std::optional<Color>& placeholder = std::nullopt);

// A copy of `ctx` with bg1, tx1, bg2, tx2 remapped from the element's
// attributes; an absent element changes nothing.
ColorContext apply_color_map(const ColorContext& ctx, XmlElement map_element);

// A modifier child's val: "N%" / 100, else / 100000; none unless finite.
std::optional<double> read_color_modifier(XmlElement color_element, std::string_view name);
std::array<uint8_t, 3> brighten_rgb(uint8_t r, uint8_t g, uint8_t b, float bright);
// The preset colour table; black for names it does not hold.
std::array<uint8_t, 3> preset_color(std::string_view name);

// Plain text of paragraph content: r and fld give their t, br a line feed.
std::string runs_plain_text(XmlElement paragraph);

}  // namespace lumivo_pptx
