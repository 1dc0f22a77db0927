/*
 * Draws the contents of the sign-in card, with a different face for each account state it knows,
 * and of the start card, which shows loading or why it failed. Nothing is carried out here: the
 * cards write the user's wish into `request`, `try_again` or `sign_out`, and the caller acts on
 * it. The typed address likewise lives in the caller's string from frame to frame. Both cards open
 * with brand_header and put messages into notice_box.
 */
#include "orbisk/ui/sign_in.hpp"

#include <imgui.h>

#include "orbisk/engine/text.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/motion.hpp"

namespace orbisk_ui {

namespace {

using orbisk_app::AccountRequest;
using orbisk_app::AccountView;

// Exactly `h` between the last item and the next, instead of the style's gap.
void gap(float h) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + h); }

void spinner_row(gui::Frame& ui, std::string_view text) {
  spinner(ui, 18);
  ImGui::SameLine();
  hint_text(ui, text);
}

// Sends `request` when the address has an at sign; the buffer is trimmed.
void continue_with(const std::string& email, std::optional<AccountRequest>& request) {
  // Only a copy is trimmed; the field keeps what was typed. Without an at sign `request` stays as
  // it was, so Continue on "info" does nothing, and the address gets no further check here.
  std::string trimmed(orbisk_engine::text::trim(email));
  if (trimmed.find('@') == std::string::npos) return;
  request = AccountRequest{AccountRequest::ContinueWithEmail{std::move(trimmed)}};
}

}  // namespace

// The name is centred by hand on the 40 px logo: a text 28 px high starts 6 px below the logo's
// top. The Dummy items reserve the room, since painting alone does not move the layout.
void brand_header(gui::Frame& ui) {
  ui.ui();
  ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(40, 40));
  paint_logo(ImGui::GetWindowDrawList(), ui.context(), {{p.x, p.y}, {p.x + 40, p.y + 40}}, false);
  ImGui::SameLine(0, 14);
  auto g = lay_out(ui.context(), "Orbisk", extrabold_font(22), palette::kInk);
  ImVec2 q = ImGui::GetCursorScreenPos();
  float y = p.y + 20 - g->size.y / 2;
  ImGui::SetCursorScreenPos(ImVec2(q.x, y));
  ImGui::Dummy(ImVec2(g->size.x, g->size.y));
  paint_galley(ImGui::GetWindowDrawList(), ui.context(), *g, {q.x, y});
  // Back to the left edge, as if a single 40 px item had just ended. The spacing is included
  // because gap, called next by both cards, takes it off again.
  ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + 40 + ImGui::GetStyle().ItemSpacing.y));
  ui.access().record({gui::Role::Label, "Orbisk", true, gui::Rect{{p.x, p.y}, {q.x + g->size.x, p.y + 40}}, {}});
}

void notice_box(gui::Frame& ui, std::string_view message) {
  ui.ui();
  gui::Context& ctx = ui.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  float width = ImGui::GetContentRegionAvail().x;
  ImVec2 top = ImGui::GetCursorScreenPos();
  // The text is laid out before the box because its height decides the box's. The wrap width
  // leaves out 12 px on either side, the 16 px icon and 8 px between them, so a 300 px box wraps
  // at 252; the floor of 20 keeps it positive in a very narrow card.
  auto g = lay_out(ctx, message, regular_font(13.5f), palette::kDanger, std::max(width - 24 - 16 - 8, 20.f));
  // A text lower than the icon still gets 16 px, which makes a box of 30 px; a text of 40 px makes
  // one of 54.
  float inner_h = std::max(16.f, g->size.y);
  gui::Rect box{{top.x, top.y}, {top.x + width, top.y + inner_h + 14}};
  ImGui::Dummy(ImVec2(width, box.height()));
  // The fill goes first, because later drawing covers earlier drawing.
  dl->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), straight(scoped(rgb(0xf6e9e4))).to_imgui(),
                    8);
  float cy = box.min.y + 7 + inner_h / 2;
  paint_icon(Icon::Warning, dl, {{box.min.x + 12, cy - 8}, {box.min.x + 28, cy + 8}}, scoped(palette::kDanger));
  paint_galley(dl, ctx, *g, {box.min.x + 12 + 16 + 8, cy - g->size.y / 2});
  ui.access().record({gui::Role::Label, std::string(message), true, box, {}});
}

