// Conversation and message actions: the local change at once, the notice and
// the action that takes it back, then the job. A refused action is answered
// by a reload, not by reversing the local change.

#include <algorithm>
#include <unordered_set>

#include "orbisk/app/client_state.hpp"

namespace orbisk_app {

using orbisk_engine::ActionKind;

namespace {

// What the user is told about an action and the request that takes it back. Either can be missing:
// marking as read has neither, and deleting for good has only the text.
struct Notice {
  std::optional<std::string> toast;
  std::optional<MailAction> undo;
};

// Tells whether the conversations drop out of the list they are shown in. Removing a flag does so
// only in the flagged view, and a snooze only with a time: without one it is the wake-up.
bool leaves_view(const MailAction& a) {
  switch (a.kind) {
    case ActionKind::Archive:
    case ActionKind::Delete:
    case ActionKind::DeleteForever:
    case ActionKind::Spam:
    case ActionKind::NotSpam:
    case ActionKind::Move: return true;
    case ActionKind::Unflag: return a.folder == "markiert";
    case ActionKind::Snooze: return a.snooze_until.has_value();
    default: return false;
  }
}

// Reads the request's folder and thread ids, so perform_action has to fill these in first.
Notice notice_for(const MailAction& request, Lang lang) {
  const std::size_t n = request.thread_ids.size();
  const auto counted = [&](std::string_view de1, std::string_view en1, std::string_view de_n, std::string_view en_n) {
    return pick_count_text(n, lang.text(de1, en1), lang.count_text(n, de_n, en_n));
  };
  Notice out;
  switch (request.kind) {
    case ActionKind::Archive:
      out.toast = counted("Unterhaltung archiviert", "Conversation archived", "Unterhaltungen archiviert",
                          "conversations archived");
      out.undo = undo_move_request(request, "archiv");
      break;
    case ActionKind::Delete:
      // Deleting is a move to "papierkorb" that can be taken back, except from that folder itself:
      // there it falls through to the final wording and gets no undo.
      if (request.folder != "papierkorb") {
        out.toast = counted("Unterhaltung gelöscht", "Conversation deleted", "Unterhaltungen gelöscht",
                            "conversations deleted");
        out.undo = undo_move_request(request, "papierkorb");
        break;
      }
      [[fallthrough]];
    case ActionKind::DeleteForever:
      out.toast = counted("Unterhaltung endgültig gelöscht", "Conversation deleted for good",
                          "Unterhaltungen endgültig gelöscht", "conversations deleted for good");
      break;
    case ActionKind::Spam:
      out.toast = counted("Als Spam markiert", "Marked as junk", "Unterhaltungen als Spam markiert",
                          "conversations marked as junk");
      out.undo = undo_move_request(request, "spam");
      break;
    case ActionKind::NotSpam:
      out.toast = std::string(lang.text("In den Posteingang verschoben", "Moved to the inbox"));
      break;
    case ActionKind::Move:
      out.toast = counted("Unterhaltung verschoben", "Conversation moved", "Unterhaltungen verschoben",
                          "conversations moved");
      out.undo = undo_move_request(request, request.target_folder);
      break;
    case ActionKind::Snooze:
      // Without a time this is the wake-up, which gets neither a toast nor an undo.
      if (request.snooze_until) {
        out.toast = std::string(lang.text("Zurückgestellt", "Snoozed"));
        return out;  // its wake-up (added by the caller) stays even in "markiert"
      }
      break;
    default: break;
  }
  // Moving back into the flagged view means nothing: it is no real folder.
  if (request.folder == "markiert") out.undo.reset();
  return out;
}

void change_summary(ThreadSummary& t, const MailAction& a) {
  switch (a.kind) {
    case ActionKind::Read: t.unread = 0; break;
    case ActionKind::Unread:
      // unread is a count: a conversation with 3 unread messages keeps its 3, and one fully read
      // gets 1.
      if (t.unread == 0) t.unread = 1;
      break;
    case ActionKind::Flag: t.flagged = true; break;
    case ActionKind::Unflag: t.flagged = false; break;
    case ActionKind::Pin: t.pinned = true; break;
    case ActionKind::Unpin: t.pinned = false; break;
    case ActionKind::SetCategories: t.categories = a.categories; break;
    case ActionKind::SetFollowUp:
      // An open follow-up shows as a flag and a finished one clears it; a request without
      // follow-up data changes nothing.
      if (a.follow_up) t.flagged = !a.follow_up->done;
      break;
    default: break;
  }
}

// Unread and follow-up changes are left out here: for these only the list entry changes, and for
// Unread also the conversation's kept_unread.
void change_message(Message& m, const MailAction& a) {
  switch (a.kind) {
    case ActionKind::Read: m.read = true; break;
    case ActionKind::Flag: m.flagged = true; break;
    case ActionKind::Unflag: m.flagged = false; break;
    case ActionKind::Pin: m.pinned = true; break;
    case ActionKind::Unpin: m.pinned = false; break;
    case ActionKind::SetCategories: m.categories = a.categories; break;
    default: break;
  }
}

}  // namespace

// Turns the move around: a conversation archived from folder X gives a move from "archiv" back to
// X, in the same mailbox and for the same threads.
MailAction undo_move_request(const MailAction& request, const std::string& went_to) {
  MailAction back;
  back.kind = ActionKind::Move;
  back.target_folder = request.folder;
  back.mailbox_id = request.mailbox_id;
  back.folder = went_to;
  back.thread_ids = request.thread_ids;
  return back;
}

std::string pick_count_text(std::size_t n, std::string_view singular, std::string count_text) {
  if (n == 1) return std::string(singular);
  return count_text;
}

// The set spares a walk through all ids for each thread. Ids that are not in the list are ignored.
void remove_threads_by_id(std::vector<ThreadSummary>& threads, const std::vector<std::string>& ids) {
  const std::unordered_set<std::string> gone(ids.begin(), ids.end());
  std::erase_if(threads, [&](const ThreadSummary& t) { return gone.contains(t.id); });
}

// Hits can share a thread id across folders, so mailbox and folder must match as well; a hit for
// the same thread elsewhere stays.
void remove_search_hits(std::vector<orbisk_engine::SearchHit>& hits, const std::string& mailbox,
                        const std::string& folder_id, const std::vector<std::string>& ids) {
  const std::unordered_set<std::string> gone(ids.begin(), ids.end());
  std::erase_if(hits, [&](const orbisk_engine::SearchHit& h) {
    return h.mailbox_id == mailbox && h.folder == folder_id && gone.contains(h.thread_id);
  });
}

// Changes the lists and the open conversation first and hands the job over last. The order inside
// matters: scope, then notice, then local changes, then the move of the action into the job.
void ClientState::perform_action(std::vector<std::string> ids, MailAction action) {
  // Scope: the open conversation when the action is about it alone.
  const bool about_open = open_conversation && ids.size() == 1 && ids.front() == open_conversation->thread_id;
  action.mailbox_id = about_open ? open_conversation->mailbox_id : mailbox_id;
  action.folder = about_open ? open_conversation->folder : folder;
  // Tested only after the scope is chosen, since the open conversation can supply a mailbox where
  // the list has none.
  if (ids.empty() || action.mailbox_id.empty()) return;
  // False when the open conversation comes from another folder than the list, for instance from a
  // search. The list then loses no entries.
  const bool in_view = action.mailbox_id == mailbox_id && action.folder == folder;
  action.thread_ids = ids;
  action.message_ids.clear();
  const bool leaves = leaves_view(action);
  Notice notice = notice_for(action, lang());
  // The undo of a snooze is a snooze without a time. It is built here because notice_for returns
  // no undo for it.
  if (action.kind == ActionKind::Snooze && action.snooze_until) {
    MailAction wake;
    wake.kind = ActionKind::Snooze;
    wake.mailbox_id = action.mailbox_id;
    wake.thread_ids = ids;
    notice.undo = std::move(wake);
  }

  const std::unordered_set<std::string> targets(ids.begin(), ids.end());
  for (auto& t : threads)
    if (targets.contains(t.id)) change_summary(t, action);
  if (open_conversation && targets.contains(open_conversation->thread_id)) {
    if (action.kind == ActionKind::Unread) open_conversation->kept_unread = true;
    // An action that leaves the view closes the conversation further down, so its messages need no
    // change.
    if (!leaves)
      for (auto& v : open_conversation->messages) change_message(v.message, action);
  }

  if (leaves) {
    // The neighbour to open next has to be found before the targets are removed, while their
    // places are still known.
    std::optional<std::string> next;
    auto first = std::find_if(threads.begin(), threads.end(), [&](const auto& t) { return targets.contains(t.id); });
    if (first != threads.end() && in_view && !search_hits) {
      // The first thread after the targets that stays is preferred. In a list A B C D, acting on B
      // and C leads to D.
      auto after = std::find_if(first + 1, threads.end(), [&](const auto& t) { return !targets.contains(t.id); });
      if (after != threads.end()) {
        next = after->id;
      } else {
        // Nothing stays below, so the search goes upwards: acting on C and D leads to B. Stepping
        // back before reading keeps clear of end() and stops at the list's start; if all were
        // targets, next stays empty.
        for (auto it = first; it != threads.begin();) {
          --it;
          if (!targets.contains(it->id)) {
            next = it->id;
            break;
          }
        }
      }
    }
    if (in_view) remove_threads_by_id(threads, ids);
    if (search_hits) remove_search_hits(*search_hits, action.mailbox_id, action.folder, ids);
    // Cleared even when no conversation is open, since the selection may name threads that are
    // gone now.
    multi_selection.clear();
    // A conversation that is not among the targets stays open.
    if (open_conversation && targets.contains(open_conversation->thread_id)) {
      open_conversation.reset();
      // With the reading pane off, nothing opens in place of the closed conversation.
      if (next && prefs.reading_pane != ReadingPanePosition::Off) {
        multi_selection = {*next};
        selected_thread = *next;
        const std::string m = action.mailbox_id, f = action.folder;
        open_thread(m, *next, f);
      }
    }
  }

  // The two list flags stay off for reading and for actions that leave the view, whose local
  // change is already made. Flagging or pinning, for example, sets both.
  const bool reload_lists = action.kind != ActionKind::Read && !leaves;
  FollowUp follow_up{std::move(notice.toast), ReloadFlags{true, reload_lists, reload_lists, false}};
  // The action is moved here, so everything derived from it has to be worked out above.
  Worker::submit_thread_action(*pool, std::move(action), std::move(notice.undo), std::move(follow_up));
}

// Acts on single messages of the open conversation and takes mailbox and folder from it. Unlike
// perform_action it changes neither list nor messages locally and offers no undo.
void ClientState::act_on_messages(std::vector<std::string> ids, MailAction action) {
  if (!open_conversation) return;
  if (action.kind == ActionKind::Unread) open_conversation->kept_unread = true;
  action.mailbox_id = open_conversation->mailbox_id;
  action.folder = open_conversation->folder;
  // Cleared so that the request names messages only; perform_action does the reverse.
  action.thread_ids.clear();
  action.message_ids = std::move(ids);
  Worker::submit_message_action(*pool, std::move(action));
}

std::vector<std::string> ClientState::action_targets() const {
  // While a search is shown the list holds its hits: the open conversation
  // is a target only as one of them, lit in the list. One opened before the
  // search, out of sight, is not (nor is one while the hits are awaited).
  if (search_hits || searching) {
    if (!open_conversation || !search_hits) return {};
    const std::string& open = open_conversation->thread_id;
    if (std::any_of(search_hits->begin(), search_hits->end(), [&](const auto& h) { return h.thread_id == open; }))
      return {open};
    return {};
  }
  // A selection wins over the open conversation. With neither, the empty selection is returned,
  // and perform_action does nothing with an empty list.
  if (!multi_selection.empty() || !open_conversation) return multi_selection;
  const std::string& open = open_conversation->thread_id;
  // The open conversation counts only while the list still holds it.
  if (std::any_of(threads.begin(), threads.end(), [&](const auto& t) { return t.id == open; })) return {open};
  return {};
}

}  // namespace orbisk_app
