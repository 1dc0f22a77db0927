#pragma once
// The line of the update notice: the two version numbers and the buttons
// "Download" and "Later". The program decides when to show it and draws the
// strip around it (hosting.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

namespace talvo_konto_ui {

enum class UpdateChoice : std::uint8_t { Download, Later };

// The translated version line with {new} and {own} filled in.
std::string update_version_line(Language language, std::string_view own_version, std::string_view new_version);

std::optional<UpdateChoice> update_banner(gui::Frame& ui, const AccountColors& colors, Language language,
                                          std::string_view own_version, std::string_view new_version);

}  // namespace talvo_konto_ui
