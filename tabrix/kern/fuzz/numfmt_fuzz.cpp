// Number-format codes come from workbook files and typed text from users:
// reading and applying them must never crash, whatever the bytes.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/code_convert.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size < 9 || size > 4096) return 0;
  double x = 0;
  std::memcpy(&x, data, sizeof x);
  auto language = static_cast<UiLanguage>(data[8] % 4);
  std::string_view text(reinterpret_cast<const char*>(data + 9), size - 9);
  ScopedUiLanguage scope(language);
  (void)format_value(Value::number(x), text);
  (void)format_value(Value::text(SharedText("abc")), text);
  (void)number_format_kind(text);
  (void)format_code_to_canonical(text);
  (void)format_code_to_ui(text);
  (void)parse_input(text, 2024);
  (void)parse_number_text(text);
  return 0;
}
