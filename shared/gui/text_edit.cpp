#include "shared/gui/text_edit.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/focus.hpp"
#include "shared/gui/input_queue.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/unicode.hpp"

namespace gui {

// ------------------------------------------------------------ boundaries

namespace {

constexpr std::size_t kMaxUndo = 100;

// Boundaries of `text` by an ICU iterator, as scalar indices (0 and the end
// included).
std::vector<std::size_t> icu_boundaries(std::string_view text, bool words) {
  std::u32string cps = utf8_to_u32(text);
  icu::UnicodeString us;
  std::vector<std::size_t> map;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    us.append(UChar32(cps[i]));
    map.resize(std::size_t(us.length()), i);
  }
  map.push_back(cps.size());
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      words ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), err)
            : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
  std::vector<std::size_t> out;
  if (U_FAILURE(err) || !it) {
    for (std::size_t i = 0; i <= cps.size(); ++i) out.push_back(i);
    return out;
  }
  it->setText(us);
  for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) {
    // Word moves stop at the start of words only, not at the spaces.
    if (words && b > 0 && b < us.length()) {
      UChar32 c = us.char32At(b);
      if (!u_isalnum(c) && !u_ispunct(c)) continue;
    }
    out.push_back(map[std::size_t(b)]);
  }
  if (out.empty() || out.back() != cps.size()) out.push_back(cps.size());
  return out;
}

std::size_t after(const std::vector<std::size_t>& b, std::size_t i) {
  auto it = std::upper_bound(b.begin(), b.end(), i);
  return it == b.end() ? b.back() : *it;
}
std::size_t before(const std::vector<std::size_t>& b, std::size_t i) {
  auto it = std::lower_bound(b.begin(), b.end(), i);
  return it == b.begin() ? 0 : *(it - 1);
}

}  // namespace

// A line feed always ends a grapheme cluster (fields hold no carriage
// returns), and clusters are short: they are found in the text of the line
// around the index, at most a few hundred characters of it, so keys in a
// long text cost as much as in a short one.
namespace {
constexpr std::size_t kClusterReach = 256;  // scalars on either side

// The text around scalar `i` (at byte `b`) within its line, and the scalar
// index where it starts.
std::pair<std::string_view, std::size_t> cluster_span(std::string_view t, std::size_t i, std::size_t b) {
  std::size_t first = i > kClusterReach ? i - kClusterReach : 0;
  std::size_t start = utf8_offset(t, first);
  if (const std::size_t nl = t.substr(start, b - start).rfind('\n'); nl != std::string_view::npos) {
    start += nl + 1;
    first = i - utf8_length(t.substr(start, b - start));
  }
  std::size_t end = b + utf8_offset(t.substr(b), kClusterReach);
  if (const std::size_t nl = t.substr(b, end - b).find('\n'); nl != std::string_view::npos) end = b + nl;
  return {t.substr(start, end - start), first};
}
}  // namespace

std::size_t next_grapheme(std::string_view t, std::size_t i) {
  const std::size_t b = utf8_offset(t, i);
  if (b >= t.size()) return utf8_length(t);
  if (t[b] == '\n') return i + 1;
  const auto [span, first] = cluster_span(t, i, b);
  return first + after(icu_boundaries(span, false), i - first);
}
std::size_t prev_grapheme(std::string_view t, std::size_t i) {
  if (i == 0) return 0;
  if (const std::size_t n = utf8_length(t); i > n) return n;
  const std::size_t b = utf8_offset(t, i);
  if (b == 0) return 0;
  if (t[b - 1] == '\n') return i - 1;
  const auto [span, first] = cluster_span(t, i, b);
  return first + before(icu_boundaries(span, false), i - first);
}
// Word boundaries are looked for in the text around the index, so a move by
// words in a text of megabytes costs what it costs in a short one (a word
// longer than that is crossed in steps).
namespace {
constexpr std::size_t kWordReach = 2048;  // scalars after (before) the index
constexpr std::size_t kWordContext = 64;  // scalars on the other side
struct Around {
  std::string_view text;
  std::size_t base = 0;  // scalar index of its start
};
Around around(std::string_view t, std::size_t from, std::size_t to) {
  const std::size_t b0 = utf8_offset(t, from);
  const std::size_t b1 = b0 + utf8_offset(t.substr(b0), to - from);
  return {t.substr(b0, b1 - b0), from};
}
}  // namespace

std::size_t next_word(std::string_view t, std::size_t i) {
  const Around a = around(t, i > kWordContext ? i - kWordContext : 0, i + kWordReach);
  return a.base + after(icu_boundaries(a.text, true), i - a.base);
}
std::size_t prev_word(std::string_view t, std::size_t i) {
  const Around a = around(t, i > kWordReach ? i - kWordReach : 0, i + kWordContext);
  return a.base + before(icu_boundaries(a.text, true), std::min(i - a.base, utf8_length(a.text)));
}

// ------------------------------------------------------------ editing

namespace {

void snapshot(const std::string& text, TextEditState& st, bool typing) {
  if (typing && st.typing && !st.undo.empty()) return;  // one undo step per typing run
  st.undo.push_back({text, st.cursor, st.anchor});
  if (st.undo.size() > kMaxUndo) st.undo.erase(st.undo.begin());
  st.redo.clear();
  st.typing = typing;
}

// Replaces the selection with `insert`, honouring the character limit.
bool replace_selection(std::string& text, TextEditState& st, std::string insert,
                       const TextEditOptions& o, bool typing) {
  std::size_t a = st.sel_min(), b = st.sel_max();
  if (o.char_limit) {
    std::size_t len = utf8_length(text) - (b - a);
    std::size_t room = *o.char_limit > len ? *o.char_limit - len : 0;
    std::u32string add = utf8_to_u32(insert);
    if (add.size() > room) {
      add.resize(room);
      insert = u32_to_utf8(add);
    }
  }
  if (a == b && insert.empty()) return false;
  snapshot(text, st, typing);
  const std::size_t ba = utf8_offset(text, a), bb = ba + utf8_offset(std::string_view(text).substr(ba), b - a);
  text.replace(ba, bb - ba, insert);
  st.cursor = st.anchor = a + utf8_length(insert);
  return true;
}

// Controls never enter a field; CR LF and a lone CR are line breaks, which
// a field of one line takes as spaces.
template <class Out>
Out without_controls(std::basic_string_view<typename Out::value_type> s, bool multiline) {
  Out out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = s[i];
    if (c == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') continue;
      c = '\n';
    }
    if (c == '\n') c = multiline ? '\n' : ' ';
    else if ((static_cast<std::uint32_t>(c) < 0x20 && c != '\t') || c == 0x7F) continue;
    out += c;
  }
  return out;
}

std::string clean_insert(std::string_view s, bool multiline) {
  // What is dropped or changed is ASCII: well-formed text (a paste of
  // megabytes) is filtered byte by byte.
  if (platform::is_valid_utf8(s)) return without_controls<std::string>(s, multiline);
  const std::u32string cps = utf8_to_u32(s);
  return u32_to_utf8(without_controls<std::u32string>(cps, multiline));
}

// Start and end of the line (or row) that holds `i`.
std::pair<std::size_t, std::size_t> line_of(std::string_view text, std::size_t i, const Galley* g) {
  if (g && g->char_count == utf8_length(text) && !g->rows.empty()) {
    const GalleyRow& r = g->rows[g->row_of(i)];
    return {r.char_start, r.char_end};
  }
  std::u32string cps = utf8_to_u32(text);
  std::size_t s = std::min(i, cps.size()), e = s;
  while (s > 0 && cps[s - 1] != '\n') --s;
  while (e < cps.size() && cps[e] != '\n') ++e;
  return {s, e};
}

}  // namespace

