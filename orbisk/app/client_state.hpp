#pragma once
// Orbisk's whole application state and its controller. It lives on the GUI
// thread: the window shell draws it every frame and turns clicks into the
// operations below; each operation changes the state at once where it can
// (optimistically) and hands the real work to a job (jobs.hpp). The frame
// pump takes the jobs' answers and the server's news in at the start of the
// next frame. Mail is never stored on disk; only the preferences and the
// unsent drafts of the signed-in account are files.
//
// Index: records · the state · start and account · frame pump · requests ·
// conversation actions · folders and search · attachments and pictures ·
// toasts and errors · pending drafts · compose · settings · calendar · exit.
// The operations are implemented in client_state.cpp (account, pump, exit),
// client_requests.cpp (requests, folders, search, pictures, drafts, toasts),
// client_actions.cpp (conversation actions), compose_ops.cpp (the mail being
// written) and settings_ops.cpp (the settings page).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "orbisk/app/account_link.hpp"
#include "orbisk/app/calendar_state.hpp"
#include "orbisk/app/compose_state.hpp"
#include "orbisk/app/jobs.hpp"
#include "orbisk/app/lang.hpp"
#include "orbisk/app/prefs.hpp"
#include "orbisk/app/settings_state.hpp"
#include "orbisk/engine/backend.hpp"
#include "orbisk/engine/worker.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/texture.hpp"
#include "shared/platform/error.hpp"

namespace orbisk_app {

using orbisk_engine::MailAction;
using orbisk_engine::Message;
using orbisk_engine::StartInfo;
using orbisk_engine::ThreadSummary;

// ---- records ---------------------------------------------------------------------

// What the program gives the controller for the operating system's side.
struct PlatformHooks {
  // Native open dialog allowing several files; empty when cancelled.
  std::function<std::vector<std::filesystem::path>()> pick_files;
  // Native save dialog pre-filled with a name; none when cancelled.
  std::function<std::optional<std::filesystem::path>(const std::string& suggested)> pick_save_path;
  // Why the last of those dialogs gave no file, taken once: none after a
  // cancel, else its failure (NotFound: no dialog program). May be empty.
  std::function<std::optional<platform::ErrorKind>()> take_dialog_failure;
  // Opens a file the program wrote with its associated program.
  std::function<void(const std::string& path)> show_in_explorer;
  // Opens web and mail links only.
  std::function<void(const std::string& link)> open_with_system;
  // A desktop notice; may do nothing.
  std::function<void(const std::string& title, const std::string& text)> notify_desktop;
  // The sign-in link; none in demo mode.
  std::shared_ptr<AccountLink> account_link;
  // The local draft file of an account, which other processes of the user
  // change too; both none in demo mode. The update puts drafts in (in place
  // of those with their ids) and takes the ids of `drop` out, leaving the
  // rest of the file as it is.
  std::function<void(const std::string& account, const std::vector<orbisk_engine::Draft>& put,
                     const std::vector<std::string>& drop)>
      update_local_drafts;
  std::function<std::vector<orbisk_engine::Draft>(const std::string& account)> load_local_drafts;
};

// A message handed to send, waiting out the undo-send delay.
struct HeldSend {
  orbisk_engine::Draft draft;
  std::string client_id;
  double held_at = 0;  // GUI input time
};

struct MailToast {
  std::string text;
  std::optional<MailAction> undo;  // what the toast's undo button submits
  bool error = false;
  double expiry = -1;  // GUI input time; negative until the pump starts it
};

// How long a toast stays from the first frame after it was added.
double toast_lifetime(const MailToast& toast);

// One message of the open conversation as the reading pane shows it.
struct MessageView {
  Message message;
  std::optional<orbisk_engine::MessageBody> body;
  std::any display;  // the body's display model, built on a worker
  bool body_requested = false;
  bool expanded = false;
  std::optional<std::string> body_error;
  bool pictures_allowed = false;  // the user allowed this message's pictures from the internet
  bool earlier_shown = false;     // the quoted history under the new text is shown
};

struct OpenConversation {
  std::string mailbox_id;
  std::string thread_id;
  std::string folder;
  std::string subject;
  std::vector<MessageView> messages;
  std::optional<std::string> error;
  bool loading = true;
  bool first_display = true;  // the reading pane consumes it
  bool kept_unread = false;   // marked unread by the user: no automatic read
  // The unread messages already marked read automatically; a refused mark
  // is not sent again for them on every reload.
  std::vector<std::string> auto_read;
};

// A picture of a mail body in the cache.
struct ImageEntry {
  enum class State : std::uint8_t { Requested, Loaded, Failed };
  State state = State::Requested;
  gui::TextureHandle texture;  // Loaded only
};

// What a confirmation asks about (FolderDialog::Confirm::kind).
enum class ConfirmKind : std::uint8_t {
  EmptyFolder = 0,
  DeleteFolder = 1,
  DeleteForGood = 2,
  DeleteCalendar = 3,
  DiscardDraft = 4,
  DisconnectMailbox = 5,
  OpenLink = 6,
};

// The one modal dialog waiting for a decision: a folder name (new or
// rename), a confirmation, or the scope of a change to a repeating event.
// Screens that want a decision store it; the folder dialogs show it.
struct FolderDialog {
  struct Name {
    std::string mailbox_id;
    std::string name;
    std::optional<std::string> folder_id;  // rename
  };
  struct Confirm {
    std::uint8_t kind = 0;  // a ConfirmKind
    std::string mailbox_id, folder_id, title, body, button;
    std::string target;                   // DeleteCalendar: calendar id; OpenLink: the web address
    std::vector<std::string> thread_ids;  // DeleteForGood
  };
  struct Series {
    orbisk_engine::CalendarEvent event;  // a private copy of the changed event
    bool remove = false;                 // a deletion, else a change
  };
  std::variant<Name, Confirm, Series> value;
};

// What the pump needs of the GUI: the frame's input clock, a later frame,
// and textures for loaded pictures. The program's is the GUI context.
class FrameServices {
 public:
  virtual ~FrameServices() = default;
  virtual double input_time() const = 0;
  virtual void repaint_after(double seconds) = 0;
  virtual std::optional<gui::TextureHandle> load_texture(const std::string& name,
                                                         const orbisk_engine::DecodedPicture& picture) = 0;
};

class ContextServices final : public FrameServices {
 public:
  explicit ContextServices(gui::Context& ctx) : ctx_(ctx) {}
  double input_time() const override { return ctx_.input_time(); }
  void repaint_after(double seconds) override { ctx_.request_repaint_after(seconds); }
  std::optional<gui::TextureHandle> load_texture(const std::string& name,
                                                 const orbisk_engine::DecodedPicture& picture) override;

