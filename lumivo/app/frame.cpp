// One frame of a Lumivo window (App::update) and the window's panels.
//
// [SECTION] the frame
// [SECTION] title row
// [SECTION] central area
// [SECTION] dialogs, notice

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "lumivo/app/app.hpp"
#include "lumivo/app/menu.hpp"
#include "lumivo/canvas/canvas_view.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/app/about.hpp"
#include "lumivo/app/navigator.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/app/pane.hpp"
#include "lumivo/app/start.hpp"
#include "lumivo/app/start_screen.hpp"
#include "lumivo/app/theme.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/shortcuts.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/popup_keys.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;

constexpr float kTitleRowHeight = 34;
constexpr float kStatusHeight = 26;

}  // namespace

// ============================================================================
// [SECTION] the frame
// ============================================================================

void App::update(gui::Frame& f) {
  frame_ = &f;
  viewport_ = f.viewport_id();
  ++frames;

  // Theme and palette. "System" is the light look: the desktop's theme is
  // not known here.
  const UiPalette& wanted = prefs.appearance == lumivo_edit::Appearance::Dark ? kDarkPalette : kLightPalette;
  f.ui();
  palette = wanted;
  use_theme(*ctx, palette.dark);

  // Files handed to a program that runs without the window host.
  if (!talvo_fenster::has_active_window())
    for (auto& path : pending_open_files().take_all()) pending.push_back(Command::path(code::kOpenPath, path));

  poll_fonts();
  poll_save();
  lumivo_edit::normalize_state(*this);
  // Commands queued from here on run in the next frame.
  for (const Command& c : std::exchange(pending, {})) run_command(c);
  lumivo_edit::normalize_state(*this);

  if (f.info().close_requested && !close_confirmed) {
    if (doc.dirty) {
      f.send(gui::cmd::CancelClose{});
      if (!lumivo_edit::close_after_running_save(*this))
        dialog = lumivo_edit::AppDialog::unsaved(Command::plain(code::kQuit));
    } else {
      save_prefs();
    }
  }

  if (std::string title = window_title(); title != last_title) {
    f.send(gui::cmd::Title{title});
    last_title = std::move(title);
  }

  // The show takes the whole window; nothing of the editor is laid out.
  if (show) {
    lumivo_canvas::slide_show(f, editor, show);
    dialog_frame(f);
    frame_ = nullptr;
    return;
  }

  for (const auto& path : f.input().dropped_files)
    if (!path.empty()) pending.push_back(Command::path(code::kOpenDropped, path));

  const talvo_menue::MenuModel model = menu_model();
  menu_hash = menu_model_hash(model);
  menu_state.publish(*ctx, model);

  // The canvas takes typed text before the shortcuts run; whether AltGr made
  // some of it is read first.
  const bool altgr_text = lumivo_edit::has_altgr_text(f.input());
  // Escape, F10 and a click into another window close the open menus,
  // galleries and drop-downs, which the toolkit leaves open.
  gui::close_popups_by_keys(f);
  title_row(f);
  if (prefs.ribbon && panel_hooks().ribbon) panel_hooks().ribbon(*this, f);
  if (!prefs.ribbon && menu_hooks().compact_toolbar) menu_hooks().compact_toolbar(*this, f);
  if (menu_hooks().file_notices) menu_hooks().file_notices(*this, f);
  if (talvo_konto_ui::use_own_title_bar()) talvo_konto_ui::resize_border(f);
  if (prefs.ribbon) status_bar_panel(*this, f);
  const bool assistant_open = cloud_panels(f);
  if (!sorter_view && selection_pane_open) selection_pane_panel(*this, f);
  if (!sorter_view && prefs.navigator) navigator_panel(*this, f);
  if (!sorter_view && prefs.notes) lumivo_canvas::notes_panel(f, editor);
  // The assistant and the inspector would share the right side.
  if (!sorter_view && !assistant_open && prefs.inspector && panel_hooks().inspector) panel_hooks().inspector(*this, f);
  central_area(f);
  pump_cloud(f);

  // The cloud's dialogs are modal like the window's own: the document
  // behind them takes no shortcut.
  if (!modal_open()) {
    lumivo_edit::ShortcutContext sc;
    sc.text_editing = text_edit.has_value();
    sc.altgr_text = altgr_text;
    sc.text_focus = ImGui::GetIO().WantTextInput || gui::any_text_input_has_focus(f.context());
    for (const Command& c : lumivo_edit::take_shortcut_commands(f.input(), sc)) run_command(c);
  }

  start_screen(*this, f);
  about_window(*this, f);
  if (menu_hooks().settings_window) menu_hooks().settings_window(*this, f);
  dialog_frame(f);
  toast_widget(f);
  fonts->install_if_changed(*ctx);
  // A menu choice or a drop queued above runs in the next frame, which no
  // input may bring.
  if (!pending.empty()) request_repaint();
  // A pop-up opened or closed in this frame is sized in it and shows in the
  // next one, which no input may bring either.
  {
    int& seen = ctx->store().get_or_default<int>(gui::Id::from_text("open-popups").with(viewport_.value));
    if (const int popups = ImGui::GetCurrentContext()->OpenPopupStack.Size; popups != seen) {
      seen = popups;
      request_repaint();
    }
  }
  frame_ = nullptr;
}

