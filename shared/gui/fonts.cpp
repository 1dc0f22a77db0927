/*
 * Loads font files into FreeType and HarfBuzz faces, groups them into families and picks a face
 * for a character and style. File bytes come from a process-wide store shared by path;
 * FontSystem::load() turns them into a face, owned by faces_ until the FontSystem goes, while
 * families and caches hold plain pointers to it. A lookup runs from resolve() through the family,
 * its fallback chain, the default chain and "proportional" to a fontconfig search, and ends at
 * primary(). generation_ ties this together: whatever changes faces or chains raises it, and
 * resolve() drops its kept answers when it has moved.
 */
#include "shared/gui/fonts.hpp"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "shared/gui/detail/font_face.hpp"
#include FT_TRUETYPE_TABLES_H
#include FT_MULTIPLE_MASTERS_H
#include "shared/platform/log.hpp"
#include "shared/platform/unicode.hpp"

namespace gui {

namespace {

// Fallback faces fontconfig may bring in, so lookups for many odd
// characters cannot load every font on the system.
constexpr std::size_t kMaxSystemFaces = 48;
// Bounds system_misses_, which keeps the characters that were found as well as the misses; at this
// size the whole map is emptied.
constexpr std::size_t kMaxMissCache = 4096;

platform::Result<std::vector<std::uint8_t>> read_font_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return platform::fail(platform::ErrorKind::NotFound, "The font file cannot be opened.");
  auto size = in.tellg();
  if (size < 0 || std::size_t(size) > kMaxFontFileBytes)
    return platform::fail(platform::ErrorKind::TooLarge, "The font file is too large.");
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), size))
    return platform::fail(platform::ErrorKind::Io, "The font file cannot be read.");
  return data;
}

// The bytes read so far, by path, for as long as anyone holds them. The
// font set's scan runs on a worker, so the store takes a lock.
struct ByteStore {
  // Guards `files` alone; the bytes are immutable once stored and need no lock.
  std::mutex mutex;
  // Weak, so the store keeps no font in memory by itself. An entry whose last holder is gone stays
  // as an expired one until it is replaced or swept.
  std::unordered_map<std::string, std::weak_ptr<const FontFileBytes>> files;
};

ByteStore& byte_store() {
  static ByteStore* store = new ByteStore;  // outlives the faces destroyed at exit
  return *store;
}

// The first serial is 1, which leaves 0 free. The counter has no lock, so faces must be loaded
// from one thread.
std::uint32_t next_serial() {
  static std::uint32_t serial = 0;
  return ++serial;
}

}  // namespace

// Scales font units to pixels. With upem 1000 and size 20 the scale is 0.02: ascender 800 gives
// 16, descender -200 gives 4, and height 1200 gives 24, leaving a line gap of 4. FreeType has
// descender and underline position negative below the baseline, hence the changed signs.
FontMetrics font_metrics(const FontFace& f, float size) {
  float s = size / float(f.upem);
  FontMetrics m;
  m.ascent = float(f.ft->ascender) * s;
  m.descent = float(-f.ft->descender) * s;
  m.line_gap = std::max(0.f, float(f.ft->height) * s - m.ascent - m.descent);
  m.underline_offset = float(-f.ft->underline_position) * s;
  // At least a twentieth of the size, so a font that states no thickness still gets a visible
  // line: 1 pixel at size 20.
  m.underline_thickness = std::max(float(f.ft->underline_thickness) * s, size / 20.f);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f.ft, FT_SFNT_OS2));
  // A font without an OS/2 table or a positive strikeout position gets the line at 0.3 of its
  // ascent.
  m.strike_offset = os2 && os2->yStrikeoutPosition > 0 ? float(os2->yStrikeoutPosition) * s : m.ascent * 0.3f;
  return m;
}

