// REGEXEXTRACT and REGEXREPLACE: searches of a text with a pattern of the
// language in calc/regex_syntax, matched by PCRE2 under its limits. A search
// that a limit stopped gives #CALC!, never "no match".

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/regex.hpp"
#include "tabrix/kern/calc/wildcard.hpp"
#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {
namespace {

// 0 case-sensitive, 1 case-insensitive; absent or empty 0.
std::expected<bool, ErrorCode> case_flag(std::span<const Value> v, std::size_t i) {
  if (i >= v.size() || v[i].is_empty()) return false;
  auto n = read_number(v[i]);
  if (!n) return std::unexpected(n.error());
  std::int64_t flag = to_int64(*n);
  // Other numbers are an error: 2 is not taken as true.
  if (flag != 0 && flag != 1) return std::unexpected(ErrorCode::Value);
  return flag == 1;
}

// The inputs of one call, ready to search. Match positions index the decoded characters, not UTF-8
// bytes. The regex is copied out of the cache entry, so a later clearing of the cache does not
// destroy it.
struct Prepared {
  std::vector<char32_t> text;
  CompiledRegex regex;
  bool ignore_case = false;
};

// Errors come out in a fixed order: text, pattern, syntax of the pattern, then the case flag. The
// flag's position is a parameter because the two functions keep it in different places, 3 and 4.
std::expected<Prepared, ErrorCode> prepare(const Value& text, const Value& pattern, std::span<const Value> v,
                                           std::size_t case_index) {
  auto t = text_arg(text);
  if (!t) return std::unexpected(t.error());
  auto p = text_arg(pattern);
  if (!p) return std::unexpected(p.error());
  // A pattern filled down a column is read once per thread; the programs
  // are not shared between threads.
  thread_local std::unordered_map<std::string, std::optional<CompiledRegex>> cache;
  auto it = cache.find(std::string(p->view()));
  if (it == cache.end()) {
    // The whole cache is dropped at 256 patterns, which bounds it without tracking use. It happens
    // before the insertion, so the iterator taken there stays valid.
    if (cache.size() >= 256) cache.clear();
    std::vector<char32_t> pattern_chars = decode_chars(p->view());
    auto compiled = regex_compile(pattern_chars);
    // Stays empty for a pattern that does not compile. The empty entry is cached as well, so a bad
    // pattern is not compiled again for the next cell.
    std::optional<CompiledRegex> entry;
    // The compiler reports where it stopped; anything left unread makes the pattern invalid.
    if (compiled && compiled->stop == pattern_chars.size()) entry = std::move(compiled->regex);
    it = cache.emplace(std::string(p->view()), std::move(entry)).first;
  }
  if (!it->second) return std::unexpected(ErrorCode::Value);
  auto flag = case_flag(v, case_index);
  if (!flag) return std::unexpected(flag.error());
  return Prepared{decode_chars(t->view()), *it->second, *flag};
}

// Every match from the left, each search going on after the previous match
// (one past it when it was empty).
std::expected<std::vector<RegexSpans>, ErrorCode> all_matches(const Prepared& p) {
  const RegexSubject subject = regex_subject(p.text);
  std::vector<RegexSpans> found;
  // The end position itself is searched, since an empty match can sit there: a* on "b" matches at
  // 0 and again at 1.
  for (std::size_t at = 0; at <= p.text.size();) {
    auto spans = regex_search(p.regex, subject, at, p.ignore_case);
    // An error discards the matches found so far, so a partial list is not mistaken for the full
    // one.
    if (!spans) return std::unexpected(spans.error());
    if (!*spans) break;
    // Copied out before the spans are moved away, because the next start position depends on it.
    const RegexSpan whole = *(**spans)[0];
    found.push_back(std::move(**spans));
    at = whole.end > whole.start ? whole.end : whole.start + 1;
  }
  return found;
}


// Takes the half-open range from, to as UTF-8, cut off at the end of the text.
std::string chars_text(const std::vector<char32_t>& text, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < text.size(); ++i) append_utf8(out, text[i]);
  return out;
}

