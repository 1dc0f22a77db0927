// Text body operations and bullet numbering.
//
// [SECTION] counting and addressing
// [SECTION] plain text, find, words
// [SECTION] styles and changes
// [SECTION] numbering labels

#include "lumivo/model/text.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

#include "shared/platform/unicode.hpp"

namespace lumivo_model {

namespace {

size_t utf8_count(std::string_view s) { return platform::char_count(s); }
std::u32string utf8_decode(std::string_view s) { return platform::decode_utf8_lossy(s); }

std::string utf8_encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) platform::append_utf8(out, c);
  return out;
}

// Letters and numbers: Unicode Alphabetic, or a number category.
bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (platform::is_alphabetic(c)) return true;
  const auto cat = platform::general_category(c);
  return cat == platform::GeneralCategory::Nd || cat == platform::GeneralCategory::Nl ||
         cat == platform::GeneralCategory::No;
}

}  // namespace

// ============================================================================
// [SECTION] counting and addressing
// ============================================================================

namespace {
std::atomic<std::uint64_t> g_text_stamp{0};
}  // namespace

std::uint64_t text_stamp() { return g_text_stamp.load(std::memory_order_relaxed); }
void note_text_change() { g_text_stamp.fetch_add(1, std::memory_order_relaxed); }

size_t RunText::count(std::string_view s) { return utf8_count(s); }

RunText& RunText::operator+=(std::string_view s) {
  // A piece that starts with a continuation byte may finish the text's last
  // sequence: then the whole is counted again.
  const bool joins = !s.empty() && (static_cast<unsigned char>(s.front()) & 0xC0) == 0x80;
  const size_t added = joins ? 0 : count(s);
  s_ += s;
  n_ = joins ? count(s_) : n_ + added;
  note_text_change();
  return *this;
}

void RunText::append(char32_t c) {
  platform::append_utf8(s_, c);
  ++n_;
  note_text_change();
}

size_t Para::char_len() const {
  size_t n = 0;
  for (const Run& r : runs) n += r.text.chars();
  return n;
}

Para Para::props() const {
  Para p;
  p.align = align;
  p.level = level;
  p.bullet = bullet;
  p.margin = margin;
  p.indent = indent;
  p.space_before = space_before;
  p.space_after = space_after;
  p.line_spacing = line_spacing;
  p.end = end;
  p.rtl = rtl;
  p.number_start = number_start;
  p.bullet_color = bullet_color;
  p.bullet_size = bullet_size;
  p.tabs = tabs;
  p.run_defaults = run_defaults;
  p.bullet_follows = bullet_follows;
  return p;
}

namespace {

// Where each paragraph of a long body starts, made once per change of the
// text (text_stamp) and kept for the last bodies asked on this thread: the
// caret's paragraph, the style at the caret and the counts the status bar
// shows are looked up many times a frame. A paragraph's count changes only
// with its runs' texts, and each change of those moves the stamp.
struct Starts {
  const TextBody* body = nullptr;
  const Para* paras = nullptr;
  size_t count = 0;
  uint64_t stamp = 0;
  std::vector<size_t> at;  // at[i]: position of paragraph i; at[count]: char_len() + 1
};

constexpr size_t kIndexedParas = 64;

const std::vector<size_t>* starts_of(const TextBody& body) {
  if (body.paras.size() < kIndexedParas) return nullptr;
  thread_local std::array<Starts, 4> kept;
  thread_local size_t next = 0;
  const uint64_t stamp = text_stamp();
  for (const Starts& s : kept)
    if (s.body == &body && s.paras == body.paras.data() && s.count == body.paras.size() && s.stamp == stamp)
      return &s.at;
  Starts& s = kept[next];
  next = (next + 1) % kept.size();
  s.body = &body;
  s.paras = body.paras.data();
  s.count = body.paras.size();
  s.stamp = stamp;
  s.at.resize(s.count + 1);
  size_t pos = 0;
  for (size_t i = 0; i < s.count; ++i) {
    s.at[i] = pos;
    pos += body.paras[i].char_len() + 1;
  }
  s.at[s.count] = pos;
  return &s.at;
}

}  // namespace

size_t TextBody::char_len() const {
  if (paras.empty()) return 0;
  if (const auto* at = starts_of(*this)) return at->back() - 1;
  size_t n = paras.size() - 1;
  for (const Para& p : paras) n += p.char_len();
  return n;
}

