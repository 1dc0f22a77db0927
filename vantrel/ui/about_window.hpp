#pragma once
// The About box: a small native window with the program icon, name,
// version, the suite, the maker's copyright and rights, a button that
// unfolds the licence notice (the window grows from 446 to 580 points) and
// one that opens the maker's web site.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_ui {

inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kVersionDate = "2026.11.10";

// "Version 1.0.0 (2026.11.10)" with the translated word.
std::string version_line();
// The fixed German licence notice: the libraries and fonts this program
// uses, each with its own licence.
std::string licence_text();
// The window's inner height.
inline float about_height(bool licences) { return licences ? 580.f : 446.f; }

void about_window(gui::Frame& frame, bool& open, const gui::TextureHandle* icon, bool& licences,
                  const std::function<void(std::string_view address)>& open_web, bool dark, bool white);
// The content, for tests that draw it into any frame.
void about_body(gui::Frame& frame, const ChromePalette& pal, const gui::TextureHandle* icon, bool& licences,
                const std::function<void(std::string_view address)>& open_web);

}  // namespace vantrel_ui
