/*
 * Draws a window's title row anew each frame, placing items inward from both ends: menus and
 * quick-access buttons from the left, window buttons, account area and search box from the right,
 * with the document name in what remains. document_title_row works out the edges and calls the
 * helpers in drawing order. TitleRowMemory carries over what is known only after drawing, such as
 * where the menus ended and where the popup stood, so a changed size takes effect one frame later.
 * Clicks on commands leave ids in a list instead of acting at once.
 */
#include "vantrel/app/title_row.hpp"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/painter.hpp"
#include "shared/gui/popup_keys.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "shared/talvo-menue/menu_view.hpp"
#include "vantrel/app/assistant.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/icons.hpp"
#include "vantrel/ui/icons.hpp"
#include "vantrel/app/menu.hpp"
#include "vantrel/app/search_popup.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/app/ui_text.hpp"

namespace vantrel_app {

namespace tk = talvo_konto_ui;

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// What the row keeps between frames: where the menus ended, and the
// popup's rectangle as last shown.
struct TitleRowMemory {
  std::optional<float> menus_end;
  std::optional<gui::Rect> popup;
  bool menu_open = false;  // a menu of the row was open at the end of the last frame
};

// A 28 x 26 button with an icon; true when clicked.
bool icon_button(gui::Frame& frame, const char* id, gui::Rect r, const FramePalette& pal, std::string_view tip,
                 vantrel_ui::IconPainter icon, bool selected = false) {
  // The invisible button must stay the last ImGui item while IsItemActive and IsItemHovered are
  // asked; fill and icon are plain drawing and add no item.
  ImGui::SetCursorScreenPos(iv(r.min));
  const bool clicked = ImGui::InvisibleButton(id, ImVec2(r.width(), r.height()));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (selected) dl->AddRectFilled(iv(r.min), iv(r.max), pal.selected().to_imgui(), 5);
  else if (ImGui::IsItemActive()) dl->AddRectFilled(iv(r.min), iv(r.max), pal.border().to_imgui(), 5);
  else if (ImGui::IsItemHovered()) dl->AddRectFilled(iv(r.min), iv(r.max), pal.hover().to_imgui(), 5);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(tip).c_str());
  frame.access().record(gui::Role::Button, std::string(tip), true, r);
  const gui::Rect square{{r.center().x - 8, r.center().y - 8}, {r.center().x + 8, r.center().y + 8}};
  icon(vantrel_ui::icon_canvas(frame), square, selected ? pal.accent() : pal.text());
  frame.add_hit_region(r, gui::HitRegion::Normal);
  return clicked;
}

// Works from the right edge to the left: x is the left edge of the item placed last, and each
// further item subtracts its gap and width. The caller must have checked app.cloud, since it is
// dereferenced at once.
void account_area(gui::Frame& frame, gui::Rect area, const FramePalette& pal, DocApp& app) {
  CloudState& cloud = *app.cloud;
  tk::AccountPanelInput input;
  input.app_icon = app.app_icon;
  input.app_name = std::string(kProgramName);
  input.version = std::string(kProgramVersion);
  input.sign_in = cloud.sign_in_view();
  input.company = cloud.company_view();
  input.notice = cloud.session_notice();
  input.theme = theme_index(app.settings.appearance);
  input.language = tk::language_from_byte(effective_language());

  const gui::Vec2 button = tk::account_button_size(26);
  float x = area.max.x - button.x;
  ImGui::SetCursorScreenPos(ImVec2(x, area.center().y - button.y / 2));
  frame.add_hit_region({{x, area.min.y}, {area.max.x, area.max.y}}, gui::HitRegion::Normal);
  if (auto action = tk::account_menu_button(frame, input, account_colors(pal), 26)) {
    using K = tk::AccountAction::Kind;
    switch (action->kind) {
      case K::SetTheme: {
        static constexpr std::string_view kThemes[] = {"system", "light", "dark"};
        // theme_index read backwards. The clamp keeps a larger index inside the table, so 5 would
        // also give "dark".
        app.settings.appearance = std::string(kThemes[std::min<std::size_t>(action->theme, 2)]);
        (void)app.settings.save();
        break;
      }
      case K::ShowAbout: app.about_open = true; break;
      case K::OpenAccountSettings: app.services.open_web(cloud.server()); break;
      default: cloud.account_action(*action); break;
    }
  }
  // A gap of 8 and the share button's width of 28: a menu button starting at 900 puts the share
  // button at 864.
  x -= 6 + 2 + 28;
  const bool foreign = app.shared.has_value();
  const std::string tip(tk::shared_tr(input.language, foreign ? "Only the person who owns this file can share it."
                                                              : "Share with people or chats in your organisation"));
  if (icon_button(frame, "##share", gui::Rect::from_min_size({x, area.center().y - 13}, {28, 26}), pal, tip, vantrel_ui::icon_share,
                  app.share_dialog.has_value()))
    share_flow(app, frame.context());
  // The assistant's toggle, left of the share button; it shows only while
  // the server offers the assistant. Its width is the one it had in the
  // previous frame (the label's width is known only once it is drawn).
  if (app.ai && app.ai->availability == tk::AiPanel::kAvailable) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID("talvo-ki-knopf-breite");
    x -= 6 + storage->GetFloat(key, 96);
    ImGui::SetCursorScreenPos(ImVec2(x, area.center().y - 13));
    app.ai->title_button(frame, account_colors(pal), 26);
    // Reads the rectangle of the last ImGui item, so nothing that adds an item may come between
    // the button and this line.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    storage->SetFloat(key, max.x - min.x);
    frame.add_hit_region({{min.x, min.y}, {max.x, max.y}}, gui::HitRegion::Normal);
  }
}

