// One frame of a Lumivo window (App::update) and the window's panels.
//
// [SECTION] the frame
// [SECTION] title row
// [SECTION] navigator, central area, status line
// [SECTION] design chooser, dialogs, notice

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/app/app.hpp"
#include "lumivo/app/menu.hpp"
#include "lumivo/canvas/canvas_view.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/app/start.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/shortcuts.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/panels.hpp"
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

ImVec4 vec4(gui::Color32 c) { return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f); }

// The toolkit's widgets in the palette's colours.
void apply_palette_style(const UiPalette& p) {
  ImGuiStyle& st = ImGui::GetStyle();
  if (p.dark)
    ImGui::StyleColorsDark(&st);
  else
    ImGui::StyleColorsLight(&st);
  ImVec4* c = st.Colors;
  c[ImGuiCol_Text] = vec4(p.text());
  c[ImGuiCol_TextDisabled] = vec4(p.secondary());
  c[ImGuiCol_WindowBg] = vec4(p.window());
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = vec4(p.window());
  c[ImGuiCol_Border] = vec4(p.outline());
  c[ImGuiCol_FrameBg] = vec4(p.field());
  c[ImGuiCol_FrameBgHovered] = vec4(p.hover());
  c[ImGuiCol_FrameBgActive] = vec4(p.hover());
  c[ImGuiCol_MenuBarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_Button] = vec4(p.hover());
  c[ImGuiCol_ButtonHovered] = vec4(p.hover());
  c[ImGuiCol_ButtonActive] = vec4(p.hover());
  c[ImGuiCol_Header] = vec4(p.hover());
  c[ImGuiCol_HeaderHovered] = vec4(p.hover());
  c[ImGuiCol_HeaderActive] = vec4(p.hover());
  c[ImGuiCol_CheckMark] = vec4(p.accent());
  c[ImGuiCol_Separator] = vec4(p.outline());
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 100 / 255.f);
  st.WindowRounding = 10;
  st.PopupRounding = 8;
  st.FrameRounding = 6;
  st.ChildRounding = 0;
  st.PopupBorderSize = 0.5f;
  st.ItemSpacing = ImVec2(8, 6);
}

gui::TextFormat text_format(const UiPalette& p, float size, bool bold = false) {
  gui::TextFormat f;
  f.family = "sans";
  f.size = size;
  f.color = p.text();
  f.bold = bold;
  return f;
}

gui::Rect draw_text(gui::Frame& f, ImDrawList* dl, gui::Vec2 at, gui::Align h, gui::VAlign v, std::string_view text,
                    const gui::TextFormat& format) {
  return gui::draw_text(dl, gui::text_engine(f.context()), at, h, v, text, format, f.info().pixels_per_point);
}

float text_width(gui::Frame& f, std::string_view text, const gui::TextFormat& format) {
  gui::LayoutJob job;
  job.text = std::string(text);
  job.default_format = format;
  return gui::text_engine(f.context()).layout(job)->size.x;
}

