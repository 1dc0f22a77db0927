#include "tabrix/app/sheet_app.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "shared/platform/files.hpp"
#include "shared/platform/folders.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/large_buffer.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "tabrix/app/exports.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/app/native_dialogs.hpp"
#include "tabrix/app/settings.hpp"
#include "tabrix/app/startup.hpp"
#include "tabrix/app/style.hpp"

namespace tabrix_app {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kOwnVersion = "2026.11.28";
// The update server is told the system the program runs on.
#if defined(_WIN32)
constexpr std::string_view kUserAgent = "Tabrix/1.0.0 (Windows)";
#elif defined(__APPLE__)
constexpr std::string_view kUserAgent = "Tabrix/1.0.0 (macOS)";
#else
constexpr std::string_view kUserAgent = "Tabrix/1.0.0 (Linux)";
#endif
constexpr std::string_view kUpdateFeed = "https://www.quenloft.com/talvo/download/mac/quenloft-windows.xml";

bool is_private_folder(const fs::path& folder) {
  struct stat st{};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 0777) == 0700;
}

// One folder per user for print files, only the user may enter it, so a
// second print of the same sheet overwrites its first file. Anything else
// found under that name makes way for a fresh private folder.
std::optional<fs::path> print_folder() {
  fs::path base;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && fs::is_directory(runtime))
    base = runtime;
  else
    base = fs::temp_directory_path();
  const fs::path folder = base / ("tabrix-druck-" + std::to_string(::getuid()));
  if (is_private_folder(folder)) return folder;
  if (platform::create_new_folder(folder) && is_private_folder(folder)) return folder;
  auto fresh = platform::make_temp_folder("tabrix-druck-");
  if (!fresh) return std::nullopt;
  return fresh->release();
}