struct SearchOutcome {
  bool enter = false;
  bool shift = false;
};

// The box's frame and field; consumes Up and Down for the popup first.
SearchOutcome search_field(gui::Frame& frame, gui::Rect box, const FramePalette& pal, DocApp& app, bool had_focus,
                           std::size_t rows) {
  gui::Context& ctx = frame.context();
  Editor& ed = app.editor;
  const std::string search_id = search_field_id(frame.viewport_id());
  SearchOutcome out;
  bool escape = false, enter = false;
  // Read before the text field runs, with Shift taken from the Enter event itself, so it counts
  // even if the key is up again by the end of the frame. With several presses in one frame the
  // last one decides.
  for (const auto& e : frame.input().events)
    if (auto* k = std::get_if<gui::KeyEvent>(&e); k && k->pressed && k->key == gui::Key::Enter) {
      enter = true;
      out.shift = k->modifiers.shift;
    }
  // Escape gives up the field (the toolkit's fields keep the focus on it).
  if (had_focus)
    frame.input().consume_if([&](const gui::Event& e) {
      auto* k = std::get_if<gui::KeyEvent>(&e);
      if (!k || k->key != gui::Key::Escape) return false;
      escape = escape || k->pressed;
      return true;
    });
  if (had_focus && rows > 0) {
    frame.input().consume_if([&](const gui::Event& e) {
      auto* k = std::get_if<gui::KeyEvent>(&e);
      if (!k || (k->key != gui::Key::ArrowDown && k->key != gui::Key::ArrowUp)) return false;
      if (k->pressed) app.search_highlight = move_highlight(app.search_highlight, rows, k->key == gui::Key::ArrowDown);
      return true;
    });
  }

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(iv(box.min), iv(box.max), pal.field().to_imgui(), 6);
  dl->AddRect(iv(box.min), iv(box.max), (had_focus ? pal.accent() : pal.border()).to_imgui(), 6, 0, 1);
  icon_magnifier(dl, {box.min.x + 6, box.center().y - 7}, 14, pal.secondary());
  frame.add_hit_region(box, gui::HitRegion::Normal);
  frame.access().record(gui::Role::Panel, "search-box", true, box);

  if (app.search_focus_requested) {
    // The old search selected: what is typed replaces it.
    gui::focus_text_input(ctx, search_id);
    // The selection end counts characters, not bytes: "für" ends at 3 although it has 4 bytes in
    // UTF-8.
    gui::select_text_input(ctx, search_id, 0, platform::char_count(ed.find_query));
    // Cleared at once, otherwise each frame would select the text again and typing would keep
    // replacing it.
    app.search_focus_requested = false;
  }
  gui::TextInputOptions o;
  o.hint = with_key_words(tr("Search or command (⌘F)"));
  // The text starts 26 inside the box, behind the magnifier, and is 260 wide, which leaves 14 free
  // at the right.
  o.width = kSearchBoxWidth - 40;
  o.frame = false;
  o.format = ui_format(13, pal.text());
  o.hint_color = pal.secondary();
  o.margin = {2, 2, 3, 3};
  o.label = "search";
  ImGui::SetCursorScreenPos(ImVec2(box.min.x + 26, box.min.y + 1));
  const auto resp = gui::text_input(frame, search_id, ed.find_query, o);
  if (resp.changed) {
    ed.refresh_find_matches();
    app.search_highlight = 0;
  }
  // An Enter pressed elsewhere in the window must not run a command. had_focus is included in case
  // the field gave up the focus in this very frame.
  out.enter = enter && (resp.submitted || resp.has_focus || had_focus);
  if (escape) {
    ed.find_query.clear();
    ed.refresh_find_matches();
    gui::focus_text_input(ctx, std::nullopt);  // the page takes the keys again
  }
  return out;
}

