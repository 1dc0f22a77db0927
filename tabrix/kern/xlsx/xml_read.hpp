#pragma once
// XML as the workbook reader sees it: local names only (prefixes dropped,
// namespaces never resolved), references resolved, line ends normalised.
//
// Events come from the platform's expat reader (UTF-8 forced, no entity
// expansion beyond the predefined ones, a depth limit) as views into its
// buffers, so a streaming handler allocates nothing per event. Two places
// where expat follows XML 1.0 and we accept it: line ends inside CDATA are
// normalised, and tabs and line ends in attribute values become spaces.
//
// Small parts become an XmlElement tree, built with an element budget; a part
// over the budget is refused as too large.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/xml.hpp"

namespace tabrix_kern {
struct KeptElement;
}

namespace tabrix_kern::xlsx {

// A message for the user, already in the interface language.
using Message = std::string;
template <class T>
using Read = std::expected<T, Message>;

// Elements a tree may hold before the part is refused as too large.
inline constexpr std::size_t kTreeElementBudget = 1'500'000;
// Inflated bytes of a part that is read as a tree (styles, drawings, charts,
// comments, tables, theme, relationships).
inline constexpr std::size_t kTreePartBytes = 128u << 20;
inline constexpr std::size_t kXmlMaxDepth = 256;

struct XmlAttr {
  std::string name;  // local name
  std::string value;
};

struct XmlElement {
  std::string name;  // local name
  std::vector<XmlAttr> attrs;
  std::vector<XmlElement> children;
  std::string text;  // direct character data, concatenated

  std::optional<std::string_view> attr(std::string_view local) const;
  const XmlElement* child(std::string_view local) const;
  std::vector<const XmlElement*> children_named(std::string_view local) const;
  // Depth-first pre-order, this element first.
  const XmlElement* find(std::string_view local) const;
};

// Every element with this name below `root` (root itself not tested), in
// document order; a match is taken whole and not searched further.
std::vector<const XmlElement*> collect_named(const XmlElement& root, std::string_view local);

// One normalised event. Views are valid only during the call that gets it;
// attribute names are raw (platform::xml::local_name matches by local name).
struct XmlEvent {
  enum class Kind : std::uint8_t { Start, Text, End };
  Kind kind = Kind::Text;
  std::string_view name;  // local name for Start and End
  std::span<const platform::xml::Attribute> attrs;
  std::string_view text;
};

class XmlTreeBuilder {
 public:
  explicit XmlTreeBuilder(std::size_t budget = kTreeElementBudget) : budget_(budget) {}
  // False with a message when the event cannot be applied.
  Read<void> push_event(const XmlEvent& event);
  Read<XmlElement> finish();

 private:
  std::vector<XmlElement> stack_{XmlElement{}};  // bottom: the nameless document level
  std::size_t budget_;
  std::size_t count_ = 0;
};

// Receives events; return a message to stop the read with it.
class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;
  virtual Read<void> handle_event(const XmlEvent& event) = 0;
};

// Runs the event loop over one part. Malformed XML, undeclared entities and
// too deep nesting give the damaged-file message; a handler's message passes.
Read<void> run_event_loop(std::string_view bytes, XmlEventHandler& handler);
// The same over a part arriving in pieces (see platform::xml::parse_pieces).
Read<void> run_event_loop_pieces(const std::function<std::string_view()>& next, XmlEventHandler& handler);

// The part's root element, or the damaged-file (too-large) message.
Read<XmlElement> parse_xml(std::string_view bytes, std::size_t budget = kTreeElementBudget);

// An element kept as read for the writer: its attributes by local name, its
// text and `levels` levels of children, at most 1,100 of each element's
// (page breaks, the longest kept list, have 1,023).
KeptElement keep_element(const XmlElement& element, int levels = 2);

// _xHHHH_ escapes of OOXML texts; malformed ones stay as written.
std::string decode_x_escapes(std::string_view text);
// The same, appending; returns quickly when the text holds no "_x".
void append_x_decoded(std::string& out, std::string_view text);

// ---------------------------------------------------------------------------
// Attribute numbers and texts
// ---------------------------------------------------------------------------

// Unicode white space removed at both ends.
std::string_view trim_unicode(std::string_view text);
// "1" or "true" exactly.
bool is_true_text(std::string_view text);
bool attr_is_true(std::optional<std::string_view> value);
// Trimmed, optional "+", decimal digits only, no overflow.
std::optional<std::uint32_t> parse_u32(std::string_view text);
std::optional<std::uint64_t> parse_u64(std::string_view text);
std::optional<std::uint8_t> parse_u8(std::string_view text);
// Trimmed decimal or exponent form; "inf", "infinity", "nan" in any case.
std::optional<float> parse_f32(std::string_view text);
std::optional<double> parse_f64(std::string_view text);
inline std::optional<std::uint32_t> attr_u32(std::optional<std::string_view> v) {
  return v ? parse_u32(*v) : std::nullopt;
}
inline std::optional<std::uint64_t> attr_usize(std::optional<std::string_view> v) {
  return v ? parse_u64(*v) : std::nullopt;
}
inline std::optional<float> attr_f32(std::optional<std::string_view> v) { return v ? parse_f32(*v) : std::nullopt; }
inline std::optional<double> attr_f64(std::optional<std::string_view> v) { return v ? parse_f64(*v) : std::nullopt; }

// Rounded to hundredths, halves away from zero, in 32-bit floats.
float round_hundredths(float x);

}  // namespace tabrix_kern::xlsx