EditOutcome apply_edit_event(std::string& text, TextEditState& st, const Event& event,
                             const TextEditOptions& o, const Galley* galley) {
  EditOutcome out;
  std::size_t len = utf8_length(text);
  st.cursor = std::min(st.cursor, len);
  st.anchor = std::min(st.anchor, len);

  auto selected = [&] {
    std::size_t a = utf8_offset(text, st.sel_min()), b = utf8_offset(text, st.sel_max());
    return text.substr(a, b - a);
  };
  auto move = [&](std::size_t to, bool extend) {
    st.cursor = to;
    if (!extend) st.anchor = to;
    st.typing = false;
  };

  if (auto* t = std::get_if<TextEvent>(&event)) {
    out.used = true;
    std::string ins = clean_insert(t->text, o.multiline);
    out.changed = replace_selection(text, st, ins, o, true);
    return out;
  }
  if (auto* p = std::get_if<PasteEvent>(&event)) {
    out.used = true;
    // A paste of a picture or a page alone leaves the field as it is.
    if (!p->text.empty()) out.changed = replace_selection(text, st, clean_insert(p->text, o.multiline), o, false);
    return out;
  }
  if (auto* ime = std::get_if<ImeEvent>(&event)) {
    out.used = true;
    switch (ime->kind) {
      case ImeEvent::Kind::Preedit: st.preedit = ime->text; break;
      case ImeEvent::Kind::Commit:
        st.preedit.clear();
        out.changed = replace_selection(text, st, clean_insert(ime->text, o.multiline), o, true);
        break;
      case ImeEvent::Kind::Enabled:
      case ImeEvent::Kind::Disabled: st.preedit.clear(); break;
    }
    return out;
  }
  if (std::holds_alternative<CopyEvent>(event) || std::holds_alternative<CutEvent>(event)) {
    out.used = true;
    if (!st.has_selection() || o.password) return out;  // a password never leaves the field
    out.copied = selected();
    if (std::holds_alternative<CutEvent>(event)) out.changed = replace_selection(text, st, "", o, false);
    return out;
  }
  auto* k = std::get_if<KeyEvent>(&event);
  if (!k) return out;
  if (!k->pressed) {
    // Releases of keys the field acts on belong to it too.
    switch (k->key) {
      case Key::ArrowLeft: case Key::ArrowRight: case Key::ArrowUp: case Key::ArrowDown:
      case Key::Home: case Key::End: case Key::Backspace: case Key::Delete:
        out.used = true;
        break;
      case Key::Enter: out.used = o.multiline; break;
      default: break;
    }
    return out;
  }
  const Modifiers& m = k->modifiers;
  bool cmd = m.ctrl || m.command;
  bool word = cmd && !o.password;  // word moves would reveal the spaces of a password
  switch (k->key) {
    case Key::ArrowLeft:
      out.used = true;
      if (st.has_selection() && !m.shift) move(st.sel_min(), false);
      else move(word ? prev_word(text, st.cursor) : prev_grapheme(text, st.cursor), m.shift);
      return out;
    case Key::ArrowRight:
      out.used = true;
      if (st.has_selection() && !m.shift) move(st.sel_max(), false);
      else move(word ? next_word(text, st.cursor) : next_grapheme(text, st.cursor), m.shift);
      return out;
    case Key::Home:
      out.used = true;
      move(cmd || !o.multiline ? 0 : line_of(text, st.cursor, galley).first, m.shift);
      return out;
    case Key::End:
      out.used = true;
      move(cmd || !o.multiline ? len : line_of(text, st.cursor, galley).second, m.shift);
      return out;
    case Key::ArrowUp:
    case Key::ArrowDown: {
      if (!o.multiline) return out;  // one-line fields leave them to the program
      out.used = true;
      bool up = k->key == Key::ArrowUp;
      if (galley && galley->char_count == len && !galley->rows.empty()) {
        move(up ? galley->char_above(st.cursor) : galley->char_below(st.cursor), m.shift);
      } else {
        auto [s, e] = line_of(text, st.cursor, nullptr);
        std::size_t col = st.cursor - s;
        if (up) {
          if (s == 0) return move(0, m.shift), out;
          auto [ps, pe] = line_of(text, s - 1, nullptr);
          move(std::min(ps + col, pe), m.shift);
        } else {
          if (e >= len) return move(len, m.shift), out;
          auto [ns, ne] = line_of(text, e + 1, nullptr);
          move(std::min(ns + col, ne), m.shift);
        }
      }
      return out;
    }
    case Key::Backspace:
      out.used = true;
      if (!st.has_selection()) st.anchor = word ? prev_word(text, st.cursor) : prev_grapheme(text, st.cursor);
      out.changed = replace_selection(text, st, "", o, false);
      return out;
    case Key::Delete:
      out.used = true;
      if (!st.has_selection()) st.anchor = word ? next_word(text, st.cursor) : next_grapheme(text, st.cursor);
      out.changed = replace_selection(text, st, "", o, false);
      return out;
    case Key::Enter:
      if (o.multiline && !cmd) {
        out.used = true;
        out.changed = replace_selection(text, st, "\n", o, false);
      } else if (!o.multiline) {
        out.used = true;
        out.submitted = true;
      }
      return out;
    case Key::A:
      if (!cmd) return out;
      out.used = true;
      st.anchor = 0;
      st.cursor = len;
      return out;
    case Key::Z:
    case Key::Y: {
      if (!cmd) return out;
      out.used = true;
      bool redo = k->key == Key::Y || m.shift;
      auto& from = redo ? st.redo : st.undo;
      auto& to = redo ? st.undo : st.redo;
      if (from.empty()) return out;
      to.push_back({text, st.cursor, st.anchor});
      auto snap = std::move(from.back());
      from.pop_back();
      text = std::move(snap.text);
      st.cursor = snap.cursor;
      st.anchor = snap.anchor;
      st.typing = false;
      out.changed = true;
      return out;
    }
    default:
      return out;
  }
}

// ------------------------------------------------------------ the widget

