// PowerPoint import: the XML tokenizer on one large part, the import of a
// generated 500-slide deck and of a deck with 300 MB of pictures, and
// LibreOffice converting the same two files to odp in the same run (time and
// the peak memory of the process, as counters).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/read/xml_tree.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/zip.hpp"
#include "bench/soffice_peer.hpp"

namespace {

namespace fs = std::filesystem;

// The prefixes a, r and p, declared on the root element of the parts that use them. The first two
// pieces end in a space because the literals are joined as they stand.
constexpr std::string_view kNs =
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

// Builds a relationships part from triples of id, type and target. The type is only the last
// segment of the full type address, such as "slide", and a target is relative to the folder of the
// part that owns the list, hence the "../" in those of masters, layouts and slides. Values go in
// unescaped, so they must hold no quotes or ampersands.
std::string rels(const std::vector<std::array<std::string, 3>>& list) {
  std::string s = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (const auto& [id, type, target] : list)
    s += "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
         type + "\" Target=\"" + target + "\"/>";
  return s + "</Relationships>";
}

// One rounded rectangle with a theme colour fill, an outline and a bulleted bold run, so that a
// reader meets colour changes, font references and a character entity in each shape. The text is
// pasted in as XML and must already be escaped. The y is in EMU, 12,700 to the point: the fixed
// height of 457200 is 36 pt.
std::string shape(int id, std::string_view text, int y) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Shape " + std::to_string(id) +
         "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"457200\" y=\"" + std::to_string(y) +
         "\"/><a:ext cx=\"4572000\" cy=\"457200\"/></a:xfrm><a:prstGeom prst=\"roundRect\"><a:avLst/></a:prstGeom>"
         "<a:solidFill><a:schemeClr val=\"accent1\"><a:lumMod val=\"60000\"/><a:lumOff val=\"40000\"/></a:schemeClr></a:solidFill>"
         "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"1F2933\"/></a:solidFill></a:ln></p:spPr><p:txBody><a:bodyPr anchor=\"ctr\"/>"
         "<a:lstStyle/><a:p><a:pPr marL=\"228600\" indent=\"-228600\"><a:buFont typeface=\"Arial\"/><a:buChar char=\"&#8226;\"/></a:pPr>"
         "<a:r><a:rPr lang=\"de-DE\" sz=\"1800\" b=\"1\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/></a:rPr><a:t>" +
         std::string(text) + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

// A deck of `slides` slides with ten shapes and a table each, and `pictures`
// pictures of 1 MB (bytes that do not compress), one on every slide in turn.
std::vector<uint8_t> make_deck(int slides, int pictures) {
  // The parts hang together by relationships: the package names the presentation, which names the
  // master, the theme and the slides; the master names the layout, and each slide names that
  // layout and perhaps a picture. A part's name has to agree in three places: the content types,
  // the relationship that targets it and the entry added to the archive.
  platform::zip::Writer w;
  // The defaults go by file extension; the overrides give the parts of the presentation their own
  // types, which plain "application/xml" would not tell.
  std::string ct = R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                   R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                   R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
                   R"(<Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/>)"
                   R"(<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/>)"
                   R"(<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/>)"
                   R"(<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>)";
  // Slides count from 1 here and in the loops below, which write the same names again.
  for (int i = 1; i <= slides; ++i)
    ct += "<Override PartName=\"/ppt/slides/slide" + std::to_string(i) +
          ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
  ct += "</Types>";
  (void)w.add("[Content_Types].xml", ct);
  (void)w.add("_rels/.rels", rels({{"rId1", "officeDocument", "ppt/presentation.xml"}}));
  std::string pres = "<p:presentation " + std::string(kNs) +
                     R"(><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>)";
  // rId1 and rId2 are taken by the master and the theme, so the slides' ids must start above them.
  std::vector<std::array<std::string, 3>> prels{{"rId1", "slideMaster", "slideMasters/slideMaster1.xml"},
                                                {"rId2", "theme", "theme/theme1.xml"}};
  for (int i = 1; i <= slides; ++i) {
    // Slide 1 gets id 256 and rId11, slide 500 gets id 755 and rId510. The relationship id must
    // equal the one pushed on the next line, or the entry leads to no slide.
    pres += "<p:sldId id=\"" + std::to_string(255 + i) + "\" r:id=\"rId" + std::to_string(i + 10) + "\"/>";
    prels.push_back({"rId" + std::to_string(i + 10), "slide", "slides/slide" + std::to_string(i) + ".xml"});
  }
  // The slide size in EMU is 960 x 540 pt.
  pres += R"(</p:sldIdLst><p:sldSz cx="12192000" cy="6858000"/></p:presentation>)";
  (void)w.add("ppt/presentation.xml", pres);
  (void)w.add("ppt/_rels/presentation.xml.rels", rels(prels));
  (void)w.add("ppt/theme/theme1.xml",
              R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Bench"><a:themeElements><a:clrScheme name="B">)"
              R"(<a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1><a:accent1><a:srgbClr val="4472C4"/></a:accent1>)"
              R"(</a:clrScheme><a:fontScheme name="B"><a:majorFont><a:latin typeface="Carlito"/></a:majorFont><a:minorFont><a:latin typeface="Carlito"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>)");
  (void)w.add("ppt/slideMasters/slideMaster1.xml",
              "<p:sldMaster " + std::string(kNs) +
                  R"(><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:spTree></p:cSld>)"
                  R"(<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)"
                  R"(<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>)");
  (void)w.add("ppt/slideMasters/_rels/slideMaster1.xml.rels",
              rels({{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}, {"rId2", "theme", "../theme/theme1.xml"}}));
  (void)w.add("ppt/slideLayouts/slideLayout1.xml",
              "<p:sldLayout " + std::string(kNs) +
                  R"(><p:cSld name="Blank"><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:spTree></p:cSld></p:sldLayout>)");
  (void)w.add("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
              rels({{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"}}));
  // A fixed seed gives the same bytes on each run, so results can be compared. It must not be
  // zero: the shifts and xors below would then yield zeros for ever.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < pictures; ++i) {
    std::vector<uint8_t> bytes(1 << 20);
    // The generator's state runs on from one picture to the next, so the pictures differ and
    // cannot be merged as duplicates.
    for (uint8_t& b : bytes) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      b = static_cast<uint8_t>(x);
    }
    // Puts the PNG signature over the first 8 bytes; the count leaves out the literal's closing
    // zero. What follows stays noise, not image data. The entry is stored uncompressed, since
    // deflating noise would cost time and save nothing.
    std::copy_n("\x89PNG\r\n\x1a\n", 8, bytes.begin());
    (void)w.add("ppt/media/image" + std::to_string(i + 1) + ".png", bytes, platform::zip::Method::Stored);
  }
  for (int i = 1; i <= slides; ++i) {
    std::string s = "<p:sld " + std::string(kNs) +
                    R"(><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>)";
    // Ids run from 2 to 11, as 1 is the slide's root group; the table takes 20 and the picture 30.
    // The tops go from 228600 to 2286000 in steps of 18 pt, half a shape's height, so neighbours
    // overlap.
    for (int k = 0; k < 10; ++k) s += shape(k + 2, "Point " + std::to_string(k) + " of slide " + std::to_string(i), 457200 * (k + 1) / 2);
    s += R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="20" name="Table"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>)"
         R"(<p:xfrm><a:off x="6096000" y="457200"/><a:ext cx="4572000" cy="2286000"/></p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl>)"
         R"(<a:tblPr firstRow="1" bandRow="1"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</a:tableStyleId></a:tblPr><a:tblGrid>)";
    // Four columns of 1143000 add up to the frame's width of 4572000.
    for (int c = 0; c < 4; ++c) s += R"(<a:gridCol w="1143000"/>)";
    s += "</a:tblGrid>";
    // Six rows of 381000 add up to the frame's height of 2286000. The cells are numbered row by
    // row from 0 to 23.
    for (int r = 0; r < 6; ++r) {
      s += R"(<a:tr h="381000">)";
      for (int c = 0; c < 4; ++c)
        s += "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"de-DE\"/><a:t>" + std::to_string(r * 4 + c) +
             "</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc>";
      s += "</a:tr>";
    }
    s += "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
    // The slide's own list, so rId1 and rId2 here have nothing to do with those of the
    // presentation.
    std::vector<std::array<std::string, 3>> srels{{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"}};
    // Also keeps the remainder below from dividing by zero.
    if (pictures > 0) {
      s += R"(<p:pic><p:nvPicPr><p:cNvPr id="30" name="Picture"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rId2"/><a:stretch/></p:blipFill>)"
           R"(<p:spPr><a:xfrm><a:off x="6096000" y="3429000"/><a:ext cx="2286000" cy="1714500"/></a:xfrm><a:prstGeom prst="rect"/></p:spPr></p:pic>)";
      // Goes round the pictures: with 3 of them, slide 3 shows image3 and slide 4 image1 again.
      // With as many pictures as slides, each is shown once.
      srels.push_back({"rId2", "image", "../media/image" + std::to_string((i - 1) % pictures + 1) + ".png"});
    }
    s += "</p:spTree></p:cSld></p:sld>";
    (void)w.add("ppt/slides/slide" + std::to_string(i) + ".xml", s);
    (void)w.add("ppt/slides/_rels/slide" + std::to_string(i) + ".xml.rels", rels(srels));
  }
  // A package that could not be finished comes back as an empty vector.
  auto out = w.finish();
  return out ? *out : std::vector<uint8_t>{};
}

// Built on the first call and kept until the process ends, so the import and LibreOffice get
// identical bytes.
const std::vector<uint8_t>& many_slides() {
  static const auto d = make_deck(500, 0);
  return d;
}
// 300 slides with a picture each, so slide i shows picture i.
const std::vector<uint8_t>& much_media() {
  static const auto d = make_deck(300, 300);
  return d;
}

using bench_peer::peak_rss_mb;

void BM_XmlTokenizer(benchmark::State& state) {
  std::string part = "<p:sld " + std::string(kNs) + "><p:cSld><p:spTree>";
  // Stops at the first shape that takes the part past 67,108,864 bytes. The "&amp;" gives the
  // parser an entity to resolve in each run of text.
  for (int i = 0; part.size() < (64u << 20); ++i) part += shape(i, "Some text &amp; more text " + std::to_string(i), i);
  part += "</p:spTree></p:cSld></p:sld>";
  for (auto _ : state) {
    // The time includes freeing the tree, which goes at the end of the pass.
    auto tree = lumivo_pptx::parse_xml_tree(part);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * part.size()));
}
BENCHMARK(BM_XmlTokenizer)->Unit(benchmark::kMillisecond);

// The package is a finished argument by the time the loop starts, so generating it is not timed.
void import_bench(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  for (auto _ : state) {
    auto r = lumivo_pptx::import_pptx(bytes);
    if (!r) state.SkipWithError("the generated deck did not open");
    benchmark::DoNotOptimize(r);
  }
  state.counters["file_mb"] = static_cast<double>(bytes.size()) / (1 << 20);
  // Asks about the process as a whole, so the generated package held in memory is part of the
  // figure, not just the import.
  state.counters["peak_rss_mb"] = peak_rss_mb(RUSAGE_SELF);
}

void BM_Import500Slides(benchmark::State& state) { import_bench(state, many_slides()); }
BENCHMARK(BM_Import500Slides)->Unit(benchmark::kMillisecond);

void BM_Import300MBMedia(benchmark::State& state) { import_bench(state, much_media()); }
BENCHMARK(BM_Import300MBMedia)->Unit(benchmark::kMillisecond)->Iterations(3);

// LibreOffice on the same bytes: one headless conversion to odp per iteration.
void soffice_bench(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  // A random suffix keeps runs at the same time out of each other's folder.
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("lumivo-pptx-bench-" + std::to_string(rd()));
  fs::create_directories(dir);
  // The stream is a temporary: it is flushed and closed at the end of this statement, before
  // LibreOffice opens the file.
  std::ofstream(dir / "deck.pptx", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The state is handed over because the timing loop runs in there.
  bench_peer::soffice_convert(state, dir, dir / "deck.pptx", "odp");
  std::error_code ec;
  // With an error code a failed removal does not throw, so leftovers cannot end the benchmark run.
  fs::remove_all(dir, ec);
}

// The deck is fetched as an argument, so if this benchmark runs alone it is generated before any
// conversion starts.
void BM_SofficeOdp500Slides(benchmark::State& state) { soffice_bench(state, many_slides()); }
BENCHMARK(BM_SofficeOdp500Slides)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SofficeOdp300MBMedia(benchmark::State& state) { soffice_bench(state, much_media()); }
BENCHMARK(BM_SofficeOdp300MBMedia)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
