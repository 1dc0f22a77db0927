#pragma once
// The records the canvas's pointer handling, its view and the text editor
// share (the text being edited, a table's cell range, the format painter's
// stored format, the four drawing pens), the window services they reach
// through `EditorHost`, and the two small edits that end a pen stroke and a
// format-painter click.
//
// [SECTION] records
// [SECTION] the window the canvas works in (EditorHost)
// [SECTION] ink shapes and the format painter

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lumivo/canvas/host.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/canvas/pictures.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/gui/types.hpp"

namespace gui {
class Frame;
}

namespace lumivo_canvas {

// ============================================================================
// [SECTION] records
// ============================================================================

// The text edited on the canvas. Positions count the body's characters with
// one separator between paragraphs; the selection is [lo(), hi()).
struct TextEditState {
  std::optional<CellIndex> target;                     // none: the shape's own text; else a table cell
  std::optional<lumivo_model::RunStyle> typing_style;  // for the next typed characters
  std::uint64_t shape = 0;                             // the edited shape's id
  std::uint64_t caret = 0;                             // the moving end of the selection
  std::uint64_t anchor = 0;                            // the fixed end
  double caret_time = 0;                               // input time of the last caret placement (blink)

  std::uint64_t lo() const { return caret < anchor ? caret : anchor; }
  std::uint64_t hi() const { return caret < anchor ? anchor : caret; }
  friend bool operator==(const TextEditState&, const TextEditState&) = default;
};

// Cells of one table chosen by Shift-clicks while a cell is edited.
struct CellRange {
  std::uint64_t table = 0;  // id of the table shape
  CellIndex anchor;
  CellIndex focus;
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

// A shape's look as the format painter carries it.
struct ShapeFormat {
  lumivo_model::Line line;
  lumivo_model::Fill fill;
  std::optional<lumivo_model::Shadow> shadow;
  float opacity = 1;
};

// What the format painter picked up; applied by the next click on a shape.
struct PainterFormat {
  std::optional<lumivo_model::RunStyle> run_style;
  std::optional<ShapeFormat> shape;
  bool keep = false;  // stays armed after it was applied
};

struct PenStyle {
  lumivo_model::Color color;
  std::string_view name;
  float width = 0;  // points
};

// The four pens by pen index; larger indices use the last.
inline const std::array<PenStyle, 4> PEN_STYLES = {{
    {lumivo_model::Color::rgb(0, 0, 0, 255), "Stift", 2.0f},
    {lumivo_model::Color::rgb(220, 30, 40, 255), "Rot", 2.0f},
    {lumivo_model::Color::rgb(30, 90, 200, 255), "Blau", 2.0f},
    {lumivo_model::Color::rgb(255, 214, 0, 120), "Textmarker", 14.0f},
}};
const PenStyle& pen_style(std::uint64_t pen);

// The interface colours the canvas draws its overlays in.
struct CanvasPalette {
  gui::Color32 selection_fill{0xD9, 0x82, 0x2B, 255};
  gui::Color32 selection_line{0xC8, 0x6E, 0x14, 255};
  gui::Color32 border{0xDA, 0xDA, 0xDE, 255};
  gui::Color32 surface{0xFF, 0xFF, 0xFF, 255};
  bool dark = false;
};

// The settings the canvas and the show read.
struct CanvasSettings {
  bool grid = false;            // the 20-point grid
  bool notes = false;           // the notes panel
  bool guides = true;           // smart guides while moving
  bool snap_grid = false;       // moves land on the grid
  bool presenter_view = false;  // the presenter window during a full-screen show
};

// The zoom and pan the window keeps (the zoom commands change them too).
struct ZoomPan {
  std::optional<float> manual_zoom;  // none: fit
  gui::Vec2 pan;                     // pixels from the centred position
};

// The command codes the canvas queues; the numbers are the window's.
namespace command_code {
inline constexpr std::uint8_t kDelete = 68;
inline constexpr std::uint8_t kInsertPicture = 80;
inline constexpr std::uint8_t kGoToSlide = 75;  // with a slide index
inline constexpr std::uint8_t kChartData = 110;
}  // namespace command_code

// ============================================================================
// [SECTION] the window the canvas works in
// ============================================================================

// What the canvas, the text editor and the show need of the window that
// holds them: its document, selection and settings, its undo stack and
// command list, and a few services. Lumivo's window record implements it on
// the command layer; tests implement it with a fake that counts snapshots
// and records commands. Everything runs on the UI thread.
class EditorHost : public CanvasHost {
 public:
  // ---- the document and the view, read and changed in place
  virtual lumivo_model::Deck& deck() = 0;
  // A valid index: the deck always holds a slide while the canvas runs.
  virtual std::size_t current_slide() const = 0;
  virtual void set_current_slide(std::size_t index) = 0;
  // Shape ids on the current slide, in selection order.
  virtual std::vector<std::uint64_t>& selection() = 0;
  virtual std::optional<TextEditState> text_edit() const = 0;
  // None ends text editing (the typing style goes with it).
  virtual void set_text_edit(std::optional<TextEditState> edit) = 0;
  virtual std::optional<CellRange> cell_range() const = 0;
  virtual void set_cell_range(std::optional<CellRange> range) = 0;
  virtual ZoomPan zoom_pan() const = 0;
  // Also records the fit zoom of this frame, which the zoom commands scale.
  virtual void set_zoom_pan(const ZoomPan& zoom, float fit_zoom) = 0;
  virtual void set_canvas_id(std::uint64_t id) = 0;
  virtual CanvasSettings settings() const = 0;
  // The presenter window was closed by hand: no presenter view from now on.
  virtual void turn_presenter_view_off() = 0;
  virtual CanvasPalette palette() const = 0;
  virtual PictureCache& pictures() = 0;

