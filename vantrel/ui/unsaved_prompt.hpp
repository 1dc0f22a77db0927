#pragma once
// The question before a window with unsaved changes closes.

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

inline constexpr std::uint8_t kPromptSave = 0, kPromptDontSave = 1, kPromptCancel = 2, kPromptNone = 255;

// The question in the interface language (not through `tr`), the name
// inserted unchanged.
std::string save_question_text(std::string_view name);
// The answer of one frame: later rules win (Don't Save, then Save or
// Enter, then Cancel or Escape).
std::uint8_t prompt_answer(bool dont_save, bool save, bool enter, bool cancel, bool escape);
// The prompt for this frame; one of the answers or kPromptNone. A click on
// the backdrop does nothing.
std::uint8_t unsaved_window(gui::Frame& frame, const ChromePalette& pal, std::string_view name);

}  // namespace vantrel_ui
