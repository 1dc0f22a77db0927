/*
 * Builds formatting edits as small function objects and applies them to a text body, a paragraph
 * list or a table. The makers capture their values up front, and a range operation or whole-body
 * form then calls the result once for each style or paragraph it reaches. Character ranges are
 * edited on a flat list of styled characters, in which a paragraph break takes one position, and
 * the body is rebuilt from that list. Paragraph changes and the whole-body forms work on the
 * paragraphs in place. Positions taken before a case change may be stale after it, so callers go
 * on with the end it returns.
 */
#include "lumivo/edit/text_format.hpp"

#include <algorithm>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_edit {

using lumivo_model::Para;
using lumivo_model::RunStyle;
using lumivo_model::TextBody;

// ============================================================================
// [SECTION] changes
// ============================================================================

RunChange size_change(float points) {
  return [points](RunStyle& s) { s.size = points; };
}

// The step starts from each run's own size, so a range of mixed sizes is not levelled: growing 12
// and 20 gives 14 and 24.
RunChange size_step_change(bool grow) {
  return [grow](RunStyle& s) { s.size = next_font_size(s.size.value_or(18.0f), grow); };
}

// The name is copied on each call, not moved out, because one change is applied to many runs.
RunChange font_change(std::string name) {
  return [name = std::move(name)](RunStyle& s) { s.font = name; };
}

RunChange color_change(std::optional<lumivo_model::Color> color) {
  return [color](RunStyle& s) { s.color = color; };
}

RunChange highlight_change(std::optional<lumivo_model::Color> color) {
  return [color](RunStyle& s) { s.highlight = color; };
}

RunChange spacing_change(float points) {
  return [points](RunStyle& s) {
    if (points == 0)
      s.spacing.reset();
    else
      s.spacing = points;
  };
}

// An empty option unsets the field, which differs from storing an explicit false.
RunChange caps_change(std::optional<bool> on) {
  return [on](RunStyle& s) { s.caps = on; };
}

// The choice rests on the captured baseline, not on each run's own, so a mixed range ends up
// uniform. Subscript text at -25 goes straight to 30.
RunChange superscript_change(std::int16_t current) {
  return [current](RunStyle& s) {
    if (current <= 0)
      s.baseline = std::int16_t(30);
    else
      s.baseline.reset();
  };
}

RunChange subscript_change(std::int16_t current) {
  return [current](RunStyle& s) {
    if (current >= 0)
      s.baseline = std::int16_t(-25);
    else
      s.baseline.reset();
  };
}

// Stores an explicit true or false, never unset. All characters get the same value, whatever each
// had before.
RunChange bold_change(bool current) {
  return [current](RunStyle& s) { s.bold = !current; };
}
RunChange italic_change(bool current) {
  return [current](RunStyle& s) { s.italic = !current; };
}
RunChange underline_change(bool current) {
  return [current](RunStyle& s) { s.underline = !current; };
}
RunChange strike_change(bool current) {
  return [current](RunStyle& s) { s.strike = !current; };
}

// The fields become unset, not false as the toggles would make them.
RunChange clear_formatting_change() {
  return [](RunStyle& s) {
    s.highlight.reset();
    s.bold.reset();
    s.italic.reset();
    s.underline.reset();
    s.strike.reset();
    s.baseline.reset();
    s.spacing.reset();
    s.caps.reset();
  };
}

void hang_paragraph(Para& p, float hang) {
  // At level 1 with a hang of 22 this is 49, so a margin of 10 becomes 49 and one of 60 stays.
  const float needed = kLevelIndent * float(p.level) + hang;
  // The NaN test is needed because std::max would return a NaN first argument. The margin never
  // shrinks here: going from numbering to bullets at level 0 keeps 26 while the indent becomes
  // -22.
  p.margin = std::isnan(p.margin) ? needed : std::max(p.margin, needed);
  p.indent = -hang;
}

namespace {

void remove_bullet(Para& p) {
  p.bullet = lumivo_model::Bullet{lumivo_model::Bullet::None{}};
  p.margin = 0;
  p.indent = 0;
}

void bullet_char(Para& p, char32_t ch) {
  p.bullet = lumivo_model::Bullet{lumivo_model::Bullet::Char{ch}};
  hang_paragraph(p, kBulletHang);
}

void numbering(Para& p, std::string scheme) {
  p.bullet = lumivo_model::Bullet{lumivo_model::Bullet::Number{std::move(scheme)}};
  hang_paragraph(p, kNumberHang);
}

}  // namespace

