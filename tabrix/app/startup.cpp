/*
 * Takes the program from its arguments to a running window host: spreadsheet_main answers --help,
 * sets the language, builds the first document and the window options, and hands over to
 * gui::run_native. A file named in the arguments is not read on that path: the window starts with
 * a blank workbook and start_opening takes the file from there. initial_document, by contrast,
 * reads the file itself before it returns.
 */
#include "tabrix/app/startup.hpp"

#include "shared/platform/command_line.hpp"
#include "shared/platform/folders.hpp"
#include "shared/platform/json.hpp"
#include "shared/talvo-fenster/host.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/icon.hpp"
#include "tabrix/app/native_dialogs.hpp"
#include "tabrix/app/opening.hpp"
#include "tabrix/app/sample.hpp"
#include "tabrix/app/settings.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/app/style.hpp"

namespace tabrix_app {

namespace {

constexpr std::string_view kUsage =
    "Usage: tabrix [FILE | --beispiel | --talvo ID VERSION NAME [MODE OWNER]]\n"
    "\n"
    "  FILE            opens the workbook\n"
    "  --beispiel      starts with the sample workbook\n"
    "  --talvo ID VERSION NAME [MODE OWNER]\n"
    "                  opens the version VERSION of the Talvo cloud file ID, named\n"
    "                  NAME; shared by OWNER, MODE \"bearbeiten\" may edit, any other\n"
    "                  only view\n"
    "  --help          prints this text and ends\n";

}  // namespace

Language start_language() {
  auto code = language_setting();
  // The view points into `code`, which has to live until this call returns.
  return talvo_konto_ui::resolve_language(code ? std::optional<std::string_view>(*code) : std::nullopt);
}

SheetDoc initial_document(const std::vector<std::string>& args) {
  if (args.empty()) return SheetDoc(Workbook::new_blank());
  if (const auto file = file_to_open(args)) {
    auto doc = open_file(*file);
    if (doc) return std::move(*doc);
    show_message_box(doc.error(), translate_ui("Die Datei lässt sich nicht öffnen."));
    return SheetDoc(Workbook::new_blank());
  }
  if (args[0] == "--beispiel") return SheetDoc(build_sample_workbook());
  return SheetDoc(Workbook::new_blank());
}

gui::Options main_window_options(const std::string& title) {
  gui::Options o;
  o.app_name = "Tabrix";
  o.root.title = title;
  o.root.app_id = "tabrix";
  o.root.inner_size = gui::Vec2{1240, 780};
  o.root.min_inner_size = gui::Vec2{680, 440};
  o.root.icon = app_icon_pixels();
  o.root.decorations = !talvo_konto_ui::use_own_title_bar();
  // Without a regular interface face the toolkit's own font path stays as it is.
  if (const auto& regular = interface_font_files().files[0]) o.imgui_font_path = *regular;
  o.imgui_font_size = 13;
  if (auto folder = platform::app_data_folder()) talvo_fenster::keep_toolkit_memory(o, *folder / "Tabrix");
  return o;
}

platform::Result<void> spreadsheet_main(std::vector<std::string> args,
                                        std::shared_ptr<const SheetPainters> painters) {
  if (platform::print_help_if_asked(args, kUsage)) return {};
  set_settings_persistence(true);
  // Set before the document and title are made, since the error box of initial_document is
  // translated.
  set_ui_language(start_language());
  if (!painters) painters = default_painters();
  // A file is read once the window is up, which shows how far it got.
  const auto file = file_to_open(args);
  SheetDoc first = file ? SheetDoc(Workbook::new_blank()) : initial_document(args);
  std::string title = frame_title(document_title(first), first.modified);
  // A file name can hold bytes that are not UTF-8; the title of the blank workbook then stays.
  if (file && platform::json::is_valid_utf8(file->filename().string())) title = file->filename().string();
  const gui::Options options = main_window_options(title);
  // `first` is moved out here, so this callback is good for one call. start_opening has to come
  // before `window` is moved into the host, which leaves the pointer null.
  return gui::run_native(options, [&](gui::Context& ctx) -> std::unique_ptr<gui::App> {
    auto window = std::make_unique<SheetWindow>();
    window->app = SheetApp::create(ctx, std::move(first), args, painters);
    if (file) window->app->start_opening(ctx, *file);
    auto host = std::make_unique<talvo_fenster::Host<SheetWindow>>(ctx, std::move(window), options.root);
    // `painters` is captured by value because the host keeps this factory after the callback has
    // returned.
    host->set_factory([painters](gui::Context& c, std::vector<std::string> a) {
      return SheetWindow::make(c, std::move(a), painters);
    });
    return host;
  });
}

}  // namespace tabrix_app
