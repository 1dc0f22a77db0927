// Font catalogue over fontconfig, with look-alike fallbacks and a data cache.
//
// [SECTION] font database
// [SECTION] matching and data
// [SECTION] resolution
// [SECTION] background scan

#include "lumivo/model/fonts.hpp"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <tuple>

#include "shared/platform/unicode.hpp"

namespace lumivo_model {

namespace {

// Bytes outside A to Z, UTF-8 sequences included, pass through unchanged whatever the locale, so
// fallbacks_for can lower any family name byte by byte.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Each family name of the face counts, not just the main one, so a face listed under several names
// is found by any of them.
bool face_has(const FontFace& f, std::string_view family) {
  return std::any_of(f.families.begin(), f.families.end(),
                     [&](const std::string& n) { return platform::equal_ignoring_ascii_case(n, family); });
}

}  // namespace

// ============================================================================
// [SECTION] font database
// ============================================================================

std::shared_ptr<FontCatalog> FontCatalog::from_faces(std::vector<FontFace> faces) {
  // The constructor is private, which std::make_shared could not reach. The order of `faces` is
  // kept, and since a FaceId is a position in it, the caller's order decides the ids.
  return std::shared_ptr<FontCatalog>(new FontCatalog(std::move(faces)));
}

// Each fontconfig object made here is released before the return, so each face must hold its own
// copies of the strings. Properties missing from a pattern leave the default set just before the
// lookup.
std::shared_ptr<FontCatalog> FontCatalog::load() {
  std::vector<FontFace> faces;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return from_faces({});
  FcPattern* pattern = FcPatternCreate();
  // The listed patterns carry just the properties named here; one that the loop below is to read
  // must be in this list too.
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_INDEX, FC_FILE, FC_OUTLINE, nullptr);
  // The pattern is empty and therefore matches every font in the configuration.
  FcFontSet* set = (pattern && objects) ? FcFontList(config, pattern, objects) : nullptr;
  if (set != nullptr) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* file = nullptr;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
      FcBool outline = FcTrue;
      // Bitmap-only fonts are left out. A pattern that does not say is taken as an outline font.
      if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
      int index = 0;
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      // Named instances of variable fonts share the file with their default
      // instance; the default one stands for them.
      if (index < 0 || (index >> 16) != 0) continue;
      FontFace face;
      face.index = static_cast<uint32_t>(index);
      face.source = std::string(reinterpret_cast<const char*>(file));
      // Asking for a name past the last one gives something other than FcResultMatch, which ends
      // the loop. fontconfig's order is kept, so its first name becomes the main family.
      for (int k = 0;; ++k) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, k, &name) != FcResultMatch || name == nullptr) break;
        face.families.emplace_back(reinterpret_cast<const char*>(name));
      }
      int weight = FC_WEIGHT_REGULAR;
      FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
      // fontconfig has its own weight scale, on which regular is 80 and bold 200; the conversion
      // gives 400 and 700. The clamp also catches the negative result for a weight it cannot
      // convert.
      face.weight = static_cast<uint16_t>(std::clamp(FcWeightToOpenType(weight), 1, 1000));
      int slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(p, FC_SLANT, 0, &slant);
      face.style = slant == FC_SLANT_ITALIC ? FontStyle::Italic
                   : slant == FC_SLANT_OBLIQUE ? FontStyle::Oblique
                                               : FontStyle::Normal;
      int width = FC_WIDTH_NORMAL;
      FcPatternGetInteger(p, FC_WIDTH, 0, &width);
      // fontconfig widths are already percentages (75 condensed, 100 normal), so they need no
      // conversion.
      face.stretch = static_cast<uint16_t>(std::clamp(width, 1, 1000));
      faces.push_back(std::move(face));
    }
    // This frees the patterns and the strings inside them; the faces copied theirs above.
    FcFontSetDestroy(set);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  // fontconfig lists in no promised order; ours is fixed.
  std::sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
    // std::get cannot throw here, as every face built above has a path as its source. The index
    // orders the faces of one collection file, so the same set of fonts gives the same FaceIds on
    // each load.
    return std::tie(std::get<std::string>(a.source), a.index) < std::tie(std::get<std::string>(b.source), b.index);
  });
  return from_faces(std::move(faces));
}

