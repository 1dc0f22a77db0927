// PowerPoint export: a 500-slide deck and a deck with 300 MB of pictures,
// built in the model, written as packages; and LibreOffice converting the
// same packages to pptx in the same run. Time per export, and the peak
// memory of the export measured in a child process of its own (the deck
// itself counted apart), as counters. Decks of 1,000 to 20,000 simple
// slides, and one slide with as many links, show that the export grows with
// what the deck holds (the complexity line).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/simple_deck.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/process.hpp"
#include "bench/soffice_peer.hpp"

namespace {

namespace fs = std::filesystem;
namespace lm = lumivo_model;

lm::Shape shape(lm::Deck& deck, int k, int slide) {
  lm::Shape s = deck.new_preset_shape({36, 18.0f * static_cast<float>(k + 1), 360, 36}, "roundRect");
  s.fill = lm::Fill::solid(lm::Color::theme(lm::Slot::Accent1, 0.4f));
  s.line.color = lm::Color::rgb(31, 41, 51);
  s.line.width = 1;
  lm::RunStyle st;
  st.size = 18;
  st.bold = true;
  s.text = lm::TextBody::from_plain_text("Point " + std::to_string(k) + " of slide " + std::to_string(slide), st);
  s.text->paras[0].bullet = lm::Bullet{lm::Bullet::Char{U'\u2022'}};
  return s;
}

// `slides` slides with ten shapes and a 6 x 4 table each, and `pictures`
// pictures of 1 MB (bytes that do not compress), one on every slide in turn.
lm::Deck make_deck(int slides, int pictures) {
  lm::Deck deck = lm::new_deck("Talvo", "Bench", "2026-01-01T00:00:00Z");
  deck.slides.clear();
  std::vector<std::string> media;
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < pictures; ++i) {
    std::vector<uint8_t> bytes(1 << 20);
    for (uint8_t& b : bytes) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      b = static_cast<uint8_t>(x);
    }
    std::copy_n("\x89PNG\r\n\x1a\n", 8, bytes.begin());
    media.push_back(deck.add_media(std::move(bytes), "png"));
  }
  for (int i = 1; i <= slides; ++i) {
    lm::Slide& s = deck.slides[deck.insert_slide(deck.layouts[6].id, deck.slides.size())];
    for (int k = 0; k < 10; ++k) s.shapes.push_back(shape(deck, k, i));
    lm::Shape table = deck.new_preset_shape({480, 36, 360, 180}, "rect");
    lm::Table t;
    t.cols.assign(4, 90);
    t.header = true;
    for (int r = 0; r < 6; ++r) {
      lm::Row row;
      row.height = 30;
      for (int c = 0; c < 4; ++c)
        row.cells.push_back({lm::TextBody::from_plain_text(std::to_string(r * 4 + c), {}), lm::Fill::none(), 1, 1});
      t.rows.push_back(row);
    }
    table.kind = lm::Kind{t};
    s.shapes.push_back(table);
    if (!media.empty()) {
      lm::Shape pic = deck.new_preset_shape({480, 270, 180, 135}, "rect");
      pic.kind = lm::Kind{lm::Kind::Picture{media[static_cast<size_t>(i - 1) % media.size()], {}}};
      s.shapes.push_back(pic);
    }
  }
  return deck;
}

const lm::Deck& many_slides() {
  static const lm::Deck d = make_deck(500, 0);
  return d;
}
const lm::Deck& much_media() {
  static const lm::Deck d = make_deck(300, 300);
  return d;
}

using bench_peer::peak_rss_mb;

// In a child: the peak memory with the deck built, and after one export.
std::pair<double, double> child_peaks(const lm::Deck& (*deck)()) {
  int fds[2];
  if (pipe(fds) != 0) return {0, 0};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const lm::Deck& d = deck();
    double peaks[2] = {peak_rss_mb(RUSAGE_SELF), 0};
    auto bytes = lumivo_pptx::export_pptx(d);
    benchmark::DoNotOptimize(bytes);
    peaks[1] = peak_rss_mb(RUSAGE_SELF);
    (void)!write(fds[1], peaks, sizeof peaks);
    _exit(0);
  }
  close(fds[1]);
  double peaks[2] = {0, 0};
  (void)!read(fds[0], peaks, sizeof peaks);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {peaks[0], peaks[1]};
}

