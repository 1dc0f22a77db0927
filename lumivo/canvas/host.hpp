#pragma once
// What the painter needs of the program around it: the font cache that turns
// a document font name into a toolkit family, the interface language and its
// texts, and the program's number format. Lumivo's app shell implements it;
// tests implement it on the model's font catalogue with the German texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace gui {
class Context;
}

namespace lumivo_canvas {

// The toolkit family that draws a document font, and whether the toolkit
// must slant the glyphs itself because the family has no italic face.
struct FontChoice {
  std::string family;
  bool slant = false;
};

// The interface language byte of the program: 0 English, 1 German,
// 2 Turkish, 3 Polish; 4 and above count as German.
inline constexpr std::uint8_t kLanguageEnglish = 0;
inline constexpr std::uint8_t kLanguageGerman = 1;

class CanvasHost {
 public:
  virtual ~CanvasHost() = default;
  // The registered family for a document font name (already resolved from
  // theme tokens), loaded on first use; the toolkit's default family stands
  // in while the font is not available.
  virtual FontChoice family_for(gui::Context& ctx, std::string_view font, bool bold, bool italic) = 0;
  // The process-wide interface language.
  virtual std::uint8_t language() const = 0;
  // A German source text in the language; the source itself for German.
  virtual std::string translate(std::uint8_t language, std::string_view german) const = 0;
  // The number with `decimals` decimals, a comma as separator in German.
  virtual std::string format_decimal(std::uint8_t language, double value, int decimals) const = 0;
};

}  // namespace lumivo_canvas
