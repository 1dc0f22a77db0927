// Fills, outlines and shadows, and the small shared readers behind them.
#include "lumivo/pptx/read/shape_props.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pptx/common/drawingml.hpp"
#include "lumivo/pptx/read/line_props.hpp"
#include "lumivo/pptx/read/small_readers.hpp"
#include "lumivo/pptx/read/theme.hpp"
#include "lumivo/pptx/tests/pptx_fixture.hpp"

namespace lumivo_pptx {
namespace {

using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Slot;

// These tests call the readers for fills, outlines, pictures and media directly, most of them on
// short XML snippets without namespaces. The fixture parses a snippet, keeps its tree for as long
// as the fixture lives and hands the root element to the reader, together with an import context
// over an empty package. Tests that need a real theme or media parts build a deck, open it as a
// package and make a context of their own over it. Several cases give the same value twice, in
// thousandths of a percent and with a percent sign, and expect the same result.
struct Fixture {
  PptxPackage pkg;
  // The context is built from the package above it. Members are initialised in the order they are
  // declared, so the package has to stay first.
  ImportContext ctx{pkg};
  RelMap rels;
  std::vector<XmlTree> keep;
  std::shared_ptr<ThemeInfo> theme = std::make_shared<ThemeInfo>(builtin_theme_info());