std::pair<size_t, size_t> TextBody::locate(size_t pos) const {
  if (const auto* at = starts_of(*this)) {
    // The last paragraph whose start is at or before pos; past the end, the end.
    const size_t i = size_t(std::upper_bound(at->begin(), at->end() - 1, pos) - at->begin()) - 1;
    const size_t n = (*at)[i + 1] - (*at)[i] - 1;
    return {i, std::min(pos - (*at)[i], n)};
  }
  size_t r = pos;
  for (size_t i = 0; i < paras.size(); ++i) {
    const size_t n = paras[i].char_len();
    if (n >= r) return {i, r};
    if (i + 1 == paras.size()) return {i, n};
    r -= n + 1;
  }
  return {0, 0};
}

std::optional<std::pair<size_t, size_t>> TextBody::field_around(size_t pos) const {
  static constexpr std::string_view kSlideNumber = "\u2039#\u203A";
  const auto [para, offset] = locate(pos);
  if (para >= paras.size() || offset == 0) return std::nullopt;
  const size_t start = para_start(para);
  size_t c = 0;
  for (const lumivo_model::Run& r : paras[para].runs) {
    const size_t n = r.text.chars();
    if (offset < c + n) {
      if (offset <= c) return std::nullopt;
      if (!r.field.empty()) return std::pair{start + c, start + c + n};
      const std::string_view text = r.text;
      for (size_t hit = text.find(kSlideNumber); hit != std::string_view::npos;
           hit = text.find(kSlideNumber, hit + kSlideNumber.size())) {
        const size_t from = c + platform::char_count(text.substr(0, hit));
        if (from >= offset) break;
        if (offset < from + 3) return std::pair{start + from, start + from + 3};
      }
      return std::nullopt;
    }
    c += n;
  }
  return std::nullopt;
}

size_t TextBody::para_start(size_t index) const {
  index = std::min(index, paras.size());
  if (const auto* at = starts_of(*this)) return (*at)[index];
  size_t pos = 0;
  for (size_t i = 0; i < index; ++i) pos += paras[i].char_len() + 1;
  return pos;
}

std::pair<size_t, size_t> TextBody::para_range(std::pair<size_t, size_t> sel) const {
  const size_t first = locate(sel.first).first;
  if (starts_of(*this)) return {first, locate(sel.second).first + 1};
  size_t r = sel.second;
  for (size_t i = 0; i < paras.size(); ++i) {
    const size_t n = paras[i].char_len();
    if (n >= r || i + 1 == paras.size()) return {first, i + 1};
    r -= n + 1;
  }
  return {first, first + 1};
}

// ============================================================================
// [SECTION] plain text, find, words
// ============================================================================

std::string TextBody::plain_text() const {
  std::string out;
  for (size_t i = 0; i < paras.size(); ++i) {
    if (i > 0) out.push_back('\n');
    for (const Run& r : paras[i].runs) out += r.text;
  }
  return out;
}

std::string TextBody::text_range(size_t a, size_t b) const {
  if (b <= a) return {};
  // Cut at the characters' bytes: a copy of megabytes decodes nothing.
  const std::string all = platform::valid_utf8(plain_text());
  const std::size_t from = platform::byte_offset_of_char(all, a);
  if (from >= all.size()) return {};
  const std::size_t to = from + platform::byte_offset_of_char(std::string_view(all).substr(from), b - a);
  return all.substr(from, to - from);
}

namespace {

bool is_word_char(char32_t c) { return c == U'_' || c == U'-' || is_alphanumeric(c); }
bool is_alnum_char(char32_t c) { return is_alphanumeric(c); }

}  // namespace

std::pair<size_t, size_t> TextBody::word_at(size_t pos) const {
  const std::u32string t = utf8_decode(plain_text());
  const size_t i = std::min(pos, t.size());
  size_t start = i;
  while (start > 0 && is_word_char(t[start - 1])) --start;
  size_t end = i;
  while (end < t.size() && is_word_char(t[end])) ++end;
  return {start, end};
}

size_t TextBody::next_word_boundary(size_t pos, bool forward) const {
  const std::u32string t = utf8_decode(plain_text());
  size_t i = std::min(pos, t.size());
  if (forward) {
    while (i < t.size() && !is_alnum_char(t[i])) ++i;
    while (i < t.size() && is_alnum_char(t[i])) ++i;
    return i;
  }
  if (i == 0) return 0;
  while (i > 0 && !is_alnum_char(t[i - 1])) --i;
  while (i > 0 && is_alnum_char(t[i - 1])) --i;
  return i;
}

// ============================================================================
// [SECTION] styles and changes
// ============================================================================

