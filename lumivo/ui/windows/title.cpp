/*
 * Decides and draws what sits at the top of the window. Plain functions choose the texts,
 * positions and sizes from simple values, and the drawing functions feed them from the App's
 * document and preferences. Clicks don't change the document here: they fill optional command
 * slots, which the compact toolbar moves to `app.pending` after its last button. The notice strip
 * measures its wrapped texts before it opens its panel, because the panel needs its height up
 * front.
 */
#include "lumivo/ui/windows/title.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/canvas/icons.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/ui/menus/app_menus.hpp"
#include "lumivo/ui/ribbon/menus.hpp"
#include "lumivo/ui/texts.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/talvo-konto-ui/language.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
namespace ic = lumivo_canvas;

// Taken off the toolbar's total height, which includes the title row: 82 - 28 leaves 54 for the
// compact panel.
constexpr float kTitleRow = 28;

}  // namespace

// The order of the tests is the priority: a file write in progress hides all other states, and the
// Talvo texts are reached only with a cloud link. The views point to string literals, so they stay
// valid after the return; the caller translates them.
std::optional<std::string_view> save_state_text(const SaveStateInput& in) {
  if (in.saving) return "Wird gesichert …";
  if (!in.cloud_link) return in.dirty ? std::optional<std::string_view>("Bearbeitet") : std::nullopt;
  if (in.transfer) return "Wird in Talvo gesichert …";
  if (in.save_failed) return in.dirty ? "Nicht gesichert" : "In Talvo gesichert";
  if (!in.dirty) return "In Talvo gesichert";
  // With autosave on and no other owner the short text is enough. Without autosave, or in someone
  // else's file, the text adds that Talvo doesn't have the changes yet.
  if (in.autosave && !in.shared_owner) return "Bearbeitet";
  return "Bearbeitet, nicht in Talvo gesichert";
}

// With centre 600 and a name 200 wide, the name starts at 500, or at 450 when shifted. If the menu
// ends at 460, the lower limit of 476 replaces the 450.
float title_name_x(float centre, float name_width, bool shifted, float menu_right) {
  return std::max(centre - name_width / 2 - (shifted ? 50.0f : 0.0f), menu_right + 16);
}

std::string lossy_content_notice(const std::vector<std::string>& kinds) {
  std::string joined;
  for (const auto& k : kinds) {
    if (!joined.empty()) joined += ", ";
    // "Label (count)": the label is the German key.
    const std::size_t count = k.rfind(" (");
    // "Diagramme (3)" is looked up as "Diagramme" and gets " (3)" back untranslated, since the
    // cut-off rest keeps its leading space. Searching from the end leaves earlier brackets in the
    // label alone. A kind without a count is looked up whole.
    joined += count == std::string::npos ? std::string(tr(k)) : std::string(tr(k.substr(0, count))) + k.substr(count);
  }
  return tr_fill(
      "Diese PowerPoint-Datei enthält, was Lumivo noch nicht halten kann: {}. Es fehlt hier oder ist vereinfacht. "
      "Das Original bleibt, wie es ist: Lumivo sichert Ihre Änderungen als Kopie.",
      {joined});
}

// Builds up to two texts, the one about sharing first. An owner without write access plus lost
// content gives both; no owner and no lost content gives none, and then no strip is drawn.
FileNotices file_notices(const std::optional<std::string>& owner, bool write_access,
                         const std::vector<std::string>& lossy, bool write_block, std::uint8_t language) {
  FileNotices out;
  const auto lang = talvo_konto_ui::language_from_byte(language);
  if (owner) {
    if (write_access) {
      // The note on shared editing appears only when nothing was lost and no write block is set.
      // So `warning` is never true together with a loss notice, and the blue style always stands
      // for this single text.
      if (lossy.empty() && !write_block) {
        out.texts.push_back(talvo_konto_ui::shared_edit_text(lang, *owner));
        out.warning = true;
      }
    } else {
      out.texts.push_back(talvo_konto_ui::read_only_copy_text(lang, *owner));
    }
  }
  if (!lossy.empty()) out.texts.push_back(lossy_content_notice(lossy));
  return out;
}

float toolbar_panel_height(bool ribbon) { return ribbon ? 154 : 82; }

// A remaining width of 900 gives (900 - 562) / 2 = 169; from 578 downwards the result stays at the
// minimum of 8.
float middle_group_space(float remaining) {
  const float space = std::max(8.0f, (remaining - 394 - 168) / 2);
  // Snaps to steps of 1/32, so 69.05 becomes 2210 / 32 = 69.0625.
  return std::round(space * 32) / 32;
}

// ---------------------------------------------------------------------------
// drawing

