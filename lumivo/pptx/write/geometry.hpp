#pragma once
// Preset and free-form outlines as DrawingML geometry, and the p:sp or
// p:cxnSp that carries them.

#include <cstdint>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PartWriter;

// a:prstGeom with its adjust guides; names outside the accepted list are
// written as "rect".
void preset_geometry_xml(const lumivo_model::Kind::Geom& geom, std::string& out);
// a:custGeom with the paths on a 100000 x 100000 box.
void custom_geometry_xml(const lumivo_model::Kind::Path& path, std::string& out);
// True for the preset names a PowerPoint file may name.
bool is_known_preset(std::string_view name);

// A Geom or Path shape as p:sp (with its text) or, for line-like shapes
// without text, as p:cxnSp.
void write_pptx_geometry(PartWriter& w, std::string& out, const lumivo_model::Shape& shape, uint32_t id,
                         bool is_layout);

}  // namespace lumivo_pptx
