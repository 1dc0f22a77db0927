#include "vantrel/doc/kept_drawings.hpp"

#include <algorithm>

#include "shared/platform/xml.hpp"

namespace vantrel_doc {

namespace {

// Collects the text below drawing elements: each paragraph's ("p") runs'
// text ("t"), and WordArt's string. A markup compatibility block's
// fallback repeats its choice and is passed over.
class DrawingText : public platform::xml::Handler {
 public:
  bool start(std::string_view name, std::span<const platform::xml::Attribute> attributes) override {
    ++depth_;
    if (skip_from_) return true;
    const std::string_view local = platform::xml::local_name(name);
    if (local == "Fallback") {
      skip_from_ = depth_;
      return true;
    }
    if (local == "drawing" || local == "pict" || local == "object") {
      ++drawings_;
      drawing = true;
    }
    if (drawings_ == 0) return true;
    if (local == "t") ++in_text_;
    if (local == "textpath")
      for (const auto& a : attributes)
        if (platform::xml::local_name(a.name) == "string" && !a.value.empty()) paragraphs.emplace_back(a.value);
    return true;
  }
  bool end(std::string_view name) override {
    const std::size_t at = depth_--;
    if (skip_from_) {
      if (at == skip_from_) skip_from_ = 0;
      return true;
    }
    const std::string_view local = platform::xml::local_name(name);
    if (drawings_ > 0 && local == "t" && in_text_ > 0) --in_text_;
    if (drawings_ > 0 && local == "p" && !paragraph_.empty()) paragraphs.push_back(std::exchange(paragraph_, {}));
    if (local == "drawing" || local == "pict" || local == "object") --drawings_;
    return true;
  }
  bool text(std::string_view text) override {
    if (!skip_from_ && drawings_ > 0 && in_text_ > 0) paragraph_ += text;
    return true;
  }

  bool drawing = false;
  std::vector<std::string> paragraphs;

 private:
  std::size_t depth_ = 0, skip_from_ = 0;
  int drawings_ = 0, in_text_ = 0;
  std::string paragraph_;
};

// Visits the drawings kept at points of a paragraph's runs, each once.
template <class Visit>
void for_each_kept_drawing(const Paragraph& p, Visit&& visit) {
  std::vector<std::uint32_t> seen;
  for (const TextRun& r : p.runs)
    for (const auto& e : r.format.around.items()) {
      if (e->kind != Enclosure::Kind::Point || std::find(seen.begin(), seen.end(), e->id) != seen.end()) continue;
      seen.push_back(e->id);
      // A point after a paragraph's text keeps its markup as its end.
      if (auto text = kept_drawing_text(e->start.empty() ? e->end : e->start)) visit(*text);
    }
}

}  // namespace

std::optional<std::vector<std::string>> kept_drawing_text(std::string_view markup) {
  // The markup of a drawing names its elements by their prefixes.
  if (markup.find(":drawing") == std::string_view::npos && markup.find(":pict") == std::string_view::npos &&
      markup.find(":object") == std::string_view::npos)
    return std::nullopt;
  DrawingText collect;
  // Kept markup is well-formed; a piece that does not read shows no text.
  if (!platform::xml::parse(markup, collect)) return std::vector<std::string>{};
  if (!collect.drawing) return std::nullopt;
  return std::move(collect.paragraphs);
}

bool holds_kept_drawings(const Document& doc) {
  for (const Paragraph& p : doc.body) {
    bool any = false;
    for_each_kept_drawing(p, [&](const std::vector<std::string>&) { any = true; });
    if (any) return true;
  }
  return false;
}

std::optional<Document> with_kept_drawing_text(const Document& doc) {
  std::optional<Document> out;
  // From the end, so that the places of the paragraphs still to come stay.
  for (std::size_t i = doc.body.size(); i-- > 0;) {
    const Paragraph& p = doc.body[i];
    std::vector<Paragraph> texts;
    for_each_kept_drawing(p, [&](const std::vector<std::string>& lines) {
      for (const auto& line : lines) {
        Paragraph t = Paragraph::from_text(line, {});
        t.cell = p.cell;
        texts.push_back(std::move(t));
      }
    });
    if (texts.empty()) continue;
    if (!out) out = doc;
    out->body.insert(i, std::move(texts));
  }
  return out;
}

std::optional<Document> for_text_formats(const Document& doc) {
  std::optional<Document> shown = doc.without_hidden_text();
  if (auto drawn = with_kept_drawing_text(shown ? *shown : doc)) shown = std::move(drawn);
  return shown;
}

}  // namespace vantrel_doc
