/*
 * Draws the event editor as a modal card once per frame and acts on what was pressed. The editor
 * state is moved out of the client for the drawing, and the body only notes its requests in a
 * Slots value. Once the state is back in place, the requests are carried out in a fixed order:
 * mail, answer, deletion, save, close. Dates and times are edited as texts, while the other fields
 * write straight into the state's copy of the event.
 */
#include "orbisk/ui/event_editor.hpp"

#include <algorithm>

#include <imgui.h>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/attendees.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/invitation_card.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/modal.hpp"
#include "orbisk/ui/text.hpp"
#include "shared/gui/text_edit.hpp"

// Index: [CHOICES] · [ROWS] date and time, repetition, the other rows ·
// [WINDOW] the card, its buttons and what they do

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::ClientState;
using orbisk_app::EventEditorState;

ImU32 col(Color c) { return straight(c).to_imgui(); }
void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

constexpr Color kErrorFill = rgb(0xf6e9e4);

// What the card's body reports in one frame.
struct Slots {
  std::optional<oe::Answer> answer;
  std::optional<std::string> contacts_query;
  bool mail_attendees = false, close_requested = false, save_requested = false, delete_requested = false;
};

// An 18 px row icon, vertically centred on a 32 px row at the cursor; the
// cursor moves past it.
void row_icon(Icon icon) {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  paint_icon(icon, ImGui::GetWindowDrawList(), {{p.x, p.y + 7}, {p.x + 18, p.y + 25}}, scoped(palette::kMuted));
  ImGui::SetCursorScreenPos(ImVec2(p.x + 34, p.y));
}

// A short muted word centred on the row of the last item.
void row_word(gui::Frame& ui, std::string_view word) {
  ImGui::SameLine();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float cy = (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2;
  const gui::Rect r = paint_text(ImGui::GetWindowDrawList(), ui.context(), {p.x, cy}, gui::Align::Left,
                                 gui::VAlign::Center, word, regular_font(14), palette::kMuted);
  // The placeholder takes the word's width and the height of the item before it, so the row keeps
  // its height and the next item lands behind the word.
  ImGui::Dummy(ImVec2(r.width(), ImGui::GetItemRectSize().y));
  ImGui::SameLine();
}

}  // namespace

// ---- [CHOICES] ----------------------------------------------------------------------------

std::vector<SelectOption<ReminderKey>> reminder_options(Lang lang) {
  // No value means no reminder, while 0 is a reminder at the start itself, so the two must stay
  // different keys.
  return {{std::nullopt, std::string(lang.text("Keine Erinnerung", "No reminder"))},
          {0u, std::string(lang.text("Zum Beginn", "At the start"))},
          {5u, std::string(lang.text("5 Minuten vorher", "5 minutes before"))},
          {15u, std::string(lang.text("15 Minuten vorher", "15 minutes before"))},
          {30u, std::string(lang.text("30 Minuten vorher", "30 minutes before"))},
          {60u, std::string(lang.text("1 Stunde vorher", "1 hour before"))},
          {1440u, std::string(lang.text("1 Tag vorher", "1 day before"))}};
}

std::vector<SelectOption<std::uint8_t>> show_as_options(Lang lang) {
  // The keys are the numbers of oe::ShowAs, which editable_body casts back; they follow that enum
  // and not the order shown.
  return {{2, std::string(lang.text("Gebucht", "Busy"))},
          {0, std::string(lang.text("Frei", "Free"))},
          {1, std::string(lang.text("Mit Vorbehalt", "Tentative"))},
          {3, std::string(lang.text("Abwesend", "Away"))}};
}

std::vector<SelectOption<RepeatKey>> repeat_options(Lang lang) {
  using P = std::pair<std::uint8_t, std::int32_t>;
  // Each pair is (kind, interval): {1, 2} is the weekly kind with interval 2. A rule such as {1,
  // 3} matches no entry of this list.
  return {{std::nullopt, std::string(lang.text("Einmalig", "Does not repeat"))},
          {P{0, 1}, std::string(lang.text("Täglich", "Daily"))},
          {P{1, 1}, std::string(lang.text("Wöchentlich", "Weekly"))},
          {P{1, 2}, std::string(lang.text("Alle 2 Wochen", "Every 2 weeks"))},
          {P{2, 1}, std::string(lang.text("Monatlich", "Monthly"))},
          {P{3, 1}, std::string(lang.text("Jährlich", "Yearly"))}};
}

