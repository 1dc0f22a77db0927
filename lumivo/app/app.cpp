/*
 * Connects the document window to the editing code: App is passed to the functions of lumivo_edit
 * both as the state they change and as the host they ask for dialogs, clipboard, toasts and files.
 * Files to open and menu choices become commands in `pending`; `run_command` handles slide shows
 * itself, offers the others to the cloud code and hands what is left to the editor. A save runs on
 * its own thread and comes back through a channel that `poll_save` reads. Work that needs a later
 * frame asks for a repaint, since an idle window draws none.
 */
#include "lumivo/app/app.hpp"

#include "lumivo/app/settings.hpp"
#include "lumivo/app/start.hpp"
#include "lumivo/app/theme.hpp"
#include "lumivo/edit/dispatcher.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pdf/export.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/log.hpp"
#include "shared/talvo-konto-ui/language.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;

// Fetched on first use and then kept, so nothing here depends on the order in which globals are
// set up at program start.
auto logger() {
  static auto l = platform::log::get("lumivo_app");
  return l;
}

}  // namespace

// One set for the whole program, built on the first call. It can therefore be filled before an App
// exists, and a hook may still be unset when it is wanted, so test it before calling.
PanelHooks& panel_hooks() {
  static PanelHooks hooks;
  return hooks;
}

// Fully opaque until kToastFadeStart, then falling in a straight line: halfway between start and
// end gives 0.5. At exactly kToastEnd the result is 0, and only after it nullopt, which tells the
// caller that the toast is over.
std::optional<float> toast_opacity(double elapsed) {
  if (elapsed > kToastEnd) return std::nullopt;
  const double fade = std::min(1.0, std::max(0.0, (elapsed - kToastFadeStart) / (kToastEnd - kToastFadeStart)));
  return float(1.0 - fade);
}

std::string window_title_of(const lumivo_edit::EditState& s, const lumivo_edit::EditHost& host) {
  std::string title = lumivo_edit::document_title(s, host);
  if (s.doc.dirty) title += host.translate(" (bearbeitet)");
  return title;
}

// The order matters. The font definitions are installed before they are moved into the cache, and
// the settings are loaded before the language, the first deck and the palette, which are all taken
// from them. `data_dir` is moved into the App only after load_prefs has used it.
std::unique_ptr<App> App::make(gui::Context& ctx, const std::vector<std::filesystem::path>& paths,
                               std::optional<std::filesystem::path> data_dir) {
  std::unique_ptr<App> app(new App(ctx));
  gui::FontDefinitions defs = gui::text_engine(ctx).fonts.definitions();
  interface_fonts(defs);
  install_fonts(ctx, defs);
  // The cache keeps a plain pointer to the context, so the context must outlive the App. A delay
  // of zero or less asks for a repaint at once.
  app->fonts = std::make_unique<FontCache>(std::move(defs), [c = &ctx](double seconds) {
    if (seconds > 0)
      c->request_repaint_after(seconds);
    else
      c->request_repaint();
  });
  apply_ui_theme(ctx);
  ctx.set_paste_forms(paste_forms());
  app->prefs = load_prefs(data_dir);
  // The list as loaded is kept beside the one that changes while the program runs; `save_prefs`
  // hands both to the merge.
  app->recent_as_read = app->prefs.recent;
  const auto& lang = app->prefs.lang;
  // Without a stored language nullopt is passed on, which leaves the choice to
  // ui_language_for_code.
  set_ui_language(ui_language_for_code(lang ? std::optional<std::string_view>(*lang) : std::nullopt));
  app->doc.deck = lumivo_model::new_deck(app->prefs.design, app->prefs.author, lumivo_edit::utc_timestamp_now());
  app->palette = app->prefs.appearance == lumivo_edit::Appearance::Dark ? kDarkPalette : kLightPalette;
  app->data_dir = std::move(data_dir);
  // Held as a function value, so the PDF writer can be exchanged without touching
  // `export_pdf_file`. The reason for a failure is dropped here: the caller learns only that there
  // are no bytes.
  app->pdf_export = [](const lumivo_model::Deck& deck, const lumivo_model::FontCatalog& fonts, bool notes,
                       bool fallback) -> std::optional<std::vector<std::uint8_t>> {
    const lumivo_pdf::PdfExportOptions options{.selection = lumivo_pdf::SlideSelection::all(), .with_notes = notes};
    auto bytes = lumivo_pdf::export_pdf(deck, fonts, options, fallback);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
  };
  // The start design is set only when no file was named. Named files are queued as open commands,
  // not opened here, because no frame is running yet.
  if (paths.empty()) app->start_design = lumivo_edit::design_by_name(app->prefs.design);
  for (const auto& p : paths) app->pending.push_back(Command::path(code::kOpenPath, p));
  return app;
}

