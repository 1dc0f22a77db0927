// The bodies of the window's panels: the title row with its quick-access
// buttons, name, save state and search field; the status bar; the ruler;
// the template gallery; and the message strips.

#include <cmath>

#include <imgui.h>

#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/frame.hpp"
#include "vantrel/app/number_texts.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/doc/templates.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;

namespace {

constexpr float kSearchWidth = 300;
constexpr float kPopupRow = 26;
constexpr float kCentimetre = 28.346457f;  // points
constexpr std::string_view kSearchId = "search";

// The interface text: the proportional family, or "ui-bold" for bold.
gui::TextFormat ui_format(float size, gui::Color32 color, bool bold = false) {
  gui::TextFormat f;
  f.family = bold ? "ui-bold" : std::string(gui::FontDefinitions::kProportional);
  f.size = size;
  f.color = color;
  return f;
}

std::shared_ptr<const gui::Galley> lay_out(gui::Context& ctx, std::string_view text, const gui::TextFormat& f,
                                           float wrap = 0) {
  gui::LayoutJob job;
  job.text = std::string(text);
  job.default_format = f;
  if (wrap > 0) job.wrap_width = wrap;
  return gui::text_engine(ctx).layout(job);
}

void draw(gui::Frame& frame, const gui::Galley& g, gui::Vec2 at) {
  gui::TextDrawOptions o;
  o.pixels_per_point = frame.info().pixels_per_point;
  gui::draw_galley(ImGui::GetWindowDrawList(), gui::text_engine(frame.context()), g, at, o);
}

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// The quick-access icons: a disk, and two curved arrows.
void paint_save(ImDrawList* dl, gui::Rect r, ImU32 c) {
  const float s = r.width();
  ImVec2 a(r.min.x + s * 0.2f, r.min.y + s * 0.2f), b(r.max.x - s * 0.2f, r.max.y - s * 0.2f);
  dl->AddRect(a, b, c, 2, 0, 1.4f);
  dl->AddRect(ImVec2(a.x + s * 0.15f, a.y), ImVec2(b.x - s * 0.15f, a.y + s * 0.2f), c, 0, 0, 1.2f);
  dl->AddRect(ImVec2(a.x + s * 0.12f, b.y - s * 0.25f), ImVec2(b.x - s * 0.12f, b.y), c, 0, 0, 1.2f);
}
void paint_arrow(ImDrawList* dl, gui::Rect r, ImU32 c, bool redo) {
  const gui::Vec2 m{r.center().x, r.center().y + 3};
  const float rad = r.width() * 0.32f;
  // The upper half of a circle, with the head on the end the arrow points from.
  dl->PathArcTo(ImVec2(m.x, m.y), rad, -3.14159f, 0.f, 16);
  dl->PathStroke(c, 0, 1.5f);
  const float tip_x = redo ? m.x + rad : m.x - rad;
  dl->AddTriangleFilled(ImVec2(tip_x - 4, m.y - 1), ImVec2(tip_x + 4, m.y - 1), ImVec2(tip_x, m.y + 5), c);
}

// One of the quick-access buttons; true when clicked.
bool quick_button(gui::Frame& frame, const char* id, gui::Rect r, const FramePalette& pal, std::string_view tip,
                  int icon) {
  ImGui::SetCursorScreenPos(iv(r.min));
  bool clicked = ImGui::InvisibleButton(id, ImVec2(r.width(), r.height()));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (ImGui::IsItemActive()) dl->AddRectFilled(iv(r.min), iv(r.max), pal.border().to_imgui(), 5);
  else if (ImGui::IsItemHovered()) dl->AddRectFilled(iv(r.min), iv(r.max), pal.hover().to_imgui(), 5);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(tip).c_str());
  frame.access().record(gui::Role::Button, std::string(tip), true, r);
  gui::Rect sq{{r.center().x - 9, r.center().y - 9}, {r.center().x + 9, r.center().y + 9}};
  if (icon == 0) paint_save(dl, sq, pal.text().to_imgui());
  else paint_arrow(dl, sq, pal.text().to_imgui(), icon == 2);
  frame.add_hit_region(r, gui::HitRegion::Normal);
  return clicked;
}

