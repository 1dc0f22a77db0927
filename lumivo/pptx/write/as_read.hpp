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
#include "lumivo/pptx/write/shape.hpp"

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
                           std::string_view notes_master = {},
                           const std::unordered_map<std::string, std::string>* renamed = nullptr);

// The parts an object points to, written under new names where theirs are
// taken (the first under `first` when given); gives each part's name as
// written by its name as read.
std::unordered_map<std::string, std::string> write_kept_object(const std::vector<lumivo_model::KeptPart>& kept,
                                                               PackageParts& parts, std::string first = {});

// A top-level shape's markup as read while the shape is as it was read.
const lumivo_model::KeptElement* shape_as_read(const lumivo_model::Shape& shape, const PartWriter& w);

// The slide's objects kept as read (and its shapes' markup as read): their parts are written and their
// relationships take the slide's first entries under their own ids, and
// their shape ids are kept from the writer's; before anything else of the
// slide is written.
void prepare_kept_elements(const lumivo_model::Slide& slide, PartWriter& w, std::string_view slide_part,
                           const std::unordered_map<uint64_t, std::string>& slide_parts);
// The kept objects among these shapes that stand after the shape of this
// model id (0: before the first; ~0: after the last, with those whose shape
// is gone).
void write_kept_elements(const std::vector<lumivo_model::KeptElement>& kept,
                         const std::vector<lumivo_model::Shape>& siblings, PartWriter& w, std::string& out,
                         uint64_t after);
// A group's children kept as read while the group stands where it stood.
const std::vector<lumivo_model::KeptElement>* group_children_as_read(const lumivo_model::Shape& group);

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