 private:
  gui::Context& ctx_;
};

// The user text of an engine error in the interface language.
std::string user_text(const BackendError& error, Lang lang);

// True without a link (demo mode), else when the link reports a signed-in user.
bool is_signed_in(const AccountLink* link);

// ---- the state -------------------------------------------------------------------

struct ClientState {
  // Starts the worker pool over `backend` (repaints through `waker`) and, when
  // an account is signed in already (always in demo mode), its start job.
  static std::unique_ptr<ClientState> create(std::unique_ptr<MailBackend> backend, PlatformHooks hooks, Prefs prefs,
                                             gui::Waker waker, BodyConverter convert = nullptr);
  // The same over a pool of the caller's (tests: an InlinePool).
  ClientState(std::unique_ptr<JobPool> pool, PlatformHooks hooks, Prefs prefs, BodyConverter convert = nullptr);
  ~ClientState();
  ClientState(const ClientState&) = delete;
  ClientState& operator=(const ClientState&) = delete;

  // settings and platform
  Prefs prefs;
  PlatformHooks hooks;
  std::unique_ptr<JobPool> pool;
  BodyConverter convert_body;

  // account
  std::string account_text;     // e-mail address of the account held; empty in demo mode
  bool account_started = false;
  bool start_loading = false;
  std::optional<StartInfo> start_data;
  std::optional<BackendError> start_error;

  // navigation and list
  std::string mailbox_id;
  std::string folder = "eingang";
  std::vector<ThreadSummary> threads;
  orbisk_engine::ThreadQuery list_query;  // `before` is the paging cursor
  std::optional<std::string> list_error;
  std::uint64_t list_generation = 0;
  bool list_loading = false;
  std::vector<std::string> multi_selection;  // ordered, no repeats
  std::optional<std::string> selected_thread;
  std::optional<OpenConversation> open_conversation;

  // search
  std::string search_text;
  std::optional<std::vector<orbisk_engine::SearchHit>> search_hits;
  std::uint64_t search_generation = 0;
  bool searching = false;
  bool focus_search = false;  // the shell asks the search box to take the focus

  // the settings page while it is open
  std::optional<SettingsState> settings;

  // compose
  std::optional<ComposeState> compose;
  std::vector<ComposeState> compose_queue;
  std::uint64_t compose_counter = 0;
  std::vector<HeldSend> held_sends;
  std::vector<orbisk_engine::Draft> local_drafts;
  // Saves of a draft submitted and not answered yet, by draft id: how many,
  // and the newest one's number; a send or delete of that draft waits for
  // them.
  struct RunningSaves {
    int count = 0;
    std::uint64_t newest = 0;
  };
  std::unordered_map<std::string, RunningSaves> draft_saves_running;
  // Mails handed to the service to send and not answered yet, by draft id:
  // kept in the local draft file should the program end first.
  std::unordered_map<std::string, orbisk_engine::Draft> sends_running;
  // Draft saves are numbered as they are handed out, since their answers may
  // come in another order. By draft id: the save whose text the pending
  // draft holds (0: one kept before this run) and the newest save the
  // service took; an older answer never replaces newer text.
  std::uint64_t draft_save_counter = 0;
  std::unordered_map<std::string, std::uint64_t> pending_save_numbers;
  std::unordered_map<std::string, std::uint64_t> confirmed_save_numbers;
  // A save failed with the service out of reach: the pending drafts go again
  // with the service's next answer, and without one at GUI time
  // `drafts_retry_at`, each failed try waiting twice as long (5 s to 60 s).
  bool drafts_wait_for_service = false;
  double drafts_retry_at = 0;
  double drafts_retry_delay = 0;
  std::vector<HeldSend> sends_after_save;
  std::vector<std::pair<std::string, ReloadFlags>> deletes_after_save;

  // notices
  std::vector<MailToast> toasts;
  std::vector<orbisk_engine::CalendarEvent> reminders;
  std::set<std::pair<std::string, orbisk_engine::TimeMs>> shown_reminders;

  // calendar and dialogs
  CalendarState calendar;
  std::optional<FolderDialog> folder_dialog;
  std::string sign_in_email;  // the address typed on the sign-in card
  float top_inset = 0;

  // pictures
  std::unordered_map<std::string, ImageEntry> image_cache;
  // Attachments this process wrote to open them, removed at its exit.
  std::vector<std::filesystem::path> opened_attachments;

  // clocks
  orbisk_engine::TimeMs now_ms = 0;
  std::function<orbisk_engine::TimeMs()> wall_clock;       // tests replace it
  std::chrono::milliseconds exit_wait{std::chrono::seconds(10)};

  Lang lang() const { return prefs.lang; }

  // ---- start and account
  // The account signed in now: its address, none while not signed in, the
  // empty text in demo mode.
  std::optional<std::string> link_account_text() const;
  void start_for_account(std::string text);
  void refresh_start();
  void refresh(ReloadFlags flags);

  // ---- frame pump
  void pump(gui::Context& ctx);
  void pump(FrameServices& frame);
  void apply_event(FrameServices& frame, WorkerEvent event);
  void apply_news(const NewsEvent& news);

  // ---- requests
  void reload_threads(bool older);
  void request_message_body(const std::string& message_id);
  void forget_local_draft(const std::string& draft_id);

  // ---- conversation actions
  void perform_action(std::vector<std::string> ids, MailAction action);
  void act_on_messages(std::vector<std::string> ids, MailAction action);
  // The conversations an action of the shell applies to, which are the ones
  // the list highlights: while a search is shown the open one when it is
  // among the hits (else none), otherwise the selection, else (nothing
  // selected) the open one when the list holds it.
  std::vector<std::string> action_targets() const;

  // ---- folders, conversations and search
  void open_folder(const std::string& mailbox, const std::string& folder_id);
  void open_thread(const std::string& mailbox, const std::string& thread_id, const std::string& folder_id);
  void reload_open_thread();
  void run_search();
  const orbisk_engine::Mailbox* current_mailbox() const;
  std::uint8_t category_colour(std::string_view name) const;
  std::vector<orbisk_engine::Category> categories() const;
  void create_folder(std::string mailbox, std::string name, std::optional<std::string> toast, ReloadFlags flags);
  void rename_folder(std::string mailbox, std::string folder_id, std::string name, std::optional<std::string> toast,
                     ReloadFlags flags);

