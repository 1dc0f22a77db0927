#pragma once
// The one slide master, a layout part per layout of the deck, and the theme
// part. The master depends on the deck only through the slide size; the
// deck's layout shapes and backgrounds go into the layouts, its colours and
// fonts into the theme.

#include <cstdint>
#include <string>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/write/parts.hpp"

namespace lumivo_pptx {

// The layouts written: the deck's, or one empty "Leer" layout when it has
// none, with an id no slide uses.
std::vector<lumivo_model::Layout> written_layouts(const lumivo_model::Deck& deck);

// Layout parts, then the master with its relationships; `layouts` is what
// written_layouts gave.
void write_pptx_layouts_and_master(const lumivo_model::Deck& deck, const std::vector<lumivo_model::Layout>& layouts,
                                   PackageParts& parts);
// The master's text for a slide of W x H points and the given layout rIds.
std::string pptx_master_xml(float width, float height, const std::vector<std::string>& layout_rel_ids);
// The whole theme part, declaration included.
std::string write_pptx_theme(const lumivo_model::Theme& theme);
// One level style of a text style list (lvl{n}pPr), with the body extras
// (90 % line spacing, 10 pt before, a bullet) when asked for.
void append_level_style(std::string& out, int level, int64_t margin, int64_t indent, int size, bool body_extras);

}  // namespace lumivo_pptx
