// The assistant's views of a long deck: inspect_document and the context
// line on 300 slides with titles, bullets and a table each (aim: well under
// 50 ms for inspect_document), against the cost of copying the deck.

#include <benchmark/benchmark.h>

#include "lumivo/cloud/executor.hpp"
#include "lumivo/cloud/views.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/model/templates.hpp"

namespace {

struct Window : lumivo_cloud::CloudHost {
  lumivo_edit::EditState s;
  lumivo_edit::test::FakeHost host;
  lumivo_edit::EditState& edit_state() override { return s; }
  lumivo_edit::EditHost& edit_host() override { return host; }
  lumivo_cloud::CloudState cloud;
  lumivo_cloud::CloudState& cloud_state() override { return cloud; }
};

Window& long_deck() {
  static Window w = [] {
    Window w;
    w.s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    auto& deck = w.s.doc.deck;
    while (deck.slides.size() < 300) deck.insert_slide(deck.layouts[1].id, deck.slides.size());
    for (std::size_t i = 1; i <= 300; ++i) {
      const std::string n = std::to_string(i);
      (void)lumivo_cloud::ai_execute_tool(
          w, "set_text", nlohmann::json{{"slide", i}, {"placeholder", "title"}, {"text", "Folie " + n + " mit einem Titel"}});
      (void)lumivo_cloud::ai_execute_tool(
          w, "insert_table", nlohmann::json{{"slide", i}, {"rows", {{"Jahr", "Umsatz"}, {"2025", n}, {"2026", n}}}});
    }
    w.s.doc.undo_stack.clear();
    return w;
  }();
  return w;
}

void BM_InspectDocument300(benchmark::State& state) {
  Window& w = long_deck();
  for (auto _ : state) benchmark::DoNotOptimize(lumivo_cloud::ai_execute_tool(w, "inspect_document", nlohmann::json::object()));
}
BENCHMARK(BM_InspectDocument300)->Unit(benchmark::kMillisecond);

void BM_ContextLine300(benchmark::State& state) {
  Window& w = long_deck();
  for (auto _ : state) benchmark::DoNotOptimize(lumivo_cloud::ai_context_line(w.s, w.host));
}
BENCHMARK(BM_ContextLine300)->Unit(benchmark::kMicrosecond);

// The reference: one copy of the same deck.
void BM_CopyDeck300(benchmark::State& state) {
  Window& w = long_deck();
  for (auto _ : state) {
    lumivo_model::Deck copy = w.s.doc.deck;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyDeck300)->Unit(benchmark::kMillisecond);

}  // namespace
