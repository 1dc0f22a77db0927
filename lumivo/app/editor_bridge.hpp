#pragma once
// The window as the canvas and the slide show see it: lumivo_canvas's
// EditorHost over the window's editing state, its command layer and its
// services. Kept apart from App because both name the same things (the
// selection, the pen, the pictures) as fields there and as calls here.

#include "lumivo/canvas/editing.hpp"

namespace lumivo_app {

class App;

class EditorBridge final : public lumivo_canvas::EditorHost {
 public:
  explicit EditorBridge(App& app) : app_(app) {}

  // ---- lumivo_canvas::CanvasHost: the window's fonts and texts
  lumivo_canvas::FontChoice family_for(gui::Context& ctx, std::string_view font, bool bold, bool italic) override;
  std::uint8_t language() const override;
  std::string translate(std::uint8_t language, std::string_view german) const override;
  std::string format_decimal(std::uint8_t language, double value, int decimals) const override;

  // ---- lumivo_canvas::EditorHost
  lumivo_model::Deck& deck() override;
  std::size_t current_slide() const override;
  void set_current_slide(std::size_t index) override;
  std::vector<std::uint64_t>& selection() override;
  std::optional<lumivo_canvas::TextEditState> text_edit() const override;
  void set_text_edit(std::optional<lumivo_canvas::TextEditState> edit) override;
  std::optional<lumivo_canvas::CellRange> cell_range() const override;
  void set_cell_range(std::optional<lumivo_canvas::CellRange> range) override;
  lumivo_canvas::ZoomPan zoom_pan() const override;
  void set_zoom_pan(const lumivo_canvas::ZoomPan& zoom, float fit_zoom) override;
  void set_canvas_id(std::uint64_t id) override;
  lumivo_canvas::CanvasSettings settings() const override;
  void turn_presenter_view_off() override;
  lumivo_canvas::CanvasPalette palette() const override;
  lumivo_canvas::PictureCache& pictures() override;
  std::optional<std::uint64_t> pen() const override;
  void pen_off() override;
  std::optional<lumivo_canvas::PainterFormat> painter() const override;
  void painter_off() override;
  void push_undo_snapshot() override;
  void push_undo_snapshot_keyed(std::uint64_t key) override;
  void clear_coalescing() override;
  void mark_edited() override;
  void begin_text_edit(std::uint64_t shape, std::optional<lumivo_canvas::CellIndex> cell, bool caret_only) override;
  void queue_command(std::uint8_t code, std::optional<std::uint64_t> index) override;
  void shift_list_level(std::uint64_t a, std::uint64_t b, bool deeper) override;
  void renumber_ids(lumivo_model::Shape& tree) override;
  void open_link(std::string_view address) override;
  void rehearsal_finished(std::vector<std::pair<std::uint64_t, float>> times) override;
  void canvas_context_menu(gui::Frame& frame) override;
  void out_of_memory() override;

 private:
  App& app_;
};

}  // namespace lumivo_app
