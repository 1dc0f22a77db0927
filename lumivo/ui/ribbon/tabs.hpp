#pragma once
// The ribbon's tabs, one operation each, and the two groups several tabs
// share. home.cpp holds "Start" with the shared groups; tabs.cpp the rest.

#include <cstddef>
#include <optional>
#include <vector>

#include "lumivo/ui/ribbon/frame.hpp"

namespace lumivo_ui {

void ribbon_tab_home(TabContext& t);
void ribbon_tab_insert(TabContext& t);
void ribbon_tab_draw(TabContext& t);
void ribbon_tab_review(TabContext& t);
void ribbon_tab_design(TabContext& t);
void ribbon_tab_transitions(TabContext& t);
void ribbon_tab_animations(TabContext& t);
void ribbon_tab_slide_show(TabContext& t);
void ribbon_tab_view(TabContext& t);
void ribbon_tab_shape_format(TabContext& t);

void ribbon_group_slides(TabContext& t);
void ribbon_group_drawing(TabContext& t);
void shape_style_column(TabContext& t);

// The run style the font group shows: the current style with unset fields
// taken from the body defaults (theme body font, 18 pt, Dk1).
lumivo_model::RunStyle shown_run_style(const lumivo_edit::EditState& s);
// The paragraph the "Absatz" group shows; none: the defaults.
std::optional<lumivo_model::Para> shown_paragraph(const lumivo_edit::EditState& s);

// The first slide of each built-in design with the sample texts of the
// interface language, built once per language (for the design thumbnails).
const std::vector<lumivo_model::Deck>& design_samples();

// The label of the contextual tab's format button by the first shape's kind.
std::string_view format_button_label(const lumivo_model::Shape& first);

}  // namespace lumivo_ui
