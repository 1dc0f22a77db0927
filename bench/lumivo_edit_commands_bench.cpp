// Lumivo's editing commands at sizes people reach: replacing every
// occurrence in one long text (one pass against a replace per occurrence),
// finding through a 300-slide deck, the palette's search of one frame, and
// a copy and paste of 100 shapes through the payload.

#include <benchmark/benchmark.h>

#include "lumivo/edit/clipboard.hpp"
#include "lumivo/edit/find.hpp"
#include "lumivo/edit/host.hpp"
#include "lumivo/edit/palette.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"

namespace {

using lumivo_model::TextBody;

// Each word takes five characters with its space, and every tenth, starting with the first, is a
// hit. For 1,024 words that is 5,120 characters and 103 hits. The capital in "Ziel" makes the
// lowered needle depend on a search that ignores case.
TextBody long_body(std::size_t words) {
  std::string text;
  for (std::size_t i = 0; i < words; ++i) text += (i % 10 == 0) ? "Ziel " : "wort ";
  return TextBody::from_plain_text(text, {});
}

void BM_ReplaceAllOnePass(benchmark::State& state) {
  const TextBody body = long_body(std::size_t(state.range(0)));
  const auto needle = lumivo_edit::lowered_needle("ziel");
  for (auto _ : state) {
    // Replacing changes the body, so each iteration needs a fresh copy. The copy is timed here and
    // in the per-occurrence benchmark alike, which keeps the two comparable.
    TextBody b = body;
    benchmark::DoNotOptimize(lumivo_edit::replace_all_in_body(b, needle, "Treffer"));
  }
  state.SetComplexityN(state.range(0));
}
// Runs with 1,024, 4,096 and 16,384 words. Complexity() fits the growth to the word count given
// through SetComplexityN.
BENCHMARK(BM_ReplaceAllOnePass)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity();

// The same work as one search and one replace_range per occurrence.
void BM_ReplaceAllPerOccurrence(benchmark::State& state) {
  const TextBody body = long_body(std::size_t(state.range(0)));
  for (auto _ : state) {
    TextBody b = body;
    std::size_t pos = 0;
    const std::u32string needle = lumivo_edit::lowered_needle("ziel");
    // The search is built anew for each hit because the replacement before it changed the text,
    // and it goes on from the position replace_range returned. Hits and text both grow with the
    // word count, so reading the text again for each hit makes four times the words cost about
    // sixteen times the work. The style is read one position past the hit's start, before the old
    // text goes.
    while (auto hit = lumivo_edit::BodySearch(b).find(needle, pos))
      pos = b.replace_range(hit->first, hit->second, "Treffer", b.style_at(hit->first + 1));
    benchmark::DoNotOptimize(b);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReplaceAllPerOccurrence)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity();

void BM_FindNextThrough300Slides(benchmark::State& state) {
  lumivo_edit::EditState s;
  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  for (int i = 0; i < 299; ++i) s.doc.deck.duplicate_slide(0);
  // Overwrites every text in the deck with one that lacks the needle. Only the last slide's first
  // shape gets it below, so a search from the first slide has to pass through the whole deck.
  for (auto& slide : s.doc.deck.slides)
    for (auto& shape : slide.shapes)
      if (shape.text) shape.text = TextBody::from_plain_text("Umsatz und Ausblick für das Quartal", {});
  s.doc.deck.slides.back().shapes.front().text = TextBody::from_plain_text("das letzte Ziel", {});
  // A host that does no work, so the figure is that of the search. Texts come back untranslated,
  // dialogs return no file, the clock stands at 0 and both PowerPoint conversions fail with an
  // empty message. A new pure virtual method in EditHost needs an override here too, or this no
  // longer builds.
  struct Host : lumivo_edit::EditHost {
    std::string_view translate(std::string_view g) const override { return g; }
    void show_toast(std::string_view) override {}
    void show_toast_owned(std::string) override {}
    std::string translate_numbered(std::string_view t) const override { return std::string(t); }
    std::string format_decimal(double, int) const override { return {}; }
    double input_time() const override { return 0; }
    std::optional<std::filesystem::path> open_file_dialog() override { return {}; }
    std::optional<std::filesystem::path> save_file_dialog(std::string_view, const std::optional<std::filesystem::path>&,
                                                          bool) override {
      return {};
    }
    platform::Result<void> write_file_bytes(const std::filesystem::path&, std::span<const std::uint8_t>,
                                            platform::FileStamp*) override {
      return {};
    }
    std::expected<lumivo_edit::ImportedDeck, std::string> open_pptx_file(std::span<const std::uint8_t>) override {
      return std::unexpected(std::string());
    }
    std::expected<std::vector<std::uint8_t>, std::string> pptx_bytes(const lumivo_model::Deck&) override {
      return std::unexpected(std::string());
    }
    void export_pdf(bool) override {}
    void export_pptx() override {}
    void save_prefs() override {}
    void new_window_with_design(std::string_view) override {}
    void request_window_for_file(const std::filesystem::path&) override {}
    void close_window() override {}
    void request_repaint() override {}
    void forget_pictures() override {}
    bool is_signed_in() const override { return false; }
    bool open_assistant() override { return false; }
  } host;
  for (auto _ : state) {
    // A find changes the editing state, so each iteration goes back to the first slide with no
    // text edit open. Otherwise later rounds could start at the hit on the last slide and measure
    // a much shorter way.
    s.current_slide = 0;
    s.text_edit.reset();
    benchmark::DoNotOptimize(lumivo_edit::find_next(s, host, "ziel"));
  }
}
BENCHMARK(BM_FindNextThrough300Slides);

void BM_PaletteSearchOneFrame(benchmark::State& state) {
  // Keeps the part of a label before its first bar, so "a|b" gives "a". Without a bar, find
  // returns npos and substr keeps the whole label.
  const lumivo_edit::PaletteTranslate tr = [](std::string_view l) { return std::string(l.substr(0, l.find('|'))); };
  // The query has two words and a letter outside ASCII, so the search meets both cases.
  for (auto _ : state) benchmark::DoNotOptimize(lumivo_edit::command_palette_search("folie lö", tr));
}
BENCHMARK(BM_PaletteSearchOneFrame);

void BM_CopyPaste100Shapes(benchmark::State& state) {
  std::vector<lumivo_model::Shape> shapes;
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "", "");
  // The deck only makes the boxes; they are held in the vector and never put on a slide. The x
  // positions run from 0 to 99.
  for (int i = 0; i < 100; ++i) shapes.push_back(deck.new_text_box({float(i), 10, 200, 40}, "Ein Textfeld mit Inhalt"));
  for (auto _ : state) {
    // The media list is empty, so this times the shapes' text alone. One iteration is a write and
    // a read together.
    const std::string payload = lumivo_edit::write_clipboard_payload(shapes, {});
    benchmark::DoNotOptimize(lumivo_edit::read_clipboard_payload(payload));
  }
}
BENCHMARK(BM_CopyPaste100Shapes);

}  // namespace
