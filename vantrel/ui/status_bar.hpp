#pragma once
// The status bar at the bottom of the window (page position, word count,
// proofing language, the notice, the link under the pointer, the zoom
// group) and the failure banner at the top. Neither keeps state: they read
// what they show and write back what the user changes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

struct StatusBar {
  std::size_t page = 0;   // 0 for the first page
  std::size_t pages = 1;
  bool counting = false;  // the pages are still being counted
  std::optional<std::size_t> words = 0;  // none: not counted yet (no label)
  std::string_view language;  // the document's tag ("de-DE"); empty: the interface language
  const std::string* notice = nullptr;  // with the time it was set
  double notice_time = 0;
  const std::string* hover_link = nullptr;
  float* zoom = nullptr;                // the settings' zoom; the slider writes it
  bool nav = false;
  bool* word_count_request = nullptr;
  std::vector<std::string>* commands = nullptr;
};

// "Page 3 of 12"; "Page 3 of 12…" while the pages are still being counted.
std::string page_position_text(std::size_t page, std::size_t pages, bool counting = false);
// "100 %": the zoom clamped to 0.25 … 5, in whole percent.
std::string zoom_percent_text(float zoom);
// The zoom a slider value stores: whole percent within 25 … 500.
float zoom_from_slider(float value);
// A notice shows for the first 4 seconds after it was set.
bool notice_visible(double now, double set_at);
// The proofing language the bar shows: the document's (its tag where it is
// none of the four interface languages), else the interface language.
std::string proofing_label(std::string_view language);
// The link hint: the address, two spaces and the key in parentheses.
std::string link_hint_text(std::string_view address);

// Draws the bar into `row`; true when the slider changed the zoom (the
// caller saves the settings).
bool status_bar(gui::Frame& frame, gui::Rect row, const ChromePalette& pal, StatusBar& s);

// The start screen's strip in place of the status bar: the notice alone,
// while it is visible.
void notice_strip(gui::Frame& frame, gui::Rect row, const ChromePalette& pal, const std::string& notice,
                  double set_at);

// The banner's text and its OK, which clears the failure.
void failure_banner(gui::Frame& frame, gui::Rect area, const ChromePalette& pal, std::optional<std::string>& failure,
                    gui::Color32 text);
// The warning banner's text and its close button; true once it is closed.
bool warning_banner(gui::Frame& frame, gui::Rect area, const ChromePalette& pal, std::string_view message,
                    gui::Color32 text);

// Top banners are as high as their text wrapped in a window `width` wide,
// or their button, plus their margins (8 above and below, 16 at the sides).
float failure_banner_height(gui::Context& ctx, std::string_view message, float width);
float warning_banner_height(gui::Context& ctx, std::string_view message, float width);

}  // namespace vantrel_ui
