// The ribbon's tabs after "Start": Insert, Draw, Design, Transitions,
// Animations, Slide Show, Review, View and the contextual shape tab.
//
// [SECTION] Insert, Draw, Review
// [SECTION] Design
// [SECTION] Transitions, Animations
// [SECTION] Slide Show, View
// [SECTION] contextual shape tab

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "lumivo/canvas/editing.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/pickers/galleries.hpp"
#include "lumivo/ui/ribbon/menus.hpp"
#include "lumivo/ui/ribbon/tabs.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
namespace ic = lumivo_canvas;

// Joins a drop-down to its button. The button is drawn while the arguments are evaluated, so its
// response is ready here: it toggles the pop-up called id, and its rectangle is handed to
// begin_dropdown. The content runs only while the pop-up is open, and end_dropdown is called only
// after begin_dropdown has returned true.
template <class Content>
void with_dropdown(TabContext& t, std::string_view id, const WidgetResponse& button, Content content) {
  dropdown_toggle(id, button);
  if (begin_dropdown(id, button.rect)) {
    content(t);
    end_dropdown();
  }
}

// The command is built by the caller on every frame, clicked or not, and reaches the slot only on
// a click. Building one must therefore have no effect of its own.
void large(TabContext& t, IconPainter icon, std::string_view label, Command command) {
  if (ribbon_large_button(t, icon, label).clicked) t.slot.put(std::move(command));
}
void small(TabContext& t, std::string_view label, Command command) {
  if (ribbon_small_button(t, nullptr, label).clicked) t.slot.put(std::move(command));
}

Command plain(std::uint8_t c) { return Command::plain(c); }
// The tab numbers used in this file are 0 for formatting a shape, 1 for transition effects and
// animations, and 2 for comments.
Command inspector_tab(std::uint8_t tab) { return Command::choice(code::kShowInspectorTab, tab); }

// A check box that shows a setting and, when clicked, queues the command
// that inverts it; it never writes the setting itself.
void setting_box(TabContext& t, std::string_view label, bool value, Command command) {
  // The check box flips the variable it is given, so it gets a copy. On the next frame the box
  // shows the setting again, whatever became of the queued command.
  bool shown = value;
  if (gui::checkbox(t.f, tr(label), shown).clicked) t.slot.put(std::move(command));
}

}  // namespace

// ============================================================================
// [SECTION] Insert, Draw, Review
// ============================================================================

void ribbon_tab_insert(TabContext& t) {
  ribbon_group_slides(t);
  ribbon_group(t, "Tabellen", [&] {
    with_dropdown(t, "tabelle", ribbon_large_button(t, ic::paint_table_icon, "Tabelle"), table_size_picker);
  });
  ribbon_group(t, "Bilder", [&] { large(t, ic::paint_picture_icon, "Bilder", plain(code::kInsertPicture)); });
  ribbon_group(t, "Illustrationen", [&] {
    with_dropdown(t, "formen", ribbon_large_button(t, ic::paint_shapes_icon, "Formen"), shape_gallery_menu);
    same_row();
    with_dropdown(t, "diagramm", ribbon_large_button(t, ic::paint_chart_icon, "Diagramm"), chart_kind_menu);
  });
  ribbon_group(t, "Links|Gruppe", [&] { large(t, ic::paint_visibility_icon, "Link", plain(code::kLinkDialog)); });
  ribbon_group(t, "Kommentare", [&] { large(t, ic::paint_comment_icon, "Kommentar", plain(code::kInsertComment)); });
  ribbon_group(t, "Text", [&] {
    large(t, ic::paint_text_box_icon, "Textfeld", plain(code::kInsertTextBox));
    same_row();
    ribbon_column([&] {
      small(t, "Foliennummer", plain(code::kInsertSlideNumber));
      small(t, "Datum und Uhrzeit", plain(code::kInsertDate));
      small(t, "Kopf- und Fußzeile", plain(code::kHeaderFooter));
    });
  });
  ribbon_group(t, "Symbole", [&] { large(t, ic::paint_sparkle_icon, "Symbol", plain(code::kSymbolDialog)); });
}