namespace {

struct FocusState {
  Id focused;
  bool control = false;  // the focus is on a check box or button
  // Where and when the focused field was last drawn (or given the focus).
  ViewportId viewport;
  std::uint64_t frame = 0;
  // The frame in which the program gave the focus (focus_text_input): a
  // press earlier in that frame (the click that opened the dialog) was
  // taken by what lay under it and does not take the focus away again.
  std::uint64_t given = 0;
};

const Id kFocusId = Id::from_text("gui-text-focus");
Id field_id(std::string_view id) { return Id::from_text("gui-text-input").with(id); }

// The fields and controls of one window in the order they were drawn,
// grouped by the ImGui window (dialog, pop-up, or the window with its inner
// panels) that holds them: Tab moves along a group.
struct ChainEntry {
  std::uint32_t group = 0;
  Id id;
  bool control = false;  // a check box or button, not a text field
};
struct FocusChain {
  std::uint64_t frame = 0;
  std::vector<ChainEntry> current, previous;
};

FocusChain& focus_chain(Frame& frame) {
  FocusChain& c = frame.context().store().get_or_default<FocusChain>(
      Id::from_text("gui-focus-chain").with(frame.viewport_id().value));
  if (c.frame != frame.frame_nr()) {
    c.previous = std::move(c.current);
    c.current.clear();
    c.frame = frame.frame_nr();
  }
  return c;
}

void join_chain(Frame& frame, Id id, bool control) {
  focus_chain(frame).current.push_back({ImGui::GetCurrentWindow()->RootWindow->ID, id, control});
}

// The entry after (or before) `id` in its group, round the end; none when
// it is alone or was not drawn in the last frame.
std::optional<ChainEntry> chain_neighbour(Frame& frame, Id id, bool back) {
  const FocusChain& c = focus_chain(frame);
  const auto& list = c.previous.empty() ? c.current : c.previous;
  auto it = std::find_if(list.begin(), list.end(), [&](const ChainEntry& e) { return e.id == id; });
  if (it == list.end()) return std::nullopt;
  std::vector<ChainEntry> members;
  std::size_t at = 0;
  for (const ChainEntry& e : list)
    if (e.group == it->group) {
      if (e.id == id) at = members.size();
      members.push_back(e);
    }
  if (members.size() < 2) return std::nullopt;
  const std::size_t n = members.size();
  return members[back ? (at + n - 1) % n : (at + 1) % n];
}

// Removes the first release of `key` from `events` at or after `from`: a
// press a widget took takes its release along, wherever the rest goes.
void drop_release(std::vector<Event>& events, std::size_t from, Key key) {
  for (std::size_t j = from; j < events.size(); ++j)
    if (auto* k = std::get_if<KeyEvent>(&events[j]); k && !k->pressed && k->key == key) {
      events.erase(events.begin() + std::ptrdiff_t(j));
      return;
    }
}

bool is_tab(const Event& e, bool& back) {
  const auto* k = std::get_if<KeyEvent>(&e);
  if (!k || !k->pressed || k->key != Key::Tab || k->modifiers.ctrl || k->modifiers.alt || k->modifiers.command)
    return false;
  back = k->modifiers.shift;
  return true;
}

}  // namespace

namespace {

// The focus state, without a focus on a field that its window has not drawn
// for two frames (a compose card or dialog that closed): the keys are the
// list's again. One frame of grace covers a field shown a frame late.
FocusState* live_focus(Context& ctx) {
  auto* f = ctx.store().get<FocusState>(kFocusId);
  if (!f || f->focused.value == 0) return f;
  const bool window_there = ctx.viewport_info(f->viewport).has_value();
  if (!window_there || ctx.frame_nr(f->viewport) > f->frame + 2) f->focused = {};
  return f;
}

}  // namespace

void settle_focus(Frame& frame) {
  auto* f = frame.context().store().get<FocusState>(kFocusId);
  if (!f || f->focused.value == 0 || f->viewport != frame.viewport_id() || f->frame >= frame.frame_nr()) return;
  if (frame.frame_nr() > f->frame + 1)
    f->focused = {};
  else
    frame.context().request_repaint_of(frame.viewport_id());
}

namespace {

// Tab's move: a field entered so gets the caret at the end of its text.
void move_focus(Context& ctx, FocusState& focus, const ChainEntry& next) {
  focus.focused = next.id;
  focus.control = next.control;
  if (next.control) return;
  TextEditState& ns = ctx.store().get_or_default<TextEditState>(next.id);
  ns.anchor = ns.cursor = static_cast<std::size_t>(-1);  // clamped to the end when drawn
  ns.typing = false;
}

}  // namespace

bool enter_focus_chain(Frame& frame) {
  Context& ctx = frame.context();
  if (any_text_input_has_focus(ctx)) return false;
  Input& in = frame.input();
  for (std::size_t i = 0; i < in.events.size(); ++i) {
    bool back = false;
    if (!is_tab(in.events[i], back)) continue;
    const std::uint32_t group = ImGui::GetCurrentWindow()->RootWindow->ID;
    std::optional<ChainEntry> pick;
    for (const ChainEntry& e : focus_chain(frame).current)
      if (e.group == group && (back || !pick)) pick = e;
    if (!pick) return false;
    FocusState& focus = ctx.store().get_or_default<FocusState>(kFocusId);
    move_focus(ctx, focus, *pick);
    focus.viewport = frame.viewport_id();
    focus.frame = frame.frame_nr();
    // The holder drawn already in this frame takes the rest in the next.
    in.events.erase(in.events.begin() + std::ptrdiff_t(i));
    drop_release(in.events, i, Key::Tab);
    defer_input_from(frame, i);
    return true;
  }
  return false;
}

void focus_text_input(Context& ctx, std::optional<std::string_view> id) {
  FocusState& f = ctx.store().get_or_default<FocusState>(kFocusId);
  f.focused = id ? field_id(*id) : Id{};
  f.control = false;
  f.viewport = ctx.current_viewport().value ? ctx.current_viewport() : kRootViewport;
  f.frame = ctx.frame_nr(f.viewport);
  f.given = ctx.current_viewport().value ? f.frame : 0;
}

bool text_input_has_focus(Context& ctx, std::string_view id) {
  auto* f = live_focus(ctx);
  return f && f->focused == field_id(id);
}

void place_text_input_caret(Context& ctx, std::string_view id, std::size_t index) {
  TextEditState& st = ctx.store().get_or_default<TextEditState>(field_id(id));
  st.cursor = st.anchor = index;
  st.typing = false;
}

void select_text_input(Context& ctx, std::string_view id, std::size_t anchor, std::size_t cursor) {
  TextEditState& st = ctx.store().get_or_default<TextEditState>(field_id(id));
  st.cursor = cursor;
  st.anchor = anchor;
  st.typing = false;
}

void record_text_input_edit(Context& ctx, std::string_view id, std::string_view before, std::string_view after) {
  TextEditState* st = ctx.store().get<TextEditState>(field_id(id));
  // Not the text the field last held: its history ends when it is drawn.
  if (!st || st->seen != before) return;
  st->undo.push_back({std::string(before), st->cursor, st->anchor});
  if (st->undo.size() > kMaxUndo) st->undo.erase(st->undo.begin());
  st->redo.clear();
  st->typing = false;
  st->seen = std::string(after);
  st->seen_length.reset();
}

void forget_text_input(Context& ctx, std::string_view id) {
  if (TextEditState* st = ctx.store().get<TextEditState>(field_id(id))) {
    for (auto* list : {&st->undo, &st->redo})
      for (auto& snap : *list) std::fill(snap.text.begin(), snap.text.end(), '\0');
    std::fill(st->seen.begin(), st->seen.end(), '\0');
    ctx.store().remove<TextEditState>(field_id(id));
  }
}

