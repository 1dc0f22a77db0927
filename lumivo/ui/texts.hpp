#pragma once
// The interface texts of the ribbon, the status bar and the panels: German
// source texts looked up in the program's translation table first and then
// in this library's own rows; a "|" context suffix never reaches the screen.
// Shortcuts in tooltips are written with ⌘ and ⇧ in the source and shown
// with the names of this desktop's keys ("Strg+", "Umschalt+").

#include <span>
#include <string>
#include <string_view>

#include "lumivo/app/i18n.hpp"

namespace lumivo_ui {

// The text in the current interface language; never holds a "|" suffix.
std::string_view tr(std::string_view german);
std::string_view tr(lumivo_app::Language language, std::string_view german);
// tr, then fill_placeholders.
std::string tr_fill(std::string_view german, std::initializer_list<std::string> values);
// tr with ⌘ and ⇧ written as the modifier names of the language.
std::string tooltip_text(std::string_view german);

// This library's own rows (German key, English, Turkish, Polish).
std::span<const lumivo_app::TranslationRow> ui_translation_table();

}  // namespace lumivo_ui