// Preview decks of the eight designs with the sample texts, per language.
const std::vector<lumivo_model::Deck>& design_previews() {
  static std::vector<lumivo_model::Deck> lists[4];
  auto& list = lists[current_language()];
  if (list.empty()) {
    for (std::string_view name : lumivo_edit::kDesignNames) {
      lumivo_model::Deck deck = lumivo_model::new_deck(name, "", "");
      bool first = true;
      for (auto& shape : deck.slides.front().shapes) {
        if (!shape.text) continue;
        const auto style = shape.text->paras.front().end;
        shape.text->set_text_keep_styles(first ? translate("Präsentationstitel") : translate("Untertitel der Präsentation"));
        if (shape.text->paras.front().runs.size() == 1) shape.text->paras.front().runs.front().style = style;
        first = false;
      }
      list.push_back(std::move(deck));
    }
  }
  return list;
}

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
  if (frames == 1 || palette != wanted) {
    palette = wanted;
    apply_palette_style(palette);
  }

  // Files handed to a program that runs without the window host.
  if (!talvo_fenster::has_active_window())
    for (auto& path : pending_open_files().take_all()) pending.push_back(Command::path(code::kOpenPath, path));

  poll_fonts();
  lumivo_edit::normalize_state(*this);
  // Commands queued from here on run in the next frame.
  for (const Command& c : std::exchange(pending, {})) run_command(c);
  lumivo_edit::normalize_state(*this);

  if (f.info().close_requested && !close_confirmed) {
    if (doc.dirty) {
      f.send(gui::cmd::CancelClose{});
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

  title_row(f);
  if (prefs.ribbon && panel_hooks().ribbon) panel_hooks().ribbon(*this, f);
  if (talvo_konto_ui::use_own_title_bar()) talvo_konto_ui::resize_border(f);
  if (prefs.ribbon) status_line(f);
  if (!sorter_view && prefs.navigator) navigator(f);
  if (!sorter_view && prefs.notes) lumivo_canvas::notes_panel(f, editor);
  if (!sorter_view && prefs.inspector && panel_hooks().inspector) panel_hooks().inspector(*this, f);
  central_area(f);

  if (!dialog && !start_design) {
    lumivo_edit::ShortcutContext sc;
    sc.text_editing = text_edit.has_value();
    sc.text_focus = ImGui::GetIO().WantTextInput || gui::any_text_input_has_focus(f.context());
    sc.clipboard_text = [this] { return ctx->clipboard_text(); };
    for (const Command& c : lumivo_edit::take_shortcut_commands(f.input(), sc)) run_command(c);
  }

  design_chooser(f);
  dialog_frame(f);
  toast_widget(f);
  // A menu choice or a drop queued above runs in the next frame, which no
  // input may bring.
  if (!pending.empty()) request_repaint();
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
        if (own) f.add_hit_region(row, gui::HitRegion::Drag);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddLine(ImVec2(row.min.x, row.max.y - 0.5f), ImVec2(row.max.x, row.max.y - 0.5f),
                    palette.outline().to_imgui());

        const float buttons = own ? talvo_konto_ui::kWindowButtonsWidth : 0;
        const float bar_height = ImGui::GetFrameHeight();
        const gui::Rect bar{{row.min.x + 6, row.min.y + (kTitleRowHeight - bar_height) / 2},
                            {row.max.x - buttons - 8, row.min.y + (kTitleRowHeight + bar_height) / 2}};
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

        // The document's title in the free space right of the menus.
        const gui::TextFormat title_format = text_format(palette, 13, true);
        const std::string title = window_title();
        const float free_left = menus_end + 16, free_right = row.max.x - buttons - 16;
        if (free_right - free_left > 40) {
          const float w = text_width(f, title, title_format);
          float x = std::clamp(row.center().x, free_left + w / 2, std::max(free_left + w / 2, free_right - w / 2));
          dl->PushClipRect(ImVec2(free_left, row.min.y), ImVec2(free_right, row.max.y), true);
          draw_text(f, dl, {x, row.center().y}, gui::Align::Center, gui::VAlign::Center, title, title_format);
          dl->PopClipRect();
        }

        if (own) {
          talvo_konto_ui::WindowButtonColors colors;
          colors.icon = palette.text();
          colors.hover_fill = palette.dark ? gui::from_premultiplied(0x16, 0x16, 0x16, 0x16)
                                           : gui::from_premultiplied(0, 0, 0, 0x0F);
          colors.pressed_fill = palette.dark ? gui::from_premultiplied(0x0E, 0x0E, 0x0E, 0x0E)
                                             : gui::from_premultiplied(0, 0, 0, 0x1A);
          talvo_konto_ui::window_buttons(f, row, colors, current_language_byte());
        }
      });
}

// ============================================================================
// [SECTION] navigator, central area, status line
// ============================================================================