namespace {

// A multi-line text laid out line by line and stacked into one galley. An
// edit lays out again only the lines it touched and puts them into the
// stacked galley in place of the old ones, moving the rows after them;
// typing in a long text costs its line and what follows it, not the whole
// text. Of an edit of many lines (a paste of megabytes) only those around
// the caret are laid out at once; the others stand as one empty row each
// until later frames lay them out, a few at a time and nearest the caret
// first, so a paste costs what it shows. A line's rows live in the stacked
// galley alone: of each line the cache keeps only where its rows are.
struct LineShape {
  std::size_t rows = 0, decorations = 0;  // how many of the stacked galley's are the line's
  std::size_t chars = 0;                  // without its line feed
  float height = 0, width = 0;
};

struct LineLayouts {
  float width = -1;
  TextFormat format;
  std::vector<std::size_t> starts;  // each line's first byte in whole->text
  std::vector<LineShape> lines;
  std::vector<bool> pending;        // a line that stands as an empty row so far
  std::size_t pending_count = 0;
  float row_height = 0;             // of an empty row, once known
  std::shared_ptr<Galley> whole;    // its text is the text it shows
};

// Bytes of lines laid out in one frame where an edit or the lines still to
// come hold more; the frame of the edit itself, which also stacks every
// line it made, lays out those of a screen or two around its end.
constexpr std::size_t kLinesBytesPerFrame = 48u << 10;
constexpr std::size_t kLinesBytesWithTheEdit = 16u << 10;

// Row `row` of a line moved down by `dy` and on by `chars` characters.
GalleyRow moved_row(GalleyRow row, float dy, std::size_t chars) {
  row.rect.min.y += dy;
  row.rect.max.y += dy;
  row.baseline += dy;
  row.char_start += chars;
  row.char_end += chars;
  for (PlacedGlyph& gl : row.glyphs) {
    gl.pos.y += dy;
    gl.char_index += std::uint32_t(chars);
  }
  return row;
}

// A line to stack: its layout, or none while it waits for one (an empty
// row without caret positions: every position stands at the row's start).
struct Line {
  std::optional<Galley> galley;
  std::size_t chars = 0;
};

// The stacked rows, marks and caret stops of `lines`, placed at `y` and
// `chars`, their layouts moved in; `last` when the text's last line is
// among them.
struct Stack {
  std::vector<GalleyRow> rows;
  std::vector<TextDecoration> decorations;
  std::vector<bool> stops;
  std::vector<LineShape> shapes;
  float height = 0;
  std::size_t chars = 0;
};
Stack stack(std::vector<Line>& lines, float y, std::size_t chars, bool last, float row_height) {
  Stack out;
  out.shapes.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line& l = lines[i];
    const float top = y + out.height;
    const std::size_t at = chars + out.chars, first_row = out.rows.size(), first_deco = out.decorations.size();
    LineShape shape;
    shape.chars = l.chars;
    const std::size_t stops_at = out.stops.size();
    if (l.galley) {
      Galley& g = *l.galley;
      for (GalleyRow& row : g.rows) out.rows.push_back(moved_row(std::move(row), top, at));
      for (TextDecoration d : g.decorations) {
        d.rect.min.y += top;
        d.rect.max.y += top;
        out.decorations.push_back(d);
      }
      // The line's caret stops, with the position before its line feed.
      out.stops.insert(out.stops.end(), g.caret_stop.begin(),
                       g.caret_stop.begin() + std::ptrdiff_t(std::min(g.caret_stop.size(), l.chars + 1)));
      shape.height = g.size.y;
      shape.width = g.size.x;
    } else {
      GalleyRow row;
      row.rect = {{0, top}, {0, top + row_height}};
      row.baseline = top + row_height * 0.8f;
      row.char_start = at;
      row.char_end = at + l.chars;
      out.rows.push_back(std::move(row));
      shape.height = row_height;
    }
    out.stops.resize(stops_at + l.chars + 1, true);
    if (out.rows.size() > first_row && !(last && i + 1 == lines.size())) out.rows.back().ends_with_newline = true;
    shape.rows = out.rows.size() - first_row;
    shape.decorations = out.decorations.size() - first_deco;
    out.shapes.push_back(shape);
    out.chars += l.chars + 1;
    out.height += shape.height;
  }
  return out;
}

Line lay_out_line(FontSystem& fonts, std::string_view line, const TextInputOptions& o, float wrap) {
  LayoutJob job;
  job.text = std::string(line);
  job.default_format = o.format;
  job.wrap_width = wrap;
  o.line_styler(job.text, job.sections);
  Line out;
  out.galley = layout(fonts, job);
  out.chars = out.galley->char_count;
  return out;
}

// Where line `i`'s rows, marks and characters begin in the stacked galley.
struct LineAt {
  std::size_t row = 0, decoration = 0, chars = 0;
  float y = 0;
};
LineAt line_at(const LineLayouts& cache, std::size_t i) {
  LineAt at;
  for (std::size_t k = 0; k < i && k < cache.lines.size(); ++k) {
    at.row += cache.lines[k].rows;
    at.decoration += cache.lines[k].decorations;
    at.chars += cache.lines[k].chars + 1;
    at.y += cache.lines[k].height;
  }
  return at;
}

// Line `i` as the stacked galley holds it, at `at`, back in a galley of its
// own (an edit that left its text alone keeps its layout).
Line line_from_stack(const LineLayouts& cache, std::size_t i, const LineAt& at) {
  const LineShape& shape = cache.lines[i];
  Line out;
  out.chars = shape.chars;
  if (cache.pending[i]) return out;
  const Galley& whole = *cache.whole;
  Galley g;
  for (std::size_t r = at.row; r < at.row + shape.rows; ++r)
    g.rows.push_back(moved_row(whole.rows[r], -at.y, std::size_t(0) - at.chars));
  if (!g.rows.empty()) g.rows.back().ends_with_newline = false;
  for (std::size_t d = at.decoration; d < at.decoration + shape.decorations; ++d) {
    TextDecoration mark = whole.decorations[d];
    mark.rect.min.y -= at.y;
    mark.rect.max.y -= at.y;
    g.decorations.push_back(mark);
  }
  const std::size_t stops_end = std::min(at.chars + shape.chars + 1, whole.caret_stop.size());
  g.caret_stop.assign(whole.caret_stop.begin() + std::ptrdiff_t(std::min(at.chars, stops_end)),
                      whole.caret_stop.begin() + std::ptrdiff_t(stops_end));
  g.char_count = shape.chars;
  g.size = {shape.width, shape.height};
  out.galley = std::move(g);
  return out;
}

// How many bytes `a` and `b` share at their starts (or ends), at most
// `limit`: whole blocks compared as memory first.
std::size_t same_bytes(std::string_view a, std::string_view b, std::size_t limit, bool from_end) {
  const auto at = [&](std::string_view s, std::size_t i, std::size_t n) {
    return s.data() + (from_end ? s.size() - i - n : i);
  };
  constexpr std::size_t kBlock = 4096;
  std::size_t n = 0;
  while (n + kBlock <= limit && std::memcmp(at(a, n, kBlock), at(b, n, kBlock), kBlock) == 0) n += kBlock;
  while (n < limit && *at(a, n, 1) == *at(b, n, 1)) ++n;
  return n;
}

// The first byte of each line of `text`.
std::vector<std::size_t> line_starts(std::string_view text, std::size_t offset = 0) {
  std::vector<std::size_t> out{offset};
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', nl + 1))
    out.push_back(offset + nl + 1);
  return out;
}

