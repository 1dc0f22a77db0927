#pragma once
// The start of the program: the command-line rule, the window's options and
// icon, and `presentation_main`, which installs the log sink and runs the
// GUI frame with the window host until the last window closes.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shared/gui/viewport.hpp"
#include "shared/platform/error.hpp"
#include "shared/talvo-fenster/host.hpp"

namespace lumivo_app {

// What a command line asks for: files to open, in order, and a design for a
// new presentation.
struct StartRequest {
  std::vector<std::string> files;
  std::optional<std::string> design;
  friend bool operator==(const StartRequest&, const StartRequest&) = default;
};

// "--neu" takes the next argument (whatever it is, invalid UTF-8 made
// U+FFFD) as the design, replacing an earlier one, and leaves none when it
// is last; an argument starting with "-psn_" is skipped; every other
// argument, an empty one too, is a file, its bytes kept as they are.
StartRequest parse_start_arguments(const std::vector<std::string>& args);

// The process arguments without the program path, byte for byte (a file
// name need not be valid UTF-8).
std::vector<std::string> process_arguments(int argc, char** argv);

// The compiled-in icon (PNG) and its pixels; none when it does not decode.
std::span<const std::uint8_t> icon_png();
std::shared_ptr<const gui::IconData> decode_icon();

// The first window's options, copied for every further window: "Lumivo",
// 1360 x 860 (at least 900 x 560), the icon, the application id, and no
// system decorations while the program draws its own title bar.
gui::ViewportBuilder window_options(bool own_title_bar);

// Paths to open that arrive outside a frame; the window host's frame hook
// empties it every frame.
talvo_fenster::FileOpenQueue& pending_open_files();

// Runs the program; the error of a GUI that cannot start.
platform::Result<void> presentation_main(std::vector<std::string> args);

}  // namespace lumivo_app
