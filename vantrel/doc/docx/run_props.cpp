/*
 * Turns one rPr element into a RunFormat by laying what the element states over a format passed
 * in. read_run_props takes the layers from weakest to strongest: alternate branches, the character
 * style, then the element's own children. For a character style it calls apply_character_style,
 * which calls back here for each style in the chain. Properties without a field of their own go
 * through keep_run_props, which stores their markup in the format's kept set.
 */
#include "vantrel/doc/docx/run_props.hpp"

#include "vantrel/doc/docx/style_chain.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vantrel_doc::docx {

// The third state matters to callers: an absent child leaves the inherited value alone, while a
// child that is off overwrites an inherited on.
std::optional<bool> child_toggle(Node node, std::string_view name) {
  Node c = node.child(name);
  if (!c) return std::nullopt;
  auto v = c.attr_local("val");
  if (!v) return true;
  return !(*v == "0" || *v == "off" || *v == "none" || *v == "false");
}

namespace {

// Looked up by exact, case-sensitive name. "none" has no entry here, and the highlight code in
// read_run_props relies on that to clear a highlight.
constexpr std::array<std::pair<std::string_view, Rgb>, 16> kHighlights{{
    {"black", {0x00, 0x00, 0x00}},     {"blue", {0x00, 0x00, 0xFF}},
    {"cyan", {0x00, 0xFF, 0xFF}},      {"green", {0x00, 0xFF, 0x00}},
    {"magenta", {0xFF, 0x00, 0xFF}},   {"red", {0xFF, 0x00, 0x00}},
    {"yellow", {0xFF, 0xFF, 0x00}},    {"white", {0xFF, 0xFF, 0xFF}},
    {"darkBlue", {0x00, 0x00, 0x80}},  {"darkCyan", {0x00, 0x80, 0x80}},
    {"darkGreen", {0x00, 0x80, 0x00}}, {"darkMagenta", {0x80, 0x00, 0x80}},
    {"darkRed", {0x80, 0x00, 0x00}},   {"darkYellow", {0x80, 0x80, 0x00}},
    {"darkGray", {0x80, 0x80, 0x80}},  {"lightGray", {0xC0, 0xC0, 0xC0}},
}};

// Extra character spacing beyond this many points is no spacing a page can show.
constexpr float kMaxCharSpacing = 1584;

}  // namespace

namespace {

// Run properties the fields of RunFormat do not hold, kept as read.
constexpr std::string_view kKeptRunProps[] = {
    "bCs", "iCs", "dstrike", "outline", "shadow", "emboss", "imprint", "noProof", "snapToGrid", "vanish",
    "webHidden", "w", "position", "u", "effect", "bdr", "fitText", "rtl", "cs", "em", "lang", "eastAsianLayout",
    "specVanish"};

// Children whose names are not in kKeptRunProps, such as "b" or "sz", are passed over because
// read_run_props puts them into fields.
void keep_run_props(Node rpr, RunFormat& f) {
  for (Node c = rpr.first_child(); c; c = c.next_sibling()) {
    if (!c.is_element()) continue;
    const std::string_view name = c.local_name();
    if (std::find(std::begin(kKeptRunProps), std::end(kKeptRunProps), name) == std::end(kKeptRunProps)) continue;
    std::string markup = kept_markup(c);
    if (name == "u") {
      // A plain single line is the underline flag alone; none is no underline.
      const auto v = c.attr_local("val");
      // Counts attributes so that anything beyond val keeps the markup: "single" alone is plain,
      // but "single" with a color has two attributes and is kept, since the underline flag can't
      // carry the color.
      const bool plain = c.attribute_count() == (v ? 1u : 0u) && (!v || *v == "single");
      if (plain || v == std::optional<std::string_view>("none")) markup.clear();
    } else if (name == "dstrike") {
      // Only a double line that gives the strike flag: "strike" decides when present.
      if (rpr.child("strike") || !child_toggle(rpr, "dstrike").value_or(false)) markup.clear();
    }
    // Runs with cleared markup too. Skipping the call would leave in place the markup that a style
    // read earlier had stored under this name.
    f.kept.set(name, std::move(markup));
  }
}

}  // namespace

