#pragma once
// Workbook files: opening a file into a document, saving a document in the
// format its extension selects, and replacing files so that no reader ever
// sees a partly written one. The file-name rules (extension, stem, title of
// an untitled document, name of a copy, upload name) live here too.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shared/platform/error.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_app {

// The largest workbook file read into memory.
inline constexpr std::size_t kMaxWorkbookFileBytes = std::size_t(1) << 30;

// The part of the file name after its last "."; none without a "." or when
// the only "." starts the name, or when it is not valid UTF-8.
std::optional<std::string> file_extension(const std::filesystem::path& path);
// The file name without that extension and its "." (the whole name when it
// has none); none when not valid UTF-8 or empty.
std::optional<std::string> file_stem(const std::filesystem::path& path);
// The same rules on a bare name text.
std::optional<std::string> name_extension(std::string_view name);
std::optional<std::string> name_stem(std::string_view name);

// Reads the file and builds a document whose origin is that path: CSV for
// "csv", "tsv" and "txt" (any case), else the workbook reader. A text name
// on a ZIP or OLE file goes to the workbook reader too, and on other binary
// content (a NUL byte) it is refused as damaged. The error is the text for
// the message box. The document keeps the stamp of the version it read.
// `progress`, when given, counts what the workbook reader has read.
std::expected<SheetDoc, std::string> open_file(const std::filesystem::path& path,
                                               tabrix_kern::xlsx::OpenProgress* progress = nullptr);

// Writes the document as CSV (its active sheet) for "csv", else as a
// workbook; adopts the path (clearing `modified` and `save_as_copy`) unless
// CSV was written. A write to the document's own file keeps its new stamp.
std::expected<void, std::string> save_file(SheetDoc& doc, const std::filesystem::path& path);

// Replaces the file with the bytes through a sibling temporary file, a flush
// and a rename; a link is followed and kept, and the new file keeps the
// permissions of the old one. A folder that refuses new files refuses the
// save, whatever the file allows: writing over the only copy in place would
// leave a cut-off file when the program is stopped halfway. `stamp` receives
// the new file's stamp.
platform::Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                                         platform::FileStamp* stamp = nullptr);

// True when both paths name the same file: equal bytes, or equal component
// by component.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The path a workbook is written to: a name the user gave an Excel type
// Tabrix does not write (macros, templates, add-ins, binary) gets ".xlsx"
// instead, so no file claims content it lacks; when a file of that name is
// there already, the first free name "stem (2).xlsx", "stem (3).xlsx", ...
std::filesystem::path workbook_save_path(const std::filesystem::path& chosen);

// The name a document is uploaded under: the path itself when its file name
// ends in ".xlsx" (any case) with something before it, else the file stem
// with ".xlsx".
std::string xlsx_save_name(std::string_view path);

}  // namespace tabrix_app
