/*
 * Draws the account button with its pop-up and the account part of the settings page, and turns
 * clicks into one optional AccountAction per frame for the caller to carry out. Drawing starts
 * from the AccountPanelInput of the frame: its sign-in kind picks the rows, its company kind picks
 * between a plain sign-in button, an e-mail field and a company list. What must outlast a frame
 * (the typed address, the last notice seen, the state of the pop-up at the press) lives in the gui
 * context's store. The smaller functions work out initials, avatar colour and labels from the same
 * input.
 */
#include "shared/talvo-konto-ui/panel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <imgui.h>

#include "shared/gui/input.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/layout.hpp"
#include "shared/talvo-konto-ui/panel_detail.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto_ui {

namespace detail {

// Pop-ups, lists and hover texts are filled like the account fields, so their
// texts read well whatever style the program gives the toolkit.
void push_popup_colours(const AccountColors& c) {
  // Dear ImGui takes a window's background and border colours when the window begins, so these
  // must be pushed before BeginPopup or BeginTooltip and can be popped right after it. Channels
  // are scaled from 0-255 to 0-1.
  auto v4 = [](gui::Color32 k) { return ImVec4(k.r / 255.f, k.g / 255.f, k.b / 255.f, k.a / 255.f); };
  ImGui::PushStyleColor(ImGuiCol_PopupBg, v4(straight(c.field_fill())));
  ImGui::PushStyleColor(ImGuiCol_Border, v4(straight(c.border())));
}
// The 2 must equal the number of colours pushed above, or ImGui's colour stack gets out of
// balance.
void pop_popup_colours() { ImGui::PopStyleColor(2); }

}  // namespace detail