void App::navigator(gui::Frame& f) {
  gui::Panel::left("navigator")
      .resizable(true)
      .default_size(196)
      .size_range(140, 320)
      .fill(palette.panel())
      .inner_margin({8, 12, 10, 10})
      .show(f, [&](const gui::Rect& area) {
        ImDrawList* border = ImGui::GetWindowDrawList();
        border->AddLine(ImVec2(area.max.x + 12, area.min.y - 10), ImVec2(area.max.x + 12, area.max.y + 10),
                        palette.outline().to_imgui(), 0.7f);
        ImGui::BeginChild("##folien", ImVec2(area.width(), area.height()), false, ImGuiWindowFlags_NoBackground);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        // Inside the list, so a scroll bar takes its room from the pictures.
        const float thumb_w = std::max(40.0f, ImGui::GetContentRegionAvail().x - 24);
        const auto& deck = doc.deck;
        const float thumb_h = thumb_w * deck.height / std::max(deck.width, 1.0f);
        for (std::size_t i = 0; i < deck.slides.size(); ++i) {
          const ImVec2 at = ImGui::GetCursorScreenPos();
          const bool current = i == lumivo_edit::current_slide_index(*this);
          gui::TextFormat number = text_format(palette, 11);
          number.color = current ? palette.accent() : palette.secondary();
          draw_text(f, dl, {at.x + 18, at.y}, gui::Align::Right, gui::VAlign::Top, std::to_string(i + 1), number);
          const gui::Rect thumb = gui::Rect::from_min_size({at.x + 22, at.y}, {thumb_w, thumb_h});
          ImGui::SetCursorScreenPos(ImVec2(thumb.min.x, thumb.min.y));
          ImGui::PushID(int(i));
          const bool clicked = ImGui::InvisibleButton("##folie", ImVec2(thumb_w, thumb_h));
          ImGui::PopID();
          lumivo_canvas::paint_slide_thumbnail(dl, f.context(), *this, pictures, deck, i, thumb,
                                               f.info().pixels_per_point);
          if (deck.slides[i].hidden)  // hidden slides show faded
            dl->AddRectFilled(ImVec2(thumb.min.x, thumb.min.y), ImVec2(thumb.max.x, thumb.max.y),
                              IM_COL32(palette.panel().r, palette.panel().g, palette.panel().b, 140));
          if (current)
            dl->AddRect(ImVec2(thumb.min.x, thumb.min.y), ImVec2(thumb.max.x, thumb.max.y), palette.accent().to_imgui(),
                        3, 0, 2.5f);
          else
            dl->AddRect(ImVec2(thumb.min.x, thumb.min.y), ImVec2(thumb.max.x, thumb.max.y),
                        palette.outline().to_imgui(), 3, 0, 0.6f);
          f.access().record(gui::Role::Button, translate_fill("Folie {} von {}", {std::to_string(i + 1),
                                                                                   std::to_string(deck.slides.size())}),
                            true, thumb);
          if (clicked) pending.push_back(Command::index(code::kGoToSlide, i));
          ImGui::Dummy(ImVec2(1, 8));
        }
        ImGui::EndChild();
      });
}

void App::central_area(gui::Frame& f) {
  gui::CentralPanel().fill(palette.canvas()).inner_margin({}).show(f, [&](const gui::Rect& area) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const gui::Rect bounds{{area.min.x + 28, area.min.y + 28}, {area.max.x - 28, area.max.y - 28}};
    if (!bounds.is_positive() || doc.deck.slides.empty()) return;
    if (sorter_view) {
      // The slide sorter: the slides in a wrapped grid.
      const float w = 220, h = w * doc.deck.height / std::max(doc.deck.width, 1.0f);
      float x = bounds.min.x, y = bounds.min.y;
      for (std::size_t i = 0; i < doc.deck.slides.size(); ++i) {
        if (x + w > bounds.max.x && x > bounds.min.x) {
          x = bounds.min.x;
          y += h + 30;
        }
        const gui::Rect r = gui::Rect::from_min_size({x, y}, {w, h});
        lumivo_canvas::paint_slide_thumbnail(dl, f.context(), *this, pictures, doc.deck, i, r,
                                             f.info().pixels_per_point);
        dl->AddRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), palette.outline().to_imgui());
        x += w + 26;
      }
      return;
    }
    lumivo_canvas::canvas(f, area, editor, canvas_state, !dialog && !start_design);
    const lumivo_canvas::CanvasView& view = canvas_state.view;
    f.access().record(gui::Role::Image, "Folie", true,
                      gui::Rect{view.origin, view.to_screen({doc.deck.width, doc.deck.height})});
  });
}

