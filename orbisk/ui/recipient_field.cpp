#include "orbisk/ui/recipient_field.hpp"

#include <algorithm>
#include <array>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/app/recipients.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/notice_bar.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/bidi.hpp"

namespace orbisk_ui {

namespace {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;

ImU32 col(Color c) { return straight(c).to_imgui(); }

constexpr Color kChipFill = rgb(0xdce7f3);
constexpr Color kPersonMark = rgb(0x9eb6d3);
constexpr float kChipHeight = 24;
constexpr float kChipRow = kChipHeight + 5;  // from one row of chips to the next
constexpr int kMaxChipRows = 3;              // shown at once; more scroll

// A row's heights with one, two and three rows of chips in sight, as its
// chips lay out at its width: what the rows of the next frame share the
// card's room by.
struct RowHeights {
  std::array<float, kMaxChipRows> by_rows{};
  bool known = false;
};

RowHeights& row_heights(gui::Context& ctx, std::uint8_t row) {
  return ctx.store().get_or_default<RowHeights>(gui::Id::from_text("recipient-heights").with(std::uint64_t(row)));
}

// What a row keeps between frames besides the client state: its pop-up's
// place, and whether a press began in it (the field loses the focus on that
// press, and the pop-up must stay until the click is done).
struct PopupMemo {
  std::optional<gui::Rect> rect;
  bool press = false;
  std::size_t chips = 0;  // the recipients the row showed last
};

gui::Vec2 cursor() {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  return {p.x, p.y};
}

// One chip; true when clicked.
bool chip_button(gui::Frame& ui, const oe::Person& person, std::size_t index) {
  gui::Context& ctx = ui.context();
  const std::string label = platform::shown_name(person.label());
  auto g = lay_out(ctx, label, semibold_font(12.5f), palette::kInk);
  ImGui::PushID(int(index));
  Response r = detail::add_item(ui, "chip", {g->size.x + 30, kChipHeight});
  ImGui::PopID();
  if (detail::visible(r.rect)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y), col(scoped(kChipFill)), 12);
    const float cy = r.rect.center().y;
    paint_galley(dl, ctx, *g, {r.rect.min.x + 8, cy - g->size.y / 2});
    const float mx = r.rect.max.x - 11;
    paint_icon(Icon::Close, dl, {{mx - 4.5f, cy - 4.5f}, {mx + 4.5f, cy + 4.5f}},
               scoped(r.hovered ? palette::kDanger : palette::kMuted));
  }
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  // The name is German in every language, as the service's tools expect it.
  ui.access().record({gui::Role::Button, label + " entfernen", true, r.rect, r.id});
  return r.clicked;
}

// A small person: a head over the arc of the shoulders.
void person_mark(ImDrawList* dl, gui::Vec2 c, Color colour) {
  const ImU32 cc = col(scoped(colour));
  dl->AddCircle(ImVec2(c.x, c.y - 2.2f), 2.6f, cc, 16, 1.2f);
  dl->PathArcTo(ImVec2(c.x, c.y + 6.2f), 5.2f, float(M_PI) * 1.1f, float(M_PI) * 1.9f, 12);
  dl->PathStroke(cc, 0, 1.2f);
}

}  // namespace

std::string recipient_field_id(std::uint8_t row) { return "recipient-" + std::to_string(int(row)); }

gui::Id compose_field_owner(const oa::ComposeState& compose) {
  return gui::Id::from_text("compose-window").with(compose.window);
}

void compose_row_label(gui::Frame& ui, std::string_view text) {
  const gui::Vec2 p = cursor();
  ImGui::Dummy(ImVec2(58, 30));
  paint_text(ImGui::GetWindowDrawList(), ui.context(), {p.x, p.y + 15}, gui::Align::Left, gui::VAlign::Center, text,
             bold_font(12.5f), palette::kMuted);
  ui.access().record({gui::Role::Label, std::string(text), true, gui::Rect::from_min_size(p, {58, 30}), {}});
}

std::optional<oe::Person> suggestion_popup(gui::Frame& ui, const std::vector<oa::ContactSuggestion>& suggestions) {
  gui::Context& ctx = ui.context();
  std::optional<oe::Person> picked;
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    const oa::ContactSuggestion& s = suggestions[i];
    ImGui::PushID(int(i));
    Response r = detail::add_item(ui, "suggestion", {328, 40});
    ImGui::PopID();
    if (detail::visible(r.rect)) {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      if (r.hovered)
        dl->AddRectFilled(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y),
                          col(scoped(palette::kSoftFill)), 6);
      const float cy = r.rect.center().y;
      paint_avatar(dl, ctx, r.rect.min.x + 20, cy, 26, s.person.name, s.person.address);
      // Names from the service are shown as typed, their bidi controls as "_".
      const std::string first =
          platform::shown_name(oe::text::has_non_blank(s.person.name) ? s.person.name : s.person.address);
      paint_galley(dl, ctx, *elided_galley(ctx, first, semibold_font(13.5f), palette::kInk, 200),
                   {r.rect.min.x + 40, r.rect.min.y + 4});
      paint_galley(dl, ctx, *elided_galley(ctx, platform::shown_name(s.person.address), regular_font(12), palette::kMuted, 270),
                   {r.rect.min.x + 40, r.rect.min.y + 21});
      if (s.kind != oe::ContactKind::Saved) person_mark(dl, {r.rect.max.x - 14, cy}, kPersonMark);
    }
    if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    ui.access().record({gui::Role::MenuItem, platform::shown_name(s.person.display_text()), true, r.rect, r.id});
    if (r.clicked && !picked) picked = s.person;
  }
  return picked;
}