  // ---- attachments and pictures
  // Opens (written to the attachments folder, then handed to the system) or
  // saves through the save dialog; a type that is never opened is offered
  // to save instead, with a toast that says why.
  void open_attachment(const std::string& message_id, const orbisk_engine::Attachment& attachment, bool open);
  void offer_to_save(const std::string& message_id, const orbisk_engine::Attachment& attachment);
  void save_attachment_as(const std::string& message_id, const orbisk_engine::Attachment& attachment);
  void save_original(const Message& message);
  const ImageEntry& inline_image(const std::string& key, const std::string& message_id,
                                 const std::string& attachment_id);
  const ImageEntry& data_image(const std::string& key, const orbisk_engine::Bytes& bytes);
  const ImageEntry& remote_image(const std::string& key, const std::string& message_id, const std::string& url);

  // ---- toasts and errors
  void show_toast(std::string_view text);
  // After a file dialog gave no file: a toast when none could be shown.
  void tell_dialog_failure();
  void show_toast_owned(std::string text);
  void show_error(const BackendError& error);
  std::string user_text(const BackendError& error) const { return orbisk_app::user_text(error, prefs.lang); }
  // The toast's undo button: removes it and submits its undo action.
  void undo_toast(std::size_t index);
  // The toast's OK button.
  void dismiss_toast(std::size_t index);

  // ---- pending drafts
  void restore_local_drafts();
  // `save_number`: the save whose text `draft` is; none for the newest text
  // there is (the form on screen, a send that failed).
  void keep_draft_locally(const std::string& account, orbisk_engine::Draft draft,
                          std::optional<std::uint64_t> save_number = std::nullopt);
  // The service took save `save_number` of the draft: its pending text is
  // forgotten unless it is newer.
  void draft_saved(const std::string& draft_id, std::uint64_t save_number);
  // Hands a save of `draft` to the workers under `number`, or the next save
  // number.
  void submit_draft_save(orbisk_engine::Draft draft, const std::string& account, ReloadFlags flags,
                         std::optional<std::uint64_t> number = std::nullopt);
  // The pending drafts go to the service again, but for one whose save is
  // on its way or whose form is on screen (that form saves itself).
  void resend_pending_drafts();
  // Opens the pending draft with this id, with its unsaved text, to be saved
  // at the next tick; false when none is pending.
  bool open_pending_draft(const std::string& draft_id);
  void send_compose(orbisk_engine::Draft draft, std::string client_id);

  // ---- compose (compose_ops.cpp)
  // A new empty mail from the current mailbox (else the first); the mail
  // being written is saved first when it has unsaved changes. Nothing
  // without start data or mailboxes.
  void open_new_compose();
  // A new mail to `persons` with `subject` (the calendar writes to attendees).
  void compose_to(std::vector<orbisk_engine::Person> persons, std::string subject);
  // An answer of `kind` to the last message of the open conversation;
  // nothing without an open conversation with a message.
  void compose_reply(orbisk_engine::ReferenceKind kind);
  // An answer of `kind` to `message`: sender, recipients and subject from it,
  // an empty body (the service adds the earlier messages). Nothing when its
  // mailbox is not in the start data.
  void open_reply_draft(const Message& message, orbisk_engine::ReferenceKind kind);
  // Closes the draft being written without saving, forgets its local copy
  // and deletes it on the service when it was stored there.
  void discard_draft();
  // Saves the draft 1.5 s after its last change (asks for a frame until then).
  void autosave_tick(FrameServices& frame);
  // The mail being written leaves the screen (closed, replaced by another,
  // the program ends): an unsaved change, or with `resave` its text in any
  // case, is saved now, and what the service has not confirmed (that save,
  // or one still on its way) is kept in the local draft file until it does,
  // since the program may end before the service answers.
  void save_leaving_compose(ReloadFlags flags, bool resave = false);
  void save_draft(ReloadFlags flags);
  // A save of the draft was answered: a send or delete waiting for it goes.
  void draft_save_answered(const std::string& draft_id);
  // The largest file the service takes (25 MiB before the start data).
  std::uint64_t upload_limit() const;
  // Uploads the files for the draft being written; files over the limit are
  // refused with a toast. Nothing without a compose state.
  void attach_files(const std::vector<std::filesystem::path>& paths);
  // An upload's answer, for the compose state with that window number only;
  // an error is shown either way. `upload` is the attach step's number.
  void apply_upload(std::uint64_t window, const std::string& file_name,
                    const orbisk_engine::BackendResult<orbisk_engine::Upload>& result, std::uint64_t upload = 0);
  // What the compose window does with its card's requests of one frame, at
  // GUI input time `time`: marks changes, picks files, then sends (after the
  // checks), asks before discarding, or closes keeping the draft.
  void apply_compose_requests(const ComposeRequests& requests, double time);
  // A draft loaded from the service (opened from the drafts folder, or a
  // send taken back there) takes the compose window; the mail written there
  // before is saved first when it has unsaved changes, and stays as it is
  // when it is that same draft.
  void open_loaded_draft(orbisk_engine::Draft draft);
  // Takes a held send back into a compose state that keeps its client id,
  // changed at GUI time `time` (it may never have been saved).
  void take_back_held_send(std::size_t index, double time);

