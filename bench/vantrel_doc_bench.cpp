// Reading a long Word file whole and as far as its first pages.
//
// Undo history on a long document: 300 steps, each a snapshot push followed
// by a small edit, on a generated document of about 300 pages. Reports the
// time per step and the memory the 300 snapshots add, beside the cost of
// one deep copy that unshared snapshots would pay at every step.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "vantrel/doc/docx.hpp"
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

void BM_HistoryOnLongDocument(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Document doc = long_document(300);
    History history;
    Selection sel;
    std::mt19937 rng(11);
    state.ResumeTiming();
    for (int step = 0; step < 300; ++step) {
      history.push(doc, sel, kStepOther);
      std::size_t para = rng() % doc.body.size();
      insert_text(doc, para, 5, "neu ", {});
    }
    state.PauseTiming();
    // Memory the snapshots add: their pointer arrays plus every paragraph
    // a snapshot does not share with the next newer state.
    std::size_t bytes = 0, own = 0;
    for (std::size_t k = 0; k < history.undo_steps.size(); ++k) {
      const ParagraphList& older = history.undo_steps[k].doc.body;
      const ParagraphList& newer = k + 1 < history.undo_steps.size() ? history.undo_steps[k + 1].doc.body : doc.body;
      bytes += older.size() * sizeof(std::shared_ptr<Paragraph>);
      for (std::size_t i = 0; i < older.size(); ++i) {
        if (!older.shares(i, newer, i)) {
          ++own;
          bytes += sizeof(Paragraph) + older[i].runs.size() * sizeof(TextRun) + older[i].text().size();
        }
      }
    }
    state.counters["snapshot_kib"] = static_cast<double>(bytes) / 1024.0;
    state.counters["own_paragraphs"] = static_cast<double>(own);
    state.counters["document_kib"] = static_cast<double>(doc.plain_text().size()) / 1024.0;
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

// A Word file of about 1,760 pages read whole, and only as far as its first
// pages (what a window shows while it reads the whole behind them).
void BM_ReadLongDocx(benchmark::State& state) {
  static const std::string bytes = *write_docx(long_document(1760));
  const bool first_part = state.range(0) != 0;
  for (auto _ : state) {
    auto doc = read_docx(bytes, {.first_paragraphs = first_part ? std::size_t(200) : 0});
    if (!doc) state.SkipWithError(doc.error().c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetLabel(first_part ? "first part" : "whole");
  state.counters["docx_kib"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(BM_ReadLongDocx)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
