/*
 * Draws the account button at the right end of the toolbar and the pop-up below it.
 * cloud_sign_in_button reads the session, gathers what the pop-up shows into an AccountPanelView
 * and has cloud_account_panel draw it. The panel starts nothing itself: clicks come back in an
 * AccountPanelOutput, and the button code acts on them after the window has ended. Jobs go to the
 * worker's queue, while open, save and share are direct calls. Whether the pop-up is open, the
 * typed e-mail address and the last error live in SheetCloud between frames.
 */
#include "tabrix/cloud/account.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/account_fonts.hpp"
#include "shared/talvo-konto-ui/hosting.hpp"
#include "shared/talvo-konto-ui/layout.hpp"
#include "shared/talvo-konto/text.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/cloud/cloud_state.hpp"

namespace tabrix_cloud {

using talvo_konto_ui::AccountColors;
using talvo_konto_ui::SignInView;

namespace {

// With the window padding of 14 on both sides this makes 300, the offset that lines up the
// pop-up's right edge with the button's. Change the three together.
constexpr float kPanelWidth = 272;
const gui::Color32 kErrorColour{192, 69, 62, 255};

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }
std::string tr(std::string_view german) { return std::string(tabrix_app::translate_ui(german)); }
// For texts of the shared library, whose keys are English, unlike the German keys of tr.
std::string tr_shared(std::string_view english) {
  return std::string(talvo_konto_ui::shared_tr(tabrix_app::ui_language(), english));
}

void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

void label(gui::Frame& ui, std::string_view text, const talvo_konto_ui::FontId& font, gui::Color32 colour, float wrap = 0) {
  talvo_konto_ui::text_item(ui, text, {font, colour, wrap});
}

constexpr gui::Vec2 kButtonSize{kPanelWidth, 26};

bool wide_button(gui::Frame& ui, const AccountColors& c, std::string_view text, bool primary = false, bool enabled = true) {
  const auto r = primary ? talvo_konto_ui::primary_button(ui, c, text, kButtonSize, enabled)
                         : talvo_konto_ui::secondary_button(ui, c, text, kButtonSize, enabled);
  return r.clicked;
}

AccountColors colours(gui::Context& ctx) {
  return tabrix_app::theme_is_dark(tabrix_app::theme_preference(ctx)) ? AccountColors::dark() : AccountColors::light();
}

}  // namespace

// Gives the first letters of the first two words, in upper case. With a blank name the part of the
// address before "@" serves instead: "front-desk" becomes "front desk" and then "FD". With nothing
// usable in either, the result is empty and the button shows its icon.
std::string account_initials(std::string_view name, std::string_view email) {
  std::string source(talvo_konto::trim_unicode(name));
  if (source.empty()) {
    // Without an "@" find returns npos, and the min then takes the whole text.
    source = std::string(email.substr(0, std::min(email.find('@'), email.size())));
    for (char& ch : source)
      if (ch == '-' || ch == '.' || ch == '_') ch = ' ';
  }
  // Decoded first, so that a letter of several bytes counts as one and is not cut apart.
  const std::u32string chars = platform::decode_utf8_lossy(source);
  std::u32string letters;
  bool in_word = false;
  for (char32_t ch : chars) {
    const bool white = platform::is_white_space(ch);
    // in_word is false only at the start of a word, so each word gives at most one letter; "a b c"
    // stops at "ab".
    if (!white && !in_word && letters.size() < 2) letters.push_back(ch);
    in_word = !white;
  }
  std::string out;
  talvo_konto_ui::collect_chars(letters, 0, out);
  return platform::to_upper(out);
}

