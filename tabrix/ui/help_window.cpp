/*
 * Paints the guide for people coming from Excel and the About window, each in a viewport of its
 * own that is rebuilt every frame. The two entry points check their flag in SheetApp, show the
 * viewport with local copies of the state, let window_frame_callback handle the close request and
 * the panel, and write the outcome back to the app afterwards. The guide's body picks one of two
 * constant tables, translates its rows and lays them out as a clipped grid. The About content is
 * painted at fixed offsets from one centre point, so its parts move together. Texts go out through
 * the draw list, and several are also recorded by hand in the frame's access record.
 */
#include "tabrix/ui/help_window.hpp"

#include <imgui.h>

#include <cmath>

#include "shared/gui/panels.hpp"
#include "tabrix/app/icon.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/ui/look.hpp"
#include "tabrix/ui/small_buttons.hpp"

namespace tabrix_ui {

using tabrix_app::translate_ui;

// The German texts are also the keys handed to translate_ui, so rewording one here means changing
// its translations too. The row count is part of the type and is repeated in the header: a surplus
// row does not compile, while a missing one leaves an empty row at the end.
const std::array<ComparisonRow, 17> kComparisonRows = {{
    {"Menüband Start, Einfügen, Formeln, Daten, Ansicht",
     "Gleiches Menüband: Ansicht › Menüband. Alles steht auch in der Menüleiste."},
    {"Suchen (Alt+Q)", "„Was möchten Sie tun?“ oben links, auch mit englischen Begriffen wie „freeze panes“."},
    {"Formeln: =SUMME(A1:A9); SVERWEIS; WENN",
     "Genau so: deutsche Namen, Semikolon, Dezimalkomma. Englische Namen gehen auch."},
    {"Bearbeitungsleiste und Namenfeld",
     "Gleich: links das Namenfeld (Zelle oder Name eingeben, Enter springt), rechts die Formel."},
    {"Zellen formatieren (Strg+1)", "⌘1 / Strg+1 öffnet rechts die Seitenleiste „Zelle“: Zahlenformat, Füllung, Rahmen."},
    {"Als Tabelle formatieren",
     "Einfügen › Tabelle (⌘T / Strg+T). In der Ansicht „Blatt“ wird jede Tabelle zu einer eigenen Karte."},
    {"Bedingte Formatierung",
     "Format › Bedingte Formatierung: Größer als, Zwischen, Text enthält, Doppelte Werte, Obere 10, Farbskala, Datenbalken."},
    {"Filter (Strg+Umschalt+L)",
     "Daten › Filtern (⌘⇧F / Strg+Umschalt+L): Pfeile in der Kopfzeile, wie Sie es von Excel kennen."},
    {"Datenüberprüfung (Liste)", "Daten › Datenüberprüfung: Auswahlliste in der Zelle."},
    {"Fenster fixieren", "Ansicht im Menüband › Fenster fixieren, oder Tabelle › Fenster fixieren."},
    {"Kommentare und Notizen", "Einfügen › Notiz (Umschalt+F2), rote Ecke, wie Sie es von Excel kennen."},
    {"Diagramme", "Einfügen › Diagramm: Säulen, Balken, Linie, Fläche, Kreis, Ring, Punkte."},
    {"Zielwertsuche", "Daten › Zielwertsuche."},
    {"Namens-Manager", "Formeln im Menüband › Namen definieren."},
    {"Arbeitsblätter unten", "Die Blätter stehen oben unter der Titelzeile; Doppelklick benennt um, Ziehen ordnet."},
    {".xlsx-Dateien", "Tabrix öffnet und sichert .xlsx. Mit Talvo verbunden sichert es auch in Talvo."},
    {"Neu in Tabrix",
     "Die Ansicht „Blatt“: Tabellen und Diagramme frei auf dem Blatt anordnen. ▷ Präsentieren zeigt ein Blatt nach dem anderen im Vollbild."},
}};

// Rows that leave out the last value get by_layout = false. Their action is still translated when
// the table is built, but their key labels are not looked up.
const std::array<ShortcutRow, 30> kShortcutRows = {{
    {"Zellen formatieren", "⌘1", "Strg+1"},
    {"Bearbeiten der Zelle", "F2", "F2"},
    {"Bezug absolut/relativ ($)", "F4 oder ⌘T beim Bearbeiten", "F4"},
    {"Zeilenumbruch in der Zelle", "⌥↩", "Alt+Enter"},
    {"Eingabe in alle markierten Zellen", "⌃↩", "Strg+Enter"},
    {"Heutiges Datum", "⌃⇧,", "Strg+Umschalt+,", true},
    {"Aktuelle Uhrzeit", "⌃⇧.", "Strg+Umschalt+.", true},
    {"AutoSumme", "⌘⇧T", "Alt+="},
    {"Spalte markieren", "⌃Leertaste", "Strg+Leertaste"},
    {"Zeile markieren", "⇧Leertaste", "Umschalt+Leertaste"},
    {"Zeilen ausblenden / einblenden", "⌃9 / ⌃⇧9", "Strg+9 / Strg+Umschalt+9"},
    {"Spalten ausblenden / einblenden", "⌃0 / ⌃⇧0", "Strg+0 / Strg+Umschalt+0"},
    {"Nach unten / rechts ausfüllen", "⌘D / ⌘R", "Strg+D / Strg+R"},
    {"Tabelle erstellen", "⌘T", "Strg+T"},
    {"Filter ein/aus", "⌘⇧F", "Strg+Umschalt+L"},
    {"Link einfügen", "⌘K", "Strg+K"},
    {"Notiz einfügen", "⇧F2", "Umschalt+F2"},
    {"Funktion einfügen", "⇧F3", "Umschalt+F3"},
    {"Suchen / Ersetzen", "⌘F / ⌘⇧H", "Strg+F / Strg+H"},
    {"Gehe zu", "⌃G", "Strg+G"},
    {"Neues Blatt", "⇧F11", "Umschalt+F11"},
    {"Nächstes / vorheriges Blatt", "⌃⇟ / ⌃⇞ oder ⌥⌘→ / ⌥⌘←", "Strg+Bild ab / Strg+Bild auf"},
    {"Diagramm aus Auswahl", "F11", "F11"},
    {"Formeln anzeigen", "⌃`", "Strg+`"},
    {"Neu berechnen", "F9", "F9"},
    {"Währung / Prozent / Datum", "⌃⇧4 / ⌃⇧5 / ⌃⇧3", "Strg+Umschalt+4 / 5 / 3"},
    {"Fett / Kursiv / Unterstrichen", "⌘B / ⌘I / ⌘U", "Strg+B / Strg+I / Strg+U"},
    {"Zum Anfang / zur letzten Zelle", "⌘↖ / ⌘↘ (fn+⌘←/→)", "Strg+Pos1 / Strg+Ende"},
    {"Zeilen löschen / einfügen", "⌃- / ⌃+", "Strg+- / Strg++"},
    {"Was möchten Sie tun?", "⌥Q", "Alt+Q"},
}};

// Translation comes first and key_display_name second, so the display step works on the label
// already chosen for the interface language. "⌃⇧," is looked up because its row sets by_layout;
// "⌘1" goes to key_display_name as it stands.
std::string shortcut_label(const ShortcutRow& row, bool mac) {
  const std::string_view label = mac ? row.mac : row.windows;
  return tabrix_app::key_display_name(row.by_layout ? translate_ui(label) : label);
}

namespace {

// Called at the start of each secondary window's frame, before anything is drawn, so that the
// panel and its contents get the theme's style.
void use_style(gui::Frame& f) {
  f.ui();
  tabrix_app::use_theme_style(f.context());
}

// A grid of one-line cells cut at their width, the header in semibold.
void help_table_grid(gui::Frame& frame, const std::vector<std::string>& headers,
                     const std::vector<std::vector<std::string>>& rows) {
  const SheetPalette& p = sheet_palette(frame.context());
  const float w = ImGui::GetContentRegionAvail().x;
  const std::vector<float> widths = help_column_widths(headers.size(), w);
  constexpr float kColGap = 12, kRowGap = 8, kRowHeight = 18;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::TextFormat head = text_format("semibold", 12, colour(p, text_secondary));
  const gui::TextFormat cell = text_format("proportional", 12.5f, colour(p, text));
  // Draws one row at the cursor and leaves the cursor at the start of the next. The index serves
  // only the shading: the header is 0 and data rows count from 1, so the first data row is shaded
  // and the second is not.
  auto row = [&](const std::vector<std::string>& texts, const gui::TextFormat& format, std::size_t index) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // The band reaches half a gap above and below the row. That makes it 18 + 8 = 26 high, the
    // same as the distance between rows, so it ends exactly where the neighbouring row's band
    // would begin.
    if (index % 2 == 1)
      dl->AddRectFilled({start.x - 4, start.y - kRowGap / 2}, {start.x + w + 4, start.y + kRowHeight + kRowGap / 2},
                        ImGui::GetColorU32(ImGuiCol_TableRowBgAlt));
    float x = start.x;
    // Stops at the shorter of the two lists: cells without a column width are not drawn, and a
    // short row leaves its last columns blank.
    for (std::size_t c = 0; c < texts.size() && c < widths.size(); ++c) {
      // The clip cuts long text at the column's edge instead of letting it run into the next one.
      // Passing true intersects it with the current clip, so rows scrolled out of the child stay
      // hidden.
      dl->PushClipRect({x, start.y}, {x + widths[c], start.y + kRowHeight}, true);
      const gui::Rect r = paint_text(frame, {x, start.y + kRowHeight / 2}, gui::Align::Left, gui::VAlign::Center,
                                     texts[c], format);
      dl->PopClipRect();
      // Empty cells, such as the first header of the shortcut table, get no entry. The recorded
      // rectangle ends at the column's edge because the text beyond it is clipped away.
      if (!texts[c].empty())
        frame.access().record(gui::Role::Label, texts[c], true,
                              gui::Rect{r.min, {std::min(r.max.x, x + widths[c]), r.max.y}});
      x += widths[c] + kColGap;
    }
    // The painted text takes no room in ImGui's layout, so the Dummy claims the row and makes the
    // child's scroll height grow with it. The cursor is then set by hand to get the exact row gap,
    // whatever the style's item spacing is.
    ImGui::Dummy({w, kRowHeight});
    ImGui::SetCursorScreenPos({start.x, start.y + kRowHeight + kRowGap});
  };
  row(headers, head, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) row(rows[i], cell, i + 1);
  // Submits an item after the last manual cursor move, which ImGui expects before a window ends if
  // the move is to count towards its content size.
  ImGui::Dummy({w, 1});
}

// The explicit size keeps the Selectable as wide as its text; by default it would fill the line
// and leave no room for a second tab beside it. The label is copied because ImGui needs a
// terminated string, which a string_view does not promise.
bool tab_button(gui::Frame& frame, std::string_view label, bool selected) {
  const std::string text(label);
  const bool clicked = ImGui::Selectable(text.c_str(), selected, 0, ImGui::CalcTextSize(text.c_str()));
  frame.access().record(gui::Role::Tab, text, true, last_item_rect());
  return clicked;
}

}  // namespace

