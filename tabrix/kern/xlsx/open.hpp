#pragma once
// Opening a workbook file: the whole file as bytes in, a Workbook (with its
// import losses) or one message for the user out. Legacy .xls files,
// password-protected packages, damaged packages and oversized parts are
// refused; everything else opens, and what the model cannot hold is dropped
// and named in `import_codes` (see losses.hpp).
//
// Formula cells come back without values: the caller recalculates the
// workbook after opening (the evaluator is not part of reading).
//
// Index of the reader, in the order a file is read (the writer is in save/):
//   open.cpp               refusals, the workbook part, sheets read together
//   package.cpp            parts of the ZIP by name, caps, relationships
//   xml_read.cpp           XML events, small trees, attribute values
//   styles.cpp             colours, the theme, cell and differential formats
//   shared_strings.cpp     the shared-string table
//   worksheet.cpp          one worksheet: its cells and formulas, then the steps below
//   cell_scanner.cpp       the rows of sheetData without expat
//   worksheet_layout.cpp   columns, view, merges, the sheet's features named as lost
//   worksheet_rules.cpp    list validations, conditional formats, auto filter
//   worksheet_objects.cpp  hyperlinks, tables, notes, VML controls
//   drawing.cpp            the sheet's drawing: charts kept, the rest named as lost
//   structured_refs.cpp    names over tables' structured references, as cells
//   uncomputed.cpp         formulas calling what the program lacks, named as lost
//   losses.cpp             import losses and their texts
//   messages.cpp           the messages for the user

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/worksheet.hpp"
#include "tabrix/kern/xlsx/xml_read.hpp"

namespace tabrix_kern::xlsx {

Read<Workbook> open_xlsx(std::span<const std::uint8_t> bytes);

// How far an opening has read, for a progress bar on another thread: the
// bytes of worksheet data inflated so far, of `total` (known once the
// workbook part is read; 0 before).
struct OpenProgress {
  std::atomic<std::uint64_t> read{0};
  std::atomic<std::uint64_t> total{0};
  // The share read, 0 to 1.
  double share() const;
};

struct OpenOptions {
  bool scan_cells = true;  // false: every row through expat (the scanner's check)
  OpenProgress* progress = nullptr;  // counted while the worksheets are read
};
Read<Workbook> open_xlsx(std::span<const std::uint8_t> bytes, const OpenOptions& options);
// Test seam: the same, also giving the file's stored formula results (one
// list per sheet), for tests that compare them with the recalculation.
Read<Workbook> open_xlsx(std::span<const std::uint8_t> bytes, std::vector<CachedValues>& cached);

// Sheet names as read, made valid (1 to 31 characters, none of [ ] : * ? / \)
// and unique (ignoring case): forbidden characters become "_", long names are
// cut, an empty name gets the next default name, a repeated one a " (2)"
// suffix. Formulas are left as written.
void repair_sheet_names(Workbook& workbook);

}  // namespace tabrix_kern::xlsx