RepeatKey repeat_key(const std::optional<oe::Recurrence>& rule) {
  if (!rule) return std::nullopt;
  return std::pair<std::uint8_t, std::int32_t>{std::uint8_t(rule->kind),
                                               std::int32_t(std::max<std::uint32_t>(rule->interval, 1))};
}

void apply_repeat_choice(oe::CalendarEvent& e, const RepeatKey& key) {
  if (!key) {
    e.recurrence.reset();
    return;
  }
  oe::Recurrence r;
  r.kind = oe::RecurrenceKind(key->first);
  r.interval = std::uint32_t(key->second);
  e.recurrence = r;
}

std::vector<SelectOption<std::optional<std::string>>> category_options(const std::vector<oe::Category>& categories,
                                                                       Lang lang) {
  std::vector<SelectOption<std::optional<std::string>>> out{
      {std::nullopt, std::string(lang.text("Keine Kategorie", "No category"))}};
  for (const auto& c : categories) out.push_back({c.name, c.name});
  return out;
}

std::vector<SelectOption<std::string>> calendar_options(const std::vector<oe::MailCalendar>& calendars) {
  std::vector<SelectOption<std::string>> out;
  for (const auto& c : calendars)
    if (c.writable) out.push_back({c.id, c.name});
  return out;
}

std::string_view save_button_label(const oe::CalendarEvent& e, Lang lang) {
  // The attendees are tested first: a new event without any reads "Speichern", with one it reads
  // "Einladung senden". An empty id marks the event as new.
  if (e.attendees.empty()) return lang.text("Speichern", "Save");
  if (e.id.empty()) return lang.text("Einladung senden", "Send invitation");
  return lang.text("Speichern und senden", "Save and send");
}

bool editor_changed(const EventEditorState& ed, Lang lang) {
  // A second state is filled from the opened event to get the texts its fields would show, and the
  // typed ones are compared with those. Text typed and put back counts as unchanged, another
  // spelling of the same date as a change. The language must be the one the fields were filled in.
  EventEditorState fresh;
  fresh.event = ed.opened;
  orbisk_app::fill_editor_texts(fresh, lang);
  const oe::CalendarEvent& a = ed.event;
  const oe::CalendarEvent& b = ed.opened;
  // The times are compared as typed; the check writes them only on a save.
  const bool same_fields = a.title == b.title && a.location == b.location && a.notes == b.notes &&
                           a.all_day == b.all_day && a.attendees == b.attendees && a.reminder == b.reminder &&
                           a.recurrence == b.recurrence && a.show_as == b.show_as && a.is_private == b.is_private &&
                           a.category == b.category && a.calendar_id == b.calendar_id;
  return !same_fields || ed.start_date_text != fresh.start_date_text || ed.end_date_text != fresh.end_date_text ||
         ed.start_time_text != fresh.start_time_text || ed.end_time_text != fresh.end_time_text ||
         ed.series_end_text != fresh.series_end_text;
}

// ---- [ROWS] -------------------------------------------------------------------------------

