// The pages view: routing the frame's keyboard, text, input-method and
// clipboard events to the editor, the scrolling area around the painter,
// and the pointer on the pages (caret, selection, words, paragraphs, links,
// stories, the context menu and the picture handles).

#include "vantrel/layout/view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/html.hpp"

namespace vantrel_layout {

namespace {

using vantrel_editor::EditKey;

// Added to the page height to get the distance from the top of one page to the top of the next.
constexpr float kGap = 24;

// The system clipboard through the toolkit: copies go to it; a paste reads
// it off the window's thread and comes as a paste event with its page.
class ToolkitClipboard final : public vantrel_editor::Clipboard {
 public:
  // Holds a reference only, so the context must live as long as the editor uses this clipboard.
  explicit ToolkitClipboard(gui::Context& ctx) : ctx_(ctx) {}
  void set_html(std::string_view html, std::string_view text) override { ctx_.copy_html(html, text); }
  std::optional<std::string> text() override { return std::nullopt; }

 private:
  gui::Context& ctx_;
};

constexpr std::string_view kHtml[] = {"text/html"};

// Keys without an editing meaning give nothing; page_widget passes those on as EditKey::Other, so
// the editor still hears of them.
std::optional<EditKey> edit_key(gui::Key k) {
  switch (k) {
    case gui::Key::ArrowLeft: return EditKey::ArrowLeft;
    case gui::Key::ArrowRight: return EditKey::ArrowRight;
    case gui::Key::ArrowUp: return EditKey::ArrowUp;
    case gui::Key::ArrowDown: return EditKey::ArrowDown;
    case gui::Key::Home: return EditKey::Home;
    case gui::Key::End: return EditKey::End;
    case gui::Key::PageUp: return EditKey::PageUp;
    case gui::Key::PageDown: return EditKey::PageDown;
    case gui::Key::Escape: return EditKey::Escape;
    case gui::Key::Tab: return EditKey::Tab;
    case gui::Key::Backspace: return EditKey::Backspace;
    case gui::Key::Delete: return EditKey::Delete;
    case gui::Key::Enter: return EditKey::Enter;
    case gui::Key::Space: return EditKey::Space;
    case gui::Key::Insert: return EditKey::Insert;
    default: return std::nullopt;
  }
}

// The Ctrl combinations that edit or move the caret. Others, such as Ctrl+Tab or Ctrl+Page Down,
// stop in page_widget.
bool passes_with_ctrl(gui::Key k) {
  switch (k) {
    case gui::Key::ArrowDown: case gui::Key::ArrowLeft: case gui::Key::ArrowRight: case gui::Key::ArrowUp:
    case gui::Key::Backspace: case gui::Key::Enter: case gui::Key::Delete: case gui::Key::Home: case gui::Key::End:
      return true;
    default: return false;
  }
}

bool kept_by_page(gui::Key k) {
  return k == gui::Key::Tab || k == gui::Key::ArrowLeft || k == gui::Key::ArrowRight || k == gui::Key::ArrowUp ||
         k == gui::Key::ArrowDown;
}

}  // namespace

// Builds on the definitions already there, so the document's fonts are registered on top of those
// and not in place of an empty set.
void install_document_fonts(gui::Context& ctx, const FontSet& set) {
  gui::FontSystem& fonts = gui::text_engine(ctx).fonts;
  (void)fonts.set_definitions(register_fonts(set, fonts.definitions()));
}

float screen_scale(float zoom) {
  // std::clamp would let a NaN through, and every size worked out from the scale would then be NaN
  // too.
  if (!std::isfinite(zoom)) zoom = 1;
  // Zoom 1 gives 4/3 screen pixels to a document unit. A zoom of 0.1 is raised to 0.25 and gives
  // 1/3; 8 is lowered to 5 and gives 20/3.
  return std::clamp(zoom, 0.25f, 5.f) * 4.f / 3.f;
}

// Hands the frame's events to the editor in the order they came. Call it before pages_view, and
// lay out again in between: an edit made here leaves the given layout behind the document.
void page_widget(gui::Frame& frame, vantrel_editor::Editor& editor, const PageLayout& layout, PageViewState& view) {
  if (!editor.clipboard) editor.clipboard = std::make_shared<ToolkitClipboard>(frame.context());
  // Captures the waker and the window's id by value, because the frame is gone by the time the
  // editor calls this.
  if (!editor.wake) editor.wake = [w = frame.context().waker(), id = frame.viewport_id()] { w.request_repaint_of(id); };
  // The clipboard and the wake call above are set even without the focus; the events are then left
  // for other widgets.
  if (!view.focused) return;
  gui::Input& input = frame.input();
  // A copy, since the loop may cut input.events short while it reads from here.
  std::vector<gui::Event> events = input.events;
  // Page Up and Page Down move by the visible height less a little overlap.
  EditorLayout queries(layout, view.visible_height * 0.9f, layout.page_height + kGap);
  for (std::size_t j = 0; j < events.size(); ++j) {
    const gui::Event& ev = events[j];
    // Asked before each event, because an earlier one in this same loop may have started the
    // paste.
    if (editor.paste_pending()) {
      // What came after a paste whose lines are still being made waits
      // for it (the window hands it back once the paste is in).
      input.events.resize(j);
      // With a paste, "x" and Enter, a paste still pending at index 1 leaves the paste in the
      // input and moves the other two here. They are appended, so events held back earlier keep
      // their place in front.
      view.behind_paste.insert(view.behind_paste.end(), events.begin() + std::ptrdiff_t(j), events.end());
      break;
    }
    editor.within_memory([&] {
    std::visit(
        [&](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, gui::CopyEvent>) {
            editor.copy_selection();
          } else if constexpr (std::is_same_v<T, gui::CutEvent>) {
            editor.cut();
          } else if constexpr (std::is_same_v<T, gui::PasteEvent>) {
            // Text, a page or both; the shell says so when neither is there.
            const gui::ClipboardData* html = e.form(kHtml);
            if (!editor.paste(e.text, html ? std::optional<std::string_view>(html->bytes) : std::nullopt))
              view.commands.emplace_back(kNothingToPaste);
          } else if constexpr (std::is_same_v<T, gui::TextEvent>) {
            if (!e.text.empty()) editor.type_text(e.text);
          } else if constexpr (std::is_same_v<T, gui::KeyEvent>) {
            // Leaves only the handler of this event; the loop goes on with the next.
            if (!e.pressed) return;
            // Other Ctrl combinations belong to the program's shortcuts.
            if (e.modifiers.ctrl && !passes_with_ctrl(e.key)) return;
            auto key = edit_key(e.key);
            vantrel_editor::KeyMods mods{e.modifiers.alt, e.modifiers.ctrl, e.modifiers.shift, e.modifiers.command};
            editor.handle_keys(key.value_or(EditKey::Other), mods, &queries);
          } else if constexpr (std::is_same_v<T, gui::ImeEvent>) {
            if (e.kind == gui::ImeEvent::Kind::Preedit) {
              // Text still being composed is kept beside the document and replaced by each new
              // preedit; only a commit enters it.
              editor.ime_text = e.text;
            } else if (e.kind == gui::ImeEvent::Kind::Commit) {
              editor.ime_text.clear();
              if (!e.text.empty()) editor.type_text(e.text);
            }
          }
        },
        ev);
    });
  }
  // Tab and the arrows move the caret, not the focus between widgets.
  input.consume_if([](const gui::Event& e) {
    auto* k = std::get_if<gui::KeyEvent>(&e);
    // Releases match as well as presses. This runs after the loop, which has already given the
    // presses to the editor.
    return k && kept_by_page(k->key);
  });
}