// Draws one of three states: signing in, not signed in, signed in. `email` is edited in place, so
// the caller must keep it from frame to frame. The output covers this frame's input only.
AccountPanelOutput cloud_account_panel(gui::Frame& ui, const AccountColors& c, const AccountPanelView& v, std::string& email) {
  gui::Context& ctx = ui.context();
  AccountPanelOutput out;
  label(ui, "Talvo", talvo_konto_ui::account_semibold_font(ctx, 14), talvo_konto_ui::straight(c.text()));
  gap(4);
  const auto body = talvo_konto_ui::account_font(ctx, 12.5f);
  const gui::Color32 text = talvo_konto_ui::straight(c.text());
  const gui::Color32 weak = talvo_konto_ui::straight(c.muted());
  using Kind = SignInView::Kind;
  if (v.sign_in.kind == Kind::SigningIn) {
    label(ui, v.sign_in.via_app ? tr("Die Anmeldung läuft in der Kelid-Talvo-App.") : tr("Die Anmeldung läuft im Browser."), body,
          text, kPanelWidth);
    if (wide_button(ui, c, tr("Im Browser anmelden"))) out.job = job::UseBrowser{};
    if (wide_button(ui, c, tr("Abbrechen"))) out.job = job::CancelSignIn{};
  } else if (v.sign_in.kind == Kind::NotSignedIn) {
    // Pending company choices come first, then the plain sign-in for no company, and the e-mail
    // field only if neither applies.
    if (!v.company_choices.empty()) {
      label(ui, tr("Welche Firma?"), body, text);
      for (std::size_t i = 0; i < v.company_choices.size(); ++i) {
        // The index on the ID stack keeps two companies of the same name apart.
        ImGui::PushID(int(i));
        if (wide_button(ui, c, v.company_choices[i])) out.job = job::ChooseCompany{i};
        ImGui::PopID();
      }
    } else if (v.no_company) {
      if (wide_button(ui, c, tr("Anmelden"), true)) out.job = job::SignIn{};
    } else {
      const std::string fid = "tabrix-talvo-email";
      // Enter sends the address wherever the focus is, but never an empty one.
      const bool enter = ui.input().consume_key(gui::Modifiers{}, gui::Key::Enter);
      gui::TextInputOptions o;
      o.edit.char_limit = talvo_konto_ui::kEmailFieldMaxChars;
      o.format.family = body.family;
      o.format.size = body.size;
      o.format.color = text;
      // The 18 matches the two side margins of 9: 254 + 18 = 272, the width of the buttons.
      o.width = kPanelWidth - 18;
      o.margin = {9, 9, 7, 7};
      o.fill = talvo_konto_ui::straight(c.field_fill());
      o.border = talvo_konto_ui::straight(c.border());
      o.border_focused = talvo_konto_ui::straight(c.accent());
      o.corner_radius = 5;
      o.hint = tr("E-Mail-Adresse");
      o.hint_color = weak;
      o.label = tr("E-Mail-Adresse");
      const auto field = gui::text_input(ui, fid, email, o);
      // Only the copy that is sent is trimmed; the field keeps what was typed.
      const std::string trimmed(talvo_konto::trim_unicode(email));
      if (wide_button(ui, c, tr("Anmelden"), true, !v.lookup_running)) out.job = job::FindCompany{trimmed};
      else if ((enter || field.submitted) && !trimmed.empty()) out.job = job::FindCompany{trimmed};
    }
    label(ui, tr("Angemeldet sichert Tabrix Ihre Arbeit in Talvo und Talvo AI hilft in der Tabelle."), body, weak, kPanelWidth);
  } else {
    if (!v.sign_in.name.empty()) label(ui, v.sign_in.name, talvo_konto_ui::account_semibold_font(ctx, 13), text);
    label(ui, v.sign_in.email, body, weak);
    gap(8);
    if (wide_button(ui, c, tr("Aus Talvo öffnen …"))) out.open_requested = true;
    if (wide_button(ui, c, tr("In Talvo sichern"))) out.save_requested = true;
    // owner_text is both the switch and the reason: when set, it disables sharing and becomes the
    // tooltip. The dereference below relies on that.
    const bool may_share = !v.owner_text;
    const auto share = talvo_konto_ui::secondary_button(ui, c, tr_shared("Share…"), kButtonSize, may_share);
    // ImGui does not report a disabled item as hovered by default, yet that is when the reason is
    // needed. The query means the last item, so nothing may be drawn between it and the button.
    if (share.hovered || ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
      ImGui::BeginTooltip();
      ImGui::TextUnformatted(may_share ? tr_shared("Share with people or chats in your organisation").c_str() : v.owner_text->c_str());
      ImGui::EndTooltip();
    }
    if (share.clicked && may_share) out.share_requested = true;
    if (v.saved_name) label(ui, tabrix_app::translate_ui_fmt("Gesichert: {}", *v.saved_name), body, weak, kPanelWidth);
    if (wide_button(ui, c, tr("Abmelden"))) out.job = job::SignOut{};
  }
  if (v.error) label(ui, *v.error, body, kErrorColour, kPanelWidth);
  return out;
}

