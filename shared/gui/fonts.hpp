#pragma once
// Fonts: families made of faces (weight, slant) from fontconfig or from font
// files, with fallback chains so a missing glyph comes from the next font.
// Faces are shaped at font units and scaled, so any pixel size measures the
// same on screen and in print. Not thread-safe: the UI thread owns it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shared/platform/error.hpp"

namespace gui {

struct FontFace;  // defined in detail/font_face.hpp

// A face chosen for a character, with what must be faked because the family
// has no such face.
struct ResolvedFace {
  const FontFace* face = nullptr;
  bool synthetic_bold = false;
  bool synthetic_italic = false;
};

// Vertical metrics of a face at a pixel size, y downwards from the baseline.
struct FontMetrics {
  float ascent = 0;   // above the baseline, positive
  float descent = 0;  // below the baseline, positive
  float line_gap = 0;
  float underline_offset = 0;  // below the baseline, positive
  float underline_thickness = 1;
  float strike_offset = 0;  // above the baseline, positive
};

FontMetrics font_metrics(const FontFace& face, float size);
// Test seam: lets tests see which face a character was given.
std::string_view face_family(const FontFace& face);
int face_weight(const FontFace& face);
bool face_has_char(const FontFace& face, char32_t cp);
// The face's index in its font file, for writers that embed the font (PDF)
// and must measure exactly as the screen does.
int face_index(const FontFace& face);
// The advance of one glyph of the face at a pixel size, unhinted.
float glyph_advance(const FontFace& face, std::uint32_t glyph_id, float size);

// One face of an installed family as fontconfig lists it (normal width only).
struct SystemFaceFile {
  std::string path;
  int index = 0;    // face within a collection
  int weight = 400; // OpenType weight
  bool italic = false;
};
// The faces fontconfig lists under exactly this family name; empty when it
// knows none.
std::vector<SystemFaceFile> system_family_faces(const std::string& fontconfig_family);

// Largest font file we read, so a damaged or hostile file cannot take memory.
inline constexpr std::size_t kMaxFontFileBytes = 64u << 20;

// A font file's bytes, read-only: mapped from the file, so that only the
// pages the faces read take memory, or held in memory.
class FontFileBytes {
 public:
  explicit FontFileBytes(std::vector<std::uint8_t> held) : held_(std::move(held)), span_(held_) {}
  FontFileBytes(const FontFileBytes&) = delete;
  FontFileBytes& operator=(const FontFileBytes&) = delete;
  ~FontFileBytes();
  // The file mapped; none when it cannot be opened or mapped.
  static std::shared_ptr<const FontFileBytes> map(const std::string& path, std::size_t max_size);
  // Bytes that last as long as the program (linked into it), not copied.
  static std::shared_ptr<const FontFileBytes> borrow(std::span<const std::uint8_t> lasting);

  const std::uint8_t* data() const { return span_.data(); }
  std::size_t size() const { return span_.size(); }
  bool empty() const { return span_.empty(); }
  const std::uint8_t* begin() const { return span_.data(); }
  const std::uint8_t* end() const { return span_.data() + span_.size(); }
  std::span<const std::uint8_t> span() const { return span_; }

 private:
  FontFileBytes() = default;
  std::vector<std::uint8_t> held_;
  std::span<const std::uint8_t> span_;
  bool mapped_ = false;
};

using FontBytes = std::shared_ptr<const FontFileBytes>;
// Bytes made in memory (embedded fonts, tests).
FontBytes font_bytes(std::vector<std::uint8_t> data);

// The bytes of a font file, read once per process: while anyone (a face, a
// font set, a PDF export) still holds them, asking for the same path again
// gives the same bytes. Thread-safe. Empty when the file cannot be read, is
// empty or passes kMaxFontFileBytes.
FontBytes font_file_bytes(const std::string& path);
// The bytes a face reads from, shared with whoever else holds them.
FontBytes face_bytes(const FontFace& face);

// Fonts described the way a program keeps them: font data by name and
// families as ordered lists of font names, where the first font that has a
// character draws it. "proportional" and "monospace" are the families that
// texts without a known family fall back to.
struct FontData {
  FontBytes bytes;
  int index = 0;                     // face within a collection
  std::optional<float> weight_axis{};  // "wght" of a variable font
  int weight = 400;                  // what the face is, for synthetic styles
  bool italic = false;
};

struct FontDefinitions {
  static constexpr std::string_view kProportional = "proportional";
  static constexpr std::string_view kMonospace = "monospace";
  std::map<std::string, FontData, std::less<>> font_data;
  std::map<std::string, std::vector<std::string>, std::less<>> families;
};

class FontSystem {
 public:
  FontSystem();
  ~FontSystem();
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  // Adds the faces fontconfig lists under `fontconfig_family` (normal width)
  // to `family`. Fails when fontconfig knows no such family.
  platform::Result<void> add_system_family(const std::string& family,
                                           const std::string& fontconfig_family);
  // Test seam: adds one face from a file (weight 100..900), so tests shape
  // with fixed fonts whatever the system has installed.
  platform::Result<void> add_font_file(const std::string& family, const std::string& path,
                                       int weight = 400, bool italic = false);
  // Test seam: the same from bytes.
  platform::Result<void> add_font_data(const std::string& family, std::vector<std::uint8_t> data,
                                       int weight = 400, bool italic = false);
  // Replaces the families of earlier definitions with these (families added
  // through the add_ functions stay). Font data that does not load is
  // skipped and reported in the result after the rest is installed.
  platform::Result<void> set_definitions(const FontDefinitions& defs);
  const FontDefinitions& definitions() const { return definitions_; }

