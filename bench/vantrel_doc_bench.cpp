// Undo history on a long document: 300 steps, each a snapshot push followed
// by a small edit, on a generated document of about 300 pages. Reports the
// time per step and the memory the 300 snapshots add.

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/history.hpp"

namespace {

using namespace vantrel_doc;

// About ten paragraphs of 60 words per A4 page.
Document long_document(std::size_t pages) {
  Document doc;
  doc.body.clear();
  std::mt19937 rng(7);
  const char* words[] = {"Bericht", "und", "die", "Ergebnisse", "des", "Quartals", "zeigen", "deutlich", "mehr"};
  for (std::size_t p = 0; p < pages * 10; ++p) {
    std::string text;
    for (int w = 0; w < 60; ++w) {
      text += words[rng() % std::size(words)];
      text += ' ';
    }
    doc.body.push_back(Paragraph::from_text(text, {}));
  }
  return doc;
}

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

void BM_HistoryOnLongDocument(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Document doc = long_document(300);
    History history;
    Selection sel;
    std::mt19937 rng(11);
    const long before = resident_kib();
    state.ResumeTiming();
    for (int step = 0; step < 300; ++step) {
      history.push(doc, sel, kStepOther);
      std::size_t para = rng() % doc.body.size();
      insert_text(doc, para, 5, "neu ", {});
    }
    state.PauseTiming();
    state.counters["kib_for_300_steps"] = static_cast<double>(resident_kib() - before);
    state.counters["paragraphs"] = static_cast<double>(doc.body.size());
    benchmark::DoNotOptimize(history);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_HistoryOnLongDocument)->Unit(benchmark::kMillisecond);

void BM_DocumentCopy(benchmark::State& state) {
  Document doc = long_document(300);
  for (auto _ : state) {
    Document copy = doc;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_DocumentCopy)->Unit(benchmark::kMicrosecond);

// What one snapshot would cost without shared paragraphs.
void BM_DocumentDeepCopy(benchmark::State& state) {
  Document doc = long_document(300);
  for (auto _ : state) {
    Document copy = doc;
    copy.body = ParagraphList(doc.body.slice(0, doc.body.size()));
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_DocumentDeepCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
