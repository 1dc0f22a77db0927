/*
 * Builds the menus as a tree of plain data, draws them as titles and passes a chosen entry on.
 * menu_bar fills the tree from a MenuState, so grayed entries and check marks are as current as
 * that snapshot. menu_titles draws the tree, gets back just the id of the chosen entry, looks it
 * up in the same model and queues it with its shortcut. No command runs here: the id text is what
 * ties an entry to its action, so renaming an id also means changing whatever handles it.
 */
#include "vantrel/app/menu.hpp"

#include <array>
#include <functional>
#include <string>

#include "shared/platform/unicode.hpp"
#include "shared/talvo-menue/menu_labels.hpp"
#include "shared/talvo-menue/menu_view.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/ui/dropdown_lists.hpp"
#include "vantrel/ui/maker.hpp"

namespace vantrel_app {

namespace {

using talvo_menue::Menu;
using talvo_menue::MenuEntry;
using talvo_menue::MenuItem;
using talvo_menue::Separator;
using talvo_menue::Shortcut;
using talvo_menue::Submenu;
using K = gui::Key;

// The ids are literals, so views of them stay valid after the model is gone. The array's length
// also caps the list: with twelve recent paths, the first ten get an entry.
constexpr std::array<std::string_view, 10> kRecentIds = {
    "file.recent.0", "file.recent.1", "file.recent.2", "file.recent.3", "file.recent.4",
    "file.recent.5", "file.recent.6", "file.recent.7", "file.recent.8", "file.recent.9"};

// Shorthand that keeps the menu tables below readable. Only menu_label depends on the german flag;
// program_label goes through tr(), which is given no language here. The flag therefore has to
// agree with the interface language, or one menu shows words of two languages.
struct Builder {
  bool german;
  std::string menu_label(std::string_view english) const {
    return std::string(talvo_menue::menu_tr(english, german));
  }
  static std::string program_label(std::string_view english) { return std::string(tr(english)); }

