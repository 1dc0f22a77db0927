// The tools that create or change shapes. A shape named by id is looked up
// before the undo step is taken, so a failed call leaves neither a step nor
// a changed-document mark.

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "lumivo/cloud/executor.hpp"
#include "lumivo/edit/inserts.hpp"
#include "lumivo/edit/text_format.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/edit/walkers.hpp"
#include "shared/platform/json.hpp"

namespace lumivo_cloud {

using nlohmann::json;
using namespace lumivo_model;
using lumivo_edit::EditState;

namespace {

// The snapshot must hold the deck as it was, so the tools call this after their last check and
// directly before they change or add anything.
void begin_edit(EditState& s) { lumivo_edit::push_undo_snapshot_plain(s); }

// The numbers of a frame: refused when not finite, clamped otherwise.
struct FrameArgs {
  // An empty field means the call did not give that number. The creating tools then use their own
  // default, and tool_update_shape keeps the shape's current value.
  std::optional<float> x, y, w, h;
};
// Each tuple pairs an argument name with the field it fills and tells whether it is an extent or a
// coordinate, which have different clamps. The first bad number ends the call with its message.
std::expected<FrameArgs, std::string> frame_args(const json& args) {
  FrameArgs f;
  for (auto [key, slot, extent] : {std::tuple{"x", &f.x, false}, std::tuple{"y", &f.y, false},
                                   std::tuple{"w", &f.w, true}, std::tuple{"h", &f.h, true}}) {
    auto v = finite_number_arg(args, key);
    if (!v) return std::unexpected(v.error());
    // Two levels of result are unpacked here: v holds no error at this point, but *v may still be
    // empty when the argument is absent, and the slot then stays empty.
    if (*v) *slot = extent ? clamp_extent(**v) : clamp_coordinate(**v);
  }
  return f;
}

// Strings are taken without their JSON quotes; other values become their JSON text, so the number
// 12 gives "12" and null gives "null".
std::string compact_text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

// slide is the zero-based index into the deck's slides, so a call that names slide 2 arrives here
// as 1.
struct Target {
  std::size_t slide;
  std::uint64_t id;
};
// Checks that the slide exists and that an id was given, but not that the slide has such a shape.
// The callers look that up themselves, because tool_delete_shape searches differently from the
// others.
std::expected<Target, std::string> slide_and_shape(EditState& s, const json& args) {
  auto index = slide_index_arg(args, s.doc.deck.slides.size());
  if (!index) return std::unexpected(index.error());
  auto id = shape_id_arg(args);
  if (!id) return std::unexpected(id.error());
  return Target{*index, *id};
}

}  // namespace

ToolOutcome tool_set_text(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto index = slide_index_arg(args, s.doc.deck.slides.size());
  if (!index) return std::unexpected(index.error());
  auto text = platform::json::string_member(args, "text");
  if (!text) return std::unexpected("text fehlt");
  Slide& slide = s.doc.deck.slides[*index];
  std::optional<std::uint64_t> id = platform::json::count_member(args, "shape");
  // An explicit shape id wins over a placeholder name. With neither, the body placeholder is
  // meant.
  if (!id) id = placeholder_shape_id(slide, platform::json::string_member(args, "placeholder").value_or("body"));
  if (!id) return std::unexpected("Diese Folie hat keinen solchen Platzhalter.");
  // A text edit in progress is ended first, so that the lookup and the snapshot below both see the
  // deck as that edit left it.
  lumivo_edit::end_text_edit(s);
  if (!slide.find_shape(*id)) return std::unexpected("Form nicht gefunden");
  begin_edit(s);
  Shape* shape = s.doc.deck.slides[*index].shape_by_id_mut(*id);
  // A shape that has no text yet gets an empty body to write into, at 18 points and in the text
  // colour that suits this slide.
  if (!shape->text)
    shape->text = TextBody::from_plain_text("", RunStyle::body(18, Color::theme(s.doc.deck.text_slot(slide))));
  set_body_text(*shape->text, *text);
  return std::string("Text gesetzt.");
}

ToolOutcome tool_add_text_box(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  Deck& deck = s.doc.deck;
  auto index = slide_index_arg(args, deck.slides.size());
  if (!index) return std::unexpected(index.error());
  std::string text = platform::json::string_member(args, "text").value_or("");
  auto f = frame_args(args);
  if (!f) return std::unexpected(f.error());
  auto size = finite_number_arg(args, "size");
  if (!size) return std::unexpected(size.error());
  // The defaults scale with the deck: at 1000 by 500 the box starts at x 100, y 200 and is 500
  // wide.
  Rect frame{f->x.value_or(0.1f * deck.width), f->y.value_or(0.4f * deck.height), f->w.value_or(0.5f * deck.width), 40};
  begin_edit(s);
  Shape shape = deck.new_text_box(frame, text, deck.text_slot(deck.slides[*index]));
  if (*size && shape.text) {
    float pt = clamp_font_size(**size);
    for (Para& p : shape.text->paras) {
      for (Run& r : p.runs) r.style.size = pt;
      // The paragraph's end style takes the size too, so that a paragraph without runs has it as
      // well.
      p.end.size = pt;
    }
  }
  // Read the id before the move below; the reply needs it after the shape has been handed to the
  // slide.
  std::uint64_t id = shape.id;
  deck.slides[*index].shapes.push_back(std::move(shape));
  return fmt::format("Textfeld {} angelegt.", id);
}

ToolOutcome tool_add_shape(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  Deck& deck = s.doc.deck;
  auto index = slide_index_arg(args, deck.slides.size());
  if (!index) return std::unexpected(index.error());
  std::string preset = platform::json::string_member(args, "shape").value_or("rect");
  bool line = is_line_preset(preset);
  auto f = frame_args(args);
  if (!f) return std::unexpected(f.error());
  // The default box of 160 by 120 sits in the middle of the slide: on a deck of 960 by 540 it runs
  // from 400 to 560 across and from 210 to 330 down. A line preset gets height 0 instead of 120.
  Rect frame{f->x.value_or(deck.width / 2 - 80), f->y.value_or(deck.height / 2 - 60), f->w.value_or(160),
             f->h.value_or(line ? 0.0f : 120.0f)};
  auto text = platform::json::string_member(args, "text");
  // An unusable colour does not fail the call. It comes back empty, and the new shape keeps the
  // look that new_preset_shape gave it.
  auto color = ai_color_arg(args, "color");
  begin_edit(s);
  Shape shape = deck.new_preset_shape(frame, preset);
  if (text && shape.text) set_body_text(*shape.text, *text);
  if (color) {
    // A line has no area to fill, so its colour goes to the stroke; other presets take it as a
    // solid fill.
    if (line) shape.line.color = *color;
    else shape.fill = Fill::solid(*color);
  }
  std::uint64_t id = shape.id;
  deck.slides[*index].shapes.push_back(std::move(shape));
  return fmt::format("Form {} angelegt.", id);
}

ToolOutcome tool_update_shape(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto t = slide_and_shape(s, args);
  if (!t) return std::unexpected(t.error());
  auto f = frame_args(args);
  if (!f) return std::unexpected(f.error());
  auto rotation = finite_number_arg(args, "rotation");
  if (!rotation) return std::unexpected(rotation.error());
  auto opacity = finite_number_arg(args, "opacity");
  if (!opacity) return std::unexpected(opacity.error());
  // This is the last check that can refuse the call. It also secures the dereference after the
  // snapshot, where the shape is fetched again for writing.
  if (!s.doc.deck.slides[t->slide].find_shape(t->id)) return std::unexpected("Form nicht gefunden");
  auto fill = ai_color_arg(args, "fill");
  auto line = ai_color_arg(args, "line");
  begin_edit(s);
  Shape& shape = *s.doc.deck.slides[t->slide].shape_by_id_mut(t->id);
  const Rect& old = shape.frame;
  // old refers to the live frame, which works because the new Rect is complete before set_frame
  // runs. A call with only x = 50 turns {10, 20, 30, 40} into {50, 20, 30, 40}.
  shape.set_frame(Rect{f->x.value_or(old.x), f->y.value_or(old.y), f->w.value_or(old.w), f->h.value_or(old.h)});
  if (*rotation) {
    // Brings the angle into the range from 0 up to but not including 360. fmod keeps the sign, so
    // -90 stays -90 and needs the added turn to become 270, while 725 becomes 5 at once.
    float r = std::fmod(**rotation, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r = 0;  // -0.00001 + 360 rounds up to 360 in f32
    shape.rot = r;
  }
  if (fill) shape.fill = Fill::solid(*fill);
  if (line) {
    shape.line.color = *line;
    // A shape without an outline may have width 0, and a colour alone would not show there. The
    // width is raised to at least 1, so 0 becomes 1 and 3 stays 3.
    shape.line.width = std::max(shape.line.width, 1.0f);
  }
  // Opacity is a fraction, and values outside 0 to 1 are pulled to the nearer end: 1.5 is stored
  // as 1.
  if (*opacity) shape.opacity = std::clamp(**opacity, 0.0f, 1.0f);
  return std::string("Form geändert.");
}

ToolOutcome tool_format_text(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto t = slide_and_shape(s, args);
  if (!t) return std::unexpected(t.error());
  auto size = finite_number_arg(args, "size");
  if (!size) return std::unexpected(size.error());
  // Members missing from the call stay unset in the patch, which keeps "not mentioned" apart from
  // an explicit false.
  RunStyle patch;
  patch.bold = platform::json::bool_member(args, "bold");
  patch.italic = platform::json::bool_member(args, "italic");
  patch.underline = platform::json::bool_member(args, "underline");
  if (*size) patch.size = clamp_font_size(**size);
  patch.color = ai_color_arg(args, "color");
  patch.font = platform::json::string_member(args, "font");
  // Alignment belongs to the paragraph and not to the run style, so it travels beside the patch. A
  // missing or unknown word leaves it empty, and the paragraphs keep theirs.
  std::optional<Align> align;
  if (auto word = platform::json::string_member(args, "align")) {
    if (*word == "left") align = Align::Left;
    else if (*word == "center") align = Align::Center;
    else if (*word == "right") align = Align::Right;
    else if (*word == "justify") align = Align::Justify;
  }
  const Shape* found = s.doc.deck.slides[t->slide].find_shape(t->id);
  if (!found) return std::unexpected("Form nicht gefunden");
  // Unlike tool_set_text, this tool creates no text body: there would be nothing to format. The
  // separate message tells the assistant that the id itself was right.
  if (!found->text) return std::unexpected("Die Form hat keinen Text.");
  begin_edit(s);
  Shape& shape = *s.doc.deck.slides[t->slide].shape_by_id_mut(t->id);
  lumivo_edit::paragraphs_overlay_style(shape.text->paras, patch);
  if (align)
    for (Para& p : shape.text->paras) p.align = *align;
  return std::string("Text formatiert.");
}

ToolOutcome tool_delete_shape(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto t = slide_and_shape(s, args);
  if (!t) return std::unexpected(t.error());
  Slide& slide = s.doc.deck.slides[t->slide];
  // Looks only in the slide's own list, because that is the list the erase below works on. An id
  // found anywhere else would cost an undo step and report a deletion that never happened.
  auto top_level = [&](const Shape& shape) { return shape.id == t->id; };
  if (std::ranges::none_of(slide.shapes, top_level)) return std::unexpected("Form nicht gefunden");
  begin_edit(s);
  Slide& live = s.doc.deck.slides[t->slide];
  std::erase_if(live.shapes, top_level);
  // Animations and the selection refer to shapes by id, so both are cleared along with the shape
  // and do not point at something that is gone.
  std::erase_if(live.anims, [&](const Anim& a) { return a.shape == t->id; });
  std::erase(s.selection, t->id);
  return std::string("Form gelöscht.");
}

ToolOutcome tool_insert_table(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  Deck& deck = s.doc.deck;
  auto index = slide_index_arg(args, deck.slides.size());
  if (!index) return std::unexpected(index.error());
  std::vector<std::vector<std::string>> rows;
  std::size_t columns = 0;
  if (const json* r = args.is_object() && args.contains("rows") ? &args["rows"] : nullptr; r && r->is_array()) {
    for (const json& item : *r) {
      // The row is added before the item's type is known, so an item that is not an array still
      // counts as an empty row. The longest row sets the column count: [["a","b"],["c"]] gives two
      // columns.
      std::vector<std::string>& row = rows.emplace_back();
      if (item.is_array())
        for (const json& cell : item) row.push_back(compact_text(cell));
      columns = std::max(columns, row.size());
    }
  }
  // Refuses [] as well as [[],[]]. It also keeps the division by columns further down from
  // dividing by zero.
  if (rows.empty() || columns == 0) return std::unexpected("rows ist leer");
  auto f = frame_args(args);
  if (!f) return std::unexpected(f.error());
  // Each column gets 160 until the table would exceed 80 percent of the deck. At a width of 960,
  // three columns give 480 and six give 768 instead of 960. Unless x is given, the table is
  // centred with the final width, here at 240 for three columns.
  float w = f->w.value_or(std::min(0.8f * deck.width, 160.0f * static_cast<float>(columns)));
  float x = f->x.value_or((deck.width - w) / 2);
  float y = f->y.value_or(0.3f * deck.height);
  float height = clamp_extent(34.0f * static_cast<float>(rows.size()));

  const lumivo_edit::NewTableLook look = lumivo_edit::new_table_look(deck.theme, 16);
  Table table;
  table.cols.assign(columns, w / static_cast<float>(columns));
  table.rows = lumivo_edit::table_rows_from_texts(rows, columns, look.first_row, look.body, look.header_bright);
  table.border = Line{Color::theme(Slot::Lt1), 1, Dash::Solid, Arrow::None, Arrow::None};
  table.header = true;
  table.banded = true;
  table.first_col = false;

  begin_edit(s);
  // The id is drawn before the shape is built, since it goes into the name, the shape and the
  // reply.
  std::uint64_t id = deck.new_id();
  deck.slides[*index].shapes.push_back(
      lumivo_edit::new_shape(fmt::format("Tabelle {}", id), id, Rect{x, y, w, height}, Kind{std::move(table)}));
  return fmt::format("Tabelle {} angelegt.", id);
}

ToolOutcome tool_insert_chart(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  Deck& deck = s.doc.deck;
  auto index = slide_index_arg(args, deck.slides.size());
  if (!index) return std::unexpected(index.error());
  Chart chart;
  // Column stays in force when type is missing or is none of the words below.
  chart.kind = ChartKind::Column;
  if (auto word = platform::json::string_member(args, "type")) {
    if (*word == "bar") chart.kind = ChartKind::Bar;
    else if (*word == "line") chart.kind = ChartKind::Line;
    else if (*word == "area") chart.kind = ChartKind::Area;
    else if (*word == "pie") chart.kind = ChartKind::Pie;
    else if (*word == "doughnut") chart.kind = ChartKind::Doughnut;
    else if (*word == "scatter") chart.kind = ChartKind::Scatter;
  }
  const bool object = args.is_object();
  // contains has to come first: args is const, and its [] operator must not be used with a key
  // that is absent.
  if (object && args.contains("categories") && args["categories"].is_array())
    for (const json& c : args["categories"]) chart.categories.push_back(compact_text(c));
  if (object && args.contains("series") && args["series"].is_array()) {
    std::size_t n = 0;
    for (const json& item : args["series"]) {
      // Counts every entry, named or not, so the default name shows the position: an unnamed
      // second series is "Reihe 2" even when the first has a name.
      ++n;
      Series series;
      series.name = item.is_object() && item.contains("name") && item["name"].is_string()
                        ? item["name"].get<std::string>()
                        : fmt::format("Reihe {}", n);
      if (item.is_object() && item.contains("values") && item["values"].is_array())
        for (const json& v : item["values"]) {
          // Entries that are not numbers are left out, and so are numbers that are not finite.
          if (!v.is_number()) continue;
          double d = v.get<double>();
          if (std::isfinite(d)) series.values.push_back(d);
        }
      chart.series.push_back(std::move(series));
    }
  }
  // A missing series member, one that is not an array and an empty array all end up here.
  if (chart.series.empty()) return std::unexpected("series ist leer");
  chart.title = platform::json::string_member(args, "title");
  chart.legend = true;
  chart.labels = false;
  chart.stacked = false;
  auto f = frame_args(args);
  if (!f) return std::unexpected(f.error());
  Rect frame{f->x.value_or(0.15f * deck.width), f->y.value_or(0.25f * deck.height), f->w.value_or(0.7f * deck.width),
             f->h.value_or(0.6f * deck.height)};
  begin_edit(s);
  std::uint64_t id = deck.new_id();
  deck.slides[*index].shapes.push_back(
      lumivo_edit::new_shape(fmt::format("Diagramm {}", id), id, frame, Kind{std::move(chart)}));
  return fmt::format("Diagramm {} angelegt.", id);
}

ToolOutcome tool_add_animation(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto t = slide_and_shape(s, args);
  if (!t) return std::unexpected(t.error());
  // The animation stores only the shape's id, so the shape's existence has to be settled before it
  // is added.
  if (!s.doc.deck.slides[t->slide].find_shape(t->id)) return std::unexpected("Form nicht gefunden");
  static constexpr std::pair<std::string_view, Effect> kEffects[] = {
      {"appear", Effect::Appear}, {"fade", Effect::Fade},   {"fly", Effect::Fly},       {"float", Effect::Float},
      {"wipe", Effect::Wipe},     {"zoom", Effect::Zoom},   {"grow", Effect::Grow},     {"spin", Effect::Spin},
      {"pulse", Effect::Pulse},   {"bounce", Effect::Bounce}, {"split", Effect::Split}, {"teeter", Effect::Teeter}};
  Anim anim;
  anim.shape = t->id;
  // Fade remains when effect is missing or not in the table.
  anim.effect = Effect::Fade;
  if (auto word = platform::json::string_member(args, "effect"))
    for (auto [w, e] : kEffects)
      if (w == *word) anim.effect = e;
  auto cls = platform::json::string_member(args, "class");
  // An empty optional equals no word, so a missing class reaches the last branch, where the effect
  // decides: "spin" becomes an emphasis and "fly" an entrance.
  if (cls == "emphasis") anim.cls = AnimClass::Emphasis;
  else if (cls == "exit") anim.cls = AnimClass::Exit;
  else {
    bool emphasis = anim.effect == Effect::Grow || anim.effect == Effect::Spin || anim.effect == Effect::Pulse ||
                    anim.effect == Effect::Teeter;
    anim.cls = emphasis ? AnimClass::Emphasis : AnimClass::Entrance;
  }
  auto start = platform::json::string_member(args, "start");
  // Missing or unknown words fall through to the last choice: a start on click and, below, the
  // direction down.
  anim.start = start == "with" ? Start::WithPrevious : start == "after" ? Start::AfterPrevious : Start::OnClick;
  auto dir = platform::json::string_member(args, "direction");
  anim.dir = dir == "left" ? Dir::Left : dir == "right" ? Dir::Right : dir == "up" ? Dir::Up : Dir::Down;
  anim.duration = 0.6f;
  anim.delay = 0;
  begin_edit(s);
  s.doc.deck.slides[t->slide].anims.push_back(anim);
  return std::string("Animation hinzugefügt.");
}

}  // namespace lumivo_cloud