// The rows are looked up before the field runs, so that the arrow keys know how many there are;
// the popup and the final choice then index that same list.
void search_box(gui::Frame& frame, gui::Rect box, const FramePalette& pal, DocApp& app, TitleRowMemory& memory) {
  gui::Context& ctx = frame.context();
  Editor& ed = app.editor;
  const std::string search_id = search_field_id(frame.viewport_id());
  const bool had_focus = gui::text_input_has_focus(ctx, search_id);
  const auto results = search_commands(ed.find_query);
  const std::size_t matches = ed.find_query.empty() ? 0 : ed.find_matches.size();
  const std::size_t offset = document_row_offset(matches);
  const std::size_t rows = offset + results.size();

  const SearchOutcome field = search_field(frame, box, pal, app, had_focus, rows);

  // The popup: shown while the field had the focus or the pointer is over
  // the popup of the last frame, and there is something to show.
  const std::optional<gui::Vec2> pointer = frame.input().pointer;
  bool show = false;
  // A press on the popup can take the focus from the field, so the pointer being over it is enough
  // to keep it up. Without that, the popup could vanish before the click reached a row.
  if (memory.popup && pointer) show = (had_focus || memory.popup->contains(*pointer)) && rows > 0;
  else show = had_focus && rows > 0;
  // Read after the field ran, so an Escape that cleared the query hides the popup in the same
  // frame.
  if (ed.find_query.empty()) show = false;
  std::optional<std::size_t> chosen;
  if (show) {
    ImGui::SetNextWindowPos(ImVec2(box.min.x, box.max.y + 4));
    ImGui::SetNextWindowSize(ImVec2(kSearchBoxWidth, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, pal.field().to_imgui());
    ImGui::PushStyleColor(ImGuiCol_Border, pal.border().to_imgui());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
    ImGui::Begin("##search-list", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_AlwaysAutoResize);
    // In front of the panels drawn after the title row.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // ImGui measures an auto-sized window on its first frame and shows it at the right size only
    // on the next, so another frame is requested.
    if (ImGui::IsWindowAppearing()) ctx.request_repaint();
    SearchPopupInput in;
    in.box_width = kSearchBoxWidth;
    in.highlight = app.search_highlight;
    in.matches = matches;
    in.results = results;
    chosen = search_popup(frame, pal, in);
    const ImVec2 wp = ImGui::GetWindowPos(), ws = ImGui::GetWindowSize();
    memory.popup = gui::Rect{{wp.x, wp.y}, {wp.x + ws.x, wp.y + ws.y}};
    frame.add_hit_region(*memory.popup, gui::HitRegion::Normal);
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
  } else {
    memory.popup.reset();
  }

  // A clicked row wins over Enter, which takes the highlighted one.
  if (!chosen && field.enter) chosen = app.search_highlight;
  if (!chosen) return;
  if (*chosen == 0 && matches > 0) {
    ed.find_step(field.shift || frame.input().modifiers.shift);
    gui::focus_text_input(ctx, search_id);  // a further Enter walks on
    return;
  }
  // Takes the document row out of the count: with an offset of 1, row 3 is results[2]. The check
  // below also catches Enter with no commands found, where even index 0 is past the end.
  const std::size_t i = *chosen - offset;
  if (i >= results.size()) return;
  app.menu_commands.emplace_back(results[i]->id);
  ed.find_query.clear();
  ed.refresh_find_matches();
  gui::focus_text_input(ctx, std::nullopt);
  // The id waits in menu_commands for the next frame, so that frame is asked for now.
  ctx.request_repaint();
}

}  // namespace

