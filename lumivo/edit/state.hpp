#pragma once
// The editing half of a Lumivo window's state: the open document with its
// undo history and links, the view (current slide, selection, text editing,
// zoom, panes), the settings and the commands waiting to run. The program's
// window record (lumivo_app::App) is built on it and adds what only the
// screen needs (palette, caches, notices, services).
//
// [SECTION] records: Document, ViewState, FormatPainter, AppDialog, EditState
// [SECTION] operations every command layer shares (state.cpp)
//
// Everything here belongs to the window's UI thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivo/edit/checks.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/prefs.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_edit {

class EditHost;

// ============================================================================
// [SECTION] records
// ============================================================================

// The cloud file a document belongs to; its name is the document's title.
struct CloudLink {
  std::string file_id;
  std::string file_name;
  friend bool operator==(const CloudLink&, const CloudLink&) = default;
};

// The window's monotonic clock (steady_clock, replaced in tests).
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// A save whose file is being written off the window's thread: what it was
// started with, and what was asked while it ran.
struct SaveInFlight {
  std::uint64_t revision = 0;  // of the deck being written
  std::filesystem::path target;
  bool as_pptx = false;
  bool as_copy = false;         // the original stays another's: the notice says so
  std::optional<Command> then;  // runs once the file is written
  // Saving was asked again meanwhile (with "as": under a new name); it
  // starts once this one has ended.
  bool again = false;
  bool again_as = false;
};

// The document part of the window, replaced as a whole when a presentation
// is created or opened.
struct Document {
  lumivo_model::Deck deck;
  // What the PowerPoint reader could not keep when the file was read
  // ("{label} ({count})" lines); empty for native files and new
  // presentations. While it is not empty the opened file is never
  // overwritten.
  std::vector<std::string> lost_content;
  std::vector<DeckSnapshot> undo_stack;  // oldest first, at most kMaxUndo
  std::vector<DeckSnapshot> redo_stack;  // newest last
  std::optional<CloudLink> cloud_link;
  std::optional<std::string> cloud_owner;  // owner of a file shared with the user
  bool shared_can_edit = false;             // the shared file may be edited
  std::optional<std::uint8_t> cloud_save_outcome;  // 2: the linked file is gone
  bool upload_running = false;
  bool upload_again = false;
  std::optional<std::filesystem::path> file_path;  // absolute
  // The folder of the file last opened or written here, also for a
  // template, which keeps no path: where saving and exporting start.
  std::optional<std::filesystem::path> folder;
  // The version of `file_path` last read or written here: a save over a
  // file another program changed since then asks first.
  std::optional<platform::FileStamp> disk_stamp;
  UndoKey coalescing_key = 0;  // of the last keyed edit
  // None: the next keyed edit takes its own undo step.
  std::optional<std::chrono::steady_clock::time_point> coalescing_time;
  std::uint64_t revision = 0;       // every edit, undo and redo adds one
  double last_edit_seconds = 0;     // seconds_since_start of the last edit
  bool is_pptx = false;             // file_path is a PowerPoint file
  bool dirty = false;
  // A save of this document that is under way; its answer is dropped when
  // the document was replaced before it came.
  std::optional<SaveInFlight> saving;
};

// The canvas's view.
struct ViewState {
  std::optional<float> zoom;    // none: fit the slide into the window
  float fit_zoom = 1;           // the factor last used for fitting
  std::uint64_t canvas_id = 0;  // the canvas widget's id (keyboard-focus test)
  float pan_x = 0;
  float pan_y = 0;
};

// A shape's look as the format painter carries it.
struct ShapeStyle {
  lumivo_model::Line line;
  lumivo_model::Fill fill;
  std::optional<lumivo_model::Shadow> shadow;
  float opacity = 1;
  friend bool operator==(const ShapeStyle&, const ShapeStyle&) = default;
};

// What the format painter picked up; the canvas applies it on the next click.
struct FormatPainter {
  std::optional<lumivo_model::RunStyle> run_style;
  std::optional<ShapeStyle> shape_style;
  bool keep = false;  // stays armed after it was applied
};