void ribbon_tab_draw(TabContext& t) {
  ribbon_group(t, "Zeichentools", [&] {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The index of the active pen in PEN_STYLES, or empty while selecting. The marks follow this
    // value and not the click, which merely queues kPen, so the frame moves once the App's pen has
    // changed.
    const std::optional<std::uint64_t> pen = t.app.pen;
    const auto mark = [&](const gui::Rect& r) {
      dl->AddRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), t.c.highlight.to_imgui(), 5, 0, 1.2f);
    };
    const WidgetResponse select = ribbon_large_button(t, ic::paint_bring_to_front_icon, "Auswählen");
    if (!pen) mark(select.rect);
    // An empty index puts the pen away and returns to selecting.
    if (select.clicked) t.slot.put(Command::optional_index(code::kPen, std::nullopt));
    for (std::size_t i = 0; i < ic::PEN_STYLES.size(); ++i) {
      const auto& style = ic::PEN_STYLES[i];
      same_row();
      // The tiles share the label "##pen", so the pushed index is what keeps their ids apart.
      ImGui::PushID(int(i));
      const bool clicked = ImGui::InvisibleButton("##pen", ImVec2(54, 64));
      const bool hovered = ImGui::IsItemHovered();
      ImGui::PopID();
      // These calls describe the last submitted item, so they must run before anything else is
      // submitted; popping the id does not change that item.
      const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
      const gui::Rect r{{a.x, a.y}, {b.x, b.y}};
      if (hovered) dl->AddRectFilled(a, b, t.c.hover_bg.to_imgui(), 5);
      // std::get throws when the variant holds another alternative, so each colour in PEN_STYLES
      // has to be an Rgb.
      const auto rgba = std::get<lumivo_model::Color::Rgb>(style.color.v);
      // Raises a faint pen's alpha to at least 160 so that its sample stroke stays visible on the
      // ribbon; stronger alphas are kept.
      gui::Color32 stroke{rgba.r, rgba.g, rgba.b, std::max<std::uint8_t>(rgba.a, 160)};
      // Multiplies the colour channels by alpha: at alpha 160, a channel of 255 becomes 255 * 160
      // / 255 = 160. The new value is complete before it is assigned, so each channel is computed
      // from the old stroke.
      if (stroke.a < 255) stroke = {std::uint8_t(stroke.r * stroke.a / 255), std::uint8_t(stroke.g * stroke.a / 255),
                                    std::uint8_t(stroke.b * stroke.a / 255), stroke.a};
      const float cx = r.center().x;
      // The sample's thickness is held between 3 and 9: a pen of width 1 is drawn at 3 and one of
      // width 20 at 9. The pen's real width is not touched.
      dl->AddLine(ImVec2(cx - 11, r.min.y + 28), ImVec2(cx + 11, r.min.y + 12), stroke.to_imgui(),
                  std::clamp(style.width, 3.0f, 9.0f));
      const std::string_view label = tr(style.name);
      draw_text(t.f, {cx, r.max.y - 8}, gui::Align::Center, gui::VAlign::Center, label, text_format(t.c.text, 11));
      item_tooltip(t.f, t.c, "Auf der Folie zeichnen (Esc beendet)");
      t.f.access().record(gui::Role::Button, std::string(label), true, r);
      // An empty pen equals no index, so no tile is marked while the select button carries the
      // mark.
      if (pen == i) mark(r);
      if (clicked) t.slot.put(Command::optional_index(code::kPen, i));
    }
  });
}

void ribbon_tab_review(TabContext& t) {
  ribbon_group(t, "Barrierefreiheit", [&] {
    large(t, ic::paint_visibility_icon, "Barrierefreiheit überprüfen", plain(code::kAccessibility));
  });
  ribbon_group(t, "Kommentare", [&] {
    large(t, ic::paint_comment_icon, "Neuer Kommentar", plain(code::kInsertComment));
    same_row();
    large(t, ic::paint_visibility_icon, "Kommentare anzeigen", inspector_tab(2));
  });
}

// ============================================================================
// [SECTION] Design
// ============================================================================