// Puts `laid` into the stacked galley in place of the cache's lines
// [first, last] (none when `first` is past them), moving the rows, marks
// and caret stops after them; `starts` are the new lines' first bytes.
// Returns the change of height and where the lines begin.
struct Spliced {
  float y = 0, dy = 0;
};
Spliced splice_lines(LineLayouts& cache, std::size_t first, std::size_t last, std::vector<Line>& laid,
                     const std::vector<std::size_t>& starts) {
  const std::size_t old_lines = cache.lines.size();
  const LineAt at = line_at(cache, first);
  std::size_t old_rows = 0, old_decos = 0, old_chars = 0;
  float old_height = 0;
  for (std::size_t i = first; i <= last && i < old_lines; ++i) {
    old_rows += cache.lines[i].rows;
    old_decos += cache.lines[i].decorations;
    old_chars += cache.lines[i].chars + 1;
    old_height += cache.lines[i].height;
  }
  std::vector<bool> waiting;
  waiting.reserve(laid.size());
  for (const Line& l : laid) waiting.push_back(!l.galley);
  const bool at_end = last + 1 >= old_lines;
  Stack now = stack(laid, at.y, at.chars, at_end, cache.row_height);

  Galley& g = *cache.whole;
  const float dy = now.height - old_height;
  const std::ptrdiff_t dchars = std::ptrdiff_t(now.chars) - std::ptrdiff_t(old_chars);
  for (std::size_t r = at.row + old_rows; r < g.rows.size(); ++r)
    g.rows[r] = moved_row(std::move(g.rows[r]), dy, std::size_t(dchars));
  for (std::size_t d = at.decoration + old_decos; d < g.decorations.size(); ++d) {
    g.decorations[d].rect.min.y += dy;
    g.decorations[d].rect.max.y += dy;
  }
  g.rows.erase(g.rows.begin() + std::ptrdiff_t(at.row), g.rows.begin() + std::ptrdiff_t(at.row + old_rows));
  g.rows.insert(g.rows.begin() + std::ptrdiff_t(at.row), std::make_move_iterator(now.rows.begin()),
                std::make_move_iterator(now.rows.end()));
  g.decorations.erase(g.decorations.begin() + std::ptrdiff_t(at.decoration),
                      g.decorations.begin() + std::ptrdiff_t(at.decoration + old_decos));
  g.decorations.insert(g.decorations.begin() + std::ptrdiff_t(at.decoration), now.decorations.begin(),
                       now.decorations.end());
  g.caret_stop.erase(g.caret_stop.begin() + std::ptrdiff_t(at.chars),
                     g.caret_stop.begin() + std::ptrdiff_t(std::min(at.chars + old_chars, g.caret_stop.size())));
  g.caret_stop.insert(g.caret_stop.begin() + std::ptrdiff_t(at.chars), now.stops.begin(), now.stops.end());
  g.char_count = g.caret_stop.empty() ? 0 : g.caret_stop.size() - 1;
  g.size.y += dy;

  const std::size_t end = std::min(last + 1, old_lines);
  for (std::size_t i = first; i < end; ++i) cache.pending_count -= cache.pending[i] ? 1 : 0;
  for (bool w : waiting) cache.pending_count += w ? 1 : 0;
  cache.lines.erase(cache.lines.begin() + std::ptrdiff_t(first), cache.lines.begin() + std::ptrdiff_t(end));
  cache.lines.insert(cache.lines.begin() + std::ptrdiff_t(first), now.shapes.begin(), now.shapes.end());
  cache.pending.erase(cache.pending.begin() + std::ptrdiff_t(first), cache.pending.begin() + std::ptrdiff_t(end));
  cache.pending.insert(cache.pending.begin() + std::ptrdiff_t(first), waiting.begin(), waiting.end());
  cache.starts.erase(cache.starts.begin() + std::ptrdiff_t(first), cache.starts.begin() + std::ptrdiff_t(end));
  cache.starts.insert(cache.starts.begin() + std::ptrdiff_t(first), starts.begin(), starts.end());
  float widest = 0;
  for (const LineShape& l : cache.lines) widest = std::max(widest, l.width);
  g.size.x = widest;
  return {at.y, dy};
}

// The line that holds character `index` of the stacked text.
std::size_t line_of_char(const LineLayouts& cache, std::size_t index) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < cache.lines.size(); ++i) {
    chars += cache.lines[i].chars + 1;
    if (index < chars) return i;
  }
  return cache.lines.empty() ? 0 : cache.lines.size() - 1;
}

// Lays out waiting lines around the caret's line, as many as one frame
// takes: the view keeps its place over lines above it that grow.
void lay_out_waiting(LineLayouts& cache, FontSystem& fonts, const TextInputOptions& o, float wrap,
                     std::size_t caret, float& scroll_y) {
  const std::string& text = cache.whole->text;
  const std::size_t n = cache.lines.size();
  const std::size_t at = std::min(line_of_char(cache, caret), n - 1);
  // The waiting line nearest the caret, then its waiting neighbours.
  std::size_t seed = n;
  for (std::size_t d = 0; d < n && seed == n; ++d) {
    if (at >= d && cache.pending[at - d]) seed = at - d;
    else if (at + d < n && cache.pending[at + d]) seed = at + d;
  }
  if (seed == n) return;
  const auto bytes_of = [&](std::size_t i) {
    return (i + 1 < n ? cache.starts[i + 1] : text.size() + 1) - cache.starts[i];
  };
  std::size_t a = seed, b = seed + 1, bytes = bytes_of(seed);
  for (bool grew = true; grew && bytes < kLinesBytesPerFrame;) {
    grew = false;
    if (b < n && cache.pending[b]) {
      bytes += bytes_of(b++);
      grew = true;
    }
    if (a > 0 && cache.pending[a - 1] && bytes < kLinesBytesPerFrame) {
      bytes += bytes_of(--a);
      grew = true;
    }
  }
  std::vector<Line> laid;
  std::vector<std::size_t> starts(cache.starts.begin() + std::ptrdiff_t(a), cache.starts.begin() + std::ptrdiff_t(b));
  for (std::size_t i = a; i < b; ++i) {
    const std::size_t end = i + 1 < n ? cache.starts[i + 1] - 1 : text.size();
    laid.push_back(lay_out_line(fonts, std::string_view(text).substr(cache.starts[i], end - cache.starts[i]), o, wrap));
  }
  const Spliced done = splice_lines(cache, a, b - 1, laid, starts);
  if (done.y < scroll_y) scroll_y += done.dy;
}

