#pragma once
// The Talvo AI assistant in a Vantrel window: the shared panel made with
// the cloud library's tools, its per-frame pump that carries out the tool
// calls on the open document, the right side panel with the prompt
// suggestions and the title row's toggle.

#include <array>
#include <memory>
#include <string>

#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/frame.hpp"

namespace vantrel_app {

inline constexpr std::string_view kAiPanelId = "talvo_ki";
inline constexpr float kAiPanelWidth = 340;
inline constexpr float kAiPanelMinWidth = 96;

// The window's panel over the cloud state's AI endpoint, or none when the
// window runs without a session.
std::shared_ptr<talvo_konto_ui::AiPanel> make_ai_panel(const CloudState& cloud, std::uint8_t language);

// The context line of the next request: the document as laid out now.
std::string ai_context(const DocApp& app);

// Per frame: the panel's language and poll, then the calls of an answer
// in their order on the document, then the results with a fresh context.
void pump_ai_assistant(DocApp& app, gui::Context& ctx);

// The side panel is shown: the panel exists, is open and the assistant is there.
bool ai_panel_shown(const DocApp& app);

// The four suggestions in the interface language.
std::array<std::string, 4> ai_suggestions();

// The side panel's body; a question asked there starts a round.
void ai_panel_body(gui::Frame& frame, DocApp& app, const FramePalette& pal);

// Opens the side panel ("talvo.ai"); nothing while the assistant is not there.
void open_ai_panel(DocApp& app);

}  // namespace vantrel_app
