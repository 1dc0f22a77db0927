// Pictures from mail bodies: any bytes decode to a picture of at most
// 2048 pixels a side with the right number of bytes, or are refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "orbisk/app/attachments.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto picture = orbisk_app::decode_image(std::span(data, size));
  if (!picture) return 0;
  if (picture->width == 0 || picture->height == 0 || picture->width > 2048 || picture->height > 2048 ||
      picture->rgba.size() != std::size_t(picture->width) * picture->height * 4)
    std::abort();
  return 0;
}