Operand fn_regexextract(EvalContext& ctx, std::span<const Node> args) {
  std::int64_t mode = 0;
  // An omitted mode counts as 0. The mode is read once for the whole call, ahead of the choice
  // between lifting and returning an array.
  if (args.size() > 2 && args[2].kind() != NodeKind::Missing) {
    auto n = eval_number(ctx, args[2]);
    if (!n) return error_operand(n.error());
    mode = to_int64(*n);
  }
  if (mode == 0) return lift_values(ctx, args, [](std::span<const Value> v) { return regexextract_kernel(v); });
  if (mode != 1 && mode != 2) return error_operand(ErrorCode::Value);
  std::vector<Value> values;
  // Modes 1 and 2 return an array themselves, so the arguments are reduced to single values
  // instead of being lifted.
  for (const Node& arg : args) values.push_back(to_scalar(ctx, evaluate(ctx, arg)));
  auto prepared = prepare(values[0], values[1], values, 3);
  if (!prepared) return error_operand(prepared.error());
  if (mode == 2) {
    const RegexSubject subject = regex_subject(prepared->text);
    auto spans = regex_search(prepared->regex, subject, 0, prepared->ignore_case);
    if (!spans) return error_operand(spans.error());
    if (!*spans) return error_operand(ErrorCode::NA);
    std::vector<Value> found;
    const RegexSpans& s = **spans;
    // Span 0 is the whole match and the captures follow it. Without groups the row holds the whole
    // match; with groups it holds just the captures of the first match.
    if (s.size() == 1) found.push_back(regex_capture_text(prepared->text, s[0]));
    for (std::size_t g = 1; g < s.size(); ++g) found.push_back(regex_capture_text(prepared->text, s[g]));
    // Read before the move: arguments of one call have no fixed order, so the vector might already
    // be emptied when its size is taken.
    auto count = std::uint32_t(found.size());
    return ValueArray::make(1, count, std::move(found));
  }
  auto matches = all_matches(*prepared);
  if (!matches) return error_operand(matches.error());
  if (matches->empty()) return error_operand(ErrorCode::NA);
  std::vector<Value> found;
  // Mode 1 gives one row per match, in text order, and leaves the captures out.
  for (const RegexSpans& s : *matches) found.push_back(regex_capture_text(prepared->text, s[0]));
  auto count = std::uint32_t(found.size());
  return ValueArray::make(count, 1, std::move(found));
}

// "$$" is one "$", "$d" capture d (one digit; nothing when absent), any
// other "$" itself.
void expand_replacement(const std::vector<char32_t>& replacement, const std::vector<char32_t>& text,
                        const RegexSpans& spans, std::string& out) {
  // With "ab" as capture 1, "$1-$$" gives "ab-$". Just one digit is read, so "$12" is capture 1
  // followed by "2", and a "$" at the very end has nothing after it and stays.
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    char32_t c = replacement[i];
    if (c == U'$' && i + 1 < replacement.size()) {
      char32_t next = replacement[i + 1];
      if (next == U'$') {
        out += '$';
        ++i;
        continue;
      }
      if (next >= U'0' && next <= U'9') {
        std::size_t d = next - U'0';
        // A group that is not in the pattern or took no part in the match adds nothing, but its
        // digit is still consumed.
        if (d < spans.size() && spans[d]) out += chars_text(text, spans[d]->start, spans[d]->end);
        ++i;
        continue;
      }
    }
    append_utf8(out, c);
  }
}

std::expected<Value, ErrorCode> regexreplace_rule(std::span<const Value> v) {
  auto t = text_arg(v[0]);
  if (!t) return std::unexpected(t.error());
  auto p = text_arg(v[1]);
  if (!p) return std::unexpected(p.error());
  auto prepared = prepare(v[0], v[1], v, 4);
  if (!prepared) return std::unexpected(prepared.error());
  auto replacement = text_arg(v[2]);
  if (!replacement) return std::unexpected(replacement.error());
  // 0, also used when the argument is absent, replaces every match; a positive number counts from
  // the first match and a negative one from the last.
  std::int64_t occurrence = 0;
  if (v.size() > 3) {
    auto n = read_number(v[3]);
    if (!n) return std::unexpected(n.error());
    occurrence = to_int64(*n);
  }
  auto matches = all_matches(*prepared);
  if (!matches) return std::unexpected(matches.error());
  const std::int64_t count = std::int64_t(matches->size());
  std::int64_t only = -1;  // index of the one match replaced, -1 for all
  if (occurrence > 0) {
    // Asking for a match beyond the last one is no error: the text comes back unchanged.
    if (occurrence > count) return Value::text(*t);
    only = occurrence - 1;
  } else if (occurrence < 0) {
    if (-occurrence > count) return Value::text(*t);
    // With 3 matches, -1 picks index 2, the last one.
    only = count + occurrence;
  }
  const std::vector<char32_t> with = decode_chars(replacement->view());
  const std::vector<char32_t>& text = prepared->text;
  std::string out;
  // Marks how far the text has been copied. For "a1b2" with [0-9], "#" and occurrence 2, the first
  // match is skipped without moving it, so the second copies "a1b" before adding "#", giving
  // "a1b#".
  std::size_t done = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    if (only >= 0 && i != only) continue;
    const RegexSpans& s = (*matches)[std::size_t(i)];
    out += chars_text(text, done, s[0]->start);
    expand_replacement(with, text, s, out);
    done = s[0]->end;
  }
  // Adds the rest after the last replacement, which is the whole text when nothing matched.
  out += chars_text(text, done, text.size());
  return Value::text(SharedText(out));
}

Operand fn_regexreplace(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult { return regexreplace_rule(v); });
}

constexpr Binding kHandlers[] = {
    {"REGEXEXTRACT", fn_regexextract},
    {"REGEXREPLACE", fn_regexreplace},
};

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const Binding> regex_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
