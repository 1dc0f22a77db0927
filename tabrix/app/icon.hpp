#pragma once
// The program icon, built into the program as a PNG picture.

#include <cstdint>
#include <memory>
#include <span>

#include "shared/gui/context.hpp"

namespace tabrix_app {

std::span<const std::uint8_t> app_icon_png();
// The icon decoded to straight RGBA pixels; none when it does not decode.
std::shared_ptr<const gui::IconData> app_icon_pixels();

}  // namespace tabrix_app
