#pragma once
// Filling values into translated templates such as "Folie {} von {}".

#include <span>
#include <string>
#include <string_view>

namespace lumivo_edit {

// Copies the template and replaces: "{{" and "}}" by single braces; "{}" by
// the next value (a counter that every "{}" advances, present or not);
// "{N}" (ASCII digits) by value N without moving the counter. A placeholder
// whose value does not exist writes nothing; any other "{" stays as it is.
std::string fill_placeholders(std::string_view templ, std::span<const std::string> values);
std::string fill_placeholders(std::string_view templ, std::initializer_list<std::string> values);

}  // namespace lumivo_edit
