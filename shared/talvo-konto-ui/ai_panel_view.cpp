// The visible half of the assistant: the panel body, the title row's toggle
// and the sparkle icon. Index: pieces · show · title_button · draw_sparkle.

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "shared/gui/painter.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/layout.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto_ui {

namespace {

using detail::add_space;

// Draws the panel from the state that AiPanel keeps and turns clicks and keys into changes of that
// state. show runs top to bottom each frame: header, conversation, input row. It does not send a
// question itself but returns it, and the caller passes it to ask. Stopping and starting a new
// conversation, in contrast, act on the panel directly. Shapes and texts are painted by hand over
// invisible ImGui buttons, which supply only layout and hit testing, so each control also records
// its own entry for accessibility.
constexpr float kIconButton = 22;
constexpr float kSendButton = 28;

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }
gui::Vec2 gv(ImVec2 v) { return {v.x, v.y}; }

TextStyle regular(gui::Context& ctx, float size, PremulColor color, float wrap = 0) {
  return {account_font(ctx, size), straight(color), wrap};
}

// Trims as AiPanel::ask does, so the send button is enabled just for texts that ask would accept.
bool blank(std::string_view text) { return talvo_konto::trim_unicode(text).empty(); }

// A 22 x 22 square with a centred glyph; the hover text is also its name.
bool icon_button(gui::Frame& ui, const AccountColors& c, gui::Vec2 at, std::string_view glyph, std::string_view name) {
  gui::Context& ctx = ui.context();
  ImGui::SetCursorScreenPos(iv(at));
  // All icon buttons share one ImGui label. The name on the ID stack tells them apart, so two in
  // the same window need different names.
  ImGui::PushID(name.data(), name.data() + name.size());
  const bool clicked = ImGui::InvisibleButton("##talvo_ki_symbol", ImVec2(kIconButton, kIconButton));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  // The rectangle is that of the last item, so no other item may be submitted between the button
  // and this line.
  const gui::Rect r{gv(ImGui::GetItemRectMin()), gv(ImGui::GetItemRectMax())};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (hovered) {
    dl->AddRectFilled(iv(r.min), iv(r.max), straight(c.hover_fill()).to_imgui(), 4);
    ui.set_cursor(gui::CursorIcon::PointingHand);
    detail::tooltip(ui, c, name);
  }
  auto g = lay_out_text(ctx, glyph, regular(ctx, 16, c.muted()));
  paint_text(ui, *g, r.center() - g->size * 0.5f);
  ui.access().record({gui::Role::Button, std::string(name), true, r, gui::Id::from_text(name)});
  return clicked;
}

// The number of dots after the working line: three changes a second.
int working_dots(double clock) {
  // The negated comparison also catches NaN. Otherwise the count runs 0, 1, 2, 3 and starts again:
  // clock 1.1 gives floor(3.3) = 3 dots, clock 1.5 gives floor(4.5) = 4 and so 0.
  if (!(clock > 0)) return 0;
  return int(std::fmod(std::floor(3 * clock), 4.0));
}

}  // namespace

// ------------------------------------------------------------ show

