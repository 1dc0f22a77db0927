/*
 * Starts the program: answers the options that only print, then reads the start mode and runs the
 * window loop. The window settings serve twice, as the toolkit's root window and as the builder
 * given to the host that wraps the DocApp.
 */
#include "vantrel/app/program.hpp"

#include <cstdio>

#include "shared/platform/command_line.hpp"
#include "shared/platform/log.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "vantrel/app/app_icon.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/texts.hpp"

namespace vantrel_app {

namespace {

// Printed as it stands, without translation. parse_args reads the options, so a change there needs
// one here.
constexpr std::string_view kUsage =
    "Usage: vantrel [FILE [--talvo ID:VERSION [--geteilt MODE:OWNER]]] [--leer] [--vorlage NUMBER]\n"
    "\n"
    "  FILE                  opens the document\n"
    "  --leer                starts with a blank document\n"
    "  --vorlage NUMBER      starts with the template NUMBER\n"
    "  --talvo ID:VERSION    FILE is the version VERSION of the Talvo cloud file ID\n"
    "  --geteilt MODE:OWNER  which OWNER shares, MODE \"bearbeiten\" (may edit) or\n"
    "                        \"ansehen\" (view only)\n"
    "  --befehle-json        prints the command list as JSON and ends\n"
    "  --help                prints this text and ends\n";

}  // namespace

// The system's frame is left out when the program draws its own title bar. Without icon pixels the
// icon stays unset.
gui::ViewportBuilder window_settings() {
  gui::ViewportBuilder b;
  b.title = "Vantrel";
  b.app_id = "com.quenloft.vantrel";
  b.inner_size = gui::Vec2{1320, 900};
  b.min_inner_size = gui::Vec2{760, 480};
  b.decorations = !talvo_konto_ui::use_own_title_bar();
  if (auto icon = app_icon_pixels(0)) {
    auto data = std::make_shared<gui::IconData>();
    data->rgba = std::move(icon->rgba);
    data->width = int(icon->width);
    data->height = int(icon->height);
    b.icon = std::move(data);
  }
  return b;
}

// The document app comes first, because the host takes ownership of it.
std::unique_ptr<talvo_fenster::Host<DocApp>> create_doc_app(gui::Context& ctx, StartMode mode,
                                                            const gui::ViewportBuilder& builder) {
  auto root = DocApp::create(ctx, std::move(mode));
  return std::make_unique<talvo_fenster::Host<DocApp>>(ctx, std::move(root), builder);
}

// Help wins over the command list, and both end before logging and the toolkit start, so they need
// no display. Returns 1 only when the toolkit reports an error.
int word_processor_main(const std::vector<std::string>& args) {
  if (platform::print_help_if_asked(args, kUsage)) return 0;
  for (const auto& a : args) {
    if (a != "--befehle-json") continue;
    // Fixes the language, so the list does not depend on the user's setting.
    set_ui_language(1);
    std::string text = command_list_text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
  }
  platform::log::install_stderr_sink("VANTREL_LOG");
  StartMode mode = parse_args(args);
  gui::Options options;
  options.app_name = "Vantrel";
  options.root = window_settings();
  options.imgui_font_size = 13;
  talvo_fenster::keep_toolkit_memory(options, config_dir());
  // `mode` is moved out on the first call, so this function can serve only one start. It captures
  // by reference, which holds because run_native returns before the locals end.
  auto result = gui::run_native(options, [&](gui::Context& ctx) -> std::unique_ptr<gui::App> {
    return create_doc_app(ctx, std::move(mode), options.root);
  });
  if (!result) {
    std::fprintf(stderr, "Error: %s\n", result.error().message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace vantrel_app
