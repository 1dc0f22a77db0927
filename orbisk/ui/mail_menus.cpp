/*
 * Works out which entries the conversation menus offer and draws them with ImGui, handing a click
 * to `ClientState`. The message, move and follow-up menus first build a plain list from the client
 * state and then walk it, so what is offered can be checked without drawing. Labels depend on the
 * conversations found in `c.threads`, while actions such as archiving go to all of `ids`; category
 * toggles are worked out per conversation instead. Entries that need more input write to
 * `c.folder_dialog` or to the settings page rather than changing mail. The drawing functions
 * expect to run inside an open menu.
 */
#include "orbisk/ui/mail_menus.hpp"

#include <algorithm>
#include <unordered_set>

#include <imgui.h>

#include "orbisk/app/list_ops.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/snooze.hpp"
#include "orbisk/ui/text.hpp"

// Index: [COLOURS] · [MESSAGE] the message menu · [RULE] · [CATEGORIES] ·
// [SORT] · [MOVE] · [FOLLOW-UP] · [SNOOZE]

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using oe::ActionKind;
using orbisk_app::ClientState;

// Sets the kind only. For kinds that carry data the caller fills in the matching field afterwards
// (`categories`, `follow_up`, `snooze_until`); whatever it leaves alone keeps its default.
oe::MailAction action_of(ActionKind kind) {
  oe::MailAction a;
  a.kind = kind;
  return a;
}

// An invisible item of zero height: a menu window sizes itself to its widest item, so this sets a
// lower bound that a longer label can still exceed.
void min_width(float w) { ImGui::Dummy(ImVec2(w, 0)); }

}  // namespace

// ---- [COLOURS] -------------------------------------------------------------------

ColorPair category_pair(const std::vector<oe::Category>& definitions, std::string_view name) {
  for (const auto& d : definitions)
    if (d.name == name) return category_colours(d.color);
  return category_colours(7);
}

// ---- [MESSAGE] -------------------------------------------------------------------

