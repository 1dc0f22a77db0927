/*
 * Holds the program's commands with their search words and shortcuts, and answers searches,
 * shortcut labels and listings from these fixed tables. A search folds the query, scores it
 * against rows that were folded once per language, and returns pointers into the command table,
 * best score first. The command id links the shortcuts and the menu locations to a command, while
 * the extra search words are linked by position alone. Names and locations are translated when
 * asked for, so the listing follows the current interface language.
 */
#include "vantrel/app/command_table.hpp"

#include <algorithm>
#include <mutex>

#include "shared/platform/unicode.hpp"
#include "vantrel/app/texts.hpp"

namespace vantrel_app {

namespace {

using K = gui::Key;

// Each row is the id, the English name, which is also the key for its translation, and German and
// English search words. The search words are compared as they stand with a folded query, so they
// must be written in lower case. The order matters twice: it decides between commands with equal
// scores, and kExtra relies on it.
constexpr CommandEntry kCommands[] = {
    {"file.new", "New Document", "neu leer dokument blank"},
    {"file.gallery", "New from Template…", "neu vorlage vorlagen galerie template gallery"},
    {"file.open", "Open…", "öffnen datei laden open file"},
    {"file.save", "Save", "speichern sichern save"},
    {"file.save_as", "Save As…", "speichern unter kopie exportieren docx txt markdown html"},
    {"file.pdf", "Export as PDF…", "pdf exportieren export"},
    {"file.print", "Print…", "drucken drucker print printer"},
    {"file.properties", "Properties…", "eigenschaften titel autor properties author"},
    {"file.close", "Close", "schließen fenster close window"},
    {"talvo.save", "Save to Talvo", "in talvo speichern cloud hochladen upload"},
    {"talvo.open", "Open from Talvo…", "aus talvo öffnen cloud meine dateien files"},
    {"talvo.share", "Share…", "teilen freigeben freigabe kollegen chat zugriff mit anderen"},
    {"talvo.account", "Talvo Account", "talvo konto anmelden account sign in"},
    {"talvo.ai", "Ask Talvo AI", "ki assistent fragen ai assistant"},
    {"edit.undo", "Undo", "rückgängig zurück undo"},
    {"edit.redo", "Redo", "wiederholen wiederherstellen redo"},
    {"edit.cut", "Cut", "ausschneiden cut"},
    {"edit.copy", "Copy", "kopieren copy"},
    {"edit.paste", "Paste", "einfügen paste"},
    {"edit.select_all", "Select All", "alles auswählen markieren select all"},
    {"edit.find", "Find", "suchen finden find search"},
    {"edit.replace", "Find and Replace", "suchen ersetzen replace"},
    {"find.next", "Find Next", "weitersuchen nächster treffer next"},
    {"fmt.font_dialog", "Font…", "schriftart schrift dialog font"},
    {"fmt.bold", "Bold", "fett bold"},
    {"fmt.italic", "Italic", "kursiv italic"},
    {"fmt.underline", "Underline", "unterstrichen unterstreichen underline"},
    {"fmt.strike", "Strikethrough", "durchgestrichen strike"},
    {"fmt.sub", "Subscript", "tiefgestellt subscript"},
    {"fmt.super", "Superscript", "hochgestellt superscript"},
    {"fmt.caps", "All Caps", "großbuchstaben versalien caps"},
    {"fmt.small_caps", "Small Caps", "kapitälchen small caps"},
    {"fmt.grow", "Increase Font Size", "schrift vergrößern größer grow"},
    {"fmt.shrink", "Decrease Font Size", "schrift verkleinern kleiner shrink"},
    {"fmt.clear", "Clear Formatting", "formatierung löschen entfernen clear"},
    {"fmt.painter", "Format Painter", "format übertragen pinsel painter"},
    {"fmt.copy_format", "Copy Formatting", "format kopieren copy format"},
    {"fmt.paste_format", "Paste Formatting", "format einfügen paste format"},
    {"case.cycle", "Change Case", "groß klein schreibung wechseln case"},
    {"case.sentence", "Sentence case.", "satzanfang groß sentence"},
    {"case.lower", "lowercase", "kleinbuchstaben klein lower"},
    {"case.upper", "UPPERCASE", "großbuchstaben groß upper"},
    {"case.title", "Capitalize Each Word", "jedes wort groß title"},
    {"case.toggle", "tOGGLE cASE", "groß klein umkehren toggle"},
    {"fmt.paragraph", "Paragraph…", "absatz abstand einzug paragraph"},
    {"para.left", "Align Left", "linksbündig links left"},
    {"para.center", "Center", "zentriert mitte center"},
    {"para.right", "Align Right", "rechtsbündig rechts right"},
    {"para.justify", "Justify", "blocksatz justify"},
    {"para.bullets", "Bullets", "aufzählung aufzählungszeichen liste bullets"},
    {"para.numbers", "Numbering", "nummerierung nummern liste numbers"},
    {"para.indent", "Increase Indent", "einzug vergrößern einrücken indent"},
    {"para.outdent", "Decrease Indent", "einzug verkleinern ausrücken outdent"},
    {"para.line.1", "Line Spacing 1.0", "zeilenabstand einfach 1 spacing"},
    {"para.line.1.5", "Line Spacing 1.5", "zeilenabstand 1,5 anderthalb spacing"},
    {"para.line.2", "Line Spacing 2.0", "zeilenabstand doppelt 2 spacing"},
    {"para.page_break_before", "Page Break Before", "seitenumbruch oberhalb davor page break"},
    {"style.0", "Normal", "standard normal formatvorlage style"},
    {"style.1", "Title", "titel formatvorlage style"},
    {"style.2", "Subtitle", "untertitel formatvorlage style"},
    {"style.3", "Heading 1", "überschrift 1 heading"},
    {"style.4", "Heading 2", "überschrift 2 heading"},
    {"style.5", "Heading 3", "überschrift 3 heading"},
    {"style.6", "Quote", "zitat quote"},
    {"style.7", "Code", "code quelltext programm"},
    {"insert.page_break", "Page Break", "seitenumbruch neue seite page break"},
    {"insert.line_break", "Line Break", "zeilenumbruch neue zeile line break"},
    {"insert.table", "Insert Table", "tabelle einfügen table"},
    {"insert.picture", "Picture", "bild grafik foto einfügen picture image"},
    {"insert.link", "Link", "link hyperlink verknüpfung adresse"},
    {"insert.date", "Date", "datum heute date today"},
    {"story.header", "Header", "kopfzeile header"},
    {"story.footer", "Footer", "fußzeile footer"},
    {"insert.field.page", "Page Number Field", "seitenzahl feld page number"},
    {"insert.field.pages", "Number of Pages", "seitenanzahl feld pages"},
    {"page.numbers.center", "Page Numbers Bottom Center", "seitenzahlen unten mitte page numbers"},
    {"page.numbers.right", "Page Numbers Bottom Right", "seitenzahlen unten rechts page numbers"},
    {"page.numbers.none", "Remove Page Numbers", "seitenzahlen entfernen page numbers"},
    {"toc.insert", "Table of Contents", "inhaltsverzeichnis verzeichnis toc contents"},
    {"toc.update", "Update Table", "inhaltsverzeichnis aktualisieren toc update"},
    {"design.watermark.ENTWURF", "Watermark: Draft", "wasserzeichen entwurf draft watermark"},
    {"design.watermark.VERTRAULICH", "Watermark: Confidential", "wasserzeichen vertraulich confidential watermark"},
    {"design.watermark_picture", "Picture Watermark…", "bildwasserzeichen bild wasserzeichen watermark"},
    {"design.watermark_dialog", "Custom Watermark…", "benutzerdefiniertes wasserzeichen watermark"},
    {"design.watermark.none", "Remove Watermark", "wasserzeichen entfernen watermark"},
    {"design.border", "Page Borders", "seitenrand rahmen border"},
    {"design.color.none", "No Page Color", "seitenfarbe keine farbe color"},
    {"page.margins.normal", "Margins: Normal", "seitenränder normal margins"},
    {"page.margins.narrow", "Margins: Narrow", "seitenränder schmal margins"},
    {"page.margins.wide", "Margins: Wide", "seitenränder breit margins"},
    {"page.portrait", "Portrait", "hochformat ausrichtung portrait"},
    {"page.landscape", "Landscape", "querformat ausrichtung landscape"},
    {"page.a4", "Paper Size A4", "papierformat din a4 paper"},
    {"page.letter", "Paper Size US Letter", "papierformat us letter paper"},
    {"table.row_above", "Insert Rows Above", "zeile oberhalb einfügen row"},
    {"table.row_below", "Insert Rows Below", "zeile unterhalb einfügen row"},
    {"table.col_left", "Insert Columns to the Left", "spalte links einfügen column"},
    {"table.col_right", "Insert Columns to the Right", "spalte rechts einfügen column"},
    {"table.delete_row", "Delete Row", "zeile löschen row"},
    {"table.delete_col", "Delete Column", "spalte löschen column"},
    {"table.delete", "Delete Table", "tabelle löschen table"},
    {"tools.spelling", "Spelling and Grammar", "rechtschreibung grammatik prüfen spelling f7"},
    {"tools.word_count", "Word Count", "wörter zählen wortanzahl statistik words"},
    {"view.marks", "Show Formatting Marks", "formatierungszeichen absatzmarke ¶ anzeigen"},
    {"view.ruler", "Ruler", "lineal ruler"},
    {"view.nav", "Navigation Pane", "navigationsbereich navigation überschriften"},
    {"view.zoom_in", "Zoom In", "vergrößern zoom größer"},
    {"view.zoom_out", "Zoom Out", "verkleinern zoom kleiner"},
    {"view.zoom_100", "Actual Size", "100 originalgröße zoom"},
    {"view.page_width", "Page Width", "seitenbreite zoom width"},
    {"view.one_page", "One Page", "ganze seite zoom page"},
    {"view.look.white", "White Appearance", "weiß hell darstellung white"},
    {"view.look.dark", "Dark Appearance", "dunkel dunkelmodus darstellung dark"},
    {"app.settings", "Settings", "einstellungen optionen preferences"},
    {"help.shortcuts", "Keyboard Shortcuts", "tastenkürzel tastatur kürzel shortcuts"},
    {"app.about", "About Vantrel", "über version info"},
};
// Score arrays and loops run to kCommandCount, so a new row needs the constant raised and a row in
// kExtra as well.
static_assert(std::size(kCommands) == kCommandCount);

// Turkish words first, then Polish. Row i belongs to row i of kCommands: the search pairs them by
// index and never compares the ids. The Turkish words are folded before use, the Polish ones are
// taken as written and so must be in lower case.
constexpr ExtraKeywords kExtra[] = {
    {"file.new", "yeni boş belge oluştur", "nowy pusty dokument utwórz"},
    {"file.gallery", "şablon galeri yeni", "szablon galeria nowy"},
    {"file.open", "aç dosya yükle", "otwórz plik wczytaj"},
    {"file.save", "kaydet", "zapisz"},
    {"file.save_as", "farklı kaydet kopya dışa aktar", "zapisz jako kopia eksportuj"},
    {"file.pdf", "pdf dışa aktar", "pdf eksportuj"},
    {"file.print", "yazdır yazıcı", "drukuj drukarka"},
    {"file.properties", "özellikler başlık yazar", "właściwości tytuł autor"},
    {"file.close", "kapat pencere", "zamknij okno"},
    {"talvo.save", "talvo'a kaydet bulut dosyalarım yükle", "zapisz w talvo chmura moje pliki prześlij"},
    {"talvo.open", "talvo'dan aç bulut dosyalarım", "otwórz z talvo chmura moje pliki"},
    {"talvo.share", "paylaş erişim meslektaş sohbet", "udostępnij dostęp współpracownicy czat"},
    {"talvo.account", "hesap oturum aç", "konto zaloguj"},
    {"talvo.ai", "yapay zeka asistan sor", "sztuczna inteligencja asystent zapytaj"},
    {"edit.undo", "geri al", "cofnij"},
    {"edit.redo", "yinele", "ponów"},
    {"edit.cut", "kes", "wytnij"},
    {"edit.copy", "kopyala", "kopiuj"},
    {"edit.paste", "yapıştır", "wklej"},
    {"edit.select_all", "tümünü seç", "zaznacz wszystko"},
    {"edit.find", "bul ara", "znajdź szukaj"},
    {"edit.replace", "bul değiştir", "znajdź zamień"},
    {"find.next", "sonrakini bul", "znajdź następny"},
    {"fmt.font_dialog", "yazı tipi", "czcionka"},
    {"fmt.bold", "kalın", "pogrubienie pogrub"},
    {"fmt.italic", "italik eğik", "kursywa"},
    {"fmt.underline", "altı çizili", "podkreślenie"},
    {"fmt.strike", "üstü çizili", "przekreślenie"},
    {"fmt.sub", "alt simge", "indeks dolny"},
    {"fmt.super", "üst simge", "indeks górny"},
    {"fmt.caps", "tümü büyük harf", "wersaliki wielkie litery"},
    {"fmt.small_caps", "küçük büyük harf", "kapitaliki"},
    {"fmt.grow", "yazı tipini büyüt", "zwiększ czcionkę"},
    {"fmt.shrink", "yazı tipini küçült", "zmniejsz czcionkę"},
    {"fmt.clear", "biçimlendirmeyi temizle", "wyczyść formatowanie"},
    {"fmt.painter", "biçim boyacısı", "malarz formatów"},
    {"fmt.copy_format", "biçimi kopyala", "kopiuj formatowanie"},
    {"fmt.paste_format", "biçimi yapıştır", "wklej formatowanie"},
    {"case.cycle", "büyük küçük harf değiştir", "zmień wielkość liter"},
    {"case.sentence", "cümle düzeni", "jak w zdaniu"},
    {"case.lower", "küçük harf", "małe litery"},
    {"case.upper", "büyük harf", "wielkie litery"},
    {"case.title", "her sözcük büyük", "każde słowo wielką literą"},
    {"case.toggle", "harf değiştir", "zamiana wielkości"},
    {"fmt.paragraph", "paragraf aralık girinti", "akapit odstęp wcięcie"},
    {"para.left", "sola hizala", "do lewej wyrównaj"},
    {"para.center", "ortala", "wyśrodkuj"},
    {"para.right", "sağa hizala", "do prawej wyrównaj"},
    {"para.justify", "iki yana yasla", "wyjustuj"},
    {"para.bullets", "madde işaretleri liste", "punktory lista"},
    {"para.numbers", "numaralandırma liste", "numerowanie lista"},
    {"para.indent", "girintiyi artır", "zwiększ wcięcie"},
    {"para.outdent", "girintiyi azalt", "zmniejsz wcięcie"},
    {"para.line.1", "satır aralığı tek", "interlinia pojedyncza"},
    {"para.line.1.5", "satır aralığı 1,5", "interlinia 1,5"},
    {"para.line.2", "satır aralığı çift", "interlinia podwójna"},
    {"para.page_break_before", "önce sayfa sonu", "podział strony przed"},
    {"style.0", "normal stil", "normalny styl"},
    {"style.1", "başlık stil", "tytuł styl"},
    {"style.2", "alt başlık", "podtytuł"},
    {"style.3", "başlık 1", "nagłówek 1"},
    {"style.4", "başlık 2", "nagłówek 2"},
    {"style.5", "başlık 3", "nagłówek 3"},
    {"style.6", "alıntı", "cytat"},
    {"style.7", "kod", "kod"},
    {"insert.page_break", "sayfa sonu", "podział strony"},
    {"insert.line_break", "satır sonu", "podział wiersza"},
    {"insert.table", "tablo ekle", "wstaw tabelę"},
    {"insert.picture", "resim ekle görsel", "wstaw obraz zdjęcie"},
    {"insert.link", "bağlantı köprü", "link hiperłącze"},
    {"insert.date", "tarih bugün", "data dzisiaj"},
    {"story.header", "üst bilgi", "nagłówek strony"},
    {"story.footer", "alt bilgi", "stopka"},
    {"insert.field.page", "sayfa numarası alanı", "pole numeru strony"},
    {"insert.field.pages", "sayfa sayısı", "liczba stron"},
    {"page.numbers.center", "sayfa numaraları alt orta", "numery stron na dole pośrodku"},
    {"page.numbers.right", "sayfa numaraları alt sağ", "numery stron na dole po prawej"},
    {"page.numbers.none", "sayfa numaralarını kaldır", "usuń numery stron"},
    {"toc.insert", "içindekiler", "spis treści"},
    {"toc.update", "içindekileri güncelle", "aktualizuj spis treści"},
    {"design.watermark.ENTWURF", "filigran taslak", "znak wodny wersja robocza"},
    {"design.watermark.VERTRAULICH", "filigran gizli", "znak wodny poufne"},
    {"design.watermark_picture", "resim filigran", "obraz znak wodny"},
    {"design.watermark_dialog", "özel filigran", "niestandardowy znak wodny"},
    {"design.watermark.none", "filigranı kaldır", "usuń znak wodny"},
    {"design.border", "sayfa kenarlığı", "obramowanie strony"},
    {"design.color.none", "sayfa rengi yok", "bez koloru strony"},
    {"page.margins.normal", "kenar boşlukları normal", "marginesy normalne"},
    {"page.margins.narrow", "kenar boşlukları dar", "marginesy wąskie"},
    {"page.margins.wide", "kenar boşlukları geniş", "marginesy szerokie"},
    {"page.portrait", "dikey yönlendirme", "orientacja pionowa"},
    {"page.landscape", "yatay yönlendirme", "orientacja pozioma"},
    {"page.a4", "kağıt boyutu a4", "rozmiar papieru a4"},
    {"page.letter", "kağıt boyutu letter", "rozmiar papieru letter"},
    {"table.row_above", "üste satır ekle", "wstaw wiersz powyżej"},
    {"table.row_below", "alta satır ekle", "wstaw wiersz poniżej"},
    {"table.col_left", "sola sütun ekle", "wstaw kolumnę z lewej"},
    {"table.col_right", "sağa sütun ekle", "wstaw kolumnę z prawej"},
    {"table.delete_row", "satırı sil", "usuń wiersz"},
    {"table.delete_col", "sütunu sil", "usuń kolumnę"},
    {"table.delete", "tabloyu sil", "usuń tabelę"},
    {"tools.spelling", "yazım ve dilbilgisi denetle f7", "pisownia i gramatyka sprawdź f7"},
    {"tools.word_count", "sözcük sayısı istatistik", "liczba wyrazów statystyka"},
    {"view.marks", "biçimlendirme işaretleri paragraf işareti ¶ göster",
     "znaki formatowania znacznik akapitu ¶ pokaż"},
    {"view.ruler", "cetvel", "linijka"},
    {"view.nav", "gezinti bölmesi", "okienko nawigacji"},
    {"view.zoom_in", "yakınlaştır", "powiększ"},
    {"view.zoom_out", "uzaklaştır", "pomniejsz"},
    {"view.zoom_100", "gerçek boyut 100", "rzeczywisty rozmiar 100"},
    {"view.page_width", "sayfa genişliği", "szerokość strony"},
    {"view.one_page", "tek sayfa", "jedna strona"},
    {"view.look.white", "beyaz görünüm", "wygląd biały"},
    {"view.look.dark", "koyu görünüm", "wygląd ciemny"},
    {"app.settings", "ayarlar", "ustawienia"},
    {"help.shortcuts", "klavye kısayolları", "skróty klawiaturowe"},
    {"app.about", "hakkında sürüm", "o programie wersja"},
};
// This checks the number of rows only. Two rows in swapped places would pass and give both
// commands the wrong search words.
static_assert(std::size(kExtra) == kCommandCount);

// The flags after the id are Ctrl, Shift and Alt, in this order. A command may have several rows,
// and the first one is the shortcut shown to the user: "edit.replace" shows Ctrl+Alt+F although
// Ctrl+H is listed too. No combination of keys appears twice, and a new row should keep it so.
constexpr ShortcutRow kShortcuts[] = {
    {"file.new", true, false, false, K::N, true},
    {"file.gallery", true, true, false, K::P, true},
    {"file.open", true, false, false, K::O, true},
    {"file.close", true, false, false, K::W, true},
    {"file.save", true, false, false, K::S, true},
    {"file.save_as", true, true, false, K::S, true},
    {"file.print", true, false, false, K::P, true},
    {"edit.find", true, false, false, K::F, true},
    {"edit.replace", true, false, true, K::F, true},
    {"edit.replace", true, false, false, K::H, true},
    {"find.next", true, false, false, K::G, true},
    {"view.zoom_in", true, false, false, K::Plus, true},
    // Ctrl++ on keyboards where "+" is Shift and "=".
    {"view.zoom_in", true, true, false, K::Equals, true},
    {"view.zoom_out", true, false, false, K::Minus, true},
    {"view.zoom_100", true, false, false, K::Num0, true},
    {"app.settings", true, false, false, K::Comma, true},
    {"tools.word_count", true, true, false, K::G, true},
    {"tools.spelling", false, false, false, K::F7, true},
    {"edit.undo", true, false, false, K::Z, false},
    {"edit.redo", true, true, false, K::Z, false},
    {"edit.redo", true, false, false, K::Y, false},
    {"edit.select_all", true, false, false, K::A, false},
    {"fmt.bold", true, false, false, K::B, false},
    {"fmt.italic", true, false, false, K::I, false},
    {"fmt.underline", true, false, false, K::U, false},
    {"fmt.font_dialog", true, false, false, K::D, false},
    {"fmt.caps", true, true, false, K::A, false},
    {"fmt.small_caps", true, true, false, K::K, false},
    {"fmt.sub", true, false, false, K::Equals, false},
    {"fmt.super", true, true, false, K::Plus, false},
    {"fmt.grow", true, true, false, K::Period, false},
    {"fmt.shrink", true, true, false, K::Comma, false},
    {"fmt.grow", true, false, false, K::CloseBracket, false},
    {"fmt.shrink", true, false, false, K::OpenBracket, false},
    {"fmt.copy_format", true, true, false, K::C, false},
    {"fmt.paste_format", true, true, false, K::V, false},
    {"case.cycle", false, true, false, K::F3, false},
    {"para.left", true, false, false, K::L, false},
    {"para.center", true, false, false, K::E, false},
    {"para.right", true, false, false, K::R, false},
    {"para.justify", true, false, false, K::J, false},
    {"para.indent", true, false, false, K::M, false},
    {"para.outdent", true, true, false, K::M, false},
    {"para.bullets", true, true, false, K::L, false},
    {"para.line.1", true, false, false, K::Num1, false},
    {"para.line.2", true, false, false, K::Num2, false},
    {"para.line.1.5", true, false, false, K::Num5, false},
    {"view.marks", true, true, false, K::Num8, false},
    {"view.marks", true, false, false, K::Num8, false},
    {"insert.link", true, false, false, K::K, false},
    {"style.0", true, true, false, K::N, false},
    {"style.3", true, false, true, K::Num1, false},
    {"style.4", true, false, true, K::Num2, false},
    {"style.5", true, false, true, K::Num3, false},
};
static_assert(std::size(kShortcuts) == kShortcutCount);

// ---------------------------------------------------------------------------
// Folded texts of the search, made once per process and language: the
// search runs every frame while the user types.

// The words of a text split at Unicode white space; empty pieces skipped.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0, start = 0;
  bool in_word = false;
  // The loop runs one step past the last byte and treats the end as white space, which closes a
  // word that reaches it. For "Line Break" the space at 4 closes "Line", and the end at 10 closes
  // "Break".
  while (i <= text.size()) {
    bool space = true;
    std::size_t len = 1;
    if (i < text.size()) {
      auto s = platform::next_scalar(text, i);
      // Bytes that do not decode have length 0. They count as one byte of a word, so that the loop
      // always moves on.
      len = s.length ? s.length : 1;
      space = s.length && platform::is_white_space(s.value);
    }
    if (space) {
      if (in_word) out.push_back(text.substr(start, i - start));
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      start = i;
    }
    i += len;
  }
  return out;
}

// What the search compares a row with, prepared once: the search runs on
// every keystroke.
struct FoldedRow {
  std::string name;     // fold_for_search of tr(name)
  std::string english;  // the English name in lower case
  std::string extra;    // Turkish (folded) or Polish search words
  // Borrowed from the command entry and not copied, so the entry has to live as long as this row.
  std::string_view keywords;
  std::vector<std::string_view> name_words;

