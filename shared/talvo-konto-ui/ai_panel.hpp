#pragma once
// The AI assistant that Lumivo, Vantrel and Tabrix share. The user asks in
// the panel; the panel sends the conversation, the program's tool
// definitions and a one-line description of the open document to the
// cloud's AI endpoint; the answer either ends the exchange with a text or
// asks for tool calls, which the program executes on its document and whose
// results go back in the next request (a round). The panel owns the
// conversation; calls and results cross by value. It never talks to the
// network: the program hands it an AiBackend (session_ai_backend for a
// talvo_konto::Session).
//
// Hosting it, every frame of a document window:
//
//   panel.language = current language byte;
//   panel.poll(ctx, signed_in);
//   if (auto calls = panel.take_calls(); !calls.empty()) {
//     std::vector<ToolResult> results;
//     for (const ToolCall& c : calls) results.push_back(run_on_document(c));   // one undo step each
//     panel.continue_with_results(ctx, std::move(results), context_line());
//   }
//   // while drawing:
//   panel.title_button(ui, colors, 22);                // in the title row
//   if (panel.open && panel.availability == AiPanel::kAvailable)
//     if (auto q = panel.show(ui, colors, suggestions)) panel.ask(ctx, *q, context_line());
//
// Rounds and availability checks run on "talvo-ki-runde" and "talvo-ki"
// threads; dropping a receiver cancels (the late answer is discarded).
// Every call's name is checked against the offered tool definitions before
// it reaches the program; a question ends after a fixed number of rounds.
// Log lines go to `talvo_konto_ui::ki` and never hold the conversation.

#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/gui/context.hpp"
#include "shared/platform/channel.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"
#include "shared/talvo-konto/session.hpp"

struct ImDrawList;

namespace talvo_konto_ui {

// The assistant's backend: two calls, each safe from several threads at once
// (a check and a round may overlap). Error texts are meant for the user.
struct AiBackend {
  std::function<std::expected<bool, std::string>()> available;
  std::function<std::expected<nlohmann::json, std::string>(const nlohmann::json& round_body)> request;
};

// The session's AI endpoint as a backend. It holds the session weakly, and
// its error texts are in the session's message language.
std::shared_ptr<const AiBackend> session_ai_backend(std::weak_ptr<talvo_konto::Session> session);

struct ToolCall {
  std::string id;
  std::string name;
  nlohmann::json args;  // as received; null when the call carried none
  friend bool operator==(const ToolCall&, const ToolCall&) = default;

  // An object with a text "id" and a text "name"; anything else is none.
  static std::optional<ToolCall> from_json(const nlohmann::json& element);
  // {"args", "id", "name"}.
  nlohmann::json to_json() const;
};

struct ToolResult {
  std::string id;  // the call's id
  std::string text;
  bool failed = false;
  friend bool operator==(const ToolResult&, const ToolResult&) = default;
};

struct AiLogEntry {
  enum class Kind : std::uint8_t { Question, Answer, Step, Notice };
  Kind kind = Kind::Answer;
  std::string text;  // Step: the label and its detail
  bool ok = true;    // Step only
  friend bool operator==(const AiLogEntry&, const AiLogEntry&) = default;

  static AiLogEntry question(std::string t) { return {Kind::Question, std::move(t), true}; }
  static AiLogEntry answer(std::string t) { return {Kind::Answer, std::move(t), true}; }
  static AiLogEntry step(std::string t, bool ok) { return {Kind::Step, std::move(t), ok}; }
  static AiLogEntry notice(std::string t) { return {Kind::Notice, std::move(t), true}; }
};

// Rounds 1 to this many of a question carry the tool definitions; after the
// results of this round the model is asked to sum up.
inline constexpr std::uint32_t kRoundsWithTools = 12;
// No question runs more rounds than this; the calls of a later answer are
// dropped as by Stop (a model must not edit for ever and push the undo
// history out).
inline constexpr std::uint32_t kMaxRoundsPerQuestion = 30;
// Most bytes of one tool output sent to the model.
inline constexpr std::size_t kMaxToolOutputBytes = 24000;
// Seconds after a "no" before availability is asked again.
inline constexpr double kAvailabilityRecheck = 600;
// While a round runs, a frame this often (the working line animates).
inline constexpr double kWorkingFrameInterval = 0.12;

// The texts that go to the model (German in every interface language).
inline constexpr std::string_view kStepLimitMessage = "Genug Schritte. Fassen Sie kurz zusammen, was Sie getan haben.";
inline constexpr std::string_view kFailedPrefix = "Fehler: ";
inline constexpr std::string_view kCutMarker = " \u2026 (gek\u00FCrzt)";

inline constexpr std::string_view kAvailabilityThreadName = "talvo-ki";
inline constexpr std::string_view kRoundThreadName = "talvo-ki-runde";

class AiPanel {
 public:
  static constexpr std::uint8_t kUnchecked = 0, kChecking = 1, kAvailable = 2, kNotAvailable = 3;

