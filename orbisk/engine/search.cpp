/*
 * Turns one search line into a SearchQuery and tests messages against such a query. The line is
 * split into tokens, each token is lower-cased and then goes to a keyed list, a flag or a time
 * bound; what no key accepts ends up as a free word. Matching joins all parts with AND and looks
 * for terms as substrings of lower-cased message fields, so it relies on the terms being lower
 * case already. Nothing is kept between calls.
 */
#include "orbisk/engine/search.hpp"

#include "orbisk/engine/text.hpp"

namespace orbisk_engine {

namespace {

// Splits at white space outside quotes and drops the quote marks. Straight and typographic marks
// toggle the same flag, so one kind may close what another opened. `von:"Anna B" x` gives
// `von:Anna B` and `x`. An unclosed quote runs to the end of the line, and `""` alone gives no
// token.
std::vector<std::string> tokens(std::string_view line) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  for (char32_t cp : text::decode_utf8(line)) {
    if (cp == U'"' || cp == 0x201C || cp == 0x201D || cp == 0x201E) {
      quoted = !quoted;
    } else if (!quoted && text::is_white_space(cp)) {
      if (!current.empty()) out.push_back(std::move(current));
      // A moved-from string has unspecified content, so it is emptied before the next token is
      // built.
      current.clear();
    } else {
      text::append_utf8(current, cp);
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

std::size_t char_count(std::string_view s) { return text::decode_utf8(s).size(); }

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A run of 1..max digits at `pos`, as a number.
bool number(std::string_view s, std::size_t& pos, std::size_t min_digits, std::size_t max_digits, int& out) {
  std::size_t n = 0;
  int v = 0;
  while (pos + n < s.size() && s[pos + n] >= '0' && s[pos + n] <= '9') {
    // One digit too many fails the whole read instead of stopping there: "2026" with a maximum of
    // 2 is no number, not 20.
    if (n == max_digits) return false;
    v = v * 10 + (s[pos + n] - '0');
    ++n;
  }
  if (n < min_digits) return false;
  // `pos` and `out` change only on success.
  pos += n;
  out = v;
  return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

bool valid_date(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked first because it indexes kDays below.
  if (m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= (m == 2 && leap ? 29 : kDays[m - 1]);
}

}  // namespace

// Tries three forms in turn, each from position 0, and accepts one only if it uses up the whole
// value. Leftovers in y, m and d from a failed form do no harm, since a form that succeeds has
// written all three.
std::optional<LocalDate> parse_search_date(std::string_view v) {
  int y = 0, m = 0, d = 0;
  {
    std::size_t p = 0;
    if (number(v, p, 3, 4, y) && expect(v, p, '-') && number(v, p, 1, 2, m) && expect(v, p, '-') &&
        number(v, p, 1, 2, d) && p == v.size() && valid_date(y, m, d)) {
      return LocalDate{y, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(d)};
    }
  }
  {
    std::size_t p = 0;
    if (number(v, p, 1, 2, d) && expect(v, p, '.') && number(v, p, 1, 2, m) && expect(v, p, '.') &&
        number(v, p, 3, 4, y) && p == v.size() && valid_date(y, m, d)) {
      return LocalDate{y, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(d)};
    }
  }
  {
    std::size_t p = 0;
    if (number(v, p, 1, 2, d) && expect(v, p, '.') && number(v, p, 1, 2, m) && expect(v, p, '.') &&
        number(v, p, 1, 2, y) && p == v.size()) {
      // 69 becomes 2069 and 70 becomes 1970. This comes before the validity check so that the leap
      // year rule sees the full year: 29.2.24 passes as 2024.
      y += y < 70 ? 2000 : 1900;
      if (valid_date(y, m, d)) return LocalDate{y, static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(d)};
    }
  }
  return std::nullopt;
}

SearchQuery parse_search_query(std::string_view line, Zone zone) {
  SearchQuery q;
  for (auto& raw : tokens(line)) {
    std::string token = text::to_lower(raw);
    const auto colon = token.find(':');
    // Only the first colon splits. "abc", ":abc" and "abc:" stay free words, while "betreff:a:b"
    // looks for "a:b".
    if (colon == std::string::npos || colon == 0 || colon + 1 == token.size()) {
      q.words.push_back(std::move(token));
      continue;
    }
    // A view into `token`, so `token` may be moved away only after the last use of `key`.
    const std::string_view key = std::string_view(token).substr(0, colon);
    const std::string value = token.substr(colon + 1);
    bool taken = true;
    if (key == "an" || key == "to") {
      q.to.push_back(value);
    } else if (key == "von" || key == "from") {
      q.from.push_back(value);
    } else if (key == "betreff" || key == "subject") {
      q.subject.push_back(value);
    } else if (key == "kategorie" || key == "category") {
      q.categories.push_back(value);
    } else if (key == "hat" || key == "has") {
      taken = char_count(value) >= 3 && (starts_with(value, "anh") || starts_with(value, "att"));
      if (taken) q.has_attachment = true;
    } else if (key == "ist" || key == "is") {
      if ((char_count(value) >= 5 && starts_with(value, "ungel")) || value == "unread") {
        q.unread = true;
      } else if (char_count(value) >= 4 && (starts_with(value, "mark") || starts_with(value, "flag"))) {
        q.flagged = true;
      } else {
        taken = false;
      }
    } else if (key == "vor" || key == "before" || key == "nach" || key == "seit" || key == "after" ||
               key == "since") {
      // A value that gives no date, as in "vor:morgen", leaves `t` empty and the token becomes a
      // word. A second valid term for the same bound replaces the first.
      std::optional<TimeMs> t;
      if (auto d = parse_search_date(value)) t = local_date_to_ms(*d, zone);
      taken = t.has_value();
      if (taken) (key == "vor" || key == "before" ? q.before : q.after) = t;
    } else {
      taken = false;
    }
    // The word keeps its key: "foo:bar" is searched for as "foo:bar".
    if (!taken) q.words.push_back(std::move(token));
  }
  return q;
}

SearchQuery parse_search_query(std::string_view line) { return parse_search_query(line, local_zone()); }

// For such a query query_matches skips each of its checks and accepts any message.
bool query_is_empty(const SearchQuery& q) {
  return !q.before && !q.after && q.words.empty() && q.from.empty() && q.to.empty() && q.subject.empty() &&
         q.categories.empty() && !q.has_attachment && !q.unread && !q.flagged;
}

namespace {

bool person_has(const Person& p, const std::string& term) {
  return text::to_lower(p.name).find(term) != std::string::npos ||
         text::to_lower(p.address).find(term) != std::string::npos;
}

bool any_person_has(const std::vector<Person>& ps, const std::string& term) {
  for (const auto& p : ps) {
    if (person_has(p, term)) return true;
  }
  return false;
}

}  // namespace

bool query_matches(const SearchQuery& q, const Message& m) {
  const std::string subject = text::to_lower(m.subject);
  const std::string body = text::to_lower(m.text);
  // Every word must hit, but each may do so in a different field. Names of inline attachments
  // count here, unlike in the has_attachment check below.
  for (const auto& w : q.words) {
    bool hit = subject.find(w) != std::string::npos || body.find(w) != std::string::npos ||
               (m.from && person_has(*m.from, w)) || any_person_has(m.to, w) || any_person_has(m.cc, w);
    for (const auto& a : m.attachments) {
      if (!hit && text::to_lower(a.name).find(w) != std::string::npos) hit = true;
    }
    if (!hit) return false;
  }
  if (!q.from.empty()) {
    if (!m.from) return false;
    for (const auto& f : q.from) {
      if (!person_has(*m.from, f)) return false;
    }
  }
  // A recipient term may hit in To or Cc; Bcc is not looked at.
  for (const auto& t : q.to) {
    if (!any_person_has(m.to, t) && !any_person_has(m.cc, t)) return false;
  }
  for (const auto& s : q.subject) {
    if (subject.find(s) == std::string::npos) return false;
  }
  for (const auto& c : q.categories) {
    bool hit = false;
    for (const auto& mc : m.categories) {
      if (text::to_lower(mc).find(c) != std::string::npos) hit = true;
    }
    if (!hit) return false;
  }
  if (q.has_attachment) {
    bool any = false;
    for (const auto& a : m.attachments) {
      if (!a.is_inline) any = true;
    }
    if (!any) return false;
  }
  if (q.unread && m.read) return false;
  if (q.flagged && !m.flagged) return false;
  // The lower bound is inclusive and the upper one exclusive: a message dated exactly at midnight
  // on 1 March fails "vor:1.3.2026" and passes "seit:1.3.2026".
  if (q.before && !(m.date < *q.before)) return false;
  if (q.after && m.date < *q.after) return false;
  return true;
}

}  // namespace orbisk_engine
