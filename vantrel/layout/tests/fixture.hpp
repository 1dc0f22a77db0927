#pragma once
// A font system with the document font set registered, shared by the tests
// of this folder (discovering the set reads a few megabytes of fonts).

#include <memory>

#include "shared/gui/fonts.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/layout/page_layout.hpp"

namespace vantrel_layout::testing {

struct Fonts {
  FontSet set;
  gui::FontSystem system;
};

inline Fonts& fonts() {
  static Fonts* f = [] {
    auto* out = new Fonts;
    out->set = FontSet::discover();
    (void)out->system.set_definitions(register_fonts(out->set));
    return out;
  }();
  return *f;
}

inline PageLayout lay(const vantrel_doc::Document& doc, float scale = 1, Story story = Story::Body,
                      std::size_t page = 0) {
  return layout_document(fonts().system, fonts().set, doc, scale, story, page);
}

inline vantrel_doc::Paragraph para(std::string text, vantrel_doc::ParagraphStyle style = vantrel_doc::ParagraphStyle::Normal) {
  auto p = vantrel_doc::Paragraph::from_text(text, {});
  p.style = style;
  return p;
}

}  // namespace vantrel_layout::testing