std::string search_field_id(gui::ViewportId window) { return "search-" + std::to_string(window.value); }

// A running job comes before unsaved changes: a linked, edited document with 1 job reads
// "Saving…", and with 0 jobs "Edited". Without a link jobs are ignored, and an unchanged document
// gets no text.
std::string_view save_state_key(bool linked, bool cloud_state, std::size_t running_jobs, bool dirty) {
  if (linked) {
    if (cloud_state && running_jobs > 0) return "Saving…";
    return dirty ? "Edited" : "Saved in Talvo";
  }
  return dirty ? "Edited" : "";
}

// With right at 1200 the box starts at 1200 - 166 - 14 - 300 = 720, and without the account area
// at 886.
float search_box_left(float right, bool cloud_state) {
  return right - (cloud_state ? kAccountAreaWidth : 0.f) - 14 - kSearchBoxWidth;
}

float title_x(float left, float right, float search_left, float title_width, float state_width) {
  const float gap = state_width > 0 ? state_width + 8 : 0;
  // With left 200, right 1200, the search box at 720, title 100 and state 50, the gap is 58: the
  // centre asks for 650, the search box allows 550 and the floor is 306, so 550 is used. The outer
  // max lets the floor win in a narrow row, which keeps the title off the quick-access buttons,
  // whose last one ends at left + 98.
  return std::max(left + 106, std::min((left + right) / 2 - title_width / 2, search_left - 12 - title_width - gap));
}

// With 5 rows, Down from 4 stays at 4. A highlight left over from a longer list is pulled in: Up
// from 9 with 3 rows lands on 2.
std::size_t move_highlight(std::size_t highlight, std::size_t rows, bool down) {
  if (rows == 0) return 0;
  if (down) return std::min(highlight + 1, rows - 1);
  return highlight > 0 ? std::min(highlight - 1, rows - 1) : 0;
}

std::uint8_t theme_index(std::string_view appearance) {
  if (appearance == "light" || appearance == "white") return 1;
  if (appearance == "dark") return 2;
  return 0;
}

void quick_access_bar(gui::Frame& frame, gui::Rect box, const FramePalette& pal, std::vector<std::string>& commands) {
  struct Button {
    const char* id;
    std::string_view tip;
    std::string_view command;
    vantrel_ui::IconPainter icon;
  };
  static constexpr Button kButtons[] = {{"##qa-save", "Save (⌘S)", "file.save", vantrel_ui::icon_save_disk},
                                        {"##qa-undo", "Undo (⌘Z)", "edit.undo", vantrel_ui::icon_undo},
                                        {"##qa-redo", "Redo (⇧⌘Z)", "edit.redo", vantrel_ui::icon_redo}};
  float x = box.min.x;
  for (const auto& b : kButtons) {
    const gui::Rect r = gui::Rect::from_min_size({x, box.min.y}, {28, 26});
    // Translated first and only then given key words, because the lookup takes the English text
    // with its Mac signs.
    if (icon_button(frame, b.id, r, pal, with_key_words(tr(b.tip)), b.icon)) commands.emplace_back(b.command);
    x += 28 + 2;
  }
}

