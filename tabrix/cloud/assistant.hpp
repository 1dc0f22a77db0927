#pragma once
// The Talvo assistant in a Tabrix window: the shared panel with Tabrix's
// tools, its per-frame pump that runs the tool calls on the workbook in
// German, the 340-point side panel with the prompt suggestions and the
// toolbar toggle.

#include <string>
#include <vector>

#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "tabrix/app/ai_edits.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_cloud {

// The window's panel, made on first use with the tool list and the
// session's AI endpoint (none in a window without an account).
talvo_konto_ui::AiPanel& sheet_ai_panel(tabrix_app::SheetApp& app);

// The column fit the tools use: the window's painter that measures with
// the grid's fonts; none in a window without the grid.
tabrix_app::ColumnFit ai_column_fit(tabrix_app::SheetApp& app, gui::Context& ctx);

// Per frame: the panel's language and poll, then every waiting tool call
// in order, then the results with a fresh workbook summary.
void pump_ai_assistant(tabrix_app::SheetApp& app, gui::Context& ctx, bool signed_in);

// The three suggestions in the interface language.
std::vector<std::string> sheet_ai_prompt_suggestions();

// True while the side panel shows (open and the assistant available).
bool ai_panel_open(tabrix_app::SheetApp& app);

// The side panel's body; a question asked there starts a round.
void ai_side_panel_body(tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect& rect);

// The "Talvo AI" toggle for the title row.
void ai_toolbar_button(tabrix_app::SheetApp& app, gui::Frame& frame);

}  // namespace tabrix_cloud
