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

// The package's parts and properties as read, after the slides: the design
// is none when it cannot be written back as it stands (Strict markup, a
// part that does not read as XML, a part it points to that is neither of
// the design nor a picture or other file of its own).
lumivo_model::PackageAsRead read_package_as_read(const ImportContext& ctx, XmlElement presentation,
                                                 const RelMap& rels);

// A slide's notes page, transition and timing as read, filled in after the
// slide's own reading.
lumivo_model::SlideAsRead read_slide_as_read(const ImportContext& ctx, const lumivo_model::Slide& slide,
                                             XmlElement root, const RelMap& rels, const ShapeIdMap& ids);

}  // namespace lumivo_pptx
