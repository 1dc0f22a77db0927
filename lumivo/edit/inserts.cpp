// New shapes and pictures (see inserts.hpp).

#include "lumivo/edit/inserts.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/placeholders.hpp"
#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/slide_commands.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/edit/walkers.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_edit {
namespace {

namespace fs = std::filesystem;
using lumivo_model::Kind;
using lumivo_model::Rect;
using lumivo_model::Shape;

// A placeholder counts as empty when it has no text body at all, or when every run in every
// paragraph is an empty string. A single space is already content.
bool empty_picture_placeholder(const Shape& shape) {
  if (!shape.placeholder || shape.placeholder->kind != lumivo_model::PhKind::Picture) return false;
  if (!shape.text) return true;
  for (const auto& para : shape.text->paras)
    for (const auto& run : para.runs)
      if (!run.text.empty()) return false;
  return true;
}

// The ratio, or `fallback` when it is not a number.
float ratio_or(float a, float b, float fallback) {
  // Only 0/0 and NaN operands give the fallback. A nonzero length over zero gives infinity and is
  // returned as it is.
  const float r = a / b;
  return std::isnan(r) ? fallback : r;
}

// The views point at string literals, so they stay valid without an owner.
std::string_view extension_of(platform::picture::Format f) {
  using F = platform::picture::Format;
  switch (f) {
    case F::Png: return "png";
    case F::Jpeg: return "jpg";
    case F::Gif: return "gif";
    case F::WebP: return "webp";
    case F::Bmp: return "bmp";
    case F::Tiff: return "tiff";
  }
  // Reached only for an enum value outside the cases above.
  return "png";
}

// The plain values of a new table or chart shape.
Shape plain_shape(std::string name, std::uint64_t id, Rect frame, Kind kind) {
  return new_shape(std::move(name), id, frame, std::move(kind));
}

}  // namespace

bool is_unsupported_picture_path(const fs::path& path) {
  static constexpr std::string_view kUnsupported[] = {"svg", "svgz", "emf", "wmf", "eps", "psd",
                                                      "ico", "jxl",  "heic", "heif", "avif"};
  // The list holds lower-case names without a dot, so the extension has to be in that form to
  // match: "Photo.HEIC" is found as "heic".
  const std::string ext = lowercase_extension(path);
  return std::ranges::find(kUnsupported, ext) != std::end(kUnsupported);
}

// The common last step of the inserts here. The caller has already given the shape its id and
// size; the x and y it passes are overwritten.
void insert_shape_centered(EditState& s, EditHost& host, Shape shape, bool start_editing) {
  if (s.doc.deck.slides.empty()) return;
  const auto& deck = s.doc.deck;
  const float x = (deck.width - shape.frame.w) * 0.5f;
  // The comparison is exact on purpose: shapes of equal width get the same x from the same
  // calculation, so repeated inserts of one kind find each other, while a shape moved sideways no
  // longer counts. On a 960 x 540 slide a 160 x 120 shape gets x = 400; with two others there, y =
  // 210 + 2 * 12 = 234.
  std::size_t count = 0;
  for (const Shape& other : current_slide(s).shapes)
    if (other.frame.x == x) ++count;
  const float centred = float(count) * 12 + (deck.height - shape.frame.h) * 0.5f;
  const float bottom = deck.height - shape.frame.h;
  // The cascade stops where the shape's lower edge meets the slide's. In the 960 x 540 example
  // that is y = 420, so from the 18th shape at the same x on, new ones land on the same spot.
  const float y = std::isnan(bottom) ? centred : std::min(centred, bottom);
  shape.frame.x = x;
  shape.frame.y = y;
  // The id is read before the shape is moved away; the selection and the text editor need it
  // afterwards.
  const std::uint64_t id = shape.id;
  add_shape_to_slide(s, current_slide_index(s), std::move(shape));
  s.selection = {id};
  if (start_editing) begin_text_edit(s, host, id, TextTarget::shape_text(), true);
}

