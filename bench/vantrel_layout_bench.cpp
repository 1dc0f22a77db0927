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
#include "vantrel/doc/tests/words_line.hpp"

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
    doc.body[at].runs[0].text.insert(10, std::string(1, char('a' + n++ % 26)));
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

// One paragraph of `runs` formatting runs (every other word bold): laid
// out, and its selection from end to end found as the painter finds it.
Document many_runs(std::int64_t runs) {
  Document d;
  Paragraph p;
  p.runs.clear();
  for (std::int64_t k = 0; k < runs; ++k) {
    vantrel_doc::RunFormat f;
    f.bold = k % 2 == 1;
    p.runs.push_back(vantrel_doc::TextRun::make("word" + std::to_string(k % 10) + " ", f));
  }
  d.body = vantrel_doc::ParagraphList{p};
  return d;
}

void BM_ManyRunsLayout(benchmark::State& state) {
  auto& f = fixture();
  const Document doc = many_runs(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(layout_document(f.fonts, f.set, doc, 4.f / 3, Story::Body, 0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManyRunsLayout)->ArgName("runs")->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

void BM_ManyRunsPainting(benchmark::State& state) {
  auto& f = fixture();
  const Document doc = many_runs(state.range(0));
  const PageLayout layout = layout_document(f.fonts, f.set, doc, 4.f / 3, Story::Body, 0);
  const std::size_t len = doc.body[0].char_len();
  for (auto _ : state) {
    // A highlight per word, as find and spelling paint them.
    std::size_t rects = 0;
    for (std::size_t at = 0; at + 5 <= len; at += 6)
      rects += layout.range_rects(doc.body, {0, at}, {0, at + 5}).size();
    benchmark::DoNotOptimize(rects);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManyRunsPainting)->ArgName("runs")->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

// One line of `tabs` tabs, each moving on to the next default stop.
void BM_TabsLayout(benchmark::State& state) {
  auto& f = fixture();
  Document doc;
  doc.body = vantrel_doc::ParagraphList{Paragraph::from_text(std::string(std::size_t(state.range(0)), '\t'), {})};
  for (auto _ : state) benchmark::DoNotOptimize(layout_document(f.fonts, f.set, doc, 4.f / 3, Story::Body, 0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TabsLayout)->ArgName("tabs")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace

namespace {

using vantrel_test::words_line;

// A paragraph of one line of words of `range(0)` MB: laid out whole.
void BM_LongLineLayout(benchmark::State& state) {
  auto& f = fixture();
  Document doc;
  doc.body = vantrel_doc::ParagraphList{Paragraph::from_text(words_line(std::size_t(state.range(0)) << 20), {})};
  for (auto _ : state) {
    LayoutCache cache;
    benchmark::DoNotOptimize(layout_document(f.fonts, f.set, doc, 4.f / 3, Story::Body, 0, &cache));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongLineLayout)->ArgName("MB")->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace

namespace {

// One letter carrying `range(0)` combining acute accents, then a word, in
// the program's own sans face (the one a window shows before the installed
// fonts are found): laid out whole.
void BM_CombiningMarksLayout(benchmark::State& state) {
  static const FontSet own = FontSet::built_in();
  static gui::FontSystem own_fonts;
  static const bool registered = own_fonts.set_definitions(register_fonts(own)).has_value();
  (void)registered;
  std::string text = "a";
  for (std::int64_t k = 0; k < state.range(0); ++k) text += "\xCC\x81";
  text += " Ende";
  Document doc;
  doc.body = vantrel_doc::ParagraphList{Paragraph::from_text(text, {})};
  for (auto _ : state) {
    LayoutCache cache;
    benchmark::DoNotOptimize(layout_document(own_fonts, own, doc, 4.f / 3, Story::Body, 0, &cache));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CombiningMarksLayout)->ArgName("marks")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace
