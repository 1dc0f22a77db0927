#pragma once
// Slide layouts with their masters. A master is no model record: it reaches
// the model through its theme and colour map, its background (the fallback
// of its layouts), its decorations (copied into each layout) and its
// placeholders and text styles (inherited by placeholder shapes).

#include <memory>
#include <string_view>

#include "lumivo/pptx/read/context.hpp"

namespace lumivo_pptx {

// The layout, read once per part name; the first read appends the model
// Layout to the deck. None when the layout or its master cannot be read.
std::shared_ptr<const LayoutInfo> read_pptx_master_layout(ImportContext& ctx, std::string_view layout_part);

// The master, read once per part name; none when it cannot be read.
std::shared_ptr<const MasterInfo> read_pptx_master(ImportContext& ctx, std::string_view master_part);

}  // namespace lumivo_pptx