bool recipient_row(oa::ClientState& c, gui::Frame& ui, std::uint8_t row, std::string_view label, int chip_rows) {
  if (!c.compose) return false;
  chip_rows = std::clamp(chip_rows, 1, kMaxChipRows);
  ui.ui();
  gui::Context& ctx = ui.context();
  gui::Input& input = ui.input();
  oa::ComposeState& cs = *c.compose;
  const std::string id = recipient_field_id(row);
  PopupMemo& memo = ctx.store().get_or_default<PopupMemo>(gui::Id::from_text("recipient-popup").with(std::uint64_t(row)));

  ImGui::PushID(id.c_str());
  compose_row_label(ui, label);
  ImGui::SameLine(0, 0);

  // The keys of this frame, before the field takes them. Tab with typed
  // text commits it like Enter and the field keeps the focus, with the keys
  // typed after it; Tab in the empty field goes on to the subject.
  oa::RecipientFieldInput in;
  if (gui::text_input_has_focus(ctx, id)) {
    for (gui::Event& e : input.events) {
      if (const auto* k = std::get_if<gui::KeyEvent>(&e); k && k->pressed) {
        if (k->key == gui::Key::Enter) in.enter_or_tab = true;
        if (k->key == gui::Key::Tab) in.enter_or_tab = true;
        if (k->key == gui::Key::Backspace) in.backspace = true;
      }
      // Pasted lines (a column of addresses) are separate recipients.
      if (auto* p = std::get_if<gui::PasteEvent>(&e); p && oa::lines_to_recipient_list(p->text)) in.pasted_list = true;
    }
  }
  if (auto origin = input.press_origin(); origin && memo.rect && memo.rect->contains(*origin)) memo.press = true;
  if (cs.focus_pending && row == 0 && cs.draft.to.empty()) {
    gui::focus_text_input(ctx, id);
    cs.focus_pending = false;
  }

  std::vector<oe::Person>& list = oa::recipient_list(cs.draft, row);
  std::string& typed = oa::recipient_input(cs, row);
  oa::RecipientOutputs out;
  gui::TextInputResponse field;
  BoxLook look;
  look.fill = palette::kWhite;
  look.border = palette::kControlBorder;
  look.radius = 8;
  look.margin = {6, 6, 3, 3};
  boxed(ui, std::max(ImGui::GetContentRegionAvail().x, 200.f), look, [&](float inner) {
    std::vector<float> widths;
    widths.reserve(list.size());
    for (const oe::Person& p : list)
      widths.push_back(lay_out(ctx, p.label(), semibold_font(12.5f), palette::kInk)->size.x + 30);
    // The chips' rows, from the top left of the chip area.
    const auto rows_of = [&](float width) {
      std::vector<gui::Vec2> at;
      float cx = 0, cy = 0;
      for (const float w : widths) {
        if (cx > 0 && cx + w > width) {
          cx = 0;
          cy += kChipRow;
        }
        at.push_back({cx, cy});
        cx += w + 4;
      }
      return at;
    };
    std::vector<gui::Vec2> at = rows_of(inner);
    // The box's heights: with every chip in sight the field follows the
    // last chip, or takes a row of its own where it has no room beside it;
    // with fewer rows in sight than the chips take, the field lies below.
    const int needed = at.empty() ? 0 : int(at.back().y / kChipRow + 0.5f) + 1;
    float whole = kChipHeight;
    if (!at.empty()) {
      const float end = at.back().x + widths.back() + 4;
      whole = at.back().y + (inner - end - 8 < 120 ? kChipRow : 0.f) + kChipHeight;
    }
    RowHeights& heights = row_heights(ctx, row);
    RowHeights now;
    now.known = true;
    for (int k = 1; k <= kMaxChipRows; ++k)
      now.by_rows[std::size_t(k - 1)] =
          std::max(30.f, (needed > k ? float(k) * kChipRow + kChipHeight : whole) + look.margin.top + look.margin.bottom);
    if (now.by_rows != heights.by_rows || !heights.known) ctx.request_repaint();
    heights = now;
    // A long list (a pasted column of addresses) shows its rows of chips in
    // sight, three at most, that scroll, with the field below them: the
    // card keeps its send row.
    const bool scrolls = needed > chip_rows;
    const gui::Vec2 area = cursor();
    if (scrolls) {
      ImGui::BeginChild("chips", ImVec2(inner, float(chip_rows) * kChipRow - 5), false,
                        ImGuiWindowFlags_NoBackground);
      at = rows_of(ImGui::GetContentRegionAvail().x);
      // The newest chips in sight when the list grew.
      if (list.size() > memo.chips) ImGui::SetScrollY(at.back().y + kChipHeight);
    }
    memo.chips = list.size();
    const gui::Vec2 start = cursor();
    const float right = start.x + inner;
    float x = start.x, y = start.y;
    for (std::size_t i = 0; i < list.size(); ++i) {
      x = start.x + at[i].x;
      y = start.y + at[i].y;
      ImGui::SetCursorScreenPos(ImVec2(x, y));
      if (chip_button(ui, list[i], i)) out.remove = i;
      x += widths[i] + 4;
    }
    if (scrolls) {
      ImGui::SetCursorScreenPos(ImVec2(start.x, y + kChipHeight));
      ImGui::Dummy(ImVec2(1, 0));
      ImGui::EndChild();
      x = area.x + inner;  // the field takes a row of its own
      y = area.y + float(chip_rows - 1) * kChipRow;
    }
    float room = right - x - 8;
    if (room < 120 && x > start.x) {
      x = start.x;
      y += kChipRow;
      room = inner - 8;
    }
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    gui::TextInputOptions o;
    o.format = text_format(regular_font(14), palette::kInk);
    o.width = std::max(room, 120.f);
    o.frame = false;
    o.fill.reset();
    const float line = lay_out(ctx, "Ag", regular_font(14), palette::kInk)->size.y;
    const float m = std::max((kChipHeight - line) / 2, 0.f);
    o.margin = {2, 2, m, m};
    o.selection_color = straight(palette::kSelection);
    o.label = std::string(label);
    o.owner = compose_field_owner(cs);
    field = gui::text_input(ui, id, typed, o);
    ImGui::SetCursorScreenPos(ImVec2(start.x, y + kChipHeight));
    ImGui::Dummy(ImVec2(inner, 0));
  });
  ImGui::PopID();

  in.text_changed = field.changed;
  in.has_focus = field.has_focus;
  // A press in the suggestion list takes the focus from the field; that is
  // no leaving of the field.
  in.lost_focus = field.lost_focus && !memo.press;
  oa::RecipientOutputs reaction = oa::react_to_recipient_field(cs, row, in);
  reaction.remove = reaction.remove ? reaction.remove : out.remove;

  // The suggestions, right below the field.
  const bool shown = memo.press || oa::suggestions_shown(cs, row, field.has_focus);
  memo.rect.reset();
  if (shown && !cs.suggestions.empty()) {
    ImGui::SetNextWindowPos(ImVec2(field.rect.min.x, field.rect.max.y + 4));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    ImGui::Begin(("##suggestions-" + id).c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    popup_card(ui);
    if (auto picked = suggestion_popup(ui, cs.suggestions)) reaction.chosen = std::move(*picked);
    memo.rect = gui::Rect{{w->Pos.x, w->Pos.y}, {w->Pos.x + 340, w->Pos.y + w->Size.y}};
    ImGui::End();
    ImGui::PopStyleVar(3);
  }
  // Kept until the toolkit has handed the release over (a frame after the
  // press at the earliest), so the click can land.
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) && !ImGui::IsMouseReleased(ImGuiMouseButton_Left)) memo.press = false;

  const bool changed = oa::apply_recipient_outputs(cs, row, reaction, [&](std::string query, std::uint64_t tag) {
    oa::Worker::submit_contacts(*c.pool, std::move(query), tag);
  });
  if (reaction.refocus) {
    gui::focus_text_input(ctx, id);
    gui::place_text_input_caret(ctx, id, gui::utf8_length(typed));
    memo.press = false;
  }
  return changed;
}

