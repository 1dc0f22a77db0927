/*
 * Builds, compares and changes the pieces of a document: formats and kept markup, runs,
 * paragraphs, and the list that holds them. A ParagraphList keeps shared pointers to its records
 * and, in step with them, one stamp per record, so copies of a document are cheap and two states
 * can be compared by stamp alone. A write gives the record a new stamp and first copies the record
 * if somebody else still reads it. Text splices may also change a shared record in place, when the
 * remaining holders are the open EditGuard and Lender, which keep what was replaced so that
 * EditGuard::roll_back can put it back. Offsets into a paragraph count characters, while splices
 * count bytes within one run.
 */
#include "vantrel/doc/model.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_set>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/siphash.hpp"
#include "vantrel/doc/symbol_fonts.hpp"

namespace vantrel_doc {

using platform::char_count;

namespace {
// table_grid clamps column numbers to one below this, so a single cell that claims a huge column
// cannot make its row grow to that size.
constexpr std::size_t kMaxGridColumns = 4096;
}

// ---------------------------------------------------------------------------
// small value types
// ---------------------------------------------------------------------------

std::string_view program_bullet(std::uint8_t level) {
  static constexpr std::string_view kBullets[] = {"\u2022", "\u25E6", "\u25AA"};
  // The three bullets repeat by level: level 4 takes index 1. Levels above 8 count as 8, which is
  // index 2.
  return kBullets[std::min<std::uint8_t>(level, 8) % 3];
}

// The list's own bullet is used only if its font and pattern can be turned into text; otherwise
// the label falls back to the program's bullet for the level.
std::string bullet_label(const ListInfo& list) {
  if (list.own_bullet)
    if (auto text = symbol_font_text(list.bullet_font, list.pattern)) return std::move(*text);
  return std::string(program_bullet(list.level));
}

// The pointer reaches into the shared vector, so it must not be kept across a set on this object,
// which may let go of that vector.
const std::string* KeptElements::find(std::string_view name) const {
  if (!items_) return nullptr;
  for (const auto& [n, markup] : *items_)
    if (n == name) return &markup;
  return nullptr;
}

// Works on a copy of the list, so other holders of the old one see no change. Entries stay sorted
// by name with one entry per name, which makes equality independent of the order in which they
// were set. Empty markup removes the entry.
void KeptElements::set(std::string_view name, std::string markup) {
  auto items = items_ ? std::make_shared<std::vector<Entry>>(*items_) : std::make_shared<std::vector<Entry>>();
  auto it = std::lower_bound(items->begin(), items->end(), name,
                             [](const Entry& e, std::string_view n) { return e.first < n; });
  const bool found = it != items->end() && it->first == name;
  if (markup.empty()) {
    // Returning without a change keeps the old pointer, and with it the quick pointer test in
    // operator==.
    if (!found) return;
    items->erase(it);
  } else if (found) {
    if (it->second == markup) return;
    it->second = std::move(markup);
  } else {
    items->insert(it, Entry{std::string(name), std::move(markup)});
  }
  // A list without entries goes back to null, the same state as one that was never filled.
  if (items->empty()) items_.reset();
  else items_ = std::move(items);
}

// Reads the element as a switch: absent is off, present without a w:val is on, and a w:val of 0,
// off, none or false is off. The comparison is case-sensitive.
bool KeptElements::on(std::string_view name) const {
  const std::string* markup = find(name);
  if (!markup) return false;
  const auto at = markup->find(" w:val=\"");
  if (at == std::string::npos) return true;
  // The searched text is 8 characters long, so at + 8 is the first character of the value. For
  // w:val="0" the piece between the quotes is "0", and the answer is false.
  const std::string_view v = std::string_view(*markup).substr(at + 8, markup->find('"', at + 8) - at - 8);
  return !(v == "0" || v == "off" || v == "none" || v == "false");
}

std::span<const KeptElements::Entry> KeptElements::entries() const {
  if (!items_) return {};
  return *items_;
}

bool KeptElements::operator==(const KeptElements& o) const {
  if (items_ == o.items_) return true;
  if (empty() || o.empty()) return empty() && o.empty();
  return *items_ == *o.items_;
}

// The markup of a set of properties, together with the format and style it stood for when sealed.
// Until then format is empty and markup_for refuses to hand the markup out.
struct PropsAsRead::Data {
  std::string markup;
  std::optional<RunFormat> format;  // without a record of its own
  ParagraphStyle style = ParagraphStyle::Normal;
};

PropsAsRead::PropsAsRead(std::string markup) {
  auto d = std::make_shared<Data>();
  d->markup = std::move(markup);
  data_ = std::move(d);
}

const std::string& PropsAsRead::markup() const {
  static const std::string none;
  return data_ ? data_->markup : none;
}

// Ties the markup to the format and style that were read from it, in a new record, so other
// holders of the unsealed one are untouched. Without markup there is nothing to seal and the
// result is empty.
PropsAsRead PropsAsRead::sealed(const RunFormat& format, ParagraphStyle style) const {
  if (!data_) return {};
  auto d = std::make_shared<Data>();
  d->markup = data_->markup;
  d->format = format;
  // The format would otherwise carry a record inside the record, and it would not match the bare
  // format that markup_for compares with.
  d->format->as_read = {};
  d->format->around = {};  // stands outside the properties
  d->style = style;
  PropsAsRead out;
  out.data_ = std::move(d);
  return out;
}

// Gives the markup back only while format and style are still those it was sealed with. If a run
// was read as bold and has since been made italic too, the result is null and the caller has to
// build the properties from the format.
const std::string* PropsAsRead::markup_for(const RunFormat& format, ParagraphStyle style) const {
  if (!data_ || !data_->format || data_->style != style) return nullptr;
  RunFormat bare = format;
  bare.as_read = {};
  bare.around = {};
  return bare == *data_->format ? &data_->markup : nullptr;
}

bool PropsAsRead::operator==(const PropsAsRead& o) const {
  if (data_ == o.data_) return true;
  if (!data_ || !o.data_) return false;
  return data_->markup == o.data_->markup && data_->style == o.data_->style && data_->format == o.data_->format;
}

// Kept markup and enclosures do not count: a format that differs from the default in nothing else
// is still default.
bool RunFormat::is_default() const {
  RunFormat bare = *this;
  bare.as_read = {};
  bare.around = {};
  return bare == RunFormat{};
}

std::span<const Enclosures::Item> Enclosures::items() const {
  if (!items_) return {};
  return *items_;
}

// Tries identity before value, so an enclosure that is already in the list by pointer is found
// without comparing its contents.
bool Enclosures::holds(const Enclosure& e) const {
  for (const auto& i : items())
    if (i.get() == &e || *i == e) return true;
  return false;
}

void Enclosures::push(Item e) {
  // A reader pushes point after point: each costs one step, not a copy.
  if (items_ && items_.use_count() == 1) {
    items_->push_back(std::move(e));
    return;
  }
  // The list is empty or shared with another format, so the item goes into a copy and the other
  // holder's list stays as it was.
  auto items = items_ ? std::make_shared<std::vector<Item>>(*items_) : std::make_shared<std::vector<Item>>();
  items->push_back(std::move(e));
  items_ = std::move(items);
}

bool Enclosures::operator==(const Enclosures& o) const {
  if (items_ == o.items_) return true;
  const auto a = items(), b = o.items();
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !(a[i] && b[i] && *a[i] == *b[i])) return false;
  return true;
}

