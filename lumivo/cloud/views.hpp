#pragma once
// What the assistant's model sees of the deck: the JSON views the two
// inspect tools return and the German context line sent with every round.
// Objects list their keys sorted; decimals are the model's f32 values
// widened to f64 (a stored 33.3 reads 33.29999923706055).

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_cloud {

// Cut lengths of the summary view and the context line.
inline constexpr std::size_t kSummaryTextChars = 160;
inline constexpr std::size_t kContextTitleChars = 60;
inline constexpr std::size_t kContextLineBytes = 2800;

// The first `n` Unicode scalar values of the text.
std::string truncate_chars(std::string_view text, std::size_t n);

// A table's rows as "A | B" lines, another shape's plain text, or "".
std::string ai_shape_text(const lumivo_model::Shape& shape);
nlohmann::json ai_shape_json(const lumivo_model::Shape& shape, bool detail);
// `index` must be below the slide count.
nlohmann::json ai_slide_json(const lumivo_edit::EditState& s, std::size_t index, bool detail);
nlohmann::json ai_document_json(const lumivo_edit::EditState& s);

// "Offen: „{}“, Design {}, {} Folien, Folie {} ist ausgewählt. " and one
// "{n}: {title}. " per slide until the text passes 2800 bytes ("…" then).
std::string ai_context_line(const lumivo_edit::EditState& s, const lumivo_edit::EditHost& host);

// Compact JSON text with sorted keys.
std::string compact_json(const nlohmann::json& value);

}  // namespace lumivo_cloud
