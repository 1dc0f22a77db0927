#include "vantrel/app/number_texts.hpp"

#include <array>

#include "vantrel/app/texts.hpp"

namespace vantrel_app {

namespace {

struct Feature {
  std::string_view name;
  bool counted;
};

constexpr std::array<Feature, 15> kFeatures = {{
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
}};

}  // namespace

std::string group_digits(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string_view sep;
  switch (effective_language()) {
    case 0: sep = ","; break;
    case 3: sep = "\u00A0"; break;
    default: sep = "."; break;
  }
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

std::string count_label(std::uint64_t n, std::string_view noun) {
  const std::string digits = group_digits(n);
  const std::uint8_t l = effective_language();
  if (noun == "Words") {
    if (l == 2) return digits + " sözcük";
    if (l == 3) return fill("Liczba wyrazów: {}", digits);
  } else if (noun == "matches") {
    if (l == 2) return digits + " eşleşme";
    if (l == 3) return fill("Liczba wyników: {}", digits);
  }
  return digits + " " + std::string(tr(noun));
}

std::string localize_decimal(std::string_view text) {
  std::string out(text);
  if (effective_language() == 0) return out;
  for (char& c : out)
    if (c == '.') c = ',';
  return out;
}

std::string_view import_feature_name(std::uint8_t kind) {
  return kind < kFeatures.size() ? kFeatures[kind].name : std::string_view();
}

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