namespace {

void date_time_row(gui::Frame& ui, EventEditorState& ed, Lang lang) {
  gui::Context& ctx = ui.context();
  const std::string_view date_hint = lang.text("TT.MM.JJJJ", "YYYY-MM-DD");
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  const gui::TextInputResponse start_date = text_field(ui, kStartDateFieldId, ed.start_date_text, date_hint, 100);
  bool start_changed = start_date.changed;
  if (!ed.event.all_day) {
    ImGui::SameLine();
    // The compound |= always evaluates its right side, so the time field is drawn even in a frame
    // where the date changed; || would skip it.
    start_changed |= text_field(ui, kStartTimeFieldId, ed.start_time_text, "HH:MM", 60).changed;
  }
  row_word(ui, lang.text("bis", "to"));
  if (!ed.event.all_day) {
    text_field(ui, kEndTimeFieldId, ed.end_time_text, "HH:MM", 60);
    ImGui::SameLine();
  }
  text_field(ui, kEndDateFieldId, ed.end_date_text, date_hint, 100);
  ImGui::SameLine();
  const float field_mid = (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2;
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x + 4, field_mid - 12));
  const bool all_day_changed = checkbox(ui, ed.event.all_day, lang.text("Ganztägig", "All day")).changed;
  // Switching all-day on removes the reminder, and switching it off again does not bring it back.
  if (all_day_changed && ed.event.all_day) ed.event.reminder.reset();
  ImGui::PopStyleVar();
  // A new start keeps the event's length: the end moves with it. The length
  // is the one the texts gave before, kept while the start is half typed.
  if (all_day_changed) ed.kept_length.reset();
  // With 10:00 to 11:30 the kept length is 90 minutes, so a start of 14:00 moves the end to 15:30.
  // While the start changes the length is only read; in the other frames it is renewed from the
  // texts, so an edit of the end alone changes it.
  if (start_changed && ed.kept_length)
    orbisk_app::keep_length(ed, *ed.kept_length, lang);
  else if (!start_changed)
    if (auto length = orbisk_app::typed_length(ed)) ed.kept_length = *length;
  // The end date is put right only while it is not being typed (a
  // half-typed "10.04.20" would be replaced), or when the start moved.
  if (start_date.changed || !gui::text_input_has_focus(ctx, kEndDateFieldId)) orbisk_app::correct_end_date(ed);
}

void repeat_rows(gui::Frame& ui, EventEditorState& ed, Lang lang) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  row_icon(Icon::Repeat);
  // Picking the entry already shown must not rebuild the rule, because apply_repeat_choice would
  // drop the weekdays chosen below.
  if (auto picked = select_box(ui, "event-repeat", 170, repeat_key(ed.event.recurrence), repeat_options(lang)))
    if (*picked != repeat_key(ed.event.recurrence) || !ed.event.recurrence) apply_repeat_choice(ed.event, *picked);
  if (ed.event.recurrence) {
    row_word(ui, lang.text("bis", "until"));
    text_field(ui, kSeriesEndFieldId, ed.series_end_text, lang.text("ohne Ende", "no end"), 100);
  }
  ImGui::PopStyleVar();
  if (!ed.event.recurrence || ed.event.recurrence->kind != oe::RecurrenceKind::Weekly) return;
  // The weekday of the start is read from the typed text, because the event's own times are
  // written only on a save. It stays empty while the text is no date, and both weekday helpers
  // receive it in that form.
  std::optional<std::uint8_t> implied;
  if (auto d = orbisk_app::parse_date_text(ed.start_date_text)) implied = std::uint8_t(orbisk_app::weekday_index(*d));
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(p.x + 26, p.y + 6));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 0));
  // The click is applied after the loop, so all seven buttons of a frame are drawn from the same
  // set of weekdays.
  std::optional<std::uint8_t> clicked;
  for (std::uint8_t d = 0; d < 7; ++d) {
    if (d > 0) ImGui::SameLine();
    ImGui::PushID(d);
    const bool on = orbisk_app::weekday_chosen(ed.event.recurrence->weekdays, d, implied);
    if (button(ui, on ? ButtonKind::selected : ButtonKind::secondary, kNoIcon, weekday_short_name(lang, d), 26).clicked)
      clicked = d;
    ImGui::PopID();
  }
  ImGui::PopStyleVar();
  if (clicked)
    ed.event.recurrence->weekdays = orbisk_app::toggle_weekday(ed.event.recurrence->weekdays, *clicked, implied);
}

