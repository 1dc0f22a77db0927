/*
 * Turns notes about lost or undrawn document features into translated lines such as "comments
 * (3)". Both functions use a note's numeric kind as an index into a constant table, translate the
 * name found there at call time and append the count where the row asks for it. Input order is
 * kept, and a kind without a named row yields no line.
 */
#include "vantrel/app/number_texts.hpp"

#include <array>

#include "vantrel/app/texts.hpp"

namespace vantrel_app {

namespace {

// `name` is the English text handed to tr(), so it doubles as the translation key; `counted` is
// false where no number is shown.
struct Feature {
  std::string_view name;
  bool counted;
};

// Row N belongs to note kind N, so a row inserted in the middle would rename the kinds after it.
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

// What the readers of other files leave out, from kind 128 on. The note of
// a file shown as plain text is no feature: its banner says it whole.
constexpr std::array<Feature, 8> kOtherFeatures = {{
    {"", false},
    {"headings", true},
    {"lists", true},
    {"tables", true},
    {"pictures", true},
    {"links", true},
    {"formatting", true},
    {"scripts, forms and embedded content", true},
}};

// What the pages do not draw as the file does, by undrawn_kind.
constexpr std::array<Feature, 3> kUndrawn = {{
    {"text boxes, shapes and lines", true},
    {"page borders", false},
    {"line numbers", false},
}};

}  // namespace

std::vector<std::string> undrawn_features(std::span<const vantrel_doc::ImportNote> notes) {
  std::vector<std::string> out;
  for (const auto& n : notes) {
    if (n.kind >= kUndrawn.size()) continue;
    std::string text(tr(kUndrawn[n.kind].name));
    if (kUndrawn[n.kind].counted) text += " (" + std::to_string(n.count) + ")";
    out.push_back(std::move(text));
  }
  return out;
}

std::vector<std::string> import_warning_features(std::span<const vantrel_doc::ImportNote> notes) {
  std::vector<std::string> out;
  for (const auto& n : notes) {
    constexpr std::size_t kOthersFrom = vantrel_doc::note_kind::kShownAsText;
    const Feature* known = nullptr;
    if (n.kind < kFeatures.size()) known = &kFeatures[n.kind];
    // Kind 130 gives row 2, "lists". Kinds 19 to 127 match neither table and leave `known` null;
    // 128 finds the empty name. Both are skipped below.
    if (n.kind >= kOthersFrom && n.kind - kOthersFrom < kOtherFeatures.size()) known = &kOtherFeatures[n.kind - kOthersFrom];
    if (!known || known->name.empty()) continue;
    const Feature& f = *known;
    std::string text(tr(f.name));
    if (f.counted) text += " (" + std::to_string(n.count) + ")";
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace vantrel_app
