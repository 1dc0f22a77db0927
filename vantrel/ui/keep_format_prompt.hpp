#pragma once
// The question before a save into a format that cannot keep all of the
// document (plain text, Markdown, a web page): it names what the format
// leaves out and offers to keep the format, to save a Word document
// instead, or to cancel.

#include <cstdint>
#include <span>
#include <string>

#include "shared/gui/context.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

inline constexpr std::uint8_t kKeepTheFormat = 0, kSaveAsWord = 1, kKeepCancelled = 2, kKeepNoAnswer = 255;

// "Plain Text", "Markdown", "Web Page" in the interface language.
std::string format_label(vantrel_doc::FileFormat format);
// One line of what is left out, in the interface language.
std::string loss_label(vantrel_doc::FormatLoss loss);
// The answer of one frame (Enter keeps the format, Escape cancels), or
// kKeepNoAnswer. A click on the backdrop does nothing.
std::uint8_t keep_format_window(gui::Frame& frame, const ChromePalette& pal, vantrel_doc::FileFormat format,
                                std::span<const vantrel_doc::FormatLoss> losses);

}  // namespace vantrel_ui
