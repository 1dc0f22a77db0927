#pragma once
// `DocApp`: the whole state of one Vantrel document window, and the window
// host's hooks that drive it. Each frame runs `handle_messages` (settings,
// shortcuts, background results, queued commands, close request, title;
// messages.cpp) and then `main_ui` (panels, page area, dialogs; frame.cpp).
// Commands go through `dispatch_command` (dispatcher.cpp); the file flows
// are in flows.cpp.
//
// Main thread only, except `picture_slot`, which the picture picker fills
// under its own lock.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/press_guard.hpp"
#include "shared/gui/texture.hpp"
#include "shared/platform/channel.hpp"
#include "shared/platform/dialogs.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/threads.hpp"
#include "shared/talvo-fenster/host.hpp"
#include "shared/talvo-konto/update.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-menue/menu_bar.hpp"
#include "vantrel/app/cloud.hpp"
#include "vantrel/app/dialog_router.hpp"
#include "vantrel/app/print.hpp"
#include "vantrel/app/reading.hpp"
#include "vantrel/app/settings.hpp"
#include "vantrel/app/start_mode.hpp"
#include "vantrel/cloud/host.hpp"
#include "vantrel/editor/editor.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/layout/page_layout.hpp"
#include "vantrel/layout/view.hpp"

namespace vantrel_app {

using FileFilters = std::vector<platform::dialogs::FileFilter>;
using vantrel_editor::Editor;
using vantrel_editor::Story;
using vantrel_layout::FontSet;
using vantrel_layout::PageLayout;

// The document font families of the process. The first call gives the
// built-in ones and starts the search for the installed ones on a worker;
// take_scanned_fonts puts its result in place.
FontSet& document_fonts();
// On the interface thread: true when the search has ended and its families
// are now in document_fonts() (once; later calls answer false).
bool take_scanned_fonts();
// Grows each time document_fonts() gains the searched families.
std::uint64_t document_fonts_epoch();
// Waits for the search and takes its result (a PDF made now must use the
// document's real fonts); true when this call took it.
bool await_document_fonts();

// The layout a window makes of its document: the toolkit's fonts, the font
// set, the editor (document and story), the scale, the height the window
// shows of the pages and the galley cache; with the layout made before with
// that cache, only what the edits since changed is laid out again. A layout
// made anew holds the first pages; continue_layout_for lays out a frame's
// slice more of it.
PageLayout layout_for(gui::Context& ctx, const FontSet& fonts, const Editor& editor, float scale, float view_height,
                      vantrel_layout::LayoutCache* galleys, std::optional<PageLayout> before = std::nullopt);
void continue_layout_for(gui::Context& ctx, const FontSet& fonts, const Editor& editor, float scale,
                         vantrel_layout::LayoutCache* galleys, PageLayout& layout);
// What a PDF needs of a window's fonts, taken on the interface thread for
// a thread of its own: the toolkit's font definitions and the font set.
struct PdfFonts {
  gui::FontDefinitions definitions;
  FontSet set;
};
PdfFonts pdf_fonts(gui::Context& ctx, const FontSet& fonts);
// The document as PDF bytes through those fonts; a sentence for the user
// when it fails (the detail goes to the log). Touches nothing of a window.
std::expected<std::string, std::string> pdf_of(const PdfFonts& fonts, const vantrel_doc::Document& doc);

// What a window calls outside itself; tests put fakes in.
struct AppServices {
  std::function<std::optional<std::filesystem::path>(const FileFilters&)> ask_open = ask_open_path;
  std::function<std::optional<std::filesystem::path>(const std::string& name,
                                                     const std::optional<std::filesystem::path>& folder,
                                                     const FileFilters&)>
      ask_save = ask_save_path;
  std::function<PageLayout(gui::Context&, const FontSet&, const Editor&, float scale, float view_height,
                           vantrel_layout::LayoutCache*, std::optional<PageLayout> before)>
      layout = layout_for;
  // Runs on a thread of its own.
  std::function<std::expected<std::string, std::string>(const PdfFonts&, const vantrel_doc::Document&)> export_pdf =
      pdf_of;
  std::function<std::expected<std::string_view, std::string>(std::string_view pdf, std::string_view name)> print =
      print_via_pdf;
  std::function<void(std::string_view address)> open_web = [](std::string_view) {};
  // Sees every notice as it is shown (the status bar keeps only the last).
  std::function<void(std::string_view text)> on_notice;
  // The picture file picker: delivers the chosen file into the slot later.
  std::function<void(gui::Context&, std::string_view filter_name, const std::shared_ptr<PictureSlot>&, std::uint8_t target)>
      pick_picture = run_picture_picker;
  DialogWindows dialogs = dialog_windows();
  // The window's cloud state; none: the window runs without cloud documents.
  std::function<std::shared_ptr<CloudState>(gui::Context&)> open_cloud;
};
// The services of the real program (dialogs, the browser).
AppServices default_services();

// The laid-out pages and what they were made for.
struct LaidPages {
  std::uint64_t revision = 0;
  std::optional<PageLayout> pages;
  bool stale = false;
  float scale = 0;
  float pixels_per_point = 0;
  Story story = Story::Body;
  std::size_t story_page = 0;
  vantrel_layout::LayoutCache galleys;  // paragraphs whose text did not change keep theirs
};

struct Notice {
  std::string text;
  double time = 0;  // the GUI clock when it was set
};

struct DocApp {
  // --- document and editing
  Editor editor;
  vantrel_layout::PageViewState view;
  bool show_marks = false;
  LaidPages layout_cache;
  std::optional<std::uint64_t> font_probe;  // the GUI fonts' generation at the last layout
  FontSet* fonts = nullptr;  // the process's, shared by its windows
  std::uint64_t fonts_epoch = 0;  // of document_fonts() as this window's text engine holds them
  std::size_t page_in_view = 0;
  std::vector<std::string> pending_commands;
  std::vector<std::string> menu_commands;
  std::optional<vantrel_doc::RunFormat> painter_format;
  std::optional<vantrel_doc::RunFormat> copied_format;
  // Spelling of this window: checked texts, ignored words and the engine of
  // the document's language (see spelling()).
  vantrel_editor::SpellState spell;
  bool warning_closed = false;  // the user closed the banner of what the file loses
  std::optional<std::string> spell_language;  // the dictionary's language code

