#pragma once
// What the reader kept of a file beyond the model (lumivo_model::PackageAsRead,
// SlideAsRead), written back while the deck still shows what it gave: the
// design parts under their own names, a slide's notes page, transition and
// timing.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/write/parts.hpp"

namespace lumivo_pptx {

// Markup kept as read (`xml`) when it stands as one element of one of these
// local names, empty otherwise: what a native file holds goes into the
// package only so.
std::string_view as_read_markup(std::string_view xml, std::initializer_list<std::string_view> names);

// The design as read while the deck still shows it: the same theme, layouts
// and slide size. Null otherwise, and for a deck made here.
const lumivo_model::DesignAsRead* design_as_read(const lumivo_model::Deck& deck);

// The target of `to` from a part named `from`, both package part names.
std::string relative_target(std::string_view from, std::string_view to);

// A kept part's relationships: parts of the design by their names, slides by
// `slide_parts` (model id -> part name; a slide no longer there gives the
// first), `notes_master` for a notes master a kept notes page names.
std::vector<Rel> kept_rels(const lumivo_model::KeptPart& part, std::string_view written_as,
                           const std::unordered_map<uint64_t, std::string>& slide_parts,
                           std::string_view notes_master = {});

// Kept parts with their relationships, each under its own name.
void write_kept_parts(const std::vector<lumivo_model::KeptPart>& kept, PackageParts& parts,
                      const std::unordered_map<uint64_t, std::string>& slide_parts);

// The part a relationship of the kept part of this name points to, by its
// type's last segment; empty when it has none.
std::string kept_target(const lumivo_model::DesignAsRead& design, std::string_view part, std::string_view type);

// How a slide on a kept layout writes its colours: the names its four mapped
// slots (Dk1, Lt1, Dk2, Lt2) get under the layout's colour map, and whether
// its master has a theme other than the first master's (then theme colours
// and fonts are written out from the deck's theme).
struct LayoutColors {
  std::array<std::string_view, 4> names{"tx1", "bg1", "tx2", "bg2"};
  bool own_theme = false;
};
LayoutColors layout_colors(const lumivo_model::DesignAsRead& design, std::string_view layout_part);

// The timing as read with the shape ids the writer gave the shapes it names;
// empty when the slide's animations or those shapes changed.
std::string kept_timing(const lumivo_model::Slide& slide, const std::unordered_map<uint64_t, uint32_t>& shape_ids);

}  // namespace lumivo_pptx