// Draws the rows from top to bottom and writes each choice into ed.event. The state has been taken
// out of the client, so c.calendar.editor is empty during this call and must not be used here;
// what the client has to do goes into slots.
void editable_body(ClientState& c, gui::Frame& ui, EventEditorState& ed, float w, Slots& slots) {
  const Lang lang = c.lang();
  gui::Context& ctx = ui.context();
  const bool is_new = ed.event.id.empty();
  // The request is cleared as it is used; if it stayed, the caret would be pulled back to the
  // title in every frame.
  if (ed.focus_title) {
    ed.focus_title = false;
    gui::focus_text_input(ctx, kTitleFieldId);
  }
  text_field(ui, kTitleFieldId, ed.event.title, lang.text("Titel", "Title"), w);
  gap(8);
  date_time_row(ui, ed, lang);
  gap(8);
  repeat_rows(ui, ed, lang);
  gap(8);
  row_icon(Icon::Location);
  text_field(ui, "event-location", ed.event.location, lang.text("Ort", "Location"), w - 34);
  gap(8);
  AttendeeRequests requests;
  const std::string own = c.start_data ? c.start_data->user.email : std::string();
  attendee_rows(ui, ed, is_new, own, lang, w, requests);
  slots.contacts_query = std::move(requests.contacts_query);
  slots.mail_attendees = requests.mail_attendees;
  gap(8);

  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  row_icon(Icon::Bell);
  // ReminderKey is itself an optional, so there are two levels: an empty picked means nothing was
  // chosen in this frame, while a picked that holds no value is the choice "Keine Erinnerung".
  if (auto picked = select_box(ui, "event-reminder", 170, ReminderKey(ed.event.reminder), reminder_options(lang)))
    ed.event.reminder = *picked;
  ImGui::SameLine();
  if (auto picked = select_box(ui, "event-show-as", 150, std::uint8_t(ed.event.show_as), show_as_options(lang)))
    ed.event.show_as = oe::ShowAs(*picked);
  ImGui::SameLine();
  const float mid = (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2;
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x + 4, mid - 12));
  checkbox(ui, ed.event.is_private, lang.text("Privat", "Private"));
  gap(8 + 4);

  row_icon(Icon::Calendar);
  if (auto picked = select_box(ui, "event-calendar", 170, ed.event.calendar_id, calendar_options(c.calendar.calendars)))
    ed.event.calendar_id = *picked;
  ImGui::SameLine();
  const std::vector<oe::Category> categories = c.start_data ? c.start_data->categories : std::vector<oe::Category>{};
  if (auto picked = select_box(ui, "event-category", 170, ed.event.category, category_options(categories, lang)))
    ed.event.category = *picked;
  ImGui::PopStyleVar();
  gap(8);

  gui::TextInputOptions notes;
  notes.rows = 4;
  notes.hint = std::string(lang.text("Notizen", "Notes"));
  framed_text_edit(ui, TextEdit{"event-notes", ed.event.notes, notes}, w);
}

// The error under the rows: a pale red bar with the warning icon.
void error_line(gui::Frame& ui, const std::string& text, float w) {
  gui::Context& ctx = ui.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // The text gets w less 46 px: 38 on the left for the icon and 8 on the right. A text 18 px high
  // gives a bar of 34, raised to 36; one of 36 px gives 52.
  auto g = lay_out(ctx, text, semibold_font(13), palette::kDanger, w - 46);
  const float h = std::max(g->size.y + 16, 36.f);
  dl->AddRectFilled(p, ImVec2(p.x + w, p.y + h), col(scoped(kErrorFill)), 10);
  paint_icon(Icon::Warning, dl, {{p.x + 12, p.y + h / 2 - 8}, {p.x + 28, p.y + h / 2 + 8}}, scoped(palette::kDanger));
  paint_galley(dl, ctx, *g, {p.x + 38, p.y + (h - g->size.y) / 2});
  ImGui::Dummy(ImVec2(w, h));
  ui.access().record({gui::Role::Label, text, true, gui::Rect{{p.x, p.y}, {p.x + w, p.y + h}}, {}});
}

bool ctrl_enter(gui::Frame& f) {
  gui::Modifiers m;
  m.ctrl = true;
  m.command = true;
  return f.input().consume_key(m, gui::Key::Enter);
}

