// CSV files come from any program: decoding and importing must never crash,
// and the decoded text is always valid UTF-8.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared/platform/json.hpp"
#include "tabrix/app/exports.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = tabrix_app::decode_csv_bytes(bytes);
  if (!platform::json::is_valid_utf8(text)) std::abort();
  tabrix_kern::Workbook wb = tabrix_app::import_csv(text, "Blatt", 2026);
  if (wb.sheets.size() != 1) std::abort();
  return 0;
}
