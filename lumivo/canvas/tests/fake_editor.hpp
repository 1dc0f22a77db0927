#pragma once
// The window as the canvas tests play it: a deck, a selection, the text
// edit and the settings in plain fields, an undo stack that counts plain
// and keyed snapshots (keyed ones merge like the window's, on a clock the
// test sets), and a list of the commands queued.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivo/canvas/editing.hpp"
#include "lumivo/canvas/tests/test_host.hpp"

namespace lumivo_canvas::testing {

class FakeEditor : public EditorHost {
 public:
  // Fonts and texts of the test host.
  FontChoice family_for(gui::Context& ctx, std::string_view font, bool bold, bool italic) override {
    return fonts.family_for(ctx, font, bold, italic);
  }
  std::uint8_t language() const override { return fonts.language(); }
  std::string translate(std::uint8_t language, std::string_view german) const override {
    return fonts.translate(language, german);
  }
  std::string format_decimal(std::uint8_t language, double value, int decimals) const override {
    return fonts.format_decimal(language, value, decimals);
  }

  lumivo_model::Deck& deck() override { return deck_; }
  std::size_t current_slide() const override { return current; }
  void set_current_slide(std::size_t index) override { current = index; }
  std::vector<std::uint64_t>& selection() override { return selected; }
  std::optional<TextEditState> text_edit() const override { return edit; }
  void set_text_edit(std::optional<TextEditState> e) override { edit = std::move(e); }
  std::optional<CellRange> cell_range() const override { return range; }
  void set_cell_range(std::optional<CellRange> r) override { range = r; }
  ZoomPan zoom_pan() const override { return zoom; }
  void set_zoom_pan(const ZoomPan& z, float fit) override {
    zoom = z;
    fit_zoom = fit;
  }
  void set_canvas_id(std::uint64_t id) override { canvas_id = id; }
  CanvasSettings settings() const override { return prefs; }
  void turn_presenter_view_off() override { prefs.presenter_view = false; }
  CanvasPalette palette() const override { return CanvasPalette{}; }
  PictureCache& pictures() override { return pictures_; }
  std::optional<std::uint64_t> pen() const override { return pen_; }
  void pen_off() override { pen_.reset(); }
  std::optional<PainterFormat> painter() const override { return painter_; }
  void painter_off() override { painter_.reset(); }

  void push_undo_snapshot() override {
    ++plain_snapshots;
    step();
  }
  void push_undo_snapshot_keyed(std::uint64_t key) override {
    keyed.push_back(key);
    if (!(coalescing && key == last_key && clock - last_time < 1.5)) step();
    ++edits;
    coalescing = true;
    last_key = key;
    last_time = clock;
  }
  void clear_coalescing() override { coalescing = false; }
  void mark_edited() override { ++edits; }

  void begin_text_edit(std::uint64_t shape, std::optional<CellIndex> cell, bool caret_only) override;
  void queue_command(std::uint8_t code, std::optional<std::uint64_t> index) override {
    commands.emplace_back(code, index);
  }
  void shift_list_level(std::uint64_t a, std::uint64_t b, bool deeper) override;
  void renumber_ids(lumivo_model::Shape& tree) override;
  void open_link(std::string_view address) override { links.emplace_back(address); }
  void rehearsal_finished(std::vector<std::pair<std::uint64_t, float>> times) override { rehearsal = std::move(times); }
  void canvas_context_menu(gui::Frame&) override { ++context_menus; }
  void out_of_memory() override { ++out_of_memory_reports; }

  // The undo steps so far (plain and keyed that did not merge) and the deck
  // before each.
  std::size_t steps() const { return undo.size(); }

  TestHost fonts{dejavu_catalog()};
  lumivo_model::Deck deck_;
  std::size_t current = 0;
  std::vector<std::uint64_t> selected;
  std::optional<TextEditState> edit;
  std::optional<CellRange> range;
  ZoomPan zoom;
  float fit_zoom = 1;
  std::uint64_t canvas_id = 0;
  CanvasSettings prefs;
  PictureCache pictures_;
  std::optional<std::uint64_t> pen_;
  std::optional<PainterFormat> painter_;

  double clock = 100;  // seconds; keyed snapshots merge within 1.5 s of it
  int plain_snapshots = 0;
  int edits = 0;  // mark_edited and keyed snapshots
  std::vector<std::uint64_t> keyed;
  std::vector<lumivo_model::Deck> undo;
  std::vector<std::pair<std::uint8_t, std::optional<std::uint64_t>>> commands;
  std::vector<std::tuple<std::uint64_t, std::uint64_t, bool>> level_shifts;
  std::vector<std::string> links;
  std::optional<std::vector<std::pair<std::uint64_t, float>>> rehearsal;
  int context_menus = 0;
  int out_of_memory_reports = 0;

 private:
  void step() {
    undo.push_back(deck_);
    ++edits;
  }
  bool coalescing = false;
  std::uint64_t last_key = 0;
  double last_time = 0;
};

// A white 960 x 540 deck with one slide and no shapes.
lumivo_model::Deck blank_deck();
// Builders for test shapes with ids from the deck's counter.
lumivo_model::Shape& add_rect(lumivo_model::Deck& deck, lumivo_model::Rect frame, std::size_t slide = 0);
lumivo_model::Shape& add_text_box(lumivo_model::Deck& deck, lumivo_model::Rect frame, std::string_view text,
                                  std::size_t slide = 0);

}  // namespace lumivo_canvas::testing