// Adds to `make` what a real start needs: the user's data folder and the cloud session. An App
// from `make` alone has neither unless a folder is passed in.
std::unique_ptr<App> App::from_args(gui::Context& ctx, std::vector<std::string> args) {
  StartRequest request = parse_start_arguments(args);
  std::vector<std::filesystem::path> paths(request.files.begin(), request.files.end());
  auto app = make(ctx, paths, app_data_dir());
  app->start_cloud();
  // After the open commands, in the first frame.
  if (request.design) app->pending.push_back(Command::text(code::kNewInDesign, *request.design));
  return app;
}

std::string App::window_title() const { return window_title_of(*this, *this); }

talvo_fenster::Rgb App::background_colour() const {
  const gui::Color32 c = palette.window();
  return {c.r, c.g, c.b};
}

// During a frame its own viewport is the answer; between frames the stored one stands in, so
// commands and repaints can be addressed at any time.
gui::ViewportId App::viewport() const { return frame_ ? frame_->viewport_id() : viewport_; }

void App::queue_open_file(gui::Context& c, const std::string& path) {
  pending.push_back(Command::path(code::kOpenPath, path));
  // Without this an idle window would leave the command waiting until some other event caused a
  // frame.
  c.request_repaint_of(viewport());
}

void App::raw_input_hook(gui::RawInput& raw) {
  take_menu_commands(raw);
}

void App::take_menu_commands(gui::RawInput& raw) {
  // An id that matches no command is dropped without a message.
  for (const std::string& id : menu_state.handle_commands(raw))
    if (auto command = lumivo_edit::command_from_menu_id(id)) pending.push_back(std::move(*command));
}

void App::run_command(const Command& command) {
  switch (command.code) {
    case code::kPlay: {
      const auto* from_start = command.choice_payload();
      // Only a payload of 1 starts at the first slide. No payload, or any other value, starts at
      // the current one.
      start_show(from_start && *from_start == 1 ? 0 : lumivo_edit::current_slide_index(*this), false);
      return;
    }
    case code::kReadingView: start_show(lumivo_edit::current_slide_index(*this), true); return;
    case code::kRehearse:
      start_show(0, false);
      // `start_show` can decline and leave no show, hence the test. The empty timings mark this
      // show as a rehearsal.
      if (show) show->timings.emplace();
      return;
    default:
      // A true result means the cloud code has taken the command, and the editor must not run it a
      // second time.
      if (run_cloud_command(command)) return;
      lumivo_edit::run_command(*this, *this, command);
  }
}

// If the show does not start, nothing else is touched. Otherwise the maximized state is read
// before full screen is asked for, since afterwards it would no longer describe the window as it
// was. A windowed show leaves the window's size alone, and an unfinished drag on the canvas is
// dropped.
void App::start_show(std::uint64_t start, bool windowed) {
  if (!lumivo_canvas::start_slide_show(editor, show, start, windowed, ctx->input_time())) return;
  if (const auto info = ctx->viewport_info(viewport())) show->was_maximized = info->maximized.value_or(false);
  canvas_state.drag.reset();
  if (!windowed) ctx->send_viewport_cmd_to(viewport(), gui::cmd::Fullscreen{true});
  request_repaint();
}

// The interface language has to be set first, because the next call reads it back as the current
// one. The settings are saved at once, so the choice does not depend on how the program ends.
void App::set_language(Language language) {
  set_ui_language(language);
  // Talvo's messages follow the interface from now on.
  lumivo_cloud::set_session_language(cloud, current_language_byte());
  prefs.lang = std::string(language_code(language));
  save_prefs();
}

bool App::rename_shape(std::size_t slide, std::uint64_t id, std::string_view name) {
  return lumivo_edit::rename_shape(*this, slide, id, name);
}

bool App::apply_shape_link(std::optional<std::string> link, std::size_t slide, std::uint64_t id) {
  return lumivo_edit::apply_shape_link(*this, std::move(link), slide, id);
}

// ---- lumivo_edit::EditHost

std::string_view App::translate(std::string_view german) const { return lumivo_app::translate(german); }

void App::show_toast(std::string_view german) { show_toast_owned(std::string(german)); }

std::string App::translate_numbered(std::string_view text) const { return lumivo_app::translate_numbered(text); }

std::string App::format_decimal(double value, int decimals) const {
  // A negative count becomes 0 before the cast; as an unsigned number, -1 would ask for over four
  // thousand million places.
  return lumivo_app::format_decimal(value, unsigned(std::max(decimals, 0)));
}

double App::input_time() const { return ctx->input_time(); }

