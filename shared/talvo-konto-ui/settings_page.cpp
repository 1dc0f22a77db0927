/*
 * Draws the content of the account window: a heading, the settings page and the product
 * information, placed in two columns or one below the other depending on the width. account_window
 * starts with an empty slot and passes it down by reference, and a section writes to it only when
 * the user picks something. Most shapes are painted by hand over a rectangle that ImGui has just
 * reserved, so layout and painting come in that order. Between frames this code itself keeps just
 * the press flag of a drop-down, in the context's store.
 */
#include "shared/talvo-konto-ui/settings_page.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "shared/talvo-konto-ui/panel_detail.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto_ui {

namespace {

using detail::space;

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// ImGui answers for the item submitted last, so this must be called straight after the Dummy or
// button it is meant for; an item in between would change the result.
gui::Rect last_rect() {
  return {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
}

std::string tr(const AccountPanelInput& in, std::string_view key) { return std::string(account_tr(in.language, key)); }

// See ButtonPress in panel.cpp: a press on the control while its list is
// open only closes the list.
struct DropdownPress {
  // Set in the frame the button goes down and read when the click is reported on release, which
  // can be some frames later, when the list may already have closed.
  bool was_open = false;
};

// Reserves one fixed item of 440 by 58 points and paints everything relative to it, so longer
// texts do not make the card grow.
void service_card(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c) {
  gui::Context& ctx = ui.context();
  ImGui::Dummy(ImVec2(440, 58));
  gui::Rect card = last_rect();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(iv(card.min), iv(card.max), straight(c.field_fill()).to_imgui(), 6);
  dl->AddRect(ImVec2(card.min.x + 0.5f, card.min.y + 0.5f), ImVec2(card.max.x - 0.5f, card.max.y - 0.5f),
              straight(c.border()).to_imgui(), 6, 0, 1);
  float cy = card.center().y;
  // The mark is 32 points wide and centred 30 points from the left edge, so it spans 14 to 46 and
  // leaves 12 points before the texts at 58.
  talvo_mark(dl, {{card.min.x + 30 - 16, cy - 16}, {card.min.x + 30 + 16, cy + 16}});
  auto name = lay_out_text(ctx, "Talvo", {account_semibold_font(ctx, 13.5f), straight(c.text())});
  paint_text(ui, *name, {card.min.x + 58, cy - 9 - name->size.y * 0.5f});

  std::string second;
  if (in.sign_in.kind == SignInView::Kind::SignedIn) {
    // Trimmed before the test, so a company name made only of blanks counts as empty and the
    // e-mail is shown in its place.
    std::string_view company = talvo_konto::trim_unicode(in.company.name);
    second = in.company.kind == CompanyView::Kind::Company && !company.empty() ? std::string(company) : in.sign_in.email;
  } else {
    second = tr(in, "Your files on Talvo, on any PC");
  }
  auto line = lay_out_text(ctx, second, {account_font(ctx, 12), straight(c.muted())});
  paint_text(ui, *line, {card.min.x + 58, cy + 9 - line->size.y * 0.5f});

  std::string status;
  PremulColor colour = c.muted();
  switch (in.sign_in.kind) {
    case SignInView::Kind::NotSignedIn: status = tr(in, "Not connected"); break;
    case SignInView::Kind::SigningIn: status = tr(in, "Signing in…"); break;
    case SignInView::Kind::SignedIn:
      status = tr(in, "Connected");
      colour = c.accent();
      break;
  }
  auto st = lay_out_text(ctx, status, {account_font(ctx, 12.5f), straight(colour)});
  // Right-aligned from the measured width, so each translation ends 16 points before the edge: a
  // status 70 points wide starts 354 points into the 440-point card.
  paint_text(ui, *st, {card.max.x - 16 - st->size.x, cy - st->size.y * 0.5f});
  // All three records carry the rectangle of the whole card, not that of their own text.
  ui.access().record({gui::Role::Label, "Talvo", true, card, {}});
  ui.access().record({gui::Role::Label, second, true, card, {}});
  ui.access().record({gui::Role::Label, status, true, card, {}});
}

}  // namespace

void section_heading(gui::Frame& ui, PremulColor color, std::string_view text) {
  text_item(ui, text, {account_semibold_font(ui.context(), 15), straight(color)});
  space(12);
}

// id_name names the pop-up, scopes the button's ID and keys both the stored press and the access
// record, so two drop-downs in one window need different names.
std::optional<std::uint8_t> theme_dropdown(gui::Frame& ui, const AccountColors& c, std::string_view id_name,
                                           float width, std::span<const std::pair<std::uint8_t, std::string>> choices,
                                           std::uint8_t current) {
  ui.ui();
  gui::Context& ctx = ui.context();
  std::string shown;
  // When two choices share a value, the label of the last one is shown.
  for (const auto& [value, label] : choices)
    if (value == current) shown = label;
  // ImGui needs a null-terminated name, which a string_view does not promise, hence the copy.
  const std::string popup(id_name);
  // Read before the button is submitted, so it tells how the list stood ahead of this frame's
  // press.
  bool open_before = ImGui::IsPopupOpen(popup.c_str());
  // Scopes the fixed label to this drop-down. The calls that query, open and begin the pop-up stay
  // outside the scope, because ImGui hashes their name with the ID stack and they must all reach
  // the same pop-up.
  ImGui::PushID(popup.c_str());
  bool clicked = ImGui::InvisibleButton("##dropdown", ImVec2(width, 30));
  ImGui::PopID();
  bool hovered = ImGui::IsItemHovered();
  gui::Rect r = last_rect();
  auto& press = ctx.store().get_or_default<DropdownPress>(gui::Id::from_text("talvo_konto_dropdown").with(id_name));
  if (ImGui::IsItemActivated()) press.was_open = open_before;
  ui.access().record({gui::Role::ComboBox, shown, true, r, gui::Id::from_text(id_name)});

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(iv(r.min), iv(r.max), straight(hovered ? c.hover_fill() : c.field_fill()).to_imgui(), 5);
  dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f),
              straight(hovered || open_before ? c.accent() : c.border()).to_imgui(), 5, 0, 1);
  auto label = lay_out_text(ctx, shown, {account_font(ctx, 13), straight(c.text())});
  float cy = r.center().y;
  paint_text(ui, *label, {r.min.x + 11, cy - label->size.y * 0.5f});
  ImVec2 chevron[] = {ImVec2(r.max.x - 20, cy - 2), ImVec2(r.max.x - 16, cy + 2), ImVec2(r.max.x - 12, cy - 2)};
  dl->AddPolyline(chevron, 3, straight(c.muted()).to_imgui(), 0, 1.5f);
  if (hovered) ui.set_cursor(gui::CursorIcon::PointingHand);

  // With the list closed, the press stores false and the release opens it. With the list open, the
  // press stores true, so the release does not open it again.
  if (clicked && !press.was_open) ImGui::OpenPopup(popup.c_str());
  std::uint8_t chosen = current;
  // Both settings apply to the next window begun, so they must come right before BeginPopup; a
  // height of 0 lets the list fit its rows.
  ImGui::SetNextWindowPos(ImVec2(r.min.x, r.max.y + 2));
  ImGui::SetNextWindowSize(ImVec2(width, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 4));
  detail::push_popup_colours(c);
  if (ImGui::BeginPopup(popup.c_str())) {
    // The window has taken its colours and padding by now, so they are popped before the rows are
    // drawn. The other branch pops them too, as the stacks must balance whether or not the list is
    // open.
    detail::pop_popup_colours();
    ImGui::PopStyleVar();
    choice_list(ui, c, choices, current, chosen);
    ImGui::EndPopup();
  } else {
    detail::pop_popup_colours();
    ImGui::PopStyleVar();
  }
  // chosen started out as current, so picking the entry already in force looks the same as picking
  // nothing.
  if (chosen != current) return chosen;
  return std::nullopt;
}

