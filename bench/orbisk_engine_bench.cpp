// Speed of the mail engine's hot paths: series expansion for a calendar
// view, reading a conversation list answer, and the demo's folder listing.
#include <benchmark/benchmark.h>

#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/recur.hpp"
#include "orbisk/engine/rest/rest_backend.hpp"
#include "orbisk/engine/wire.hpp"

namespace {

using namespace orbisk_engine;

void ExpandDailySeriesFromLongAgo(benchmark::State& state) {
  const Zone z = find_zone("Europe/Berlin");
  const TimeMs start = *local_to_ms(LocalDateTime{2000, 1, 3, 9, 0, 0, 0}, z);
  const TimeMs from = *local_to_ms(LocalDateTime{2026, 3, 1, 0, 0, 0, 0}, z);
  Recurrence r;
  r.kind = static_cast<RecurrenceKind>(state.range(0));
  r.weekdays = {0, 2, 4};
  for (auto _ : state) {
    benchmark::DoNotOptimize(expand_recurrence(start, 3'600'000, r, from, from + 42 * 86'400'000LL, z));
  }
}
BENCHMARK(ExpandDailySeriesFromLongAgo)->Arg(0)->Arg(1)->Arg(2);

void ReadThreadList(benchmark::State& state) {
  Json list = Json::array();
  for (int i = 0; i < 40; ++i) {
    list.push_back(Json{{"id", "t" + std::to_string(i)},
                        {"betreff", "Angebot Dachsanierung"},
                        {"am", "2026-03-01T08:15:00.123+01:00"},
                        {"mit", Json::array({Json{{"name", "Sabine Wendt"}, {"adresse", "s@w.example"}}})},
                        {"kategorien", Json::array({"Kunde"})}});
  }
  const std::string text = dump_json(Json{{"faeden", list}});
  for (auto _ : state) {
    auto v = parse_json(text);
    std::vector<ThreadSummary> out;
    for (const auto& t : (*v)["faeden"]) out.push_back(read_thread_summary(t));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(ReadThreadList);

void DemoInboxListing(benchmark::State& state) {
  DemoBackend b(DemoService::create());
  for (auto _ : state) benchmark::DoNotOptimize(b.list_threads("p1", "eingang", {}));
}
BENCHMARK(DemoInboxListing);

// One new-mail line of the event stream, as the news thread reads it.
void ReadStreamLine(benchmark::State& state) {
  const std::string line =
      "data: {\"typ\":\"neu\",\"postfach_id\":\"p1\",\"von\":\"Anna Berg <anna@firma.example>\","
      "\"betreff\":\"Angebot Dachsanierung\",\"faden_id\":\"c0123456789\"}\n";
  for (auto _ : state) benchmark::DoNotOptimize(read_stream_line(line));
}
BENCHMARK(ReadStreamLine);

// A picture address placed into a query, the longest piece a path gets.
void EncodeUrlPart(benchmark::State& state) {
  const std::string address = "https://bilder.example/newsletter/2026/03/kopf-" + std::string(200, 'a') + ".png?v=1&w=600";
  for (auto _ : state) benchmark::DoNotOptimize(encode_url_part(address));
}
BENCHMARK(EncodeUrlPart);

}  // namespace