  // ---- settings page (settings_ops.cpp)
  // A fresh page at `tab`, replacing an open one.
  void open_settings(SettingsTab tab);
  // Saves the page's pending changes and closes it; false when it stays open
  // because a field cannot be saved as typed.
  bool close_settings();
  // Saves the pending changes of the loaded mailbox and loads `id` instead.
  void choose_settings_mailbox(const std::string& id);
  void apply_account_detected(orbisk_engine::events::AccountDetected& event);
  void apply_mailbox_connected(orbisk_engine::events::MailboxConnected& event);

  // ---- calendar (calendar_ops.cpp)
  void load_calendar_range();
  // Moves the calendar's date one period of its view back (-1) or on (+1)
  // and loads the new range.
  void calendar_step(int direction);
  // The calendar on the local date of `time`, scrolled to the working day.
  void show_in_calendar(orbisk_engine::TimeMs time);
  // The Day view of `day` (a day header, a month cell's number).
  void show_calendar_day(const orbisk_engine::LocalDate& day);
  // Every 20 seconds: follows the present while the mail page is shown and
  // raises the reminders that have come due; asks for a frame within 30 s.
  void check_reminders();
  void check_reminders(FrameServices& frame);
  void calendar_upkeep();
  void apply_calendars(std::uint64_t generation,
                       const orbisk_engine::BackendResult<std::vector<orbisk_engine::CalendarEvent>>& result);
  void apply_events(const orbisk_engine::BackendResult<orbisk_engine::CalendarEvent>& result);
  // The editor on a new event in the main writable calendar, at `range` or
  // the default time; a toast when there is no writable calendar.
  void new_event(std::optional<NewEventRange> range = std::nullopt);
  // The editor on a copy of `event`, replacing an open one.
  void open_event_editor(orbisk_engine::CalendarEvent event);
  // Closes the editor dropping its changes (a copy the service refused goes
  // from the views again).
  void close_event_editor();
  // A change or deletion: asks for the scope first when the event is a
  // saved member of a series.
  void commit_or_ask_scope(orbisk_engine::CalendarEvent event, bool remove);
  // Saves or deletes an event with the scope of a repeating event's change;
  // the loaded copy changes at once.
  void commit_event(orbisk_engine::CalendarEvent event, orbisk_engine::SeriesScope scope, bool remove);
  // Answers an invitation (accept, tentative, decline).
  void respond_to_event(const std::string& event_id, orbisk_engine::Answer answer);
  // The open editor's attendee lookups: contacts for the typed text, and
  // free/busy when the attendees or the times changed.
  void request_attendee_contacts(std::string query);
  void refresh_free_busy();

  // ---- exit
  // Sends held messages, saves open drafts, waits at most `exit_wait` for the
  // workers and keeps what the service did not confirm in the local drafts.
  void shutdown();

 private:
  void put_account_aside();
  const ImageEntry& request_image(const std::string& key, const std::function<void()>& submit);
};

// ---- helpers of the operations ---------------------------------------------------

// Removes every toast whose expiry is not later than `now`, keeping the order.
void retain_unexpired_toasts(std::vector<MailToast>& toasts, double now);
// Removes every draft with `id`, keeping the order of the rest.
void remove_pending_by_id(std::vector<orbisk_engine::Draft>& drafts, const std::string& id);
// The move that takes conversations back from `went_to` to the request's folder.
MailAction undo_move_request(const MailAction& request, const std::string& went_to);
// `singular` when n is 1, else `count_text`.
std::string pick_count_text(std::size_t n, std::string_view singular, std::string count_text);
void remove_threads_by_id(std::vector<ThreadSummary>& threads, const std::vector<std::string>& ids);
void remove_search_hits(std::vector<orbisk_engine::SearchHit>& hits, const std::string& mailbox_id,
                        const std::string& folder_id, const std::vector<std::string>& ids);

}  // namespace orbisk_app