RunStyle TextBody::style_at(size_t pos) const {
  if (paras.empty()) return {};
  const auto [k, off] = locate(pos);
  const Para& p = paras[k];
  size_t c = 0;
  for (const Run& r : p.runs) {
    const size_t n = r.text.chars();
    if (n > 0 && c + n >= off && (c < off || c == 0)) return r.style;
    c += n;
  }
  return p.end;
}

StyledText TextBody::to_styled_chars() const {
  StyledText flat;
  flat.chars.reserve(char_len());
  for (size_t i = 0; i < paras.size(); ++i) {
    for (const Run& r : paras[i].runs) {
      for (char32_t ch : utf8_decode(r.text)) {
        StyledChar item;
        item.ch = ch;
        item.style = r.style;
        // The field with the text it showed: rebuilt, a run keeps it only
        // while the text is still that.
        if (!r.field.empty()) item.field = r.field + '\n' + r.text.str();
        flat.chars.push_back(std::move(item));
      }
    }
    if (i + 1 < paras.size()) {
      StyledChar brk;
      brk.is_break = true;
      brk.para = paras[i].props();
      flat.chars.push_back(std::move(brk));
    }
  }
  flat.last = paras.empty() ? Para{} : paras.back().props();
  return flat;
}

namespace {

// A rebuilt run is a field while it shows the whole text the field showed;
// cut, extended or changed it is plain text, one run with plain neighbours
// of its style.
void settle_fields(std::vector<Run>& runs) {
  size_t out = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    Run& r = runs[i];
    const size_t cut = r.field.find('\n');
    if (cut != std::string::npos) {
      if (std::string_view(r.field).substr(cut + 1) == r.text) r.field.resize(cut);
      else r.field.clear();
    }
    Run* prev = out > 0 ? &runs[out - 1] : nullptr;
    if (prev && r.field.empty() && prev->field.empty() && prev->style == r.style) {
      prev->text += r.text;
    } else {
      if (out != i) runs[out] = std::move(r);
      ++out;
    }
  }
  runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(out), runs.end());
}

}  // namespace

void TextBody::from_styled_chars(StyledText flat) {
  std::vector<Para> out;
  std::vector<Run> runs;
  for (StyledChar& item : flat.chars) {
    if (item.is_break) {
      Para p = std::move(item.para);
      settle_fields(runs);
      p.runs = std::move(runs);
      runs.clear();
      out.push_back(std::move(p));
      continue;
    }
    if (!runs.empty() && runs.back().style == item.style && runs.back().field == item.field) {
      runs.back().text.append(item.ch);
    } else {
      Run r;
      r.text.append(item.ch);
      r.style = std::move(item.style);
      r.field = std::move(item.field);
      runs.push_back(std::move(r));
    }
  }
  Para last = std::move(flat.last);
  settle_fields(runs);
  last.runs = std::move(runs);
  out.push_back(std::move(last));
  sync_end_styles(out);
  paras = std::move(out);
}

void TextBody::sync_end_styles(std::vector<Para>& list) {
  for (Para& p : list) {
    if (!p.runs.empty()) p.end = p.runs.back().style;
  }
}

namespace {

// A paragraph as flattening and rebuilding leaves it: no empty runs,
// neighbours of equal style merged, the end style following the last run.
// The runs are merged into a new list, so that a failed allocation leaves
// them as they were.
void normalise(Para& p) {
  bool tidy = true;
  for (size_t i = 0; i < p.runs.size() && tidy; ++i)
    tidy = !p.runs[i].text.empty() &&
           (i == 0 || !(p.runs[i - 1].style == p.runs[i].style && p.runs[i - 1].field == p.runs[i].field));
  if (!tidy) {
    std::vector<lumivo_model::Run> merged;
    merged.reserve(p.runs.size());
    for (const lumivo_model::Run& r : p.runs) {
      if (r.text.empty()) continue;
      if (!merged.empty() && merged.back().style == r.style && merged.back().field == r.field)
        merged.back().text += r.text;
      else
        merged.push_back(r);
    }
    p.runs = std::move(merged);
  }
  if (!p.runs.empty() && !(p.end == p.runs.back().style)) p.end = p.runs.back().style;
}

// Appends the characters [from, to) of `src` to `dst`, run by run. A field
// cut into is plain text from then on: it no longer shows what it would.
void append_slice(std::vector<lumivo_model::Run>& dst, const std::vector<lumivo_model::Run>& src, size_t from,
                  size_t to) {
  size_t c = 0;
  for (const lumivo_model::Run& r : src) {
    if (c >= to) break;
    const size_t n = r.text.chars();
    const size_t a = std::max(from, c);
    const size_t b = std::min(to, c + n);
    if (a < b) {
      const size_t ba = platform::byte_offset_of_char(r.text, a - c);
      const size_t bb = platform::byte_offset_of_char(r.text, b - c);
      const bool whole = ba == 0 && bb == r.text.size();
      dst.push_back(lumivo_model::Run{r.text.substr(ba, bb - ba), r.style, whole ? r.field : std::string()});
    }
    c += n;
  }
}

}  // namespace

