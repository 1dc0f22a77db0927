/*
 * Looks up menu labels in a constant table and keeps its one piece of changeable state, the
 * current menu language, in an atomic byte. set_menu_language reduces a language code to that
 * byte, and menu_tr reads it on each call unless the caller asks for German. A language change
 * therefore affects only labels looked up afterwards; text already copied into a menu stays as it
 * was. Lookups return views, not copies, either into the table or of the caller's own text.
 */
#include "shared/talvo-menue/menu_labels.hpp"

#include <atomic>

namespace talvo_menue {

namespace {

// Written from the UI thread, read while menus are built on it; one byte,
// so no lock.
std::atomic<std::uint8_t> g_language{0};

// German puts a space before a trailing ellipsis; Turkish and Polish do not.
// "Paste" and "Insert" are both "Einfügen" in German.
constexpr MenuLabel kLabels[] = {
    {"Account", "Konto", "Hesap", "Konto"},
    {"Actual Size", "Originalgröße", "Gerçek Boyut", "Rzeczywisty rozmiar"},
    {"Arrange", "Anordnen", "Yerleştir", "Rozmieść"},
    {"Ask Talvo AI", "Talvo AI fragen", "Talvo AI'ya Sor", "Zapytaj Talvo AI"},
    {"Bold", "Fett", "Kalın", "Pogrubienie"},
    {"Bring All to Front", "Alle nach vorne bringen", "Tümünü Öne Getir",
     "Przenieś wszystkie na wierzch"},
    {"Chart", "Diagramm", "Grafik", "Wykres"},
    {"Close", "Schließen", "Kapat", "Zamknij"},
    {"Comment", "Kommentar", "Açıklama", "Komentarz"},
    {"Copy", "Kopieren", "Kopyala", "Kopiuj"},
    {"Cut", "Ausschneiden", "Kes", "Wytnij"},
    {"Data", "Daten", "Veri", "Dane"},
    {"Delete", "Löschen", "Sil", "Usuń"},
    {"Edit", "Bearbeiten", "Düzen", "Edycja"},
    {"Enter Full Screen", "Vollbildmodus aktivieren", "Tam Ekrana Geç", "Włącz pełny ekran"},
    {"Export as PDF…", "Als PDF exportieren …", "PDF Olarak Dışa Aktar…", "Eksportuj jako PDF…"},
    {"File", "Datei", "Dosya", "Plik"},
    {"Find and Replace…", "Suchen und Ersetzen …", "Bul ve Değiştir…", "Znajdź i zamień…"},
    {"Find…", "Suchen …", "Bul…", "Znajdź…"},
    {"Font…", "Schriftart …", "Yazı Tipi…", "Czcionka…"},
    {"Format", "Format", "Biçim", "Format"},
    {"Go To…", "Gehe zu …", "Git…", "Przejdź do…"},
    {"Help", "Hilfe", "Yardım", "Pomoc"},
    {"Hide Others", "Andere ausblenden", "Diğerlerini Gizle", "Ukryj pozostałe"},
    {"Insert", "Einfügen", "Ekle", "Wstaw"},
    {"Italic", "Kursiv", "İtalik", "Kursywa"},
    {"Link…", "Link …", "Bağlantı…", "Link…"},
    {"Minimize", "Minimieren", "Simge Durumuna Küçült", "Minimalizuj"},
    {"New", "Neu", "Yeni", "Nowy"},
    {"Open…", "Öffnen …", "Aç…", "Otwórz…"},
    {"Page Break", "Seitenumbruch", "Sayfa Sonu", "Podział strony"},
    {"Page Setup…", "Seite einrichten …", "Sayfa Yapısı…", "Ustawienia strony…"},
    {"Paragraph…", "Absatz …", "Paragraf…", "Akapit…"},
    {"Paste", "Einfügen", "Yapıştır", "Wklej"},
    {"Paste Special…", "Inhalte einfügen …", "Özel Yapıştır…", "Wklej specjalnie…"},
    {"Picture…", "Bild …", "Resim…", "Obraz…"},
    {"Print…", "Drucken …", "Yazdır…", "Drukuj…"},
    {"Redo", "Wiederholen", "Yinele", "Ponów"},
    {"Replace…", "Ersetzen …", "Değiştir…", "Zamień…"},
    {"Save", "Speichern", "Kaydet", "Zapisz"},
    {"Save As…", "Speichern unter …", "Farklı Kaydet…", "Zapisz jako…"},
    {"Select All", "Alles markieren", "Tümünü Seç", "Zaznacz wszystko"},
    {"Services", "Dienste", "Hizmetler", "Usługi"},
    {"Settings…", "Einstellungen …", "Ayarlar…", "Ustawienia…"},
    {"Shape", "Form", "Şekil", "Kształt"},
    {"Show All", "Alle einblenden", "Tümünü Göster", "Pokaż wszystkie"},
    {"Slide Show", "Bildschirmpräsentation", "Slayt Gösterisi", "Pokaz slajdów"},
    {"Spelling and Grammar…", "Rechtschreibung und Grammatik …", "Yazım ve Dilbilgisi…",
     "Pisownia i gramatyka…"},
    {"Symbol…", "Symbol …", "Simge…", "Symbol…"},
    {"Table", "Tabelle", "Tablo", "Tabela"},
    {"Text Box", "Textfeld", "Metin Kutusu", "Pole tekstowe"},
    {"Tools", "Extras", "Araçlar", "Narzędzia"},
    {"Underline", "Unterstrichen", "Altı Çizili", "Podkreślenie"},
    {"Undo", "Rückgängig", "Geri Al", "Cofnij"},
    {"View", "Ansicht", "Görünüm", "Widok"},
    {"Window", "Fenster", "Pencere", "Okno"},
    {"Zoom", "Zoomen", "Büyüt", "Zmień rozmiar"},
    {"Zoom In", "Vergrößern", "Yakınlaştır", "Powiększ"},
    {"Zoom Out", "Verkleinern", "Uzaklaştır", "Pomniejsz"},
    {"Zoom…", "Zoom …", "Yakınlaştır/Uzaklaştır…", "Powiększenie…"},
};

// Works on the byte value alone, so the C locale has no say, as it would with std::tolower: 'D'
// (68) becomes 68 - 65 + 97 = 100, 'd'. UTF-8 bytes above 127 come back as they are.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

void set_menu_language(std::string_view code) {
  // Stays English unless a code matches below, so an empty or unknown code also replaces a
  // language set earlier.
  MenuLanguage lang = MenuLanguage::English;
  // The two letters must be whole characters: a longer code counts only when
  // its third byte starts a new one (a UTF-8 continuation byte does not).
  bool whole = code.size() == 2 ||
               (code.size() > 2 && (static_cast<unsigned char>(code[2]) & 0xC0) != 0x80);
  // Guards the two reads below, since a code of zero or one byte has no code[1]. "pl_PL" gets
  // through: its third byte '_' is 0x5F, and 0x5F & 0xC0 is 0x40, not 0x80.
  if (whole) {
    char a = ascii_lower(code[0]);
    char b = ascii_lower(code[1]);
    if (a == 'd' && b == 'e')
      lang = MenuLanguage::German;
    else if (a == 't' && b == 'r')
      lang = MenuLanguage::Turkish;
    else if (a == 'p' && b == 'l')
      lang = MenuLanguage::Polish;
  }
  // Relaxed order is enough because the byte stands alone: no other data is published with it, and
  // the table is constant.
  g_language.store(std::uint8_t(lang), std::memory_order_relaxed);
}

// The cast holds because the byte is either its initial 0 or an enumerator stored above. After
// "de" this returns German, even though menu_tr without its flag then gives English labels.
MenuLanguage menu_language() {
  return MenuLanguage(g_language.load(std::memory_order_relaxed));
}

// The result can be the argument itself, so the caller's text must live as long as the view is
// used. A translated result points to static text and has no such limit.
std::string_view menu_tr(std::string_view english, bool german) {
  MenuLanguage lang = german ? MenuLanguage::German : menu_language();
  // Only the caller's flag gives German.
  if (lang == MenuLanguage::English || (lang == MenuLanguage::German && !german)) return english;
  // The ellipsis is part of the key: "Zoom" and "Zoom…" are separate rows, and "Find..." typed
  // with three full stops matches none.
  for (const MenuLabel& row : kLabels) {
    if (row.english != english) continue;
    switch (lang) {
      case MenuLanguage::German: return row.german;
      case MenuLanguage::Turkish: return row.turkish;
      case MenuLanguage::Polish: return row.polish;
      // English has returned before the loop, so this case only completes the switch over the
      // enumerators.
      case MenuLanguage::English: break;
    }
    return english;
  }
  return english;
}

std::span<const MenuLabel> menu_labels() { return kLabels; }

}  // namespace talvo_menue