std::vector<MenuEntry> message_menu_entries(const ClientState& c, const std::vector<std::string>& ids, bool full) {
  const Lang lang = c.lang();
  // The tests below count and read these summaries, not `ids`. If none of the ids is in the list,
  // all three any_of tests are false and the menu offers "Flag", "Pin to top" and, when full,
  // "Mark as unread".
  const auto listed = orbisk_app::selected_summaries(c.threads, ids);
  // One match decides for the whole selection: with one unread conversation among three, the entry
  // is "Mark as read" and applies to all three. The opposite entry appears only when none is
  // unread. Flag and pin work the same way.
  const bool any_unread = std::any_of(listed.begin(), listed.end(), [](const auto& t) { return t.unread > 0; });
  const bool any_flagged = std::any_of(listed.begin(), listed.end(), [](const auto& t) { return t.flagged; });
  const bool any_pinned = std::any_of(listed.begin(), listed.end(), [](const auto& t) { return t.pinned; });
  // `compose_reply` is given no conversation id, so replying is offered only when the single
  // listed conversation is also the open one and its messages are there. Without this test, a
  // reply started from another row could answer the wrong conversation.
  const bool answer = full && listed.size() == 1 && c.open_conversation &&
                      c.open_conversation->thread_id == listed.front().id && !c.open_conversation->messages.empty();
  // A rule needs exactly one conversation with a known sender that is not the user. The size test
  // comes first because `front()` on an empty list is undefined.
  const bool rule = listed.size() == 1 && listed.front().from && !listed.front().own;
  const bool spam = c.folder == "spam";
  // In these two folders the last entry is the confirmed, permanent delete; elsewhere it is the
  // plain Delete action.
  const bool for_good = spam || c.folder == "papierkorb";

  std::vector<MenuEntry> out;
  // `action` counts only for `MenuDo::Action` entries. `message_menu` picks what to do for the
  // other kinds by `kind` alone, so the default Read on them has no effect.
  auto item = [&](MenuDo kind, std::string_view de, std::string_view en, std::uint8_t icon,
                  ActionKind action = ActionKind::Read, Color colour = palette::kInk) {
    out.push_back({kind, std::string(lang.text(de, en)), icon, colour, action});
  };
  auto separator = [&] { out.push_back({MenuDo::Separator, {}, kNoIcon, palette::kInk, ActionKind::Read}); };
  if (answer) {
    item(MenuDo::Reply, "Antworten", "Reply", 19);
    item(MenuDo::ReplyAll, "Allen antworten", "Reply all", 20);
    item(MenuDo::Forward, "Weiterleiten", "Forward", 21);
    separator();
  }
  if (full) {
    if (any_unread)
      item(MenuDo::Action, "Als gelesen markieren", "Mark as read", 32, ActionKind::Read);
    else
      item(MenuDo::Action, "Als ungelesen markieren", "Mark as unread", 32, ActionKind::Unread);
  }
  if (any_flagged)
    item(MenuDo::Action, "Markierung entfernen", "Remove flag", 8, ActionKind::Unflag);
  else
    item(MenuDo::Action, "Markieren", "Flag", 8, ActionKind::Flag);
  if (any_pinned)
    item(MenuDo::Action, "Nicht mehr anheften", "Unpin", 10, ActionKind::Unpin);
  else
    item(MenuDo::Action, "Oben anheften", "Pin to top", 10, ActionKind::Pin);
  if (full) {
    // The four submenu entries carry no icon because `message_menu` draws them with `BeginMenu`,
    // which is given just the label.
    item(MenuDo::FollowUpMenu, "Nachverfolgen", "Follow up", kNoIcon);
    item(MenuDo::SnoozeMenu, "Zurückstellen", "Snooze", kNoIcon);
    item(MenuDo::CategoryMenu, "Kategorie", "Category", kNoIcon);
    item(MenuDo::MoveMenu, "Verschieben", "Move", kNoIcon);
    item(MenuDo::Action, "Archivieren", "Archive", 5, ActionKind::Archive);
  }
  if (spam)
    item(MenuDo::Action, "Kein Spam", "Not junk", 2, ActionKind::NotSpam);
  else
    item(MenuDo::Action, "Als Spam markieren", "Mark as junk", 6, ActionKind::Spam);
  if (rule) item(MenuDo::Rule, "Regel für diesen Absender …", "Rule for this sender …", 43);
  separator();
  if (for_good)
    item(MenuDo::DeleteForGood, "Endgültig löschen", "Delete for good", 7, ActionKind::DeleteForever, palette::kDanger);
  else
    item(MenuDo::Action, "Löschen", "Delete", 7, ActionKind::Delete, palette::kDanger);
  return out;
}

void message_menu(ClientState& c, gui::Frame& ui, const std::vector<std::string>& ids, bool full) {
  ui.ui();
  min_width(230);
  const auto entries = message_menu_entries(c, ids, full);
  // Returned by value, since `listed` ends with the lambda. It stays empty unless exactly one
  // conversation is listed, the same condition under which the Rule entry can be offered.
  const std::optional<oe::Person> sender = [&]() -> std::optional<oe::Person> {
    auto listed = orbisk_app::selected_summaries(c.threads, ids);
    if (listed.size() == 1) return listed.front().from;
    return std::nullopt;
  }();
  for (const MenuEntry& e : entries) {
    switch (e.kind) {
      // `continue` inside the switch moves on to the next entry, so separators and submenus never
      // reach the click handling or the `close_menu` below.
      case MenuDo::Separator: menu_separator(ui); continue;
      case MenuDo::FollowUpMenu:
      case MenuDo::SnoozeMenu:
      case MenuDo::CategoryMenu:
      case MenuDo::MoveMenu:
        // `BeginMenu` returns true only while the submenu is open, and `EndMenu` may be called
        // only then. The spacing pushed for the submenu's items has to be popped within the same
        // branch to keep ImGui's style stack balanced.
        if (ImGui::BeginMenu(e.label.c_str())) {
          ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
          if (e.kind == MenuDo::FollowUpMenu) follow_up_menu(c, c.lang(), ui, ids);
          if (e.kind == MenuDo::SnoozeMenu) snooze_submenu(c, ui, ids);
          if (e.kind == MenuDo::CategoryMenu) category_menu(c, ui, ids);
          if (e.kind == MenuDo::MoveMenu) move_menu(c, ui, ids);
          ImGui::PopStyleVar();
          ImGui::EndMenu();
        }
        continue;
      default: break;
    }
    if (!menu_item(ui, e.icon, e.label, false, e.colour).clicked) continue;
    switch (e.kind) {
      case MenuDo::Action: c.perform_action(ids, action_of(e.action)); break;
      case MenuDo::Reply: c.compose_reply(oe::ReferenceKind::Reply); break;
      case MenuDo::ReplyAll: c.compose_reply(oe::ReferenceKind::ReplyAll); break;
      case MenuDo::Forward: c.compose_reply(oe::ReferenceKind::Forward); break;
      case MenuDo::Rule:
        // The entry is built from the same summaries as `sender`, so this guards the dereference
        // rather than choosing a case.
        if (sender) open_rule_for_sender(c, *sender);
        break;
      case MenuDo::DeleteForGood: ask_delete_for_good(c, ids); break;
      default: break;
    }
    close_menu();
  }
}