// Gives six upper-case digits without a leading '#': 255, 165, 0 becomes FFA500. parse_hex_rgb
// reads that form back.
std::string Rgb::to_hex() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : {r, g, b}) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Tells the format from the first bytes and not from any name given to it; data that matches none
// of the three signatures gives null. The size test comes first because the PNG check reads up to
// bytes[3].
std::shared_ptr<const Picture> Picture::from_bytes(std::vector<std::uint8_t> bytes, float width,
                                                   float height) {
  if (bytes.size() < 4) return nullptr;
  std::string_view format;
  if (bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F') {
    format = "gif";
  } else if (bytes[0] == 0xFF && bytes[1] == 0xD8) {
    format = "jpeg";
  } else if (bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
    format = "png";
  } else {
    return nullptr;
  }
  auto pic = std::make_shared<Picture>();
  // The hash has to be taken before the next step moves the bytes away.
  pic->hash = siphash13_length_prefixed(bytes);
  pic->data = std::move(bytes);
  pic->format = format;
  pic->width = width;
  pic->height = height;
  return pic;
}

// ---------------------------------------------------------------------------
// runs and paragraphs
// ---------------------------------------------------------------------------

TextRun TextRun::make(std::string text, RunFormat format) {
  TextRun r;
  r.text = std::move(text);
  r.format = std::move(format);
  return r;
}

TextRun TextRun::with_text(RunText text) const {
  // A member added to TextRun fails to compile here until it is copied too.
  const auto& [old_text, format_, picture_, field_, content_, drawing_] = *this;
  (void)old_text;
  return TextRun{std::move(text), format_, picture_, field_, content_, drawing_};
}

std::size_t TextRun::char_len() const { return text.chars(); }

// Shared parts are compared by pointer first and by value after that. For pictures the hash stands
// before the data, so two pictures with different hashes are told apart without going through
// their bytes.
bool TextRun::operator==(const TextRun& o) const {
  bool same_picture = picture == o.picture ||
                      (picture && o.picture && picture->hash == o.picture->hash &&
                       picture->data == o.picture->data && picture->width == o.picture->width &&
                       picture->height == o.picture->height && picture->floating == o.picture->floating &&
                       picture->description == o.picture->description && picture->title == o.picture->title);
  const bool same_content = content_as_read == o.content_as_read ||
                            (content_as_read && o.content_as_read && *content_as_read == *o.content_as_read);
  const bool same_drawing = drawing_as_read == o.drawing_as_read ||
                            (drawing_as_read && o.drawing_as_read && *drawing_as_read == *o.drawing_as_read);
  return same_picture && same_content && same_drawing && text == o.text && format == o.format && field == o.field;
}