void App::status_line(gui::Frame& f) {
  gui::Panel::bottom("statusbar")
      .exact_size(kStatusHeight)
      .fill(palette.window())
      .inner_margin({12, 12, 3, 3})
      .separator_line(false)
      .show(f, [&](const gui::Rect& area) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddLine(ImVec2(area.min.x - 12, area.min.y - 3), ImVec2(area.max.x + 12, area.min.y - 3),
                    palette.outline().to_imgui());
        gui::TextFormat fmt = text_format(palette, 11.5f);
        const std::string position =
            translate_fill("Folie {} von {}", {std::to_string(lumivo_edit::current_slide_index(*this) + 1),
                                               std::to_string(doc.deck.slides.size())});
        const gui::Rect r =
            draw_text(f, dl, {area.min.x, area.center().y}, gui::Align::Left, gui::VAlign::Center, position, fmt);
        f.access().record(gui::Role::Label, position, true, r);
        const gui::Rect language = draw_text(f, dl, {r.max.x + 14, area.center().y}, gui::Align::Left,
                                             gui::VAlign::Center, translate("Deutsch (Deutschland)"), fmt);
        if (panel_hooks().status_bar)
          panel_hooks().status_bar(*this, f, gui::Rect{{language.max.x + 14, area.min.y}, area.max});
      });
}

// ============================================================================
// [SECTION] design chooser, dialogs, notice
// ============================================================================

