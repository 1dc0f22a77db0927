#include "shared/platform/bidi.hpp"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <climits>
#include <memory>
#include <numeric>
#include <string>

#include "shared/platform/log.hpp"
#include "shared/platform/unicode.hpp"

namespace platform {

namespace {
constexpr char32_t replacement = 0xFFFD;
}  // namespace

bool is_bidi_control(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

std::string shown_name(std::string_view name) {
  std::string out = valid_utf8(name);
  // Every control is E2 80 AA..AE or E2 81 A6..A9 in UTF-8; names are
  // drawn every frame, so the bytes are scanned rather than decoded.
  std::size_t w = 0;
  for (std::size_t r = 0; r < out.size();) {
    if (static_cast<unsigned char>(out[r]) == 0xE2 && r + 2 < out.size()) {
      const auto b1 = static_cast<unsigned char>(out[r + 1]), b2 = static_cast<unsigned char>(out[r + 2]);
      if ((b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9)) {
        out[w++] = '_';
        r += 3;
        continue;
      }
    }
    out[w++] = out[r++];
  }
  out.resize(w);
  return out;
}

bool has_right_to_left(std::u32string_view text) {
  for (char32_t c : text) {
    if (c < 0x0590) continue;  // nothing below Hebrew runs right to left
    switch (u_charDirection(UChar32(c))) {
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_RIGHT_TO_LEFT_ISOLATE: return true;
      default: break;
    }
  }
  return false;
}

std::vector<std::uint8_t> bidi_levels(std::u32string_view text) {
  if (!has_right_to_left(text) || text.size() > INT32_MAX / 2) return {};
  // ICU counts in UTF-16 units; each scalar value takes the level of its first.
  std::u16string units;
  units.reserve(text.size());
  std::vector<std::uint32_t> first_unit(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    first_unit[i] = std::uint32_t(units.size());
    const char32_t c = text[i] > 0x10FFFF || (text[i] >= 0xD800 && text[i] <= 0xDFFF) ? replacement : text[i];
    if (c > 0xFFFF) {
      units.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(char16_t(c));
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_openSized(int32_t(units.size()), 0, &status), &ubidi_close);
  if (U_FAILURE(status) || !bidi) return {};
  ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()), UBIDI_LTR, nullptr,
                &status);
  const UBiDiLevel* unit_levels = U_SUCCESS(status) ? ubidi_getLevels(bidi.get(), &status) : nullptr;
  if (U_FAILURE(status) || !unit_levels) {
    log::get("platform::bidi")->error("platform: no bidirectional levels: {}", u_errorName(status));
    return {};
  }
  std::vector<std::uint8_t> out(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = unit_levels[first_unit[i]];
  return out;
}

namespace {

// Characters that rule L1 puts back at the paragraph's level when they end a
// line or come before a tab.
bool trails(char32_t c) {
  switch (u_charDirection(UChar32(c))) {
    case U_WHITE_SPACE_NEUTRAL:
    case U_BOUNDARY_NEUTRAL:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
    case U_POP_DIRECTIONAL_ISOLATE: return true;
    default: return false;
  }
}

bool separates(char32_t c) {
  const auto d = u_charDirection(UChar32(c));
  return d == U_SEGMENT_SEPARATOR || d == U_BLOCK_SEPARATOR;
}

}  // namespace

std::vector<std::uint32_t> visual_order(std::u32string_view line, std::span<const std::uint8_t> levels) {
  std::vector<std::uint32_t> order(line.size());
  std::iota(order.begin(), order.end(), 0u);
  if (levels.size() != line.size() || line.empty() || line.size() > INT32_MAX) return order;
  std::vector<UBiDiLevel> own(levels.begin(), levels.end());
  bool at_end = true;  // inside the stretch that ends the line or a segment
  for (std::size_t i = line.size(); i-- > 0;) {
    if (separates(line[i])) {
      own[i] = 0;
      at_end = true;
    } else if (at_end && trails(line[i])) {
      own[i] = 0;
    } else {
      at_end = false;
    }
  }
  std::vector<int32_t> map(line.size());
  ubidi_reorderVisual(own.data(), int32_t(own.size()), map.data());
  for (std::size_t i = 0; i < line.size(); ++i) order[i] = std::uint32_t(map[i]);
  return order;
}

bool script_changes(int& script, char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode own = uscript_getScript(UChar32(c), &status);
  if (U_FAILURE(status) || own == USCRIPT_COMMON || own == USCRIPT_INHERITED || own == USCRIPT_UNKNOWN) return false;
  // Code 0 is Common, which no character passes on, so it can mean "none yet".
  if (script != 0 && script != int(own)) return true;
  script = int(own);
  return false;
}

}  // namespace platform
