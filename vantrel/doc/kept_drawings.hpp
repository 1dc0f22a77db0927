#pragma once
// Drawings a Word file holds that the model keeps as read at their place
// (a locked canvas, WordArt, a text box's shape), which the pages do not
// draw: what they say, for the formats that write no drawing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// The paragraphs of text a drawing kept as read shows (its text boxes',
// a canvas's shapes', WordArt's); none for markup that is no drawing.
std::optional<std::vector<std::string>> kept_drawing_text(std::string_view markup);

// Whether some paragraph of the body holds a drawing kept as read.
bool holds_kept_drawings(const Document& doc);

// The document with the text of each drawing kept as read in paragraphs of
// its own before the paragraph that holds it; none when no drawing shows text.
std::optional<Document> with_kept_drawing_text(const Document& doc);

// The document as the formats that keep neither hidden text nor drawings
// (a web page, Markdown, plain text) write it: its hidden text left out,
// its drawings' text in paragraphs; none when that changes nothing.
std::optional<Document> for_text_formats(const Document& doc);

}  // namespace vantrel_doc