// Deletes nothing itself. The mailbox id and a copy of the ids are stored in the dialog, so a
// later change of mailbox or selection does not alter what the question refers to.
void ask_delete_for_good(ClientState& c, const std::vector<std::string>& ids) {
  const Lang lang = c.lang();
  orbisk_app::FolderDialog::Confirm confirm;
  confirm.kind = std::uint8_t(orbisk_app::ConfirmKind::DeleteForGood);
  confirm.mailbox_id = c.mailbox_id;
  confirm.thread_ids = ids;
  confirm.title = lang.text("Endgültig löschen?", "Delete for good?");
  confirm.body = lang.text("Das lässt sich nicht rückgängig machen.", "This cannot be undone.");
  confirm.button = lang.text("Endgültig löschen", "Delete for good");
  c.folder_dialog = orbisk_app::FolderDialog{std::move(confirm)};
}

// ---- [RULE] ----------------------------------------------------------------------

oe::Rule rule_for_sender(const oe::Person& sender) {
  oe::Rule r;
  r.name = oe::text::trim(sender.name).empty() ? sender.address : sender.name;
  r.enabled = true;
  r.conditions = {oe::RuleCondition{oe::RuleConditionKind::From, sender.address}};
  r.actions = {oe::RuleAction{oe::RuleActionKind::Move, "archiv"}};
  r.stop = false;
  return r;
}

orbisk_app::SettingsState& settings_page_for_menus(ClientState& c) {
  // A page already open for this mailbox is kept with whatever the user
  // changed on it and not saved yet.
  if (!c.settings)
    c.settings = orbisk_app::SettingsState::create(c);
  else if (c.settings->mailbox_id != c.mailbox_id && c.current_mailbox())
    c.choose_settings_mailbox(c.mailbox_id);  // saves the other mailbox's edits first
  // With no current mailbox, a page already open for another mailbox is returned without switching
  // it.
  return *c.settings;
}

void open_rule_for_sender(ClientState& c, const oe::Person& sender) {
  orbisk_app::SettingsState& s = settings_page_for_menus(c);
  s.rules.push_back(rule_for_sender(sender));
  // Has to follow the `push_back`: with three rules before, the new one is the fourth and its
  // index is 3. The rule is only part of the page's list at this point, and `rules_changed` marks
  // that list as edited.
  s.editing_rule = s.rules.size() - 1;
  s.rules_changed = true;
  s.tab = orbisk_app::SettingsTab::Rules;
}

// ---- [CATEGORIES] ----------------------------------------------------------------

std::vector<std::string> applied_category_names(const std::vector<oe::ThreadSummary>& threads,
                                                const std::vector<std::string>& ids) {
  // Names are not made unique: two conversations that both carry "Work" yield it twice.
  // `category_menu` only looks for a name or tests for emptiness, so duplicates do no harm there.
  std::vector<std::string> out;
  for (const auto& t : orbisk_app::selected_summaries(threads, ids))
    out.insert(out.end(), t.categories.begin(), t.categories.end());
  return out;
}

// Each call holds a full list, not a difference. With lists [A] and [A, B], removing B gives [A]
// and [A], and adding B gives [A, B] twice; a conversation that already has the wanted state still
// gets a call. A new name goes to the end, which `row_chips` shows first.
std::vector<CategoryCall> category_toggle_calls(const std::vector<oe::ThreadSummary>& threads,
                                                const std::vector<std::string>& ids, const std::string& name,
                                                bool remove) {
  std::vector<CategoryCall> out;
  for (const auto& id : ids) {
    auto t = std::find_if(threads.begin(), threads.end(), [&](const auto& s) { return s.id == id; });
    if (t == threads.end()) continue;
    std::vector<std::string> list = t->categories;
    if (remove)
      orbisk_app::remove_text_from_list(list, name);
    else if (std::find(list.begin(), list.end(), name) == list.end())
      list.push_back(name);
    out.push_back({id, std::move(list)});
  }
  return out;
}

