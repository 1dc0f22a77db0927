// The Account tab of the settings page: who is signed in, one card per
// mailbox (kind, sync trouble, further addresses, quota, disconnect), the
// connect-mailbox dialog with its provider detection, the program's version
// and the sign-out.

#include <algorithm>
#include <string>

#include <imgui.h>

#include "orbisk/app/settings_ops.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/notice_bar.hpp"
#include "orbisk/ui/settings_page.hpp"
#include "orbisk/ui/text.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui {

namespace {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;
using oa::Lang;

ImU32 col(Color c) { return straight(c).to_imgui(); }

constexpr float kBodyWidth = 506;
constexpr Color kCardBorder = rgb(0xeee9de);
constexpr Color kProviderFill = rgb(0xe5eaee);

// Reserves height with an invisible item; ImGui's own item spacing comes on top of h.
void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

gui::Vec2 cursor() {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  return {p.x, p.y};
}

// Shared by the mailbox cards and the connect dialog, so a change here alters both.
BoxLook card_look() {
  BoxLook look;
  look.fill = palette::kPaper;
  look.border = kCardBorder;
  look.radius = 12;
  look.margin = {20, 20, 16, 16};
  look.shadow = true;
  return look;
}

void account_header(oa::ClientState& c, gui::Frame& ui) {
  std::string name, email, company;
  if (c.hooks.account_link) {
    // A copy of the account's state: what signed_in() points into must
    // outlive the reads below.
    const auto view = c.hooks.account_link->view();
    // The account link wins only when it knows an e-mail address. Otherwise all three texts stay
    // empty and the start data below is tried, which sets no company.
    if (const auto* in = view.signed_in(); in && !in->email.empty()) {
      name = in->name;
      email = in->email;
      company = in->company;
    }
  }
  if (email.empty() && c.start_data) {
    name = c.start_data->user.name;
    email = c.start_data->user.email;
  }
  gui::Context& ctx = ui.context();
  const gui::Vec2 p = cursor();
  // The avatar is painted straight onto the draw list around the centre of this 44 px square; the
  // empty item makes the layout keep that room free.
  ImGui::Dummy(ImVec2(44, 44));
  paint_avatar(ImGui::GetWindowDrawList(), ctx, p.x + 22, p.y + 22, 42, name, email);
  ImGui::SameLine(0, 12);
  ImGui::BeginGroup();
  // A name of nothing but blanks counts as missing, and the address takes its place.
  text_label(ui, oe::text::has_non_blank(name) ? name : email, bold_font(15), palette::kInk);
  gap(1);
  // The two bytes are the UTF-8 form of the middle dot, which stands between address and company.
  hint_text(ui, company.empty() ? email : email + " \xC2\xB7 " + company);
  ImGui::EndGroup();
}

// One mailbox's card; sets `disconnect` when its "Disconnect" was clicked.
void mailbox_card(gui::Frame& ui, Lang lang, const oe::Mailbox& m, std::optional<const oe::Mailbox*>& disconnect) {
  gui::Context& ctx = ui.context();
  // Every card can hold a button with the same label, so the mailbox id keeps their ImGui ids
  // apart.
  ImGui::PushID(m.id.c_str());
  boxed(ui, kBodyWidth, card_look(), [&](float inner) {
    const gui::Vec2 p = cursor();
    const float row_h = 26;
    auto address = lay_out(ctx, m.address, semibold_font(14), palette::kInk);
    // The item is as wide as the text but 26 px high, so the next badge follows right after the
    // address. The text itself is painted by hand to centre it: at a height of 18 it starts 26 / 2
    // - 9 = 4 px down.
    ImGui::Dummy(ImVec2(address->size.x, row_h));
    paint_galley(ImGui::GetWindowDrawList(), ctx, *address, {p.x, p.y + row_h / 2 - address->size.y / 2});
    ui.access().record({gui::Role::Label, m.address, true, gui::Rect::from_min_size(p, address->size), {}});
    const auto badge = [&](std::string_view text, Color colour, std::optional<Color> fill) {
      // SameLine supplies the x position; y is then set from the row's top, so that all chips sit
      // at one height whatever item came before.
      ImGui::SameLine(0, 8);
      const ImVec2 at = ImGui::GetCursorScreenPos();
      ImGui::SetCursorScreenPos(ImVec2(at.x, p.y + 3));
      chip(ui, text, colour, fill);
    };
    // An external mailbox shows its provider and can be disconnected. The shared badge is in the
    // other branch, so a mailbox that is both external and shared shows the provider alone.
    if (m.external) {
      badge(m.provider.empty() ? lang.text("Verbunden", "Connected") : std::string_view(m.provider), palette::kAccent,
            kProviderFill);
      const std::string_view label = lang.text("Trennen", "Disconnect");
      const float w = button_width(ctx, ButtonKind::quiet, kNoIcon, label);
      ImGui::SetCursorScreenPos(ImVec2(p.x + inner - w, p.y));
      // Stores a pointer to the caller's mailbox, not a copy. The caller has to use it before the
      // mailbox list changes.
      if (button(ui, ButtonKind::quiet, kNoIcon, label, 26).clicked) disconnect = &m;
    } else if (m.shared) {
      badge(lang.text("Gemeinsam", "Shared"), palette::kMuted, std::nullopt);
    }
    if (m.suspended) badge(lang.text("Gesperrt", "Suspended"), palette::kDanger, rgb(0xf6e9e4));
    // Goes back to the left edge under the row, wherever the last chip or button left the cursor.
    // The empty item makes ImGui count the new position in the card's size.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + row_h));
    ImGui::Dummy(ImVec2(1, 0));
    if (m.sync_error) {
      gap(6);
      notice_bar(ui, 46,
                 std::string(lang.text("Der Abgleich mit dem Anbieter klappt nicht:", "The sync with the provider fails:")) +
                     " " + *m.sync_error,
                 kNoticeError);
    }
    if (m.senders.size() >= 2) {
      std::string others;
      // Starts at 1, so the first sender is left out: senders a, b and c give "b, c".
      for (std::size_t i = 1; i < m.senders.size(); ++i) others += (i > 1 ? ", " : "") + m.senders[i].address;
      gap(4);
      hint_text(ui, std::string(lang.text("Weitere Adressen:", "Other addresses:")) + " " + others);
    }
    // Without a quota, or with a quota of 0, there is no bar, which also keeps the division below
    // from dividing by zero.
    if (m.quota_mb && *m.quota_mb != 0) {
      gap(4);
      // The quota counts units of 1,048,576 bytes. With a quota of 512 and 402,653,184 bytes used,
      // the fraction is 384 / 512 = 0.75, recorded as "75 %". Use beyond the quota is cut to 1 so
      // the bar stays in its track, while the text below still gives the real size.
      const double quota = double(*m.quota_mb) * 1'048'576.0;
      const float fraction = float(std::min(1.0, double(m.used_bytes) / quota));
      const gui::Vec2 q = cursor();
      ImGui::Dummy(ImVec2(inner, 6));
      ImDrawList* dl = ImGui::GetWindowDrawList();
      dl->AddRectFilled(ImVec2(q.x, q.y), ImVec2(q.x + inner, q.y + 6), col(scoped(palette::kHairline)), 3);
      if (fraction > 0)
        dl->AddRectFilled(ImVec2(q.x, q.y), ImVec2(q.x + inner * fraction, q.y + 6),
                          col(scoped(fraction > 0.9f ? palette::kDanger : palette::kAccent)), 3);
      ui.access().record({gui::Role::ProgressBar, std::to_string(int(fraction * 100)) + " %", true,
                          gui::Rect::from_min_size(q, {inner, 6}), {}});
      gap(4);
      hint_text(ui, format_byte_size(m.used_bytes, lang) + " " + std::string(lang.text("von", "of")) + " " +
                        format_byte_size(std::uint64_t(quota), lang));
    }
  });
  ImGui::PopID();
}

// Draws from the state in s.connect, which outlives the frame: the address and password are edited
// in place, and the detection, the error and the connecting flag decide which parts appear.
void connect_dialog(oa::ClientState& c, gui::Frame& ui, oa::SettingsState& s) {
  const Lang lang = c.lang();
  oa::ConnectDialog& d = s.connect;
  boxed(ui, kBodyWidth, card_look(), [&](float inner) {
    dialog_title(ui, lang.text("Postfach verbinden", "Connect a mailbox"));
    gap(6);
    field_label(ui, lang.text("E-Mail-Adresse", "E-mail address"));
    const gui::TextInputResponse field =
        text_field(ui, kConnectAddressId, d.address, lang.text("name@beispiel.de", "name@example.com"), inner);
    const bool window_focused = ui.info().focused != gui::Focus::No;
    // A field can keep its focus while the whole window has lost it; that does not count as
    // typing. connect_detection_due uses this to decide whether an address goes to the worker,
    // which needs c.pool to be set.
    const bool typing = field.has_focus && window_focused;
    if (auto address = oa::connect_detection_due(d, typing)) oa::Worker::submit_detect_account(*c.pool, *address);
    const bool valid = oe::parse_address(oe::text::trim(d.address)).has_value();
    // The spinner stands for a detection still awaited: the address parses, but there is neither a
    // result nor an error yet.
    if (!d.detection && valid && !d.error) {
      gap(4);
      spinner(ui, 18);
    }
    if (d.detection) {
      const oe::DetectedAccount& det = *d.detection;
      gap(4);
      if (det.provider_name && det.allowed)
        hint_text(ui, std::string(lang.text("Anbieter:", "Provider:")) + " " + *det.provider_name);
      if (det.message) notice_bar(ui, 46, *det.message, kNoticeHint);
      // An allowed Microsoft account gets a hint in place of a password field, other allowed
      // accounts get the field, and an account that is not allowed shows at most its message.
      if (det.allowed && det.microsoft) {
        hint_text(ui, det.microsoft_connected
                          ? lang.text("Microsoft 365 wird über Ihre Microsoft-Verbindung in Talvo verbunden, ohne Passwort.",
                                      "Microsoft 365 is connected through your Microsoft sign-in in Talvo, without a "
                                      "password.")
                          : lang.text("Verbinden Sie zuerst in Talvo unter Konto, Verbindungen Ihr Microsoft-Konto. "
                                      "Danach ist das Postfach von selbst da.",
                                      "First connect your Microsoft account in Talvo under Konto, Verbindungen. The "
                                      "mailbox then appears by itself."));
      } else if (det.allowed) {
        gap(8);
        field_label(ui, lang.text("Passwort des Postfachs", "Mailbox password"));
        // settings_page forgets the stored input under this same id when the dialog or the page is
        // gone, so both places must keep using one id.
        TextEdit pw{kConnectPasswordId, d.password};
        pw.options.edit.password = true;
        pw.options.label = std::string(lang.text("Passwort des Postfachs", "Mailbox password"));
        framed_text_edit(ui, std::move(pw), inner);
      }
    }
    if (d.error) {
      gap(6);
      notice_bar(ui, 46, *d.error, kNoticeError);
    }
    gap(10);
    ImGui::BeginDisabled(!oa::connect_allowed(d));
    const bool connect = button(ui, ButtonKind::primary, kNoIcon, lang.text("Verbinden", "Connect"), 32).clicked;
    ImGui::EndDisabled();
    if (d.connecting) {
      ImGui::SameLine(0, 8);
      const ImVec2 at = ImGui::GetCursorScreenPos();
      // (32 - 18) / 2 = 7 centres the spinner beside the 32 px button.
      ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 7));
      spinner(ui, 18);
    }
    ImGui::SameLine(0, 8);
    const bool cancel = button(ui, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked;
    // Both calls wait until the two buttons are drawn, so the dialog's state does not change while
    // this frame still draws from it.
    if (connect) oa::connect_mailbox(c);
    if (cancel) oa::cancel_connect(d);
  });
}

}  // namespace

