// The share dialog. Index: state and requests · the View/Edit control ·
// main view · confirmations · the dialog's own modal.

#include "shared/talvo-konto-ui/share_dialog.hpp"

#include <algorithm>

#include <imgui.h>

#include "shared/gui/painter.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/bidi.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/layout.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto_ui {

namespace {

using detail::add_space;
using Json = nlohmann::json;

// Width of the dialog's content in points. Rows, boxes, wrapped texts and the right-hand edge of
// the buttons are all measured from it, so a changed value moves the whole layout together.
constexpr float kWidth = 470;
constexpr float kRowHeight = 40;
constexpr float kListMaxHeight = 160;
constexpr std::string_view kSearchId = "talvo_teilen_suche";
// Passed to the search field as its limit, counted in characters.
constexpr std::size_t kSearchMaxChars = 120;

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }
gui::Vec2 gv(ImVec2 v) { return {v.x, v.y}; }

std::string_view tr(Language l, std::string_view key) { return shared_tr(l, key); }

TextStyle regular(gui::Context& ctx, float size, PremulColor color, float wrap = 0) {
  return {account_font(ctx, size), straight(color), wrap};
}
TextStyle semibold(gui::Context& ctx, float size, PremulColor color, float wrap = 0) {
  return {account_semibold_font(ctx, size), straight(color), wrap};
}

void heading(gui::Frame& ui, const AccountColors& c, std::string_view text) {
  text_item(ui, text, semibold(ui.context(), 17, c.text(), kWidth));
  add_space(2);
}

void body(gui::Frame& ui, PremulColor color, std::string_view text, float wrap = kWidth) {
  text_item(ui, text, regular(ui.context(), 12.5f, color, wrap));
}

// A disabled control keeps its layout and is drawn with its colour channels halved.
PremulColor shade(PremulColor c, bool enabled) { return enabled ? c : scale_channels(c, 0.5f); }

// The name and detail of a list row, from `left` points in. Both come from
// the service: shown as typed, their bidi controls as "_".
void row_texts(gui::Frame& ui, const AccountColors& c, gui::Rect row, float left, std::string_view name,
               std::string_view detail, float right_limit) {
  gui::Context& ctx = ui.context();
  auto n = lay_out_text(ctx, platform::shown_name(name), semibold(ctx, 13, c.text()));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The maximum keeps the clip rectangle from turning inside out when the controls on the right
  // leave no room. The last argument intersects it with the clip already set, so rows scrolled
  // partly out of a list stay cut off at the list's edge.
  dl->PushClipRect(iv(row.min), ImVec2(std::max(row.min.x, right_limit), row.max.y), true);
  if (detail.empty()) {
    paint_text(ui, *n, {row.min.x + left, row.center().y - n->size.y * 0.5f});
  } else {
    auto d = lay_out_text(ctx, platform::shown_name(detail), regular(ctx, 11.5f, c.muted()));
    // With a detail line the two texts are centred 12.5 and 28 points below the top of the 40
    // point row. A row without detail centres the name instead.
    paint_text(ui, *n, {row.min.x + left, row.min.y + 12.5f - n->size.y * 0.5f});
    paint_text(ui, *d, {row.min.x + left, row.min.y + 28 - d->size.y * 0.5f});
  }
  dl->PopClipRect();
}

// The frame around a list: stroke, field fill, radius 6, one point of margin.
void framed_list(gui::Frame& ui, const AccountColors& c, std::string_view id, const std::function<void()>& rows) {
  // The start is kept because the rows move the cursor. The scroll area begins one point further
  // in, and the frame is later measured from this position.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(p.x + 1, p.y + 1));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The area is two points narrower than the content, one for the stroke on each side: 468 inside
  // a frame of 470. The fill goes through the callback because the height of the area is not known
  // here beforehand; it is grown by a point on each side to reach under the stroke.
  const gui::Rect inner = detail::scroll_area(ui, c, id, kWidth - 2, kListMaxHeight, false, rows, [&](gui::Rect area) {
    dl->AddRectFilled(ImVec2(area.min.x - 1, area.min.y - 1), ImVec2(area.max.x + 1, area.max.y + 1),
                      straight(c.field_fill()).to_imgui(), 6);
  });
  const gui::Rect frame{gv(p), {inner.max.x + 1, inner.max.y + 1}};
  detail::inner_outline(frame, c.border(), 6);
  // Going back and reserving the whole frame as one item makes whatever follows start below the
  // border, not below the last row.
  ImGui::SetCursorScreenPos(p);
  ImGui::Dummy(ImVec2(frame.width(), frame.height()));
}

