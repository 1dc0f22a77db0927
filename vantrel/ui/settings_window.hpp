#pragma once
// The Settings window: a small native window of each document window with
// two pages (General, Editing) over the fields of the shell's settings
// record. Nothing to confirm: the caller saves the record in every frame
// in which it changed.

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

// The fields the window edits, bound to the caller's record.
struct SettingsFields {
  std::string& author;
  std::string& language;    // a language tag or "system"
  std::string& appearance;  // "system", "light", "white", "dark"
  bool& gallery;
  std::string& font;
  float& size;
  bool& smart_quotes;
  bool& autoformat;
  bool& spell;
};

// "English", "Deutsch", "Türkçe", "Polski" for a value that parses as a
// language tag ("de-DE" is Deutsch), else the translated "Like the System".
std::string language_choice_label(std::string_view value);
// "Dark", "Light", "White" (exact values), else "Like the System"; translated.
std::string appearance_choice_label(std::string_view value);

inline constexpr gui::Vec2 kSettingsSize{500, 380};

// Shows the window while `open`; Escape or the window's close clears it.
// `page`: 0 General, 1 Editing; kept across closing.
void settings_window(gui::Frame& frame, bool& open, std::uint8_t& page, const SettingsFields& fields,
                     const vantrel_layout::FontSet& fonts, bool dark, bool white);
// The window's content, for tests that draw it into any frame.
void settings_body(gui::Frame& frame, const ChromePalette& pal, std::uint8_t& page, const SettingsFields& fields,
                   const vantrel_layout::FontSet& fonts);

}  // namespace vantrel_ui
