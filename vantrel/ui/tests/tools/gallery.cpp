// A window on the real frame showing what the program cannot reach without
// the ribbon and the cloud library: the Open from Talvo and share windows,
// the table-of-contents and look lists, the symbol and colour grids.
// Arguments: look (light, white, dark), language (en, de), panel (cloud,
// share, lists, grids).

#include <string>

#include <imgui.h>

#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/share_dialog.hpp"
#include "vantrel/layout/view.hpp"
#include "vantrel/ui/cloud_windows.hpp"
#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/dropdown_lists.hpp"
#include "vantrel/ui/grids.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace {

using namespace vantrel_ui;

// The account library's share dialog over canned answers.
constexpr const char* kGrants = R"({"datei":{"name":"Plan 2027.docx"},"freigaben":[
  {"id":"g1","art":"raum","name":"Vertrieb","raum_art":"kanal","anzahl":14,"recht":"ansehen"},
  {"id":"g2","art":"person","name":"Jonas Weber","email":"jonas.weber@nord.example","recht":"bearbeiten"}]})";
constexpr const char* kPeople = R"({
  "raeume":[{"id":"r1","titel":"Team Nord","andere":5,"anzahl":6}],
  "personen":[{"id":"p1","name":"Ada Lind","email":"ada.lind@nord.example"},
              {"id":"p2","name":"Ben Beispiel","email":"ben@nord.example"}]})";

// Every request is answered at once from the constants above: the recipients path gets kPeople,
// any other path gets kGrants. Method and body are ignored, so a change made in the dialog leaves
// the canned answers as they are.
talvo_konto_ui::ShareDialog open_share(gui::Context& ctx) {
  auto request = std::make_shared<const talvo_konto_ui::ShareRequest>(
      [](std::string_view, std::string_view path, const std::optional<nlohmann::json>&) -> talvo_konto_ui::ShareAnswer {
        return nlohmann::json::parse(path == "/api/dateien/empfaenger" ? kPeople : kGrants);
      });
  return talvo_konto_ui::ShareDialog::open(request, "plan-2027", "Plan 2027.docx",
                                           talvo_konto_ui::language_from_byte(ui_language()), ctx);
}

// Adapts the library's dialog to the body share_window expects. Both methods dereference dialog
// unchecked, so it has to be filled first, as Gallery::update does.
struct HostedShare : ShareBody {
  std::optional<talvo_konto_ui::ShareDialog> dialog;
  std::uint8_t confirmation() const override {
    // 255 means that no question is open and a click outside may close the window; otherwise the
    // dialog's own confirmation value is passed on.
    return dialog->outside_close_allowed() ? 255 : std::uint8_t(dialog->confirmation);
  }
  bool show(gui::Frame& frame, const talvo_konto_ui::AccountColors& colors) override {
    return dialog->show(frame, colors);
  }
};

// Draws one panel, chosen by name, on every frame. Lists and grids sit inside the central panel,
// while the cloud and share windows are drawn after it, over the plain page background.
struct Gallery : gui::App {
  ChromePalette pal;
  std::string panel;
  vantrel_editor::Editor editor = vantrel_editor::Editor::create({});
  HostedShare share;
  bool open = true;
  std::vector<std::string> commands;
  std::optional<vantrel_doc::Rgb> picked;
  bool styled = false;

  void update(gui::Frame& f) override {
    f.ui();
    // The palette is assigned only after construction, so the style waits for the first frame; the
    // flag keeps it from being applied again.
    if (!styled) {
      apply_chrome_style(pal);
      styled = true;
    }
    gui::CentralPanel().fill(pal.page_area()).show(f, [&](const gui::Rect&) {
      if (panel == "lists" || panel == "grids") {
        // Pushed before BeginChild so the child takes the field colour as its background, and
        // popped after EndChild to keep ImGui's style stack balanced.
        ImGui::PushStyleColor(ImGuiCol_ChildBg, pal.field().to_imgui());
        // The grids get 300 by 330, the lists 220 by 200. The result is not checked because ImGui
        // wants EndChild after BeginChild whatever it returns.
        ImGui::BeginChild("##lists", ImVec2(panel == "grids" ? 300 : 220, panel == "grids" ? 330 : 200), true);
        if (panel == "lists") {
          toc_dropdown(f, pal, commands);
          ImGui::Separator();
          look_dropdown(f, pal, "dark", commands);
        } else {
          symbol_grid(f, pal, editor);
          gap(12);
          // Static, so the ten colours are built once and not on each frame.
          static const vantrel_doc::Rgb colours[] = {{0, 0, 0},     {192, 0, 0},   {255, 192, 0}, {0, 176, 80},  {42, 95, 158},
                                                     {112, 48, 160}, {127, 127, 127}, {255, 255, 0}, {0, 176, 240}, {255, 255, 255}};
          colour_swatch_grid(f, colours, 5, picked);
        }
        ImGui::EndChild();
        ImGui::PopStyleColor();
      }
    });
    if (panel == "cloud") {
      const CloudEntry own[] = {{"1", "Quartalsbericht.docx", 4, "2026-11-09T16:20:00"},
                                {"2", "Protokoll Teamrunde.docx", 2, "2026-11-10T09:30:00"}};
      talvo_konto_ui::SharedFile offer;
      offer.id = "3";
      offer.name = "Angebot Kelid.docx";
      offer.changed_at = "2026-11-08 11:05";
      offer.owner = "Ben Beispiel";
      offer.via = {"Vertrieb"};
      offer.version = 7;
      offer.can_edit = true;
      const talvo_konto_ui::SharedFile shared[] = {offer};
      // Set again on every frame, so a pick or a close only lasts until the next one and the
      // window stays in view. The picked entry is dropped.
      open = true;
      open_cloud_window(f, pal, open, own, shared, false);
    } else if (panel == "share") {
      // Created on the first frame of this panel, because opening needs the frame's context, and
      // then kept so that the dialog's state lasts from frame to frame. The result of share_window
      // is ignored, which leaves the window standing.
      if (!share.dialog) share.dialog = open_share(f.context());
      share_window(f, pal, share);
    }
  }
  // Turns the 0 to 255 channels into 0 to 1, so 51 becomes 0.2; alpha is fixed at 1.
  gui::Rgba clear_color() const override {
    const auto c = pal.page_area();
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1};
  }
};

}  // namespace

// The arguments are positional: naming a panel means giving look and language too, as in "dark de
// share". An unknown look sets neither palette flag, an unknown language gives English, and an
// unknown panel shows just the page background.
int main(int argc, char** argv) {
  const std::string look = argc > 1 ? argv[1] : "light";
  const std::string language = argc > 2 ? argv[2] : "en";
  const std::string panel = argc > 3 ? argv[3] : "cloud";
  // Set before the window runs, so the first frame and the share dialog already read the chosen
  // language.
  set_ui_language(std::uint8_t(language == "de" ? 1 : 0));
  gui::Options o;
  o.app_name = "vantrel-ui-gallery";
  o.root.title = "Vantrel gallery";
  o.root.inner_size = gui::Vec2{900, 640};
  auto r = gui::run_native(o, [&](gui::Context& ctx) {
    vantrel_layout::install_document_fonts(ctx, vantrel_layout::FontSet::discover());
    auto app = std::make_unique<Gallery>();
    app->pal = chrome_palette(look == "dark", look == "white");
    app->panel = panel;
    return app;
  });
  return r ? 0 : 1;
}
