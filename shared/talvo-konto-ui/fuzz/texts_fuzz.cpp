// The account interface's text helpers on any bytes: language tags from the
// environment and settings, initials and avatar colours from the account
// record, and the shortening and id filters of the share dialog.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/panel.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace talvo_konto_ui;
  (void)parse_language_tag(text);
  std::size_t cut = size / 2;
  (void)account_initials(text.substr(0, cut), text.substr(cut));
  (void)avatar_colour_index(text);
  (void)first_chars(text, size % 32);
  (void)keep_id_chars(text);
  for (std::uint8_t l = 0; l < 4; ++l) {
    (void)account_tr(language_from_byte(l), text);
    (void)shared_tr(language_from_byte(l), text);
  }
  return 0;
}
