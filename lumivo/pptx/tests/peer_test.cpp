// Checks against programs no one here wrote: every file of the shared corpus
// opens or is refused with its message, never crashes; LibreOffice shows as
// many pages as we have visible slides; decks written by pptxgenjs and their
// LibreOffice re-saves open with their slides, size, sections, notes and the
// words LibreOffice draws on each slide.
//
// A test whose peer program is missing skips and says which one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "lumivo/model/file/native.hpp"
#include "lumivo/pptx/read/color.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/read/package.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "lumivo/pptx/tests/pptx_fixture.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/tests/libreoffice_pdfs.hpp"

namespace {

namespace fs = std::filesystem;
using lumivo_pptx::import_pptx;
using lumivo_pptx::PptxImportError;

const fs::path kTests = fs::path(QUENLOFT_TEST_DATA).parent_path();  // lumivo/pptx/tests
const fs::path kRepo = kTests.parent_path().parent_path().parent_path();
// Beside the repository, or beside the folder of work trees it is checked out in.
const fs::path kCorpus = fs::exists(kRepo.parent_path() / "shared" / "corpus" / "poi") ||
                                 !fs::exists(kRepo.parent_path().parent_path() / "shared" / "corpus" / "poi")
                             ? kRepo.parent_path() / "shared" / "corpus" / "poi"
                             : kRepo.parent_path().parent_path() / "shared" / "corpus" / "poi";

bool runs(const std::vector<std::string>& argv, int seconds = 60) {
  auto r = platform::run_program(argv, {.time_limit = std::chrono::seconds(seconds)});
  return r && r->exit_code == 0;
}

#define REQUIRE_TOOL(cond, what) \
  if (!(cond)) GTEST_SKIP() << what << " is not installed; this check needs it"

bool have_soffice() { return runs({"soffice", "--version"}); }
bool have_pdf_tools() { return runs({"pdfinfo", "-v"}) && runs({"pdftotext", "-v"}); }
std::string node_path() {
  auto r = platform::run_program({"npm", "root", "-g"}, {.time_limit = std::chrono::seconds(30)});
  if (!r || r->exit_code != 0) return {};
  std::string p = r->out;
  while (!p.empty() && (p.back() == '\n' || p.back() == '\r')) p.pop_back();
  return fs::exists(fs::path(p) / "pptxgenjs") ? p : std::string();
}

// A private folder removed with everything in it at the end of the test.
struct TempDir : platform::TempFolder {
  TempDir() : platform::TempFolder(std::move(*platform::make_temp_folder("lumivo-pptx-"))) {}
};

std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> soffice_args(const TempDir& dir) {
  // A profile of its own, so parallel tests and other users do not meet.
  return {"soffice", "-env:UserInstallation=file://" + (dir.path() / "profile").string(), "--headless"};
}

std::vector<fs::path> corpus_files(std::string_view folder, std::string_view ext) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kCorpus / folder, ec))
    if (e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

size_t visible_slides(const lumivo_model::Deck& d) {
  return static_cast<size_t>(std::count_if(d.slides.begin(), d.slides.end(), [](const auto& s) { return !s.hidden; }));
}

TEST(PptxCorpus, EveryFileOpensOrIsRefusedWithItsMessage) {
  auto files = corpus_files("pptx", ".pptx");
  if (files.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  size_t opened = 0;
  for (const auto& f : files) {
    auto r = import_pptx(read_bytes(f));
    if (r) {
      ++opened;
      EXPECT_FALSE(r->deck.layouts.empty()) << f;
      for (const auto& s : r->deck.slides) EXPECT_GT(s.id, 0u) << f;
      // The imported deck is one the native format keeps.
      auto saved = lumivo_model::save_native(r->deck);
      ASSERT_TRUE(saved) << f;
      EXPECT_TRUE(lumivo_model::load_native(*saved)) << f;
    } else {
      EXPECT_FALSE(r.error().text().empty()) << f;
    }
  }
  EXPECT_GT(opened, files.size() / 2);
}

// What a package itself says, from its XML rather than through the import:
// the language and field of every text run of its slides, the languages its
// list styles give text that names none, the table styles its tables name
// and its tableStyles part defines, each slide's background picture's
// transparency and stretch rectangle ("" for a slide without one), the
// gradient fills of the backgrounds, shapes and table cells each slide shows
// from its own part, its layout and its master's decorations, or through a
// style reference to its theme, and the fill of each shape a slide shows
// (by name) as its theme's style matrix or its own properties give it.
struct FileFacts {
  std::set<std::string> default_langs;
  // Per slide: "text<TAB>language<TAB>field" of each run with text; the
  // language is "" where the run names none, the field "" for plain text
  // and slide numbers.
  std::vector<std::multiset<std::string>> runs;
  std::set<std::string> defined_styles;
  std::vector<std::string> backgrounds;
  std::vector<std::set<std::string>> gradients;
  // Per slide: shape name -> fill, for the shapes filled through a style
  // reference (`style_fills`) and for every shape with a fill of its own
  // (`own_fills`).
  std::vector<std::map<std::string, std::set<std::string>>> style_fills, own_fills;
};

using lumivo_pptx::XmlElement;
// What the scheme colours of a part stand for: the colour map (bg1, tx1,
// bg2, tx2 to slot names) and the theme's colours by slot name, as
// hexadecimal RGB.
struct Scheme {
  std::map<std::string, std::string, std::less<>> map, colors;
};

Scheme theme_scheme(XmlElement theme) {
  Scheme s;
  for (XmlElement slot : children(child_path(theme, {"themeElements", "clrScheme"})))
    for (XmlElement c : children(slot))
      if (auto v = c.name() == "sysClr" ? attribute(c, "lastClr") : attribute(c, "val"))
        s.colors[std::string(slot.name())] = std::string(*v);
  return s;
}

// The colour map of a master (or the override of a layout or slide) applied.
Scheme with_color_map(Scheme scheme, XmlElement e) {
  if (!e) return scheme;
  for (const char* key : {"bg1", "tx1", "bg2", "tx2"})
    if (auto v = attribute(e, key)) scheme.map[key] = std::string(*v);
  return scheme;
}

// An element with its attributes and children as one line of text. A
// scheme colour (and a placeholder colour: the style reference's colour
// `ph`) is written as the RGB its theme gives it, like an RGB colour, so
// that a gradient reads the same under another colour map or theme.
void element_text(XmlElement e, const Scheme& scheme, XmlElement ph, std::string& out) {
  const bool placeholder = e.name() == "schemeClr" && attribute(e, "val") == std::optional<std::string_view>("phClr");
  const XmlElement named = placeholder && ph ? ph : e;
  std::string_view val = attribute(named, "val").value_or("");
  if (named.name() == "schemeClr" || named.name() == "srgbClr") {
    out += "color[=";
    if (named.name() == "schemeClr") {
      if (auto m = scheme.map.find(val); m != scheme.map.end()) val = m->second;
      auto c = scheme.colors.find(val);
      out += c != scheme.colors.end() ? std::string_view(c->second) : val;
    } else {
      out += val;
    }
  } else {
    out += e.name();
    out += '[';
    for (size_t i = 0; i < e.attribute_count(); ++i) {
      if (e.attribute_name(i).starts_with("xmlns")) continue;
      out += ' ';
      out += e.attribute_name(i);
      out += '=';
      out += e.attribute_value(i);
    }
  }
  for (XmlElement c : children(e)) {
    out += ' ';
    element_text(c, scheme, ph, out);
  }
  out += ']';
}

// The colour context of a part: its theme's colours under its colour map,
// scheme colours read as RGB.
lumivo_pptx::ColorContext color_context(const Scheme& scheme) {
  std::array<std::array<uint8_t, 3>, lumivo_model::kSlotCount> palette{};
  static constexpr std::string_view kSlots[] = {"dk1",     "lt1",     "dk2",     "lt2",   "accent1",  "accent2",
                                                "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};
  for (size_t i = 0; i < std::size(kSlots); ++i)
    if (auto c = scheme.colors.find(kSlots[i]); c != scheme.colors.end() && c->second.size() == 6)
      for (size_t k = 0; k < 3; ++k) palette[i][k] = uint8_t(std::stoul(c->second.substr(2 * k, 2), nullptr, 16));
  auto ctx = lumivo_pptx::ColorContext::standard(palette);
  ctx.keep_theme = 0;
  const auto slot = [](std::string_view name) {
    for (size_t i = 0; i < std::size(kSlots); ++i)
      if (kSlots[i] == name) return lumivo_model::Slot(i);
    return lumivo_model::Slot::Dk1;
  };
  const char* keys[] = {"bg1", "tx1", "bg2", "tx2"};
  for (size_t i = 0; i < 4; ++i)
    if (auto m = scheme.map.find(keys[i]); m != scheme.map.end()) ctx.map[i] = slot(m->second);
  return ctx;
}

// A fill element as it shows: "none", "solid RRGGBBAA" (a pattern by its
// foreground, as the model keeps it), "picture", or a gradient's element
// text (scheme colours as RGB). `ref` is the style reference whose colour a
// placeholder colour (phClr) stands for.
std::string fill_text(XmlElement fill, const Scheme& scheme, XmlElement ref) {
  const std::string_view n = fill.name();
  if (n == "noFill") return "none";
  if (n == "blipFill") return "picture";
  if (n == "gradFill") {
    std::string text;
    element_text(fill, scheme, ref.first_child(), text);
    return text;
  }
  const auto ctx = color_context(scheme);
  const auto placeholder = ref ? lumivo_pptx::read_drawingml_color(ref, ctx) : std::optional<lumivo_model::Color>();
  const auto c = lumivo_pptx::read_drawingml_color(n == "pattFill" ? child(fill, "fgClr") : fill, ctx, placeholder);
  if (!c) return std::string(n) + " without a colour";
  const auto rgba = c->resolve(lumivo_model::Theme{});
  char text[32];
  std::snprintf(text, sizeof text, "solid %02X%02X%02X%02X", rgba.r, rgba.g, rgba.b, rgba.a);
  return text;
}

// The theme's fill style `idx` of a fillRef (1, 2, ...) or bgRef (1001, ...).
XmlElement theme_fill_style(XmlElement theme, double idx) {
  XmlElement list = child_path(theme, {"themeElements", "fmtScheme", idx >= 1001 ? "bgFillStyleLst" : "fillStyleLst"});
  double n = idx >= 1001 ? idx - 1001 : idx - 1;
  for (XmlElement f : children(list))
    if (n-- == 0) return f;
  return {};
}

// The gradients a slide, layout or master part gives (a master only those of
// its decorations and, when `background`, of its background).
void part_gradients(XmlElement root, XmlElement theme, const Scheme& scheme, bool decorations_only, bool background,
                    std::set<std::string>& out) {
  const auto add = [&](XmlElement fill, XmlElement ph) {
    // A gradient without stops draws nothing and is read as no fill.
    if (fill.name() != "gradFill" || !child(child(fill, "gsLst"), "gs")) return;
    std::string text;
    element_text(fill, scheme, ph, text);
    out.insert(text);
  };
  const auto first_fill = [](XmlElement props) {
    for (XmlElement c : children(props))
      for (std::string_view n : {"noFill", "solidFill", "gradFill", "blipFill", "pattFill", "grpFill"})
        if (c.name() == n) return c;
    return XmlElement();
  };
  if (background) {
    XmlElement bg = child_path(root, {"cSld", "bg"});
    if (XmlElement pr = child(bg, "bgPr")) add(first_fill(pr), {});
    if (XmlElement ref = child(bg, "bgRef"))
      if (auto idx = attribute_number(ref, "idx")) add(theme_fill_style(theme, *idx), ref.first_child());
  }
  std::vector<XmlElement> shapes, cells;
  descendants_named(child(root, "cSld"), "sp", shapes);
  for (XmlElement sp : shapes) {
    if (decorations_only && child_path(sp, {"nvSpPr", "nvPr", "ph"})) continue;
    XmlElement own = first_fill(child(sp, "spPr"));
    add(own, {});
    if (XmlElement ref = child_path(sp, {"style", "fillRef"}); ref && !own)
      if (auto idx = attribute_number(ref, "idx")) add(theme_fill_style(theme, *idx), ref.first_child());
  }
  descendants_named(child(root, "cSld"), "tcPr", cells);
  for (XmlElement tc : cells) add(first_fill(tc), {});
}

// The fill a shape's own properties give, or none.
XmlElement own_fill(XmlElement sp) {
  for (XmlElement c : children(child(sp, "spPr")))
    for (std::string_view n : {"noFill", "solidFill", "gradFill", "blipFill", "pattFill", "grpFill"})
      if (c.name() == n) return c;
  return {};
}

// A placeholder's type as its key: "title" for both title kinds, "body" for
// none.
std::string placeholder_key(XmlElement sp) {
  XmlElement ph = child_path(sp, {"nvSpPr", "nvPr", "ph"});
  if (!ph) return {};
  std::string type(attribute(ph, "type").value_or("body"));
  if (type == "ctrTitle") type = "title";
  return type + "|" + std::string(attribute(ph, "idx").value_or(""));
}

void add_runs(XmlElement root, std::multiset<std::string>& out) {
  std::vector<XmlElement> runs;
  descendants_named(root, "r", runs);
  descendants_named(root, "fld", runs);
  for (XmlElement r : runs) {
    const std::string_view text = child(r, "t").text();
    if (text.empty()) continue;
    std::string field(r.name() == "fld" ? attribute(r, "type").value_or("") : "");
    if (field == "slidenum") field.clear();
    out.insert(std::string(text) + "\t" + std::string(attribute(child(r, "rPr"), "lang").value_or("")) + "\t" + field);
  }
}

// The fills the shapes of a slide, layout or master part show: through a
// style reference (a placeholder of a slide also through its layout's), and
// of their own. A master only gives its decorations.
void part_fills(XmlElement root, XmlElement theme, const Scheme& scheme, bool decorations_only,
                const std::map<std::string, XmlElement>& layout_styles, std::map<std::string, std::set<std::string>>& styled,
                std::map<std::string, std::set<std::string>>& own) {
  std::vector<XmlElement> shapes;
  descendants_named(child(root, "cSld"), "sp", shapes);
  for (XmlElement sp : shapes) {
    const std::string key = placeholder_key(sp);
    if (decorations_only && !key.empty()) continue;
    const std::string name(attribute(child_path(sp, {"nvSpPr", "cNvPr"}), "name").value_or(""));
    if (XmlElement f = own_fill(sp)) {
      own[name].insert(fill_text(f, scheme, {}));
      continue;
    }
    XmlElement ref = child_path(sp, {"style", "fillRef"});
    if (!ref && !child(sp, "style") && !key.empty())
      if (auto it = layout_styles.find(key); it != layout_styles.end()) ref = it->second;
    if (!ref) continue;
    const double idx = attribute_number(ref, "idx").value_or(0);
    XmlElement entry = idx >= 1 ? theme_fill_style(theme, idx) : XmlElement();
    if (idx < 1) styled[name].insert("none");
    else if (entry) styled[name].insert(fill_text(entry, scheme, ref));
    else if (ref.first_child()) styled[name].insert(fill_text(ref, scheme, {}));
  }
}

// The style references of a layout's placeholders that have no fill of their
// own, by placeholder key.
std::map<std::string, XmlElement> placeholder_styles(XmlElement root) {
  std::map<std::string, XmlElement> out;
  std::vector<XmlElement> shapes;
  descendants_named(child(root, "cSld"), "sp", shapes);
  for (XmlElement sp : shapes)
    if (const std::string key = placeholder_key(sp); !key.empty() && !own_fill(sp))
      if (XmlElement ref = child_path(sp, {"style", "fillRef"})) out.emplace(key, ref);
  return out;
}

FileFacts file_facts(const std::vector<uint8_t>& bytes) {
  FileFacts out;
  auto pkg = lumivo_pptx::open_package(bytes);
  if (!pkg) return out;
  auto main = lumivo_pptx::find_presentation_part(*pkg);
  if (!main) return out;
  auto pres = lumivo_pptx::read_xml_part(*pkg, *main);
  if (!pres) return out;
  const auto rels = lumivo_pptx::read_rels(*pkg, *main);
  // What the list styles give text without a language of its own.
  for (const auto& [name, part] : pkg->parts) {
    if (!name.ends_with(".xml") || !(name == *main || name.find("slideMaster") != std::string::npos ||
                                     name.find("slideLayout") != std::string::npos))
      continue;
    if (auto tree = lumivo_pptx::read_xml_part(*pkg, name)) {
      std::vector<XmlElement> defaults;
      descendants_named(tree->root(), "defRPr", defaults);
      for (XmlElement d : defaults)
        if (auto lang = attribute(d, "lang")) out.default_langs.insert(std::string(*lang));
    }
  }
  std::set<std::string> defined, used;
  if (auto ts = lumivo_pptx::rel_target_by_type(rels, "tableStyles"))
    if (auto t = lumivo_pptx::read_xml_part(*pkg, *ts))
      for (XmlElement st : children(t->root()))
        if (auto id = attribute(st, "styleId"); st.name() == "tblStyle" && id) defined.insert(std::string(*id));
  for (XmlElement id : children(child(pres->root(), "sldIdLst"))) {
    auto target = id.name() == "sldId" ? lumivo_pptx::rel_target_of(id, rels) : std::nullopt;
    if (!target) continue;
    auto slide = lumivo_pptx::read_xml_part(*pkg, *target);
    std::string background;
    std::multiset<std::string> runs;
    if (slide) {
      add_runs(slide->root(), runs);
      std::vector<XmlElement> ids;
      descendants_named(slide->root(), "tableStyleId", ids);
      for (XmlElement e : ids) used.insert(std::string(platform::trim_white_space(e.text())));
      if (XmlElement fill = child_path(slide->root(), {"cSld", "bg", "bgPr", "blipFill"})) {
        background = std::string(attribute(child_path(fill, {"blip", "alphaModFix"}), "amt").value_or("100000"));
        for (std::string_view side : {"l", "t", "r", "b"})
          background += "," + std::string(attribute(child_path(fill, {"stretch", "fillRect"}), side).value_or("0"));
      }
    }
    out.runs.push_back(std::move(runs));
    out.backgrounds.push_back(background);
    std::set<std::string> gradients;
    std::map<std::string, std::set<std::string>> styled, own;
    if (slide) {
      const auto layout_part = lumivo_pptx::rel_target_by_type(lumivo_pptx::read_rels(*pkg, *target), "slideLayout");
      const auto layout = layout_part ? lumivo_pptx::read_xml_part(*pkg, *layout_part) : std::nullopt;
      const auto master_part = layout_part ? lumivo_pptx::rel_target_by_type(
                                                 lumivo_pptx::read_rels(*pkg, *layout_part), "slideMaster")
                                           : std::nullopt;
      const auto master = master_part ? lumivo_pptx::read_xml_part(*pkg, *master_part) : std::nullopt;
      const auto theme_part =
          master_part ? lumivo_pptx::rel_target_by_type(lumivo_pptx::read_rels(*pkg, *master_part), "theme")
                      : std::nullopt;
      const auto theme = theme_part ? lumivo_pptx::read_xml_part(*pkg, *theme_part) : std::nullopt;
      const XmlElement theme_root = theme ? theme->root() : XmlElement();
      const Scheme map = with_color_map(theme_scheme(theme_root), master ? child(master->root(), "clrMap") : XmlElement());
      const Scheme layout_map =
          with_color_map(map, layout ? child_path(layout->root(), {"clrMapOvr", "overrideClrMapping"}) : XmlElement());
      const Scheme slide_map = with_color_map(layout_map, child_path(slide->root(), {"clrMapOvr", "overrideClrMapping"}));
      part_gradients(slide->root(), theme_root, slide_map, false, true, gradients);
      const bool layout_background = layout && child_path(layout->root(), {"cSld", "bg"});
      if (layout) part_gradients(layout->root(), theme_root, layout_map, false, true, gradients);
      if (master) part_gradients(master->root(), theme_root, map, true, !layout_background, gradients);
      const auto inherited = layout ? placeholder_styles(layout->root()) : std::map<std::string, XmlElement>();
      part_fills(slide->root(), theme_root, slide_map, false, inherited, styled, own);
      if (layout) part_fills(layout->root(), theme_root, layout_map, true, {}, styled, own);
      if (master && (!layout || attribute(layout->root(), "showMasterSp") != std::optional<std::string_view>("0")))
        part_fills(master->root(), theme_root, map, true, {}, styled, own);
    }
    out.gradients.push_back(std::move(gradients));
    out.style_fills.push_back(std::move(styled));
    out.own_fills.push_back(std::move(own));
  }
  for (const auto& id : used)
    if (defined.contains(id)) out.defined_styles.insert(id);
  return out;
}

// Two fill texts that show the same: solid colours a step of rounding apart
// are the same colour.
bool same_fill(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (!a.starts_with("solid ") || !b.starts_with("solid ") || a.size() != 14 || b.size() != 14) return false;
  for (size_t i = 6; i < 14; i += 2) {
    const int x = std::stoi(std::string(a.substr(i, 2)), nullptr, 16), y = std::stoi(std::string(b.substr(i, 2)), nullptr, 16);
    if (std::abs(x - y) > 2) return false;
  }
  return true;
}

// A deck saved without an edit reads back as the deck that was opened
// (tests/tools/deck_round_trip.py says what a save may change unseen), and
// the saved package still says what the opened one said of each text run's
// language and field, the fills of its shapes filled through style
// references, its own table styles, its gradients and its background
// pictures.
TEST(PptxCorpus, SavingWithoutAnEditKeepsWhatWasRead) {
  auto files = corpus_files("pptx", ".pptx");
  if (files.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  REQUIRE_TOOL(fs::exists("/usr/bin/python3"), "/usr/bin/python3");
  const fs::path dir = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx" / "round_trip";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream pairs(dir / "pairs.tsv");
  size_t saved = 0;
  // The corpus, and a deck built here with what the corpus has too little of
  // (runs without a language, fields, shapes filled by style references).
  std::vector<std::pair<fs::path, std::vector<uint8_t>>> decks;
  for (const auto& f : files) decks.emplace_back(f, read_bytes(f));
  decks.emplace_back("built-kept-as-read.pptx", pptx_test::kept_as_read_deck());
  for (const auto& [f, original] : decks) {
    auto opened = import_pptx(original);
    if (!opened) continue;
    auto bytes = lumivo_pptx::export_pptx(opened->deck);
    ASSERT_TRUE(bytes) << f << ": " << bytes.error().detail;
    auto again = import_pptx(*bytes);
    ASSERT_TRUE(again) << f << ": " << again.error().text();
    // Every picture keeps its bytes.
    for (const auto& name : opened->deck.referenced_media()) {
      auto was = opened->deck.media.find(name), is = again->deck.media.find(name);
      if (was == opened->deck.media.end()) continue;
      EXPECT_TRUE(is != again->deck.media.end() && *is->second == *was->second) << f.filename() << ": " << name;
    }
    const FileFacts was = file_facts(original), is = file_facts(*bytes);
    // Every run keeps its language (one that named none keeps none, or
    // takes the default the file's list styles give) and its field.
    if (is.runs.size() == was.runs.size())
      for (size_t i = 0; i < was.runs.size(); ++i) {
        std::map<std::string, std::multiset<std::string>> by_text;
        for (const auto& r : is.runs[i]) by_text[r.substr(0, r.find('\t'))].insert(r.substr(r.find('\t') + 1));
        for (const auto& r : was.runs[i]) {
          const std::string text = r.substr(0, r.find('\t')), rest = r.substr(r.find('\t') + 1);
          auto it = by_text.find(text);
          if (it == by_text.end()) continue;  // text that went with content the lost list names
          auto same = it->second.find(rest);
          if (same == it->second.end() && rest.starts_with('\t'))
            for (const auto& lang : was.default_langs)
              if ((same = it->second.find(lang + rest)) != it->second.end()) break;
          EXPECT_TRUE(same != it->second.end())
              << f.filename() << ": slide " << i + 1 << ": \"" << text << "\" was " << rest << ", saved as "
              << (it->second.empty() ? std::string("nothing") : *it->second.begin());
          if (same != it->second.end()) it->second.erase(same);
        }
      }
    // Shapes filled through their theme's style matrix show that fill.
    if (is.own_fills.size() == was.style_fills.size())
      for (size_t i = 0; i < was.style_fills.size(); ++i)
        for (const auto& [name, fills] : was.style_fills[i]) {
          auto saved_fills = is.own_fills[i].find(name);
          if (saved_fills == is.own_fills[i].end()) continue;  // a shape the lost list names
          for (const auto& fill : fills)
            EXPECT_TRUE(std::ranges::any_of(saved_fills->second, [&](const auto& g) { return same_fill(g, fill); }))
                << f.filename() << ": slide " << i + 1 << ": " << name << " was filled " << fill << ", saved with "
                << fmt::format("{}", fmt::join(saved_fills->second, " or "));
        }
    EXPECT_EQ(is.defined_styles, was.defined_styles) << f.filename();
    if (was.backgrounds.size() == opened->deck.slides.size() && is.backgrounds.size() == was.backgrounds.size())
      for (size_t i = 0; i < was.backgrounds.size(); ++i) {
        const auto& bg = opened->deck.slides[i].background;
        if (bg && std::holds_alternative<lumivo_model::Fill::Picture>(bg->v) && !was.backgrounds[i].empty()) {
          EXPECT_EQ(is.backgrounds[i], was.backgrounds[i]) << f.filename() << ": slide " << i + 1;
        }
      }
    // Every gradient keeps its stops, colours with their modifiers, angle
    // or path, and the rest the file said of it.
    if (is.gradients.size() == was.gradients.size()) {
      for (size_t i = 0; i < was.gradients.size(); ++i)
        for (const auto& g : was.gradients[i])
          EXPECT_TRUE(is.gradients[i].contains(g)) << f.filename() << ": slide " << i + 1 << " lost " << g;
    }
    const fs::path before = dir / (f.stem().string() + "-opened.json"), after = dir / (f.stem().string() + "-saved.json");
    std::ofstream(before) << lumivo_model::write_deck_document(opened->deck);
    std::ofstream(after) << lumivo_model::write_deck_document(again->deck);
    pairs << f.filename().string() << '\t' << before.string() << '\t' << after.string() << '\n';
    ++saved;
  }
  pairs.close();
  EXPECT_GT(saved, decks.size() / 2);
  auto run = platform::run_program(
      {"/usr/bin/python3", QUENLOFT_SOURCE_DIR "/lumivo/pptx/tests/tools/deck_round_trip.py", (dir / "pairs.tsv").string()},
      {.time_limit = std::chrono::minutes(5)});
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->exit_code, 0) << run->out << run->err;
}

TEST(PptxCorpus, OldFormatFilesGetTheOldFormatMessage) {
  auto files = corpus_files("old", ".ppt");
  if (files.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  for (const auto& f : files) {
    auto r = import_pptx(read_bytes(f));
    ASSERT_FALSE(r) << f;
    EXPECT_EQ(r.error().kind, PptxImportError::Kind::EncryptedOrLegacy) << f;
  }
}

TEST(PptxCorpus, VisibleSlidesMatchLibreOfficePages) {
  auto files = corpus_files("pptx", ".pptx");
  if (files.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  REQUIRE_TOOL(have_soffice(), "LibreOffice (libreoffice-impress-nogui)");
  REQUIRE_TOOL(have_pdf_tools(), "poppler-utils");
  // The PDFs the export's corpus comparison keeps, with its fonts: the
  // number of pages does not depend on them.
  platform::testing::LibreOfficePdfs references(fs::path(QUENLOFT_BINARY_DIR) / "libreoffice-pdfs" / "pptx",
                                                kRepo / "lumivo" / "pdf" / "tests" / "data" / "fonts.conf");
  const auto pdfs = references.convert(files);
  size_t compared = 0;
  for (size_t n = 0; n < files.size(); ++n) {
    const fs::path& f = files[n];
    if (!pdfs[n]) continue;  // LibreOffice could not convert it either
    const fs::path& pdf = *pdfs[n];
    auto info = platform::run_program({"pdfinfo", pdf.string()}, {.time_limit = std::chrono::seconds(60)});
    if (!info || info->exit_code != 0) continue;
    size_t pages = 0;
    std::istringstream in(info->out);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("Pages:")) pages = std::stoul(line.substr(6));
    auto r = import_pptx(read_bytes(f));
    if (!r) continue;
    // LibreOffice writes one empty page for a deck without slides.
    if (visible_slides(r->deck) == 0 && pages == 1) continue;
    EXPECT_EQ(visible_slides(r->deck), pages) << f;
    ++compared;
  }
  EXPECT_GT(compared, files.size() / 2);
}

// ---------------------------------------------------------------------------
// pptxgenjs decks and their LibreOffice re-saves
// ---------------------------------------------------------------------------

std::string clean_word(std::string w) {
  auto keep = [](unsigned char c) { return std::isalnum(c) || c >= 0x80; };
  while (!w.empty() && !keep(static_cast<unsigned char>(w.back()))) w.pop_back();
  size_t i = 0;
  while (i < w.size() && !keep(static_cast<unsigned char>(w[i]))) ++i;
  return w.substr(i);
}

std::multiset<std::string> word_set(std::string_view text) {
  std::multiset<std::string> out;
  std::string t(text);
  for (char& c : t)
    if (c == '\n' || c == '\t') c = ' ';
  // The line separator of a line break.
  for (size_t i; (i = t.find("\u2028")) != std::string::npos;) t.replace(i, 3, " ");
  std::istringstream in(t);
  for (std::string w; in >> w;)
    if (auto c = clean_word(w); !c.empty()) out.insert(c);
  return out;
}

void shape_words(const std::vector<lumivo_model::Shape>& shapes, std::multiset<std::string>& out,
                 std::set<std::string>& extra) {
  for (const auto& s : shapes) {
    if (s.placeholder && (s.placeholder->kind == lumivo_model::PhKind::Number ||
                          s.placeholder->kind == lumivo_model::PhKind::Date ||
                          s.placeholder->kind == lumivo_model::PhKind::Footer))
      continue;
    if (s.text)
      for (auto& w : word_set(s.text->plain_text())) out.insert(w);
    if (auto* t = std::get_if<lumivo_model::Table>(&s.kind.v))
      for (const auto& r : t->rows)
        for (const auto& c : r.cells)
          for (auto& w : word_set(c.text.plain_text())) out.insert(w);
    if (auto* c = std::get_if<lumivo_model::Chart>(&s.kind.v)) {
      for (const auto& cat : c->categories) extra.insert(clean_word(cat));
      for (const auto& se : c->series)
        for (auto& w : word_set(se.name)) extra.insert(w);
      if (c->title)
        for (auto& w : word_set(*c->title)) extra.insert(w);
    }
    if (auto* kids = s.children()) shape_words(*kids, out, extra);
  }
}

// Every word we hold for the slide is drawn by LibreOffice, and every word of
// letters LibreOffice draws is one we hold (chart labels count as ours).
void expect_slide_words(const lumivo_model::Deck& d, size_t index, const fs::path& pdf) {
  auto r = platform::run_program({"pdftotext", "-f", std::to_string(index + 1), "-l", std::to_string(index + 1),
                                  "-enc", "UTF-8", pdf.string(), "-"},
                                 {.time_limit = std::chrono::seconds(60)});
  ASSERT_TRUE(r && r->exit_code == 0);
  auto theirs = word_set(r->out);
  std::multiset<std::string> ours;
  std::set<std::string> extra;
  const auto& slide = d.slides[index];
  shape_words(slide.shapes, ours, extra);
  for (const auto& l : d.layouts)
    if (l.id == slide.layout) {
      std::vector<lumivo_model::Shape> decorations;
      for (const auto& s : l.shapes)
        if (!s.placeholder) decorations.push_back(s);
      shape_words(decorations, ours, extra);
    }
  for (const auto& w : ours)
    EXPECT_TRUE(theirs.count(w)) << "slide " << index + 1 << ": our word \"" << w << "\" not in " << r->out;
  for (const auto& w : theirs) {
    auto chars = platform::decode_utf8_lossy(w);
    bool letters = std::all_of(chars.begin(), chars.end(), [](char32_t c) { return platform::is_alphabetic(c); });
    if (!letters || w.size() < 2) continue;
    EXPECT_TRUE(ours.count(w) || extra.count(w)) << "slide " << index + 1 << ": LibreOffice draws \"" << w
                                                 << "\" that we do not hold";
  }
}

void expect_peer_deck(const lumivo_model::Deck& d, bool resaved) {
  ASSERT_EQ(d.slides.size(), 4u);
  EXPECT_NEAR(d.width, 720, 0.5);
  EXPECT_NEAR(d.height, 405, 0.5);
  EXPECT_EQ(d.props.author, "Peer Author");
  // LibreOffice 7.4 does not write sections back.
  if (!resaved) {
    ASSERT_EQ(d.sections.size(), 2u);
    EXPECT_EQ(d.sections[0].name, "Intro");
    EXPECT_EQ(d.sections[0].first, d.slides[0].id);
    EXPECT_EQ(d.sections[1].name, "Data");
    EXPECT_EQ(d.sections[1].first, d.slides[1].id);
  }
  EXPECT_EQ(d.slides[0].notes, "Speaker notes for slide one");
  EXPECT_EQ(d.slides[1].notes, "Table notes");
  EXPECT_EQ(d.slides[3].notes, "Shapes notes");
  std::set<std::string> layout_names;
  for (const auto& l : d.layouts) layout_names.insert(l.name);
  if (!resaved) { EXPECT_TRUE(layout_names.count("Peer Master")) << "layouts are named after pptxgenjs's masters"; }

  auto find_kind = [&](size_t slide, auto pred) {
    for (const auto& s : d.slides[slide].shapes)
      if (pred(s)) return true;
    return false;
  };
  // Hyperlink on the first slide.
  bool link = false;
  for (const auto& s : d.slides[0].shapes)
    if (s.text)
      for (const auto& p : s.text->paras)
        for (const auto& r : p.runs) link |= r.style.link == std::optional<std::string>("https://example.org/peer");
  EXPECT_TRUE(link);
  // Table with a vertical and a horizontal merge.
  bool merged = false;
  for (const auto& s : d.slides[1].shapes)
    if (auto* t = std::get_if<lumivo_model::Table>(&s.kind.v)) {
      ASSERT_EQ(t->rows.size(), 4u);
      ASSERT_EQ(t->cols.size(), 3u);
      EXPECT_EQ(t->rows[1].cells[0].row_span, 2);
      EXPECT_EQ(t->rows[2].cells[0].row_span, 0);
      EXPECT_EQ(t->rows[3].cells[0].col_span, 2);
      EXPECT_EQ(t->rows[3].cells[1].col_span, 0);
      merged = true;
    }
  EXPECT_TRUE(merged);
  // Charts: a column chart with two series and a pie.
  int charts = 0;
  for (const auto& s : d.slides[2].shapes)
    if (auto* c = std::get_if<lumivo_model::Chart>(&s.kind.v)) {
      ++charts;
      if (c->kind == lumivo_model::ChartKind::Column) {
        ASSERT_EQ(c->series.size(), 2u);
        EXPECT_EQ(c->categories, (std::vector<std::string>{"Jan", "Feb", "Mar"}));
        EXPECT_EQ(c->series[0].values, (std::vector<double>{5, 7, 9}));
      } else {
        EXPECT_EQ(c->kind, lumivo_model::ChartKind::Pie);
        ASSERT_EQ(c->series.size(), 1u);
        EXPECT_EQ(c->series[0].values, (std::vector<double>{50, 30, 20}));
      }
    }
  EXPECT_EQ(charts, 2);
  EXPECT_TRUE(find_kind(3, [](const auto& s) {
    auto* g = s.geom();
    return g && g->preset == "ellipse";
  }));
  EXPECT_TRUE(find_kind(3, [](const auto& s) { return std::holds_alternative<lumivo_model::Kind::Path>(s.kind.v); }) ||
              resaved);
  EXPECT_TRUE(find_kind(3, [&](const auto& s) {
    auto* p = std::get_if<lumivo_model::Kind::Picture>(&s.kind.v);
    return p && d.media.count(p->media);
  }));
}

void write_png(const fs::path& p) {
  // 2 x 2 red pixels.
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00,
      0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x40, 0x12, 0x00, 0x1F,
      0xF6, 0x03, 0xFD, 0x2C, 0xD1, 0xB9, 0x8D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
      0x82};
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
}

TEST(PptxPeer, PptxgenjsDeckAndItsLibreOfficeResaveOpenWithTheirContent) {
  std::string modules = node_path();
  REQUIRE_TOOL(!modules.empty(), "npm pptxgenjs");
  TempDir dir;
  write_png(dir.path() / "p.png");
  const fs::path made = dir.path() / "made" / "peer.pptx";
  auto gen = platform::run_program(
      {"node", (kTests / "tools" / "pptxgenjs_deck.js").string(), made.string(), (dir.path() / "p.png").string()},
      {.time_limit = std::chrono::seconds(120), .extra_env = {{"NODE_PATH", modules}}});
  ASSERT_TRUE(gen && gen->exit_code == 0) << (gen ? gen->err : gen.error().message);
  auto first = pptx_test::import_ok(read_bytes(made));
  expect_peer_deck(first.deck, false);

  REQUIRE_TOOL(have_soffice(), "LibreOffice (libreoffice-impress-nogui)");
  REQUIRE_TOOL(have_pdf_tools(), "poppler-utils");
  std::vector<std::string> argv = soffice_args(dir);
  argv.insert(argv.end(), {"--convert-to", "pptx", "--outdir", (dir.path() / "resaved").string(), made.string()});
  ASSERT_TRUE(runs(argv, 300));
  argv = soffice_args(dir);
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", (dir.path() / "pdf").string(), made.string()});
  ASSERT_TRUE(runs(argv, 300));
  argv = soffice_args(dir);
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", (dir.path() / "pdf2").string(),
                           (dir.path() / "resaved" / "peer.pptx").string()});
  ASSERT_TRUE(runs(argv, 300));
  auto second = pptx_test::import_ok(read_bytes(dir.path() / "resaved" / "peer.pptx"));
  expect_peer_deck(second.deck, true);
  for (size_t i = 0; i < first.deck.slides.size(); ++i) expect_slide_words(first.deck, i, dir.path() / "pdf" / "peer.pdf");
  for (size_t i = 0; i < second.deck.slides.size(); ++i)
    expect_slide_words(second.deck, i, dir.path() / "pdf2" / "peer.pdf");
}

}  // namespace

namespace {

// A table naming a built-in style by id that the file does not define: saved
// without an edit, LibreOffice shows it as Lumivo draws it, whether the
// style's reference stays to draw it (a style drawn here as named) or its
// fills are written out (a style drawn here in the default's place, which
// LibreOffice would draw with a light grey header under the white header
// text).
TEST(PptxPeer, TablesOfBuiltInStylesShowInLibreOfficeAsDrawnHere) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (libreoffice-impress-nogui)");
  REQUIRE_TOOL(runs({"pdftoppm", "-v"}), "poppler-utils");
  const std::string ids[] = {"{D7AC3CCA-C797-4891-BE02-D94E43425B78}",   // Medium Style 4, not known here
                             "{69012ECD-51FC-41F1-AA8D-1B2483CD663E}"};  // Light Style 2 - Accent 1
  auto d = pptx_test::basic_deck();
  const auto emu = [](int pt) { return std::to_string(pt * 12700); };
  for (const auto& id : ids) {
    std::string rows;
    for (int r = 0; r < 3; ++r) {
      rows += "<a:tr h=\"" + emu(40) + "\">";
      for (int c = 0; c < 2; ++c)
        rows += "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"de-DE\"/><a:t>Z" +
                std::to_string(r) + std::to_string(c) + "</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc>";
      rows += "</a:tr>";
    }
    d.add_slide(pptx_test::slide_xml(
        "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"4\" name=\"T\"/><p:cNvGraphicFramePr/><p:nvPr/>"
        "</p:nvGraphicFramePr><p:xfrm><a:off x=\"" + emu(50) + "\" y=\"" + emu(50) + "\"/><a:ext cx=\"" + emu(200) +
        "\" cy=\"" + emu(120) + "\"/></p:xfrm><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl><a:tblPr firstRow=\"1\" bandRow=\"1\">"
        "<a:tableStyleId>" + id + "</a:tableStyleId></a:tblPr><a:tblGrid><a:gridCol w=\"" + emu(100) +
        "\"/><a:gridCol w=\"" + emu(100) + "\"/></a:tblGrid>" + rows + "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>"));
  }
  d.finish();
  const auto opened = pptx_test::import_ok(d.zip());
  auto bytes = lumivo_pptx::export_pptx(opened.deck);
  ASSERT_TRUE(bytes);
  TempDir dir;
  const fs::path saved = dir.path() / "Tabellen.pptx";
  std::ofstream(saved, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
  std::vector<std::string> argv = soffice_args(dir);
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", dir.path().string(), saved.string()});
  ASSERT_TRUE(runs(argv, 300));
  // One pixel per point.
  ASSERT_TRUE(runs({"pdftoppm", "-r", "72", "-png", (dir.path() / "Tabellen.pdf").string(), (dir.path() / "s").string()}));
  const fs::path art = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx";
  fs::create_directories(art);
  for (size_t i = 0; i < std::size(ids); ++i) {
    const fs::path png = dir.path() / ("s-" + std::to_string(i + 1) + ".png");
    fs::copy_file(png, art / ("tabellenformat-" + std::to_string(i + 1) + ".png"), fs::copy_options::overwrite_existing);
    auto picture = platform::picture::decode(read_bytes(png));
    ASSERT_TRUE(picture) << png;
    const auto& table = std::get<lumivo_model::Table>(opened.deck.slides[i].shapes[0].kind.v);
    for (size_t r = 0; r < 3; ++r) {
      // Inside the first cell of the row, left of and above its text.
      const size_t x = 53, y = 53 + 40 * r, at = (y * picture->width + x) * 4;
      const auto& fill = table.rows[r].cells[0].fill;
      const auto* solid = std::get_if<lumivo_model::Fill::Solid>(&fill.v);
      const auto want = solid ? solid->color.resolve(opened.deck.theme) : lumivo_model::Rgba{255, 255, 255, 255};
      const int channels[] = {want.r, want.g, want.b};
      for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(int(picture->rgba[at + k]), channels[k], 24)
            << ids[i] << " row " << r << " channel " << k << ": LibreOffice does not show the fill drawn here";
    }
  }
}

// LibreOffice's picture of a deck's first slide, one pixel per point.
std::optional<platform::picture::Image> libreoffice_picture(const TempDir& dir, const std::string& name,
                                                              const std::vector<uint8_t>& bytes) {
  const fs::path file = dir.path() / (name + ".pptx");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::vector<std::string> argv = soffice_args(dir);
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", dir.path().string(), file.string()});
  if (!runs(argv, 300)) return std::nullopt;
  const fs::path pdf = dir.path() / (name + ".pdf"), png = dir.path() / (name + "-1.png");
  if (!runs({"pdftoppm", "-r", "72", "-png", "-f", "1", "-l", "1", pdf.string(), (dir.path() / name).string()}))
    return std::nullopt;
  const fs::path art = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx";
  fs::create_directories(art);
  fs::copy_file(png, art / (name + ".png"), fs::copy_options::overwrite_existing);
  auto picture = platform::picture::decode(read_bytes(png));
  if (!picture) return std::nullopt;
  return std::move(*picture);
}

// A table in a style the deck defines for itself (dark text on light grey)
// is drawn here as the file defines it, and LibreOffice shows the copy saved
// without an edit as it shows the original: the fills of each row alike, and
// the header's text as dark as before (not white on the light grey).
TEST(PptxPeer, ATableInAStyleTheFileDefinesLooksAsBeforeInLibreOfficeAfterASave) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (libreoffice-impress-nogui)");
  REQUIRE_TOOL(runs({"pdftoppm", "-v"}), "poppler-utils");
  const auto original = pptx_test::defined_table_style_deck();
  const auto opened = pptx_test::import_ok(original);
  auto saved = lumivo_pptx::export_pptx(opened.deck);
  ASSERT_TRUE(saved);
  TempDir dir;
  const auto before = libreoffice_picture(dir, "eigenes-tabellenformat", original);
  const auto after = libreoffice_picture(dir, "eigenes-tabellenformat-kopie", *saved);
  ASSERT_TRUE(before && after) << "LibreOffice made no picture";
  ASSERT_EQ(before->width, after->width);
  const auto pixel = [](const platform::picture::Image& p, size_t x, size_t y) {
    const size_t at = (y * p.width + x) * 4;
    return std::array<int, 3>{p.rgba[at], p.rgba[at + 1], p.rgba[at + 2]};
  };
  const auto luma = [](std::array<int, 3> c) { return (c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000; };
  // Text darker than half way in the header row's cells.
  const auto dark_text = [&](const platform::picture::Image& p) {
    size_t n = 0;
    for (size_t y = 102; y < 138; ++y)
      for (size_t x = 102; x < 498; ++x) n += luma(pixel(p, x, y)) < 128;
    return n;
  };
  const auto& table = std::get<lumivo_model::Table>(opened.deck.slides.at(0).shapes.at(0).kind.v);
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    // Inside the first cell of the row, left of and above its text.
    const size_t x = 103, y = 103 + 40 * r;
    const auto was = pixel(*before, x, y), is = pixel(*after, x, y);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(is[k], was[k], 12) << "channel " << k << ": the copy's fill differs";
    const auto* solid = std::get_if<lumivo_model::Fill::Solid>(&table.rows[r].cells[0].fill.v);
    ASSERT_TRUE(solid) << "the cell takes the style's fill";
    const auto drawn = solid->color.resolve(opened.deck.theme);
    const int here[] = {drawn.r, drawn.g, drawn.b};
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(here[k], was[k], 24) << "channel " << k << ": drawn here otherwise";
  }
  EXPECT_GT(luma(pixel(*before, 103, 103)), 200) << "the style's header is light";
  const size_t dark_before = dark_text(*before), dark_after = dark_text(*after);
  EXPECT_GT(dark_before, 100u) << "the original's header text is dark";
  EXPECT_GT(dark_after * 2, dark_before) << "the copy's header text: " << dark_after << " dark pixels, "
                                         << dark_before << " before";
  const auto& head = table.rows[0].cells[0].text.paras.at(0).runs.at(0).style;
  ASSERT_TRUE(head.color);
  const auto text = head.color->resolve(opened.deck.theme);
  EXPECT_LT(luma({text.r, text.g, text.b}), 100) << "the header's text is drawn dark here";
  EXPECT_TRUE(head.bold.value_or(false));
}

