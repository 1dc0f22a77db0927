/*
 * Reads a pattern once from left to right by recursive descent and writes the PCRE2 text as it
 * goes. A sequence is a run of items, each read whole and then given its quantifier, and a group
 * reads its inside as a sequence one level deeper. The methods share one read position and one
 * group count, and a false from a parsing step fails the whole pattern. Literals are written as
 * hex escapes, so a character taken literally cannot act as PCRE2 syntax.
 */
#include "tabrix/kern/calc/regex_syntax.hpp"

#include <cstdint>
#include <cstdio>
#include <tuple>

namespace tabrix_kern {
namespace {

// Also the largest count a brace can hold, so {2,4294967295} means the same as {2,}.
constexpr std::uint32_t kUnbounded = 4294967295u;
// PCRE2 takes counts up to this in one quantifier; larger ones are split.
constexpr std::uint32_t kPcreMaxCount = 65535;

// White_Space as the language defines it.
constexpr const char* kSpaceItems =
    "\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}";

// The letter a becomes \x{61}; the output is plain ASCII whatever the character.
std::string hex_char(char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\x{%X}", unsigned(c));
  return buf;
}

class Parser {
 public:
  explicit Parser(const std::vector<char32_t>& p) : p_(p) {}

  std::optional<RegexTranslation> run() {
    std::string out;
    if (!alternation(out, 0)) return std::nullopt;
    if (at_ != p_.size()) return std::nullopt;  // an unmatched ")"
    return RegexTranslation{std::move(out), groups_};
  }

 private:
  bool more() const { return at_ < p_.size(); }
  // Gives 0 past the end, so looking ahead needs no bounds check. A pattern may hold a real 0, so
  // the end itself is told by more().
  char32_t peek(std::size_t ahead = 0) const { return at_ + ahead < p_.size() ? p_[at_ + ahead] : 0; }

  // Stops at a ")" without consuming it; the caller decides whether it closes a group or is
  // unmatched. Empty branches are accepted, as in "a||b" or "()".
  bool alternation(std::string& out, std::size_t depth) {
    while (more() && peek() != U')') {
      if (peek() == U'|') {
        out += '|';
        ++at_;
        continue;
      }
      // Each item is built in a string of its own, so that a quantifier wraps this item and not
      // what was written before it.
      std::string item;
      if (!atom(item, depth)) return false;
      if (!quantified(item)) return false;
      out += item;
    }
    return true;
  }

  // Needs at least one character left, which the loop in alternation has checked.
  bool atom(std::string& out, std::size_t depth) {
    char32_t c = p_[at_++];
    switch (c) {
      case U'(': {
        // The top level has depth 0, so a hundredth nested group is accepted and the next one
        // inside it is refused.
        if (depth + 1 > kRegexMaxGroupNesting) return false;
        bool capturing = true;
        // The one group prefix that is understood. After any other "(?" the "?" is read as an item
        // with nothing to repeat and fails, which is how lookaround, named groups and inline
        // options are refused.
        if (peek() == U'?' && peek(1) == U':') {
          capturing = false;
          at_ += 2;
        }
        if (capturing) ++groups_;
        out += capturing ? "(" : "(?:";
        if (!alternation(out, depth + 1)) return false;
        if (peek() != U')' || !more()) return false;
        ++at_;
        out += ')';
        return true;
      }
      case U'*':
      case U'+':
      case U'?': return false;  // nothing to repeat
      // Spelled out as a class so that only the line feed is excluded, whatever newline convention
      // PCRE2 was built with.
      case U'.': out += "[^\\n]"; return true;
      case U'^': out += "\\A"; return true;
      // In PCRE2 a plain $ also matches before a final newline; \z matches at the very end alone.
      case U'$': out += "\\z"; return true;
      case U'[': return char_class(out);
      case U'\\': {
        if (!more()) return false;
        char32_t e = p_[at_++];
        switch (e) {
          case U'd': out += "[0-9]"; return true;
          case U'D': out += "[^0-9]"; return true;
          case U'w': out += "\\w"; return true;
          case U'W': out += "\\W"; return true;
          case U's': out += std::string("[") + kSpaceItems + "]"; return true;
          case U'S': out += std::string("[^") + kSpaceItems + "]"; return true;
          case U'b': out += "\\b"; return true;
          case U'B': out += "\\B"; return true;
          case U'n': out += hex_char(U'\n'); return true;
          case U'r': out += hex_char(U'\r'); return true;
          case U't': out += hex_char(U'\t'); return true;
          // Any other escaped character stands for itself: "\." is a dot and "\1" the digit 1, not
          // a back-reference.
          default: out += hex_char(e); return true;
        }
      }
      default: out += hex_char(c); return true;
    }
  }

