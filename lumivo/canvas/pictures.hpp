#pragma once
// The window's picture cache: media bytes decoded once, adjusted, limited to
// 2560 pixels a side and uploaded as repeating textures; the gradient
// textures of fills; and the painter's invisible caches. One per window,
// owned by the window's state and replaced by an empty one when a document
// is opened or a picture file is inserted.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lumivo/canvas/paint_cache.hpp"
#include "lumivo/canvas/text_layout.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/gui/texture.hpp"

namespace gui {
class Context;
}

namespace lumivo_canvas {

// Largest side of a picture texture; bigger pictures are shrunk by area
// average to fit.
inline constexpr std::uint32_t kMaxPictureSide = 2560;

struct PictureTexture {
  void* texture = nullptr;  // what the toolkit draws with
  std::size_t width = 0;    // pixels of the uploaded texture
  std::size_t height = 0;
};

// The cache key: the media name alone for neutral adjustments, otherwise
// the name, "#" and every adjustment written out exactly.
std::string picture_key(std::string_view media, const lumivo_model::Adjust& adjust);

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

class PictureCache {
 public:
  // The texture of the media under `adjust`; none when the picture cannot be
  // shown (missing, not decodable, too large), which is remembered so that
  // it is not tried again.
  std::optional<PictureTexture> texture_for(gui::Context& ctx, const lumivo_model::MediaMap& media,
                                            std::string_view name, const lumivo_model::Adjust& adjust);

  struct Entry {
    gui::TextureHandle texture;
    std::size_t width = 0;
    std::size_t height = 0;
    std::uint64_t drawn = 0;  // when it was last asked for
    bool adjusted = false;    // counts against adjusted_budget
  };
  // By key; an empty entry is a failure mark.
  std::unordered_map<std::string, std::optional<Entry>, StringHash, std::equal_to<>> pictures;
  // Gradient textures of fills by their key (fills.hpp).
  std::unordered_map<std::uint64_t, gui::TextureHandle> gradients;
  PaintCache shapes;
  TextLayoutCache texts;

  // A slider over brightness makes a texture per value; the adjusted ones
  // are held to this many bytes, the least recently drawn going first.
  // Pictures without adjustments and failure marks are always kept.
  std::size_t adjusted_budget = std::size_t(256) << 20;
  // Test seam: the bytes held now, so tests see the budget kept.
  std::size_t adjusted_bytes() const { return adjusted_bytes_; }

 private:
  void trim_adjusted(std::string_view keep);
  std::size_t adjusted_bytes_ = 0;
  std::uint64_t tick_ = 0;
};

}  // namespace lumivo_canvas
