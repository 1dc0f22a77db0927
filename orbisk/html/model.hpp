#pragma once
// The display model of a mail body: a flat list of blocks (paragraphs of
// styled runs, headings, list items, preformatted text, rules, pictures and
// data tables), each with its quote depth. A worker builds it once from the
// HTML or plain text (dom.hpp, plain.hpp); the reading pane only reads it.
// It holds plain owned values, so it moves between threads as a whole.
//
// Invariants every model from html_to_body keeps (consumers rely on them):
// runs of a paragraph, heading or list item are never empty, neighbours
// differ in format, the text is trimmed and has a visible character; white
// space is collapsed; quote depths are at most 101; heading levels 1..6;
// image sizes, when present, are finite and > 1 px; a table has more than one
// grid column, some content and no table inside; at most kMaxBlocks blocks.
// The body job then cuts long paragraphs and preformatted texts into pieces
// (pieces.hpp), which come on top of that count.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shared/platform/text_pieces.hpp"

namespace orbisk_html {

// At most this many blocks in one model, table cells included.
inline constexpr std::size_t kMaxBlocks = 20000;

struct BodyColor {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const BodyColor&, const BodyColor&) = default;
};

enum class BlockAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };
enum class ListKind : std::uint32_t { Bullet = 0, Numbered = 1 };

// One stretch of text with one look. Sizes are CSS px.
struct InlineRun {
  std::string text;  // may hold line feeds from line breaks
  std::optional<std::string> link;
  std::optional<float> size;
  std::optional<BodyColor> color;
  std::optional<BodyColor> background;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool code = false;

  // Everything but the text equal.
  bool same_format(const InlineRun& o) const {
    return link == o.link && size == o.size && color == o.color && background == o.background && bold == o.bold &&
           italic == o.italic && underline == o.underline && strike == o.strike && code == o.code;
  }
  friend bool operator==(const InlineRun&, const InlineRun&) = default;
};

struct ImageSource {
  // An inline part of the same message by its content id.
  struct Cid {
    std::string id;
    friend bool operator==(const Cid&, const Cid&) = default;
  };
  // A base64 data address: lower-case "image/..." type (never SVG), 1 byte to 10 MiB.
  struct Data {
    std::string mime;
    std::vector<std::uint8_t> bytes;
    std::uint64_t digest = 0;  // orbisk_app::picture_digest of the bytes, taken once
    friend bool operator==(const Data&, const Data&) = default;
  };
  // An http or https picture, fetched only after the user agreed.
  struct Remote {
    std::string url;
    friend bool operator==(const Remote&, const Remote&) = default;
  };
  std::variant<Cid, Data, Remote> value;
  friend bool operator==(const ImageSource&, const ImageSource&) = default;
};

struct BodyBlock;

struct TableCell {
  std::vector<BodyBlock> blocks;
  std::optional<BodyColor> background;  // only when a channel is below 250
  std::uint16_t colspan = 1;
  bool header = false;  // a th element
  bool operator==(const TableCell& o) const;
};

struct BodyBlock {
  struct Paragraph {
    std::vector<InlineRun> runs;
    BlockAlign align = BlockAlign::Left;
    std::uint8_t quote_depth = 0;
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
  };
  struct Heading {
    std::vector<InlineRun> runs;
    BlockAlign align = BlockAlign::Left;
    std::uint8_t level = 1;
    std::uint8_t quote_depth = 0;
    friend bool operator==(const Heading&, const Heading&) = default;
  };
  struct ListItem {
    std::vector<InlineRun> runs;
    ListKind kind = ListKind::Bullet;
    std::uint32_t number = 0;
    std::uint8_t level = 0;
    std::uint8_t quote_depth = 0;
    friend bool operator==(const ListItem&, const ListItem&) = default;
  };
  struct Preformatted {
    std::string text;
    std::uint8_t quote_depth = 0;
    friend bool operator==(const Preformatted&, const Preformatted&) = default;
  };
  struct Rule {
    std::uint8_t quote_depth = 0;
    friend bool operator==(const Rule&, const Rule&) = default;
  };
  struct Image {
    std::string alt;
    std::optional<std::string> link;
    ImageSource source;
    std::optional<float> width;
    std::optional<float> height;
    std::uint8_t quote_depth = 0;
    friend bool operator==(const Image&, const Image&) = default;
  };
  struct Table {
    std::vector<std::vector<TableCell>> rows;
    std::uint8_t quote_depth = 0;
    bool operator==(const Table& o) const { return rows == o.rows && quote_depth == o.quote_depth; }
  };

  // A piece of the block before it (a paragraph or preformatted text cut
  // where it grew long): drawn right below it with no space between them,
  // and what stood at the cut, which the piece no longer holds.
  using Cut = platform::TextCut::Kind;

  std::variant<Paragraph, Heading, ListItem, Preformatted, Rule, Image, Table> value;
  Cut cut = Cut::None;

  std::uint8_t quote_depth() const;
  // The runs of a paragraph, heading or list item; none for other blocks.
  const std::vector<InlineRun>* runs() const;
  bool operator==(const BodyBlock& o) const { return value == o.value && cut == o.cut; }
};

struct BodyModel {
  std::vector<BodyBlock> blocks;
  std::uint64_t remote_image_count = 0;
  // The body held more than the model keeps (kMaxBlocks, or more HTML than
  // the walk reads): the blocks are its beginning, and the reader says so.
  bool truncated = false;
  friend bool operator==(const BodyModel&, const BodyModel&) = default;
};

// True when an image with a remote source occurs, table cells searched too.
bool body_has_remote_images(const std::vector<BodyBlock>& blocks);

// The text of a paragraph or heading: its runs' texts joined; empty for
// other blocks.
std::string block_text(const BodyBlock& block);

}  // namespace orbisk_html
