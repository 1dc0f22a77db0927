#pragma once
// DrawingML text into the model's TextBody, and list styles (a:lstStyle, the
// master's text styles, the presentation's default text style) into the
// reader's own ListStyle records. Inheritance is folded in at import: every
// run style holds each property that any level set.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lumivo/pptx/read/context.hpp"

namespace lumivo_pptx {

// Nine levels; an absent element gives nine unset levels.
ListStyle read_list_style(XmlElement e, const PartContext& pc);
LevelStyle read_level_style(XmlElement e, const PartContext& pc);
// `losses`, given, takes what the element says of the properties the model
// simplifies over what it held.
lumivo_model::RunStyle read_pptx_run_props(XmlElement e, const PartContext& pc, TextLosses* losses = nullptr);

// The text of a txBody (its children); an empty element gives one empty
// paragraph formatted from the inherited styles. Both chains are ordered
// least specific first. `lost`, given, counts the paragraphs with text whose
// picture bullet became a bullet character, and those whose formatting the
// model holds only simplified (a kind for both).
lumivo_model::TextBody read_pptx_text_body(XmlElement txbody, const PartContext& pc,
                                           std::span<const ListStylePtr> list_chain,
                                           std::span<const XmlElement> bodypr_chain, LostCounts* lost = nullptr);

lumivo_model::Para para_from_level_style(const LevelStyle& style, uint8_t level, float size);

// "title" for title and ctrTitle; "dt", "ftr", "hdr", "sldNum" as they are;
// "body" for everything else and no type.
std::string placeholder_type_key(std::optional<std::string_view> type);

// A field other than the slide number that the model keeps with its run
// (dates and the like): a type of letters and digits.
bool is_kept_field_type(std::string_view type);

// Theme font tokens become the theme's fonts unless the part keeps theme
// references.
std::string resolve_typeface(std::string_view typeface, const PartContext& pc);

}  // namespace lumivo_pptx
