#pragma once
// ISO Strict markup in the Transitional form, for what a writer keeps of a
// Strict file as read while the rest of its package is Transitional.
//
// The two forms map one to one in the namespaces of elements and
// attributes and in the relationship types; the content types are the same.
// Strict also writes some values apart: percentages as "50%" where
// Transitional writes thousandths of a percent (DrawingML, PresentationML,
// diagrams) or whole percents (charts), and lengths with a unit ("2.5cm",
// "12pt") where Transitional writes EMU (or, for a run's character
// spacing, hundredths of a point). Booleans Strict writes as "true" and
// "false", which Transitional reads as well.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ooxml {

inline constexpr std::string_view kStrictBase = "http://purl.oclc.org/ooxml/";

// Whether the text names a Strict namespace or relationship type anywhere.
bool mentions_strict(std::string_view text);
// The Transitional twin of a Strict namespace; empty for any other URI.
std::string_view transitional_namespace(std::string_view uri);
// A relationship type in its Transitional form; any other type as it is.
std::string transitional_relationship_type(std::string_view type);

// The Transitional form of an attribute's value that Strict writes apart
// (see above), for an unprefixed attribute of an element in the namespace
// `ns` (Transitional, or Strict: both are understood); none when the value
// stands as it is. A value out of the integer range stays as read, which
// ISO Transitional also allows.
std::optional<std::string> transitional_value(std::string_view ns, std::string_view element,
                                              std::string_view attribute, std::string_view value);

// A whole part in the Transitional form, with the XML declaration; none when
// the text does not read as XML. A relationships part also gets its types
// renamed.
std::optional<std::string> transitional_part(std::string_view xml, bool relationships = false);

// An element's markup (as cut from its part, with the declarations it
// needs) in the Transitional form, without the declarations on it that
// `declared_outside` names (the writer's part root makes them); none when
// it does not read as XML.
std::optional<std::string> transitional_element(
    std::string_view markup, const std::function<bool(std::string_view prefix, std::string_view uri)>& declared_outside);

}  // namespace platform::ooxml