void account_settings_page(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c, ActionSlot& slot) {
  ui.ui();
  gui::Context& ctx = ui.context();
  ImGui::BeginGroup();
  ImGui::PushItemWidth(440);
  // Has no height, but makes the group at least 440 points wide, so the second column does not
  // move left when the content is narrow.
  ImGui::Dummy(ImVec2(440, 0));
  section_heading(ui, c.text(), tr(in, "User Information"));
  account_section_row(ui, in, c, slot);
  if (in.notice) {
    space(12);
    text_item(ui, account_tr(in.language, *in.notice), {account_font(ctx, 12.5f), straight(c.notice()), 440});
  }
  space(30);
  section_heading(ui, c.text(), theme_name_text(in.language, "Quenloft"));
  const std::pair<std::uint8_t, std::string> choices[] = {
      {kThemeSystem, tr(in, "System")}, {kThemeLight, tr(in, "Light")}, {kThemeDark, tr(in, "Dark")}};
  // Written after the account section had its turn, so a theme picked in the same frame wins over
  // that section's action.
  if (auto v = theme_dropdown(ui, c, "talvo_konto_theme", 240, choices, in.theme)) slot = AccountAction::set_theme(*v);
  if (in.offer_sign_in) {
    space(30);
    section_heading(ui, c.text(), tr(in, "Connected Services"));
    service_card(ui, in, c);
  }
  ImGui::PopItemWidth();
  ImGui::EndGroup();
}

