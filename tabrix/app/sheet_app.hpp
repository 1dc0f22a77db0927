#pragma once
// The state of one Tabrix window: its document with the undo history and
// everything the interface keeps between frames. The window host keeps one
// SheetApp per window; the panel libraries (grid, menus and dialogs, cloud)
// draw from it through the painter table of frame.hpp, and keep their own
// state in the opaque slots below.
//
// Main thread only; background threads get copies or channel ends.

#include <any>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/press_guard.hpp"
#include "shared/gui/texture.hpp"
#include "shared/talvo-fenster/host.hpp"
#include "shared/talvo-konto/update.hpp"
#include "tabrix/app/cloud_link.hpp"
#include "tabrix/app/format_edits.hpp"
#include "tabrix/app/opening.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/app/sheet_tools.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/workbook/clip.hpp"

namespace tabrix_app {

struct SheetPainters;

// Which central view the frame shows.
enum class ViewMode : std::uint8_t { Grid = 0, Sheet = 1 };

// The tab of the help window.
enum class HelpTab : std::uint8_t { WhereIsWhat = 0, Shortcuts = 1 };

// The in-cell and formula-bar editor.
struct CellEditorState {
  enum class State : std::uint8_t { Closed, Open, Pointing };
  State state = State::Closed;
  std::size_t start = 0;  // Pointing: byte range of the reference inserted last
  std::size_t end = 0;
  std::string text;
  std::uint64_t sheet = 0;
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  bool typing = false;      // the typed text replaced the cell's content
  bool in_bar = false;      // the edit runs in the formula bar
  bool want_focus = false;  // the editor widget takes the focus next frame

  bool open() const { return state != State::Closed; }
};

// The one open modal dialog; the dispatcher fills it, the dialog layer draws
// and commits it.
namespace dialog {
struct FindReplace {
  std::string search, replacement;
  std::vector<FoundCell> hits;
  std::string status;
  std::size_t hit_index = 0;
  bool match_case = false, whole_cell = false, in_formulas = false;
};
struct GoalSeek {
  std::string target_cell, target_value, changing_cell, status;
};
struct DefineName {
  std::string name, reference;
};
struct Link {
  std::string address;
};
struct Note {
  std::string text;
};
struct ValidationList {
  std::string values, status;
};
struct ConditionalRule {
  std::uint32_t rule = 0;  // 0 to 6
  std::string first, second, status;
  std::uint8_t preset = 0;  // the fill and text colours, 0 to 2
};
struct SplitText {
  std::string separator;
  std::uint8_t choice = 0;
};
struct FunctionBrowser {
  std::string search;
  std::size_t category = 0;           // 0 all, 1 to 11
  std::optional<std::string> chosen;  // the English name
};
}  // namespace dialog

using SheetDialog = std::variant<dialog::FindReplace, dialog::GoalSeek, dialog::DefineName, dialog::Link,
                                 dialog::Note, dialog::ValidationList, dialog::ConditionalRule,
                                 dialog::SplitText, dialog::FunctionBrowser>;

using tabrix_kern::PasteMode;
// The last copy or cut made inside the program.
using InternalClipboard = tabrix_kern::CellClip;

// State a panel library keeps in the window; it stores its own type here.
using PanelSlot = std::any;

struct SheetApp {
  explicit SheetApp(SheetDoc document) : doc(std::move(document)) {}

  // ---- the document
  SheetDoc doc;

  // ---- slots of the panel libraries (empty at start)
  PanelSlot canvas_interaction;  // pointer interaction on the sheet view
  PanelSlot grid_state;          // scrolling and pointer state of the grid view
  PanelSlot cell_popup;          // open in-cell popup
  PanelSlot ai_panel;            // the AI assistant side panel

