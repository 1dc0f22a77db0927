/*
 * Turns the command line into a start request and brings up the GUI. presentation_main answers the
 * help option first, then installs the log sink, builds the root window's options and enters
 * run_native. The callback given to run_native creates the window host with the arguments, those
 * same options and the shared queue of files to open. The remaining functions supply these pieces.
 */
#include "lumivo/app/start.hpp"

#include "lumivo/app/app.hpp"
#include "shared/gui/context.hpp"
#include "shared/platform/command_line.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"

namespace lumivo_app {

namespace {

constexpr std::string_view kUsage =
    "Usage: lumivo [FILE ...] [--neu DESIGN]\n"
    "\n"
    "Opens each FILE (a PowerPoint presentation or a Lumivo file) in a window of its\n"
    "own; without one, the start screen.\n"
    "\n"
    "  --neu DESIGN  also starts a new presentation in the design DESIGN\n"
    "  --help        prints this text and ends\n";

}  // namespace

StartRequest parse_start_arguments(const std::vector<std::string>& args) {
  StartRequest r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--neu") {
      if (i + 1 < args.size()) {
        // The increment consumes the design, so the loop does not also take it for a file: `a
        // --neu X b` gives files a and b and design X.
        r.design = platform::valid_utf8(args[++i]);
      } else {
        r.design.reset();
      }
    } else if (a.starts_with("-psn_")) {
      // macOS can add this process serial number when it launches a program; it would otherwise be
      // opened as a file.
      continue;
    } else {
      r.files.push_back(a);
    }
  }
  return r;
}

std::vector<std::string> process_arguments(int argc, char** argv) {
  // A file's name is bytes: made into text it would name another file,
  // which does not exist.
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

// An icon that does not decode gives a null pointer, which window_options passes on as it is, so a
// bad picture does not stop the start.
std::shared_ptr<const gui::IconData> decode_icon() {
  auto image = platform::picture::decode(icon_png());
  if (!image) return nullptr;
  auto icon = std::make_shared<gui::IconData>();
  icon->rgba = std::move(image->rgba);
  icon->width = int(image->width);
  icon->height = int(image->height);
  return icon;
}

gui::ViewportBuilder window_options(bool own_title_bar) {
  gui::ViewportBuilder b;
  b.title = "Lumivo";
  b.app_id = "com.lumivo.talvo";
  b.icon = decode_icon();
  b.inner_size = gui::Vec2{1360, 860};
  b.min_inner_size = gui::Vec2{900, 560};
  b.decorations = !own_title_bar;
  return b;
}

// The queue is created on the first call and shared by all callers, so paths can be added before
// the window host exists.
talvo_fenster::FileOpenQueue& pending_open_files() {
  static talvo_fenster::FileOpenQueue queue;
  return queue;
}

platform::Result<void> presentation_main(std::vector<std::string> args) {
  if (platform::print_help_if_asked(args, kUsage)) return {};
  platform::log::install_stderr_sink("LUMIVO_LOG");
  gui::Options options;
  options.app_name = "Lumivo";
  options.root = window_options(talvo_konto_ui::use_own_title_bar());
  return gui::run_native(options, [&](gui::Context& ctx) -> std::unique_ptr<gui::App> {
    // The arguments are moved out here, so the callback can serve only one start.
    return talvo_fenster::create_app<App>(ctx, std::move(args), options.root, pending_open_files());
  });
}

}  // namespace lumivo_app
