/*
 * Draws the rows of two drop-downs; a clicked row only appends its command string to the caller's
 * list, and nothing is run here.
 */
#include "vantrel/ui/dropdown_lists.hpp"

#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

std::array<bool, 4> look_marks(std::string_view appearance) {
  std::array<bool, 4> m{};
  // A stored value that equals none of the four choices leaves all the marks false, so
  // look_dropdown then draws no row as marked.
  for (std::size_t i = 0; i < kLookChoices.size(); ++i) m[i] = kLookChoices[i].value == appearance;
  return m;
}

void toc_dropdown(gui::Frame& frame, const ChromePalette& pal, std::vector<std::string>& commands) {
  if (dropdown_row(frame, pal, tr("Insert Table of Contents"), false).clicked) commands.emplace_back("toc.insert");
  if (dropdown_row(frame, pal, tr("Update Table"), false).clicked) commands.emplace_back("toc.update");
}

void look_dropdown(gui::Frame& frame, const ChromePalette& pal, std::string_view appearance,
                   std::vector<std::string>& commands) {
  const auto marks = look_marks(appearance);
  for (std::size_t i = 0; i < kLookChoices.size(); ++i)
    if (dropdown_row(frame, pal, tr(kLookChoices[i].label), marks[i]).clicked) commands.emplace_back(kLookChoices[i].command);
}

}  // namespace vantrel_ui
