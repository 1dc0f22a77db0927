/*
 * Draws the calendar's left column and turns clicks in it into changes of the client state. The
 * sidebar runs from top to bottom once a frame, notes clicks in local variables and applies them
 * after the last row, so one frame shows one consistent state. The mini month does the same with
 * the calendar's date and then has the range loaded. The decision functions draw nothing: they
 * work on plain records and lists. Which calendars are hidden is kept as ids in the preferences,
 * apart from the calendar records.
 */
#include "orbisk/ui/calendar_sidebar.hpp"

#include <algorithm>

#include <imgui.h>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/app/list_ops.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/calendar_layout.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/motion.hpp"
#include "orbisk/ui/text.hpp"

// Index: [DECISIONS] · [MINI] the mini month · [SWATCHES] · [SIDEBAR]

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::ClientState;

ImU32 col(Color c) { return straight(c).to_imgui(); }
// The sidebar sets the vertical item spacing to 0 while it draws, so there a gap is exactly `h`
// high.
void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

constexpr Color kSideText = rgb(0xcfd3d6);
constexpr Color kSideMuted = rgb(0x8e9bae);
constexpr Color kSideRange = rgb(0x2a436a);
constexpr Color kSideHover = rgb(0x1f3352);
constexpr Color kSideOtherMonth = rgb(0x5f6e85);

// A small square button of the dark column: the icon inset by 5, white
// while hovered; a hand pointer.
Response side_icon_button(gui::Frame& ui, std::string_view id, std::uint8_t icon, gui::Vec2 centre,
                          std::string_view tip) {
  // `centre` is the middle of the 22 px button, hence the 11 px step back to its corner. This
  // moves the layout cursor, so callers put it back themselves once their block is done.
  ImGui::SetCursorScreenPos(ImVec2(centre.x - 11, centre.y - 11));
  const Response r = detail::add_item(ui, id, {22, 22});
  paint_icon(icon, ImGui::GetWindowDrawList(), {{r.rect.min.x + 5, r.rect.min.y + 5}, {r.rect.max.x - 5, r.rect.max.y - 5}},
             scoped(r.hovered ? palette::kWhite : kSideMuted));
  if (r.hovered) {
    ui.set_cursor(gui::CursorIcon::PointingHand);
    if (!tip.empty()) item_tooltip(ui, tip);
  }
  ui.access().record({gui::Role::Button, std::string(tip), true, r.rect, r.id});
  return r;
}

}  // namespace

// ---- [DECISIONS] ------------------------------------------------------------------------

bool calendar_name_savable(std::string_view name) { return !oe::text::trim(name).empty(); }

// A calendar that is not the user's own but has no owner record falls back to its plain name, so
// `owner` is only read when it is there.
std::string calendar_label(const oe::MailCalendar& c) {
  if (c.own || !c.owner) return c.name;
  return c.owner->label();
}

// Works on ids alone, so an id that matches no listed calendar can stay in the list without harm
// to the others.
void toggle_hidden_calendar(std::vector<std::string>& hidden, const std::string& id) {
  if (std::find(hidden.begin(), hidden.end(), id) != hidden.end())
    orbisk_app::remove_from_string_list(hidden, id);
  else
    hidden.push_back(id);
}

oe::MailCalendar new_calendar_record(std::size_t existing) {
  oe::MailCalendar c;
  c.own = true;
  c.writable = true;
  // The colour index wraps at the eight palette entries: with 3 calendars the new one gets 3, with
  // 8 it gets 0 again. Deleting calendars lowers the count, so a colour can repeat before all
  // eight are in use.
  c.color = std::uint8_t(existing % 8);
  return c;
}

// Deletes nothing itself. The record is only read: its name goes into the title and its id into
// `target`, which is all the dialog keeps to identify the calendar.
orbisk_app::FolderDialog delete_calendar_dialog(const oe::MailCalendar& c, orbisk_app::Lang lang) {
  orbisk_app::FolderDialog::Confirm d;
  d.kind = std::uint8_t(orbisk_app::ConfirmKind::DeleteCalendar);
  d.title = lang.text_with("Kalender löschen „{}“?", "Delete calendar “{}”?", c.name);
  d.body = std::string(lang.text("Alle Termine dieses Kalenders werden gelöscht.", "All events of this calendar are deleted."));
  d.button = std::string(lang.text("Löschen", "Delete"));
  d.target = c.id;
  return orbisk_app::FolderDialog{std::move(d)};
}