// Buttons laid out from the right edge of the content (the first label is
// rightmost), 8 points apart; which of them was clicked.
std::vector<bool> right_aligned_buttons(gui::Frame& ui, const AccountColors& c,
                                        std::initializer_list<std::pair<std::string_view, bool>> primary_labels,
                                        bool enabled) {
  gui::Context& ctx = ui.context();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  std::vector<bool> clicked;
  // x is the right edge still free and moves left with each button. With buttons 90 and 70 wide
  // the first covers 380 to 470 and the second 302 to 372, counted from the start of the row.
  float x = start.x + kWidth;
  for (const auto& [label, primary] : primary_labels) {
    const float w = button_width(ctx, label, primary);
    x -= w;
    ImGui::SetCursorScreenPos(ImVec2(x, start.y));
    Response r = primary ? primary_button(ui, c, label, enabled) : secondary_button(ui, c, label, enabled);
    // One entry per label in the order given, not in the order seen on screen: callers pick their
    // button by that index.
    clicked.push_back(r.clicked);
    x -= 8;
  }
  ImGui::SetCursorScreenPos(start);
  // The buttons were placed by hand, so the row is reserved here with a fixed height of 30 points.
  ImGui::Dummy(ImVec2(kWidth, 30));
  return clicked;
}

// Trimming comes before the test for an empty query, so a search of blanks counts as no search,
// both for the filter and for the text of an empty list.
std::string query_of(std::string_view search) {
  return platform::to_lower(talvo_konto::trim_unicode(search));
}

}  // namespace

// ------------------------------------------------------------ state and requests

ShareDialog ShareDialog::open(ShareRequestFn request, std::string_view file_id, std::string file_name,
                              Language language, gui::Context& ctx) {
  // Fills the state and starts the first load without waiting for it. When the id is unusable or
  // the thread does not start, the dialog still opens, but with an error and nothing loaded, so
  // main_view shows the message and the Done button.
  ShareDialog d;
  // Later paths are built from this reduced id. If nothing of it is left, grants_path gives none
  // and no request is sent.
  d.file_id = keep_id_chars(file_id);
  d.file_name = std::move(file_name);
  d.request = std::move(request);
  d.language = language;
  const auto path = grants_path(d.file_id);
  if (!path) {
    d.error = std::string(tr(language, "This file has no valid Talvo id, so it can't be shared."));
    return d;
  }
  // The waker makes the window draw again when the answer is there. That frame calls poll(), which
  // is where the answer is taken in.
  auto rx = start_share_load(d.request, *path, WindowWaker::of(ctx));
  if (rx) d.pending = std::move(*rx);
  else d.error = rx.error().message;
  return d;
}

// Serves new shares and a changed right of an existing grant alike: both are a PUT of recipients
// with one right. The outcome arrives later through poll(); the view that called stays as it is
// until then.
void ShareDialog::send_change(gui::Context& ctx, std::vector<Recipient> recipients, AccessRight new_right) {
  error.reset();
  notice.reset();
  // Dropping the receiver discards the answer of a request still under way. It does not call the
  // request back, so the service may carry it out all the same.
  pending.reset();
  const auto path = grants_path(file_id);
  if (!path) {
    error = std::string(tr(language, "This file has no valid Talvo id, so it can't be shared."));
    return;
  }
  // The notice travels with the request and comes back with its answer. It stays in English here
  // and is translated when main_view shows it.
  auto rx = start_share_change(request, "PUT", *path, grant_body(recipients, new_right), "Shared", WindowWaker::of(ctx));
  if (rx) pending = std::move(*rx);
  else error = rx.error().message;
}

void ShareDialog::start_remove(gui::Context& ctx, const ShareGrant& grant) {
  error.reset();
  notice.reset();
  pending.reset();
  // The kind is part of the path, "raum" for a chat and "person" otherwise, because an id alone
  // does not say which of the two is meant.
  const auto path = remove_grant_path(file_id, grant.is_chat, grant.id);
  if (!path) {
    error = std::string(tr(language, "This access has no valid Talvo id, so it can't be removed."));
    return;
  }
  auto rx = start_share_change(request, "DELETE", *path, std::nullopt, "Access removed", WindowWaker::of(ctx));
  if (rx) pending = std::move(*rx);
  else error = rx.error().message;
}

// Takes in at most one message per call and does not wait for one. It is the place where worker
// answers reach the dialog's state, on the thread that draws, so the lists need no lock.
void ShareDialog::poll() {
  if (!pending) return;
  auto message = pending->try_recv();
  // No message and a channel still open means the answer is on its way: pending stays and the next
  // frame asks again.
  if (!message) {
    // The worker ended without a word: nothing is pending any more.
    if (message.error() == platform::RecvError::Closed) pending.reset();
    return;
  }
  // The message is already held locally, so the receiver can go before the answer is read. Success
  // and failure alike leave nothing pending.
  pending.reset();
  if (auto* loaded_msg = std::get_if<ShareLoaded>(&*message)) {
    // A load gives both answers or one failure, so the grants and the candidates are set together
    // and loaded stays false when either request failed.
    if (!loaded_msg->answers) {
      error = share_failure_text(loaded_msg->answers.error(), language);
      return;
    }
    const auto& [grants_answer, people_answer] = *loaded_msg->answers;
    // The name from the service replaces the one given to open(). An answer without a name leaves
    // that one in place.
    if (auto name = file_name_of(grants_answer)) file_name = std::move(*name);
    grants = parse_share_grants(grants_answer, language);
    candidates = parse_share_candidates(people_answer, language);
    loaded = true;
    return;
  }
  auto& changed = std::get<ShareChanged>(*message);
  // A refused change touches neither the selection nor the confirmation, so the user sees the
  // error in the view they were in and can try again from there.
  if (!changed.answer) {
    error = share_failure_text(changed.answer.error(), language);
    return;
  }
  // The answer to a change holds the list of grants, which replaces the old one whole. The
  // candidates are not fetched again: candidate_matches hides those that now have access and shows
  // those that lost it.
  grants = parse_share_grants(*changed.answer, language);
  // Reached after a new share, a changed right and a removal alike, so recipients ticked but not
  // yet shared are unticked by each of them.
  selection.clear();
  search.clear();
  // The confirmation has to end together with the old list, because confirmation_index counted
  // positions in it.
  confirmation = Confirmation::None;
  notice = std::move(changed.notice);
}

