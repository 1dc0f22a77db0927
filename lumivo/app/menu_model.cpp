/*
 * Builds the whole menu from the app's present state and reduces such a model to a hash that shows
 * whether it changed. App::menu_model assembles the entries through small helpers that translate
 * each label on the spot, so a new language appears with the next model built. Enabled states and
 * check marks are worked out from the document, the selection and the preferences at the same
 * moment. Each entry carries an id, and that id is what leads from a click back to a command, so
 * it must stay in step with command_from_menu_id.
 */
#include "lumivo/app/app.hpp"
#include "lumivo/app/menu.hpp"
#include "lumivo/canvas/lists.hpp"
#include "lumivo/cloud/documents.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-menue/menu_labels.hpp"

namespace lumivo_app {
namespace {

using gui::Key;
using talvo_menue::MenuEntry;
using talvo_menue::MenuItem;
using talvo_menue::Separator;
using talvo_menue::Shortcut;
using talvo_menue::Submenu;
using talvo_menue::with_shortcut;

// The keys of a shortcut beyond the command key, which shortcut_label writes in front of every
// shortcut. Sc{Key::S, true} therefore reads "Strg+Umschalt+S" in German.
struct Sc {
  Key key;
  bool shift = false;
  bool alt = false;
};

// The check mark has three states: nullopt for an entry that is never ticked, false for one that
// is off now and true for one that is on. Passing false instead of nullopt makes a different
// model, and the hash tells them apart.
MenuEntry entry(std::string_view id, std::string label, std::optional<Sc> sc = std::nullopt, bool enabled = true,
                std::optional<bool> checked = std::nullopt) {
  MenuItem item;
  item.id = id;
  item.label = std::move(label);
  item.check_mark = checked;
  item.enabled = enabled;
  if (sc) return with_shortcut({std::move(item)}, Shortcut{sc->key, sc->shift, sc->alt, false});
  return {std::move(item)};
}

// A German label through the translation table.
MenuEntry de(std::string_view id, std::string_view german, std::optional<Sc> sc = std::nullopt, bool enabled = true,
             std::optional<bool> checked = std::nullopt) {
  return entry(id, std::string(translate(german)), sc, enabled, checked);
}

MenuEntry sep() { return {Separator{}}; }

// Takes the entries by value, so a caller can move a finished list in.
MenuEntry sub(std::string_view german, std::vector<MenuEntry> entries) {
  return {Submenu{std::string(translate(german)), std::move(entries)}};
}

// The recent-file ids are static texts, one per digit.
constexpr std::string_view kRecentIds[] = {"file.recent.0", "file.recent.1", "file.recent.2", "file.recent.3",
                                           "file.recent.4", "file.recent.5", "file.recent.6", "file.recent.7",
                                           "file.recent.8", "file.recent.9"};

// One FNV-1a step per byte: xor first, then multiply. Running on in h makes the order of all calls
// part of the result.
void hash_bytes(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
}
// The length goes in before the characters, so that neighbouring texts can't trade letters
// unnoticed: "ab" then "c" hashes other bytes than "a" then "bc".
void hash_text(std::uint64_t& h, std::string_view s) {
  const std::uint64_t n = s.size();
  hash_bytes(h, &n, sizeof n);
  hash_bytes(h, s.data(), s.size());
}
void hash_byte(std::uint64_t& h, std::uint8_t b) { hash_bytes(h, &b, 1); }

// The opening and closing bytes mark where a list begins and ends, so an entry that moves out of a
// submenu into its parent changes the bytes hashed. Each entry starts with a byte for its kind. A
// new visible field of MenuItem has to be hashed here too, or a change in it alone leaves the hash
// the same.
void hash_entries(std::uint64_t& h, const std::vector<MenuEntry>& entries) {
  hash_byte(h, 0xA0);
  for (const MenuEntry& e : entries) {
    if (const auto* item = std::get_if<MenuItem>(&e.value)) {
      hash_byte(h, 1);
      hash_text(h, item->id);
      hash_text(h, item->label);
      hash_byte(h, item->shortcut ? 1 : 0);
      if (item->shortcut) {
        const std::uint16_t key = static_cast<std::uint16_t>(item->shortcut->key);
        hash_bytes(h, &key, sizeof key);
        // One bit per modifier: shift is 1, alt is 2 and ctrl is 4, so shift with alt gives 3. The
        // shifts bind tighter than the bars.
        hash_byte(h, std::uint8_t(item->shortcut->shift | item->shortcut->alt << 1 | item->shortcut->ctrl << 2));
      }
      hash_byte(h, item->via_shortcut);
      hash_byte(h, item->enabled);
      // 0 stands for no check mark, 1 for unticked and 2 for ticked.
      hash_byte(h, item->check_mark ? (*item->check_mark ? 2 : 1) : 0);
    } else if (std::holds_alternative<Separator>(e.value)) {
      hash_byte(h, 2);
    } else if (const auto* s = std::get_if<Submenu>(&e.value)) {
      hash_byte(h, 3);
      hash_text(h, s->title);
      hash_entries(h, s->entries);
    }
  }
  hash_byte(h, 0xA1);
}

}  // namespace

// The entries keep the order of the presets, not that of the table. A preset without a row is left
// out.
std::vector<MenuEntry> shape_menu_items(std::span<const lumivo_edit::ShapePreset> presets) {
  std::vector<MenuEntry> out;
  const auto& table = lumivo_edit::shape_menu_table();
  for (const auto& p : presets) {
    for (const auto& row : table) {
      if (row.preset != p.preset) continue;
      out.push_back(entry(row.id, std::string(translate(row.label))));
      // The first matching row wins, so a preset gets one entry even if the table lists it twice.
      break;
    }
  }
  return out;
}

std::vector<MenuEntry> translate_menu_items(std::span<const lumivo_edit::ShapeCategory> categories) {
  std::vector<MenuEntry> out;
  // A category whose presets all lack a row still gets its submenu, with nothing in it.
  for (const auto& c : categories) out.push_back({Submenu{std::string(translate(c.title)), shape_menu_items(c.entries)}});
  return out;
}

// The FNV-1a start value. Equal models give equal hashes; different ones could in principle
// collide, in which case the change would go unnoticed.
std::uint64_t menu_model_hash(const talvo_menue::MenuModel& m) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  hash_text(h, m.app_name);
  for (const auto& menu : m.menus) {
    hash_text(h, menu.title);
    hash_entries(h, menu.entries);
  }
  hash_entries(h, m.app_menu);
  hash_byte(h, m.german);
  hash_byte(h, m.standard_items);
  return h;
}

