// A Lumivo window in a chosen state, for screenshots under Xvfb: the real
// window record and frame, with the state a person would reach by clicking
// set up directly. Arguments: language (de, en), look (light, dark) and
// scene (start, editor, about, settings).

#include <cstdio>
#include <memory>
#include <string>

#include "lumivo/app/app.hpp"
#include "lumivo/app/start.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/context.hpp"

namespace {

struct Demo : gui::App {
  std::unique_ptr<lumivo_app::App> app;
  std::string scene;
  void update(gui::Frame& f) override { app->update(f); }
  void raw_input_hook(gui::Context&, gui::RawInput& raw) override { app->raw_input_hook(raw); }
};

// Six slides with titles, three sections (the last collapsed), a hidden
// slide and a hidden shape.
void editor_scene(lumivo_app::App& app) {
  using namespace lumivo_app;
  app.start_design.reset();
  auto& deck = app.doc.deck;
  deck = lumivo_model::new_deck("Talvo", "Ana", "2026-01-01T09:00:00Z");
  const char* titles[] = {"Quartalsbericht", "Agenda", "Umsatz", "Kosten", "Ausblick", "Quellen"};
  for (int i = 1; i < 6; ++i) deck.insert_slide(deck.layouts.size() > 1 ? deck.layouts[1].id : deck.layouts[0].id, i);
  for (std::size_t i = 0; i < deck.slides.size(); ++i)
    if (!deck.slides[i].shapes.empty() && deck.slides[i].shapes[0].text)
      deck.slides[i].shapes[0].text->set_text_keep_styles(titles[i]);
  deck.slides[3].hidden = true;
  deck.sections = {{"Einleitung", deck.slides[0].id}, {"Zahlen", deck.slides[2].id}, {"Anhang", deck.slides[5].id}};
  app.navigator_state = {deck.slides[5].id};
  auto& shapes = deck.slides[0].shapes;
  shapes.push_back(deck.new_preset_shape({600, 380, 200, 90}, "roundRect"));
  shapes.back().name = "Rechteck 3";
  shapes.push_back(deck.new_text_box({80, 420, 300, 40}, "Vertraulich"));
  shapes.back().hidden = true;
  app.selection_pane_open = true;
  app.selection = {shapes.front().id};
  app.current_slide = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: lumivo_shell_demo de|en light|dark start|editor|about|settings\n");
    return 2;
  }
  const std::string lang = argv[1], look = argv[2], scene = argv[3];
  gui::Options options;
  options.app_name = "Lumivo";
  options.root = lumivo_app::window_options(false);
  options.root.title = "Lumivo " + scene;
  auto r = gui::run_native(options, [&](gui::Context& ctx) -> std::unique_ptr<gui::App> {
    auto demo = std::make_unique<Demo>();
    demo->app = lumivo_app::App::make(ctx, {}, std::nullopt);
    lumivo_app::App& app = *demo->app;
    lumivo_app::set_ui_language(lang == "en" ? lumivo_app::kEnglish : lumivo_app::kGerman);
    app.prefs.appearance = look == "dark" ? lumivo_edit::Appearance::Dark : lumivo_edit::Appearance::Light;
    if (scene != "start") editor_scene(app);
    app.about_open = scene == "about";
    app.settings_open = scene == "settings";
    return demo;
  });
  if (!r) {
    std::fprintf(stderr, "%s\n", r.error().message.c_str());
    return 1;
  }
  return 0;
}
