/*
 * Hands out one constexpr row array by reference, shared by all callers.
 */
#include "tabrix/app/translate.hpp"

namespace tabrix_app {

const std::array<TranslationRow, kTranslationRows>& translation_rows() {
  static constexpr std::array<TranslationRow, kTranslationRows> kRows = {{}};
  return kRows;
}

}  // namespace tabrix_app