void App::design_chooser(gui::Frame& f) {
  if (!start_design) return;
  if (!ImGui::IsPopupOpen("##start")) {
    ImGui::OpenPopup("##start");
    request_repaint();  // a new pop-up shows from its second frame on
  }
  const gui::Rect screen = f.screen_rect();
  const float width = std::min(860.0f, screen.width() - 40);
  const float cell = (width - 28 - 20 - 3 * 18) / 4;
  const gui::Vec2 size{width, std::min(48 + 2 * (cell * 540 / 960 + 44) + 76, screen.height() - 40)};
  ImGui::SetNextWindowPos(ImVec2(screen.center().x, screen.center().y), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(size.x, size.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 24);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14, 14));
  const bool open = ImGui::BeginPopupModal("##start", nullptr,
                                           ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleVar(2);
  if (!open) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float inner_w = ImGui::GetContentRegionAvail().x;
  draw_text(f, dl, {origin.x + 10, origin.y + 6}, gui::Align::Left, gui::VAlign::Top, translate("Design auswählen"),
            text_format(palette, 20, true));

  bool create = false;
  const float gap = 18, cols = 4;
  const float cell_w = (inner_w - 20 - gap * (cols - 1)) / cols;
  const auto& previews = design_previews();
  for (std::size_t i = 0; i < previews.size(); ++i) {
    const float col = float(i % 4), row = float(i / 4);
    const float thumb_h = cell_w * previews[i].height / std::max(previews[i].width, 1.0f);
    const gui::Vec2 at{origin.x + 10 + col * (cell_w + gap), origin.y + 48 + row * (thumb_h + 44)};
    const gui::Rect thumb = gui::Rect::from_min_size(at, {cell_w, thumb_h});
    ImGui::SetCursorScreenPos(ImVec2(thumb.min.x, thumb.min.y));
    ImGui::PushID(int(i));
    const bool clicked = ImGui::InvisibleButton("##design", ImVec2(cell_w, thumb_h + 22));
    const bool hovered = ImGui::IsItemHovered();
    const bool twice = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    ImGui::PopID();
    lumivo_canvas::paint_slide_thumbnail(dl, f.context(), *this, pictures, previews[i], 0, thumb,
                                         f.info().pixels_per_point);
    const bool selected = start_design == i;
    if (selected)
      dl->AddRect(ImVec2(thumb.min.x, thumb.min.y), ImVec2(thumb.max.x, thumb.max.y), palette.accent().to_imgui(), 4, 0, 3);
    else if (hovered)
      dl->AddRect(ImVec2(thumb.min.x, thumb.min.y), ImVec2(thumb.max.x, thumb.max.y),
                  IM_COL32(palette.accent().r, palette.accent().g, palette.accent().b, 153), 4, 0, 1.5f);
    else
      dl->AddRect(ImVec2(thumb.min.x, thumb.min.y), ImVec2(thumb.max.x, thumb.max.y), palette.outline().to_imgui(), 4, 0,
                  0.6f);
    const std::string name(translate(lumivo_edit::kDesignNames[i]));
    draw_text(f, dl, {thumb.center().x, thumb.max.y + 4}, gui::Align::Center, gui::VAlign::Top, name,
              text_format(palette, 12.5f));
    f.access().record(gui::Role::Button, name, true, thumb);
    if (clicked) start_design = i;
    if (twice) {
      start_design = i;
      create = true;
    }
  }

  // Open a file, or one of the recent ones.
  const float rows_h = 2 * (cell_w * 540 / 960 + 44);
  ImGui::SetCursorScreenPos(ImVec2(origin.x + 10, origin.y + 48 + rows_h + 10));
  if (gui::button(f, std::string(translate("Öffnen …"))).clicked) pending.push_back(Command::plain(code::kOpen));
  if (!prefs.recent.empty()) {
    ImGui::SameLine(0, 24);
    ImGui::TextDisabled("%s", std::string(translate("Zuletzt geöffnet")).c_str());
    for (std::size_t i = 0; i < std::min<std::size_t>(prefs.recent.size(), 3); ++i) {
      ImGui::SameLine(0, 12);
      const std::string name = lumivo_edit::path_text(std::filesystem::path(prefs.recent[i]).filename());
      ImGui::PushID(int(i));
      if (gui::button(f, name).clicked) pending.push_back(Command::index(code::kOpenRecent, i));
      ImGui::PopID();
    }
  }
  if (f.input().key_pressed(gui::Key::Escape)) start_design.reset();

  if (create && start_design) {
    pending.push_back(Command::text(code::kNewInDesign, std::string(lumivo_edit::kDesignNames[*start_design])));
    start_design.reset();
  }
  if (!start_design) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void App::dialog_frame(gui::Frame& f) {
  if (!dialog) return;
  if (!ImGui::IsPopupOpen("##dialog")) {
    ImGui::OpenPopup("##dialog");
    request_repaint();  // a new pop-up shows from its second frame on
  }
  const gui::Rect screen = f.screen_rect();
  ImGui::SetNextWindowPos(ImVec2(screen.center().x, screen.center().y), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(460, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22, 20));
  const bool open = ImGui::BeginPopupModal("##dialog", nullptr,
                                           ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                               ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::PopStyleVar();
  if (!open) return;
  const float width = 416;
  gui::TextFormat heading = text_format(palette, 15, true);
  gui::TextFormat body = text_format(palette, 13);
  f.access().record(gui::Role::Dialog, "dialog");

  std::optional<Command> after;
  bool done = false;
  if (auto* m = std::get_if<lumivo_edit::AppDialog::Message>(&dialog->v)) {
    gui::label(f, m->title, heading, width);
    ImGui::Dummy(ImVec2(1, 4));
    gui::label(f, m->text, body, width);
    ImGui::Dummy(ImVec2(1, 10));
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + width - 80);
    if (gui::button(f, "OK").clicked || f.input().key_pressed(gui::Key::Enter) || f.input().key_pressed(gui::Key::Escape))
      done = true;
  } else if (auto* u = std::get_if<lumivo_edit::AppDialog::UnsavedChanges>(&dialog->v)) {
    const Command then = u->then;
    const std::string title = lumivo_edit::document_title(*this, *this);
    gui::label(f, translate_fill("Möchten Sie die Änderungen an „{}“ sichern?", {title}), heading, width);
    ImGui::Dummy(ImVec2(1, 10));
    if (gui::button(f, std::string(translate("Sichern"))).clicked) {
      dialog.reset();
      ImGui::CloseCurrentPopup();
      if (lumivo_edit::save_document(*this, *this, false)) after = then;
    } else {
      ImGui::SameLine();
      if (gui::button(f, std::string(translate("Nicht sichern"))).clicked) {
        doc.dirty = false;
        after = then.code == code::kOpenFromTalvo ? Command::plain(code::kOpenFromTalvoDiscarding) : then;
        done = true;
      }
      ImGui::SameLine();
      if (gui::button(f, std::string(translate("Abbrechen"))).clicked || f.input().key_pressed(gui::Key::Escape))
        done = true;
    }
  } else if (auto* a = std::get_if<lumivo_edit::AppDialog::Accessibility>(&dialog->v)) {
    gui::label(f, std::string(translate("Barrierefreiheit überprüfen")), heading, width);
    ImGui::Dummy(ImVec2(1, 6));
    if (a->issues.empty()) gui::label(f, std::string(translate("Keine Probleme gefunden.")), body, width);
    for (const auto& issue : a->issues) {
      const std::string where = translate_fill("Folie {}", {std::to_string(issue.slide + 1)});
      gui::label(f, where + ": " + issue.message, body, width);
    }
    ImGui::Dummy(ImVec2(1, 10));
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + width - 100);
    if (gui::button(f, std::string(translate("Schließen"))).clicked || f.input().key_pressed(gui::Key::Escape))
      done = true;
  } else if (auto* l = std::get_if<lumivo_edit::AppDialog::Link>(&dialog->v)) {
    gui::label(f, std::string(translate("Link")), heading, width);
    ImGui::Dummy(ImVec2(1, 6));
    gui::TextInputOptions o;
    o.width = width;
    o.format = body;
    o.hint = "https://";
    o.label = std::string(translate("Link"));
    if (!gui::text_input_has_focus(f.context(), "##link")) gui::focus_text_input(f.context(), "##link");
    const bool submitted = gui::text_input(f, "##link", l->text, o).submitted;
    ImGui::Dummy(ImVec2(1, 10));
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + width - 170);
    if (gui::button(f, "OK").clicked || submitted) {
      const std::string link = lumivo_edit::normalize_link(l->text);
      const std::uint64_t id = l->shape_id;
      lumivo_edit::apply_shape_link(*this, link.empty() ? std::nullopt : std::optional(link),
                                    lumivo_edit::current_slide_index(*this), id);
      done = true;
    }
    ImGui::SameLine();
    if (gui::button(f, std::string(translate("Abbrechen"))).clicked || f.input().key_pressed(gui::Key::Escape))
      done = true;
  }
  if (done) {
    dialog.reset();
    gui::focus_text_input(f.context(), std::nullopt);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
  if (after) pending.push_back(std::move(*after));
}

