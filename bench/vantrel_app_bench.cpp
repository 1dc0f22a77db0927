// Vantrel's shell: a window from nothing to its first headless frame, and
// the command search the title row runs on every keystroke.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "shared/gui/context.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/texts.hpp"

namespace {

struct OneWindow : gui::App {
  vantrel_app::DocApp* app = nullptr;
  void update(gui::Frame& f) override { app->update(f); }
};

// A temporary settings folder and no update check, for the whole run.
void quiet_environment() {
  static bool done = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
    if (char* made = mkdtemp(dir.data())) setenv("APPDATA", made, 1);
    setenv("QUENLOFT_KEINE_UPDATES", "1", 1);
    return true;
  }();
  (void)done;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  quiet_environment();
  for (auto _ : state) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1320, 900};
    auto ctx = gui::Context::create(o);
    OneWindow w;
    auto app = vantrel_app::DocApp::create(**ctx, {vantrel_app::StartMode::Blank{}}, vantrel_app::AppServices{});
    w.app = app.get();
    (*ctx)->run_once(w, false);
    benchmark::DoNotOptimize(app->layouts_made);
    app.reset();
    ctx->reset();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_SearchTwoLetters(benchmark::State& state) {
  vantrel_app::set_ui_language(std::uint8_t(state.range(0)));
  const char* queries[] = {"fe", "sp", "ze", "ta"};
  std::size_t i = 0, found = 0;
  vantrel_app::search_commands("warm up");
  for (auto _ : state) {
    auto rows = vantrel_app::search_commands(queries[i++ % 4]);
    found += rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_SearchTwoLetters)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
