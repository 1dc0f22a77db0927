/*
 * Turns text typed or pasted into the three recipient fields into entries of the draft.
 * react_to_recipient_field looks at a field's input, commits finished text itself and hands back
 * the other wishes as RecipientOutputs; apply_recipient_outputs then removes or adds entries and
 * asks for contacts. Both work on the same ComposeState, where last_query ties the suggestions to
 * the text they were asked for. Row 0 is to, 1 is cc and any other value bcc.
 */
#include "orbisk/app/recipients.hpp"

#include <algorithm>

#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace text = orbisk_engine::text;

namespace {

// Walks `text` and calls `cut(i)` at every separator outside double quotes
// and angle brackets.
template <class Cut>
void scan_separators(std::string_view s, Cut&& cut) {
  // Going byte by byte is enough, as UTF-8 has no ASCII byte inside a longer character. An
  // unclosed quote hides all later separators. A stray ">" leaves the depth at 0, since a negative
  // depth would hide them too.
  bool quoted = false;
  int angle = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (ch == '<') {
      ++angle;
    } else if (ch == '>') {
      if (angle > 0) --angle;
    } else if ((ch == ',' || ch == ';') && angle == 0) {
      cut(i);
    }
  }
}

// The text ends in a separator that really separates (not one inside a
// quoted name such as "Müller,).
bool ends_in_separator(std::string_view s) {
  if (s.empty() || (s.back() != ',' && s.back() != ';')) return false;
  bool last = false;
  scan_separators(s, [&](std::size_t i) { last = i + 1 == s.size(); });
  return last;
}

}  // namespace

std::vector<std::string> split_recipient_text(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  auto take = [&](std::size_t end) {
    std::string_view piece = text::trim(s.substr(start, end - start));
    if (!piece.empty()) out.emplace_back(piece);
    start = end + 1;
  };
  scan_separators(s, take);
  // The piece after the last separator has no cut of its own. Empty pieces are dropped, so "a,
  // ,b;" gives "a" and "b".
  take(s.size());
  return out;
}

bool lines_to_recipient_list(std::string& pasted) {
  if (pasted.find_first_of("\r\n") == std::string::npos) return false;
  std::string out;
  out.reserve(pasted.size() + pasted.size() / 8);
  bool several = false, line_has_text = false, gap = false;
  for (const char ch : pasted) {
    if (ch == '\r' || ch == '\n') {
      // Breaks and empty lines in a row count as one gap: "x\r\n\r\ny\n" becomes "x, y, ".
      gap = line_has_text || gap;
      line_has_text = false;
      continue;
    }
    const bool blank = ch == ' ' || ch == '\t';
    if (gap && !blank) {
      out += ", ";
      several = true;
      gap = false;
    }
    if (!blank) line_has_text = true;
    out += ch;
  }
  if (gap) out += ", ";  // a last line break ends the last address
  pasted = std::move(out);
  // False does not mean untouched: "\nx" becomes "x" and still answers false, as no separator was
  // put in.
  return several || gap;
}

bool same_address(std::string_view a, std::string_view b) { return platform::equal_ignoring_ascii_case(a, b); }

// A repeated address keeps the entry already there, even when the new one carries another name.
bool add_recipient(std::vector<Person>& list, Person person) {
  if (std::any_of(list.begin(), list.end(), [&](const Person& p) { return same_address(p.address, person.address); }))
    return false;
  list.push_back(std::move(person));
  return true;
}

std::vector<Person>& recipient_list(orbisk_engine::Draft& draft, std::uint8_t row) {
  return row == 0 ? draft.to : row == 1 ? draft.cc : draft.bcc;
}

std::string& recipient_input(ComposeState& compose, std::uint8_t row) {
  return row == 0 ? compose.to_input : row == 1 ? compose.cc_input : compose.bcc_input;
}

