#pragma once
// The records every PPTX part reader shares: the lost counts, themes, list
// styles, placeholder templates, masters and layouts as read, the context of
// one part and the context of the whole import.
//
// Masters, layouts and themes are read once per part name and shared by
// handle between the caches of the import and their users; nothing here
// survives the import.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/read/color.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/read/package.hpp"
#include "lumivo/pptx/read/xml_tree.hpp"

namespace lumivo_pptx {

struct LostCounts {
  std::map<LostFeature, uint64_t> counts;

  void add(LostFeature kind, uint64_t n = 1) {
    if (n) counts[kind] += n;
  }
  uint64_t get(LostFeature kind) const {
    auto it = counts.find(kind);
    return it == counts.end() ? 0 : it->second;
  }
  LostList list() const {
    LostList out;
    for (const auto& [k, n] : counts)
      if (n) out.emplace_back(k, n);
    return out;
  }
};

struct ThemeInfo {
  std::string part_name;
  std::string name;
  std::string heading_font;
  std::string body_font;
  std::array<std::array<uint8_t, 3>, lumivo_model::kSlotCount> palette{};
  std::vector<HeldElement> fill_styles;
  std::vector<HeldElement> line_styles;
  std::vector<HeldElement> bg_fill_styles;
  RelMap rels;

  lumivo_model::Theme to_model() const {
    return lumivo_model::Theme{name, palette, heading_font, body_font};
  }
};

// Paragraph spacing as written: points, or a fraction of the line (1 = 100 %).
struct Spacing {
  enum class Kind : uint8_t { Points, Percent };
  Kind kind = Kind::Points;
  float value = 0;
  bool operator==(const Spacing&) const = default;
};

// What text formatting said that the model holds only in a simpler form,
// by property: set where a level or a run says the property (true: in a form
// the model simplifies, such as a double underline), unset where it is
// silent, so that it inherits as the property does.
enum class TextLoss : uint8_t { SmallCaps, Underline, Strike, TextFill, LinkColor, Align, BulletSize };
inline constexpr size_t kTextLossCount = 7;
struct TextLosses {
  std::array<std::optional<bool>, kTextLossCount> said{};

  void set(TextLoss what, bool simplified) { said[static_cast<size_t>(what)] = simplified; }
  bool says(TextLoss what) const { return said[static_cast<size_t>(what)].value_or(false); }
  // What a run's own properties say: all but the paragraph's alignment and bullet size.
  bool in_run() const {
    for (TextLoss what : {TextLoss::SmallCaps, TextLoss::Underline, TextLoss::Strike, TextLoss::TextFill,
                          TextLoss::LinkColor})
      if (says(what)) return true;
    return false;
  }
  static TextLosses inherit(const TextLosses& own, const TextLosses& base) {
    TextLosses out;
    for (size_t i = 0; i < kTextLossCount; ++i) out.said[i] = own.said[i] ? own.said[i] : base.said[i];
    return out;
  }
  bool operator==(const TextLosses&) const = default;
};

// Formatting of one list level or one paragraph's own pPr; unset fields
// inherit.
struct LevelStyle {
  lumivo_model::RunStyle run;
  std::optional<lumivo_model::Bullet> bullet;
  bool picture_bullet = false;            // `bullet` stands in for a picture bullet
  std::optional<uint32_t> number_start;   // with `bullet`: where a numbered list starts
  // The bullet's own colour and size (a fraction of the text's); an unset
  // inner value follows the text.
  std::optional<std::optional<lumivo_model::Color>> bullet_color;
  std::optional<std::optional<float>> bullet_size;
  std::optional<float> margin, indent;
  std::optional<Spacing> space_before, space_after, line_spacing;
  std::optional<lumivo_model::Align> align;
  std::optional<bool> rtl;
  TextLosses losses;  // of the paragraph part and of the run part

  static LevelStyle inherit(const LevelStyle& own, const LevelStyle& base);
  bool operator==(const LevelStyle&) const = default;
};

struct ListStyle {
  std::array<LevelStyle, 9> levels;
};
using ListStylePtr = std::shared_ptr<const ListStyle>;

struct PartContext {
  const RelMap* rels = nullptr;
  ColorContext colors;
  std::shared_ptr<const ThemeInfo> theme;
};

// A placeholder of a layout or master that slide placeholders inherit from.
struct PlaceholderTemplate {
  std::optional<std::string> type;
  std::optional<uint32_t> idx;
  HeldElement element;
  ListStylePtr list_style;
  ColorContext colors;  // what `list_style` was read with
};

struct MasterInfo {
  std::string part_name;
  XmlTree tree;
  RelMap rels;
  std::shared_ptr<const ThemeInfo> theme;
  ColorContext colors;
  ListStylePtr title_style, body_style, other_style;
  std::vector<PlaceholderTemplate> templates;
  std::optional<lumivo_model::Fill> background;

  PartContext part_context() const { return PartContext{&rels, colors, theme}; }
};

struct LayoutInfo {
  std::vector<PlaceholderTemplate> templates;
  std::shared_ptr<const MasterInfo> master;
  uint64_t id = 0;
  ColorContext colors;
};

struct ImportContext {
  explicit ImportContext(const PptxPackage& pkg) : package(pkg) {}

  lumivo_model::Deck deck;
  std::string theme_part;
  // The slide master whose layouts the deck shows, and the id the
  // presentation gives it ("" when it names none that leads there).
  std::string master_part, master_id;
  const PptxPackage& package;
  ListStylePtr default_text_style;
  HeldElement default_text_style_element;  // what it was read from, with `colors`
  // List styles read again under another colour map than their part's, by
  // source element, map and theme.
  std::map<std::tuple<const void*, uint32_t, uint32_t, const void*>, ListStylePtr> restyled;
  ColorContext colors;
  std::shared_ptr<const ThemeInfo> theme;
  std::unordered_map<std::string, std::shared_ptr<const LayoutInfo>> layout_cache;
  std::unordered_map<std::string, std::shared_ptr<const MasterInfo>> master_cache;
  std::unordered_map<std::string, std::shared_ptr<const ThemeInfo>> theme_cache;
  std::unordered_map<std::string, std::string> media_cache;  // part name -> media name
  std::unordered_map<std::string, std::string> comment_authors;
  std::unordered_map<uint64_t, size_t> layout_index;  // layout id -> index in deck.layouts
  std::unordered_map<std::string, uint64_t> slide_ids;  // slide part name -> model id
  LostCounts lost;
  lumivo_model::Fill current_background;
};

}  // namespace lumivo_pptx
