#pragma once
// The dialogs that edit the document: Font, Paragraph, Find and Replace,
// Insert Link, Word Count, Spelling and Grammar and Properties. Each takes
// its own state (owned by the application record) and the editor, draws
// itself for this frame and applies what the user chose.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/gui/context.hpp"
#include "vantrel/editor/editor.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

using vantrel_doc::ParagraphStyle;
using vantrel_doc::RunFormat;
using vantrel_editor::Editor;

// --- Font
// The size a paragraph style gives text without its own size.
float style_font_size(ParagraphStyle style, float base);
// Superscript and Subscript check boxes: at most one is on.
std::uint8_t vertical_align_after(std::uint8_t current, bool superscript_box, bool checked);
// While `state` holds a format: the dialog; OK applies it in one step.
void font_window(gui::Frame& frame, const ChromePalette& pal, std::optional<RunFormat>& state, Editor& editor,
                 const vantrel_layout::FontSet& fonts);

// --- Paragraph
struct StyleSpacing {
  float before = 0, after = 2, line = 1.15f;
};
StyleSpacing style_spacing(ParagraphStyle style);
inline constexpr float kPointsPerCentimetre = 28.346457f;
void paragraph_window(gui::Frame& frame, const ChromePalette& pal, bool& open, Editor& editor);

// --- Find and Replace (a tool window at the top right)
void find_replace_window(gui::Frame& frame, const ChromePalette& pal, bool& open, Editor& editor);
// Its search field, which takes the keys when the window opens.
inline constexpr std::string_view kFindFieldId = "fr-find";

// --- Insert Link
// "https://" before an address with a full stop and no colon, unless it starts with "#".
std::string complete_address(std::string_view address);
using LinkState = std::pair<std::string, std::string>;  // text to display, address
void link_window(gui::Frame& frame, const ChromePalette& pal, std::optional<LinkState>& state, Editor& editor);

// --- Word Count
struct StoryCounts {
  std::size_t chars_without_spaces = 0;
  std::size_t paragraphs = 0;  // with at least one run of text
};
StoryCounts count_story(const vantrel_doc::ParagraphList& body);
// Rows of the dialog: label key and value text; `counts` are the story's
// (count_story), which the dialog keeps between frames.
std::vector<std::pair<std::string_view, std::string>> word_count_rows(const Editor& editor, std::size_t pages,
                                                                      const StoryCounts& counts);
void word_count_window(gui::Frame& frame, const ChromePalette& pal, bool& open, const Editor& editor,
                       std::size_t pages);

// --- Spelling and Grammar (a tool window at the top right)
struct SpellingState {
  std::string word;
  std::vector<std::string> suggestions;
  vantrel_doc::DocPos anchor, end;
  std::size_t chosen = 0;
  bool finished = true;
  bool unavailable = true;
};
inline constexpr std::uint8_t kSpellChange = 0, kSpellIgnore = 1, kSpellIgnoreAll = 2, kSpellLearn = 3,
                              kSpellClose = 4, kSpellNothing = 255;
std::uint8_t spelling_window(gui::Frame& frame, const ChromePalette& pal, SpellingState& state);

// --- Properties: the body of the "props" modal; true once OK or Escape
// asks to apply the working copies.
struct PropertiesState {
  std::string title;
  std::string author;
};
bool properties_window(gui::Frame& frame, const ChromePalette& pal, PropertiesState& state);

}  // namespace vantrel_ui
