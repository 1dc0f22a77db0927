#pragma once
// PowerPoint export: a whole Deck, with the pictures and media of its media
// map, as the bytes of one PowerPoint package (.pptx).
//
// One synchronous call: every part is built as XML text in memory and the
// zip is assembled in memory; nothing is read from or written to disk, no
// thread is started and no state survives the call. The same deck gives the
// same bytes every time (entries in a fixed order, all dated 1980-01-01).
//
// Callers (saving as .pptx, the export command, the cloud upload) store the
// bytes through a temporary sibling and a rename; on an error they keep the
// old file and show PptxExportError::text().

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PptxExportError {
  std::string detail;  // for the log: what the zip writer said

  // The full German sentence shown to the user.
  std::string text() const;
};

// The complete package, or an error when the zip could not be assembled
// (an entry refused, the archive not finished); never empty bytes. Text that
// names no language of its own is written in `text_lang` (a tag such as
// "en-GB"), the interface language of the program that made it.
std::expected<std::vector<uint8_t>, PptxExportError> export_pptx(const lumivo_model::Deck& deck,
                                                                 std::string_view text_lang = "de-DE");

}  // namespace lumivo_pptx