  // --- files, cloud and messages
  Settings settings;
  std::shared_ptr<CloudState> cloud;  // none: the program runs without cloud documents
  std::optional<CloudLink> cloud_link;
  std::optional<ShareInfo> shared;
  // The assistant: the shared panel and what its tools need of the program;
  // none without a session.
  std::shared_ptr<talvo_konto_ui::AiPanel> ai;
  std::shared_ptr<vantrel_cloud::Host> ai_host;
  std::optional<std::string> open_error;
  // The whole of a large file whose first pages the window shows while it
  // is read (`whole_to_read` until the reading starts); until it is in
  // place, the input and the menu's commands wait here in the order they
  // came (see await_whole_document).
  std::optional<std::filesystem::path> whole_to_read;
  bool first_pages_shown = false;
  // Set after the window's first frame, which leaves out the word count.
  bool words_due = false;
  std::unique_ptr<WholeReading> whole_reading;
  bool reading_whole() const { return whole_to_read || whole_reading; }
  std::vector<gui::Event> held_input;
  std::vector<std::string> held_commands;
  std::vector<std::string> commands_behind_paste;  // see raw_input_hook
  // The version of `editor.path` last read or written here: a save over a
  // file another program changed since then asks first.
  std::optional<platform::FileStamp> disk_stamp;
  // The question whether to overwrite such a file, while it is open;
  // `close_after`: it came from the unsaved-changes question of a closing
  // window, which closes once a save it allows is done.
  struct ChangedOnDisk {
    bool close_after = false;
  };
  std::optional<ChangedOnDisk> changed_on_disk;
  // A failed save's or print's message, while it is open.
  std::optional<FailureMessage> failure;
  std::optional<Notice> notice;
  std::uint64_t saving_revision = 0;
  std::uint64_t seen_revision = 0;
  double last_change_time = 0;
  bool uploading = false;
  bool save_again = false;
  bool share_after_save = false;
  bool close_after_upload = false;
  std::string last_title;
  std::string applied_appearance;
  bool applied_look = false;  // the GUI look of `applied_appearance` is installed
  bool look_dark = false;     // the appearance asks for the dark look
  bool look_white = false;    // the appearance asks for the white look
  std::optional<talvo_konto::UpdateCheck> update_check;  // the running or finished check
  bool update_dismissed = false;
  std::optional<gui::TextureHandle> app_icon;
  int frames_before_icon = 1;  // made after the first frame; below 0: done