void insert_picture_shape(EditState& s, EditHost& host, const std::string& media, float w, float h) {
  if (s.doc.deck.slides.empty()) return;
  auto& deck = s.doc.deck;
  const std::uint64_t id = deck.new_id();
  Shape pic = new_shape("Bild " + std::to_string(id), id, {}, Kind{Kind::Picture{media, {0, 0, 0, 0}}});
  pic.opacity = 1.0f;
  // The smaller of the two ratios keeps the proportions and fits both sides, and the cap of 1
  // means a small picture is never enlarged. Example: 1440 x 810 pt on a 960 x 540 slide gives 576
  // / 1440 = 0.4 and 324 / 810 = 0.4, so the frame is 576 x 324.
  const float wr = 0.6f * deck.width / w;
  const float hr = 0.6f * deck.height / h;
  float k = std::min(1.0f, std::isnan(hr) ? wr : std::min(wr, hr));
  if (std::isnan(k)) k = 1;
  const float fw = w * k, fh = h * k;
  pic.frame.w = fw;
  pic.frame.h = fh;

  const auto& shapes = current_slide(s).shapes;
  // The first match in the slide's shape order wins, and the function returns there; the centred
  // insert below runs only when no placeholder is empty.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (!empty_picture_placeholder(shapes[i])) continue;
    // A copy, since the shape at this index is replaced further down.
    const Rect ph = shapes[i].frame;
    const float wr2 = ph.w / fw;
    // The larger ratio makes the picture cover the whole frame, with the excess cut off. Example:
    // a 320 x 320 picture in a 400 x 300 frame has the ratios 1.25 and 0.94, so it is scaled by
    // 1.25 to 400 x 400.
    const float sc = std::max(wr2, ratio_or(ph.h, fh, wr2));
    const float sw = fw * sc, sh = fh * sc;
    // The crop is a fraction of the scaled picture, split evenly between opposite sides. In the
    // example cx = 0 and cy = (400 - 300) / 400 * 0.5 = 0.125, so an eighth is cut at the top and
    // at the bottom.
    const float cx = std::max(0.0f, (sw - ph.w) / sw) * 0.5f;
    const float cy = std::max(0.0f, (sh - ph.h) / sh) * 0.5f;
    auto& picture = std::get<Kind::Picture>(pic.kind.v);
    picture.crop = {std::isnan(cx) ? 0 : cx, std::isnan(cy) ? 0 : cy, std::isnan(cx) ? 0 : cx, std::isnan(cy) ? 0 : cy};
    pic.frame = ph;
    // The picture takes over the placeholder's role along with its frame. Both are read from the
    // old shape before it is replaced.
    pic.placeholder = shapes[i].placeholder;
    replace_shape_on_slide(s, current_slide_index(s), i, std::move(pic));
    s.selection = {id};
    return;
  }
  insert_shape_centered(s, host, std::move(pic), false);
}

void report_picture_refused(EditState& s, EditHost& host, const fs::path& path, bool unsupported) {
  // A path without a file name, such as a bare root, yields an empty name in the message.
  const std::string name = path.has_filename() ? path_text(path.filename()) : std::string();
  const std::string_view templ =
      unsupported ? host.translate("Lumivo kann Bilder als PNG, JPG, GIF, WebP, BMP oder TIFF einfügen. Bitte sichern "
                                   "Sie „{}“ in einem dieser Formate und versuchen Sie es erneut.")
                  : host.translate("„{}“ ist beschädigt oder kein Bild.");
  // The name is filled in after translation, because the template with its {} is the key of the
  // translation lookup.
  s.dialog = AppDialog::message(std::string(host.translate("Das Bild lässt sich nicht einfügen.")),
                                fill_placeholders(templ, {name}));
}

void insert_picture_file(EditState& s, EditHost& host, const fs::path& path, std::span<const std::uint8_t> bytes) {
  const auto format = platform::picture::detect(bytes);
  const auto size = platform::picture::read_size(bytes);
  // Zero sizes are refused here because insert_picture_shape divides by the width and the height.
  if (!format || !size || size->width == 0 || size->height == 0) {
    report_picture_refused(s, host, path, false);
    return;
  }
  // The extension follows the content: a PNG named .jpg is stored as PNG.
  const std::string name = s.doc.deck.add_media(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                                extension_of(*format));
  // Pixels at 96 per inch become points at 72 per inch, hence 72 / 96 = 0.75: 1920 x 1080 pixels
  // are 1440 x 810 pt.
  insert_picture_shape(s, host, name, float(size->width) * 0.75f, float(size->height) * 0.75f);
}

