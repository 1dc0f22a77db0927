// The cell scanner must give exactly the events and outcome expat gives, for
// any bytes and any split into pieces. The first byte picks the piece size;
// input without a sheetData of its own is put into the rows of one, so the
// mutations reach the scanner.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/tests/xlsx/scanned_events.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size < 1 || size > (1u << 16)) return 0;
  ScopedUiLanguage english(UiLanguage::English);
  const std::size_t piece = 1 + data[0] % 97;
  std::string part(reinterpret_cast<const char*>(data + 1), size - 1);
  if (part.find("<sheetData") == std::string::npos) part = "<worksheet><sheetData>" + part + "</sheetData></worksheet>";
  const std::string expat = xlsx::scan_testing::read_events(part, 1 << 20, false);
  if (xlsx::scan_testing::read_events(part, piece, true) != expat) std::abort();
  if (xlsx::scan_testing::read_events(part, 1 << 20, true) != expat) std::abort();
  return 0;
}