bool FontCatalog::has_family(std::string_view family) const {
  return std::any_of(faces_.begin(), faces_.end(), [&](const FontFace& f) { return face_has(f, family); });
}

std::vector<std::string> FontCatalog::family_names() const {
  std::vector<std::string> out;
  for (const FontFace& f : faces_) {
    // A face without names has no front() to read and adds nothing to the list.
    if (!f.families.empty()) out.push_back(f.families.front());
  }
  std::sort(out.begin(), out.end());
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// ============================================================================
// [SECTION] matching and data
// ============================================================================

namespace {

// Rank of a candidate value for the wanted one under the CSS rules: lower is
// better. Each rule picks the nearest value in a preferred direction first.
int stretch_rank(int want, int have) {
  if (have == want) return 0;
  // The 1000 puts each value on the less favoured side behind those on the favoured one. For a
  // wanted 100, a 75 face ranks 25 and a 125 face 1025, so the narrower one wins.
  if (want <= 100) return have < want ? (want - have) : 1000 + (have - want);
  return have > want ? (have - want) : 1000 + (want - have);
}

// A slanted request falls back to the other slanted style before upright. An upright request takes
// oblique before italic.
int style_rank(bool italic, FontStyle s) {
  if (italic) return s == FontStyle::Italic ? 0 : s == FontStyle::Oblique ? 1 : 2;
  return s == FontStyle::Normal ? 0 : s == FontStyle::Oblique ? 1 : 2;
}

int weight_rank(int want, int have) {
  if (have == want) return 0;
  // For a wanted 400, a face of 450 ranks 50, one of 300 ranks 1100 and one of 700 ranks 2300.
  // With weights of 1 to 1000 the three tiers cannot overlap.
  if (want >= 400 && want <= 500) {
    if (have > want && have <= 500) return have - want;              // up to 500 first
    if (have < want) return 1000 + (want - have);                    // then lighter, nearest first
    return 2000 + (have - want);                                     // then heavier
  }
  // Light requests look to lighter faces first and heavy ones to heavier first: for 700, a 900
  // face ranks 200 and a 600 face 1100.
  if (want < 400) return have < want ? (want - have) : 1000 + (have - want);
  return have > want ? (have - want) : 1000 + (want - have);
}

FontData map_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // An empty file is turned away here because mmap refuses a length of zero; directories and
  // devices are not regular files.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* addr = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (addr == MAP_FAILED) return nullptr;
  auto* bytes = new FontBytes{{static_cast<const uint8_t*>(addr), size}};
  // The mapping outlives the closed descriptor and is undone when the last FontData holder lets
  // go. The deleter keeps its own address and size for munmap.
  return FontData(bytes, [addr, size](const FontBytes* b) {
    ::munmap(addr, size);
    delete b;
  });
}

}  // namespace

std::optional<FaceId> FontCatalog::query(std::string_view family, uint16_t weight, bool italic) const {
  std::optional<FaceId> best;
  std::tuple<int, int, int> best_rank{};
  for (FaceId i = 0; i < faces_.size(); ++i) {
    const FontFace& f = faces_[i];
    if (!face_has(f, family)) continue;
    // Tuples compare from left to right, so stretch outweighs style and style outweighs weight.
    // For bold italic, an italic 400 face (0, 0, 1300) beats an upright 700 face (0, 2, 0), which
    // leaves the boldness to be synthesised.
    const std::tuple<int, int, int> rank{stretch_rank(100, f.stretch), style_rank(italic, f.style),
                                         weight_rank(weight, f.weight)};
    // `best_rank` means nothing until `best` is set, hence the first test. The strict comparison
    // keeps the lowest id among equal ranks.
    if (!best || rank < best_rank) {
      best = i;
      best_rank = rank;
    }
  }
  return best;
}

