#pragma once
// The program icon, embedded as PNG bytes.

#include <cstdint>
#include <optional>
#include <span>

#include "shared/platform/picture.hpp"

namespace vantrel_app {

// The 1024 x 1024 RGBA PNG.
std::span<const std::uint8_t> app_icon_png();
// Its pixels, shrunk to fit `max_side` x `max_side` (0: full size); none
// when it does not decode.
std::optional<platform::picture::Image> app_icon_pixels(std::uint32_t max_side);

}  // namespace vantrel_app