std::vector<float> help_column_widths(std::size_t columns, float w) {
  if (columns == 3) return {0.44f * w, 0.27f * w, 0.27f * w};
  return {0.38f * w, 0.60f * w};
}

void window_frame_callback(gui::Frame& frame, bool embedded, bool& open, float margin,
                           const std::function<void(const gui::Rect&, bool)>& body) {
  // The body still runs in the frame that carries the close request. It may clear `open` as well,
  // but must not set it again, or the request would be lost.
  if (frame.info().close_requested) open = false;
  use_style(frame);
  const SheetPalette& p = sheet_palette(frame.context());
  gui::CentralPanel().fill(colour(p, window_bg)).inner_margin(gui::Margin::same(margin)).show(frame, [&](const gui::Rect& r) {
    body(r, embedded);
  });
}

void help_window_body(gui::Frame& frame, const gui::Rect& area, std::uint8_t& tab, bool& open, bool embedded) {
  ImGui::SetCursorScreenPos({area.min.x, area.min.y});
  // Values other than 1 count as the comparison tab, both here and in the choice of table below. A
  // click here takes effect before the second button is drawn, so this branch needs no extra
  // repaint.
  if (tab_button(frame, translate_ui("Wo ist was?"), tab != 1)) tab = 0;
  ImGui::SameLine(0, 12);
  if (tab_button(frame, translate_ui("Tastenkürzel"), tab == 1)) {
    // The first button showed the old choice in this frame.
    tab = 1;
    frame.context().request_repaint_of(frame.viewport_id());
  }
  if (embedded) {
    ImGui::SameLine();
    const std::string_view label = translate_ui("Schließen");
    // Pushes the button to the right edge by the room left over. The lower bound of 0 stops it
    // from sliding back over the tabs when the window is too narrow.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x -
                                                                     button_width(frame, label, text_format("proportional", 13, {}))));
    close_button(frame, open);
  }
  ImGui::Dummy({0, 10});
  // A size of {0, 0} takes all the remaining room, so the tables scroll inside the child while the
  // tab row above stays in place.
  ImGui::BeginChild("help-tables", {0, 0}, false);
  if (tab == 1) {
    std::vector<std::vector<std::string>> rows;
    for (const ShortcutRow& r : kShortcutRows)
      rows.push_back({std::string(translate_ui(r.action)), shortcut_label(r, true), shortcut_label(r, false)});
    help_table_grid(frame, {"", "Mac", "Windows"}, rows);
  } else {
    std::vector<std::vector<std::string>> rows;
    for (const ComparisonRow& r : kComparisonRows)
      rows.push_back({std::string(translate_ui(r.excel)), std::string(translate_ui(r.tabrix))});
    help_table_grid(frame, {std::string(translate_ui("In Excel")), std::string(translate_ui("In Tabrix"))}, rows);
  }
  ImGui::EndChild();
}

