#pragma once
// One paragraph to a text galley: every run's look from the paragraph style
// and its own format, one layout section per run piece (small-caps pieces
// and pictures get sections of their own), row breaking by the text engine,
// then tab stops: a second layout gives each tab its gap as an extra
// advance, so that tabs stay in their run's section. Pictures are inline boxes of their display width,
// so rows reserve their full width and a picture that does not fit moves to
// the next row by itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_layout.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/layout/fonts.hpp"

namespace vantrel_layout {

struct TabLeader {
  float x0 = 0, x1 = 0, y = 0;  // galley coordinates
};

struct PictureSlot {
  std::uint64_t offset = 0;  // char offset of the picture's placeholder
  float width = 0;           // display width, reduced to the text width
};

// Where a page field shows another text than it stores: paragraph offsets
// and galley offsets differ after it.
struct FieldSpan {
  std::size_t para_start = 0, para_len = 0;
  std::size_t galley_start = 0, galley_len = 0;
};

// The paragraph-style row of the style table.
struct StyleLook {
  float size = 11;  // points
  gui::Color32 colour{20, 20, 20, 255};
  float line_factor = 1.15f;
  bool bold = false, italic = false, code = false;
  std::string font;  // empty: the document's font
};
StyleLook style_look(vantrel_doc::ParagraphStyle style, float base_size);
// Space before and after (points) a style gives a paragraph without its own.
std::pair<float, float> style_spacing(vantrel_doc::ParagraphStyle style);
// The same for a document: a document read from a Word file draws its
// styles as the file defines them.
StyleLook style_look(const vantrel_doc::Document& doc, vantrel_doc::ParagraphStyle style, float base_size);
std::pair<float, float> style_spacing(const vantrel_doc::Document& doc, vantrel_doc::ParagraphStyle style);

// The resolved look of a run: its section format and its full size.
struct RunLook {
  gui::TextFormat format;
  float full_size = 0;  // device units, before the super/subscript reduction
  float line_height = 0;
  float line_gap = 0;  // the font's, device units
  float spacing = 0;   // what line spacing wider than single adds to the row, device units
};
RunLook run_font(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                 const vantrel_doc::Paragraph& p, const vantrel_doc::RunFormat& f, float scale);

struct PageNumbers {
  std::size_t page = 1, total = 1;
};

// Laid-out jobs kept between layouts of the same text; a hit equals a fresh
// layout (the job and the fonts' generation must match).
class LayoutCache {
 public:
  std::shared_ptr<const gui::Galley> get(gui::FontSystem& fonts, const gui::LayoutJob& job) {
    return cache_.get(fonts, job, pass_);
  }
  std::shared_ptr<const gui::Galley> find(gui::FontSystem& fonts, const gui::LayoutJob& job) {
    return cache_.find(fonts, job, pass_);
  }
  void put(gui::FontSystem& fonts, const gui::LayoutJob& job, std::shared_ptr<const gui::Galley> galley) {
    cache_.put(fonts, job, std::move(galley), pass_);
  }
  // Starts a pass: what the pass before it did not use is dropped.
  void begin_pass() { ++pass_; }
  std::size_t size() const { return cache_.size(); }

 private:
  gui::GalleyCache cache_;
  std::uint64_t pass_ = 1;
};

struct LineJob;

struct LaidLines {
  std::shared_ptr<const gui::Galley> galley;
  // A long paragraph's job, which the next edit's job is made from: made
  // as a changeable object, changed in place where one layout alone holds it.
  std::shared_ptr<const LineJob> job;
  std::vector<TabLeader> leaders;
  std::vector<FieldSpan> fields;
  // What wider line spacing adds below the text of every row, device units:
  // a row at a page's foot fits when its text does.
  float row_spacing = 0;
  // Rows at the start that an edit left as the paragraph's layout before
  // had them (the same galley, changed past them).
  std::size_t untouched_rows = 0;
};

// A paragraph's layout job and what its layout needs besides.
struct LineJob {
  gui::LayoutJob job;
  std::vector<std::size_t> tabs;  // galley chars that are tabs
  std::vector<FieldSpan> fields;
  float row_spacing = 0;   // as LaidLines::row_spacing
  bool tab_stops = false;  // its tabs go on to stops: a second layout
  // Sections of spaces before the paragraph's first picture, in Word files.
  std::vector<std::size_t> blanks_before_picture;
  bool picture_after_blanks = false;
  // A Word file's, and one of a paragraph of blanks alone (in its own font).
  bool word_file = false, blanks_only = false;
};
LineJob line_job(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                 const vantrel_doc::Paragraph& p, float width, float scale, std::optional<PageNumbers> numbers,
                 float first_row_lead = 0);

// The job of `now`, made from `was`, the job of the paragraph `edit` was
// made from (TextSplice), laid out alike: its text is copied once, and none
// of it is counted or checked again. None where the edit changes more than
// the text (a tab, a paragraph of several runs or of blanks alone).
std::optional<LineJob> spliced_line_job(const LineJob& was, const vantrel_doc::Paragraph& now,
                                        const vantrel_doc::TextSplice& edit);
// The same in place, the text moved rather than copied; false leaves `job`
// as it was.
bool splice_line_job(LineJob& job, const vantrel_doc::Paragraph& now, const vantrel_doc::TextSplice& edit);

// Paragraphs of more text than this are laid out a part at a time
// (gui::layout_in_parts): a window shows their first page before the rest
// is laid out, and an edit lays out again only the rows it reaches.
inline constexpr std::size_t kLongParagraphBytes = 16u << 10;
inline bool long_lines(const LineJob& j) { return !j.tab_stops && j.job.text.size() > kLongParagraphBytes; }

// `width` and `indent` in device units: the wrap width, and the distance of
// the text start from the text area's left edge (tab stops count from there).
// `first_row_lead`: room before a list item's first row, after its label.
LaidLines layout_lines(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                       const vantrel_doc::Paragraph& p, float width, float indent, float scale,
                       std::optional<PageNumbers> numbers, LayoutCache* cache = nullptr, float first_row_lead = 0);

// The runs up to the paragraph's last picture: what comes after it is not
// counted when pictures are placed.
inline std::size_t pictures_end(const vantrel_doc::Paragraph& p) {
  std::size_t end = p.runs.size();
  while (end > 0 && !p.runs[end - 1].picture) --end;
  return end;
}
std::vector<PictureSlot> picture_slots(const vantrel_doc::Paragraph& p, float width, float scale);

// Offsets across page fields: galley to paragraph (inside a field: its
// start, at its end: its end) and back.
std::size_t galley_to_para(const std::vector<FieldSpan>& fields, std::size_t galley_offset);
std::size_t para_to_galley(const std::vector<FieldSpan>& fields, std::size_t para_offset);

}  // namespace vantrel_layout