  FoldedRow() = default;
  // A plain copy would carry over word views that still point into the other row's name.
  FoldedRow(const FoldedRow&) = delete;
  FoldedRow(FoldedRow&& o) noexcept { *this = std::move(o); }
  // The word views point into the strings, so a move makes them anew.
  FoldedRow& operator=(FoldedRow&& o) noexcept {
    name = std::move(o.name);
    english = std::move(o.english);
    extra = std::move(o.extra);
    keywords = o.keywords;
    // Moving a short string copies its characters into the new object, so the old views would not
    // point at this name.
    index_words();
    return *this;
  }
  void index_words() {
    name_words = words_of(name);
  }
};

// The keywords are the same in every language, so German and English words are found whatever the
// interface's language is. Only languages 2 (Turkish) and 3 (Polish) add words of their own; extra
// may be null, and then no such words are added.
FoldedRow fold_row(std::uint8_t language, const CommandEntry& c, const ExtraKeywords* extra) {
  FoldedRow r;
  r.name = fold_for_search(tr_in(language, c.name));
  r.english = platform::to_lower(c.name);
  if (extra && language == 2) r.extra = fold_for_search(extra->turkish);
  // Taken as written, since the Polish words are in lower case already and hold no dotless i to
  // replace.
  if (extra && language == 3) r.extra = std::string(extra->polish);
  r.keywords = c.keywords;
  // Must follow the assignment of name, since the views are made from it.
  r.index_words();
  return r;
}

// Builds the rows on the first call for a language and returns the same vector from then on;
// call_once makes callers on other threads wait until it is complete. The language indexes arrays
// of four, so it must be 0 to 3.
const std::vector<FoldedRow>& folded_rows(std::uint8_t language) {
  static std::once_flag once[4];
  static std::vector<FoldedRow> rows[4];
  std::call_once(once[language], [language] {
    auto& out = rows[language];
    // Room for all rows up front saves moving them while the vector grows, where each move would
    // split the name into words again.
    out.reserve(kCommandCount);
    for (std::size_t i = 0; i < kCommandCount; ++i) out.push_back(fold_row(language, kCommands[i], &kExtra[i]));
  });
  return rows[language];
}

// The texts are a few dozen bytes and the query a few: plain loops beat the
// library's calls here, and the search runs on every keystroke.
inline bool prefix(std::string_view text, std::string_view q) {
  if (text.size() < q.size()) return false;
  for (std::size_t i = 0; i < q.size(); ++i)
    if (text[i] != q[i]) return false;
  return true;
}

inline bool contains(std::string_view text, std::string_view q) {
  if (q.empty()) return true;
  // The sizes are unsigned, so this test also keeps the subtraction below from wrapping round.
  if (text.size() < q.size()) return false;
  const char first = q[0];
  // Tests each place where the query still fits. With "table" in "insert table", 12 and 5 bytes
  // long, i runs from 0 to 7 and the match is found at 7.
  for (std::size_t i = 0, last = text.size() - q.size(); i <= last; ++i)
    if (text[i] == first && prefix(text.substr(i + 1), q.substr(1))) return true;
  return false;
}

bool any_starts_with(const std::vector<std::string_view>& words, std::string_view q) {
  for (auto w : words)
    if (prefix(w, q)) return true;
  return false;
}

// The first rule that fits decides, so the strongest comes first. With an English interface
// "table" scores 4 for "Table of Contents" and 3 for "Insert Table", "able" scores 2 for both, and
// "cloud" scores 1 for "Save to Talvo", where only the keywords hold it. The query must be folded
// already.
std::optional<int> score_row(const FoldedRow& f, std::string_view q) {
  if (prefix(f.name, q) || prefix(f.english, q)) return 4;
  // Only words of the translated name count here. In another language a later word of the English
  // name is found by the next rule and scores 2.
  if (any_starts_with(f.name_words, q)) return 3;
  if (contains(f.name, q) || contains(f.english, q)) return 2;
  if (contains(f.keywords, q) || contains(f.extra, q)) return 1;  // a word's start is inside its text
  return std::nullopt;
}

// Puts the place in low and high quotation marks, whatever the language: Menu „File“.
std::string location_text(std::string_view kind, std::string_view place) {
  return std::string(tr(kind)) + " \u201E" + std::string(tr(place)) + "\u201C";
}

}  // namespace

