#pragma once
// The rows of the shared, account and assistant translation tables and the
// assistant's step labels (see language.hpp).

#include <span>
#include <string_view>

namespace talvo_konto_ui::detail {

struct Row {
  std::string_view key;  // English
  std::string_view de;
  std::string_view tr;
  std::string_view pl;
};

// A tool name and the step label it shows in each language.
struct StepRow {
  std::string_view name;
  std::string_view en;
  std::string_view de;
  std::string_view tr;
  std::string_view pl;
};

std::span<const Row> shared_rows();
std::span<const Row> account_rows();
std::span<const Row> ai_rows();
std::span<const StepRow> step_rows();

}  // namespace talvo_konto_ui::detail
