#pragma once
// The font catalogue: the installed fonts (from fontconfig), a fixed table of
// look-alike families, and font data mapped read-only once per face.
//
// Threads: the face list is read-only after construction and may be read from
// any thread. The data cache is the one mutable part, behind `cache_mutex_`,
// which is held while a face is loaded so that no face is loaded twice.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>


namespace lumivo_model {

// Immutable font file bytes (a read-only mapping or data in memory).
struct FontBytes {
  std::span<const uint8_t> bytes;
};
using FontData = std::shared_ptr<const FontBytes>;

enum class FontStyle : uint8_t { Normal, Italic, Oblique };

struct FontFace {
  std::vector<std::string> families;  // first is the face's main family name
  uint16_t weight = 400;              // CSS weight 1..1000
  uint16_t stretch = 100;             // percent of normal width
  FontStyle style = FontStyle::Normal;
  uint32_t index = 0;                 // face within a collection
  std::variant<std::string, FontData> source;  // file path or bytes in memory
};

using FaceId = size_t;  // position in FontCatalog::faces()

class FontCatalog {
 public:
  // The installed fonts; a database that cannot be read gives no faces.
  static std::shared_ptr<FontCatalog> load();
  static std::shared_ptr<FontCatalog> from_faces(std::vector<FontFace> faces);

  const std::vector<FontFace>& faces() const { return faces_; }
  // Some face has a family name equal to `family`, ASCII case ignored.
  bool has_family(std::string_view family) const;
  // CSS font matching within one family (normal stretch); none when the
  // family has no face.
  std::optional<FaceId> query(std::string_view family, uint16_t weight, bool italic) const;
  // The face's whole font data, loaded at most once for the catalogue's life;
  // null when it cannot be loaded.
  FontData face_data(FaceId id) const;
  // First family names, sorted by bytes, without duplicates.
  std::vector<std::string> family_names() const;

 private:
  explicit FontCatalog(std::vector<FontFace> faces) : faces_(std::move(faces)) {}

  std::vector<FontFace> faces_;
  mutable std::mutex cache_mutex_;
  mutable std::map<FaceId, FontData> cache_;
};

struct ResolvedFont {
  std::string family;  // the name under which the face was found
  FontData data;
  uint32_t index = 0;
  bool bold = false;
  bool italic = false;
  bool synthetic_bold = false;    // the painter emboldens
  bool synthetic_italic = false;  // the painter slants
};

// The requested family, then its look-alikes, then the common last fallbacks,
// then the first face of all.
std::optional<ResolvedFont> resolve_font_family(const FontCatalog& catalog, std::string_view family, bool bold,
                                                bool italic);

// A face of the catalogue that draws `c` when the run's own face has no glyph
// for it, found the way the screen finds one: the interface families first,
// then fontconfig's best match for the character. None when no installed face
// has it (or the catalogue was not loaded from the installed fonts).
std::optional<ResolvedFont> resolve_font_for_character(const FontCatalog& catalog, char32_t c, bool bold,
                                                       bool italic);

}  // namespace lumivo_model