// Compares the id and the kind, so a person and a chat with the same id are two different
// recipients.
bool ShareDialog::is_selected(const Recipient& r) const {
  return std::find(selection.begin(), selection.end(), r) != selection.end();
}

// New recipients go to the end, so the request names them in the order they were ticked.
void ShareDialog::toggle(const Recipient& r) {
  if (is_selected(r)) std::erase(selection, r);
  else selection.push_back(r);
}

// A recipient with access is left out whatever the search says, also when the grant is marked as
// gone. Otherwise the query may stand anywhere in the name or the detail, ignoring case: " Anna "
// becomes "anna" and finds "Hanna".
bool candidate_matches(const ShareCandidate& cand, const std::vector<ShareGrant>& grants, std::string_view search) {
  for (const ShareGrant& g : grants)
    if (g.is_chat == cand.is_chat && g.id == cand.id) return false;
  const std::string query = query_of(search);
  if (query.empty()) return true;
  return platform::to_lower(cand.name).find(query) != std::string::npos ||
         platform::to_lower(cand.detail).find(query) != std::string::npos;
}

// Gives positions in candidates, valid until the next load replaces that list. The filter does not
// touch the selection: a ticked candidate hidden by the search stays ticked, is counted on the
// button and is shared with.
std::vector<std::size_t> ShareDialog::visible_candidates() const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (candidate_matches(candidates[i], grants, search)) out.push_back(i);
  return out;
}

// None or one selected gives the plain word; the number appears from two on.
std::string share_button_label(Language language, std::size_t selected) {
  if (selected < 2) return std::string(tr(language, "Share"));
  return share_with_count_text(language, selected);
}

// ------------------------------------------------------------ the View/Edit control

namespace {

struct ControlGeometry {
  float font, height, margin;
};
// The heights are repeated elsewhere as plain numbers: access_list centres the small control with
// 12, half of 24, and the chat confirmation centres its text within 30. A new height here needs
// those changed too.
ControlGeometry control_geometry(bool large) { return large ? ControlGeometry{13, 30, 16} : ControlGeometry{12, 24, 10}; }

}  // namespace

// Measures as access_right_control does, with the same semibold font and margins, so callers can
// place the control before it is drawn. Labels 28 and 22 points wide with the small margin of 10
// give 48 + 42 = 90.
float access_right_control_width(gui::Context& ctx, Language language, bool large) {
  const ControlGeometry g = control_geometry(large);
  float w = 0;
  for (std::string_view key : {"View", "Edit"})
    w += lay_out_text(ctx, tr(language, key), {account_semibold_font(ctx, g.font), {}})->size.x + 2 * g.margin;
  return w;
}

std::optional<AccessRight> access_right_control(gui::Frame& ui, const AccountColors& c, Language language,
                                                AccessRight current, bool large, bool enabled) {
  // Gives a right only in the frame in which the other segment was clicked, and none for a click
  // on the one already selected. Nothing is stored here: the caller keeps the value and passes it
  // in again as current.
  ui.ui();
  gui::Context& ctx = ui.context();
  const ControlGeometry g = control_geometry(large);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  std::optional<AccessRight> out;
  gui::Rect rects[2];
  bool hovered[2] = {false, false};
  float x = p.x;
  ImGui::PushID("talvo_teilen_recht");
  for (int i = 0; i < 2; ++i) {
    const AccessRight r = i == 0 ? AccessRight::View : AccessRight::Edit;
    const std::string_view label = tr(language, i == 0 ? "View" : "Edit");
    // Measured in semibold even for the segment drawn in the regular font, so the control does not
    // change its width when the selection moves.
    const float w = lay_out_text(ctx, label, {account_semibold_font(ctx, g.font), {}})->size.x + 2 * g.margin;
    ImGui::SetCursorScreenPos(ImVec2(x, p.y));
    ImGui::PushID(i);
    bool clicked = false;
    if (enabled) {
      clicked = ImGui::InvisibleButton("##segment", ImVec2(w, g.height));
      hovered[i] = ImGui::IsItemHovered();
    } else {
      // A plain placeholder takes the same space but no clicks, and hovered stays false, so a
      // disabled control shows neither hover fill nor hand cursor.
      ImGui::Dummy(ImVec2(w, g.height));
    }
    ImGui::PopID();
    rects[i] = {{x, p.y}, {x + w, p.y + g.height}};
    const bool selected = r == current;
    if (clicked && !selected) out = r;
    if (hovered[i] && !selected) ui.set_cursor(gui::CursorIcon::PointingHand);
    ui.access().record({gui::Role::RadioButton, std::string(label), enabled, rects[i], gui::Id::from_text(label), selected});
    x += w;
  }
  ImGui::PopID();
  const gui::Rect whole{rects[0].min, rects[1].max};
  const int corner[2] = {ImDrawFlags_RoundCornersLeft, ImDrawFlags_RoundCornersRight};
  // Painting waits until both segments are placed, then goes in layers: the fills, the border
  // around the whole, and last the accent outline with the labels. Drawn earlier, the accent
  // outline would be covered in part by the common border.
  for (int i = 0; i < 2; ++i) {
    const bool selected = (i == 0 ? AccessRight::View : AccessRight::Edit) == current;
    const PremulColor fill = selected ? c.accent() : hovered[i] ? c.hover_fill() : c.field_fill();
    dl->AddRectFilled(iv(rects[i].min), iv(rects[i].max), straight(shade(fill, enabled)).to_imgui(), 5, corner[i]);
  }
  detail::inner_outline(whole, shade(c.border(), enabled), 5);
  for (int i = 0; i < 2; ++i) {
    const bool selected = (i == 0 ? AccessRight::View : AccessRight::Edit) == current;
    const std::string_view label = tr(language, i == 0 ? "View" : "Edit");
    if (selected) detail::inner_outline(rects[i], shade(c.accent(), enabled), 5, 1, corner[i]);
    auto galley = lay_out_text(ctx, label,
                               selected ? semibold(ctx, g.font, shade(c.on_accent(), enabled))
                                        : regular(ctx, g.font, shade(c.text(), enabled)));
    paint_text(ui, *galley, rects[i].center() - galley->size * 0.5f);
  }
  // Reserves both segments as one item, so the caller's layout goes on below the control.
  ImGui::SetCursorScreenPos(p);
  ImGui::Dummy(ImVec2(whole.width(), whole.height()));
  return out;
}

