/*
 * Ties the assistant panel to the document app. Questions go out with a context line about the
 * document, and the pump carries out the tool calls that come back, then hands their results to
 * the panel so the exchange continues. The functions that use the panel check `app.ai` first, so
 * an app without one simply has no assistant.
 */
#include "vantrel/app/assistant.hpp"

#include "vantrel/app/texts.hpp"
#include "vantrel/cloud/context.hpp"
#include "vantrel/cloud/executor.hpp"
#include "vantrel/cloud/tools.hpp"

namespace vantrel_app {

namespace tk = talvo_konto_ui;

std::shared_ptr<tk::AiPanel> make_ai_panel(const CloudState& cloud, std::uint8_t language) {
  auto backend = cloud.ai_backend();
  if (!backend) return nullptr;
  return std::make_shared<tk::AiPanel>("vantrel", vantrel_cloud::text_ai_tool_definitions(), std::move(backend),
                                       language, std::string(vantrel_cloud::kUnknownToolText));
}

// The page count is at least 1: no layout yet and a layout of 0 pages both give 1.
std::string ai_context(const DocApp& app) {
  const std::size_t pages = app.layout_cache.pages ? std::max<std::size_t>(app.layout_cache.pages->page_count, 1) : 1;
  return vantrel_cloud::ai_context_line(app.editor, pages);
}

void pump_ai_assistant(DocApp& app, gui::Context& ctx) {
  if (!app.ai || !app.ai_host) return;
  tk::AiPanel& panel = *app.ai;
  panel.language = effective_language();
  panel.poll(ctx, app.signed_in());
  std::vector<tk::ToolCall> calls = panel.take_calls();
  if (calls.empty()) return;
  // A command goes through the shell's own filter as well: the executor
  // only names it, the window decides what runs.
  auto results = vantrel_cloud::carry_out_tool_calls(app.editor, calls, *app.ai_host, [&](std::string_view id) {
    // A new document is the executor's own command, made from its tool.
    if (id.starts_with(kAiNewDocument)) {
      // Matched by prefix, so an id with more text after it lands here too; true is returned
      // whatever the dispatch does.
      dispatch_command(app, ctx, id);
      return true;
    }
    return run_assistant_command(app, ctx, id);
  });
  // The context is built after the calls have run, so it describes the document as they left it.
  panel.continue_with_results(ctx, std::move(results), ai_context(app));
  ctx.request_repaint();
}

// `open` alone is not enough: a panel left open stays hidden while the assistant is unavailable.
bool ai_panel_shown(const DocApp& app) {
  return app.ai && app.ai->open && app.ai->availability == tk::AiPanel::kAvailable;
}

std::array<std::string, 4> ai_suggestions() {
  return {std::string(tr("Summarize this document")), std::string(tr("Write a letter to …")),
          std::string(tr("Create a table of contents")), std::string(tr("Check the spelling and wording"))};
}

void ai_panel_body(gui::Frame& frame, DocApp& app, const FramePalette& pal) {
  if (!app.ai) return;
  const auto suggestions = ai_suggestions();
  if (auto question = app.ai->show(frame, account_colors(pal), suggestions))
    app.ai->ask(frame.context(), *question, ai_context(app));
}

void open_ai_panel(DocApp& app) {
  if (!app.ai || app.ai->availability != tk::AiPanel::kAvailable) return;
  app.ai->open = true;
  app.ai->focus_input = true;
}

}  // namespace vantrel_app
