#pragma once
// The folder sidebar: the scrolling middle of the dark left column. On the
// mail page the New-mail button, the favourite folders and per mailbox a
// collapsible folder tree with unread counts; rows open folders, take
// conversations dragged from the message list and carry context menus. On the
// calendar page the calendar's own sidebar takes the place. Also the
// navigation row and section heading the left column uses.
//
// Requests are collected while drawing (at most one of each kind a frame,
// the last one set wins) and carried out after the whole sidebar is drawn.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

struct ShellPages;

// The drag payload of conversations dragged from the message list: the
// thread ids joined by line feeds.
inline constexpr const char* kThreadDragPayload = "orbisk-threads";
std::string thread_drag_payload(const std::vector<std::string>& ids);
std::vector<std::string> parse_thread_drag_payload(std::string_view payload);

// A full-width 32 px navigation row of the dark column.
struct NavRowResponse : Response {
  bool drop_hovered = false;  // dragged conversations hover it (when it is a drop target)
  std::optional<std::vector<std::string>> dropped;  // conversations released on it
};
NavRowResponse nav_row(gui::Frame& ui, std::uint8_t icon, std::string_view label, std::uint32_t count, bool selected,
                       bool drop_target = false);
// The count shown in a row: "" for 0, "999+" from 1000 on.
std::string nav_count_text(std::uint32_t count);
// A 26 px heading row that senses clicks.
Response section_label(gui::Frame& ui, std::string_view text);

// What the sidebar asks for in one frame.
struct SidebarRequests {
  struct FolderRef {
    std::string mailbox_id, folder_id;
  };
  std::optional<FolderRef> open_folder;
  std::optional<FolderRef> toggle_favourite;
  std::optional<orbisk_app::FolderDialog::Name> name_dialog;
  std::optional<FolderRef> empty_confirmation;
  std::optional<orbisk_app::FolderDialog::Confirm> delete_confirmation;
  std::optional<FolderRef> mark_all_read;
  bool new_mail = false;
};

// Carries the requests out, in the order open folder, toggle favourite, name
// dialog, empty confirmation, delete confirmation, mark all read.
void apply_sidebar_requests(orbisk_app::ClientState& client, SidebarRequests requests, const ShellPages& pages);

// What a folder drop does: archive, junk, delete or a move to the folder;
// none for Drafts and Flagged.
std::optional<orbisk_engine::MailAction> drop_action(const orbisk_engine::Folder& folder);

// The whole sidebar, inside the left column's scroll area.
void folder_sidebar(orbisk_app::ClientState& client, gui::Frame& ui, const ShellPages& pages);

}  // namespace orbisk_ui
