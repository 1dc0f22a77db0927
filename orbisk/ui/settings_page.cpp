// The settings page: its modal card, the tab column, the content column with
// the mailbox chooser, and the General, Signature and Out-of-office tabs.
//
// [PAGE]     the card, the tab column, the chooser, closing
// [GENERAL]  language, reading pane, switches, undo send, working hours
// [MAILBOX]  signature and out-of-office tabs

#include "orbisk/ui/settings_page.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <imgui.h>

#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/modal.hpp"
#include "orbisk/ui/notice_bar.hpp"
#include "orbisk/ui/text.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui {

namespace {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;
using oa::Lang;
using oa::SettingsTab;

ImU32 col(Color c) { return straight(c).to_imgui(); }

constexpr float kBodyWidth = 506;

// Spacing as an invisible item, so it also counts towards the group height that settings_page
// measures.
void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

gui::Vec2 cursor() {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  return {p.x, p.y};
}

}  // namespace

// The array's order is the order of the tab column. It is static, so the returned span stays valid
// after the call.
std::span<const SettingsTabInfo> settings_tabs() {
  static constexpr SettingsTabInfo kTabs[] = {
      {SettingsTab::General, "Allgemein", "General", 24},
      {SettingsTab::Signature, "Signatur", "Signature", 30},
      {SettingsTab::Rules, "Regeln", "Rules", 43},
      {SettingsTab::Categories, "Kategorien", "Categories", 22},
      {SettingsTab::Absence, "Abwesenheit", "Out of office", 44},
      {SettingsTab::Account, "Konto", "Account", 29},
  };
  return kTabs;
}

// Gives the position of a delay in kUndoSendSeconds. A stored value that is not in the list gives
// no position, and the control is then drawn without a selected option.
std::optional<std::size_t> undo_send_option(std::uint32_t seconds) {
  for (std::size_t i = 0; i < std::size(kUndoSendSeconds); ++i)
    if (kUndoSendSeconds[i] == seconds) return i;
  return std::nullopt;
}

// Paints around the field, 1.5 px outside its rectangle, and adds no item, so marking a field does
// not shift the layout. It must come after the field, whose rectangle it needs.
void mark_invalid(gui::Frame&, const gui::Rect& r) {
  ImGui::GetWindowDrawList()->AddRect(ImVec2(r.min.x - 1.5f, r.min.y - 1.5f), ImVec2(r.max.x + 1.5f, r.max.y + 1.5f),
                                      col(scoped(palette::kDanger)), 9.5f, 0, 2);
}

// ---- [PAGE] ------------------------------------------------------------------------------

namespace {

bool tab_button(gui::Frame& ui, const SettingsTabInfo& info, bool selected, Lang lang) {
  gui::Context& ctx = ui.context();
  const std::string_view label = lang.text(info.german, info.english);
  // The id is built from the English name in either language, so a tab keeps its identity when the
  // language changes.
  Response r = detail::add_item(ui, "##tab-" + std::string(info.english), {170, 34});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The selected fill goes before the hover fill, so pointing at the current tab changes nothing
  // but the cursor.
  if (selected)
    dl->AddRectFilled(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y),
                      col(scoped(palette::kPressedFill)), 8);
  else if (r.hovered)
    dl->AddRectFilled(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y),
                      col(scoped(palette::kHoverFill)), 8);
  const float cy = r.rect.center().y;
  const float ix = r.rect.min.x + 18;
  paint_icon(info.icon, dl, {{ix - 7.5f, cy - 7.5f}, {ix + 7.5f, cy + 7.5f}},
             scoped(selected ? palette::kAccent : palette::kMuted));
  paint_text(dl, ctx, {r.rect.min.x + 36, cy}, gui::Align::Left, gui::VAlign::Center, label,
             selected ? bold_font(13.5f) : semibold_font(13.5f), palette::kInk);
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  // The selected state goes into the recorded label as " [x]"; anything that looks up a tab by its
  // label has to allow for it.
  ui.access().record({gui::Role::Tab, std::string(label) + (selected ? " [x]" : ""), true, r.rect, r.id});
  return r.clicked;
}