void magnifier(ImDrawList* dl, gui::Vec2 at, ImU32 c) {
  const float s = 14;
  dl->AddCircle(ImVec2(at.x + 0.42f * s, at.y + 0.42f * s), 0.26f * s, c, 16, 1.3f);
  dl->AddLine(ImVec2(at.x + 0.62f * s, at.y + 0.62f * s), ImVec2(at.x + 0.88f * s, at.y + 0.88f * s), c, 1.8f);
}

struct SearchPopup {
  gui::Rect rect;  // as shown in the last frame
  bool shown = false;
};

void search_box(gui::Frame& frame, DocApp& app, const FramePalette& pal, gui::Rect box) {
  gui::Context& ctx = frame.context();
  Editor& ed = app.editor;
  const bool had_focus = gui::text_input_has_focus(ctx, kSearchId);
  const auto results = search_commands(ed.find_query);
  const std::size_t matches = ed.find_query.empty() ? 0 : ed.find_matches.size();
  const std::size_t offset = matches > 0 ? 1 : 0;
  const std::size_t rows = offset + results.size();

  bool escape = false, shift = false;
  for (const auto& e : frame.input().events)
    if (auto* k = std::get_if<gui::KeyEvent>(&e); k && k->pressed && k->key == gui::Key::Escape) escape = true;
  shift = frame.input().modifiers.shift;
  if (had_focus && rows > 0) {
    frame.input().consume_if([&](const gui::Event& e) {
      auto* k = std::get_if<gui::KeyEvent>(&e);
      if (!k || !k->pressed) return false;
      if (k->key == gui::Key::ArrowDown) app.search_highlight = std::min(app.search_highlight + 1, rows - 1);
      else if (k->key == gui::Key::ArrowUp) app.search_highlight = app.search_highlight > 0 ? app.search_highlight - 1 : 0;
      else return false;
      return true;
    });
  }

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(iv(box.min), iv(box.max), pal.field().to_imgui(), 6);
  dl->AddRect(iv(box.min), iv(box.max), (had_focus ? pal.accent() : pal.border()).to_imgui(), 6, 0, 1);
  magnifier(dl, {box.min.x + 6, box.center().y - 7}, pal.secondary().to_imgui());
  frame.add_hit_region(box, gui::HitRegion::Normal);

  if (app.search_focus_requested) {
    gui::focus_text_input(ctx, kSearchId);
    app.search_focus_requested = false;
  }
  gui::TextInputOptions o;
  o.hint = with_key_words(tr("Search or command (⌘F)"));
  o.width = kSearchWidth - 40;
  o.frame = false;
  o.format = ui_format(13, pal.text());
  o.hint_color = pal.secondary();
  o.margin = {2, 2, 3, 3};
  ImGui::SetCursorScreenPos(ImVec2(box.min.x + 26, box.min.y + 1));
  auto resp = gui::text_input(frame, kSearchId, ed.find_query, o);
  if (resp.changed) {
    ed.refresh_find_matches();
    app.search_highlight = 0;
  }
  if (resp.lost_focus && escape) {
    ed.find_query.clear();
    ed.refresh_find_matches();
    gui::focus_text_input(ctx, std::nullopt);
  }

  // The list under the field: the document's matches, then commands.
  SearchPopup& popup = ctx.store().get_or_default<SearchPopup>(gui::Id::from_text("vantrel-search-list"));
  const bool focus = gui::text_input_has_focus(ctx, kSearchId) || resp.submitted;
  std::optional<gui::Vec2> pointer = frame.input().pointer;
  bool show = !ed.find_query.empty() && rows > 0 &&
              (focus || (popup.shown && pointer && popup.rect.contains(*pointer)));
  std::optional<std::size_t> chosen;
  if (show) {
    ImGui::SetNextWindowPos(ImVec2(box.min.x, box.max.y + 4));
    ImGui::SetNextWindowSize(ImVec2(kSearchWidth, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, pal.field().to_imgui());
    ImGui::PushStyleColor(ImGuiCol_Border, pal.border().to_imgui());
    ImGui::Begin("##search-list", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize);
    if (ImGui::IsWindowAppearing()) ctx.request_repaint();
    auto heading = [&](std::string_view text) {
      auto g = lay_out(ctx, text, ui_format(11, pal.secondary()));
      ImVec2 p = ImGui::GetCursorScreenPos();
      draw(frame, *g, {p.x + 4, p.y + 2});
      ImGui::Dummy(ImVec2(kSearchWidth - 12, g->size.y + 6));
    };
    auto row = [&](std::size_t index, std::string_view label, std::optional<std::string> right) {
      ImVec2 p = ImGui::GetCursorScreenPos();
      gui::Rect r{{p.x, p.y}, {p.x + kSearchWidth - 12, p.y + kPopupRow}};
      ImGui::PushID(int(index));
      bool clicked = ImGui::InvisibleButton("row", ImVec2(r.width(), r.height()));
      ImGui::PopID();
      bool lit = ImGui::IsItemHovered() || index == app.search_highlight;
      gui::Color32 text = lit ? gui::Color32{255, 255, 255, 255} : pal.text();
      gui::Color32 side = lit ? gui::Color32{255, 255, 255, 255} : pal.secondary();
      if (lit) ImGui::GetWindowDrawList()->AddRectFilled(iv(r.min), iv(r.max), pal.accent().to_imgui(), 5);
      auto g = lay_out(ctx, label, ui_format(13, text));
      draw(frame, *g, {r.min.x + 8, r.center().y - g->size.y / 2});
      if (right) {
        auto s = lay_out(ctx, *right, ui_format(12, side));
        draw(frame, *s, {r.max.x - 8 - s->size.x, r.center().y - s->size.y / 2});
      }
      if (clicked) chosen = index;
    };
    if (matches > 0) {
      heading(tr("In the document"));
      row(0, count_label(matches, "matches"), std::string("\u21A9"));
    }
    if (!results.empty()) {
      heading(tr("Commands"));
      for (std::size_t i = 0; i < results.size(); ++i)
        row(offset + i, tr(results[i]->name), command_shortcut(results[i]->id));
    }
    ImVec2 wp = ImGui::GetWindowPos(), ws = ImGui::GetWindowSize();
    popup.rect = {{wp.x, wp.y}, {wp.x + ws.x, wp.y + ws.y}};
    popup.shown = true;
    ImGui::End();
    ImGui::PopStyleColor(2);
  } else {
    popup = {};
  }
  if (!chosen && resp.submitted) chosen = app.search_highlight;
  if (!chosen) return;
  if (*chosen == 0 && matches > 0) {
    ed.find_step(shift);
    gui::focus_text_input(ctx, kSearchId);
    return;
  }
  const std::size_t i = *chosen - offset;
  if (i >= results.size()) return;
  app.menu_commands.emplace_back(results[i]->id);
  ed.find_query.clear();
  ed.refresh_find_matches();
  gui::focus_text_input(ctx, std::nullopt);
  ctx.request_repaint();
}

}  // namespace