  // One class item: a literal character, or a shorthand test (d, w, s).
  struct ClassItem {
    char32_t literal = 0;
    char shorthand = 0;
  };

  // Needs a character left. The negated shorthands and the word boundary tests are refused inside
  // a class.
  bool class_item(ClassItem& item) {
    char32_t c = p_[at_++];
    if (c != U'\\') {
      item.literal = c;
      return true;
    }
    if (!more()) return false;
    char32_t e = p_[at_++];
    switch (e) {
      case U'd':
      case U'w':
      case U's': item.shorthand = char(e); return true;
      case U'D':
      case U'W':
      case U'S':
      case U'b':
      case U'B': return false;
      case U'n': item.literal = U'\n'; return true;
      case U'r': item.literal = U'\r'; return true;
      case U't': item.literal = U'\t'; return true;
      default: item.literal = e; return true;
    }
  }

  bool char_class(std::string& out) {
    out += '[';
    if (peek() == U'^' && more()) {
      out += '^';
      ++at_;
    }
    bool first = true;
    for (;;) {
      if (!more()) return false;
      // A "]" in first place, also after "^", is a literal: "[]a]" matches "]" or "a".
      if (peek() == U']' && !first) {
        ++at_;
        break;
      }
      first = false;
      ClassItem item;
      if (!class_item(item)) return false;
      if (item.shorthand) {
        // Written without brackets, since the text lands inside the class already open. A
        // shorthand cannot start a range, so in "[\d-z]" the hyphen is read next as a literal.
        out += item.shorthand == 'd' ? "0-9" : item.shorthand == 'w' ? "\\w" : kSpaceItems;
        continue;
      }
      // A hyphen right before the closing "]" is a literal, as in "[a-]".
      if (peek() == U'-' && at_ + 1 < p_.size() && peek(1) != U']') {
        ++at_;
        ClassItem high;
        // Refuses a shorthand as the upper end, and a reversed range such as "[z-a]".
        if (!class_item(high) || high.shorthand || high.literal < item.literal) return false;
        out += hex_char(item.literal) + "-" + hex_char(high.literal);
        continue;
      }
      out += hex_char(item.literal);
    }
    out += ']';
    return true;
  }

  // A count of a brace quantifier: an unsigned 32-bit decimal, "+" allowed.
  static std::optional<std::uint32_t> count(const std::u32string& s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == U'+') ++i;
    if (i == s.size()) return std::nullopt;
    std::uint64_t n = 0;
    for (; i < s.size(); ++i) {
      if (s[i] < U'0' || s[i] > U'9') return std::nullopt;
      n = n * 10 + (s[i] - U'0');
      // Tested after every digit, so the 64-bit sum cannot overflow however long the number is.
      if (n > 0xFFFFFFFFull) return std::nullopt;
    }
    return std::uint32_t(n);
  }

  // A brace quantifier at the current position, consumed when it is one.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> brace() {
    // The position moves only on success. "{3}" gives 3 and 3, "{3,}" gives 3 and unbounded;
    // "{,3}" has no lower count and is no quantifier, so "a{,3}" matches those very characters.
    std::size_t close = at_ + 1;
    while (close < p_.size() && p_[close] != U'}') ++close;
    if (close >= p_.size()) return std::nullopt;
    std::u32string inside(p_.begin() + std::ptrdiff_t(at_ + 1), p_.begin() + std::ptrdiff_t(close));
    auto comma = inside.find(U',');
    std::optional<std::uint32_t> lo, hi;
    if (comma == std::u32string::npos) {
      lo = hi = count(inside);
    } else {
      lo = count(inside.substr(0, comma));
      auto rest = inside.substr(comma + 1);
      hi = rest.empty() ? std::optional<std::uint32_t>(kUnbounded) : count(rest);
    }
    if (!lo || !hi) return std::nullopt;
    at_ = close + 1;
    return std::pair{*lo, *hi};
  }