  XmlElement el(std::string_view xml) {
    auto t = parse_xml_tree(xml);
    EXPECT_TRUE(t) << xml;
    keep.push_back(*t);
    return t->root();
  }
  std::optional<Fill> fill(std::string_view xml) { return read_drawingml_fill(el(xml), ctx, rels, ColorContext{}, std::nullopt); }
};

TEST(ShapeProps, FillForms) {
  Fixture f;
  // A colour that cannot be resolved gives no value, which means the element says nothing usable
  // about the fill. That is not the same as an explicit noFill, which gives a fill of the kind
  // "none".
  EXPECT_EQ(f.fill(R"(<solidFill><schemeClr val="accent9"/></solidFill>)"), std::nullopt);
  EXPECT_EQ(f.fill("<noFill/>"), Fill::none());
  // A pattern is reduced to a solid fill in its foreground colour; the background colour is
  // dropped.
  EXPECT_EQ(f.fill(R"(<pattFill prst="pct20"><fgClr><srgbClr val="FF0000"/></fgClr><bgClr><srgbClr val="00FF00"/></bgClr></pattFill>)"),
            Fill::solid(Color::rgb(255, 0, 0)));
  // The stops are out of order on purpose, and one has a position that is not a number. That one
  // is dropped and the others are sorted to 0, 0.5 and 1. Angles are in 60000ths of a degree, so
  // 5400000 is 90.
  auto g = f.fill(R"(<gradFill><gsLst><gs pos="100000"><srgbClr val="000000"/></gs><gs pos="0"><srgbClr val="111111"/></gs>)"
                  R"(<gs pos="50%"><srgbClr val="222222"/></gs><gs pos="x"><srgbClr val="333333"/></gs></gsLst><lin ang="5400000"/></gradFill>)");
  ASSERT_TRUE(g);
  auto& grad = std::get<lumivo_model::Gradient>(g->v);
  ASSERT_EQ(grad.stops.size(), 3u);
  EXPECT_EQ(grad.stops[0].first, 0);
  EXPECT_EQ(grad.stops[1].first, 0.5f);
  EXPECT_EQ(grad.angle, 90);
  EXPECT_FALSE(grad.radial);
  g = f.fill(R"(<gradFill><gsLst><gs pos="0"><srgbClr val="000000"/></gs></gsLst><path path="circle"/></gradFill>)");
  EXPECT_EQ(std::get<lumivo_model::Gradient>(g->v).angle, 0);
  EXPECT_TRUE(std::get<lumivo_model::Gradient>(g->v).radial);
  // A stop without a colour is not used, and a gradient left with no stops is no fill at all.
  EXPECT_EQ(f.fill(R"(<gradFill><gsLst><gs pos="0"/></gsLst></gradFill>)"), std::nullopt);
  // A radial gradient grows from the rectangle the file gives.
  struct Focus {
    const char* path;
    std::optional<lumivo_model::Rect> focus;
  };
  // The file gives insets from the four edges, the model a rectangle in fractions of the shape.
  // With l = 65% and b = 98%, x is 0.65, the width 1 - 0.65 = 0.35 and the height 1 - 0.98 = 0.02.
  // Insets may lie outside the shape: t = -80% and b = 180% give y = -0.8 and the height 1 + 0.8 -
  // 1.8 = 0. A focus in the exact centre is stored as none, just like a missing one.
  for (const auto& c : {Focus{R"(<path path="circle"><fillToRect l="65000" b="98000"/></path>)",
                              lumivo_model::Rect{0.65f, 0, 0.35f, 0.02f}},
                        Focus{R"(<path path="circle"><fillToRect l="50000" t="-80000" r="50000" b="180000"/></path>)",
                              lumivo_model::Rect{0.5f, -0.8f, 0, 0}},
                        Focus{R"(<path path="circle"><fillToRect l="50000" t="50000" r="50000" b="50000"/></path>)",
                              std::nullopt},
                        // ISO Strict writes percentages so.
                        Focus{R"(<path path="circle"><fillToRect l="65%" b="98%"/></path>)",
                              lumivo_model::Rect{0.65f, 0, 0.35f, 0.02f}},
                        Focus{R"(<path path="rect"/>)", std::nullopt}}) {
    g = f.fill(std::string(R"(<gradFill><gsLst><gs pos="0"><srgbClr val="000000"/></gs></gsLst>)") + c.path +
               "</gradFill>");
    ASSERT_TRUE(g) << c.path;
    const auto& focus = std::get<lumivo_model::Gradient>(g->v).focus;
    ASSERT_EQ(focus.has_value(), c.focus.has_value()) << c.path;
    if (!focus) continue;
    EXPECT_NEAR(focus->x, c.focus->x, 1e-6) << c.path;
    EXPECT_NEAR(focus->y, c.focus->y, 1e-6) << c.path;
    EXPECT_NEAR(focus->w, c.focus->w, 1e-6) << c.path;
    EXPECT_NEAR(focus->h, c.focus->h, 1e-6) << c.path;
  }
}

TEST(ShapeProps, StyleReferencesAndPlaceholderColour) {
  Fixture f;
  auto d = pptx_test::basic_deck();
  d.finish();
  auto pkg = open_package(d.zip());
  ASSERT_TRUE(pkg);
  // The references are resolved against this context and the deck's theme; the fixture only parses
  // the snippets.
  ImportContext ctx(*pkg);
  auto theme = read_pptx_theme(ctx, "ppt/theme/theme1.xml");
  auto ref = [&](std::string_view xml) { return read_style_fill_ref(f.el(xml), ctx, ColorContext{}, *theme); };
  EXPECT_EQ(ref(R"(<fillRef idx="0"><schemeClr val="accent1"/></fillRef>)"), Fill::none());
  // The index counts the theme's fill styles from 1, and 0 means no fill. The colour inside the
  // reference takes the place of the style's placeholder colour. The expected factor is one half
  // in linear light converted to sRGB, about 0.735.
  EXPECT_EQ(ref(R"(<fillRef idx="2"><schemeClr val="accent2"/></fillRef>)"), Fill::solid(Color::theme(Slot::Accent2, static_cast<float>(1.055 * std::pow(0.5, 1 / 2.4) - 0.055))));
  EXPECT_TRUE(std::holds_alternative<lumivo_model::Gradient>(ref(R"(<fillRef idx="3"><schemeClr val="accent2"/></fillRef>)")->v));
  // Index 4 yields no fill style from this theme, so the colour of the reference itself is used as
  // a solid fill, and without a colour there is no value.
  EXPECT_EQ(ref(R"(<fillRef idx="4"><srgbClr val="010203"/></fillRef>)"), Fill::solid(Color::rgb(1, 2, 3)));
  EXPECT_EQ(ref(R"(<fillRef idx="4"/>)"), std::nullopt);
  // From 1001 on the index counts the background fill styles. The first one takes the colour of
  // the reference; the second gives a colour of its own, whatever the reference says.
  EXPECT_EQ(ref(R"(<bgRef idx="1001"><schemeClr val="bg1"/></bgRef>)"), Fill::solid(Color::theme(Slot::Lt1)));
  EXPECT_EQ(ref(R"(<bgRef idx="1002"><schemeClr val="bg1"/></bgRef>)"), Fill::solid(Color::rgb(0x10, 0x20, 0x30)));
}

TEST(ShapeProps, OutlinesMergePropertyByProperty) {
  Fixture f;
  ColorContext cc;
  // Sources are listed from the strongest to the weakest, each with the colour that stands in for
  // phClr within it.
  auto line = [&](std::vector<std::pair<std::string_view, std::optional<Color>>> srcs) {
    std::vector<LineSource> list;
    for (auto& [xml, ph] : srcs) list.push_back({f.el(xml), ph});
    return read_line_props(list, cc);
  };
  const std::string_view theme_line = R"(<ln w="12700"><solidFill><schemeClr val="phClr"/></solidFill><prstDash val="dash"/><tailEnd type="triangle"/></ln>)";
  // Each property comes from the first source that has it. The width is the shape's own 25400 /
  // 12700 = 2 pt, while colour, dash and arrow come from the theme line.
  auto l = line({{R"(<ln w="25400"/>)", std::nullopt}, {theme_line, Color::theme(Slot::Accent3)}});
  ASSERT_TRUE(l);
  EXPECT_FLOAT_EQ(l->width, 2);
  EXPECT_EQ(l->color, Color::theme(Slot::Accent3));
  EXPECT_EQ(l->dash, lumivo_model::Dash::Dash);
  EXPECT_EQ(l->tail, lumivo_model::Arrow::Triangle);
  // An explicit noFill in the stronger source removes the line, although the theme line has a
  // colour. A fill whose colour cannot be resolved has the same effect: the red of the weaker
  // source is not used. Width and dash without any colour give no line either.
  EXPECT_FALSE(line({{"<ln><noFill/></ln>", std::nullopt}, {theme_line, Color::theme(Slot::Accent3)}}));
  EXPECT_FALSE(line({{R"(<ln><solidFill><schemeClr val="nope"/></solidFill></ln>)", std::nullopt},
                     {R"(<ln><solidFill><srgbClr val="FF0000"/></solidFill></ln>)", std::nullopt}}));
  EXPECT_FALSE(line({{R"(<ln w="9525"><prstDash val="dot"/></ln>)", std::nullopt}}));
  l = line({{R"(<ln><solidFill><srgbClr val="FF0000"/></solidFill></ln>)", std::nullopt}});
  // Without a width in any source the line is 0.75 pt wide, which is 9525 EMU.
  EXPECT_FLOAT_EQ(l->width, 0.75f);
  EXPECT_EQ(dash_from_prst("sysDashDotDot"), lumivo_model::Dash::DashDot);
  // Names are matched with their exact case, so "Dash" and "Triangle" count as unknown and give
  // the plain values.
  EXPECT_EQ(dash_from_prst("Dash"), lumivo_model::Dash::Solid);
  EXPECT_EQ(arrow_from_type("Triangle"), lumivo_model::Arrow::None);
}

TEST(ShapeProps, PictureAdjustmentsAndAlphaFolding) {
  Fixture f;
  auto adj = read_picture_adjust(f.el(R"(<blip><lum bright="70000" contrast="-70000"/><hsl sat="150000"/><grayscl/><alphaModFix amt="40000"/></blip>)"));
  EXPECT_FLOAT_EQ(adj.adjust.brightness, 0.7f);
  EXPECT_FLOAT_EQ(adj.adjust.contrast, -0.7f);
  EXPECT_FLOAT_EQ(adj.adjust.saturation, 1);
  EXPECT_TRUE(adj.adjust.grayscale);
  EXPECT_FLOAT_EQ(*adj.alpha, 0.4f);
  EXPECT_FLOAT_EQ(read_picture_adjust(f.el(R"(<blip><lum bright="50%"/></blip>)")).adjust.brightness, 0.5f);
  // An alpha of 100% changes nothing and is reported as absent, as is an element without an
  // amount.
  EXPECT_FALSE(read_picture_adjust(f.el(R"(<blip><alphaModFix amt="100000"/></blip>)")).alpha);
  EXPECT_FALSE(read_picture_adjust(f.el(R"(<blip><alphaModFix/></blip>)")).alpha);

  lumivo_model::Shape s;
  s.line.color = Color::rgb(0, 0, 0);
  s.line.width = 1;
  // The shape has a visible line besides its fill, and the result is false. The alpha still goes
  // into the opacity of the whole shape, and the line colour keeps its full alpha of 255.
  EXPECT_FALSE(fold_alpha_into_opacity(s, 0.4f));
  EXPECT_EQ(s.line.color, Color::rgb(0, 0, 0, 255));
  EXPECT_FLOAT_EQ(s.opacity, 0.4f);
  lumivo_model::Shape t;
  t.line.color.reset();
  t.text = lumivo_model::TextBody{};
  // Relies on a new text body already having one paragraph. The run holds only spaces, so it shows
  // nothing, and with no line either the result is true.
  t.text->paras[0].runs.push_back({"  ", {}});
  t.text->paras[0].runs[0].style.color = Color::rgb(1, 1, 1);
  EXPECT_TRUE(fold_alpha_into_opacity(t, 0.5f));

  std::string out;
  part_name_chars("Bild 1 (ä).png", out);
  // Characters that do not fit a part name become underscores, one per character and not per byte:
  // the space, the bracket, the umlaut and the closing bracket give four.
  EXPECT_EQ(out, "Bild_1____.png");
  auto tc = [&](std::string_view attrs) { return is_unmerged_cell(f.el("<tc " + std::string(attrs) + "/>")); };
  EXPECT_FALSE(tc(R"(hMerge="0" vMerge="1")"));
  EXPECT_TRUE(tc(R"(hMerge="false")"));
  // The signature joins the width, the kind of colour element and its value. The empty first fill
  // is passed over, and the alpha inside the colour does not show up.
  EXPECT_EQ(outline_signature(f.el(R"(<ln w="12700"><solidFill/><solidFill><srgbClr val="000000"><alpha val="1"/></srgbClr></solidFill></ln>)")),
            std::optional<std::string>("12700|srgbClr|000000"));
}

TEST(ShapeProps, MediaPartsAreStoredOnceAndSniffed) {
  auto d = pptx_test::basic_deck();
  // The name has no extension, so the type can only come from the first bytes, which are those of
  // a JPEG file. The "r" that follows is no hex digit and so ends the last escape.
  d.parts["ppt/media/image7"] = "\xFF\xD8\xFF\xE0rest";
  d.parts["ppt/media/image1.png"] = "png bytes";
  d.parts["ppt/media/pic.svg"] = "<svg/>";
  // The SVG part gets a proper content type, so that its refusal further down is not due to a
  // missing one.
  d.parts["[Content_Types].xml"].insert(d.parts["[Content_Types].xml"].find("</Types>"),
                                        R"(<Default Extension="svg" ContentType="image/svg+xml"/>)");
  d.finish();
  auto pkg = open_package(d.zip());
  ImportContext ctx(*pkg);
  auto a = import_media_part(ctx, "ppt/media/image7");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->ends_with(".jpeg"));
  EXPECT_EQ(import_media_part(ctx, "ppt/media/image1.png"), import_media_part(ctx, "ppt/media/image1.png"));
  EXPECT_FALSE(import_media_part(ctx, "ppt/media/pic.svg"));
  EXPECT_FALSE(import_media_part(ctx, "ppt/media/none.png"));
  // Three successful calls for the PNG and the JPEG leave two entries, and the refused parts leave
  // none.
  EXPECT_EQ(ctx.deck.media.size(), 2u);
}

// A tiled picture keeps the tile's scale, offset, alignment and mirroring of
// the file; the default tile and a stretched picture keep no place.
TEST(ShapeProps, TiledPicturesKeepTheirPlace) {
  auto d = pptx_test::basic_deck();
  d.parts["ppt/media/image1.png"] = "png bytes";
  d.finish();
  auto pkg = open_package(d.zip());
  ImportContext ctx(*pkg);
  // The target is already a full part name in the package, not a path relative to some part.
  RelMap rels{{"rId1", Relationship{"image", "ppt/media/image1.png", false}}};
  std::vector<XmlTree> keep;
  const auto picture = [&](std::string_view inner) -> std::optional<Fill::Picture> {
    keep.push_back(*parse_xml_tree(std::string(R"(<blipFill><blip r:embed="rId1"/>)") + std::string(inner) +
                                   "</blipFill>"));
    auto fill = read_drawingml_fill(keep.back().root(), ctx, rels, ColorContext{}, std::nullopt);
    if (!fill || !std::holds_alternative<Fill::Picture>(fill->v)) return std::nullopt;
    return std::get<Fill::Picture>(fill->v);
  };
  struct Case {
    const char* tile;
    bool tiled;
    std::optional<lumivo_model::TilePlace> place;
  };
  // Offsets are in EMU and scales in fractions: tx = 12700 is 1 pt, ty = -25400 is -2 pt and sx =
  // 50000 is 0.5. A tile with all defaults written out and an empty one both give no place.
  // Unknown names for alignment and mirroring fall back to "tl" and "none", but the scale of 95%
  // still makes the place worth keeping.
  const Case cases[] = {
      {R"(<stretch><fillRect/></stretch>)", false, std::nullopt},
      {R"(<tile tx="0" ty="0" sx="100000" sy="100000" flip="none" algn="tl"/>)", true, std::nullopt},
      {"<tile/>", true, std::nullopt},
      {R"(<tile tx="12700" ty="-25400" sx="50000" sy="40000" flip="y" algn="t"/>)", true,
       lumivo_model::TilePlace{0.5f, 0.4f, 1, -2, "t", "y"}},
      {R"(<tile sx="95000" sy="95000" algn="middle" flip="both"/>)", true,
       lumivo_model::TilePlace{0.95f, 0.95f, 0, 0, "tl", "none"}},
      {R"(<tile tx="12700" ty="-25400" sx="50%" sy="40%" flip="y" algn="t"/>)", true,
       lumivo_model::TilePlace{0.5f, 0.4f, 1, -2, "t", "y"}},
  };
  for (const auto& c : cases) {
    const auto p = picture(c.tile);
    ASSERT_TRUE(p) << c.tile;
    EXPECT_EQ(p->tile, c.tiled) << c.tile;
    EXPECT_EQ(p->place, c.place) << c.tile;
  }
  // Stretch insets in thousandths of a percent, and as ISO Strict writes them.
  for (const char* stretch : {R"(<stretch><fillRect l="-5000" t="10000"/></stretch>)",
                              R"(<stretch><fillRect l="-5%" t="10%"/></stretch>)"}) {
    const auto p = picture(stretch);
    ASSERT_TRUE(p && p->stretch) << stretch;
    // The insets start with left and top, as fractions of the shape. A negative one is kept as it
    // is and lets the picture reach beyond that edge.
    EXPECT_FLOAT_EQ((*p->stretch)[0], -0.05f) << stretch;
    EXPECT_FLOAT_EQ((*p->stretch)[1], 0.1f) << stretch;
  }
}

}  // namespace
}  // namespace lumivo_pptx