std::string_view face_family(const FontFace& f) { return f.family; }
int face_weight(const FontFace& f) { return f.weight; }
bool face_has_char(const FontFace& f, char32_t cp) { return FT_Get_Char_Index(f.ft, cp) != 0; }
FontBytes face_bytes(const FontFace& f) { return f.bytes; }

// Only a mapping is released here; held bytes go with the vector, and borrowed ones belong to the
// program.
FontFileBytes::~FontFileBytes() {
  if (mapped_) ::munmap(const_cast<std::uint8_t*>(span_.data()), span_.size());
}

std::shared_ptr<const FontFileBytes> FontFileBytes::map(const std::string& path, std::size_t max_size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Folders and devices are refused, and so are empty files, because mmap fails for a length of 0.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || std::size_t(st.st_size) > max_size) {
    ::close(fd);
    return nullptr;
  }
  const std::size_t size = std::size_t(st.st_size);
  // The mapping stays valid after the descriptor is closed.
  void* addr = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (addr == MAP_FAILED) return nullptr;
  // The default constructor is private, so make_shared cannot reach it.
  std::shared_ptr<FontFileBytes> out(new FontFileBytes);
  out->span_ = {static_cast<const std::uint8_t*>(addr), size};
  out->mapped_ = true;
  return out;
}

std::shared_ptr<const FontFileBytes> FontFileBytes::borrow(std::span<const std::uint8_t> lasting) {
  std::shared_ptr<FontFileBytes> out(new FontFileBytes);
  out->span_ = lasting;
  return out;
}

FontBytes font_bytes(std::vector<std::uint8_t> data) { return std::make_shared<const FontFileBytes>(std::move(data)); }

FontBytes font_file_bytes(const std::string& path) {
  ByteStore& store = byte_store();
  {
    std::lock_guard lock(store.mutex);
    // lock() either gives a real share of the bytes or nothing; checking expired() first could
    // lose them in between.
    if (auto it = store.files.find(path); it != store.files.end())
      if (FontBytes held = it->second.lock()) return held;
  }
  // Mapped outside the lock; two first readers of one file keep the first.
  FontBytes fresh = FontFileBytes::map(path, kMaxFontFileBytes);
  // Mapping also fails for missing, empty and oversized files; the plain read then fails too or
  // gives no data, and the caller gets null.
  if (!fresh) {
    auto data = read_font_file(path);  // a file that cannot be mapped
    if (!data || data->empty()) return nullptr;
    fresh = font_bytes(std::move(*data));
  }
  std::lock_guard lock(store.mutex);
  std::weak_ptr<const FontFileBytes>& slot = store.files[path];
  // Another thread may have stored this path while the lock was free. Its bytes win and `fresh` is
  // dropped, so holders of one path share one address, which DefFace::same() compares.
  if (FontBytes held = slot.lock()) return held;
  slot = fresh;
  // Paths whose bytes nobody holds any more are dropped as the store grows.
  if (store.files.size() > 256)
    std::erase_if(store.files, [](const auto& kv) { return kv.second.expired(); });
  return fresh;
}
// FreeType keeps the number of a variable font's named instance in the upper 16 bits; the mask
// leaves the index within the file.
int face_index(const FontFace& f) { return int(f.ft->face_index & 0xFFFF); }
float glyph_advance(const FontFace& f, std::uint32_t glyph_id, float size) {
  // load() sets the HarfBuzz scale to upem, so the advance comes in font units: 500 units at upem
  // 1000 and size 16 give 8 pixels.
  return float(hb_font_get_glyph_h_advance(f.hb, glyph_id)) * size / float(f.upem);
}

FontSystem::FontSystem() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) platform::log::get("gui::fonts")->error("gui: FreeType did not start");
  // While this is null, load() refuses every font with Unsupported, and text gets no face.
  ft_library_ = lib;
}

FontSystem::~FontSystem() {
  // Faces go before the library: FT_Done_FreeType frees whatever faces it still has, and
  // destroying ours afterwards would touch freed memory.
  faces_.clear();
  if (ft_library_) FT_Done_FreeType(static_cast<FT_Library>(ft_library_));
}