// The result is that of flattening the body to styled characters, splicing
// the new items in and rebuilding (to_styled_chars / from_styled_chars), but
// only the touched paragraphs are taken apart: typing into a long body must
// not copy every character per keystroke. Unlike that, a field the range cuts
// into becomes plain text.
size_t TextBody::replace_range(size_t a, size_t b, std::string_view text, const RunStyle& style) {
  // A body the model did not build may have lost its paragraph; give it the
  // one every body has instead of failing.
  if (paras.empty()) paras.emplace_back();
  const size_t n = char_len();
  const size_t s = std::min(a, n);
  const size_t e = std::min(std::max(b, s), n);
  const auto [ps, pe] = std::pair{locate(s), locate(e)};
  // Breaks typed here carry the properties of the paragraph being split; the
  // last piece keeps those of the paragraph the range ends in.
  const Para split = paras[ps.first].props();
  Para last = paras[pe.first].props();
  std::vector<lumivo_model::Run> runs, tail;
  append_slice(runs, paras[ps.first].runs, 0, ps.second);
  append_slice(tail, paras[pe.first].runs, pe.second, SIZE_MAX);

  // The text is read in slices, not decoded whole. A paste of many lines
  // builds its paragraphs in their places in the body, beside the ones they
  // replace: it holds no second copy of them. Either way the paragraphs
  // replaced stay until all the new ones are made, so that a failed
  // allocation leaves the body as it was.
  constexpr size_t kSlice = 1 << 16;
  const auto each_char = [&](auto&& f) {
    for (size_t at = 0; at < text.size();) {
      size_t to = at + kSlice >= text.size() ? text.size() : platform::char_boundary_at_or_before(text, at + kSlice);
      if (to <= at) to = std::min(text.size(), at + kSlice);
      for (char32_t ch : utf8_decode(text.substr(at, to - at))) f(ch);
      at = to;
    }
  };
  size_t breaks = 0;
  each_char([&](char32_t ch) { breaks += ch == U'\n' || ch == U'\u2029' ? 1 : 0; });
  const size_t had = pe.first - ps.first + 1, gets = breaks + 1;
  const bool in_place = gets > had + 64;
  const auto at = [&](size_t i) { return paras.begin() + static_cast<std::ptrdiff_t>(i); };

  size_t added = 0;
  const auto make = [&](auto&& put) {
    std::string pending;
    const auto flush = [&] {
      if (!pending.empty()) runs.push_back(lumivo_model::Run{std::move(pending), style});
      pending.clear();
    };
    each_char([&](char32_t ch) {
      if (ch == U'\r') return;
      ++added;
      if (ch == U'\n' || ch == U'\u2029') {
        flush();
        Para p = split;
        p.runs = std::move(runs);
        runs = {};
        normalise(p);
        put(std::move(p));
      } else {
        platform::append_utf8(pending, ch);
      }
    });
    flush();
    std::move(tail.begin(), tail.end(), std::back_inserter(runs));
    last.runs = std::move(runs);
    normalise(last);
    put(std::move(last));
  };

  // Room first, growing by an eighth rather than doubling a long body:
  // inserting and erasing then only move paragraphs, which cannot fail.
  const size_t room = paras.size() + (in_place ? gets : gets - std::min(gets, had));
  if (paras.capacity() < room) paras.reserve(std::max(room, paras.size() + paras.size() / 8 + 16));
  if (in_place) {
    const size_t first = pe.first + 1;
    paras.insert(at(first), gets, Para{});
    try {
      size_t slot = first;
      make([&](Para&& p) { paras[slot++] = std::move(p); });
    } catch (...) {
      paras.erase(at(first), at(first + gets));
      throw;
    }
    paras.erase(at(ps.first), at(first));
  } else {
    std::vector<Para> made;
    made.reserve(gets);
    make([&](Para&& p) { made.push_back(std::move(p)); });
    const size_t kept = std::min(had, gets);
    if (gets > had)
      paras.insert(at(pe.first + 1), std::make_move_iterator(made.begin() + static_cast<std::ptrdiff_t>(had)),
                   std::make_move_iterator(made.end()));
    std::move(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(kept), at(ps.first));
    if (gets < had) paras.erase(at(ps.first + gets), at(ps.first + had));
  }
  // The others too: bodies read from files may hold empty runs or end
  // styles out of step, and an edit leaves none of them. Tidying them is
  // not the edit: memory that does not suffice for it leaves them be.
  try {
    for (Para& p : paras) normalise(p);
  } catch (const std::bad_alloc&) {
  }
  return s + added;
}

