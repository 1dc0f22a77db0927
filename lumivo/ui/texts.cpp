/*
 * Turns German source texts into the text shown: the program's translations answer first, then
 * this library's rows for the other languages, and last the German itself without its suffix.
 */
#include "lumivo/ui/texts.hpp"

#include <unordered_map>

namespace lumivo_ui {
namespace {

using lumivo_app::TranslationRow;
using Map = std::unordered_map<std::string_view, const TranslationRow*>;

const Map& rows() {
  // Built on the first call and kept; its keys and pointers refer into ui_translation_table, whose
  // rows must therefore outlive it.
  static const Map m = [] {
    Map out;
    for (const auto& row : ui_translation_table()) out.emplace(row.de, &row);
    return out;
  }();
  return m;
}

std::string_view without_suffix(std::string_view text) {
  const auto bar = text.find('|');
  return bar == std::string_view::npos ? text : text.substr(0, bar);
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // Searches on behind the inserted text, so a replacement that contains the symbol cannot loop.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

std::string_view tr(lumivo_app::Language language, std::string_view german) {
  if (lumivo_app::is_translation_key(german)) return without_suffix(lumivo_app::translate(language, german));
  if (language != lumivo_app::kGerman) {
    if (auto it = rows().find(german); it != rows().end()) {
      const TranslationRow& r = *it->second;
      // The row was found with the suffix still on the key; the cell is returned uncut, so it must
      // not hold a "|".
      const std::string_view t = language == lumivo_app::kEnglish ? r.en : language == lumivo_app::kTurkish ? r.tr : r.pl;
      if (!t.empty()) return t;
    }
  }
  return without_suffix(german);
}

std::string_view tr(std::string_view german) { return tr(lumivo_app::current_language(), german); }

std::string tr_fill(std::string_view german, std::initializer_list<std::string> values) {
  return lumivo_app::fill_placeholders(tr(german), values);
}

std::string tooltip_text(std::string_view german) {
  std::string text(tr(german));
  const auto [command, shift] = lumivo_app::modifier_names();
  replace_all(text, "⇧", shift);
  replace_all(text, "⌘", command);
  return text;
}

}  // namespace lumivo_ui
