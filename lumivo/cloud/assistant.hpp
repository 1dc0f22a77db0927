#pragma once
// The assistant's side panel in the presentation window and the tool loop
// that connects the shared AI panel with the executor: the panel sends a
// question with the context line; the model's tool calls run one after
// another on the deck and go back in one batch with a fresh context line.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/cloud/host.hpp"
#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

namespace lumivo_cloud {

inline constexpr std::string_view kAiPanelId = "talvo_ki";
inline constexpr float kAiPanelWidth = 340;
inline constexpr float kAiPanelMinWidth = 280;

// The window's colours for the account and assistant widgets.
talvo_konto_ui::AccountColors ai_account_colors(bool dark);
// The side panel's background.
gui::Color32 ai_panel_fill(bool dark);

// The three prompt suggestions in the interface language (byte as the
// window keeps it; above 3 is German).
std::array<std::string, 3> ai_suggestions(std::uint8_t language);

// Runs the calls in their order; one result per call, in the same order.
std::vector<talvo_konto_ui::ToolResult> run_tool_calls(CloudHost& host,
                                                       const std::vector<talvo_konto_ui::ToolCall>& calls);

// Each frame, after the frame's commands: receives answers and carries out
// the calls they hold. Runs while the panel is closed too.
void pump_ai_assistant(CloudHost& host, talvo_konto_ui::AiPanel& panel, gui::Context& ctx, bool signed_in);

// The right side panel, shown while the window has a session, the panel is
// open and the assistant is available; a question goes out with the
// context line. True when the panel was shown.
bool ai_side_panel(CloudHost& host, talvo_konto_ui::AiPanel& panel, gui::Frame& frame, bool has_session,
                   std::uint8_t language, bool dark);

}  // namespace lumivo_cloud
