// The reading pane's recorded actions, applied after it is drawn, and the
// link check before a body link opens.

#include <algorithm>

#include "orbisk/app/mail_app.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/html/link.hpp"
#include "orbisk/html/reading.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_html {

namespace {

// Looks the message up afresh for each action, because an earlier action in the same batch may
// have closed or changed the conversation. Null means no open conversation or no message with this
// id, and callers then skip the action. The pointer leads into the conversation's own message
// list, so it must not be kept past a change to that list.
orbisk_app::MessageView* find_view(orbisk_app::ClientState& c, const std::string& id) {
  if (!c.open_conversation) return nullptr;
  for (auto& v : c.open_conversation->messages)
    if (v.message.id == id) return &v;
  return nullptr;
}

}  // namespace

// Length is counted in decoded code points, not bytes, so a cut never splits a UTF-8 sequence.
// Text of 80 code points comes back byte for byte; 81 become the first 79 plus the ellipsis, 80 in
// all.
std::string shorten_target(std::string_view text) {
  const std::u32string chars = platform::decode_utf8_lossy(text);
  if (chars.size() <= 80) return std::string(text);
  return platform::encode_utf8(std::u32string_view(chars).substr(0, 79)) + "\u2026";
}

// Only builds the dialog and opens nothing. The body shows the shortened address, while
// `confirm.target` carries the full one, so shortening never alters the link itself.
orbisk_app::FolderDialog link_confirmation(orbisk_app::Lang lang, const LinkMismatch& mismatch, std::string target) {
  orbisk_app::FolderDialog::Confirm confirm;
  confirm.kind = std::uint8_t(orbisk_app::ConfirmKind::OpenLink);
  confirm.title = std::string(lang.text("Link prüfen", "Check this link"));
  confirm.body = lang.text_with("Der Text des Links nennt {}.", "The link's text names {}.", mismatch.named) + " " +
                 lang.text_with("Er öffnet aber {}. Öffnen Sie ihn nur, wenn Sie dem Absender vertrauen.",
                                "But it opens {}. Only open it if you trust the sender.",
                                shorten_target(mismatch.opened));
  confirm.button = std::string(lang.text("Trotzdem öffnen", "Open anyway"));
  confirm.target = std::move(target);
  return orbisk_app::FolderDialog{std::move(confirm)};
}

// Actions run in the order they were recorded, each seeing the state the ones before it left. The
// list is taken by value so that ids and mail actions can be moved out of it.
void apply_reading_actions(orbisk_app::ClientState& c, const ReadingHooks& hooks, std::vector<ReadingAction> actions) {
  using A = ReadingAction;
  const orbisk_app::Lang lang = c.lang();
  for (auto& action : actions) {
    std::visit(
        [&](auto& a) {
          using T = std::decay_t<decltype(a)>;
          if constexpr (std::is_same_v<T, A::Reply>) {
            if (auto* v = find_view(c, a.message_id); v && hooks.open_reply_draft) {
              // The hook receives the whole client state and could replace the open conversation,
              // so it gets a copy rather than a reference into it.
              const orbisk_engine::Message copy = v->message;
              hooks.open_reply_draft(c, copy, a.kind);
            }
          } else if constexpr (std::is_same_v<T, A::ToggleExpanded>) {
            if (auto* v = find_view(c, a.message_id)) {
              v->expanded = !v->expanded;
              // The body is requested only on expanding and only while it is absent; collapsing a
              // message leaves a loaded body in place.
              if (v->expanded && !v->body) c.request_message_body(a.message_id);
            }
          } else if constexpr (std::is_same_v<T, A::ToggleEarlier>) {
            if (auto* v = find_view(c, a.message_id)) v->earlier_shown = !v->earlier_shown;
          } else if constexpr (std::is_same_v<T, A::ShowPicturesOnce>) {
            // Marks this one view only, whereas trusting a sender writes to the preferences.
            if (auto* v = find_view(c, a.message_id)) v->pictures_allowed = true;
          } else if constexpr (std::is_same_v<T, A::TrustSender>) {
            auto& list = c.prefs.image_senders;
            // Repeated clicks add the address once. The comparison is exact, so a different
            // spelling or letter case makes a separate entry.
            if (std::find(list.begin(), list.end(), a.address) == list.end()) list.push_back(a.address);
          } else if constexpr (std::is_same_v<T, A::Attachment>) {
            c.open_attachment(a.message_id, a.attachment, a.open);
          } else if constexpr (std::is_same_v<T, A::SaveOriginal>) {
            if (auto* v = find_view(c, a.message_id)) {
              const orbisk_engine::Message copy = v->message;
              c.save_original(copy);
            }
          } else if constexpr (std::is_same_v<T, A::MessageAction>) {
            c.act_on_messages(std::move(a.message_ids), std::move(a.action));
          } else if constexpr (std::is_same_v<T, A::ThreadAction>) {
            // Acts on the conversation open at this moment, so it does nothing once a CloseThread
            // earlier in the batch has run.
            if (c.open_conversation) c.perform_action({c.open_conversation->thread_id}, std::move(a.action));
          } else if constexpr (std::is_same_v<T, A::AnswerInvitation>) {
            std::string toast;
            switch (a.answer) {
              case InvitationAnswer::Accept: toast = lang.text("Zugesagt", "Accepted"); break;
              case InvitationAnswer::Tentative: toast = lang.text("Mit Vorbehalt zugesagt", "Tentatively accepted"); break;
              case InvitationAnswer::Decline: toast = lang.text("Abgesagt", "Declined"); break;
            }
            // The answer is cast by number (1 accept, 2 tentative, 3 decline), so both enums must
            // keep matching values. The toast and reload flags go along as the request's
            // follow-up.
            orbisk_app::Worker::submit_respond_invitation(
                *c.pool, a.event_id, orbisk_engine::Answer(std::uint8_t(a.answer)),
                orbisk_app::FollowUp{std::move(toast), orbisk_app::ReloadFlags{false, false, true, true}});
          } else if constexpr (std::is_same_v<T, A::ShowInCalendar>) {
            // The page changes even when no calendar hook is set.
            c.prefs.page = orbisk_app::Page::Calendar;
            if (hooks.show_in_calendar) hooks.show_in_calendar(c, a.time);
          } else if constexpr (std::is_same_v<T, A::UndoSend>) {
            orbisk_app::Worker::submit_undo_send(*c.pool, c.open_conversation ? c.open_conversation->mailbox_id : "",
                                                 a.message_id);
          } else if constexpr (std::is_same_v<T, A::OpenLink>) {
            // A mismatch puts the link into the confirmation dialog instead of opening it here.
            if (auto mismatch = link_text_mismatch(a.text, a.target)) {
              c.folder_dialog = link_confirmation(lang, *mismatch, a.target);
            } else {
              // Only web and mail addresses leave the program.
              orbisk_app::open_with_system(a.target, c.hooks.open_with_system);
            }
          } else if constexpr (std::is_same_v<T, A::CloseThread>) {
            // Conversation and both selections are cleared together; later actions in the batch
            // that look up a message then find none.
            c.open_conversation.reset();
            c.multi_selection.clear();
            c.selected_thread.reset();
          }
        },
        action.value);
  }
}

}  // namespace orbisk_html
