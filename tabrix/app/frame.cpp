#include "tabrix/app/frame.hpp"

#include <imgui.h>

#include "shared/gui/panels.hpp"
#include "shared/gui/popup_keys.hpp"
#include "shared/platform/json.hpp"
#include "shared/talvo-konto-ui/hosting.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "tabrix/app/native_dialogs.hpp"
#include "tabrix/app/settings_window.hpp"
#include "tabrix/app/style.hpp"

namespace tabrix_app {
namespace {

using talvo_konto_ui::PremulColor;

talvo_konto_ui::AccountColors banner_colors(const SheetPalette& p) {
  talvo_konto_ui::AccountColors c;
  c.slots = {p.entries[11], PremulColor{255, 255, 255, 255}, p.entries[11], p.entries[7], p.entries[8],
             p.entries[10], p.entries[14], p.entries[13], PremulColor{0xC0, 0x45, 0x3E, 255}};
  return c;
}

// The close request of this frame: waiting for the cloud, the save prompt,
// or going ahead.
void handle_close_request(SheetApp& app, gui::Frame& frame) {
  if (!frame.info().close_requested || frame.close_cancelled() || app.close_confirmed) return;
  SheetDoc& doc = app.doc;
  const bool linked = doc.cloud_file.has_value();
  const bool own_cloud = linked && !doc.shared_owner;
  const bool busy = app.cloud && app.cloud->upload_in_flight;
  const bool can_upload = app.painters && app.painters->save_to_cloud;

  // Changes that cannot reach Talvo (offline, signed out) would make each
  // close start another upload that fails: the user decides instead.
  const bool unreachable = !app.cloud || app.cloud->upload_failed || !cloud_signed_in(*app.cloud);
  if (can_upload && own_cloud && doc.cloud_pending && !busy && unreachable) {
    frame.send(gui::cmd::CancelClose{});
    const int choice = save_prompt(
        translate_ui_fmt("Die Änderungen an „{}“ sind noch nicht in Talvo gesichert.", app.document_title()),
        translate_ui("Talvo ist gerade nicht erreichbar. Sichern Sie eine Kopie auf diesem Computer, oder verwerfen Sie die Änderungen."),
        {std::string(translate_ui("Kopie sichern …")), std::string(translate_ui("Verwerfen")),
         std::string(translate_ui("Abbrechen"))});
    if (choice == 0 && !app.save(true)) return;
    if (choice == 0 || choice == 1) {
      app.close_confirmed = true;
      frame.send(gui::cmd::Close{});
    }
    return;
  }
  if (can_upload && ((own_cloud && (busy || doc.cloud_pending)) || (linked && !own_cloud && busy && !doc.cloud_pending))) {
    frame.send(gui::cmd::CancelClose{});
    if (doc.cloud_pending) app.painters->save_to_cloud(app);
    if (app.cloud) app.cloud->close_after_upload = true;
    return;
  }
  if (own_cloud && can_upload) return;
  if (!doc.modified) return;

  frame.send(gui::cmd::CancelClose{});
  const std::string title = translate_ui_fmt("Möchten Sie die Änderungen an „{}“ sichern?", app.document_title());
  const int choice =
      save_prompt(title, translate_ui("Ihre Änderungen gehen verloren, wenn Sie sie nicht sichern."),
                  {std::string(translate_ui("Sichern")), std::string(translate_ui("Nicht sichern")),
                   std::string(translate_ui("Abbrechen"))});
  if (choice == 0) {
    if (!app.save(false)) return;
    if (app.cloud && app.cloud->upload_in_flight) {
      app.cloud->close_after_upload = true;
      return;
    }
    app.close_confirmed = true;
    frame.send(gui::cmd::Close{});
  } else if (choice == 1) {
    app.close_confirmed = true;
    frame.send(gui::cmd::Close{});
  }
}

void show_settings_window(SheetApp& app, gui::Frame& frame) {
  if (!app.settings_open) return;
  gui::Context& ctx = frame.context();
  gui::ViewportBuilder builder;
  builder.title = std::string(translate_ui("Einstellungen"));
  builder.inner_size = gui::Vec2{420, 276};
  builder.min_inner_size = gui::Vec2{420, 276};
  builder.resizable = false;
  const gui::Id id = gui::Id::from_text("settings").with(frame.viewport_id().value);
  bool open = true;
  ctx.show_viewport_immediate(id, builder, [&](gui::Frame& f) {
    if (f.info().close_requested) open = false;
    // The title is given when the window opens; a language picked in it
    // names it anew.
    if (f.info().title != builder.title) f.send(gui::cmd::Title{builder.title});
    f.ui();
    use_theme_style(ctx);
    gui::CentralPanel().fill(ui_palette(ctx).color(0)).inner_margin({}).show(f, [&](const gui::Rect& r) {
      settings_window_body(ui_palette(ctx), f, app, false, open, r);
    });
  });
  app.settings_open = open;
}

void apply_format_painter(SheetApp& app, gui::Frame& frame) {
  if (!app.format_painter || app.doc.selection == app.format_painter->second) return;
  for (bool down : frame.input().buttons_down)
    if (down) return;
  tabrix_kern::CellStyle style = std::move(app.format_painter->first);
  app.format_painter.reset();
  app.doc.apply_style(replace_style(std::move(style)));
}

// While a file is read: what is opened and how much of it is read, a bar
// in the accent colour on the card where the grid will stand.
void opening_progress(SheetApp& app, gui::Frame& frame, const gui::Rect& r, const SheetPalette& palette) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  auto col = [&](std::size_t i) {
    const gui::Color32 c = palette.color(i);
    return IM_COL32(c.r, c.g, c.b, 255);
  };
  const std::string name = app.opening->path().filename().string();
  const std::string text = translate_ui_fmt("{} wird geöffnet …", platform::json::is_valid_utf8(name) ? name : "");
  const double share = app.opening->share();
  const float w = std::min(420.f, std::max(r.width() - 48.f, 60.f));
  const float x = r.min.x + (r.width() - w) / 2, y = r.min.y + std::max(40.f, r.height() / 2 - 40);
  const ImVec2 size = ImGui::CalcTextSize(text.c_str());
  draw->AddText(ImVec2(x + (w - size.x) / 2, y), col(7), text.c_str());
  const float bar_y = y + size.y + 14;
  draw->AddRectFilled(ImVec2(x, bar_y), ImVec2(x + w, bar_y + 8), col(10), 4);
  draw->AddRectFilled(ImVec2(x, bar_y), ImVec2(x + std::max(8.f, float(w * share)), bar_y + 8), col(11), 4);
  frame.access().record(gui::Role::ProgressBar, text + " " + std::to_string(int(share * 100)) + " %", true,
                        gui::Rect{{x, bar_y}, {x + w, bar_y + 8}});
  // The share grows on the worker: shown anew a few times a second.
  frame.context().request_repaint_after(0.1);
}

}  // namespace