std::optional<std::string> AiPanel::show(gui::Frame& ui, const AccountColors& c, std::span<const std::string> suggestions) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const Language l = lang();
  // InvisibleButton does not accept a width of zero, so a collapsed area still counts as one unit
  // wide.
  const float w = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  // Taken once for the whole frame. The "+" button can end a round midway, and the working line,
  // the field and the round button must still agree with each other.
  const bool was_busy = busy();
  std::optional<std::string> clicked_suggestion;
  ImDrawList* dl = ImGui::GetWindowDrawList();

  // Header: sparkle and title at the left, "×" and "+" at the right.
  {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float h = kIconButton;
    // The 18-unit icon is centred in the 22-unit row, which puts it 2 units down.
    draw_sparkle(dl, gui::Rect::from_min_size({p.x, p.y + (h - 18) * 0.5f}, {18, 18}), straight(c.accent()));
    auto title = lay_out_text(ctx, "Talvo AI", {account_semibold_font(ctx, 15), straight(c.text())});
    paint_text(ui, *title, {p.x + 18 + 8, p.y + (h - title->size.y) * 0.5f});
    ui.access().record({gui::Role::Label, "Talvo AI", true, gui::Rect::from_min_size(gv(p), {w, h}), {}});
    const float close_x = p.x + w - kIconButton;
    if (icon_button(ui, c, {close_x, p.y}, "\u00D7", ai_tr(l, "Close"))) open = false;
    // Offered only when there is something to forget. It sits 8 units to the left of the close
    // button.
    if (!log.empty() && icon_button(ui, c, {close_x - 8 - kIconButton, p.y}, "+", ai_tr(l, "New conversation"))) {
      new_conversation();
      // Only a wish: the field takes the focus further down if the frame began idle, otherwise in
      // a later frame.
      focus_input = true;
    }
    // The buttons have moved the cursor. Going back and placing one item over the whole row makes
    // the layout continue below the header, whatever was drawn in it.
    ImGui::SetCursorScreenPos(p);
    ImGui::Dummy(ImVec2(w, h));
  }
  add_space(4);
  {
    ImGui::Dummy(ImVec2(w, 1));
    // The half unit puts the one-unit line on the middle of its row, so it is not smeared over
    // two.
    const ImVec2 a = ImGui::GetItemRectMin();
    dl->AddLine(ImVec2(a.x, a.y + 0.5f), ImVec2(a.x + w, a.y + 0.5f), straight(c.border()).to_imgui(), 1);
  }
  add_space(6);

  // The conversation, sticking to its end.
  const float max_height = std::max(ImGui::GetContentRegionAvail().y - 62, 80.f);
  detail::scroll_area(ui, c, "talvo_ki_verlauf", w, max_height, true, [&] {
    // Popped at the end of this lambda, so an early return in between would leave ImGui's style
    // stack unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
    ImDrawList* cl = ImGui::GetWindowDrawList();
    // Measured again inside the scroll area, whose usable width can be smaller than the panel's.
    const float cw = std::max(ImGui::GetContentRegionAvail().x, 1.f);
    if (log.empty()) {
      add_space(6);
      text_item(ui, ai_tr(l, "What should I do in this document?"),
                {account_semibold_font(ctx, 14), straight(c.text()), cw});
      add_space(2);
      for (std::size_t i = 0; i < suggestions.size(); ++i) {
        // Laid out before the button, because the wrapped text decides its height. The 20 and 14
        // units are the padding of 10 at each side and 7 above and below.
        auto g = lay_out_text(ctx, suggestions[i], regular(ctx, 12.5f, c.text(), cw - 20));
        // The index keeps two suggestions with the same text apart.
        ImGui::PushID(int(i));
        const bool pressed = ImGui::InvisibleButton("##talvo_ki_vorschlag", ImVec2(cw, g->size.y + 14));
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        const gui::Rect r{gv(ImGui::GetItemRectMin()), gv(ImGui::GetItemRectMax())};
        ImGui::PushClipRect(iv(r.min), iv(r.max), true);
        detail::inner_outline(r, hovered ? c.accent() : c.border(), 8);
        ImGui::PopClipRect();
        paint_text(ui, *g, {r.min.x + 10, r.min.y + 7});
        if (hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
        ui.access().record({gui::Role::Button, suggestions[i], true, r, gui::Id::from_text(suggestions[i])});
        if (pressed) clicked_suggestion = suggestions[i];
      }
    }
    for (std::size_t i = 0; i < log.size(); ++i) {
      const AiLogEntry& e = log[i];
      // An answer or a notice may be megabytes long: only its pieces in view are laid out.
      const gui::Id place = gui::Id::from_text("talvo_ki_eintrag").with(std::uint64_t(i));
      switch (e.kind) {
        case AiLogEntry::Kind::Question: {
          // A bubble is as wide as its text but at most 85% of the row. With cw 400 the text wraps
          // at 320, and a text 100 wide gives a bubble of 120 that starts 280 from the left.
          const float max_w = 0.85f * cw;
          auto g = lay_out_text(ctx, e.text, regular(ctx, 13, c.text(), max_w - 20));
          const gui::Vec2 size{std::min(g->size.x, max_w - 20) + 20, g->size.y + 14};
          // The item takes the full row width although the bubble is narrower, which leaves room
          // to align it to the right.
          ImGui::Dummy(ImVec2(cw, size.y));
          const ImVec2 a = ImGui::GetItemRectMin();
          const gui::Rect bubble = gui::Rect::from_min_size({a.x + cw - size.x, a.y}, size);
          cl->AddRectFilled(iv(bubble.min), iv(bubble.max), straight(scale_channels(c.accent(), 0.14f)).to_imgui(), 10);
          paint_text(ui, *g, {bubble.min.x + 10, bubble.min.y + 7});
          ui.access().record({gui::Role::Label, e.text, true, bubble, {}});
          break;
        }
        case AiLogEntry::Kind::Answer: detail::long_text_item(ui, place, e.text, regular(ctx, 13, c.text(), cw)); break;
        case AiLogEntry::Kind::Step:
          text_item(ui, std::string(e.ok ? "\u2713" : "!") + "  " + e.text,
                    regular(ctx, 12, e.ok ? c.muted() : c.notice(), cw));
          break;
        case AiLogEntry::Kind::Notice:
          detail::long_text_item(ui, place, e.text, regular(ctx, 12.5f, c.notice(), cw));
          break;
      }
    }
    // The dots move because receive_round asks for another frame every 0.12 seconds while a round
    // is out.
    if (was_busy) {
      const std::string dots(std::size_t(working_dots(ui.time())), '.');
      text_item(ui, std::string(ai_tr(l, "Talvo AI is working")) + dots, regular(ctx, 12.5f, c.muted(), cw));
    }
    ImGui::PopStyleVar();
  });
  add_space(8);

  // Enter sends: taken from the input before the field sees it.
  const std::string field_id = fmt::format("{:x}/talvo_ki_eingabe", ImGui::GetID("talvo_ki_eingabe"));
  const bool idle = !was_busy;
  bool enter = false;
  // Enter is consumed only while the field has the focus and no round runs. With a modifier held
  // it passes through to the multiline field. On a blank text it is consumed as well, but nothing
  // is sent.
  if (idle && gui::text_input_has_focus(ctx, field_id)) {
    enter = ui.input().consume_if([](const gui::Event& e) {
              auto* k = std::get_if<gui::KeyEvent>(&e);
              return k && k->key == gui::Key::Enter && k->pressed && !k->modifiers.any();
            }) > 0;
  }

  // The input frame: the question field and the round button in one row.
  bool button_clicked = false;
  const bool can_send = !blank(input);
  bool field_focused = false;
  {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // The frame has 12 units of padding at the left and 6 at the right. With w 300 the field is
    // 246 wide, the button starts at 266 and ends at 294.
    const float inner_w = w - 12 - 6;
    const float field_w = std::max(inner_w - kSendButton - 8, 40.f);
    const TextStyle style = regular(ctx, 13, c.text(), field_w);
    const float line_h = lay_out_text(ctx, "Ag", style)->size.y;
    // The field grows with its wrapped text from one to six rows and then keeps its height. An
    // empty input is measured with a sample text so that it has one row.
    const int rows = std::clamp(int(lay_out_text(ctx, input.empty() ? "Ag" : input, style)->rows.size()), 1, 6);
    const float field_h = line_h * float(rows);
    const float row_h = std::max(field_h, kSendButton);

    // The frame's height is known only after the field has been drawn, yet its fill must lie
    // beneath. So the content goes to channel 1, the fill and outline later to channel 0, and the
    // merge puts them in order.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    // The field is disabled while a round runs, so the wish for focus is kept until the panel is
    // idle again.
    if (focus_input && idle) {
      gui::focus_text_input(ctx, field_id);
      focus_input = false;
    }
    gui::TextInputOptions o;
    o.edit.multiline = true;
    o.rows = rows;
    o.format.family = style.font.family;
    o.format.size = style.font.size;
    o.format.color = straight(c.text());
    o.hint = ai_tr(l, "Ask Talvo AI…");
    o.hint_color = straight(c.muted());
    o.width = field_w;
    o.margin = gui::Margin::same(0);
    o.frame = false;
    o.enabled = idle;
    o.selection_color = straight(scale_channels(c.accent(), 0.35f));
    // A field lower than the send button is centred on it. A taller one fills the row, and the
    // button is centred instead.
    ImGui::SetCursorScreenPos(ImVec2(p.x + 12, p.y + 6 + (row_h - field_h) * 0.5f));
    const gui::TextInputResponse field = gui::text_input(ui, field_id, input, o);
    field_focused = field.has_focus;

    // Send while idle (only with something to send), Stop while busy.
    const bool clickable = was_busy || can_send;
    const gui::Vec2 bp{p.x + 12 + field_w + 8, p.y + 6 + (row_h - kSendButton) * 0.5f};
    ImGui::SetCursorScreenPos(iv(bp));
    const bool pressed = ImGui::InvisibleButton("##talvo_ki_senden", ImVec2(kSendButton, kSendButton));
    const bool hovered = ImGui::IsItemHovered();
    // The invisible button reports a press even when it is drawn as inactive, so the state has to
    // be checked here.
    button_clicked = pressed && clickable;
    const gui::Vec2 centre{bp.x + kSendButton * 0.5f, bp.y + kSendButton * 0.5f};
    PremulColor circle = clickable ? c.accent() : c.border();
    if (hovered && clickable) circle = scale_channels(circle, 0.85f);
    dl->AddCircleFilled(iv(centre), 14, straight(circle).to_imgui(), 32);
    const ImU32 mark = straight(c.on_accent()).to_imgui();
    if (was_busy) {
      dl->AddRectFilled(ImVec2(centre.x - 4.5f, centre.y - 4.5f), ImVec2(centre.x + 4.5f, centre.y + 4.5f), mark, 2);
    } else {
      const ImVec2 tip(centre.x, centre.y - 6);
      dl->AddLine(ImVec2(centre.x, centre.y + 6), tip, mark, 2);
      dl->AddLine(ImVec2(centre.x - 5, centre.y - 1), tip, mark, 2);
      dl->AddLine(ImVec2(centre.x + 5, centre.y - 1), tip, mark, 2);
    }
    const std::string_view name = ai_tr(l, was_busy ? "Stop" : "Send");
    if (hovered) {
      if (clickable) ui.set_cursor(gui::CursorIcon::PointingHand);
      detail::tooltip(ui, c, name);
    }
    ui.access().record({gui::Role::Button, std::string(name), clickable,
                        gui::Rect::from_min_size(bp, {kSendButton, kSendButton}), gui::Id::from_text(name)});

    // Uses the rectangle the field really took, not the height estimated above.
    const float bottom = std::max(field.rect.max.y, bp.y + kSendButton) + 6;
    const gui::Rect frame{gv(p), {p.x + w, bottom}};
    dl->ChannelsSetCurrent(0);
    dl->AddRectFilled(iv(frame.min), iv(frame.max), straight(c.field_fill()).to_imgui(), 10);
    detail::inner_outline(frame, field_focused ? c.accent() : c.border(), 10);
    dl->ChannelsMerge();
    // Same step as in the header: one item over the whole frame replaces the cursor positions left
    // by the field and the button.
    ImGui::SetCursorScreenPos(p);
    ImGui::Dummy(ImVec2(frame.width(), frame.height()));
  }

  std::optional<std::string> question;
  // Decided by the state at the start of the frame, so a click on what was drawn as Stop is never
  // taken as Send.
  if (was_busy && button_clicked) {
    stop();
    log.push_back(AiLogEntry::notice(std::string(ai_tr(l, "Stopped."))));
  } else if ((enter || button_clicked) && can_send) {
    // Taking the text empties the field, and the caret goes to 0 because its old position belonged
    // to the old text. The focus wish lasts through the round, so the user can type on once the
    // answer is there.
    question = std::exchange(input, {});
    gui::place_text_input_caret(ctx, field_id, 0);
    focus_input = true;
  }
  // A typed question wins over a suggestion clicked in the same frame, which is then dropped.
  if (!question && clicked_suggestion) question = std::move(clicked_suggestion);
  return question;
}