void title_row(gui::Frame& frame, gui::Rect row, DocApp& app, const FramePalette& pal) {
  gui::Context& ctx = frame.context();
  const float x = row.min.x, y = row.min.y, yc = y + 17;
  const bool own = talvo_konto_ui::use_own_title_bar();

  ImGui::SetCursorScreenPos(iv(row.min));
  ImGui::InvisibleButton("##title-drag", ImVec2(row.width(), row.height()));
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) {
    bool maximized = frame.info().maximized.value_or(false);
    frame.send(gui::cmd::Maximized{!maximized});
  }
  if (own) frame.add_hit_region(row, gui::HitRegion::Drag);

  float buttons = 0;
  if (own) {
    talvo_konto_ui::WindowButtonColors colors{pal.text(), pal.hover(), pal.border()};
    buttons = talvo_konto_ui::window_buttons(frame, row, colors, ui_language() > 3 ? 1 : ui_language());
  }
  const float right = row.max.x - buttons;

  // Quick access: Save, Undo, Redo.
  const char* ids[] = {"##qa-save", "##qa-undo", "##qa-redo"};
  const std::string tips[] = {with_key_words(tr("Save (⌘S)")), with_key_words(tr("Undo (⌘Z)")),
                              with_key_words(tr("Redo (⇧⌘Z)"))};
  const std::string_view commands[] = {"file.save", "edit.undo", "edit.redo"};
  for (int i = 0; i < 3; ++i) {
    gui::Rect r = gui::Rect::from_min_size({x + 10 + float(i) * 30, y + 4}, {28, 26});
    if (quick_button(frame, ids[i], r, pal, tips[i], i)) app.menu_commands.emplace_back(commands[i]);
  }

  // The name and the save state.
  std::string state;
  if (app.cloud_link) {
    if (app.cloud && app.cloud->outstanding() > 0) state = tr("Saving…");
    else state = app.editor.dirty ? tr("Edited") : tr("Saved in Talvo");
  } else if (app.editor.dirty) {
    state = tr("Edited");
  }
  auto title = lay_out(ctx, file_stem_text(app.display_name()), ui_format(13, pal.text(), true));
  std::shared_ptr<const gui::Galley> state_text;
  float gap = 0;
  if (!state.empty()) {
    state_text = lay_out(ctx, state, ui_format(12, pal.secondary()));
    gap = state_text->size.x + 8;
  }
  const float account = app.cloud ? 166.f : 0.f;
  const float search_left = right - account - 14 - kSearchWidth;
  const float w = title->size.x;
  const float tx = std::max(x + 106, std::min((x + row.max.x) / 2 - w / 2, search_left - 12 - w - gap));
  draw(frame, *title, {tx, yc - title->size.y / 2});
  if (state_text) draw(frame, *state_text, {tx + w + 8, yc - state_text->size.y / 2});

  search_box(frame, app, pal, {{search_left, yc - 12}, {search_left + kSearchWidth, yc + 12}});
}