ParaChange line_spacing_change(float factor) {
  return [factor](Para& p) { p.line_spacing = factor; };
}
ParaChange space_before_change(float points) {
  return [points](Para& p) { p.space_before = points; };
}
ParaChange space_after_change(float points) {
  return [points](Para& p) { p.space_after = points; };
}
ParaChange align_change(lumivo_model::Align align) {
  return [align](Para& p) { p.align = align; };
}

ParaChange bullets_toggle_change(bool remove) {
  return [remove](Para& p) {
    if (remove)
      remove_bullet(p);
    else
      bullet_char(p, U'\u2022');
  };
}

ParaChange numbering_toggle_change(bool remove) {
  return [remove](Para& p) {
    if (remove)
      remove_bullet(p);
    else
      numbering(p, "arabicPeriod");
  };
}

ParaChange bullet_none_change() {
  return [](Para& p) { remove_bullet(p); };
}
ParaChange numbering_default_change() {
  return [](Para& p) { numbering(p, "arabicPeriod"); };
}
ParaChange bullet_char_change(char32_t ch) {
  return [ch](Para& p) { bullet_char(p, ch); };
}
ParaChange bullet_default_change() {
  return [](Para& p) { bullet_char(p, U'\u2022'); };
}

// Sets only the bullet and does not go through numbering(), which would also set the hang.
ParaChange numbering_style_change(std::string scheme) {
  return [scheme = std::move(scheme)](Para& p) { p.bullet = lumivo_model::Bullet{lumivo_model::Bullet::Number{scheme}}; };
}

ParaChange indent_change(bool more) {
  return [more](Para& p) {
    if (more) {
      // Level 8 is the highest reached. There the margin stays too, so level and margin move
      // together.
      if (p.level <= 7) {
        ++p.level;
        p.margin += kLevelIndent;
      }
    } else if (p.level > 0) {
      --p.level;
      // A margin of 20 goes to 0, not -7.
      p.margin = std::max(p.margin - kLevelIndent, 0.0f);
    }
  };
}

ParaChange list_level_shift_change(bool lower) {
  return [lower](Para& p) {
    if (lower) {
      if (p.level > 0) {
        --p.level;
        // With no floor, raising the level again restores the margin exactly: 20 goes to -7 and
        // back to 20.
        p.margin -= kLevelIndent;
      }
    } else if (p.level <= 7) {
      ++p.level;
      p.margin += kLevelIndent;
    }
  };
}

// ============================================================================
// [SECTION] range operations on a TextBody
// ============================================================================

void edit_runs_in_range(TextBody& body, std::size_t a, std::size_t b, const RunChange& change) {
  if (a >= b) {
    if (body.paras.empty()) return;
    // A caret has no character to change, so the style goes to the paragraph mark and the runs are
    // left alone.
    change(body.paras[body.locate(a).first].end);
    return;
  }
  lumivo_model::StyledText flat = body.to_styled_chars();
  const std::size_t end = std::min(b, flat.chars.size());
  // Breaks hold a position but are skipped; with "ab", a break and "cd", the range [1, 4) changes
  // b and c.
  for (std::size_t i = a; i < end; ++i)
    if (!flat.chars[i].is_break) change(flat.chars[i].style);
  body.from_styled_chars(std::move(flat));
}

void edit_paragraphs_in_range(TextBody& body, std::size_t a, std::size_t b, const ParaChange& change) {
  if (body.paras.empty()) return;
  // The paragraph range is half-open, and its end is clamped to the paragraph count before use.
  const auto [first, end] = body.para_range({a, b});
  for (std::size_t i = first; i < std::min(end, body.paras.size()); ++i) change(body.paras[i]);
}

void shift_list_level(TextBody& body, std::size_t a, std::size_t b, bool lower) {
  edit_paragraphs_in_range(body, a, b, list_level_shift_change(lower));
}

namespace {

// Returns a string because one character can map to several, as ß does to SS. The character is
// mapped alone, without its neighbours.
std::u32string mapped(char32_t c, bool upper) {
  const std::string one = platform::encode_utf8(c);
  return platform::decode_utf8_lossy(upper ? platform::to_upper(one) : platform::to_lower(one));
}

bool has_letter(std::string_view text) {
  for (char32_t c : platform::decode_utf8_lossy(text)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    // No letter lies between z and U+00AA, so the Unicode lookup is needed only from there on.
    if (c > 0xA9 && platform::is_alphabetic(c)) return true;
  }
  return false;
}

}  // namespace

