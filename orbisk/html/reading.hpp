#pragma once
// The reading pane: every frame it draws, from the client state alone, the
// compose window (while an answer is written in place), a hint, a count of
// selected conversations, or the open conversation with its messages —
// headers, notices, invitation box, bodies through the body renderer, and
// attachment chips. Every click is recorded as a ReadingAction and applied
// after the pane is drawn (reading_actions.cpp), so nothing changes the
// state while it draws.
//
// The program hands `ReadingPane::show` to the shell's reading-pane slot
// (orbisk_ui::ShellPages::reading_pane), e.g. through `reading_pane_area`.
// Compose, reply drafts and the calendar belong to other screens and come
// in as ReadingHooks; without them their controls record nothing useful.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orbisk/app/client_state.hpp"
#include "orbisk/html/link.hpp"
#include "orbisk/html/model.hpp"
#include "orbisk/html/render.hpp"
#include "orbisk/ui/shell.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_html {

enum class ReplyKind : std::uint8_t { Reply = 0, ReplyAll = 1, Forward = 2 };
enum class InvitationAnswer : std::uint8_t { Accept = 1, Tentative = 2, Decline = 3 };

struct ReadingAction {
  struct Reply { std::string message_id; ReplyKind kind = ReplyKind::Reply; };
  struct ToggleExpanded { std::string message_id; };
  struct ToggleEarlier { std::string message_id; };
  struct ShowPicturesOnce { std::string message_id; };
  struct TrustSender { std::string address; };
  struct Attachment { std::string message_id; orbisk_engine::Attachment attachment; bool open = true; };
  struct SaveOriginal { std::string message_id; };
  struct MessageAction { std::vector<std::string> message_ids; orbisk_engine::MailAction action; };
  struct ThreadAction { orbisk_engine::MailAction action; };
  struct AnswerInvitation { std::string event_id; InvitationAnswer answer = InvitationAnswer::Accept; };
  struct ShowInCalendar { orbisk_engine::TimeMs time = 0; };
  struct UndoSend { std::string message_id; };
  struct OpenLink { std::string target; std::string text; };
  struct CloseThread {};
  std::variant<Reply, ToggleExpanded, ToggleEarlier, ShowPicturesOnce, TrustSender, Attachment, SaveOriginal,
               MessageAction, ThreadAction, AnswerInvitation, ShowInCalendar, UndoSend, OpenLink, CloseThread>
      value;
};

// What other screens give the pane.
struct ReadingHooks {
  // Draws the inline compose window into the pane's whole region.
  std::function<void(orbisk_app::ClientState&, gui::Frame&, const gui::Rect&)> compose_window;
  // Builds and opens the answer's draft.
  std::function<void(orbisk_app::ClientState&, const orbisk_engine::Message&, ReplyKind)> open_reply_draft;
  // Makes the calendar show the range holding the time, and loads it.
  std::function<void(orbisk_app::ClientState&, orbisk_engine::TimeMs)> show_in_calendar;
};

struct ReadingPane {
  // Once per frame for the reading area.
  static void show(orbisk_app::ClientState& client, gui::Frame& frame, const gui::Rect& region,
                   const ReadingHooks& hooks = {});
};

// The shell's reading-pane slot over these hooks.
orbisk_ui::ShellPages::Area reading_pane_area(ReadingHooks hooks = {});

// Applies the recorded actions in order, after drawing.
void apply_reading_actions(orbisk_app::ClientState& client, const ReadingHooks& hooks,
                           std::vector<ReadingAction> actions);

// ---- pieces, for tests ----------------------------------------------------------

// A message's pictures from the internet may load: allowed once, always, or
// from a trusted sender — never by the trusted list when the sender could not
// be verified.
bool pictures_allowed(const orbisk_app::ClientState& client, const orbisk_app::MessageView& view);
// The picture-cache key and picture of a source, as the pane resolves it.
std::optional<ImageLookup> resolve_picture(orbisk_app::ClientState& client, const orbisk_app::MessageView& view,
                                           const ImageSource& source);
// The type badge of an attachment name: up to three upper-case letters of
// its extension and its (text, fill) colours.
struct AttachmentBadge {
  std::string text;
  gui::Color32 text_color, fill;
};
AttachmentBadge attachment_badge(std::string_view name);
// The dialog texts of a link whose text names another host.
orbisk_app::FolderDialog link_confirmation(orbisk_app::Lang lang, const LinkMismatch& mismatch, std::string target);
// Where a key puts the conversation's scroll (0 to `max`), its view
// `view` high: Page Down and Space a page on, Page Up and Shift+Space a
// page back, Home (Ctrl+Home) the start, End (Ctrl+End) the end; none for
// other keys.
std::optional<float> reading_scroll(const gui::KeyEvent& key, float scroll, float max, float view);
// `opened` cut to 79 characters and "…" when longer than 80.
std::string shorten_target(std::string_view text);

}  // namespace orbisk_html
