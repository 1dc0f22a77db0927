#pragma once
// CSV files: bytes to text, text to rows of fields, rows to a new workbook of
// one sheet, and one sheet back to CSV bytes.
//
// Reading follows the file, not a dialect setting: the delimiter is the one
// of semicolon, tab and comma that the first line holds most often (the later
// one on a tie, the comma when there is none); double quotes open a quoted
// field only at its start; a carriage return outside quotes is dropped, so
// a lone CR does not end a line. Writing is UTF-8 with a byte-order mark,
// lines ended by CR LF, the comma in an English interface and the semicolon
// otherwise.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

using CsvRow = std::vector<std::string>;

// The text of a CSV file's bytes (platform::decode_text_bytes): UTF-8 or
// UTF-16 after its byte-order mark, else valid UTF-8 as it is, anything else
// read byte by byte as Windows-1252 (its five unassigned bytes as U+FFFD).
std::string decode_csv_bytes(std::string_view bytes);

// The delimiter the first line of the text picks.
char csv_delimiter(std::string_view text);

// Test seam: the rows the importer splits the text into, for comparison with
// a peer parser; an empty text gives none, a final line feed adds none.
std::vector<CsvRow> parse_csv(std::string_view text);

// The longest text a cell holds, in UTF-16 units (unicode.hpp).
inline constexpr std::size_t kMaxCsvFieldUnits = kMaxCellTextUnits;

struct CsvImport {
  Workbook workbook;
  // Fields beyond the sheet's last row or column, which the sheet cannot hold.
  std::uint64_t dropped_fields = 0;
  // Fields longer than a cell holds, kept cut to their first kMaxCsvFieldUnits.
  std::uint64_t cut_fields = 0;
};

// A workbook of one sheet whose cell (i, j) holds every non-empty field j of
// row i typed as input (`year` completes dates typed without one); a field
// the typed-input rules refuse is stored as text. A field longer than a cell
// holds is cut first. The sheet name is made fit for workbook files
// (csv_sheet_name).
CsvImport import_csv_counted(std::string_view text, std::string_view sheet_name, std::int32_t year);

// The name made valid for a sheet of a workbook file: the characters
// []:*?/\ and control characters become "_", apostrophes at either end are
// dropped, at most 31 characters are kept; an empty result gives "Blatt 1"
// (in the kernel language).
std::string csv_sheet_name(std::string_view name);

// The message for a file some of whose fields did not fit the sheet.
std::string csv_dropped_message(std::uint64_t dropped_fields);
// The message for a file some of whose fields were longer than a cell holds.
std::string csv_cut_message(std::uint64_t cut_fields);
// What the window tells about the import: the two messages above, for what
// happened; empty when every field was kept whole.
std::string csv_import_notice(const CsvImport& imported);

// Empty fields an export writes at most to make its lines equally long,
// unless the sheet holds more cells than a quarter of that.
inline constexpr std::uint64_t kCsvPaddedFields = std::uint64_t(1) << 24;

// The sheet's display texts from the first to the last row that holds a
// value (a stored content or a spilled cell; a cell that is only formatted
// holds none) and from column A to the last column that holds one; empty
// output for a missing sheet or a sheet without values. Where padding every
// line to that column would write more than kCsvPaddedFields fields (and
// more than four per stored cell), each line ends at its own last value.
std::string export_csv(const Workbook& workbook, const RecalcResult& results, std::size_t sheet);

// Column letters of the assistant's tools: parse_column_letters (address.hpp).

}  // namespace tabrix_kern