// Makes a face but puts it in no family; that is left to the caller. On failure faces_ and
// generation_ are unchanged.
platform::Result<FontFace*> FontSystem::load(FontBytes data, int index, int weight,
                                             bool italic, const std::string& family,
                                             std::optional<float> weight_axis) {
  if (!ft_library_) return platform::fail(platform::ErrorKind::Unsupported, "Fonts are not available.");
  if (!data || data->empty()) return platform::fail(platform::ErrorKind::Damaged, "The font file is empty.");
  if (data->size() > kMaxFontFileBytes)
    return platform::fail(platform::ErrorKind::TooLarge, "The font file is too large.");
  auto face = std::make_unique<FontFace>();
  // The face takes its share of the bytes first, since FreeType and HarfBuzz both read from this
  // memory without copying it for as long as the face lives.
  face->bytes = std::move(data);
  face->data = face->bytes->span();
  if (FT_New_Memory_Face(static_cast<FT_Library>(ft_library_), face->data.data(),
                         FT_Long(face->data.size()), index, &face->ft) != 0 ||
      !FT_IS_SCALABLE(face->ft))
    return platform::fail(platform::ErrorKind::Damaged, "The font file is damaged or not a font.");
  // Sizes are divided by upem, so it must not be 0.
  face->upem = face->ft->units_per_EM > 0 ? face->ft->units_per_EM : 1000;
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(face->data.data()),
                                   unsigned(face->data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hface = hb_face_create(blob, unsigned(index));
  // The HarfBuzz face holds its own reference to the blob, as the font does to the face below, so
  // ours can be dropped at once.
  hb_blob_destroy(blob);
  face->hb = hb_font_create(hface);
  hb_face_destroy(hface);
  // One HarfBuzz unit is one font unit, so a shaped result can be scaled to any pixel size.
  hb_font_set_scale(face->hb, face->upem, face->upem);
  if (weight_axis) {
    // The weight is set in HarfBuzz and again in FreeType below; with only one of them set,
    // advances and outlines would come from different weights.
    hb_variation_t v{HB_TAG('w', 'g', 'h', 't'), *weight_axis};
    hb_font_set_variations(face->hb, &v, 1);
    FT_MM_Var* mm = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(face->ft) && FT_Get_MM_Var(face->ft, &mm) == 0) {
      std::vector<FT_Fixed> coords(mm->num_axis);
      for (FT_UInt a = 0; a < mm->num_axis; ++a) {
        // FreeType takes a value for each axis, so axes other than the weight get their default.
        // Values are 16.16 fixed point: weight 650 becomes 650 * 65536 = 42598400, then is kept
        // within the axis range.
        coords[a] = mm->axis[a].def;
        if (mm->axis[a].tag == FT_MAKE_TAG('w', 'g', 'h', 't'))
          coords[a] = std::clamp(FT_Fixed(*weight_axis * 65536), mm->axis[a].minimum, mm->axis[a].maximum);
      }
      FT_Set_Var_Design_Coordinates(face->ft, mm->num_axis, coords.data());
      FT_Done_MM_Var(static_cast<FT_Library>(ft_library_), mm);
    }
  }
  face->weight = std::clamp(weight, 1, 1000);
  face->italic = italic;
  face->family = family;
  face->serial = next_serial();
  FontFace* raw = face.get();
  // Nothing is taken out of faces_ before the destructor, so the raw pointer stays good even when
  // a family is replaced.
  faces_.push_back(std::move(face));
  ++generation_;
  return raw;
}

platform::Result<void> FontSystem::add_font_data(const std::string& family,
                                                 std::vector<std::uint8_t> data, int weight,
                                                 bool italic) {
  auto face = load(font_bytes(std::move(data)), 0, weight, italic, family);
  if (!face) return std::unexpected(face.error());
  families_[family].faces.push_back(*face);
  // Forgets found characters too. Their faces stay in system_files_, so asking again costs a
  // fontconfig match but no second load.
  system_misses_.clear();
  return {};
}