// Even an empty paragraph has one run, which gives it a format; runs_are_normal refuses a
// paragraph with no runs.
Paragraph Paragraph::empty() {
  Paragraph p;
  p.runs.push_back(TextRun{});
  return p;
}

Paragraph Paragraph::from_text(std::string_view text, const RunFormat& format) {
  Paragraph p;
  p.runs.push_back(TextRun::make(std::string(text), format));
  return p;
}

Paragraph Paragraph::with_style(ParagraphStyle style, std::string_view text) {
  Paragraph p = from_text(text, RunFormat{});
  p.style = style;
  return p;
}

// The result has no runs, unlike that of empty(), so the caller has to add them. The splice note
// is left behind because it describes a change to the text, which is not taken over.
Paragraph Paragraph::empty_like(const Paragraph& src) {
  // Member by member, so that the runs' text (megabytes, maybe) is not copied
  // to be thrown away; a member added to Paragraph fails to compile here.
  const auto& [runs, tabs, space_before, space_after, line_spacing, line_height, cell, indent_left, indent_first,
               indent_right, list, section_end, section_kept, page_break_before, widow_control, keep_with_next,
               as_written, align, style, kept, stated, within, break_in_text, bookmarks, splice] = src;
  (void)runs;
  (void)splice;
  Paragraph p;
  p.tabs = tabs;
  p.space_before = space_before;
  p.space_after = space_after;
  p.line_spacing = line_spacing;
  p.line_height = line_height;
  p.cell = cell;
  p.indent_left = indent_left;
  p.indent_first = indent_first;
  p.indent_right = indent_right;
  p.list = list;
  p.section_end = section_end;
  p.section_kept = section_kept;
  p.page_break_before = page_break_before;
  p.widow_control = widow_control;
  p.keep_with_next = keep_with_next;
  p.as_written = as_written;
  p.align = align;
  p.style = style;
  p.kept = kept;
  p.stated = stated;
  p.within = within;
  p.break_in_text = break_in_text;
  p.bookmarks = bookmarks;
  return p;
}

// Copies the paragraph with one run's text exchanged, without copying the text that is replaced.
// An index past the last run gives a plain copy and the new text is dropped.
Paragraph Paragraph::with_run_text(std::size_t run, RunText text) const {
  Paragraph p = empty_like(*this);
  p.runs.reserve(runs.size());
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (k == run) p.runs.push_back(runs[k].with_text(std::move(text)));
    else p.runs.push_back(runs[k]);
  }
  return p;
}

std::string Paragraph::text() const {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

// Takes characters from up to but not including to, and needs from <= to. With runs "abc" and
// "def", 2 to 5 gives "c" from the first run and "de" from the second. A range past the end is cut
// to what is there.
std::string Paragraph::text_between(std::size_t from, std::size_t to) const {
  std::string out;
  std::size_t start = 0;  // the characters before run r
  for (const auto& r : runs) {
    if (start >= to) break;
    const std::size_t n = r.char_len();
    if (start + n > from) {
      // Found from the place the run last looked up: a few characters of a
      // paragraph of megabytes cost what lies between, not what lies before.
      const std::string_view t = r.text;
      const std::size_t skip = from > start ? from - start : 0;
      const std::size_t a = skip > 0 ? r.text.byte_of_char(skip) : 0;
      // The end is counted on from byte a, not from the start of the run, hence the minus skip. A
      // range that goes on past this run takes the rest of it.
      const std::size_t b = to < start + n ? a + platform::byte_offset_of_char(t.substr(a), to - start - skip) : t.size();
      out.append(t.substr(a, b - a));
    }
    start += n;
  }
  return out;
}

std::size_t Paragraph::char_len() const {
  std::size_t n = 0;
  for (const auto& r : runs) n += r.char_len();
  return n;
}

// Stops at the run where the limit is reached, so asking whether a paragraph is longer than a few
// characters does not visit all its runs. With runs of 8 and 100 characters and a limit of 10 it
// adds 8 and 2.
std::size_t Paragraph::char_len_up_to(std::size_t limit) const {
  std::size_t n = 0;
  for (const auto& r : runs) {
    if (n >= limit) break;
    n += std::min(r.char_len(), limit - n);
  }
  return std::min(n, limit);
}

// A picture counts as content even when its run has no text. A paragraph without runs is empty.
bool Paragraph::is_empty() const {
  return std::all_of(runs.begin(), runs.end(),
                     [](const TextRun& r) { return r.text.empty() && !r.picture; });
}

// Makes a run boundary at the character offset and returns the index of the run that starts there.
// Runs "abcd" and "ef" cut at 2 become "ab", "cd", "ef" with result 1; at 4 nothing is cut and the
// result is 1 as well. An offset at or past the end gives the number of runs. References into runs
// do not survive a cut.
std::size_t Paragraph::split_at(std::size_t offset) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (start == offset) return i;
    std::size_t len = runs[i].char_len();
    if (start < offset && offset < start + len) {
      std::size_t cut = runs[i].text.byte_of_char(offset - start);
      TextRun tail = runs[i];
      // The tail's text must be taken before the truncate, which throws those bytes away.
      tail.text = runs[i].text.substr(cut);
      runs[i].text.truncate(cut);
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    start += len;
  }
  return runs.size();
}