  // ---- editing and commands
  CellEditorState cell_edit;
  std::optional<InternalClipboard> clipboard;
  std::uint64_t clipboard_sheet = 0;
  bool clipboard_shown = false;  // its range framed by the marquee; Escape takes the frame away
  std::optional<std::pair<PasteMode, double>> pending_paste;  // mode and input time
  std::optional<SheetDialog> dialog;
  bool dialog_confirmed = false;
  std::optional<std::pair<tabrix_kern::CellStyle, SheetSelection>> format_painter;
  std::optional<std::pair<std::uint64_t, std::string>> sheet_rename;
  std::string command_search;
  std::vector<gui::Event> deferred_events;
  std::set<gui::Key> seen_presses;
  // A fixed shortcut ran and the text its key makes (Alt+Q's "q") has not
  // come yet: it is dropped when it leads the next frame's input.
  bool drop_shortcut_text = false;
  bool scroll_to_cursor = false;
  // Whether the view shows the cursor cell, where typing, F2 and Delete act:
  // each view sets it every frame. The sheet view clears it while no table
  // holds the cursor (a click on blank canvas, a cursor moved out of every
  // table), so that no key changes a cell the user cannot see.
  bool cursor_cell_shown = true;
  // Where a press with Strg began the selection. Tabrix selects one area at
  // a time; a chart made from such a selection says that it shows this one.
  struct CtrlPick {
    std::uint64_t sheet = 0;
    std::uint32_t row = 0, col = 0;
  };
  std::optional<CtrlPick> ctrl_pick;
  // Ctrl+Home: the view goes back to its first row and column, also when
  // the cursor's cell is frozen and scrolling to it would move nothing.
  bool scroll_home = false;
  std::optional<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>> row_fit_key;
  // A row typed with Tab between entries: where it started and where the
  // last Tab left the cursor. Enter there goes to the start column of the
  // next row; any other move ends the run.
  struct TabRun {
    std::uint64_t sheet = 0;
    std::uint32_t row = 0, start_col = 0, at_col = 0;
  };
  std::optional<TabRun> tab_run;

  // ---- view
  ViewMode view_mode = ViewMode::Grid;
  float zoom = 1.0f;
  std::size_t ribbon_tab = 0;
  bool ribbon_visible = true;
  bool inspector_visible = true;
  bool formula_bar_visible = true;
  bool show_formulas = false;
  bool presenting = false;
  std::uint64_t presentation_sheet = 0;

  // ---- windows, notices and the frame's own state
  std::optional<HelpTab> help_window;
  bool about_open = false;
  bool settings_open = false;
  bool close_confirmed = false;
  bool notice_dismissed = false;
  bool update_dismissed = false;
  std::optional<std::string> notice;
  std::string window_title;
  std::optional<gui::TextureHandle> icon_texture;

  // ---- background work
  // The file being read for this window; its document replaces `doc` when
  // read (or opens in a new window when `doc` was changed meanwhile).
  std::unique_ptr<FileOpening> opening;
  std::optional<CloudLink> cloud;
  talvo_konto::UpdateCheck update_check;

  // ---- host
  gui::Waker waker;
  std::shared_ptr<const SheetPainters> painters;
  std::vector<std::string> queued_paths;  // files the host handed to this window
  talvo_fenster::Rgb background{255, 255, 255};  // behind the content, from the palette

  // Fonts and styles on the context, the members at their start values.
  static std::unique_ptr<SheetApp> init(gui::Context& ctx, SheetDoc doc);
  // init, then the account session, the cloud link (with a `--talvo` request
  // from the arguments) and the update check of the window.
  static std::unique_ptr<SheetApp> create(gui::Context& ctx, SheetDoc doc, const std::vector<std::string>& args,
                                          std::shared_ptr<const SheetPainters> painters = nullptr);

  // Replaces the document (the old one with its history is dropped), closes
  // the cell editor, clears the notices and switches to the sheet view when
  // the new workbook has tables or charts.
  void set_document(gui::Context& ctx, SheetDoc replacement);
  // Starts reading the file on a worker; the window shows the share read
  // until the document is there.
  void start_opening(gui::Context& ctx, const std::filesystem::path& file);
  // Takes the opened document in, once the worker is done.
  void finish_opening(gui::Context& ctx);
  // Puts the events held back in the previous frame in front of this frame's.
  void raw_input_hook(gui::RawInput& raw);
  gui::PasteKeys paste_keys;  // Ctrl+V across frames, for a clipboard without text
  // For a paste the toolkit found no text for: the clipboard's text read
  // apart, or else the text of its HTML (html_clip_text); empty, with a
  // notice that there is nothing to paste, when it holds neither.
  std::string clipboard_paste_text();
  // Switches the interface language at once (session, share dialog, repaint).
  void set_language(Language language);

  // ---- files
  // The cloud file's name, else the file name of the path, else "Ohne Titel".
  std::string document_title() const;
  // "<stem> (Kopie).xlsx" in the interface language.
  std::string copy_file_name() const;
  // The folder of the document's file, where its save and export dialogs
  // open; none for a document without one.
  std::optional<std::filesystem::path> document_folder() const;
  // Opens the file here while the window holds an untouched new document,
  // does nothing for the document's own file, else asks for a new window.
  void open_path(gui::Context& ctx, const std::filesystem::path& file);
  // "Save" and "Save as"; true when saved or handed to the cloud upload.
  bool save(bool save_as);
  // "Export as PDF" (a save dialog) or "Print" (a private temporary file
  // opened with the desktop's PDF program).
  void export_pdf(bool print);
  gui::PressGuard print_guard;  // the presses made while a print was prepared print nothing more

