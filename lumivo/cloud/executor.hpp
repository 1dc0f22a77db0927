#pragma once
// Runs the assistant's tool calls on the open deck: reads the JSON
// arguments, finds the slide and shape they name, changes the deck with one
// undo step per change and answers with a short German text, or an error
// text when nothing changed. Never asks the user anything.
//
// Argument kinds are kept as sent: a slide number or shape id must be a
// non-negative JSON integer (2.0 is no slide number). Numbers that are not
// finite as f32 are refused; positions, sizes and font sizes are clamped so
// that no later conversion to file units overflows.
//
// The deck-level tools live here, the shape tools in shape_tools.cpp.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lumivo/cloud/host.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_cloud {

using ToolOutcome = std::expected<std::string, std::string>;

// The answer to a call of a tool that is not there, "{}" standing for its name.
inline constexpr std::string_view kUnknownToolText = "Unbekanntes Werkzeug {}";

// One tool call; the reply or the error text.
ToolOutcome ai_execute_tool(CloudHost& host, std::string_view name, const nlohmann::json& args);

// ---- argument readers

// 0-based index, or "slide fehlt" / "Folie {} gibt es nicht (1 bis {})".
std::expected<std::size_t, std::string> slide_index_arg(const nlohmann::json& args, std::size_t slide_count);
std::expected<std::uint64_t, std::string> shape_id_arg(const nlohmann::json& args);
// Any JSON number as f32; none for anything else.
std::optional<float> number_arg(const nlohmann::json& args, std::string_view key);
// The same, refusing a number that is not finite as f32.
std::expected<std::optional<float>, std::string> finite_number_arg(const nlohmann::json& args, std::string_view key);
std::optional<lumivo_model::Color> ai_color(const nlohmann::json& value);
std::optional<lumivo_model::Color> ai_color_arg(const nlohmann::json& args, std::string_view key);

std::optional<std::uint64_t> placeholder_shape_id(const lumivo_model::Slide& slide, std::string_view role);
bool is_line_preset(std::string_view preset);
std::uint64_t clamp_position(std::uint64_t p, std::uint64_t n);
void set_body_text(lumivo_model::TextBody& body, std::string_view text);

// Bounds of what the model may ask for, in points.
inline constexpr float kMaxCoordinate = 50000;
inline constexpr float kMaxFontSize = 4000;
inline constexpr float kMinFontSize = 1;
float clamp_coordinate(float v);
float clamp_extent(float v);
float clamp_font_size(float v);

// ---- edits: each clears the coalescing key and takes exactly one undo step
// before it changes the deck.

struct NewSlideContent {
  std::optional<std::string> title;
  std::optional<std::vector<std::string>> body;
  std::optional<std::string> notes;
};
std::size_t ai_add_slide(lumivo_edit::EditState& s, std::uint64_t layout_id, std::size_t index,
                         const NewSlideContent& content);
void ai_delete_slide(lumivo_edit::EditState& s, std::size_t index);
void ai_move_slide(lumivo_edit::EditState& s, std::size_t from, std::size_t to);
void ai_set_notes(lumivo_edit::EditState& s, std::size_t index, std::string notes);
// `index` none: every slide.
void ai_set_transition(lumivo_edit::EditState& s, std::optional<std::size_t> index, lumivo_model::TransitionKind kind,
                       std::optional<float> duration);
void ai_set_background(lumivo_edit::EditState& s, std::optional<std::size_t> index, lumivo_model::Color color);

// ---- the shape tools (shape_tools.cpp)
ToolOutcome tool_set_text(CloudHost& host, const nlohmann::json& args);
ToolOutcome tool_add_text_box(CloudHost& host, const nlohmann::json& args);
ToolOutcome tool_add_shape(CloudHost& host, const nlohmann::json& args);
ToolOutcome tool_update_shape(CloudHost& host, const nlohmann::json& args);
ToolOutcome tool_format_text(CloudHost& host, const nlohmann::json& args);
ToolOutcome tool_delete_shape(CloudHost& host, const nlohmann::json& args);
ToolOutcome tool_insert_table(CloudHost& host, const nlohmann::json& args);
ToolOutcome tool_insert_chart(CloudHost& host, const nlohmann::json& args);
ToolOutcome tool_add_animation(CloudHost& host, const nlohmann::json& args);

}  // namespace lumivo_cloud