// ------------------------------------------------------------ title_button

void AiPanel::title_button(gui::Frame& ui, const AccountColors& c, float h) {
  if (availability != kAvailable) return;
  ui.ui();
  gui::Context& ctx = ui.context();
  const Language l = lang();
  auto title = lay_out_text(ctx, "Talvo AI", {account_semibold_font(ctx, 12.5f), straight(c.text())});
  // Room for a square of side h for the icon, the title and 8 units. At h 22 the title starts
  // about 21 units in, which leaves some 9 units free at the right.
  const float w = title->size.x + h + 8;
  const bool clicked = ImGui::InvisibleButton("##talvo_ki_umschalten", ImVec2(w, h));
  const bool hovered = ImGui::IsItemHovered();
  const gui::Rect r{gv(ImGui::GetItemRectMin()), gv(ImGui::GetItemRectMax())};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (hovered || open) dl->AddRectFilled(iv(r.min), iv(r.max), straight(c.hover_fill()).to_imgui(), 4);
  const float side = 0.55f * h;
  const gui::Vec2 centre{r.min.x + h * 0.5f, r.min.y + h * 0.5f};
  draw_sparkle(dl, {{centre.x - side * 0.5f, centre.y - side * 0.5f}, {centre.x + side * 0.5f, centre.y + side * 0.5f}},
               straight(c.accent()));
  paint_text(ui, *title, {centre.x + side * 0.5f + 4, r.center().y - title->size.y * 0.5f});
  if (hovered) {
    ui.set_cursor(gui::CursorIcon::PointingHand);
    detail::tooltip(ui, c, ai_tr(l, "Ask Talvo AI to work on this document"));
  }
  // Records the state as drawn. A click toggles it below and shows from the next frame on.
  ui.access().record({gui::Role::Button, "Talvo AI", true, r, gui::Id::from_text("talvo_ki_umschalten"), open});
  if (clicked) {
    open = !open;
    // Opening asks for the focus in the question field, and closing withdraws a wish still
    // pending.
    focus_input = open;
  }
}

