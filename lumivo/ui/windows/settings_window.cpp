/*
 * Draws the preferences window with its general and account pages, and a separate choice between
 * ribbon and toolbar. The general page's controls edit `app.prefs` in place and report a change
 * upward, and the window saves once after its viewport has been drawn. The language and the ribbon
 * choice save on their own paths instead. Actions of the account page become commands queued in
 * `app.pending`.
 */
#include "lumivo/ui/windows/settings_window.hpp"

#include <imgui.h>

#include "lumivo/app/about.hpp"
#include "lumivo/app/theme.hpp"
#include "lumivo/cloud/assistant.hpp"
#include "lumivo/cloud/session.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/ui/texts.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/talvo-konto-ui/hosting.hpp"

namespace lumivo_ui {
namespace {

const gui::Id kSettingsWindow = gui::Id::from_text("settings");
constexpr float kControlWidth = 260;

// A label in the first column of the grid.
void row_label(gui::Frame& f, const Colors& c, std::string_view german) {
  ImGui::AlignTextToFramePadding();
  text_label(f, tr(german), text_format(c.text_muted, 12.5f));
  ImGui::TableNextColumn();
}

// The rectangle is read right after the checkbox because ImGui reports that of the last item.
bool check_box(gui::Frame& f, std::string_view german, bool& value) {
  const std::string label(tr(german));
  const bool changed = ImGui::Checkbox(label.c_str(), &value);
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  f.access().record(gui::Role::CheckBox, label, true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
  return changed;
}

}  // namespace

gui::Vec2 settings_window_size(bool account_page) { return account_page ? gui::Vec2{620, 560} : gui::Vec2{480, 384}; }

// Byte 1 and any unknown byte give German.
std::string_view language_name(std::uint8_t language) {
  switch (language) {
    case 0: return "English";
    case 2: return "Türkçe";
    case 3: return "Polski";
    default: return "Deutsch";
  }
}

// True asks the caller to save the preferences; a language switch does not count, since it saves
// itself. When the table is not drawn, the style is still popped but EndTable is left out, as
// ImGui requires.
bool settings_window_content(lumivo_app::App& app, gui::Frame& f) {
  const Colors c = colors_of(app.palette);
  bool changed = false;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 7));
  if (!ImGui::BeginTable("prefs", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::PopStyleVar();
    return false;
  }
  // A new table has no current cell, so this enters the first one. The same call after a control
  // wraps to the next row's label cell.
  ImGui::TableNextColumn();

  row_label(f, c, "Erscheinungsbild");
  {
    // Wider than the other controls: "Wie das System" is cut at 260.
    ImGui::BeginChild("##look", ImVec2(kControlWidth + 40, 26), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const std::vector<std::string_view> options = {"Wie das System", "Hell", "Dunkel"};
    // The segment index is stored as the enum's value, so the options must keep the order of
    // `Appearance`: a click on "Dunkel" stores 2.
    if (auto pick = segmented_choice(f, c, options, std::size_t(app.prefs.appearance))) {
      app.prefs.appearance = lumivo_edit::Appearance(*pick);
      changed = true;
    }
    ImGui::EndChild();
  }
  ImGui::TableNextColumn();

  row_label(f, c, "Sprache");
  {
    // Read once before the menu, so a switch inside the loop leaves this frame's comparisons
    // unchanged.
    const std::uint8_t current = lumivo_app::current_language_byte();
    const WidgetResponse r = combo_face(f, c, "sprache", language_name(current), kControlWidth);
    if (begin_dropdown("sprache", r.rect)) {
      for (std::uint8_t lang : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(2), std::uint8_t(3)}) {
        ImGui::PushID(lang);
        if (menu_entry(f, c, language_name(lang), lang == current, kControlWidth).clicked) {
          // The same language again switches nothing; set_language saves.
          if (lang != current) app.set_language(lang);
          close_dropdown();
        }
        ImGui::PopID();
      }
      end_dropdown();
    }
  }
  ImGui::TableNextColumn();

  row_label(f, c, "Ihr Name");
  {
    gui::TextInputOptions o;
    o.width = kControlWidth;
    o.format = text_format(c.text, 12.5f);
    o.fill = c.control_bg;
    o.border = c.border;
    o.label = std::string(tr("Ihr Name"));
    if (gui::text_input(f, "author", app.prefs.author, o).changed) changed = true;
  }
  ImGui::TableNextColumn();

  row_label(f, c, "Neue Präsentationen");
  {
    const WidgetResponse r = combo_face(f, c, "design", tr(app.prefs.design), kControlWidth);
    if (begin_dropdown("design", r.rect)) {
      for (std::string_view name : lumivo_edit::kDesignNames) {
        if (menu_entry(f, c, name, name == app.prefs.design, kControlWidth).clicked) {
          // Stores the source name, not the translation shown on the face, so it still matches
          // `kDesignNames` in another language.
          app.prefs.design = std::string(name);
          changed = true;
          close_dropdown();
        }
      }
      end_dropdown();
    }
  }
  ImGui::TableNextColumn();

  row_label(f, c, "Präsentation");
  // The check box stands left of `||` so that it is drawn even when `changed` is already true; the
  // other way round it would vanish for that frame.
  changed = check_box(f, "Moderatoransicht in eigenem Fenster", app.prefs.presenter_view) || changed;
  ImGui::TableNextColumn();

  row_label(f, c, "Bearbeiten|Gruppe");
  changed = check_box(f, "Hilfslinien beim Bewegen", app.prefs.guides) || changed;

  ImGui::EndTable();
  ImGui::PopStyleVar();
  return changed;
}

void settings_window(lumivo_app::App& app, gui::Frame& f) {
  if (!app.settings_open) return;
  gui::ViewportBuilder b;
  b.title = std::string(tr("Einstellungen"));
  b.inner_size = settings_window_size(app.settings_tab);
  bool close = false, changed = false;
  // The callback writes `close` and `changed` by reference and both are read below, so it has to
  // run before this call returns.
  f.context().show_viewport_immediate(kSettingsWindow, b, [&](gui::Frame& w) {
    close = lumivo_app::window_close_requested(w, true);
    lumivo_app::follow_window_title(w, b.title);
    w.ui();
    lumivo_app::use_theme(w.context(), app.palette.dark);
    // The page chooses the window's size.
    const gui::Vec2 wanted = settings_window_size(app.settings_tab);
    const auto& inner = w.info().inner_rect;
    // Sent on a mismatch or an unknown size, so a window that already fits gets no command: going
    // from account to general asks for 480 x 384 in place of 620 x 560.
    if (!inner || inner->width() != wanted.x || inner->height() != wanted.y) w.send(gui::cmd::InnerSize{wanted});
    const Colors c = colors_of(app.palette);
    gui::CentralPanel().fill(app.palette.panel()).inner_margin(gui::Margin::same(20)).show(w, [&](const gui::Rect&) {
      ImGui::BeginChild("##tabs", ImVec2(260, 26), false,
                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
      if (auto pick = segmented_choice(w, c, {"Allgemein", "Konto"}, app.settings_tab ? 1 : 0)) {
        // The page below follows the new tab at once, while `wanted` above still came from the old
        // one.
        app.settings_tab = *pick == 1;
        // The switch and the new size show in the next frame, which no
        // input may bring.
        w.context().request_repaint_of(w.viewport_id());
      }
      ImGui::EndChild();
      ImGui::Dummy(ImVec2(1, 14));
      if (!app.settings_tab) {
        changed = settings_window_content(app, w);
      } else {
        ImGui::BeginChild("##konto", ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground);
        // The cast carries the number over, so both enums must list their choices in the same
        // order.
        const auto theme = static_cast<talvo_konto_ui::ThemeChoice>(app.prefs.appearance);
        if (auto action = talvo_konto_ui::account_window_contents(w, app.cloud.account, theme,
                                                                  lumivo_app::current_language_byte(),
                                                                  lumivo_cloud::ai_account_colors(app.palette.dark)))
          if (auto command = lumivo_cloud::account_window_command(*action)) app.pending.push_back(std::move(*command));
        ImGui::EndChild();
      }
    });
  });
  // One write however many preferences changed.
  if (changed) {
    app.save_prefs();
    app.request_repaint();  // the document window shows the change
  }
  // Comes after saving, so a change made in the closing frame is kept.
  if (close) app.settings_open = false;
}

// Saves by itself, so callers need not. Segment 0 is the ribbon: a click on "Symbolleiste" gives 1
// and sets `ribbon` to false.
void ribbon_style_choice(lumivo_app::App& app, gui::Frame& f) {
  const Colors c = colors_of(app.palette);
  ImGui::BeginChild("##style", ImVec2(260, 26), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  if (auto pick = segmented_choice(f, c, {"Menüband", "Symbolleiste"}, app.prefs.ribbon ? 0 : 1)) {
    app.prefs.ribbon = *pick == 0;
    app.prefs.asked_layout = true;
    app.save_prefs();
    app.request_repaint();
  }
  ImGui::EndChild();
}

// The label is painted 13 down, the middle of the 26 high choice, and the cursor is then placed by
// hand from its rectangle: a label ending at x 100 puts the choice at 112.
void start_style_row(lumivo_app::App& app, gui::Frame& f) {
  const Colors c = colors_of(app.palette);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const gui::Rect label = draw_text(f, {at.x, at.y + 13}, gui::Align::Left, gui::VAlign::Center, tr("Arbeiten wie"),
                                    text_format(c.text_muted, 12.5f));
  f.access().record(gui::Role::Label, std::string(tr("Arbeiten wie")), true, label);
  ImGui::SetCursorScreenPos(ImVec2(label.max.x + 12, at.y));
  ribbon_style_choice(app, f);
}

}  // namespace lumivo_ui
