#pragma once
// Run properties ("rPr") of WordprocessingML as the model's character format.

#include <optional>
#include <string_view>

#include "vantrel/doc/docx/read_context.hpp"

namespace vantrel_doc::docx {

// An on/off child: none when absent, else off for "0", "off", "none" and
// "false" and on for anything else (no value included).
std::optional<bool> child_toggle(Node node, std::string_view name);

// `base` with what the "rPr" element sets laid over it; `rpr` may be empty.
RunFormat read_run_props(const DocxReadContext& ctx, Node rpr, RunFormat base);

}  // namespace vantrel_doc::docx
