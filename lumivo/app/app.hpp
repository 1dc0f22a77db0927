#pragma once
// The whole state of one Lumivo window. `App` is the editing state of
// lumivo_edit (document, view, settings, pending commands) plus what the
// screen needs: the palette, the notice, the menu bar's state, the settings
// folder. The window host (talvo_fenster::Host) owns one per window and
// drives it through the WindowApp hooks; the libraries below reach it
// through the host interfaces it implements (lumivo_edit::EditHost,
// lumivo_canvas::CanvasHost).
//
// Call order of a frame (App::update): theme and palette, open-file queue,
// normalize, every pending command, normalize again, the close request, the
// title, dropped files, then the panels; keyboard shortcuts run after the
// panels, in the frame their key was pressed; last the dialogs and the
// notice. A command queued while a frame runs waits for the next frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/app/files.hpp"
#include "lumivo/app/editor_bridge.hpp"
#include "lumivo/app/fonts.hpp"
#include "lumivo/app/i18n.hpp"
#include "lumivo/app/palette.hpp"
#include "lumivo/canvas/canvas_state.hpp"
#include "lumivo/canvas/host.hpp"
#include "lumivo/canvas/pictures.hpp"
#include "lumivo/canvas/show.hpp"
#include "lumivo/cloud/host.hpp"
#include "lumivo/cloud/executor.hpp"
#include "lumivo/cloud/session.hpp"
#include "lumivo/edit/host.hpp"
#include "lumivo/edit/shortcuts.hpp"
#include "lumivo/edit/state.hpp"
#include "shared/gui/context.hpp"
#include "shared/platform/channel.hpp"
#include "shared/platform/threads.hpp"
#include "shared/talvo-fenster/host.hpp"
#include "shared/talvo-menue/menu_bar.hpp"

struct ImDrawList;