namespace {

// avatar_colour_index picks an entry by a remainder of 8, so the table's length and that divisor
// belong together. Reordering the entries changes the colours people already have.
constexpr gui::Color32 kAvatarColours[8] = {
    {0x0F, 0x6C, 0xBD, 255}, {0x7A, 0x4C, 0xB2, 255}, {0x03, 0x7C, 0x80, 255}, {0xAE, 0x2D, 0x9F, 255},
    {0xB0, 0x3E, 0x10, 255}, {0x3B, 0x57, 0xC4, 255}, {0x3D, 0x6E, 0x04, 255}, {0x8A, 0x5B, 0x0A, 255},
};

// Counts the three Unicode number categories as well as letters, so a superscript two (category
// No) is enough to keep a piece of a name.
bool is_alnum(char32_t c) {
  if (platform::is_alphabetic(c)) return true;
  auto cat = platform::general_category(c);
  return cat == platform::GeneralCategory::Nd || cat == platform::GeneralCategory::Nl ||
         cat == platform::GeneralCategory::No;
}

// The first letter or digit of a piece, upper-cased (may be several characters).
std::u32string first_letter(const std::u32string& piece) {
  for (char32_t c : piece)
    if (is_alnum(c)) return platform::decode_utf8_lossy(platform::to_upper(platform::encode_utf8(c)));
  return {};
}

bool has_alnum(const std::u32string& piece) {
  return std::any_of(piece.begin(), piece.end(), is_alnum);
}

// Pieces of `text` split where `is_sep` holds (runs of separators give no empty pieces).
template <class Sep>
std::vector<std::u32string> split(const std::u32string& text, Sep is_sep) {
  // A piece is written out when a separator follows it, and the last one after the loop: with '.'
  // as separator "a..b" gives "a" and "b", and a text of nothing but separators gives an empty
  // list.
  std::vector<std::u32string> out;
  std::u32string cur;
  for (char32_t c : text) {
    if (is_sep(c)) {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string has no guaranteed content, so it is emptied before the next piece is
      // gathered.
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// Copies the text because the lookup may hand back a view of the key itself; the copy does not
// depend on how long the key lives.
std::string tr(const AccountPanelInput& in, std::string_view key) {
  return std::string(account_tr(in.language, key));
}

// The press that opened or closed the pop-up; ImGui closes an open pop-up
// on the press outside it, so the button must not reopen it on release.
struct ButtonPress {
  bool popup_was_open = false;
};

}  // namespace

namespace detail {

// Being an item of its own, the empty block also brings the current item spacing with it: under
// the pop-up's spacing of 2, space(4) moves what follows down by 6 points.
void space(float h) { ImGui::Dummy(ImVec2(0, h)); }

// Title and subtitle form one group, so that they sit as a single item beside the avatar. The
// first Dummy keeps the group at least 200 points wide and moves the title down a little.
void sign_in_status_body(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c) {
  gui::Context& ctx = ui.context();
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(200, 3));
  std::string title, subtitle;
  switch (in.sign_in.kind) {
    case SignInView::Kind::NotSignedIn:
      title = tr(in, "Not signed in");
      subtitle = tr(in, "Sign in with your Talvo account.");
      break;
    case SignInView::Kind::SigningIn:
      title = tr(in, "Signing in…");
      subtitle = in.sign_in.via_app ? tr(in, "Kelid Talvo is connecting the app with your sign-in there.")
                                    : tr(in, "Finish signing in to Talvo in your browser.");
      break;
    case SignInView::Kind::SignedIn:
      title = account_display_name(in.sign_in).value_or("");
      // Without a name the title is already the e-mail address; the subtitle then names the kind
      // of account instead of showing the address twice.
      subtitle = title == in.sign_in.email ? tr(in, "Talvo account") : in.sign_in.email;
      break;
  }
  text_item(ui, title, {account_semibold_font(ctx, 14.5f), straight(c.text()), 200});
  text_item(ui, subtitle, {account_font(ctx, 12.5f), straight(c.muted()), 200});
  ImGui::EndGroup();
}

}  // namespace detail

using detail::space;
using detail::spinner;
using detail::tooltip;

// ------------------------------------------------------------ small parts

std::optional<EmailFieldState> load_email_field_state(gui::Context& ctx) {
  if (auto* s = ctx.store().get<EmailFieldState>(email_field_state_id)) return *s;
  return std::nullopt;
}

// There is one state per gui context, not one per field: what is typed in the pop-up also appears
// on the settings page, and the focus flag is shared in the same way.
void store_email_field_state(gui::Context& ctx, EmailFieldState state) {
  ctx.store().insert(email_field_state_id, std::move(state));
}

std::string account_initials(std::string_view name, std::string_view email) {
  std::u32string trimmed = platform::decode_utf8_lossy(talvo_konto::trim_unicode(name));
  std::vector<std::u32string> pieces;
  if (!trimmed.empty()) {
    pieces = split(trimmed, [](char32_t c) { return platform::is_white_space(c); });
  } else {
    // When there is no '@', find returns npos and the minimum makes the whole text the local part.
    std::string_view local = email.substr(0, std::min(email.find('@'), email.size()));
    pieces = split(platform::decode_utf8_lossy(local),
                   [](char32_t c) { return c == U'.' || c == U'-' || c == U'_' || c == U'+'; });
  }
  // Pieces of pure punctuation go before the first and last are picked; otherwise the final dash
  // in "Anna Berg -" would count as the last piece and the second letter would be lost.
  std::erase_if(pieces, [](const std::u32string& p) { return !has_alnum(p); });
  if (pieces.empty()) return "?";
  std::u32string letters = first_letter(pieces.front());
  // A single piece gives one letter rather than the same letter twice.
  if (pieces.size() >= 2) letters += first_letter(pieces.back());
  std::string out;
  collect_chars(letters, 0, out);
  return out;
}

// A 32-bit FNV-1a hash over the trimmed, lower-cased address, so spaces at the ends and capitals
// do not change the colour. The multiplication wraps modulo 2^32 by design of the unsigned type.
// An empty address keeps the start value, whose remainder is 5.
std::size_t avatar_colour_index(std::string_view email) {
  std::string key = platform::to_lower(talvo_konto::trim_unicode(email));
  std::uint32_t h = 0x811c9dc5u;
  for (unsigned char b : key) {
    h ^= b;
    h *= 0x01000193u;
  }
  return h % 8;
}

gui::Color32 avatar_colour(std::string_view email) { return kAvatarColours[avatar_colour_index(email)]; }

// Gives no value unless signed in. A name of nothing but white space counts as missing and the
// address takes its place, which is why callers compare the result with the address before showing
// both.
std::optional<std::string> account_display_name(const SignInView& view) {
  if (view.kind != SignInView::Kind::SignedIn) return std::nullopt;
  std::string_view name = talvo_konto::trim_unicode(view.name);
  if (!name.empty()) return std::string(name);
  return view.email;
}

// The same text serves as the button's hover text and as the accessible name of both the button
// and the opened menu.
std::string account_button_label(const AccountPanelInput& in) {
  std::string state;
  switch (in.sign_in.kind) {
    case SignInView::Kind::SignedIn: state = account_display_name(in.sign_in).value_or(""); break;
    case SignInView::Kind::NotSignedIn: state = tr(in, "Not signed in"); break;
    case SignInView::Kind::SigningIn: state = tr(in, "Signing in…"); break;
  }
  return fmt::format("{}: {}", account_tr(in.language, "Account"), state);
}

// True while the pop-up holds the e-mail field or the company list. account_menu_button asks this
// to keep the pop-up open when a click lands inside it, since typing or choosing takes several
// clicks.
bool popup_shows_sign_in_block(const AccountPanelInput& in) {
  return in.offer_sign_in && in.sign_in.kind == SignInView::Kind::NotSignedIn &&
         in.company.kind != CompanyView::Kind::NoCompany;
}

// True for the one frame in which a new notice shows up while signed out. It has to run each
// frame, because it compares with the notice of the previous call: a notice that goes away and
// returns with the same wording counts as new again.
bool notice_arrived(gui::Context& ctx, gui::Id id, const SignInView& sign_in, const std::optional<std::string>& notice) {
  auto& seen = ctx.store().get_or_default<std::optional<std::string>>(id.with("talvo_konto_hinweis"));
  const bool arrived = notice && notice != seen && sign_in.kind == SignInView::Kind::NotSignedIn;
  // Remembered whatever the sign-in kind, so a notice that first came during signing in and is
  // still there afterwards does not count as newly arrived.
  seen = notice;
  // A pop-up opened or grown for it is sized in this frame and shows whole
  // in the next, which no input may bring.
  if (arrived) ctx.request_repaint();
  return arrived;
}

gui::Vec2 account_button_size(float size) { return {size + 4, size}; }
// Leaves 3 points above and below within the limits: a button size of 28 gives 22, while 40 would
// give 34 and is held at 24.
float account_button_avatar_diameter(float size) { return std::clamp(size - 6, 16.f, 24.f); }

void account_avatar(gui::Frame& ui, gui::Vec2 centre, float d, const SignInView& view, const AccountColors& c) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  float r = d * 0.5f;
  if (view.kind == SignInView::Kind::SignedIn) {
    dl->AddCircleFilled(iv(centre), r, avatar_colour(view.email).to_imgui(), 48);
    std::string initials = account_initials(view.name, view.email);
    // A lone letter is set larger than two, which have to share the width: for a diameter of 52
    // about 24 points against about 20.
    float size = (platform::char_count(initials) == 1 ? 0.46f : 0.39f) * d;
    auto galley = lay_out_text(ui.context(), initials,
                               {account_semibold_font(ui.context(), size), gui::Color32{255, 255, 255, 255}});
    paint_text(ui, *galley, centre - galley->size * 0.5f);
    return;
  }
  // The figure for someone not signed in is measured in e, so it scales with the disc. The line
  // width has a floor of 1.2 points: at diameter 52 it is about 2.1, at 22 it would be 0.9 and the
  // floor applies.
  float e = 0.62f * r;
  float w = std::max(0.13f * e, 1.2f);
  dl->AddCircleFilled(iv(centre), r, straight(c.hover_fill()).to_imgui(), 48);
  dl->AddCircle(iv(centre), r - 0.5f, straight(c.border()).to_imgui(), 48, 1);
  ImU32 muted = straight(c.muted()).to_imgui();
  dl->AddCircle(ImVec2(centre.x, centre.y - 0.38f * e), 0.36f * e, muted, 32, w);
  ImVec2 pts[17];
  // Seventeen points make sixteen segments of a half ellipse, the shoulders, from left over the
  // top to the right. The top lies 0.16 e below the centre and the head's circle ends at 0.02 e
  // above it, which keeps the two apart.
  for (int i = 0; i <= 16; ++i) {
    float t = float(i) / 16.f * std::numbers::pi_v<float>;
    pts[i] = ImVec2(centre.x - std::cos(t) * 0.68f * e, centre.y + 0.78f * e - std::sin(t) * 0.62f * e);
  }
  dl->AddPolyline(pts, 17, muted, 0, w);
}

// ------------------------------------------------------------ e-mail field

void email_field(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c, ActionSlot& slot,
                 float width) {
  ui.ui();
  gui::Context& ctx = ui.context();
  // A working copy: the text field edits st.text, and the result is written back at the end of the
  // function. A return before that point would drop the frame's typing.
  EmailFieldState st = load_email_field_state(ctx).value_or(EmailFieldState{});
  const bool busy = in.company.kind == CompanyView::Kind::LookupRunning;
  const std::string label = tr(in, "E-mail address");

  text_item(ui, label, {account_semibold_font(ctx, 13), straight(c.text())});
  space(4);

  // The pop-up's and the settings page's fields are separate widgets (their
  // own cursor and focus) over the one shared text.
  const std::string fid = fmt::format("{:x}/talvo_konto_firmencode_feld", ImGui::GetID("talvo_konto_firmencode_feld"));
  bool submitted = false;
  // Enter is looked for before the field is drawn. The field's own submit and the Continue button
  // set the same flag, so several of them in one frame still make one action.
  if (!busy && gui::text_input_has_focus(ctx, fid) && ui.input().consume_key(gui::Modifiers{}, gui::Key::Enter))
    submitted = true;

  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, ImGui::GetStyle().ItemSpacing.y));
  gui::TextInputOptions o;
  o.edit.char_limit = kEmailFieldMaxChars;
  FontId f = account_font(ctx, 14);
  o.format.family = f.family;
  o.format.size = f.size;
  o.format.color = straight(c.text());
  // The text's own width is this less the 18 points of margins (136 in the
  // pop-up, 216 on the settings page).
  o.width = std::min(std::max(width - 112, 140.f), 280.f);
  o.margin = {9, 9, 7, 7};
  o.fill = straight(c.field_fill());
  o.border = straight(c.border());
  // The field's own border looks the same with and without focus; the accent outline painted over
  // its rectangle after it is drawn marks the focus.
  o.border_focused = straight(c.border());
  o.corner_radius = 5;
  o.enabled = !busy;
  o.label = label;
  o.hint_color = straight(c.muted());
  gui::TextInputResponse field = gui::text_input(ui, fid, st.text, o);
  if (field.submitted && !busy) submitted = true;
  if (gui::text_input_has_focus(ctx, fid))
    ImGui::GetWindowDrawList()->AddRect(iv(field.rect.min), iv(field.rect.max), straight(c.accent()).to_imgui(), 5, 0,
                                        1);
  ImGui::SameLine();
  if (busy) {
    // Center the spinner on the field's row.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.f, (field.rect.height() - 18) * 0.5f));
    spinner(ui, c, 18);
  } else {
    // Focus is requested once per stored state, and not while another item is active or focused,
    // so the field does not pull the cursor away from something in use. Until that condition holds
    // it is checked again in later frames.
    if (!st.focus_requested && !ImGui::IsAnyItemActive() && !ImGui::IsAnyItemFocused() && !field.has_focus) {
      gui::focus_text_input(ctx, fid);
      st.focus_requested = true;
    }
    if (primary_button(ui, c, tr(in, "Continue")).clicked) submitted = true;
  }
  ImGui::PopStyleVar();

  // The action gets a trimmed copy; the text in the field stays as typed.
  if (submitted && !busy) slot = AccountAction::find_company(std::string(talvo_konto::trim_unicode(st.text)));
  store_email_field_state(ctx, std::move(st));
}

