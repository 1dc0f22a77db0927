/*
 * Connects the shared assistant panel to one spreadsheet window. The panel is built on first
 * request and kept in the window's app object, so the pump, the side panel and the toolbar toggle
 * all act on the same instance. A question asked in the side panel goes out with a summary of the
 * workbook. Tool calls that come back are collected by the per-frame pump, run on the workbook and
 * answered.
 */
#include "tabrix/cloud/assistant.hpp"

#include <memory>

#include <imgui.h>

#include "tabrix/app/style.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/cloud/tool_executor.hpp"
#include "tabrix/cloud/tool_schema.hpp"
#include "tabrix/cloud/workbook_context.hpp"

namespace tabrix_cloud {

using talvo_konto_ui::AiPanel;

namespace {

// The panel lives behind a shared pointer: the slot is a std::any, which
// needs a copyable value.
using PanelHolder = std::shared_ptr<AiPanel>;

std::uint8_t panel_language() { return static_cast<std::uint8_t>(tabrix_app::ui_language()); }

talvo_konto_ui::AccountColors colours(gui::Context& ctx) {
  return tabrix_app::theme_is_dark(tabrix_app::theme_preference(ctx)) ? talvo_konto_ui::AccountColors::dark()
                                                                       : talvo_konto_ui::AccountColors::light();
}

}  // namespace

tabrix_app::ColumnFit ai_column_fit(tabrix_app::SheetApp& app, gui::Context& ctx) {
  if (!app.painters || !app.painters->column_fit_width) return {};
  // The function keeps references to the app and the context, so it must not outlive either. The
  // pump makes a new one for each batch of calls and drops it when the batch is done.
  return [&app, &ctx](std::size_t sheet, std::uint32_t col) { return app.painters->column_fit_width(app, ctx, sheet, col); };
}

AiPanel& sheet_ai_panel(tabrix_app::SheetApp& app) {
  // The pointer form of any_cast gives null for an empty slot instead of throwing, so the first
  // call falls through to building the panel.
  if (auto* held = std::any_cast<PanelHolder>(&app.ai_panel); held && *held) return **held;
  std::shared_ptr<const talvo_konto_ui::AiBackend> backend;
  // Without a session the backend stays null. It is passed in only here, and the panel is kept
  // afterwards, so the session has to be in place before the first call.
  if (app.cloud && app.cloud->session) backend = talvo_konto_ui::session_ai_backend(app.cloud->session);
  auto panel = std::make_shared<AiPanel>("tabrix", ai_tool_schema(), std::move(backend), panel_language(),
                                         std::string(kUnknownToolText));
  app.ai_panel = panel;
  return *panel;
}

void pump_ai_assistant(tabrix_app::SheetApp& app, gui::Context& ctx, bool signed_in) {
  AiPanel& panel = sheet_ai_panel(app);
  // Set again in each pump, so that a change of the interface language reaches a panel that
  // already exists.
  panel.language = panel_language();
  panel.poll(ctx, signed_in);
  std::vector<talvo_konto_ui::ToolCall> calls = panel.take_calls();
  if (calls.empty()) return;
  const tabrix_app::ColumnFit fit = ai_column_fit(app, ctx);
  std::vector<talvo_konto_ui::ToolResult> results;
  results.reserve(calls.size());
  // One result per call, in the order of the calls. They run one after another on the same
  // workbook, and the summary sent with the results is built after the last one, so it describes
  // the edited state.
  for (const auto& call : calls) results.push_back(run_tool_in_german(app, call, fit));
  panel.continue_with_results(ctx, std::move(results), ai_workbook_context(app));
}

std::vector<std::string> sheet_ai_prompt_suggestions() {
  return {std::string(tabrix_app::translate_ui("Unter die markierten Zahlen eine Summe setzen")),
          std::string(tabrix_app::translate_ui("Aus der Tabelle ein Säulendiagramm machen")),
          std::string(tabrix_app::translate_ui("Eine Umsatzübersicht für 12 Monate anlegen"))};
}

bool ai_panel_open(tabrix_app::SheetApp& app) {
  const AiPanel& panel = sheet_ai_panel(app);
  return panel.open && panel.availability == AiPanel::kAvailable;
}

void ai_side_panel_body(tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect&) {
  AiPanel& panel = sheet_ai_panel(app);
  const std::vector<std::string> suggestions = sheet_ai_prompt_suggestions();
  if (auto question = panel.show(frame, colours(frame.context()), suggestions))
    panel.ask(frame.context(), *question, ai_workbook_context(app));
}

void ai_toolbar_button(tabrix_app::SheetApp& app, gui::Frame& frame) {
  // The toolbar hands over its right end: the toggle ends there, at the
  // width it had in the previous frame.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID("talvo-ki-knopf-breite");
  const ImVec2 end = ImGui::GetCursorScreenPos();
  // With the right end at 800 and a stored width of 90 the button starts at 710. Nothing is stored
  // before the first frame, so the width counts as 0 there and the button starts at the end
  // itself.
  ImGui::SetCursorScreenPos(ImVec2(end.x - storage->GetFloat(key, 0), end.y));
  sheet_ai_panel(app).title_button(frame, colours(frame.context()), 24);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  storage->SetFloat(key, max.x - min.x);
  frame.add_hit_region({{min.x, min.y}, {max.x, max.y}}, gui::HitRegion::Normal);  // not part of the drag area
}

}  // namespace tabrix_cloud
