#pragma once
// Menu labels in German, Turkish and Polish: one fixed table keyed by the
// English label. Programs that write their menu labels in English pass each
// through menu_tr.

#include <cstdint>
#include <span>
#include <string_view>

namespace talvo_menue {

enum class MenuLanguage : std::uint8_t { English = 0, German = 1, Turkish = 2, Polish = 3 };

// Sets the menu language from a language code: "de", "tr" or "pl" in any
// ASCII case, alone or followed by a region ("de-AT", "pl_PL"); anything
// else is English. Called whenever the interface language changes.
void set_menu_language(std::string_view code);
MenuLanguage menu_language();

// The label in the menu language. With `german` set the German label is
// used whatever the menu language; German is produced only that way. A label
// not in the table (compared byte for byte) comes back unchanged.
std::string_view menu_tr(std::string_view english, bool german);

struct MenuLabel {
  std::string_view english, german, turkish, polish;
};
// Test seam: the whole table, so tests check every row's style.
std::span<const MenuLabel> menu_labels();

}  // namespace talvo_menue