// ------------------------------------------------------------ main view

bool ShareDialog::show(gui::Frame& ui, const AccountColors& c) {
  ui.ui();
  // Comes before anything is drawn, so an answer shows in this very frame, and before the check of
  // confirmation_index, since the list of grants may just have been replaced.
  poll();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
  ImGui::Dummy(ImVec2(kWidth, 0));  // the content is this wide whatever it holds
  // Here Escape only leaves the confirmation for the main view. While busy() it does nothing, so a
  // request under way keeps its view.
  if (confirmation != Confirmation::None && !busy() && ui.input().consume_key(gui::Modifiers{}, gui::Key::Escape))
    confirmation = Confirmation::None;
  // The two views for a single grant index the list without a check of their own and rely on this
  // one. With three grants an index of 3 falls back to the main view.
  if ((confirmation == Confirmation::AllowEditing || confirmation == Confirmation::RemoveAccess) &&
      confirmation_index >= grants.size())
    confirmation = Confirmation::None;
  bool done = false;
  // Only the main view can set done, so the buttons of a confirmation lead back to it or start a
  // request but do not close the dialog.
  switch (confirmation) {
    case Confirmation::ShareWithChats: share_with_chats_view(ui, c); break;
    case Confirmation::AllowEditing: allow_editing_view(ui, c); break;
    case Confirmation::RemoveAccess: remove_access_view(ui, c); break;
    case Confirmation::None: main_view(ui, c, done); break;
  }
  ImGui::PopStyleVar();
  return done;
}