// Offsets count characters, and a run owns its start but not its end. With "ab" and then a linked
// "cd", offsets 2 and 3 give the link, while 1 and 4 give nothing, as does a paragraph past the
// end.
std::optional<std::string> link_at(const vantrel_doc::ParagraphList& body, std::size_t para, std::size_t offset) {
  if (para >= body.size()) return std::nullopt;
  std::size_t start = 0;
  for (const auto& run : body[para].runs) {
    std::size_t len = run.char_len();
    if (offset >= start && offset < start + len) return run.format.link ? std::optional(run.format.link->str()) : std::nullopt;
    start += len;
  }
  return std::nullopt;
}

// Adds up run lengths and looks for a picture whose end is exactly at offset. In "ab", a picture
// and "cd" only 3 matches. pages_view uses it to select a picture clicked at its right edge.
bool picture_ends_at(const std::vector<vantrel_doc::TextRun>& runs, std::size_t offset) {
  std::size_t end = 0;
  for (const auto& run : runs) {
    end += run.char_len();
    if (run.picture && end == offset) return true;
  }
  return false;
}

gui::Vec2 menu_position(gui::Vec2 at, gui::Vec2 size, const gui::Rect& room) {
  auto place = [](float at, float size, float lo, float hi) {
    // The order is the preference: at the point, then on its other side, then as far in as it
    // goes. With room from 0 to 800, a size of 220 at 700 would reach 920, so it starts at 480.
    if (at + size <= hi) return std::max(at, lo);
    if (at - size >= lo) return at - size;
    // Taking the larger keeps the start in the room when the menu is bigger than the room; its far
    // end is then cut off.
    return std::max(lo, hi - size);
  };
  return {place(at.x, size.x, room.min.x, room.max.x), place(at.y, size.y, room.min.y, room.max.y)};
}

