/*
 * Runs one named tool call by looking the name up in a table of functions that share one
 * signature. The tools defined here read and check their arguments first and call an edit only
 * once nothing can be refused any more, so an error leaves the deck and the undo stack as they
 * were. The edits at the end take the undo snapshot before they touch the deck and trust the
 * indexes they are given. Slide numbers are 1-based in arguments and replies and 0-based
 * everywhere else, so the conversion belongs in the readers and the tool functions.
 */
#include "lumivo/cloud/executor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

#include "lumivo/cloud/tools.hpp"
#include "lumivo/cloud/views.hpp"
#include "lumivo/edit/undo.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_cloud {

using nlohmann::json;
using namespace lumivo_model;
using lumivo_edit::EditState;

namespace {

// Every edit: no merging with a preceding keyed edit, one snapshot.
void begin_edit(EditState& s) { lumivo_edit::push_undo_snapshot_plain(s); }

ToolOutcome inspect_document(CloudHost& host, const json&) {
  return compact_json(ai_document_json(host.edit_state()));
}

ToolOutcome inspect_slide(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto index = slide_index_arg(args, s.doc.deck.slides.size());
  if (!index) return std::unexpected(index.error());
  return compact_json(ai_slide_json(s, *index, true));
}

// None means the call gave no usable body and the new slide keeps its layout's text. An empty
// array or empty string still gives an engaged, empty list, which ai_add_slide writes as empty
// text.
std::optional<std::vector<std::string>> body_lines(const json& args) {
  const json* body = platform::json::member(args, "body");
  if (!body) return std::nullopt;
  std::vector<std::string> lines;
  if (body->is_array()) {
    // Items that are not strings are dropped without an error: ["a", 3, "b"] gives two lines.
    for (const json& item : *body)
      if (item.is_string()) lines.push_back(item.get<std::string>());
    return lines;
  }
  if (body->is_string()) {
    std::string_view text = body->get_ref<const std::string&>();
    // Splits at line feeds and drops the carriage return of a CRLF pair: "a\r\nb" gives "a" and
    // "b". Empty lines in the middle are kept, but a final line feed adds none, because the rest
    // is then empty and the loop ends.
    while (!text.empty()) {
      std::size_t nl = text.find('\n');
      std::string_view line = text.substr(0, nl);
      if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.emplace_back(line);
      if (nl == std::string_view::npos) break;
      text.remove_prefix(nl + 1);
    }
    return lines;
  }
  return std::nullopt;
}

ToolOutcome add_slide(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  Deck& deck = s.doc.deck;
  std::string wanted = platform::json::string_member(args, "layout").value_or("");
  if (deck.layouts.empty()) return std::unexpected("keine Layouts");
  const Layout* layout = nullptr;
  // An exact name is tried over all layouts before any partial match, so a layout whose longer
  // name merely contains the wanted one cannot win by standing earlier in the list.
  for (const Layout& l : deck.layouts)
    if (platform::equal_ignoring_ascii_case(l.name, wanted)) {
      layout = &l;
      break;
    }
  // The empty name has to be kept out: it is found in every string, so the first layout would
  // match and the default below would never be reached.
  if (!layout && !wanted.empty()) {
    std::string needle = platform::to_lower(wanted);
    for (const Layout& l : deck.layouts)
      if (platform::to_lower(l.name).find(needle) != std::string::npos) {
        layout = &l;
        break;
      }
  }
  // The list is not empty here, as checked above; a deck with a single layout falls back to that
  // one.
  if (!layout) layout = deck.layouts.size() >= 2 ? &deck.layouts[1] : &deck.layouts[0];
  const std::size_t count = deck.slides.size();
  std::size_t index = std::min(count, lumivo_edit::current_slide_index(s) + 1);
  // The argument is the 1-based place the new slide takes. With 3 slides, 0 and 1 both give index
  // 0, 2 gives index 1, and 9 gives index 3, which appends. Raising 0 to 1 before subtracting
  // keeps the unsigned value from wrapping.
  if (auto at = platform::json::count_member(args, "at"))
    index = std::min<std::uint64_t>(count, std::max<std::uint64_t>(*at, 1) - 1);
  NewSlideContent content{platform::json::string_member(args, "title"), body_lines(args),
                          platform::json::string_member(args, "notes")};
  std::size_t made = ai_add_slide(s, layout->id, index, content);
  s.current_slide = made;
  s.selection.clear();
  return fmt::format("Folie {} angelegt.", made + 1);
}

ToolOutcome delete_slide(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto index = slide_index_arg(args, s.doc.deck.slides.size());
  if (!index) return std::unexpected(index.error());
  // Besides keeping the deck from becoming empty, this guarantees that the size() - 1 below cannot
  // wrap.
  if (s.doc.deck.slides.size() == 1) return std::unexpected("Die letzte Folie bleibt.");
  ai_delete_slide(s, *index);
  // Needed when the last slide was the one shown: deleting index 2 of 3 slides moves the view to
  // index 1.
  s.current_slide = std::min(s.current_slide, s.doc.deck.slides.size() - 1);
  return fmt::format("Folie {} gelöscht.", *index + 1);
}

ToolOutcome move_slide(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  const std::size_t count = s.doc.deck.slides.size();
  auto index = slide_index_arg(args, count);
  if (!index) return std::unexpected(index.error());
  auto to = platform::json::count_member(args, "to");
  if (!to) return std::unexpected("to fehlt");
  // The index check has passed, so count is at least 1 and target lies in 1 to count; target - 1
  // is therefore a valid index. A position past the end means the last place.
  std::uint64_t target = clamp_position(*to, count);
  ai_move_slide(s, *index, target - 1);
  s.current_slide = target - 1;
  return fmt::format("Folie {} steht jetzt an Stelle {}.", *index + 1, target);
}

// Only what the window shows changes, not the deck, so no snapshot is taken here.
ToolOutcome go_to_slide(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto index = slide_index_arg(args, s.doc.deck.slides.size());
  if (!index) return std::unexpected(index.error());
  s.current_slide = *index;
  s.selection.clear();
  lumivo_edit::end_text_edit(s);
  return fmt::format("Folie {} ist jetzt zu sehen.", *index + 1);
}

ToolOutcome set_notes(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  auto index = slide_index_arg(args, s.doc.deck.slides.size());
  if (!index) return std::unexpected(index.error());
  // A missing text is not an error: it clears the notes.
  ai_set_notes(s, *index, platform::json::string_member(args, "text").value_or(""));
  return std::string("Notizen gesetzt.");
}

ToolOutcome set_design(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  std::string wanted = platform::json::string_member(args, "name").value_or("");
  // The length test below refuses names over 15 bytes without comparing them, so a longer entry in
  // kDesignNames could not be chosen unless that limit grows too.
  std::optional<std::string_view> found;
  if (wanted.size() <= 15)
    for (std::string_view d : kDesignNames)
      if (platform::equal_ignoring_ascii_case(d, wanted)) {
        found = d;
        break;
      }
  if (!found) return std::unexpected(fmt::format("Design „{}“ gibt es nicht", wanted));
  begin_edit(s);
  s.doc.deck.apply_theme(*found);
  host.edit_host().forget_pictures();
  // Names the design in the spelling of kDesignNames, not in the one the call used.
  return fmt::format("Design {} angewendet.", *found);
}

constexpr std::array<std::pair<std::string_view, TransitionKind>, 21> kTransitions{{
    {"none", TransitionKind::None},     {"fade", TransitionKind::Fade},       {"push", TransitionKind::Push},
    {"wipe", TransitionKind::Wipe},     {"cover", TransitionKind::Cover},     {"reveal", TransitionKind::Reveal},
    {"split", TransitionKind::Split},   {"zoom", TransitionKind::Zoom},       {"dissolve", TransitionKind::Dissolve},
    {"flip", TransitionKind::Flip},     {"cut", TransitionKind::Cut},         {"flash", TransitionKind::Flash},
    {"randombars", TransitionKind::RandomBars}, {"blinds", TransitionKind::Blinds}, {"checker", TransitionKind::Checker},
    {"comb", TransitionKind::Comb},     {"circle", TransitionKind::Circle},   {"diamond", TransitionKind::Diamond},
    {"doors", TransitionKind::Doors},   {"window", TransitionKind::Window},   {"gallery", TransitionKind::Gallery},
}};

// "slide" 0 means every slide; otherwise the usual reader.
std::expected<std::optional<std::size_t>, std::string> slide_or_all(const json& args, std::size_t count) {
  // A missing number does not compare equal to 0, so it goes on to slide_index_arg and is refused;
  // a forgotten argument never turns into a change of the whole deck. Success with an empty inner
  // optional is what stands for all slides.
  if (platform::json::count_member(args, "slide") == 0u) return std::optional<std::size_t>{};
  auto index = slide_index_arg(args, count);
  if (!index) return std::unexpected(index.error());
  return std::optional<std::size_t>{*index};
}

ToolOutcome set_transition(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  // Fade also stays when the type is missing or not in the table. The words are compared exactly,
  // including case.
  TransitionKind kind = TransitionKind::Fade;
  if (auto word = platform::json::string_member(args, "type"))
    for (auto [w, k] : kTransitions)
      if (w == *word) kind = k;
  auto slides = slide_or_all(args, s.doc.deck.slides.size());
  if (!slides) return std::unexpected(slides.error());
  // Without a duration the slides keep the one they have.
  auto duration = finite_number_arg(args, "duration");
  if (!duration) return std::unexpected(duration.error());
  ai_set_transition(s, *slides, kind, *duration);
  return std::string("Übergang gesetzt.");
}

ToolOutcome set_background(CloudHost& host, const json& args) {
  EditState& s = host.edit_state();
  // A missing colour and an unreadable one get the same error text.
  auto color = ai_color_arg(args, "color");
  if (!color) return std::unexpected("Farbe nicht erkannt");
  auto slides = slide_or_all(args, s.doc.deck.slides.size());
  if (!slides) return std::unexpected(slides.error());
  ai_set_background(s, *slides, *color);
  return std::string("Hintergrund gesetzt.");
}

using ToolFn = ToolOutcome (*)(CloudHost&, const json&);
// The count must match the entries. With fewer entries the array would end in an empty name with a
// null function, and a call with an empty name would jump to it.
constexpr std::array<std::pair<std::string_view, ToolFn>, 19> kTools{{
    {"inspect_document", inspect_document},
    {"inspect_slide", inspect_slide},
    {"add_slide", add_slide},
    {"delete_slide", delete_slide},
    {"move_slide", move_slide},
    {"go_to_slide", go_to_slide},
    {"set_text", tool_set_text},
    {"add_text_box", tool_add_text_box},
    {"add_shape", tool_add_shape},
    {"update_shape", tool_update_shape},
    {"format_text", tool_format_text},
    {"delete_shape", tool_delete_shape},
    {"insert_table", tool_insert_table},
    {"insert_chart", tool_insert_chart},
    {"set_notes", set_notes},
    {"set_design", set_design},
    {"set_transition", set_transition},
    {"add_animation", tool_add_animation},
    {"set_background", set_background},
}};

}  // namespace