  // `app`: "lumivo", "vantrel" or "tabrix"; `tools`: the tool definitions,
  // sent as they are; `language` outside 0..3 becomes German;
  // `unknown_tool`: the program's answer to a call of a tool it does not
  // have, "{}" standing for the name.
  AiPanel(std::string app, std::vector<nlohmann::json> tools, std::shared_ptr<const AiBackend> backend,
          std::uint8_t language, std::string unknown_tool = "Unbekanntes Werkzeug {}.");

  // ---- once per frame, before the program takes the calls and draws
  void poll(gui::Context& ctx, bool signed_in);
  // Moves the pending calls out (the program executes them in order).
  std::vector<ToolCall> take_calls() { return std::exchange(pending_calls, {}); }
  // The program's results (one per taken call, in order) and a fresh context line.
  void continue_with_results(gui::Context& ctx, std::vector<ToolResult> results, std::string_view kontext);
  // A new question; ignored when blank, while a round runs or calls wait.
  void ask(gui::Context& ctx, std::string_view question, std::string_view kontext);
  // Abandons the running round; its answer is discarded.
  void stop();
  // Stop, then forget the conversation.
  void new_conversation();
  // Test seam: lets tests put a fake assistant behind the panel.
  void set_backend(std::shared_ptr<const AiBackend> backend);

  // A round runs or calls wait for the program.
  bool busy() const { return round_receiver.has_value() || !pending_calls.empty(); }
  // Test seam: a question is out (calls waiting for the program aside).
  bool round_running() const { return round_receiver.has_value(); }

  // ---- drawing (ai_panel_view.cpp)
  // The panel's body in the current area; the question to pass to ask, or none.
  std::optional<std::string> show(gui::Frame& ui, const AccountColors& colors, std::span<const std::string> suggestions);
  // The "Talvo AI" toggle for a title row `height` high; nothing unless available.
  void title_button(gui::Frame& ui, const AccountColors& colors, float height);

  // ---- state (the program reads open and availability and writes language)
  std::optional<platform::Receiver<std::expected<bool, std::string>>> availability_receiver;
  std::optional<platform::Receiver<std::expected<nlohmann::json, std::string>>> round_receiver;
  std::vector<nlohmann::json> tools;
  std::vector<nlohmann::json> messages;  // the conversation, oldest first
  std::vector<AiLogEntry> log;           // what the panel shows
  std::string input;                     // the question field's text
  std::vector<ToolCall> pending_calls;
  std::string app;
  std::string unknown_tool_text;  // "{}" stands for the tool's name
  std::shared_ptr<const AiBackend> backend;
  double last_check = -std::numeric_limits<double>::infinity();  // GUI clock of the last availability answer
  std::uint32_t round_count = 0;  // rounds started for the current question
  bool signed_in = false;
  bool open = false;
  bool focus_input = false;
  std::uint8_t availability = kUnchecked;
  std::uint8_t language = 1;

  // Calls of the last answer that named no offered tool, with their place
  // among that answer's calls; they go back to the model as failed results.
  std::vector<std::pair<std::size_t, ToolResult>> refused_calls;
  std::string last_kontext;  // for a round the panel continues by itself

  // Starts one round (internal; ask and continue_with_results call it).
  void start_round(gui::Context& ctx, std::string_view kontext);

 private:
  Language lang() const { return language_from_byte(language); }
  void receive_availability(gui::Context& ctx, double now);
  void start_check(gui::Context& ctx);
  void receive_round(gui::Context& ctx);
  void take_answer(gui::Context& ctx, const nlohmann::json& answer);
};

// ---- the pieces of a round, for tests and the program's own checks

// The round body: {"app", "kontext", "messages", "sprache", "tools"}.
nlohmann::json round_body(std::string_view app, Language language, std::string_view kontext,
                          const std::vector<nlohmann::json>& messages, const std::vector<nlohmann::json>& tools);
// The tool output as sent: cut at the last character boundary at or before
// 24000 bytes with " … (gekürzt)" appended when longer.
std::string cut_tool_output(std::string_view text);
// " " and the first usable value of "cell", "range", "slide", "text",
// "command", "id" in the call's args, or empty.
std::string step_detail(const nlohmann::json& args);
// The name of a tool definition ("name"), or empty.
std::string tool_definition_name(const nlohmann::json& definition);

// The sparkle: two four-pointed stars filled (non-zero) in `color`.
void draw_sparkle(ImDrawList* dl, gui::Rect rect, gui::Color32 color);

}  // namespace talvo_konto_ui