// A file name part that cannot leave its folder.
std::string safe_name_part(std::string_view text) {
  std::string out;
  for (char c : text) out += (c == '/' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

bool opens_in_sheet_view(const Workbook& workbook) {
  // Charts alone keep the grid, which draws them in place: a workbook saved
  // from the grid with a chart comes back in the grid.
  for (const auto& sheet : workbook.sheets)
    if (!sheet.tables.empty()) return true;
  return false;
}

std::string_view update_user_agent() { return kUserAgent; }

std::unique_ptr<SheetApp> SheetApp::init(gui::Context& ctx, SheetDoc doc) {
  install_interface_fonts(ctx);
  install_styles(ctx);
  auto app = std::make_unique<SheetApp>(std::move(doc));
  app->view_mode = opens_in_sheet_view(app->doc.workbook) ? ViewMode::Sheet : ViewMode::Grid;
  // A file named on the command line tells what it could not keep, as one opened later does.
  if (!app->doc.load_notice.empty()) app->notice = app->doc.load_notice;
  app->waker = ctx.waker();
  app->ribbon_visible = ribbon_expanded_setting();
  app->painters = default_painters();
  return app;
}

std::unique_ptr<SheetApp> SheetApp::create(gui::Context& ctx, SheetDoc doc, const std::vector<std::string>& args,
                                           std::shared_ptr<const SheetPainters> painters) {
  auto app = init(ctx, std::move(doc));
  if (painters) app->painters = std::move(painters);
  app->window_title.clear();

  talvo_konto::SessionOptions options;
  options.silent_sign_in = false;  // tried once below, on this thread
  auto session = talvo_konto::Session::open({"tabrix", "Tabrix", "1.0.0"}, std::nullopt, std::move(options));
  CloudLink link = start_cloud_worker(session, ctx);
  if (session) session->try_silent_sign_in();

  std::vector<std::string> texts;
  for (const auto& a : args)
    if (platform::json::is_valid_utf8(a)) texts.push_back(a);
  link.pending_open = parse_talvo_form(texts);
  app->cloud = std::move(link);

  app->update_check = talvo_konto::start_update_check_thread(
      kOwnVersion, std::string(kUpdateFeed), std::string(update_user_agent()), [waker = ctx.waker()] { waker.request_repaint(); });
  return app;
}

void SheetApp::set_document(gui::Context& ctx, SheetDoc replacement) {
  doc = std::move(replacement);
  // Reading and computing a large workbook freed as much as it keeps, and
  // the document it replaces is gone.
  platform::release_free_memory();
  cell_edit = CellEditorState{};
  notice_dismissed = false;
  notice.reset();
  if (cloud) cloud->upload_failed = false;
  if (!doc.load_notice.empty()) notice = doc.load_notice;
  if (opens_in_sheet_view(doc.workbook)) view_mode = ViewMode::Sheet;
  ctx.request_repaint();
}

void SheetApp::raw_input_hook(gui::RawInput& raw) {
  if (!deferred_events.empty()) {
    std::vector<gui::Event> held = std::exchange(deferred_events, {});
    raw.events.insert(raw.events.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
  }
  // Ctrl+V of a clipboard whose text the toolkit did not get (a table
  // copied as HTML only) brings no paste, only the key's release: that
  // becomes the paste, so a frame that hands it back hands back the paste.
  if (const auto at = paste_keys.note(raw.events)) {
    if (std::string text = clipboard_paste_text(); !text.empty())
      raw.events[*at] = gui::PasteEvent{std::move(text)};
  }
}

void SheetApp::set_language(Language language) {
  set_ui_language(language);
  if (cloud && cloud->session) cloud->session->set_language(session_language_code(ui_language_byte()));
  waker.request_repaint();
}

// ---------------------------------------------------------------------------
// Names

namespace {
// A file name as a title: bytes that are no UTF-8 show as U+FFFD, so a file
// whose name another system wrote is still named by it, as Save writes it.
std::optional<std::string> title_of(const fs::path& path) {
  const std::string name = path.filename().string();
  if (name.empty()) return std::nullopt;
  return platform::valid_utf8(name);
}
}  // namespace

std::string document_title(const SheetDoc& doc) {
  if (doc.cloud_file) return doc.cloud_file->name;
  if (doc.path)
    if (auto name = title_of(*doc.path)) return *name;
  return std::string(translate_ui("Ohne Titel"));
}

std::string SheetApp::document_title() const {
  // The file being opened names the window from the start.
  if (opening && !doc.path && !doc.cloud_file)
    if (auto name = title_of(opening->path())) return *name;
  return tabrix_app::document_title(doc);
}

std::string SheetApp::copy_file_name() const {
  const std::string title = document_title();
  const std::string stem = name_stem(title).value_or(title);
  return stem + " (" + std::string(translate_ui("Kopie")) + ").xlsx";
}

std::optional<fs::path> SheetApp::document_folder() const {
  if (!doc.path) return std::nullopt;
  std::error_code ec;
  fs::path full = fs::absolute(*doc.path, ec);
  if (ec || !full.has_parent_path()) return std::nullopt;
  return full.parent_path();
}

std::string SheetApp::title_text() const { return frame_title(document_title(), doc.modified); }

// ---------------------------------------------------------------------------
// Files

void SheetApp::start_opening(gui::Context& ctx, const fs::path& file) {
  opening = FileOpening::start(file, [waker = ctx.waker()] { waker.request_repaint(); });
  ctx.request_repaint();
}

void SheetApp::finish_opening(gui::Context& ctx) {
  if (!opening) return;
  auto outcome = opening->take();
  if (!outcome) return;
  const fs::path file = opening->path();
  opening.reset();
  if (!*outcome) {
    show_message_box(outcome->error(), translate_ui("Die Datei lässt sich nicht öffnen."));
    return;
  }
  // Whatever was typed meanwhile stays: the file then gets a window of its own.
  if (doc.path || doc.cloud_file || doc.modified) {
    talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({file.string()}));
    return;
  }
  set_document(ctx, std::move(**outcome));
}

void SheetApp::open_path(gui::Context& ctx, const fs::path& file) {
  if (opening) {
    if (!same_file(opening->path(), file))
      talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({file.string()}));
    return;
  }
  if (!doc.path && !doc.cloud_file && !doc.modified) {
    auto opened = open_file(file);
    if (opened)
      set_document(ctx, std::move(*opened));
    else
      show_message_box(opened.error(), translate_ui("Die Datei lässt sich nicht öffnen."));
    return;
  }
  if (doc.path && same_file(*doc.path, file)) return;
  talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({file.string()}));
}