// ============================================================================
// [SECTION] title row
// ============================================================================

void App::title_row(gui::Frame& f) {
  const bool own = talvo_konto_ui::use_own_title_bar();
  gui::Panel::top("titelzeile")
      .exact_size(kTitleRowHeight)
      .fill(palette.panel())
      .inner_margin({})
      .separator_line(false)
      .show(f, [&](const gui::Rect& row) {
        // The row's bare space moves the window and takes a double click;
        // its menus, name and buttons lie on top.
        const ImGuiID drag_area = own ? talvo_konto_ui::title_row_drag_area("title-drag", row) : 0;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddLine(ImVec2(row.min.x, row.max.y - 0.5f), ImVec2(row.max.x, row.max.y - 0.5f),
                    palette.outline().to_imgui());

        const float buttons = own ? talvo_konto_ui::kWindowButtonsWidth : 0;
        const float bar_height = ImGui::GetFrameHeight();
        const gui::Rect bar{{row.min.x + 6, row.min.y + (kTitleRowHeight - bar_height) / 2},
                            {row.max.x - buttons - 8 - cloud_buttons_width(), row.min.y + (kTitleRowHeight + bar_height) / 2}};
        ImGui::SetCursorScreenPos(ImVec2(bar.min.x, bar.min.y));
        float menus_end = bar.min.x;
        // No padding around the bar; the menus' own windows keep theirs.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        const bool bar_open = ImGui::BeginChild("##menuleiste", ImVec2(bar.width(), bar.height()), false,
                                                ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoScrollbar |
                                                    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
        ImGui::PopStyleVar();
        if (bar_open) {
          if (ImGui::BeginMenuBar()) {
            // The panel around the bar has no padding; the menus' lists do.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 8));
            title_row_menu(f);
            ImGui::PopStyleVar();
            menus_end = ImGui::GetItemRectMax().x;
            ImGui::EndMenuBar();
          }
        }
        ImGui::EndChild();
        if (own) f.add_hit_region({bar.min, {menus_end, bar.max.y}}, gui::HitRegion::Normal);

        // The document's name and save state in the free space right of the menus.
        const float cloud_left = cloud_title_buttons(f, row, row.max.x - buttons - 8);
        if (menu_hooks().title_name) menu_hooks().title_name(*this, f, row, menus_end, cloud_left - 16);

        if (own) {
          talvo_konto_ui::WindowButtonColors colors;
          colors.icon = palette.text();
          colors.hover_fill = palette.dark ? gui::from_premultiplied(0x16, 0x16, 0x16, 0x16)
                                           : gui::from_premultiplied(0, 0, 0, 0x0F);
          colors.pressed_fill = palette.dark ? gui::from_premultiplied(0x0E, 0x0E, 0x0E, 0x0E)
                                             : gui::from_premultiplied(0, 0, 0, 0x1A);
          talvo_konto_ui::window_buttons(f, row, colors, current_language_byte());
        }
        if (own) talvo_konto_ui::title_row_handle(f, row, drag_area);
      });
}

// ============================================================================
// [SECTION] central area
// ============================================================================

void App::central_area(gui::Frame& f) {
  gui::CentralPanel().fill(palette.canvas()).inner_margin({}).show(f, [&](const gui::Rect& area) {
    const gui::Rect bounds{{area.min.x + 28, area.min.y + 28}, {area.max.x - 28, area.max.y - 28}};
    if (!bounds.is_positive() || doc.deck.slides.empty()) return;
    if (sorter_view) {
      slide_sorter_view(*this, f, area);
      return;
    }
    lumivo_canvas::canvas(f, area, editor, canvas_state, !modal_open());
    const lumivo_canvas::CanvasView& view = canvas_state.view;
    f.access().record(gui::Role::Image, "Folie", true,
                      gui::Rect{view.origin, view.to_screen({doc.deck.width, doc.deck.height})});
  });
}

// ============================================================================
// [SECTION] dialogs, notice
// ============================================================================

void App::dialog_frame(gui::Frame& f) {
  if (panel_hooks().dialog) panel_hooks().dialog(*this, f);
}

void App::toast_widget(gui::Frame& f) {
  if (menu_hooks().toast) {
    menu_hooks().toast(*this, f);
  } else if (toast && !toast_opacity(toast_elapsed())) {
    toast.reset();
  }
}

}  // namespace lumivo_app
