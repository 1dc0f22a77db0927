// Vantrel's page layout and PDF export: a 105-page DOCX read, laid out and
// exported, beside LibreOffice converting the same file in the same run; and
// the relayout after one keystroke with the galley cache.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/layout/page_layout.hpp"
#include "vantrel/layout/pdf.hpp"

namespace {

using namespace vantrel_layout;
using vantrel_doc::Document;
using vantrel_doc::Paragraph;

// Chapters of a heading and six paragraphs of 40 words; 300 make 188 pages.
Document chapters(int count = 300) {
  Document d;
  d.body.clear();
  for (int c = 0; c < count; ++c) {
    d.body.push_back(Paragraph::with_style(vantrel_doc::ParagraphStyle::Heading1, "Chapter " + std::to_string(c + 1)));
    for (int p = 0; p < 6; ++p) {
      std::string s;
      for (int w = 0; w < 40; ++w) s += (w ? " " : "") + std::string(w % 7 == 3 ? "document" : "text") + std::to_string(w);
      d.body.push_back(Paragraph::from_text(s, {}));
    }
  }
  return d;
}

struct Fixture {
  FontSet set = FontSet::discover();
  gui::FontSystem fonts;
  std::filesystem::path dir;
  std::filesystem::path docx;
  Fixture() {
    (void)fonts.set_definitions(register_fonts(set));
    char t[] = "/tmp/vantrel-bench-XXXXXX";
    dir = mkdtemp(t);
    docx = dir / "chapters.docx";
    (void)vantrel_doc::save_document(chapters(), docx);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DocxReadLayoutExport(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto doc = vantrel_doc::load_document(f.docx);
    auto pdf = export_document_pdf(f.fonts, f.set, *doc);
    benchmark::DoNotOptimize(pdf);
  }
  auto doc = vantrel_doc::load_document(f.docx);
  state.counters["pages"] = double(layout_document(f.fonts, f.set, *doc, 1, Story::Body, 0).page_count);
}
BENCHMARK(BM_DocxReadLayoutExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibreOfficeConvertsTheSameFile(benchmark::State& state) {
  auto& f = fixture();
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("soffice is not installed");
    return;
  }
  for (auto _ : state) {
    std::string cmd = "soffice -env:UserInstallation=file://" + (f.dir / "profile").string() +
                      " --headless --convert-to pdf --outdir '" + f.dir.string() + "' '" + f.docx.string() +
                      "' >/dev/null 2>&1";
    benchmark::DoNotOptimize(std::system(cmd.c_str()));
  }
}
BENCHMARK(BM_LibreOfficeConvertsTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(2);

// One key typed into the middle of a document of about `pages` pages, and
// the layout brought up to date: the same cost at any length.
void BM_KeystrokeRelayout(benchmark::State& state) {
  auto& f = fixture();
  Document doc = chapters(std::max(1, int(state.range(0) * 300 / 188)));
  LayoutCache cache;
  const float scale = 4.f / 3;
  PageLayout layout = layout_document(f.fonts, f.set, doc, scale, Story::Body, 0, &cache);
  const std::size_t at = doc.body.size() / 2 + 1;
  int n = 0;
  for (auto _ : state) {
    doc.body[at].runs[0].text.insert(10, 1, char('a' + n++ % 26));
    relayout_document(f.fonts, f.set, doc, scale, Story::Body, 0, &cache, layout);
    benchmark::DoNotOptimize(layout);
  }
  state.counters["pages"] = double(layout.page_count);
}
BENCHMARK(BM_KeystrokeRelayout)->ArgName("pages")->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FullScreenLayoutWithoutCache(benchmark::State& state) {
  auto& f = fixture();
  Document doc = chapters();
  for (auto _ : state) benchmark::DoNotOptimize(layout_document(f.fonts, f.set, doc, 4.f / 3, Story::Body, 0));
}
BENCHMARK(BM_FullScreenLayoutWithoutCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
