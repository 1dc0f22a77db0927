#pragma once
// The message list column of the mail page, drawn once per frame from the
// client state: in folder mode the filter row, a loading, error or empty
// state, the rows with their day headings and the "Load older" button; in
// search mode a count header over the search hits. Clicks are applied after
// the rows are drawn: to the selection (plain, Shift and Ctrl clicks), by
// opening a conversation, or as a hover button's action.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/message_rows.hpp"
#include "orbisk/ui/search_rows.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_ui {

// The column, into `area` (the shell's list panel).
void list_view(orbisk_app::ClientState& client, gui::Frame& ui, const gui::Rect& area);
void list_header(orbisk_app::ClientState& client, gui::Frame& ui);
void filter_row(orbisk_app::ClientState& client, gui::Frame& ui);
void list_error_notice(std::string_view text, orbisk_app::ClientState& client, gui::Frame& ui);

// ---- decisions, for tests

// The count header of search mode.
std::string search_header_text(Lang lang, std::size_t hits);
// The filter chips offered in a folder, as (value, label).
std::vector<std::pair<std::uint8_t, std::string_view>> filter_options(Lang lang, std::string_view folder);
// The text of an empty list that is not loading.
std::string_view empty_list_text(Lang lang, std::uint8_t filter, std::string_view folder);

// Applies a row click to the selection; a plain click also opens the
// conversation. `shown` is the list the rows were drawn from.
void apply_row_click(orbisk_app::ClientState& client, const RowClick& click,
                     const std::vector<orbisk_engine::ThreadSummary>& shown);
// Opens a conversation from the list: an untouched, unsaved compose panel
// closes first.
void open_from_list(orbisk_app::ClientState& client, const std::string& mailbox_id, const std::string& thread_id,
                    const std::string& folder);

}  // namespace orbisk_ui
