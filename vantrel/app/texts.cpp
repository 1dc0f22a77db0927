#include "vantrel/app/texts.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

namespace vantrel_app {

namespace {

std::atomic<std::uint8_t> g_language{1};

using Row = std::pair<std::string_view, std::string_view>;

// Keyed by the English text exactly as the program passes it to tr.
constexpr Row kPolish[] = {
    // Command names
    {"New Document", "Nowy dokument"},
    {"New from Template…", "Nowy z szablonu…"},
    {"Open…", "Otwórz…"},
    {"Save", "Zapisz"},
    {"Save As…", "Zapisz jako…"},
    {"Export as PDF…", "Eksportuj jako PDF…"},
    {"Print…", "Drukuj…"},
    {"Properties…", "Właściwości…"},
    {"Close", "Zamknij"},
    {"Save to Talvo", "Zapisz w Talvo"},
    {"Open from Talvo…", "Otwórz z Talvo…"},
    {"Share…", "Udostępnij…"},
    {"Talvo Account", "Konto Talvo"},
    {"Ask Talvo AI", "Zapytaj Talvo AI"},
    {"Undo", "Cofnij"},
    {"Redo", "Ponów"},
    {"Cut", "Wytnij"},
    {"Copy", "Kopiuj"},
    {"Paste", "Wklej"},
    {"Select All", "Zaznacz wszystko"},
    {"Find", "Znajdź"},
    {"Find and Replace", "Znajdź i zamień"},
    {"Find Next", "Znajdź następny"},
    {"Find Previous", "Znajdź poprzedni"},
    {"Font…", "Czcionka…"},
    {"Bold", "Pogrubienie"},
    {"Italic", "Kursywa"},
    {"Underline", "Podkreślenie"},
    {"Strikethrough", "Przekreślenie"},
    {"Subscript", "Indeks dolny"},
    {"Superscript", "Indeks górny"},
    {"All Caps", "Wersaliki"},
    {"Small Caps", "Kapitaliki"},
    {"Increase Font Size", "Zwiększ rozmiar czcionki"},
    {"Decrease Font Size", "Zmniejsz rozmiar czcionki"},
    {"Clear Formatting", "Wyczyść formatowanie"},
    {"Format Painter", "Malarz formatów"},
    {"Copy Formatting", "Kopiuj formatowanie"},
    {"Paste Formatting", "Wklej formatowanie"},
    {"Change Case", "Zmień wielkość liter"},
    {"Sentence case.", "Jak w zdaniu."},
    {"lowercase", "małe litery"},
    {"UPPERCASE", "WIELKIE LITERY"},
    {"Capitalize Each Word", "Każde Słowo Wielką Literą"},
    {"tOGGLE cASE", "zAMIANA wIELKOŚCI"},
    {"Paragraph…", "Akapit…"},
    {"Align Left", "Wyrównaj do lewej"},
    {"Center", "Wyśrodkuj"},
    {"Align Right", "Wyrównaj do prawej"},
    {"Justify", "Wyjustuj"},
    {"Bullets", "Punktory"},
    {"Numbering", "Numerowanie"},
    {"Increase Indent", "Zwiększ wcięcie"},
    {"Decrease Indent", "Zmniejsz wcięcie"},
    {"Line Spacing 1.0", "Interlinia 1,0"},
    {"Line Spacing 1.5", "Interlinia 1,5"},
    {"Line Spacing 2.0", "Interlinia 2,0"},
    {"Page Break Before", "Podział strony przed"},
    {"Normal", "Normalny"},
    {"Title", "Tytuł"},
    {"Subtitle", "Podtytuł"},
    {"Heading 1", "Nagłówek 1"},
    {"Heading 2", "Nagłówek 2"},
    {"Heading 3", "Nagłówek 3"},
    {"Quote", "Cytat"},
    {"Code", "Kod"},
    {"Page Break", "Podział strony"},
    {"Line Break", "Podział wiersza"},
    {"Insert Table", "Wstaw tabelę"},
    {"Picture", "Obraz"},
    {"Link", "Link"},
    {"Date", "Data"},
    {"Header", "Nagłówek strony"},
    {"Footer", "Stopka"},
    {"Page Number Field", "Pole numeru strony"},
    {"Number of Pages", "Liczba stron"},
    {"Page Numbers Bottom Center", "Numery stron na dole pośrodku"},
    {"Page Numbers Bottom Right", "Numery stron na dole po prawej"},
    {"Remove Page Numbers", "Usuń numery stron"},
    {"Table of Contents", "Spis treści"},
    {"Update Table", "Aktualizuj spis"},
    {"Watermark: Draft", "Znak wodny: wersja robocza"},
    {"Watermark: Confidential", "Znak wodny: poufne"},
    {"Picture Watermark…", "Obraz jako znak wodny…"},
    {"Custom Watermark…", "Niestandardowy znak wodny…"},
    {"Remove Watermark", "Usuń znak wodny"},
    {"Page Borders", "Obramowanie strony"},
    {"No Page Color", "Bez koloru strony"},
    {"Margins: Normal", "Marginesy: normalne"},
    {"Margins: Narrow", "Marginesy: wąskie"},
    {"Margins: Wide", "Marginesy: szerokie"},
    {"Portrait", "Pionowa"},
    {"Landscape", "Pozioma"},
    {"Paper Size A4", "Rozmiar papieru A4"},
    {"Paper Size US Letter", "Rozmiar papieru US Letter"},
    {"Insert Rows Above", "Wstaw wiersze powyżej"},
    {"Insert Rows Below", "Wstaw wiersze poniżej"},
    {"Insert Columns to the Left", "Wstaw kolumny z lewej"},
    {"Insert Columns to the Right", "Wstaw kolumny z prawej"},
    {"Delete Row", "Usuń wiersz"},
    {"Delete Column", "Usuń kolumnę"},
    {"Delete Table", "Usuń tabelę"},
    {"Spelling and Grammar", "Pisownia i gramatyka"},
    {"Word Count", "Liczba wyrazów"},
    {"Show Formatting Marks", "Pokaż znaki formatowania"},
    {"Ruler", "Linijka"},
    {"Navigation Pane", "Okienko nawigacji"},
    {"Zoom In", "Powiększ"},
    {"Zoom Out", "Pomniejsz"},
    {"Actual Size", "Rzeczywisty rozmiar"},
    {"Page Width", "Szerokość strony"},
    {"One Page", "Jedna strona"},
    {"White Appearance", "Wygląd biały"},
    {"Dark Appearance", "Wygląd ciemny"},
    {"Settings", "Ustawienia"},
    {"Keyboard Shortcuts", "Skróty klawiaturowe"},
    {"About Vantrel", "O programie Vantrel"},
    // Where commands sit
    {"Menu", "Menu"},
    {"File", "Plik"},
    {"Edit", "Edycja"},
    {"Tab", "Karta"},
    {"Home", "Narzędzia główne"},
    {"Insert", "Wstawianie"},
    {"Design", "Projektowanie"},
    {"Layout", "Układ"},
    {"References", "Odwołania"},
    {"Review", "Recenzja"},
    {"View", "Widok"},
    {"Table", "Tabela"},
    {"shows while the caret is in a table", "widoczna, gdy kursor jest w tabeli"},
    {"Title row, top right", "Pasek tytułu, prawy górny róg"},
    {"Search field in the title row (⌘F)", "Pole wyszukiwania na pasku tytułu (Ctrl+F)"},
    // Menu bar
    {"Open Recent", "Otwórz ostatnie"},
    {"No Recent Documents", "Brak ostatnich dokumentów"},
    {"Appearance", "Wygląd"},
    {"Like the System", "Jak w systemie"},
    {"Light", "Jasny"},
    {"White", "Biały"},
    {"Dark", "Ciemny"},
    {"Table…", "Tabela…"},
    {"Watermark", "Znak wodny"},
    {"Page Numbers", "Numery stron"},
    {"None", "Brak"},
    {"Bottom Center", "Na dole pośrodku"},
    {"Bottom Right", "Na dole po prawej"},
    {"Font", "Czcionka"},
    {"Style", "Styl"},
    {"Alignment", "Wyrównanie"},
    {"Insert Table…", "Wstaw tabelę…"},
    {"Spelling and Grammar…", "Pisownia i gramatyka…"},
    {"Word Count…", "Liczba wyrazów…"},
    {"Smart Quotes", "Inteligentne cudzysłowy"},
    {"Automatic Lists", "Automatyczne listy"},
    {"Tools", "Narzędzia"},
    {"Format", "Format"},
    // Messages of the flows
    {"Saved", "Zapisano"},
    {"Saved as", "Zapisano jako"},
    {"The original is unchanged.", "Oryginał pozostaje bez zmian."},
    {"Could not save", "Nie można zapisać"},
    {"Could not open", "Nie można otworzyć"},
    {"Could not print", "Nie można wydrukować"},
    {"Could not export the PDF", "Nie można wyeksportować pliku PDF"},
    {"PDF exported", "Wyeksportowano PDF"},
    {"The PDF opens in your PDF viewer: print it there.",
     "PDF otworzy się w przeglądarce PDF: wydrukuj go tam."},
    {"Sign in to Talvo to save there.", "Zaloguj się do Talvo, aby tam zapisać."},
    {"Someone changed it in Talvo meanwhile: saved as", "Ktoś w międzyczasie zmienił go w Talvo: zapisano jako"},
    {"No connection to Talvo.", "Brak połączenia z Talvo."},
    {"Copy (file)", "Kopia"},
    {"Document1", "Dokument1"},
    {"Documents", "Dokumenty"},
    {"Word Document", "Dokument Word"},
    {"Word Document (.docx)", "Dokument Word (.docx)"},
    {"Plain Text (.txt)", "Zwykły tekst (.txt)"},
    {"Web Page (.html)", "Strona sieci Web (.html)"},
    {"Pictures", "Obrazy"},
    {"This picture format is not supported.", "Ten format obrazu nie jest obsługiwany."},
    {"No headings found.", "Nie znaleziono nagłówków."},
    {"Words", "Wyrazy"},
    {"matches", "wyniki"},
    {"Page", "Strona"},
    {"of", "z"},
    {"OK", "OK"},
    // Import warnings
    {"footnotes and endnotes", "przypisy dolne i końcowe"},
    {"comments", "komentarze"},
    {"tracked changes", "śledzone zmiany"},
    {"text boxes, shapes and lines", "pola tekstowe, kształty i linie"},
    {"charts, SmartArt and embedded objects", "wykresy, SmartArt i obiekty osadzone"},
    {"equations", "równania"},
    {"tables inside tables", "tabele w tabelach"},
    {"merged cells", "scalone komórki"},
    {"sections, columns or a different first page", "sekcje, kolumny lub inna pierwsza strona"},
    {"fields such as dates and cross-references", "pola, takie jak daty i odsyłacze"},
    {"content controls", "formanty zawartości"},
    {"macros", "makra"},
    {"the document template (Vantrel saves a normal document)",
     "szablon dokumentu (Vantrel zapisuje zwykły dokument)"},
    {"pictures in formats Vantrel can't show (EMF, WMF, TIFF, SVG, BMP)",
     "obrazy w formatach, których Vantrel nie wyświetla (EMF, WMF, TIFF, SVG, BMP)"},
    {"custom paragraph styles", "niestandardowe style akapitu"},
    {"This Word document contains what Vantrel can't handle yet:",
     "Ten dokument Word zawiera elementy, których Vantrel jeszcze nie obsługuje:"},
    {"It is missing or simplified here. The original stays as it was: Vantrel saves your changes as a copy.",
     "Tutaj ich brakuje lub są uproszczone. Oryginał pozostaje bez zmian: Vantrel zapisze zmiany jako kopię."},
    // Title row, gallery and status bar
    {"Edited", "Edytowano"},
    {"Saved in Talvo", "Zapisano w Talvo"},
    {"Saving…", "Zapisywanie…"},
    {"Save (⌘S)", "Zapisz (Ctrl+S)"},
    {"Undo (⌘Z)", "Cofnij (Ctrl+Z)"},
    {"Redo (⇧⌘Z)", "Ponów (Ctrl+Shift+Z)"},
    {"Search or command (⌘F)", "Szukaj lub polecenie (Ctrl+F)"},
    {"Blank Document", "Pusty dokument"},
    {"Letter", "List"},
    {"Report", "Raport"},
    {"Meeting Minutes", "Protokół spotkania"},
    {"Recent Documents", "Ostatnie dokumenty"},
    {"New", "Nowy"},
    {"Save Changes?", "Zapisać zmiany?"},
    {"Don't Save", "Nie zapisuj"},
    {"Cancel", "Anuluj"},
    {"In the document", "W dokumencie"},
    {"Commands", "Polecenia"},
    {"Text to display", "Tekst do wyświetlenia"},
    {"Address", "Adres"},
    {"Replace with", "Zamień na"},
    {"Replace All", "Zamień wszystko"},
    {"Characters", "Znaki"},
    {"Pages", "Strony"},
    {"Centered", "Wyśrodkowany"},
    {"Right", "Do prawej"},
    {"Justified", "Wyjustowany"},
    {"Author", "Autor"},
    {"Do you want to save the changes to the document “{}”?", "Czy chcesz zapisać zmiany w dokumencie „{}”?"},
    {"The original stays unchanged; choose another name for the copy.",
     "Oryginał pozostaje bez zmian; wybierz inną nazwę dla kopii."},
    {"PDF export is not available in this version of Vantrel yet.",
     "Eksport do PDF nie jest jeszcze dostępny w tej wersji programu Vantrel."},
    // Telling rows of other dialogs
    {"Left", "Do lewej"},
    {"Format Painter: copies the format to the next selection",
     "Malarz formatów: kopiuje formatowanie do następnego zaznaczenia"},
    {"The spelling check is not available on this device yet. It works in Vantrel for the Mac.",
     "Sprawdzanie pisowni nie jest jeszcze dostępne na tym urządzeniu. Działa w Vantrel dla komputerów Mac."},
    {"Edit the footer (double-click the bottom of a page)", "Edytuj stopkę (kliknij dwukrotnie dół strony)"},
    {"Update the page numbers of the table of contents", "Aktualizuj numery stron w spisie treści"},
};

}  // namespace

std::uint8_t ui_language() { return g_language.load(std::memory_order_relaxed); }
void set_ui_language(std::uint8_t language) { g_language.store(language, std::memory_order_relaxed); }
std::uint8_t effective_language() {
  std::uint8_t l = ui_language();
  return l > 3 ? 1 : l;
}
bool ui_is_german() { return effective_language() == 1; }

std::string_view language_code(std::uint8_t language) {
  switch (language > 3 ? 1 : language) {
    case 0: return "en";
    case 2: return "tr";
    case 3: return "pl";
    default: return "de";
  }
}

std::optional<std::string_view> tr_polish(std::string_view key) {
  if (key.size() < 2 || key.size() > 115) return std::nullopt;
  for (const Row& row : kPolish)
    if (row.first == key) return row.second;
  return std::nullopt;
}

std::string_view tr(std::string_view key) { return tr_in(ui_language(), key); }

std::string_view tr_in(std::uint8_t language, std::string_view key) {
  if (language == 3) {
    if (auto p = tr_polish(key)) return *p;
  }
  return key;
}

std::string with_key_words(std::string_view text) {
  const bool german = ui_is_german();
  const std::string ctrl = german ? "Strg+" : "Ctrl+";
  const std::string shift = german ? "Umschalt+" : "Shift+";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i).starts_with("\u21E7\u2318")) {
      out += ctrl + shift;
      i += 6;
    } else if (text.substr(i).starts_with("\u2318")) {
      out += ctrl;
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace vantrel_app
