#pragma once
// The top bars of the mail and calendar pages and the list's small
// controls. Both bars are also the window's handle: a drag on an empty part
// moves the window, a double click maximises or restores it; with the own
// title bar their right end stays free for the window buttons. The mail
// bar holds the list title, the search field and the selection toolbar; the
// calendar bar the period title, Today, Back, Forward and the view switch.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

using orbisk_app::Lang;

// The mail page's 56 px top panel "mail-top".
void mail_top_bar(orbisk_app::ClientState& client, gui::Frame& ui);
// The common behaviour of a bar's content (bottom border, window handle,
// content area left of the reserved width), `items` drawing the content.
void top_bar_content(gui::Frame& ui, const gui::Rect& content, const std::function<void(const gui::Rect&)>& items);
void mail_top_bar_content(orbisk_app::ClientState& client, Lang lang, gui::Frame& ui, const gui::Rect& content);
void mail_top_bar_items(orbisk_app::ClientState& client, Lang lang, gui::Frame& ui, const gui::Rect& area);
// The refresh button and the selection toolbar, right to left from
// `right`; where the labels would reach left of `left`, icons only (the
// refresh button's label only when `labelled`).
void top_bar_actions(orbisk_app::ClientState& client, Lang lang, gui::Frame& ui, float left, float right, float top,
                     bool labelled = true);
void selection_toolbar(orbisk_app::ClientState& client, Lang lang, gui::Frame& ui, const std::vector<std::string>& ids,
                       bool enabled, float left, float right, float top);
// At the right end of the filter row: the sort-and-filter menu button and
// the chip of the category filter.
void sort_filter_button(orbisk_app::ClientState& client, Lang lang, gui::Frame& ui);
// Under the last row: a spinner while loading, else "Load older".
void load_older_button(gui::Frame& ui, bool list_loading, Lang lang, bool& load_older);

// The calendar page's bar: its inputs are the first visible day and the
// number of visible days of the current view.
void calendar_top_bar_content(orbisk_app::ClientState& client, Lang lang, const orbisk_engine::LocalDate& first_day,
                              std::uint32_t days, gui::Frame& ui, const gui::Rect& content);
void calendar_top_bar_items(orbisk_app::ClientState& client, Lang lang, const orbisk_engine::LocalDate& first_day,
                            std::uint32_t days, gui::Frame& ui, const gui::Rect& area);
void calendar_view_switch(orbisk_app::ClientState& client, Lang lang, gui::Frame& ui,
                          std::optional<float> width = std::nullopt);

// ---- decisions, for tests

// The search field's width for the width left in the bar.
float search_field_width(float available);
// The list title: "Suche" in search mode, else the folder's name, else "E-Mail".
std::string mail_title(const orbisk_app::ClientState& client, Lang lang);
// The toolbar acts: something selected, no search shown, not the drafts.
bool selection_toolbar_enabled(const orbisk_app::ClientState& client);
// The calendar bar's title for a view.
std::string calendar_title(Lang lang, orbisk_app::CalendarView view, const orbisk_engine::LocalDate& date,
                           const orbisk_engine::LocalDate& first_day, std::uint32_t days);

}  // namespace orbisk_ui