std::shared_ptr<const Galley> layout_by_lines(Context& ctx, Id fid, FontSystem& fonts, const std::string& text,
                                              const TextInputOptions& o, float wrap, std::size_t caret,
                                              float& scroll_y) {
  LineLayouts& cache = ctx.store().get_or_default<LineLayouts>(fid.with("lines"));
  if (cache.width != wrap || !(cache.format == o.format)) {
    cache = LineLayouts{};
    cache.width = wrap;
    cache.format = o.format;
  }
  const bool same = cache.whole && cache.whole->text == text;
  if (same && cache.pending_count == 0) return cache.whole;
  // A galley handed out before and still held elsewhere is not changed under
  // its holder.
  if (cache.whole && cache.whole.use_count() > 1) cache.whole = std::make_shared<Galley>(*cache.whole);
  if (same) {
    lay_out_waiting(cache, fonts, o, wrap, caret, scroll_y);
    if (cache.pending_count > 0) ctx.request_repaint();
    return cache.whole;
  }
  if (!cache.whole) cache.whole = std::make_shared<Galley>();
  const bool fresh = cache.lines.empty();

  // The bytes the edit left alone at the start and at the end, and the lines
  // it touched: from the line of the first changed byte to the line of the
  // first byte after the change (a line that starts after it keeps its text).
  const std::string& old = cache.whole->text;
  std::size_t same_start = 0, same_end = 0;
  if (!fresh) {
    const std::size_t shorter = std::min(old.size(), text.size());
    same_start = same_bytes(old, text, shorter, false);
    same_end = same_bytes(old, text, shorter - same_start, true);
  }
  const auto line_of = [&](std::size_t byte) {
    return std::size_t(std::upper_bound(cache.starts.begin(), cache.starts.end(), byte) - cache.starts.begin()) - 1;
  };
  const std::size_t first = fresh ? 0 : line_of(same_start);
  const std::size_t last = fresh ? 0 : line_of(old.size() - same_end);  // inclusive
  const std::size_t old_lines = cache.lines.size();
  const std::ptrdiff_t shift = std::ptrdiff_t(text.size()) - std::ptrdiff_t(old.size());
  const std::size_t from = fresh ? 0 : cache.starts[first];
  const std::size_t old_to = !fresh && last + 1 < old_lines ? cache.starts[last + 1] - 1 : old.size();
  const std::size_t to = std::size_t(std::ptrdiff_t(old_to) + shift);

  // The touched lines laid out again, an unchanged one taken as it was; of
  // many, those beyond a frame's share around the edit's end (where the
  // caret goes) wait.
  std::unordered_map<std::string_view, std::pair<std::size_t, LineAt>> before;
  if (!fresh) {
    LineAt at = line_at(cache, first);
    for (std::size_t i = first; i <= last; ++i) {
      const std::size_t a = cache.starts[i], b = i + 1 < old_lines ? cache.starts[i + 1] - 1 : old.size();
      before.emplace(std::string_view(old).substr(a, b - a), std::pair{i, at});
      at.row += cache.lines[i].rows;
      at.decoration += cache.lines[i].decorations;
      at.chars += cache.lines[i].chars + 1;
      at.y += cache.lines[i].height;
    }
  }
  const std::string_view region = std::string_view(text).substr(from, to - from);
  std::vector<std::size_t> starts = line_starts(region, from);
  const bool many = region.size() > kLinesBytesPerFrame;
  if (many && cache.row_height <= 0) cache.row_height = lay_out_line(fonts, "", o, wrap).galley->size.y;
  std::vector<Line> laid;
  laid.reserve(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t b = i + 1 < starts.size() ? starts[i + 1] - 1 : to;
    const std::string_view line = std::string_view(text).substr(starts[i], b - starts[i]);
    if (auto kept = before.find(line); kept != before.end()) {
      laid.push_back(line_from_stack(cache, kept->second.first, kept->second.second));
      continue;
    }
    const bool now = !many || i == 0 || to - starts[i] <= kLinesBytesWithTheEdit;
    laid.push_back(now ? lay_out_line(fonts, line, o, wrap) : Line{std::nullopt, utf8_length(line)});
  }

  for (std::size_t i = last + 1; i < cache.starts.size(); ++i)
    cache.starts[i] = std::size_t(std::ptrdiff_t(cache.starts[i]) + shift);
  splice_lines(cache, first, fresh ? 0 : last, laid, starts);
  cache.whole->text.replace(from, old_to - from, region);
  if (cache.pending_count > 0) ctx.request_repaint();
  return cache.whole;
}

}  // namespace

bool any_text_input_has_focus(Context& ctx) {
  auto* f = live_focus(ctx);
  return f && f->focused.value != 0;
}

std::optional<ViewportId> text_input_focus_viewport(Context& ctx) {
  auto* f = live_focus(ctx);
  if (!f || f->focused.value == 0) return std::nullopt;
  return f->viewport;
}

ControlFocus focus_control(Frame& frame, Rect rect, bool enabled) {
  Context& ctx = frame.context();
  live_focus(ctx);
  FocusState& focus = ctx.store().get_or_default<FocusState>(kFocusId);
  const Id cid = Id::from_text("gui-control").with(std::uint64_t(ImGui::GetCurrentContext()->LastItemData.ID));
  if (enabled) join_chain(frame, cid, true);
  ControlFocus out;
  if (focus.focused != cid) return out;
  if (!enabled) {
    focus.focused = {};
    return out;
  }
  focus.viewport = frame.viewport_id();
  focus.frame = frame.frame_nr();
  Input& in = frame.input();
  for (std::size_t i = 0; i < in.events.size(); ++i) {
    const Event& e = in.events[i];
    bool back = false;
    if (auto* b = std::get_if<PointerButtonEvent>(&e); b && b->pressed) {
      focus.focused = {};  // the pointer takes over
      break;
    }
    if (is_tab(e, back)) {
      if (auto next = chain_neighbour(frame, cid, back)) {
        move_focus(ctx, focus, *next);
        in.events.erase(in.events.begin() + std::ptrdiff_t(i));
        drop_release(in.events, i, Key::Tab);
        defer_input_from(frame, i);
        break;
      }
      continue;
    }
    const auto* k = std::get_if<KeyEvent>(&e);
    if (k && k->pressed && !k->repeat && (k->key == Key::Space || k->key == Key::Enter) && !k->modifiers.any()) {
      out.pressed = true;
      const Key pressed_key = k->key;
      in.events.erase(in.events.begin() + std::ptrdiff_t(i));
      drop_release(in.events, i, pressed_key);
      // Space's own text goes with it: the text before the next press.
      for (std::size_t j = i; j < in.events.size(); ++j) {
        if (auto* nk = std::get_if<KeyEvent>(&in.events[j]); nk && nk->pressed) break;
        if (auto* t = std::get_if<TextEvent>(&in.events[j]); t && t->text == " ") {
          in.events.erase(in.events.begin() + std::ptrdiff_t(j));
          break;
        }
      }
      --i;
    }
  }
  out.focused = focus.focused == cid;
  if (out.focused)
    ImGui::GetWindowDrawList()->AddRect(ImVec2(rect.min.x - 2, rect.min.y - 2), ImVec2(rect.max.x + 2, rect.max.y + 2),
                                        IM_COL32(60, 110, 200, 255), 3, 0, 2);
  return out;
}

namespace {
// The layout of a field's long text, kept while neither the text nor its
// look changes: a field holding a cell of 30,000 characters would otherwise
// lay all of them out in every frame.
struct KeptLongLayout {
  std::string text;
  TextFormat format;
  float wrap_width = 0;
  bool password = false;
  std::shared_ptr<const Galley> galley;
};
constexpr std::size_t kKeptLayoutBytes = 4096;
}  // namespace