void App::show_toast_owned(std::string text) {
  // A text without a row (built from a translated template) stays as it is.
  toast = Toast{std::string(lumivo_app::translate(text)), std::nullopt};
  request_repaint();
}

// The first call stamps the toast with the present moment, while the age is measured with the time
// of the frame's input. That time can lie slightly before the stamp, so a negative age is held at
// 0.
double App::toast_elapsed() {
  if (!toast) return 0;
  if (!toast->shown) toast->shown = ctx->now();
  return std::max(0.0, ctx->input_time() - *toast->shown);
}

// The first paste among this frame's events, or null when there is none or no frame is running.
// The pointer leads into the frame's own input, so use it at once and do not store it.
const gui::PasteEvent* App::frame_paste() const {
  if (frame_)
    for (const gui::Event& ev : frame_->input().events)
      if (const auto* paste = std::get_if<gui::PasteEvent>(&ev)) return paste;
  return nullptr;
}

// Ask this before the clipboard readers below, which look only at the paste of the current frame.
// True means they can answer now. False means that a paste has been requested and the caller has
// to try again in the frame that brings it.
bool App::paste_ready() {
  if (frame_paste()) return true;
  // A paste from a menu or a button: the clipboard is read off this thread
  // and comes back as the paste of a later frame.
  ctx->request_paste(viewport());
  return false;
}

std::optional<std::string> App::read_clipboard_text() {
  const gui::PasteEvent* paste = frame_paste();
  if (!paste) return std::nullopt;
  std::string text = lumivo_app::pasted_text(*paste);
  // Empty text counts as no text, so callers have one case to test.
  if (text.empty()) return std::nullopt;
  return text;
}

void App::copy_text(std::string_view text) { ctx->copy_text(text); }

std::optional<lumivo_edit::ClipboardPicture> App::clipboard_image_png() {
  const gui::PasteEvent* paste = frame_paste();
  auto picture = paste ? lumivo_app::pasted_picture(*paste) : std::nullopt;
  if (!picture) return std::nullopt;
  return lumivo_edit::ClipboardPicture{std::move(picture->png), picture->width, picture->height};
}

std::vector<std::filesystem::path> App::clipboard_files() {
  const gui::PasteEvent* paste = frame_paste();
  return paste ? lumivo_app::pasted_files(*paste) : std::vector<std::filesystem::path>{};
}

std::optional<std::filesystem::path> App::picture_file_dialog() {
  std::string failure;
  auto path = lumivo_app::picture_file_dialog(&failure);
  // A cancelled dialog gives no path and no failure text, and so stays silent; only a real failure
  // raises a toast. The open and save dialogs below keep to the same rule.
  if (!failure.empty()) show_toast_owned(failure);
  return path;
}

std::uint8_t App::ui_language() const { return std::uint8_t(current_language()); }

std::string App::share_label() const {
  // The language is converted by its number, so both enumerations must list their languages in the
  // same order.
  return std::string(talvo_konto_ui::shared_tr(talvo_konto_ui::Language(current_language()), "Share"));
}

std::optional<std::filesystem::path> App::open_file_dialog() {
  std::string failure;
  auto path = lumivo_app::open_file_dialog(&failure);
  if (!failure.empty()) show_toast_owned(failure);
  return path;
}

std::optional<std::filesystem::path> App::save_file_dialog(std::string_view name,
                                                           const std::optional<std::filesystem::path>& folder,
                                                           bool powerpoint) {
  std::string failure;
  auto path = lumivo_app::save_file_dialog(name, folder, powerpoint, &failure);
  if (!failure.empty()) show_toast_owned(failure);
  return path;
}

platform::Result<void> App::write_file_bytes(const std::filesystem::path& target,
                                             std::span<const std::uint8_t> bytes, platform::FileStamp* stamp) {
  return lumivo_app::write_file_bytes(target, bytes, stamp);
}

std::expected<lumivo_edit::ImportedDeck, std::string> App::open_pptx_file(std::span<const std::uint8_t> bytes) {
  return lumivo_app::open_pptx_file(bytes);
}

std::expected<std::vector<std::uint8_t>, std::string> App::pptx_bytes(const lumivo_model::Deck& deck) {
  return lumivo_app::pptx_bytes(deck);
}