// The three spans point at constant tables, so they and the entries in them stay valid while the
// program runs.
std::span<const CommandEntry> command_table() { return kCommands; }
std::span<const ExtraKeywords> extra_keywords() { return kExtra; }
std::span<const ShortcutRow> shortcut_table() { return kShortcuts; }

// Arrows, Enter and punctuation are shown as symbols, digits as themselves, and the rest under the
// name the GUI library gives them.
std::string key_label(gui::Key key) {
  switch (key) {
    case K::ArrowDown: return "\u23F7";
    case K::ArrowLeft: return "\u23F4";
    case K::ArrowRight: return "\u23F5";
    case K::ArrowUp: return "\u23F6";
    case K::Enter: return "\u21A9";
    case K::Colon: return ":";
    case K::Comma: return ",";
    case K::Backslash: return "\\";
    case K::Slash: return "/";
    case K::Pipe: return "|";
    case K::Questionmark: return "?";
    case K::OpenBracket: return "[";
    case K::CloseBracket: return "]";
    case K::Backtick: return "`";
    case K::Minus: return "-";
    case K::Period: return ".";
    case K::Plus: return "+";
    case K::Equals: return "=";
    case K::Semicolon: return ";";
    default: break;
  }
  // Counts on Num0 to Num9 following each other in the enum: Num8 lies 8 after Num0 and gives '8'.
  if (key >= K::Num0 && key <= K::Num9) return std::string(1, char('0' + (int(key) - int(K::Num0))));
  return std::string(gui::key_name(key));
}

