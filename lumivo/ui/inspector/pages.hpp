#pragma once
// The inspector's pages: the Format tab's text, style, table, chart,
// picture, arrange and slide pages, the Animate tab's transition and
// animation editors and the Document tab; and the pure rules behind them.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/ui/inspector/controls.hpp"

namespace lumivo_ui::inspector {

// ---- pages (drawn every frame from the App)
void text_page(Ctx& x);
void style_page(Ctx& x, const lumivo_model::Shape& first);
void slide_page(Ctx& x);
void table_page(Ctx& x, const lumivo_model::Shape& first);
void chart_page(Ctx& x, const lumivo_model::Shape& first);
void picture_page(Ctx& x, const lumivo_model::Shape& first);
void arrange_page(Ctx& x, const std::vector<lumivo_model::Shape>& shapes);
void transition_editor(Ctx& x);
void animation_editor(Ctx& x);
void document_tab(Ctx& x);

// ---- rules
// The sample of a numbering scheme ("1. 2. 3."), else the scheme itself.
std::string_view numbering_sample(std::string_view scheme);
// The fill a kind choice builds (0 none, 1 colour, 2 gradient); none for
// the picture kind, which asks for a file instead.
std::optional<lumivo_model::Fill> fill_of_kind(const lumivo_model::Fill& current, std::size_t kind);
// The crop after one side changed: opposite sides together keep a tenth of
// the picture, the changed side giving way.
std::array<float, 4> limit_crop(std::array<float, 4> crop, std::size_t changed);
// Width and height after the size fields changed, with the aspect lock.
struct SizeEdit {
  float w = 0, h = 0;
  bool w_changed = false, h_changed = false;
};
SizeEdit locked_size(SizeEdit edit, bool lock, float ratio);
// The name of the first slide-size preset within half a point, else
// "W x H pt".
std::string slide_size_text(float width, float height);
// The day part of a comment's date (its first ten bytes), else empty.
std::string comment_day(std::string_view date);

}  // namespace lumivo_ui::inspector