  // --- dialogs and panels
  std::optional<PropertiesState> properties;
  std::optional<std::pair<std::string, std::string>> link_dialog;
  std::optional<vantrel_doc::RunFormat> font_dialog;
  std::optional<WatermarkDialog> watermark_dialog;
  SpellingDialog spelling_dialog;
  std::optional<ShareDialog> share_dialog;
  std::optional<KeepFormatPrompt> keep_format;  // a save waits for the user to accept what its format drops
  std::string shortcut_filter;
  std::string replace_text;  // the Find and Replace dialog's second field
  std::shared_ptr<PictureSlot> picture_slot = std::make_shared<PictureSlot>();
  talvo_menue::MenuBar menu_state;
  bool gallery_open = false;
  std::uint8_t ribbon_tab = 1;
  // Frames until the Insert tab opens its table grid (0: not asked); the
  // grid opens once the tab has been shown a frame.
  int table_picker_requested = 0;
  bool header_footer_left = false;  // the user picked another tab while a header or footer is edited
  bool about_open = false, settings_open = false, word_count_open = false, paragraph_open = false,
       find_open = false, replace_open = false, shortcuts_open = false, cloud_open = false,
       unsaved_open = false, closing = false;
  gui::PressGuard print_guard;  // the presses made while a print was prepared print nothing more
  // The PDF of a print or an export, made on a thread of its own while the
  // window answers; its outcome is taken in a later frame.
  struct PdfJob {
    std::optional<std::filesystem::path> export_to;  // none: a print
    std::string print_name;
    platform::Receiver<std::expected<std::string, std::string>> outcome;
    platform::Thread thread;
  };
  std::optional<PdfJob> pdf_job;
  bool about_licences = false;       // the About box shows the licences (kept across reopening)
  std::uint8_t settings_page = 0;    // 0 General, 1 Editing (kept across reopening)
  bool search_focus_requested = false;
  bool text_field_focus = false;  // a widget other than the page held the keys last frame
  std::size_t search_highlight = 0;

  AppServices services;
  std::uint64_t layouts_made = 0;  // how often the document was laid out (tests, benchmarks)

  // --- construction
  // The window's state for a start mode.
  static std::unique_ptr<DocApp> create(gui::Context& ctx, StartMode mode, AppServices services = default_services());
  // The window host's factory.
  static std::unique_ptr<DocApp> from_args(gui::Context& ctx, std::vector<std::string> args);

  // Opens a file into this window when it is pristine, else in a new window.
  void open_path(gui::Context& ctx, std::filesystem::path path);
  // "<stem>.docx", or "<stem> (Copy).docx" for a document that must be saved
  // as a copy, or when `copy` asks for a copy's name.
  std::string save_name(bool copy = false) const;
  std::string display_name() const;

  void show_notice(gui::Context& ctx, std::string_view text);
  float effective_zoom() const;
  void set_zoom(float factor);
  // The editing options of a new editor from the settings.
  vantrel_editor::EditorSettings editor_options() const;
  // A fresh editor over `doc` with this window's options.
  Editor make_editor(vantrel_doc::Document doc, std::optional<std::filesystem::path> path) const;
  // A new document from a built-in template (0 blank), with the settings'
  // font and author, written in the interface language.
  vantrel_doc::Document new_document(std::uint64_t template_number) const;
  // The editor replaced by a fresh one over `doc`.
  void replace_document(vantrel_doc::Document doc, std::optional<std::filesystem::path> path);
  bool signed_in() const { return cloud && cloud->signed_in(); }
  // The document carries import warnings, or came through a view-only share.
  bool must_save_as_copy() const;
  void open_spelling_dialog() { spelling_dialog = SpellingDialog::starting(true); }
  // The spelling state with the engine of the current interface language.
  vantrel_editor::SpellState& spelling();

