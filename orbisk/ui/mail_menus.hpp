#pragma once
// The menus that act on conversations: the message menu (a row's context
// menu and the toolbar's "More"), the categories menu, the sort-and-filter,
// move and follow-up menus and the snooze submenu. Each is laid out anew
// every frame while open and performs a clicked entry at once; entries that
// need a confirmation arm the pending dialog instead. The entry lists are
// worked out by the pure functions below and drawn from them.

#include <optional>
#include <string>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

using orbisk_app::Lang;

// The strong and light colour of a category's colour number (modulo 8).
inline ColorPair category_colours(std::uint32_t colour) { return color_pair(colour % 8); }
// The pair of a category name: that of the first definition with the name,
// grey (pair 7) when none has it.
ColorPair category_pair(const std::vector<orbisk_engine::Category>& definitions, std::string_view name);

// ---- the message menu

enum class MenuDo : std::uint8_t {
  Action,         // perform `action` on all ids
  Reply, ReplyAll, Forward,
  FollowUpMenu, SnoozeMenu, CategoryMenu, MoveMenu,  // submenus
  Rule,           // a rule for the sender, on the settings page
  DeleteForGood,  // arms the confirmation
  Separator,
};

struct MenuEntry {
  MenuDo kind = MenuDo::Action;
  std::string label;
  std::uint8_t icon = kNoIcon;
  Color colour = palette::kInk;
  orbisk_engine::ActionKind action = orbisk_engine::ActionKind::Read;
};

// The entries for `ids` (in the opener's order); `full` for a row's context
// menu, else the toolbar's short menu.
std::vector<MenuEntry> message_menu_entries(const orbisk_app::ClientState& client, const std::vector<std::string>& ids,
                                            bool full);
// Lays the entries out inside an open menu and performs a clicked one.
void message_menu(orbisk_app::ClientState& client, gui::Frame& ui, const std::vector<std::string>& ids, bool full);

// The rule the message menu sets up for a sender: named by the sender's
// name when it has a visible character, else by the address; moves mail
// from that address to the archive.
orbisk_engine::Rule rule_for_sender(const orbisk_engine::Person& sender);
// The settings page the menus open: the one already open for the current
// mailbox (its unsaved edits stay), else a fresh one.
orbisk_app::SettingsState& settings_page_for_menus(orbisk_app::ClientState& client);
// Adds the sender's rule to that page, opens it for editing on the Rules tab.
void open_rule_for_sender(orbisk_app::ClientState& client, const orbisk_engine::Person& sender);
// Arms the delete-for-good confirmation for `ids`, replacing a pending dialog.
void ask_delete_for_good(orbisk_app::ClientState& client, const std::vector<std::string>& ids);

// ---- the categories menu

// The category names the listed conversations among `ids` carry, in list order.
std::vector<std::string> applied_category_names(const std::vector<orbisk_engine::ThreadSummary>& threads,
                                                const std::vector<std::string>& ids);
// The complete category list each id gets when `name` is removed from (or
// added to) all of them. Ids without a conversation in the list get none: no
// list is guessed for them.
struct CategoryCall {
  std::string id;
  std::vector<std::string> categories;
};
std::vector<CategoryCall> category_toggle_calls(const std::vector<orbisk_engine::ThreadSummary>& threads,
                                                const std::vector<std::string>& ids, const std::string& name,
                                                bool remove);
void category_menu(orbisk_app::ClientState& client, gui::Frame& ui, const std::vector<std::string>& ids);

// ---- sort and filter, move, follow-up, snooze

void sort_filter_menu(orbisk_app::ClientState& client, Lang lang, gui::Frame& ui);

struct MoveEntry {
  orbisk_engine::Folder folder;
  std::string label;
  std::uint8_t icon = 9;
  orbisk_engine::MailAction action;
};
// The folders of the mailbox shown that conversations can be moved to.
std::vector<MoveEntry> move_menu_entries(const orbisk_app::ClientState& client);
void move_menu(orbisk_app::ClientState& client, gui::Frame& ui, const std::vector<std::string>& ids);

struct FollowUpEntry {
  std::string label;
  std::uint8_t icon = 8;
  orbisk_engine::FollowUp follow_up;
};
// Today, tomorrow and in a week (local midnights), then done.
std::vector<FollowUpEntry> follow_up_entries(Lang lang, orbisk_engine::TimeMs now_ms);
void follow_up_menu(orbisk_app::ClientState& client, Lang lang, gui::Frame& ui, const std::vector<std::string>& ids);

void snooze_submenu(orbisk_app::ClientState& client, gui::Frame& ui, const std::vector<std::string>& ids);

}  // namespace orbisk_ui
