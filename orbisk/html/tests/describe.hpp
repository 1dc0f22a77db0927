/*
 * Turns a list of blocks into one string that a test can compare with a literal. describe picks a
 * branch by the kind each block holds, passes inline text to describe_runs, and calls itself for
 * the blocks inside a table cell. Text is copied without escaping, so a "|" in the input looks the
 * same as the mark between two runs.
 */
#pragma once
// A compact text form of a display model for table tests: one line per
// block, "P0 text" (kind, quote depth), runs split by "|" with their marks.

#include <string>

#include "orbisk/html/model.hpp"

namespace orbisk_html::test {

// Marks come in a fixed order: the letters b, i, u, s, c, then "@" link, "#" size, "%" colour and
// "^" background. A bold run "a" linked to x reads "[b@x]a"; a run without marks gets no brackets.
inline std::string describe_runs(const std::vector<InlineRun>& runs) {
  std::string out;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const InlineRun& r = runs[i];
    if (i) out += "|";
    std::string marks;
    if (r.bold) marks += "b";
    if (r.italic) marks += "i";
    if (r.underline) marks += "u";
    if (r.strike) marks += "s";
    if (r.code) marks += "c";
    if (r.link) marks += "@" + *r.link;
    // Adding 0.5 before the cast rounds a positive size to the nearest whole number: 13.3 gives
    // "#13" and 13.5 gives "#14".
    if (r.size) marks += "#" + std::to_string(int(*r.size + 0.5f));
    if (r.color) marks += "%" + std::to_string(r.color->r) + "," + std::to_string(r.color->g) + "," + std::to_string(r.color->b);
    if (r.background) marks += "^" + std::to_string(r.background->r) + "," + std::to_string(r.background->g) + "," + std::to_string(r.background->b);
    if (!marks.empty()) out += "[" + marks + "]";
    out += r.text;
  }
  return out;
}

inline std::string describe(const std::vector<BodyBlock>& blocks) {
  std::string out;
  for (const auto& b : blocks) {
    if (!out.empty()) out += "\n";
    const std::string q = std::to_string(b.quote_depth());
    if (auto* p = std::get_if<BodyBlock::Paragraph>(&b.value)) {
      // Only paragraphs show their alignment, and only when centred or right; a centred heading
      // prints like any other.
      out += "P" + q + (p->align == BlockAlign::Center ? "c" : p->align == BlockAlign::Right ? "r" : "") + " " +
             describe_runs(p->runs);
    } else if (auto* h = std::get_if<BodyBlock::Heading>(&b.value)) {
      out += "H" + std::to_string(h->level) + "/" + q + " " + describe_runs(h->runs);
    } else if (auto* l = std::get_if<BodyBlock::ListItem>(&b.value)) {
      // Quote depth comes first, then list level: "L0 1#5 a" is an unquoted item at level 1 with
      // number 5.
      out += "L" + q + " " + std::to_string(l->level) + (l->kind == ListKind::Numbered ? "#" + std::to_string(l->number) : "*") +
             " " + describe_runs(l->runs);
    } else if (auto* pre = std::get_if<BodyBlock::Preformatted>(&b.value)) {
      out += "PRE" + q + " " + pre->text;
    } else if (std::holds_alternative<BodyBlock::Rule>(b.value)) {
      out += "HR" + q;
    } else if (auto* img = std::get_if<BodyBlock::Image>(&b.value)) {
      out += "IMG" + q + " ";
      if (auto* c = std::get_if<ImageSource::Cid>(&img->source.value)) out += "cid:" + c->id;
      if (auto* d = std::get_if<ImageSource::Data>(&img->source.value)) out += "data:" + d->mime + ":" + std::to_string(d->bytes.size());
      if (auto* r = std::get_if<ImageSource::Remote>(&img->source.value)) out += r->url;
      // The cast cuts the fraction off here, unlike the rounded font size above.
      if (img->width) out += " w" + std::to_string(int(*img->width));
      if (img->height) out += " h" + std::to_string(int(*img->height));
      if (img->link) out += " @" + *img->link;
      if (!img->alt.empty()) out += " alt=" + img->alt;
    } else if (auto* t = std::get_if<BodyBlock::Table>(&b.value)) {
      out += "TABLE" + q;
      for (const auto& row : t->rows) {
        out += " [";
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (i) out += ";";
          if (row[i].header) out += "th:";
          if (row[i].colspan != 1) out += "span" + std::to_string(row[i].colspan) + ":";
          if (row[i].background) out += "bg:";
          std::string inner = describe(row[i].blocks);
          // Line feeds between a cell's blocks and within its text both become "/", so a table
          // stays on one line.
          for (char& c : inner)
            if (c == '\n') c = '/';
          out += inner;
        }
        out += "]";
      }
    }
  }
  return out;
}

inline std::string describe(const BodyModel& m) { return describe(m.blocks); }

}  // namespace orbisk_html::test