// The time one slide stood during a rehearsal; the id keeps it on its slide
// when slides move before the timings are kept.
struct RehearsalTiming {
  std::uint64_t slide_id = 0;
  float seconds = 0;
  friend bool operator==(const RehearsalTiming&, const RehearsalTiming&) = default;
};

// The window's one modal dialog.
struct AppDialog {
  struct Message {
    std::string title;  // already translated and filled
    std::string text;
  };
  // "Möchten Sie die Änderungen an „{}“ sichern?" before `then` runs.
  struct UnsavedChanges {
    Command then;
  };
  // "Barrierefreiheit überprüfen" with what the check found.
  struct Accessibility {
    std::vector<AccessibilityIssue> issues;
  };
  // "Link": the link typed for one shape.
  struct Link {
    std::string text;
    std::uint64_t shape_id = 0;
  };
  // "Tabelle einfügen": sends the insert-table command.
  struct InsertTable {
    std::uint64_t rows = 4;
    std::uint64_t cols = 4;
  };
  // "Symbol": sends the insert-character command.
  struct Symbol {};
  // "Abschnitt umbenennen".
  struct RenameSection {
    std::string name;
    std::uint64_t index = 0;
  };
  // "Kopf- und Fußzeile" with the deck's present state.
  struct HeaderFooter {
    std::string footer_text;
    bool date = false;
    bool number = false;
    bool footer = false;
    bool skip_title = true;
  };
  // "Diagrammdaten": the chart's data as tab-separated text.
  struct ChartData {
    std::string text;
    std::uint64_t shape_id = 0;
    std::string status;  // what the box could not read, in the interface language
  };
  // Find and replace.
  struct Find {
    std::string search;
    std::string replacement;
    std::string status;
    bool replace = false;
  };
  // "Was möchten Sie tun?": the command palette.
  struct Palette {
    std::string query;
    std::size_t highlighted = 0;
  };
  // "Drucken": full slides or notes pages, with or without hidden slides.
  // `busy`: 1 after the button was pressed, while one frame shows that the
  // work runs; 2 in the frame that does the work.
  struct Print {
    bool notes_pages = false;
    bool print_hidden = false;
    std::uint8_t busy = 0;
  };
  // "Als Bilder exportieren": PNG or JPEG, every slide or the current one.
  // `folder`: the one chosen; `busy` as for Print.
  struct ExportPictures {
    bool jpeg = false;
    bool current_only = false;
    std::optional<std::filesystem::path> folder;
    std::uint8_t busy = 0;
  };
  // "Wo möchten Sie „{}“ sichern?": the first save of a signed-in user.
  struct SaveLocation {};
  // "„{}“ wurde von einem anderen Programm geändert.": a save over the
  // document's file, which another program wrote after it was read;
  // overwrite, save a copy or cancel. `then` runs after a save it allows
  // (the command the unsaved-changes question was asked for).
  struct ChangedOnDisk {
    std::optional<Command> then;
  };
  // "Bildschirmpräsentation einrichten": edits Deck.show directly.
  struct SlideShowSetup {};
  // "Probelauf beendet": the measured seconds per slide.
  struct RehearsalResult {
    std::vector<RehearsalTiming> timings;
  };
  std::variant<Message, UnsavedChanges, Accessibility, Link, InsertTable, Symbol, RenameSection, HeaderFooter,
               ChartData, Find, Palette, Print, ExportPictures, SaveLocation, SlideShowSetup, RehearsalResult,
               ChangedOnDisk>
      v;

  static AppDialog message(std::string title, std::string text) {
    return {Message{std::move(title), std::move(text)}};
  }
  static AppDialog unsaved(Command then) { return {UnsavedChanges{std::move(then)}}; }
};

using ShapeSelection = std::vector<std::uint64_t>;

// The host mode of every window of the desktop program.
inline constexpr std::uint8_t kDesktopHostMode = 2;

