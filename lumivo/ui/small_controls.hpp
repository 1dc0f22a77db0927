#pragma once
// Small pieces other panels call: the "Gehe zu" button of an accessibility
// result, the selection pane's close button and layer arrows, the text form
// of a file path with the same-file test, the cloud sign-in's repaint
// callback, and the about page's credits.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {

// Shows the result's slide with its shape selected (nothing without one),
// ends text editing, opens the inspector at Format and clears `open`.
void go_to_result(lumivo_edit::EditState& s, const lumivo_edit::AccessibilityIssue& result, bool& open);
void result_goto_button(gui::Frame& f, lumivo_edit::EditState& s, const lumivo_edit::AccessibilityIssue& result,
                        bool& open);
void pane_close_button(gui::Frame& f, bool& open);
// "▼" then "▲": each appends its command to the pending list directly, so
// both can be queued in one frame.
void layer_order_arrows(gui::Frame& f, const Colors& c, std::vector<lumivo_edit::Command>& pending);

// The canonical absolute path as text (invalid bytes replaced); the given
// text unchanged when the path cannot be resolved.
std::string canonical_path_text(std::string_view path);
// Whether two paths name the same file: by device and inode when both
// exist, else by their canonical texts.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Asks the window for a new frame; safe from any thread, any number of times.
std::function<void()> cloud_repaint_callback(gui::Context& ctx);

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

}  // namespace lumivo_ui
