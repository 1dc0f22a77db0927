/*
 * Builds the menu tree from German labels and command ids, and finds the command for a key press
 * by searching that same tree. A shortcut is declared once, beside its item, so the menu and the
 * keyboard cannot disagree. Labels are translated while the tree is built, so a tree keeps the
 * language of that moment and has to be built again after a change. The ids tie the parts
 * together: the toggle states here and the inspector's buttons use the same strings.
 */
#include "tabrix/ui/menu_model.hpp"

#include "shared/talvo-konto-ui/language.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/app/translate.hpp"

namespace tabrix_ui {
namespace {

using tabrix_app::translate_ui;
using tabrix_app::translate_ui_in;
using gui::Key;
using Item = SheetMenuItem;

// The fields are shift, alt and key. Ctrl is not stored, because it is implied:
// menu_command_for_key rejects a press without it, and shortcut_text always writes it first.
MenuShortcut ctrl(Key key) { return {false, false, key}; }
MenuShortcut ctrl_shift(Key key) { return {true, false, key}; }
MenuShortcut ctrl_alt(Key key) { return {false, true, key}; }

// The German label is the text that gets looked up for translation, so changing its wording here
// also changes the lookup.
Item cmd(std::string_view german, std::string_view id, std::optional<MenuShortcut> s = std::nullopt) {
  return Item::command(translate_ui(german), id, s);
}
// For words whose translation depends on where they stand: "Standard" is looked up as a number
// format in one submenu and as a cell style in another. It takes no shortcut, so an item needing
// both calls Item::command directly.
Item cmd_in(std::string_view german, std::string_view context, std::string_view id) {
  return Item::command(translate_ui_in(german, context), id);
}
Item sep() { return Item::separator(); }

std::vector<Item> chart_items() {
  std::vector<Item> out;
  for (const ChartEntry& e : kChartEntries) out.push_back(cmd(e.label, e.id));
  return out;
}

std::vector<Item> rule_items() {
  std::vector<Item> out;
  // Labels and ids are paired by index and the loop runs to the length of kRuleKinds, so
  // kRuleDialogIds must have at least as many entries, in the same order.
  for (std::size_t i = 0; i < std::size(kRuleKinds); ++i) out.push_back(cmd(kRuleKinds[i], kRuleDialogIds[i]));
  out.push_back(sep());
  out.push_back(cmd("Doppelte Werte", "rule.duplicates"));
  out.push_back(cmd("Farbskala", "rule.scale"));
  out.push_back(cmd("Datenbalken", "rule.bar"));
  out.push_back(sep());
  out.push_back(cmd("Regeln aus Auswahl löschen", "rule.clear"));
  return out;
}

// Searches depth first in menu order, so if two items shared a shortcut the earlier one would win.
// Key, shift and alt must all match exactly: Ctrl+Shift+S does not fall back to the item for
// Ctrl+S. The result points into `items`, which therefore has to outlive it.
std::optional<const Item*> find_shortcut(const std::vector<Item>& items, Key key, bool shift, bool alt) {
  for (const Item& item : items) {
    if (item.kind == Item::Kind::Submenu) {
      if (auto hit = find_shortcut(item.items, key, shift, alt)) return hit;
    } else if (item.kind == Item::Kind::Command && item.shortcut && item.shortcut->key == key &&
               item.shortcut->shift == shift && item.shortcut->alt == alt) {
      return &item;
    }
  }
  return std::nullopt;
}

}  // namespace

SheetMenuItem SheetMenuItem::command(std::string_view label, std::string_view id, std::optional<MenuShortcut> s) {
  SheetMenuItem item;
  item.kind = Kind::Command;
  item.label = label;
  item.id = id;
  item.shortcut = s;
  return item;
}

// Only label and children are set. Code that walks the tree must check `kind` before using the id,
// as find_shortcut does.
SheetMenuItem SheetMenuItem::submenu(std::string_view label, std::vector<SheetMenuItem> items) {
  SheetMenuItem item;
  item.kind = Kind::Submenu;
  item.label = label;
  item.items = std::move(items);
  return item;
}

std::vector<SheetMenu> build_sheet_menus() {
  // Needed only for the sharing entry, whose text comes from a shared table keyed by English
  // wording instead of the German source used elsewhere in the tree.
  const tabrix_app::Language language = tabrix_app::ui_language();
  std::vector<SheetMenu> menus;
  menus.push_back({translate_ui("Datei"),
                   {cmd("Neu", "file.new", ctrl(Key::N)), cmd("Öffnen …", "file.open", ctrl(Key::O)), sep(),
                    cmd("Schließen", "file.close", ctrl(Key::W)), cmd("Speichern", "file.save", ctrl(Key::S)),
                    cmd("Speichern unter …", "file.save_as", ctrl_shift(Key::S)),
                    Item::command(talvo_konto_ui::shared_tr(language, "Share…"), "file.share"), sep(),
                    cmd("Als PDF exportieren …", "file.pdf"), cmd("Blatt als CSV exportieren …", "file.export_csv"),
                    sep(), cmd("Drucken …", "file.print", ctrl(Key::P)), sep(),
                    cmd("Einstellungen …", "app.settings")}});
  // "Einfügen" is looked up with the context "paste" here, because the next menu's title is the
  // same German word in the sense of inserting. The shortcut for pasting values is spelled out, as
  // the helpers do not cover shift and alt together.
  menus.push_back({translate_ui("Bearbeiten"),
                   {cmd("Rückgängig", "edit.undo", ctrl(Key::Z)), cmd("Wiederholen", "edit.redo", ctrl(Key::Y)), sep(),
                    cmd("Ausschneiden", "edit.cut", ctrl(Key::X)), cmd("Kopieren", "edit.copy", ctrl(Key::C)),
                    Item::command(translate_ui_in("Einfügen", "paste"), "edit.paste", ctrl(Key::V)),
                    cmd("Alles auswählen", "edit.select_all", ctrl(Key::A)),
                    Item::submenu(translate_ui("Inhalte einfügen"),
                                  {cmd("Werte", "edit.paste_values", MenuShortcut{true, true, Key::V}),
                                   cmd("Formate", "edit.paste_formats"), cmd("Transponieren", "edit.paste_transpose")}),
                    sep(), cmd("Inhalt löschen", "edit.clear"), cmd("Inhalt und Format löschen", "edit.clear_all"),
                    sep(), cmd("Nach unten ausfüllen", "edit.fill_down", ctrl(Key::D)),
                    cmd("Nach rechts ausfüllen", "edit.fill_right", ctrl(Key::R)), sep(),
                    cmd("Suchen …", "edit.find", ctrl(Key::F)), cmd("Ersetzen …", "edit.replace", ctrl_shift(Key::H)),
                    cmd("Gehe zu …", "edit.goto")}});
  menus.push_back({translate_ui("Einfügen"),
                   {cmd("Tabelle", "insert.table", ctrl(Key::T)), Item::submenu(translate_ui("Diagramm"), chart_items()),
                    cmd("Textfeld", "insert.text"), cmd("Link …", "insert.link", ctrl(Key::K)),
                    cmd("Notiz …", "insert.note"), cmd("Funktion …", "insert.function"), sep(),
                    cmd("Zeile oberhalb", "insert.row_above"), cmd("Zeile unterhalb", "insert.row_below"),
                    cmd("Spalte links", "insert.col_left"), cmd("Spalte rechts", "insert.col_right"), sep(),
                    cmd("Blatt", "sheet.add", ctrl_shift(Key::N)), cmd("Namen definieren …", "formula.names")}});
  // Two submenus here contain "Standard" with different contexts and ids, one resetting the number
  // format and one choosing a cell style. The rules submenu is filled by rule_items.
  menus.push_back(
      {translate_ui("Format"),
       {cmd("Zellen formatieren …", "format.cells", ctrl(Key::Num1)), cmd("Format übertragen", "format.painter"), sep(),
        cmd("Fett", "format.bold", ctrl(Key::B)), cmd("Kursiv", "format.italic", ctrl(Key::I)),
        cmd("Unterstrichen", "format.underline", ctrl(Key::U)),
        cmd("Durchgestrichen", "format.strike", ctrl_shift(Key::X)), sep(), cmd("Linksbündig", "format.left"),
        cmd("Zentriert", "format.center"), cmd("Rechtsbündig", "format.right"), cmd("Zeilenumbruch", "format.wrap"),
        cmd("Verbinden und zentrieren", "format.merge_center"), sep(),
        Item::submenu(translate_ui("Zahlenformat"),
                      {cmd_in("Standard", "format", "format.general"), cmd_in("Zahl", "format", "format.number"),
                       cmd_in("Währung", "format", "format.currency"), cmd_in("Prozent", "format", "format.percent"),
                       cmd_in("Datum", "format", "format.date"), cmd_in("Text", "format", "format.text")}),
        cmd("Mehr Dezimalstellen", "format.more_decimals"), cmd("Weniger Dezimalstellen", "format.less_decimals"), sep(),
        Item::submenu(translate_ui("Bedingte Formatierung"), rule_items()),
        Item::submenu(translate_ui("Zellenformatvorlagen"),
                      {cmd("Gut", "style.good"), cmd("Schlecht", "style.bad"), cmd("Neutral", "style.neutral"),
                       cmd_in("Titel", "style", "style.title"), cmd("Überschrift", "style.heading"),
                       cmd("Ergebnis", "style.total"), cmd_in("Standard", "style", "style.normal")}),
        sep(),
        Item::submenu(translate_ui("Zeilen und Spalten"),
                      {cmd("Zeilen ausblenden", "rows.hide"), cmd("Zeilen einblenden", "rows.show"),
                       cmd("Spalten ausblenden", "cols.hide"), cmd("Spalten einblenden", "cols.show"),
                       cmd("Spaltenbreite anpassen", "cols.autofit")})}});
  // The sort entries use the same ids as the buttons in the inspector's table tab, so both places
  // run one command.
  menus.push_back({translate_ui("Daten"),
                   {cmd("Aufsteigend sortieren", "table.sort_up"), cmd("Absteigend sortieren", "table.sort_down"), sep(),
                    cmd("Filtern", "data.filter", ctrl_shift(Key::F)), cmd("Filter löschen", "data.filter_clear"), sep(),
                    cmd("Text in Spalten …", "data.split"), cmd("Duplikate entfernen", "data.dedupe"),
                    cmd("Datenüberprüfung …", "data.list"), sep(), cmd("Zielwertsuche …", "data.goal"),
                    cmd("Neu berechnen", "formula.recalc")}});
  // The merge entry keeps one label, while the inspector's button for the same command changes its
  // wording with the selection.
  menus.push_back({translate_ui("Tabelle"),
                   {cmd("Zeilen löschen", "table.delete_rows"), cmd("Spalten löschen", "table.delete_cols"), sep(),
                    cmd("Fenster fixieren", "view.freeze_here"), cmd("Oberste Zeile fixieren", "view.freeze_row"),
                    cmd("Erste Spalte fixieren", "view.freeze_col"), cmd("Fixierung aufheben", "view.unfreeze"), sep(),
                    cmd("Zellen verbinden", "table.merge"), sep(), cmd("Blatt duplizieren", "sheet.duplicate"),
                    cmd("Blatt umbenennen", "sheet.rename"), cmd("Blatt löschen", "sheet.delete")}});
  // Ctrl+Alt+1 stands beside Ctrl+1 in the format menu. They stay apart only because find_shortcut
  // compares the alt flag, so these entries need ctrl_alt.
  menus.push_back(
      {translate_ui("Ansicht"),
       {cmd("Raster", "view.grid", ctrl_alt(Key::Num1)), cmd("Blatt", "view.sheet", ctrl_alt(Key::Num2)), sep(),
        cmd("Präsentieren", "view.present", ctrl_alt(Key::P)), sep(),
        Item::submenu(translate_ui("Erscheinungsbild"),
                      {cmd("Automatisch (wie das System)", "view.look_system"), cmd("Hell", "view.look_light"),
                       cmd("Dunkel", "view.look_dark")}),
        sep(), cmd("Menüband", "view.ribbon", ctrl_alt(Key::R)), cmd("Formelleiste", "view.formula_bar"),
        cmd("Seitenleiste „Format“", "view.inspector", ctrl_alt(Key::I)), cmd("Gitternetzlinien", "view.gridlines"),
        cmd("Formeln anzeigen", "formula.show"), sep(), cmd("Vergrößern", "view.zoom_in"),
        cmd("Verkleinern", "view.zoom_out"), cmd("Originalgröße", "view.zoom_reset"), sep(),
        cmd("Nächstes Blatt", "sheet.next", ctrl_alt(Key::ArrowRight)),
        cmd("Vorheriges Blatt", "sheet.prev", ctrl_alt(Key::ArrowLeft))}});
  return menus;
}

// Joins the modifiers in the fixed order Ctrl, shift, alt, then the key: shift with S reads
// "Strg+Umschalt+S" in German.
std::string shortcut_text(const MenuShortcut& s) {
  // The key words follow the interface language: an English menu reads Ctrl+Shift+S.
  std::string out = std::string(translate_ui("Strg")) + "+";
  if (s.shift) out += std::string(translate_ui("Umschalt")) + "+";
  if (s.alt) out += "Alt+";
  if (s.key == Key::ArrowLeft) return out + "Left";
  if (s.key == Key::ArrowRight) return out + "Right";
  // Relies on the digit keys being numbered consecutively from Num0: Num1 has distance 1 and
  // becomes the character 1.
  if (s.key >= Key::Num0 && s.key <= Key::Num9) return out + char('0' + (int(s.key) - int(Key::Num0)));
  return out + std::string(gui::key_name(s.key));
}

// Format states come from the cursor cell alone, not from the whole selection. An id not matched
// below yields None, which differs from Off: None says there is no state to show, Off says a
// switch is off. A new entry with a check mark needs its own line here.
ToggleState command_toggle_state(const SheetApp& app, gui::Context& ctx, std::string_view id) {
  const tabrix_app::SheetDoc& doc = app.doc;
  const tabrix_kern::Sheet& sheet = doc.sheet();
  const tabrix_kern::CellStyle& style = sheet.style_at(doc.selection.cursor_row, doc.selection.cursor_col);
  auto state = [](bool on) { return on ? ToggleState::On : ToggleState::Off; };
  using tabrix_app::ThemePreference;
  using tabrix_app::ViewMode;
  // Tested as "not Sheet" so that exactly one of the two view entries is on, whatever further
  // modes exist.
  if (id == "view.grid") return state(app.view_mode != ViewMode::Sheet);
  if (id == "view.sheet") return state(app.view_mode == ViewMode::Sheet);
  if (id == "view.ribbon") return state(app.ribbon_visible);
  if (id == "view.formula_bar") return state(app.formula_bar_visible);
  if (id == "view.inspector") return state(app.inspector_visible);
  if (id == "view.gridlines") return state(sheet.show_gridlines);
  if (id == "formula.show") return state(app.show_formulas);
  if (id == "format.bold") return state(style.bold);
  if (id == "format.italic") return state(style.italic);
  if (id == "format.underline") return state(style.underline);
  if (id == "format.wrap") return state(style.wrap);
  if (id == "format.painter") return state(app.format_painter.has_value());
  if (id == "data.filter") return state(sheet.filter.has_value());
  // These three compare the stored preference, not the theme in effect, so while the system's
  // choice is followed only "view.look_system" is on.
  if (id == "view.look_dark") return state(tabrix_app::theme_preference(ctx) == ThemePreference::Dark);
  if (id == "view.look_light") return state(tabrix_app::theme_preference(ctx) == ThemePreference::Light);
  if (id == "view.look_system") return state(tabrix_app::theme_preference(ctx) == ThemePreference::System);
  return ToggleState::None;
}

std::optional<std::string> menu_command_for_key(gui::Key key, const gui::Modifiers& m) {
  // Presses without the command modifier leave here, before the whole tree is built, so ordinary
  // typing does not pay for it.
  if (!m.command) return std::nullopt;
  // The tree is a temporary that lives as long as the loop, and the hit points into it, so the id
  // is copied into a string before returning. Ctrl+Shift+H gives "edit.replace"; Ctrl+H matches no
  // entry and gives an empty optional.
  for (const SheetMenu& menu : build_sheet_menus())
    if (auto hit = find_shortcut(menu.items, key, m.shift, m.alt)) return std::string((*hit)->id);
  return std::nullopt;
}

}  // namespace tabrix_ui