void document_title_row(gui::Frame& frame, gui::Rect row, const FramePalette& pal, DocApp& app) {
  gui::Context& ctx = frame.context();
  // One memory for each window, keyed by its viewport, so that two windows do not mix up their
  // menu widths and popups.
  TitleRowMemory& memory =
      ctx.store().get_or_default<TitleRowMemory>(gui::Id::from_text("vantrel-title-row").with(frame.viewport_id().value));
  const float y = row.min.y, yc = y + kTitleRowHeight / 2;
  const bool own = tk::use_own_title_bar();

  // The row's empty space moves the window and takes a double click (asked
  // once the row's items lie on top of it).
  const ImGuiID drag_area = tk::title_row_drag_area("##title-drag", row);

  float buttons = 0;
  if (own) {
    tk::WindowButtonColors colors;
    colors.icon = pal.text();
    // Premultiplied colours: four equal bytes are white at that alpha, so 0x16 is white at about 9
    // percent, while 0, 0, 0, 0x0F is black at about 6 percent. The dark theme thus lightens a
    // button and the light one darkens it.
    colors.hover_fill = pal.dark ? gui::from_premultiplied(0x16, 0x16, 0x16, 0x16) : gui::from_premultiplied(0, 0, 0, 0x0F);
    colors.pressed_fill =
        pal.dark ? gui::from_premultiplied(0x0E, 0x0E, 0x0E, 0x0E) : gui::from_premultiplied(0, 0, 0, 0x1A);
    buttons = tk::window_buttons(frame, row, colors, effective_language());
  }
  const float right = row.max.x - buttons;

  // The menus at the left end. Their bar is as wide as the titles were in
  // the last frame, so that it covers none of the items after it.
  const float bar_left = row.min.x + 4;
  const float bar_right = memory.menus_end ? std::min(right, *memory.menus_end + 4) : right;
  // Escape, F10 and a click into another window close an open menu (the
  // toolkit's menus take no keys here).
  if (memory.menu_open && !app.unsaved_open) gui::close_popups_by_keys(frame);
  const float bar_height = ImGui::GetFrameHeight();
  const float bar_top = y + (kTitleRowHeight - bar_height) / 2;
  // The seven pushes from here on must match PopStyleColor(7) below, or ImGui's colour stack ends
  // up unbalanced.
  ImGui::PushStyleColor(ImGuiCol_MenuBarBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_PopupBg, pal.field().to_imgui());
  ImGui::PushStyleColor(ImGuiCol_Border, pal.border().to_imgui());
  ImGui::PushStyleColor(ImGuiCol_Text, pal.text().to_imgui());
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, pal.secondary().to_imgui());
  ImGui::PushStyleColor(ImGuiCol_HeaderHovered, pal.hover().to_imgui());
  ImGui::PushStyleColor(ImGuiCol_Header, pal.selected().to_imgui());
  const float menus_end =
      talvo_menue::menu_bar_row(frame, {{bar_left, bar_top}, {bar_right, bar_top + bar_height}},
                                [&] { menu_titles(frame, menu_bar(menu_state_of(app))); });
  ImGui::PopStyleColor(7);
  memory.menu_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  // An empty value differs from a number too, so the first frame also asks for a second one, in
  // which the bar has its real width.
  if (memory.menus_end != menus_end) {
    memory.menus_end = menus_end;
    ctx.request_repaint();
  }
  frame.add_hit_region({{bar_left, y}, {menus_end, row.max.y}}, gui::HitRegion::Normal);
  const float x = menus_end;  // the row's other items start where the menus end

  quick_access_bar(frame, {{x + 10, y + 4}, {x + 210, y + 30}}, pal, app.menu_commands);

  // The name and its save state.
  const std::string_view state = save_state_key(app.cloud_link.has_value(), app.cloud != nullptr,
                                                app.cloud ? app.cloud->outstanding() : 0, app.editor.dirty);
  auto title = lay_out(ctx, file_stem_text(app.display_name()), ui_format(13, pal.text(), true));
  std::shared_ptr<const gui::Galley> state_text;
  // An empty key leaves state_text null; title_x then gets a width of 0 and reserves no room for
  // it.
  if (!state.empty()) state_text = lay_out(ctx, tr(state), ui_format(12, pal.secondary()));
  const float search_left = search_box_left(right, app.cloud != nullptr);
  const float tx = title_x(x, row.max.x, search_left, title->size.x, state_text ? state_text->size.x : 0);
  draw_text(frame, *title, {tx, yc - title->size.y / 2});
  frame.access().record(gui::Role::Label, title->text, true,
                        gui::Rect::from_min_size({tx, yc - title->size.y / 2}, title->size));
  if (state_text) {
    draw_text(frame, *state_text, {tx + title->size.x + 8, yc - state_text->size.y / 2});
    frame.access().record(gui::Role::Label, state_text->text, true);
  }

  if (app.cloud) account_area(frame, {{right - kAccountAreaWidth, y}, {right - 10, row.max.y}}, pal, app);
  search_box(frame, {{search_left, yc - 12}, {search_left + kSearchBoxWidth, yc + 12}}, pal, app, memory);

  tk::title_row_handle(frame, row, drag_area);
}

}  // namespace vantrel_app
