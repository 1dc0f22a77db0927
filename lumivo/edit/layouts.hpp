#pragma once
// Designs, layouts and slide size: a slide re-formed after a layout (and
// reset to its own), the deck scaled to a new slide size, a design applied,
// and the date, footer and slide-number items written onto every slide.

#include <cstdint>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;
class EditHost;

// Re-forms the slide after the layout: placeholders with content (text, or
// a picture, table, chart, group or media) stay and take the layout's frame
// of their kind or index; empty ones go; the layout's missing placeholders
// are added with new ids.
void apply_layout(lumivo_model::Deck& deck, std::size_t slide, std::uint64_t layout);
// Scales every slide and layout to the new width and centres vertically.
void set_slide_size(lumivo_model::Deck& deck, float width, float height);
// Removes the old items of every slide and adds the enabled ones.
void apply_header_footer(lumivo_model::Deck& deck, bool show_date, bool show_number, bool show_footer,
                         std::string_view footer_text, bool skip_title, std::string_view date);

// Commands: 24 and 25 (layout), 29 (size), 32 (dialog), 109 (design).
void reset_slide_command(EditState& s);
void apply_layout_command(EditState& s, std::uint64_t layout);
void slide_size_command(EditState& s, float width, float height);
void header_footer_dialog(EditState& s);
void apply_design(EditState& s, EditHost& host, std::string_view design);
// The header and footer dialog's apply button: one undo step.
void apply_header_footer_command(EditState& s, const EditHost& host, bool show_date, bool show_number,
                                 bool show_footer, std::string_view footer_text, bool skip_title);

}  // namespace lumivo_edit