void App::toast_widget(gui::Frame& f) {
  if (!toast) return;
  const double elapsed = ctx->input_time() - toast->time;
  const auto opacity = toast_opacity(elapsed);
  if (!opacity) {
    toast.reset();
    return;
  }
  // Wake for the fade and for the end; nothing asks for frames once it is gone.
  ctx->request_repaint_after(elapsed < kToastFadeStart ? kToastFadeStart - elapsed : 1.0 / 30);
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  gui::TextFormat fmt = text_format(palette, 13);
  fmt.color.a = std::uint8_t(std::lround(255 * *opacity));
  const float w = text_width(f, toast->text, fmt) + 36;
  const gui::Rect screen = f.screen_rect();
  const gui::Rect r = gui::Rect::from_min_size({screen.center().x - w / 2, screen.max.y - 84}, {w, 36});
  gui::Color32 fill = palette.panel(), line = palette.outline();
  fill.a = line.a = std::uint8_t(std::lround(255 * *opacity));
  dl->AddRectFilled(ImVec2(r.min.x, r.min.y + 3), ImVec2(r.max.x, r.max.y + 3),
                    IM_COL32(0, 0, 0, int(40 * *opacity)), 10);
  dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), fill.to_imgui(), 10);
  dl->AddRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), line.to_imgui(), 10);
  draw_text(f, dl, r.center(), gui::Align::Center, gui::VAlign::Center, toast->text, fmt);
  f.access().record(gui::Role::Label, toast->text, true, r);
}

}  // namespace lumivo_app