void mail_attendees(ClientState& c, const CalendarHooks& hooks, const oe::CalendarEvent& e) {
  std::vector<oe::Person> to;
  for (const auto& a : e.attendees) to.push_back(a.person);
  c.calendar.editor.reset();
  // The compose window lives on the mail page.
  c.prefs.page = orbisk_app::Page::Mail;
  if (hooks.compose_to) hooks.compose_to(c, std::move(to), e.title);
}

}  // namespace

// ---- [WINDOW] -----------------------------------------------------------------------------

void event_editor(ClientState& c, gui::Frame& f, const CalendarHooks& hooks) {
  if (!c.calendar.editor) return;
  EventEditorState ed = std::move(*c.calendar.editor);
  // Moving from an optional leaves it filled with a moved-from value, so the reset is what empties
  // the slot. Until the state is moved back further down, an early return would lose the editor
  // with everything typed into it.
  c.calendar.editor.reset();
  f.ui();
  gui::Context& ctx = f.context();
  const Lang lang = c.lang();
  Slots slots;
  const bool is_new = ed.event.id.empty();
  // Ctrl+Enter saves from anywhere in the window (the notes field would
  // take it as a line break otherwise).
  const bool save_key = !ed.read_only && !ed.confirm_mail && ctrl_enter(f);
  // Read before the card is drawn, because editable_body clears the flag and the caret check after
  // the card still needs it.
  const bool asked_for_title = ed.focus_title;

  const std::string title = ed.read_only ? ed.event.title
                                         : std::string(is_new ? lang.text("Neuer Termin", "New event")
                                                              : lang.text("Termin", "Event"));
  const gui::Rect screen = f.screen_rect();
  // On a screen 900 px high the body may take 680 px; on one of 400 px it would get 180 and is
  // held at 260.
  const float max_body = std::max(screen.height() - 220, 260.f);
  float& body_h = ctx.store().get_or_insert_with<float>(gui::Id::from_text("event-editor-body"), [] { return 300.f; });
  auto modal = modal_dialog<int>(f, "event-editor", title, kEventEditorWidth, [&](float w) {
    ImGui::BeginChild("event-editor-body", ImVec2(w, std::min(body_h, max_body)), false, ImGuiWindowFlags_NoBackground);
    const float inner = ImGui::GetContentRegionAvail().x - (body_h > max_body ? 12 : 0);
    ImGui::BeginGroup();
    if (ed.read_only)
      invitation_card(c, f, ed.event, slots.answer, inner);
    else
      editable_body(c, f, ed, inner, slots);
    ImGui::EndGroup();
    // The group turns the rows into one item, so this is their full height even where the child
    // window shows less. A new height is stored and a repaint asked for, so the card fits in the
    // next frame; once the heights agree, no more repaints are requested from here.
    const float measured = ImGui::GetItemRectSize().y + 2;
    ImGui::EndChild();
    if (measured != body_h) {
      body_h = measured;
      ctx.request_repaint();
    }
    if (ed.error) {
      gap(8);
      error_line(f, *ed.error, w);
    }
    gap(14);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    if (ed.read_only) {
      if (button(f, ButtonKind::secondary, kNoIcon, lang.text("Schließen", "Close"), 32).clicked)
        slots.close_requested = true;
    } else {
      ImGui::BeginDisabled(ed.saving);
      if (button(f, ButtonKind::primary, kNoIcon, save_button_label(ed.event, lang), 32).clicked && !ed.saving)
        slots.save_requested = true;
      ImGui::EndDisabled();
      // The shortcut does not pass through the disabled button, so it needs its own test for a
      // save under way.
      if (save_key && !ed.saving) slots.save_requested = true;
      ImGui::SameLine();
      if (button(f, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked)
        slots.close_requested = true;
      if (!is_new) {
        const std::string_view label = lang.text("Löschen", "Delete");
        const float bw = button_width(ctx, ButtonKind::danger, icon_byte(Icon::Delete), label);
        ImGui::SameLine();
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // Sets the button flush with the body's right edge: with w = 480 and a button 110 px wide
        // it starts 26 + 480 - 110 = 396 px into the window. std::max keeps it behind the cancel
        // button when there is too little room.
        ImGui::SetCursorScreenPos(ImVec2(std::max(p.x, ImGui::GetWindowPos().x + 26 + w - bw), p.y));
        if (button(f, ButtonKind::danger, icon_byte(Icon::Delete), label, 32).clicked) slots.delete_requested = true;
      }
    }
    ImGui::PopStyleVar();
    return 0;
  });

  // The press that opened the editor (a click on a block) ends in the card's
  // first frame; it must not put the caret into the field below it.
  if (modal.first_frame && !asked_for_title) gui::focus_text_input(ctx, std::nullopt);

  // The asking card over the editor: mailing drops unsaved changes.
  bool mail_now = false;
  if (ed.confirm_mail) {
    enum Pick { None, Go, Back };
    auto ask = modal_dialog<Pick>(f, "confirm-mail", lang.text("Änderungen verwerfen?", "Discard changes?"), kConfirmWidth,
                                  [&](float w) {
                                    Pick r = None;
                                    text_label(f,
                                               lang.text("Ihre Änderungen an diesem Termin werden nicht gespeichert.",
                                                         "Your changes to this event are not saved."),
                                               regular_font(14), palette::kMuted, w);
                                    gap(18);
                                    if (button(f, ButtonKind::danger, kNoIcon,
                                               lang.text("Verwerfen und E-Mail schreiben", "Discard and write mail"), 32)
                                            .clicked)
                                      r = Go;
                                    ImGui::SameLine();
                                    if (button(f, ButtonKind::secondary, kNoIcon, lang.text("Abbrechen", "Cancel"), 32).clicked)
                                      r = Back;
                                    return r;
                                  });
    if (ask.answer == Go) mail_now = true;
    if (ask.answer == Back || (ask.dismissed && ask.answer != Go)) ed.confirm_mail = false;
    modal.dismissed = false;  // the lower card does not react while it is asked over
    // Requests noted by the lower card in this frame are dropped, so only the asking card decides.
    // Ctrl+Enter was already ruled out above by confirm_mail.
    slots = Slots{};
  }

  // Back into place; what follows may close it.
  c.calendar.editor = std::move(ed);
  EventEditorState& e = *c.calendar.editor;
  if (mail_now) return mail_attendees(c, hooks, e.event);
  // These two requests leave the editor open and fall through to the decisions below. The
  // free/busy call runs in each frame that gets here with an editable event and at least one
  // attendee, not only after a change.
  if (slots.contacts_query) c.request_attendee_contacts(*slots.contacts_query);
  if (!e.read_only && !e.event.attendees.empty()) c.refresh_free_busy();
  if (slots.answer) {
    const std::string id = e.event.id;
    c.calendar.editor.reset();
    c.respond_to_event(id, *slots.answer);
    return;
  }
  if (slots.mail_attendees) {
    if (!editor_changed(e, c.lang())) return mail_attendees(c, hooks, e.event);
    e.confirm_mail = true;
    return;
  }
  if (slots.delete_requested) {
    // Copied out first, like the id above, because the reset destroys the state that e refers to.
    // The flag true stands for a deletion, false further down for a save.
    oe::CalendarEvent event = e.event;
    c.calendar.editor.reset();
    c.commit_or_ask_scope(std::move(event), true);
    return;
  }
  if (slots.save_requested) {
    // The check also writes the typed dates and times into the event, so it has to run before the
    // commit. Its result replaces an older message, and a problem leaves the editor open with the
    // new one.
    e.error = orbisk_app::save_problem(e, lang);
    if (!e.error) {
      c.commit_or_ask_scope(e.event, false);
      return;
    }
  }
  // A dismissal in the same frame as a save that failed its check is ignored, so the message stays
  // in view; the cancel and close buttons close in any case.
  if (slots.close_requested || (modal.dismissed && !slots.save_requested)) c.close_event_editor();
}

}  // namespace orbisk_ui