void status_row(gui::Frame& frame, gui::Rect row, DocApp& app, const FramePalette& pal) {
  gui::Context& ctx = frame.context();
  ImGui::GetWindowDrawList()->AddLine(iv(row.min), ImVec2(row.max.x, row.min.y), pal.border().to_imgui());
  const gui::TextFormat f = ui_format(12, pal.secondary());
  float x = row.min.x + 14;
  auto put = [&](std::string_view text) {
    auto g = lay_out(ctx, text, f);
    draw(frame, *g, {x, row.center().y - g->size.y / 2});
    x += g->size.x + 18;
  };
  const std::size_t pages = app.layout_cache.pages ? std::max<std::size_t>(1, app.layout_cache.pages->page_count) : 1;
  put(std::string(tr("Page")) + " " + std::to_string(app.page_in_view + 1) + " " + std::string(tr("of")) + " " +
      std::to_string(pages));
  put(count_label(vd::count_words(app.editor.document.body), "Words"));
  if (app.notice && frame.time() - app.notice->time < 4.0) {
    auto g = lay_out(ctx, app.notice->text, ui_format(12, pal.text()));
    draw(frame, *g, {x + 10, row.center().y - g->size.y / 2});
  }
  auto zoom = lay_out(ctx, std::to_string(int(std::lround(app.effective_zoom() * 100))) + " %", f);
  draw(frame, *zoom, {row.max.x - 14 - zoom->size.x, row.center().y - zoom->size.y / 2});
}