// ---- [MINI] -----------------------------------------------------------------------------

void mini_month(ClientState& c, gui::Frame& ui, float width) {
  ui.ui();
  gui::Context& ctx = ui.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const Lang lang = c.lang();
  orbisk_app::CalendarState& cal = c.calendar;
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const gui::Rect block = gui::Rect::from_min_size({p.x, p.y}, {width, 202});
  // Reserves the whole block first; everything after is placed by absolute position inside it. The
  // height fits six weeks: the sixth row is centred at 59 + 26 * 5 = 189 and its cells end at 201.
  ImGui::Dummy(ImVec2(width, 202));
  // Seven equal columns between margins of 14. A width of 238 gives (238 - 28) / 7 = 30 px for
  // each.
  const float L = block.min.x + 14, w = (width - 28) / 7;

  const std::string title = std::string(month_name(lang, cal.date.month)) + " " + std::to_string(cal.date.year);
  paint_text(dl, ctx, {block.min.x + 20, block.min.y + 12}, gui::Align::Left, gui::VAlign::Center, title,
             semibold_font(13), palette::kWhite);
  std::optional<LocalDate> picked;
  ImGui::PushID("mini");
  // Both arrows use the id "arrow"; the pushed 0 and 1 keep them apart, as ImGui needs distinct
  // ids to tell their clicks apart.
  ImGui::PushID(0);
  if (side_icon_button(ui, "arrow", icon_byte(Icon::ChevronLeft), {block.max.x - 48, block.min.y + 12}, "").clicked)
    picked = orbisk_app::month_step(cal.date, -1);
  ImGui::PopID();
  ImGui::PushID(1);
  if (side_icon_button(ui, "arrow", icon_byte(Icon::ChevronRight), {block.max.x - 24, block.min.y + 12}, "").clicked)
    picked = orbisk_app::month_step(cal.date, +1);
  ImGui::PopID();
  ImGui::PopID();
  for (std::uint32_t i = 0; i < 7; ++i)
    paint_text(dl, ctx, {L + (float(i) + 0.5f) * w, block.min.y + 36}, gui::Align::Center, gui::VAlign::Center,
               mini_weekday_name(lang, i), bold_font(10.5f), kSideMuted);

  // When the clock value cannot be turned into a local date, a default date stands in and drawing
  // goes on.
  const LocalDate today = orbisk_app::local_date_of(c.now_ms).value_or(LocalDate{});
  const std::vector<MiniDay> days = mini_month_days(cal.date, cal.view, today);
  // Cells are at most 26 px wide and shrink with narrow columns, so neighbours never overlap.
  const float cell_w = std::min(w, 26.f);
  for (std::uint32_t k = 0; k < days.size(); ++k) {
    const MiniDay& d = days[k];
    // The list runs row by row, seven days each. Day 9 lands in column 9 % 7 = 2 and row 9 / 7 =
    // 1, so its centre is 59 + 26 = 85 px below the top.
    const gui::Vec2 centre{L + (float(k % 7) + 0.5f) * w, block.min.y + 59 + 26 * float(k / 7)};
    ImGui::PushID("mini-day");
    ImGui::PushID(int(k));
    ImGui::SetCursorScreenPos(ImVec2(centre.x - cell_w / 2, centre.y - 12));
    const Response r = detail::add_item(ui, "day", {cell_w, 24});
    ImGui::PopID();
    ImGui::PopID();
    const std::string number = std::to_string(d.date.day);
    // Today's circle replaces the other marks: neither the range fill, the hover fill nor the grey
    // of a neighbouring month is drawn for it.
    if (d.today) {
      dl->AddCircleFilled(ImVec2(centre.x, centre.y), 11, col(scoped(palette::kAmber)), 24);
      paint_text(dl, ctx, centre, gui::Align::Center, gui::VAlign::Center, number, bold_font(12), palette::kWhite);
    } else {
      // A highlighted day keeps its range colour under the mouse; the hover colour is only for
      // days outside the highlight.
      if (d.highlighted || r.hovered)
        dl->AddRectFilled(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y),
                          col(scoped(d.highlighted ? kSideRange : kSideHover)), 7);
      paint_text(dl, ctx, centre, gui::Align::Center, gui::VAlign::Center, number, regular_font(12),
                 d.in_month ? kSideText : kSideOtherMonth);
    }
    ui.access().record({gui::Role::Button, "mini " + orbisk_app::date_text(d.date), true, r.rect, r.id});
    if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    if (r.clicked) picked = d.date;  // a day wins over an arrow of the same frame
  }
  // The arrows and days have moved the cursor about; this sets it to the block's lower edge, where
  // the caller goes on drawing.
  ImGui::SetCursorScreenPos(ImVec2(block.min.x, block.max.y));
  // Applied after the loop because title and days were drawn from the old date; the new month
  // appears in the next frame. The date is set before the load is requested. Picking the current
  // date again also requests a load.
  if (picked) {
    cal.date = *picked;  // the grid keeps its scroll position
    c.load_calendar_range();
  }
}