FontData FontCatalog::face_data(FaceId id) const {
  if (id >= faces_.size()) return nullptr;
  std::lock_guard lock(cache_mutex_);
  // The cache is keyed by face, not by path, so two faces of one collection file each get their
  // own mapping.
  if (auto it = cache_.find(id); it != cache_.end()) return it->second;
  FontData data;
  if (const auto* path = std::get_if<std::string>(&faces_[id].source)) {
    data = map_file(*path);
  } else {
    data = std::get<FontData>(faces_[id].source);
  }
  // A failure is not cached, so a later call tries the file again.
  if (!data) return nullptr;
  cache_.emplace(id, data);
  return data;
}

// ============================================================================
// [SECTION] resolution
// ============================================================================

namespace {

// One row of the look-alike table: a family equal to one of `keys` is replaced by the first
// installed name in `fallbacks`. Keys must be written in lower case, because the lookup lowers
// only the requested name. The spans point into the constant arrays below.
struct Substitution {
  std::span<const std::string_view> keys;
  std::span<const std::string_view> fallbacks;
};

constexpr std::string_view kSansKeys[] = {"aptos", "aptos display", "calibri", "calibri light",
                                          "carlito", "segoe ui", "segoe ui light"};
constexpr std::string_view kSansList[] = {"Helvetica Neue", "Carlito", "Segoe UI", "Arial"};
constexpr std::string_view kArialKeys[] = {"arial", "helvetica", "helvetica neue", "liberation sans"};
constexpr std::string_view kArialList[] = {"Helvetica Neue", "Helvetica", "Arial", "Liberation Sans"};
constexpr std::string_view kSerifKeys[] = {"times",           "times new roman", "georgia",
                                           "garamond",        "palatino",        "palatino linotype",
                                           "constantia",      "book antiqua",    "liberation serif"};
constexpr std::string_view kSerifList[] = {"Times New Roman", "Times", "Georgia", "Liberation Serif"};
constexpr std::string_view kCambriaKeys[] = {"cambria", "caladea"};
constexpr std::string_view kCambriaList[] = {"Caladea", "Times New Roman", "Times", "Georgia", "Liberation Serif"};
constexpr std::string_view kMonoKeys[] = {"menlo",    "monaco",         "courier",        "courier new",
                                          "consolas", "lucida console", "liberation mono"};
constexpr std::string_view kMonoList[] = {"Menlo", "Consolas", "Courier New", "Liberation Mono"};
constexpr std::string_view kGeoKeys[] = {"avenir",   "avenir next",  "futura",
                                         "gill sans", "gill sans mt", "century gothic"};
constexpr std::string_view kGeoList[] = {"Avenir Next", "Gill Sans", "Century Gothic", "Segoe UI", "Arial"};

constexpr Substitution kSubstitutions[] = {
    {kSansKeys, kSansList},    {kArialKeys, kArialList}, {kSerifKeys, kSerifList},
    {kCambriaKeys, kCambriaList}, {kMonoKeys, kMonoList},   {kGeoKeys, kGeoList},
};

constexpr std::string_view kLastFallbacks[] = {"Helvetica Neue", "Segoe UI", "Arial", "Liberation Sans",
                                               "DejaVu Sans"};

// The whole name must equal a key: "Calibri" finds the first row, "Calibri Bold" finds none. An
// unknown family gives an empty span, and the caller moves on to the last fallbacks.
std::span<const std::string_view> fallbacks_for(std::string_view family) {
  std::string key(family);
  for (char& c : key) c = ascii_lower(c);
  for (const Substitution& s : kSubstitutions) {
    if (std::find(s.keys.begin(), s.keys.end(), key) != s.keys.end()) return s.fallbacks;
  }
  return {};
}

}  // namespace