std::string frame_title(const std::string& document_title, bool modified) {
  return modified ? translate_ui_fmt("{} (bearbeitet)", document_title) : document_title;
}

std::shared_ptr<const SheetPainters> default_painters() {
  static const std::shared_ptr<const SheetPainters> none = std::make_shared<SheetPainters>();
  return none;
}

void SheetApp::update(gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  if (!painters) painters = default_painters();
  const SheetPainters& p = *painters;

  finish_opening(ctx);
  for (const std::string& file : std::exchange(queued_paths, {})) open_path(ctx, file);

  // 1. Results of the cloud worker.
  if (p.cloud_status_poll) p.cloud_status_poll(*this, frame);

  // 2. The window title, sent only when it changed.
  if (std::string title = title_text(); title != window_title) {
    frame.send(gui::cmd::Title{title});
    window_title = std::move(title);
  }

  // 3. A close request.
  handle_close_request(*this, frame);

  // 4. Presentation mode draws nothing else.
  if (presenting) {
    if (p.presentation_view)
      p.presentation_view(*this, frame);
    else
      presenting = false;
    if (presenting) return;
  }

  // 5. Keys and typed text before any panel sees them (first the keys that
  // close an open menu), then the row heights the grid lays out with.
  gui::close_popups_by_keys(frame);
  handle_shortcuts(frame);
  take_doc_notices();
  fit_row_heights(ctx);

  // 6. The palette of the theme in use.
  frame.ui();
  // Scrolled areas learn their content size in the frame after they appear.
  if (frame.frame_nr() < 3) ctx.request_repaint();
  use_theme_style(ctx);
  const SheetPalette& palette = ui_palette(ctx);
  const gui::Color32 content = palette.color(2);
  background = {content.r, content.g, content.b};

  // 7. The invisible resize border of a window without system frame.
  if (talvo_konto_ui::use_own_title_bar()) talvo_konto_ui::resize_border(frame);

  // 8. The panels, in order. A panel's region has no padding; the menus and
  // pop-ups opened from it take the theme's, or their text meets their edge.
  const ImVec2 popup_padding = ImGui::GetStyle().WindowPadding;
  auto with_popup_padding = [&](const gui::Rect& r, const PanelPainter& painter) {
    if (!painter) return;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, popup_padding);
    painter(*this, frame, r);
    ImGui::PopStyleVar();
  };
  auto panel = [&](gui::Panel panel, const PanelPainter& painter) {
    panel.show(frame, [&](const gui::Rect& r) { with_popup_padding(r, painter); });
  };
  panel(gui::Panel::top("title").exact_size(42).fill(palette.color(1)).inner_margin({}).separator_line(false),
        p.title_bar);
  talvo_konto_ui::show_update_notice(frame, update_check, update_dismissed, banner_colors(palette),
                                     static_cast<std::uint8_t>(ui_language()), palette.dark());
  if (ribbon_visible && p.ribbon_panel)
    panel(gui::Panel::top("ribbon").exact_size(104).fill(palette.color(1)).inner_margin({}).separator_line(false),
          p.ribbon_panel);
  panel(gui::Panel::top("tabs").exact_size(32).fill(palette.color(1)).inner_margin({}).separator_line(false),
        p.sheet_tabs_panel);
  if (formula_bar_visible && p.formula_bar)
    panel(gui::Panel::top("formula").exact_size(34).fill(palette.color(0)).inner_margin({}).separator_line(false),
          p.formula_bar);
  if (p.notice_visible && p.notice_visible(*this) && p.notice_panel) {
    const float h = p.notice_height ? p.notice_height(*this, frame) : 30.f;
    panel(gui::Panel::top("notice").exact_size(h).fill(palette.color(0)).inner_margin({}).separator_line(false),
          p.notice_panel);
  }
  if (p.status_bar)
    panel(gui::Panel::bottom("status").exact_size(24).fill(palette.color(0)).inner_margin({}).separator_line(false),
          p.status_bar);
  if (inspector_visible && p.inspector_panel)
    panel(gui::Panel::right("inspector")
              .exact_size(276)
              .fill(palette.color(0))
              .inner_margin({16, 14, 4, 8})
              .separator_line(false),
          p.inspector_panel);
  if (p.ai_panel && p.ai_panel_open && p.ai_panel_open(*this))
    panel(gui::Panel::right("talvo-ki").exact_size(340).fill(palette.color(0)).inner_margin(gui::Margin::same(12)),
          p.ai_panel);
  const PanelPainter& central = view_mode == ViewMode::Sheet && p.canvas_view ? p.canvas_view : p.grid_view;
  gui::CentralPanel().fill(content).inner_margin({}).show(frame, [&](const gui::Rect& r) {
    if (opening)
      opening_progress(*this, frame, r, palette);
    else if (central)
      with_popup_padding(r, central);
  });

  // 9-12. Secondary windows and the open dialog.
  if (p.help_menu_about) p.help_menu_about(*this, frame);
  show_settings_window(*this, frame);
  if (p.help_menu_guide) p.help_menu_guide(*this, frame);
  if (p.commit_dialog) p.commit_dialog(*this, frame);

  // 13. A picked-up format lands on the next selection once the button is up.
  apply_format_painter(*this, frame);

  // What the panels' edits reported shows in the next frame.
  if (doc.out_of_memory || doc.edit_notice) {
    take_doc_notices();
    ctx.request_repaint();
  }
}

}  // namespace tabrix_app
