#pragma once
// Text body operations live on TextBody (deck.hpp); this header adds the
// bullet numbering labels and the search for a shrinking body's font scale.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_model {

// Longest letter label auto_number_label writes; larger numbers are shown in
// decimal digits instead, so a huge count can never write endless letters.
inline constexpr uint64_t kMaxLetterRepeat = 64;

// Label of the n-th numbered paragraph (counted from 1) in a DrawingML
// auto-number scheme such as "arabicPeriod", "alphaLcParenR", "romanUcPeriod".
// Letter schemes with n = 0 give the bare punctuation; numbers too large for
// a bounded letter or Roman label are written in decimal digits.
std::string auto_number_label(std::string_view scheme, uint64_t n);

// The number a numbered paragraph shows as the n-th (from 1) of its list:
// counted on from the paragraph's start number.
inline uint64_t list_number(const Para& para, uint64_t n) { return n + para.number_start.value_or(1) - 1; }

// One list level's running count of numbered paragraphs, as the text
// layouts keep it: paragraphs in one scheme count on, a paragraph in
// another scheme starts a list, and so its own count, at 1.
struct ListCount {
  std::string scheme;
  uint64_t count = 0;  // 0: no list runs on at this level

  // The label of the next numbered paragraph at the level.
  std::string next_label(const Para& para, std::string_view para_scheme);
};

// The style a run is drawn in: a link in the theme's link colour and
// underlined, as PowerPoint shows links; any other run as it is.
RunStyle drawn_style(const RunStyle& style);

// The style a paragraph's bullet or number is drawn in: its first run's (the
// paragraph mark's without runs) in the bullet's own colour and size, and
// without the run's link, highlight, underline and strike.
RunStyle bullet_style(const Para& para);

// Lower-case Roman numeral (4000 is "mmmm"), 0 is empty. Thousands past
// kMaxRomanThousands are cut so that a huge number cannot write without end.
inline constexpr uint64_t kMaxRomanThousands = 64;
std::string roman_numeral(uint64_t n);

// Text that shrinks on overflow and still runs past its box at its stored
// scale (a file from a program that never measured it, or faces wider than
// the writer's) is drawn smaller, as far as this.
inline constexpr float kMinShrinkScale = 0.25f;

// The font scale a body is set at before any fitting: a body that shrinks on
// overflow takes its stored scale where that is usable, never above 1.
inline float stored_shrink_scale(const TextBody& body) {
  return body.autofit == Autofit::Shrink && std::isfinite(body.scale) && body.scale > 0 ? std::min(body.scale, 1.0f)
                                                                                       : 1.0f;
}

// The largest font scale between kMinShrinkScale and `start` at which
// `fits(scale)` holds, found by halving the range seven times; `fits(start)`
// is known to fail. kMinShrinkScale when nothing fits, `start` itself when it
// is not above kMinShrinkScale (then `fits` is never asked).
template <class Fits>
float shrink_until_fits(float start, Fits&& fits) {
  float lo = kMinShrinkScale, hi = start;
  if (!(hi > lo) || !fits(lo)) return hi > lo ? lo : start;
  for (int i = 0; i < 7; ++i) {
    const float mid = (lo + hi) * 0.5f;
    if (fits(mid)) lo = mid;
    else hi = mid;
  }
  return lo;
}

}  // namespace lumivo_model
