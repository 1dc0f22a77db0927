// Find and replace (see find.hpp).

#include "lumivo/edit/find.hpp"

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/undo.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::TextBody;

// Lower-cases one character; ASCII without a table lookup.
void append_lowered(std::u32string& out, char32_t c) {
  if (c < 0x80) {
    out += (c >= U'A' && c <= U'Z') ? char32_t(c + 32) : c;
    return;
  }
  // Lower-casing can turn one character into several (İ may become i and a combining dot), so the
  // result is appended as a string and BodySearch keeps a map back to body positions.
  const std::string lower = platform::to_lower(platform::encode_utf8(c));
  out += platform::decode_utf8_lossy(lower);
}

// One lookup for both the const and the mutable callers. It gives null when the slide, the shape
// or the cell no longer exists, so callers must test the result.
template <class Body>
Body* resolve(std::vector<lumivo_model::Slide>& slides, const TextPlace& place) {
  if (place.slide >= slides.size()) return nullptr;
  auto* shape = slides[place.slide].shape_by_id_mut(place.shape_id);
  if (!shape) return nullptr;
  // A cell target on a shape that is no longer a table falls through to the shape's own text.
  if (const auto* cell = place.target.cell()) {
    if (auto* table = std::get_if<lumivo_model::Table>(&shape->kind.v)) {
      if (cell->row >= table->rows.size() || cell->col >= table->rows[cell->row].cells.size()) return nullptr;
      return &table->rows[cell->row].cells[cell->col].text;
    }
  }
  return shape->text ? &*shape->text : nullptr;
}

}  // namespace

// Builds two sequences of equal length: the lowered text, and for each of its characters the body
// position it came from. A paragraph break takes one position, so "Ab" and "C" give "ab\nc" with
// 0, 1, 2, 3.
BodySearch::BodySearch(const TextBody& body) {
  std::size_t pos = 0;
  for (std::size_t p = 0; p < body.paras.size(); ++p) {
    if (p > 0) {
      lowered_ += U'\n';
      source_.push_back(pos++);
    }
    for (const auto& run : body.paras[p].runs)
      for (char32_t c : platform::decode_utf8_lossy(run.text)) {
        append_lowered(lowered_, c);
        // Gives the same position to however many characters were just added; if İ becomes two,
        // "İx" is mapped as 0, 0, 1.
        source_.resize(lowered_.size(), pos);
        ++pos;
      }
  }
}

// Goes through the same append_lowered as the body, character by character, so both sides are
// folded alike.
std::u32string lowered_needle(std::string_view text) {
  std::u32string out;
  for (char32_t c : platform::decode_utf8_lossy(text)) append_lowered(out, c);
  return out;
}

std::optional<std::pair<std::size_t, std::size_t>> BodySearch::find(std::u32string_view needle, std::size_t from) const {
  // An empty needle would match at every position, so it counts as not found.
  if (needle.empty() || needle.size() > lowered_.size()) return std::nullopt;
  // The first lowered character of the body position `from`.
  std::size_t i = std::lower_bound(source_.begin(), source_.end(), from) - source_.begin();
  for (;;) {
    i = lowered_.find(needle, i);
    if (i == std::u32string::npos) return std::nullopt;
    const std::size_t end = i + needle.size();
    // Whole characters only: a match may not begin or end inside the
    // lowered form of one character.
    const bool starts = i == 0 || source_[i - 1] != source_[i];
    const bool ends = end == lowered_.size() || source_[end] != source_[end - 1];
    // The result is a half-open range of body positions. With the map 0, 0, 1, a match on the
    // third lowered character gives 1 to 2, while one on the first alone is refused above.
    if (starts && ends) return std::pair{source_[i], source_[end - 1] + 1};
    ++i;
  }
}

// Slides come in ascending order, which find_next relies on when it looks for the first place at
// or after the current slide.
std::vector<TextPlace> deck_text_places(const lumivo_model::Deck& deck) {
  std::vector<TextPlace> places;
  for (std::size_t i = 0; i < deck.slides.size(); ++i)
    for (const auto& shape : deck.slides[i].shapes) shape_text_places(shape, i, places);
  return places;
}

const TextBody* resolve_place(const lumivo_model::Deck& deck, const TextPlace& place) {
  return resolve<TextBody>(const_cast<std::vector<lumivo_model::Slide>&>(deck.slides), place);
}

TextBody* resolve_place_mut(lumivo_model::Deck& deck, const TextPlace& place) {
  return resolve<TextBody>(deck.slides, place);
}

