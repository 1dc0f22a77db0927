// What Vantrel's frames cost its interface thread (bench/frame_cost.hpp):
// the frames of one Page Down (or Page Up) in a document of one page and
// of about 500, and a frame in which nothing changed.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/frame_cost.hpp"
#include "shared/platform/files.hpp"
#include "vantrel/app/doc_app.hpp"

namespace {

struct OneWindow : gui::App {
  vantrel_app::DocApp* app = nullptr;
  void update(gui::Frame& f) override { app->update(f); }
};

void BM_VantrelFrames(benchmark::State& state) {
  auto folder = platform::make_temp_folder("vantrel-frame-cost-");
  setenv("APPDATA", (folder->path() / "appdata").c_str(), 1);
  setenv("QUENLOFT_KEINE_UPDATES", "1", 1);
  // About 40 lines a page, two lines a paragraph.
  std::string text;
  for (long p = 0; p < state.range(0) * 20; ++p)
    text += "Absatz " + std::to_string(p) + ": Der Bericht zeigt die Umsätze des dritten Quartals, die im Norden und "
            "im Westen um zwölf Prozent gestiegen sind, während der Süden gleich blieb.\n";
  const std::filesystem::path file = folder->path() / "Bericht.txt";
  (void)platform::replace_file(file, text, {.sync = false});
  (void)vantrel_app::await_document_fonts();
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{1320, 900};
  auto ctx = std::move(*gui::Context::create(o));
  OneWindow w;
  auto app = vantrel_app::DocApp::create(*ctx, {vantrel_app::StartMode::Path{file}}, vantrel_app::AppServices{});
  w.app = app.get();
  bench::measure_moves(state, *ctx, w, gui::Key::PageDown, gui::Key::PageUp, [&] {
    const auto& head = app->editor.selection.head;
    return std::uint64_t(head.para) << 32 | head.offset;
  });
}
BENCHMARK(BM_VantrelFrames)->ArgName("pages")->Arg(1)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