void title_name(lumivo_app::App& app, gui::Frame& f, const gui::Rect& row, float menu_right, float right) {
  const auto& d = app.doc;
  // Filled by position with seven bools, so the order must match the fields of SaveStateInput. A
  // swapped pair would still compile and show the wrong state.
  const SaveStateInput in{d.cloud_link.has_value(), d.dirty,
                          d.upload_running,         d.cloud_save_outcome.has_value(),
                          app.prefs.autosave,       d.cloud_owner.has_value(),
                          d.saving.has_value()};
  const std::string name = lumivo_edit::document_title(app, app);
  gui::TextFormat name_fmt = text_format(app.palette.text(), 13, true);
  name_fmt.family = "ui-semibold";
  const float w = text_size(f, name, name_fmt).x;
  // The name moves left by a fixed amount whenever a state text exists, whatever that text's
  // width, so its place doesn't depend on the language of the state.
  const float x = title_name_x(row.center().x, w, save_state_text(in).has_value(), menu_right);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // A long name isn't shortened but cut off at `right`, and the state text after it is cut the
  // same way. The max keeps the clip rectangle from turning inside out when `right` lies left of
  // the menu.
  dl->PushClipRect(ImVec2(menu_right, row.min.y), ImVec2(std::max(menu_right, right), row.max.y), true);
  const float y = row.center().y;
  const gui::Rect drawn = draw_text(f, {x, y}, gui::Align::Left, gui::VAlign::Center, name, name_fmt);
  f.access().record(gui::Role::Label, name, true, drawn);
  if (const auto state = save_state_text(in)) {
    const std::string_view text = tr(*state);
    const gui::Rect s = draw_text(f, {drawn.max.x + 6, y}, gui::Align::Left, gui::VAlign::Center, text,
                                  text_format(colors_of(app.palette).text_faint, 12));
    f.access().record(gui::Role::Label, std::string(text), true, s);
  }
  dl->PopClipRect();
}

// Writes `slot` only on a click, so a command that an earlier button put there in the same frame
// survives otherwise. The highlighted button comes from the preference, not from the click.
void inspector_toggles(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot) {
  const Colors c = colors_of(app.palette);
  using lumivo_edit::InspectorTab;
  struct Toggle {
    std::string_view label;
    IconPainter icon;
    InspectorTab tab;
  } toggles[] = {{"Format", ic::paint_pencil_icon, InspectorTab::Format},
                 {"Animieren", ic::paint_animation_icon, InspectorTab::Animate},
                 {"Dokument", ic::paint_document_icon, InspectorTab::Document}};
  for (std::size_t i = 0; i < std::size(toggles); ++i) {
    if (i) ImGui::SameLine(0, 2);
    const Toggle& t = toggles[i];
    if (toolbar_button(f, t.label, c, t.icon, app.prefs.inspector == t.tab).clicked)
      slot = lumivo_edit::Command::choice(code::kInspectorTab, std::uint8_t(t.tab));
  }
}

namespace {

// A toolbar button that opens its drop-down `id` with `content`.
void dropdown_button(gui::Frame& f, const Colors& c, std::string_view id, std::string_view label, IconPainter icon,
                     const std::function<void()>& content) {
  // IsPopupOpen needs a terminated string, which a string_view doesn't promise, hence the
  // temporary copy. The open state also gives the button its pressed look.
  const WidgetResponse r = toolbar_button(f, label, c, icon, ImGui::IsPopupOpen(std::string(id).c_str()));
  dropdown_toggle(id, r);
  // `content` runs inside this call and only while the drop-down is open, so callers can capture
  // their locals by reference. end_dropdown belongs to a begin_dropdown that returned true.
  if (begin_dropdown(id, r.rect)) {
    content();
    end_dropdown();
  }
}

}  // namespace

