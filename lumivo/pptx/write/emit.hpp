#pragma once
// Small pieces every part writer of the PowerPoint export shares: the XML
// declaration, escaping, points to EMU, and numbers written into a growing
// text without a detour through temporary strings.
//
// Every number a part holds passes through here, so no part ever holds NaN,
// infinity or a value outside the 64-bit range: roundings go half away from
// zero, not-a-number gives 0 and out-of-range values saturate.

#include <cstdint>
#include <string>
#include <string_view>

#include "lumivo/model/file/json_core.hpp"

namespace lumivo_pptx {

// The declaration and line feed that begin every XML part (56 bytes).
inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The DrawingML, relationship and PresentationML namespaces of most parts.
inline constexpr std::string_view kNamespaces =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

inline constexpr int64_t kMaxEmu = int64_t{2147483647} * 12700;

// Element text from the model: & < > " ' become entities, a carriage return
// becomes &#13; (a reader would turn a raw one into a line feed), tab and
// line feed stay; other control characters, U+FFFE, U+FFFF and invalid
// UTF-8 are dropped.
void pptx_escape(std::string_view text, std::string& out);
// An attribute value: as element text, and tab and line feed as &#9; and
// &#10;, which a reader would otherwise turn into spaces.
void pptx_escape_attr(std::string_view text, std::string& out);

// round(v) half away from zero, saturating to the 64-bit range; NaN gives 0.
int64_t round_i64(double v);
// The same on a value computed in single precision.
inline int64_t round_f32(float v) { return round_i64(static_cast<double>(v)); }
// Points to EMU: round(points x 12700) in double precision, clamped to
// +-2147483647 x 12700; NaN gives 0.
int64_t to_emu(float points);
inline int64_t clamp_i64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

inline void append_int(std::string& out, int64_t v) { lumivo_model::append_i64(out, v); }
inline void append_uint(std::string& out, uint64_t v) { lumivo_model::append_u64(out, v); }
// `v` in upper-case hexadecimal, zero-padded to `digits`.
void append_hex(std::string& out, uint64_t v, int digits);

// Appends name="value" with a leading space; the value is an integer.
inline void append_attr(std::string& out, std::string_view name, int64_t v) {
  out += ' ';
  out += name;
  out += "=\"";
  append_int(out, v);
  out += '"';
}

// The shortest decimal text that reads back as the same double, in plain
// notation ("3", "2.5", "0.0001"); only for finite values.
void append_double(std::string& out, double v);

}  // namespace lumivo_pptx