// Builds the label from the command's first row in the shortcut table, or returns none when it has
// no row. "file.save_as" gives "Ctrl+Shift+S", in German "Strg+Umschalt+S".
std::optional<std::string> command_shortcut(std::string_view id) {
  const ShortcutRow* row = nullptr;
  for (const auto& r : kShortcuts)
    if (r.id == id) {
      row = &r;
      break;
    }
  if (!row) return std::nullopt;
  const bool german = ui_is_german();
  std::string key;
  // Set for comma and period, whose label already tells whether Shift is held: "fmt.grow" with
  // Shift and period reads "Ctrl+>" and not "Ctrl+Shift+>", while "app.settings" reads "Ctrl+,".
  bool shift_in_key = false;
  if (row->key == K::Comma) {
    key = row->shift ? "<" : ",";
    shift_in_key = true;
  } else if (row->key == K::Period) {
    key = row->shift ? ">" : ".";
    shift_in_key = true;
  } else {
    key = key_label(row->key);
  }
  std::string out;
  auto part = [&](std::string_view p) {
    // The plus sign goes between parts only. The key itself may be a plus, so "view.zoom_in" reads
    // "Ctrl++".
    if (!out.empty()) out += '+';
    out += p;
  };
  if (row->ctrl) part(german ? "Strg" : "Ctrl");
  if (row->alt) part("Alt");
  if (row->shift && !shift_in_key) part(german ? "Umschalt" : "Shift");
  part(key);
  return out;
}