ToolOutcome ai_execute_tool(CloudHost& host, std::string_view name, const json& args) {
  for (auto [tool, fn] : kTools)
    if (tool == name) return fn(host, args);
  return std::unexpected(fmt::format(fmt::runtime(kUnknownToolText), name));
}

// ---- readers

std::expected<std::size_t, std::string> slide_index_arg(const json& args, std::size_t slide_count) {
  // The range is checked on the number as read, before it is narrowed and reduced by one. With 3
  // slides, 1 to 3 become 0 to 2, while 0 and 4 are refused; an empty deck refuses every number.
  auto n = platform::json::count_member(args, "slide");
  if (!n) return std::unexpected("slide fehlt");
  if (*n == 0 || *n > slide_count) return std::unexpected(fmt::format("Folie {} gibt es nicht (1 bis {})", *n, slide_count));
  return static_cast<std::size_t>(*n - 1);
}

// Reads the id only; whether a shape has it is left to the caller.
std::expected<std::uint64_t, std::string> shape_id_arg(const json& args) {
  auto id = platform::json::count_member(args, "shape");
  if (!id) return std::unexpected("shape (id) fehlt");
  return *id;
}

std::optional<float> number_arg(const json& args, std::string_view key) {
  const json* v = platform::json::member(args, key);
  if (!v || !v->is_number()) return std::nullopt;
  // Must come before the integer test, which is also true for unsigned values: reading one above
  // the signed 64-bit range as signed would give a wrong number.
  if (v->is_number_unsigned()) return static_cast<float>(v->get<std::uint64_t>());
  if (v->is_number_integer()) return static_cast<float>(v->get<std::int64_t>());
  return static_cast<float>(v->get<double>());
}

