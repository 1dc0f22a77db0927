/*
 * Turns stored media bytes into textures keyed by picture name and adjustment, decoding only when
 * the key is not cached. A lookup ends in a cached texture, a remembered failure, or a fresh
 * decode, shrink, adjust and upload. Each lookup advances a shared tick, and trimming drops the
 * adjusted textures with the oldest ticks once their byte count passes the budget.
 */
#include "lumivo/canvas/pictures.hpp"

#include <charconv>

#include "shared/gui/context.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/picture.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

void append_float(std::string& out, float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest exact form
  out.append(buf, r.ptr);
}

}  // namespace

std::string picture_key(std::string_view media, const lm::Adjust& a) {
  std::string key(media);
  if (a.is_neutral()) return key;
  key += "#Adjust{brightness=";
  append_float(key, a.brightness);
  key += ",contrast=";
  append_float(key, a.contrast);
  key += ",saturation=";
  append_float(key, a.saturation);
  key += a.grayscale ? ",grayscale=true}" : ",grayscale=false}";
  return key;
}

std::optional<PictureTexture> PictureCache::texture_for(gui::Context& ctx, const lm::MediaMap& media,
                                                        std::string_view name, const lm::Adjust& adjust) {
  const bool neutral = adjust.is_neutral();
  std::string adjusted_key;
  if (!neutral) adjusted_key = picture_key(name, adjust);
  // The key may view adjusted_key, which therefore has to outlive every use of it, including the
  // trim at the end.
  const std::string_view key = neutral ? name : std::string_view(adjusted_key);
  ++tick_;
  if (auto it = pictures.find(key); it != pictures.end()) {
    if (!it->second) return std::nullopt;
    it->second->drawn = tick_;
    return PictureTexture{it->second->texture.imgui_id(), it->second->width, it->second->height};
  }
  // The mark is stored under the full key, so a failure with one adjustment leaves other
  // adjustments of the same picture to be tried.
  const auto fail = [&] {
    pictures.emplace(std::string(key), std::nullopt);
    return std::nullopt;
  };
  auto found = media.find(name);
  if (found == media.end() || !found->second) return fail();
  auto decoded = platform::picture::decode(*found->second);
  if (!decoded) {
    platform::log::get("lumivo_canvas::pictures")->debug("lumivo: picture {} not shown: {}", name,
                                                         decoded.error().message);
    return fail();
  }
  // Shrinking comes first, so the adjustment runs over no more pixels than are uploaded.
  platform::picture::Image image = platform::picture::fit_within(std::move(*decoded), kMaxPictureSide);
  adjust.apply_to_rgba(image.rgba);
  if (image.rgba.size() != std::size_t(image.width) * image.height * 4) return fail();
  auto tex = ctx.load_texture(std::string(key), image.rgba, static_cast<int>(image.width),
                              static_cast<int>(image.height), {gui::TextureFilter::Linear, gui::TextureWrap::Repeat});
  if (!tex) return fail();
  Entry e{*tex, image.width, image.height, tick_, !neutral};
  PictureTexture out{e.texture.imgui_id(), e.width, e.height};
  pictures.emplace(std::string(key), std::move(e));
  if (!neutral) {
    adjusted_bytes_ += image.rgba.size();
    trim_adjusted(key);
  }
  return out;
}

void PictureCache::trim_adjusted(std::string_view keep) {
  while (adjusted_bytes_ > adjusted_budget) {
    auto oldest = pictures.end();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
      if (!it->second || !it->second->adjusted || it->first == keep) continue;
      if (oldest == pictures.end() || it->second->drawn < oldest->second->drawn) oldest = it;
    }
    // With no adjusted texture but `keep` left to drop, the loop has to stop here: a single
    // texture larger than the budget stays.
    if (oldest == pictures.end()) return;
    // Gives back exactly what texture_for added, since it checked that size: 400 by 300 pixels
    // count 480000 bytes.
    adjusted_bytes_ -= oldest->second->width * oldest->second->height * 4;
    pictures.erase(oldest);
  }
}

}  // namespace lumivo_canvas