// Runs in a fixed order: button, opening or closing, pop-up, then the results. Without a cloud
// state or a session it draws nothing at all.
void cloud_sign_in_button(tabrix_app::SheetApp& app, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  SheetCloud* cloud = sheet_cloud(app, ctx);
  if (!cloud || !app.cloud || !app.cloud->session) return;
  talvo_konto::Session& session = *app.cloud->session;
  const AccountColors c = colours(ctx);
  const SignInView view = talvo_konto_ui::sign_in_view(session.state());
  const bool in = view.kind == SignInView::Kind::SignedIn;

  // The toolbar hands over its right end: the button ends there.
  const ImVec2 end = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(end.x - 26, end.y - 1));
  // Supplies only the ID, the click and the rectangle; the visible shapes are painted over it
  // below. With the toolbar's end at x = 800 it spans 774 to 800.
  ImGui::InvisibleButton("talvo-konto-knopf", ImVec2(26, 26));
  const gui::Rect button{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  const bool clicked = ImGui::IsItemClicked();
  frame.add_hit_region(button, gui::HitRegion::Normal);  // not part of the title row's drag area
  const std::string hover = in ? "Talvo: " + view.email : tr("Bei Talvo anmelden");
  frame.access().record({gui::Role::Button, hover, true, button, gui::Id::from_text("talvo-konto-knopf")});
  // Passed through "%s", so that a percent sign in the address is not read as a format.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", hover.c_str());
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Vec2 centre = button.center();
  const std::string initials = in ? account_initials(view.name, view.email) : std::string();
  const gui::Color32 accent = talvo_konto_ui::straight(c.accent());
  // Tests the initials and not `in`, so a signed-in account without usable letters also gets the
  // icon.
  if (!initials.empty()) {
    dl->AddCircleFilled(iv(centre), 11, accent.to_imgui(), 40);
    const auto galley = talvo_konto_ui::lay_out_text(ctx, initials, {talvo_konto_ui::account_semibold_font(ctx, 10.5f), {255, 255, 255, 255}});
    talvo_konto_ui::paint_text(frame, *galley, {centre.x - galley->size.x / 2, centre.y - galley->size.y / 2});
  } else {
    const ImU32 icon = talvo_konto_ui::straight(c.text()).to_imgui();
    dl->AddCircle(iv(centre), 10.5f, icon, 40, 1.2f);
    dl->AddCircleFilled(ImVec2(centre.x, centre.y - 3), 3.2f, icon, 24);
    dl->AddLine(ImVec2(centre.x - 5, centre.y + 6), ImVec2(centre.x + 5, centre.y + 6), icon, 1.6f);
  }
  // Radius 13 is half the button's width, so the ring runs along its edge, outside the disc of 11.
  if (cloud->busy) {
    const auto ring = talvo_konto_ui::scale_channels(c.accent(), 0.6f);
    dl->AddCircle(iv(centre), 13, talvo_konto_ui::straight(ring).to_imgui(), 48, 1);
  }
  if (clicked) cloud->popup_open = !cloud->popup_open;
  // A sign-in that failed while the user was in the browser says so at once.
  const std::optional<std::string> notice = session.notice();
  // The viewport is part of the ID, so that windows are told apart.
  if (talvo_konto_ui::notice_arrived(ctx, gui::Id::from_text("talvo-konto-knopf").with(frame.viewport_id().value), view,
                                     notice))
    cloud->popup_open = true;
  if (!cloud->popup_open) return;

  // The pop-up.
  AccountPanelView v;
  v.sign_in = view;
  // The order must stay that of the session, as ChooseCompany carries only an index into this
  // list.
  for (const auto& choice : session.company_choices()) v.company_choices.push_back(choice.name);
  const auto company = talvo_konto_ui::company_view(session);
  v.no_company = company.kind == talvo_konto_ui::CompanyView::Kind::NoCompany;
  v.lookup_running = session.is_looking_up_company();
  if (app.doc.shared_owner) v.owner_text = tr_shared("Only the person who owns this file can share it.");
  v.saved_name = cloud->saved_name;
  // The session's notices are English source texts.
  if (cloud->last_error) v.error = cloud->last_error;
  else if (notice) v.error = std::string(talvo_konto_ui::account_tr(tabrix_app::ui_language(), *notice));
  ImGui::SetNextWindowPos(ImVec2(button.max.x - 300, button.max.y + 6));
  auto v4 = [](gui::Color32 k) { return ImVec4(k.r / 255.f, k.g / 255.f, k.b / 255.f, k.a / 255.f); };
  ImGui::PushStyleColor(ImGuiCol_WindowBg, v4(talvo_konto_ui::straight(c.field_fill())));
  ImGui::PushStyleColor(ImGuiCol_Border, v4(talvo_konto_ui::straight(c.border())));
  AccountPanelOutput out;
  gui::Rect popup;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14, 14));
  // An outline and round corners: on the light ribbon the pop-up would
  // otherwise have no edge.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
  // End must follow even when Begin returns false; `out` and `popup` then keep their initial
  // values.
  if (ImGui::Begin("talvo-account", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                       ImGuiWindowFlags_NoFocusOnAppearing)) {
    // Repeated on each frame the pop-up is drawn, since a click into another window could raise
    // that one above it.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    out = cloud_account_panel(frame, c, v, cloud->email_input);
    // Has to be read before End, while the pop-up is still ImGui's current window.
    popup = {{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y},
             {ImGui::GetWindowPos().x + ImGui::GetWindowSize().x, ImGui::GetWindowPos().y + ImGui::GetWindowSize().y}};
  }
  ImGui::End();
  // The counts must match the three style variables and two colours pushed above.
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);

  // The old error and notice go before the new job is sent, so that an earlier failure does not
  // stand beside the new attempt.
  if (out.job) {
    cloud->last_error.reset();
    session.clear_notice();
    const bool transfer = std::holds_alternative<job::List>(*out.job) || std::holds_alternative<job::Open>(*out.job) ||
                          std::holds_alternative<job::Save>(*out.job);
    if (transfer) cloud->busy = true;
    if (cloud->worker) cloud->worker->jobs.send(std::move(*out.job));
  }
  if (out.open_requested) open_cloud_browser(app, ctx);
  if (out.save_requested) save_to_cloud(app);
  if (out.share_requested) share_document(app, ctx);
  // Open, save and share close the pop-up. A job leaves it open, so that the next state, such as a
  // running sign-in, appears in the same place.
  if (out.open_requested || out.save_requested || out.share_requested) {
    cloud->popup_open = false;
  } else if (!clicked && frame.input().pointer_pressed()) {
    const auto at = frame.input().press_origin();
    if (at && !popup.contains(*at) && !button.contains(*at)) cloud->popup_open = false;
  }
}

}  // namespace tabrix_cloud
