/*
 * Feeds small XML snippets to the style readers and checks the plain structures that come back.
 * Colour elements go through read_color, with a theme supplying the numbered slots, and apply_tint
 * is checked against fixed values and against Python's colorsys. One shared stylesheet, kStyles,
 * serves both the cell format and the differential format checks, so editing an entry there can
 * move expectations in either. The last checks separate a stylesheet that is absent, which is
 * accepted, from one that is damaged, which is refused.
 */
#include "tabrix/kern/xlsx/styles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "shared/platform/process.hpp"

namespace tabrix_kern::xlsx {
namespace {

// Splits 0xRRGGBB by shifting. Each cast keeps the low eight bits, so 0x4472C4 >> 16 gives 0x44
// and >> 8 gives 0x4472, cut to 0x72.
constexpr Rgb rgb(std::uint32_t v) {
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// A snippet that does not parse and a colour that cannot be read both come back as nullopt. The
// expectation inside tells them apart, so a typing mistake in a case cannot pass as an unreadable
// colour.
std::optional<Rgb> color(std::string_view element, const ThemeColors& theme = {}) {
  auto e = parse_xml(element);
  EXPECT_TRUE(e) << element;
  return e ? read_color(*e, theme) : std::nullopt;
}

TEST(XlsxColors, Attributes) {
  struct Case {
    std::string_view xml;
    std::optional<Rgb> out;
  };
  // Eight hex digits lose their leading pair and six are taken whole, while four digits or a stray
  // G give no colour. A readable rgb wins over theme, an unreadable theme falls through to
  // indexed, and an unreadable tint leaves the base colour as it is.
  for (auto c : {Case{"<c rgb='FF4472C4'/>", rgb(0x4472C4)}, Case{"<c rgb='4472C4'/>", rgb(0x4472C4)},
                 Case{"<c rgb='72C4'/>", std::nullopt}, Case{"<c rgb='FF4472G4'/>", std::nullopt},
                 Case{"<c theme='4'/>", rgb(0x4472C4)}, Case{"<c theme='12'/>", std::nullopt},
                 Case{"<c indexed='10'/>", rgb(0xFF0000)}, Case{"<c indexed='64'/>", std::nullopt},
                 Case{"<c indexed='x'/>", std::nullopt}, Case{"<c auto='1'/>", std::nullopt},
                 Case{"<c indexed='22'/>", rgb(0xC0C0C0)}, Case{"<c indexed='63'/>", rgb(0x333333)},
                 Case{"<c rgb='FF000000' theme='4'/>", rgb(0)}, Case{"<c theme='x' indexed='2'/>", rgb(0xFF0000)},
                 Case{"<c rgb='4472C4' tint='oops'/>", rgb(0x4472C4)}}) {
    EXPECT_EQ(color(c.xml), c.out) << c.xml;
  }
}

TEST(XlsxColors, Tints) {
  struct Case {
    std::uint32_t base;
    double tint;
    std::uint32_t out;
  };
  // A negative tint scales the lightness, L' = L * (1 + t), and a positive one moves it towards
  // white, L' = L * (1 - t) + t. White at -0.49998 has L' = 0.50002, times 255 is 127.504, which
  // rounds to 128 or 0x80. At 1.0 and -1.0 the hue no longer matters: the result is white or
  // black.
  for (auto c : {Case{0x4472C4, 0.3999755851924192, 0x8FAADC}, Case{0x4472C4, -0.249977111117893, 0x2F5597},
                 Case{0xFFFFFF, -0.499984740745262, 0x808080}, Case{0x000000, 0.5, 0x808080},
                 Case{0x123456, 1.0, 0xFFFFFF}, Case{0x123456, -1.0, 0x000000}}) {
    EXPECT_EQ(apply_tint(rgb(c.base), c.tint), rgb(c.out)) << std::hex << c.base << " " << c.tint;
  }
}

// Slots 0 to 3 hold lt1, dk1, lt2, dk2, while the XML lists each dark colour before its light one.
// Reading them in file order would exchange text and background colours throughout a workbook.
TEST(XlsxTheme, SlotsSwapTheFirstFour) {
  auto theme = read_theme(std::string_view(
      "<a:theme xmlns:a='x'><a:themeElements><a:clrScheme name='t'>"
      "<a:dk1><a:sysClr val='windowText' lastClr='111111'/></a:dk1>"
      "<a:lt1><a:sysClr val='window'/></a:lt1>"
      "<a:dk2><a:srgbClr val='222222'/></a:dk2><a:lt2><a:srgbClr val='333333'/></a:lt2>"
      "<a:accent1><a:srgbClr val='AA0000'/></a:accent1></a:clrScheme></a:themeElements></a:theme>"));
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->slots[1], rgb(0x111111));
  EXPECT_EQ(theme->slots[0], rgb(0xFFFFFF));  // "window" without lastClr keeps the default
  EXPECT_EQ(theme->slots[3], rgb(0x222222));
  EXPECT_EQ(theme->slots[2], rgb(0x333333));
  EXPECT_EQ(theme->slots[4], rgb(0xAA0000));
  // The snippet has no second accent, so this slot keeps its default. A partial scheme overrides
  // just the slots it names.
  EXPECT_EQ(theme->slots[5], rgb(0xED7D31));
  EXPECT_EQ(color("<c theme='1'/>", *theme), rgb(0x111111));
  // An unclosed element is a failure, while a well-formed theme without a colour scheme is a
  // success that yields the default slots.
  EXPECT_FALSE(read_theme(std::string_view("<a:theme>")));
  auto empty = read_theme(std::string_view("<theme/>"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->slots, ThemeColors::default_slots());
}

// Font 0 is the base the other fonts are compared with, so its size 11, Calibri and black decide
// which properties of the later fonts are reported. The number on each xf line is its index in
// cell_formats. Ids such as 164 twice, borderId 9 and fontId -1 are deliberate edge cases.
constexpr std::string_view kStyles =
    "<styleSheet>"
    "<numFmts><numFmt numFmtId='164' formatCode='0.0'/><numFmt numFmtId='164' formatCode='0.000'/>"
    "<numFmt numFmtId='14' formatCode='yyyy-mm-dd'/><numFmt numFmtId='200' formatCode='GENERAL'/>"
    "<numFmt numFmtId='201' formatCode='General;@'/></numFmts>"
    "<fonts><font><sz val='11'/><name val='Calibri'/><color rgb='FF000000'/><b/></font>"
    "<font><sz val='14'/><name val='Calibri'/><color rgb='FF000000'/></font>"
    "<font><sz val='11'/><name val='Arial'/><i/><u val='double'/><b val='0'/></font>"
    "<font><sz val=' 10.5 '/><strike val='False'/><color rgb='FFFF0000'/></font>"
    "<font><sz val='10pt'/><u val='none'/></font></fonts>"
    "<fills><fill><patternFill patternType='none'/></fill><fill><patternFill patternType='gray125'><fgColor rgb='FFFF0000'/></patternFill></fill>"
    "<fill><patternFill patternType='solid'><fgColor theme='4'/></patternFill></fill></fills>"
    "<borders><border/><border><top style='hair'/><bottom style='dashed'><color rgb='FF00FF00'/></bottom>"
    "<start style='thick'/><end style='none'/><left style='double'/></border></borders>"
    "<cellXfs>"
    "<xf/>"                                                        // 0
    "<xf fontId='1' numFmtId='164'/>"                              // 1
    "<xf fontId='2' numFmtId='14'/>"                               // 2
    "<xf fontId='3' numFmtId='200' fillId='2' borderId='1'/>"      // 3
    "<xf fontId=' 4' numFmtId='201' borderId='9' fillId='1'/>"     // 4
    "<xf fontId='-1' numFmtId='30'><alignment horizontal='centerContinuous' vertical='bottom' wrapText='1'/></xf>"  // 5
    "<xf numFmtId='x'><alignment horizontal='right' vertical='top' wrapText='True'/></xf>"  // 6
    "<xf numFmtId='22'/>"                                          // 7
    "</cellXfs>"
    "<dxfs><dxf><font><b/><color rgb='FF9C0006'/></font><fill><patternFill><bgColor rgb='FFFFC7CE'/></patternFill></fill></dxf>"
    "<dxf/><dxf><fill><patternFill><fgColor rgb='FF00FF00'/></patternFill></fill></dxf></dxfs>"
    "</styleSheet>";

TEST(XlsxStyles, CellFormats) {
  auto styles = read_styles(kStyles, ThemeColors{});
  ASSERT_TRUE(styles);
  const auto& f = styles->cell_formats;
  ASSERT_EQ(f.size(), 8u);
  // A size, name or colour equal to that of font 0 is left unset, so a cell in the workbook's base
  // font carries no font properties of its own.
  EXPECT_FALSE(f[0].font_size);
  EXPECT_FALSE(f[0].font_name);
  EXPECT_FALSE(f[0].text_color);
  EXPECT_TRUE(f[0].bold);  // flags are copied, not compared
  EXPECT_EQ(f[1].font_size, 14.0f);
  EXPECT_FALSE(f[1].font_name);
  // Id 164 is defined twice in kStyles and the later definition holds.
  EXPECT_EQ(f[1].number_format->view(), "0.000");
  EXPECT_EQ(f[2].font_name->view(), "Arial");
  EXPECT_FALSE(f[2].font_size);
  EXPECT_TRUE(f[2].italic && f[2].underline && !f[2].bold);
  // The file's own code for id 14 takes precedence over the built-in DD.MM.YYYY.
  EXPECT_EQ(f[2].number_format->view(), "yyyy-mm-dd");
  EXPECT_EQ(f[3].font_size, 10.5f);
  // The value 'False' with a capital is not taken as off, so the strike element counts by being
  // there. The wrapText='True' of format 6 is likewise not taken as on and stays off.
  EXPECT_TRUE(f[3].strike);
  EXPECT_EQ(f[3].text_color, rgb(0xFF0000));
  // The code GENERAL matches General whatever its case and means no number format. General;@ in
  // format 4 has a second section and is kept as a code.
  EXPECT_FALSE(f[3].number_format);
  EXPECT_EQ(f[3].fill_color, rgb(0x4472C4));
  EXPECT_EQ(f[3].border_top.style, 6);  // hair, kept as read
  EXPECT_EQ(f[3].border_bottom.style, 4);
  EXPECT_EQ(f[3].border_bottom.color, rgb(0x00FF00));
  EXPECT_EQ(f[3].border_left.style, 3);  // left wins over start
  EXPECT_EQ(f[3].border_right.style, kNoBorder);
  // The size '10pt' is not a number, so no size is set; nothing is salvaged from its leading
  // digits.
  EXPECT_FALSE(f[4].font_size);
  EXPECT_FALSE(f[4].underline);
  EXPECT_EQ(f[4].number_format->view(), "General;@");
  // A gray125 pattern gives no fill colour even though its fgColor is red, because the cell would
  // otherwise be painted solid. The borderId 9 is past the table and leaves the cell without
  // borders.
  EXPECT_FALSE(f[4].fill_color);
  EXPECT_EQ(f[4].border_top.style, kNoBorder);
  EXPECT_EQ(f[5].h_align, 2);
  EXPECT_EQ(f[5].v_align, 0);
  EXPECT_TRUE(f[5].wrap);
  // Id 30 is neither defined in the file nor known to builtin_format_code, so the number stays
  // unformatted.
  EXPECT_FALSE(f[5].number_format);
  EXPECT_TRUE(f[5].bold);  // fontId -1 reads as 0
  EXPECT_EQ(f[6].h_align, 3);
  EXPECT_EQ(f[6].v_align, 2);
  EXPECT_FALSE(f[6].wrap);
  EXPECT_FALSE(f[6].number_format);
  EXPECT_EQ(f[7].number_format->view(), "DD.MM.YYYY hh:mm");
}

// An empty code, whether it redefines General (id 0, as a widely used .NET
// library writes it) or a custom id, reads as General: taken as written it
// would show every number as nothing.
TEST(XlsxStyles, AnEmptyCodeIsGeneral) {
  auto styles = read_styles(std::string_view("<styleSheet><numFmts><numFmt numFmtId='0' formatCode=''/>"
                                             "<numFmt numFmtId='165' formatCode=''/></numFmts>"
                                             "<cellXfs><xf numFmtId='0'/><xf numFmtId='165'/><xf numFmtId='2'/>"
                                             "</cellXfs></styleSheet>"),
                            ThemeColors{});
  ASSERT_TRUE(styles);
  const auto& f = styles->cell_formats;
  ASSERT_EQ(f.size(), 3u);
  EXPECT_FALSE(f[0].number_format);
  EXPECT_FALSE(f[1].number_format);
  // Id 2 is not redefined, so its built-in code must still come through beside the two emptied
  // ones.
  ASSERT_TRUE(f[2].number_format);
  EXPECT_EQ(f[2].number_format->view(), "0.00");
}

TEST(XlsxStyles, DiffFormats) {
  auto styles = read_styles(kStyles, ThemeColors{});
  ASSERT_TRUE(styles);
  const auto& d = styles->diff_formats;
  ASSERT_EQ(d.size(), 3u);
  EXPECT_TRUE(d[0].bold);
  EXPECT_EQ(d[0].text_color, rgb(0x9C0006));
  // A differential fill takes its colour from bgColor. The third entry has just an fgColor, and
  // that one is then used instead.
  EXPECT_EQ(d[0].fill_color, rgb(0xFFC7CE));
  EXPECT_EQ(d[1], DiffFormat{});
  EXPECT_EQ(d[2].fill_color, rgb(0x00FF00));
}

TEST(XlsxStyles, MissingAndDamaged) {
  // A workbook without a stylesheet part is valid and gives empty tables; cut-off XML is an error.
  auto none = read_styles(std::nullopt, ThemeColors{});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->cell_formats.empty());
  EXPECT_FALSE(read_styles(std::string_view("<styleSheet><fonts>"), ThemeColors{}));
  EXPECT_EQ(builtin_format_code(14), "DD.MM.YYYY");
  EXPECT_EQ(builtin_format_code(5), "#,##0 \u20ac;-#,##0 \u20ac");
  EXPECT_FALSE(builtin_format_code(0));
  EXPECT_FALSE(builtin_format_code(30));
  EXPECT_FALSE(builtin_format_code(50));
}

}  // namespace
}  // namespace tabrix_kern::xlsx