void ShareDialog::main_view(gui::Frame& ui, const AccountColors& c, bool& done) {
  gui::Context& ctx = ui.context();
  heading(ui, c, share_file_title(language, platform::shown_name(file_name)));
  body(ui, c.muted(), tr(language, "With people and chats in your organisation. Unless you share it, nobody but you can see this file."));
  add_space(12);

  if (!loaded) {
    if (error) {
      body(ui, c.notice(), *error);
    } else {
      detail::spinner(ui, c, 16);
      ImGui::SameLine();
      auto g = lay_out_text(ctx, tr(language, "Loading…"), regular(ctx, 12.5f, c.muted()));
      const ImVec2 at = ImGui::GetCursorScreenPos();
      // Centres the text on the 16 point spinner beside it: a text 14 points high moves down by 1.
      ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + (16 - g->size.y) * 0.5f));
      text_item(ui, tr(language, "Loading…"), regular(ctx, 12.5f, c.muted()));
    }
  } else {
    // Search box: the field draws over the box, which is filled behind it.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The box gets its height from the field, so its fill can only be drawn after the text.
    // Channel 1 takes the field and channel 0 the fill and border, and the merge puts channel 0
    // underneath.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(p.x + 9, p.y + 7));
    // Asked for once per dialog. Asked for in each frame, it would pull the focus back from
    // whatever the user turns to next.
    if (!search_focus_requested) {
      gui::focus_text_input(ctx, kSearchId);
      search_focus_requested = true;
    }
    gui::TextInputOptions o;
    o.edit.char_limit = kSearchMaxChars;
    const FontId f = account_font(ctx, 14);
    o.format.family = f.family;
    o.format.size = f.size;
    o.format.color = straight(c.text());
    o.hint = tr(language, "Search by name, email address or channel");
    o.hint_color = straight(c.muted());
    o.width = kWidth - 18;
    o.margin = gui::Margin::same(0);
    o.frame = false;
    o.selection_color = straight(scale_channels(c.accent(), 0.35f));
    const gui::TextInputResponse field = gui::text_input(ui, kSearchId, search, o);
    // The field sits 9 points in from the sides and 7 from top and bottom, hence its width of 452
    // within 470.
    const gui::Rect box{gv(p), {p.x + kWidth, field.rect.max.y + 7}};
    dl->ChannelsSetCurrent(0);
    dl->AddRectFilled(iv(box.min), iv(box.max), straight(c.field_fill()).to_imgui(), 5);
    detail::inner_outline(box, c.border(), 5);
    dl->ChannelsMerge();
    // Drawn after the merge, so the accent outline lies over the plain border.
    if (field.has_focus) detail::inner_outline(box, c.accent(), 5);
    ImGui::SetCursorScreenPos(p);
    ImGui::Dummy(ImVec2(box.width(), box.height()));
    add_space(6);

    candidate_list(ui, c);
    add_space(10);

    // Action row: the right for new shares, and the share button at the right edge.
    const ImVec2 row = ImGui::GetCursorScreenPos();
    // This right goes with the next share. The grants below have controls of their own and do not
    // follow it.
    if (auto r = access_right_control(ui, c, language, right, true)) right = *r;
    const std::string label = share_button_label(language, selection.size());
    // The label can grow with the number selected, so the button is measured anew in each frame to
    // keep its right edge in place.
    ImGui::SetCursorScreenPos(ImVec2(row.x + kWidth - button_width(ctx, label, true), row.y));
    if (primary_button(ui, c, label, !busy() && !selection.empty()).clicked) {
      // One chat among the selected recipients is enough to ask first, since a chat gives access
      // to more than the person picked. A selection of people alone is sent at once.
      const bool with_chat = std::any_of(selection.begin(), selection.end(), [&](const Recipient& s) {
        return s.is_chat && std::any_of(candidates.begin(), candidates.end(),
                                        [&](const ShareCandidate& k) { return k.is_chat && k.id == s.id; });
      });
      if (with_chat) {
        error.reset();
        // The confirmation works on a copy of the right, so Cancel leaves the one chosen in the
        // main view unchanged.
        confirmation_right = right;
        confirmation = Confirmation::ShareWithChats;
      } else {
        send_change(ctx, selection, right);
      }
    }
    // An error takes the place of the notice; the two are not shown together.
    if (error) {
      add_space(6);
      body(ui, c.notice(), *error);
    } else if (notice) {
      add_space(6);
      body(ui, c.muted(), tr(language, *notice));
    }
    add_space(14);
    text_item(ui, tr(language, "Has access"), semibold(ctx, 13, c.text()));
    add_space(4);
    access_list(ui, c);
  }
  add_space(14);
  done = right_aligned_buttons(ui, c, {{tr(language, "Done"), false}}, true)[0];
}