void category_menu(ClientState& c, gui::Frame& ui, const std::vector<std::string>& ids) {
  ui.ui();
  const Lang lang = c.lang();
  min_width(210);
  const auto applied = applied_category_names(c.threads, ids);
  for (const auto& def : c.categories()) {
    // Ticked as soon as one of the conversations carries the category. A click on a partly applied
    // category therefore removes it from all of them, and the next click adds it to all.
    const bool on = std::find(applied.begin(), applied.end(), def.name) != applied.end();
    ImGui::PushID(def.name.c_str());
    if (menu_item(ui, 22, def.name, on, category_colours(def.color).text).clicked) {
      // One action per conversation, because the resulting lists can differ: each keeps its own
      // other categories.
      for (auto& call : category_toggle_calls(c.threads, ids, def.name, on)) {
        oe::MailAction a = action_of(ActionKind::SetCategories);
        a.categories = std::move(call.categories);
        c.perform_action({call.id}, std::move(a));
      }
      close_menu();
    }
    ImGui::PopID();
  }
  menu_separator(ui);
  // The emptiness test comes first, so the entry is not even drawn when there is nothing to
  // remove.
  if (!applied.empty() && menu_item(ui, 14, lang.text("Alle entfernen", "Remove all"), false, palette::kInk).clicked) {
    // No categories are set on the action, and since the outcome is the same for each
    // conversation, a single call covers all ids.
    c.perform_action(ids, action_of(ActionKind::SetCategories));
    close_menu();
  }
  if (menu_item(ui, 24, lang.text("Kategorien verwalten …", "Manage categories …"), false, palette::kInk).clicked) {
    settings_page_for_menus(c).tab = orbisk_app::SettingsTab::Categories;
    close_menu();
  }
}

// ---- [SORT] ----------------------------------------------------------------------

void sort_filter_menu(ClientState& c, Lang lang, gui::Frame& ui) {
  ui.ui();
  min_width(220);
  bool clicked = false;
  // The position in this array is the numeric value of `ThreadSort`: the loop compares and casts
  // by index, so the third label is stored as `ThreadSort(2)`. Reordering one without the other
  // would tick and apply the wrong order.
  const std::string_view sorts[4] = {lang.text("Neueste zuerst", "Newest first"), lang.text("Älteste zuerst", "Oldest first"),
                                     lang.text("Nach Absender", "By sender"), lang.text("Nach Betreff", "By subject")};
  for (std::uint8_t i = 0; i < 4; ++i) {
    if (menu_item(ui, kNoIcon, sorts[i], std::uint8_t(c.list_query.sort) == i, palette::kInk).clicked) {
      c.list_query.sort = oe::ThreadSort(i);
      clicked = true;
    }
  }
  menu_separator(ui);
  // An unset category means no category filter. The comparison further down is then false for each
  // definition, so only this entry is ticked.
  if (menu_item(ui, 22, lang.text("Alle Kategorien", "All categories"), !c.list_query.category, palette::kInk).clicked) {
    c.list_query.category.reset();
    clicked = true;
  }
  for (const auto& def : c.categories()) {
    ImGui::PushID(def.name.c_str());
    if (menu_item(ui, 22, def.name, c.list_query.category == def.name, category_colours(def.color).text).clicked) {
      c.list_query.category = def.name;
      clicked = true;
    }
    ImGui::PopID();
  }
  // The reload waits until all entries are laid out and runs once per click, also when the entry
  // clicked was already the chosen one.
  if (clicked) {
    c.reload_threads(false);
    close_menu();
  }
}

// ---- [MOVE] ----------------------------------------------------------------------

