#pragma once
// The short German description of the open document that every request of
// the AI assistant carries: name, size, caret, selection and outline.

#include <cstddef>
#include <string>

#include "vantrel/editor/editor.hpp"

namespace vantrel_cloud {

// `pages`: the page count of the current layout, or 1 while there is none.
std::string ai_context_line(const vantrel_editor::Editor& editor, std::size_t pages);

}  // namespace vantrel_cloud
