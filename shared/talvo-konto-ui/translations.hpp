#pragma once
// The rows of the shared and account translation tables (see language.hpp).

#include <span>
#include <string_view>

namespace talvo_konto_ui::detail {

struct Row {
  std::string_view key;  // English
  std::string_view de;
  std::string_view tr;
  std::string_view pl;
};

std::span<const Row> shared_rows();
std::span<const Row> account_rows();

}  // namespace talvo_konto_ui::detail