std::size_t change_case_in_range(TextBody& body, std::size_t a, std::size_t b, bool lower, bool title) {
  lumivo_model::StyledText flat = body.to_styled_chars();
  const std::size_t end = std::min(b, flat.chars.size());
  // Nothing to map: the body is not rebuilt and the caller's end comes back unchanged.
  if (a >= end) return b;
  std::vector<lumivo_model::StyledChar> out;
  out.reserve(flat.chars.size() + 8);
  for (std::size_t i = 0; i < a; ++i) out.push_back(std::move(flat.chars[i]));
  for (std::size_t i = a; i < end; ++i) {
    auto& item = flat.chars[i];
    if (item.is_break) {
      out.push_back(std::move(item));
      continue;
    }
    std::u32string to;
    if (lower) {
      // Lower is tested first and wins when both flags are set.
      to = mapped(item.ch, false);
    } else if (title && i > 0) {
      const auto& prev = flat.chars[i - 1];  // unchanged by the case: white space stays white space
      const char32_t before = prev.is_break ? U'\n' : prev.ch;
      // The look back may reach before the range: selecting "llo wo" in "hello world" gives "hello
      // World". Other letters are kept, not lowered, so "hELLO" becomes "HELLO".
      to = platform::is_white_space(before) ? mapped(item.ch, true) : std::u32string(1, item.ch);
    } else {
      to = mapped(item.ch, true);
    }
    // An empty mapping keeps the character, so none is lost from the text.
    if (to.empty()) to = std::u32string(1, item.ch);
    for (char32_t c : to) {
      lumivo_model::StyledChar copy;
      copy.ch = c;
      copy.style = item.style;
      out.push_back(std::move(copy));
    }
  }
  // Taken before the tail is appended, so it counts any growth: "straße" over [0, 6) returns 7.
  const std::size_t new_end = out.size();
  for (std::size_t i = end; i < flat.chars.size(); ++i) out.push_back(std::move(flat.chars[i]));
  flat.chars = std::move(out);
  body.from_styled_chars(std::move(flat));
  return new_end;
}

// Repeated use cycles: "hello" picks title, "Hello" picks neither and so upper, "HELLO" picks
// lower. Without the letter test "123" would count as upper case.
CaseChoice case_choice(std::string_view text) {
  CaseChoice c;
  c.lower = text == platform::to_upper(text) && has_letter(text);
  c.title = text == platform::to_lower(text);
  return c;
}

// ============================================================================
// [SECTION] whole-body forms and the size ladder
// ============================================================================

void paragraphs_apply_run_change(std::vector<Para>& paras, const RunChange& change) {
  for (Para& p : paras) {
    for (auto& run : p.runs) change(run.style);
    // The mark is changed too, so a paragraph without runs still takes the style.
    change(p.end);
  }
}

void table_apply_run_change(std::vector<lumivo_model::Row>& rows, const RunChange& change) {
  for (auto& row : rows)
    for (auto& cell : row.cells) paragraphs_apply_run_change(cell.text.paras, change);
}

void paragraphs_overlay_style(std::vector<Para>& paras, const RunStyle& patch) {
  // Capturing the patch by reference works because the change is used up before this function
  // returns.
  paragraphs_apply_run_change(paras, [&patch](RunStyle& s) { s = RunStyle::inherit(patch, s); });
}

float next_font_size(float size, bool grow) {
  static constexpr float kLadder[] = {8,  9,  10, 10.5f, 11, 12, 14, 16, 18, 20, 24,
                                      28, 32, 36, 40,    44, 48, 54, 60, 66, 72, 80};
  // A size that is no number steps like the default.
  if (!std::isfinite(size)) size = 18;
  if (grow) {
    // The tolerance makes a size just beside a step count as that step: 17.995 grows to 20, not
    // 18.
    for (float step : kLadder)
      if (step > size + 0.01f) return step;
    return size + 8;
  }
  // Walks down from 80, so 100 shrinks to 80 and 12.005 to 11.
  for (auto it = std::rbegin(kLadder); it != std::rend(kLadder); ++it)
    if (*it < size - 0.01f) return *it;
  // Reached from 8 downwards: 8 gives 7, and 1.5 gives 1.
  return std::max(size - 1, 1.0f);
}

}  // namespace lumivo_edit