const std::vector<lumivo_model::Deck>& design_samples() {
  static std::vector<lumivo_model::Deck> lists[4];
  // The language number is used directly as the index, so it must stay below the four lists
  // declared above; a further language needs a further list.
  auto& list = lists[lumivo_app::current_language()];
  if (list.empty()) {
    for (std::string_view name : lumivo_edit::kDesignNames) {
      lumivo_model::Deck deck = lumivo_model::new_deck(name, "", "");
      bool first = true;
      for (auto& shape : deck.slides.front().shapes) {
        // Shapes without text are skipped and do not use up the title: the first shape with text
        // gets the title and each later one the subtitle.
        if (!shape.text) continue;
        // Taken before the text is replaced, because the replacement may alter the paragraph.
        // Relies on the text having at least one paragraph.
        const auto style = shape.text->paras.front().end;
        shape.text->set_text_keep_styles(first ? tr("Präsentationstitel") : tr("Untertitel der Präsentation"));
        // With exactly one run, the whole text takes the saved end style. With any other number
        // the styles stay as set_text_keep_styles left them.
        if (shape.text->paras.front().runs.size() == 1) shape.text->paras.front().runs.front().style = style;
        first = false;
      }
      list.push_back(std::move(deck));
    }
  }
  return list;
}

void ribbon_tab_design(TabContext& t) {
  const std::string current = t.app.doc.deck.theme.name;
  ribbon_group(t, "Designs", [&] {
    const auto& samples = design_samples();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (i) same_row(6);
      const auto& deck = samples[i];
      // The height follows the deck's proportions, so a 16:9 sample is 96 x 54. The lower bound of
      // 1 keeps a zero width out of the division.
      const float h = 96 * deck.height / std::max(deck.width, 1.0f);
      ImGui::PushID(int(i));
      const bool clicked = ImGui::InvisibleButton("##design", ImVec2(96, h));
      const bool hovered = ImGui::IsItemHovered();
      ImGui::PopID();
      const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
      const gui::Rect r{{a.x, a.y}, {b.x, b.y}};
      lumivo_canvas::paint_slide_thumbnail(dl, t.f.context(), t.app, t.app.pictures, deck, 0, r,
                                           t.f.info().pixels_per_point);
      // design_samples fills its list in the order of kDesignNames, so the same index finds the
      // name of the sample just painted.
      const std::string_view name = lumivo_edit::kDesignNames[i];
      // Compares the untranslated names, so the match does not depend on the interface language.
      const bool selected = name == current;
      // Selection wins over hovering: the applied design keeps its thick frame under the pointer.
      if (selected)
        dl->AddRect(a, b, t.c.highlight.to_imgui(), 4, 0, 3);
      else if (hovered)
        dl->AddRect(a, b, tint(t.c.highlight, 0.6f).to_imgui(), 4, 0, 1.5f);
      else
        dl->AddRect(a, b, t.c.border.to_imgui(), 4, 0, 0.6f);
      item_tooltip(t.f, t.c, name);
      t.f.access().record(gui::Role::Button, std::string(tr(name)), true, r);
      // A click on the design already in use queues nothing, so it is not applied a second time.
      if (clicked && name != t.app.doc.deck.theme.name)
        t.slot.put(Command::text(code::kApplyDesign, std::string(name)));
    }
  });
  ribbon_group(t, "Anpassen", [&] {
    with_dropdown(t, "foliengroesse", ribbon_large_button(t, ic::paint_screen_icon, "Foliengröße"), slide_size_menu);
    same_row();
    large(t, ic::paint_pencil_icon, "Hintergrund formatieren", plain(code::kFormatBackground));
  });
}

// ============================================================================
// [SECTION] Transitions, Animations
// ============================================================================

