#pragma once
// Where the new text of a reply ends: the attribution line above a quoted
// tail ("... wrote:"), a header block copied from the earlier message
// ("From: ... Sent: ..."), or a separator line ("--- Original Message ---").
// The reading pane shows the leading blocks and offers the rest on demand.

#include <cstddef>
#include <string_view>
#include <vector>

#include "orbisk/html/model.hpp"

namespace orbisk_html {

// Number of leading blocks that form the new text; 0 when there are no
// blocks or every block is quoted.
std::size_t quote_split(const std::vector<BodyBlock>& blocks);

// A line such as "-----Original Message-----" that introduces an earlier or
// forwarded message.
bool is_separator_line(std::string_view line);

}  // namespace orbisk_html
