#pragma once
// The list under the title row's search field: "In the document" with one
// row for the find matches, then "Commands" with the best matching commands
// and their shortcuts. The title row decides when and where it shows and
// what a chosen row does; this draws the rows and reports a click.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/frame.hpp"

namespace vantrel_app {

struct SearchPopupInput {
  float box_width = 300;
  std::size_t highlight = 0;  // the highlighted row, 0 the first
  std::size_t matches = 0;    // find matches in the document (0: no document row)
  std::span<const CommandEntry* const> results;
};

// One selectable row of the popup.
struct PopupRow {
  std::size_t index = 0;
  std::string label;
  std::optional<std::string> right;  // "↩" or the shortcut
};

// The document row offset: 1 when there are matches (the document row is
// row 0), else 0.
inline std::size_t document_row_offset(std::size_t matches) { return matches > 0 ? 1 : 0; }

// The rows in order, their labels in the interface language.
std::vector<PopupRow> popup_rows(std::size_t matches, std::span<const CommandEntry* const> results);

// Draws both sections into the current window; the clicked row, if any.
std::optional<std::size_t> search_popup(gui::Frame& frame, const FramePalette& pal, const SearchPopupInput& input);

// One row of the full available width, 26 high; true when clicked.
bool popup_row(gui::Frame& frame, std::size_t highlight, const FramePalette& pal, std::size_t index,
               std::string_view label, const std::optional<std::string>& right);

}  // namespace vantrel_app
