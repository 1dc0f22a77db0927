#pragma once
// The conversations of the current folder inside the message list's scroll
// area: day headings, one 80 px row per conversation (avatar, sender, time,
// subject, preview, status markers, category chips), the hover buttons, the
// selection and hover fills, the drag of conversations onto the sidebar, the
// context menu, and after the last row the "Load older" button. The rows
// change nothing themselves: they report a click, a hover-button action or
// the load-older request, which the list applies after drawing.

#include <optional>
#include <string>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

using orbisk_app::Lang;

struct RowClick {
  std::string id;
  gui::Modifiers modifiers;  // shift and command are used
};

struct RowAction {
  std::string id;
  orbisk_engine::MailAction action;
};

struct RowOutputs {
  std::optional<RowAction> action;
  std::optional<RowClick> click;
  bool load_older = false;
};

inline constexpr float kRowHeight = 80;
inline constexpr float kHeadingHeight = 30;
// The selected-row fill and the unread dot.
inline constexpr Color kSelectedRowFill = rgb(0xdce7f3);
inline constexpr Color kUnreadDot = rgb(0x2a5f9e);

// Draws the rows of `threads` (the frame's copy) into the current window.
void message_rows(const std::vector<orbisk_engine::ThreadSummary>& threads, bool headings, Lang lang,
                  orbisk_engine::TimeMs now_ms, orbisk_app::ClientState& client, RowOutputs& out, gui::Frame& ui);

// ---- what a row shows, for tests

// A person's name, or the address when the name is blank.
std::string person_text(const orbisk_engine::Person& p);
// Line 1: the recipients (drafts, sent, own conversations) or the sender.
std::string row_sender_text(const orbisk_engine::ThreadSummary& t, std::string_view folder, Lang lang);
// The person the avatar shows.
std::optional<orbisk_engine::Person> row_avatar_person(const orbisk_engine::ThreadSummary& t);
// The subject, "(kein Betreff)" when blank.
std::string row_subject_text(const orbisk_engine::ThreadSummary& t, Lang lang);
// The heading above each row: a label where it changes, else none; all none
// without headings. Pinned conversations are headed "Angeheftet".
std::vector<std::optional<std::string>> row_headings(const std::vector<orbisk_engine::ThreadSummary>& threads,
                                                     bool headings, Lang lang, orbisk_engine::TimeMs now_ms);
// Whether the separator under each row is drawn: neither it nor the next
// row is selected or open.
std::vector<bool> row_separators(const std::vector<orbisk_engine::ThreadSummary>& threads,
                                 const std::vector<std::string>& selection, const std::optional<std::string>& open);

struct RowMarker {
  std::uint8_t icon = 0;
  Color colour;
};
// The status markers of line 2, left to right.
std::vector<RowMarker> row_markers(const orbisk_engine::ThreadSummary& t);

struct HoverButton {
  std::string tooltip;
  std::uint8_t icon = 0;
  orbisk_engine::ActionKind action = orbisk_engine::ActionKind::Archive;
  bool active = false;
};
std::vector<HoverButton> hover_buttons(const orbisk_engine::ThreadSummary& t, Lang lang);

// The chips of line 3: at most the last two categories, right to left.
struct RowChip {
  std::string name;
  ColorPair colours;
};
std::vector<RowChip> row_chips(const orbisk_engine::ThreadSummary& t, const std::vector<orbisk_engine::Category>& defs);

// The fill of a row at the eased "lit" (selected or open) and "warm"
// (hovered) values; none when both are 0.
std::optional<Color> row_fill(float lit, float warm);

// The ids a drag of the row carries, and those its context menu acts on.
std::vector<std::string> row_drag_ids(const std::string& id, const std::vector<std::string>& selection);
std::vector<std::string> row_menu_ids(const std::string& id, const std::vector<std::string>& selection);

}  // namespace orbisk_ui
