// Decodes any bytes as a picture (all six formats by content) within a small
// pixel limit, and shrinks what decodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shared/platform/picture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pic = platform::picture;
  std::span<const std::uint8_t> bytes(data, size);
  (void)pic::read_size(bytes);
  auto img = pic::decode(bytes, pic::Limits{.max_pixels = 4u << 20});
  if (!img) return 0;
  if (img->rgba.size() != std::size_t{img->width} * img->height * 4) std::abort();
  auto small = pic::fit_within(std::move(*img), 64);
  if (small.width > 64 || small.height > 64) std::abort();
  return 0;
}
