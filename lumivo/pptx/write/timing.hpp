#pragma once
// A slide's flat animation list as the p:timing element: one main sequence
// of click groups and steps, the preset ids of each effect, the behaviours
// that make it move, and the build list. Targets are addressed by the ids
// the shape writer gave, so this runs after the slide's shape tree.

#include <string>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PartWriter;

// Appends the timing element; nothing when no animation targets a written
// shape.
void write_pptx_timing(const PartWriter& w, std::string& out, const std::vector<lumivo_model::Anim>& anims);

}  // namespace lumivo_pptx
