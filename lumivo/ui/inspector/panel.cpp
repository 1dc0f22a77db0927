// The inspector panel, its three tabs and the Format tab's choice of pages
// by what is selected.

#include "lumivo/ui/inspector/panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "lumivo/edit/command.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/ui/inspector/pages.hpp"
#include "lumivo/ui/texts.hpp"
#include "shared/gui/panels.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
namespace lm = lumivo_model;
using inspector::Ctx;
using lumivo_edit::Command;
using lumivo_edit::InspectorTab;

// Everything of a shape but its text body. A field added to Shape must be
// added here too, or these pages would not see it.
static_assert(sizeof(lm::Shape) == 1384, "a new Shape field must be copied by without_text");
// `text` keeps its default in the copy, so it says nothing about the real shape. Questions that
// depend on it, such as format_pages(), must be put to the original. `kind` is copied whole,
// including the rows and cells the table page reads.
lm::Shape without_text(const lm::Shape& s) {
  lm::Shape c;
  c.id = s.id;
  c.name = s.name;
  c.frame = s.frame;
  c.rot = s.rot;
  c.flip_h = s.flip_h;
  c.flip_v = s.flip_v;
  c.kind = s.kind;
  c.fill = s.fill;
  c.line = s.line;
  c.shadow = s.shadow;
  c.opacity = s.opacity;
  c.placeholder = s.placeholder;
  c.link = s.link;
  c.alt = s.alt;
  c.locked = s.locked;
  c.hidden = s.hidden;
  c.adjust = s.adjust;
  c.style = s.style;
  c.locks = s.locks;
  c.chart_as_read = s.chart_as_read;
  c.as_read = s.as_read;
  c.fill_as_read = s.fill_as_read;
  c.effects = s.effects;
  return c;
}

void format_tab(Ctx& x) {
  auto& app = x.app;
  // These point at the shapes themselves. With nothing selected the tab shows the slide page, so
  // front() below has an element.
  const std::vector<const lm::Shape*> selected = lumivo_edit::selected_shapes(app);
  if (selected.empty()) return inspector::slide_page(x);
  const FormatPages pages = format_pages(*selected.front());
  auto& store = x.f.context().store();
  // The key holds the kind of shape, so each kind remembers its own page. `page` refers to the
  // stored value, and assigning to it is what saves the choice.
  std::size_t& page = store.get_or_default<std::size_t>(gui::Id::from_text("inspector-sub-" + std::string(pages.key)));
  // Keeps a remembered index within the current list: 2 with only two pages becomes 1.
  // format_pages() must never return an empty list, or the subtraction would wrap around.
  page = std::min(page, pages.pages.size() - 1);
  if (const auto clicked = segmented_choice(x.f, x.c, pages.pages, page))
    page = *clicked;
  else
    ImGui::Dummy(ImVec2(1, 4));
  std::string_view chosen = pages.pages[page];
  const bool editing = app.text_edit.has_value();
  const bool cell_edit = editing && app.text_edit->target.cell();
  // While text is being edited the text page takes the place of the table or style page. Only
  // `chosen` changes, not the stored `page`, so the former page returns when editing ends.
  // "Anordnen" stays reachable meanwhile.
  if (chosen == "Tabelle" && cell_edit) chosen = "Text";
  if (pages.key == "shape" && editing && chosen == "Stil") chosen = "Text";
  // Must come before the copies are made: this page takes no shape, and the copies would lack the
  // text.
  if (chosen == "Text") return inspector::text_page(x);
  // The other pages draw from copies of the shapes, which their controls
  // change while they draw. They show nothing of a shape's own text, which
  // the copies leave out: a text of megabytes is not copied each frame.
  std::vector<lm::Shape> shapes;
  for (const lm::Shape* s : selected) shapes.push_back(without_text(*s));
  // Refers into `shapes`, which must neither grow nor go away before the page is drawn.
  const lm::Shape& first = shapes.front();
  if (chosen == "Stil")
    inspector::style_page(x, first);
  else if (chosen == "Anordnen")
    inspector::arrange_page(x, shapes);
  else if (chosen == "Tabelle")
    inspector::table_page(x, first);
  else if (chosen == "Diagramm")
    inspector::chart_page(x, first);
  else if (chosen == "Bild")
    inspector::picture_page(x, first);
}

}  // namespace

// Picture, table and chart are tested before the text, as the text test would otherwise claim
// those without a text body as "line". The labels must match the names format_tab() compares with,
// and the keys name the remembered page.
FormatPages format_pages(const lm::Shape& first) {
  if (std::holds_alternative<lm::KindPicture>(first.kind.v)) return {"pic", {"Bild", "Stil", "Anordnen"}};
  if (std::holds_alternative<lm::Table>(first.kind.v)) return {"tbl", {"Tabelle", "Text", "Anordnen"}};
  if (std::holds_alternative<lm::Chart>(first.kind.v)) return {"chart", {"Diagramm", "Anordnen"}};
  if (!first.text || first.is_line_like()) return {"line", {"Stil", "Anordnen"}};
  return {"shape", {"Stil", "Text", "Anordnen"}};
}

void inspector_panel(lumivo_app::App& app, gui::Frame& f) {
  // An empty `prefs.inspector` means the panel is closed. The slide check protects the pages,
  // which ask for the current slide without testing for one.
  if (!app.prefs.inspector || app.doc.deck.slides.empty()) return;
  const InspectorTab tab = *app.prefs.inspector;
  gui::Panel::right("inspector")
      .exact_size(268)
      .fill(app.palette.panel())
      .inner_margin({14, 14, 12, 12})
      .separator_line(false)
      .show(f, [&](const gui::Rect& area) {
        // `area` lies inside the margins, so 14 and 12 are added back to draw the line along the
        // panel's outer left edge. It takes the place of the panel's own separator, switched off
        // above.
        ImGui::GetWindowDrawList()->AddLine(ImVec2(area.min.x - 14, area.min.y - 12),
                                            ImVec2(area.min.x - 14, area.max.y + 12),
                                            app.palette.outline().to_imgui(), 0.7f);
        const Colors c = colors_of(app.palette);
        static const std::vector<std::string_view> kTabs = {"Format", "Animieren", "Dokument"};
        if (const auto clicked = segmented_choice(f, c, kTabs, std::size_t(tab)))
          app.pending.push_back(Command::choice(code::kShowInspectorTab, std::uint8_t(*clicked)));
        ImGui::Dummy(ImVec2(1, 4));
        // The child window lets the content scroll while the tab row above stays put. ImGui wants
        // EndChild() called whatever BeginChild() returns.
        ImGui::BeginChild("##inspector", ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground);
        inspector_tab_content(tab, app, f);
        ImGui::EndChild();
      });
}

// Two style variables and two colours are pushed and popped by count at the end. The cases
// therefore break and do not return, and a further push needs its count raised.
void inspector_tab_content(InspectorTab tab, lumivo_app::App& app, gui::Frame& f) {
  Ctx x{app, f, colors_of(app.palette)};
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 7));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.7f);
  ImGui::PushStyleColor(ImGuiCol_SliderGrab, x.c.highlight.to_imgui());
  ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, x.c.highlight_strong.to_imgui());
  switch (tab) {
    case InspectorTab::Format: format_tab(x); break;
    case InspectorTab::Animate:
      if (app.selection.empty())
        inspector::transition_editor(x);
      else
        inspector::animation_editor(x);
      break;
    case InspectorTab::Document: inspector::document_tab(x); break;
  }
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(2);
}

}  // namespace lumivo_ui