  // ---- tools
  virtual std::optional<std::uint64_t> pen() const = 0;
  virtual void pen_off() = 0;
  virtual std::optional<PainterFormat> painter() const = 0;
  virtual void painter_off() = 0;

  // ---- undo: a snapshot first, then the change
  virtual void push_undo_snapshot() = 0;
  // One step while the same key comes again within 1.5 s.
  virtual void push_undo_snapshot_keyed(std::uint64_t key) = 0;
  // The next keyed edit takes a step of its own.
  virtual void clear_coalescing() = 0;
  // Dirty and counted as an edit, without a snapshot.
  virtual void mark_edited() = 0;

  // ---- the command layer
  // Makes the shape the only selected one and edits its text (or the
  // cell's): a plain geometry shape without text gets an empty body;
  // caret_only puts caret and anchor at the end, else all text is selected.
  virtual void begin_text_edit(std::uint64_t shape, std::optional<CellIndex> cell, bool caret_only) = 0;
  // Runs in the next frame.
  virtual void queue_command(std::uint8_t code, std::optional<std::uint64_t> index = std::nullopt) = 0;
  // Every paragraph of the edited text touched by [a, b) one list level
  // deeper or one up.
  virtual void shift_list_level(std::uint64_t a, std::uint64_t b, bool deeper) = 0;
  // Fresh ids for a copied shape tree from the deck's counter.
  virtual void renumber_ids(lumivo_model::Shape& tree) = 0;

  // ---- services
  // A web or mail link of a slide, already checked to be one.
  virtual void open_link(std::string_view address) = 0;
  // The rehearsal's time per slide (slide id, seconds) in order of first
  // visit, for the window's result dialog.
  virtual void rehearsal_finished(std::vector<std::pair<std::uint64_t, float>> times) = 0;
  // The entries of the canvas's context menu, inside an open pop-up.
  virtual void canvas_context_menu(gui::Frame& frame) = 0;
  // An edit on the canvas the memory did not suffice for has ended, its
  // text as it was: the window says so.
  virtual void out_of_memory() = 0;
};

// ============================================================================
// [SECTION] ink shapes and the format painter
// ============================================================================

// A pen stroke as a new topmost shape of the slide ("Textmarker" for the
// highlighter pen, else "Freihand"); `segs` are fractions of the frame.
// One undo step of its own. Returns the new id.
std::uint64_t add_ink_shape(EditorHost& host, std::vector<lumivo_model::Seg> segs, std::string_view pen_name, float x,
                            float y, float w, float h, const lumivo_model::Color& color, float width,
                            std::size_t slide);

// The painter's format on the shape with the id (groups searched): the
// shape's fill, line, shadow and opacity, and the run style laid over all
// its text. One undo step, even when the shape is missing.
void apply_painter_style(EditorHost& host, std::size_t slide, std::uint64_t shape_id,
                         const std::optional<ShapeFormat>& shape_format,
                         const std::optional<lumivo_model::RunStyle>& run_style);

// The edited body (the shape's or the cell's) on the current slide; none
// when nothing is edited or it is gone.
lumivo_model::TextBody* edited_text_body(EditorHost& host);
const lumivo_model::TextBody* edited_text_body(EditorHost& host, const TextEditState& edit);

}  // namespace lumivo_canvas