// Paints the pages, then lets the picture handles and after them the pointer act on what was
// painted. What must last from frame to frame, such as a drag or the menu's size, lives in view.
// Returns the page of the caret, or 0 when the painter reports none.
std::size_t pages_view(gui::Frame& frame, vantrel_editor::Editor& editor, const PageLayout& layout, PageViewState& view,
                       const ViewHooks& hooks) {
  frame.ui();
  std::size_t caret_page = 0;
  ImGui::BeginChild("pages", ImGui::GetContentRegionAvail(), false,
                    ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoMove);
  // Kept for page_widget, which takes the step of Page Up and Page Down from it in the next frame.
  view.visible_height = ImGui::GetWindowSize().y;
  // Drawing that runs out of memory ends the drawing, not the program.
  ImDrawList* list = ImGui::GetWindowDrawList();
  // The depths of both stacks before painting. An exception can leave entries pushed, and the
  // handler pops back to these so that later drawing is not clipped or textured by them.
  const int clips = list->_ClipRectStack.Size, textures = list->_TextureIdStack.Size;
  PaintResult painted;
  try {
    painted = page_painter(frame, layout, editor, view, hooks);
  } catch (const std::bad_alloc&) {
    while (list->_ClipRectStack.Size > clips) list->PopClipRect();
    while (list->_TextureIdStack.Size > textures) list->PopTextureID();
    // The failed painter returned nothing, so the pointer code below works with the area the view
    // already had.
    painted.area = view.area;
    view.out_of_memory = true;
  }
  // Asks about the item the painter made last, so it must come before the handles add buttons of
  // their own. The flag keeps it true while another item is held down.
  bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  if (painted.caret_page) caret_page = *painted.caret_page;
  // Another widget is taking text, so the keyboard no longer belongs to the page.
  if (ImGui::GetIO().WantTextInput && !ImGui::IsItemActive()) view.focused = false;

  gui::Input& input = frame.input();
  const gui::Rect area = painted.area;
  const float s = layout.scale;
  auto& body = editor.document.body;

  // --- picture handles ---
  std::vector<gui::Rect> handle_rects;
  if (view.selected_picture) {
    gui::Rect pr = view.selected_picture->first;
    // The order carries meaning below: 3 - i is the opposite corner, odd numbers lie on the right,
    // and 2 and 3 at the bottom.
    gui::Vec2 corners[4] = {pr.min, {pr.max.x, pr.min.y}, {pr.min.x, pr.max.y}, pr.max};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (std::uint64_t i = 0; i < 4; ++i) {
      gui::Vec2 c = corners[i];
      // The area that takes the pointer is 17 pixels wide, larger than the 11 pixel square drawn,
      // so a handle is easier to hit.
      handle_rects.push_back({{c.x - 8.5f, c.y - 8.5f}, {c.x + 8.5f, c.y + 8.5f}});
      ImGui::SetCursorScreenPos({c.x - 8.5f, c.y - 8.5f});
      ImGui::PushID("picture-handle");
      ImGui::PushID(int(i));
      ImGui::InvisibleButton("h", {17, 17});
      bool h_hover = ImGui::IsItemHovered(), h_active = ImGui::IsItemActive();
      if (h_hover || h_active)
        frame.set_cursor(i == 0 || i == 3 ? gui::CursorIcon::ResizeNwSe : gui::CursorIcon::ResizeNeSw);
      if (ImGui::IsItemActivated()) {
        // Keeps the rectangle as it was at the press: the drag is measured from it, whatever
        // happens to the selected picture meanwhile. Ending the merge keeps the resize from
        // joining the undo step before it.
        view.picture_drag = PictureDrag{pr, i, pr.width()};
        editor.history.reset_merge();
      }
      if (h_active && view.picture_drag && view.picture_drag->handle == i && input.pointer &&
          view.picture_drag->start.height() > 0) {
        const gui::Rect& st = view.picture_drag->start;
        gui::Vec2 sc[4] = {st.min, {st.max.x, st.min.y}, {st.min.x, st.max.y}, st.max};
        gui::Vec2 opp = sc[3 - i];
        float w0 = st.width(), h0 = st.height();
        // The height pulled is turned into a width and the larger of the two wins, which keeps the
        // proportion. For a 200 by 100 picture with the pointer 280 across and 110 down from the
        // fixed corner, that is max(280, 220) = 280.
        float w = std::max(std::abs(input.pointer->x - opp.x), std::abs(input.pointer->y - opp.y) * w0 / h0);
        view.picture_drag->width =
            std::clamp(w, 8 * s, std::max(view.selected_picture->second, 8 * s));
      }
      // The document changes only on letting go, so a drag of many moves is one undo step.
      if (ImGui::IsItemDeactivated() && view.picture_drag && view.picture_drag->handle == i) {
        PictureDrag d = *view.picture_drag;
        view.picture_drag.reset();
        // Back from screen pixels to document units; a scale of 0 has no such width, and the
        // picture then keeps its size.
        if (s > 0) editor.resize_picture(d.width / s);
      }
      ImGui::PopID();
      ImGui::PopID();
      dl->AddRectFilled({c.x - 5.5f, c.y - 5.5f}, {c.x + 5.5f, c.y + 5.5f}, IM_COL32_WHITE, 2);
      dl->AddRect({c.x - 5.5f, c.y - 5.5f}, {c.x + 5.5f, c.y + 5.5f}, IM_COL32(66, 133, 244, 255), 2, 0, 1.5f);
    }
    if (view.picture_drag && view.picture_drag->start.height() > 0) {
      const gui::Rect& st = view.picture_drag->start;
      gui::Vec2 sc[4] = {st.min, {st.max.x, st.min.y}, {st.min.x, st.max.y}, st.max};
      gui::Vec2 opp = sc[3 - view.picture_drag->handle];
      float w = view.picture_drag->width, h = w * st.height() / st.width();
      // Grows away from the fixed corner. Handle 1, the upper right, has the lower left fixed, so
      // the width goes right and the height goes up.
      float dx = view.picture_drag->handle % 2 == 1 ? w : -w;
      float dy = view.picture_drag->handle >= 2 ? h : -h;
      ImVec2 a{opp.x, opp.y}, b{opp.x + dx, opp.y + dy};
      // Either difference may be negative, and the draw calls take the upper left corner first.
      ImVec2 mn{std::min(a.x, b.x), std::min(a.y, b.y)}, mx{std::max(a.x, b.x), std::max(a.y, b.y)};
      dl->AddRectFilled(mn, mx, gui::from_premultiplied(8, 16, 29, 31).to_imgui());
      dl->AddRect(mn, mx, IM_COL32(66, 133, 244, 255), 0, 0, 1);
      frame.context().request_repaint();
    }
  } else {
    // With no picture selected a drag has nothing to resize, so it ends without touching the
    // document.
    view.picture_drag.reset();
  }

  // --- the pointer on the pages ---
  view.hover_link.reset();
  auto position_at = [&](gui::Vec2 p) -> std::pair<std::size_t, DocPos> {
    float step = layout.page_height + kGap;
    // At least one page is assumed, or subtracting 1 from a count of 0 would wrap round to a huge
    // index.
    std::size_t last = std::max<std::size_t>(layout.page_count, 1) - 1;
    float f = step > 0 ? std::floor((p.y - area.min.y - 12) / step) : 0.f;
    // Tested before the conversion, since turning a negative or NaN float into an unsigned number
    // is undefined. Points above the pages go to the first and points below to the last, so a drag
    // outside still finds a position.
    std::size_t idx = f <= 0 || !std::isfinite(f) ? 0 : std::min(std::size_t(f), last);
    gui::Vec2 po = page_origin(layout, area, idx);
    DocPos d = layout.hit_test(idx, p.x - po.x, p.y - po.y);
    // Keeps the position inside the text, which the uses of body[pos.para] below rely on.
    d = vantrel_doc::clamp_pos(body, d.para, d.offset);
    return {idx, d};
  };
  auto over_paper = [&](gui::Vec2 p, std::size_t idx) {
    gui::Vec2 po = page_origin(layout, area, idx);
    return p.x >= po.x && p.x <= po.x + layout.page_width && p.y >= po.y && p.y <= po.y + layout.page_height;
  };
  // A press on a handle must start a resize and not move the caret, which would drop the selection
  // of the picture.
  auto on_handle = [&](gui::Vec2 p) {
    return std::any_of(handle_rects.begin(), handle_rects.end(), [&](const gui::Rect& r) { return r.contains(p); });
  };
  int clicks = 0;
  bool secondary = false;
  for (const auto& ev : input.events)
    if (auto* b = std::get_if<gui::PointerButtonEvent>(&ev); b && b->pressed) {
      // Several presses may come in one frame; the highest count decides between caret, word and
      // paragraph.
      if (b->button == gui::PointerButton::Primary) clicks = std::max(clicks, b->click_count);
      if (b->button == gui::PointerButton::Secondary) secondary = true;
    }
  if (input.pointer && area.contains(*input.pointer) && !on_handle(*input.pointer)) {
    gui::Vec2 p = *input.pointer;
    auto [idx, pos] = position_at(p);
    if (hovered && over_paper(p, idx)) frame.set_cursor(gui::CursorIcon::Text);
    if (hovered && layout.story == Story::Body)
      if (auto link = link_at(body, pos.para, pos.offset)) {
        frame.set_cursor(gui::CursorIcon::PointingHand);
        view.hover_link = link;
      }
    if (hovered && input.pointer_pressed(gui::PointerButton::Primary)) {
      view.focused = true;
      auto link = layout.story == Story::Body ? link_at(body, pos.para, pos.offset) : std::nullopt;
      if (input.modifiers.ctrl && link) {
        // Only web and mail addresses reach the browser (checked there).
        (void)platform::open_web_address(*link);
      } else if (input.modifiers.shift) {
        // The anchor stays, so the selection stretches from where it began to the place clicked.
        editor.selection.head = pos;
      } else {
        editor.selection = {pos, pos};
        // A click just behind a picture selects it alone: with the picture from 9 to 10 and a
        // click at 10, the anchor moves to 9.
        if (pos.offset > 0 && picture_ends_at(body[pos.para].runs, pos.offset)) editor.selection.anchor.offset -= 1;
      }
      // The waiting format, the column for up and down, and the open undo step all belong to the
      // old caret position.
      editor.pending_format.reset();
      editor.goal_x.reset();
      editor.history.reset_merge();
      view.selecting = true;
      view.last_activity = frame.time();
      const float on_page = p.y - page_origin(layout, area, idx).y;
      // 1 is the header, 2 the footer and 0 the body. The number is compared with the story being
      // edited and also picks the command from stories, so the two orders must agree.
      std::uint8_t zone = on_page < layout.body_top ? 1 : on_page > layout.body_bottom ? 2 : 0;
      if (clicks >= 3) {
        editor.selection = {{pos.para, 0}, {pos.para, body[pos.para].char_len()}};
      } else if (clicks == 2) {
        // A double click in another zone opens that story in place of selecting a word.
        // position_at finds a page even for a point beside it, hence the test for paper.
        if (zone != std::uint8_t(layout.story) && over_paper(p, idx)) {
          // Set now because the command queued below runs only later, in the caller.
          editor.story_page = idx;
          static constexpr const char* stories[] = {"story.body", "story.header", "story.footer"};
          view.commands.emplace_back(stories[zone]);
        } else {
          auto [a, b] = vantrel_doc::word_range_at(body, pos.para, pos.offset);
          editor.selection = {a, b};
        }
      }
    } else if (view.selecting && (input.pointer_down(gui::PointerButton::Primary) ||
                                  input.pointer_released_after_move(gui::PointerButton::Primary))) {
      // Also to where the button was let go: the last move may come in one
      // batch with the release.
      editor.selection.head = pos;
    }
    if (hovered && secondary) {
      view.focused = true;
      auto [a, b] = editor.ordered_selection();
      // A click inside the selection or at its edges keeps it, so that the menu acts on what was
      // selected.
      if (editor.selection.empty() || pos < a || b < pos) editor.selection = {pos, pos};
      view.spell_target.reset();
      if (hooks.spell && pos.para < body.size()) {
        const auto [text, first] = spelling_context(body[pos.para], pos.offset, pos.offset);
        // The words touching the place clicked.
        const std::size_t at = pos.offset - first;
        // Reaches one character to each side, so a word that ends or starts at the click counts:
        // with at 7 the range is 6 to 8. At 0 there is nothing before it, and subtracting would
        // wrap round.
        const std::size_t near = at > 0 ? at - 1 : 0;
        for (auto [st, en] : vantrel_editor::spelling_underlines(*hooks.spell, text, near, at + 1))
          if (st <= at && at <= en) {
            // st and en count characters, so the word is cut from decoded text; in UTF-8 bytes
            // they could fall inside a letter.
            std::u32string chars = platform::decode_utf8_lossy(text);
            std::string word = platform::encode_utf8(std::u32string_view(chars).substr(st, en - st));
            auto suggestions = vantrel_editor::spelling_suggestions(*hooks.spell, word);
            view.spell_target =
                SpellTarget{std::move(word), {pos.para, first + st}, {pos.para, first + en}, std::move(suggestions)};
            break;
          }
      }
      // The menu keeps to the part of the window the screen shows: a window
      // may reach past the screen's bottom, and the menu must not.
      view.menu_at = p;
      // An empty size marks the menu as not yet measured, so the placing below is left out until
      // it has been drawn once.
      view.menu_size = {};
      view.menu_room = gui::Rect{{0, 0}, {ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y}};
      const auto info = frame.context().viewport_info(frame.viewport_id());
      if (auto work = frame.context().screen_work_area(frame.viewport_id()); work && info && info->inner_rect) {
        // The work area is in screen coordinates and the menu in those of the window, so the
        // window's origin is taken off. With the window's top at 300 and the work area ending at
        // 1000, the room ends at 700.
        const gui::Vec2 o = info->inner_rect->min;
        const gui::Rect shown{{std::max(view.menu_room->min.x, work->min.x - o.x), std::max(view.menu_room->min.y, work->min.y - o.y)},
                              {std::min(view.menu_room->max.x, work->max.x - o.x), std::min(view.menu_room->max.y, work->max.y - o.y)}};
        // If the window and the work area do not overlap, the whole window remains as the room.
        if (shown.max.x > shown.min.x && shown.max.y > shown.min.y) view.menu_room = shown;
      }
      ImGui::OpenPopup("vantrel-page-menu");
    }
  }
  const bool held = input.pointer_down(gui::PointerButton::Primary);
  if (view.selecting && (held || input.pointer_released_after_move(gui::PointerButton::Primary)) && input.pointer) {
    // Dragging beyond the visible part scrolls.
    gui::Vec2 p = *input.pointer;
    ImVec2 wp = ImGui::GetWindowPos(), ws = ImGui::GetWindowSize();
    // Each frame scrolls by the distance past the edge plus 2, so pulling further scrolls faster:
    // 30 pixels above the top moves 32.
    if (held && p.y - 2 < wp.y) ImGui::SetScrollY(ImGui::GetScrollY() - (wp.y - p.y + 2));
    if (held && p.y + 2 > wp.y + ws.y) ImGui::SetScrollY(ImGui::GetScrollY() + (p.y + 2 - wp.y - ws.y));
    // The code above follows the pointer only inside the area; this carries the selection on
    // outside it.
    if (!area.contains(p)) editor.selection.head = position_at(p).second;
  }
  // Comes after both blocks that move the head, so the frame of the release still takes the last
  // move.
  if (input.pointer_released(gui::PointerButton::Primary)) view.selecting = false;
  // Its first frame measures the menu, unseen; then it stands where it fits.
  if (view.menu_room && view.menu_size.x > 0) {
    const gui::Vec2 at = menu_position(view.menu_at, view.menu_size, *view.menu_room);
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
  }
  if (ImGui::BeginPopup("vantrel-page-menu")) {
    if (hooks.context_menu) hooks.context_menu(view.commands, view.spell_target, editor, layout);
    // Measured after the hook has filled the menu, for the placing in the next frame; a menu that
    // changes its size is placed anew.
    view.menu_size = {ImGui::GetWindowSize().x, ImGui::GetWindowSize().y};
    ImGui::EndPopup();
  }
  ImGui::EndChild();
  return caret_page;
}

}  // namespace vantrel_layout