  // ---- the frame (frame.cpp)
  void update(gui::Frame& frame);

  // ---- commands (commands.cpp)
  // Performs one command id; an unknown id writes one line to stderr.
  void run_command(gui::Context& ctx, std::string_view id);
  void dispatch_command(gui::Context& ctx, std::string_view id);
  void copy_effective_area(gui::Context& ctx, bool cut);
  // The selection; more than 199,999 cells are cut to the used area (to the
  // first cell when nothing is left).
  Area effective_selection() const;
  // What a data command works on: the effective selection, or for one cell
  // the table or block of content around it, else the cell.
  Area command_area() const;
  void set_rows_cols_hidden(bool rows, bool hide);
  void toggle_style_flag(StyleFlag flag);
  void copy_selection(gui::Context& ctx, bool cut);
  // Runs a step (a command, a copy, a paste); one that runs out of memory
  // ends there with the notice that says so, the document as before it.
  void within_memory(const std::function<void()>& step);
  // Turns what the document's last edit reported (out of memory, refused)
  // into the window's notice.
  void take_doc_notices();
  void request_paste(gui::Context& ctx, PasteMode mode);
  // Ctrl+Enter: the open editor's input into every cell of the selection.
  void commit_edit_to_selection();

  // ---- cell editing (cell_edit.cpp)
  // Opens the editor on the cursor cell (the top-left cell of its merge):
  // with a text as typed, else with the cell's own text.
  void begin_cell_edit(std::optional<std::string> text, bool in_bar);
  // Closes the editor and stores its text, then moves by (dr, dc). A
  // refused text reopens the editor unchanged; false then.
  bool commit_cell_edit(int dr, int dc);
  // A clicked cell or range while a formula is typed.
  void insert_reference(const Area& area);
  void insert_function_call(std::string_view name);
  void insert_aggregate(std::string_view name);
  // The cursor step inside a multi-cell selection (Enter, Tab).
  void step_in_selection(int dr, int dc);
  // Arrow, Tab and Enter moves (with Ctrl to the data edge, with Shift
  // extending the selection).
  void move_cursor(bool shift, bool ctrl, int dr, int dc);
  // Tab (dr = 0, dc = +1 or -1) or Enter (dr = +1, dc = 0) from the cell
  // (row, col): the column step to take, which for Enter at the end of a
  // Tab run leads back to the run's start column.
  int entry_step(std::uint32_t row, std::uint32_t col, int dr, int dc);

  // ---- keyboard (shortcuts.cpp) and row heights (row_fit.cpp)
  // Routes every key, typed text and clipboard request of the frame, the
  // shortcuts among them.
  void handle_shortcuts(gui::Frame& frame);
  void fit_row_heights(gui::Context& ctx);

  // Title text: the document title, with " (bearbeitet)" while modified.
  std::string title_text() const;
};

// The display name of a document: its cloud file's name, else the file
// name of its path, else "Ohne Titel" in the interface language.
std::string document_title(const SheetDoc& doc);

// True when a sheet of the workbook holds a table object: such a workbook
// opens in the sheet view, any other in the grid.
bool opens_in_sheet_view(const Workbook& workbook);

// The user agent of the update check, naming the system the program runs on.
std::string_view update_user_agent();

// One window as the window host keeps it.
struct SheetWindow {
  std::unique_ptr<SheetApp> app;

  // The window factory: the first document from the start arguments, then
  // SheetApp::create, drawing with `painters` (an empty table when none).
  static std::unique_ptr<SheetWindow> make(gui::Context& ctx, std::vector<std::string> args,
                                           std::shared_ptr<const SheetPainters> painters);
  static std::unique_ptr<SheetWindow> from_args(gui::Context& ctx, std::vector<std::string> args);
  std::string window_title() const { return app->title_text(); }
  void update(gui::Frame& frame) { app->update(frame); }
  // The file is opened in the window's next frame (SheetApp::open_path).
  void queue_open_file(gui::Context& ctx, const std::string& file);
  void raw_input_hook(gui::RawInput& raw) { app->raw_input_hook(raw); }
  talvo_fenster::Rgb background_colour() const { return app->background; }
};

}  // namespace tabrix_app