// Finds the format of the text just before the offset. With "ab" bold and "cd" plain, offset 2
// gives bold and offset 3 plain; offset 0 takes the first run. Picture runs are passed over,
// though a first run that is a picture still serves if no text run is met.
RunFormat Paragraph::format_at(std::size_t offset) const {
  if (runs.empty()) return RunFormat{};
  const RunFormat* candidate = &runs.front().format;
  std::size_t start = 0;
  for (const auto& r : runs) {
    if ((start < offset || start == 0) && !r.picture) candidate = &r.format;
    std::size_t end = start + std::min(r.char_len(), offset - start);
    if (end >= offset) break;
    start = end;
  }
  RunFormat f = *candidate;
  // Without this, text given the format would become part of the link it stands next to.
  f.link.reset();
  return f;
}

// Joins neighbours of equal format and drops empty runs, leaving at least one run. Runs with a
// picture, a field or content as read are not joined, since each stands for something of its own.
void Paragraph::normalize_runs() {
  std::vector<TextRun> out;
  out.reserve(runs.size());
  for (auto& r : runs) {
    const bool plain = !r.picture && !r.field && !r.content_as_read;
    if (!out.empty() && plain && !out.back().picture && !out.back().field && !out.back().content_as_read &&
        out.back().format == r.format) {
      out.back().text += r.text;
    } else if (r.text.empty() && !r.picture) {
      // A leading empty run is held for now, so that a paragraph with no text keeps its format.
      // The next branch replaces it as soon as a run with content follows.
      if (out.empty()) out.push_back(std::move(r));
    } else if (!out.empty() && out.back().text.empty() && !out.back().picture) {
      out.back() = std::move(r);
    } else {
      out.push_back(std::move(r));
    }
  }
  if (out.empty()) out.push_back(TextRun{});
  runs = std::move(out);
}

