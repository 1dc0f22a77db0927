#pragma once
// Small pieces other panels call: what "Gehe zu" of an accessibility result
// does, and the about page's credits.

#include <span>
#include <string>
#include <string_view>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {

// Shows the result's slide with its shape selected (nothing without one),
// ends text editing, opens the inspector at Format and clears `open`.
void go_to_result(lumivo_edit::EditState& s, const lumivo_edit::AccessibilityIssue& result, bool& open);

// ---- about page credits
struct Credit {
  std::string_view name;     // shown as it is
  std::string_view authors;  // German, translated when shown
  std::string_view licence;  // German, translated; empty for the last entry
};
std::span<const Credit> credits_table();
inline constexpr std::string_view kMakerAddress = "https://quenloft.org";
// "{authors}, {licence}", or the authors alone without a licence.
std::string credit_line(const Credit& credit);
void credits_toggle(gui::Frame& f, bool& shown);
void credits_frame(gui::Frame& f, gui::Color32 fill, gui::Color32 stroke, gui::Color32 name, gui::Color32 secondary);
void credits_rows(gui::Frame& f, gui::Color32 name, gui::Color32 secondary);
// The about window's part: the toggle row at the top of `area` and, while
// the credits are shown, their frame below it, in the window's colours.
void about_credits(lumivo_app::App& app, gui::Frame& f, const gui::Rect& area);

}  // namespace lumivo_ui