namespace {

// The undo key the transition timing shares with the inspector.
constexpr lumivo_edit::UndoKey kTransitionTimingKey = lumivo_edit::UndoKey(std::int64_t{-5});

// Queues the same command as "Ab aktueller Folie" on the slide show tab: choice 0 plays from the
// current slide, choice 1 from the beginning.
void preview_group(TabContext& t) {
  ribbon_group(t, "Vorschau", [&] { large(t, ic::paint_play_icon, "Vorschau", Command::choice(code::kPlay, 0)); });
}

// Writes the new number straight into value and returns whether it changed in this frame. The name
// does double duty: behind "##" it is the field's hidden id, which stays the same in every
// language, and translated it is the label in the access record. AlwaysClamp holds typed numbers
// to lo and hi as well, not just dragged ones.
bool drag_field(TabContext& t, std::string_view name, float& value, float speed, float lo, float hi,
                const char* format) {
  ImGui::SetNextItemWidth(64);
  const bool changed = localized_drag_float(("##" + std::string(name)).c_str(), &value, speed, lo, hi, format,
                                            ImGuiSliderFlags_AlwaysClamp);
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  t.f.access().record(gui::Role::Slider, std::string(tr(name)), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
  return changed;
}

}  // namespace

void ribbon_tab_transitions(TabContext& t) {
  auto& app = t.app;
  // A copy, so the groups below work from one state of the slide. The timing fields start from it,
  // and "Auf alle anwenden" hands it out.
  const lumivo_model::Transition read = lumivo_edit::current_slide(app).transition;
  preview_group(t);
  ribbon_group(t, "Übergang zu dieser Folie", [&] {
    // The group turns the gallery into a single item, so that the following button is placed
    // beside the whole grid and not beside its last tile.
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3, 3));
    transition_gallery_grid(app, t.f, t.c);
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    same_row();
    small(t, "Effektoptionen …", inspector_tab(1));
  });
  ribbon_group(t, "Anzeigedauer", [&] {
    // Changes are gathered in a second copy, so the slide stays untouched until the undo snapshot
    // has been taken.
    lumivo_model::Transition edit = read;
    bool changed = false;
    ribbon_column([&] {
      text_label(t.f, tr("Dauer"), text_format(t.c.text, 11));
      same_row(6);
      // The field is drawn as part of this expression. Writing changed || drag_field(...) instead
      // would skip drawing it whenever changed was already true.
      changed |= drag_field(t, "Dauer", edit.duration, 0.05f, 0.1f, 10.0f, "%.2f");
      bool click = edit.on_click;
      if (gui::checkbox(t.f, tr("Bei Mausklick"), click).clicked) {
        edit.on_click = click;
        changed = true;
      }
      bool after = edit.after.has_value();
      if (gui::checkbox(t.f, tr("Nach"), after).clicked) {
        // Ticking the box starts at 5 seconds. Clearing it discards the number, so ticking it
        // again gives 5 and not the earlier value.
        edit.after = after ? std::optional<float>(5.0f) : std::nullopt;
        changed = true;
      }
      // Tests the edited copy and not the slide, so the seconds field appears in the same frame in
      // which the box is ticked.
      if (edit.after) {
        same_row(6);
        float seconds = *edit.after;
        if (drag_field(t, "Nach", seconds, 0.1f, 0.0f, 600.0f, "%.1f")) {
          edit.after = seconds;
          changed = true;
        }
      }
    });
    if (changed) {
      // Must come before the assignment, or the snapshot would already hold the new timing. The
      // transition is then written back whole, with the fields this group does not offer carried
      // over from the copy.
      lumivo_edit::push_undo_snapshot_keyed(app, kTransitionTimingKey);
      lumivo_edit::current_slide(app).transition = edit;
    }
    same_row(8);
    if (ribbon_large_button(t, ic::paint_copy_icon, "Auf alle anwenden").clicked) {
      // One snapshot ahead of the loop covers all slides, so the change can be undone as a single
      // step. The current slide is among those written.
      lumivo_edit::push_undo_snapshot_plain(app);
      for (auto& slide : app.doc.deck.slides) slide.transition = read;
    }
  });
}

void ribbon_tab_animations(TabContext& t) {
  preview_group(t);
  ribbon_group(t, "Animation", [&] {
    large(t, ic::paint_animation_icon, "Animation hinzufügen", inspector_tab(1));
    same_row();
    large(t, ic::paint_normal_view_icon, "Animationsbereich", inspector_tab(1));
  });
}

// ============================================================================
// [SECTION] Slide Show, View
// ============================================================================