namespace {

// The picture file's bytes; a message and none when it cannot be read.
std::optional<std::string> read_picture(EditState& s, EditHost& host, const fs::path& path) {
  auto bytes = platform::read_file(path, kMaxPictureBytes);
  if (!bytes) {
    s.dialog = AppDialog::message(std::string(host.translate("Die Datei lässt sich nicht lesen.")),
                                  bytes.error().message);
    return std::nullopt;
  }
  return std::move(*bytes);
}

// The span borrows the string's memory, so the string must outlive it. Both users keep the read
// bytes in a local for that long.
std::span<const std::uint8_t> as_bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// True means the path has been dealt with, not that a picture was inserted: a refused format and a
// file that cannot be read also answer true, each after setting a message.
bool open_picture_path(EditState& s, EditHost& host, const fs::path& path) {
  // Tested before is_picture_path, so that a known but unsupported format gets its own message and
  // does not end as "not a picture".
  if (is_unsupported_picture_path(path)) {
    report_picture_refused(s, host, path, true);
    return true;
  }
  if (!is_picture_path(path)) return false;
  if (auto bytes = read_picture(s, host, path)) insert_picture_file(s, host, path, as_bytes(*bytes));
  return true;
}

void choose_picture_for_selection(EditState& s, EditHost& host, std::uint8_t target) {
  auto path = host.picture_file_dialog();
  if (!path) return;
  auto bytes = read_picture(s, host, *path);
  if (!bytes) return;
  const auto format = platform::picture::detect(as_bytes(*bytes));
  const auto size = platform::picture::read_size(as_bytes(*bytes));
  // The extension and the content must both be a picture's. The last argument picks the message: a
  // wrong extension names the accepted formats, wrong content under a good extension says the file
  // is damaged or no picture.
  if (!is_picture_path(*path) || !format || !size) {
    report_picture_refused(s, host, *path, !is_picture_path(*path));
    return;
  }
  // Stored once, before the target is looked at; the fills and pictures below refer to it by this
  // name, however many shapes are selected.
  const std::string media =
      s.doc.deck.add_media(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), extension_of(*format));
  switch (target) {
    case 2:
      edit_selected_shapes(s, [&](Shape& shape) { shape.fill = lumivo_model::Fill::picture(media, false); });
      return;
    case 3:
      if (!s.doc.deck.slides.empty())
        set_slide_background(s, current_slide_index(s), lumivo_model::Fill::picture(media, false));
      return;
    case 4:
      edit_selected_shapes(s, [&](Shape& shape) {
        // Selected shapes of another kind are left alone. Only the media name changes, so a
        // picture keeps its frame and crop.
        if (auto* p = std::get_if<Kind::Picture>(&shape.kind.v)) p->media = media;
      });
      host.reload_pictures();
      return;
    default: return;
  }
}

lumivo_model::Slot new_text_slot(const EditState& s) {
  const auto& deck = s.doc.deck;
  // Without slides there is no current slide to index.
  if (deck.slides.empty()) return lumivo_model::Slot::Dk1;
  return deck.text_slot(deck.slides[current_slide_index(s)]);
}

void insert_text_box(EditState& s, EditHost& host) {
  auto& deck = s.doc.deck;
  Shape box = deck.new_text_box({0, 0, 0.4f * deck.width, 40}, host.translate("Text"), new_text_slot(s));
  const std::uint64_t id = box.id;
  // Inserted without editing, because the insert would start the editor with true as its last
  // argument and the text box needs false.
  insert_shape_centered(s, host, std::move(box), false);
  begin_text_edit(s, host, id, TextTarget::shape_text(), false);
}

