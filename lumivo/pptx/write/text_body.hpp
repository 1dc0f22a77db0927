#pragma once
// A model text body as DrawingML: body properties, list style, paragraphs
// with spacing and bullets, runs with their character properties, line
// breaks and slide-number fields.

#include <optional>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PartWriter;

// The whole body under `element` ("p:txBody" in shapes, "a:txBody" in table
// cells). With a prompt (placeholders of layouts) the body shows that text
// in the first paragraph's end style instead of its own paragraphs.
void write_pptx_text_body(PartWriter& w, std::string& out, std::string_view element, const lumivo_model::TextBody& body,
                          std::optional<std::string_view> prompt);
void write_pptx_paragraph(PartWriter& w, std::string& out, const lumivo_model::Para& para);
// a:pPr (or a:lvl1pPr in a list style) with spacing and bullet; with an end
// style, also its a:defRPr.
void write_pptx_bullet(PartWriter& w, std::string& out, std::string_view element, const lumivo_model::Para& para,
                       const lumivo_model::RunStyle* end_style);
// True for the numbering schemes a PowerPoint file may name; others are
// written as "arabicPeriod".
bool is_known_numbering(std::string_view scheme);
// True for the ways vertical text may stand ("eaVert" ...).
bool is_vertical_kind(std::string_view kind);
// a:rPr, a:endParaRPr or a:defRPr of the style completed with the base style
// (+mn-lt, 18 pt, text colour 1).
void write_pptx_run_props(PartWriter& w, std::string& out, std::string_view element,
                          const lumivo_model::RunStyle& style);

}  // namespace lumivo_pptx