// ------------------------------------------------------------ company choice

void company_chooser(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c, ActionSlot& slot,
                     std::span<const std::string> names, bool in_menu) {
  ui.ui();
  text_item(ui, tr(in, "Which company?"), {account_semibold_font(ui.context(), 13), straight(c.text())});
  space(6);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Two companies may have the same name, and the row index keeps their widget ids apart.
    ImGui::PushID(int(i));
    bool clicked = in_menu ? menu_row(ui, c, names[i], false).clicked : secondary_button(ui, c, names[i]).clicked;
    if (!in_menu) space(4);
    ImGui::PopID();
    // The action carries the position in `names`, not the name, so the list must be in the order
    // the receiver of the action uses; both callers pass company.choices unchanged.
    if (clicked) slot = AccountAction::choose_company(i);
  }
  space(6);
  if (text_button(ui, c, tr(in, "Cancel")).clicked) slot = AccountAction::of(AccountAction::Kind::CancelSignIn);
}

// ------------------------------------------------------------ the pop-up

std::optional<AccountAction> account_menu(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c) {
  ui.ui();
  // Holds at most one action; if two widgets reported a click in the same frame, the one drawn
  // later would win.
  ActionSlot slot;
  using K = AccountAction::Kind;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2));
  // Sets the content width: the window's 300 points less the padding of 5 on either side that
  // account_menu_button pushes.
  ImGui::Dummy(ImVec2(290, 8));

  ImGui::Dummy(ImVec2(8, 52));
  ImGui::SameLine(0, 0);
  ImGui::Dummy(ImVec2(52, 52));
  gui::Rect avatar_area{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                        {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  account_avatar(ui, avatar_area.center(), 52, in.sign_in, c);
  ImGui::SameLine(0, 10);
  detail::sign_in_status_body(ui, in, c);

  space(10);
  ImVec2 p = ImGui::GetCursorScreenPos();
  float x0 = ImGui::GetWindowPos().x, x1 = x0 + ImGui::GetWindowSize().x;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(x0, p.y), ImVec2(x1, p.y), straight(c.border()).to_imgui(), 1);
  // Lines in the draw list take no room in the layout, so this item moves the cursor past the
  // separator.
  ImGui::Dummy(ImVec2(1, 1));
  space(4);

  // The session's notice below what signs in, whichever way it does.
  const auto notice = [&] {
    if (!in.notice) return;
    space(6);
    // The notice is itself a lookup key, translated when drawn. The width of 266 is the content's
    // 290 less an indent of 12 on the left and the same margin on the right.
    text_item(ui, account_tr(in.language, *in.notice), {account_font(ui.context(), 12), straight(c.notice()), 266});
  };
  switch (in.sign_in.kind) {
    case SignInView::Kind::NotSignedIn:
      // With NoCompany a single row starts the sign-in. The other company kinds need the company
      // first and show the list or the e-mail field. Where sign-in is not offered, only the
      // settings row remains and the notice is not drawn.
      if (in.offer_sign_in && in.company.kind == CompanyView::Kind::NoCompany) {
        if (menu_row(ui, c, tr(in, "Sign in with Talvo"), true).clicked) slot = AccountAction::of(K::SignIn);
        // Checked here as well as in the lambda, so that no gap is left under the row when there
        // is no notice.
        if (in.notice) {
          ImGui::Indent(12);
          notice();
          ImGui::Unindent(12);
          space(6);
        }
      } else if (in.offer_sign_in) {
        space(4);
        ImGui::Indent(12);
        ImGui::BeginGroup();
        if (in.company.kind == CompanyView::Kind::Choices)
          company_chooser(ui, in, c, slot, in.company.choices, true);
        else
          email_field(ui, in, c, slot, 266);
        notice();
        ImGui::EndGroup();
        ImGui::Unindent(12);
        space(6);
      }
      if (menu_row(ui, c, tr(in, "Account settings"), false).clicked) slot = AccountAction::of(K::OpenAccountSettings);
      break;
    case SignInView::Kind::SigningIn:
      if (menu_row(ui, c, tr(in, "Cancel"), false).clicked) slot = AccountAction::of(K::CancelSignIn);
      break;
    case SignInView::Kind::SignedIn: {
      if (menu_row(ui, c, tr(in, "Account settings"), false).clicked) slot = AccountAction::of(K::OpenAccountSettings);
      Response out = menu_row(ui, c, tr(in, "Sign out"), false);
      if (out.hovered) tooltip(ui, c, sign_out_tooltip(in.language));
      if (out.clicked) slot = AccountAction::of(K::SignOut);
      break;
    }
  }
  space(4);
  ImGui::PopStyleVar();
  return slot;
}

