#pragma once
// The shared-string table, streamed: each item becomes one shared text that
// every cell naming it shares. Formatted runs are joined without their
// formatting (reported once), phonetic runs are left out, and a text longer
// than a cell holds is cut to it.

#include <string_view>
#include <vector>

#include "tabrix/kern/base/shared_text.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/xlsx/xml_read.hpp"

namespace tabrix_kern::xlsx {

struct SharedStrings {
  std::vector<SharedText> texts;
  bool rich_text = false;  // some item had run properties
  // By item, up to the last one cut: whether it was longer than a cell holds.
  std::vector<bool> cut;
};

Read<SharedStrings> read_shared_strings(std::string_view bytes);

}  // namespace tabrix_kern::xlsx