void ShareDialog::candidate_list(gui::Frame& ui, const AccountColors& c) {
  const std::vector<std::size_t> shown = visible_candidates();
  // A click is only noted while the rows are drawn and applied after the list, so all rows of one
  // frame show the same selection.
  std::optional<Recipient> clicked;
  framed_list(ui, c, "talvo_teilen_kandidaten", [&] {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (shown.empty()) {
      add_space(8);
      ImGui::Indent(10);
      // An empty list has two causes: without a query there is nobody left to share with, with one
      // the search found no match.
      body(ui, c.muted(), tr(language, query_of(search).empty() ? "Everyone already has access." : "Nobody found."),
           kWidth - 30);
      ImGui::Unindent(10);
      add_space(8);
      return;
    }
    const float w = std::max(ImGui::GetContentRegionAvail().x, 200.f);
    for (std::size_t i : shown) {
      const ShareCandidate& cand = candidates[i];
      const Recipient who{cand.id, cand.is_chat};
      const bool selected = is_selected(who);
      ImGui::PushID(int(i));
      const bool pressed = ImGui::InvisibleButton("##kandidat", ImVec2(w, kRowHeight));
      const bool hovered = ImGui::IsItemHovered();
      ImGui::PopID();
      const gui::Rect row{gv(ImGui::GetItemRectMin()), gv(ImGui::GetItemRectMax())};
      if (pressed) clicked = who;
      if (selected) dl->AddRectFilled(iv(row.min), iv(row.max), straight(scale_channels(c.accent(), 0.1f)).to_imgui());
      else if (hovered) dl->AddRectFilled(iv(row.min), iv(row.max), straight(c.hover_fill()).to_imgui());
      if (hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
      // The box is 15 points wide around a centre 20 points in, so it covers 12.5 to 27.5, and the
      // texts begin at 38.
      const gui::Vec2 tick{row.min.x + 20, row.min.y + kRowHeight * 0.5f};
      const gui::Rect box{{tick.x - 7.5f, tick.y - 7.5f}, {tick.x + 7.5f, tick.y + 7.5f}};
      if (selected) {
        dl->AddRectFilled(iv(box.min), iv(box.max), straight(c.accent()).to_imgui(), 3);
        const ImVec2 mark[] = {ImVec2(tick.x - 4, tick.y), ImVec2(tick.x - 1.2f, tick.y + 3),
                               ImVec2(tick.x + 4.2f, tick.y - 3.2f)};
        dl->AddPolyline(mark, 3, straight(c.on_accent()).to_imgui(), 0, 1.8f);
      } else {
        detail::inner_outline(box, c.muted(), 3, 1.2f);
      }
      row_texts(ui, c, row, 38, cand.name, cand.detail, row.max.x - 6);
      ui.access().record(
          {gui::Role::CheckBox, platform::shown_name(cand.name), true, row, gui::Id::from_text(cand.id), selected});
    }
  });
  if (clicked) toggle(*clicked);
}

void ShareDialog::access_list(gui::Frame& ui, const AccountColors& c) {
  gui::Context& ctx = ui.context();
  // Clicks are collected here and acted on after the list, once the loop over grants is done. At
  // most one is carried out per frame, a changed right before a removal.
  std::optional<std::pair<std::size_t, AccessRight>> changed;
  std::optional<std::size_t> remove;
  framed_list(ui, c, "talvo_teilen_zugriff", [&] {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float w = std::max(ImGui::GetContentRegionAvail().x, 200.f);
    const ImU32 line = straight(scale_channels(c.border(), 0.6f)).to_imgui();
    // Takes the space of a whole row first; texts and controls are then set on top of it by moving
    // the cursor.
    auto row_at_cursor = [&] {
      ImGui::Dummy(ImVec2(w, kRowHeight));
      const gui::Rect row{gv(ImGui::GetItemRectMin()), gv(ImGui::GetItemRectMax())};
      dl->AddLine(ImVec2(row.min.x, row.max.y - 0.5f), ImVec2(row.max.x, row.max.y - 0.5f), line, 1);
      return row;
    };
    // The owner.
    {
      // The owner is not an entry of grants, so this row is drawn even when the file is shared
      // with nobody.
      const gui::Rect row = row_at_cursor();
      auto owner = lay_out_text(ctx, tr(language, "Owner"), regular(ctx, 12, c.muted()));
      const float right_x = row.max.x - 8 - owner->size.x;
      paint_text(ui, *owner, {right_x, row.center().y - owner->size.y * 0.5f});
      row_texts(ui, c, row, 12, tr(language, "You"), tr(language, "The file belongs to you"), right_x - 8);
      ui.access().record({gui::Role::Label, std::string(tr(language, "You")), true, row, {}});
    }
    const bool enabled = !busy();
    const float remove_w = lay_out_text(ctx, tr(language, "Remove"), regular(ctx, 13, c.link()))->size.x;
    const float control_w = access_right_control_width(ctx, language, false);
    for (std::size_t i = 0; i < grants.size(); ++i) {
      const ShareGrant& g = grants[i];
      ImGui::PushID(int(i));
      const gui::Rect row = row_at_cursor();
      // The controls move the cursor about the row. Put back below, this position lets the next
      // row begin right under this one.
      const ImVec2 after = ImGui::GetCursorScreenPos();
      // Works from the right edge inwards. With the row ending at 460, Remove 50 wide and the
      // control 90, Remove starts at 402, the control at 304, and name and detail are cut off at
      // 296.
      float x = row.max.x - 8 - remove_w;
      // Both controls sit centred on the row, right to left.
      auto text = lay_out_text(ctx, tr(language, "Remove"), regular(ctx, 13, c.link()));
      ImGui::SetCursorScreenPos(ImVec2(x, row.center().y - text->size.y * 0.5f));
      if (text_button(ui, c, tr(language, "Remove"), enabled).clicked) remove = i;
      float left_limit = x - 8;
      // A grant whose account or chat no longer exists can only be removed, so its texts get the
      // space of the missing control.
      if (!g.gone) {
        x -= 8 + control_w;
        ImGui::SetCursorScreenPos(ImVec2(x, row.center().y - 12));
        const AccessRight current = g.can_edit ? AccessRight::Edit : AccessRight::View;
        if (auto r = access_right_control(ui, c, language, current, false, enabled)) changed = {i, *r};
        left_limit = x - 8;
      }
      row_texts(ui, c, row, 12, g.name, g.detail, left_limit);
      ui.access().record({gui::Role::Label, platform::shown_name(g.name), true, row, gui::Id::from_text(g.id)});
      ImGui::SetCursorScreenPos(after);
      ImGui::PopID();
    }
  });
  if (changed) {
    const ShareGrant& g = grants[changed->first];
    // Letting a whole chat edit is confirmed first. Taking editing back from a chat, or any change
    // for a person, is sent at once.
    if (g.is_chat && changed->second == AccessRight::Edit) {
      confirmation_index = changed->first;
      confirmation = Confirmation::AllowEditing;
    } else {
      send_change(ctx, {Recipient{g.id, g.is_chat}}, changed->second);
    }
  } else if (remove) {
    // Cleared so that an older failure does not appear in the confirmation as if it belonged to
    // the removal.
    error.reset();
    confirmation_index = *remove;
    confirmation = Confirmation::RemoveAccess;
  }
}

// ------------------------------------------------------------ confirmations

void ShareDialog::confirm_row(gui::Frame& ui, const AccountColors& c, std::string_view confirm_label, bool& confirmed,
                              bool& cancelled) {
  if (error) {
    add_space(6);
    body(ui, c.notice(), *error);
  }
  add_space(14);
  // The confirming button is given first and so stands rightmost; the indices below follow that
  // order. Both buttons are disabled while busy().
  auto clicked = right_aligned_buttons(ui, c, {{confirm_label, true}, {tr(language, "Cancel"), false}}, !busy());
  confirmed = clicked[0];
  cancelled = clicked[1];
}

void ShareDialog::share_with_chats_view(gui::Frame& ui, const AccountColors& c) {
  gui::Context& ctx = ui.context();
  // The pointers lead into candidates and are used within this call only, during which that list
  // does not change. Only chats are named in this view, but people ticked along with them are part
  // of the selection that is sent.
  std::vector<const ShareCandidate*> chats;
  for (const ShareCandidate& k : candidates)
    if (k.is_chat && is_selected({k.id, true})) chats.push_back(&k);
  std::vector<std::string> names;
  for (const ShareCandidate* k : chats) names.push_back(platform::shown_name(k->name));
  heading(ui, c, share_with_chats_text(language, names, names.size()));
  add_space(8);

  // The file in a box.
  {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const std::string shown = platform::shown_name(file_name);
    // A long name wraps at 448 points, which leaves 11 on each side, and the box grows with its
    // height.
    auto name = lay_out_text(ctx, shown, semibold(ctx, 13.5f, c.text(), kWidth - 22));
    const gui::Rect box{gv(p), {p.x + kWidth, p.y + name->size.y + 16}};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(iv(box.min), iv(box.max), straight(c.field_fill()).to_imgui(), 6);
    detail::inner_outline(box, c.border(), 6);
    paint_text(ui, *name, {p.x + 11, p.y + 8});
    ImGui::Dummy(ImVec2(box.width(), box.height()));
    ui.access().record({gui::Role::Label, shown, true, box, {}});
  }
  add_space(10);
  bool any_group = false;
  for (const ShareCandidate* k : chats) {
    text_item(ui, chat_access_text(language, platform::shown_name(k->name), k->others, k->direct),
              semibold(ctx, 13.5f, c.text(), kWidth));
    // The sentence about joining and leaving is shown as soon as one of the chats is not a
    // one-to-one chat.
    any_group = any_group || !k->direct;
  }
  if (any_group) {
    add_space(4);
    body(ui, c.muted(), tr(language, "Anyone who joins later gets access too. Anyone who leaves the chat loses it."));
  }
  add_space(12);
  text_item(ui, tr(language, "What may they do with the document?"), semibold(ctx, 13, c.text()));
  add_space(4);
  {
    const ImVec2 row = ImGui::GetCursorScreenPos();
    if (auto r = access_right_control(ui, c, language, confirmation_right, true, !busy())) confirmation_right = *r;
    const float control_w = access_right_control_width(ctx, language, true);
    const std::string_view what = tr(language, confirmation_right == AccessRight::Edit
                                                   ? "Save changes to your file"
                                                   : "Read it and save a copy of their own");
    auto g = lay_out_text(ctx, what, regular(ctx, 12.5f, c.muted()));
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(row.x + control_w + 8, row.y + (30 - g->size.y) * 0.5f));
    text_item(ui, what, regular(ctx, 12.5f, c.muted(), kWidth - control_w - 8));
    // Goes on below the control, whatever the height of the explanation beside it.
    ImGui::SetCursorScreenPos(after);
  }
  add_space(10);
  body(ui, c.muted(),
       tr(language, "Your file itself is shared, not a copy. You can change or remove access at any time under “Share”."));
  bool share = false, cancel = false;
  confirm_row(ui, c, tr(language, busy() ? "Sharing…" : "Share"), share, cancel);
  if (share) {
    // The right confirmed here also becomes the one shown in the main view.
    right = confirmation_right;
    // The view stays open while the request runs. poll() closes it on success; after a failure
    // confirm_row shows the error and the buttons can be used again.
    send_change(ctx, selection, right);
  } else if (cancel) {
    confirmation = Confirmation::None;
  }
}

