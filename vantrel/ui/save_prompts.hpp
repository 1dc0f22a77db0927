#pragma once
// What a save says in the window itself: the question before it replaces a
// file another program changed since the document was read, and the message
// of a save that failed, with the reason the system gave.

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

inline constexpr std::uint8_t kChangedSaveCopy = 0, kChangedOverwrite = 1, kChangedCancel = 2, kChangedNone = 255;

// "“<name>” was changed by another program." in the interface language (not
// through `tr`), the name inserted unchanged.
std::string changed_on_disk_text(std::string_view name);
// The question for this frame; one of the answers or kChangedNone. Enter
// saves a copy, which keeps both versions; Escape cancels; a click on the
// backdrop does nothing.
std::uint8_t changed_on_disk_window(gui::Frame& frame, const ChromePalette& pal, std::string_view name);

// A failure's message that stays until it is read: `title` ("Could not
// save", translated) over `reason`; true once the user closed it (OK,
// Enter, Escape or a click beside it).
bool failure_window(gui::Frame& frame, const ChromePalette& pal, std::string_view title, std::string_view reason);

}  // namespace vantrel_ui