bool SheetApp::save(bool save_as) {
  if (!save_as && cloud && cloud_signed_in(*cloud) && (doc.cloud_file || !doc.path) && painters &&
      painters->save_to_cloud) {
    painters->save_to_cloud(*this);
    return true;
  }

  std::optional<fs::path> target;
  std::string failure;
  auto ask = [&](const std::string& name) { target = sheet_save_dialog(name, "xlsx", &failure, document_folder()); };
  if (!save_as && doc.path) {
    const std::string ext = file_extension(*doc.path).value_or("");
    const bool xlsx = ext.size() == 4 && (ext[0] | 0x20) == 'x' && (ext[1] | 0x20) == 'l' &&
                      (ext[2] | 0x20) == 's' && (ext[3] | 0x20) == 'x';
    if (doc.save_as_copy)
      ask(copy_file_name());
    else if (xlsx)
      target = *doc.path;
    else
      ask(document_title());
  } else {
    ask(doc.save_as_copy ? copy_file_name() : document_title());
  }
  if (!target) {
    if (!failure.empty()) notice = std::move(failure);
    return false;
  }
  target = workbook_save_path(*target);

  bool same = doc.path && same_file(*doc.path, *target);
  // Another program wrote the file since we read it: its version is not
  // replaced without asking.
  if (same && doc.disk_stamp && platform::changed_since(*target, *doc.disk_stamp)) {
    switch (outside_change_prompt(document_title())) {
      case OutsideChangeAnswer::Overwrite: break;
      case OutsideChangeAnswer::Cancel: return false;
      case OutsideChangeAnswer::SaveCopy:
        target = sheet_save_dialog(copy_file_name(), "xlsx", &failure, document_folder());
        if (!target) {
          if (!failure.empty()) notice = std::move(failure);
          return false;
        }
        target = workbook_save_path(*target);
        // The file there is the other program's version: a copy never
        // replaces it.
        if (same_file(*doc.path, *target)) {
          show_message_box(
              translate_ui_fmt(
                  "„{}“ hat ein anderes Programm geändert; die Kopie wird nicht darüber gesichert. Bitte wählen Sie einen anderen Namen, zum Beispiel „{}“.",
                  document_title(), copy_file_name()),
              translate_ui("Die Datei lässt sich nicht sichern."));
          return false;
        }
        same = false;
        break;
    }
  }
  if (auto saved = save_file(doc, *target); !saved) {
    show_message_box(saved.error(), translate_ui("Die Datei lässt sich nicht sichern."));
    return false;
  }
  if (!same) {
    doc.cloud_file.reset();
    doc.shared_owner.reset();
    doc.cloud_pending = false;
  }
  return true;
}

void SheetApp::export_pdf(bool print) {
  PdfPageOptions options;  // used area, no repeated rows, 15 mm, portrait A4, fit to width, no headings
  const auto made = export_sheets_pdf(doc.workbook, doc.results, doc.active_sheet, options);
  if (!made) {
    show_message_box(made.error(), translate_ui("Die PDF-Datei lässt sich nicht sichern."));
    return;
  }
  const std::string& pdf = *made;
  const std::string stem = name_stem(document_title()).value_or(std::string(translate_ui("Ohne Titel")));

  std::optional<fs::path> target;
  if (print) {
    auto folder = print_folder();
    if (!folder) {
      show_message_box(translate_ui("Die PDF-Datei lässt sich nicht sichern."),
                       translate_ui("Die PDF-Datei lässt sich nicht sichern."));
      return;
    }
    target = *folder / safe_name_part(stem + " (" + doc.sheet().name + ").pdf");
  } else {
    std::string failure;
    target = sheet_save_dialog(stem, "pdf", &failure, document_folder());
    if (!target) {
      if (!failure.empty()) notice = std::move(failure);
      return;
    }
  }
  if (auto written = write_file_atomic(*target, pdf); !written) {
    show_message_box(written.error().message, translate_ui("Die PDF-Datei lässt sich nicht sichern."));
    return;
  }
  if (print) {
    if (auto opened = platform::open_local_file(*target); !opened)
      show_message_box(opened.error().message, translate_ui("Die Druckansicht lässt sich nicht öffnen."));
  }
}

// ---------------------------------------------------------------------------
// The window as the host keeps it

std::unique_ptr<SheetWindow> SheetWindow::make(gui::Context& ctx, std::vector<std::string> args,
                                               std::shared_ptr<const SheetPainters> painters) {
  auto window = std::make_unique<SheetWindow>();
  const auto file = file_to_open(args);
  window->app = SheetApp::create(ctx, file ? SheetDoc(Workbook::new_blank()) : initial_document(args), args,
                                 std::move(painters));
  if (file) window->app->start_opening(ctx, *file);
  return window;
}

std::unique_ptr<SheetWindow> SheetWindow::from_args(gui::Context& ctx, std::vector<std::string> args) {
  return make(ctx, std::move(args), default_painters());
}

void SheetWindow::queue_open_file(gui::Context& ctx, const std::string& file) {
  app->queued_paths.push_back(file);
  ctx.request_repaint();
}

static_assert(talvo_fenster::WindowApp<SheetWindow>);

}  // namespace tabrix_app