// Shows one button per mailbox and wraps them by hand, because their widths follow the addresses.
// With fewer than two mailboxes there is nothing to choose, and no space is taken.
void mailbox_chooser(oa::ClientState& c, gui::Frame& ui, oa::SettingsState& s) {
  if (!c.start_data || c.start_data->mailboxes.size() < 2) return;
  gui::Context& ctx = ui.context();
  const gui::Vec2 start = cursor();
  const float right = start.x + kBodyWidth;
  float x = start.x, y = start.y;
  std::optional<std::string> chosen;
  for (const auto& m : c.start_data->mailboxes) {
    const bool loaded = m.id == s.mailbox_id;
    const ButtonKind kind = loaded ? ButtonKind::selected : ButtonKind::secondary;
    const float w = button_width(ctx, kind, kNoIcon, m.address);
    // Widths of 200, 200 and 150 start at 0, 204 and 408; 408 + 150 is past 506, so the third
    // moves to the next line, 32 px down. The test on x keeps a button wider than the line from
    // leaving an empty line before it.
    if (x > start.x && x + w > right) {
      x = start.x;
      y += 32;
    }
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::PushID(m.id.c_str());
    // A click on the mailbox already loaded is ignored, so it does not load again. The id is
    // copied, so it does not depend on the list afterwards.
    if (button(ui, kind, kNoIcon, m.address, 28).clicked && !loaded) chosen = m.id;
    ImGui::PopID();
    x += w + 4;
  }
  // Moves below the last line of buttons, since they were placed by position and not by the normal
  // flow.
  ImGui::SetCursorScreenPos(ImVec2(start.x, y + 28));
  gap(10);
  // Waits until the loop is over, because the call may change the settings state the loop compares
  // with.
  if (chosen) c.choose_settings_mailbox(*chosen);
}

// The content column's height: as high as its content (measured in the last
// frame), at least 420, and scrolling beyond the screen's height less 240.
float content_height(gui::Frame& ui, float measured) {
  // On a screen 900 high the limit is 660: content of 500 stays 500, 200 becomes 420 and 800
  // becomes 660, with scrolling. On a screen 500 high the limit is 300, which then also replaces
  // the 420 minimum.
  const float most = std::max(ui.screen_rect().height() - 240, 300.f);
  return std::max(std::min(measured, most), std::min(420.f, most));
}

}  // namespace

// Also does work while the settings are closed: it then clears the password field's stored input
// and returns. It should therefore be called in every frame, not just while the page is open.
void settings_page(oa::ClientState& c, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  // The password field keeps no history once its dialog is gone.
  if (!c.settings || !c.settings->connect.open) gui::forget_text_input(ctx, kConnectPasswordId);
  if (!c.settings) return;
  frame.ui();
  // Menus and lists change late in the frame of their click.
  repaint_after_input(frame);
  const Lang lang = c.lang();
  // The card only notes the wish to close. Acting on it inside the card could remove the settings
  // its body still refers to.
  bool done = false, account_close = false;
  // The height lives in the context's store, so that a frame can use what the one before it
  // measured. The first frame starts from 420.
  float& measured = ctx.store().get_or_insert_with<float>(gui::Id::from_text("settings-content-height"), [] { return 420.f; });
  ModalState m = modal_card(frame, "settings", lang.text("Einstellungen", "Settings"), 720 + 48, [&](float) {
    oa::SettingsState& s = *c.settings;
    ImGui::BeginGroup();
    for (const SettingsTabInfo& info : settings_tabs()) {
      // The tab changes before the content column is drawn, so the new content shows in the same
      // frame. Tabs further up were already painted with the old selection.
      if (tab_button(frame, info, s.tab == info.tab, lang)) s.tab = info.tab;
      gap(2);
    }
    ImGui::EndGroup();
    ImGui::SameLine(0, 10);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // The column is 14 px wider than the 506 px body, which leaves room for a scrollbar at its
    // right.
    ImGui::BeginChild("settings-content", ImVec2(520, content_height(frame, measured)), false,
                      ImGuiWindowFlags_NoBackground);
    ImGui::PushItemWidth(kBodyWidth);
    ImGui::BeginGroup();
    // An item without height that holds the group at full width even when a tab's content is
    // narrow.
    ImGui::Dummy(ImVec2(kBodyWidth, 0));
    // These tabs edit the settings of a single mailbox; the others do without the chooser.
    if (s.tab == SettingsTab::Signature || s.tab == SettingsTab::Rules || s.tab == SettingsTab::Absence)
      mailbox_chooser(c, frame, s);
    // Read from the client again because the chooser may just have switched the mailbox; the tabs
    // below must work on the state that call left behind.
    oa::SettingsState& now = *c.settings;
    switch (now.tab) {
      case SettingsTab::General: settings_general_tab(c, frame); break;
      case SettingsTab::Signature: settings_signature_tab(c, frame, now); break;
      case SettingsTab::Rules: settings_rules_tab(c, frame, now); break;
      case SettingsTab::Categories: settings_categories_tab(c, frame, now); break;
      case SettingsTab::Absence: settings_absence_tab(c, frame, now); break;
      case SettingsTab::Account: account_close = settings_account_tab(c, frame, now); break;
    }
    ImGui::EndGroup();
    // Reads the size of the last item, which is the group just ended, so nothing may be drawn in
    // between.
    const float h = ImGui::GetItemRectSize().y + 8;
    // The child already has its height for this frame, so a change shows one frame late and needs
    // a repaint. Once the height is stable, no more repaints are asked for.
    if (h != measured) {
      measured = h;
      ctx.request_repaint();
    }
    // The item width belongs to the child window's stack and has to be popped before EndChild; the
    // style was pushed outside and is popped after it.
    ImGui::PopItemWidth();
    ImGui::EndChild();
    ImGui::PopStyleVar();
    gap(14);
    if (button(frame, ButtonKind::primary, kNoIcon, lang.text("Fertig", "Done"), 32).clicked) done = true;
  });
  // The button, the modal's own dismissal and the Account tab all close the page here. If
  // close_settings returns false, the password input is not cleared at this point.
  if (done || m.dismissed || account_close) {
    if (c.close_settings()) gui::forget_text_input(ctx, kConnectPasswordId);
  }
}