void compact_toolbar_panel(lumivo_app::App& app, gui::Frame& f) {
  const Colors c = colors_of(app.palette);
  gui::Panel::top("toolbar")
      .exact_size(toolbar_panel_height(false) - kTitleRow)
      .fill(app.palette.panel())
      .inner_margin({12, 12, 4, 4})
      .separator_line(false)
      .show(f, [&](const gui::Rect& area) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        // `area` lies inside the panel's margins. The line reaches 12 past it on both sides to
        // span the full panel, and 3.5 below it to sit within the bottom margin of 4.
        dl->AddLine(ImVec2(area.min.x - 12, area.max.y + 3.5f), ImVec2(area.max.x + 12, area.max.y + 3.5f),
                    c.border.to_imgui(), 0.7f);
        // Commands arrive by two routes: the galleries shared with the ribbon write to `slot`
        // through the TabContext, while the plain buttons and menus write to `direct`.
        RibbonCommandSlot slot;
        TabContext t{app, f, c, slot};
        std::optional<lumivo_edit::Command> direct;
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2, 2));
        dropdown_button(f, c, "tb-view", "Ansicht", ic::paint_normal_view_icon, [&] { view_menu(app, f, direct); });
        ImGui::SameLine();
        const int zoom = zoom_percent(app.view_state.zoom, app.view_state.fit_zoom);
        const std::string zoom_label = tr_fill("{} %", {std::to_string(zoom)});
        dropdown_button(f, c, "tb-zoom", zoom_label, ic::paint_zoom_icon, [&] { zoom_menu(app, f, direct); });
        ImGui::SameLine();
        dropdown_button(f, c, "tb-slide", "Folie", ic::paint_new_slide_icon, [&] { new_slide_layout_gallery(t); });
        // Measured after drawing, because the left buttons vary in width with the zoom figure and
        // the language.
        const float used = ImGui::GetItemRectMax().x - area.min.x;
        ImGui::SameLine(0, middle_group_space(area.width() - used));
        if (toolbar_button(f, "Abspielen", c, ic::paint_play_icon, false).clicked)
          direct = lumivo_edit::Command::choice(code::kPlay, 0);
        ImGui::SameLine(0, 8);
        dropdown_button(f, c, "tb-table", "Tabelle", ic::paint_table_icon, [&] { table_size_picker(t); });
        ImGui::SameLine();
        dropdown_button(f, c, "tb-chart", "Diagramm", ic::paint_chart_icon,
                        [&] { toolbar_chart_menu(app, f, direct); });
        ImGui::SameLine();
        if (toolbar_button(f, "Text", c, ic::paint_text_box_icon, false).clicked)
          direct = lumivo_edit::Command::plain(code::kInsertTextBox);
        ImGui::SameLine();
        dropdown_button(f, c, "tb-shape", "Form", ic::paint_shapes_icon, [&] { shape_gallery_menu(t); });
        ImGui::SameLine();
        dropdown_button(f, c, "tb-media", "Medien", ic::paint_picture_icon, [&] { media_menu(app, f, direct); });
        ImGui::SameLine();
        if (toolbar_button(f, "Kommentar", c, ic::paint_comment_icon, false).clicked)
          direct = lumivo_edit::Command::plain(code::kInsertComment);
        // The inspector toggles end at the right edge.
        float toggles = 4;
        // The starting 4 is the two gaps of 2 between three buttons. Three short labels give 4 + 3
        // * 54 = 166. The formula has to agree with the width toolbar_button draws, or the group
        // misses the right edge.
        for (std::string_view label : {"Format", "Animieren", "Dokument"})
          toggles += std::max(text_size(f, tr(label), text_format(c.text_muted, 10.5f)).x + 8, 54.0f);
        ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - toggles));
        inspector_toggles(app, f, direct);
        ImGui::PopStyleVar();
        // Queued once all buttons are drawn; if both slots are filled, the gallery's command goes
        // first.
        if (slot.command) app.pending.push_back(std::move(*slot.command));
        if (direct) app.pending.push_back(std::move(*direct));
      });
}

void file_notice_panel(lumivo_app::App& app, gui::Frame& f) {
  const auto& d = app.doc;
  const FileNotices n = file_notices(d.cloud_owner, d.shared_can_edit, d.lost_content,
                                     d.cloud_save_outcome.has_value(), lumivo_app::current_language_byte());
  if (n.texts.empty()) return;
  const bool dark = app.palette.dark;
  const gui::Color32 fill = n.warning ? (dark ? gui::Color32{0x1E, 0x2A, 0x3C, 255} : gui::Color32{0xE8, 0xF0, 0xFB, 255})
                                      : (dark ? gui::Color32{0x3A, 0x31, 0x18, 255} : gui::Color32{0xFF, 0xF4, 0xD6, 255});
  const gui::Color32 ink = n.warning ? app.palette.text()
                                     : (dark ? gui::Color32{0xF2, 0xDE, 0xA8, 255} : gui::Color32{0x5C, 0x43, 0x00, 255});
  const gui::TextFormat fmt = text_format(ink, 12.5f);
  // The 32 is the panel's left and right margin of 16 each, so the measured wrap width equals the
  // width drawn in later. A mismatch would break lines differently and make the height wrong.
  const float width = std::max(f.screen_rect().width() - 32, 100.0f);
  auto& engine = gui::text_engine(f.context());
  // Serves both measuring and drawing, so the two passes share one format.
  const auto layout = [&](const std::string& text, float wrap) {
    gui::LayoutJob job;
    job.text = text;
    job.default_format = fmt;
    job.wrap_width = wrap;
    return engine.layout(job);
  };
  float height = 0;
  for (const auto& t : n.texts) height += layout(t, width)->size.y;
  gui::Panel::top("verlust")
      .exact_size(std::max(20.0f, height + 16))
      .fill(fill)
      .inner_margin({16, 16, 8, 8})
      .separator_line(false)
      .show(f, [&](const gui::Rect& area) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddRect(ImVec2(area.min.x - 16, area.min.y - 8), ImVec2(area.max.x + 16, area.max.y + 8),
                    app.palette.outline().to_imgui(), 0, 0, 1);
        for (const auto& t : n.texts) {
          const gui::Vec2 at{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
          const auto laid = layout(t, area.width());
          gui::TextDrawOptions o;
          o.pixels_per_point = f.info().pixels_per_point;
          gui::draw_galley(dl, engine, *laid, at, o);
          // draw_galley paints into the draw list without moving the layout cursor; the dummy item
          // reserves the space, so the next text starts below this one.
          ImGui::Dummy(ImVec2(area.width(), laid->size.y));
          f.access().record(gui::Role::Label, t, true, gui::Rect::from_min_size(at, laid->size));
        }
      });
}

}  // namespace lumivo_ui
