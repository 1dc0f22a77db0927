#pragma once
// The inside of a face, shared by the layout and the glyph cache.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gui {

class FontFileBytes;

struct FontFace {
  // FreeType and HarfBuzz read from it; shared with every other holder of
  // the same file's bytes.
  std::shared_ptr<const FontFileBytes> bytes;
  std::span<const std::uint8_t> data;
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;  // scaled to font units
  int upem = 1000;
  int weight = 400;
  bool italic = false;
  std::string family;
  std::uint32_t serial = 0;  // unique per face, for cache keys

  ~FontFace() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

}  // namespace gui