// ---- [SWATCHES] -------------------------------------------------------------------------

void colour_swatches(gui::Frame& ui, std::uint8_t& selected) {
  ui.ui();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::PushID("swatches");
  for (std::uint8_t i = 0; i < 8; ++i) {
    ImGui::PushID(i);
    // Each swatch is placed from the starting point, so the style's item spacing cannot push the
    // row apart.
    ImGui::SetCursorScreenPos(ImVec2(p.x + 26 * float(i), p.y));
    const Response r = detail::add_item(ui, "swatch", {26, 26});
    ImGui::PopID();
    const ImVec2 c(r.rect.center().x, r.rect.center().y);
    dl->AddCircleFilled(c, 10, col(scoped(calendar_palette(i).strong)), 24);
    // The remainder lets a stored value above 7 still mark a swatch, 10 marking number 2, without
    // changing it until a click. The ring is drawn before the click is handled, so a newly picked
    // swatch gets its ring in the next frame.
    if (selected % 8 == i) dl->AddCircle(c, 12.5f, col(scoped(palette::kInk)), 28, 2);
    ui.access().record({gui::Role::RadioButton, "colour " + std::to_string(i), true, r.rect, r.id});
    if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    if (r.clicked) selected = i;
  }
  ImGui::PopID();
  ImGui::SetCursorScreenPos(p);
  // Hands the row to the layout as one item of 208 by 26 px, whatever position the last swatch
  // left behind.
  ImGui::Dummy(ImVec2(26 * 8, 26));
}

// ---- [SIDEBAR] --------------------------------------------------------------------------

