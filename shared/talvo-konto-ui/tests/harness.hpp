#pragma once
// The headless window of the panel tests, and what they share.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "shared/gui/tests/headless_harness.hpp"
#include "shared/talvo-konto-ui/panel.hpp"

namespace talvo_konto_ui::test {

using Harness = gui::testing::Harness;

// Every action a drawing function returned, frame after frame.
struct Actions {
  std::vector<AccountAction> seen;
  void add(const std::optional<AccountAction>& a) {
    if (a) seen.push_back(*a);
  }
  std::optional<AccountAction> last() const {
    if (seen.empty()) return std::nullopt;
    return seen.back();
  }
};

inline AccountPanelInput english_input(SignInView view, CompanyView company) {
  AccountPanelInput in;
  in.app_name = "Lumivo";
  in.version = "1.0.0";
  in.sign_in = std::move(view);
  in.company = std::move(company);
  in.language = Language::English;
  return in;
}

}  // namespace talvo_konto_ui::test
