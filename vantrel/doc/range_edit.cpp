/*
 * Edits document text at positions given as a paragraph index and a character offset, and counts
 * words and characters. Case changes and picture inserts turn offsets into run indexes with
 * split_at, work on whole runs, then normalize them. A paste of several lines runs in three
 * ordered steps, begin, make and end, joined by a LinesInsert whose stamp shows whether the target
 * paragraph has changed in between. Page numbers and page counts are kept as field runs whose text
 * is a stored result. Full counts and counts adjusted after one edit share the same helpers, so
 * the two agree.
 */
#include "vantrel/doc/range_edit.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/edit.hpp"

namespace vantrel_doc {

using platform::is_alphanumeric;
using platform::is_white_space;

namespace {

bool is_sentence_end(char32_t c) { return c == U'.' || c == U'!' || c == U'?'; }

}  // namespace

void change_case(ParagraphList& paragraphs, std::size_t sp, std::size_t so, std::size_t ep, std::size_t eo,
                 CaseMode mode) {
  // This must come before the clamp below, where size() - 1 would wrap around on an empty list.
  if (paragraphs.empty()) return;
  ep = std::min(ep, paragraphs.size() - 1);
  for (std::size_t p = sp; p <= ep; ++p) {
    const Paragraph& cp = std::as_const(paragraphs)[p];
    std::u32string chars = platform::decode_utf8_lossy(cp.text());
    // Offsets past the text are clamped, and paragraphs strictly between sp and ep are taken
    // whole. An empty range skips the paragraph before a mutable reference to it is taken.
    std::size_t from = p == sp ? std::min(so, chars.size()) : 0;
    std::size_t to = p == ep ? std::min(eo, chars.size()) : chars.size();
    if (from >= to) continue;

    // A range that begins inside a word must not capitalise there: Title from offset 2 of "hello"
    // leaves "llo" in lower case.
    bool word_start = from == 0 || !is_alphanumeric(chars[from - 1]);
    // Looks back past white space for the last visible character. With none before the range in
    // this paragraph, the range starts a sentence; text in earlier paragraphs has no say.
    bool sentence_start = true;
    for (std::size_t k = from; k > 0; --k) {
      char32_t ch = chars[k - 1];
      if (is_white_space(ch)) continue;
      sentence_start = is_sentence_end(ch);
      break;
    }

    Paragraph& para = paragraphs[p];
    // The split at from has to come first. Made second, it could add a run ahead of b and leave
    // that index one short. After both, runs a up to but not including b hold exactly the range.
    std::size_t a = para.split_at(from);
    std::size_t b = para.split_at(to);
    for (std::size_t i = a; i < b; ++i) {
      TextRun& run = para.runs[i];
      // Picture and field runs keep their text and leave both flags alone, so a word or sentence
      // start carries over them to the next text run.
      if (run.picture || run.field) continue;
      std::string out;
      for (char32_t ch : platform::decode_utf8_lossy(run.text)) {
        const bool alnum = is_alphanumeric(ch);
        std::u32string mapped;
        switch (mode) {
          case CaseMode::Sentence:
            mapped = sentence_start && alnum ? platform::to_title_char(ch) : platform::to_lower_char(ch);
            break;
          case CaseMode::Lower: mapped = platform::to_lower_char(ch); break;
          case CaseMode::Upper: mapped = platform::to_upper_char(ch); break;
          case CaseMode::Title: mapped = word_start ? platform::to_title_char(ch) : platform::to_lower_char(ch); break;
          case CaseMode::Toggle:
            mapped = platform::is_lowercase(ch) ? platform::to_upper_char(ch) : platform::to_lower_char(ch);
            break;
        }
        // A mapping may give several characters, so the run can change length; one that gives none
        // keeps the original character.
        if (mapped.empty()) mapped.push_back(ch);
        for (char32_t m : mapped) platform::append_utf8(out, m);
        // The flags outlive the run, so a word cut by a format change is still one word. In
        // Sentence mode "hi. you" becomes "Hi. You": the h clears both flags, the full stop sets
        // them, the space leaves sentence_start set, and the y takes it.
        if (alnum) {
          word_start = sentence_start = false;
        } else if (is_sentence_end(ch)) {
          word_start = sentence_start = true;
        } else {
          word_start = true;
        }
      }
      run.text = std::move(out);
    }
    // Left until the loop is done, because merging runs earlier would upset the indexes a and b.
    para.normalize_runs();
  }
}

std::size_t replace_all(Document& doc, std::string_view query, std::string_view replacement, bool match_case) {
  std::size_t count = 0;
  // The header and footer are edited in the body's slot: each story takes
  // its turn there, and the slots are swapped back after.
  for (ParagraphList* story : {&doc.body, &doc.header, &doc.footer}) {
    if (story->empty()) continue;
    std::swap(doc.body, *story);
    auto matches = find_all(doc.body, query, match_case);
    // Last match first: the positions were all found before any edit, and a replacement of another
    // length moves only what follows it.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
      auto [s, e] = *it;
      // The format is read one past the start, at the first matched character, and before
      // delete_range takes that character away.
      RunFormat f = std::as_const(doc.body)[s.para].format_at(s.offset + 1);
      delete_range(doc, s, e);
      insert_text(doc, s.para, s.offset, replacement, f);
    }
    std::swap(doc.body, *story);
    count += matches.size();
  }
  return count;
}

