// Real decks of the shared corpus, opened through the PowerPoint import and
// exported, checked against programs no one here wrote: qpdf passes every
// file, pdfinfo counts a page per visible slide, pdftotext finds the same
// words as in LibreOffice's PDF of the same file (within the reviewed
// differences below), and the pages as pdftoppm renders them match our own
// slide pictures and, loosely, LibreOffice's rendering. Side-by-side pictures
// (ours, LibreOffice's) are kept under artefacts/lumivo_pdf/peer/.
//
// A test whose peer program is missing skips and says which one.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "lumivo/pdf/export.hpp"
#include "lumivo/pdf/tests/pdf_fixture.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/tests/libreoffice_pdfs.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/platform/zip.hpp"

namespace {

using namespace pdf_test;

// Beside the repository, or beside the folder of work trees it is checked out in.
const fs::path kCorpus = [] {
  const fs::path near = fs::path(QUENLOFT_SOURCE_DIR).parent_path() / "shared" / "corpus" / "poi" / "pptx";
  const fs::path far = fs::path(QUENLOFT_SOURCE_DIR).parent_path().parent_path() / "shared" / "corpus" / "poi" / "pptx";
  return fs::exists(near) || !fs::exists(far) ? near : far;
}();

// LibreOffice's PDFs of the corpus, kept in the build folder by the file's
// content and the test's fonts (FONTCONFIG_FILE), which change them; the
// PowerPoint import's corpus test reads the same ones.
platform::testing::LibreOfficePdfs& references() {
  static platform::testing::LibreOfficePdfs refs(fs::path(QUENLOFT_BINARY_DIR) / "libreoffice-pdfs" / "pptx",
                                                 std::getenv("FONTCONFIG_FILE") ? std::getenv("FONTCONFIG_FILE") : "");
  return refs;
}

// Words that only one side shows, after the normalisation below, and why.
struct PeerDeck {
  const char* file;
  std::vector<std::string> only_ours;
  std::vector<std::string> only_theirs;
  const char* why;
  double max_render_difference = 16;  // from LibreOffice's first page, 0..255
};

const std::vector<PeerDeck>& peer_decks() {
  static const std::vector<PeerDeck> decks{
      {"slideshow_2411-Performance_Up", {}, {}, "46 slides of lists and tables"},
      {"slideshow_alterman_security", {}, {}, "text-heavy slides"},
      {"slideshow_au.asn.aes.www_conferences_2011_presentations_Fri_20Room4Level4_20930_20Maloney", {}, {},
       "long lists with several levels"},
      {"slideshow_aascu.org_hbcu_leadershipsummit_cooper_", {}, {}, "charts with a percent axis"},
      {"slideshow_ececapstonespring2012", {}, {},
       "margin and indent 0: the text starts where the bullet ends, as on screen"},
      {"slideshow_themes", {}, {}, "theme colours and fonts"},
      {"slideshow_backgrounds", {}, {}, "picture, gradient and pattern backgrounds"},
      {"slideshow_shapes", {}, {}, "preset shapes with text"},
      {"slideshow_testPPT", {}, {}, ""},
      {"slideshow_pie-chart", {}, {}, "a pie chart"},
      {"slideshow_chart-slide-bg", {}, {}, "a chart with the automatic title"},
      {"slideshow_scatter-chart", {"0", "0,5", "1,5", "2,5", "3,5", "4,5"}, {"0.5", "1.5", "2.5", "3.5", "4.5"},
       "scatter axes: German numbers, and our x axis starts at 0 where LibreOffice's starts at 0.5"},
      {"slideshow_table-with-theme", {}, {}, "a table with a theme style"},
      {"slideshow_table_test2",
       {"Lorem", "amet", "consetetur", "diam", "dolor", "eirm", "elitr", "est", "gubergren", "ipsum", "no", "od",
        "sadipscing", "sanctus", "sea", "sed", "sit", "takimata"},
       {"irmod"},
       "vertical cell text is laid out horizontally here, and LibreOffice cuts the rows below the slide", 35},
      {"slideshow_with_japanese",
       {"1", "2", "3", "Keyword1", "Keyword2", "N", "Number", "This", "a", "bullet", "hyperlink", "is", "text", "umber"},
       {"a1text"},
       "LibreOffice leaves out the numbered list and the link that lie outside their placeholder; it also runs a "
       "text box into a table cell"},
      {"slideshow_bug58144-headers-footers-2007", {}, {}, "footer, date and slide number fields"},
      {"slideshow_minimal-gradient-fill-issue", {}, {}, "gradients"},
      {"slideshow_45541_Footer",
       {},
       {"Available", "BOTBOOBOOT", "Capacity", "Concession", "Contracts", "Cooperatives", "Corporatize", "Factors",
        "Feasibility", "Fiscal", "Framework", "Franchise", "Fully", "Fullyprivate", "Fullypublic", "Institutional",
        "Leasing", "Legal", "License", "Location", "Macroeconomics", "Management", "ManagementContracts", "Map",
        "NonFeasible", "Note", "Outsourcing", "Political", "Project", "Rating", "Risk", "Size", "Space", "Structures",
        "Suggested", "Tariff", "ToolEnabled", "Variables", "Willingness", "a", "and", "are", "circles", "column",
        "considered", "exists.", "feasible", "full", "low", "of", "only", "pay", "private", "public", "sale",
        "structures", "sustainability", "that", "to", "when", "with"},
       "an embedded object (dropped by the import) holds the table LibreOffice draws"},
      {"slideshow_present1", {}, {}, ""},
      {"slideshow_bug65228", {}, {}, ""},
  };
  return decks;
}

// Bullet glyphs are drawn from different characters (symbol fonts map them to
// private-use code points), and pdftotext joins words hyphenated at a line
// end: neither counts as a difference of content.
std::string normalised(std::string_view word) {
  std::string out;
  for (char32_t c : platform::decode_utf8_lossy(word)) {
    if (c == U'-' || (c >= 0xF000 && c <= 0xF0FF)) continue;
    if (std::u32string_view(U"•▪▸❖➢✓■□◦‣∙§–").find(c) != std::u32string_view::npos) continue;
    platform::append_utf8(out, c);
  }
  return out;
}

using Bag = std::map<std::string, int>;

std::vector<Bag> page_words(const fs::path& pdf) {
  std::vector<Bag> pages;
  std::string text = run({"pdftotext", pdf.string(), "-"}).out;
  size_t at = 0;
  while (true) {
    const size_t ff = text.find('\f', at);
    if (ff == std::string::npos) break;
    Bag bag;
    std::istringstream in(text.substr(at, ff - at));
    std::string w;
    while (in >> w)
      if (auto n = normalised(w); !n.empty()) ++bag[n];
    pages.push_back(std::move(bag));
    at = ff + 1;
  }
  return pages;
}

Bag minus(const Bag& a, const Bag& b) {
  Bag out;
  for (const auto& [w, n] : a) {
    const auto it = b.find(w);
    const int left = n - (it == b.end() ? 0 : it->second);
    if (left > 0) out[w] = left;
  }
  return out;
}

std::map<char32_t, int> characters(const Bag& words) {
  std::map<char32_t, int> out;
  for (const auto& [w, n] : words)
    for (char32_t c : platform::decode_utf8_lossy(w)) out[c] += n;
  return out;
}

// A page rendered by pdftoppm at `width` pixels.
std::optional<Pixels> pdftoppm(const fs::path& pdf, int page, int width, const fs::path& out_prefix) {
  const Tool t = run({"pdftoppm", "-png", "-singlefile", "-scale-to-x", std::to_string(width), "-scale-to-y", "-1",
                      "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), out_prefix.string()});
  if (!t.ok()) return std::nullopt;
  return decode_png(read_file(out_prefix.string() + ".png"));
}

// Mean difference of the 4 x 4 block averages: renderers resample pictures
// each their own way, which is noise here, not a difference of content.
double mean_difference(const Pixels& a, const Pixels& b) {
  const uint32_t w = std::min(a.width, b.width) / 4, h = std::min(a.height, b.height) / 4;
  double sum = 0;
  for (uint32_t by = 0; by < h; ++by)
    for (uint32_t bx = 0; bx < w; ++bx)
      for (int c = 0; c < 3; ++c) {
        int sa = 0, sb = 0;
        for (uint32_t y = by * 4; y < by * 4 + 4; ++y)
          for (uint32_t x = bx * 4; x < bx * 4 + 4; ++x) sa += a.at(x, y)[c], sb += b.at(x, y)[c];
        sum += std::abs(sa - sb) / 16.0;
      }
  return sum / (double(w) * h * 3);
}

void save_side_by_side(const Pixels& a, const Pixels& b, const fs::path& out) {
  platform::picture::Image img;
  img.width = a.width + 8 + b.width;
  img.height = std::max(a.height, b.height);
  img.rgba.assign(size_t{img.width} * img.height * 4, 128);
  const auto blit = [&](const Pixels& p, uint32_t x0) {
    for (uint32_t y = 0; y < p.height; ++y)
      std::copy_n(&p.rgba[size_t{y} * p.width * 4], size_t{p.width} * 4, &img.rgba[(size_t{y} * img.width + x0) * 4]);
  };
  blit(a, 0);
  blit(b, a.width + 8);
  if (auto png = platform::picture::encode_png(img)) write_file(out, *png);
}

TEST(PdfPeers, CorpusDecksAgreeWithLibreOffice) {
  PDF_REQUIRE_TOOL("soffice");
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdftotext");
  PDF_REQUIRE_TOOL("pdftoppm");
  if (!fs::exists(kCorpus)) GTEST_SKIP() << "the shared corpus is not beside the repository";
  TempDir dir;
  const fs::path art = artefacts() / "peer";
  fs::create_directories(art);

  // LibreOffice's PDFs, as the whole corpus's comparison keeps them.
  std::vector<fs::path> files;
  for (const auto& d : peer_decks()) files.push_back(kCorpus / (std::string(d.file) + ".pptx"));
  const auto made = references().convert(files);

  for (std::size_t n = 0; n < peer_decks().size(); ++n) {
    const PeerDeck& d = peer_decks()[n];
    SCOPED_TRACE(d.file);
    ASSERT_TRUE(made[n]) << "LibreOffice made no PDF of it";
    auto imported = lumivo_pptx::import_pptx(read_file(kCorpus / (std::string(d.file) + ".pptx")));
    ASSERT_TRUE(imported.has_value());
    const lumivo_model::Deck& deck = imported->deck;
    const fs::path ours = dir / (std::string(d.file) + ".pdf");
    const fs::path theirs = *made[n];
    write_file(ours, export_ok(deck));
    std::string report;
    EXPECT_TRUE(qpdf_check(ours, &report)) << report;

    size_t visible = 0;
    for (const auto& s : deck.slides) visible += s.hidden ? 0 : 1;
    const auto ours_words = page_words(ours), theirs_words = page_words(theirs);
    ASSERT_EQ(ours_words.size(), std::max<size_t>(visible, 1));
    ASSERT_EQ(theirs_words.size(), ours_words.size());

    // Per page; words split or joined differently at line ends (the unmatched
    // words hold the same characters) are no difference.
    Bag only_ours, only_theirs;
    for (size_t p = 0; p < ours_words.size(); ++p) {
      const Bag a = minus(ours_words[p], theirs_words[p]), b = minus(theirs_words[p], ours_words[p]);
      if (characters(a) == characters(b)) continue;
      for (const auto& [w, n] : a) only_ours[w] += n;
      for (const auto& [w, n] : b) only_theirs[w] += n;
    }
    for (const auto& [w, n] : only_ours)
      EXPECT_NE(std::find(d.only_ours.begin(), d.only_ours.end(), w), d.only_ours.end())
          << "only in ours: \"" << w << "\" (" << n << "x)";
    for (const auto& [w, n] : only_theirs)
      EXPECT_NE(std::find(d.only_theirs.begin(), d.only_theirs.end(), w), d.only_theirs.end())
          << "only in LibreOffice's: \"" << w << "\" (" << n << "x)";

    // The first page: our picture, pdftoppm's rendering of our PDF and of
    // LibreOffice's.
    size_t first = 0;
    while (first < deck.slides.size() && deck.slides[first].hidden) ++first;
    const auto pictures =
        lumivo_pdf::render_slide_images(deck, fonts(), {lumivo_pdf::SlideSelection::range(first, first + 1)}, 480);
    ASSERT_FALSE(pictures.empty());
    const auto mine = decode_png(pictures.front());
    const auto page = pdftoppm(ours, 1, 480, dir / "ours");
    const auto peer = pdftoppm(theirs, 1, 480, dir / "theirs");
    ASSERT_TRUE(mine && page && peer);
    save_side_by_side(*page, *peer, art / (std::string(d.file).substr(0, 40) + ".png"));
    // The renderers anti-alias glyphs and edges each their own way.
    EXPECT_LT(mean_difference(*mine, *page), 6.0) << "our picture shows what our PDF shows";
    EXPECT_LT(mean_difference(*page, *peer), d.max_render_difference) << "LibreOffice draws much the same";
  }
}

// ---------------------------------------------------------------------------
// The whole corpus against LibreOffice: every deck the import reads is
// exported the way the app exports it, LibreOffice's PDF of the same file is
// made (kept under the build folder by the file's hash, so that reruns only
// compare), and shared/gui/tests/tools/pdf_compare.py scores each page (SSIM
// of grey 40 dpi pictures) and the words of both texts. The totals may not
// fall below what the fixes have reached; the worst pages are drawn side by
// side under artefacts/lumivo_pdf/corpus/.

// Decks below 0.8 and why; printed beside their score.
const std::map<std::string, std::string>& known_low_decks() {
  static const std::map<std::string, std::string> why{
      {"slideshow_pptx2svg",
       "LibreOffice draws the symbol-font bullets as boxes and lays the autofit text out at full size; ours keeps "
       "the file's font scale"},
      {"slideshow_smartart-rotated-text", "SmartArt (named in the lost list); LibreOffice draws its stored drawing"},
      {"slideshow_ae.ac.uaeu.faculty_nafaachbili_GeomLec1",
       "the dark layouts name the theme's second background style, a radial gradient from the top right, where "
       "LibreOffice draws the third, a duotone picture; LibreOffice leaves the Wingdings 3 bullets blank; the title "
       "slide's picture, stretched past the slide's sides by the file, is drawn within them"},
      {"slideshow_table_test2",
       "LibreOffice is wrong here: it sets the row text vertically and cuts the rows below the slide"},
      {"integration_stress022",
       "SmartArt, and Arabic paragraphs that LibreOffice sets from the right and aligns right by their direction"},
      {"slideshow_aascu.org_workarea_downloadasset.aspx_id=5864",
       "3-D charts with number formats and rotated labels"},
      {"slideshow_60810", "SmartArt on half the slides; LibreOffice refits shrink-on-overflow text on its own"},
      {"slideshow_au.asn.aes.www_conferences_2011_presentations_Fri_20Room4Level4_20930_20Maloney",
       "tables in built-in styles drawn only approximately (one grid line for the whole table)"},
      {"slideshow_scatter-chart", "scatter axes: our rounding and German numbers, LibreOffice's from the file"},
      {"slideshow_bug54570", "an embedded object whose picture is EMF, which is not decoded (named in the lost list)"},
      {"slideshow_aascu.org_hbcu_leadershipsummit_cooper_", "charts with number formats and 3-D effects"},
      {"slideshow_45541_Footer", "an embedded object (named in the lost list) holds the table LibreOffice draws"},
      {"slideshow_45541_Header", "as 45541_Footer"},
      {"slideshow_45545_Comment", "as 45541_Footer"},
  };
  return why;
}

TEST(PdfPeers, WholeCorpusLooksAsInLibreOffice) {
  PDF_REQUIRE_TOOL("soffice");
  PDF_REQUIRE_TOOL("pdftotext");
  PDF_REQUIRE_TOOL("pdftoppm");
  if (!fs::exists(kCorpus)) GTEST_SKIP() << "the shared corpus is not beside the repository";
  if (!run({"/usr/bin/python3", "-c", "import numpy, PIL"}).ok()) GTEST_SKIP() << "python3 lacks numpy or PIL";
  // Our PDFs stay beside the pictures, named after their decks, for a look.
  const fs::path art = artefacts() / "corpus";
  fs::remove_all(art);
  fs::create_directories(art / "ours");
  const fs::path dir = art / "ours";

  std::vector<fs::path> decks;
  for (const auto& e : fs::directory_iterator(kCorpus))
    if (e.path().extension() == ".pptx") decks.push_back(e.path());
  std::sort(decks.begin(), decks.end());

  // Ours, four at a time: the import, then the app's two tries at the export.
  struct Ours {
    fs::path deck;
    std::string key;
    bool made = false;
  };
  std::vector<Ours> ours(decks.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int j = 0; j < 4; ++j)
    workers.emplace_back([&] {
      for (size_t i = next++; i < decks.size(); i = next++) {
        const auto bytes = read_file(decks[i]);
        ours[i].deck = decks[i];
        ours[i].key = references().key(decks[i]);
        auto imported = lumivo_pptx::import_pptx(bytes);
        if (!imported) continue;
        auto pdf = lumivo_pdf::export_pdf(imported->deck, fonts(), {}, false);
        if (!pdf || pdf->empty()) pdf = lumivo_pdf::export_pdf(imported->deck, fonts(), {}, true);
        if (!pdf || pdf->empty()) continue;
        write_file(dir / (decks[i].stem().string() + ".pdf"), *pdf);
        ours[i].made = true;
      }
    });
  for (auto& w : workers) w.join();

  std::vector<fs::path> readable;
  for (const auto& o : ours)
    if (o.made) readable.push_back(o.deck);
  references().convert(readable);
  // References of files or fonts no longer in use go.
  std::vector<std::string> wanted;
  for (const auto& o : ours) wanted.push_back(o.key);
  references().keep_only(wanted);

  TempDir work;
  std::ofstream pairs(work / "pairs.tsv");
  size_t compared = 0;
  for (const auto& o : ours) {
    if (!o.made) {
      std::printf("%s: not readable by the import\n", o.deck.stem().c_str());
      continue;
    }
    if (!fs::exists(references().pdf(o.key))) {
      std::printf("%s: LibreOffice made no PDF of it\n", o.deck.stem().c_str());
      continue;
    }
    pairs << o.deck.stem().string() << '\t' << (dir / (o.deck.stem().string() + ".pdf")).string() << '\t'
          << references().pdf(o.key).string() << '\n';
    ++compared;
  }
  pairs.close();
  std::map<std::string, std::string> key_of;
  for (const auto& o : ours) key_of[o.deck.stem().string()] = o.key;
  ASSERT_GT(compared, 0u);
  const Tool cmp = run({"/usr/bin/python3", QUENLOFT_SOURCE_DIR "/shared/gui/tests/tools/pdf_compare.py", "--pairs",
                        (work / "pairs.tsv").string(), "--out", art.string(), "--worst", "16", "--json",
                        (art / "scores.json").string(), "--jobs",
                        std::to_string(platform::testing::libreoffice_jobs())},
                       900);
  ASSERT_TRUE(cmp.ok()) << cmp.err;
  std::istringstream lines(cmp.out);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(':');
    const auto it = colon == std::string::npos ? known_low_decks().end() : known_low_decks().find(line.substr(0, colon));
    std::printf("%s%s\n", line.c_str(), it == known_low_decks().end() ? "" : ("  <- " + it->second).c_str());
    if (colon != std::string::npos && line.compare(0, 6, "total:") != 0)
      std::printf("  (LibreOffice's: %s)\n", references().pdf(key_of[line.substr(0, colon)]).c_str());
  }
  const nlohmann::json scores = nlohmann::json::parse(read_file(art / "scores.json"));
  const auto& totals = scores["totals"];
  // Every deck below 0.8 is named with its reason.
  for (const auto& doc : scores["documents"]) {
    const auto& pages = doc["pages"];
    double sum = 0;
    for (const auto& p : pages) sum += p.get<double>();
    const std::string name = doc["name"].get<std::string>();
    if (!pages.empty() && sum / pages.size() < 0.8) {
      EXPECT_TRUE(known_low_decks().count(name)) << name << " is below 0.8 and its reason is not known";
    }
  }
  // What the corpus reaches now (0.850, 0.492, 0.942 with the test's
  // fonts); a change that loses fidelity shows here.
  EXPECT_GE(totals["mean_similarity"].get<double>(), 0.849);
  EXPECT_GE(totals["share_at_0_9"].get<double>(), 0.491);
  EXPECT_GE(totals["word_agreement"].get<double>(), 0.941);
}

// The deck written by pptxgenjs for the PowerPoint tests: lists, a link, a
// merged table, charts, notes, a picture and sections.
TEST(PdfPeers, PptxgenjsDeckAgreesWithLibreOffice) {
  PDF_REQUIRE_TOOL("soffice");
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdftotext");
  PDF_REQUIRE_TOOL("node");
  const Tool root = run({"npm", "root", "-g"}, 60);
  std::string modules = root.out;
  while (!modules.empty() && (modules.back() == '\n' || modules.back() == '\r')) modules.pop_back();
  if (!root.ok() || !fs::exists(fs::path(modules) / "pptxgenjs")) GTEST_SKIP() << "pptxgenjs (npm) is not installed";
  TempDir dir;
  platform::picture::Image img{8, 8, std::vector<uint8_t>(8 * 8 * 4, 200)};
  write_file(dir / "p.png", *platform::picture::encode_png(img));
  const fs::path made = dir / "peer.pptx";
  auto gen = platform::run_program({"node", QUENLOFT_SOURCE_DIR "/lumivo/pptx/tests/tools/pptxgenjs_deck.js",
                                    made.string(), (dir / "p.png").string()},
                                   {.time_limit = std::chrono::seconds(120), .extra_env = {{"NODE_PATH", modules}}});
  ASSERT_TRUE(gen && gen->exit_code == 0);
  auto imported = lumivo_pptx::import_pptx(read_file(made));
  ASSERT_TRUE(imported.has_value());
  const fs::path ours = dir / "peer.pdf";
  write_file(ours, export_ok(imported->deck));
  write_file(artefacts() / "pptxgenjs-deck.pdf", read_file(ours));
  std::string report;
  EXPECT_TRUE(qpdf_check(ours, &report)) << report;
  const Tool json = run({"qpdf", "--json=2", ours.string()});
  EXPECT_NE(json.out.find("\"u:https://example.org/peer\""), std::string::npos) << "the text link became an annotation";

  ASSERT_TRUE(run({"soffice", "-env:UserInstallation=file://" + (dir / "profile").string(), "--headless",
                   "--convert-to", "pdf", "--outdir", (dir / "lo").string(), made.string()},
                  300)
                  .ok());
  const auto a = page_words(ours), b = page_words(dir / "lo" / "peer.pdf");
  ASSERT_EQ(a.size(), b.size());
  // Chart axes are rounded and written by each program its own way, and
  // LibreOffice leaves out the auto-number pptxgenjs wrote ("1.").
  std::vector<std::string> reviewed{"1."};
  for (int v = 0; v <= 120; ++v) reviewed.push_back(std::to_string(v));
  for (size_t p = 0; p < a.size(); ++p) {
    const Bag only_ours = minus(a[p], b[p]), only_theirs = minus(b[p], a[p]);
    if (characters(only_ours) == characters(only_theirs)) continue;
    for (const auto& [w, n] : only_ours)
      EXPECT_NE(std::find(reviewed.begin(), reviewed.end(), w), reviewed.end())
          << "page " << p + 1 << " only in ours: " << w;
    for (const auto& [w, n] : only_theirs)
      EXPECT_NE(std::find(reviewed.begin(), reviewed.end(), w), reviewed.end())
          << "page " << p + 1 << " only in LibreOffice's: " << w;
  }
}

// Every Hebrew and Arabic word the corpus's slides hold (their XML's text,
// read here without the import), as pdftotext finds it in our PDF of the
// deck: at least 95 % of them as written. Words are compared by their
// Hebrew and Arabic letters, marks and digits only, so that punctuation and
// the direction marks pdftotext adds do not count.
std::string right_to_left_letters(std::string_view word) {
  using C = platform::GeneralCategory;
  std::string out;
  for (char32_t c : platform::decode_utf8_lossy(word)) {
    const C k = platform::general_category(c);
    if (c >= 0x0590 && c <= 0x06FF && ((k >= C::Lu && k <= C::Lo) || (k >= C::Mn && k <= C::No)))
      platform::append_utf8(out, c);
  }
  return out;
}

std::string xml_text(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const size_t semi = raw.find(';', i);
    if (semi == std::string_view::npos) break;
    const std::string_view ent = raw.substr(i + 1, semi - i - 1);
    if (ent == "amp") out += '&';
    else if (ent == "lt") out += '<';
    else if (ent == "gt") out += '>';
    else if (ent == "quot") out += '"';
    else if (ent == "apos") out += '\'';
    else if (ent.starts_with("#x")) platform::append_utf8(out, char32_t(std::stoul(std::string(ent.substr(2)), nullptr, 16)));
    else if (ent.starts_with("#")) platform::append_utf8(out, char32_t(std::stoul(std::string(ent.substr(1)))));
    i = semi;
  }
  return out;
}

// The right-to-left words of the deck's shown slides, paragraph by paragraph
// as the XML has them.
std::vector<std::string> right_to_left_words(const fs::path& deck) {
  std::vector<std::string> out;
  auto bytes = platform::read_file(deck, 64 << 20);
  if (!bytes) return out;
  auto zip = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!zip) return out;
  std::vector<std::string> names;
  for (const auto& e : zip->entries())
    if (e.name.starts_with("ppt/slides/slide") && e.name.ends_with(".xml")) names.push_back(e.name);
  for (const std::string& name : names) {
    const auto bytes = zip->read(std::string_view(name));
    if (!bytes) continue;
    const std::string xml(bytes->begin(), bytes->end());
    const size_t root = xml.find("<p:sld");
    if (root != std::string::npos && xml.substr(root, xml.find('>', root) - root).find("show=\"0\"") != std::string::npos)
      continue;
    for (size_t p = xml.find("<a:p>"); p != std::string::npos; p = xml.find("<a:p>", p + 1)) {
      const size_t end = std::min(xml.find("</a:p>", p), xml.size());
      std::string para;
      for (size_t t = xml.find("<a:t>", p); t < end; t = xml.find("<a:t>", t + 1)) {
        const size_t close = xml.find("</a:t>", t);
        if (close == std::string::npos || close > end) break;
        para += xml_text(std::string_view(xml).substr(t + 5, close - t - 5));
      }
      std::istringstream in(para);
      for (std::string w; in >> w;)
        if (auto letters = right_to_left_letters(w); !letters.empty()) out.push_back(letters);
    }
  }
  return out;
}

