#pragma once
// Number-format codes between their stored canonical form and how the user
// writes them: German uses J and T for years and days and swaps "," and "."
// in number codes; Turkish and Polish swap only the separators.

#include <string>
#include <string_view>

namespace tabrix_kern {

enum class CodeDirection : unsigned char { ToCanonical, ToGerman };

std::string convert_format_code(std::string_view code, CodeDirection direction);
// As typed in the calling thread's kernel language, to the stored form.
std::string format_code_to_canonical(std::string_view code);
// The stored form as shown in the calling thread's kernel language.
std::string format_code_to_ui(std::string_view canonical);

}  // namespace tabrix_kern