void set_page_count_results(Document& doc, std::size_t pages) {
  const std::string text = std::to_string(pages);
  for (ParagraphList* story : {&doc.body, &doc.header, &doc.footer}) {
    for (std::size_t i = 0; i < story->size(); ++i) {
      // Reads through a const reference and takes the mutable one only when a page count field
      // holds a different text, so paragraphs already right are not touched.
      const Paragraph& read = std::as_const(*story)[i];
      const bool wrong = std::any_of(read.runs.begin(), read.runs.end(), [&](const TextRun& r) {
        return r.field == FieldKind::NumPages && r.text != text;
      });
      if (!wrong) continue;
      for (TextRun& r : (*story)[i].runs)
        if (r.field == FieldKind::NumPages) r.text = text;
    }
  }
}

// Returns the position just after the picture. A null picture adds no run and gives back the
// clamped position, though an empty list has gained its paragraph by then.
DocPos insert_picture_run(ParagraphList& paragraphs, std::size_t para, std::size_t offset, PicturePtr picture) {
  if (paragraphs.empty()) paragraphs.push_back(Paragraph::empty());
  DocPos at = clamp_pos(paragraphs, para, offset);
  if (!picture) return at;
  Paragraph& p = paragraphs[at.para];
  // The picture sits on a run of one placeholder character, which is why the returned offset grows
  // by one. Its format is read before the split.
  TextRun run = TextRun::make(std::string(kObjectReplacement), p.format_at(at.offset));
  run.picture = std::move(picture);
  std::size_t i = p.split_at(at.offset);
  p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(i), std::move(run));
  p.normalize_runs();
  return {at.para, at.offset + 1};
}

namespace {

// The lines of `text` into `doc` from `pos` on, each after the first in a
// paragraph split off the one before.
DocPos insert_lines(Document& doc, DocPos pos, std::string_view text, const RunFormat& format, bool split_first) {
  // The split comes at the top of a pass, so text ending in a newline still gets a last, empty
  // paragraph. Carriage returns before a newline are dropped, which makes "a\r\nb" the two lines
  // "a" and "b".
  for (bool first = true;; first = false) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!first || split_first) pos = split_paragraph(doc, pos.para, pos.offset);
    while (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) pos = insert_text(doc, pos.para, pos.offset, line, format);
    if (nl == std::string_view::npos) return pos;
    text.remove_prefix(nl + 1);
  }
}

}  // namespace

// Text without a newline is inserted whole and gives a DocPos. Otherwise the first line goes in,
// the paragraph is split after it, and the job holds the rest. Pasting "x\ny\nz" at offset 1 of a
// lone paragraph "AB" leaves "Ax" and "B", with "B" copied into the job at para 1.
std::variant<DocPos, LinesInsert> begin_plain_text(Document& doc, std::size_t para, std::size_t offset,
                                                   std::string_view text, const RunFormat& format) {
  if (doc.body.empty()) doc.body.push_back(Paragraph::empty());
  const DocPos pos = clamp_pos(doc, para, offset);
  const std::size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return insert_lines(doc, pos, text, format, false);
  DocPos after = insert_lines(doc, pos, text.substr(0, nl), format, false);
  // The lines after the first are made from the paragraph's second half in
  // a list of their own and put in place at once: a paste of many lines
  // costs them, not as many moves of the paragraphs after them.
  after = split_paragraph(doc, after.para, after.offset);
  LinesInsert job;
  job.para = after.para;
  // Taken after the split, so that it names the second half as the job copied it.
  job.stamp = doc.body.stamp(after.para);
  job.lines.body = ParagraphList{std::as_const(doc.body)[after.para]};
  job.rest = text.substr(nl + 1);
  job.format = format;
  return job;
}