void insert_preset_shape(EditState& s, EditHost& host, std::string_view preset) {
  const bool line = is_line_preset_name(preset);
  // A line starts horizontal, 200 pt long with no height; other presets start at 160 x 120.
  Shape shape = s.doc.deck.new_preset_shape({0, 0, line ? 200.0f : 160.0f, line ? 0.0f : 120.0f}, preset);
  insert_shape_centered(s, host, std::move(shape), false);
}

namespace {

lumivo_model::Fill new_row_fill(std::size_t r, float header_bright) {
  // r is the row's index in the whole table, not in the batch being made, so the banding goes on
  // correctly: rows 3 and 4 made on their own get 0.85 and 0.93.
  const float tint = r == 0 ? header_bright : r % 2 == 1 ? 0.85f : 0.93f;
  return lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Accent1, tint, 255));
}

lumivo_model::Cell new_cell(std::size_t r, std::string_view text, const lumivo_model::RunStyle& first_row,
                            const lumivo_model::RunStyle& body, float header_bright) {
  lumivo_model::Cell cell;
  cell.text = lumivo_model::TextBody::from_plain_text(text, r == 0 ? first_row : body);
  cell.fill = new_row_fill(r, header_bright);
  cell.row_span = 1;
  cell.col_span = 1;
  return cell;
}

}  // namespace

