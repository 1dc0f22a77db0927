#pragma once
// New shapes on the current slide: the centred insert with its downward
// cascade, pictures fitted to the slide or into an empty picture
// placeholder, picture files read by their header, the picture chooser of
// the inspector, and the text box, preset, table, chart and symbol inserts
// of the dispatcher.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;
class EditHost;

// Largest picture file read for inserting.
inline constexpr std::size_t kMaxPictureBytes = std::size_t(256) << 20;

// Centres the shape on the current slide, 12 pt lower for each top-level
// shape already at the same x; one undo step; the selection becomes the
// shape; with `start_editing` its text is edited with the caret at the end.
void insert_shape_centered(EditState& s, EditHost& host, lumivo_model::Shape shape, bool start_editing);
// A picture shape of the stored media, w x h points shrunk to at most 60 %
// of the slide; it fills the first empty picture placeholder (centre-cropped
// to its frame) when the slide has one.
void insert_picture_shape(EditState& s, EditHost& host, const std::string& media, float w, float h);
// Reads the pixel size from the bytes (96 dpi), stores them under the
// sniffed format's extension and inserts the picture; a file that is no
// picture is refused with a message.
void insert_picture_file(EditState& s, EditHost& host, const std::filesystem::path& path,
                         std::span<const std::uint8_t> bytes);
// Codes 3 and 4 for picture files: unsupported formats refused, insertable
// ones read (size-capped) and inserted. False for a path that is no picture.
bool open_picture_path(EditState& s, EditHost& host, const std::filesystem::path& path);
// The inspector's picture chooser: 2 fill of the selected shapes, 3 slide
// background, 4 the selected pictures' media; other codes only store it.
void choose_picture_for_selection(EditState& s, EditHost& host, std::uint8_t target);
void report_picture_refused(EditState& s, EditHost& host, const std::filesystem::path& path, bool unsupported);

// svg, svgz, emf, wmf, eps, psd, ico, jxl, heic, heif, avif.
bool is_unsupported_picture_path(const std::filesystem::path& path);

// The theme colour of new text on the current slide: Dk1 or Lt1, whichever
// reads on its background (Dk1 without slides).
lumivo_model::Slot new_text_slot(const EditState& s);

// The dispatcher's inserts.
void insert_text_box(EditState& s, EditHost& host);                          // 76
void insert_preset_shape(EditState& s, EditHost& host, std::string_view preset);  // 77
void insert_table(EditState& s, EditHost& host, std::uint64_t rows, std::uint64_t cols);  // 78
void insert_chart(EditState& s, EditHost& host, std::uint8_t kind);          // 79
void insert_character(EditState& s, EditHost& host, char32_t ch);            // 27

// Rows [first, end) of a new table, each 34 pt high with `columns` empty
// cells: row 0 in `first_row` style on plain Accent1, the others in `body`
// style on Accent1 tinted 0.85 (odd rows) and 0.93 (even rows).
// `header_bright` darkens the first row's Accent1 (below 0) where no text
// colour of the design would read on the plain accent.
std::vector<lumivo_model::Row> new_table_rows(std::size_t first, std::size_t end, std::size_t columns,
                                              const lumivo_model::RunStyle& first_row,
                                              const lumivo_model::RunStyle& body, float header_bright = 0);
// The same with cell (r, c) holding texts[r][c] (empty where a row is short;
// entries beyond the column count are left out).
std::vector<lumivo_model::Row> table_rows_from_texts(const std::vector<std::vector<std::string>>& texts,
                                                     std::size_t columns, const lumivo_model::RunStyle& first_row,
                                                     const lumivo_model::RunStyle& body, float header_bright = 0);
// The look of a new table in a design, at `size` points: the text in Dk1 or
// Lt1, whichever reads better on its row's fill, the first row bold, and
// the first row's accent darkened as far as needed for 4.5:1.
struct NewTableLook {
  lumivo_model::RunStyle first_row;
  lumivo_model::RunStyle body;
  float header_bright = 0;
};
NewTableLook new_table_look(const lumivo_model::Theme& theme, float size);

// Largest table the insert makes (the dialog offers far less).
inline constexpr std::uint64_t kMaxInsertTableCells = 100;

}  // namespace lumivo_edit