void TextBody::set_text_keep_styles(std::string_view text) {
  const std::u32string old = utf8_decode(plain_text());
  const std::u32string now = utf8_decode(text);
  const size_t n = old.size();
  const size_t m = now.size();
  size_t i = 0;
  while (i < n && i < m && old[i] == now[i]) ++i;
  size_t j = 0;
  while (i + j < n && i + j < m && old[n - 1 - j] == now[m - 1 - j]) ++j;
  const RunStyle style = style_at(i);
  replace_range(i, n - j, utf8_encode(std::u32string_view(now).substr(i, m - j - i)), style);
}

TextBody TextBody::from_plain_text(std::string_view text, const RunStyle& style) {
  TextBody body;
  body.paras.clear();
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    Para p;
    p.runs.push_back(Run{std::string(text.substr(start, nl == std::string_view::npos ? text.npos : nl - start)),
                         style});
    body.paras.push_back(std::move(p));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  sync_end_styles(body.paras);
  return body;
}

// ============================================================================
// [SECTION] numbering labels
// ============================================================================

std::string roman_numeral(uint64_t n) {
  static constexpr std::pair<uint64_t, std::string_view> kTable[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  // Counting thousands one "m" at a time would write without end for huge
  // numbers; keep the count bounded.
  uint64_t thousands = n / 1000;
  if (thousands > kMaxRomanThousands) thousands = kMaxRomanThousands;
  out.append(thousands, 'm');
  n %= 1000;
  for (const auto& [value, letters] : kTable) {
    while (n >= value) {
      out += letters;
      n -= value;
    }
  }
  return out;
}

std::string auto_number_label(std::string_view scheme, uint64_t n) {
  // Circled digits as the East Asian fonts have them: 1 to 50.
  if (scheme == "circleNumDbPlain" && n >= 1 && n <= 50) {
    const char32_t c = n <= 20 ? U'\u2460' + char32_t(n - 1) : n <= 35 ? U'\u3251' + char32_t(n - 21) : U'\u32B1' + char32_t(n - 36);
    return platform::encode_utf8(c);
  }
  const std::string_view head = scheme.substr(0, std::min<size_t>(7, scheme.size()));
  std::string number;
  if (head == "alphaLc" || head == "alphaUc") {
    // n = 0 has no letter; huge n would repeat a letter billions of times.
    if (n >= 1) {
      const uint64_t repeat = (n - 1) / 26 + 1;
      if (repeat <= kMaxLetterRepeat) {
        const char base = head == "alphaLc" ? 'a' : 'A';
        number.assign(repeat, static_cast<char>(base + (n - 1) % 26));
      } else {
        number = std::to_string(n);
      }
    }
  } else if ((head == "romanLc" || head == "romanUc") && n / 1000 <= kMaxRomanThousands) {
    number = roman_numeral(n);
    if (head == "romanUc") {
      for (char& c : number) c = static_cast<char>(c - 'a' + 'A');
    }
  } else {
    number = std::to_string(n);
  }
  if (scheme.ends_with("ParenBoth")) return "(" + number + ")";
  if (scheme.ends_with("ParenR")) return number + ")";
  if (scheme.ends_with("Plain")) return number;
  return number + ".";
}

std::string ListCount::next_label(const Para& para, std::string_view para_scheme) {
  if (count == 0 || para_scheme != scheme) {
    scheme = std::string(para_scheme);
    count = 0;
  }
  return auto_number_label(scheme, list_number(para, ++count));
}

RunStyle drawn_style(const RunStyle& style) {
  RunStyle st = style;
  if (st.link && !st.link->empty()) {
    st.color = Color::theme(Slot::Link, 0, 255);
    st.underline = true;
  }
  return st;
}

RunStyle bullet_style(const Para& para) {
  RunStyle st = para.runs.empty() ? para.end : para.runs.front().style;
  st.link.reset();
  st.highlight.reset();
  st.underline.reset();
  st.strike.reset();
  if (para.bullet_color) st.color = para.bullet_color;
  if (para.bullet_size && std::isfinite(*para.bullet_size) && *para.bullet_size > 0)
    st.size = st.size.value_or(18.0f) * std::min(*para.bullet_size, 4.0f);
  return st;
}

}  // namespace lumivo_model