// Works on the job alone and leaves the target document untouched. With "B" and the rest "y\nz" it
// makes "y" and "zB", ending at paragraph 1, offset 1.
void make_lines(LinesInsert& job) { job.end = insert_lines(job.lines, {0, 0}, job.rest, job.format, false); }

// Puts the job's paragraphs in place of the one they grew from, and shifts the end by job.para:
// {1, 1} with para 1 gives {2, 1}. If that paragraph is gone or its stamp differs, nothing is put
// in and the result is empty; the first line and the split from begin_plain_text stay.
std::optional<DocPos> end_plain_text(Document& doc, LinesInsert&& job) {
  if (job.para >= doc.body.size() || doc.body.stamp(job.para) != job.stamp) return std::nullopt;
  doc.body.share(job.para, job.para + 1, job.lines.body, 0, job.lines.body.size());
  return DocPos{job.para + job.end.para, job.end.offset};
}

DocPos insert_plain_text(Document& doc, std::size_t para, std::size_t offset, std::string_view text,
                         const RunFormat& format) {
  auto begun = begin_plain_text(doc, para, offset, text, format);
  if (const DocPos* at = std::get_if<DocPos>(&begun)) return *at;
  LinesInsert& job = std::get<LinesInsert>(begun);
  make_lines(job);
  // Nothing touches doc between the two halves, so the stamp still matches and there is a result
  // to dereference.
  return *end_plain_text(doc, std::move(job));
}

// Replaces the whole footer, whatever it held, with one aligned paragraph holding a page field.
// The range check must precede the cast to Alignment.
void Document::set_page_numbers(std::uint8_t setting) {
  footer.clear();
  if (setting > static_cast<std::uint8_t>(Alignment::Justify)) return;  // 255 and unknown values: none
  Paragraph p = Paragraph::empty();
  p.align = static_cast<Alignment>(setting);
  p.space_after = 0.0f;
  p.runs[0].text = "1";
  p.runs[0].field = FieldKind::Page;
  footer.push_back(std::move(p));
}

// Reads back what set_page_numbers stored: the alignment of the first paragraph with a page field.
std::uint8_t page_number_alignment(const ParagraphList& footer) {
  for (const Paragraph& p : footer) {
    for (const TextRun& r : p.runs) {
      if (r.field == FieldKind::Page) return static_cast<std::uint8_t>(p.align);
    }
  }
  return kNoPageNumbers;
}

namespace {

// A character's kind for counting words, ASCII by table: the word count is
// made again over a paragraph of megabytes after every key typed into it.
enum class Kind : std::uint8_t { Blank, Word, Other };
Kind kind_of(char32_t c) {
  if (is_white_space(c)) return Kind::Blank;
  return is_alphanumeric(c) ? Kind::Word : Kind::Other;
}
// Must agree with kind_of for every character below 128, since feed picks one or the other by the
// byte's value.
constexpr std::array<Kind, 128> kAsciiKinds = [] {
  std::array<Kind, 128> t{};
  for (char32_t c = 0; c < 128; ++c) {
    const bool blank = c == ' ' || (c >= 0x09 && c <= 0x0D);
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    t[c] = blank ? Kind::Blank : alnum ? Kind::Word : Kind::Other;
  }
  return t;
}();

std::size_t count_newlines(std::string_view t) {
  std::size_t n = 0;
  for (const char *at = t.data(), *end = at + t.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)))) != nullptr; ++at)
    ++n;
  return n;
}

}  // namespace