std::optional<ResolvedFont> resolve_font_family(const FontCatalog& catalog, std::string_view family, bool bold,
                                                bool italic) {
  const uint16_t weight = bold ? 700 : 400;
  std::optional<FaceId> found;
  std::string found_as;
  const auto attempt = [&](std::string_view name) {
    // Once a face is found, further attempts do nothing, so the loops below need no early exit and
    // the order of the calls is the order of preference.
    if (found || !catalog.has_family(name)) return;
    found = catalog.query(name, weight, italic);
    if (found) found_as = name;
  };
  // With only Carlito and Arial installed, "Calibri" fails here, "Helvetica Neue" fails next, and
  // "Carlito" is taken before Arial is reached.
  attempt(family);
  for (std::string_view name : fallbacks_for(family)) attempt(name);
  for (std::string_view name : kLastFallbacks) attempt(name);

  ResolvedFont r;
  r.bold = bold;
  r.italic = italic;
  if (found) {
    const FontFace& face = catalog.faces()[*found];
    r.data = catalog.face_data(*found);
    if (!r.data) return std::nullopt;
    r.family = found_as;
    r.index = face.index;
    // A face of 600 or more counts as bold enough. If a bold request ends at a 400 face, the
    // painter has to embolden it.
    r.synthetic_bold = bold && face.weight < 600;
    // An oblique face is already slanted and is not slanted again.
    r.synthetic_italic = italic && face.style == FontStyle::Normal;
    return r;
  }
  if (catalog.faces().empty()) return std::nullopt;
  const FontFace& first = catalog.faces().front();
  r.data = catalog.face_data(0);
  if (!r.data) return std::nullopt;
  r.family = first.families.empty() ? std::string() : first.families.front();
  r.index = first.index;
  r.synthetic_bold = bold;
  r.synthetic_italic = italic;
  return r;
}

namespace {

// The installed face fontconfig picks for the character: among the faces
// that have it, the interface families are preferred, as on screen.
std::optional<std::pair<std::string, int>> fontconfig_face_for(char32_t c, bool bold, bool italic) {
  std::optional<std::pair<std::string, int>> out;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  // Either of the two may have been created when the other failed, so each is checked before its
  // release.
  if (pat == nullptr || cs == nullptr) {
    if (cs) FcCharSetDestroy(cs);
    if (pat) FcPatternDestroy(pat);
    return out;
  }
  FcCharSetAddChar(cs, FcChar32(c));
  // The pattern takes its own reference to the set, so `cs` still has to be destroyed at the end.
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  for (const char* family : {"Segoe UI", "Noto Sans", "DejaVu Sans"})
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions have to run before FcFontMatch, which expects a completed pattern. A null
  // configuration means fontconfig's current one.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
    FcChar8* file = nullptr;
    FcCharSet* mcs = nullptr;
    int index = 0;
    // FcFontMatch returns the closest font even if it lacks the character, so the match counts
    // only when its own character set has `c`.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &mcs) == FcResultMatch && FcCharSetHasChar(mcs, FcChar32(c))) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // `file` points into `match`; the path is copied here, before the pattern is destroyed.
      out.emplace(reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(match);
  }
  FcCharSetDestroy(cs);
  FcPatternDestroy(pat);
  return out;
}

}  // namespace

std::optional<ResolvedFont> resolve_font_for_character(const FontCatalog& catalog, char32_t c, bool bold,
                                                       bool italic) {
  // Control characters, the space, delete and values beyond the Unicode range are turned away
  // before fontconfig is asked.
  if (c <= 0x20 || c == 0x7F || c > 0x10FFFF) return std::nullopt;
  const auto file = fontconfig_face_for(c, bold, italic);
  if (!file) return std::nullopt;
  const auto& faces = catalog.faces();
  for (FaceId id = 0; id < faces.size(); ++id) {
    const auto* path = std::get_if<std::string>(&faces[id].source);
    // Path and index together tie fontconfig's pick to a catalogue face. Faces held in memory have
    // no path and cannot match, and a pick that load() skipped, such as a named instance, ends in
    // no font.
    if (path == nullptr || *path != file->first || faces[id].index != static_cast<uint32_t>(file->second)) continue;
    ResolvedFont r;
    r.data = catalog.face_data(id);
    if (!r.data) return std::nullopt;
    r.family = faces[id].families.empty() ? std::string() : faces[id].families.front();
    r.index = faces[id].index;
    r.bold = bold;
    r.italic = italic;
    r.synthetic_bold = bold && faces[id].weight < 600;
    r.synthetic_italic = italic && faces[id].style == FontStyle::Normal;
    return r;
  }
  return std::nullopt;
}

}  // namespace lumivo_model