void ruler(gui::Frame& frame, gui::Rect strip, const DocApp& app, const FramePalette& pal) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const vd::Document& doc = app.editor.document;
  const float scale = app.effective_zoom() * 4.f / 3.f;
  dl->AddRectFilled(iv(strip.min), iv(strip.max), pal.bar().to_imgui());
  dl->AddLine(ImVec2(strip.min.x, strip.max.y - 0.5f), ImVec2(strip.max.x, strip.max.y - 0.5f), pal.border().to_imgui());
  const float page_w = doc.page_width * scale;
  const float left = std::max(strip.center().x - 6 - page_w / 2, strip.min.x + 24);
  const float top = strip.min.y + 4, bottom = strip.max.y - 4;
  dl->AddRectFilled(ImVec2(left, top), ImVec2(left + page_w, bottom), pal.border().to_imgui(), 2);
  const float text_l = left + doc.margin_left * scale, text_r = left + page_w - doc.margin_right * scale;
  dl->AddRectFilled(ImVec2(text_l, top), ImVec2(text_r, bottom), pal.field().to_imgui());
  const float step = kCentimetre * scale * 0.5f;
  const float mid = strip.center().y;
  gui::Context& ctx = frame.context();
  for (int i = 1; text_l + step * float(i) < text_r - 2; ++i) {
    const float tx = text_l + step * float(i);
    if (i % 2) {
      dl->AddLine(ImVec2(tx, mid - 2), ImVec2(tx, mid + 2), pal.secondary().to_imgui());
    } else {
      auto g = lay_out(ctx, std::to_string(i / 2), ui_format(9, pal.secondary()));
      draw(frame, *g, {tx - g->size.x / 2, mid - g->size.y / 2});
    }
  }
  const vd::Paragraph& p = doc.body[std::min(app.editor.selection.head.para, doc.body.size() - 1)];
  const float indent = p.list ? float(p.list->level + 1) * 36.f : p.indent_left;
  const float mx = text_l + indent * scale;
  const ImU32 accent = pal.accent().to_imgui();
  dl->AddTriangleFilled(ImVec2(mx - 5, strip.min.y - 1), ImVec2(mx + 5, strip.min.y - 1), ImVec2(mx, strip.min.y + 4), accent);
  dl->AddTriangleFilled(ImVec2(mx - 5, strip.max.y), ImVec2(mx + 5, strip.max.y), ImVec2(mx, strip.max.y - 5), accent);
}

void notice_label(gui::Frame& frame, gui::Rect area, std::string_view text, gui::Color32 color) {
  gui::Context& ctx = frame.context();
  auto g = lay_out(ctx, text, ui_format(12.5f, color), area.width());
  ImGui::SetCursorScreenPos(iv(area.min));
  ImGui::Dummy(ImVec2(area.width(), g->size.y));
  draw(frame, *g, area.min);
}

void failed_panel(gui::Frame& frame, gui::Rect area, DocApp& app, gui::Color32 text, const FramePalette&) {
  gui::Context& ctx = frame.context();
  const std::string message = app.open_error.value_or("");
  auto g = lay_out(ctx, message, ui_format(12.5f, text), std::max(40.f, area.width() - 80));
  ImGui::SetCursorScreenPos(iv(area.min));
  ImGui::Dummy(ImVec2(area.width() - 80, g->size.y));
  draw(frame, *g, area.min);
  ImGui::SetCursorScreenPos(ImVec2(area.max.x - 60, area.min.y - 2));
  if (gui::button(frame, tr("OK")).clicked) app.open_error.reset();
}

