#pragma once
// Slide layouts with their masters. A master is no model record: it reaches
// the model through its theme and colour map, its background (the fallback
// of its layouts), its decorations (copied into each layout) and its
// placeholders and text styles (inherited by placeholder shapes).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/pptx/read/context.hpp"

namespace lumivo_pptx {

// The layout, read once per part name; the first read appends the model
// Layout to the deck. Its master is the one its relationships name, else
// `listed_by`, the master that lists it. None when the layout or its master
// cannot be read.
std::shared_ptr<const LayoutInfo> read_pptx_master_layout(ImportContext& ctx, std::string_view layout_part,
                                                          std::string_view listed_by = {});

// The master, read once per part name; none when it cannot be read.
std::shared_ptr<const MasterInfo> read_pptx_master(ImportContext& ctx, std::string_view master_part);

// Whether the part is a slide master.
bool is_slide_master(const PptxPackage& pkg, std::string_view part);

// The layouts a master lists, in its order: its layout list, then those of
// its relationships the list leaves out (part names).
std::vector<std::string> listed_layouts(XmlElement master_root, const RelMap& master_rels);

}  // namespace lumivo_pptx
