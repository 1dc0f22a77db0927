#pragma once
// Copy and paste of formatted text: fragments are whole Document values.
// Document::extract_range (declared with the model) cuts a fragment out;
// insert_document puts one in, renumbering its tables so ids stay unique and
// tables never nest.

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// Inserts a copy of the fragment's body (and its tables, where they stay
// tables) at `pos`; returns the position right after the inserted content.
// Only the fragment's body and tables are used.
DocPos insert_document(Document& doc, DocPos pos, const Document& fragment);

}  // namespace vantrel_doc