// Checks without changing anything whether normalize_runs would leave the runs alone. The two must
// use the same conditions, so a change to one belongs in the other too.
bool Paragraph::runs_are_normal() const {
  if (runs.empty()) return false;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TextRun& r = runs[i];
    if (r.text.empty() && !r.picture && runs.size() > 1) return false;
    if (i > 0) {
      const TextRun& prev = runs[i - 1];
      if (!r.picture && !r.field && !r.content_as_read && !prev.picture && !prev.field && !prev.content_as_read &&
          prev.format == r.format)
        return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// paragraph list
// ---------------------------------------------------------------------------

namespace {

// One counter serves all lists in the process, so two fresh stamps are never equal and equal
// stamps mean the same written state. Relaxed order is enough because only the uniqueness of the
// number matters, not what other threads have written.
std::atomic<std::uint64_t> next_stamp{1};
std::uint64_t fresh_stamp() { return next_stamp.fetch_add(1, std::memory_order_relaxed); }

// The innermost open guard and lender of this thread. Each remembers the one it covered and puts
// it back when it ends.
thread_local EditGuard* open_guard = nullptr;
thread_local Lender* open_lender = nullptr;

}  // namespace

// Notes how the record with stamp from became the present one, newest entry first. The entries of
// the earlier note are carried on by merging this splice into them, so someone who still has an
// older state can also learn the one stretch that differs. The number of entries and the bytes
// kept in each are bounded.
void SpliceNote::set(std::uint64_t from, TextSplice splice, std::string_view removed, const SpliceNote* before) {
  auto note = std::make_unique<std::vector<Entry>>();
  note->reserve(kKeptRecords);
  const bool kept = removed.size() <= kKeptBytes;
  note->push_back({from, splice, std::string(kept ? removed : std::string_view()), kept});
  if (before && before->note_)
    for (const Entry& e : *before->note_) {
      if (note->size() == kKeptRecords) break;
      // Bytes [a.byte, a.byte + a.added) of the record between are what the
      // earlier splice `a` put; the later one `b` must touch or meet them.
      const TextSplice& a = e.splice;
      const TextSplice& b = splice;
      // The characters it removed cannot be counted without the bytes.
      if (!kept || !e.removed_kept) continue;
      // Splices that lie apart cannot be told as one stretch, so that older entry is dropped. The
      // test also keeps the substr calls below within the removed bytes.
      if (a.run != b.run || b.byte > a.byte + a.added || b.byte + b.removed < a.byte) continue;
      const std::size_t put_end = a.byte + a.added, cut_end = b.byte + b.removed;
      const std::size_t end = std::max(put_end, cut_end);  // in the record between
      TextSplice both;
      // For example, a puts "abc" at byte 5 of "Hello world", then b replaces the 3 bytes at 7
      // with "X", giving "HelloabXorld". Here put_end is 8 and cut_end is 10, so end is 10.
      // Carried back before a, removed is 10 - 8 + 5 + 0 - 5 = 2, the " w"; carried forward past
      // b, added is 10 - 10 + 7 + 1 - 5 = 3, the "abX".
      both.run = a.run;
      both.byte = std::min(a.byte, b.byte);
      both.removed = end - put_end + a.byte + a.removed - both.byte;
      both.added = end - cut_end + b.byte + b.added - both.byte;
      both.chars_before = b.byte < a.byte ? b.chars_before : a.chars_before;
      // What the record before `a` held there: `b` removed the bytes around
      // what `a` put.
      const std::string_view head = b.byte < a.byte ? removed.substr(0, a.byte - b.byte) : std::string_view();
      const std::string_view tail = cut_end > put_end ? removed.substr(put_end - b.byte) : std::string_view();
      both.removed_chars = platform::char_count(head) + a.removed_chars + platform::char_count(tail);
      // If the joined bytes are too many, the entry still tells place and sizes but has no text,
      // and the next splice cannot be merged into it.
      Entry merged{e.from, both, {}, false};
      if (head.size() + e.removed.size() + tail.size() <= kKeptBytes) {
        merged.removed.append(head).append(e.removed).append(tail);
        merged.removed_kept = true;
      }
      note->push_back(std::move(merged));
    }
  note_ = std::move(note);
}

// items_ and stamps_ have the same length and order throughout; whatever adds, removes or replaces
// a record has to do the same to its stamp.
ParagraphList::ParagraphList(std::initializer_list<Paragraph> ps) {
  items_.reserve(ps.size());
  stamps_.reserve(ps.size());
  for (const auto& p : ps) {
    items_.push_back(std::make_shared<Paragraph>(p));
    stamps_.push_back(fresh_stamp());
  }
}

ParagraphList::ParagraphList(std::vector<Paragraph> ps) {
  items_.reserve(ps.size());
  stamps_.reserve(ps.size());
  for (auto& p : ps) {
    items_.push_back(std::make_shared<Paragraph>(std::move(p)));
    stamps_.push_back(fresh_stamp());
  }
}

// Counts as a write even if the caller only reads: the record gets a new stamp and, if shared, is
// copied. Readers should go through a const list. Do not keep the reference across a copy of the
// list, since a later write through it would change the record both share, without a new stamp.
Paragraph& ParagraphList::operator[](std::size_t i) {
  auto& slot = items_[i];
  // Only the main thread writes; a count above one means a snapshot or a
  // copy handed elsewhere still reads this record, so write to our own copy.
  if (slot.use_count() > 1) slot = std::make_shared<Paragraph>(*slot);
  slot->splice.clear();  // written to by whoever asked
  stamps_[i] = fresh_stamp();
  return *slot;
}

// Tells whether the open guard's document holds this same record at the same index. The list does
// not know which part of the document it is, so all three are tried. A record that has moved to
// another index is not found, and the splice then takes the copying way.
bool ParagraphList::guarded(std::size_t i) const {
  if (!open_guard) return false;
  const Document& d = open_guard->before_;
  for (const ParagraphList* l : {&d.body, &d.header, &d.footer})
    if (i < l->items_.size() && l->items_[i] == items_[i]) return true;
  return false;
}

// Replaces removed bytes at byte in one run and notes the change for readers of the earlier state.
// The caller vouches for the positions and for the two character counts, which are stored as
// given.
void ParagraphList::splice_run_text(std::size_t i, std::size_t run, std::size_t byte, std::size_t removed,
                                    std::string_view text, std::size_t chars_before, std::size_t removed_chars) {
  auto& slot = items_[i];
  const TextSplice splice{run, byte, removed, text.size(), chars_before, removed_chars};
  // This is a view into the text about to change, so the note, the lender and the guard each take
  // their own copy before the replace.
  const std::string_view cut = std::string_view(std::as_const(*slot).runs[run].text).substr(byte, removed);
  const long holders = slot.use_count();
  const bool alone = holders == 1;
  // Changed in place where every other holder keeps what the splice replaced.
  const bool by_guard = !alone && guarded(i);
  const std::size_t lenders = !alone && open_lender ? open_lender->holders(i, slot.get()) : 0;
  // The holders must add up exactly. This list, the guard and one lender make 3, and the text is
  // changed in place; a count of 4 means that somebody else reads the record, and it is copied
  // below.
  if (alone || holders == 1 + long(by_guard) + long(lenders)) {
    // Everything that may fail comes first: the record is changed last, by a
    // replace that either happens whole or not at all.
    SpliceNote note;
    note.set(stamps_[i], splice, cut, &slot->splice);
    std::optional<Lender::Taken> lent;
    bool pushed = false;
    try {
      if (lenders > 0) lent = open_lender->lent({slot, i, run, byte, text.size(), std::string(cut)});
      if (by_guard) {
        // The note and the lender's part are left blank here and filled in once the replace has
        // succeeded, by swaps and moves.
        open_guard->replaced_.push_back({slot.get(), run, byte, text.size(), std::string(cut), {}, nullptr, {}});
        pushed = true;
      }
      slot->runs[run].text.replace(byte, removed, text);
    } catch (...) {
      if (pushed) open_guard->replaced_.pop_back();
      if (lent) open_lender->unlend(std::move(*lent));
      throw;
    }
    if (by_guard) {
      auto& r = open_guard->replaced_.back();
      // The guard takes the old note, so that a roll-back returns it together with the old text.
      r.note.swap(slot->splice);
      if (lent) {
        r.lender = open_lender;
        r.taken = std::move(*lent);
      }
    }
    slot->splice.swap(note);
    stamps_[i] = fresh_stamp();
    return;
  }
  // Shared: the new text is made once, with room for the keys that follow.
  RunText now = std::as_const(*slot).runs[run].text.replaced(byte, removed, text);
  auto made = std::make_shared<Paragraph>(std::as_const(*slot).with_run_text(run, std::move(now)));
  // This has to happen while slot still holds the old record: cut looks into its text, the earlier
  // note is read from it, and stamps_[i] is still the old stamp.
  made->splice.set(stamps_[i], splice, cut, &std::as_const(*slot).splice);
  slot = std::move(made);
  stamps_[i] = fresh_stamp();
}

// Estimates the memory of records that this list holds and the other does not, so swapping the two
// lists can give another answer. Equal ends are skipped by pointer: with one record changed in a
// thousand, only that one is looked at. Text counts by capacity, the room it really takes up.
std::size_t ParagraphList::bytes_apart(const ParagraphList& other) const {
  const auto& a = items_;
  const auto& b = other.items_;
  const std::size_t most = std::min(a.size(), b.size());
  std::size_t front = 0, back = 0;
  while (front < most && a[front] == b[front]) ++front;
  while (back < most - front && a[a.size() - 1 - back] == b[b.size() - 1 - back]) ++back;
  if (front + back == a.size()) return 0;
  // Between the ends, records may still have moved rather than changed.
  std::unordered_set<const Paragraph*> theirs;
  for (std::size_t k = front; k < b.size() - back; ++k) theirs.insert(b[k].get());
  std::size_t bytes = 0;
  for (std::size_t k = front; k < a.size() - back; ++k) {
    if (theirs.contains(a[k].get())) continue;
    bytes += sizeof(Paragraph);
    for (const TextRun& r : a[k]->runs) bytes += sizeof(TextRun) + r.text.capacity();
  }
  return bytes;
}

void ParagraphList::push_back(Paragraph p) {
  items_.push_back(std::make_shared<Paragraph>(std::move(p)));
  stamps_.push_back(fresh_stamp());
}

// A position past the end appends.
void ParagraphList::insert(std::size_t at, Paragraph p) {
  at = std::min(at, items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::make_shared<Paragraph>(std::move(p)));
  stamps_.insert(stamps_.begin() + static_cast<std::ptrdiff_t>(at), fresh_stamp());
}

void ParagraphList::insert(std::size_t at, std::vector<Paragraph> ps) {
  at = std::min(at, items_.size());
  std::vector<std::shared_ptr<Paragraph>> fresh;
  std::vector<std::uint64_t> stamps;
  fresh.reserve(ps.size());
  stamps.reserve(ps.size());
  for (auto& p : ps) {
    fresh.push_back(std::make_shared<Paragraph>(std::move(p)));
    stamps.push_back(fresh_stamp());
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), fresh.begin(), fresh.end());
  stamps_.insert(stamps_.begin() + static_cast<std::ptrdiff_t>(at), stamps.begin(), stamps.end());
}

// Removes first up to but not including last. A last past the end is cut back, and an empty or
// reversed range does nothing.
void ParagraphList::erase(std::size_t first, std::size_t last) {
  last = std::min(last, items_.size());
  if (first >= last) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(first),
               items_.begin() + static_cast<std::ptrdiff_t>(last));
  stamps_.erase(stamps_.begin() + static_cast<std::ptrdiff_t>(first),
                stamps_.begin() + static_cast<std::ptrdiff_t>(last));
}

