// Presentation PDF export: a 200-slide deck written by pptxgenjs (each slide
// a 36 pt bold title, three 20 pt bullet lines and a filled ellipse) opened
// and exported to PDF, the export alone, the slide pictures of ten slides,
// and LibreOffice converting the same file to PDF in the same run (time and
// the peak memory of the process, as counters).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "lumivo/pdf/export.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "shared/platform/process.hpp"
#include "bench/soffice_peer.hpp"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path dir;
  std::vector<uint8_t> pptx;
  std::string error;  // why there is no deck
};

std::string npm_root() {
  auto r = platform::run_program({"npm", "root", "-g"}, {.time_limit = std::chrono::seconds(60), .extra_env = {}});
  if (!r || r->exit_code != 0) return {};
  std::string p = r->out;
  while (!p.empty() && (p.back() == '\n' || p.back() == '\r')) p.pop_back();
  return p;
}

// The deck, written once per run.
const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture f;
    std::random_device rd;
    f.dir = fs::temp_directory_path() / ("lumivo-pdf-bench-" + std::to_string(rd()));
    fs::create_directories(f.dir);
    const std::string root = npm_root();
    if (root.empty() || !fs::exists(fs::path(root) / "pptxgenjs")) {
      f.error = "pptxgenjs (npm) is not installed";
      return f;
    }
    const fs::path out = f.dir / "deck.pptx";
    auto r = platform::run_program({"node", QUENLOFT_SOURCE_DIR "/bench/lumivo_pdf_deck.cjs", out.string(), "200"},
                                   {.time_limit = std::chrono::minutes(5), .extra_env = {{"NODE_PATH", root}}});
    if (!r || r->exit_code != 0) {
      f.error = "node could not write the deck";
      return f;
    }
    std::ifstream in(out, std::ios::binary);
    f.pptx.assign(std::istreambuf_iterator<char>(in), {});
    return f;
  }();
  return f;
}

using bench_peer::peak_rss_mb;

const lumivo_model::FontCatalog& fonts() {
  static const auto catalog = lumivo_model::FontCatalog::load();
  return *catalog;
}

// The deck opened, or none after telling the benchmark why.
std::optional<lumivo_model::Deck> opened(benchmark::State& state) {
  const Fixture& f = fixture();
  if (f.pptx.empty()) {
    state.SkipWithError(f.error.c_str());
    return std::nullopt;
  }
  auto deck = lumivo_pptx::import_pptx(f.pptx);
  if (!deck) {
    state.SkipWithError("the deck does not open");
    return std::nullopt;
  }
  fonts();
  return std::move(deck->deck);
}

void BM_OpenAndExportPdf(benchmark::State& state) {
  const Fixture& f = fixture();
  if (f.pptx.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  fonts();
  size_t pdf_bytes = 0;
  for (auto _ : state) {
    auto deck = lumivo_pptx::import_pptx(f.pptx);
    if (!deck) {
      state.SkipWithError("the deck does not open");
      return;
    }
    auto pdf = lumivo_pdf::export_pdf(deck->deck, fonts(), {}, false);
    if (!pdf) {
      state.SkipWithError("the export failed");
      return;
    }
    pdf_bytes = pdf->size();
    benchmark::DoNotOptimize(pdf->data());
  }
  state.counters["pdf_kb"] = static_cast<double>(pdf_bytes) / 1024;
  state.counters["peak_rss_mb"] = peak_rss_mb(RUSAGE_SELF);
}
BENCHMARK(BM_OpenAndExportPdf)->Unit(benchmark::kMillisecond);

void BM_ExportPdfOnly(benchmark::State& state) {
  const auto deck = opened(state);
  if (!deck) return;
  for (auto _ : state) benchmark::DoNotOptimize(lumivo_pdf::export_pdf(*deck, fonts(), {}, false));
}
BENCHMARK(BM_ExportPdfOnly)->Unit(benchmark::kMillisecond);

void BM_SlidePictures10At1920(benchmark::State& state) {
  const auto deck = opened(state);
  if (!deck) return;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        lumivo_pdf::render_slide_images(*deck, fonts(), {lumivo_pdf::SlideSelection::range(0, 10)}, 1920));
}
BENCHMARK(BM_SlidePictures10At1920)->Unit(benchmark::kMillisecond);

void BM_SofficePdf(benchmark::State& state) {
  const Fixture& f = fixture();
  if (f.pptx.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  bench_peer::soffice_convert(state, f.dir, f.dir / "deck.pptx", "pdf");
}
BENCHMARK(BM_SofficePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