// A flat ODP with a comment, written as PowerPoint by LibreOffice.
TEST(PptxPeer, LibreOfficeDeckOpensWithItsComment) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (libreoffice-impress-nogui)");
  TempDir dir;
  std::vector<std::string> argv = soffice_args(dir);
  argv.insert(argv.end(), {"--convert-to", "pptx", "--outdir", dir.path().string(),
                           (fs::path(QUENLOFT_TEST_DATA) / "comments.fodp").string()});
  ASSERT_TRUE(runs(argv, 300));
  auto r = pptx_test::import_ok(read_bytes(dir.path() / "comments.pptx"));
  const auto& d = r.deck;
  ASSERT_EQ(d.slides.size(), 2u);
  ASSERT_EQ(d.slides[0].comments.size(), 1u);
  const auto& c = d.slides[0].comments[0];
  EXPECT_EQ(c.author, "Ana Autorin");
  EXPECT_EQ(c.text, "Bitte prüfen");
  EXPECT_TRUE(c.date.starts_with("2024-05-01T10:00:00"));
  EXPECT_GT(c.x, 0);
  EXPECT_TRUE(d.slides[1].comments.empty());
  std::multiset<std::string> words;
  std::set<std::string> extra;
  shape_words(d.slides[1].shapes, words, extra);
  EXPECT_TRUE(words.count("Zweite") && words.count("Folie"));
}

}  // namespace