struct EditState {
  Document doc;
  std::size_t current_slide = 0;
  ShapeSelection selection;                 // ids on the current slide, in selection order
  std::optional<TextEditState> text_edit;
  TableCellRange cell_range;                // cells the canvas dragged over
  ViewState view_state;
  bool sorter_view = false;
  bool selection_pane_open = false;
  bool settings_open = false;
  bool settings_tab = false;                // the settings window shows its account page
  bool about_open = false;
  bool close_confirmed = false;             // the window may close without the prompt
  std::optional<std::size_t> start_design;  // the design chooser is open with this design
  std::optional<std::uint64_t> pen;         // the active drawing pen
  std::optional<FormatPainter> painter;
  std::optional<AppDialog> dialog;
  std::optional<Command> held_command;      // waits for a cloud save to finish
  // 2 for the desktop program; other values: a window under an embedding
  // host (bit 0: it owns new, open, save-as and close).
  std::uint8_t host_mode = kDesktopHostMode;
  Prefs prefs;
  std::vector<Command> pending;             // commands waiting to run, oldest first
  MonotonicClock clock = [] { return std::chrono::steady_clock::now(); };

  std::chrono::steady_clock::time_point now() const { return clock(); }
};

// ============================================================================
// [SECTION] operations
// ============================================================================

// The current slide index clamped to the deck (0 for an empty deck).
std::size_t current_slide_index(const EditState& s);
// The slide at the clamped index. The deck must have a slide
// (normalize_state keeps one).
lumivo_model::Slide& current_slide(EditState& s);
const lumivo_model::Slide& current_slide(const EditState& s);

// Before and after the commands of a frame: an empty deck gets a slide (of
// its second layout, else its only one, else layout 0), the index is
// clamped, the selection pruned to the slide, and text editing ends when its
// shape is gone.
void normalize_state(EditState& s);

// Ends text editing, dropping the typing style.
void end_text_edit(EditState& s);

// Seconds since the program's time origin, taken by the first caller; 0
// when the clock reads earlier.
double seconds_since_start(std::chrono::steady_clock::time_point now);
std::chrono::steady_clock::time_point program_start();

// The first shape with the id on the current slide, groups searched depth
// first; none when there is none.
const lumivo_model::Shape* find_on_current_slide(const EditState& s, std::uint64_t id);
// The selected shapes found on the current slide, in selection order.
std::vector<const lumivo_model::Shape*> selected_shapes(const EditState& s);
// Keeps only the ids the slide has (groups searched), in their order.
void prune_selection_to_slide(ShapeSelection& selection, const lumivo_model::Slide& slide);

// The plain texts of a table row's visible cells (both spans non-zero), line
// feeds made spaces; `table_row_lines` appends each row's texts joined by a
// tab.
std::vector<std::string> row_cell_texts(const std::vector<lumivo_model::Cell>& cells);
void table_row_lines(const std::vector<lumivo_model::Row>& rows, std::vector<std::string>& lines);

// The default shadow (black at alpha 90, blur 8, distance 3, 90 degrees) or none.
void set_default_shadow(lumivo_model::Shape& shape, bool on);

// The layout for a new slide: the given one; else the current slide's, or
// the second layout after a slide of the first one. A deck whose only
// layout is the first one gets that layout, so "Neue Folie" always adds a
// slide; none only for a deck without layouts and slides.
std::optional<std::uint64_t> layout_for_new_slide(std::optional<std::uint64_t> given, const EditState& s);

// The text when it is present, not empty and holds no line feed.
std::optional<std::string> single_line_text(std::optional<std::string> text);
// The clipboard text unless it is a shapes payload ("lumivo-shapes:...").
std::optional<std::string> plain_clipboard_text(std::optional<std::string> text);
inline constexpr std::string_view kShapesPayloadPrefix = "lumivo-shapes:";

// Undoable edits of one shape by id on the slide with the index; true when
// the shape was found. The snapshot is taken either way (not for a slide
// index past the deck).
bool rename_shape(EditState& s, std::size_t slide, std::uint64_t id, std::string_view name);
bool apply_shape_link(EditState& s, std::optional<std::string> link, std::size_t slide, std::uint64_t id);

}  // namespace lumivo_edit
