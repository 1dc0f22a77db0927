#pragma once
// The search line: free words and keyed terms ("von:anna", "vor:1.3.2026",
// "ist:ungelesen"), German and English keys alike, and the matching of a
// parsed query against a message (used by the demo service).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/engine/model.hpp"
#include "orbisk/engine/recur.hpp"

namespace orbisk_engine {

struct SearchQuery {
  std::optional<TimeMs> before;  // "vor", "before"
  std::optional<TimeMs> after;   // "nach", "seit", "after", "since"
  std::vector<std::string> words;
  std::vector<std::string> from;
  std::vector<std::string> to;
  std::vector<std::string> subject;
  std::vector<std::string> categories;
  bool has_attachment = false;
  bool unread = false;
  bool flagged = false;
  bool operator==(const SearchQuery&) const = default;
};

// Never fails: whatever is not understood becomes a free word. All texts come
// out lower-cased; dates become local midnight in `zone`.
SearchQuery parse_search_query(std::string_view text, Zone zone);
SearchQuery parse_search_query(std::string_view text);

// A date value of a search term: "%Y-%m-%d", "%d.%m.%Y" or "%d.%m.%y".
std::optional<LocalDate> parse_search_date(std::string_view value);

// True when no term, flag or time bound is set.
bool query_is_empty(const SearchQuery& q);

// True when the message satisfies every part of the query.
bool query_matches(const SearchQuery& q, const Message& m);

}  // namespace orbisk_engine
