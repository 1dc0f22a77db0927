/*
 * Turns an open deck into what a language model reads: JSON values for the document, a slide or a
 * shape, and one German line of context. The JSON is built from the inside out: the document view
 * asks for each slide in summary form, a slide asks for each of its shapes, and the detail flag
 * passed down decides whether texts are cut and frames are included. Slide numbers in the output
 * start at 1, while the code's own indices start at 0. Nothing here changes the deck.
 */
#include "lumivo/cloud/views.hpp"

#include <cmath>
#include <fmt/format.h>

#include "lumivo/edit/names.hpp"
#include "shared/platform/json.hpp"

namespace lumivo_cloud {

using nlohmann::json;
using namespace lumivo_model;

namespace {

// Rounded like the model's f32 (halves away from zero), written as a decimal.
json rounded(float v) { return json(static_cast<double>(std::round(v))); }

// JSON has no NaN or infinity, so such a value becomes null instead of a number.
json decimal(float v) {
  if (!std::isfinite(v)) return json(nullptr);
  return json(static_cast<double>(v));
}

std::string_view placeholder_word(PhKind kind) {
  switch (kind) {
    case PhKind::Title: return "title";
    case PhKind::CenterTitle: return "centertitle";
    case PhKind::Subtitle: return "subtitle";
    case PhKind::Body: return "body";
    case PhKind::Picture: return "picture";
    case PhKind::Date: return "date";
    case PhKind::Footer: return "footer";
    case PhKind::Number: return "number";
    case PhKind::Other: return "other";
  }
  // Reached only by a value outside the enumerators. With no default label in the switch, a
  // compiler can still warn when a new PhKind is left out.
  return "other";
}

// A preset geometry answers with its own preset name, the other kinds with a fixed word. The last
// branch takes whatever is not named before it, so a new alternative in the variant reads as
// "media" until it gets a branch.
std::string kind_word(const Shape& shape) {
  return std::visit(
      [](const auto& k) -> std::string {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Kind::Geom>) return k.preset;
        else if constexpr (std::is_same_v<K, Kind::Path>) return "freeform";
        else if constexpr (std::is_same_v<K, Kind::Picture>) return "picture";
        else if constexpr (std::is_same_v<K, Table>) return "table";
        else if constexpr (std::is_same_v<K, Chart>) return "chart";
        else if constexpr (std::is_same_v<K, Kind::Group>) return "group";
        else return "media";
      },
      shape.kind.v);
}

}  // namespace

// Cuts just before the character after the n-th, so a multi-byte character is never split. With
// "aéb" and n = 2 the bytes at 0 and 1 are counted and the cut falls at byte 3, the start of "b".
// A text of n characters or fewer comes back whole, and n = 0 gives an empty string.
std::string truncate_chars(std::string_view text, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lead byte starts a character; continuation bytes belong to it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == n) return std::string(text.substr(0, i));
      ++count;
    }
  }
  return std::string(text);
}

// A table is tested first, so its cells win over a text body of the shape itself. Two rows of two
// cells give "A | B", a line break and "C | D"; separators go before each item but the first, so
// none trails.
std::string ai_shape_text(const Shape& shape) {
  if (const auto* table = std::get_if<Table>(&shape.kind.v)) {
    std::string out;
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
      if (r > 0) out += '\n';
      const auto& cells = table->rows[r].cells;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out += " | ";
        out += cells[c].text.plain_text();
      }
    }
    return out;
  }
  if (shape.text) return shape.text->plain_text();
  return {};
}

// The summary holds the id, name, kind and cut text; detail adds the whole text and the geometry.
// Optional keys are left out rather than set to null.
json ai_shape_json(const Shape& shape, bool detail) {
  json v = json::object();
  std::string text = ai_shape_text(shape);
  v["id"] = shape.id;
  v["name"] = shape.name;
  v["kind"] = kind_word(shape);
  // The text may be moved because nothing below reads it again.
  v["text"] = detail ? std::move(text) : truncate_chars(text, kSummaryTextChars);
  if (shape.placeholder) v["placeholder"] = std::string(placeholder_word(shape.placeholder->kind));
  if (detail) {
    v["x"] = rounded(shape.frame.x);
    v["y"] = rounded(shape.frame.y);
    v["w"] = rounded(shape.frame.w);
    v["h"] = rounded(shape.frame.h);
    // An unrotated shape has no such key. The angle keeps its fraction, unlike the frame, which is
    // rounded to whole units.
    if (shape.rot != 0) v["rotation"] = decimal(shape.rot);
  }
  return v;
}

// An index past the end makes at() throw std::out_of_range.
json ai_slide_json(const lumivo_edit::EditState& s, std::size_t index, bool detail) {
  const Deck& deck = s.doc.deck;
  const Slide& slide = deck.slides.at(index);
  // Stays empty when no layout has the slide's layout id.
  std::string layout;
  for (const Layout& l : deck.layouts) {
    if (l.id == slide.layout) {
      layout = l.name;
      break;
    }
  }
  json shapes = json::array();
  for (const Shape& shape : slide.shapes) shapes.push_back(ai_shape_json(shape, detail));
  // The slide number is the index plus 1, the same counting the document view and the context line
  // use.
  return json{{"slide", index + 1},        {"layout", std::move(layout)}, {"title", slide.title_text()},
              {"hidden", slide.hidden},    {"notes", slide.notes},        {"shapes", std::move(shapes)}};
}

json ai_document_json(const lumivo_edit::EditState& s) {
  const Deck& deck = s.doc.deck;
  json layouts = json::array();
  for (const Layout& l : deck.layouts) layouts.push_back(l.name);
  json slides = json::array();
  // Without detail, so each shape's text is cut and a large deck stays short; a single slide can
  // be asked for in full.
  for (std::size_t i = 0; i < deck.slides.size(); ++i) slides.push_back(ai_slide_json(s, i, false));
  return json{{"current", lumivo_edit::current_slide_index(s) + 1},
              {"design", deck.theme.name},
              {"width", decimal(deck.width)},
              {"height", decimal(deck.height)},
              {"layouts", std::move(layouts)},
              {"slides", std::move(slides)}};
}

// The opening sentence is written in full whatever its length; the byte limit is tested after each
// slide entry.
std::string ai_context_line(const lumivo_edit::EditState& s, const lumivo_edit::EditHost& host) {
  const Deck& deck = s.doc.deck;
  std::string line = fmt::format("Offen: „{}“, Design {}, {} Folien, Folie {} ist ausgewählt. ",
                                 lumivo_edit::document_title(s, host), deck.theme.name, deck.slides.size(),
                                 lumivo_edit::current_slide_index(s) + 1);
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    std::string title = deck.slides[i].title_text();
    line += fmt::format("{}: {}. ", i + 1, title.empty() ? std::string("(ohne Titel)") : truncate_chars(title, kContextTitleChars));
    // Tested after the entry is added, so the line can pass the limit by up to one entry plus the
    // ellipsis but no entry is cut in half. This limit counts bytes, while the title limit counts
    // characters.
    if (line.size() > kContextLineBytes) {
      line += "…";
      break;
    }
  }
  return line;
}

std::string compact_json(const json& value) {
  // A value that cannot be written becomes an empty object, so the caller still gets valid JSON
  // text.
  auto text = platform::json::write(value);
  return text ? *text : std::string("{}");
}

}  // namespace lumivo_cloud
