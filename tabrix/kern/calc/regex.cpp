/*
 * Compiles translated patterns with PCRE2 and runs searches on them, converting between the
 * character positions callers use and the byte offsets PCRE2 uses. Compiling keeps the translated
 * text and builds the case-sensitive form; the caseless form is built from that text by the first
 * search that asks for it. A text is encoded once into a subject, whose offset table turns a start
 * position into a byte and match ends back into characters.
 */
#include "tabrix/kern/calc/regex.hpp"

// Must come before the include, since pcre2.h maps its unsuffixed names to the 8-bit library by
// it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/regex_syntax.hpp"

namespace tabrix_kern {

// Owns both codes. Copies of a CompiledRegex share one program, so the codes are freed when the
// last copy goes.
struct RegexProgram {
  std::string pattern;  // UTF-8
  pcre2_code* exact = nullptr;
  pcre2_code* caseless = nullptr;
  ~RegexProgram() {
    if (exact) pcre2_code_free(exact);
    if (caseless) pcre2_code_free(caseless);
  }
};

namespace {

// Surrogates and values past U+10FFFF cannot be encoded; they become U+FFFD
// so that PCRE2 always sees valid UTF-8.
void append_valid(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  append_utf8(out, c);
}

// Gives null when PCRE2 refuses the pattern; the error details are dropped. PCRE2_UCP gives \w and
// \b their Unicode meaning, which the translator relies on when it passes them through.
pcre2_code* compile(const std::string& pattern, bool caseless) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  std::uint32_t options = PCRE2_UTF | PCRE2_UCP | (caseless ? PCRE2_CASELESS : 0);
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset,
                       nullptr);
}

}  // namespace

std::optional<RegexCompileResult> regex_compile(const std::vector<char32_t>& pattern) {
  auto translated = translate_regex(pattern);
  if (!translated) return std::nullopt;
  auto program = std::make_shared<RegexProgram>();
  program->pattern = std::move(translated->pcre2);
  program->exact = compile(program->pattern, false);
  if (!program->exact) return std::nullopt;
  return RegexCompileResult{CompiledRegex{std::move(program), translated->groups}, pattern.size()};
}

RegexSubject regex_subject(const std::vector<char32_t>& text) {
  RegexSubject subject;
  subject.offsets.reserve(text.size() + 1);
  for (char32_t c : text) {
    // "aéb" gives the offsets 0, 1, 3 and, after the loop, the end 4.
    subject.offsets.push_back(subject.bytes.size());
    append_valid(subject.bytes, c);
  }
  subject.offsets.push_back(subject.bytes.size());
  return subject;
}

namespace {

RegexFound run_match(const CompiledRegex& regex, const RegexSubject& subject, std::size_t position, bool ignore_case) {
  RegexProgram& p = *regex.program;
  if (ignore_case && !p.caseless) p.caseless = compile(p.pattern, true);
  pcre2_code* code = ignore_case ? p.caseless : p.exact;
  if (!code) return std::unexpected(ErrorCode::Value);
  // A position equal to the character count is allowed, so an empty match at the very end can be
  // found; one past that is no match.
  if (position + 1 > subject.offsets.size()) return std::nullopt;
  const auto& offsets = subject.offsets;

  pcre2_match_context* mctx = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(mctx, kRegexMatchLimit);
  pcre2_set_depth_limit(mctx, kRegexDepthLimit);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  // Skipping the UTF check relies on regex_subject having replaced whatever cannot be encoded, and
  // on offsets[position] being the start of a character.
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.bytes.data()), subject.bytes.size(),
                       offsets[position], PCRE2_NO_UTF_CHECK, data, mctx);
  RegexFound result = std::nullopt;
  // Kept apart from the empty result, so that callers can tell an abandoned search from a text
  // without a match.
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
      rc == PCRE2_ERROR_NOMEMORY)
    result = std::unexpected(ErrorCode::Calc);
  if (rc > 0) {
    std::uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    // The offsets rise strictly because a character takes at least one byte, so a binary search
    // finds the index: with 0, 1, 3, 4, byte 3 is character 2.
    auto char_at = [&](PCRE2_SIZE byte) {
      return std::size_t(std::lower_bound(offsets.begin(), offsets.end(), byte) - offsets.begin());
    };
    RegexSpans spans;
    for (std::uint32_t g = 0; g <= groups; ++g) {
      // rc is one more than the highest group that took part, so later groups are filled in here
      // and the result has groups + 1 entries: (a)|(b) on "a" gives rc 2, and group 2 is none.
      if (int(g) >= rc || ov[2 * g] == PCRE2_UNSET) {
        spans.push_back(std::nullopt);
        continue;
      }
      spans.push_back(RegexSpan{char_at(ov[2 * g]), char_at(ov[2 * g + 1])});
    }
    result = std::move(spans);
  }
  pcre2_match_data_free(data);
  pcre2_match_context_free(mctx);
  return result;
}

}  // namespace

// The engine's own unanchored search tries the start positions in order, as
// a loop of anchored attempts would, without encoding the text once per
// position.
RegexFound regex_search(const CompiledRegex& regex, const RegexSubject& subject, std::size_t from, bool ignore_case) {
  return run_match(regex, subject, from, ignore_case);
}

Value regex_capture_text(const std::vector<char32_t>& text, const std::optional<RegexSpan>& span) {
  // A group that took no part gives empty text, not an error.
  if (!span) return Value::text(SharedText());
  std::string out;
  for (std::size_t i = span->start; i < span->end && i < text.size(); ++i) append_utf8(out, text[i]);
  return Value::text(SharedText(out));
}

}  // namespace tabrix_kern