std::optional<AccountAction> account_menu_button(gui::Frame& ui, const AccountPanelInput& in,
                                                 const AccountColors& c, float size) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const std::string label = account_button_label(in);
  ImGui::PushID("talvo_konto_account_button");
  // Taken in the same ID scope as the button below, this is the button's own id, which the
  // accessibility record and the stored press are keyed by.
  const ImGuiID button_id = ImGui::GetID("##button");
  gui::Vec2 bs = account_button_size(size);
  // Read before the button and before anything here opens the pop-up, so it tells the state the
  // press met.
  bool open_before = ImGui::IsPopupOpen("popup");
  bool clicked = ImGui::InvisibleButton("##button", iv(bs));
  bool hovered = ImGui::IsItemHovered();
  gui::Rect rect{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                 {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  ui.access().record({gui::Role::Button, label, true, rect, gui::Id{button_id}});

  auto& press = ctx.store().get_or_default<ButtonPress>(gui::Id::from_text("talvo_konto_account_button").with(button_id));
  // The click is reported on release, often frames after the press, when the pop-up may already be
  // closed. The state is therefore kept from the press: pressed while open, the release leaves it
  // closed; pressed while closed, the release opens it.
  if (ImGui::IsItemActivated()) press.popup_was_open = open_before;

  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (hovered || open_before) dl->AddRectFilled(iv(rect.min), iv(rect.max), straight(c.hover_fill()).to_imgui(), 4);
  account_avatar(ui, rect.center(), account_button_avatar_diameter(size), in.sign_in, c);
  if (hovered && !open_before) tooltip(ui, c, label);

  if (clicked && !press.popup_was_open) ImGui::OpenPopup("popup");
  // With the viewport in the id, what has been seen is kept per viewport, so one viewport showing
  // a notice does not use it up for another.
  const gui::Id seen_id = gui::Id::from_text("talvo_konto_account_button").with(button_id).with(ui.viewport_id().value);
  // notice_arrived stands first because && would skip it while the pop-up is open, and its memory
  // of the last notice would fall behind.
  if (notice_arrived(ctx, seen_id, in.sign_in, in.notice) && !open_before) ImGui::OpenPopup("popup");

  std::optional<AccountAction> result;
  // Right edge on the button's, but never past the window's left edge.
  ImGui::SetNextWindowPos(ImVec2(std::max(rect.max.x, 300.f), rect.max.y + 4), ImGuiCond_Always, ImVec2(1, 0));
  // Height 0 fits the window to its content. The position above is that of the top right corner:
  // for a button ending at x = 180 the right edge goes to 300, which puts the left edge at 0.
  ImGui::SetNextWindowSize(ImVec2(300, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(5, 0));
  detail::push_popup_colours(c);
  if (ImGui::BeginPopup("popup")) {
    detail::pop_popup_colours();
    ImGui::PopStyleVar();
    result = account_menu(ui, in, c);
    ui.access().record({gui::Role::Menu, label, true, std::nullopt, {}});
    // A release still counts while the pressed row is the active item, thanks to the hover flag.
    // An action closes the pop-up in any case, a plain click inside it only when no sign-in block
    // is shown.
    bool click_inside = ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
                        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    if (result || (click_inside && !popup_shows_sign_in_block(in))) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  } else {
    // The colours and padding were pushed whether or not the pop-up is open, so this branch has to
    // take them off too. EndPopup belongs only to the branch where BeginPopup returned true.
    detail::pop_popup_colours();
    ImGui::PopStyleVar();
  }
  ImGui::PopID();
  return result;
}

// ------------------------------------------------------------ settings section

void account_section_row(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c, ActionSlot& slot) {
  ui.ui();
  gui::Context& ctx = ui.context();
  using K = AccountAction::Kind;
  ImGui::Dummy(ImVec2(72, 72));
  gui::Rect area{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                 {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  account_avatar(ui, area.center(), 72, in.sign_in, c);
  ImGui::SameLine(0, 14);
  ImGui::BeginGroup();
  // Keeps the column 346 points wide, the wrap width of its texts, however short they are; with
  // the avatar and the gap the row takes 72 + 14 + 346 = 432 points.
  ImGui::Dummy(ImVec2(346, 4));
  const TextStyle title{account_semibold_font(ctx, 17), straight(c.text()), 346};
  auto paragraph = [&](std::string_view text, float size) {
    text_item(ui, text, {account_font(ctx, size), straight(c.muted()), 346});
  };
  switch (in.sign_in.kind) {
    case SignInView::Kind::NotSignedIn:
      text_item(ui, tr(in, "You're not signed in"), title);
      if (in.offer_sign_in) {
        paragraph(tr(in, "Sign in with your Talvo account to save your files on Talvo and open them on any PC."), 13);
        space(12);
        // The same three-way choice as in account_menu, with push buttons in place of menu rows.
        if (in.company.kind == CompanyView::Kind::NoCompany) {
          if (primary_button(ui, c, tr(in, "Sign in with Talvo")).clicked) slot = AccountAction::of(K::SignIn);
          space(8);
          paragraph(tr(in, "One sign-in for Quenloft. With Kelid Talvo on this PC the apps sign in by themselves."), 12);
        } else if (in.company.kind == CompanyView::Kind::Choices) {
          company_chooser(ui, in, c, slot, in.company.choices, false);
        } else {
          email_field(ui, in, c, slot, 346);
        }
      } else {
        paragraph(tr(in, "Talvo is available in the desktop app."), 13);
      }
      break;
    case SignInView::Kind::SigningIn:
      text_item(ui, tr(in, "Signing in…"), title);
      paragraph(in.sign_in.via_app ? tr(in, "Kelid Talvo is connecting the app with your sign-in there.")
                                   : tr(in, "Finish signing in to Talvo in your browser."),
                13);
      space(10);
      if (secondary_button(ui, c, tr(in, "Cancel")).clicked) slot = AccountAction::of(K::CancelSignIn);
      // The way over to the browser is offered only while the sign-in runs through the app;
      // otherwise it is in the browser already.
      if (in.sign_in.via_app) {
        ImGui::SameLine(0, 18);
        // Vertically centred beside the 30-point button.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 7);
        if (text_button(ui, c, tr(in, "Use the browser instead")).clicked)
          slot = AccountAction::of(K::UseBrowserInstead);
      }
      break;
    case SignInView::Kind::SignedIn: {
      std::string name = account_display_name(in.sign_in).value_or("");
      text_item(ui, name, title);
      if (name != in.sign_in.email)
        text_item(ui, in.sign_in.email, {account_font(ctx, 13), straight(c.muted()), 346});
      text_item(ui, tr(in, "Talvo account"), {account_font(ctx, 12), straight(c.muted()), 346});
      space(8);
      Response out = text_button(ui, c, tr(in, "Sign out"));
      if (out.hovered) tooltip(ui, c, sign_out_tooltip(in.language));
      if (out.clicked) slot = AccountAction::of(K::SignOut);
      ImGui::SameLine(0, 18);
      // With NoCompany one action covers the switch. In the other company kinds a sign-in starts
      // from the address or the company list, so the link sends the same action as "Sign out".
      if (text_button(ui, c, tr(in, "Switch account")).clicked)
        slot = AccountAction::of(in.company.kind == CompanyView::Kind::NoCompany ? K::SwitchAccount : K::SignOut);
      break;
    }
  }
  ImGui::EndGroup();
}

}  // namespace talvo_konto_ui
