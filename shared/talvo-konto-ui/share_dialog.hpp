#pragma once
// The share dialog: for one of the user's cloud files it shows who has
// access, lets the user search the people and chats of their organisation,
// tick several of them, choose View or Edit and share, change the right of a
// grant and remove a grant, asking first where a chat is involved or access
// is taken away.
//
// Hosting it (every frame while it is open):
//
//   // open:   dialog = ShareDialog::open(session_share_request(session), id, name, language, ctx);
//   // frame:  dialog->language = current language;
//   //         bool close = inside own dialog frame: dialog->show(ui, colors)
//   //                      or in the library's modal:  dialog->show_window(ui, colors);
//   //         if (close) dialog.reset();   // a running request's answer is then dropped
//
// A host that draws its own modal around `show` follows one close rule:
// read `outside_close_allowed()` before `show`; Escape and a click on the
// backdrop close the dialog only when it was true (with a confirmation open,
// Escape belongs to the dialog, which closes the confirmation).
//
// Requests run on "talvo-teilen" threads through the host's request function
// (share.hpp); the dialog polls their answers without waiting.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/share.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

namespace talvo_konto_ui {

struct ShareDialog {
  enum class Confirmation : std::uint8_t { None, ShareWithChats, AllowEditing, RemoveAccess };

  std::optional<platform::Receiver<ShareWorkerMessage>> pending;  // present: busy
  std::string file_id;                                           // already reduced to id characters
  std::string file_name;
  std::vector<ShareCandidate> candidates;  // chats first, then people
  std::vector<ShareGrant> grants;
  std::string search;
  std::vector<Recipient> selection;  // in the order ticked
  std::optional<std::string> error;
  Confirmation confirmation = Confirmation::None;
  AccessRight confirmation_right = AccessRight::View;  // edited inside ShareWithChats
  std::size_t confirmation_index = 0;                  // into grants: AllowEditing, RemoveAccess
  ShareRequestFn request;
  std::optional<std::string> notice;  // "Shared" or "Access removed" (English)
  bool loaded = false;
  AccessRight right = AccessRight::View;  // for new shares
  bool search_focus_requested = false;
  Language language = Language::German;

  // A dialog for the file, loading its grants and the possible recipients.
  // A file id with nothing left after keep_id_chars, or a thread that cannot
  // start, shows an error instead and sends nothing.
  static ShareDialog open(ShareRequestFn request, std::string_view file_id, std::string file_name,
                          Language language, gui::Context& ctx);

  // Draws the dialog at the cursor (470 points wide); true when "Done" was
  // clicked in this frame.
  bool show(gui::Frame& ui, const AccountColors& colors);

  // The dialog in a modal of its own ("talvo_teilen_fenster") over the whole
  // window; true when it should close ("Done", or Escape or a click on the
  // backdrop while no confirmation is open).
  bool show_window(gui::Frame& ui, const AccountColors& colors);

  // Shares with the recipients (in order) with one right: clears error and
  // notice and starts the request, replacing any pending one.
  void send_change(gui::Context& ctx, std::vector<Recipient> recipients, AccessRight right);

  // Takes at most one worker answer, without waiting (the first step of show).
  void poll();

  bool busy() const { return pending.has_value(); }
  // Whether Escape or the backdrop may close the dialog; read it before show.
  bool outside_close_allowed() const { return confirmation == Confirmation::None; }
  bool is_selected(const Recipient& r) const;
  // Adds the recipient at the end of the selection, or removes it.
  void toggle(const Recipient& r);
  // The candidates the list shows for the search text, in list order.
  std::vector<std::size_t> visible_candidates() const;

 private:
  void start_remove(gui::Context& ctx, const ShareGrant& grant);
  void main_view(gui::Frame& ui, const AccountColors& c, bool& done);
  void candidate_list(gui::Frame& ui, const AccountColors& c);
  void access_list(gui::Frame& ui, const AccountColors& c);
  void share_with_chats_view(gui::Frame& ui, const AccountColors& c);
  void allow_editing_view(gui::Frame& ui, const AccountColors& c);
  void remove_access_view(gui::Frame& ui, const AccountColors& c);
  void confirm_row(gui::Frame& ui, const AccountColors& c, std::string_view confirm_label, bool& confirmed,
                   bool& cancelled);
};

// True when the candidate has no grant yet and the query (trimmed and
// lower-cased search text) is empty or found in its lower-cased name or detail.
bool candidate_matches(const ShareCandidate& candidate, const std::vector<ShareGrant>& grants, std::string_view search);

// The View/Edit control: two adjoining segments bound to `current`; the new
// right when the user clicked the other segment. `large`: 13-point labels,
// 30 points high; else 12-point, 24 high.
std::optional<AccessRight> access_right_control(gui::Frame& ui, const AccountColors& colors, Language language,
                                                AccessRight current, bool large, bool enabled = true);
// Its width for the language.
float access_right_control_width(gui::Context& ctx, Language language, bool large);

// The share button's label for a number of selected recipients.
std::string share_button_label(Language language, std::size_t selected);

}  // namespace talvo_konto_ui
