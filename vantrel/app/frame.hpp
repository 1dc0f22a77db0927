#pragma once
// The window's colours and the bodies of its panels (frame.cpp lays them
// out; panels.cpp draws them).

#include <array>
#include <variant>

#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_app {

// The ten interface colours of the current look (the dialogs library's chrome palette).
using FramePalette = vantrel_ui::ChromePalette;

// Dark look → the dark set; else the white look → the white set; else light.
FramePalette frame_palette(bool dark, bool white);

// The toolkit's touches on top of the chrome style: corner radii and the selection colour.
void apply_ui_look(bool dark);

// The shared colour set of the account button and the update banner.
talvo_konto_ui::AccountColors account_colors(const FramePalette& pal);

// Panel bodies (the title row is in title_row.hpp).
void update_banner_panel(gui::Frame& frame, const FramePalette& pal, DocApp& app, const std::string& new_version,
                         const std::string& own_version);
void status_row(gui::Frame& frame, gui::Rect row, DocApp& app, const FramePalette& pal);
void ruler(gui::Frame& frame, gui::Rect strip, const DocApp& app, const FramePalette& pal);
void gallery_panel(gui::Frame& frame, gui::Rect area, DocApp& app, const FramePalette& pal);
// The failed-message row with its OK button (clears `open_error`).
void failed_panel(gui::Frame& frame, gui::Rect area, DocApp& app, gui::Color32 text, const FramePalette& pal);



// The Header & Footer tab (9) and the flag that the user left it: after a
// call of the tab strip the flag holds while a header or footer is edited
// and the user picked another tab in this call or before, so a picked tab
// stays until the editing ends; false whenever no header or footer is edited.
inline constexpr std::uint8_t kHeaderFooterTab = 9;
bool header_footer_leave(bool editing_header_footer, bool leave, std::uint8_t tab_before, std::uint8_t tab_after);
// The ribbon tab of a frame: the Header & Footer tab while one is edited,
// unless the user left it.
std::uint8_t frame_ribbon_tab(std::uint8_t tab, bool editing_header_footer, bool leave);

// What the template gallery returns: a recent document, Open…, close, or a
// template number.
struct GalleryOpen {};
struct GalleryClose {};
using GalleryChoice = std::variant<std::monostate, std::filesystem::path, GalleryOpen, GalleryClose, std::uint64_t>;
// Carries out a gallery choice: a template replaces an untouched document in
// place (dropping its cloud link and share) and else opens a new window.
void apply_gallery_choice(DocApp& app, gui::Context& ctx, GalleryChoice choice);

// The navigation pane: Title and Heading 1 to 3 paragraphs with text.
struct HeadingEntry {
  std::size_t paragraph = 0;
  std::uint8_t level = 0;  // 0 Title, 1 to 3 Heading 1 to 3
  std::string text;
};
std::vector<HeadingEntry> collect_headings(const vantrel_doc::ParagraphList& body);
// The last heading at or above the caret's paragraph; none above the first.
std::optional<std::size_t> current_heading(const std::vector<HeadingEntry>& headings, std::size_t caret_paragraph);
// Where a heading row's text starts: 8 for Title and Heading 1, 14 more per level below.
float heading_indent(std::uint8_t level);
void navigation_pane(gui::Frame& frame, gui::Rect area, const FramePalette& pal, DocApp& app);

}  // namespace vantrel_app