std::vector<lumivo_model::Row> new_table_rows(std::size_t first, std::size_t end, std::size_t columns,
                                              const lumivo_model::RunStyle& first_row,
                                              const lumivo_model::RunStyle& body, float header_bright) {
  std::vector<lumivo_model::Row> out;
  // Rows keep their absolute index for style and fill. An empty range gives no rows.
  for (std::size_t r = first; r < end; ++r) {
    lumivo_model::Row row;
    row.height = 34;
    for (std::size_t c = 0; c < columns; ++c) row.cells.push_back(new_cell(r, "", first_row, body, header_bright));
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<lumivo_model::Row> table_rows_from_texts(const std::vector<std::vector<std::string>>& texts,
                                                     std::size_t columns, const lumivo_model::RunStyle& first_row,
                                                     const lumivo_model::RunStyle& body, float header_bright) {
  std::vector<lumivo_model::Row> out;
  for (std::size_t r = 0; r < texts.size(); ++r) {
    lumivo_model::Row row;
    row.height = 34;
    // `columns` alone sets the number of cells, so the table stays rectangular. With 2 columns,
    // {a, b, c} and {d} become a, b and d, "".
    for (std::size_t c = 0; c < columns; ++c)
      row.cells.push_back(
          new_cell(r, c < texts[r].size() ? std::string_view(texts[r][c]) : "", first_row, body, header_bright));
    out.push_back(std::move(row));
  }
  return out;
}

NewTableLook new_table_look(const lumivo_model::Theme& theme, float size) {
  using lumivo_model::Color;
  using lumivo_model::Slot;
  // The fill must be a solid one, as new_row_fill makes it; std::get throws on another kind.
  const auto reads = [&](Slot slot, const lumivo_model::Fill& fill) {
    return lumivo_model::contrast_ratio(Color::theme(slot, 0, 255).resolve(theme),
                                        std::get<lumivo_model::Fill::Solid>(fill.v).color.resolve(theme)) >= 4.5;
  };
  // The table style's own choice (light on the accent, dark on the tints)
  // where it reads; else the other text colour; else a darker accent.
  NewTableLook look;
  Slot head = Slot::Lt1;
  // Tries the plain accent first and then ever darker ones, stopping at the first that reads, so
  // the accent changes as little as possible. Dk1 is tried on the plain accent only, since
  // darkening works against dark text. If Lt1 has a contrast of 3 and Dk1 of 7 there, the header
  // takes Dk1 and stays undarkened. If no step reaches 4.5, Lt1 on the last step, -0.6, remains.
  for (float bright : {0.0f, -0.15f, -0.3f, -0.45f, -0.6f}) {
    look.header_bright = bright;
    const lumivo_model::Fill fill = new_row_fill(0, bright);
    if (reads(Slot::Lt1, fill)) break;
    if (bright == 0.0f && reads(Slot::Dk1, fill)) {
      head = Slot::Dk1;
      break;
    }
  }
  // Measured on the odd rows' tint and used for all body rows. Lt1 is the fallback without a test
  // of its own.
  const Slot body = reads(Slot::Dk1, new_row_fill(1, 0)) ? Slot::Dk1 : Slot::Lt1;
  look.first_row = lumivo_model::RunStyle::body(size, Color::theme(head, 0, 255));
  look.first_row.bold = true;
  look.body = lumivo_model::RunStyle::body(size, Color::theme(body, 0, 255));
  return look;
}

void insert_table(EditState& s, EditHost& host, std::uint64_t rows, std::uint64_t cols) {
  // Rows and columns are each held to 1 through 100, which also keeps the division by the column
  // count below from zero.
  if (rows == 0 || cols == 0 || rows > kMaxInsertTableCells || cols > kMaxInsertTableCells) return;
  auto& deck = s.doc.deck;
  const std::uint64_t id = deck.new_id();
  // 140 pt for each column until the table reaches three quarters of the slide. On a 960 pt wide
  // slide 4 columns give 560 pt, while 6 are held to 720 pt, 120 each.
  const float width = std::min(0.75f * deck.width, 140.0f * float(cols));
  lumivo_model::Table table;
  table.cols.assign(cols, width / float(cols));
  // The banded look with the header row, in the design's colours.
  const NewTableLook look = new_table_look(deck.theme, 16);
  table.rows = new_table_rows(0, rows, cols, look.first_row, look.body, look.header_bright);
  table.border.color = lumivo_model::Color::theme(lumivo_model::Slot::Lt1);
  table.border.width = 1;
  table.header = true;
  table.banded = true;
  table.first_col = false;
  // The frame's height has to agree with the 34 pt that new_table_rows gives each row.
  Shape shape = plain_shape("Tabelle " + std::to_string(id), id, {0, 0, width, 34.0f * float(rows)},
                            Kind{std::move(table)});
  insert_shape_centered(s, host, std::move(shape), false);
}

void insert_chart(EditState& s, EditHost& host, std::uint8_t kind) {
  using lumivo_model::ChartKind;
  // The position in this array is the meaning of the `kind` code, so reordering it changes what
  // callers get.
  static constexpr ChartKind kKinds[] = {ChartKind::Column, ChartKind::Bar, ChartKind::Line,
                                         ChartKind::Area,   ChartKind::Pie, ChartKind::Doughnut};
  if (kind >= std::size(kKinds)) return;
  auto& deck = s.doc.deck;
  const std::uint64_t id = deck.new_id();
  lumivo_model::Chart chart;
  chart.kind = kKinds[kind];
  chart.categories = {"Q1", "Q2", "Q3", "Q4"};
  // One inner list for each series, with one value for each of the four categories.
  const std::vector<std::vector<double>> values = {{4.3, 2.5, 3.5, 4.5}, {2.4, 4.4, 1.8, 2.8}, {2.0, 2.0, 3.0, 5.0}};
  for (std::size_t i = 0; i < values.size(); ++i)
    chart.series.push_back({fill_placeholders(host.translate("Reihe {}"), {std::to_string(i + 1)}), values[i], {}});
  chart.legend = true;
  Shape shape = plain_shape("Diagramm " + std::to_string(id), id, {0, 0, 480, 300}, Kind{std::move(chart)});
  insert_shape_centered(s, host, std::move(shape), false);
}

void insert_character(EditState& s, EditHost& host, char32_t ch) {
  std::string text;
  platform::append_utf8(text, ch);
  // With a text editor open the character is typed there and no shape is made; otherwise it gets a
  // small text box of its own that opens for editing.
  if (s.text_edit) {
    type_text(s, text);
    return;
  }
  Shape box = s.doc.deck.new_text_box({0, 0, 60, 40}, text, new_text_slot(s));
  insert_shape_centered(s, host, std::move(box), true);
}

}  // namespace lumivo_edit
