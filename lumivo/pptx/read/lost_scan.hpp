#pragma once
// Counts what a part's shape tree holds that the model cannot keep: charts
// it loses detail of, SmartArt, embedded objects, media, ink, math, WordArt,
// effects, table styles, slide actions and fields. Only counts; the readers
// have already dropped or simplified what it finds.

#include "lumivo/pptx/read/context.hpp"

namespace lumivo_pptx {

enum class ScanKind : uint8_t { Slide, LayoutOrMaster };

void scan_lost_features(XmlElement tree, const PptxPackage& pkg, const RelMap& rels, ScanKind kind, LostCounts& lost);
void scan_text_lost_features(XmlElement txbody, const RelMap& rels, LostCounts& lost);
void count_link_actions(XmlElement parent, const RelMap& rels, LostCounts& lost);
bool chart_element_lost(XmlElement e);
void count_effect_feature(LostCounts& lost);
// The ActiveX controls of a part's p:cSld: one `Control` per p:control, or
// per alternate content in p:controls that holds one.
void scan_lost_controls(XmlElement c_sld, LostCounts& lost);

}  // namespace lumivo_pptx
