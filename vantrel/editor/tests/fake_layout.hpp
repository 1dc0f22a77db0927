#pragma once
// A layout of fixed lines for the editor's tests: every paragraph is split
// into lines of `width` characters, one line 10 units high, 30 lines a page,
// each character 1 unit wide.

#include "vantrel/editor/editor.hpp"

namespace vantrel_editor::testing {

class FakeLayout final : public LayoutQueries {
 public:
  FakeLayout(const Document& doc, std::size_t width = 10) : width_(width) {
    std::size_t line = 0;
    for (const auto& p : doc.body) {
      std::size_t len = p.char_len();
      std::vector<LineSpan> ls;
      for (std::size_t s = 0; s == 0 || s < len; s += width) ls.push_back({s, std::min(width, len - s)});
      first_line_.push_back(line);
      line += ls.size();
      lines_.push_back(std::move(ls));
    }
    total_ = line;
  }
  std::optional<CaretBox> caret_rect(std::size_t para, std::size_t offset) const override {
    if (para >= lines_.size()) return std::nullopt;
    auto [line, col] = locate(para, offset);
    return CaretBox{line / 30, float(col), float(line % 30) * 10, float(col), float(line % 30) * 10 + 10};
  }
  std::optional<DocPos> line_move(std::size_t para, std::size_t offset, float x, bool down) const override {
    auto [line, col] = locate(para, offset);
    if (down ? line + 1 >= total_ : line == 0) return std::nullopt;
    std::size_t target = down ? line + 1 : line - 1;
    for (std::size_t p = 0; p < lines_.size(); ++p)
      if (target >= first_line_[p] && target < first_line_[p] + lines_[p].size()) {
        const LineSpan& l = lines_[p][target - first_line_[p]];
        return DocPos{p, l.start + std::min<std::size_t>(std::size_t(std::max(x, 0.f)), l.count)};
      }
    return std::nullopt;
  }
  std::vector<LineSpan> lines(std::size_t para) const override { return para < lines_.size() ? lines_[para] : std::vector<LineSpan>{}; }
  std::vector<std::size_t> paragraph_pages() const override {
    std::vector<std::size_t> out;
    for (std::size_t l : first_line_) out.push_back(l / 30 + 1);
    return out;
  }

 private:
  std::pair<std::size_t, std::size_t> locate(std::size_t para, std::size_t offset) const {
    const auto& ls = lines_[para];
    // At a line border the caret belongs to the later line, as in the real layout.
    for (std::size_t k = 0; k < ls.size(); ++k)
      if (offset < ls[k].start + ls[k].count || k + 1 == ls.size()) return {first_line_[para] + k, std::min(offset - ls[k].start, ls[k].count)};
    return {first_line_[para] + ls.size() - 1, ls.back().count};
  }
  std::size_t width_;
  std::vector<std::vector<LineSpan>> lines_;
  std::vector<std::size_t> first_line_;
  std::size_t total_ = 0;
};

// A clipboard that keeps what it was given.
struct MemoryClipboard final : Clipboard {
  std::string page, plain;  // what the editor put there
  std::optional<std::string> foreign_html;  // what another program offers as HTML
  void set_html(std::string_view h, std::string_view t) override {
    page = h;
    plain = t;
  }
  std::optional<std::string> text() override { return plain; }
  std::optional<std::string> html() override { return foreign_html; }
};

}  // namespace vantrel_editor::testing
