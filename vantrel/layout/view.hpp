#pragma once
// The page view: the scrolling pages area of a document window. Every frame
// the page area calls, in this order:
//   page_widget(frame, editor, layout, view)          keys, text, IME, clipboard -> editor
//   (the program lays the pages out again when editor.revision or the zoom changed)
//   pages_view(frame, editor, layout, view, hooks)    paint, pointer, context menu
// and then runs the command ids left in view.commands through its dispatcher.
// The page view owns the pages' input as well as their pictures, so the
// keyboard and pointer handling sit here in the layout library, beside the
// geometry they read: page_widget and the pointer handling (view.cpp) write
// the editor's selection directly and queue everything else as command ids;
// the painter (painter.cpp) draws.
//
// The toolkit's text engine must hold the document fonts (install_document_fonts).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/texture.hpp"
#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/spell.hpp"
#include "vantrel/layout/page_layout.hpp"

namespace vantrel_layout {

struct PictureDrag {
  gui::Rect start;          // the picture's rectangle when the drag began
  std::uint64_t handle = 0; // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
  float width = 0;          // the width the drag asks for, screen units
};

struct SpellTarget {
  std::string word;
  DocPos start, end;
  std::vector<std::string> suggestions;
};

// Picture textures by content hash. Decoding is bounded by the platform's
// limits; a picture that does not decode is remembered and not tried again;
// textures unused for a while are freed.
struct PictureTextures {
  struct Entry {
    gui::TextureHandle texture;
    std::uint64_t used = 0;  // paint number of the last use
  };
  std::map<std::uint64_t, Entry> textures;
  std::set<std::uint64_t> failed;
  std::uint64_t paint = 0;
};

// The command a paste that brought nothing the editor takes leaves for the
// shell, which says so.
inline constexpr std::string_view kNothingToPaste = "edit.nothing_to_paste";

struct PageViewState {
  std::optional<PictureDrag> picture_drag;
  std::vector<std::string> commands;  // queued for the application's dispatcher
  std::optional<std::string> hover_link;
  std::optional<SpellTarget> spell_target;
  std::optional<std::pair<gui::Rect, float>> selected_picture;  // rectangle, text column width
  PictureTextures textures;
  double last_activity = 0;  // input time of the last caret placement
  bool selecting = false;
  bool show_marks = false;
  bool focused = false;  // the pages area has the keyboard focus
  // Input that came after a paste whose lines are still being made
  // (Editor::paste_pending), handed back to the window once it is in.
  std::vector<gui::Event> behind_paste;
  // The page's menu: where it was asked for, the part of the window the
  // screen shows (window points) and the menu's size once drawn.
  gui::Vec2 menu_at;
  std::optional<gui::Rect> menu_room;
  gui::Vec2 menu_size;
  gui::Rect area;        // the pages area as last painted, screen units
  float visible_height = 0;  // of the scrolled part showing the pages
  // The last paint ran out of memory and ended early (the page shows what
  // it drew); the program says so and clears it.
  bool out_of_memory = false;
};

// What the page area hands the view from the program above it.
struct ViewHooks {
  vantrel_editor::Translate tr;  // interface texts ("Header", "Footer")
  // The body of the page's right-click menu; an entry queues its command and closes the menu.
  std::function<void(std::vector<std::string>& commands, const std::optional<SpellTarget>& spell,
                     vantrel_editor::Editor& editor, const PageLayout& layout)>
      context_menu;
  vantrel_editor::SpellState* spell = nullptr;  // none while checking as you type is off
  gui::Color32 background{232, 232, 232, 255};   // the workspace colour
};

// Registers the document fonts with the context's text engine (once at start-up).
void install_document_fonts(gui::Context& ctx, const FontSet& set);
// The screen scale of a zoom factor: clamped to 0.25 ... 5, times 4/3.
float screen_scale(float zoom);

// Keyboard, text, input-method and clipboard events of the frame to the
// editor, while the pages area has the focus. Installs the system clipboard
// in the editor when it has none.
void page_widget(gui::Frame& frame, vantrel_editor::Editor& editor, const PageLayout& layout, PageViewState& view);

// The scrolling pages; the page index of the caret (0 without a caret).
// Where a menu of `size` asked for at `at` stands within `room`: below and
// right of the point where it fits, else above or left of it, else as far
// in as `room` lets it.
gui::Vec2 menu_position(gui::Vec2 at, gui::Vec2 size, const gui::Rect& room);

std::size_t pages_view(gui::Frame& frame, vantrel_editor::Editor& editor, const PageLayout& layout, PageViewState& view,
                       const ViewHooks& hooks);

// The link address of the body run that contains the offset.
std::optional<std::string> link_at(const vantrel_doc::ParagraphList& body, std::size_t para, std::size_t offset);
// Whether the run that ends exactly at the offset holds a picture.
bool picture_ends_at(const std::vector<vantrel_doc::TextRun>& runs, std::size_t offset);

// Painting, for pages_view and for tests that record draw lists.
// The characters [from, to) of a paragraph with room on both sides for the
// words cut there, and the offset where that text starts: spelling looks at
// what is shown, and a paragraph of megabytes is never copied whole.
std::pair<std::string, std::size_t> spelling_context(const vantrel_doc::Paragraph& p, std::size_t from, std::size_t to);

struct PaintResult {
  gui::Rect area;
  std::optional<std::size_t> caret_page;
};
PaintResult page_painter(gui::Frame& frame, const PageLayout& layout, vantrel_editor::Editor& editor,
                         PageViewState& view, const ViewHooks& hooks);

// The texture of a picture, made on first use; none when it does not decode.
std::optional<gui::TextureHandle> picture_texture(PictureTextures& textures, gui::Context& ctx,
                                                  const vantrel_doc::Picture& picture);

// Where the page painter puts page `i` of an area whose top-left is `area_min`.
gui::Vec2 page_origin(const PageLayout& layout, const gui::Rect& area, std::size_t i);

}  // namespace vantrel_layout
