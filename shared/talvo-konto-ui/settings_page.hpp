#pragma once
// The content of the account window: the heading, the account settings page
// (the signed-in user, the appearance choice, the connected Talvo service)
// and the product information. Like the account button it reads an
// AccountPanelInput each frame and gives back at most one AccountAction.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "shared/talvo-konto-ui/panel.hpp"

namespace talvo_konto_ui {

// The content width from which the page and the product information stand
// side by side.
inline constexpr float kTwoColumnWidth = 901;

std::optional<AccountAction> account_window(gui::Frame& ui, const AccountPanelInput& input,
                                            const AccountColors& colors);
void account_window_body(gui::Frame& ui, const AccountPanelInput& input, const AccountColors& colors,
                         ActionSlot& slot);
void account_settings_page(gui::Frame& ui, const AccountPanelInput& input, const AccountColors& colors,
                           ActionSlot& slot);
void product_information(gui::Frame& ui, const AccountPanelInput& input, const AccountColors& colors,
                         ActionSlot& slot);
// A drop-down of (value, label) choices; the chosen value when it differs
// from `current`, else none.
std::optional<std::uint8_t> theme_dropdown(gui::Frame& ui, const AccountColors& colors, std::string_view id_name,
                                           float width, std::span<const std::pair<std::uint8_t, std::string>> choices,
                                           std::uint8_t current);
void section_heading(gui::Frame& ui, PremulColor color, std::string_view text);

// The line under the version in the product information.
inline constexpr std::string_view kCopyrightLine = "© 2026 Quenloft. All rights reserved.";

}  // namespace talvo_konto_ui
