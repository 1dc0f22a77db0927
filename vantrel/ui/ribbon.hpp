#pragma once
// Vantrel's ribbon: the tab strip, the row of the selected tab and its
// controls (large buttons, small toggles, colour buttons, drop-downs, the
// Table picker, the styles gallery and the paragraph number fields).
//
// The ribbon reads a small input record each frame and answers with the
// command ids clicked in it; the host runs them after the ribbon is drawn.
// A few lists edit at once (colours, the Table picker, the number fields).
// Every control has a pure core (sizes, pointer to cells, marks, texts)
// below, and a thin drawing layer in ribbon.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/widgets.hpp"
#include "vantrel/editor/editor.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/ui/chrome.hpp"
#include "vantrel/ui/icons.hpp"

namespace vantrel_ui {

// The ribbon's ten colours are the window's chrome colours.
using RibbonPalette = ChromePalette;
using RibbonTabId = std::uint8_t;

inline constexpr RibbonTabId kHomeTab = 1, kInsertTab = 2, kTableTab = 8, kHeaderFooterTab = 9;

struct RibbonTab {
  std::string_view label;  // English key
  bool contextual = false;
};
inline constexpr std::array<RibbonTab, 10> kRibbonTabs = {{{"File"},
                                                           {"Home"},
                                                           {"Insert"},
                                                           {"Design"},
                                                           {"Layout"},
                                                           {"References"},
                                                           {"Review"},
                                                           {"View"},
                                                           {"Table", true},
                                                           {"Header & Footer", true}}};

// --- tab strip core
// The tabs the strip shows, in id order.
std::vector<RibbonTabId> visible_tabs(bool table_shown, bool header_footer_shown);
// A selected contextual tab that is hidden falls back to Home.
RibbonTabId strip_tab(RibbonTabId selected, bool table_shown, bool header_footer_shown);

// The tab strip: one row of labels; a click selects a tab.
void ribbon_tab_strip(gui::Frame& frame, gui::Rect area, const RibbonPalette& pal, RibbonTabId& selected,
                      bool table_shown, bool header_footer_shown);

// --- what the ribbon reads of the window
struct RibbonInput {
  vantrel_editor::Editor* editor = nullptr;
  const vantrel_layout::FontSet* fonts = nullptr;
  std::string_view appearance;  // the settings' appearance value
  bool painter_armed = false;
  bool open_table_picker = false;  // the Insert tab opens its table grid at once
};

// The row of the selected tab; the command ids clicked in this frame.
std::vector<std::string> show_ribbon(gui::Frame& frame, gui::Rect area, const RibbonPalette& pal, RibbonTabId tab,
                                     RibbonInput& in);

// --- control cores
// Width of a large button whose label is `label_width` wide.
float ribbon_button_width(float label_width);
inline constexpr float kRibbonButtonHeight = 58;

// The Table picker: columns and rows under a pointer at `offset` from the
// picker's top-left corner (1..10, 1..8), and its caption.
struct TablePick {
  std::uint32_t rows = 0, cols = 0;
  bool operator==(const TablePick&) const = default;
};
inline constexpr gui::Vec2 kTablePickerSize{172, 158};
TablePick table_pick_at(gui::Vec2 offset);
std::string table_caption(std::optional<TablePick> hover);

// The styles gallery's sample size for style `style` at document size `d`.
float gallery_sample_size(std::uint8_t style, float d);
inline constexpr std::array<std::string_view, 11> kStyleNames = {
    "Normal", "Title", "Subtitle", "Heading 1", "Heading 2", "Heading 3", "Quote", "Code", "TOC 1", "TOC 2", "TOC 3"};

// The size box's text: whole sizes plain, else the shortest decimal with the
// interface's separator ("10,5" in German).
std::string size_text(float size, std::uint8_t language);
// Line spacing rows: labels in the interface's form, ids always with a point.
inline constexpr std::array<float, 6> kLineSpacings = {1, 1.15f, 1.5f, 2, 2.5f, 3};
std::string line_spacing_label(float factor, std::uint8_t language);
std::string line_spacing_command(float factor);

// The drop-down lists' marks.
inline constexpr std::array<std::string_view, 5> kWatermarkPresets = {"ENTWURF", "VERTRAULICH", "MUSTER", "DRINGEND",
                                                                      "KOPIE"};
// Preset rows, then Picture, Custom (never) and Remove.
std::array<bool, 8> watermark_marks(const std::optional<std::string>& text, bool picture);
// None, Bottom Center, Bottom Right for a position byte (255 none, 1, 2).
std::array<bool, 3> page_number_marks(std::uint8_t position);
// A4, A5, US Letter, US Legal for a page in points.
std::array<bool, 4> paper_size_marks(float width, float height);
std::string page_colour_command(vantrel_doc::Rgb colour);

inline constexpr std::array<std::uint32_t, 10> kPageColours = {0xFFFFFF, 0xFAF5E6, 0xFDF0E6, 0xFBE9EE, 0xEEE9F6,
                                                                0xE6EFFA, 0xE4F4F4, 0xE8F4E6, 0xF2F2F2, 0xDFDFDF};
inline constexpr std::array<std::uint32_t, 17> kFontColours = {
    0xC00000, 0xFF0000, 0xFFC000, 0xFFFF00, 0x92D050, 0x00B050, 0x00B0F0, 0x0070C0, 0x002060,
    0x7030A0, 0x1F3A5F, 0x2A5F9E, 0x000000, 0x404040, 0x7F7F7F, 0xBFBFBF, 0xFFFFFF};
inline constexpr std::array<std::uint32_t, 10> kHighlightColours = {0xFFFF00, 0x00FF00, 0x00FFFF, 0xFF00FF, 0x0000FF,
                                                                     0xFF0000, 0x008080, 0x808000, 0x808080, 0xC0C0C0};

// Writes a paragraph number field's value to every selected paragraph as
// one undo step (a drag records one step per changed frame).
enum class ParagraphField : std::uint8_t { Left, FirstLine, Before, After };
void set_paragraph_field(vantrel_editor::Editor& editor, ParagraphField field, float shown_value);

// --- controls
gui::WidgetResponse ribbon_button(gui::Frame& frame, const RibbonPalette& pal, IconPainter icon, std::string_view label,
                                  std::string_view tooltip);
void ribbon_separator(gui::Frame& frame, const RibbonPalette& pal);
gui::WidgetResponse ribbon_icon_toggle(gui::Frame& frame, const RibbonPalette& pal, IconPainter icon,
                                       std::string_view tooltip, bool selected);
gui::WidgetResponse ribbon_colour_button(gui::Frame& frame, const RibbonPalette& pal, IconPainter icon,
                                         std::string_view tooltip, std::optional<gui::Color32> bar);
std::optional<vantrel_doc::Rgb> colour_grid(gui::Frame& frame, std::string_view id, std::span<const std::uint32_t> colours,
                                            std::size_t columns);
std::optional<TablePick> table_grid_picker(gui::Frame& frame, const RibbonPalette& pal);
// A drop-down under a button: opens and closes on the button's click, closes
// at any later click (after its content handled it) and on Escape. `body`
// runs while it is open.
void ribbon_dropdown(gui::Frame& frame, std::string_view id, const gui::WidgetResponse& button,
                     const std::function<void()>& body);

// The styles gallery of the Home tab.
void style_gallery(gui::Frame& frame, const RibbonPalette& pal, const vantrel_layout::FontSet& fonts,
                   std::string_view family, float size, std::uint8_t current_style, std::vector<std::string>& commands);

}  // namespace vantrel_ui
