#pragma once
// Slide parts with their background, shape tree, transition and
// animations; notes slides, the notes master, and the comment parts.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PackageParts;
struct CommentAuthors;

// True when the notes, trimmed of white space, are not empty.
bool slide_has_notes(const lumivo_model::Slide& slide);

// Slide `number` (1-based) with its notes slide and comment part; `layout`
// and `notes_master` are the part names of the layout it uses and of the
// notes master.
void write_pptx_slide(const lumivo_model::Deck& deck, const lumivo_model::Slide& slide, size_t number,
                      std::string_view layout, std::string_view notes_master, PackageParts& parts,
                      CommentAuthors& authors, const std::unordered_map<uint64_t, std::string>& slide_parts);
// Whether the slide gets a notes page: notes, or a notes page kept as read.
bool slide_has_notes_page(const lumivo_model::Slide& slide);
// The transition element (inside its alternate-content wrapper); empty when
// nothing is to be written.
std::string pptx_transition_xml(const lumivo_model::Transition& t);
// The notes slide text of notes split at line feeds.
std::string pptx_notes_slide_xml(std::string_view notes);
// The notes master (as kOwnNotesMaster), its theme and relationships; the
// theme takes the first free part name.
inline constexpr std::string_view kOwnNotesMaster = "ppt/notesMasters/notesMaster1.xml";
void write_pptx_notes_master(const lumivo_model::Deck& deck, PackageParts& parts);

}  // namespace lumivo_pptx
