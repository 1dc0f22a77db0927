/*
 * Connects the assistant panel with the deck. A question typed in the side panel is sent with a
 * line describing the current deck. Answers are collected by the pump, which runs the tool calls
 * they hold through the executor and hands the results back to the panel with a newly built line.
 * Both paths read the deck through the same CloudHost, so that line reflects edits made by earlier
 * calls.
 */
#include "lumivo/cloud/assistant.hpp"

#include <optional>

#include "lumivo/cloud/executor.hpp"
#include "lumivo/cloud/views.hpp"
#include "shared/gui/panels.hpp"

namespace lumivo_cloud {

using talvo_konto_ui::AccountColors;
using talvo_konto_ui::ToolCall;
using talvo_konto_ui::ToolResult;

AccountColors ai_account_colors(bool dark) {
  if (dark)
    return {{{{0xF0, 0x9A, 0x40, 255}, {0x1D, 0x14, 0x08, 255}, {0xF0, 0x9A, 0x40, 255}, {0xF2, 0xF2, 0xF4, 255},
              {0xA1, 0xA1, 0xA8, 255}, {0x3A, 0x3A, 0x3E, 255}, {0x38, 0x38, 0x3C, 255}, {0x32, 0x32, 0x36, 255},
              {0xFF, 0x8A, 0x80, 255}}}};
  return {{{{0xD9, 0x82, 0x2B, 255}, {0xFF, 0xFF, 0xFF, 255}, {0xC8, 0x6E, 0x14, 255}, {0x1D, 0x1D, 0x1F, 255},
            {0x6E, 0x6E, 0x73, 255}, {0xDA, 0xDA, 0xDE, 255}, {0xE8, 0xE8, 0xEC, 255}, {0xFF, 0xFF, 0xFF, 255},
            {0xC4, 0x2B, 0x1C, 255}}}};
}

gui::Color32 ai_panel_fill(bool dark) { return dark ? gui::Color32{0x24, 0x24, 0x27, 255} : gui::Color32{0xF7, 0xF7, 0xF8, 255}; }

std::array<std::string, 3> ai_suggestions(std::uint8_t language) {
  // English, German, Turkish, Polish: the window's language bytes.
  static constexpr std::string_view kTexts[4][3] = {
      {"Create three slides on our quarterly results", "Add a title slide with today's date",
       "Make the text on this slide shorter and clearer"},
      {"Drei Folien zu unserem Quartalsergebnis anlegen", "Eine Titelfolie mit dem heutigen Datum hinzufügen",
       "Den Text dieser Folie kürzer und klarer formulieren"},
      {"Üç aylık sonuçlarımız hakkında üç slayt oluştur", "Bugünün tarihiyle bir başlık slaytı ekle",
       "Bu slayttaki metni kısalt ve netleştir"},
      {"Utwórz trzy slajdy o naszych wynikach kwartalnych", "Dodaj slajd tytułowy z dzisiejszą datą",
       "Skróć i uprość tekst tego slajdu"},
  };
  // An unknown language byte falls back to row 1, so 7 gives the German texts and the index stays
  // inside the table.
  const auto& row = kTexts[language > 3 ? 1 : language];
  return {std::string(row[0]), std::string(row[1]), std::string(row[2])};
}

std::vector<ToolResult> run_tool_calls(CloudHost& host, const std::vector<ToolCall>& calls) {
  std::vector<ToolResult> results;
  results.reserve(calls.size());
  for (const ToolCall& call : calls) {
    // A failed call does not stop the loop. Its error text becomes the result and the last field
    // marks it as failed, so each call id gets an answer and later calls still run.
    ToolOutcome out = ai_execute_tool(host, call.name, call.args);
    results.push_back(ToolResult{call.id, out ? *out : out.error(), !out.has_value()});
  }
  return results;
}

void pump_ai_assistant(CloudHost& host, talvo_konto_ui::AiPanel& panel, gui::Context& ctx, bool signed_in) {
  // Polling comes first so that calls arriving in this frame can be taken and run at once.
  panel.poll(ctx, signed_in);
  std::vector<ToolCall> calls = panel.take_calls();
  if (calls.empty()) return;
  std::vector<ToolResult> results = run_tool_calls(host, calls);
  // After every call, so the line describes the deck as the calls left it.
  const std::string line = ai_context_line(host.edit_state(), host.edit_host());
  panel.continue_with_results(ctx, std::move(results), line);
}

bool ai_side_panel(CloudHost& host, talvo_konto_ui::AiPanel& panel, gui::Frame& frame, bool has_session,
                   std::uint8_t language, bool dark) {
  if (!has_session || !panel.open || panel.availability != talvo_konto_ui::AiPanel::kAvailable) return false;
  panel.language = language;
  // Filled inside the panel's callback but sent only after the panel is drawn; the context line is
  // therefore built only when there is a question.
  std::optional<std::string> question;
  const AccountColors colors = ai_account_colors(dark);
  gui::Panel::right(kAiPanelId)
      .resizable(true)
      .default_size(kAiPanelWidth)
      .size_range(kAiPanelMinWidth, 1e9f)
      .fill(ai_panel_fill(dark))
      .inner_margin(gui::Margin::same(12))
      .show(frame, [&](const gui::Rect&) {
        const auto texts = ai_suggestions(language);
        question = panel.show(frame, colors, texts);
      });
  if (question) panel.ask(frame.context(), *question, ai_context_line(host.edit_state(), host.edit_host()));
  return true;
}

}  // namespace lumivo_cloud
