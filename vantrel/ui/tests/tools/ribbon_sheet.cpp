// A window on the real frame showing the ribbon: five tabs' strips and rows
// stacked ("tabs-a" File to Layout, "tabs-b" References to Header & Footer),
// one row with a drop-down opened by a click ("table", "page-color",
// "font-color"), or the icon sheet at 16 and 26 points ("icons").
// Arguments: look (light, white, dark), language (en, de), panel.

#include <cstdlib>
#include <string>

#include <imgui.h>

#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"
#include "vantrel/layout/view.hpp"
#include "vantrel/ui/ribbon.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace {

using namespace vantrel_ui;

// Draws either the icon sheet or the tabs listed in tabs, each with its own strip and row over one
// shared editor. When opener is set, the update counts frames and sends a single click from
// outside the program.
struct Sheet : gui::App {
  RibbonPalette pal;
  std::string panel;
  vantrel_layout::FontSet fonts = vantrel_layout::FontSet::discover();
  vantrel_editor::Editor editor = vantrel_editor::Editor::create({});
  std::vector<RibbonTabId> tabs;
  std::string_view opener;  // English label of the button to click
  int frame_no = 0;
  bool styled = false;

  // The strip takes 30 and the row 68, together the 98 that update passes as height; area.max.y
  // itself is not read.
  void strip_and_row(gui::Frame& f, gui::Rect area, RibbonTabId tab) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const gui::Rect strip{area.min, {area.max.x, area.min.y + 30}};
    const gui::Rect row{{area.min.x, strip.max.y}, {area.max.x, strip.max.y + 68}};
    dl->AddRectFilled(ImVec2(strip.min.x, strip.min.y), ImVec2(strip.max.x, strip.max.y), pal.bar().to_imgui());
    dl->AddRectFilled(ImVec2(row.min.x, row.min.y), ImVec2(row.max.x, row.max.y), pal.panel().to_imgui());
    // Half a unit above the bottom edge, so a line one unit thick lies wholly inside the row.
    dl->AddLine(ImVec2(row.min.x, row.max.y - 0.5f), ImVec2(row.max.x, row.max.y - 0.5f), pal.border().to_imgui());
    // Several tabs share one ImGui window; the tab number in the id keeps equal widgets in
    // different tabs apart.
    ImGui::PushID(tab);
    ribbon_tab_strip(f, strip, pal, tab, true, true);
    // Holds plain pointers to the editor and fonts, which live as long as the Sheet. The ribbon
    // itself is inset by 5 above and below, leaving 58 of the 68.
    RibbonInput in{&editor, &fonts, "system", false};
    (void)show_ribbon(f, {{row.min.x, row.min.y + 5}, {row.max.x, row.max.y - 5}}, pal, tab, in);
    ImGui::PopID();
  }

  void update(gui::Frame& f) override {
    f.ui();
    if (!styled) {
      apply_chrome_style(pal);
      styled = true;
    }
    ++frame_no;
    // Without input nothing else need ask for a frame, so frames 1 to 399 request the next one
    // themselves. That carries the counter to 30 and keeps drawing while the click arrives.
    if (frame_no < 400) f.context().request_repaint();
    // The drop-down opens through a real click on its button (xdotool).
    if (!opener.empty() && frame_no == 30) {
      // The button is looked up under its translated label in what an earlier frame recorded. The
      // frame number matches once, so if the button is absent there is no second try.
      if (auto n = f.context().last_access(gui::kRootViewport)->find(gui::Role::Button, tr(opener)); n && n->rect) {
        // For "table" the pointer ends 60 right of the button's left edge and 22 + 34 + 5 = 61
        // below its bottom edge: 17 * 2 skips two rows and 5 reaches into the third.
        const gui::Vec2 c = n->rect->center();
        // Then over the Table grid: four columns and three rows; else away.
        const gui::Vec2 then = panel == "table" ? gui::Vec2{n->rect->min.x + 60, n->rect->max.y + 22 + 17 * 2 + 5}
                                                : gui::Vec2{n->rect->min.x + 500, n->rect->max.y + 300};
        // The title in the search must match the one main gives the window. The closing & puts the
        // command in the background, so system returns at once and the window can go on drawing
        // while xdotool waits and clicks. If SHEET_DONE names a file, it is written at the end as
        // a sign to the caller.
        const std::string cmd = "(xdotool search --sync --onlyvisible --name '^Vantrel ribbon$' mousemove --window %1 " +
                                std::to_string(int(c.x)) + " " + std::to_string(int(c.y)) +
                                " sleep 0.3 click 1 sleep 0.5 mousemove --window %1 " + std::to_string(int(then.x)) +
                                " " + std::to_string(int(then.y)) +
                                "; [ -z \"$SHEET_DONE\" ] || echo done > \"$SHEET_DONE\") >/dev/null 2>&1 &";
        (void)std::system(cmd.c_str());
      }
    }
    gui::CentralPanel().fill(pal.page_area()).inner_margin({}).show(f, [&](const gui::Rect& r) {
      if (panel == "icons") {
        const IconCanvas canvas = icon_canvas(f);
        float y = r.min.y + 12;
        for (float side : {16.f, 26.f}) {
          float x = r.min.x + 12;
          for (const auto& icon : all_icons()) {
            // Wraps before an icon and its gap would pass the right edge. At side 16 the step is
            // 28, so an area from 0 to 1600 takes 56 icons per line; at 26 the step is 38.
            if (x + side + 12 > r.max.x) {
              x = r.min.x + 12;
              y += side + 14;
            }
            icon.paint(canvas, gui::Rect::from_min_size({x, y}, {side, side}), pal.text());
            x += side + 12;
          }
          y += side + 30;
        }
        return;
      }
      float y = r.min.y + 10;
      for (RibbonTabId t : tabs) {
        strip_and_row(f, {{r.min.x, y}, {r.max.x, y + 98}}, t);
        // 98 for the tab plus a gap of 12. Five tabs end at 10 + 5 * 110 - 12 = 548, within the
        // window's 580.
        y += 110;
      }
    });
  }
  gui::Rgba clear_color() const override {
    const auto c = pal.page_area();
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1};
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string look = argc > 1 ? argv[1] : "light";
  const std::string language = argc > 2 ? argv[2] : "en";
  const std::string panel = argc > 3 ? argv[3] : "tabs-a";
  set_ui_language(std::uint8_t(language == "de" ? 1 : 0));
  gui::Options o;
  o.app_name = "vantrel-ribbon-sheet";
  o.root.title = "Vantrel ribbon";
  o.root.inner_size = gui::Vec2{1600, 580};
  auto r = gui::run_native(o, [&](gui::Context& ctx) {
    auto app = std::make_unique<Sheet>();
    // Installs the same set the ribbon later gets by pointer, so both work from one discovery.
    vantrel_layout::install_document_fonts(ctx, app->fonts);
    app->pal = chrome_palette(look == "dark", look == "white");
    app->panel = panel;
    // The opener stays the English key and is translated when the button is looked up. "icons"
    // needs no tabs, and an unknown panel leaves the list empty and the page blank.
    if (panel == "tabs-a") app->tabs = {0, 1, 2, 3, 4};
    else if (panel == "tabs-b") app->tabs = {5, 6, 7, 8, 9};
    else if (panel == "table") app->tabs = {2}, app->opener = "Table";
    else if (panel == "page-color") app->tabs = {3}, app->opener = "Page Color";
    else if (panel == "font-color") app->tabs = {1}, app->opener = "Font Color";
    return app;
  });
  return r ? 0 : 1;
}