std::vector<MoveEntry> move_menu_entries(const ClientState& c) {
  std::vector<MoveEntry> out;
  const oe::Mailbox* box = c.current_mailbox();
  // Without a mailbox the list is empty; `move_menu` then shows only its separator and "New folder
  // …".
  if (!box) return out;
  for (const auto& f : box->folders) {
    using R = oe::FolderRole;
    // The folder being shown is left out as well, since moving there would change nothing.
    if (f.role == R::Drafts || f.role == R::Sent || f.role == R::Flagged || f.id == c.folder) continue;
    MoveEntry e;
    e.folder = f;
    e.label = folder_display_name(c.lang(), f);
    // Archive, spam and trash are reached through their own action kinds, without a target folder.
    // The inbox and all remaining folders get a Move with the folder's id, set after the switch; a
    // role added to the switch with its own kind must also be excluded from that condition, or
    // Move overwrites it.
    switch (f.role) {
      case R::Inbox: e.icon = 2; break;
      case R::Archive: e.icon = 5; e.action.kind = ActionKind::Archive; break;
      case R::Spam: e.icon = 6; e.action.kind = ActionKind::Spam; break;
      case R::Trash: e.icon = 7; e.action.kind = ActionKind::Delete; break;
      default: e.icon = 9; break;
    }
    if (f.role != R::Archive && f.role != R::Spam && f.role != R::Trash) {
      e.action.kind = ActionKind::Move;
      e.action.target_folder = f.id;
    }
    out.push_back(std::move(e));
  }
  return out;
}

void move_menu(ClientState& c, gui::Frame& ui, const std::vector<std::string>& ids) {
  ui.ui();
  min_width(210);
  for (auto& e : move_menu_entries(c)) {
    ImGui::PushID(e.folder.id.c_str());
    if (menu_item(ui, e.icon, e.label, false, palette::kInk).clicked) {
      c.perform_action(ids, e.action);
      close_menu();
    }
    ImGui::PopID();
  }
  menu_separator(ui);
  if (menu_item(ui, 13, c.lang().text("Neuer Ordner …", "New folder …"), false, palette::kInk).clicked) {
    c.folder_dialog = orbisk_app::FolderDialog{orbisk_app::FolderDialog::Name{c.mailbox_id, "", std::nullopt}};
    close_menu();
  }
}

// ---- [FOLLOW-UP] -----------------------------------------------------------------

std::vector<FollowUpEntry> follow_up_entries(Lang lang, oe::TimeMs now_ms) {
  std::vector<FollowUpEntry> out;
  const std::pair<int, std::pair<std::string_view, std::string_view>> days[3] = {
      {0, {"Heute", "Today"}}, {1, {"Morgen", "Tomorrow"}}, {7, {"In einer Woche", "In a week"}}};
  // A day for which no local midnight can be worked out is dropped. The list is never empty,
  // though, because the done entry is added unconditionally.
  for (const auto& [n, label] : days)
    if (auto due = local_midnight_after(now_ms, n))
      out.push_back({std::string(lang.text(label.first, label.second)), 8, oe::FollowUp{*due, false}});
  out.push_back({std::string(lang.text("Als erledigt markieren", "Mark as done")), 15, oe::FollowUp{std::nullopt, true}});
  return out;
}

void follow_up_menu(ClientState& c, Lang lang, gui::Frame& ui, const std::vector<std::string>& ids) {
  ui.ui();
  min_width(210);
  const auto entries = follow_up_entries(lang, c.now_ms);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Relies on `follow_up_entries` putting the done entry last: with all three days present, the
    // line is drawn before index 3.
    if (i + 1 == entries.size()) menu_separator(ui);
    if (menu_item(ui, entries[i].icon, entries[i].label, false, palette::kInk).clicked) {
      oe::MailAction a = action_of(ActionKind::SetFollowUp);
      a.follow_up = entries[i].follow_up;
      c.perform_action(ids, std::move(a));
      close_menu();
    }
  }
}

// ---- [SNOOZE] --------------------------------------------------------------------

void snooze_submenu(ClientState& c, gui::Frame& ui, const std::vector<std::string>& ids) {
  ui.ui();
  min_width(230);
  // Label and time come from the same choice, so a click applies the time that was worked out for
  // the label in that frame.
  for (const auto& choice : snooze_menu(c)) {
    if (menu_item(ui, 23, choice.label, false, palette::kInk).clicked) {
      oe::MailAction a = action_of(ActionKind::Snooze);
      a.snooze_until = choice.time;
      c.perform_action(ids, std::move(a));
      close_menu();
    }
  }
}

}  // namespace orbisk_ui
