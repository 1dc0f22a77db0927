#pragma once
// Three small services: the accessibility check (slides without a title or
// with a repeated one, objects without alternative text, text with too
// little contrast), the normalising of a typed link, and the UTC time stamp
// of document properties, comments and date fields.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

class EditHost;

// One line of the check's result.
struct AccessibilityIssue {
  std::uint8_t kind = 0;         // 0 a slide, 1 a shape
  std::uint64_t shape_id = 0;    // shape issues only
  std::uint64_t slide = 0;       // index in the deck
  std::string message;           // translated and filled
  friend bool operator==(const AccessibilityIssue&, const AccessibilityIssue&) = default;
};

// Slide by slide: the title issue, then for each top-level shape its
// alternative-text issue and its contrast issue (ratio below 3:1).
std::vector<AccessibilityIssue> accessibility_issues(const lumivo_model::Deck& deck, const EditHost& host);

// Trimmed; kept as typed with a scheme ("://"), "mailto:", "tel:" or "#";
// "mailto:" before an address with "@" and neither "/" nor a space; else
// "https://" before it. Only what opens a link decides which schemes open.
std::string normalize_link(std::string_view text);

// "YYYY-MM-DDTHH:MM:SSZ" of the current UTC time (the system clock).
std::string utc_timestamp_now();
// The same for seconds since 1970; earlier times give 1970-01-01T00:00:00Z.
std::string utc_timestamp_at(std::int64_t unix_seconds);

}  // namespace lumivo_edit