platform::Result<void> FontSystem::add_font_file(const std::string& family, const std::string& path,
                                                 int weight, bool italic) {
  FontBytes data = font_file_bytes(path);
  if (!data) {
    // font_file_bytes() tells only that it failed, so the file is read again to learn why; a read
    // that succeeds here means an empty file.
    auto read = read_font_file(path);  // for the reason
    return std::unexpected(read ? platform::Error{platform::ErrorKind::Damaged, "The font file is empty."}
                                : read.error());
  }
  auto face = load(std::move(data), 0, weight, italic, family);
  if (!face) return std::unexpected(face.error());
  families_[family].faces.push_back(*face);
  system_misses_.clear();
  return {};
}

std::vector<SystemFaceFile> system_family_faces(const std::string& fc_family) {
  std::vector<SystemFaceFile> out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(fc_family.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FAMILY, nullptr);
  // FcFontList only lists fonts that have this family name, whereas FcFontMatch would offer a
  // substitute for an unknown one.
  FcFontSet* set = FcFontList(nullptr, pat, os);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  if (!set) return out;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcChar8* file = nullptr;
    // These values stand when fontconfig does not give the property.
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    // A face with no stated width counts as normal.
    if (FcPatternGetInteger(p, FC_WIDTH, 0, &width) == FcResultMatch && width != FC_WIDTH_NORMAL) continue;
    // The path is copied because `file` points into the set destroyed below. Fontconfig has its
    // own weight scale, where 80 is regular (400 in OpenType) and 200 is bold (700). Oblique
    // counts as italic.
    out.push_back({reinterpret_cast<const char*>(file), index, int(FcWeightToOpenType(weight)), slant != FC_SLANT_ROMAN});
  }
  FcFontSetDestroy(set);
  return out;
}

platform::Result<void> FontSystem::add_system_family(const std::string& family,
                                                     const std::string& fc_family) {
  int added = 0;
  for (const SystemFaceFile& f : system_family_faces(fc_family)) {
    FontBytes data = font_file_bytes(f.path);
    // A face that cannot be read or loaded is passed over; the call fails only when none was
    // added.
    if (!data) continue;
    auto face = load(std::move(data), f.index, f.weight, f.italic, family);
    if (!face) continue;
    families_[family].faces.push_back(*face);
    ++added;
  }
  if (added == 0)
    return platform::fail(platform::ErrorKind::NotFound, "The font family is not installed.");
  system_misses_.clear();
  return {};
}

platform::Result<void> FontSystem::set_definitions(const FontDefinitions& defs) {
  // Erasing a family leaves dangling Family pointers in the keys of resolved_. They are harmless
  // only because generation_ is raised below, which makes resolve() empty the cache before its
  // next lookup.
  for (auto it = families_.begin(); it != families_.end();)
    it = it->second.from_definitions ? families_.erase(it) : std::next(it);
  bool all_loaded = true;
  auto face_for = [&](const std::string& name) -> FontFace* {
    auto d = defs.font_data.find(name);
    if (d == defs.font_data.end() || !d->second.bytes) return nullptr;
    const FontData& fd = d->second;
    auto cached = definition_faces_.find(name);
    // Bytes are compared by address. The face made from them keeps them alive, so the address
    // cannot pass to other bytes while the entry exists.
    if (cached != definition_faces_.end() && cached->second.same(fd)) return cached->second.face;
    // Another name over the same bytes and style (a family and its stand-in,
    // a missing slot and the face it falls back to) shares its face.
    for (const auto& [other, made] : definition_faces_)
      if (made.same(fd)) {
        definition_faces_[name] = made;
        return made.face;
      }
    auto face = load(fd.bytes, fd.index, fd.weight, fd.italic, name, fd.weight_axis);
    if (!face) {
      all_loaded = false;
      platform::log::get("gui::fonts")->warn("gui: font {} does not load: {}", name, face.error().message);
      return nullptr;
    }
    definition_faces_[name] = {fd.bytes.get(), fd.index, fd.weight_axis, fd.weight, fd.italic, *face};
    return *face;
  };
  for (const auto& [family, names] : defs.families) {
    // Built from nothing, so a chain given earlier through set_fallbacks() for this family is
    // lost; set it after this call.
    Family f;
    f.ordered = true;
    f.from_definitions = true;
    for (const auto& n : names)
      if (FontFace* face = face_for(n)) f.faces.push_back(face);
    families_[family] = std::move(f);
  }
  definitions_ = defs;
  system_misses_.clear();
  ++generation_;
  if (!all_loaded) return platform::fail(platform::ErrorKind::Damaged, "A font file is damaged or not a font.");
  return {};
}