// ---- [GENERAL] ---------------------------------------------------------------------------

namespace {

// A whole-hour field: minus, the hour as "HH:00", plus; kept in [lo, hi].
bool hour_field(gui::Frame& ui, std::string_view id, std::uint32_t& value, std::uint32_t lo, std::uint32_t hi,
                Lang lang) {
  gui::Context& ctx = ui.context();
  bool changed = false;
  // Both hour fields use the same two icon buttons, so the field's id keeps the buttons apart.
  ImGui::PushID(std::string(id).c_str());
  ImGui::BeginDisabled(value <= lo);
  // The value is changed before the text is built, so the new hour shows in the frame of the
  // click. The test against lo stands beside the disabled state, so an unsigned 0 cannot wrap
  // around.
  if (square_icon_button(ui, 44, lang.text("Früher", "Earlier"), palette::kMuted, 28).clicked && value > lo) {
    --value;
    changed = true;
  }
  ImGui::EndDisabled();
  ImGui::SameLine(0, 2);
  const gui::Vec2 p = cursor();
  ImGui::Dummy(ImVec2(56, 28));
  // 7 becomes "07:00" and 24 becomes "24:00".
  const std::string text = (value < 10 ? "0" : "") + std::to_string(value) + ":00";
  const gui::Rect box{p, {p.x + 56, p.y + 28}};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), col(scoped(palette::kWhite)), 8);
  dl->AddRect(ImVec2(box.min.x + 0.5f, box.min.y + 0.5f), ImVec2(box.max.x - 0.5f, box.max.y - 0.5f),
              col(scoped(palette::kControlBorder)), 7.5f, 0, 1);
  paint_text(dl, ctx, box.center(), gui::Align::Center, gui::VAlign::Center, text, semibold_font(14), palette::kInk);
  ui.access().record({gui::Role::Slider, std::string(id) + " " + text, true, box, {}});
  ImGui::SameLine(0, 2);
  ImGui::BeginDisabled(value >= hi);
  if (square_icon_button(ui, 13, lang.text("Später", "Later"), palette::kMuted, 28).clicked && value < hi) {
    ++value;
    changed = true;
  }
  ImGui::EndDisabled();
  ImGui::PopID();
  // Also brings a stored value into range: 30 with hi = 24 is shown once and is then 24. The
  // result reports clicks only, not this correction.
  value = std::clamp(value, lo, hi);
  return changed;
}