// nullopt means that the save is under way and `poll_save` will report its end. A value is
// returned only when no thread could be started, and is then already the failed outcome.
std::optional<lumivo_edit::SaveOutcome> App::start_save(lumivo_edit::SaveJob job) {
  auto [sender, receiver] = platform::make_channel<lumivo_edit::SaveOutcome>();
  // The language is the window's, read here; the thread touches nothing of it.
  auto thread = platform::start_thread(
      {.name = "lumivo-save"},
      [job = std::move(job), writers = save_writers(std::string(text_language_tag(current_language_byte()))),
       sender = std::move(sender), waker = ctx->waker(), id = viewport()]() mutable {
        // Sent before the repaint is asked for, so that the frame it causes finds the outcome
        // waiting.
        sender.send(lumivo_edit::write_save_job(job, writers));
        waker.request_repaint_of(id);
      });
  if (!thread) {
    logger()->warn("lumivo: no thread for the save: {}", thread.error().message);
    return lumivo_edit::SaveOutcome(std::unexpect, thread.error().message);
  }
  save_thread = SaveThread{std::move(receiver), std::move(*thread)};
  return std::nullopt;
}

void App::poll_save() {
  if (!save_thread) return;
  auto outcome = save_thread->outcome.try_recv();
  // Empty means that the thread is still writing. Any other error means that it ended without
  // sending an outcome, which is reported below as a failed save, so the editor is not left
  // waiting.
  if (!outcome && outcome.error() == platform::RecvError::Empty) return;
  // Cleared before the editor is told, so that a new save started from save_finished is not wiped
  // out by this one's clean-up.
  save_thread.reset();
  lumivo_edit::save_finished(
      *this, *this,
      outcome ? std::move(*outcome)
              : lumivo_edit::SaveOutcome(std::unexpect, "Die Präsentation konnte nicht gesichert werden."));
}

void App::save_prefs() {
  // Without a data folder the settings last only as long as the program. A failed write is logged
  // and does not interrupt the user.
  if (!data_dir) return;
  if (auto written = write_prefs_merged(*data_dir, prefs, recent_as_read); !written)
    logger()->warn("lumivo: the settings were not written: {}", written.error().message);
}

void App::new_window_with_design(std::string_view design) { lumivo_app::new_window_with_design(design); }

void App::request_window_for_file(const std::filesystem::path& path) { lumivo_app::request_window_for_file(path); }

void App::close_window() { ctx->send_viewport_cmd_to(viewport(), gui::cmd::Close{}); }

void App::request_repaint() { ctx->request_repaint_of(viewport()); }

// ---- exports

void App::export_pptx_file() {
  const std::string name = lumivo_edit::copy_name(*this, *this);
  std::string failure;
  auto path = export_file_dialog(name, "pptx", lumivo_edit::document_folder(doc), &failure);
  if (!failure.empty()) show_toast_owned(failure);
  if (!path) return;
  const auto target = lumivo_edit::absolute_path(*path);
  // Asked before any bytes are made or written; when the guard answers true, this export ends
  // here.
  if (lumivo_edit::guard_lossy_pptx_overwrite(*this, *this, target)) return;
  const std::string heading(lumivo_app::translate("Export fehlgeschlagen"));
  // The whole file is built in memory first, so a deck that cannot be converted leaves an existing
  // target untouched. This failure and a failed write both end in a dialog under the same heading.
  auto bytes = pptx_bytes(doc.deck);
  if (!bytes) {
    dialog = lumivo_edit::AppDialog::message(heading, std::move(bytes.error()));
    return;
  }
  if (auto w = write_file_bytes(target, *bytes); !w) {
    dialog = lumivo_edit::AppDialog::message(heading, w.error().message);
    return;
  }
  // Reached only after the write has succeeded.
  show_toast("Als PowerPoint exportiert");
}

// Follows the same steps as the PowerPoint export, but proposes the document's title as the name.
// `notes` is passed through to the PDF function that `make` installed.
void App::export_pdf_file(bool notes) {
  const std::string name = lumivo_edit::document_title(*this, *this);
  std::string failure;
  auto path = export_file_dialog(name, "pdf", lumivo_edit::document_folder(doc), &failure);
  if (!failure.empty()) show_toast_owned(failure);
  if (!path) return;
  const auto target = lumivo_edit::absolute_path(*path);
  if (lumivo_edit::guard_lossy_pptx_overwrite(*this, *this, target)) return;
  const std::string heading(lumivo_app::translate("Export fehlgeschlagen"));
  // The bytes come from the exchangeable `pdf_export`, and an error here is shown before the
  // target file is touched.
  auto bytes = deck_pdf_bytes(doc.deck, font_catalog.get(), notes, pdf_export);
  if (!bytes) {
    dialog = lumivo_edit::AppDialog::message(heading, bytes.error());
    return;
  }
  if (auto w = write_file_bytes(target, *bytes); !w) {
    dialog = lumivo_edit::AppDialog::message(heading, w.error().message);
    return;
  }
  show_toast("Als PDF exportiert");
}

}  // namespace lumivo_app