void ShareDialog::allow_editing_view(gui::Frame& ui, const AccountColors& c) {
  // show() has checked the index in this same frame, before calling this view.
  const ShareGrant g = grants[confirmation_index];
  heading(ui, c, allow_editing_text(language, platform::shown_name(g.name)));
  add_space(8);
  text_item(ui, everyone_can_edit_text(language, platform::shown_name(g.name), platform::shown_name(file_name)),
            regular(ui.context(), 13.5f, c.text(), kWidth));
  bool yes = false, no = false;
  confirm_row(ui, c, tr(language, "Allow editing"), yes, no);
  if (yes) send_change(ui.context(), {Recipient{g.id, g.is_chat}}, AccessRight::Edit);
  else if (no) confirmation = Confirmation::None;
}

void ShareDialog::remove_access_view(gui::Frame& ui, const AccountColors& c) {
  const ShareGrant g = grants[confirmation_index];
  heading(ui, c, tr(language, "Remove access?"));
  add_space(8);
  text_item(ui, loses_access_text(language, platform::shown_name(g.name), platform::shown_name(file_name), g.is_chat),
            regular(ui.context(), 13.5f, c.text(), kWidth));
  bool yes = false, no = false;
  confirm_row(ui, c, tr(language, "Remove"), yes, no);
  if (yes) start_remove(ui.context(), g);
  else if (no) confirmation = Confirmation::None;
}