// Puts the option names into one text, such as "Off|5 s|10 s|20 s|30 s", which goes to
// segmented_control beside the names themselves.
std::string joined(std::span<const std::string_view> options) {
  std::string out;
  for (auto o : options) out += (out.empty() ? "" : "|") + std::string(o);
  return out;
}

}  // namespace

void language_switch(oa::ClientState& c, gui::Frame& ui) {
  const auto options = language_options();
  oa::Prefs& p = c.prefs;
  std::vector<std::string_view> names;
  // Stays empty when the current language is not among the options, so none is shown as selected.
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < options.size(); ++i) {
    names.push_back(options[i].second);
    if (options[i].first == p.lang) at = i;
  }
  if (auto pick = segmented_control(ui, joined(names), names, at)) {
    // The names were added in the order of the options, so the picked position is valid for both
    // lists.
    p.lang = options[*pick].first;
    p.lang_chosen = true;
  }
}

void settings_general_tab(oa::ClientState& c, gui::Frame& ui) {
  // Read once at the top: a language picked below does not change the labels halfway through this
  // frame.
  const Lang lang = c.lang();
  oa::Prefs& p = c.prefs;

  field_label(ui, lang.text("Sprache", "Language"));
  language_switch(c, ui);
  gap(12);
  field_label(ui, lang.text("Lesebereich", "Reading pane"));
  {
    // The position is converted to the enum and back, so the names must stand in the order of
    // ReadingPanePosition's values.
    const std::string_view names[] = {lang.text("Rechts", "Right"), lang.text("Unten", "Bottom"),
                                      lang.text("Aus", "Off")};
    if (auto pick = segmented_control(ui, joined(names), names, std::size_t(p.reading_pane)))
      p.reading_pane = oa::ReadingPanePosition(*pick);
  }
  gap(12);
  // The checkboxes write straight into the preferences, so their results are not needed here.
  checkbox(ui, p.mark_read,
           lang.text("Geöffnete Unterhaltungen als gelesen markieren", "Mark opened conversations as read"));
  checkbox(ui, p.notify, lang.text("Mitteilung bei neuer E-Mail und vor Terminen", "Notify about new mail and before events"));
  checkbox(ui, p.remote_images, lang.text("Bilder aus dem Internet immer laden", "Always load pictures from the internet"));
  if (!p.image_senders.empty()) {
    const std::string count = lang.count_text(p.image_senders.size(), "Absender dürfen immer Bilder laden.",
                                              "senders may always load pictures.");
    // The button is measured first, so that the count can take what is left of the line: a button
    // of 100 px leaves 506 - 100 - 12 = 394.
    const float w = button_width(ui.context(), ButtonKind::quiet, kNoIcon, lang.text("Zurücksetzen", "Reset"));
    text_label(ui, count, regular_font(13.5f), palette::kMuted, kBodyWidth - w - 12);
    ImGui::SameLine(0, 12);
    // Clears the whole list at once; the row is gone from the next frame on.
    if (button(ui, ButtonKind::quiet, kNoIcon, lang.text("Zurücksetzen", "Reset"), 26).clicked) p.image_senders.clear();
  }
  gap(12);
  field_label(ui, lang.text("Senden rückgängig machen", "Undo send"));
  {
    // Each name belongs to the entry of kUndoSendSeconds at the same position, so a change to one
    // list needs the same change in the other.
    const std::string_view names[] = {lang.text("Aus", "Off"), "5 s", "10 s", "20 s", "30 s"};
    if (auto pick = segmented_control(ui, joined(names), names, undo_send_option(p.undo_send)))
      p.undo_send = kUndoSendSeconds[*pick];
  }
  gap(12);
  field_label(ui, lang.text("Arbeitszeit im Kalender", "Working hours in the calendar"));
  // The two ranges leave room for at least one hour. Raising the start from 16 to 17 with the end
  // at 17 moves the end to 18, and an end lowered onto the start goes up again. As the start stops
  // at 22, the end is pushed to 23 at most.
  hour_field(ui, "day-start", p.day_start, 0, 22, lang);
  ImGui::SameLine(0, 10);
  const gui::Vec2 q = cursor();
  auto to = lay_out(ui.context(), lang.text("bis", "to"), regular_font(14), palette::kMuted);
  ImGui::Dummy(ImVec2(to->size.x, 28));
  // Centres the word in the 28 px height of the hour fields: text 16 high starts 14 - 8 = 6 px
  // down.
  paint_galley(ImGui::GetWindowDrawList(), ui.context(), *to, {q.x, q.y + 14 - to->size.y / 2});
  ImGui::SameLine(0, 10);
  hour_field(ui, "day-end", p.day_end, 1, 24, lang);
  // The working day is never empty.
  if (p.day_end < p.day_start + 1) p.day_end = p.day_start + 1;
}