void FontSystem::set_fallbacks(const std::string& family, std::vector<std::string> chain) {
  // An unknown family is created here without faces. has_family() stays false for it, but
  // resolve() follows its chain.
  families_[family].fallbacks = std::move(chain);
  ++generation_;
}

void FontSystem::set_default_fallbacks(std::vector<std::string> chain) {
  default_fallbacks_ = std::move(chain);
  ++generation_;
}

bool FontSystem::has_family(std::string_view family) const {
  const Family* f = find(family);
  return f && !f->faces.empty();
}

// An exact name wins; otherwise the first name in map order that differs only in ASCII case. Map
// nodes do not move, so the pointer holds until the family is erased.
const FontSystem::Family* FontSystem::find(std::string_view family) const {
  auto it = families_.find(family);
  if (it != families_.end()) return &it->second;
  for (const auto& [name, f] : families_)
    if (platform::equal_ignoring_ascii_case(name, family)) return &f;
  return nullptr;
}

// A `cp` of 0 asks for style alone. In an ordered family the list order decides and the style
// never does: bold is faked for a face below weight 600, italic for an upright one.
ResolvedFace FontSystem::pick(const Family& f, bool bold, bool italic, char32_t cp) const {
  if (f.ordered) {
    for (const FontFace* face : f.faces)
      if (!cp || face_has_char(*face, cp)) return {face, bold && face->weight < 600, italic && !face->italic};
    return {};
  }
  const FontFace* best = nullptr;
  int best_score = 1 << 30;
  int want = bold ? 700 : 400;
  for (const FontFace* face : f.faces) {
    if (cp && !face_has_char(*face, cp)) continue;
    // A wrong slant costs 1000, more than any weight difference can (at most 699, as weights are 1
    // to 1000). For bold italic, an italic 400 scores 300 and an upright 700 scores 1000, so the
    // italic wins and gets synthetic bold. On a tie the face added first stays.
    int score = std::abs(face->weight - want) + (face->italic == italic ? 0 : 1000);
    if (score < best_score) {
      best_score = score;
      best = face;
    }
  }
  if (!best) return {};
  return {best, bold && best->weight < 600, italic && !best->italic};
}

ResolvedFace FontSystem::primary(std::string_view family, bool bold, bool italic) {
  if (const Family* f = find(family); f && !f->faces.empty()) return pick(*f, bold, italic, 0);
  for (const auto& name : default_fallbacks_)
    if (const Family* f = find(name); f && !f->faces.empty()) return pick(*f, bold, italic, 0);
  if (const Family* f = find(FontDefinitions::kProportional); f && !f->faces.empty()) return pick(*f, bold, italic, 0);
  // Last resort: any face at all, with the style passed on as asked, whatever the face's own is.
  // The result is empty only when no face was ever loaded.
  if (!faces_.empty()) return {faces_.front().get(), bold, italic};
  return {};
}