// The state is an optional tab: empty means closed, a value means open on that tab. The viewport
// edits local copies, and the app's state is written once after it has been shown.
void help_menu_guide(SheetApp& app, gui::Frame& frame) {
  if (!app.help_window) return;
  gui::Context& ctx = frame.context();
  gui::ViewportBuilder builder;
  builder.title = std::string(translate_ui("Von Excel umsteigen"));
  builder.inner_size = gui::Vec2{660, 620};
  builder.min_inner_size = gui::Vec2{520, 400};
  bool open = true;
  // The cast and the way back at the end agree only as long as HelpTab::Shortcuts has the value 1.
  std::uint8_t tab = std::uint8_t(*app.help_window);
  // Mixing in the parent viewport's id gives the guide its own identity for each window it is
  // opened from.
  const gui::Id id = gui::Id::from_text("guide").with(frame.viewport_id().value);
  // The lambda holds locals by reference and the code below reads `open` and `tab`, so this relies
  // on the callback having run by the time the call returns.
  ctx.show_viewport_immediate(id, builder, [&](gui::Frame& f) {
    window_frame_callback(f, false, open, 20, [&](const gui::Rect& r, bool embedded) {
      help_window_body(f, r, tab, open, embedded);
    });
  });
  if (open)
    app.help_window = tab == 1 ? tabrix_app::HelpTab::Shortcuts : tabrix_app::HelpTab::WhereIsWhat;
  else
    app.help_window.reset();
}

