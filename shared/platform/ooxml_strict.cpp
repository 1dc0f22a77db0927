/*
 * Rewrites Strict OOXML markup as Transitional by parsing it to a tree and writing the tree out
 * again through callbacks. Both entry points, for a whole part and for a single element, build
 * these callbacks in transitional_options: one maps namespace URIs by a sorted table, the other
 * maps attribute values. Values go through transitional_value, which recognises percentages and
 * lengths by their suffix and leaves the rest alone; only a relationships part also has its types
 * renamed. The tables are constants and no state is kept between calls.
 */
#include "shared/platform/ooxml_strict.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "shared/platform/xml.hpp"

namespace platform::ooxml {

namespace {

// Ends in a slash, so that what follows it is the type's own name. The bare namespace, without the
// slash, is mapped by the table below.
constexpr std::string_view kStrictRelationships = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kDrawingMl = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kPresentationMl = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kDiagram = "http://schemas.openxmlformats.org/drawingml/2006/diagram";
constexpr std::string_view kChart = "http://schemas.openxmlformats.org/drawingml/2006/chart";
constexpr std::string_view kChartDrawing = "http://schemas.openxmlformats.org/drawingml/2006/chartDrawing";
constexpr std::string_view kPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// Sorted by the Strict URI.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kTwins{{
    {"http://purl.oclc.org/ooxml/drawingml/chart", kChart},
    {"http://purl.oclc.org/ooxml/drawingml/chartDrawing", kChartDrawing},
    {"http://purl.oclc.org/ooxml/drawingml/compatibility",
     "http://schemas.openxmlformats.org/drawingml/2006/compatibility"},
    {"http://purl.oclc.org/ooxml/drawingml/diagram", kDiagram},
    {"http://purl.oclc.org/ooxml/drawingml/lockedCanvas", "http://schemas.openxmlformats.org/drawingml/2006/lockedCanvas"},
    {"http://purl.oclc.org/ooxml/drawingml/main", kDrawingMl},
    {"http://purl.oclc.org/ooxml/drawingml/picture", kPicture},
    {"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing",
     "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"},
    {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing",
     "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"http://purl.oclc.org/ooxml/officeDocument/bibliography",
     "http://schemas.openxmlformats.org/officeDocument/2006/bibliography"},
    {"http://purl.oclc.org/ooxml/officeDocument/customProperties",
     "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"},
    {"http://purl.oclc.org/ooxml/officeDocument/customXml",
     "http://schemas.openxmlformats.org/officeDocument/2006/customXml"},
    {"http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes",
     "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
    {"http://purl.oclc.org/ooxml/officeDocument/extendedProperties",
     "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
    {"http://purl.oclc.org/ooxml/officeDocument/math", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"http://purl.oclc.org/ooxml/officeDocument/sharedTypes",
     "http://schemas.openxmlformats.org/officeDocument/2006/sharedTypes"},
    {"http://purl.oclc.org/ooxml/presentationml/main", kPresentationMl},
    {"http://purl.oclc.org/ooxml/schemaLibrary/main", "http://schemas.openxmlformats.org/schemaLibrary/2006/main"},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
}};
// transitional_namespace searches the table by bisection, which would miss entries in an unsorted
// one; an entry added in the wrong place stops the build here.
static_assert(std::is_sorted(kTwins.begin(), kTwins.end()));

// Relationship types whose last segment the two forms spell apart.
constexpr std::pair<std::string_view, std::string_view> kRenamedTypes[] = {
    {"extendedProperties", "extended-properties"},
    {"customProperties", "custom-properties"},
};

// Lets callers compare against the Transitional constants alone: a Strict URI becomes its twin,
// and any other comes back unchanged.
std::string_view canonical(std::string_view ns) {
  const std::string_view t = transitional_namespace(ns);
  return t.empty() ? ns : t;
}

// Attributes that hold the user's words or names, whatever they look like.
bool free_text(std::string_view element, std::string_view attribute) {
  // Without this list a shape named "50%" would come out named "50000".
  static constexpr std::string_view kNames[] = {"name",   "descr",    "title",        "typeface", "tooltip",
                                                "tgtFrame", "action", "invalidUrl",   "uri",      "initials",
                                                "matchingName", "progId", "invalStChars", "invalEndChars"};
  if (std::find(std::begin(kNames), std::end(kNames), attribute) != std::end(kNames)) return true;
  // For these elements every attribute is exempt, whatever its name.
  return element == "strVal" || element == "tag" || element == "attrName";
}

// "-12.5" and the like, whole: sign, digits, an optional fraction.
std::optional<double> decimal(std::string_view s) {
  if (s.empty()) return std::nullopt;
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  const size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  // At least one digit must come before the point, so ".5" is refused, and below at least one
  // after it, so "12." is too.
  if (i == digits) return std::nullopt;
  if (i < s.size() && s[i] == '.') {
    const size_t f = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == f) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double v = 0;
  // from_chars takes a leading minus but not a plus, so a plus is stepped over.
  const char* b = s.data() + (s[0] == '+' ? 1 : 0);
  if (std::from_chars(b, s.data() + s.size(), v).ec != std::errc()) return std::nullopt;
  return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// Rounds to the nearest integer, halves away from zero, so 12.5 gives "13". The limit is checked
// before the cast, since casting a double that long long cannot hold is undefined.
std::optional<std::string> whole(double v, double limit) {
  const double r = std::round(v);
  if (!std::isfinite(r) || std::abs(r) > limit) return std::nullopt;
  return std::to_string(static_cast<long long>(r));
}

}  // namespace

bool mentions_strict(std::string_view text) { return text.find(kStrictBase) != std::string_view::npos; }

std::string_view transitional_namespace(std::string_view uri) {
  // A quick way out for URIs that cannot be in the table, as its keys all start with this base.
  if (!uri.starts_with(kStrictBase)) return {};
  const auto it = std::lower_bound(kTwins.begin(), kTwins.end(), uri,
                                   [](const auto& e, std::string_view u) { return e.first < u; });
  // lower_bound gives the first key not less than the URI, which may be a different one, so
  // equality is checked. The view returned points at a constant and stays valid.
  return it != kTwins.end() && it->first == uri ? it->second : std::string_view();
}

std::string transitional_relationship_type(std::string_view type) {
  if (!type.starts_with(kStrictRelationships)) return std::string(type);
  std::string_view rest = type.substr(kStrictRelationships.size());
  // Only the whole remainder is compared, so longer names that merely start alike are kept. A type
  // ending in "/extendedProperties" comes out ending in "/extended-properties"; one ending in
  // "/image" just gets the new base.
  for (const auto& [strict, transitional] : kRenamedTypes)
    if (rest == strict) rest = transitional;
  return std::string(kRelationships) + std::string(rest);
}

std::optional<std::string> transitional_value(std::string_view ns, std::string_view element,
                                              std::string_view attribute, std::string_view value) {
  // The shortest value that can change has a digit and a percent sign, as "5%". The length and
  // name checks come first because they spare most attributes the work below.
  if (value.size() < 2 || value.size() > 40 || free_text(element, attribute)) return std::nullopt;
  ns = canonical(ns);
  const bool chart = ns == kChart;
  if (!chart && ns != kDrawingMl && ns != kPresentationMl && ns != kDiagram && ns != kChartDrawing && ns != kPicture)
    return std::nullopt;
  constexpr double kInt32 = std::numeric_limits<int32_t>::max();
  if (value.back() == '%') {
    // "12.5%" gives 12500 outside charts; in a chart it is rounded to 13.
    const auto v = decimal(value.substr(0, value.size() - 1));
    if (!v) return std::nullopt;
    // Charts count whole percents (a gap of "150%" is 150), the rest
    // thousandths of one.
    return whole(chart ? *v : *v * 1000, kInt32);
  }
  // Lengths with a unit: EMU, but a run's character spacing, which counts
  // hundredths of a point.
  struct Unit {
    std::string_view name;
    // EMU in one of the unit: 914400 to the inch, so 12700 to the point (1/72 inch) and 152400 to
    // the pica (12 points). "2.5cm" gives 2.5 * 360000 = 900000.
    double emu;
  };
  static constexpr Unit kUnits[] = {{"mm", 36000}, {"cm", 360000}, {"in", 914400},
                                    {"pt", 12700}, {"pc", 152400}, {"pi", 152400}};
  for (const auto& u : kUnits) {
    // A word may end like a unit, as "begin" does with "in". What precedes the suffix must then be
    // a number, and "beg" is not, so the word stays as it is.
    if (!value.ends_with(u.name)) continue;
    const auto v = decimal(value.substr(0, value.size() - u.name.size()));
    if (!v) return std::nullopt;
    // A hundredth of a point is 127 EMU, hence the division: "1.5pt" is 19050 EMU, which gives
    // 150. The same attribute on any other element is taken as a plain length.
    const bool points = attribute == "spc" && (element == "rPr" || element == "defRPr" || element == "endParaRPr");
    // ST_Coordinate's own bounds.
    return whole(points ? *v * u.emu / 127 : *v * u.emu, points ? kInt32 : 27273042316900.0);
  }
  return std::nullopt;
}

namespace {

xml::MarkupOptions transitional_options(bool relationships) {
  xml::MarkupOptions o;
  o.rename_namespace = [](std::string_view uri) { return transitional_namespace(uri); };
  // Returns true when it has appended the new value to `out`, and false, with nothing appended,
  // when the value is not to change. The flag is captured by value, since the callback is used
  // after this function has returned.
  o.value = [relationships](std::string& out, xml::Node element, const xml::Attribute& a, std::string_view uri) {
    // An XML reader turns a literal tab or line feed in an attribute into a space, so both are
    // written as references.
    const xml::EscapeSet set{.quote = true, .tab = true, .line_feed = true};
    // Tested ahead of the general rule, which knows only percentages and lengths and would leave a
    // type's URI in its Strict form.
    if (relationships && a.name == "Type" && element.local_name() == "Relationship") {
      xml::append_escaped(out, transitional_relationship_type(a.value), set);
      return true;
    }
    if (!uri.empty()) return false;  // DrawingML's attributes are unqualified
    auto v = transitional_value(element.namespace_uri(), element.local_name(), a.name, a.value);
    if (!v) return false;
    xml::append_escaped(out, *v, set);
    return true;
  };
  return o;
}

}  // namespace

std::optional<std::string> transitional_part(std::string_view xml, bool relationships) {
  auto doc = xml::parse_tree(xml);
  if (!doc || !doc->root()) return std::nullopt;
  // The declaration is put in front here because the markup is made from the root element.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" +
         xml::markup_of(doc->root(), transitional_options(relationships));
}

std::optional<std::string> transitional_element(
    std::string_view markup, const std::function<bool(std::string_view prefix, std::string_view uri)>& declared_outside) {
  auto doc = xml::parse_tree(markup);
  if (!doc || !doc->root()) return std::nullopt;
  // Relationship types are not renamed on this path, since a single element is never treated as a
  // relationships part.
  auto options = transitional_options(false);
  options.declared_outside = declared_outside;
  return xml::markup_of(doc->root(), options);
}

}  // namespace platform::ooxml
