#pragma once
// A slide's p:transition and p:timing into the model's one transition and
// flat animation list; richer content is mapped or counted as lost.

#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lumivo/pptx/read/context.hpp"
#include "lumivo/pptx/read/shape_tree.hpp"

namespace lumivo_pptx {

std::optional<lumivo_model::TransitionKind> transition_kind_from_name(std::string_view name);

// From the slide root's transition candidates (direct and in alternate
// content); counts Transition.
lumivo_model::Transition read_slide_transition(XmlElement slide_root, LostCounts& lost);

// The main sequence of p:timing; targets resolve through the slide's id map
// and must be among `present` (ids of shapes the slide kept).
std::vector<lumivo_model::Anim> read_slide_timing(XmlElement slide_root, const ShapeIdMap& ids,
                                                  const std::unordered_set<uint64_t>& present, LostCounts& lost);

}  // namespace lumivo_pptx
