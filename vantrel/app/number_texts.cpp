#include "vantrel/app/number_texts.hpp"

#include <array>

#include "vantrel/app/texts.hpp"

namespace vantrel_app {

namespace {

struct Feature {
  std::string_view name;
  bool counted;
};

constexpr std::array<Feature, 19> kFeatures = {{
    {"footnotes and endnotes", true},
    {"comments", true},
    {"tracked changes", true},
    {"text boxes, shapes and lines", true},
    {"charts, SmartArt and embedded objects", true},
    {"equations", true},
    {"tables inside tables", true},
    {"merged cells", true},
    {"sections, columns or a different first page", false},
    {"fields such as dates and cross-references", true},
    {"content controls", true},
    {"macros", false},
    {"the document template (Vantrel saves a normal document)", false},
    {"pictures in formats Vantrel can't show (EMF, WMF, TIFF, SVG, BMP)", true},
    {"custom paragraph styles", true},
    {"digital signatures", false},
    {"hidden text", true},
    {"table rows with cells left out", true},
    {"column and text wrapping breaks", true},
}};

}  // namespace

std::vector<std::string> import_warning_features(std::span<const vantrel_doc::ImportNote> notes) {
  std::vector<std::string> out;
  for (const auto& n : notes) {
    if (n.kind >= kFeatures.size()) continue;
    const Feature& f = kFeatures[n.kind];
    std::string text(tr(f.name));
    if (f.counted) text += " (" + std::to_string(n.count) + ")";
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace vantrel_app
