#pragma once
// A table shape as a p:graphicFrame holding an a:tbl: grid, rows, merged
// cells with their covered neighbours, and every cell's text, margins,
// borders and fill.

#include <cstdint>
#include <string>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

struct PartWriter;

void write_pptx_table(PartWriter& w, std::string& out, const lumivo_model::Shape& shape,
                      const lumivo_model::Table& table, uint32_t id);

}  // namespace lumivo_pptx