TEST(PdfPeers, RightToLeftWordsOfTheCorpusReadAsWritten) {
  PDF_REQUIRE_TOOL("pdftotext");
  if (!fs::exists(kCorpus)) GTEST_SKIP() << "the shared corpus is not beside the repository";
  TempDir dir;
  size_t decks = 0;
  for (const auto& e : fs::directory_iterator(kCorpus)) {
    if (e.path().extension() != ".pptx") continue;
    const std::vector<std::string> wanted = right_to_left_words(e.path());
    if (wanted.empty()) continue;
    SCOPED_TRACE(e.path().filename().string());
    ++decks;
    auto imported = lumivo_pptx::import_pptx(read_file(e.path()));
    ASSERT_TRUE(imported.has_value());
    const fs::path pdf = dir / "deck.pdf";
    write_file(pdf, export_ok(imported->deck));
    write_file(artefacts() / ("right-to-left-" + e.path().stem().string() + ".pdf"), read_file(pdf));
    Bag found;
    std::istringstream text(run({"pdftotext", pdf.string(), "-"}).out);
    for (std::string w; text >> w;)
      if (auto letters = right_to_left_letters(w); !letters.empty()) ++found[letters];
    size_t hits = 0;
    Bag missing;
    for (const std::string& w : wanted) {
      if (found[w] > 0) {
        --found[w];
        ++hits;
      } else {
        ++missing[w];
      }
    }
    const double share = double(hits) / double(wanted.size());
    std::string some;
    for (const auto& [w, n] : missing)
      if (some.size() < 400) some += w + " ";
    std::printf("%s: %zu of %zu right-to-left words as written (%.3f)\n", e.path().stem().c_str(), hits, wanted.size(),
                share);
    EXPECT_GE(share, 0.95) << "not found: " << some;
  }
  EXPECT_GT(decks, 0u) << "the corpus has decks with Hebrew or Arabic text";
}

}  // namespace
