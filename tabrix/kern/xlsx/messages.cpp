/*
 * Holds the sentences that open_package returns as its error when a workbook cannot be opened.
 * Each function takes no input and picks among German, English, Turkish and Polish when called, so
 * a worker thread must first take over the caller's language, as the worksheet readers do.
 */
#include "tabrix/kern/xlsx/messages.hpp"

#include "tabrix/kern/base/language.hpp"

namespace tabrix_kern::xlsx {

// Also the answer when the workbook part is absent, or when it lists no sheets at all.
std::string damaged_message() {
  return pick_localized("Die Datei ist beschädigt oder keine Excel-Datei (.xlsx).",
                        "The file is damaged or not an Excel file (.xlsx).",
                        "Dosya bozuk veya bir Excel dosyası (.xlsx) değil.",
                        "Plik jest uszkodzony lub nie jest plikiem programu Excel (.xlsx).");
}

// Used only if no worksheet was read and some sheet was skipped; beside a worksheet, skipped
// sheets become a Charts loss instead.
std::string chart_sheets_only_message() {
  return pick_localized(
      "Die Mappe enthält nur Diagrammblätter und keine Tabelle; Tabrix öffnet nur Mappen mit Tabellenblättern.",
      "The workbook holds only chart sheets and no worksheet; Tabrix opens only workbooks with worksheets.",
      "Çalışma kitabı yalnızca grafik sayfaları içeriyor, çalışma sayfası yok; Tabrix yalnızca çalışma sayfası olan "
      "kitapları açar.",
      "Skoroszyt zawiera tylko arkusze wykresów i żadnego arkusza danych; Tabrix otwiera tylko skoroszyty z arkuszami "
      "danych.");
}

// Concerns inflated bytes, summed over all worksheets, so a small file on disk can get it too.
std::string too_large_message() {
  return pick_localized("Die Datei ist zu groß.", "The file is too large.", "Dosya çok büyük.", "Plik jest za duży.");
}

// Chosen by the compound file signature in the first bytes, not by the file's extension.
std::string legacy_message() {
  return pick_localized(
      "Das alte Excel-Format .xls kann Tabrix nicht öffnen. Bitte speichern Sie die Datei in Excel als .xlsx.",
      "Tabrix cannot open the old Excel format .xls. Please save the file in Excel as .xlsx.",
      "Tabrix eski Excel biçimi .xls'yi açamaz. Lütfen dosyayı Excel'de .xlsx olarak kaydedin.",
      "Tabrix nie może otworzyć starego formatu programu Excel .xls. Zapisz plik w programie Excel jako .xlsx.");
}

// An encrypted workbook is a compound file too, so the name EncryptedPackage inside it decides
// between this message and the legacy one.
std::string password_message() {
  return pick_localized(
      "Die Datei ist mit einem Kennwort geschützt. Bitte entfernen Sie das Kennwort in Excel und öffnen Sie die "
      "Datei dann erneut.",
      "The file is protected with a password. Please remove the password in Excel and open the file again.",
      "Dosya bir parolayla korunuyor. Lütfen parolayı Excel'de kaldırın ve dosyayı yeniden açın.",
      "Plik jest chroniony hasłem. Usuń hasło w programie Excel i otwórz plik ponownie.");
}

}  // namespace tabrix_kern::xlsx
