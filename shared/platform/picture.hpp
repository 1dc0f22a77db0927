#pragma once
// Pictures: decode PNG, JPEG, GIF, WebP, BMP and TIFF to 8-bit RGBA, read
// pixel sizes without decoding, shrink by area average, encode PNG and JPEG.
//
// The format is found from the content, never from a name. Every decoder
// learns the pixel size first and refuses a picture over the limit before it
// allocates pixels. Truncated or damaged data is refused, not padded. GIF and
// WebP give their first frame. Nothing here keeps state; any thread may call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "shared/platform/error.hpp"

namespace platform::picture {

enum class Format { Png, Jpeg, Gif, WebP, Bmp, Tiff };

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Straight (not premultiplied) RGBA, rows from the top, 4 * width bytes each.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct Limits {
  // Pixels of one decoded picture: 512 MiB of RGBA.
  std::uint64_t max_pixels = (512ull << 20) / 4;
};

// The format the bytes start like, if any of the six.
std::optional<Format> detect(std::span<const std::uint8_t> bytes);

// Pixel size from the header alone. Unsupported for unknown formats,
// Damaged when the header cannot be read.
Result<Size> read_size(std::span<const std::uint8_t> bytes);

// Pixels per inch a PNG (pHYs) or JPEG (JFIF) states, across and down;
// none when it states none, only an aspect ratio, or a zero.
struct Density {
  double x = 0;
  double y = 0;
};
std::optional<Density> read_density(std::span<const std::uint8_t> bytes);

// TooLarge when width x height passes the limit (checked before any pixel
// is allocated), Unsupported for unknown formats and features, Damaged for
// truncated or corrupt data.
Result<Image> decode(std::span<const std::uint8_t> bytes, const Limits& limits = {});

// Shrinks to fit within max_side x max_side keeping the aspect ratio:
// s = min(max_side / w, max_side / h), new sides round(w * s) and
// round(h * s), each at least 1; every target pixel is the area-weighted
// average of the source pixels it covers. A picture that already fits comes
// back unchanged.
Image fit_within(Image image, std::uint32_t max_side);

// PNG, 8-bit RGBA, deterministic bytes.
Result<std::vector<std::uint8_t>> encode_png(const Image& image);
// Baseline JPEG of the colour channels (alpha is dropped), quality 1-100.
Result<std::vector<std::uint8_t>> encode_jpeg(const Image& image, int quality = 90);

}  // namespace platform::picture