void sign_in_card_content(gui::Frame& ui, float card_width, const AccountView& view, Lang lang, std::string& email,
                          std::optional<AccountRequest>& request, const std::optional<std::string>& notice) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const float content = card_width - 68;
  brand_header(ui);
  gap(4);
  // An account state not named in this chain shows only the header and, if there is one, the
  // notice.
  if (std::holds_alternative<AccountView::SignedOut>(view.value)) {
    hint_text(ui, lang.text("Melden Sie sich mit Ihrem Talvo-Konto an. Ihre Postfächer und Kalender sind dann sofort da.",
                            "Sign in with your Talvo account. Your mailboxes and calendars are there right away."));
    gap(14);
    field_label(ui, lang.text("E-Mail-Adresse", "E-mail address"));
    bool had_focus = gui::text_input_has_focus(ctx, kEmailFieldId);
    // As long as nothing is typed the field takes the focus back, so the user can start typing at
    // once. With text in it the focus is left where the user puts it.
    if (email.empty() && !had_focus) gui::focus_text_input(ctx, kEmailFieldId);
    gui::TextInputResponse field = text_field(ui, kEmailFieldId, email, "name@firma.de", content);
    gap(12);
    Response go = button(ui, ButtonKind::primary, kNoIcon, lang.text("Weiter", "Continue"), 32);
    // The button and submitting from within the field take the same path and the same check.
    if (go.clicked || field.submitted) continue_with(email, request);
  } else if (std::holds_alternative<AccountView::LookingUp>(view.value)) {
    gap(8);
    spinner_row(ui, lang.text("Ihr Talvo wird gesucht …", "Looking for your Talvo …"));
  } else if (const auto* choose = std::get_if<AccountView::ChooseCompany>(&view.value)) {
    hint_text(ui, lang.text("Zu welcher Firma möchten Sie?", "Which company?"));
    gap(8);
    for (std::size_t i = 0; i < choose->names.size(); ++i) {
      // Two companies may bear the same name, so the position tells the entries apart. The request
      // carries that position too and must be resolved against this same list.
      ImGui::PushID(int(i));
      if (menu_item(ui, kNoIcon, choose->names[i], false, palette::kInk).clicked)
        request = AccountRequest{AccountRequest::ChooseCompany{i}};
      ImGui::PopID();
    }
    gap(8);
    if (button(ui, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked)
      request = AccountRequest{AccountRequest::Cancel{}};
  } else if (const auto* signing = std::get_if<AccountView::SigningIn>(&view.value)) {
    gap(8);
    spinner_row(ui, signing->via_app ? lang.text("Die Anmeldung ist in der Kelid-Talvo-App geöffnet.",
                                                 "The sign-in is open in the Kelid Talvo app.")
                                     : lang.text("Die Anmeldung ist im Browser geöffnet.",
                                                 "The sign-in is open in your browser."));
    gap(14);
    if (signing->via_app) {
      if (button(ui, ButtonKind::secondary, kNoIcon, lang.text("Im Browser anmelden", "Use the browser"), 32).clicked)
        request = AccountRequest{AccountRequest::UseBrowser{}};
      // Kept inside the condition so that Cancel stands beside the browser button when there is
      // one and starts the row otherwise.
      ImGui::SameLine();
    }
    if (button(ui, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked)
      request = AccountRequest{AccountRequest::Cancel{}};
  }
  // An empty notice counts as none, which avoids drawing a box without text.
  if (notice && !notice->empty()) {
    gap(12);
    notice_box(ui, *notice);
  }
}

// `try_again` and `sign_out` are only ever set to true here, so the caller has to clear them
// before or after acting on them.
void start_card_content(gui::Frame& ui, float card_width, const std::optional<orbisk_engine::BackendError>& error,
                        Lang lang, bool& try_again, bool has_link, bool& sign_out,
                        const orbisk_app::ClientState& client) {
  ui.ui();
  (void)card_width;  // the card's child region is the content's width
  brand_header(ui);
  gap(8);
  // Doubles as the switch for the buttons: it stays empty while loading, and then neither retry
  // nor sign-out is drawn.
  std::string_view retry;
  if (!error) {
    spinner_row(ui, lang.text("Ihre Postfächer werden geladen …", "Loading your mailboxes …"));
  } else if (error->kind == orbisk_engine::BackendErrorKind::NoMailbox) {
    hint_text(ui, lang.text("In Ihrem Talvo ist E-Mail noch nicht eingerichtet. Ihre Administratorin oder Ihr "
                            "Administrator richtet sie in Talvo unter E-Mail ein.",
                            "Mail is not set up in your Talvo yet. Your administrator sets it up in Talvo under "
                            "E-Mail."));
    retry = lang.text("Erneut prüfen", "Check again");
  } else {
    // Any other error is worded by the client and shown in the red notice, while a missing mailbox
    // gets a plain hint above.
    notice_box(ui, client.user_text(*error));
    retry = lang.text("Erneut versuchen", "Try again");
  }
  if (!retry.empty()) {
    gap(14);
    if (button(ui, ButtonKind::primary, icon_byte(Icon::Refresh), retry, 32).clicked) try_again = true;
    if (has_link) {
      ImGui::SameLine();
      if (button(ui, ButtonKind::secondary, kNoIcon, lang.text("Abmelden", "Sign out"), 32).clicked) sign_out = true;
    }
  }
}

}  // namespace orbisk_ui