  // Every item entry built here passes through this function. An empty check leaves the entry
  // without a check state, while toggles pass true or false.
  static MenuEntry entry(std::string_view id, std::string label, std::optional<Shortcut> shortcut = std::nullopt,
                         bool enabled = true, std::optional<bool> check = std::nullopt) {
    MenuItem i;
    i.id = id;
    i.label = std::move(label);
    i.shortcut = shortcut;
    // Derived once from the argument; a shortcut assigned to the finished item later does not
    // change it.
    i.via_shortcut = shortcut.has_value();
    i.enabled = enabled;
    i.check_mark = check;
    return {std::move(i)};
  }
  // For words the shared menu library translates; p below is the counterpart for words from the
  // program's own texts. A label has to go through the one whose table holds it.
  MenuEntry m(std::string_view id, std::string_view label, std::optional<Shortcut> s = std::nullopt) const {
    return entry(id, menu_label(label), s);
  }
  static MenuEntry p(std::string_view id, std::string_view label, std::optional<Shortcut> s = std::nullopt) {
    return entry(id, program_label(label), s);
  }
  static MenuEntry sep() { return {Separator{}}; }
  static MenuEntry sub(std::string title, std::vector<MenuEntry> entries) {
    return {Submenu{std::move(title), std::move(entries)}};
  }
};

// The command modifier is implied and has no field; the last field is the separate third modifier
// and stays false. So ctrl(K::F, false, true) is shown as Ctrl+Alt+F.
Shortcut ctrl(K key, bool shift = false, bool alt = false) { return Shortcut{key, shift, alt, false}; }

}  // namespace

talvo_menue::MenuModel menu_bar(const MenuState& s) {
  const Builder b{s.german};
  talvo_menue::MenuModel model;
  model.app_name = "Vantrel";
  model.german = s.german;
  model.standard_items = true;

  // An id carries just the position: file.recent.2 stands for the third path in the snapshot's
  // list, so the handler must read a list in the same order. Labels show the file name without its
  // folder, so files of the same name in two folders look alike.
  std::vector<MenuEntry> recent;
  for (std::size_t i = 0; i < s.recent.size() && i < kRecentIds.size(); ++i)
    recent.push_back(Builder::entry(kRecentIds[i], platform::valid_utf8(s.recent[i].filename().string())));
  // A disabled line keeps the submenu from being empty.
  if (recent.empty())
    recent.push_back(Builder::entry("file.recent.none", Builder::program_label("No Recent Documents"), std::nullopt, false));

  // The shortcuts in these tables are not what handle_messages matches key presses against; it
  // uses shortcut_table(). A changed key has to be changed in both places, or the menu shows the
  // wrong one.
  model.menus.push_back(Menu{b.menu_label("File"),
                             {b.m("file.new", "New", ctrl(K::N)), b.p("file.gallery", "New from Template…", ctrl(K::P, true)),
                              b.m("file.open", "Open…", ctrl(K::O)), b.sub(b.program_label("Open Recent"), recent), b.sep(),
                              b.m("file.close", "Close", ctrl(K::W)), b.m("file.save", "Save", ctrl(K::S)),
                              b.m("file.save_as", "Save As…", ctrl(K::S, true)), b.m("file.pdf", "Export as PDF…"), b.sep(),
                              b.p("talvo.save", "Save to Talvo"), b.p("talvo.open", "Open from Talvo…"),
                              b.p("talvo.share", "Share…"), b.p("talvo.ai", "Ask Talvo AI"), b.sep(),
                              b.p("file.properties", "Properties…"), b.m("file.print", "Print…", ctrl(K::P))}});

  // The shared library supplies the standard entries, and the loop adjusts two of them by id.
  // Separators and submenus are passed over by get_if.
  std::vector<MenuEntry> edit = talvo_menue::edit_menu_items(s.german);
  // Undo and Redo that would do nothing are shown so.
  for (MenuEntry& e : edit)
    if (auto* i = std::get_if<MenuItem>(&e.value)) {
      if (i->id == "edit.undo") i->enabled = s.can_undo;
      if (i->id == "edit.redo") i->enabled = s.can_redo;
    }
  // Grayed while nothing is selected.
  edit.push_back(Builder::entry("edit.delete", b.menu_label("Delete"), std::nullopt, s.has_selection));
  edit.push_back(b.sep());
  edit.push_back(b.m("edit.find", "Find…", ctrl(K::F)));
  edit.push_back(b.m("edit.replace", "Find and Replace…", ctrl(K::F, false, true)));
  edit.push_back(b.p("find.next", "Find Next", ctrl(K::G)));
  edit.push_back(b.p("find.previous", "Find Previous"));
  model.menus.push_back(Menu{b.menu_label("Edit"), std::move(edit)});

  // The entry whose value equals the current appearance gets the check mark; a value that matches
  // none leaves them all unchecked.
  std::vector<MenuEntry> looks;
  for (const auto& l : vantrel_ui::kLookChoices)
    looks.push_back(
        Builder::entry(l.command, Builder::program_label(l.label), std::nullopt, true, s.appearance == l.value));
  MenuEntry fullscreen = b.m("view.fullscreen", "Enter Full Screen");
  // Set after the entry is built, so via_shortcut stays false. The last field is the third
  // modifier, for which menu_shortcut_label returns an empty text, so no shortcut is shown beside
  // this entry.
  std::get<MenuItem>(fullscreen.value).shortcut = Shortcut{K::F, false, false, true};
  model.menus.push_back(Menu{b.menu_label("View"),
                             {Builder::entry("view.ruler", Builder::program_label("Ruler"), std::nullopt, true, s.ruler),
                              Builder::entry("view.nav", Builder::program_label("Navigation Pane"), std::nullopt, true, s.nav),
                              b.p("view.marks", "Show Formatting Marks", ctrl(K::Num8)),
                              b.sub(b.program_label("Appearance"), std::move(looks)), b.sep(),
                              b.m("view.zoom_in", "Zoom In", ctrl(K::Plus)), b.m("view.zoom_out", "Zoom Out", ctrl(K::Minus)),
                              b.m("view.zoom_100", "Actual Size", ctrl(K::Num0)), b.p("view.page_width", "Page Width"),
                              b.p("view.one_page", "One Page"), b.sep(), std::move(fullscreen)}});

  // The two watermark words go straight to entry() without translation, so they read the same in
  // every interface language, as their ids do.
  model.menus.push_back(Menu{
      b.menu_label("Insert"),
      {b.m("insert.page_break", "Page Break", ctrl(K::Enter)), b.p("insert.line_break", "Line Break"), b.sep(),
       b.p("insert.table", "Table…"), b.m("insert.picture", "Picture…"), b.m("insert.link", "Link…", ctrl(K::K)), b.sep(),
       b.p("insert.date", "Date"), b.p("story.header", "Header"), b.p("story.footer", "Footer"),
       b.p("toc.insert", "Table of Contents"),
       b.sub(b.program_label("Watermark"),
             {Builder::entry("design.watermark.ENTWURF", "ENTWURF"), Builder::entry("design.watermark.VERTRAULICH", "VERTRAULICH"),
              b.p("design.watermark_picture", "Picture Watermark…"), b.p("design.watermark_dialog", "Custom Watermark…"),
              b.p("design.watermark.none", "Remove Watermark")}),
       b.sub(b.program_label("Page Numbers"),
             {b.p("page.numbers.none", "None"), b.p("page.numbers.center", "Bottom Center"),
              b.p("page.numbers.right", "Bottom Right")})}});

  // Style ids count from zero with Normal first, so Heading 1 is style.3 although its shortcut is
  // Ctrl+Alt+1. Inserting a style in the middle would shift the ids after it.
  model.menus.push_back(Menu{
      b.menu_label("Format"),
      {b.sub(b.program_label("Font"),
             {b.m("fmt.bold", "Bold", ctrl(K::B)), b.m("fmt.italic", "Italic", ctrl(K::I)),
              b.m("fmt.underline", "Underline", ctrl(K::U)), b.p("fmt.strike", "Strikethrough"),
              b.p("fmt.super", "Superscript"), b.p("fmt.sub", "Subscript"), b.p("fmt.caps", "All Caps", ctrl(K::A, true)),
              b.p("fmt.small_caps", "Small Caps", ctrl(K::K, true)), b.sep(),
              b.p("fmt.grow", "Increase Font Size", ctrl(K::Period, true)),
              b.p("fmt.shrink", "Decrease Font Size", ctrl(K::Comma, true))}),
       b.m("fmt.font_dialog", "Font…", ctrl(K::D)), b.m("fmt.paragraph", "Paragraph…"),
       b.sub(b.program_label("Change Case"),
             {b.p("case.sentence", "Sentence case."), b.p("case.lower", "lowercase"), b.p("case.upper", "UPPERCASE"),
              b.p("case.title", "Capitalize Each Word"), b.p("case.toggle", "tOGGLE cASE")}),
       b.sub(b.program_label("Style"),
             {b.p("style.0", "Normal", ctrl(K::N, true)), b.p("style.1", "Title"), b.p("style.2", "Subtitle"),
              b.p("style.3", "Heading 1", ctrl(K::Num1, false, true)), b.p("style.4", "Heading 2", ctrl(K::Num2, false, true)),
              b.p("style.5", "Heading 3", ctrl(K::Num3, false, true)), b.p("style.6", "Quote"), b.p("style.7", "Code")}),
       b.sub(b.program_label("Alignment"),
             {b.p("para.left", "Align Left", ctrl(K::L)), b.p("para.center", "Center", ctrl(K::E)),
              b.p("para.right", "Align Right", ctrl(K::R)), b.p("para.justify", "Justify", ctrl(K::J))}),
       b.p("para.bullets", "Bullets"), b.p("para.numbers", "Numbering"), b.p("para.indent", "Increase Indent"),
       b.p("para.outdent", "Decrease Indent"), b.sep(), b.p("fmt.clear", "Clear Formatting")}});

  // For entries that need the caret inside a table; they are grayed elsewhere. Insert Table… is
  // built with p instead and stays enabled.
  auto table_entry = [&](std::string_view id, std::string_view label) {
    return Builder::entry(id, Builder::program_label(label), std::nullopt, s.in_table);
  };
  model.menus.push_back(Menu{b.menu_label("Table"),
                             {b.p("insert.table", "Insert Table…"), b.sep(),
                              table_entry("table.row_above", "Insert Rows Above"),
                              table_entry("table.row_below", "Insert Rows Below"),
                              table_entry("table.col_left", "Insert Columns to the Left"),
                              table_entry("table.col_right", "Insert Columns to the Right"), b.sep(),
                              table_entry("table.delete_row", "Delete Row"), table_entry("table.delete_col", "Delete Column"),
                              table_entry("table.delete", "Delete Table")}});

  model.menus.push_back(Menu{
      b.menu_label("Tools"),
      {b.p("tools.spelling", "Spelling and Grammar…"), b.p("tools.word_count", "Word Count…", ctrl(K::G, true)), b.sep(),
       Builder::entry("tools.smart_quotes", Builder::program_label("Smart Quotes"), std::nullopt, true, s.smart_quotes),
       Builder::entry("tools.autoformat", Builder::program_label("Automatic Lists"), std::nullopt, true, s.autoformat)}});

  // Help entries are kept apart from model.menus; menu_titles wraps them in a menu of their own.
  model.app_menu.push_back(b.p("help.shortcuts", "Keyboard Shortcuts"));
  // The same words as the About window's link, translated as one text: the
  // languages put the name and the address in different orders.
  model.app_menu.push_back(Builder::entry("help.web", Builder::program_label(vantrel_ui::web_link_key())));
  return model;
}

std::string menu_shortcut_label(const Shortcut& s) {
  // The third modifier has no key of its own here (the command modifier is
  // Ctrl already): such an entry shows no shortcut rather than a wrong one.
  if (s.ctrl) return {};
  const bool german = ui_is_german();
  // The prefix is added unconditionally, since a shortcut here implies the command modifier. Alt
  // comes before Shift, whatever the order of the fields.
  std::string out = german ? "Strg+" : "Ctrl+";
  if (s.alt) out += "Alt+";
  if (s.shift) out += german ? "Umschalt+" : "Shift+";
  out += key_label(s.key);
  return out;
}

void menu_titles(gui::Frame& frame, const talvo_menue::MenuModel& model) {
  talvo_menue::MenuViewStyle style;
  style.shortcut_label = menu_shortcut_label;
  style.shortcut_column = true;
  std::optional<std::string_view> id = talvo_menue::show_menus(frame, model.menus, style);
  // The help entries have no menu of their own on this platform.
  const talvo_menue::Menu help{std::string(talvo_menue::menu_tr("Help", model.german)), model.app_menu};
  // show_menus takes a span, so the single menu is passed as a span of one. It runs after the main
  // menus, and a choice made here replaces one from the first call.
  if (auto h = talvo_menue::show_menus(frame, std::span(&help, 1), style)) id = h;
  if (!id) return;
  // Every entry sits in the model as a static id; find it to hand it over
  // with its shortcut, as a menu of the system would.
  std::function<const MenuItem*(const std::vector<MenuEntry>&)> find = [&](const std::vector<MenuEntry>& entries)
      -> const MenuItem* {
    // Searches depth first: for style.3 it passes the top entries of Format and finds the item
    // inside the Style submenu. The lambda calls itself, which is why it is held in a named
    // std::function.
    for (const auto& e : entries) {
      if (const auto* i = std::get_if<MenuItem>(&e.value); i && i->id == *id) return i;
      if (const auto* sub = std::get_if<Submenu>(&e.value))
        if (const MenuItem* i = find(sub->entries)) return i;
    }
    return nullptr;
  };
  // The first match wins. insert.table stands in both Insert and Table, which makes no difference
  // because both entries carry the same id and no shortcut.
  const MenuItem* item = find(model.app_menu);
  for (const auto& m : model.menus)
    if (!item) item = find(m.entries);
  if (!item) return;
  // The id is copied into a string of its own, so the queued item does not depend on the model.
  talvo_menue::push_chosen_item({std::string(item->id), item->shortcut, item->via_shortcut});
  // The choice is made while the interface is being drawn, after handle_messages has run its
  // commands. Without another frame it could wait in the queue until the next input.
  frame.context().request_repaint();
}

}  // namespace vantrel_app