std::string fold_for_search(std::string_view text) {
  // Plain ASCII needs no case tables (the common case while typing).
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
  }
  std::string lower = platform::to_lower(text);
  const bool dotless = lower.find("\u0131") != std::string::npos;
  const bool combining = lower.find("\u0307") != std::string::npos;
  if (!dotless && !combining) return lower;
  auto replace_all = [](std::string& s, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
      s.replace(at, from.size(), to);
      // Goes on behind the inserted text, so that what was put in is not searched again.
      at += to.size();
    }
  };
  replace_all(lower, "i\u0307", "i");
  replace_all(lower, "\u0131", "i");
  return lower;
}

// Expects a query that has been through fold_for_search; unlike search_commands it neither trims
// nor folds it, and it sets no least length. An empty query is a prefix of every name and
// therefore scores 4.
std::optional<int> command_match_score(std::uint8_t language, std::string_view query, const CommandEntry& row) {
  // A language byte outside the table is treated as language 1, which keeps the index into the
  // folded rows in range.
  if (language > 3) language = 1;
  // The address tells whether the row is an element of the table, and its distance from the start
  // is the index of the prepared row. A copy of an entry lies elsewhere and is scored without the
  // Turkish and Polish words.
  if (&row >= std::begin(kCommands) && &row < std::end(kCommands))
    return score_row(folded_rows(language)[std::size_t(&row - kCommands)], query);
  // A row from outside the table: prepared on the spot.
  return score_row(fold_row(language, row, nullptr), query);
}

