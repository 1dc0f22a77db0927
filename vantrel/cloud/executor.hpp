#pragma once
// Carries out one tool call of the Talvo AI assistant on the open document.
// Every change is one undo step of its own and leaves a collapsed caret;
// refusals are German texts for the assistant and change nothing unless
// said otherwise.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/talvo-konto-ui/ai_panel.hpp"

#include "vantrel/cloud/host.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/editor/editor.hpp"

namespace vantrel_cloud {

struct ToolOutcome {
  std::string reply;
  // A command id the caller dispatches right after the call.
  std::optional<std::string> follow_up_command;
  bool operator==(const ToolOutcome&) const = default;
};
using ToolResultOr = std::expected<ToolOutcome, std::string>;

// "dokument_lesen" keeps its paragraph lines within this many bytes.
inline constexpr std::size_t kReadLimitBytes = 20000;
// "tabelle_einfuegen" refuses larger tables.
inline constexpr std::size_t kMaxAiTableRows = 1000;
inline constexpr std::size_t kMaxAiTableCols = 63;

// The answer to a call of a tool that is not there, "{}" standing for its name.
inline constexpr std::string_view kUnknownToolText = "Unbekanntes Werkzeug {}.";

ToolResultOr run_ai_tool(vantrel_editor::Editor& editor, std::string_view name, const nlohmann::json& args,
                         const Host& host);

// The calls of one answer in their order, as the window carries them out:
// a refusal becomes an error result; a follow-up command is dispatched right
// after its call, before the next call runs. `dispatch_command` says whether
// the window ran the command; when it refused, the call's result is the
// refusal, so the assistant does not hear "executed".
std::vector<talvo_konto_ui::ToolResult> carry_out_tool_calls(
    vantrel_editor::Editor& editor, const std::vector<talvo_konto_ui::ToolCall>& calls, const Host& host,
    const std::function<bool(std::string_view command)>& dispatch_command);

// i when i < n, else "Absatz {i} gibt es nicht (0 bis {n-1})."
std::expected<std::size_t, std::string> check_paragraph_index(std::size_t n, std::uint64_t i);

// Ids the assistant may never run (by their leading bytes).
bool ai_command_allowed(std::string_view id);
// The line "dokument_lesen" shows for body paragraph `n`.
std::string ai_paragraph_line(const vantrel_doc::Document& doc, std::size_t n, const Host& host);

vantrel_doc::Alignment parse_alignment_name(std::string_view name);
// None: no list.
std::optional<vantrel_doc::ListKind> parse_list_name(std::string_view name);
std::optional<vantrel_doc::ParagraphStyle> parse_style_name(std::string_view name, const Host& host);

}  // namespace vantrel_cloud