void export_bench(benchmark::State& state, const lm::Deck& (*deck)()) {
  auto [with_deck, after] = child_peaks(deck);
  const lm::Deck& d = deck();
  size_t size = 0;
  for (auto _ : state) {
    auto r = lumivo_pptx::export_pptx(d);
    if (!r) state.SkipWithError("the export failed");
    else size = r->size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["file_mb"] = static_cast<double>(size) / (1 << 20);
  state.counters["deck_rss_mb"] = with_deck;
  state.counters["peak_rss_mb"] = after;
}

void BM_Export500Slides(benchmark::State& state) { export_bench(state, many_slides); }
BENCHMARK(BM_Export500Slides)->Unit(benchmark::kMillisecond);

void BM_Export300MBMedia(benchmark::State& state) { export_bench(state, much_media); }
BENCHMARK(BM_Export300MBMedia)->Unit(benchmark::kMillisecond)->Iterations(3);

// One slide with `n` shapes, each linking to a page of its own: `n`
// relationships in one part.
lm::Deck many_links(int n) {
  lm::Deck deck = lm::new_deck("Talvo", "Bench", "2026-01-01T00:00:00Z");
  deck.slides.clear();
  lm::Slide& s = deck.slides[deck.insert_slide(deck.layouts[6].id, 0)];
  for (int i = 0; i < n; ++i) {
    lm::Shape box = deck.new_text_box({36, 18, 600, 40}, "Seite " + std::to_string(i));
    box.link = "https://example.org/seite/" + std::to_string(i);
    s.shapes.push_back(std::move(box));
  }
  return deck;
}

void growth_bench(benchmark::State& state, lm::Deck (*make)(int)) {
  const lm::Deck d = make(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto r = lumivo_pptx::export_pptx(d);
    if (!r) state.SkipWithError("the export failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
}

void BM_ExportSimpleSlides(benchmark::State& state) { growth_bench(state, lumivo_pptx::test::simple_slides_deck); }
BENCHMARK(BM_ExportSimpleSlides)->ArgName("slides")->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->Iterations(2)->Complexity(benchmark::oN);

// The simple deck as opening its file gives it, what was read kept for
// the save: the save of a deck a user opened.
lm::Deck read_back(int slides) {
  auto bytes = lumivo_pptx::export_pptx(lumivo_pptx::test::simple_slides_deck(slides));
  if (!bytes) return {};
  auto opened = lumivo_pptx::import_pptx(*bytes);
  return opened ? std::move(opened->deck) : lm::Deck{};
}

void BM_ExportSimpleSlidesAsRead(benchmark::State& state) { growth_bench(state, read_back); }
BENCHMARK(BM_ExportSimpleSlidesAsRead)->ArgName("slides")->Arg(1000)->Arg(5000)->Arg(20000)
    ->Unit(benchmark::kMillisecond)->Iterations(2)->Complexity(benchmark::oN);

void BM_ExportLinksOnOneSlide(benchmark::State& state) { growth_bench(state, many_links); }
BENCHMARK(BM_ExportLinksOnOneSlide)->ArgName("links")->Arg(1000)->Arg(5000)->Arg(20000)
    ->Unit(benchmark::kMillisecond)->Iterations(2)->Complexity(benchmark::oN);

// LibreOffice on our package of the same deck: one headless conversion to
// pptx per iteration; its peak memory is the largest child's.
void soffice_bench(benchmark::State& state, const lm::Deck& deck) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("lumivo-pptx-export-bench-" + std::to_string(rd()));
  fs::create_directories(dir);
  auto bytes = lumivo_pptx::export_pptx(deck);
  if (!bytes) {
    state.SkipWithError("the export failed");
  } else {
    std::ofstream(dir / "deck.pptx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    bench_peer::soffice_convert(state, dir, dir / "deck.pptx", "pptx:Impress MS PowerPoint 2007 XML");
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void BM_SofficePptx500Slides(benchmark::State& state) { soffice_bench(state, many_slides()); }
BENCHMARK(BM_SofficePptx500Slides)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SofficePptx300MBMedia(benchmark::State& state) { soffice_bench(state, much_media()); }
BENCHMARK(BM_SofficePptx300MBMedia)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