// Gives full copies that share no record with the list, unlike share, which hands over the
// pointers.
std::vector<Paragraph> ParagraphList::slice(std::size_t first, std::size_t last) const {
  std::vector<Paragraph> out;
  last = std::min(last, items_.size());
  for (std::size_t i = first; i < last; ++i) out.push_back(*items_[i]);
  return out;
}

namespace {

// Whole blocks of stamps are compared at once, so a long document is
// scanned in a moment.
constexpr std::size_t kScanBlock = 512;
bool same_block(const std::uint64_t* a, const std::uint64_t* b, std::size_t n) {
  return std::memcmp(a, b, n * sizeof(*a)) == 0;
}

// Goes in blocks while whole blocks match, then one by one. With the first difference at 1300 it
// takes two blocks to 1024 and then 276 single steps.
std::size_t same_front(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i + kScanBlock <= n && same_block(a.data() + i, b.data() + i, kScanBlock)) i += kScanBlock;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The caller passes the front already matched so that no record is counted at both ends: for lists
// of 10 and 11 with a front of 6, the back can be at most 4.
std::size_t same_back(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b, std::size_t front) {
  const std::size_t n = std::min(a.size(), b.size());
  const std::size_t na = a.size(), nb = b.size();
  std::size_t k = 0;
  while (k + front + kScanBlock <= n && same_block(a.data() + na - k - kScanBlock, b.data() + nb - k - kScanBlock, kScanBlock))
    k += kScanBlock;
  while (k + front < n && a[na - 1 - k] == b[nb - 1 - k]) ++k;
  return k;
}

// Replaces [first, last) of `v` with [from, to) of `w`, both ranges cut to
// what the vectors hold.
template <typename T>
void replace_range(std::vector<T>& v, std::size_t first, std::size_t last, const std::vector<T>& w, std::size_t from,
                   std::size_t to) {
  last = std::min(last, v.size());
  first = std::min(first, last);
  to = std::min(to, w.size());
  from = std::min(from, to);
  // The part both ranges have is overwritten and only the difference is inserted or erased, so the
  // elements behind move at most once: 5 replaced by 7 writes 5 and inserts 2. The two vectors
  // must be different ones, as a vector cannot insert a range of itself.
  const std::size_t common = std::min(last - first, to - from);
  for (std::size_t k = 0; k < common; ++k) v[first + k] = w[from + k];
  const auto at = v.begin() + static_cast<std::ptrdiff_t>(first + common);
  if (last - first > common)
    v.erase(at, v.begin() + static_cast<std::ptrdiff_t>(last));
  else
    v.insert(at, w.begin() + static_cast<std::ptrdiff_t>(from + common), w.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

std::size_t ParagraphList::shared_front(const ParagraphStamps& then) const { return same_front(stamps_, then.stamps_); }

std::size_t ParagraphList::shared_back(const ParagraphStamps& then, std::size_t front) const {
  return same_back(stamps_, then.stamps_, front);
}

// Takes over records by pointer and their stamps with them, so the ranges compare as equal at
// once. A later write to such a record on either side finds it shared and leaves the other side's
// text alone.
void ParagraphList::share(std::size_t first, std::size_t last, const ParagraphList& other, std::size_t from,
                          std::size_t to) {
  replace_range(items_, first, last, other.items_, from, to);
  replace_range(stamps_, first, last, other.stamps_, from, to);
}

// Takes the stamps without the records, so remembering a state this way adds no holder that would
// make the next write copy.
void ParagraphStamps::share(std::size_t first, std::size_t last, const ParagraphList& list, std::size_t from,
                            std::size_t to) {
  replace_range(stamps_, first, last, list.stamps_, from, to);
}

// Lenders nest and must end in the reverse order of their making, on the same thread, or the
// pointer put back would be the wrong one. The same holds for EditGuard.
Lender::Lender() : outer_(open_lender) { open_lender = this; }

Lender::~Lender() { open_lender = outer_; }

// The copied document shares its records with the original, which adds the one holder that
// splice_run_text allows for through guarded.
EditGuard::EditGuard(const Document& doc) : before_(doc), outer_(open_guard) { open_guard = this; }

EditGuard::~EditGuard() { open_guard = outer_; }

// Undoes the in-place splices newest first, because each position holds for the text as its own
// splice found it. Say "ab" was put before "x" and then the "b" removed: going back inserts "b" at
// 1 and then takes 2 bytes at 0, leaving "x". The records are still alive because before_ holds
// them. It moves before_ out, so it can be called once.
Document EditGuard::roll_back() noexcept {
  // Each replace gives back bytes of a size the text held before, which its
  // room still holds: nothing is allocated.
  for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
    it->record->runs[it->run].text.replace(it->byte, it->added, it->removed);
    it->record->splice.swap(it->note);
    if (it->lender) it->lender->unlend(std::move(it->taken));
  }
  replaced_.clear();
  return std::move(before_);
}

// Stamps are left out on purpose of value equality: two lists with equal paragraphs are equal even
// if they were written separately. Shared records are settled by the pointer.
bool ParagraphList::operator==(const ParagraphList& o) const {
  if (items_.size() != o.items_.size()) return false;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] != o.items_[i] && !(*items_[i] == *o.items_[i])) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// document and helpers
// ---------------------------------------------------------------------------

DocPos Document::end_pos() const {
  if (body.empty()) return {};
  return {body.size() - 1, body.back().char_len()};
}

// Knows English and German names, whatever their case and with white space around them. The names
// in the table must be lower case, as they are compared with the lowered input. An unknown name
// gives no style.
std::optional<ParagraphStyle> style_from_name(std::string_view name) {
  std::string lower = platform::to_lower(name);
  std::string_view n = platform::trim_white_space(lower);
  struct Entry {
    std::string_view name;
    ParagraphStyle style;
  };
  static constexpr Entry exact[] = {
      {"normal", ParagraphStyle::Normal},        {"standard", ParagraphStyle::Normal},
      {"title", ParagraphStyle::Title},          {"titel", ParagraphStyle::Title},
      {"subtitle", ParagraphStyle::Subtitle},    {"untertitel", ParagraphStyle::Subtitle},
      {"quote", ParagraphStyle::Quote},          {"zitat", ParagraphStyle::Quote},
      {"intense quote", ParagraphStyle::Quote},  {"intensives zitat", ParagraphStyle::Quote},
      {"code", ParagraphStyle::Code},            {"html preformatted", ParagraphStyle::Code},
      {"html vorformatiert", ParagraphStyle::Code},
      {"toc 1", ParagraphStyle::TOC1},           {"verzeichnis 1", ParagraphStyle::TOC1},
      {"toc 2", ParagraphStyle::TOC2},           {"verzeichnis 2", ParagraphStyle::TOC2},
      {"toc 3", ParagraphStyle::TOC3},           {"verzeichnis 3", ParagraphStyle::TOC3},
  };
  for (const auto& e : exact) {
    if (n == e.name) return e.style;
  }
  // The literal is split after the escape because a hex escape takes in every hex digit that
  // follows, and the "be" of the word would count as two more.
  for (std::string_view prefix : {std::string_view("heading "), std::string_view("\xC3\xBC" "berschrift ")}) {
    if (!n.starts_with(prefix)) continue;
    std::string_view digits = n.substr(prefix.size());
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
      // Stopping here also keeps a long row of digits from overflowing value.
      if (value > 255) return std::nullopt;
    }
    if (value == 1) return ParagraphStyle::Heading1;
    if (value == 2) return ParagraphStyle::Heading2;
    // Deeper levels share the third heading style, so "heading 5" gives Heading3.
    return ParagraphStyle::Heading3;
  }
  return std::nullopt;
}