// Returns at most eight commands, best first; the pointers lead into the constant table and never
// become invalid. With an English interface "page" has seven names that begin with it, from "Page
// Break Before" to "Page Width". They fill seven places in table order, and "Number of Pages", the
// first row with score 3, takes the last.
std::vector<const CommandEntry*> search_commands(std::string_view query) {
  std::string q = fold_for_search(platform::trim_white_space(query));
  // Counts characters and not bytes: a single "ö" has two bytes but is still too short to search
  // for.
  if (platform::char_count(q) < 2) return {};
  const std::uint8_t language = effective_language();
  const auto& rows = folded_rows(language);
  // Every row's score, then rows by falling score in table order: a stable
  // sort by score without moving anything.
  std::array<std::uint8_t, kCommandCount> scores{};
  // A row without a match gets 0, a value the loop below never looks for.
  for (std::size_t i = 0; i < kCommandCount; ++i) scores[i] = std::uint8_t(score_row(rows[i], q).value_or(0));
  std::vector<const CommandEntry*> out;
  out.reserve(8);
  // One pass over the table for each score, from 4 down to 1. The unsigned counter ends the loop
  // at 0 and does not wrap, and both loops stop as soon as eight rows are found.
  for (std::uint8_t s = 4; s >= 1 && out.size() < 8; --s)
    for (std::size_t i = 0; i < kCommandCount && out.size() < 8; ++i)
      if (scores[i] == s) out.push_back(&kCommands[i]);
  return out;
}

