#pragma once
// One place that states the document invariants as checks, for tests, fuzz
// targets and debugging: every operation of this library keeps them.

#include <string>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// Test seam: the invariants broken by `doc`, one sentence each; empty when
// it is sound. `require_trailing`: the body must not end in a table cell
// (true after ensure_trailing_paragraph).
std::vector<std::string> check_invariants(const Document& doc, bool require_trailing = true);

}  // namespace vantrel_doc