// Needs exactly six digits once leading '#' characters are gone; the short three-digit form is
// refused.
std::optional<Rgb> parse_hex_rgb(std::string_view text) {
  while (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  // The casts keep the low 8 bits: for FFA500 the shifts give FF, then FFA5 cut to A5, then 00.
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
             static_cast<std::uint8_t>(v)};
}

// Copies the first unbroken stretch of paragraphs that belong to the table into rows and cells;
// first and end bound that stretch in the list, end not included. An unknown id gives the default
// grid.
TableGrid table_grid(const ParagraphList& paragraphs, std::uint32_t table_id) {
  TableGrid g;
  auto is_cell = [&](const Paragraph& p) { return p.cell && p.cell->table == table_id; };
  std::size_t i = 0;
  while (i < paragraphs.size() && !is_cell(paragraphs[i])) ++i;
  if (i == paragraphs.size()) return g;
  g.first = i;
  // Row numbers may have gaps in documents from elsewhere; rows without cells
  // are dropped anyway, so a map keeps a huge row number from costing memory.
  // Column gaps become empty cells, up to a bound far beyond real tables.
  std::map<std::uint32_t, std::vector<std::vector<Paragraph>>> rows;
  for (; i < paragraphs.size() && is_cell(paragraphs[i]); ++i) {
    const Paragraph& p = paragraphs[i];
    auto& row = rows[p.cell->row];
    std::size_t c = std::min<std::size_t>(p.cell->col, kMaxGridColumns - 1);
    if (c >= row.size()) row.resize(c + 1);
    // Paragraphs with the same row and column form one cell, in list order. Columns past the bound
    // all gather in the last one.
    row[c].push_back(p);
  }
  g.end = i;
  // The map runs in ascending order, so rows numbered 0 and 5 become grid rows 0 and 1; the grid
  // index is not the row number of the cells.
  for (auto& [r, row] : rows) g.rows.push_back(std::move(row));
  return g;
}