void calendar_sidebar(ClientState& c, gui::Frame& ui, const gui::Rect& area) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const Lang lang = c.lang();
  orbisk_app::CalendarState& cal = c.calendar;
  const float width = area.width();
  // With no vertical spacing the rows touch and the gaps alone set the distances. The horizontal
  // value is kept. It must be popped after the list.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));

  bool new_event = false;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 14);
  if (button(ui, ButtonKind::secondary, icon_byte(Icon::Add), lang.text("Neuer Termin", "New event"), 32).clicked)
    new_event = true;
  gap(14);
  // The button above was indented by 14; the mini month measures from the cursor and needs the
  // column's left edge.
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, ImGui::GetCursorScreenPos().y));
  mini_month(c, ui, width);
  gap(14);

  // The list's heading with its add button.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImVec2 p = ImGui::GetCursorScreenPos();
  const gui::Rect head = gui::Rect::from_min_size({area.min.x, p.y}, {width, 24});
  paint_text(dl, ctx, {head.min.x + 20, head.center().y}, gui::Align::Left, gui::VAlign::Center,
             lang.text("Kalender", "Calendars"), bold_font(11), kSideMuted);
  const bool add = side_icon_button(ui, "add-calendar", icon_byte(Icon::Add), {head.max.x - 24, head.center().y},
                                    lang.text("Neuer Kalender", "New calendar"))
                       .clicked;
  ImGui::SetCursorScreenPos(ImVec2(head.min.x, head.max.y));

  // Clicks in the list are held here until the loop is over, so no row is drawn from a state that
  // changed halfway through.
  std::optional<std::string> toggle;
  std::optional<oe::MailCalendar> edit;
  std::optional<oe::MailCalendar> remove;
  // A copy, so the reference `k` stays valid through the row and its menu even if the client's own
  // list is changed meanwhile.
  const std::vector<oe::MailCalendar> calendars = cal.calendars;
  for (std::size_t i = 0; i < calendars.size(); ++i) {
    const oe::MailCalendar& k = calendars[i];
    // The row's id text is the same for each calendar; the index makes it unique.
    ImGui::PushID(int(i));
    p = ImGui::GetCursorScreenPos();
    const Response r = detail::add_item(ui, "calendar-row", {width, 30});
    const gui::Rect& row = r.rect;
    if (r.hovered)
      dl->AddRectFilled(ImVec2(row.min.x + 10, row.min.y + 1), ImVec2(row.max.x - 10, row.max.y - 1),
                        col(scoped(kSideHover)), 8);
    const bool hidden = std::find(c.prefs.hidden_calendars.begin(), c.prefs.hidden_calendars.end(), k.id) !=
                        c.prefs.hidden_calendars.end();
    const Color box_colour = sidebar_box_colour(k.color);
    const gui::Rect box{{row.min.x + 21, row.center().y - 7}, {row.min.x + 35, row.center().y + 7}};
    if (hidden) {
      // The inset is half of the 1.5 px line, which keeps the outline inside the same 14 px box
      // that a shown calendar fills.
      dl->AddRect(ImVec2(box.min.x + 0.75f, box.min.y + 0.75f), ImVec2(box.max.x - 0.75f, box.max.y - 0.75f),
                  col(scoped(box_colour)), 3, 0, 1.5f);
    } else {
      dl->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), col(scoped(box_colour)), 3);
      paint_icon(Icon::Check, dl, {{box.min.x + 2, box.min.y + 2}, {box.max.x - 2, box.max.y - 2}}, scoped(palette::kInk));
    }
    const std::string label = calendar_label(k);
    // The text starts 44 px in, so width - 60 leaves 16 px free at the right; a longer label is
    // shortened.
    auto g = elided_galley(ctx, label, regular_font(13.5f), kSideText, width - 60);
    paint_galley(dl, ctx, *g, {row.min.x + 44, row.center().y - g->size.y / 2});
    ui.access().record({gui::Role::CheckBox, label, true, row, r.id});
    if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    if (r.clicked) toggle = k.id;
    // Other people's calendars get no menu, and the main calendar's menu has no delete entry. Both
    // entries copy the record, since `k` ends with the loop.
    if (k.own) {
      context_menu(ui, [&] {
        if (menu_item(ui, icon_byte(Icon::Edit), lang.text("Name und Farbe", "Name and colour"), false, palette::kInk)
                .clicked) {
          edit = k;
          close_menu();
        }
        if (!k.main && menu_item(ui, icon_byte(Icon::Delete), lang.text("Kalender löschen", "Delete calendar"), false,
                                 palette::kDanger)
                           .clicked) {
          remove = k;
          close_menu();
        }
      });
    }
    ImGui::PopID();
  }
  ImGui::PopStyleVar();

  if (new_event) c.new_event();
  // Counts all calendars, also hidden ones and those of others, to choose the starting colour.
  // Adding and editing fill the same dialog slot, replacing what was in it.
  if (add) cal.calendar_dialog = new_calendar_record(cal.calendars.size());
  if (toggle) toggle_hidden_calendar(c.prefs.hidden_calendars, *toggle);
  if (edit) cal.calendar_dialog = std::move(*edit);
  // Only puts up the confirmation; the calendar stays in the list here.
  if (remove) c.folder_dialog = delete_calendar_dialog(*remove, lang);
}

}  // namespace orbisk_ui