  // Families tried, in order, when `family` lacks a character.
  void set_fallbacks(const std::string& family, std::vector<std::string> chain);
  // Tried after a family's own chain; fontconfig is asked last.
  void set_default_fallbacks(std::vector<std::string> chain);
  // Lets a missing character be looked up through fontconfig (on by default).
  // Test seam: tests and fuzzers switch it off to see only the faces they add.
  void set_system_fallback(bool on) { system_fallback_ = on; }

  bool has_family(std::string_view family) const;
  // Grows whenever a face is added; layouts cached against it go stale.
  std::uint64_t generation() const { return generation_; }

  // What laying out text with these fonts has done so far: a frame that
  // changes nothing should add nothing (benchmarks and tests read it).
  struct LayoutWork {
    std::uint64_t layouts = 0;      // texts laid out (whole or in part)
    std::uint64_t shaped_runs = 0;  // runs handed to the shaper
  };
  LayoutWork& layout_work() { return work_; }

  // The family's face closest to the style (nullptr face when the family is
  // unknown and no default fallback exists).
  ResolvedFace primary(std::string_view family, bool bold, bool italic);
  // The face that draws `cp`: the family, its chain, the default chain, then
  // fontconfig; the family's primary face when nobody has it.
  ResolvedFace resolve(std::string_view family, bool bold, bool italic, char32_t cp);

 private:
  struct Family {
    std::vector<FontFace*> faces;
    std::vector<std::string> fallbacks;
    bool ordered = false;           // the first face with the character wins
    bool from_definitions = false;
  };
  platform::Result<FontFace*> load(FontBytes data, int index, int weight,
                                   bool italic, const std::string& family,
                                   std::optional<float> weight_axis = std::nullopt);
  ResolvedFace pick(const Family& f, bool bold, bool italic, char32_t cp) const;
  ResolvedFace resolve_uncached(const Family* own, std::string_view family, bool bold, bool italic,
                                char32_t cp);
  const Family* find(std::string_view family) const;
  std::optional<ResolvedFace> system_face_for(char32_t cp, bool bold, bool italic);

  LayoutWork work_;
  void* ft_library_ = nullptr;  // FT_Library
  std::vector<std::unique_ptr<FontFace>> faces_;
  std::map<std::string, Family, std::less<>> families_;
  std::vector<std::string> default_fallbacks_;
  std::map<std::string, FontFace*> system_files_;  // faces loaded for fallback
  std::map<char32_t, FontFace*> system_misses_;    // cp -> face (nullptr: none)
  // Answers of resolve() for known families, valid for one generation.
  struct ResolveKey {
    const Family* family;
    char32_t cp;
    bool bold, italic;
    bool operator==(const ResolveKey&) const = default;
  };
  struct ResolveHash {
    std::size_t operator()(const ResolveKey& k) const noexcept {
      return std::hash<const void*>()(k.family) ^ (std::size_t(k.cp) * 0x9E3779B97F4A7C15ull) ^
             (std::size_t(k.bold) << 1) ^ std::size_t(k.italic);
    }
  };
  std::unordered_map<ResolveKey, ResolvedFace, ResolveHash> resolved_;
  std::uint64_t resolved_generation_ = 0;
  bool system_fallback_ = true;
  FontDefinitions definitions_;
  // Faces made from definition data, by name, with the data they were made
  // from; names over the same data and style share one face.
  struct DefFace {
    const void* bytes = nullptr;
    int index = 0;
    std::optional<float> axis;
    int weight = 400;
    bool italic = false;
    FontFace* face = nullptr;
    bool same(const FontData& d) const {
      return bytes == d.bytes.get() && index == d.index && axis == d.weight_axis && weight == d.weight &&
             italic == d.italic;
    }
  };
  std::map<std::string, DefFace, std::less<>> definition_faces_;
  std::uint64_t generation_ = 1;
};

}  // namespace gui
