/*
 * Reads how a shape is painted, its fill, outline, shadow and picture fills, from DrawingML
 * elements and theme style references. read_shape_appearance walks from the shape out to its
 * templates: the first source that yields a fill ends that search, while line sources are
 * collected from all levels and handed over together. An empty optional means nothing usable was
 * found and sends the caller on to its next source, whereas Fill::none() is an answer and stops
 * it. Pictures go through import_media_part, which shares one media entry per package part.
 */
#include "lumivo/pptx/read/shape_props.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumivo/pptx/read/gradient.hpp"
#include "lumivo/pptx/read/line_props.hpp"
#include "lumivo/pptx/read/small_readers.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Fill;

namespace {

// The picture detector decides first; the leading bytes are tried only when it does not recognise
// the data. Unrecognised or very short data gets the extension bin, so the result is never empty.
std::string sniff_extension(std::span<const uint8_t> b) {
  if (auto f = platform::picture::detect(b)) {
    switch (*f) {
      case platform::picture::Format::Png: return "png";
      case platform::picture::Format::Jpeg: return "jpeg";
      case platform::picture::Format::Gif: return "gif";
      case platform::picture::Format::WebP: return "webp";
      case platform::picture::Format::Bmp: return "bmp";
      case platform::picture::Format::Tiff: return "tiff";
    }
  }
  if (b.size() >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "png";
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return "jpeg";
  if (b.size() >= 4 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return "gif";
  return "bin";
}

}  // namespace

// Stores a package part in the deck's media and returns its media name. The cache is keyed by part
// name, so two pictures that use the same part share one entry. Missing parts and parts with an
// XML content type give nothing and are not cached.
std::optional<std::string> import_media_part(ImportContext& ctx, std::string_view part) {
  std::string key(part);
  if (auto it = ctx.media_cache.find(key); it != ctx.media_cache.end()) return it->second;
  if (content_type_of(ctx.package, part).ends_with("xml")) return std::nullopt;
  auto bytes = get_part(ctx.package, part);
  if (!bytes) return std::nullopt;
  std::string ext;
  size_t dot = part.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view tail = part.substr(dot + 1);
    // media/image1.PNG gives png. The test for a slash keeps a dot in a folder name from counting:
    // in a.b/picture the tail would be b/picture, and the extension is then found from the bytes.
    if (tail.find('/') == std::string_view::npos && !tail.empty() && tail.size() <= 5) ext = platform::to_lower(tail);
  }
  if (ext.empty()) ext = sniff_extension(*bytes);
  std::string name = ctx.deck.add_media(std::vector<uint8_t>(bytes->begin(), bytes->end()), ext);
  ctx.media_cache.emplace(key, name);
  return name;
}

std::optional<std::string> read_blip(XmlElement parent, ImportContext& ctx, const RelMap& rels) {
  XmlElement blip = child(parent, "blip");
  auto id = attribute(blip, "r:embed");
  if (!id) return std::nullopt;
  auto it = rels.find(std::string(*id));
  // Only parts inside the package can become media, so an external target gives nothing, just as
  // an unknown relationship id does.
  if (it == rels.end() || it->second.external) return std::nullopt;
  return import_media_part(ctx, it->second.target);
}

namespace {

// Returns nothing when all values equal the model's defaults, so a plain tile element leaves no
// placement behind. Offsets are turned from EMU into points: a tx of 127000 becomes 10.
std::optional<lumivo_model::TilePlace> read_tile_place(XmlElement tile) {
  lumivo_model::TilePlace p;
  const auto number = [&](std::string_view name, double unit, float fallback) {
    const auto v = attribute_number(tile, name);
    return v && std::isfinite(*v / unit) ? static_cast<float>(*v / unit) : fallback;
  };
  const auto scale = [&](std::string_view name) {
    const auto v = percent_value(attribute(tile, name));
    return v ? static_cast<float>(*v) : 1.0f;
  };
  p.sx = scale("sx");
  p.sy = scale("sy");
  p.tx = number("tx", 12700, 0);
  p.ty = number("ty", 12700, 0);
  static constexpr std::string_view kAligns[] = {"tl", "t", "tr", "l", "ctr", "r", "bl", "b", "br"};
  static constexpr std::string_view kFlips[] = {"none", "x", "y", "xy"};
  // An alignment or flip outside these lists leaves the model's default in place.
  if (auto a = attribute(tile, "algn"); a && std::ranges::find(kAligns, *a) != std::end(kAligns)) p.align = *a;
  if (auto f = attribute(tile, "flip"); f && std::ranges::find(kFlips, *f) != std::end(kFlips)) p.flip = *f;
  if (p == lumivo_model::TilePlace{}) return std::nullopt;
  return p;
}

}  // namespace

std::optional<Fill> read_drawingml_fill(XmlElement e, ImportContext& ctx, const RelMap& rels,
                                        const ColorContext& colors,
                                        const std::optional<lumivo_model::Color>& placeholder) {
  std::string_view n = e.name();
  // Both names answer with no fill, which ends the caller's search; a template's fill will not
  // show through.
  if (n == "noFill" || n == "grpFill") return Fill::none();
  if (n == "solidFill") {
    // The placeholder colour comes from a style reference and is meant for theme entries. The
    // shape's own fills are read without one.
    auto c = read_drawingml_color(e, colors, placeholder);
    if (!c) return std::nullopt;
    return Fill::solid(*c);
  }
  // A pattern is held as its foreground colour.
  if (n == "pattFill") {
    auto c = read_drawingml_color(child(e, "fgClr"), colors, placeholder);
    if (!c) return std::nullopt;
    ctx.lost.add(LostFeature::PatternFill);
    return Fill::solid(*c);
  }
  if (n == "gradFill") {
    auto g = read_gradient(e, colors, placeholder);
    if (!g) return std::nullopt;
    return Fill::gradient(std::move(*g));
  }
  if (n == "blipFill") {
    auto media = read_blip(e, ctx, rels);
    if (!media) return std::nullopt;
    Fill fill = Fill::picture(*media, bool(child(e, "tile")));
    auto& pic = std::get<Fill::Picture>(fill.v);
    if (XmlElement tile = child(e, "tile")) pic.place = read_tile_place(tile);
    if (auto a = read_picture_adjust(child(e, "blip")).alpha) pic.alpha = *a;
    // The stretch rectangle is ignored for a tiled picture. Sides are limited to between -10 and
    // 10, and a rectangle with four zero sides leaves stretch unset.
    if (XmlElement rect = child_path(e, {"stretch", "fillRect"}); rect && !pic.tile) {
      std::array<float, 4> in{};
      bool any = false;
      static constexpr std::string_view kSides[] = {"l", "t", "r", "b"};
      for (size_t i = 0; i < 4; ++i) {
        const double v = percent_value(attribute(rect, kSides[i])).value_or(0);
        in[i] = std::isfinite(v) ? static_cast<float>(std::clamp(v, -10.0, 10.0)) : 0.0f;
        any = any || in[i] != 0;
      }
      if (any) pic.stretch = in;
    }
    return fill;
  }
  return std::nullopt;
}

// Index 0 or no index means no fill, 1 to 1000 count through the theme's fill styles and 1001
// upwards through its background fills. So 2 picks fill_styles[1] and 1002 picks
// bg_fill_styles[1].
std::optional<Fill> read_style_fill_ref(XmlElement ref, ImportContext& ctx, const ColorContext& colors,
                                        const ThemeInfo& theme) {
  auto idx_num = attribute_number(ref, "idx");
  if (!idx_num) return Fill::none();
  // Converting a double outside the target's range is undefined, so both ends are settled before
  // the cast: -3 becomes 0 and 2.7 becomes 2.
  uint64_t idx = *idx_num <= 0 ? 0
                 : *idx_num >= 1.8e19 ? std::numeric_limits<uint64_t>::max()
                                     : static_cast<uint64_t>(*idx_num);
  auto own = read_drawingml_color(ref, colors);
  if (idx == 0) return Fill::none();
  const HeldElement* entry = nullptr;
  if (idx <= 1000) {
    if (idx - 1 < theme.fill_styles.size()) entry = &theme.fill_styles[idx - 1];
  } else if (idx - 1001 < theme.bg_fill_styles.size()) {
    entry = &theme.bg_fill_styles[idx - 1001];
  }
  // Where the theme entry is out of range or cannot be read, the reference's own colour stands in
  // as a solid fill. Without such a colour the result is empty and the caller goes on to the next
  // level.
  auto fallback = [&]() -> std::optional<Fill> {
    if (own) return Fill::solid(*own);
    return std::nullopt;
  };
  if (!entry) return fallback();
  if (entry->element.name() == "blipFill" && first_descendant(entry->element, "duotone")) return fallback();
  // Picture ids inside a theme entry are relationships of the theme part, so the theme's map is
  // passed instead of the shape's.
  auto f = read_drawingml_fill(entry->element, ctx, theme.rels, colors, own);
  if (!f) return fallback();
  return f;
}

void read_shape_appearance(const ShapeParts& parts, ImportContext& ctx, lumivo_model::Shape& shape) {
  const PartContext& pc = *parts.part;
  const RelMap& rels = *pc.rels;
  // Fill
  std::optional<Fill> fill;
  if (attribute_bool(parts.element, "useBgFill").value_or(false)) fill = ctx.current_background;
  // Level 0 is the shape and level n is template n - 1. A style chain shorter than the level gives
  // an empty element, so the lookup never runs past the span.
  const auto level_style = [&](size_t level) {
    return level == 0 ? parts.style : level <= parts.style_chain.size() ? parts.style_chain[level - 1] : XmlElement();
  };
  XmlElement unread;  // the shape's own fill, where it gave no fill of its own
  for (size_t level = 0; !fill && level <= parts.sppr_chain.size(); ++level) {
    if (XmlElement f = first_fill_child(level == 0 ? parts.sppr : parts.sppr_chain[level - 1])) {
      fill = read_drawingml_fill(f, ctx, rels, pc.colors, std::nullopt);
      // Only a fill element of the shape itself is remembered as unread; one that fails in a
      // template just sends the search on.
      if (!fill && level == 0) unread = f;
    }
    if (!fill && pc.theme)
      if (XmlElement ref = child(level_style(level), "fillRef")) fill = read_style_fill_ref(ref, ctx, pc.colors, *pc.theme);
  }
  shape.fill = fill.value_or(Fill::none());
  if (auto xml = element_as_written(unread))
    shape.fill_as_read.p =
        std::make_shared<const lumivo_model::FillAsRead>(lumivo_model::FillAsRead{std::move(*xml), shape.fill});
  // A shape's picture transparency becomes the shape's opacity (shape tree).
  if (auto* pic = std::get_if<Fill::Picture>(&shape.fill.v)) pic->alpha.reset();

  // Line
  std::vector<LineSource> sources;
  // Unlike the fill, this loop does not stop at the first hit. A shape with its own ln and lnRef
  // on a layout with an ln gives the order own ln, theme line, layout ln.
  for (size_t level = 0; level <= parts.sppr_chain.size(); ++level) {
    if (XmlElement ln = child(level == 0 ? parts.sppr : parts.sppr_chain[level - 1], "ln"))
      sources.push_back({ln, std::nullopt});
    if (XmlElement ref = child(level_style(level), "lnRef"); ref && pc.theme) {
      // The index counts from 1, so 1 means line_styles[0]. An index of 0, or one past the theme's
      // list, adds no source.
      if (auto n = attribute_number(ref, "idx"); n && *n >= 1 && *n <= double(pc.theme->line_styles.size())) {
        size_t i = static_cast<size_t>(*n) - 1;
        sources.push_back({pc.theme->line_styles[i].element, read_drawingml_color(ref, pc.colors)});
      }
    }
  }
  // The colour is cleared before any source is read, so a shape without line sources does not get
  // the model's default line colour.
  shape.line = lumivo_model::Line{};
  shape.line.color.reset();
  if (!sources.empty()) {
    if (auto line = read_line_props(sources, pc.colors)) {
      shape.line = *line;
    } else if (auto join = element_as_written(child(sources.front().ln, "miter"))) {
      // A line without colour keeps how it joins, should it get one.
      shape.line.join = std::move(*join);
    }
  }

  // Shadow: own spPr only; the effects as read go back while it stays.
  shape.shadow = outer_shadow(parts.sppr, pc.colors);
  for (XmlElement c : children(parts.sppr))
    if (c.name() == "effectLst" || c.name() == "effectDag") {
      if (auto xml = element_as_written(c)) shape.effects = std::move(*xml);
      break;
    }
}

// Lengths are in EMU and angles in 60000ths of a degree: a blurRad of 50800 gives 4 points and a
// dir of 2700000 gives 45 degrees. Missing numbers count as 0, and an unreadable colour becomes
// the fixed black given here.
std::optional<lumivo_model::Shadow> outer_shadow(XmlElement sppr, const ColorContext& colors) {
  XmlElement sh = child_path(sppr, {"effectLst", "outerShdw"});
  if (!sh) return std::nullopt;
  lumivo_model::Shadow s;
  s.color = read_drawingml_color(sh, colors).value_or(lumivo_model::Color::rgb(0, 0, 0, 90));
  s.blur = static_cast<float>(attribute_number(sh, "blurRad").value_or(0) / 12700);
  s.distance = static_cast<float>(attribute_number(sh, "dist").value_or(0) / 12700);
  s.angle = static_cast<float>(attribute_number(sh, "dir").value_or(0) / 60000);
  return s;
}

}  // namespace lumivo_pptx