bool commit_recipient_inputs(ComposeState& c) {
  bool all = true;
  for (std::uint8_t row = 0; row < 3; ++row) {
    // The field is emptied first and gets back only the refused pieces, joined by ", ". A
    // duplicate counts as accepted: it leaves the field and does not make the result false. All
    // three rows are handled, whichever has the focus.
    std::string typed = std::exchange(recipient_input(c, row), {});
    std::string refused;
    std::vector<Person>& list = recipient_list(c.draft, row);
    for (const std::string& piece : split_recipient_text(typed)) {
      // Past the limit the rest stays typed, where the user sees it.
      std::optional<Person> person;
      if (list.size() < kMaxRecipients) person = orbisk_engine::parse_address(piece);
      if (person) {
        add_recipient(list, std::move(*person));
        continue;
      }
      all = false;
      if (!refused.empty()) refused += ", ";
      refused += piece;
    }
    recipient_input(c, row) = std::move(refused);
  }
  return all;
}

RecipientOutputs react_to_recipient_field(ComposeState& c, std::uint8_t row, const RecipientFieldInput& in) {
  RecipientOutputs out;
  const auto trimmed = [&] { return std::string(text::trim(recipient_input(c, row))); };
  std::string s = trimmed();
  if (in.text_changed) {
    out.changed = true;
    if (in.pasted_list && !s.empty()) {
      // Every address of the list becomes a recipient; what is none stays typed.
      commit_recipient_inputs(c);
    } else if (!s.empty()) {
      // Only the form with a name is taken without a separator, because its ">" marks the end; a
      // bare address may still be growing and goes out as a query.
      const bool complete_name = s.find(' ') != std::string::npos && s.back() == '>' &&
                                 orbisk_engine::parse_address(s).has_value();
      if (ends_in_separator(s) || complete_name)
        commit_recipient_inputs(c);
      else
        out.query = s;
    }
    // A commit may have emptied the field, and the key checks below must see what is left.
    s = trimmed();
  }
  if (!in.has_focus && !in.lost_focus) return out;
  c.focused_field = row;
  // The text_changed test keeps the backspace that erased the last letter from also removing a
  // recipient.
  if (in.backspace && s.empty() && recipient_input(c, row).empty() && !in.text_changed) out.remove = kLastChip;
  if (in.enter_or_tab && !s.empty()) {
    // The first suggestion is taken only while the list belongs to the text now typed; a valid
    // address wins over it.
    if (!orbisk_engine::parse_address(s) && s == c.last_query && !c.suggestions.empty()) {
      out.chosen = c.suggestions.front().person;
    } else {
      // A valid address becomes a recipient; anything else stays typed.
      commit_recipient_inputs(c);
      out.changed = true;
    }
    out.refocus = true;
  } else if (!in.enter_or_tab && in.lost_focus && !s.empty() && orbisk_engine::parse_address(s)) {
    commit_recipient_inputs(c);
    out.changed = true;
  }
  return out;
}

bool apply_recipient_outputs(ComposeState& c, std::uint8_t row, RecipientOutputs& out,
                             const std::function<void(std::string, std::uint64_t)>& submit_contacts) {
  bool changed = out.changed;
  std::vector<Person>& list = recipient_list(c.draft, row);
  if (out.remove) {
    if (*out.remove == kLastChip && !list.empty()) {
      list.pop_back();
      changed = true;
    } else if (*out.remove < list.size()) {
      list.erase(list.begin() + std::ptrdiff_t(*out.remove));
      changed = true;
    }
  }
  if (out.chosen) {
    recipient_input(c, row).clear();
    add_recipient(list, std::move(*out.chosen));
    c.suggestions.clear();
    out.refocus = true;
    changed = true;
  }
  if (out.query && *out.query != c.last_query) {
    c.last_query = *out.query;
    // The tag moves on with each new query, by 2001 for window 2, so it differs from the one sent
    // before.
    c.contacts_tag += 1000 * c.window + 1;
    if (submit_contacts) submit_contacts(c.last_query, c.contacts_tag);
  }
  return changed;
}

bool suggestions_shown(const ComposeState& c, std::uint8_t row, bool has_focus) {
  const std::string_view s = text::trim(row == 0 ? c.to_input : row == 1 ? c.cc_input : c.bcc_input);
  // Comparing with last_query hides the matches of an older text as soon as the user types on.
  return !s.empty() && c.focused_field == row && s == c.last_query && !c.suggestions.empty() && has_focus;
}

}  // namespace orbisk_app