// An absent key or a value that is no number gives success with an empty optional; only a number
// that is not finite is an error.
std::expected<std::optional<float>, std::string> finite_number_arg(const json& args, std::string_view key) {
  auto v = number_arg(args, key);
  // The test is made after narrowing: 1e39 is finite as a double but not as a float.
  if (v && !std::isfinite(*v)) return std::unexpected(fmt::format("{} ist keine gültige Zahl", key));
  return v;
}

std::optional<Color> ai_color(const json& value) {
  if (!value.is_string()) return std::nullopt;
  std::string word = platform::to_lower(platform::trim_white_space(value.get_ref<const std::string&>()));
  static constexpr std::array<std::pair<std::string_view, Slot>, 12> kSlots{{
      {"text", Slot::Dk1},          {"dark1", Slot::Dk1},         {"background", Slot::Lt1},
      {"light1", Slot::Lt1},        {"dark2", Slot::Dk2},         {"light2", Slot::Lt2},
      {"accent1", Slot::Accent1},   {"accent2", Slot::Accent2},   {"accent3", Slot::Accent3},
      {"accent4", Slot::Accent4},   {"accent5", Slot::Accent5},   {"accent6", Slot::Accent6},
  }};
  // These words yield a reference to a theme slot rather than fixed RGB values, unlike white and
  // black below.
  for (auto [w, slot] : kSlots)
    if (w == word) return Color::theme(slot, 0, 255);
  if (word == "white" || word == "weiß") return Color::rgb(255, 255, 255, 255);
  if (word == "black" || word == "schwarz") return Color::rgb(0, 0, 0, 255);
  return parse_hex_color(word);
}

