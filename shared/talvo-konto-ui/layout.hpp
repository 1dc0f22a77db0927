#pragma once
// Layout pieces the account panels, the share dialog and the assistant panel
// share; not part of the library's interface.

#include <functional>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

namespace talvo_konto_ui::detail {

// Moves the cursor down by `h` points (on top of the item spacing already
// left after the previous item).
void add_space(float h);

// A turning arc of `size` points in the muted colour; keeps frames coming
// while it is shown.
void spinner(gui::Frame& ui, const AccountColors& c, float size);

// A hover text in the account colours; also recorded for accessibility.
void tooltip(gui::Frame& ui, const AccountColors& c, std::string_view text);

// A vertical scroll area `width` wide at the cursor, as high as its content
// (of the previous frame) but at most `max_height`. With `stick_to_bottom`
// it stays at the end while scrolled to the end, as lines are added.
// `behind` paints under the area, given its rectangle; the scroll bar takes
// the account colours. Returns the rectangle.
gui::Rect scroll_area(gui::Frame& ui, const AccountColors& c, std::string_view id, float width, float max_height, bool stick_to_bottom,
                      const std::function<void()>& body, const std::function<void(gui::Rect)>& behind = {});

// A text of any length at the cursor, as text_item lays one out: a long one
// (an answer of megabytes) in pieces (platform::text_cuts, worked out once
// per text), of which only those inside the window's visible part are laid
// out; the others are empty space of the height they had last (or of an
// estimate). `id` names the text's place.
gui::Rect long_text_item(gui::Frame& ui, gui::Id id, std::string_view text, const TextStyle& style);

// A rectangle's outline drawn inside it (a 1-point line lies half a point in).
void inner_outline(gui::Rect r, PremulColor color, float rounding, float width = 1, int flags = 0);

}  // namespace talvo_konto_ui::detail