void ribbon_tab_slide_show(TabContext& t) {
  // Decides the wording of the hide button and nothing else; kHideSlide is queued in both cases,
  // without saying which way to switch.
  const bool hidden = lumivo_edit::current_slide(t.app).hidden;
  ribbon_group(t, "Bildschirmpräsentation starten", [&] {
    large(t, ic::paint_play_icon, "Von Beginn an", Command::choice(code::kPlay, 1));
    same_row();
    large(t, ic::paint_screen_icon, "Ab aktueller Folie", Command::choice(code::kPlay, 0));
  });
  ribbon_group(t, "Einrichten", [&] {
    large(t, ic::paint_screen_icon, "Bildschirmpräsentation einrichten", plain(code::kShowSetup));
    same_row();
    ribbon_column([&] {
      small(t, hidden ? "Folie einblenden" : "Folie ausblenden", plain(code::kHideSlide));
      small(t, "Probelauf mit Zeiten", plain(code::kRehearse));
    });
  });
  ribbon_group(t, "Bildschirme", [&] {
    // The box shows the preference, while the change itself goes through the queued toggle
    // command.
    setting_box(t, "Moderatoransicht verwenden", t.app.prefs.presenter_view, plain(code::kTogglePresenterView));
  });
}

void ribbon_tab_view(TabContext& t) {
  const auto& p = t.app.prefs;
  ribbon_group(t, "Präsentationsansichten", [&] {
    large(t, ic::paint_normal_view_icon, "Normal", plain(code::kViewNavigator));
    same_row();
    large(t, ic::paint_slide_sorter_icon, "Foliensortierung", plain(code::kToggleSorter));
    same_row();
    large(t, ic::paint_align_left_icon, "Gliederung", plain(code::kToggleOutline));
    same_row();
    large(t, ic::paint_play_icon, "Leseansicht", plain(code::kReadingView));
  });
  ribbon_group(t, "Anzeigen", [&] {
    ribbon_column([&] {
      setting_box(t, "Notizen", p.notes, plain(code::kToggleNotes));
      setting_box(t, "Gitternetzlinien", p.grid, plain(code::kToggleGrid));
      setting_box(t, "Führungslinien", p.guides, plain(code::kToggleGuides));
    });
  });
  ribbon_group(t, "Zoom", [&] {
    large(t, ic::paint_zoom_icon, "Zoom", plain(code::kZoomIn));
    same_row();
    large(t, ic::paint_screen_icon, "An Fenster anpassen", plain(code::kZoomFit));
  });
  ribbon_group(t, "Fenster", [&] {
    ribbon_column([&] {
      small(t, "Kompakte Symbolleiste", plain(code::kToggleRibbon));
      // The appearance choices are 1 for light, 2 for dark and, in the next column, 0 to follow
      // the system.
      small(t, "Hell", Command::choice(code::kAppearance, 1));
      small(t, "Dunkel", Command::choice(code::kAppearance, 2));
    });
    same_row();
    ribbon_column([&] { small(t, "Wie das System", Command::choice(code::kAppearance, 0)); });
  });
}

// ============================================================================
// [SECTION] contextual shape tab
// ============================================================================

std::string_view format_button_label(const lumivo_model::Shape& first) {
  // The number is the position of the alternative in the shape's kind variant: 2 is a picture, 3 a
  // table and 4 a chart. ribbon_tab_shape_format tests 3 and 4 as well, so reordering the variant
  // means changing both functions. Any other kind gets the general shape label.
  switch (first.kind.v.index()) {
    case 2: return "Bild formatieren …";
    case 3: return "Tabelle formatieren …";
    case 4: return "Daten bearbeiten";
    default: return "Form formatieren …";
  }
}