bool recipient_rows(oa::ClientState& c, gui::Frame& ui, std::span<const RecipientRow> rows, float gap, float room) {
  gui::Context& ctx = ui.context();
  // Three rows of chips in sight each; while the rows need more than the
  // room, the row with the most in sight gives one up (the later one first).
  std::vector<int> shown(rows.size(), kMaxChipRows);
  const auto height = [&](std::size_t i) {
    const RowHeights& h = row_heights(ctx, rows[i].row);
    return h.known ? h.by_rows[std::size_t(shown[i] - 1)] : 0.f;
  };
  const auto total = [&] {
    float sum = gap * float(rows.empty() ? 0 : rows.size() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) sum += height(i);
    return sum;
  };
  while (total() > room) {
    std::optional<std::size_t> give;
    for (std::size_t i = rows.size(); i-- > 0;) {
      if (shown[i] <= 1) continue;
      const float before = height(i);
      --shown[i];
      const bool smaller = height(i) < before;
      ++shown[i];
      if (smaller && (!give || shown[i] > shown[*give])) give = i;
    }
    if (!give) break;
    --shown[*give];
  }
  bool changed = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) ImGui::Dummy(ImVec2(1, gap));
    if (recipient_row(c, ui, rows[i].row, rows[i].label, shown[i])) changed = true;
  }
  return changed;
}

}  // namespace orbisk_ui