// Later writes win, so the order of the blocks is the precedence. A property the element doesn't
// mention keeps the value it came in with, and an empty element returns the format unchanged.
RunFormat read_run_props(const DocxReadContext& ctx, Node rpr, RunFormat f) {
  if (!rpr) return f;
  // Properties offered as alternatives (an emoji's font) are read from the
  // branch taken, under the element's own.
  for (Node ac = rpr.child("AlternateContent"); ac; ac = ac.next_element("AlternateContent"))
    if (Node branch = alternate_branch(ac)) f = read_run_props(ctx, branch, std::move(f));
  if (auto id = child_val(rpr, "rStyle")) {
    // A style's own properties never name a character style to chain into.
    if (ctx.resolve_styles && rpr.parent().local_name() != "style") f = apply_character_style(ctx, *id, std::move(f));
    // Styles recognised by name set bold or italic whether or not style chains are resolved. This
    // has to come before the direct "b" and "i" below, so that a run can still switch them off.
    if (auto it = ctx.character_styles.find(std::string(*id)); it != ctx.character_styles.end()) {
      const std::string& name = it->second;
      if (name == "fett" || name == "strong") f.bold = true;
      if (name == "emphasis" || name == "hervorhebung") f.italic = true;
    }
  }
  if (auto b = child_toggle(rpr, "b")) f.bold = *b;
  if (auto i = child_toggle(rpr, "i")) f.italic = *i;
  // An underline element without a val compares unequal to "none" and so turns the underline on.
  if (Node u = rpr.child("u")) f.underline = u.attr_local("val") != std::optional<std::string_view>("none");
  if (auto c = child_toggle(rpr, "caps")) f.caps = *c;
  if (auto c = child_toggle(rpr, "smallCaps")) f.small_caps = *c;
  if (auto v = child_val(rpr, "spacing")) {
    // Read in twentieths of a point, so "40" gives 2 points and "-20" gives -1.
    if (auto n = parse_decimal(*v)) f.spacing = std::clamp(*n / 20, -kMaxCharSpacing, kMaxCharSpacing);
  }
  if (auto v = child_val(rpr, "kern")) {
    // Half points: "28" gives 14. The finite check is needed because clamp would hand a NaN
    // through unchanged and turn an infinity into a bound.
    if (auto n = parse_decimal(*v); n && std::isfinite(*n)) f.kern = std::clamp(*n / 2, 0.0f, 1638.0f);
  }
  // A "strike" that is present decides even when it is off; "dstrike" counts only in its absence.
  // keep_run_props follows the same rule, so the two must change together.
  if (auto s = child_toggle(rpr, "strike")) {
    f.strike = *s;
  } else if (auto d = child_toggle(rpr, "dstrike")) {
    f.strike = *d;
  }
  if (Node va = rpr.child("vertAlign")) {
    if (auto v = va.attr_local("val")) {
      // Any other value becomes Baseline, which lets a run undo a superscript from its style.
      // Without a val the inherited alignment stays.
      f.vert_align = *v == "superscript" ? VertAlign::Superscript
                     : *v == "subscript" ? VertAlign::Subscript
                                         : VertAlign::Baseline;
    }
  }
  if (Node fonts = rpr.child("rFonts")) {
    auto name = fonts.attr_local("ascii");
    if (!name) name = fonts.attr_local("hAnsi");
    if (name) {
      f.font = SharedText(std::string(*name));
    } else {
      auto theme = fonts.attr_local("asciiTheme");
      if (!theme) theme = fonts.attr_local("hAnsiTheme");
      if (theme) {
        // Theme names starting with "major" take the heading font and all others the minor one. If
        // the theme font is unset, the inherited font stays.
        const auto& font = theme->starts_with("major") ? ctx.theme_major_font : ctx.theme_minor_font;
        if (font) f.font = SharedText(*font);
      }
    }
  }
  if (auto v = child_val(rpr, "sz")) {
    // Half points again: "24" gives 12, and "1" is raised to the minimum of 1 point.
    if (auto n = parse_decimal(*v)) f.size = std::clamp(*n / 2, 1.0f, 1638.0f);
  }
  if (auto v = child_val(rpr, "color")) {
    if (auto c = parse_hex_rgb(*v)) f.color = *c;
  }
  if (auto v = child_val(rpr, "highlight")) {
    // Cleared before the lookup, so "none" or an unlisted name removes a highlight inherited from
    // a style.
    f.highlight.reset();
    for (const auto& [name, rgb] : kHighlights) {
      if (name == *v) f.highlight = rgb;
    }
  } else if (Node shd = rpr.child("shd")) {
    if (auto fill = shd.attr_local("fill")) {
      // A white fill is not taken as a highlight and leaves an inherited one as it is.
      if (auto c = parse_hex_rgb(*fill); c && !(*c == Rgb{0xFF, 0xFF, 0xFF})) f.highlight = *c;
    }
  }
  keep_run_props(rpr, f);
  return f;
}

}  // namespace vantrel_doc::docx
