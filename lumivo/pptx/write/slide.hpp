#pragma once
// Slide parts with their background, shape tree, transition and
// animations; notes slides, the notes master, and the comment parts.

#include <cstddef>
#include <string>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PackageParts;
struct CommentAuthors;

// True when the notes, trimmed of white space, are not empty.
bool slide_has_notes(const lumivo_model::Slide& slide);

// Slide `number` (1-based) with its notes slide and comment part; `layout`
// is the 1-based number of the layout part it uses.
void write_pptx_slide(const lumivo_model::Deck& deck, const lumivo_model::Slide& slide, size_t number, size_t layout,
                      PackageParts& parts, CommentAuthors& authors);
// The transition element (inside its alternate-content wrapper); empty when
// nothing is to be written.
std::string pptx_transition_xml(const lumivo_model::Transition& t);
// The notes slide text of notes split at line feeds.
std::string pptx_notes_slide_xml(std::string_view notes);
// The notes master, its theme and relationships.
void write_pptx_notes_master(const lumivo_model::Deck& deck, PackageParts& parts);

}  // namespace lumivo_pptx
