#pragma once
// What a package holds beyond the model's records, kept as read for the
// writer (lumivo_model::PackageAsRead, SlideAsRead): the design parts with
// what they point to, the notes pages, the animation timing, and settings
// and properties the model has no fields for.

#include <optional>
#include <string_view>

#include "lumivo/pptx/read/context.hpp"
#include "lumivo/pptx/read/shape_tree.hpp"

namespace lumivo_pptx {

// The package's parts and properties as read, after the slides (ISO Strict
// markup in the Transitional form): the design is none when it cannot be
// written back as it stands (a part that does not read as XML, a part it
// points to that is neither of the design nor a picture or other file of
// its own).
lumivo_model::PackageAsRead read_package_as_read(const ImportContext& ctx, XmlElement presentation,
                                                 const RelMap& rels);

// The parts an object on a slide points to and all they point to, as read;
// none when one of them cannot go back as read.
std::optional<std::vector<lumivo_model::KeptPart>> object_parts_as_read(const ImportContext& ctx,
                                                                        std::vector<std::string> parts);

// The children of a shape tree (a slide's or a group's) that gave none of
// `shapes`, each with the relationships and parts it needs and its place
// after the shape before it; shapes read from the fallback of markup the
// model cannot hold go to `from_fallback`, when given, with that markup.
std::vector<lumivo_model::KeptElement> kept_elements(const ImportContext& ctx,
                                                    const std::vector<lumivo_model::Shape>& shapes, XmlElement tree,
                                                    const RelMap& rels, const ShapeIdMap& ids,
                                                    std::vector<lumivo_model::KeptElement>* from_fallback = nullptr);

// A slide's notes page, transition and timing as read, filled in after the
// slide's own reading.
// A shape read from the fallback of markup the model cannot hold gets the
// whole markup as read.
lumivo_model::SlideAsRead read_slide_as_read(const ImportContext& ctx, lumivo_model::Slide& slide, XmlElement root,
                                             const RelMap& rels, const ShapeIdMap& ids);

// About the bytes what was kept as read holds, for the import's limit.
uint64_t kept_bytes(const lumivo_model::Slide& slide);
uint64_t kept_bytes(const lumivo_model::PackageAsRead& package);

}  // namespace lumivo_pptx