void ribbon_tab_shape_format(TabContext& t) {
  const auto shapes = lumivo_edit::selected_shapes(t.app);
  ribbon_group_drawing(t);
  // The drawing group above is shown even without a selection. Everything below describes the
  // first selected shape, and front() on an empty list would be undefined.
  if (shapes.empty()) return;
  // A copy, because the size fields below can edit the document in the middle of this function.
  // The later groups then still see the kind and size the shape had at the start of the frame.
  const lumivo_model::Shape first = *shapes.front();
  ribbon_group(t, "Anordnen", [&] {
    ribbon_column([&] {
      small(t, "Ebene nach vorne", plain(code::kForward));
      small(t, "Ebene nach hinten", plain(code::kBackward));
      with_dropdown(t, "drehen", ribbon_small_button(t, nullptr, "Drehen"), rotate_flip_menu);
    });
  });
  ribbon_group(t, "Größe", [&] {
    const gui::TextFormat caption = text_format(t.c.text, 11);
    // Both captions get the width of the wider translation plus 6, but at least 48, so the two
    // fields line up in every language. If the wider caption measures 50, the column is 56 wide.
    const float caption_w = std::max({48.0f, text_size(t.f, tr("Höhe"), caption).x + 6,
                                      text_size(t.f, tr("Breite"), caption).x + 6});
    ribbon_column([&] {
      const auto field = [&](std::string_view label, float value, void (*edit)(lumivo_edit::EditState&, float)) {
        ImGui::BeginGroup();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Reserves the caption's space in the layout; the text is then painted at the saved
        // position, centred on the row's height of 20.
        ImGui::Dummy(ImVec2(caption_w, 20));
        draw_text(t.f, {at.x, at.y + 10}, gui::Align::Left, gui::VAlign::Center, tr(label), text_format(t.c.text, 11));
        same_row();
        ImGui::SetNextItemWidth(84);
        // Dragging alters this local number alone; the shape changes only through the edit call
        // below, once the value has passed its check.
        float v = value;
        // Bounds of 0 and 0 mean no limits in ImGui's drag fields, so nothing here stops a
        // negative or absurd entry; the test before edit does that.
        const bool changed = localized_drag_float(("##" + std::string(label)).c_str(), &v, 0.5f, 0, 0, "%.1f pt");
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        t.f.access().record(gui::Role::Slider, std::string(tr(label)), true, gui::Rect{{a.x, a.y}, {b.x, b.y}});
        // A size of zero or less cannot be undone by scaling back: the
        // shape's content would have been scaled by nothing.
        if (changed && std::isfinite(v) && v > 0) edit(t.app, v);
        ImGui::EndGroup();
      };
      // Both fields show the first shape's size, even when several shapes are selected.
      field("Höhe", first.frame.h, lumivo_edit::set_shape_height_keyed);
      field("Breite", first.frame.w, lumivo_edit::set_shape_width_keyed);
    });
  });
  // The three groups inside are for tables only and go by the first selected shape, whatever else
  // is selected.
  if (first.kind.v.index() == 3) {
    ribbon_group(t, "Zeilen und Spalten", [&] {
      ribbon_column([&] {
        // The first choice is 1 for rows and 0 for columns; the second is 0 for before and 1 for
        // after. So {1, 1} inserts a row below and {0, 0} a column to the left. kDeleteRowsColumns
        // uses the same 1 and 0 for rows and columns.
        small(t, "Oberhalb einfügen", Command::two_choices(code::kInsertRowColumn, {1, 0}));
        small(t, "Unterhalb einfügen", Command::two_choices(code::kInsertRowColumn, {1, 1}));
        small(t, "Zeilen löschen", Command::choice(code::kDeleteRowsColumns, 1));
      });
      same_row();
      ribbon_column([&] {
        small(t, "Links einfügen", Command::two_choices(code::kInsertRowColumn, {0, 0}));
        small(t, "Rechts einfügen", Command::two_choices(code::kInsertRowColumn, {0, 1}));
        small(t, "Spalten löschen", Command::choice(code::kDeleteRowsColumns, 0));
      });
    });
    ribbon_group(t, "Zusammenführen", [&] {
      ribbon_column([&] {
        small(t, "Zellen verbinden", plain(code::kMergeCells));
        small(t, "Zellen teilen", plain(code::kSplitCells));
      });
    });
    ribbon_group(t, "Zellengröße", [&] {
      ribbon_column([&] {
        small(t, "Zeilen verteilen", plain(code::kDistributeRows));
        small(t, "Spalten verteilen", plain(code::kDistributeColumns));
      });
    });
  }
  ribbon_group(t, "Bearbeiten|Gruppe", [&] {
    // Must agree with case 4 of format_button_label: a chart's button reads "Daten bearbeiten" and
    // opens the chart data, while every other kind opens inspector tab 0.
    const bool chart = first.kind.v.index() == 4;
    large(t, ic::paint_pencil_icon, format_button_label(first),
          chart ? plain(code::kChartData) : inspector_tab(0));
  });
}

}  // namespace lumivo_ui