// Turns the pair around: the cloud function gives the English text first, this one the enabled
// state first and then the translated text. menu_model uses the state for "file.share" and
// title_row_menu the text for its tooltip. The cast is there because the cloud function takes a
// non-const App while menu_model is const.
std::pair<bool, std::string> App::share_hint() const {
  const auto lang = talvo_konto_ui::language_from_byte(current_language_byte());
  const auto [english, enabled] = lumivo_cloud::share_hint(const_cast<App&>(*this));
  return {enabled, std::string(talvo_konto_ui::shared_tr(lang, english))};
}

talvo_menue::MenuModel App::menu_model() const {
  const bool german = german_interface();
  // While a text is being edited the object commands stay enabled even if the selection is empty.
  const bool selection_or_text = !selection.empty() || text_edit.has_value();
  const auto& p = prefs;
  // These labels come from the shared menu texts, which are keyed by English words, and not from
  // the German-keyed table that de uses.
  auto edit = [&](std::string_view id, std::string_view english, Sc sc, bool enabled = true) {
    return entry(id, std::string(talvo_menue::menu_tr(english, german)), sc, enabled);
  };
  const auto lang = talvo_konto_ui::language_from_byte(current_language_byte());

  std::vector<MenuEntry> recent;
  // Numbered from 0, so each entry's id is the static text of its number.
  const auto items = lumivo_canvas::recent_file_menu_items(p.recent, 10, 0);
  // The limit of 10 asked for above matches the ten ids in kRecentIds. Raising it without adding
  // ids would read past the end of the array.
  for (std::size_t i = 0; i < items.size(); ++i) recent.push_back(entry(kRecentIds[i], items[i].label));
  // A disabled "Keine" keeps the submenu from being empty when there are no recent files.
  if (recent.empty()) recent.push_back(de("file.none", "Keine", std::nullopt, false));

  // Under an embedding host, the host creates, opens and closes documents.
  const bool embedded = (host_mode & 1) != 0;

  talvo_menue::MenuModel m;
  m.app_name = "Lumivo";
  m.german = german;
  m.standard_items = true;

  // With an embedding host, new, open and close are greyed out rather than removed, so the menu
  // keeps its shape. The recent list is moved into its submenu here and must not be used
  // afterwards.
  m.menus.push_back({std::string(translate("Ablage")),
                     {de("file.new", "Neu …", Sc{Key::N}, !embedded),
                      de("file.open", "Öffnen …", Sc{Key::O}, !embedded),
                      de("file.talvoopen", "Aus Talvo öffnen …"),
                      sub("Zuletzt geöffnet", std::move(recent)),
                      sep(),
                      de("file.close", "Schließen", Sc{Key::W}, !embedded),
                      de("file.save", "Sichern", Sc{Key::S}),
                      de("file.saveas", "Sichern unter …", Sc{Key::S, true}),
                      de("file.talvosave", "In Talvo sichern"),
                      entry("file.share", std::string(talvo_konto_ui::shared_tr(lang, "Share…")), std::nullopt,
                            share_hint().first),
                      de("file.autosave", "Automatisch speichern", std::nullopt, true, p.autosave),
                      de("file.print", "Drucken …", Sc{Key::P}),
                      sub("Exportieren", {de("file.pdf", "PDF …"), de("file.pdfnotes", "PDF mit Notizen …"),
                                          de("file.images", "Bilder (PNG, JPEG) …"),
                                          de("file.pptx", "PowerPoint …")})}});

  // Undo and redo follow their stacks and delete needs a selection or an open text. Cut, copy and
  // paste are always enabled, so their commands have to cope with having nothing to work on.
  m.menus.push_back({std::string(translate("Bearbeiten")),
                     {edit("edit.undo", "Undo", Sc{Key::Z}, !doc.undo_stack.empty()),
                      edit("edit.redo", "Redo", Sc{Key::Z, true}, !doc.redo_stack.empty()),
                      sep(),
                      edit("edit.cut", "Cut", Sc{Key::X}),
                      edit("edit.copy", "Copy", Sc{Key::C}),
                      edit("edit.paste", "Paste", Sc{Key::V}),
                      de("edit.duplicate", "Duplizieren", Sc{Key::D}),
                      de("edit.delete", "Löschen", std::nullopt, selection_or_text),
                      edit("edit.select_all", "Select All", Sc{Key::A}),
                      sep(),
                      de("edit.find", "Suchen …", Sc{Key::F}),
                      de("edit.replace", "Ersetzen …", Sc{Key::H, true}),
                      sep(),
                      de("edit.painter", "Format übertragen", Sc{Key::C, true}, true, painter.has_value())}});

  // The number must match the digit in the id, because the tick compares it with pen. As the
  // numbers differ, at most one pen is ticked.
  auto pen_entry = [&](std::string_view id, std::string_view label, std::uint64_t n) {
    return de(id, label, std::nullopt, true, pen == n);
  };
  // The part after the bar tells apart uses of the same German word, as in "Ring|Diagramm". It is
  // part of the key, so it has to be spelled exactly as in the table; translate cuts it off for
  // German.
  m.menus.push_back(
      {std::string(translate("Einfügen|Reiter")),
       {de("insert.slide", "Neue Folie", Sc{Key::N, true}),
        de("slide.duplicate", "Folie duplizieren"),
        de("slide.section", "Abschnitt hinzufügen"),
        sep(),
        de("insert.text", "Textfeld"),
        sub("Form", translate_menu_items(lumivo_edit::shape_categories())),
        de("insert.table", "Tabelle …"),
        sub("Diagramm", {de("chart.column", "Säulen"), de("chart.bar", "Balken"), de("chart.line", "Linie"),
                         de("chart.area", "Fläche"), de("chart.pie", "Kreis"), de("chart.doughnut", "Ring|Diagramm")}),
        de("insert.picture", "Bild …"),
        sep(),
        de("insert.number", "Foliennummer"),
        de("insert.date", "Datum und Uhrzeit"),
        de("insert.headerfooter", "Kopf- und Fußzeile …"),
        de("insert.symbol", "Symbol …"),
        sep(),
        de("review.access", "Barrierefreiheit überprüfen …"),
        sub("Zeichnen", {pen_entry("draw.0", "Stift", 0), pen_entry("draw.1", "Rot", 1),
                         pen_entry("draw.2", "Blau", 2), pen_entry("draw.3", "Textmarker", 3)}),
        de("insert.comment", "Kommentar", Sc{Key::M, false, true}),
        de("insert.link", "Link …", Sc{Key::K})}});

  // These entries show no state: they are enabled throughout and carry no check marks, whatever is
  // selected.
  m.menus.push_back({std::string(translate("Format")),
                     {de("fmt.bold", "Fett", Sc{Key::B}),
                      de("fmt.italic", "Kursiv", Sc{Key::I}),
                      de("fmt.underline", "Unterstrichen", Sc{Key::U}),
                      de("fmt.strike", "Durchgestrichen", Sc{Key::X, true}),
                      sep(),
                      de("fmt.case", "Groß-/Kleinschreibung"),
                      de("fmt.clear", "Alle Formatierungen löschen", Sc{Key::Space}),
                      de("fmt.indentmore", "Listenebene erhöhen"),
                      de("fmt.indentless", "Listenebene verringern"),
                      sep(),
                      de("fmt.bigger", "Größer", Sc{Key::Period, true}),
                      de("fmt.smaller", "Kleiner", Sc{Key::Comma, true}),
                      sep(),
                      sub("Ausrichtung", {de("fmt.left", "Links", Sc{Key::L}), de("fmt.center", "Zentriert", Sc{Key::E}),
                                          de("fmt.right", "Rechts", Sc{Key::R}),
                                          de("fmt.justify", "Blocksatz", Sc{Key::J})}),
                      sep(),
                      de("fmt.design", "Design …")}});

  // Grouping needs at least two selected objects. Ungrouping is offered for any selection, without
  // looking here whether it holds a group.
  const bool two_selected = selection.size() >= 2;
  m.menus.push_back({std::string(translate("Anordnen")),
                     {de("arr.front", "In den Vordergrund", Sc{Key::CloseBracket, true}, selection_or_text),
                      de("arr.forward", "Nach vorne", Sc{Key::CloseBracket}, selection_or_text),
                      de("arr.backward", "Nach hinten", Sc{Key::OpenBracket}, selection_or_text),
                      de("arr.back", "In den Hintergrund", Sc{Key::OpenBracket, true}, selection_or_text),
                      sep(),
                      de("arr.group", "Gruppieren", Sc{Key::G, false, true}, two_selected),
                      de("arr.ungroup", "Gruppierung aufheben", Sc{Key::G, true, true}, selection_or_text)}});

  // The inspector preference is one value, so at most one of the three inspector entries at the
  // end of this menu is ticked.
  const auto tab = p.inspector;
  using lumivo_edit::Appearance;
  using lumivo_edit::InspectorTab;
  // Navigator, slide only and sorter exclude each other. With the sorter open just "Leuchttisch"
  // is ticked, whatever p.navigator says; with it closed, p.navigator decides between the other
  // two.
  m.menus.push_back(
      {std::string(translate("Darstellung")),
       {de("view.navigator", "Navigator", std::nullopt, true, p.navigator && !sorter_view),
        de("view.slide", "Nur Folie", std::nullopt, true, !p.navigator && !sorter_view),
        de("view.ribbon", "Menüband", std::nullopt, true, p.ribbon),
        de("view.grid", "Gitternetzlinien", std::nullopt, true, p.grid),
        de("view.snap", "An Raster ausrichten", std::nullopt, true, p.snap_grid),
        de("view.guides", "Führungslinien beim Bewegen", std::nullopt, true, p.guides),
        de("view.sorter", "Leuchttisch", std::nullopt, true, sorter_view),
        de("view.reading", "Leseansicht"),
        de("view.outline", "Gliederung", Sc{Key::Num2, false, true}, true, p.outline),
        de("view.pane", "Auswahlbereich", std::nullopt, true, selection_pane_open),
        sep(),
        de("view.notes", "Moderatornotizen", std::nullopt, true, p.notes),
        sep(),
        sub("Erscheinungsbild",
            {de("look.system", "Wie das System", std::nullopt, true, p.appearance == Appearance::System),
             de("look.light", "Hell", std::nullopt, true, p.appearance == Appearance::Light),
             de("look.dark", "Dunkel", std::nullopt, true, p.appearance == Appearance::Dark)}),
        sep(),
        de("view.zoomin", "Vergrößern", Sc{Key::Plus}),
        de("view.zoomout", "Verkleinern", Sc{Key::Minus}),
        de("view.fit", "Einpassen", Sc{Key::Num0}),
        de("view.actual", "Originalgröße"),
        sep(),
        de("view.format", "Format", std::nullopt, true, tab == InspectorTab::Format),
        de("view.animate", "Animieren", std::nullopt, true, tab == InspectorTab::Animate),
        de("view.document", "Dokument", std::nullopt, true, tab == InspectorTab::Document)}});

  // The check for slides has to come first, so that current_slide isn't asked for one in an empty
  // deck.
  const bool hidden = !doc.deck.slides.empty() && lumivo_edit::current_slide(*this).hidden;
  m.menus.push_back({std::string(translate("Wiedergabe")),
                     {de("play.current", "Präsentation abspielen", Sc{Key::P, false, true}),
                      de("play.start", "Ab erster Folie abspielen", Sc{Key::Enter, true}),
                      de("play.rehearse", "Probelauf mit Zeiten"),
                      sep(),
                      de("play.presenter", "Moderatoransicht in eigenem Fenster", std::nullopt, true, p.presenter_view),
                      de("play.setup", "Bildschirmpräsentation einrichten …"),
                      de("slide.hide", "Folie überspringen", std::nullopt, true, hidden)}});

  // Without an account the entry asks the user to sign in.
  const bool assistant = !is_signed_in() || (cloud.ai && cloud.ai->availability != talvo_konto_ui::AiPanel::kNotAvailable);
  // The assistant entry is enabled when signed out, and when signed in only if cloud.ai exists and
  // isn't marked as not available. The title is a name and skips the table.
  m.menus.push_back({"Talvo",
                     {de("ki.ask", "Talvo AI fragen", Sc{Key::J, false, true}, assistant),
                      de("app.account", "Konto …")}});

  // This goes into app_menu and not into menus, so title_row_menu, which walks only menus, doesn't
  // draw it.
  m.app_menu.push_back(de("help.search", "Was möchten Sie tun? …", Sc{Key::P, true}));
  return m;
}

}  // namespace lumivo_app