namespace lumivo_app {

using lumivo_edit::Command;

// The short notice at the bottom of the window.
struct Toast {
  std::string text;             // in the interface language
  std::optional<double> shown;  // the clock when first drawn, not when asked for:
                                // a long save in the same frame does not eat its time
};
// Fully opaque up to 1.6 s, fading to transparent at 2.2 s; none past that.
inline constexpr double kToastFadeStart = 1.6;
inline constexpr double kToastEnd = 2.2;
std::optional<float> toast_opacity(double elapsed);

class App : public lumivo_edit::EditState,
            public lumivo_edit::EditHost,
            public lumivo_canvas::CanvasHost,
            public lumivo_cloud::CloudHost {
 public:
  // A window with the given files queued for opening (the start screen when
  // there are none) and its settings read from `data_dir`.
  static std::unique_ptr<App> make(gui::Context& ctx, const std::vector<std::filesystem::path>& paths,
                                   std::optional<std::filesystem::path> data_dir);
  // A window from start arguments as on a command line.
  static std::unique_ptr<App> from_args(gui::Context& ctx, std::vector<std::string> args);

  // ---- the window host's hooks
  std::string window_title() const;
  void update(gui::Frame& frame);
  void queue_open_file(gui::Context& ctx, const std::string& path);
  void raw_input_hook(gui::RawInput& raw);
  talvo_fenster::Rgb background_colour() const;

  // ---- commands
  // Runs one command now; the settings file is written after the settings
  // commands that do not write it themselves.
  void run_command(const Command& command);
  // Starts the slide show at the first visible slide from `start`; full
  // screen unless `windowed`.
  void start_show(std::uint64_t start, bool windowed);
  // The menu ids the menu bar reports as chosen, turned into commands.
  void take_menu_commands(gui::RawInput& raw);

  // ---- language, shapes
  void set_language(Language language);
  bool rename_shape(std::size_t slide, std::uint64_t id, std::string_view name);
  bool apply_shape_link(std::optional<std::string> link, std::size_t slide, std::uint64_t id);

  // ---- menus (menu_model.cpp, menu_render.cpp)
  talvo_menue::MenuModel menu_model() const;
  // The whole menu in the title row; a chosen entry goes to `pending`.
  void title_row_menu(gui::Frame& frame);
  // Whether the document may be shared, and the hover text that says so.
  std::pair<bool, std::string> share_hint() const;

  // ---- files (files.cpp)
  void export_pptx_file();
  void export_pdf_file(bool notes);

  // ---- lumivo_edit::EditHost
  std::string_view translate(std::string_view german) const override;
  void show_toast(std::string_view german) override;
  void show_toast_owned(std::string text) override;
  // Seconds the notice has been on screen; its first call starts the count.
  double toast_elapsed();
  std::string translate_numbered(std::string_view text) const override;
  std::string format_decimal(double value, int decimals) const override;
  double input_time() const override;
  std::optional<std::filesystem::path> open_file_dialog() override;
  std::optional<std::filesystem::path> save_file_dialog(std::string_view name,
                                                        const std::optional<std::filesystem::path>& folder,
                                                        bool powerpoint) override;
  platform::Result<void> write_file_bytes(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                          platform::FileStamp* stamp = nullptr) override;
  std::expected<lumivo_edit::ImportedDeck, std::string> open_pptx_file(std::span<const std::uint8_t> bytes) override;
  std::expected<std::vector<std::uint8_t>, std::string> pptx_bytes(const lumivo_model::Deck& deck) override;
  // Writes the file on a thread of its own; poll_save ends the save.
  std::optional<lumivo_edit::SaveOutcome> start_save(lumivo_edit::SaveJob job) override;
  // Once the save thread has answered: the save ends in the window.
  void poll_save();
  void export_pdf(bool notes) override { export_pdf_file(notes); }
  void export_pptx() override { export_pptx_file(); }
  void save_prefs() override;
  void new_window_with_design(std::string_view design) override;
  void request_window_for_file(const std::filesystem::path& path) override;
  void close_window() override;
  void request_repaint() override;
  void forget_pictures() override { pictures = lumivo_canvas::PictureCache{}; }
  bool is_signed_in() const override { return cloud.signed_in(); }
  // A dialog, the cloud's open, conflict or share dialog, or the start
  // screen has the window's keys.
  bool modal_open() const {
    return dialog || start_design || cloud.docs.open_dialog || cloud.docs.conflict || cloud.docs.share;
  }
  bool open_assistant() override;
  bool paste_ready() override;
  std::optional<std::string> read_clipboard_text() override;
  void copy_text(std::string_view text) override;
  std::optional<lumivo_edit::ClipboardPicture> clipboard_image_png() override;
  std::vector<std::filesystem::path> clipboard_files() override;
  std::optional<std::filesystem::path> picture_file_dialog() override;
  std::uint8_t ui_language() const override;
  std::string share_label() const override;

  // ---- lumivo_cloud::CloudHost and the cloud side (cloud_host.cpp)
  lumivo_edit::EditState& edit_state() override { return *this; }
  lumivo_edit::EditHost& edit_host() override { return *this; }
  lumivo_cloud::CloudState& cloud_state() override { return cloud; }
  // The PowerPoint writer the transfer thread packs cloud uploads with.
  lumivo_cloud::PptxWriter pptx_writer() override;
  // One call of the assistant on this window's deck.
  lumivo_cloud::ToolOutcome ai_execute_tool(std::string_view name, const nlohmann::json& args) {
    return lumivo_cloud::ai_execute_tool(*this, name, args);
  }
  // The session, account thread, assistant and update check of a window
  // of the real program.
  void start_cloud();
  // The assistant and account buttons at the right end of the title row,
  // left of `right`; returns where they begin.
  float cloud_title_buttons(gui::Frame& frame, const gui::Rect& row, float right);
  // Their width, kept free of the menu bar.
  float cloud_buttons_width() const;
  // The update strip and the assistant's side panel, before the other
  // panels; true when the assistant took the right side.
  bool cloud_panels(gui::Frame& frame);
  // After the frame's commands: the assistant's answers and tool calls,
  // then the cloud dialogs (open from Talvo, conflict, share).
  void pump_cloud(gui::Frame& frame);
  // The cloud commands (open from and save to Talvo, share, save of a cloud
  // document); false for any other command.
  bool run_cloud_command(const Command& command);
  // The unsaved-changes prompt's "Sichern" for a cloud document: `then`
  // runs once the cloud save has ended; false when the document is not in
  // the cloud (it is saved to disk as before).
  bool save_to_talvo_before(const Command& then);
  // The title row's cloud save state, translated; empty when not in the cloud.
  std::string cloud_save_status() const;

  // ---- lumivo_canvas::CanvasHost (canvas_host.cpp)
  lumivo_canvas::FontChoice family_for(gui::Context& ctx, std::string_view font, bool bold, bool italic) override;
  std::uint8_t language() const override;
  std::string translate(std::uint8_t language, std::string_view german) const override;
  std::string format_decimal(std::uint8_t language, double value, int decimals) const override;
  // Starts the window's font thread on its first frame (unless a catalogue
  // was handed in) and takes the catalogue once it is there.
  void poll_fonts();

  // ---- the window's own fields
  gui::Context* ctx = nullptr;
  UiPalette palette = kLightPalette;
  std::optional<Toast> toast;
  std::optional<std::filesystem::path> data_dir;  // the settings folder
  // The recent list as this window last read or wrote it: what it opened
  // since is what a write adds to another window's list.
  std::vector<std::string> recent_as_read;
  talvo_menue::MenuBar menu_state;
  std::uint64_t menu_hash = 0;                    // of the last built menu model
  std::string last_title;                         // the title last sent to the window
  std::vector<std::uint64_t> navigator_state;     // collapsed sections by first slide id
  std::size_t ribbon_tab = 0;
  // The PDF writer and the font catalogue it and the painter need; without
  // them the PDF export reports that no PDF could be made.
  PdfExport pdf_export;
  std::shared_ptr<const lumivo_model::FontCatalog> font_catalog;
  // The painter's pictures of this window's document.
  lumivo_canvas::PictureCache pictures;
  // The window's fonts: interface fonts, the catalogue thread and the
  // families registered for document fonts.
  std::unique_ptr<FontCache> fonts;
  bool font_thread_started = false;
  // The selection pane's rename in progress: shape id and the typed text.
  std::optional<std::pair<std::uint64_t, std::string>> pane_rename;
  // The about window: the toolkit time it opened at, and the credits shown.
  std::optional<double> about_opened_at;
  bool credits_open = false;
  gui::TextureHandle about_icon;  // the program's icon while the about window is open
  // Slide thumbnails painted so far; with `paint_thumbnails` off the lists
  // lay out and count them without painting (benchmarks).
  std::uint64_t thumbnails_painted = 0;
  bool paint_thumbnails = true;
  // The canvas and the show reach the window through it.
  EditorBridge editor{*this};
  // The canvas's drag, guides, clicks and pen stroke between frames.
  lumivo_canvas::CanvasState canvas_state;
  // The running slide show; none while the editor shows.
  std::optional<lumivo_canvas::ShowState> show;
  // Seconds per slide (slide id, seconds) of the last rehearsal, until the
  // window's result dialog takes them.
  std::optional<std::vector<std::pair<std::uint64_t, float>>> rehearsal_result;

  // Session, assistant and update check; empty until start_cloud.
  lumivo_cloud::CloudState cloud;

  // The save being written: its thread and where its outcome comes.
  struct SaveThread {
    platform::Receiver<lumivo_edit::SaveOutcome> outcome;
    platform::Thread thread;  // joined before the receiver goes
  };
  std::optional<SaveThread> save_thread;

  // Counts of this window's frames and of commands run (for tests).
  std::uint64_t frames = 0;

 private:
  explicit App(gui::Context& c) : ctx(&c) {}
  // The panels of the frame (frame.cpp).
  void title_row(gui::Frame& frame);
  void central_area(gui::Frame& frame);
  void dialog_frame(gui::Frame& frame);
  void toast_widget(gui::Frame& frame);

  gui::ViewportId viewport() const;
  // The frame's first paste event; none without one.
  const gui::PasteEvent* frame_paste() const;
  gui::Frame* frame_ = nullptr;  // while update runs
  gui::ViewportId viewport_ = gui::kRootViewport;
};

struct SorterTile;  // navigator.hpp

// What the program's interface library (lumivo_ui, a layer above this one)
// draws in the window's panels. The program fills it once before the first
// window opens; an empty hook draws nothing.
struct PanelHooks {
  // The ribbon under the title row, while Prefs.ribbon is on.
  std::function<void(App&, gui::Frame&)> ribbon;
  // The status bar's content inside its row: the slide position and the
  // language at the left, the zoom and view controls from the right end.
  std::function<void(App&, gui::Frame&, const gui::Rect&)> status_bar;
  // The inspector at the right edge, while Prefs.inspector names a tab.
  std::function<void(App&, gui::Frame&)> inspector;
  // The window's open dialog (App::dialog), once per frame.
  std::function<void(App&, gui::Frame&)> dialog;

  // One slide's tile in the slide sorter, at the layout cursor.
  std::function<void(App&, gui::Frame&, SorterTile&)> sorter_tile;
  // The about window's credits: the row with the credits button and the
  // maker's page at the top of the area, then, while App::credits_open,
  // the framed list below it.
  std::function<void(App&, gui::Frame&, const gui::Rect&)> about_credits;
};
PanelHooks& panel_hooks();

// The window title: the document's title, with " (bearbeitet)" while it has
// unsaved changes.
std::string window_title_of(const lumivo_edit::EditState& s, const lumivo_edit::EditHost& host);

}  // namespace lumivo_app
