// The command palette (see palette.hpp).

#include "lumivo/edit/palette.hpp"

#include <algorithm>

#include "shared/platform/unicode.hpp"

namespace lumivo_edit {
namespace {

// These three wrappers keep each table row below to one line; plain carries no argument beside the
// code, choice adds one byte and preset adds a name.
Command plain(std::uint8_t c) { return Command::plain(c); }
Command choice(std::uint8_t c, std::uint8_t v) { return Command::choice(c, v); }
// Ties every shape row to kInsertShape. The rows pass string literals, which live as long as the
// program, so the view stays valid wherever the command travels.
Command preset(std::string_view p) { return Command::preset(code::kInsertShape, p); }

}  // namespace

// Builds a new vector on every call. Labels and keywords are views of string literals, so a copied
// entry stays usable after the vector is gone.
std::vector<PaletteEntry> palette_entries() {
  using namespace code;
  // Keywords must be written in lower case, because the search folds the labels and the query but
  // takes the keywords as they are. A part after '|' in a label, as in "Einfügen|Zwischenablage",
  // belongs to the key given to the translation and is cut off before the German text is matched.
  // Rows may share a command: "Designs" and "Foliengröße" both carry kShowInspectorTab with 2, so
  // a command does not identify a row.
  return {
      {"Neue Präsentation", "neu new presentation leere", plain(kNew)},
      {"Öffnen", "open datei file laden", plain(kOpen)},
      {"Aus Talvo öffnen", "talvo cloud open öffnen", plain(kOpenFromTalvo)},
      {"Sichern", "save sichern speichern kaydet zapisz", plain(kSave)},
      {"Sichern unter", "save as sichern speichern unter kopie", plain(kSaveAs)},
      {"In Talvo sichern", "talvo cloud save sichern speichern", plain(kSaveToTalvo)},
      {kShareLabel, "teilen freigeben freigabe share sharing zugriff paylaş udostępnij", plain(kShare)},
      {"Automatisch speichern", "autosave automatisch speichern", plain(kToggleAutosave)},
      {"Als PDF exportieren", "pdf export drucken print", plain(kExportPdf)},
      {"Als PDF mit Notizen exportieren", "pdf notes notizen export", plain(kExportPdfNotes)},
      {"Als PowerPoint exportieren", "pptx powerpoint export", plain(kExportPptx)},
      {"Drucken", "print handzettel notizenseiten drucker", plain(kPrint)},
      {"Als Bilder exportieren", "export png jpeg jpg bild folie als bild speichern", plain(kExportImages)},
      {"Rückgängig", "undo zurück", plain(kUndo)},
      {"Wiederholen", "redo wiederholen", plain(kRedo)},
      {"Ausschneiden", "cut ausschneiden", plain(kCut)},
      {"Kopieren", "copy kopieren", plain(kCopy)},
      {"Einfügen|Zwischenablage", "paste einfügen", plain(kPaste)},
      {"Duplizieren", "duplicate kopie", plain(kDuplicate)},
      {"Löschen", "delete entfernen", plain(kDelete)},
      {"Alles markieren", "select all auswählen", plain(kSelectAll)},
      {"Format übertragen", "format painter pinsel", choice(kFormatPainter, 0)},
      {"Formatierung löschen", "clear formatting zurücksetzen", plain(kClearFormatting)},
      {"Zeichenabstand", "character spacing laufweite sperren", choice(kShowInspectorTab, 0)},
      {"Groß-/Kleinschreibung", "change case großbuchstaben kleinbuchstaben", plain(kChangeCase)},
      {"Suchen", "find search finden", choice(kFind, 0)},
      {"Ersetzen", "replace ersetzen", choice(kFind, 1)},
      {"Neue Folie", "new slide seite", Command::optional_index(kNewSlide, std::nullopt)},
      {"Folie duplizieren", "duplicate slide kopie", plain(kDuplicateSlide)},
      {"Folie löschen", "delete slide entfernen", plain(kDeleteSlide)},
      {"Folie ausblenden", "hide slide überspringen", plain(kHideSlide)},
      {"Folie zurücksetzen", "reset slide layout", plain(kResetSlide)},
      {"Abschnitt hinzufügen", "add section gliedern", plain(kAddSection)},
      {"Textfeld", "text box textbox", plain(kInsertTextBox)},
      {"Zeichnen", "draw freihand stift pen ink scribble skizze", Command::optional_index(kPen, 0)},
      {"Textmarker", "highlighter marker zeichnen", Command::optional_index(kPen, 3)},
      {"Rechteck", "rectangle form shape", preset("rect")},
      {"Abgerundetes Rechteck", "rounded rectangle form shape", preset("roundRect")},
      {"Ellipse", "ellipse oval kreis circle", preset("ellipse")},
      {"Pfeil", "arrow linie", preset("straightConnector1")},
      {"Linie", "line strich", preset("line")},
      {"Stern", "star form", preset("star5")},
      {"Legende|Form", "callout sprechblase legende", preset("wedgeRoundRectCallout")},
      {"Tabelle einfügen", "table tabelle", plain(kInsertTableDialog)},
      {"Zellen verbinden", "merge cells zellen", plain(kMergeCells)},
      {"Zellen teilen", "split cells zellen", plain(kSplitCells)},
      {"Zeilen verteilen", "distribute rows zeilen", plain(kDistributeRows)},
      {"Spalten verteilen", "distribute columns spalten", plain(kDistributeColumns)},
      {"Säulendiagramm", "chart column diagramm", choice(kInsertChart, 0)},
      {"Balkendiagramm", "chart bar diagramm", choice(kInsertChart, 1)},
      {"Liniendiagramm", "chart line diagramm", choice(kInsertChart, 2)},
      {"Kreisdiagramm", "chart pie torte", choice(kInsertChart, 4)},
      {"Ringdiagramm", "chart doughnut ring", choice(kInsertChart, 5)},
      {"Bilder", "picture image foto bild einfügen", plain(kInsertPicture)},
      {"Link", "link hyperlink verknüpfung", plain(kLinkDialog)},
      {"Kommentar", "comment notiz", plain(kInsertComment)},
      {"Foliennummer", "slide number seitenzahl", plain(kInsertSlideNumber)},
      {"Datum und Uhrzeit", "date time datum", plain(kInsertDate)},
      {"Symbol", "symbol zeichen character", plain(kSymbolDialog)},
      {"Kopf- und Fußzeile", "header footer fußzeile", plain(kHeaderFooter)},
      {"Gitternetzlinien", "grid raster gitter", plain(kToggleGrid)},
      {"An Raster ausrichten", "snap grid raster", plain(kToggleSnap)},
      {"Führungslinien", "guides hilfslinien", plain(kToggleGuides)},
      {"Fett", "bold fett", plain(kBold)},
      {"Kursiv", "italic kursiv", plain(kItalic)},
      {"Unterstrichen", "underline unterstrichen", plain(kUnderline)},
      {"Durchgestrichen", "strikethrough durchgestrichen", plain(kStrike)},
      {"Schrift vergrößern", "font bigger größer", plain(kBigger)},
      {"Schrift verkleinern", "font smaller kleiner", plain(kSmaller)},
      {"Linksbündig", "align left links", choice(kAlign, 0)},
      {"Zentriert", "align center mitte", choice(kAlign, 1)},
      {"Rechtsbündig", "align right rechts", choice(kAlign, 2)},
      {"Blocksatz", "justify blocksatz", choice(kAlign, 3)},
      {"Einzug vergrößern", "indent more einzug", choice(kListLevel, 1)},
      {"Einzug verkleinern", "indent less einzug", choice(kListLevel, 0)},
      {"In den Vordergrund", "bring to front vordergrund", plain(kToFront)},
      {"In den Hintergrund", "send to back hintergrund", plain(kToBack)},
      {"Eine Ebene nach vorne", "bring forward ebene", plain(kForward)},
      {"Eine Ebene nach hinten", "send backward ebene", plain(kBackward)},
      {"Gruppieren", "group gruppe", plain(kGroup)},
      {"Gruppierung aufheben", "ungroup gruppe", plain(kUngroup)},
      {"Designs", "design theme vorlage", choice(kShowInspectorTab, 2)},
      {"Foliengröße", "slide size 16:9 4:3", choice(kShowInspectorTab, 2)},
      {"Hintergrund formatieren", "format background hintergrund", plain(kFormatBackground)},
      {"Form formatieren", "format shape füllung kontur", choice(kShowInspectorTab, 0)},
      {"Übergänge", "transitions übergang", choice(kShowInspectorTab, 1)},
      {"Animationen", "animations animation effekte", choice(kShowInspectorTab, 1)},
      {"Von Beginn an", "start slide show f5 präsentation abspielen", choice(kPlay, 1)},
      {"Ab aktueller Folie", "slide show current präsentation", choice(kPlay, 0)},
      {"Moderatoransicht", "presenter view referentenansicht moderator", plain(kTogglePresenterView)},
      {"Probelauf mit Zeiten", "rehearse timings neue einblendezeiten testen", plain(kRehearse)},
      {"Bildschirmpräsentation einrichten", "set up slide show loop schleife kiosk wiederholen", plain(kShowSetup)},
      {"Normal", "normal view navigator", plain(kViewNavigator)},
      {"Foliensortierung", "slide sorter leuchttisch", plain(kToggleSorter)},
      {"Leseansicht", "reading view lesen", plain(kReadingView)},
      {"Gliederungsansicht", "outline view gliederung", plain(kToggleOutline)},
      {"Auswahlbereich", "selection pane objekte ebenen ausblenden umbenennen", plain(kToggleSelectionPane)},
      {"Notizen", "notes notizen referent", plain(kToggleNotes)},
      {"Vergrößern", "zoom in größer", plain(kZoomIn)},
      {"Verkleinern", "zoom out kleiner", plain(kZoomOut)},
      {"An Fenster anpassen", "fit window zoom", plain(kZoomFit)},
      {"Menüband umschalten", "ribbon menüband symbolleiste", plain(kToggleRibbon)},
      {"Hell", "light weiß white", choice(kAppearance, 1)},
      {"Dunkel", "dark schwarz black", choice(kAppearance, 2)},
      {"Barrierefreiheit überprüfen", "accessibility check alternativtext kontrast", plain(kAccessibility)},
      {"Talvo AI fragen", "ai ki assistent ask", plain(kAskAi)},
      {"Konto", "account anmelden talvo login", plain(kAccount)},
      {"Optionen", "options einstellungen settings", plain(kSettings)},
      {"Über Lumivo", "about version", plain(kAbout)},
  };
}

// Walks the query one UTF-8 sequence at a time, so that a white space character of several bytes
// is recognised as a whole. For example "  neue  folie " gives "neue" and "folie"; an empty or
// blank query gives an empty list.
std::vector<std::string> query_words(std::string_view query) {
  std::vector<std::string> out;
  std::string word;
  for (std::size_t i = 0; i < query.size();) {
    // The loop moves forward by this length, so it has to be at least 1 for the loop to end.
    const std::size_t len = platform::utf8_sequence_length(query, i);
    // substr stops at the end of the text, so a sequence cut off there yields a shorter piece; i
    // may then pass the size, which also ends the loop.
    const std::string_view ch = query.substr(i, len);
    i += len;
    // The decoded form serves the white space test alone; the word collects the original bytes.
    const auto decoded = platform::decode_utf8_lossy(ch);
    if (!decoded.empty() && platform::is_white_space(decoded.front())) {
      // The test drops the empty pieces that leading or repeated white space would produce.
      if (!word.empty()) out.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it must be cleared before the next word
      // is collected.
      word.clear();
    } else {
      word += ch;
    }
  }
  // The last word has no white space after it and is still waiting here.
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// Tests every entry in table order, scores the matches and sorts them. An empty query has no
// words, so every entry matches, and since each label starts with the empty text all score 0 and
// come back in table order.
std::vector<PaletteResult> command_palette_search(std::string_view query, const PaletteTranslate& translate) {
  // The whole query, inner and outer spaces included, is kept for the score, while the words
  // decide the match. With the label "Neue Folie", the query "neue folie " still matches but
  // scores 2, because the label has no space at its end.
  const std::string q = platform::to_lower(query);
  const auto words = query_words(q);
  std::vector<PaletteResult> out;
  for (const PaletteEntry& e : palette_entries()) {
    // translate runs once for each entry on every search, and it receives the full key including
    // any part after '|'.
    const std::string shown = translate(e.label);
    const std::string L = platform::to_lower(shown);
    // Without a '|' find gives npos, and substr then keeps the whole label.
    const std::string G = platform::to_lower(e.label.substr(0, e.label.find('|')));
    // The words hold no white space, so the joining spaces keep a word from matching across the
    // border between two parts.
    const std::string hay = L + " " + G + " " + std::string(e.keywords);
    // Every word must occur somewhere, in any order and also inside longer words: "folie neu"
    // finds "Neue Folie".
    const bool match = std::ranges::all_of(words, [&](const std::string& w) { return hay.find(w) != std::string::npos; });
    if (!match) continue;
    // 0 when the shown label starts with the query, 1 when it holds it further on, 2 when the
    // match came from the words alone. With German labels "folie" gives "Folie duplizieren" 0,
    // "Neue Folie" 1 and "Als Bilder exportieren" 2, the last through its keywords.
    const int score = L.starts_with(q) ? 0 : (L.find(q) != std::string::npos ? 1 : 2);
    // The key goes out whole, with its '|' part, so the receiver can translate it again; the share
    // entry already carries its final text.
    out.push_back({e.label == kShareLabel ? shown : std::string(e.label), e.command, score});
  }
  // With just three scores ties are common, and a sort that is not stable could mix up the table
  // order among them.
  std::stable_sort(out.begin(), out.end(), [](const PaletteResult& a, const PaletteResult& b) { return a.score < b.score; });
  return out;
}

}  // namespace lumivo_edit
