#pragma once
// The command search of the title bar ("Was möchten Sie tun?"): a query
// lists menu commands by label, commands by a keyword table that also knows
// English and Excel terms, and built-in functions by name; running a hit
// performs its command or starts a formula with the function.

#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/ui/menu_model.hpp"

namespace tabrix_ui {

struct SearchHit {
  std::string id;  // a command id, or "fn." and a function's English name
  std::string label;
  friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

struct SearchKeywords {
  std::string_view keywords;  // lower-case words separated by single spaces
  std::string_view id;
};
extern const SearchKeywords kSearchKeywords[42];

inline constexpr std::size_t kMaxSearchHits = 12;

// One entry per command of the items: (id, "label  ·  path"); a submenu
// extends the path with " › " and its label.
void collect_menu_commands(std::string_view path, const std::vector<SheetMenuItem>& items,
                           std::vector<SearchHit>& out);
// Appends unless a hit with the same id is listed already.
void push_search_hit(std::vector<SearchHit>& hits, std::string_view id, std::string_view label);
// The hits of a typed text: menu labels, keyword rows, then functions whose
// German or English name starts with the query; at most 12.
std::vector<SearchHit> search_hits(std::string_view text);

// The field "command-search" (`width` points; 210 unless the title bar is
// short of room) with its floating list; runs the chosen hit. Draws at
// ImGui's cursor.
void command_search_box(SheetApp& app, gui::Frame& frame, float width = 210);

}  // namespace tabrix_ui
