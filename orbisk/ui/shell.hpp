#pragma once
// The mail window shell: lays out the whole window once per frame from the
// client state. It chooses the face — the sign-in card, the start card or
// the working window —, reads the window's shortcuts, places the left
// column, the page area (mail or calendar page) and the windows of other
// screens, draws the toast stack, and carries out what its buttons ask for.
// It keeps no state of its own beyond the toolkit's per-id values.
//
// The screens of other parts of the program (message list, reading pane,
// compose, settings, calendar, folder dialogs) reach the shell as functions
// in `ShellPages`; empty functions leave their place empty. `mail_ui` is the
// entry point the program hands to orbisk_app::mail_main.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "orbisk/app/client_state.hpp"
#include "orbisk/app/mail_app.hpp"
#include "orbisk/ui/widgets.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_ui {

struct ShellPages {
  // Drawn inside a panel or area the shell made, given its content rectangle.
  using Area = std::function<void(orbisk_app::ClientState&, gui::Frame&, const gui::Rect&)>;
  // Drawn at the window's level (they place their own panels or windows).
  using Window = std::function<void(orbisk_app::ClientState&, gui::Frame&)>;
  using Operation = std::function<void(orbisk_app::ClientState&)>;

  Window mail_top_bar;     // the 56 px "mail-top" panel with the search box
  Area list_view;          // the message list, in "mail-list" / "mail-list-top" or the whole page
  Area reading_pane;       // the open conversation and compose, in the central panel
  Window calendar_page;    // the whole page area
  Area calendar_sidebar;   // in the left column's scroll area on the calendar page
  Window settings_page;
  Window event_editor;
  Window folder_dialogs;
  Window reminders_popup;

  Operation open_new_compose;  // saves the current draft, opens an empty one
  Operation new_event;         // the event editor with a new event
  Operation open_settings;     // the settings page for the current mailbox
  std::function<void(orbisk_app::ClientState&, orbisk_engine::ReferenceKind)> compose_reply;
  // Whether the settings page or the event editor is open (shortcuts wait).
  std::function<bool(const orbisk_app::ClientState&)> settings_open;
  std::function<bool(const orbisk_app::ClientState&)> event_editor_open;
};

// Stand-ins until the real screens exist: the top bar with its search box
// (Enter searches), empty list, reading pane and calendar pages, and a new
// mail that opens an empty compose state.
ShellPages standin_pages();
// The mail page's own screens over the stand-ins: the top bar, the message
// list and the pending dialogs, new mail and answers through the
// controller, and the settings page.
ShellPages mail_pages();

// The id of the search box in the mail top bar.
inline constexpr std::string_view kSearchBoxId = "mail-search";

struct Shell {
  ShellPages pages = mail_pages();

  // Once per frame with the window's frame.
  void show(orbisk_app::ClientState& client, gui::Frame& frame) const;
  // The page area (mail or calendar page), at the window's level.
  void page_view(orbisk_app::ClientState& client, gui::Frame& frame) const;
};

// What the program hands to orbisk_app::mail_main: Orbisk's fonts and theme
// and this shell over `pages` (the reading pane and the other screens as
// they arrive; the stand-ins by default).
orbisk_app::MailUi mail_ui(ShellPages pages = mail_pages(), orbisk_app::BodyConverter convert_body = nullptr);

// ---- pieces, for tests

// A small text button of a toast, pale amber, white while hovered.
Response toast_button(gui::Frame& ui, std::string_view text);

// The whole-second countdown of a held send: max(0, ceil(delay − (now − held))).
std::uint64_t held_seconds_left(double held_at, double now, std::uint32_t delay);

// The window shortcuts of one frame, read from the frame's input.
struct ShortcutKeys {
  bool page_mail = false, page_calendar = false, new_item = false, focus_search = false;
  bool down = false, up = false, shift = false;
  bool remove = false, archive = false, read_toggle = false, flag_toggle = false;
  bool reply = false, reply_all = false, forward = false, escape = false;
};
ShortcutKeys read_shortcuts(gui::Input& input);
// The list's keys act one to a frame, each on what the one before it left
// (Delete after Down removes the conversation Down went to): the input after
// the frame's first shortcut key waits for the next frame.
void one_shortcut_a_frame(gui::Frame& frame);

// Applies the shortcuts to the client; `busy` is a focused text field or an
// open dialog, settings page or event editor. The single key that acted
// (R for a reply, say), whose press and text the caller takes out of the
// frame's input so that no field opened by it types the letter.
std::optional<gui::Key> apply_shortcuts(orbisk_app::ClientState& client, const ShortcutKeys& keys, bool busy, bool dialog_or_settings,
                     const ShellPages& pages);

// The list cursor's next index for ArrowDown/ArrowUp over n conversations.
std::optional<std::size_t> next_cursor(std::optional<std::size_t> current, std::size_t n, bool down);

}  // namespace orbisk_ui