// One above the highest id in use, so gaps are not filled; a document without tables gets 1.
std::uint32_t next_table_id(const Document& doc) {
  std::uint32_t max = 0;
  for (const auto& t : doc.tables) max = std::max(max, t.id);
  return max + 1;
}

std::set<std::string, std::less<>> Document::bookmark_names() const {
  std::set<std::string, std::less<>> names;
  for (const Paragraph& p : body)
    for (const SharedText& b : p.bookmarks) names.insert(b.str());
  return names;
}

// No result means that nothing is hidden, and the caller can go on with the document it has.
std::optional<Document> Document::without_hidden_text() const {
  auto hides = [](const Paragraph& p) {
    return std::any_of(p.runs.begin(), p.runs.end(), [](const TextRun& r) { return hidden_text(r.format); });
  };
  auto any_in = [&](const ParagraphList& list) { return std::any_of(list.begin(), list.end(), hides); };
  if (!any_in(body) && !any_in(header) && !any_in(footer)) return std::nullopt;
  Document shown = *this;  // the paragraphs stay shared but for those changed
  for (ParagraphList* list : {&shown.body, &shown.header, &shown.footer})
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Read through the const list, because the other operator[] would copy and stamp every
      // paragraph, changed or not.
      if (!hides(std::as_const(*list)[i])) continue;
      Paragraph& p = (*list)[i];
      std::erase_if(p.runs, [](const TextRun& r) { return hidden_text(r.format); });
      // Joins runs that have become neighbours and gives a paragraph that lost all its runs an
      // empty one. The paragraph itself stays, so paragraph indexes are the same in both
      // documents.
      p.normalize_runs();
    }
  return shown;
}

}  // namespace vantrel_doc
