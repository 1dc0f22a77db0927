#pragma once
// The shape tree of one slide or layout part, and the per-part writer state
// every element writer shares: the part's relationships, the running shape
// ids, the maps from model ids to written ids, and the opacity multiplier of
// the shape being written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/write/parts.hpp"

namespace lumivo_pptx {

struct PartWriter {
  RelList rels;
  std::string slide_number_text;  // "‹#›" in a layout, the slide's number in a slide
  const lumivo_model::Deck& deck;
  PackageParts& parts;
  std::unordered_map<uint64_t, uint32_t> shape_ids;    // model id -> p:cNvPr id of every written shape
  std::unordered_map<uint64_t, uint32_t> anim_targets;  // model id -> id of its top-level shape
  std::unordered_set<uint32_t> text_shapes;            // ids of p:sp shapes with visible text
  uint32_t next_id = 2;                                // 1 is the tree's own group
  std::unordered_set<uint32_t> reserved_ids;           // ids of objects kept as read
  float opacity = 1.0f;
  // The text written is a placeholder's, whose levels inherit the master's.
  bool placeholder_text = false;
  // The design's text colour on the slide's background (chart texts).
  lumivo_model::Slot text_slot = lumivo_model::Slot::Dk1;
};

PartWriter new_part_writer(const lumivo_model::Deck& deck, PackageParts& parts, std::string slide_number_text);

// The whole p:spTree, with the objects a slide kept as read; fills
// anim_targets at the end.
void write_pptx_sp_tree(PartWriter& w, std::string& out, const std::vector<lumivo_model::Shape>& shapes,
                        bool is_layout, const lumivo_model::Slide* slide = nullptr);
// One shape with p:cNvPr id `id`; may append nothing (an empty group, media
// whose bytes are missing).
void write_pptx_shape(PartWriter& w, std::string& out, const lumivo_model::Shape& shape, uint32_t id, bool is_layout);
// A p:graphicFrame up to and including its p:xfrm.
void write_pptx_graphic_frame_head(PartWriter& w, std::string& out, const lumivo_model::Shape& shape, uint32_t id);
void write_pptx_shape_c_nv_pr(PartWriter& w, std::string& out, const lumivo_model::Shape& shape, uint32_t id);
void write_pptx_c_nv_pr(std::string& out, const lumivo_model::Shape& shape, uint32_t id, std::string_view click_xml);
std::string locks_xml(std::string_view element, const std::optional<lumivo_model::Placeholder>& placeholder,
                      bool locked, std::string_view fixed_attrs);
// The shape's locks as read while they still say what `locked` says, else
// as above with the shape's placeholder.
std::string locks_xml(std::string_view element, const lumivo_model::Shape& shape, std::string_view fixed_attrs);
// The shape's style references as read; empty without.
std::string_view style_xml(const lumivo_model::Shape& shape);
void write_pptx_nv_pr(std::string& out, const std::optional<lumivo_model::Placeholder>& placeholder);
void write_pptx_xfrm(std::string& out, std::string_view element, const lumivo_model::Shape& shape,
                     bool with_child_frame);

// "image" relationship to the media item's part; none when it is missing.
std::optional<std::string> add_picture_rel(PartWriter& w, std::string_view media);

// The 1 x 1 picture shown for video and audio without a poster of their own.
extern const uint8_t kPosterPng[69];

}  // namespace lumivo_pptx