std::optional<Color> ai_color_arg(const json& args, std::string_view key) {
  const json* v = platform::json::member(args, key);
  return v ? ai_color(*v) : std::nullopt;
}

std::optional<std::uint64_t> placeholder_shape_id(const Slide& slide, std::string_view role) {
  for (const Shape& shape : slide.shapes) {
    if (!shape.placeholder) continue;
    PhKind k = shape.placeholder->kind;
    // Any role other than "title" and "subtitle" is treated as the body. The first match in the
    // slide's shape order wins.
    bool match = role == "title"      ? (k == PhKind::Title || k == PhKind::CenterTitle)
                 : role == "subtitle" ? k == PhKind::Subtitle
                                      : (k == PhKind::Body || k == PhKind::Other);
    if (match) return shape.id;
  }
  return std::nullopt;
}

bool is_line_preset(std::string_view preset) {
  for (std::string_view p : {"arc", "line", "bentConnector2", "bentConnector3", "curvedConnector3", "straightConnector1"})
    if (p == preset) return true;
  return false;
}

// Expects n to be at least 1. With n = 3, 0 gives 1, 2 stays 2 and 9 gives 3.
std::uint64_t clamp_position(std::uint64_t p, std::uint64_t n) { return p == 0 ? 1 : std::min(p, n); }

void set_body_text(TextBody& body, std::string_view text) {
  RunStyle style;
  // The style is copied before the runs that hold it are replaced, so the new text looks like the
  // start of the old. A first paragraph without runs supplies its end style instead.
  if (!body.paras.empty()) {
    const Para& first = body.paras.front();
    style = first.runs.empty() ? first.end : first.runs.front().style;
  }
  body.replace_range(0, body.char_len(), text, style);
}