// Gives 0.09 at the centre, about 0.03 at 85 and 0 from 170 on. The clamp must come before the
// power: a negative base with the exponent 1.6 would give NaN.
float grid_fade(float distance) {
  const float base = std::clamp(1.0f - distance / 170.0f, 0.0f, 1.0f);
  return std::pow(base, 1.6f) * 0.09f;
}

void faded_grid_segment(ImDrawList* dl, gui::Vec2 a, gui::Vec2 b, gui::Vec2 centre, gui::Color32 base) {
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  // A line of 340 becomes 57 pieces of just under 6 each. A line of length zero gives n = 0, so
  // the loop, and with it the division by n, never runs.
  const int n = int(std::ceil(length / 6));
  for (int i = 0; i < n; ++i) {
    const float t0 = float(i) / float(n), t1 = float(i + 1) / float(n);
    const gui::Vec2 p0{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
    const gui::Vec2 p1{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
    const float f = grid_fade(std::hypot((p0.x + p1.x) / 2 - centre.x, (p0.y + p1.y) / 2 - centre.y));
    // Skips pieces too faint to matter, which with the current fade means those more than about
    // 154 from the centre.
    if (f <= 0.002f) continue;
    auto ch = [&](std::uint8_t v) { return std::uint8_t(float(v) * f + 0.5f); };
    // Premultiplied channels, as the palette stores its colours.
    const gui::Color32 c = gui::Color32{ch(base.r), ch(base.g), ch(base.b), ch(base.a)};
    // Divides the alpha back out, since ImGui blends with straight colours. White at a factor of
    // 0.09 becomes 23 in all four channels and then 255, 255, 255 with alpha 23. The bound of 255
    // catches channels that rounding left above alpha, and an alpha of 0 skips the division.
    const gui::Color32 straight =
        c.a ? gui::Color32{std::uint8_t(std::min(255, c.r * 255 / c.a)), std::uint8_t(std::min(255, c.g * 255 / c.a)),
                           std::uint8_t(std::min(255, c.b * 255 / c.a)), c.a}
            : c;
    dl->AddLine({p0.x, p0.y}, {p1.x, p1.y}, straight.to_imgui(), 1);
  }
}

void about_window_content(gui::Frame& frame, const SheetPalette& p, const gui::TextureHandle* icon,
                          const gui::Rect& panel) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Everything below is placed relative to this point, the middle of the icon. Moving it shifts
  // the grid, shadow, icon, texts and recorded rectangles together.
  const float cx = (panel.min.x + panel.max.x) / 2, cy = panel.min.y + 112;
  const gui::Color32 base = p.dark() ? gui::Color32{255, 255, 255, 255} : gui::Color32{0, 0, 0, 255};
  const gui::Vec2 centre{cx, cy};
  // The grid is 340 wide and high around the centre, with cells 34 wide and 17 high. The upper end
  // of the vertical lines is held at the panel's top, because the centre lies only 112 below it.
  for (float x = cx - 170; x <= cx + 170; x += 34)
    faded_grid_segment(dl, {x, std::max(cy - 170, panel.min.y)}, {x, cy + 170}, centre, base);
  for (float y = cy - 170; y <= cy + 170; y += 17) faded_grid_segment(dl, {cx - 170, y}, {cx + 170, y}, centre, base);

  // The icon's soft shadow, then the icon.
  const std::uint8_t shadow_alpha = p.dark() ? 120 : 40;
  // Stacks eight translucent rectangles that grow by 3.25 each. They overlap most in the middle,
  // so the shadow thins out towards its edge. The integer division gives each layer an alpha of 15
  // in dark mode and 5 otherwise. The stack sits 10 lower than the icon and reaches about 9 below
  // its bottom edge.
  for (int i = 0; i < 8; ++i) {
    const float grow = 26.0f * float(i) / 8.0f;
    dl->AddRectFilled({cx - 46 - grow / 2, cy - 36 - grow / 2}, {cx + 46 + grow / 2, cy + 56 + grow / 2},
                      IM_COL32(0, 0, 0, shadow_alpha / 8), 26 + grow / 2);
  }
  // A missing icon leaves only this picture out; the texts below do not depend on it.
  if (icon && icon->valid())
    dl->AddImage(icon->imgui_id(), {cx - 58, cy - 58}, {cx + 58, cy + 58}, {0, 0}, {1, 1}, IM_COL32_WHITE);

  paint_text(frame, {cx, cy + 80}, gui::Align::Center, gui::VAlign::Top, "Tabrix", text_format("semibold", 24, colour(p, text)));
  const std::string version = tabrix_app::translate_ui_fmt("Version {}", kVersionText);
  paint_text(frame, {cx, cy + 114}, gui::Align::Center, gui::VAlign::Top, version,
             text_format("proportional", 12, colour(p, text_secondary)));
  const std::string_view line = translate_ui("Tabellen, Diagramme und Daten.");
  paint_text(frame, {cx, cy + 144}, gui::Align::Center, gui::VAlign::Top, line,
             text_format("proportional", 12.5f, colour(p, text)));
  dl->AddLine({cx - 70, cy + 198}, {cx + 70, cy + 198}, colour(p, border).to_imgui(), 0.5f);
  // These rectangles are fixed boxes, not measured from the text, so they have to be changed along
  // with the offsets of the two texts.
  frame.access().record(gui::Role::Label, "Tabrix", true, gui::Rect{{cx - 40, cy + 80}, {cx + 40, cy + 110}});
  frame.access().record(gui::Role::Label, version, true, gui::Rect{{cx - 60, cy + 114}, {cx + 60, cy + 130}});
}

// Loads on first use and then returns a pointer into app.icon_texture, which holds only while that
// optional keeps its value. A failure stores nothing, so the caller gets null and the next call
// tries again.
const gui::TextureHandle* app_icon_texture(SheetApp& app, gui::Context& ctx) {
  if (!app.icon_texture) {
    const auto pixels = tabrix_app::app_icon_pixels();
    if (!pixels) return nullptr;
    auto tex = ctx.load_texture("app-icon", pixels->rgba, pixels->width, pixels->height);
    if (!tex) return nullptr;
    app.icon_texture = *tex;
  }
  return &*app.icon_texture;
}

void help_menu_about(SheetApp& app, gui::Frame& frame) {
  if (!app.about_open) return;
  gui::Context& ctx = frame.context();
  const gui::TextureHandle* icon = app_icon_texture(app, ctx);
  gui::ViewportBuilder builder;
  builder.title = std::string(translate_ui("Über Tabrix"));
  builder.inner_size = gui::Vec2{320, 400};
  builder.resizable = false;
  bool open = true;
  const gui::Id id = gui::Id::from_text("about").with(frame.viewport_id().value);
  ctx.show_viewport_immediate(id, builder, [&](gui::Frame& f) {
    // With a margin of 0 the rectangle passed on is the whole panel, so the offsets in the content
    // count from the window's top edge.
    window_frame_callback(f, false, open, 0, [&](const gui::Rect& r, bool) {
      about_window_content(f, sheet_palette(f.context()), icon, r);
    });
  });
  app.about_open = open;
}

}  // namespace tabrix_ui
