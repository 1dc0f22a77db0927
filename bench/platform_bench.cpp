// The persistent map next to std::map; ZIP and XML read throughput; a save
// through a temporary sibling next to a write in place, and a helper run
// bound to the program next to a plain posix_spawn.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "shared/platform/files.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/persistent_map.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/xml.hpp"
#include "shared/platform/zip.hpp"

namespace {

using Key = std::pair<std::uint32_t, std::uint32_t>;  // row, column
using PMap = platform::PersistentMap<Key, double>;
using SMap = std::map<Key, double>;

std::vector<Key> random_keys(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Key> keys(n);
  for (auto& k : keys) k = {static_cast<std::uint32_t>(rng() % 1048576), static_cast<std::uint32_t>(rng() % 16384)};
  return keys;
}

template <class M>
M filled(std::size_t n) {
  M m;
  for (std::size_t i = 0; i < n; ++i) m.insert_or_assign(Key{static_cast<std::uint32_t>(i / 20), static_cast<std::uint32_t>(i % 20)}, 1.0 * i);
  return m;
}

// ---------------------------------------------------------------------------
// Copy: the persistent map costs the same at every size.

template <class M>
void BM_Copy(benchmark::State& state) {
  auto m = filled<M>(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    M copy = m;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_Copy<PMap>)->Name("persistent_map/copy")->Arg(0)->Arg(1000)->Arg(1 << 20);
BENCHMARK(BM_Copy<SMap>)->Name("std_map/copy")->Arg(0)->Arg(1000)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Copy, then change one entry: what an undo snapshot plus an edit costs.
void BM_CopyAndChange(benchmark::State& state) {
  auto m = filled<PMap>(static_cast<std::size_t>(state.range(0)));
  std::uint32_t i = 0;
  for (auto _ : state) {
    PMap copy = m;
    copy.insert_or_assign(Key{i++ % 1000, 3}, 2.0);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyAndChange)->Name("persistent_map/copy_and_change")->Arg(1000)->Arg(1 << 20);

// ---------------------------------------------------------------------------
// Insert, lookup, iteration.

template <class M>
void BM_Insert(benchmark::State& state) {
  auto keys = random_keys(static_cast<std::size_t>(state.range(0)), 1);
  for (auto _ : state) {
    M m;
    for (const auto& k : keys) m.insert_or_assign(k, 1.0);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Insert<PMap>)->Name("persistent_map/insert")->Arg(1 << 16);
BENCHMARK(BM_Insert<SMap>)->Name("std_map/insert")->Arg(1 << 16);

template <class M>
void BM_Lookup(benchmark::State& state) {
  auto keys = random_keys(static_cast<std::size_t>(state.range(0)), 2);
  M m;
  for (const auto& k : keys) m.insert_or_assign(k, 1.0);
  std::mt19937 rng(3);
  std::vector<Key> probes(4096);
  for (auto& p : probes) p = keys[rng() % keys.size()];
  std::size_t i = 0;
  for (auto _ : state) {
    auto it = m.find(probes[i++ & 4095]);
    benchmark::DoNotOptimize(it);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lookup<PMap>)->Name("persistent_map/lookup")->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_Lookup<SMap>)->Name("std_map/lookup")->Arg(1 << 10)->Arg(1 << 20);

template <class M>
void BM_Iterate(benchmark::State& state) {
  auto m = filled<M>(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (const auto& [k, v] : m) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Iterate<PMap>)->Name("persistent_map/iterate")->Arg(1 << 20);
BENCHMARK(BM_Iterate<SMap>)->Name("std_map/iterate")->Arg(1 << 20);

// Memory: node bytes per entry after filling row by row (ascending keys, as
// a file is read), from sorted input, and in random order. Entries the size
// of a sheet cell show what a sheet pays per cell.

struct CellSized {
  double payload[13];  // 104 bytes, like a sheet's cell
};

enum class Fill { ascending, from_sorted, random };

template <class V>
void BM_BytesPerEntry(benchmark::State& state) {
  using M = platform::PersistentMap<Key, V>;
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto fill = static_cast<Fill>(state.range(1));
  std::vector<Key> keys(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = {static_cast<std::uint32_t>(i / 20), static_cast<std::uint32_t>(i % 20)};
  if (fill == Fill::random) std::shuffle(keys.begin(), keys.end(), std::mt19937(4));
  platform::PersistentTreeStats stats;
  for (auto _ : state) {
    M m;
    if (fill == Fill::from_sorted) {
      std::vector<std::pair<Key, V>> items;
      items.reserve(n);
      for (const auto& k : keys) items.emplace_back(k, V{});
      m = M::from_sorted(items);
    } else {
      for (const auto& k : keys) m.insert_or_assign(k, V{});
    }
    stats = m.stats();
    benchmark::DoNotOptimize(m);
  }
  state.counters["bytes_per_entry"] = static_cast<double>(stats.node_bytes) / static_cast<double>(n);
  state.counters["entries_per_leaf"] = static_cast<double>(n) / static_cast<double>(stats.leaves);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BytesPerEntry<double>)->Name("persistent_map/bytes_per_entry/double")
    ->ArgsProduct({{1 << 20}, {0, 1, 2}})->ArgNames({"n", "fill"})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BytesPerEntry<CellSized>)->Name("persistent_map/bytes_per_entry/cell_sized")
    ->ArgsProduct({{1 << 20}, {0, 1, 2}})->ArgNames({"n", "fill"})->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------------------
// ZIP and XML reading.

std::string sheet_xml(std::size_t rows) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"urn:main\"><sheetData>";
  for (std::size_t r = 1; r <= rows; ++r) {
    s += "<row r=\"" + std::to_string(r) + "\">";
    for (char c = 'A'; c <= 'J'; ++c)
      s += std::string("<c r=\"") + c + std::to_string(r) + "\" t=\"n\"><v>" + std::to_string(r * 7 + c) + "</v></c>";
    s += "</row>";
  }
  return s + "</sheetData></worksheet>";
}

void BM_ZipRead(benchmark::State& state) {
  std::string part = sheet_xml(2000);
  platform::zip::Writer w;
  for (int i = 0; i < 8; ++i) (void)w.add("xl/worksheets/sheet" + std::to_string(i) + ".xml", std::string_view(part));
  auto archive = *w.finish();
  for (auto _ : state) {
    auto r = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(archive));
    for (std::size_t i = 0; i < r->entries().size(); ++i) benchmark::DoNotOptimize(r->read(i));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(part.size() * 8));
}
BENCHMARK(BM_ZipRead)->Name("zip/read_inflated")->Unit(benchmark::kMillisecond);

void BM_XmlTree(benchmark::State& state) {
  std::string text = sheet_xml(5000);
  for (auto _ : state) benchmark::DoNotOptimize(platform::xml::parse_tree(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XmlTree)->Name("xml/tree")->Unit(benchmark::kMillisecond);

void BM_XmlEvents(benchmark::State& state) {
  struct Count : platform::xml::Handler {
    std::size_t n = 0;
    bool start(std::string_view, std::span<const platform::xml::Attribute>) override { return ++n, true; }
    bool end(std::string_view) override { return true; }
    bool text(std::string_view) override { return true; }
  };
  std::string text = sheet_xml(5000);
  for (auto _ : state) {
    Count c;
    benchmark::DoNotOptimize(platform::xml::parse(text, c));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XmlEvents)->Name("xml/events")->Unit(benchmark::kMillisecond);

// An object with many members read into the insertion-ordered value: should
// grow linearly with the member count.
void BM_JsonOrderedManyKeys(benchmark::State& state) {
  std::string text = "{";
  for (int i = 0; i < state.range(0); ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  text += "}";
  for (auto _ : state) {
    auto value = platform::json::read_ordered(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JsonOrderedManyKeys)->Name("json/ordered_many_keys")->Arg(1000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

// A 1 MB save into a folder with `n` other files beside it: the save first
// reads the folder for the leftovers of killed saves. Without fsync, so the
// folder's cost shows; the peer writes the same bytes over the file in
// place, as the old fallback did.
const std::string kMegabyte(1 << 20, 'x');

platform::TempFolder folder_with(std::int64_t n) {
  auto made = platform::make_temp_folder("bench-save-");
  for (std::int64_t i = 0; i < n; ++i) std::ofstream(made->path() / ("other-" + std::to_string(i) + ".xlsx")) << 'x';
  return std::move(*made);
}

void BM_ReplaceFile(benchmark::State& state) {
  auto folder = folder_with(state.range(0));
  const auto target = folder.path() / "Bericht.xlsx";
  for (auto _ : state) {
    auto r = platform::replace_file(target, kMegabyte, {.sync = false});
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReplaceFile)->Name("files/replace_file")->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WriteInPlacePeer(benchmark::State& state) {
  auto folder = folder_with(state.range(0));
  const auto target = folder.path() / "Bericht.xlsx";
  for (auto _ : state) {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << kMegabyte;
  }
}
BENCHMARK(BM_WriteInPlacePeer)->Name("files/write_in_place_peer")->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A helper run and waited for: fork and exec, bound to this process's life.
// Peer: posix_spawn and waitpid of the same program, unbound.
void BM_RunProgram(benchmark::State& state) {
  for (auto _ : state) {
    auto r = platform::run_program({"/bin/true"});
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_RunProgram)->Name("process/run_program_true")->Unit(benchmark::kMicrosecond);

void BM_PosixSpawnPeer(benchmark::State& state) {
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0) ::waitpid(pid, nullptr, 0);
  }
}
BENCHMARK(BM_PosixSpawnPeer)->Name("process/posix_spawn_true_peer")->Unit(benchmark::kMicrosecond);

}  // namespace