namespace tabrix_kern::xlsx {
namespace {

TEST(XlsxColors, TintEdgeCases) {
  EXPECT_EQ(apply_tint(rgb(0xFFFFFF), -0.5), rgb(0x808080)) << "L' = 0.5, 127.5 rounds up";
  // Pure red has L = 0.5 and S = 1. The tint gives L' = 0.5 * 0.5 + 0.5 = 0.75 and chroma (1 - |2
  // * 0.75 - 1|) * 1 = 0.5, so the channels run from 0.5 to 1.0, and 127.5 rounds up to 128.
  EXPECT_EQ(apply_tint(rgb(0xFF0000), 0.5), (Rgb{255, 128, 128})) << "L' = 0.75, C' = 0.5";
  EXPECT_EQ(apply_tint(rgb(0x646464), 0.25), (Rgb{139, 139, 139})) << "a grey stays grey: round(L' x 255)";
}

// python3's colorsys does the same through HLS; every channel must agree.
TEST(XlsxColors, TintAgreesWithColorsys) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  // Ten colours by ten tints print one hundred lines, each with the colour in hex, the tint and
  // three unrounded channels on a 0 to 255 scale. Python's %r prints a float so that it reads back
  // as the same double, so both sides work with the same tint.
  const std::string script =
      "import colorsys,math\n"
      "out=[]\n"
      "for c in [0x4472C4,0xED7D31,0xA5A5A5,0x70AD47,0x123456,0xFFFFFF,0x000000,0x808080,0xFF0000,0x7F3F1F]:\n"
      "  r,g,b=[((c>>s)&255)/255 for s in (16,8,0)]\n"
      "  for t in [-0.9,-0.5,-0.25,-0.1,0.1,0.25,0.4,0.6,0.8,0.95]:\n"
      "    h,l,s=colorsys.rgb_to_hls(r,g,b)\n"
      "    l=l*(1+t) if t<0 else l*(1-t)+t\n"
      "    out.append('%06X %r %r %r %r'%(c,t,*[v*255 for v in colorsys.hls_to_rgb(h,l,s)]))\n"
      "print('\\n'.join(out))\n";
  auto ran = platform::run_program({"/usr/bin/python3", "-c", script});
  ASSERT_TRUE(ran && ran->exit_code == 0);
  std::istringstream lines(ran->out);
  int checked = 0;
  // Exact halves may round either way after a different order of operations.
  for (std::string base, tint; lines >> base >> tint; ++checked) {
    double want[3];
    lines >> want[0] >> want[1] >> want[2];
    const Rgb got = apply_tint(rgb(std::stoul(base, nullptr, 16)), std::stod(tint));
    const std::uint8_t channels[3] = {got.r, got.g, got.b};
    // A correctly rounded channel lies at most 0.5 from the exact value; the extra 1e-9 absorbs
    // floating point noise at exact halves.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(channels[i], want[i], 0.5 + 1e-9) << base << " " << tint << " " << i;
  }
  // The loop ends quietly at the first line it cannot read, so without this count empty or cut
  // output would pass.
  EXPECT_EQ(checked, 100);
}

}  // namespace
}  // namespace tabrix_kern::xlsx