// Clamping does not filter out NaN, so values from a call should pass finite_number_arg before
// they reach these three.
float clamp_coordinate(float v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }
float clamp_extent(float v) { return std::clamp(v, 0.0f, kMaxCoordinate); }
float clamp_font_size(float v) { return std::clamp(v, kMinFontSize, kMaxFontSize); }

// ---- edits

std::size_t ai_add_slide(EditState& s, std::uint64_t layout_id, std::size_t index, const NewSlideContent& content) {
  begin_edit(s);
  Deck& deck = s.doc.deck;
  std::size_t made = deck.insert_slide(layout_id, index);
  // Taken after the insertion, which can move the slides in memory, and at the index insert_slide
  // returned.
  Slide& slide = deck.slides[made];
  // Searches in shape order, not in the order of the kinds given. A preference between kinds
  // therefore takes two calls, as for the body below.
  auto first_with = [&](std::initializer_list<PhKind> kinds) -> Shape* {
    for (Shape& shape : slide.shapes)
      if (shape.placeholder && std::ranges::find(kinds, shape.placeholder->kind) != kinds.end()) return &shape;
    return nullptr;
  };
  // A layout without a title placeholder drops the title, and the slide is still added.
  if (content.title)
    if (Shape* t = first_with({PhKind::Title, PhKind::CenterTitle}); t && t->text) set_body_text(*t->text, *content.title);
  if (content.body) {
    Shape* b = first_with({PhKind::Body, PhKind::Other});
    // Layouts without a body placeholder, such as one with only title and subtitle, take the body
    // text in the subtitle.
    if (!b) b = first_with({PhKind::Subtitle});
    if (b && b->text) {
      std::string joined;
      for (std::size_t i = 0; i < content.body->size(); ++i) {
        if (i > 0) joined += '\n';
        joined += (*content.body)[i];
      }
      set_body_text(*b->text, joined);
    }
  }
  if (content.notes) slide.notes = *content.notes;
  return made;
}

// The index must be valid, and the caller decides whether the last slide may go.
void ai_delete_slide(EditState& s, std::size_t index) {
  begin_edit(s);
  s.doc.deck.slides.erase(s.doc.deck.slides.begin() + static_cast<std::ptrdiff_t>(index));
}

void ai_move_slide(EditState& s, std::size_t from, std::size_t to) {
  begin_edit(s);
  auto& slides = s.doc.deck.slides;
  Slide moved = std::move(slides[from]);
  slides.erase(slides.begin() + static_cast<std::ptrdiff_t>(from));
  // Here `to` counts in the list without the moved slide, which makes it the slide's final index.
  // Moving 0 to 2 in A B C D leaves B C D and then gives B C A D. The bound is taken after the
  // erase, so a larger value appends.
  to = std::min(to, slides.size());
  slides.insert(slides.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

void ai_set_notes(EditState& s, std::size_t index, std::string notes) {
  begin_edit(s);
  s.doc.deck.slides[index].notes = std::move(notes);
}

void ai_set_transition(EditState& s, std::optional<std::size_t> index, TransitionKind kind,
                       std::optional<float> duration) {
  // One snapshot before the loop, so a change to all slides is undone in a single step.
  begin_edit(s);
  auto apply = [&](Slide& slide) {
    slide.transition.kind = kind;
    // A duration of 20 becomes 10, and 0 or a negative one becomes 0.1.
    if (duration) slide.transition.duration = std::clamp(*duration, 0.1f, 10.0f);
  };
  if (index) apply(s.doc.deck.slides[*index]);
  else
    for (Slide& slide : s.doc.deck.slides) apply(slide);
}

void ai_set_background(EditState& s, std::optional<std::size_t> index, Color color) {
  begin_edit(s);
  if (index) s.doc.deck.slides[*index].background = Fill::solid(color);
  else
    for (Slide& slide : s.doc.deck.slides) slide.background = Fill::solid(color);
}

}  // namespace lumivo_cloud