TextInputResponse text_input(Frame& frame, std::string_view id, std::string& text,
                             const TextInputOptions& o) {
  frame.ui();
  Context& ctx = frame.context();
  TextEngine& engine = text_engine(ctx);
  Id fid = field_id(id);
  TextEditState& st = ctx.store().get_or_default<TextEditState>(fid);
  // The history belongs to the text the field holds and to its owner. A
  // field reused for another text (the next mail, another cell, a dialog
  // opened again) must not undo its way into the one before.
  {
    const std::uint64_t now = frame.frame_nr();
    const bool returned = o.owner.value == 0 && (st.drawn_in != frame.viewport_id() || st.drawn_frame + 1 < now);
    if (returned || st.owner != o.owner || text != st.seen) {
      st.undo.clear();
      st.redo.clear();
      st.typing = false;
      if (text != st.seen) st.seen_length.reset();
      st.seen = text;
    }
    st.owner = o.owner;
    st.drawn_in = frame.viewport_id();
    st.drawn_frame = now;
  }
  live_focus(ctx);
  FocusState& focus = ctx.store().get_or_default<FocusState>(kFocusId);
  TextInputResponse resp;

  FontMetrics fm{};
  if (auto face = engine.fonts.primary(o.format.family, o.format.bold, o.format.italic); face.face)
    fm = font_metrics(*face.face, o.format.size);
  float line_h = std::max(1.f, (fm.ascent + fm.descent + fm.line_gap) * o.format.line_height);
  float width = o.width > 0 ? o.width : std::max(20.f, ImGui::GetContentRegionAvail().x);
  float height = o.height > 0 ? o.height : line_h * float(std::max(1, o.rows)) + o.margin.top + o.margin.bottom;
  ImVec2 p = ImGui::GetCursorScreenPos();
  Rect rect = Rect::from_min_size({p.x, p.y}, {width, height});
  std::string imgui_id = "##ti" + std::string(id);
  ImGui::InvisibleButton(imgui_id.c_str(), ImVec2(width, height));
  resp.rect = rect;
  Rect inner{{rect.min.x + o.margin.left, rect.min.y + o.margin.top},
             {std::max(rect.min.x + o.margin.left, rect.max.x - o.margin.right),
              std::max(rect.min.y + o.margin.top, rect.max.y - o.margin.bottom)}};

  if (o.enabled) join_chain(frame, fid, false);

  // Focus follows presses: inside takes it, elsewhere drops it. A press that
  // a window or pop-up on top took is not the field's. The keys typed before
  // a press that takes the focus away are still the field's.
  Input& in = frame.input();
  bool was_focused = focus.focused == fid;
  std::size_t keys_end = in.events.size();  // the field's events end before this one
  bool leaves = false;
  for (std::size_t i = 0; i < in.events.size(); ++i) {
    auto* b = std::get_if<PointerButtonEvent>(&in.events[i]);
    if (!b || !b->pressed || b->button != PointerButton::Primary) continue;
    const bool mine = o.enabled && rect.contains(b->pos) &&
                      ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    if (mine) {
      focus.focused = fid;
      focus.control = false;
    } else if (focus.focused == fid && focus.given != frame.frame_nr()) {
      keys_end = i;
      leaves = true;
    }
    break;
  }
  if (!o.enabled && focus.focused == fid) focus.focused = {};
  bool focused = focus.focused == fid;
  if (focused) {
    focus.viewport = frame.viewport_id();
    focus.frame = frame.frame_nr();
  }
  resp.has_focus = focused;
  resp.gained_focus = focused && !was_focused;
  resp.hovered = in.pointer && rect.contains(*in.pointer);
  if (resp.hovered && o.enabled) frame.set_cursor(CursorIcon::Text);

  // `shown` begins at scalar index `first` of the text.
  auto make_job = [&](std::string_view shown, bool with_preedit, std::size_t first) {
    LayoutJob job;
    job.default_format = o.format;
    if (o.edit.multiline) job.wrap_width = inner.width();
    std::string disp(shown);
    if (o.edit.password) {
      std::string dots;
      for (std::size_t i = utf8_length(shown); i > 0; --i) dots += "\xE2\x80\xA2";
      disp = dots;
    }
    if (with_preedit && !st.preedit.empty()) {
      std::size_t at = utf8_offset(disp, st.cursor - std::min(st.cursor, first));
      job.append(disp.substr(0, at), o.format);
      TextFormat pre = o.format;
      pre.underline = true;
      job.append(st.preedit, pre);
      job.append(disp.substr(at), o.format);
    } else {
      job.text = disp;
    }
    return job;
  };
  const bool by_lines = o.line_styler && o.edit.multiline && !o.edit.password;
  // A one-line field shows a few hundred characters of its text at most:
  // a long text is laid out only around the caret (no character is
  // narrower than a fifth of the size, so `reach` of them fill the field),
  // and a cell of megabytes costs a key what a short one costs.
  // Decided anew whenever the text is laid out: a paste may make it long.
  bool in_parts = false;
  const std::size_t reach = std::size_t(std::max(inner.width(), 0.f) / std::max(o.format.size * 0.2f, 1.f)) + 8;
  std::size_t length = 0;  // of the text, in scalars, while laid out in parts
  std::string_view part;
  // The part keeps its place while the caret stays `reach` inside it (or at
  // the text's end); else it is laid anew around the caret.
  auto place_part = [&] {
    const bool same = text == st.seen;
    const bool as_seen = same && st.seen_length;
    length = as_seen ? *st.seen_length : utf8_length(text);
    st.cursor = std::min(st.cursor, length);
    st.anchor = std::min(st.anchor, length);
    const std::size_t c = st.cursor;
    const bool fits = st.part_end <= length && st.part_first <= c && c <= st.part_end &&
                      (st.part_first == 0 || c >= st.part_first + reach) &&
                      (st.part_end == length || c + reach <= st.part_end);
    std::size_t b0 = st.part_byte_first, b1 = st.part_byte_end;
    if (!fits) {
      st.part_first = c > 2 * reach ? c - 2 * reach : 0;
      st.part_end = std::min(length, c + 2 * reach);
    }
    if (!fits || !as_seen) {
      b0 = utf8_offset(text, st.part_first);
      b1 = b0 + utf8_offset(std::string_view(text).substr(b0), st.part_end - st.part_first);
    }
    if (same) {
      st.seen_length = length;
      st.part_byte_first = b0;
      st.part_byte_end = b1;
    }
    part = std::string_view(text).substr(b0, b1 - b0);
    return !fits;
  };
  std::shared_ptr<const Galley> laid;
  auto lay_out_text = [&]() -> std::shared_ptr<const Galley> {
    if (by_lines) return layout_by_lines(ctx, fid, engine.fonts, text, o, inner.width(), st.cursor, st.scroll_y);
    in_parts = !o.edit.multiline && !o.edit.password && text.size() >= kKeptLayoutBytes;
    if (!in_parts) st.part_first = st.part_end = 0;
    const std::size_t was_first = st.part_first;
    if (in_parts && place_part() && laid && st.part_first > was_first &&
        st.part_first - was_first <= laid->char_count) {
      // The text keeps its place in the field as the part moves on under it.
      st.scroll_x -= laid->caret_rect(st.part_first - was_first).min.x;
    }
    const std::string_view shown = in_parts ? part : std::string_view(text);
    if (shown.size() < kKeptLayoutBytes && !in_parts) {
      ctx.store().remove<KeptLongLayout>(fid);
      return engine.layout(make_job(shown, false, 0));
    }
    KeptLongLayout& kept = ctx.store().get_or_default<KeptLongLayout>(fid);
    const float wrap = o.edit.multiline ? inner.width() : 0;
    if (!kept.galley || kept.text != shown || !(kept.format == o.format) || kept.wrap_width != wrap ||
        kept.password != o.edit.password) {
      kept.galley = std::make_shared<Galley>(layout(engine.fonts, make_job(shown, false, st.part_first)));
      kept.text = std::string(shown);
      kept.format = o.format;
      kept.wrap_width = wrap;
      kept.password = o.edit.password;
    }
    if (in_parts && st.part_first < was_first && was_first - st.part_first <= kept.galley->char_count)
      st.scroll_x += kept.galley->caret_rect(was_first - st.part_first).min.x;
    return kept.galley;
  };
  laid = lay_out_text();
  Vec2 origin{inner.min.x - st.scroll_x, inner.min.y - st.scroll_y};
  // A program may have changed the text or set a selection past its end.
  if (!in_parts) {
    const std::size_t n = laid->char_count;
    st.cursor = std::min(st.cursor, n);
    st.anchor = std::min(st.anchor, n);
  }
  const Galley* rows = in_parts ? nullptr : laid.get();  // a part has no rows of the whole text

  if (focused) {
    // Pointer: place the caret, extend with Shift or a drag, double click selects a word.
    for (const Event& e : in.events) {
      auto* b = std::get_if<PointerButtonEvent>(&e);
      if (!b || b->button != PointerButton::Primary || !b->pressed || !rect.contains(b->pos)) continue;
      std::size_t at = st.part_first + laid->char_at(b->pos - origin);
      if (b->click_count >= 2 && !o.edit.password) {
        st.anchor = prev_word(text, std::min(at + 1, st.part_first + laid->char_count));
        st.cursor = next_word(text, st.anchor);
      } else {
        st.cursor = at;
        if (!b->modifiers.shift) st.anchor = at;
      }
      st.typing = false;
    }
    // A drag selects while the button is held, and up to where it was let
    // go when the last move came with the release; ImGui, which sees that
    // release a frame late, still holds the field active then.
    const bool dragging = in.pointer_down() ? ImGui::IsItemActive()
                                            : in.pointer_released_after_move() &&
                                                  (ImGui::IsItemActive() || ImGui::IsItemDeactivated());
    if (dragging && !in.pointer_pressed() && in.pointer) st.cursor = st.part_first + laid->char_at(*in.pointer - origin);

    // Keys and text, in order: what the field uses is taken out of the
    // frame's input. Enter that submits ends the field's share; Tab hands
    // the focus on and what follows it to the next frame, where that field
    // takes it.
    std::vector<Event> keep;
    keep.reserve(in.events.size());
    std::optional<std::size_t> defer_at;
    std::size_t i = 0;
    for (; i < in.events.size() && i < keys_end; ++i) {
      Event& e = in.events[i];
      bool back = false;
      if (o.edit.tab_types && is_tab(e, back) && !back) {
        TextEvent tab;
        tab.text = "\t";
        if (apply_edit_event(text, st, Event{tab}, o.edit, rows).changed) {
          resp.changed = true;
          laid.reset();  // the line layouts change their galley in place when nobody else holds it
          laid = lay_out_text();
          rows = in_parts ? nullptr : laid.get();
        }
        drop_release(in.events, i + 1, Key::Tab);
        continue;
      }
      if (is_tab(e, back)) {
        if (auto next = chain_neighbour(frame, fid, back)) {
          move_focus(ctx, focus, *next);
          defer_at = keep.size();
          drop_release(in.events, ++i, Key::Tab);
          break;
        }
      }
      EditOutcome r = apply_edit_event(text, st, e, o.edit, rows);
      if (r.copied) ctx.copy_text(*r.copied);
      if (r.changed) {
        resp.changed = true;
        laid.reset();
        laid = lay_out_text();
        rows = in_parts ? nullptr : laid.get();
      }
      if (!r.used) keep.push_back(std::move(e));
      if (r.submitted) {
        // The field lets go of the focus: what follows is no longer its,
        // and waits for the next frame, where the keys' new holder (the
        // list, the window's shortcuts) reads them from the start.
        resp.submitted = true;
        if (const auto* k = std::get_if<KeyEvent>(&e); k && r.used) drop_release(in.events, i + 1, k->key);
        ++i;
        defer_at = keep.size();
        break;
      }
    }
    for (; i < in.events.size(); ++i) keep.push_back(std::move(in.events[i]));
    in.events = std::move(keep);
    if (defer_at) defer_input_from(frame, *defer_at);
    if (resp.submitted) focus.focused = {};
  }
  if (leaves && focus.focused == fid) focus.focused = {};
  resp.lost_focus = was_focused && focus.focused != fid;
  resp.has_focus = focus.focused == fid;

  // A caret moved near the end of its part without an edit: the part
  // follows it.
  if (in_parts) laid = lay_out_text();

  // Keep the caret in view.
  std::shared_ptr<const Galley> shown_ptr =
      st.preedit.empty() || !focused
          ? laid
          : std::make_shared<Galley>(
                layout(engine.fonts, make_job(in_parts ? part : std::string_view(text), true, st.part_first)));
  const Galley& shown = *shown_ptr;
  std::size_t caret_index = focused ? st.cursor + utf8_length(st.preedit) : st.cursor;
  Rect caret = shown.caret_rect(std::min(caret_index - st.part_first, shown.char_count));
  const bool follow = caret_index != st.followed || resp.changed || !st.preedit.empty();
  st.followed = caret_index;
  if (!o.edit.multiline) {
    if (caret.min.x - st.scroll_x > inner.width()) st.scroll_x = caret.min.x - inner.width() + 1;
    if (caret.min.x < st.scroll_x) st.scroll_x = caret.min.x;
    st.scroll_y = 0;
  } else {
    // The wheel over the field scrolls its text.
    if (resp.hovered) {
      std::vector<Event> keep;
      keep.reserve(in.events.size());
      for (Event& e : in.events) {
        if (const auto* w = std::get_if<WheelEvent>(&e); w && !w->modifiers.ctrl && !w->modifiers.command) {
          st.scroll_y -= w->delta.y * line_h * 3;
          continue;
        }
        keep.push_back(std::move(e));
      }
      in.events = std::move(keep);
    }
    if (follow) {
      if (caret.max.y - st.scroll_y > inner.height()) st.scroll_y = caret.max.y - inner.height();
      if (caret.min.y < st.scroll_y) st.scroll_y = caret.min.y;
    }
    st.scroll_y = std::clamp(st.scroll_y, 0.f, std::max(0.f, shown.size.y - inner.height()));
    st.scroll_x = 0;
  }
  origin = {inner.min.x - st.scroll_x, inner.min.y - st.scroll_y};

  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (o.frame) {
    if (o.fill)
      dl->AddRectFilled(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), o.fill->to_imgui(), o.corner_radius);
    if (o.border_width > 0)
      dl->AddRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y),
                  (focused || resp.hovered ? o.border_focused : o.border).to_imgui(), o.corner_radius, 0, o.border_width);
  }
  dl->PushClipRect(ImVec2(inner.min.x, inner.min.y), ImVec2(inner.max.x, inner.max.y), true);
  float ppp = frame.info().pixels_per_point;
  const std::size_t sel_first = std::clamp(st.sel_min(), st.part_first, st.part_first + shown.char_count) - st.part_first;
  const std::size_t sel_end = std::clamp(st.sel_max(), st.part_first, st.part_first + shown.char_count) - st.part_first;
  if (focused && st.has_selection() && st.preedit.empty() && sel_first < sel_end)
    for (const Rect& r : shown.selection_rects(sel_first, sel_end))
      dl->AddRectFilled(ImVec2(r.min.x + origin.x, r.min.y + origin.y), ImVec2(r.max.x + origin.x, r.max.y + origin.y),
                        o.selection_color.to_imgui());
  if (text.empty() && st.preedit.empty() && !o.hint.empty()) {
    LayoutJob hint;
    hint.default_format = o.format;
    hint.default_format.color = o.hint_color;
    hint.text = o.hint;
    draw_galley(dl, engine, *engine.layout(hint), origin, {.pixels_per_point = ppp});
  } else {
    draw_galley(dl, engine, shown, origin, {.pixels_per_point = ppp});
  }
  if (focused) {
    dl->AddLine(ImVec2(std::round(caret.min.x + origin.x) + 0.5f, caret.min.y + origin.y),
                ImVec2(std::round(caret.min.x + origin.x) + 0.5f, caret.max.y + origin.y),
                o.format.color.to_imgui(), 1.f);
    frame.set_ime_rect(Rect{{caret.min.x + origin.x, caret.min.y + origin.y}, {caret.max.x + origin.x + 1, caret.max.y + origin.y}});
  }
  dl->PopClipRect();
  frame.access().record({Role::TextInput, o.label.empty() ? o.hint : o.label, o.enabled, rect, fid});
  if (resp.changed && text != st.seen) {
    st.seen = text;
    st.seen_length.reset();
  }
  if (!resp.has_focus && o.owner.value == 0) {
    st.undo.clear();
    st.redo.clear();
    st.typing = false;
  }
  resp.cursor = st.cursor;
  resp.anchor = st.anchor;
  return resp;
}

}  // namespace gui
