#pragma once
// Textures made from RGBA bytes. A handle shares ownership; when the last
// handle goes, the texture is freed at the start of the next frame on the UI
// thread (handles may die on any thread).

#include <cstdint>
#include <memory>
#include <string>

#include "shared/gui/types.hpp"

namespace gui {

enum class TextureFilter : std::uint8_t { Linear, Nearest };
enum class TextureWrap : std::uint8_t { Clamp, Repeat };

struct TextureOptions {
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;
  friend bool operator==(const TextureOptions&, const TextureOptions&) = default;
};

// Largest side we accept, so a damaged picture cannot ask for gigabytes.
inline constexpr int kMaxTextureSide = 16384;
// And the most pixels of one texture (256 MiB of RGBA).
inline constexpr std::int64_t kMaxTexturePixels = std::int64_t(64) << 20;

namespace detail {
struct TextureEntry;
}

class TextureHandle {
 public:
  TextureHandle() = default;
  explicit TextureHandle(std::shared_ptr<detail::TextureEntry> e) : entry_(std::move(e)) {}

  bool valid() const { return entry_ != nullptr; }
  // The id ImGui draws with (ImTextureID).
  void* imgui_id() const;
  std::uintptr_t id() const;
  int width() const;
  int height() const;
  Vec2 size() const { return {float(width()), float(height())}; }
  // Test seam: what the texture was made with.
  TextureOptions options() const;
  const std::string& name() const;

 private:
  std::shared_ptr<detail::TextureEntry> entry_;
};

}  // namespace gui
