/*
 * Supplies the colours, fonts and ImGui styles of the interface and ties them to one theme
 * preference. install_styles puts a light and a dark ImGui style and the preference into the
 * context's store; use_theme_style copies the matching one into ImGui's live style, and ui_palette
 * picks the matching colour table for hand-drawn parts. After a change of preference
 * use_theme_style has to run again, or widgets and drawn parts show different themes. The font
 * files are looked up once per process and shared by the window options and
 * install_interface_fonts. Cell contrast and table styles depend on their arguments alone.
 */
#include "tabrix/app/style.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "shared/gui/fonts.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/log.hpp"
#include "shared/talvo-konto-ui/account_fonts.hpp"
#include "tabrix/app/settings.hpp"

namespace tabrix_app {
namespace {

auto logger() { return platform::log::get("tabrix_app::style"); }

const gui::Id kThemeId = gui::Id::from_text("tabrix-theme-preference");
const gui::Id kLightStyleId = gui::Id::from_text("tabrix-style-light");
const gui::Id kDarkStyleId = gui::Id::from_text("tabrix-style-dark");

// Splits 0x2F7A4F into 47, 122, 79. The alpha is 255, so the premultiplied and the plain colour
// are the same.
constexpr PremulColor hex(std::uint32_t rgb) {
  return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

// Callers ask for entries by number, so a position must serve the same purpose in both palettes:
// 11 is the line under the active tab, 10 the gridlines. Translucent entries are premultiplied:
// {6, 14, 9, 30} stands for about 51, 119, 77 at alpha 30.
constexpr SheetPalette kLight{{hex(0xF6F6F7), hex(0xECECEE), hex(0xFFFFFF), hex(0xFFFFFF), hex(0xE3E3E6),
                               hex(0xF4F4F6), hex(0xDCEBE2), hex(0x1D1D1F), hex(0x6E6E73), hex(0xA1A1A6),
                               hex(0xD8D8DC), hex(0x2F7A4F), PremulColor{6, 14, 9, 30}, hex(0xFFFFFF),
                               PremulColor{0, 0, 0, 14}, PremulColor{0, 0, 0, 0}}};
constexpr SheetPalette kDark{{hex(0x232325), hex(0x2C2C2E), hex(0x1C1C1E), hex(0x1C1C1E), hex(0x38383B),
                              hex(0x272729), hex(0x2B4537), hex(0xF2F2F4), hex(0xA8A8AD), hex(0x6C6C70),
                              hex(0x3E3E42), hex(0x4FB07C), PremulColor{12, 28, 19, 40}, hex(0x3A3A3C),
                              PremulColor{16, 16, 16, 16}, PremulColor{1, 0, 0, 0}}};

// Alpha is passed separately and not multiplied in, unlike in the palettes above.
ImVec4 col(std::uint32_t rgb, float alpha = 1.f) {
  return ImVec4(float((rgb >> 16) & 0xFF) / 255.f, float((rgb >> 8) & 0xFF) / 255.f, float(rgb & 0xFF) / 255.f,
                alpha);
}

// ---- interface faces

struct FaceWish {
  int weight;  // OpenType weight
  bool italic;
};
// "medium" takes the semibold face, as the interface was drawn with it.
constexpr std::array<FaceWish, 6> kFaceWishes = {{{400, false}, {600, false}, {600, false},
                                                  {700, false}, {400, true}, {700, true}}};

// In order of preference; interface_faces stops at the first one that qualifies.
constexpr std::array<const char*, 4> kFamilyCandidates = {"Segoe UI", "Inter", "Noto Sans", "DejaVu Sans"};

struct InterfaceFaces {
  InterfaceFontFiles files;
  // indexes[i] belongs to files.files[i] and has no meaning while that path is empty.
  std::array<int, 6> indexes{};
};

// The first candidate family with a regular face gives every face it has.
const InterfaceFaces& interface_faces() {
  // The search runs on the first call and its result is kept, so fonts installed while the program
  // runs are not noticed.
  static const InterfaceFaces faces = [] {
    InterfaceFaces out;
    for (const char* family : kFamilyCandidates) {
      const std::vector<gui::SystemFaceFile> found = gui::system_family_faces(family);
      // A family without an upright face of weight 400 is passed over whole, because that face
      // later stands in for the missing ones.
      if (std::none_of(found.begin(), found.end(), [](const auto& f) { return f.weight == 400 && !f.italic; }))
        continue;
      // `i` is the same face in kFaceWishes, `files`, `indexes` and kInterfaceFamilies, so these
      // must keep one order with the regular face first.
      for (std::size_t i = 0; i < kFaceWishes.size(); ++i) {
        for (const gui::SystemFaceFile& f : found) {
          // Weight and slant must match exactly: a face of weight 500 does not serve for 600, and
          // the entry stays empty.
          if (f.weight == kFaceWishes[i].weight && f.italic == kFaceWishes[i].italic) {
            out.files.files[i] = f.path;
            out.indexes[i] = f.index;
            break;
          }
        }
      }
      // Families are not mixed: a face missing here is not taken from the next candidate.
      break;
    }
    return out;
  }();
  return faces;
}

// Only a file that starts like a TrueType or OpenType font counts.
bool has_font_signature(const std::string& bytes) {
  if (bytes.size() <= 12) return false;
  std::string_view head(bytes.data(), 4);
  // The length 4 is needed because the signature starts with a zero byte; without it the view
  // would end there and be empty.
  return head == "true" || head == "OTTO" || head == std::string_view("\x00\x01\x00\x00", 4);
}

}  // namespace

// ---------------------------------------------------------------------------
// Theme preference

ThemePreference theme_preference(gui::Context& ctx) {
  const ThemePreference* p = ctx.store().get<ThemePreference>(kThemeId);
  // Before a preference is stored the answer is System, which theme_is_dark does not count as
  // dark.
  return p ? *p : ThemePreference::System;
}

void set_theme_preference(gui::Context& ctx, ThemePreference preference) {
  ctx.store().insert(kThemeId, preference);
  ctx.request_repaint();
}

bool theme_is_dark(ThemePreference preference) { return preference == ThemePreference::Dark; }

// ---------------------------------------------------------------------------
// Palette

gui::Color32 SheetPalette::color(std::size_t i) const {
  // A number past the end falls back to entry 0 and does not read outside the array.
  const PremulColor& c = entries[i < entries.size() ? i : 0];
  return gui::from_premultiplied(c.r, c.g, c.b, c.a);
}

const SheetPalette& light_palette() { return kLight; }
const SheetPalette& dark_palette() { return kDark; }

const SheetPalette& ui_palette(gui::Context& ctx) {
  return theme_is_dark(theme_preference(ctx)) ? dark_palette() : light_palette();
}

// ---------------------------------------------------------------------------
// Fonts

const InterfaceFontFiles& interface_font_files() { return interface_faces().files; }

// Works in two passes: the first loads the faces that can be read, the second builds a font family
// for each, lending the regular face where one is missing. The toolkit's definitions are extended
// and set again as a whole.
void install_interface_fonts(gui::Context& ctx) {
  gui::FontSystem& fonts = gui::text_engine(ctx).fonts;
  gui::FontDefinitions defs = fonts.definitions();
  // A copy, because the second pass replaces the proportional family at i == 0; read later, the
  // list would already contain the system's regular face.
  const std::vector<std::string> default_proportional = [&] {
    auto it = defs.families.find(gui::FontDefinitions::kProportional);
    return it == defs.families.end() ? std::vector<std::string>{} : it->second;
  }();

  const InterfaceFaces& faces = interface_faces();
  std::array<std::optional<gui::FontData>, 6> data;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto& file = faces.files.files[i];
    if (!file) continue;
    auto bytes = platform::read_file(*file, gui::kMaxFontFileBytes);
    // A file that is too large, unreadable or no font costs just this face; the start goes on.
    if (!bytes || !has_font_signature(*bytes)) {
      logger()->info("tabrix: interface face {} skipped", *file);
      continue;
    }
    gui::FontData fd;
    fd.bytes = gui::font_bytes(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    fd.index = faces.indexes[i];
    fd.weight = kFaceWishes[i].weight;
    fd.italic = kFaceWishes[i].italic;
    data[i] = std::move(fd);
  }

  for (std::size_t i = 0; i < data.size(); ++i) {
    // A missing face borrows the regular one, so the family still resolves.
    const std::optional<gui::FontData>& face = data[i] ? data[i] : data[0];
    // Reached when neither this face nor the regular one loaded; the family is then not defined by
    // this loop.
    if (!face) continue;
    const std::string name = "system-" + std::string(kInterfaceFamilies[i]);
    defs.font_data[name] = *face;
    std::vector<std::string> list{name};
    // The system face leads and the toolkit's default fonts follow for characters it lacks.
    list.insert(list.end(), default_proportional.begin(), default_proportional.end());
    if (i == 0)
      defs.families[std::string(gui::FontDefinitions::kProportional)] = list;
    defs.families[std::string(kInterfaceFamilies[i])] = std::move(list);
  }
  // Comes after the loop, which defines the semibold family named here.
  talvo_konto_ui::install_account_font_families(defs, "semibold");
  if (auto r = fonts.set_definitions(defs); !r) logger()->warn("tabrix: {}", r.error().message);
}

FontId cell_font_id(float size, bool bold, bool italic) {
  // Both flags have to be tested first, or a bold italic cell would end in the plain bold family.
  if (bold && italic) return {size, "bold-italic"};
  if (bold) return {size, "bold"};
  if (italic) return {size, "italic"};
  return {size, std::string(gui::FontDefinitions::kProportional)};
}

// ---------------------------------------------------------------------------
// ImGui styles

void apply_theme_style(gui::Context& ctx, ThemeSlot slot, bool dark) {
  // Starts from a fresh style, so colours not set below keep ImGui's stock values for the theme.
  // The result is only stored; use_theme_style makes it current.
  ImGuiStyle style;
  if (dark)
    ImGui::StyleColorsDark(&style);
  else
    ImGui::StyleColorsLight(&style);
  // Text, panel and accent repeat palette entries 7, 0 and 11, so a change of colour belongs in
  // both places.
  const std::uint32_t text = dark ? 0xF2F2F4 : 0x1D1D1F;
  const std::uint32_t panel = dark ? 0x232325 : 0xF6F6F7;
  const std::uint32_t window = dark ? 0x2C2C2E : 0xFFFFFF;
  const std::uint32_t extreme = dark ? 0x1C1C1E : 0xFFFFFF;
  const std::uint32_t inactive = dark ? 0x3A3A3C : 0xFFFFFF;
  const std::uint32_t hovered = dark ? 0x48484A : 0xF0F0F2;
  const std::uint32_t outline = dark ? 0x4A4A4D : 0xD2D2D7;
  const std::uint32_t accent = dark ? 0x4FB07C : 0x2F7A4F;
  const std::uint32_t selection = dark ? 0x2E5E45 : 0xC9E3D3;
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = col(text);
  c[ImGuiCol_WindowBg] = col(window);
  // Alpha 0 lets a child area show what lies behind it.
  c[ImGuiCol_ChildBg] = col(panel, 0.f);
  c[ImGuiCol_PopupBg] = col(window);
  c[ImGuiCol_MenuBarBg] = col(panel);
  c[ImGuiCol_Border] = col(outline);
  c[ImGuiCol_BorderShadow] = col(0, 0.f);
  c[ImGuiCol_FrameBg] = col(extreme);
  c[ImGuiCol_FrameBgHovered] = col(hovered);
  c[ImGuiCol_FrameBgActive] = col(hovered);
  c[ImGuiCol_TitleBg] = col(panel);
  c[ImGuiCol_TitleBgActive] = col(panel);
  c[ImGuiCol_TitleBgCollapsed] = col(panel);
  c[ImGuiCol_Button] = col(inactive);
  c[ImGuiCol_ButtonHovered] = col(hovered);
  c[ImGuiCol_ButtonActive] = col(hovered);
  c[ImGuiCol_Header] = col(inactive);
  c[ImGuiCol_HeaderHovered] = col(hovered);
  c[ImGuiCol_HeaderActive] = col(hovered);
  c[ImGuiCol_CheckMark] = col(accent);
  c[ImGuiCol_SliderGrab] = col(accent);
  c[ImGuiCol_SliderGrabActive] = col(accent);
  c[ImGuiCol_TextSelectedBg] = col(selection);
  c[ImGuiCol_NavHighlight] = col(accent);
  c[ImGuiCol_Separator] = col(outline);
  // Rounded corners and spacing as the interface was drawn.
  style.FrameRounding = 6;
  style.GrabRounding = 6;
  style.WindowRounding = 12;
  style.PopupRounding = 8;
  style.ChildRounding = 6;
  style.FrameBorderSize = 1;
  style.WindowBorderSize = 1;
  style.PopupBorderSize = 1;
  style.ItemSpacing = ImVec2(8, 6);
  // 13-point text with this padding gives widgets 24 points high.
  style.FramePadding = ImVec2(10, 5.5f);
  ctx.store().insert(slot == ThemeSlot::Dark ? kDarkStyleId : kLightStyleId, style);
}

const ImGuiStyle& theme_style(gui::Context& ctx, ThemeSlot slot) {
  const gui::Id id = slot == ThemeSlot::Dark ? kDarkStyleId : kLightStyleId;
  if (const ImGuiStyle* s = ctx.store().get<ImGuiStyle>(id)) return *s;
  // Static, so the returned reference stays valid when no style has been stored yet.
  static const ImGuiStyle fallback;
  return fallback;
}

void install_styles(gui::Context& ctx) {
  apply_theme_style(ctx, ThemeSlot::Light, false);
  apply_theme_style(ctx, ThemeSlot::Dark, true);
  set_theme_preference(ctx, appearance_setting());
}

void use_theme_style(gui::Context& ctx) {
  // ImGui::GetStyle needs a current context, so without one there is nothing to set.
  if (!ImGui::GetCurrentContext()) return;
  const bool dark = theme_is_dark(theme_preference(ctx));
  // Overwrites the whole live style, including any value changed directly in it.
  ImGui::GetStyle() = theme_style(ctx, dark ? ThemeSlot::Dark : ThemeSlot::Light);
}

// ---------------------------------------------------------------------------
// Cell text and tables

tabrix_kern::Rgb contrast_text_color(tabrix_kern::Rgb fill) {
  // The weights below apply to linear light, not to sRGB bytes, so each channel is decoded first:
  // 0x80 becomes about 0.216.
  auto linear = [](std::uint8_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  // Contrast against black is (l + 0.05) / 0.05 and against white 1.05 / (l + 0.05). Multiplied
  // out, dark text wins when (l + 0.05) squared exceeds 1.05 * 0.05 = 0.0525, which is l above
  // about 0.18. Mid grey 0x808080 gives 0.071 and so dark text; 0x2A5F9E gives about 0.026 and
  // light text.
  const double l = 0.2126 * linear(fill.r) + 0.7152 * linear(fill.g) + 0.0722 * linear(fill.b);
  // The higher contrast ratio against black or white.
  if ((l + 0.05) * (l + 0.05) > 0.0525) return {0x1D, 0x1D, 0x1F};
  return {0xF2, 0xF2, 0xF4};
}

TableStyle table_style(std::uint8_t index, bool dark) {
  auto c = [](std::uint32_t rgb) {
    return gui::Color32{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
  };
  constexpr gui::Color32 none{0, 0, 0, 0};
  constexpr tabrix_kern::Rgb white{255, 255, 255};
  struct Row {
    bool white_header;
    std::string_view name;
    std::uint32_t header_l, header_d, band_l, band_d, lines_l, lines_d;
    bool fills;
  };
  static constexpr std::array<Row, 6> kRows = {{
      {false, "Klar", 0xF1F1F3, 0x2E2E31, 0xF8F8FA, 0x242426, 0xDFDFE3, 0x3C3C40, true},
      {true, "Grün", 0x2F7A4F, 0x2F7A4F, 0xEEF6F1, 0x222D27, 0xD5E6DC, 0x34453B, true},
      {true, "Blau", 0x2A5F9E, 0x2A5F9E, 0xEEF3FA, 0x222831, 0xD4E0F0, 0x343E4D, true},
      {true, "Bernstein", 0xC4721A, 0xA86218, 0xFBF3EA, 0x302922, 0xF0DEC8, 0x483C30, true},
      {true, "Graphit", 0x3A3A3C, 0x4A4A4D, 0xF4F4F5, 0x262628, 0xDDDDE0, 0x3C3C40, true},
      {false, "Schlicht", 0, 0, 0, 0, 0xE6E6E9, 0x38383B, false},
  }};
  // The index wraps, so 7 gives "Grün" like 1. The 6 has to follow the length of kRows.
  const Row& r = kRows[index % 6];
  TableStyle s;
  s.name = r.name;
  if (r.white_header) s.header_text = white;
  // A style without fills gets alpha 0 here, which table_look reads as no fill; the line colour is
  // set in either case.
  s.header_fill = r.fills ? c(dark ? r.header_d : r.header_l) : none;
  s.band_fill = r.fills ? c(dark ? r.band_d : r.band_l) : none;
  s.lines = c(dark ? r.lines_d : r.lines_l);
  return s;
}

}  // namespace tabrix_app
