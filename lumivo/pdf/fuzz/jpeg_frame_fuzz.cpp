// The JPEG frame header check on arbitrary bytes: no crash, no read past the
// end, and a frame only within the pixel limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lumivo/pdf/fills.hpp"
#include "shared/platform/picture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto frame = lumivo_pdf::jpeg_pass_through_frame(std::span<const uint8_t>(data, size));
  if (frame) {
    if (frame->width == 0 || frame->height == 0) __builtin_trap();
    if (frame->components != 1 && frame->components != 3) __builtin_trap();
    if (uint64_t{frame->width} * frame->height > platform::picture::Limits{}.max_pixels) __builtin_trap();
  }
  return 0;
}