  // --- per frame
  // While the whole file is read: holds the frame's input; once it is
  // there, puts it in place of the first pages and hands the input back.
  void await_whole_document(gui::Frame& frame);
  void handle_messages(gui::Frame& frame);
  void main_ui(gui::Frame& frame);
  // The current layout, made again when anything it depends on changed;
  // with `go_on` (once a frame), a slice more of one whose pages are still
  // being counted.
  // With no memory for the layout, what can be shown of the first pages,
  // and the page view says so.
  const PageLayout& ensure_layout(gui::Context& ctx, bool go_on = false);
  const PageLayout& lay_out_pages(gui::Context& ctx, bool go_on);
  std::optional<std::uint64_t> layout_stopped_at;  // the revision whose layout ran out of memory
  bool layout_current() const;

  // --- the window host's contract
  std::string window_title() const { return display_name() + " - Vantrel"; }
  void update(gui::Frame& frame);
  void queue_open_file(gui::Context& ctx, const std::string& path);
  void raw_input_hook(gui::RawInput& raw);
  talvo_fenster::Rgb background_colour() const;

  std::vector<std::filesystem::path> queued_files;
  bool v_key_down = false;         // V went down as a key, not as the paste shortcut
  bool paste_key_pending = false;  // a paste event came, its key not yet released
};
static_assert(talvo_fenster::WindowApp<DocApp>);

// Runs one command id for the window (dispatcher.cpp).
void dispatch_command(DocApp& app, gui::Context& ctx, std::string_view id);

// Runs a command id the AI assistant asked for: editing commands only, never
// one that opens files, windows, dialogs or addresses or changes settings.
// False when the id was refused.
bool run_assistant_command(DocApp& app, gui::Context& ctx, std::string_view id);
// The command the assistant's new-document tool leaves, followed by its JSON.
inline constexpr std::string_view kAiNewDocument = "ai.new_document ";
bool assistant_may_run(std::string_view id);

// The snapshot of the window the menu model is built from.
struct MenuState;
MenuState menu_state_of(const DocApp& app);

// The file flows (flows.cpp). A save over the document's own file after
// another program changed it opens the question (`changed_on_disk`) and
// gives false, unless `overwrite_changed` says the user chose to; a failed
// save opens its message (`failure`).
// `copy_name`: the dialog proposes the name of a copy (the file as it is
// on disk stays another program's).
bool save_as_flow(DocApp& app, gui::Context& ctx, bool ask_always, bool overwrite_changed = false,
                  bool copy_name = false);
// Writes the document to `target` as save_as_flow does once the target is
// chosen (and a lossy format accepted); true when it was written.
bool save_to(DocApp& app, gui::Context& ctx, const std::filesystem::path& target, bool must_ask);
void export_pdf_flow(DocApp& app, gui::Context& ctx);
// "file.print" and "file.pdf" once the file is chosen: the document's PDF is
// made on a thread of its own (false, with its message shown, when none
// starts); finish_pdf_job hands it to the viewer or writes it there.
bool start_pdf_job(DocApp& app, gui::Context& ctx, std::optional<std::filesystem::path> export_to);
void finish_pdf_job(DocApp& app, gui::Context& ctx);
// After a file dialog gave no path: says so when it could not be shown.
void tell_dialog_failure(DocApp& app, gui::Context& ctx);
void save_flow(DocApp& app, gui::Context& ctx);
void share_flow(DocApp& app, gui::Context& ctx);
void open_share_dialog(DocApp& app, gui::Context& ctx, const std::string& id, const std::string& name);

// Not dirty, no path, one paragraph whose runs are all empty.
inline bool untouched(const Editor& e) { return e.is_untouched_blank(); }
// The caret stands in a table cell.
bool caret_in_table(const Editor& e);

// The language byte the settings name, else the one found in the environment.
std::uint8_t settings_language(const Settings& s);
// The spelling dictionary's language for the window's document ("en", "de",
// "tr", "pl"): the document's own, else the interface language; empty for
// a language with no dictionary here.
std::string proofing_language(const DocApp& app);

// "Could not open <name>. <reason>".
std::string open_error_text(const std::filesystem::path& path, std::string_view reason);

// The warning strip's text for a shared file or lost Word features; empty: none.
std::string lost_warning_text(const DocApp& app);

// The file's stem as the title shows it ("Bericht.final" of "Bericht.final.docx").
std::string file_stem_text(std::string_view name);

}  // namespace vantrel_app