void product_information(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c, ActionSlot& slot) {
  ui.ui();
  gui::Context& ctx = ui.context();
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(380, 0));
  section_heading(ui, c.text(), tr(in, "Product Information"));
  ImGui::Dummy(ImVec2(64, 64));
  gui::Rect icon = last_rect();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Without a valid texture the mark stands in, inset by 6 points on each side and so 52 points
  // wide in the 64-point square.
  if (in.app_icon && in.app_icon->valid())
    dl->AddImage(in.app_icon->imgui_id(), iv(icon.min), iv(icon.max));
  else
    talvo_mark(dl, {{icon.min.x + 6, icon.min.y + 6}, {icon.max.x - 6, icon.max.y - 6}});
  ImGui::SameLine(0, 12);
  // The group keeps both text lines to the right of the icon; without it the second would return
  // to the left margin.
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(1, 9));
  text_item(ui, in.app_name, {account_semibold_font(ctx, 20), straight(c.text())});
  text_item(ui, fmt::format("{} {}", account_tr(in.language, "Version"), in.version),
            {account_font(ctx, 13), straight(c.muted())});
  ImGui::EndGroup();
  space(12);
  text_item(ui, kCopyrightLine, {account_font(ctx, 12), straight(c.muted()), 380});
  space(16);
  const std::string about = about_text(in.language, in.app_name);
  if (tile_button(ui, c, about, info_icon).clicked) slot = AccountAction::of(AccountAction::Kind::ShowAbout);
  ImGui::SameLine(0, 10);
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(256, 8));
  text_item(ui, about, {account_semibold_font(ctx, 13), straight(c.text()), 256});
  text_item(ui, learn_more_text(in.language, in.app_name), {account_font(ctx, 12), straight(c.muted()), 256});
  ImGui::EndGroup();
  ImGui::EndGroup();
}

void account_window_body(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c, ActionSlot& slot) {
  ui.ui();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
  ImVec2 start = ImGui::GetCursorPos();
  // Takes off 44 points for the left margin and 32 for the right: a region of 977 points leaves
  // 901 and gets two columns, one of 976 is stacked.
  float avail = ImGui::GetContentRegionAvail().x - 44 - 32;
  ImGui::SetCursorPos(ImVec2(start.x + 44, start.y + 26));
  ImGui::BeginGroup();
  text_item(ui, tr(in, "Account"), {account_semibold_font(ui.context(), 26), straight(c.text())});
  space(22);
  // The limit is the sum of what follows: 440 for the page, 40 of gap, 1 for the divider, 40 of
  // gap and 380 for the product information make 901. Changing one of these widths means changing
  // kTwoColumnWidth as well.
  if (avail >= kTwoColumnWidth) {
    account_settings_page(ui, in, c, slot);
    ImGui::SameLine(0, 40);
    ImGui::Dummy(ImVec2(1, 400));
    gui::Rect line = last_rect();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(line.center().x, line.min.y), ImVec2(line.center().x, line.max.y),
                                        straight(c.border()).to_imgui(), 1);
    ImGui::SameLine(0, 40);
    product_information(ui, in, c, slot);
  } else {
    account_settings_page(ui, in, c, slot);
    space(30);
    product_information(ui, in, c, slot);
  }
  space(32);
  ImGui::EndGroup();
  ImGui::PopStyleVar();
}

std::optional<AccountAction> account_window(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c) {
  ActionSlot slot;
  account_window_body(ui, in, c, slot);
  return slot;
}

}  // namespace talvo_konto_ui
