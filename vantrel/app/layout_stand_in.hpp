#pragma once
// STAND-IN for vantrel/layout until that library lands: the font set, a
// simple page layout (whole paragraphs stacked on pages, no splitting, no
// tables, headers or footers), the page area that draws white pages with the
// paragraphs through the GUI's text engine and takes the typing keys, and a
// PDF export that reports it is not there yet. The names follow the layout
// library's, so the shell's calls stay when it is swapped in.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/text_layout.hpp"
#include "vantrel/app/editor_stand_in.hpp"
#include "vantrel/doc/model.hpp"

namespace vantrel_app {

// The document font families the program offers, ordered by name.
struct FontSet {
  std::vector<std::string> families;
  // Found once per process; later calls return the same set.
  static const FontSet& discover();
};

// Installs the interface families ("ui", "ui-bold") in the context's text
// engine; document families are added when first laid out.
void register_fonts(gui::Context& ctx, const FontSet& fonts);

struct LaidParagraph {
  std::size_t para = 0;
  gui::Vec2 pos;  // top-left of the text, page pixels
  std::shared_ptr<const gui::Galley> galley;
};

struct Page {
  std::vector<LaidParagraph> pieces;
};

struct PageLayout {
  std::vector<Page> pages;
  float scale = 1;           // pixels per point
  gui::Vec2 page_size;       // pixels
  float text_left = 0;       // pixels from the page's left edge
  float text_right = 0;
  // Per page, the index of its first paragraph plus one (1 without pieces).
  std::vector<std::size_t> first_paragraphs() const;
};

PageLayout layout_document(gui::Context& ctx, const FontSet& fonts, const vantrel_doc::Document& doc,
                           float scale);

// The scrolling page area's state.
struct PageViewState {
  float scroll_y = 0;
  std::vector<std::string> commands;  // raised inside the page area (context menu)
  std::size_t page_in_view = 0;
  bool focused = false;               // the page takes the keys
  bool dragging = false;
};

// Turns the frame's keys and text into edits while the page has the focus.
// Returns true when the document's revision changed.
bool page_widget(gui::Frame& frame, Editor& editor, PageViewState& view);

// Draws the pages into `area` on `background`, handles clicks and the wheel,
// and returns the zero-based index of the page in view.
std::size_t pages_view(gui::Frame& frame, gui::Rect area, Editor& editor, const PageLayout& layout,
                       PageViewState& view, gui::Color32 background);

// The document as PDF bytes, or a sentence for the user.
std::expected<std::string, std::string> export_document_pdf(gui::Context& ctx, const FontSet& fonts,
                                                            const vantrel_doc::Document& doc);

}  // namespace vantrel_app