namespace {

// Words as count_words counts them: pieces between blanks that hold a
// letter or a digit, over texts fed one after the other.
struct WordCount {
  std::size_t words = 0;
  bool in_piece = false, has_alnum = false;
  void feed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0, size = text.size(); i < size;) {
      Kind k;
      if (bytes[i] < 0x80) {
        k = kAsciiKinds[bytes[i++]];
      } else {
        const auto [cp, len] = platform::next_scalar(text, i);
        // Where no character can be decoded, one byte is passed over as a replacement character,
        // so the loop always moves on.
        k = kind_of(len == 0 ? U'\uFFFD' : cp);
        i += len == 0 ? 1 : len;
      }
      if (k == Kind::Blank) {
        if (in_piece && has_alnum) ++words;
        in_piece = has_alnum = false;
      } else {
        in_piece = true;
        has_alnum = has_alnum || k == Kind::Word;
      }
    }
  }
  std::size_t total() const { return words + (in_piece && has_alnum ? 1 : 0); }
};

std::size_t words_in(std::string_view text) {
  WordCount c;
  c.feed(text);
  return c.total();
}

constexpr std::string_view kObject = "\xEF\xBF\xBC";  // U+FFFC

// Characters as count_chars counts them: line breaks and objects aside.
std::size_t chars_in(std::string_view t) {
  std::size_t skipped = count_newlines(t);
  for (std::size_t at = t.find(kObject); at != std::string_view::npos; at = t.find(kObject, at + kObject.size()))
    ++skipped;
  return platform::char_count(t) - skipped;
}

// Takes the same characters as blank as kAsciiKinds does. Bytes of a multi-byte character never
// match, so it can be used on UTF-8 byte by byte.
bool ascii_blank(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace

// The runs one after the other, as the paragraph's text, without joining them.
std::size_t count_words(const Paragraph& p) {
  WordCount c;
  for (const TextRun& r : p.runs) c.feed(r.text);
  return c.total();
}

// Adjusts counts, which must be those of the paragraph at stamp before, by recounting just the
// text around the edit. Without a single plain text run and a known splice from that stamp it
// gives nothing, and a full count is needed.
std::optional<std::pair<std::size_t, std::size_t>> counts_after_edit(std::uint64_t before,
                                                                     std::pair<std::size_t, std::size_t> counts,
                                                                     const Paragraph& after) {
  if (after.runs.size() != 1 || after.runs[0].picture || after.runs[0].field) return std::nullopt;
  const TextSplice* edit = after.splice.from(before);
  const std::optional<std::string_view> removed = after.splice.removed(before);
  if (!edit || !removed || edit->run != 0) return std::nullopt;
  const std::string_view b = after.runs[0].text;
  const std::size_t at = edit->byte, put_end = edit->byte + edit->added;
  // Out to a blank on either side, which no word reaches across.
  std::size_t from = at;
  while (from > 0 && !ascii_blank(b[from - 1])) --from;
  if (from > 0) --from;
  std::size_t to = put_end;
  while (to < b.size() && !ascii_blank(b[to])) ++to;
  // Rebuilds the stretch as it stood, with the removed text in place of the added. A space typed
  // into "ab cd" to give "ab c d" compares " cd" with " c d": words go 2 - 1 + 2 = 3, characters 5
  // - 3 + 4 = 6.
  std::string was;
  was.reserve(to - from - edit->added + removed->size());
  was.append(b.substr(from, at - from)).append(*removed).append(b.substr(put_end, to - put_end));
  const std::string_view now = b.substr(from, to - from);
  return std::pair{counts.first - words_in(was) + words_in(now), counts.second - chars_in(was) + chars_in(now)};
}

std::size_t count_words(const ParagraphList& paragraphs) {
  std::size_t words = 0;
  // Each paragraph is counted from a fresh state, so a word never runs on into the next one.
  for (const Paragraph& p : paragraphs) words += count_words(p);
  return words;
}

std::size_t count_chars(const Paragraph& p) {
  std::size_t n = 0;
  // Runs can be summed separately here, since no state passes from one to the next as it does for
  // words.
  for (const TextRun& r : p.runs) n += chars_in(r.text);
  return n;
}

std::size_t count_chars(const ParagraphList& paragraphs) {
  std::size_t n = 0;
  for (const Paragraph& p : paragraphs) n += count_chars(p);
  return n;
}

}  // namespace vantrel_doc
