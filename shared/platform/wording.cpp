/*
 * Turns this layer's English sentences and the system's error numbers into text in one
 * process-wide language. The English sentence itself is the lookup key: worded compares it with
 * the table's rows and hands back the pattern from the chosen column, its places still unfilled,
 * for say in the header to fill. system_reason looks up the error number instead and gives
 * finished text. Both read the shared language byte through language_index, so a change counts
 * from the next call on and text already handed out keeps its language.
 */
#include "shared/platform/wording.hpp"

#include <atomic>
#include <cerrno>

#include "shared/platform/sys_error.hpp"

namespace platform {
namespace {

// Relaxed order is enough for this byte, since no other data is published along with it; being
// atomic keeps a store in one thread and a load in another from being a data race.
std::atomic<std::uint8_t> g_language{0};

// 0 English, 1 German, 2 Turkish, 3 Polish.
int language_index() {
  // Loaded once into a local, so that the range test and the result speak of the same value even
  // if another thread stores a new language in between.
  const std::uint8_t l = g_language.load(std::memory_order_relaxed);
  // 3 stays 3, while 4 or 200 gives 1. The functions below can therefore take whatever is not 0, 1
  // or 2 as Polish.
  return l <= 3 ? l : 1;
}

// One sentence in four languages. The key `en` must match the caller's text byte for byte, curly
// quotation marks and "{}" included; a sentence changed in one place alone is no longer found and
// comes out in English. fmt refuses to mix automatic and numbered places in one pattern, so a
// translation keeps to "{}" or to "{0}", "{1}" throughout, the numbers counting the English places
// from 0.
struct Row {
  std::string_view en, de, tr, pl;
};

// German and Turkish address the user formally, Polish informally; each
// language keeps its own quotation marks.
constexpr Row kSentences[] = {
    {"Couldn't save “{}”: the folder “{}” doesn't allow new files ({}). The file was left as it was; save it in "
     "another folder.",
     "„{0}“ konnte nicht gespeichert werden: Der Ordner „{1}“ lässt keine neuen Dateien zu ({2}). Die Datei blieb, "
     "wie sie war; speichern Sie sie in einem anderen Ordner.",
     "“{0}” kaydedilemedi: “{1}” klasörü yeni dosyalara izin vermiyor ({2}). Dosya olduğu gibi bırakıldı; başka bir "
     "klasöre kaydedin.",
     "Nie udało się zapisać „{0}”: folder „{1}” nie pozwala na nowe pliki ({2}). Plik pozostał bez zmian; zapisz go "
     "w innym folderze."},
    {"Couldn't save “{}”: the folder “{}” doesn't exist ({}).",
     "„{0}“ konnte nicht gespeichert werden: Den Ordner „{1}“ gibt es nicht ({2}).",
     "“{0}” kaydedilemedi: “{1}” klasörü yok ({2}).", "Nie udało się zapisać „{0}”: folder „{1}” nie istnieje ({2})."},
    {"Couldn't save “{}”: the disk is read-only ({}).",
     "„{0}“ konnte nicht gespeichert werden: Der Datenträger ist schreibgeschützt ({1}).",
     "“{0}” kaydedilemedi: Disk salt okunur ({1}).", "Nie udało się zapisać „{0}”: dysk jest tylko do odczytu ({1})."},
    {"Couldn't save “{}”: the disk is full ({}).", "„{0}“ konnte nicht gespeichert werden: Der Datenträger ist voll ({1}).",
     "“{0}” kaydedilemedi: Disk dolu ({1}).", "Nie udało się zapisać „{0}”: dysk jest pełny ({1})."},
    {"Couldn't save “{}” ({}).", "„{0}“ konnte nicht gespeichert werden ({1}).", "“{0}” kaydedilemedi ({1}).",
     "Nie udało się zapisać „{0}” ({1})."},
    {"Couldn't save “{}”.", "„{}“ konnte nicht gespeichert werden.", "“{}” kaydedilemedi.",
     "Nie udało się zapisać „{}”."},
    {"The disk is full.", "Der Datenträger ist voll.", "Disk dolu.", "Dysk jest pełny."},
    {"Couldn't write the file ({}).", "Die Datei konnte nicht geschrieben werden ({}).", "Dosya yazılamadı ({}).",
     "Nie udało się zapisać pliku ({})."},
    {"Couldn't read “{}” ({}).", "„{0}“ konnte nicht gelesen werden ({1}).", "“{0}” okunamadı ({1}).",
     "Nie udało się odczytać „{0}” ({1})."},
    {"Couldn't read “{}”.", "„{}“ konnte nicht gelesen werden.", "“{}” okunamadı.", "Nie udało się odczytać „{}”."},
    {"“{}” is too large to open.", "„{}“ ist zu groß zum Öffnen.", "“{}” açılamayacak kadar büyük.",
     "Plik „{}” jest za duży, by go otworzyć."},
    {"Couldn't lock the file; another program may be using it.",
     "Die Datei ließ sich nicht sperren; vielleicht verwendet ein anderes Programm sie.",
     "Dosya kilitlenemedi; başka bir program kullanıyor olabilir.",
     "Nie udało się zablokować pliku; może używa go inny program."},
    {"Couldn't create a temporary folder.", "Es ließ sich kein temporärer Ordner anlegen.",
     "Geçici klasör oluşturulamadı.", "Nie udało się utworzyć folderu tymczasowego."},
    {"Couldn't create the folder “{}”.", "Der Ordner „{}“ ließ sich nicht anlegen.", "“{}” klasörü oluşturulamadı.",
     "Nie udało się utworzyć folderu „{}”."},
    {"Couldn't start the program.", "Das Programm ließ sich nicht starten.", "Program başlatılamadı.",
     "Nie udało się uruchomić programu."},
    {"Couldn't start “{}”.", "„{}“ ließ sich nicht starten.", "“{}” başlatılamadı.", "Nie udało się uruchomić „{}”."},
    {"The program “{}” is not installed.", "Das Programm „{}“ ist nicht installiert.", "“{}” programı yüklü değil.",
     "Program „{}” nie jest zainstalowany."},
    {"Couldn't run “{}”.", "„{}“ ließ sich nicht ausführen.", "“{}” çalıştırılamadı.", "Nie udało się wykonać „{}”."},
    {"“{}” gave too much output.", "„{}“ hat zu viel ausgegeben.", "“{}” çok fazla çıktı verdi.",
     "„{}” zwrócił zbyt dużo danych."},
    {"“{}” took too long and was stopped.", "„{}“ brauchte zu lange und wurde beendet.",
     "“{}” çok uzun sürdü ve durduruldu.", "„{}” działał zbyt długo i został zatrzymany."},
    {"This address can't be opened.", "Diese Adresse lässt sich nicht öffnen.", "Bu adres açılamıyor.",
     "Nie można otworzyć tego adresu."},
    {"This file can't be opened.", "Diese Datei lässt sich nicht öffnen.", "Bu dosya açılamıyor.",
     "Nie można otworzyć tego pliku."},
    {"Couldn't open the address in the browser.", "Die Adresse ließ sich nicht im Browser öffnen.",
     "Adres tarayıcıda açılamadı.", "Nie udało się otworzyć adresu w przeglądarce."},
    {"Couldn't open “{}”.", "„{}“ ließ sich nicht öffnen.", "“{}” açılamadı.", "Nie udało się otworzyć „{}”."},
    {"No dialog program is installed. Please install zenity and try again.",
     "Es ist kein Dialogprogramm installiert. Bitte installieren Sie zenity und versuchen Sie es erneut.",
     "Yüklü bir iletişim kutusu programı yok. Lütfen zenity'yi yükleyip yeniden deneyin.",
     "Nie zainstalowano programu okien dialogowych. Zainstaluj zenity i spróbuj ponownie."},
    {"The file dialog could not be shown.", "Das Dateifenster ließ sich nicht anzeigen.",
     "Dosya penceresi gösterilemedi.", "Nie udało się wyświetlić okna wyboru pliku."},
    {"Couldn't start a background task.", "Eine Hintergrundaufgabe ließ sich nicht starten.",
     "Arka plan görevi başlatılamadı.", "Nie udało się uruchomić zadania w tle."},
};

// There is no English column because system_reason answers English from the system's own text
// before it looks here. The phrases carry no full stop, so they fit the brackets of sentences such
// as "Couldn't write the file ({}).".
struct Reason {
  int err;
  std::string_view de, tr, pl;
};

// The reasons a save or a read meets; any other gets its number.
constexpr Reason kReasons[] = {
    {EACCES, "Zugriff verweigert", "Erişim reddedildi", "Brak dostępu"},
    {EPERM, "Vorgang nicht zulässig", "İşleme izin verilmiyor", "Operacja niedozwolona"},
    {ENOENT, "Datei oder Ordner nicht gefunden", "Dosya veya klasör bulunamadı", "Nie ma takiego pliku ani folderu"},
    {ENOTDIR, "Kein Ordner", "Bir klasör değil", "To nie jest folder"},
    {EISDIR, "Ist ein Ordner", "Bir klasör", "To jest folder"},
    {EROFS, "Schreibgeschütztes Dateisystem", "Salt okunur dosya sistemi", "System plików tylko do odczytu"},
    {ENOSPC, "Kein Platz mehr auf dem Datenträger", "Diskte yer kalmadı", "Brak miejsca na dysku"},
    {EDQUOT, "Speicherkontingent überschritten", "Disk kotası aşıldı", "Przekroczono przydział dyskowy"},
    {EIO, "Ein-/Ausgabefehler", "Giriş/çıkış hatası", "Błąd wejścia/wyjścia"},
    {ELOOP, "Zu viele Ebenen von Verknüpfungen", "Çok fazla bağlantı düzeyi", "Zbyt wiele poziomów dowiązań"},
    {ENAMETOOLONG, "Dateiname zu lang", "Dosya adı çok uzun", "Zbyt długa nazwa pliku"},
    {EBUSY, "Gerät oder Ressource belegt", "Aygıt veya kaynak meşgul", "Urządzenie lub zasób zajęte"},
    {ETXTBSY, "Programmdatei belegt", "Program dosyası meşgul", "Plik programu zajęty"},
    {EEXIST, "Datei existiert bereits", "Dosya zaten var", "Plik już istnieje"},
    {EFBIG, "Datei zu groß", "Dosya çok büyük", "Plik jest za duży"},
    {EMFILE, "Zu viele offene Dateien", "Çok fazla açık dosya", "Zbyt wiele otwartych plików"},
    {ENFILE, "Zu viele offene Dateien im System", "Sistemde çok fazla açık dosya", "Zbyt wiele otwartych plików w systemie"},
    {EXDEV, "Verknüpfung zwischen Geräten nicht möglich", "Aygıtlar arası bağlantı geçersiz",
     "Nieprawidłowe dowiązanie między urządzeniami"},
};

}  // namespace

// Stores the value unchecked; language_index deals with the range when it reads.
void set_message_language(std::uint8_t language) { g_language.store(language, std::memory_order_relaxed); }

// Gives back the byte as it was set, not the language in effect: after 7 was set this returns 7,
// while the sentences come out in German.
std::uint8_t message_language() { return g_language.load(std::memory_order_relaxed); }

// The result is a view, either of a literal in the table, which lasts as long as the program, or
// of `english` itself, which lasts only as long as the caller's text. With German set, "The disk
// is full." gives "Der Datenträger ist voll.".
std::string_view worded(std::string_view english) {
  const int l = language_index();
  if (l == 0) return english;
  // A walk over the rows that compares whole sentences. The first equal row wins, so a second row
  // with the same English would never be used.
  for (const Row& row : kSentences)
    if (row.en == english) return l == 1 ? row.de : l == 2 ? row.tr : row.pl;
  // A sentence without a row goes out in English, with its places intact, so the caller's
  // arguments still fit it.
  return english;
}

// Returns a string of its own, ready to be put into a sentence as an argument. With German set,
// ENOSPC gives "Kein Platz mehr auf dem Datenträger".
std::string system_reason(int err) {
  const int l = language_index();
  if (l == 0) return detail::errno_text(err);
  for (const Reason& r : kReasons)
    if (r.err == err) return std::string(l == 1 ? r.de : l == 2 ? r.tr : r.pl);
  // An error without a row still gets a phrase in the right language that names its number: an
  // unlisted 999 gives "Błąd systemu 999" in Polish.
  const std::string_view number = l == 1 ? "Systemfehler {}" : l == 2 ? "Sistem hatası {}" : "Błąd systemu {}";
  // The pattern is picked at run time, so fmt cannot check it while compiling, and fmt::runtime
  // has to say so.
  return fmt::format(fmt::runtime(number), err);
}

}  // namespace platform
