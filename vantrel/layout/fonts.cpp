/*
 * Collects the font files the layout can use and turns a family name and style into a registered
 * font name. FontSet::discover starts from the built-in faces and adds families from a Windows
 * font folder or from fontconfig; take_document_families later loads families a document names.
 * register_fonts then publishes each family as four lists named "family#slot", and resolve_font
 * builds the same names, so both must agree on the format and the slot numbers. A family loaded
 * after register_fonts has run is not in the definitions until it runs again.
 */
#include "vantrel/layout/fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>

#include "shared/gui/fonts.hpp"
#include "shared/platform/files.hpp"

// The built-in faces are linked into the program; their OFL licences lie
// beside them in fonts/.
#define VANTREL_EMBED(name, file)                                            \
  asm(".pushsection .rodata\n.balign 16\n.global vantrel_font_" #name        \
      "_begin\nvantrel_font_" #name "_begin:\n.incbin \"" VANTREL_FONT_DIR   \
      "/" file "\"\n.global vantrel_font_" #name "_end\nvantrel_font_" #name \
      "_end:\n.popsection\n");                                               \
  extern "C" const unsigned char vantrel_font_##name##_begin[];              \
  extern "C" const unsigned char vantrel_font_##name##_end[];

// Each line makes the assembler copy one file into read-only data between two symbols; the
// distance from _begin to _end is the file's size. VANTREL_FONT_DIR must be a string literal set
// by the build, since it is pasted into the assembler text.
VANTREL_EMBED(sans_r, "SourceSans3_400Regular.ttf")
VANTREL_EMBED(sans_b, "SourceSans3_700Bold.ttf")
VANTREL_EMBED(sans_i, "SourceSans3_400Regular_Italic.ttf")
VANTREL_EMBED(serif_r, "SourceSerif4_400Regular.ttf")
VANTREL_EMBED(serif_b, "SourceSerif4_700Bold.ttf")
VANTREL_EMBED(serif_i, "SourceSerif4_400Regular_Italic.ttf")
VANTREL_EMBED(serif_bi, "SourceSerif4_700Bold_Italic.ttf")

