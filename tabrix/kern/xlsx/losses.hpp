#pragma once
// Import losses: one code per kind of feature the workbook reader drops,
// kept in the opened workbook so the program can name them to the user.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix_kern::xlsx {

enum class ImportLoss : std::uint8_t {
  Formulas = 0,
  PivotTables = 1,
  Charts = 2,
  Pictures = 3,
  Objects = 4,
  Macros = 5,
  ExternalLinks = 6,
  Connections = 7,
  Slicers = 8,
  Protection = 9,
  ConditionalFormats = 10,
  Validations = 11,
  Sparklines = 12,
  Outlines = 13,
  PageSetup = 14,
  RichText = 15,
  HiddenSheets = 16,
  Names = 17,
  CommentThreads = 18,
  XmlMaps = 19,
  TableStyles = 20,
  Signatures = 21,
  // Formulas read whose functions or names Tabrix lacks: their results would
  // replace the file's stored values.
  Uncomputed = 22,
};
inline constexpr std::uint8_t kImportLossCount = 23;

// Codes appended while reading, in any order and with repeats.
using LossList = std::vector<std::uint8_t>;
inline void add_loss(LossList& losses, ImportLoss loss) { losses.push_back(static_cast<std::uint8_t>(loss)); }
// Sorted ascending, duplicates removed.
void normalize_losses(LossList& losses);

// The loss a package entry stands for by its name alone (pivot tables,
// pictures, objects, macros, external links, connections, slicers).
std::optional<ImportLoss> loss_for_part_name(std::string_view name);

// The list item naming the loss, in the interface language.
std::string import_loss_text(ImportLoss loss);
// The same item after "mit" / "z" ("Das Original mit Bildern"): German puts
// it in the dative, Polish in the instrumental; English and Turkish keep it.
std::string import_loss_text_after_with(ImportLoss loss);

}  // namespace tabrix_kern::xlsx
