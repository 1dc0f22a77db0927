#pragma once
// The Vantrel program: its process entry and the creation of its first
// window under the window host.

#include <memory>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/talvo-fenster/host.hpp"
#include "vantrel/app/doc_app.hpp"

namespace vantrel_app {

// The window settings of every Vantrel window.
gui::ViewportBuilder window_settings();

// The window host holding the first window's state for `mode`.
std::unique_ptr<talvo_fenster::Host<DocApp>> create_doc_app(gui::Context& ctx, StartMode mode,
                                                            const gui::ViewportBuilder& builder);

// The whole program: prints the command list for "--befehle-json", else
// opens the first window and runs until the last one closes. Returns the
// process's exit code.
int word_processor_main(const std::vector<std::string>& args);

}  // namespace vantrel_app
