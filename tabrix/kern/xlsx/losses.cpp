/*
 * Turns the codes for features dropped on import into a tidy list and into words for the user.
 * While a workbook is opened, loss_for_part_name judges each package entry by its path, and the
 * reading code appends further codes of its own; normalize_losses then sorts the pile and removes
 * repeats before it is stored in the workbook. The two text functions use a code as the row number
 * of a table, one table for plain list items and one for the wording after "mit" or "z". The enum
 * values, kImportLossCount and the rows of both tables must therefore stay in step.
 */
#include "tabrix/kern/xlsx/losses.hpp"

#include <algorithm>

#include "tabrix/kern/base/language.hpp"

namespace tabrix_kern::xlsx {

// open_package calls this last, once the layout part has had its chance to take the Charts code
// out again. Ten images under xl/media/ append ten equal codes, which end up as one. An empty list
// stays empty, and a second call changes nothing.
void normalize_losses(LossList& losses) {
  // std::unique drops only equal neighbours, so the sort has to come first: 5, 3, 5, 3 becomes 3,
  // 3, 5, 5.
  std::sort(losses.begin(), losses.end());
  // unique moves the kept codes to the front, here 3, 5, and returns where they end; erase cuts
  // off the leftover tail, without which the list would keep its old length.
  losses.erase(std::unique(losses.begin(), losses.end()), losses.end());
}

// The first matching test wins, so order matters where a name fits two:
// xl/embeddings/vbaProject.bin counts as Objects, not Macros. Names are compared byte for byte,
// and a leading slash would defeat the prefix tests.
std::optional<ImportLoss> loss_for_part_name(std::string_view name) {
  // A shortcut that changes no result: the shortest prefixes tested below, "xl/media/" and
  // "xl/slicer", have nine characters. A shorter prefix added later needs a lower bound here.
  if (name.size() < 9) return std::nullopt;
  if (name.starts_with("xl/pivotTables/") || name.starts_with("xl/pivotCache/")) return ImportLoss::PivotTables;
  if (name.starts_with("xl/media/")) return ImportLoss::Pictures;
  if (name.starts_with("xl/embeddings/") || name.starts_with("xl/activeX/") || name.starts_with("xl/ctrlProps/"))
    return ImportLoss::Objects;
  // Tested by its ending, so the macro project is found in whatever folder it lies.
  if (name.ends_with("vbaProject.bin")) return ImportLoss::Macros;
  if (name.starts_with("xl/externalLinks/")) return ImportLoss::ExternalLinks;
  // The connections are one part with a fixed name, hence the exact comparison; query tables are
  // numbered parts in a folder, hence the prefix.
  if (name == "xl/connections.xml" || name.starts_with("xl/queryTables/")) return ImportLoss::Connections;
  // No slash at the end of either prefix, so that xl/slicers/ and xl/slicerCaches/ both match, and
  // likewise the timeline folders.
  if (name.starts_with("xl/slicer") || name.starts_with("xl/timeline")) return ImportLoss::Slicers;
  // The longer prefix keeps ordinary tables out: xl/tables/table1.xml does not match and is no
  // loss.
  if (name == "xl/xmlMaps.xml" || name.starts_with("xl/tables/tableSingleCells")) return ImportLoss::XmlMaps;
  // A save changes what was signed: the signature cannot go with it.
  if (name.starts_with("_xmlsignatures/")) return ImportLoss::Signatures;
  // No loss by name alone. Worksheets end here, and so do chart parts: whether a chart is lost
  // depends on its content, not on its path.
  return std::nullopt;
}

namespace {
// Row n belongs to the ImportLoss with value n, in the order German, English, Turkish, Polish. A
// row put in the middle without renumbering the enum would give every later code the wrong text.
constexpr Localized4 kTexts[kImportLossCount] = {
    {"Formeln, die Tabrix nicht lesen kann", "formulas Tabrix cannot read", "Tabrix'ın okuyamadığı formüller",
     "formuły, których Tabrix nie potrafi odczytać"},
    {"PivotTables", "PivotTables", "PivotTable'lar", "tabele przestawne"},
    {"Diagramme, die Tabrix nicht kennt", "charts Tabrix does not know", "Tabrix'ın tanımadığı grafikler",
     "wykresy, których Tabrix nie zna"},
    {"Bilder", "pictures", "resimler", "obrazy"},
    {"Formen, Steuerelemente und eingebettete Objekte", "shapes, controls and embedded objects",
     "şekiller, denetimler ve katıştırılmış nesneler", "kształty, formanty i obiekty osadzone"},
    {"Makros", "macros", "makrolar", "makra"},
    {"Bezüge auf andere Dateien", "links to other files", "başka dosyalara bağlantılar", "łącza do innych plików"},
    {"Datenverbindungen und Abfragen", "data connections and queries", "veri bağlantıları ve sorgular",
     "połączenia danych i zapytania"},
    {"Datenschnitte und Zeitachsen", "slicers and timelines", "dilimleyiciler ve zaman çizelgeleri",
     "fragmentatory i osie czasu"},
    {"Blatt- und Arbeitsmappenschutz", "sheet and workbook protection", "sayfa ve çalışma kitabı koruması",
     "ochrona arkusza i skoroszytu"},
    {"bedingte Formatierungen mit Symbolsätzen oder Formeln", "conditional formats with icon sets or formulas",
     "simge kümeleri veya formüller içeren koşullu biçimlendirmeler",
     "formatowanie warunkowe z zestawami ikon lub formułami"},
    {"Datenüberprüfungen außer Listen", "data validation other than lists",
     "listeler dışındaki veri doğrulamaları", "sprawdzanie poprawności danych inne niż listy"},
    {"Sparklines", "sparklines", "mini grafikler", "wykresy przebiegu w czasie"},
    {"Gruppierungen", "outline groups", "gruplandırmalar", "grupowania konspektu"},
    {"Druckbereiche, Kopf- und Fußzeilen, Seitenumbrüche", "print areas, headers and footers, page breaks",
     "yazdırma alanları, üst ve alt bilgiler, sayfa sonları", "obszary wydruku, nagłówki i stopki, podziały stron"},
    {"Formatierungen innerhalb einer Zelle", "formatting inside a cell", "bir hücre içindeki biçimlendirmeler",
     "formatowanie wewnątrz komórki"},
    {"ausgeblendete Blätter", "hidden sheets", "gizli sayfalar", "ukryte arkusze"},
    {"Namen, die Tabrix nicht lesen kann", "names Tabrix cannot read", "Tabrix'ın okuyamadığı adlar",
     "nazwy, których Tabrix nie potrafi odczytać"},
    {"Kommentare mit ihren Antworten (Tabrix behält sie als Notizen)",
     "comments with their replies (Tabrix keeps them as notes)",
     "yanıtlarıyla birlikte yorumlar (Tabrix bunları not olarak tutar)",
     "komentarze z odpowiedziami (Tabrix zachowuje je jako notatki)"},
    {"XML-Zuordnungen", "XML maps", "XML eşlemeleri", "mapowania XML"},
    {"eigene Tabellenformatvorlagen", "custom table styles", "özel tablo stilleri", "niestandardowe style tabel"},
    {"digitale Signaturen", "digital signatures", "dijital imzalar", "podpisy cyfrowe"},
    {"Formeln, die Tabrix nicht berechnen kann", "formulas Tabrix cannot compute", "Tabrix'ın hesaplayamadığı formüller",
     "formuły, których Tabrix nie potrafi obliczyć"},
};

// Same row order as kTexts. Only German and Polish wording differs, as in "Bilder" and "Bildern"
// or "obrazy" and "obrazami"; the English and Turkish texts are repeated, so a change to them
// belongs in both tables.
constexpr Localized4 kWithTexts[kImportLossCount] = {
    {"Formeln, die Tabrix nicht lesen kann", "formulas Tabrix cannot read", "Tabrix'ın okuyamadığı formüller",
     "formułami, których Tabrix nie potrafi odczytać"},
    {"PivotTables", "PivotTables", "PivotTable'lar", "tabelami przestawnymi"},
    {"Diagrammen, die Tabrix nicht kennt", "charts Tabrix does not know", "Tabrix'ın tanımadığı grafikler",
     "wykresami, których Tabrix nie zna"},
    {"Bildern", "pictures", "resimler", "obrazami"},
    {"Formen, Steuerelementen und eingebetteten Objekten", "shapes, controls and embedded objects",
     "şekiller, denetimler ve katıştırılmış nesneler", "kształtami, formantami i obiektami osadzonymi"},
    {"Makros", "macros", "makrolar", "makrami"},
    {"Bezügen auf andere Dateien", "links to other files", "başka dosyalara bağlantılar", "łączami do innych plików"},
    {"Datenverbindungen und Abfragen", "data connections and queries", "veri bağlantıları ve sorgular",
     "połączeniami danych i zapytaniami"},
    {"Datenschnitten und Zeitachsen", "slicers and timelines", "dilimleyiciler ve zaman çizelgeleri",
     "fragmentatorami i osiami czasu"},
    {"Blatt- und Arbeitsmappenschutz", "sheet and workbook protection", "sayfa ve çalışma kitabı koruması",
     "ochroną arkusza i skoroszytu"},
    {"bedingten Formatierungen mit Symbolsätzen oder Formeln", "conditional formats with icon sets or formulas",
     "simge kümeleri veya formüller içeren koşullu biçimlendirmeler",
     "formatowaniem warunkowym z zestawami ikon lub formułami"},
    {"Datenüberprüfungen außer Listen", "data validation other than lists",
     "listeler dışındaki veri doğrulamaları", "sprawdzaniem poprawności danych innym niż listy"},
    {"Sparklines", "sparklines", "mini grafikler", "wykresami przebiegu w czasie"},
    {"Gruppierungen", "outline groups", "gruplandırmalar", "grupowaniami konspektu"},
    {"Druckbereichen, Kopf- und Fußzeilen, Seitenumbrüchen", "print areas, headers and footers, page breaks",
     "yazdırma alanları, üst ve alt bilgiler, sayfa sonları", "obszarami wydruku, nagłówkami i stopkami, podziałami stron"},
    {"Formatierungen innerhalb einer Zelle", "formatting inside a cell", "bir hücre içindeki biçimlendirmeler",
     "formatowaniem wewnątrz komórki"},
    {"ausgeblendeten Blättern", "hidden sheets", "gizli sayfalar", "ukrytymi arkuszami"},
    {"Namen, die Tabrix nicht lesen kann", "names Tabrix cannot read", "Tabrix'ın okuyamadığı adlar",
     "nazwami, których Tabrix nie potrafi odczytać"},
    {"Kommentaren mit ihren Antworten (Tabrix behält sie als Notizen)",
     "comments with their replies (Tabrix keeps them as notes)",
     "yanıtlarıyla birlikte yorumlar (Tabrix bunları not olarak tutar)",
     "komentarzami z odpowiedziami (Tabrix zachowuje je jako notatki)"},
    {"XML-Zuordnungen", "XML maps", "XML eşlemeleri", "mapowaniami XML"},
    {"eigenen Tabellenformatvorlagen", "custom table styles", "özel tablo stilleri", "niestandardowymi stylami tabel"},
    {"digitalen Signaturen", "digital signatures", "dijital imzalar", "podpisami cyfrowymi"},
    {"Formeln, die Tabrix nicht berechnen kann", "formulas Tabrix cannot compute", "Tabrix'ın hesaplayamadığı formüller",
     "formułami, których Tabrix nie potrafi obliczyć"},
};
}  // namespace

std::string import_loss_text_after_with(ImportLoss loss) {
  auto i = static_cast<std::uint8_t>(loss);
  // Loss lists hold plain bytes, and a byte cast to the enum can be anything from 0 to 255. Code
  // 22 is the last with a row; 23 and above give an empty string instead of a read past the table.
  if (i >= kImportLossCount) return {};
  return pick_localized(kWithTexts[i]);
}

std::string import_loss_text(ImportLoss loss) {
  auto i = static_cast<std::uint8_t>(loss);
  if (i >= kImportLossCount) return {};
  // The language is chosen at the time of the call. Since the workbook stores codes and not texts,
  // the same list can be named in another language later.
  return pick_localized(kTexts[i]);
}

}  // namespace tabrix_kern::xlsx
