// Every dialog of Lumivo in turn in a real window, for screenshots under
// Xvfb: the real window record, frame and panels with one dialog opened as
// its command would open it. F9 goes on to the next dialog; the window's
// title names the dialog shown ("dlg-03-link"). Arguments: language (de,
// en) and look (light, dark).

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lumivo/app/app.hpp"
#include "lumivo/app/start.hpp"
#include "lumivo/edit/checks.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/install.hpp"
#include "shared/gui/context.hpp"

namespace {

using Dialog = lumivo_edit::AppDialog;
using lumivo_edit::Command;
namespace code = lumivo_edit::code;

std::vector<std::pair<std::string, Dialog>> dialogs(lumivo_app::App& app) {
  Dialog::Find replace{"Umsatz", "Erlös", "", true};
  replace.status = app.translate("Keine weiteren Stellen.");
  return {
      {"message", Dialog::message(std::string(app.translate("Die Datei lässt sich nicht lesen.")),
                                  "Bericht.pptx: Permission denied")},
      {"save-changes", Dialog::unsaved(Command::plain(code::kQuit))},
      {"save-location", Dialog{Dialog::SaveLocation{}}},
      {"find", Dialog{Dialog::Find{"Umsatz", "", "", false}}},
      {"replace", Dialog{replace}},
      {"insert-table", Dialog{Dialog::InsertTable{}}},
      {"symbol", Dialog{Dialog::Symbol{}}},
      {"chart-data", Dialog{Dialog::ChartData{"\tUmsatz\tKosten\nQ1\t12\t8\nQ2\t15\t9\nQ3\t18\t11", 0}}},
      {"link", Dialog{Dialog::Link{"https://talvo.example/plan", app.doc.deck.slides[0].shapes[0].id}}},
      {"rename-section", Dialog{Dialog::RenameSection{"Zahlen", 1}}},
      {"header-footer", Dialog{Dialog::HeaderFooter{"Vertraulich", true, true, true, true}}},
      {"accessibility", Dialog{Dialog::Accessibility{lumivo_edit::accessibility_issues(app.doc.deck, app)}}},
      {"slide-show-setup", Dialog{Dialog::SlideShowSetup{}}},
      {"rehearsal", Dialog{Dialog::RehearsalResult{{{0, 60.2f}, {0, 65.5f}}}}},
      {"palette", Dialog{Dialog::Palette{"folie", 1}}},
      {"print", Dialog{Dialog::Print{}}},
      {"export-pictures", Dialog{Dialog::ExportPictures{}}},
  };
}

struct Demo : gui::App {
  std::unique_ptr<lumivo_app::App> app;
  std::vector<std::pair<std::string, Dialog>> list;
  std::size_t next = 0;

  void show_next() {
    if (next >= list.size()) next = 0;
    char name[64];
    std::snprintf(name, sizeof name, "dlg-%02zu-%s", next, list[next].first.c_str());
    app->doc.file_path = std::filesystem::path("/demo") / (std::string(name) + ".lumivo");
    app->dialog = list[next].second;
    ++next;
  }
  void update(gui::Frame& f) override {
    if (list.empty()) {
      list = dialogs(*app);
      show_next();
    } else if (f.input().key_pressed(gui::Key::F9)) {
      show_next();
    }
    app->update(f);
  }
  void raw_input_hook(gui::Context&, gui::RawInput& raw) override { app->raw_input_hook(raw); }
};

// Three slides with titles and sections; the second title is missing and
// a picture has no alternative text, so the accessibility check finds some.
void editor_scene(lumivo_app::App& app) {
  app.start_design.reset();
  auto& deck = app.doc.deck;
  deck = lumivo_model::new_deck("Talvo", "Ana", "2026-01-01T09:00:00Z");
  const char* titles[] = {"Quartalsbericht", "", "Umsatz"};
  for (int i = 1; i < 3; ++i) deck.insert_slide(deck.layouts.size() > 1 ? deck.layouts[1].id : deck.layouts[0].id, i);
  for (std::size_t i = 0; i < deck.slides.size(); ++i)
    if (!deck.slides[i].shapes.empty() && deck.slides[i].shapes[0].text)
      deck.slides[i].shapes[0].text->set_text_keep_styles(titles[i]);
  deck.sections = {{"Einleitung", deck.slides[0].id}, {"Zahlen", deck.slides[1].id}};
  app.current_slide = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumivo_dialog_demo de|en light|dark\n");
    return 2;
  }
  const std::string lang = argv[1], look = argv[2];
  lumivo_ui::install_panel_hooks();
  gui::Options options;
  options.app_name = "Lumivo";
  options.root = lumivo_app::window_options(false);
  options.root.title = "Lumivo";
  auto r = gui::run_native(options, [&](gui::Context& ctx) -> std::unique_ptr<gui::App> {
    auto demo = std::make_unique<Demo>();
    demo->app = lumivo_app::App::make(ctx, {}, std::nullopt);
    lumivo_app::App& app = *demo->app;
    lumivo_app::set_ui_language(lang == "en" ? lumivo_app::kEnglish : lumivo_app::kGerman);
    app.prefs.appearance = look == "dark" ? lumivo_edit::Appearance::Dark : lumivo_edit::Appearance::Light;
    editor_scene(app);
    return demo;
  });
  if (!r) {
    std::fprintf(stderr, "%s\n", r.error().message.c_str());
    return 1;
  }
  return 0;
}