void gallery_panel(gui::Frame& frame, gui::Rect area, DocApp& app, const FramePalette& pal) {
  gui::Context& ctx = frame.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Rect inner{{area.min.x + 40, area.min.y + 40}, {area.max.x - 40, area.max.y - 40}};
  auto heading = lay_out(ctx, tr("New"), ui_format(22, pal.text(), true));
  draw(frame, *heading, inner.min);

  std::optional<std::uint64_t> chosen_template;
  std::optional<std::filesystem::path> chosen_recent;
  bool open = false, close = false;

  struct Tile {
    std::uint64_t number;
    std::string_view name;
  };
  static constexpr Tile kTiles[] = {{0, "Blank Document"}, {1, "Letter"}, {2, "Report"}, {3, "Meeting Minutes"}};
  const float tile_w = 150, tile_h = 194;
  float tx = inner.min.x;
  const float ty = inner.min.y + heading->size.y + 20;
  for (const auto& t : kTiles) {
    gui::Rect r = gui::Rect::from_min_size({tx, ty}, {tile_w, tile_h});
    ImGui::SetCursorScreenPos(iv(r.min));
    ImGui::PushID(int(t.number));
    if (ImGui::InvisibleButton("tile", ImVec2(tile_w, tile_h + 28))) chosen_template = t.number;
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    frame.access().record(gui::Role::Button, std::string(tr(t.name)), true, r);
    dl->AddRectFilled(ImVec2(r.min.x + 2, r.min.y + 3), ImVec2(r.max.x + 2, r.max.y + 3), IM_COL32(0, 0, 0, 25), 3);
    dl->AddRectFilled(iv(r.min), iv(r.max), IM_COL32(255, 255, 255, 255), 3);
    dl->AddRect(iv(r.min), iv(r.max), (hovered ? pal.accent() : pal.border()).to_imgui(), 3, 0, hovered ? 2.f : 1.f);
    // A hint of the template's first lines.
    for (int line = 0; line < (t.number == 0 ? 0 : 9); ++line) {
      float w = (line % 3 == 2 ? 0.55f : 0.8f) * (tile_w - 36);
      float ly = r.min.y + 26 + float(line) * 14 + (line == 0 ? 0 : 8);
      dl->AddRectFilled(ImVec2(r.min.x + 18, ly), ImVec2(r.min.x + 18 + w, ly + (line == 0 ? 7 : 4)),
                        line == 0 ? pal.accent().to_imgui() : IM_COL32(200, 204, 212, 255), 2);
    }
    auto name = lay_out(ctx, tr(t.name), ui_format(12.5f, pal.text()));
    draw(frame, *name, {r.center().x - name->size.x / 2, r.max.y + 8});
    tx += tile_w + 24;
  }

  float ry = ty + tile_h + 56;
  auto recent_heading = lay_out(ctx, tr("Recent Documents"), ui_format(14, pal.text(), true));
  draw(frame, *recent_heading, {inner.min.x, ry});
  ry += recent_heading->size.y + 8;
  for (std::size_t i = 0; i < app.settings.recent.size() && i < 8; ++i) {
    const auto& path = app.settings.recent[i];
    ImGui::SetCursorScreenPos(ImVec2(inner.min.x, ry));
    ImGui::PushID(int(i) + 100);
    if (ImGui::InvisibleButton("recent", ImVec2(std::min(520.f, inner.width()), 24))) chosen_recent = path;
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    if (hovered)
      dl->AddRectFilled(ImVec2(inner.min.x - 6, ry), ImVec2(inner.min.x + std::min(520.f, inner.width()), ry + 24),
                        pal.hover().to_imgui(), 5);
    auto name = lay_out(ctx, platform::valid_utf8(path.filename().string()), ui_format(13, pal.text()));
    auto folder = lay_out(ctx, platform::valid_utf8(path.parent_path().string()), ui_format(11, pal.secondary()));
    draw(frame, *name, {inner.min.x, ry + 12 - name->size.y / 2});
    draw(frame, *folder, {inner.min.x + name->size.x + 12, ry + 12 - folder->size.y / 2});
    frame.access().record(gui::Role::Button, path.filename().string(), true,
                          gui::Rect{{inner.min.x, ry}, {inner.min.x + 300, ry + 24}});
    ry += 26;
  }
  ImGui::SetCursorScreenPos(ImVec2(inner.min.x, ry + 10));
  if (gui::button(frame, tr("Open…")).clicked) open = true;
  ImGui::SameLine();
  if (gui::button(frame, tr("Close")).clicked) close = true;

  if (chosen_recent) {
    app.open_path(ctx, *chosen_recent);
  } else if (open) {
    FileFilters filters = {{std::string(tr("Documents")), {"docx", "docm", "dotx", "dotm", "txt", "md", "html", "htm"}},
                           {std::string(tr("Word Document")), {"docx"}}};
    if (auto path = app.services.ask_open(filters)) app.open_path(ctx, *path);
  } else if (close) {
    app.gallery_open = false;
  } else if (chosen_template) {
    if (untouched(app.editor)) {
      const Settings& s = app.settings;
      app.replace_document(vd::build_template(*chosen_template, s.font, s.size, s.author,
                                              [](std::string_view t) { return std::string(tr(t)); }),
                           std::nullopt);
    } else {
      talvo_fenster::push_window_request(
          talvo_fenster::WindowRequest::open({"--vorlage", std::to_string(*chosen_template)}));
    }
    app.gallery_open = false;
  }
}

}  // namespace vantrel_app
