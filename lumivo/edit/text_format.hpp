#pragma once
// Character and paragraph formatting of one text body, below the window and
// its selection: a change of every character in a range (runs split at the
// range ends and merged again), a change of every paragraph a range touches,
// the case change of a range, the same changes over whole paragraph lists
// and tables, and the font-size ladder. None takes an undo step; the window's
// operations that call them do.
//
// Positions are character positions of the body: Unicode scalar values, one
// position for each paragraph break, none after the last paragraph. Callers
// pass a <= b. Positions past the end are tolerated: ignored for character
// changes, the last paragraph for paragraph changes and empty ranges.
//
// [SECTION] changes: RunChange, ParaChange and the change makers
// [SECTION] range operations on a TextBody
// [SECTION] whole-body forms and the size ladder

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

// ============================================================================
// [SECTION] changes
// ============================================================================

// A change of one character's style (or of a paragraph mark's).
using RunChange = std::function<void(lumivo_model::RunStyle&)>;
// A change of one paragraph's properties.
using ParaChange = std::function<void(lumivo_model::Para&)>;

// Run changes. The toggles take the current state read from
// current_run_style (set and true counts as on) and store its opposite.
RunChange size_change(float points);
RunChange size_step_change(bool grow);            // next_font_size of the own size, 18 when unset
RunChange font_change(std::string name);          // an empty name stays empty
RunChange color_change(std::optional<lumivo_model::Color> color);
RunChange highlight_change(std::optional<lumivo_model::Color> color);
RunChange spacing_change(float points);           // exactly 0 removes it
RunChange caps_change(std::optional<bool> on);
RunChange superscript_change(std::int16_t current_baseline);  // <= 0: +30, else removed
RunChange subscript_change(std::int16_t current_baseline);    // >= 0: -25, else removed
RunChange bold_change(bool current);
RunChange italic_change(bool current);
RunChange underline_change(bool current);
RunChange strike_change(bool current);
RunChange clear_formatting_change();              // keeps font, size, colour and link

// The hanging indent of a bullet character and of numbering, in points.
inline constexpr float kBulletHang = 22;
inline constexpr float kNumberHang = 26;
inline constexpr float kLevelIndent = 27;
// margin := max(margin, 27 x level + hang) (the computed value when margin
// is not a number), indent := -hang.
void hang_paragraph(lumivo_model::Para& para, float hang);

// Paragraph changes.
ParaChange line_spacing_change(float factor);
ParaChange space_before_change(float points);
ParaChange space_after_change(float points);
ParaChange align_change(lumivo_model::Align align);
ParaChange bullets_toggle_change(bool remove);    // U+2022 with the bullet hang
ParaChange numbering_toggle_change(bool remove);  // "arabicPeriod" with the number hang
ParaChange bullet_none_change();                  // no bullet, margin and indent 0
ParaChange numbering_default_change();
ParaChange bullet_char_change(char32_t ch);
ParaChange bullet_default_change();
ParaChange numbering_style_change(std::string scheme);  // margin and indent stay
ParaChange indent_change(bool more);              // level and 27 pt, margin not below 0
ParaChange list_level_shift_change(bool lower);   // the same without the floor (Tab, Shift+Tab)

// ============================================================================
// [SECTION] range operations on a TextBody
// ============================================================================

// Every character of [a, b) gets the change; the body is rebuilt, so equal
// neighbouring runs merge and every paragraph mark follows its last run. An
// empty range changes only the paragraph mark of the paragraph holding a.
void edit_runs_in_range(lumivo_model::TextBody& body, std::size_t a, std::size_t b, const RunChange& change);
// Every paragraph from the one holding a to the one holding b (a paragraph
// break belongs to the paragraph it ends); never empty: a caret changes its
// own paragraph.
void edit_paragraphs_in_range(lumivo_model::TextBody& body, std::size_t a, std::size_t b, const ParaChange& change);
void shift_list_level(lumivo_model::TextBody& body, std::size_t a, std::size_t b, bool lower);

// Changes the case of the characters of [a, b): lower, else title (a
// character after one that is not white space stays), else upper, each by
// its full Unicode mapping, so "straße" in upper case is "STRASSE". Styles
// stay with their characters. Returns the new end of the range (it moves
// when a mapping changes the number of characters).
std::size_t change_case_in_range(lumivo_model::TextBody& body, std::size_t a, std::size_t b, bool lower, bool title);

// The change-case command's choice for the selected text t: lower when t is
// its own upper case and holds a letter; title when t is its own lower case.
struct CaseChoice {
  bool lower = false;
  bool title = false;
};
CaseChoice case_choice(std::string_view text);

// ============================================================================
// [SECTION] whole-body forms and the size ladder
// ============================================================================

// The change on every run and every paragraph mark; runs are neither split
// nor merged.
void paragraphs_apply_run_change(std::vector<lumivo_model::Para>& paras, const RunChange& change);
// The same for every cell of every row.
void table_apply_run_change(std::vector<lumivo_model::Row>& rows, const RunChange& change);
// Every field set in the patch replaces the run's (and the mark's).
void paragraphs_overlay_style(std::vector<lumivo_model::Para>& paras, const lumivo_model::RunStyle& patch);

// The next size of the ladder 8 ... 80 up or down (0.01 pt tolerance); past
// 80 upwards +8, below 8 downwards -1 but not under 1.
float next_font_size(float size, bool grow);

}  // namespace lumivo_edit