std::uint64_t replace_all_in_body(TextBody& body, std::u32string_view needle, std::string_view replacement) {
  // The hits are all found in the old text before anything is rebuilt. Their positions are used as
  // indices into the styled list, so both must count one item per character and one per break.
  const BodySearch search(body);
  std::vector<std::pair<std::size_t, std::size_t>> hits;
  for (std::size_t from = 0;;) {
    auto hit = search.find(needle, from);
    if (!hit) break;
    hits.push_back(*hit);
    // Searching goes on behind the replacement, so never inside it.
    from = std::max(hit->second, hit->first + 1);
  }
  if (hits.empty()) return 0;
  auto flat = body.to_styled_chars();
  // Paragraph properties at each position: a break item carries those of
  // the paragraph it ends; the last paragraph's stand beside the list.
  std::vector<std::size_t> para_end(flat.chars.size() + 1, flat.chars.size());
  // Filled from the back, so each position learns the next break at or after it. Five items with a
  // break at 2 give 2, 2, 2, 5, 5, 5, where 5 stands for the last paragraph.
  for (std::size_t i = flat.chars.size(); i-- > 0;)
    para_end[i] = flat.chars[i].is_break ? i : para_end[i + 1];
  const auto props_at = [&](std::size_t pos) -> const lumivo_model::Para& {
    const std::size_t e = para_end[std::min(pos, flat.chars.size())];
    return e < flat.chars.size() ? flat.chars[e].para : flat.last;
  };
  const std::u32string inserted = platform::decode_utf8_lossy(replacement);
  lumivo_model::StyledText out;
  out.last = flat.last;
  out.chars.reserve(flat.chars.size());
  std::size_t at = 0;
  for (const auto& [start, end] : hits) {
    for (; at < start; ++at) out.chars.push_back(std::move(flat.chars[at]));
    // All inserted text takes the style at the start of the hit, even if the hit spans several
    // styles.
    const lumivo_model::RunStyle style =
        !flat.chars[start].is_break ? flat.chars[start].style : body.style_at(start + 1);
    // This may refer into the old list, which works because only items before `start` have been
    // moved out by now.
    const lumivo_model::Para& split = props_at(start);
    for (char32_t c : inserted) {
      // Dropped so that a CR LF pair makes one paragraph break, not two.
      if (c == U'\r') continue;
      lumivo_model::StyledChar item;
      if (c == U'\n' || c == U'\u2029') {
        item.is_break = true;
        item.para = split;
      } else {
        item.ch = c;
        item.style = style;
      }
      out.chars.push_back(std::move(item));
    }
    // The matched items are skipped; a break among them is lost, which joins its paragraphs.
    at = end;
  }
  for (; at < flat.chars.size(); ++at) out.chars.push_back(std::move(flat.chars[at]));
  body.from_styled_chars(std::move(out));
  return hits.size();
}

std::uint64_t replace_all(EditState& s, std::string_view search, std::string_view replacement) {
  // Returns before the snapshot, so an empty search leaves no undo step; a search without hits
  // does leave one.
  if (search.empty()) return 0;
  end_text_edit(s);
  const auto places = deck_text_places(s.doc.deck);
  push_undo_snapshot_plain(s);
  const std::u32string needle = lowered_needle(search);
  std::uint64_t count = 0;
  for (const TextPlace& place : places)
    if (auto* body = resolve_place_mut(s.doc.deck, place)) count += replace_all_in_body(*body, needle, replacement);
  return count;
}

bool find_next(EditState& s, EditHost& host, std::string_view search) {
  const auto places = deck_text_places(s.doc.deck);
  const std::size_t n = places.size();
  if (n == 0 || search.empty()) return false;
  const std::u32string needle = lowered_needle(search);
  std::size_t k = n;
  std::size_t start_pos = 0;
  if (s.text_edit) {
    for (std::size_t i = 0; i < n; ++i)
      if (places[i].slide == s.current_slide && places[i].shape_id == s.text_edit->shape_id &&
          places[i].target == s.text_edit->target) {
        k = i;
        // Starts behind the selection, so a hit selected by the previous call is not found again.
        start_pos = std::size_t(std::max(s.text_edit->caret, s.text_edit->anchor));
        break;
      }
  }
  // Without a text edit among the places, the search starts at the first place on the current
  // slide or a later one, or at the very first if there is none.
  if (k == n) {
    k = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (places[i].slide >= s.current_slide) {
        k = i;
        break;
      }
    start_pos = 0;
  }
  std::optional<std::pair<std::size_t, std::size_t>> hit;
  std::size_t found = k;
  if (const auto* body = resolve_place(s.doc.deck, places[k])) hit = BodySearch(*body).find(needle, start_pos);
  // Runs up to step n, which returns to the starting place and searches it from 0, covering the
  // text before the caret. With three places and k = 1 the order is 2, 0, 1.
  for (std::size_t step = 1; !hit && step <= n; ++step) {
    found = (k + step) % n;
    if (const auto* body = resolve_place(s.doc.deck, places[found])) hit = BodySearch(*body).find(needle, 0);
  }
  // Nothing has been changed up to here, so a failed search keeps the slide, the edit and the
  // selection.
  if (!hit) return false;
  const TextPlace& p = places[found];
  s.current_slide = std::size_t(p.slide);
  end_text_edit(s);
  begin_text_edit(s, host, p.shape_id, p.target, true);
  // Starting the edit may fail; the hit is selected only if it is open, and the result is true
  // either way.
  if (s.text_edit) {
    s.text_edit->anchor = hit->first;
    s.text_edit->caret = hit->second;
  }
  return true;
}

void open_find_dialog(EditState& s, bool replace) {
  AppDialog::Find d;
  // The search field starts with the selected text if that is a single line, else empty.
  d.search = single_line_text(selected_edit_text(s)).value_or("");
  d.replace = replace;
  s.dialog = AppDialog{std::move(d)};
}

}  // namespace lumivo_edit