// Returns true when the page should close, which settings_page does after its card is finished.
bool settings_account_tab(oa::ClientState& c, gui::Frame& ui, oa::SettingsState& s) {
  const Lang lang = c.lang();
  bool close = false;
  account_header(c, ui);
  gap(12);
  // Filled by a card in the loop and handled after it, so a request that changes the client's data
  // cannot disturb the loop over the mailboxes.
  std::optional<const oe::Mailbox*> disconnect;
  if (c.start_data)
    for (const auto& m : c.start_data->mailboxes) {
      mailbox_card(ui, lang, m, disconnect);
      gap(6);
    }
  if (disconnect) {
    oa::request_disconnect(c, (*disconnect)->id, (*disconnect)->address);
    close = true;  // the question stands alone
  }
  // The dialog takes the place of the button that opens it. A click only sets the flag, so the
  // dialog appears in the next frame.
  if (s.connect.open) {
    connect_dialog(c, ui, s);
  } else if (button(ui, ButtonKind::secondary, 13, lang.text("Postfach verbinden", "Connect a mailbox"), 32).clicked) {
    s.connect.open = true;
  }
  gap(8);
  hint_text(ui, "Orbisk 0.1.0");
  // Signing out goes through the account link, so without one there is no button.
  if (c.hooks.account_link) {
    gap(8);
    if (button(ui, ButtonKind::danger, kNoIcon, lang.text("Abmelden", "Sign out"), 32).clicked) {
      c.hooks.account_link->send(oa::AccountRequest{oa::AccountRequest::SignOut{}});
      close = true;
    }
  }
  return close;
}

}  // namespace orbisk_ui