// ------------------------------------------------------------ draw_sparkle

void draw_sparkle(ImDrawList* dl, gui::Rect rect, gui::Color32 color) {
  // Everything scales with r, half the shorter side, so the icon keeps its shape in a rectangle
  // that is not square.
  const gui::Vec2 c = rect.center();
  const float r = std::min(rect.width(), rect.height()) * 0.5f;
  // Eight points alternate between the four tips on the axes and four notches on the diagonals.
  // The smaller `inner` is against `outer`, the thinner the rays.
  auto star = [](gui::Vec2 m, float outer, float inner) {
    gui::Polyline p;
    p.closed = true;
    p.points = {{m.x, m.y - outer}, {m.x + inner, m.y - inner}, {m.x + outer, m.y}, {m.x + inner, m.y + inner},
                {m.x, m.y + outer}, {m.x - inner, m.y + inner}, {m.x - outer, m.y}, {m.x - inner, m.y - inner}};
    return p;
  };
  // In an 18 x 18 rectangle r is 9: the large star lies 1.62 left of and 1.08 below the centre
  // with rays of 7.38, so its left tip just touches the edge. Both stars run in the same
  // direction, so under the non-zero rule an overlap would stay filled.
  const std::vector<gui::Polyline> stars = {star({c.x - 0.18f * r, c.y + 0.12f * r}, 0.82f * r, 0.2f * r),
                                            star({c.x + 0.55f * r, c.y - 0.55f * r}, 0.38f * r, 0.1f * r)};
  gui::draw_mesh(dl, gui::fill_mesh(stars, gui::SolidPaint{color}, gui::FillRule::NonZero));
}

}  // namespace talvo_konto_ui
