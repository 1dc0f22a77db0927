#pragma once
// What Vantrel shows of its maker: settings of the build (see this folder's
// CMakeLists.txt), placeholders until the product owner supplies them.

#include <string>
#include <string_view>

namespace vantrel_ui {

std::string_view maker_domain();
// The English key of the rights sentence (translated through `tr`).
std::string_view rights_key();
// The English key of the About window's web button: "Vantrel on <domain>".
std::string web_link_key();
// "© 2026 <company>".
std::string copyright_line();

}  // namespace vantrel_ui