// ---- [MAILBOX] ---------------------------------------------------------------------------

void settings_signature_tab(oa::ClientState& c, gui::Frame& ui, oa::SettingsState& s) {
  const Lang lang = c.lang();
  field_label(ui, lang.text("Signatur dieses Postfachs", "Signature of this mailbox"));
  // The editor works on s.signature itself, so the text is up to date after the call and the flag
  // below only records that it was touched. Typing the old text back does not clear the flag.
  TextEdit edit{"signature", s.signature};
  edit.options.edit.multiline = true;
  edit.options.rows = 7;
  edit.options.label = std::string(lang.text("Signatur", "Signature"));
  if (framed_text_edit(ui, std::move(edit), kBodyWidth).changed) s.signature_changed = true;
}

// Edits the out-of-office state in place and sets absence_changed on each kind of edit. The dates
// are kept as typed text; this tab does not parse them but marks the field that s.problem names.
void settings_absence_tab(oa::ClientState& c, gui::Frame& ui, oa::SettingsState& s) {
  const Lang lang = c.lang();
  // Follows the state `active`, not the checkbox, so the notice can stay while the box is already
  // unticked.
  if (s.absence.active) {
    notice_bar(ui, 44,
               lang.text("Die Abwesenheitsnotiz wird gerade verschickt.",
                         "The out-of-office reply is being sent right now."),
               kNoticeHint);
    gap(8);
  }
  if (checkbox(ui, s.absence.enabled, lang.text("Automatisch antworten", "Reply automatically")).changed)
    s.absence_changed = true;
  gap(8);
  // Comes after the checkbox, so ticking it enables the fields in the same frame. Unticking greys
  // them out but keeps their texts.
  ImGui::BeginDisabled(!s.absence.enabled);
  const std::string_view hint = lang.text("TT.MM.JJJJ HH:MM", "YYYY-MM-DD HH:MM");
  const auto date_field = [&](std::string_view label, std::string_view id, std::string& text,
                              oa::SettingsField field) {
    ImGui::BeginGroup();
    text_label(ui, label, bold_font(12.5f), palette::kMuted, 170);
    const gui::TextInputResponse r = text_field(ui, id, text, hint, 170);
    if (r.changed) {
      s.absence_changed = true;
      // Editing a field clears its own problem and leaves one of the other field alone. This comes
      // before the outline is drawn, so the mark goes with the first changed character.
      if (s.problem && s.problem->field == field) s.problem.reset();
    }
    if (s.problem && s.problem->field == field) mark_invalid(ui, r.rect);
    ImGui::EndGroup();
  };
  date_field(lang.text_by_key("absence", "Von", "From"), kAbsenceFromId, s.absence_from_text,
             oa::SettingsField::AbsenceFrom);
  ImGui::SameLine(0, 16);
  date_field(lang.text("Bis", "Until"), kAbsenceUntilId, s.absence_until_text, oa::SettingsField::AbsenceUntil);
  gap(8);
  field_label(ui, lang.text("Betreff", "Subject"));
  if (text_field(ui, "absence-subject", s.absence.subject, lang.text("Automatische Antwort", "Automatic reply"),
                 kBodyWidth)
          .changed)
    s.absence_changed = true;
  gap(8);
  field_label(ui, "Text");
  TextEdit text{"absence-text", s.absence.text};
  text.options.edit.multiline = true;
  text.options.rows = 6;
  text.options.label = "Text";
  if (framed_text_edit(ui, std::move(text), kBodyWidth).changed) s.absence_changed = true;
  // Ends the block opened before the dates; a control added after this line would stay usable with
  // automatic replies off.
  ImGui::EndDisabled();
}

}  // namespace orbisk_ui