  // Rewrites the item in place with its repetition and leaves it alone when no quantifier follows.
  // False means a quantifier that cannot be honoured, such as {3,2}.
  bool quantified(std::string& item) {
    if (!more()) return true;
    std::uint32_t lo = 0, hi = 0;
    switch (peek()) {
      case U'*': lo = 0, hi = kUnbounded, ++at_; break;
      case U'+': lo = 1, hi = kUnbounded, ++at_; break;
      case U'?': lo = 0, hi = 1, ++at_; break;
      case U'{': {
        auto b = brace();
        if (!b) return true;  // read as a literal by the next item
        std::tie(lo, hi) = *b;
        break;
      }
      default: return true;
    }
    if (hi < lo) return false;
    bool lazy = false;
    if (peek() == U'?' && more()) {
      lazy = true;
      ++at_;
    } else if (peek() == U'+' && more()) {
      ++at_;  // accepted, and the quantifier stays greedy
    }
    // Assertions cannot carry a quantifier in PCRE2; a group around them can.
    if (item == "\\A" || item == "\\z" || item == "\\b" || item == "\\B") item = "(?:" + item + ")";
    // PCRE2 copies a repeated group once per repetition; counts this large
    // cannot be compiled.
    if (item.starts_with("(") && (lo > kPcreMaxCount || (hi != kUnbounded && hi > kPcreMaxCount))) return false;
    item = repeat(item, lo, hi, lazy);
    return true;
  }

  // PCRE2 caps a count at 65535, so larger counts become a sequence of
  // repeats. A repeated group is copied by PCRE2 per repetition: counts too
  // large to compile make the pattern fail.
  static std::string repeat(const std::string& item, std::uint32_t lo, std::uint32_t hi, bool lazy) {
    const std::string q = lazy ? "?" : "";
    std::string out;
    // For a minimum of 70000 without an upper bound, item a becomes a{65535}a{4465,}.
    std::uint32_t rest = lo;
    while (rest > kPcreMaxCount) {
      out += item + "{" + std::to_string(kPcreMaxCount) + "}";
      rest -= kPcreMaxCount;
    }
    // Has to come before the subtraction below, which would take the unbounded mark for a real
    // count.
    if (hi == kUnbounded) return out + item + "{" + std::to_string(rest) + ",}" + q;
    std::uint32_t extra = hi - lo;
    // rest is at most 65535 here, so the subtraction cannot wrap, while rest + extra could. {3,5}
    // has rest 3 and extra 2 and comes out as {3,5} again.
    if (extra <= kPcreMaxCount - rest) return out + item + "{" + std::to_string(rest) + "," + std::to_string(rest + extra) + "}" + q;
    // The required part is split from the optional one: {3,70000} becomes a{3}a{0,65535}a{0,4462}.
    // Fixed counts take no lazy mark, as they leave no choice.
    out += item + "{" + std::to_string(rest) + "}";
    while (extra > kPcreMaxCount) {
      out += item + "{0," + std::to_string(kPcreMaxCount) + "}" + q;
      extra -= kPcreMaxCount;
    }
    return out + item + "{0," + std::to_string(extra) + "}" + q;
  }

  // Borrowed, not copied: the pattern must outlive the parser.
  const std::vector<char32_t>& p_;
  std::size_t at_ = 0;
  std::size_t groups_ = 0;
};

}  // namespace

std::optional<RegexTranslation> translate_regex(const std::vector<char32_t>& pattern) {
  return Parser(pattern).run();
}

}  // namespace tabrix_kern