namespace vantrel_layout {

namespace {

// Read where they are linked in (only the pages the faces touch take
// memory); one holder per process however often a set is made.
FontBytes embedded(const unsigned char* begin, const unsigned char* end) {
  // The start address is the key, so repeated calls for one face share a single holder. The lock
  // covers both the lookup and the filling in, as two threads may build a set at once.
  static std::mutex mutex;
  static std::map<const unsigned char*, FontBytes> held;
  std::lock_guard lock(mutex);
  FontBytes& bytes = held[begin];
  if (!bytes) bytes = gui::FontFileBytes::borrow({begin, std::size_t(end - begin)});
  return bytes;
}

// Each file is read once per process, whatever families it stands behind.
FontBytes read_font(const std::filesystem::path& path) { return gui::font_file_bytes(path.string()); }

// Debian's packages of the two built-in families the system already ships.
constexpr const char* kInterRegular = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
constexpr const char* kInterSemiBold = "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf";
constexpr const char* kJetBrainsMono = "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf";

// The position in files is the slot number used throughout: bit 0 is bold and bit 1 is italic, so
// 3 is bold italic.
struct WindowsRow {
  const char* family;
  // A null entry marks a style without a file; its slot stays empty and falls back to another
  // face.
  std::array<const char*, 4> files;  // regular, bold, italic, bold italic
};

// The file names matter only with a Windows font folder. On the fontconfig path only the family
// names are used.
constexpr WindowsRow kWindowsFonts[] = {
    {"Arial", {"arial.ttf", "arialbd.ttf", "ariali.ttf", "arialbi.ttf"}},
    {"Times New Roman", {"times.ttf", "timesbd.ttf", "timesi.ttf", "timesbi.ttf"}},
    {"Georgia", {"georgia.ttf", "georgiab.ttf", "georgiai.ttf", "georgiaz.ttf"}},
    {"Verdana", {"verdana.ttf", "verdanab.ttf", "verdanai.ttf", "verdanaz.ttf"}},
    {"Courier New", {"cour.ttf", "courbd.ttf", "couri.ttf", "courbi.ttf"}},
    {"Trebuchet MS", {"trebuc.ttf", "trebucbd.ttf", "trebucit.ttf", "trebucbi.ttf"}},
    {"Tahoma", {"tahoma.ttf", "tahomabd.ttf", nullptr, nullptr}},
    {"Calibri", {"calibri.ttf", "calibrib.ttf", "calibrii.ttf", "calibriz.ttf"}},
    {"Segoe UI", {"segoeui.ttf", "segoeuib.ttf", "segoeuii.ttf", "segoeuiz.ttf"}},
    {"Consolas", {"consola.ttf", "consolab.ttf", "consolai.ttf", "consolaz.ttf"}},
    {"Aptos", {"aptos.ttf", "aptos-bold.ttf", "aptos-italic.ttf", "aptos-bold-italic.ttf"}},
};

// Metric-compatible faces Debian ships for the Windows families documents
// use most, so line breaks match documents made on Windows.
constexpr std::pair<const char*, const char*> kStandIns[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
};

// Families documents name often that are seldom installed on Linux: they
// take the face fontconfig puts in their place, as LibreOffice does.
constexpr const char* kSubstituted[] = {"Tahoma", "Verdana", "Segoe UI", "Georgia", "Trebuchet MS", "Consolas",
                                        "Calibri Light", "Cambria Math", "Arial Black", "Times", "Helvetica",
                                        "Century Gothic", "Garamond", "Book Antiqua", "Palatino Linotype", "Aptos"};

// Families documents name often besides the Windows table above; taken from
// the system when installed under that very name.
constexpr const char* kMoreFamilies[] = {"Cambria", "Candara", "Constantia", "Corbel", "Garamond", "Book Antiqua",
                                         "Palatino Linotype", "Century Gothic", "Lucida Sans", "Liberation Sans",
                                         "Liberation Serif", "Liberation Mono", "DejaVu Sans", "DejaVu Serif",
                                         "DejaVu Sans Mono", "Noto Sans", "Noto Serif", "Carlito", "Caladea"};

// The face fontconfig puts in place of a family (of a style, when given);
// the caller destroys it.
FcPattern* fontconfig_match(FcConfig* config, const char* family, std::optional<std::pair<bool, bool>> style) {
  // Without a configuration there is no match; the callers turn the null into an empty result.
  if (!config) return nullptr;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // Without a style the pattern holds the family alone, and the style is left to the configuration
  // and the defaults.
  if (style) {
    FcPatternAddInteger(pat, FC_WEIGHT, style->first ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, style->second ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  }
  // Both substitutions have to come before FcFontMatch: the first applies the configured rules,
  // such as aliases, and the second fills in what the pattern leaves open.
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  return match;
}

// The file fontconfig has for exactly that family and style; none when it
// would substitute another family.
std::optional<std::string> fontconfig_file(FcConfig* config, const char* family, bool bold, bool italic,
                                           bool exact = true) {
  FcPattern* match = fontconfig_match(config, family, std::pair{bold, italic});
  if (!match) return std::nullopt;
  std::optional<std::string> out;
  FcChar8* fam = nullptr;
  FcChar8* file = nullptr;
  int weight = 0, slant = 0;
  // fontconfig answers with the nearest font even when nothing fits, so the answer is checked.
  // Without exact, only the family comparison is dropped: weight and slant must still agree, or a
  // regular file would end up in the bold slot. Any slant other than roman, oblique included,
  // counts as italic.
  if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
      FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
      (!exact || std::string_view(reinterpret_cast<const char*>(fam)) == family) &&
      (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic)
    out = reinterpret_cast<const char*>(file);
  // The strings read above belong to the match, so it may be destroyed only after the path has
  // been copied to out.
  FcPatternDestroy(match);
  return out;
}

// The family fontconfig matches a name with, when that face has letters
// (a symbol face it may offer has none to show text with).
std::optional<std::string> matched_family(FcConfig* config, const char* family) {
  FcPattern* match = fontconfig_match(config, family, std::nullopt);
  if (!match) return std::nullopt;
  std::optional<std::string> out;
  FcChar8* fam = nullptr;
  FcCharSet* chars = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
      FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, 'a'))
    out = reinterpret_cast<const char*>(fam);
  FcPatternDestroy(match);
  return out;
}

// Tries the slot itself, then the upright face of the same weight, then regular. With no bold
// italic, slot 3 takes the bold in slot 1; with no italic, slot 2 takes slot 0. The result points
// into the given array, and register_fonts compares that address to learn which slot was used.
const FontBytes* face_with_fallback(const std::array<FontBytes, 4>& faces, int slot) {
  if (faces[std::size_t(slot)]) return &faces[std::size_t(slot)];
  if (faces[std::size_t(slot & 1)]) return &faces[std::size_t(slot & 1)];
  return &faces[0];
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  // The cast is needed because tolower is undefined for negative values, which bytes of UTF-8 text
  // can be where char is signed.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool contains_any(std::string_view hay, std::initializer_list<std::string_view> needles) {
  return std::any_of(needles.begin(), needles.end(),
                     [&](std::string_view n) { return hay.find(n) != std::string_view::npos; });
}

// The families fontconfig lists that the set does not hold, with the file
// of each face: outline fonts the text engine reads (TrueType, CFF), first
// faces of their files, the weight nearest to regular or bold.
void list_system_families(FcConfig* config, FontSet& set) {
  if (!config) return;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, FC_FONTFORMAT, FC_INDEX, nullptr);
  FcFontSet* fonts = FcFontList(config, all, os);
  // For each family, how far the weight chosen so far lies from the ideal one in each slot. It is
  // needed only while listing.
  std::map<std::string, std::array<int, 4>, std::less<>> distance;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcPattern* f = fonts->fonts[i];
    FcChar8 *family = nullptr, *file = nullptr, *format = nullptr;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, index = 0;
    // A font without a family name or a file is of no use here. The properties read after this
    // keep their defaults when they are missing.
    if (FcPatternGetString(f, FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch)
      continue;
    FcPatternGetInteger(f, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(f, FC_SLANT, 0, &slant);
    FcPatternGetInteger(f, FC_INDEX, 0, &index);
    const std::string_view kind = FcPatternGetString(f, FC_FONTFORMAT, 0, &format) == FcResultMatch
                                      ? std::string_view(reinterpret_cast<const char*>(format))
                                      : std::string_view();
    const std::string name(reinterpret_cast<const char*>(family));
    // Only the path is stored, not the face index, so a later face of a collection could not be
    // found again. Families the set already holds are left out, which is why this runs after they
    // are loaded.
    if (index != 0 || (kind != "TrueType" && kind != "CFF") || set.has(name)) continue;
    // Semibold counts as bold here, so a family without a true bold still fills that slot. A true
    // bold replaces it: its distance is 0, against 20 for semibold.
    const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
    const std::size_t slot = (slant != FC_SLANT_ROMAN ? 2 : 0) + (bold ? 1 : 0);
    const int off = std::abs(weight - (bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR));
    auto [d, fresh] = distance.try_emplace(name, std::array<int, 4>{1000, 1000, 1000, 1000});
    // Only a strictly closer weight replaces an earlier one, so the first font listed wins a tie.
    // The starting 1000 is larger than any real distance: light at 50 is 30 from regular at 80.
    if (off >= d->second[slot]) continue;
    d->second[slot] = off;
    // Only the path is noted here. The file is read when load_system_family is asked for the
    // family, so a long list of fonts costs little.
    set.system_files[name][slot] = reinterpret_cast<const char*>(file);
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(os);
  FcPatternDestroy(all);
}

}  // namespace

// Gives a set that works without any system fonts. Source Sans 3 has to be in it, because
// classify_family names it when nothing else fits. JetBrains Mono and Inter join only if their
// files can be read.
FontSet FontSet::built_in() {
  FontSet set;
  set.families["Source Sans 3"] = {embedded(vantrel_font_sans_r_begin, vantrel_font_sans_r_end),
                                   embedded(vantrel_font_sans_b_begin, vantrel_font_sans_b_end),
                                   embedded(vantrel_font_sans_i_begin, vantrel_font_sans_i_end), nullptr};
  set.families["Source Serif 4"] = {embedded(vantrel_font_serif_r_begin, vantrel_font_serif_r_end),
                                    embedded(vantrel_font_serif_b_begin, vantrel_font_serif_b_end),
                                    embedded(vantrel_font_serif_i_begin, vantrel_font_serif_i_end),
                                    embedded(vantrel_font_serif_bi_begin, vantrel_font_serif_bi_end)};
  if (FontBytes mono = read_font(kJetBrainsMono)) set.families["JetBrains Mono"] = {mono, nullptr, nullptr, nullptr};
  set.inter_regular = read_font(kInterRegular);
  set.inter_semibold = read_font(kInterSemiBold);
  if (set.inter_regular) set.families["Inter"] = {set.inter_regular, set.inter_semibold, nullptr, nullptr};
  return set;
}

FontSet FontSet::discover(const FontSetOptions& options) {
  FontSet set = built_in();
  // A Windows font folder rules out fontconfig altogether. default_sans and system_files are
  // filled only in the other branch, so load_system_family and load_stand_in find nothing to add
  // here.
  if (options.windows_fonts) {
    for (const WindowsRow& row : kWindowsFonts) {
      std::array<FontBytes, 4> faces;
      for (std::size_t s = 0; s < 4; ++s)
        if (row.files[s]) faces[s] = read_font(*options.windows_fonts / row.files[s]);
      // A family needs its regular face, the last resort for the other three slots; without it the
      // family is left out even if its bold was read.
      if (faces[0]) set.families[row.family] = faces;
    }
    if (auto it = set.families.find("Segoe UI"); it != set.families.end()) set.segoe_ui = it->second[0];
  } else if (options.system_stand_ins) {
    // A family installed under its own name first; else its metric-compatible stand-in.
    FcConfig* config = FcInitLoadConfigAndFonts();
    auto from_system = [&](const char* family, const char* lookup, bool exact) {
      if (set.families.contains(family)) return;
      std::array<FontBytes, 4> faces;
      for (int s = 0; s < 4; ++s)
        if (auto file = fontconfig_file(config, lookup, s & 1, s & 2, exact)) faces[std::size_t(s)] = read_font(*file);
      if (faces[0]) set.families[family] = faces;
    };
    for (const WindowsRow& row : kWindowsFonts) from_system(row.family, row.family, true);
    for (const char* family : kMoreFamilies) from_system(family, family, true);
    // If Calibri is not installed but Carlito is, Carlito's files go in under the name Calibri,
    // and documents naming Calibri find them directly.
    for (const auto& [family, stand_in] : kStandIns) from_system(family, stand_in, true);
    for (const char* family : kSubstituted) from_system(family, family, false);
    // What fontconfig shows for a family it has never heard of.
    if (auto name = matched_family(config, "sans-serif")) {
      from_system(name->c_str(), name->c_str(), true);
      // Set only when the family was really loaded, so the name leads to usable faces.
      if (set.families.contains(*name)) set.default_sans = *name;
    }
    list_system_families(config, set);
    if (config) FcConfigDestroy(config);
  }
  return set;
}

// Loads a family noted by list_system_families. An exact name is tried first, then a scan that
// ignores ASCII case. True means the set has gained a family; one already present gives false.
bool FontSet::load_system_family(std::string_view family) {
  if (family.empty() || has(family)) return false;
  auto it = system_files.find(family);
  if (it == system_files.end()) {
    const std::string lower = lower_ascii(family);
    it = std::find_if(system_files.begin(), system_files.end(),
                      [&](const auto& kv) { return lower_ascii(kv.first) == lower; });
  }
  if (it == system_files.end() || it->second[0].empty()) return false;
  std::array<FontBytes, 4> faces;
  for (std::size_t s = 0; s < 4; ++s)
    if (!it->second[s].empty()) faces[s] = read_font(it->second[s]);
  if (!faces[0]) return false;
  // Stored under the spelling asked for, not the listed one, so that a lookup with the document's
  // own spelling finds it.
  families[std::string(family)] = faces;
  return true;
}

// Gives an unknown family the faces of the one fontconfig matches it with. It needs default_sans,
// which tells a real match from the answer fontconfig gives to any name.
bool FontSet::load_stand_in(std::string_view family) {
  if (family.empty() || has(family) || default_sans.empty()) return false;
  // A null argument takes a reference to the current configuration. FcConfigDestroy below gives
  // back that reference.
  FcConfig* config = FcConfigReference(nullptr);
  const auto stand_in = matched_family(config, std::string(family).c_str());
  if (config) FcConfigDestroy(config);
  // The face fontconfig shows for any unknown name leaves the name to the
  // classification by kind.
  if (!stand_in || *stand_in == default_sans || *stand_in == family) return false;
  if (!has(*stand_in) && !load_system_family(*stand_in)) return false;
  families[std::string(family)] = families.find(*stand_in)->second;
  return true;
}

// Looks for font names in the document's default, its file styles and the runs of body, header and
// footer. The result says whether a family was added.
bool take_document_families(FontSet& set, const vantrel_doc::Document& doc) {
  if (set.system_files.empty()) return false;
  bool added = false;
  std::set<std::string_view> seen;
  auto take = [&](std::string_view name) {
    // The old value of added stands last, so an earlier success does not keep the loads from being
    // tried. seen stops a name that could not be loaded from being looked up again for every run
    // that uses it. Its views point into the document's strings, which stay unchanged during the
    // call.
    if (!name.empty() && !set.has(name) && seen.insert(name).second) added = set.load_system_family(name) || set.load_stand_in(name) || added;
  };
  take(doc.font);
  if (doc.file_styles)
    for (const auto& style : doc.file_styles->styles)
      if (style.font) take(*style.font);
  for (const vantrel_doc::ParagraphList* story : {&doc.body, &doc.header, &doc.footer})
    for (const auto& p : *story)
      for (const auto& run : p.runs)
        if (run.format.font) take(*run.format.font);
  return added;
}

// Starts from a copy of the base definitions and replaces the proportional list. Each list is in
// order of preference, with the shared fallback fonts at the end.
gui::FontDefinitions register_fonts(const FontSet& set, const gui::FontDefinitions& base) {
  gui::FontDefinitions defs = base;
  auto add = [&](const std::string& name, const FontBytes& bytes, int weight, bool italic) {
    gui::FontData d;
    d.bytes = bytes;
    d.weight = weight;
    d.italic = italic;
    defs.font_data[name] = d;
  };
  std::vector<std::string> fallback;
  if (set.inter_regular) {
    add("Inter", set.inter_regular, 400, false);
    fallback.push_back("Inter");
  }
  if (set.inter_semibold) add("Inter-SemiBold", set.inter_semibold, 600, false);
  auto prop = base.families.find(gui::FontDefinitions::kProportional);
  if (prop != base.families.end())
    for (const auto& n : prop->second)
      if (n != "ui" && n != "Inter") fallback.push_back(n);
  // Fonts for bold interface text: Segoe UI if there is one, then Inter SemiBold, then the
  // fallback fonts.
  std::vector<std::string> bold_list;
  if (set.inter_semibold) bold_list.push_back("Inter-SemiBold");
  std::vector<std::string> proportional;
  if (set.segoe_ui) {
    add("ui", set.segoe_ui, 400, false);
    // The same file is registered a second time with weight 600, as only the regular Segoe UI face
    // is kept for the interface.
    add("ui-semibold", set.segoe_ui, 600, false);
    proportional.push_back("ui");
    bold_list.insert(bold_list.begin(), "ui-semibold");
  }
  proportional.insert(proportional.end(), fallback.begin(), fallback.end());
  bold_list.insert(bold_list.end(), fallback.begin(), fallback.end());
  defs.families[std::string(gui::FontDefinitions::kProportional)] = proportional;
  defs.families["ui-bold"] = bold_list;

  for (const auto& [family, faces] : set.families) {
    for (int s = 0; s < 4; ++s) {
      // A missing slot reuses the font of the face it falls back to.
      const FontBytes* bytes = face_with_fallback(faces, s);
      // Works out from the address which slot the bytes came from. For Source Sans 3 bold italic
      // that is slot 1, so the list "Source Sans 3#3" starts with the font "Source Sans 3#1".
      int used = bytes == &faces[std::size_t(s)] ? s : bytes == &faces[std::size_t(s & 1)] ? (s & 1) : 0;
      std::string font = family + "#" + std::to_string(used);
      // Only a slot with its own face registers a font; the others refer to one registered by a
      // lower slot earlier in this loop.
      if (used == s) add(font, *bytes, (s & 1) ? 700 : 400, (s & 2) != 0);
      std::vector<std::string> list{font};
      list.insert(list.end(), fallback.begin(), fallback.end());
      defs.families[family + "#" + std::to_string(s)] = std::move(list);
    }
  }
  return defs;
}

// Returns a held family unchanged and otherwise picks one by words in the name. The first group
// that fits wins, so the order counts: a name with both "mono" and "serif" is taken as monospaced.
// Lato becomes Calibri if held, else Aptos, else Source Sans 3.
std::string classify_family(const FontSet& set, std::string_view name) {
  if (set.has(name)) return std::string(name);
  std::string lower = lower_ascii(name);
  auto first_of = [&](std::initializer_list<const char*> names) -> std::string {
    for (const char* n : names)
      if (set.has(n)) return n;
    return "Source Sans 3";
  };
  if (contains_any(lower, {"mono", "consol", "courier", "menlo", "code"}))
    return first_of({"Consolas", "Courier New", "JetBrains Mono"});
  if (contains_any(lower, {"cambria"})) return first_of({"Cambria", "Times New Roman", "Source Serif 4"});
  if (contains_any(lower, {"times", "georgia", "garamond", "palatino", "antiqua", "serif",
                           "baskerville", "minion"}))
    return first_of({"Times New Roman", "Source Serif 4"});
  if (contains_any(lower, {"calibri", "aptos", "segoe", "open sans", "lato", "roboto", "carlito", "source sans"}))
    return first_of({"Calibri", "Aptos"});
  // No group fitted, so the system's own sans-serif comes before Arial.
  if (!set.default_sans.empty() && set.has(set.default_sans)) return set.default_sans;
  return first_of({"Arial"});
}

ResolvedFont resolve_font(const FontSet& set, std::string_view name, bool bold, bool italic) {
  int slot = (italic ? 2 : 0) + (bold ? 1 : 0);
  std::string family = classify_family(set, name);
  ResolvedFont out;
  auto it = set.families.find(family);
  // True when the wanted slot has no italic face of its own, since the fallback face is then
  // upright. For Source Sans 3 bold italic the bold face is used and has to be slanted. A missing
  // bold is not reported.
  out.synthesize_italic = italic && (it == set.families.end() || !it->second[std::size_t(slot)]);
  out.family = family + "#" + std::to_string(slot);
  return out;
}

}  // namespace vantrel_layout