// Derives the place from the id's prefix, so a new command gets a sensible one only if its id
// begins like its neighbours'. The order of the tests matters: single ids and longer prefixes
// stand before the general prefix that would also fit them.
std::string command_location(std::string_view id) {
  auto starts = [&](std::string_view p) { return id.starts_with(p); };
  if (starts("file.") || id == "talvo.save" || id == "talvo.open" || id == "talvo.share")
    return location_text("Menu", "File");
  // Reached by the account and assistant commands only, as the three file commands of this group
  // have returned above.
  if (starts("talvo.")) return std::string(tr("Title row, top right"));
  // Has to stand before the test for "edit.", which "edit.find" would pass as well. "edit.replace"
  // does not match here and gets the Edit menu and the Home tab.
  if (starts("edit.find") || starts("find.")) return std::string(tr("Search field in the title row (⌘F)"));
  if (starts("edit.")) return location_text("Menu", "Edit") + " / " + location_text("Tab", "Home");
  if (starts("fmt.") || starts("case.") || starts("para.") || starts("style.")) return location_text("Tab", "Home");
  // The page number commands are listed one by one because they sit on the Insert tab, while other
  // ids beginning with "page.", such as "page.a4", belong to Layout.
  if (starts("insert.") || starts("story.") || id == "page.numbers.none" || id == "page.numbers.right" ||
      id == "page.numbers.center")
    return location_text("Tab", "Insert");
  if (starts("design.")) return location_text("Tab", "Design");
  if (starts("page.")) return location_text("Tab", "Layout");
  if (starts("toc.")) return location_text("Tab", "References");
  if (starts("tools.")) return location_text("Tab", "Review");
  if (starts("view.")) return location_text("Tab", "View");
  if (starts("table."))
    return location_text("Tab", "Table") + " (" + std::string(tr("shows while the caret is in a table")) + ")";
  // What is left, such as the ids beginning with "app." and "help.", is found in the program's own
  // menu.
  return std::string(tr("Menu")) + " \u201EVantrel\u201C";
}

// Name, place and shortcut come out in the current interface language, while the id and the
// keywords are the same in each.
nlohmann::json command_list_json(const CommandEntry& row) {
  nlohmann::json o = nlohmann::json::object();  // members come out in key order
  o["id"] = std::string(row.id);
  o["name"] = std::string(tr(row.name));
  o["stichworte"] = std::string(row.keywords);
  o["wo"] = command_location(row.id);
  // The member is written even without a shortcut, as null, so that each object has the same five
  // members.
  if (auto s = command_shortcut(row.id))
    o["kuerzel"] = *s;
  else
    o["kuerzel"] = nullptr;
  return o;
}

// Lists the whole table and not only the commands the assistant may run. The text is built anew on
// each call because the language can change between calls.
std::string command_list_text() {
  try {
    nlohmann::json list = nlohmann::json::array();
    // Reaches the array inside the JSON value to reserve its room once, before the rows are added.
    list.get_ref<nlohmann::json::array_t&>().reserve(kCommandCount);
    for (const auto& row : kCommands) list.push_back(command_list_json(row));
    return list.dump(2);
  } catch (...) {
    return {};
  }
}

}  // namespace vantrel_app
