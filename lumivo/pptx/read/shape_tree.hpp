#pragma once
// One child of a shape tree (p:sp, p:pic, p:cxnSp, p:grpSp, p:graphicFrame)
// into one model Shape: which shapes each level keeps, how placeholders
// inherit from their layout and master, frames mapped through groups, ids,
// and the shape's kind (geometry, picture, media, table, chart, group).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumivo/pptx/read/context.hpp"

namespace lumivo_pptx {

enum class ReadLevel : uint8_t { Slide, Layout, Master };

// Maps the coordinates of the tree being read to slide coordinates.
struct CoordTransform {
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  double sx = 1, sy = 1;
  double rot = 0;
};

// p:cNvPr id text -> model id, per slide part.
using ShapeIdMap = std::unordered_map<std::string, uint64_t>;

// Slide level: the layout (which leads to its master); layout level: the
// master; master level: nothing.
struct TemplateSource {
  const LayoutInfo* layout = nullptr;
  const MasterInfo* master = nullptr;
};

// Most cells a table keeps; cells past it are dropped and counted.
inline constexpr size_t kMaxTableCells = 100'000;
inline constexpr size_t kMaxTableColumns = 1'000;
// Placeholders a layout or master offers for matching; real ones have a
// dozen, and matching scans them for every placeholder of a slide.
inline constexpr size_t kMaxPlaceholderTemplates = 1'000;

std::optional<lumivo_model::Shape> read_pptx_shape_tree(XmlElement el, ImportContext& ctx, const PartContext& pc,
                                                        ReadLevel level, TemplateSource src,
                                                        const CoordTransform& parent, ShapeIdMap& ids);

std::vector<PlaceholderTemplate> collect_placeholder_templates(const std::shared_ptr<const XmlDocument>& doc,
                                                               XmlElement sptree, const PartContext& pc);

lumivo_model::PhKind ph_kind_from_type(std::optional<std::string_view> type);

// The child transform of a group's xfrm composed with the parent's.
CoordTransform compose_group_transform(XmlElement xfrm, const CoordTransform& parent);

}  // namespace lumivo_pptx