// ------------------------------------------------------------ the dialog's own modal

namespace {

// Judges the theme by its text: bright text means a dark theme. The limit is an average of more
// than 128 per channel, so 230 in each channel (690 against 384) is dark and 30 in each (90) is
// light.
bool is_dark(const AccountColors& c) {
  const PremulColor t = c.text();
  return int(t.r) + int(t.g) + int(t.b) > 3 * 128;
}

}  // namespace

bool ShareDialog::show_window(gui::Frame& ui, const AccountColors& c) {
  ui.ui();
  // Read before drawing: Escape that closes a confirmation must not close
  // the dialog in the same frame.
  const bool outside_may_close = outside_close_allowed();
  constexpr const char* kId = "talvo_teilen_fenster";
  // Read before OpenPopup, so it is false in the frame that opens the dialog. The check for
  // closing from outside needs this further down.
  const bool was_open = ImGui::IsPopupOpen(kId);
  if (!was_open) {
    ImGui::OpenPopup(kId);
    ui.context().request_repaint();  // a new pop-up shows from its second frame on
  }
  const gui::Rect screen = ui.screen_rect();
  // Set in each frame with the middle of the window as pivot, so the dialog stays centred when its
  // content or the screen changes size.
  ImGui::SetNextWindowPos(iv(screen.center()), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 18));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  // The backdrop is drawn when the frame ends, with the style's colour of
  // that moment: the suite's modal backdrop, black at 100 of 255.
  ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 100 / 255.f);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0, 0, 0, 0));
  const bool open = ImGui::BeginPopupModal(kId, nullptr,
                                           ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                               ImGuiWindowFlags_AlwaysAutoResize);
  // The styles are taken back before the test for an open pop-up, so both ways out leave the style
  // stack balanced.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  // EndPopup may only follow a BeginPopupModal that returned true, so this path leaves without it.
  if (!open) return false;
  // The card: shadow, fill and stroke of the light or dark theme, drawn
  // under the content (the window's own fill is transparent).
  const bool dark = is_dark(c);
  const ImVec2 wp = ImGui::GetWindowPos(), ws = ImGui::GetWindowSize();
  const gui::Rect card{gv(wp), {wp.x + ws.x, wp.y + ws.y}};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The shadow reaches beyond the window and would be cut off at its edge by the window's own
  // clipping.
  dl->PushClipRectFullScreen();
  gui::draw_box_shadow(dl, card, 12, {0, 8}, 24, 0, gui::Color32{0, 0, 0, std::uint8_t(dark ? 96 : 40)});
  dl->AddRectFilled(wp, ImVec2(card.max.x, card.max.y),
                    (dark ? gui::Color32{0x1B, 0x1B, 0x1B, 255} : gui::Color32{0xF8, 0xF8, 0xF8, 255}).to_imgui(), 12);
  dl->AddRect(ImVec2(wp.x + 0.5f, wp.y + 0.5f), ImVec2(card.max.x - 0.5f, card.max.y - 0.5f),
              (dark ? gui::Color32{0x3C, 0x3C, 0x3C, 255} : gui::Color32{0xBE, 0xBE, 0xBE, 255}).to_imgui(), 12, 0, 1);
  dl->PopClipRect();
  ui.access().record({gui::Role::Dialog, kId, true, card, gui::Id::from_text(kId)});

  // False while another window, such as a pop-up above this one, has the focus. Escape and outside
  // clicks then do not close the dialog.
  const bool topmost = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
  // The group turns the whole content into one item, whose size is read after EndGroup.
  ImGui::BeginGroup();
  bool close = show(ui, c);
  ImGui::EndGroup();
  // The card takes the size of its content in the frame after: content that
  // changed (the list of grants arrived, a grant was added) asks for that
  // frame now, not at the next input.
  const ImVec2 content = ImGui::GetItemRectSize();
  // Kept in the context's store under the dialog's id, so it lasts from frame to frame. It starts
  // at zero, so the first content drawn counts as a change and asks for a repaint.
  gui::Vec2& last = ui.context().store().get_or_insert_with<gui::Vec2>(gui::Id::from_text(kId).with("content"),
                                                                        [] { return gui::Vec2{0, 0}; });
  if (content.x != last.x || content.y != last.y) {
    last = gv(content);
    ui.context().request_repaint();
  }
  // In the opening frame was_open is false, so the press that opened the dialog, which lies
  // outside the card, does not close it again at once.
  if (outside_may_close && was_open && topmost) {
    gui::Input& in = ui.input();
    const auto press = in.press_origin();
    const bool backdrop = press && !card.contains(*press);
    // Escape is only asked for when there was no press on the backdrop, so such a press leaves the
    // key unconsumed.
    if (backdrop || in.consume_key(gui::Modifiers{}, gui::Key::Escape)) close = true;
  }
  // Closes the pop-up begun above and so has to come before EndPopup. The result is true in the
  // frame in which the dialog closes.
  if (close) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return close;
}

}  // namespace talvo_konto_ui