ResolvedFace FontSystem::resolve(std::string_view family, bool bold, bool italic, char32_t cp) {
  const Family* own = find(family);
  // Layout asks for every character; the walk below costs a glyph lookup per
  // face, so answers are kept until the fonts change.
  if (resolved_generation_ != generation_ || resolved_.size() > 65536) {
    // Keys hold Family addresses, which may be freed and used again after set_definitions(), so
    // old entries must not outlive a generation.
    resolved_.clear();
    resolved_generation_ = generation_;
  }
  ResolveKey key{own, cp, bold, italic};
  if (own)
    if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
  ResolvedFace r = resolve_uncached(own, family, bold, italic, cp);
  // A system lookup may have loaded a face and moved the generation on.
  if (own && resolved_generation_ == generation_) resolved_.emplace(key, r);
  return r;
}

ResolvedFace FontSystem::resolve_uncached(const Family* own, std::string_view family, bool bold,
                                          bool italic, char32_t cp) {
  // Chains are one level deep: a fallback's own fallbacks are not followed, so families may name
  // each other without a loop.
  if (own) {
    if (auto r = pick(*own, bold, italic, cp); r.face) return r;
    for (const auto& name : own->fallbacks)
      if (const Family* f = find(name))
        if (auto r = pick(*f, bold, italic, cp); r.face) return r;
  }
  for (const auto& name : default_fallbacks_)
    if (const Family* f = find(name))
      if (auto r = pick(*f, bold, italic, cp); r.face) return r;
  if (const Family* f = find(FontDefinitions::kProportional))
    if (auto r = pick(*f, bold, italic, cp); r.face) return r;
  // Controls and spaces are never worth a font search.
  if (system_fallback_ && cp > 0x20 && cp != 0x7F)
    if (auto r = system_face_for(cp, bold, italic)) return *r;
  return primary(family, bold, italic);
}

std::optional<ResolvedFace> FontSystem::system_face_for(char32_t cp, bool bold, bool italic) {
  // One face is kept per character for all styles; bold and italic are worked out afresh for each
  // request.
  if (auto it = system_misses_.find(cp); it != system_misses_.end()) {
    if (!it->second) return std::nullopt;
    return ResolvedFace{it->second, bold && it->second->weight < 600, italic && !it->second->italic};
  }
  FontFace* found = nullptr;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, FcChar32(cp));
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    FcCharSet* mcs = nullptr;
    int index = 0;
    // The match is only the nearest font and may lack the character, so its character set is
    // checked before a file is loaded.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &mcs) == FcResultMatch && FcCharSetHasChar(mcs, FcChar32(cp))) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The index is part of the key because the faces of a collection share one file.
      std::string key = std::string(reinterpret_cast<const char*>(file)) + "#" + std::to_string(index);
      if (auto it = system_files_.find(key); it != system_files_.end()) {
        found = it->second;
      } else if (system_files_.size() < kMaxSystemFaces) {
        if (FontBytes data = font_file_bytes(reinterpret_cast<const char*>(file))) {
          int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
          FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
          FcPatternGetInteger(match, FC_SLANT, 0, &slant);
          if (auto face = load(std::move(data), index, int(FcWeightToOpenType(weight)),
                               slant != FC_SLANT_ROMAN, "system:" + key))
            found = *face;
        }
        // A file that failed to load is kept as null: it is not tried again, and it counts towards
        // kMaxSystemFaces.
        system_files_[key] = found;
      }
      // The loaded face has the last word, since its character map may differ from what fontconfig
      // listed.
      if (found && !face_has_char(*found, cp)) found = nullptr;
    }
    FcPatternDestroy(match);
  }
  FcCharSetDestroy(cs);
  FcPatternDestroy(pat);
  if (system_misses_.size() >= kMaxMissCache) system_misses_.clear();
  // A miss is stored as well, so text with an undrawable character does not search the system
  // again on every layout.
  system_misses_[cp] = found;
  if (!found) return std::nullopt;
  return ResolvedFace{found, bold && found->weight < 600, italic && !found->italic};
}

}  // namespace gui
