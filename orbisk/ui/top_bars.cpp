/*
 * Draws the strip above the mail and calendar pages, plus the sort and load-older controls of the
 * message list. top_bar_content() sets up the strip, its hairline and the window handle, then
 * hands the area left of the window buttons to a callback that places the items. The item
 * functions first measure labels, decide which of them shrink to icons, and only then draw, at
 * absolute screen positions. Each widget's place follows from the one before, often through
 * ImGui's last item rectangle, so the order of drawing matters. Clicks change the shared
 * ClientState directly.
 */
#include "orbisk/ui/top_bars.hpp"

#include <algorithm>
#include <unordered_set>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/app/calendar_state.hpp"
#include "orbisk/app/list_ops.hpp"
#include "orbisk/app/mail_app.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/mail_menus.hpp"
#include "orbisk/ui/shell.hpp"
#include "orbisk/ui/text.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"

// Index: [BAR] the strip and its handle · [MAIL] the mail bar's items ·
// [TOOLBAR] · [LIST] the list's controls · [CALENDAR]

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using oe::ActionKind;
using orbisk_app::ClientState;

// ImGui's draw list takes packed straight colours and does not apply the style alpha to them, so
// callers wrap the colour in scoped() where it should fade.
ImU32 col(Color c) { return straight(c).to_imgui(); }

oe::MailAction action_of(ActionKind kind) {
  oe::MailAction a;
  a.kind = kind;
  return a;
}

// An empty result list still counts as search mode; only a reset optional ends it.
bool search_mode(const ClientState& c) { return c.search_hits.has_value(); }

}  // namespace

// ---- [BAR] ---------------------------------------------------------------------

void top_bar_content(gui::Frame& ui, const gui::Rect& content, const std::function<void(const gui::Rect&)>& items) {
  ui.ui();
  const float x0 = content.min.x, y0 = content.min.y, x1 = content.max.x, y1 = content.max.y;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The panel insets its content by 18 on both sides; this clip rectangle takes that back so the
  // line and the handle reach the panel's edges. Passing false keeps it from being cut by the clip
  // already in force.
  ImGui::PushClipRect(ImVec2(x0 - 18, y0), ImVec2(x1 + 18, y1), false);
  // Centred half a pixel above the bottom edge, the line of thickness 1 fills exactly the last
  // pixel row.
  dl->AddLine(ImVec2(x0 - 18, y1 - 0.5f), ImVec2(x1 + 18, y1 - 0.5f), col(scoped(palette::kHairline)), 1);

  // The window handle under everything the bar shows.
  const gui::Rect handle{{x0 - 18, y0}, {x1 + 18, y1}};
  const ImGuiID drag_area = talvo_konto_ui::title_row_drag_area("drag", handle);
  ImGui::PopClipRect();

  // Leaves out the strip kept for the window buttons. The lower bound x0 keeps the area's width
  // from going negative in a very narrow window.
  const float right = std::max(x1 - orbisk_app::window_button_reserve.load(), x0);
  const gui::Rect area{{x0, y0}, {right, y1}};
  ImGui::PushClipRect(ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y), true);
  if (items) items(area);
  ImGui::PopClipRect();
  // Only the bar's empty part moves and toggles the window: a double click
  // on one of its buttons is two clicks on the button.
  talvo_konto_ui::title_row_handle(ui, handle, drag_area);
}

void mail_top_bar(ClientState& c, gui::Frame& ui) {
  // The side margins of 18 must match the 18 that top_bar_content() adds back. The panel's own
  // separator is off because that function draws the hairline.
  gui::Panel::top("mail-top")
      .exact_size(56)
      .fill(straight(palette::kPaper))
      .inner_margin({18, 18, 0, 0})
      .separator_line(false)
      .show(ui, [&](const gui::Rect& r) { mail_top_bar_content(c, c.lang(), ui, r); });
}

void mail_top_bar_content(ClientState& c, Lang lang, gui::Frame& ui, const gui::Rect& content) {
  top_bar_content(ui, content, [&](const gui::Rect& area) { mail_top_bar_items(c, lang, ui, area); });
}

// ---- [MAIL] --------------------------------------------------------------------

float search_field_width(float available) { return std::clamp(available - 330, 160.f, 380.f); }

std::string mail_title(const ClientState& c, Lang lang) {
  if (search_mode(c)) return std::string(lang.text("Suche", "Search"));
  if (const oe::Mailbox* box = c.current_mailbox())
    if (auto folder = oe::find_folder(*box, c.folder)) return folder_display_name(lang, *folder);
  return std::string(lang.text("E-Mail", "Mail"));
}

// Needs at least one selected conversation, and is off in search mode and in the folder
// "entwuerfe". The buttons then stay visible but disabled.
bool selection_toolbar_enabled(const ClientState& c) {
  return !c.multi_selection.empty() && !search_mode(c) && c.folder != "entwuerfe";
}

void mail_top_bar_items(ClientState& c, Lang lang, gui::Frame& ui, const gui::Rect& area) {
  gui::Context& ctx = ui.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float cy = area.center().y;
  // Read once before the search box runs, so the layout of this frame stays consistent even if
  // typing empties the query below. Text that has not been submitted yet is enough to show the
  // close button.
  const bool closing = search_mode(c) || c.searching || !c.search_text.empty();
  // What the bar needs at the least right of the title: the search field's
  // 160, the close button as an icon, and the nine buttons as icons.
  const float icons = 8 * (28 + 2);
  // Comes to 446 without the close button and 482 with it. In an area 800 wide without it, the
  // title may take 800 - 14 - 446 = 340; it is never given less than 40.
  const float least = 160 + 8 + (closing ? 28 + 8 : 0) + 8 + icons + 28 + 2;

  // 1. Title, cut where a long folder name would leave the rest no room.
  const std::string title_text = mail_title(c, lang);
  auto title_galley = elided_galley(ctx, title_text, extrabold_font(20), palette::kInk,
                                    std::max(area.width() - 14 - least, 40.f));
  paint_galley(dl, ctx, *title_galley, {area.min.x, cy - title_galley->size.y / 2});
  const gui::Rect title = gui::Rect::from_min_size({area.min.x, cy - title_galley->size.y / 2}, title_galley->size);
  ui.access().record({gui::Role::Label, title_text, true, title, {}});
  float x = title.max.x + 14;

  // 2. Search field. It gives way to the buttons right of it: they keep at
  // least the room of their icons, Refresh too where its label would leave
  // the field less than 160.
  // "Close search" shows its label only where that leaves the field 160.
  const std::string_view close_label = lang.text("Suche schließen", "Close search");
  const float refresh_full = icon_text_button_width(ctx, lang.text("Aktualisieren", "Refresh"));
  const float actions = 8 + icons + refresh_full + 2;
  const float close_full = closing ? icon_text_button_width(ctx, close_label) + 8 : 0;
  // The close label is tested with Refresh still labelled, so it is the first to go; Refresh loses
  // its label only if the icon-sized close button is not enough. Say Refresh needs 110, so actions
  // is 360, and close_full is 150. With 700 left of the row the field gets 190 and both labels
  // stay; with 650 only the close label goes; with 540, 540 - 360 - 36 = 144 drops the Refresh
  // label too.
  const bool close_labelled = area.max.x - x - actions - close_full >= 160;
  const float close_w = closing ? (close_labelled ? close_full : 28 + 8) : 0;
  const bool refresh_labelled = area.max.x - x - actions - close_w >= 160;
  const float buttons = close_w + (refresh_labelled ? actions : actions - refresh_full + 28);
  // The wish from search_field_width() is cut to what the buttons leave, but not below 120. With
  // 540 left and buttons of 314, the wish of 210 fits into the 226 that remain.
  const float width = std::max(std::min(search_field_width(area.max.x - x), area.max.x - x - buttons), 120.f);
  // A one-time request: the flag is cleared as it is served, otherwise the box would take the
  // focus again on every frame.
  if (c.focus_search) {
    gui::focus_text_input(ctx, kSearchBoxId);
    c.focus_search = false;
  }
  ImGui::SetCursorScreenPos(ImVec2(x, cy - 16));
  const auto field = search_box(ui, c.search_text,
                                lang.text("Suchen (von:, betreff:, hat:anhang …)",
                                          "Search (from:, subject:, has:attachment …)"),
                                width, kSearchBoxId);
  if (field.submitted) {
    c.run_search();
    // The box keeps the keys after Enter: a Backspace typed next edits the
    // query, and acts on no conversation out of sight.
    gui::focus_text_input(ctx, kSearchBoxId);
  }
  // Emptying the box, or leaving only blanks, ends the search without the close button and brings
  // the folder's title back.
  if (field.changed && oe::text::trim(c.search_text).empty()) {
    c.search_hits.reset();
    c.searching = false;
  }
  x += width + 8;

  // 3. Close search.
  if (closing) {
    ImGui::SetCursorScreenPos(ImVec2(x, cy - 14));
    const Response close = close_labelled ? icon_text_button(ui, 14, close_label, palette::kMuted, 28)
                                          : square_icon_button(ui, 14, close_label, palette::kMuted, 28);
    if (close.clicked) {
      // All three have to be cleared, since each one alone keeps the close button on show.
      c.search_text.clear();
      c.search_hits.reset();
      c.searching = false;
    }
  }

  // 4. Refresh and the selection toolbar, from the right edge.
  const float used = ImGui::GetItemRectMax().x + 8;
  top_bar_actions(c, lang, ui, used, area.max.x, cy - 14, refresh_labelled);
}

void top_bar_actions(ClientState& c, Lang lang, gui::Frame& ui, float left, float right, float top, bool labelled) {
  gui::Context& ctx = ui.context();
  const std::string_view refresh = lang.text("Aktualisieren", "Refresh");
  // Refresh takes the right edge and the toolbar ends 2 to its left. The labelled flag must be the
  // one the search field was sized with, or the two could overlap.
  const float w = labelled ? icon_text_button_width(ctx, refresh) : 28;
  ImGui::SetCursorScreenPos(ImVec2(right - w, top));
  const Response r = labelled ? icon_text_button(ui, 26, refresh, palette::kMuted, 28)
                              : square_icon_button(ui, 26, refresh, palette::kMuted, 28);
  if (r.clicked) {
    c.refresh_start();
    c.reload_threads(false);
    c.reload_open_thread();
  }
  selection_toolbar(c, lang, ui, c.multi_selection, selection_toolbar_enabled(c), left, right - w - 2, top);
}

// ---- [TOOLBAR] -----------------------------------------------------------------

void selection_toolbar(ClientState& c, Lang lang, gui::Frame& ui, const std::vector<std::string>& ids, bool enabled,
                       float left, float right, float top) {
  gui::Context& ctx = ui.context();
  const auto listed = orbisk_app::selected_summaries(c.threads, ids);
  // One flagged conversation among the selected ones turns the button into "Remove flag" for all
  // of them; unread mail decides between read and unread in the same way. With three selected and
  // one flagged, a click unflags all three.
  const bool any_flagged = std::any_of(listed.begin(), listed.end(), [](const auto& t) { return t.flagged; });
  const bool any_unread = std::any_of(listed.begin(), listed.end(), [](const auto& t) { return t.unread > 0; });
  struct Entry {
    std::string_view label;
    std::uint8_t icon;
    Color colour;
  };
  // Listed from right to left, because the loop below starts at the right edge: "More" ends up
  // outermost. The index also carries meaning: 0 to 3 open a menu, and 4 to 7 act at once through
  // the switch. Reordering entries means changing the switch and the popup calls too.
  const Entry entries[8] = {
      {lang.text("Mehr", "More"), 25, palette::kMuted},
      {lang.text("Zurückstellen", "Snooze"), 23, palette::kMuted},
      {lang.text("Kategorie", "Category"), 22, palette::kMuted},
      {lang.text("Verschieben", "Move"), 9, palette::kMuted},
      any_flagged ? Entry{lang.text("Markierung entfernen", "Remove flag"), 8, palette::kAmber}
                  : Entry{lang.text("Markieren", "Flag"), 8, palette::kMuted},
      any_unread ? Entry{lang.text("Als gelesen markieren", "Mark as read"), 32, palette::kMuted}
                 : Entry{lang.text("Als ungelesen markieren", "Mark as unread"), 32, palette::kMuted},
      {lang.text("Archivieren", "Archive"), 5, palette::kMuted},
      {lang.text("Löschen", "Delete"), 7, palette::kMuted},
  };
  // Where the labels do not fit between the search field and the right
  // edge, the buttons show their icons and name themselves in a tooltip.
  float full = 0;
  for (const Entry& e : entries) full += icon_text_button_width(ctx, e.label) + 2;
  // All or nothing: one label too many turns all eight into icons, which take 8 * (28 + 2) = 240,
  // the same figure mail_top_bar_items() reserves.
  const bool icons_only = full > right - left;
  ImGui::BeginDisabled(!enabled);
  float x = right;
  gui::Vec2 anchors[4];
  bool opened[4] = {};
  for (int i = 0; i < 8; ++i) {
    const float w = icons_only ? 28 : icon_text_button_width(ctx, entries[i].label);
    x -= w;
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    ImGui::PushID(i);
    const Response r = icons_only ? square_icon_button(ui, entries[i].icon, entries[i].label, entries[i].colour, 28)
                                  : icon_text_button(ui, entries[i].icon, entries[i].label, entries[i].colour, 28);
    ImGui::PopID();
    x -= 2;
    if (i < 4) {
      // The menu opens 4 below the button's left edge. The click is only noted here and served
      // after the loop.
      anchors[i] = {r.rect.min.x, r.rect.max.y + 4};
      opened[i] = r.clicked && enabled;
      continue;
    }
    if (!r.clicked || !enabled) continue;
    switch (i) {
      case 4: c.perform_action(ids, action_of(any_flagged ? ActionKind::Unflag : ActionKind::Flag)); break;
      case 5: c.perform_action(ids, action_of(any_unread ? ActionKind::Read : ActionKind::Unread)); break;
      case 6: c.perform_action(ids, action_of(ActionKind::Archive)); break;
      case 7: c.perform_action(ids, action_of(ActionKind::Delete)); break;
      default: break;
    }
  }
  ImGui::EndDisabled();
  // These run on every frame, not just after a click, and the flag tells which menu is to open.
  // They come after EndDisabled() so that the toolbar's disabled state does not reach into the
  // menus.
  popup_menu(ui, "toolbar-more", opened[0], anchors[0], [&] { message_menu(c, ui, ids, false); });
  popup_menu(ui, "toolbar-snooze", opened[1], anchors[1], [&] { snooze_submenu(c, ui, ids); });
  popup_menu(ui, "toolbar-category", opened[2], anchors[2], [&] { category_menu(c, ui, ids); });
  popup_menu(ui, "toolbar-move", opened[3], anchors[3], [&] { move_menu(c, ui, ids); });
}

// ---- [LIST] --------------------------------------------------------------------

void sort_filter_button(ClientState& c, Lang lang, gui::Frame& ui) {
  gui::Context& ctx = ui.context();
  const std::string_view label = lang.text("Sortieren und filtern", "Sort and filter");
  // The filter row leaves the button little room: without it, the label
  // is its tooltip.
  const float room = ImGui::GetContentRegionAvail().x;
  const bool fits = icon_text_button_width(ctx, label) <= room;
  Response r;
  if (fits) {
    r = icon_text_button(ui, 37, label, palette::kMuted, 28);
  } else {
    r = square_icon_button(ui, 37, label, palette::kMuted, 28);
  }
  popup_menu(ui, "sort-filter", r.clicked, {r.rect.min.x, r.rect.max.y + 4}, [&] { sort_filter_menu(c, lang, ui); });
  // While a category filter is set, its name stands beside the button as a chip in the category's
  // colours. The chip's width is not part of the fit test above.
  if (c.list_query.category) {
    const ColorPair pair = category_pair(c.categories(), *c.list_query.category);
    ImGui::SameLine();
    chip(ui, *c.list_query.category, pair.text, pair.fill);
  }
}

void load_older_button(gui::Frame& ui, bool list_loading, Lang lang, bool& load_older) {
  gui::Context& ctx = ui.context();
  const float avail = ImGui::GetContentRegionAvail().x;
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // While loading, a spinner centred as 18 wide replaces the button, so no second request can be
  // made from here.
  if (list_loading) {
    ImGui::SetCursorScreenPos(ImVec2(p.x + (avail - 18) / 2, p.y));
    spinner(ui);
    return;
  }
  const std::string_view label = lang.text("Ältere laden", "Load older");
  const float w = button_width(ctx, ButtonKind::secondary, kNoIcon, label);
  ImGui::SetCursorScreenPos(ImVec2(p.x + (avail - w) / 2, p.y));
  // Only ever sets the flag; the caller has to clear it.
  if (button(ui, ButtonKind::secondary, kNoIcon, label, 32).clicked) load_older = true;
}

// ---- [CALENDAR] ----------------------------------------------------------------

std::string calendar_title(Lang lang, orbisk_app::CalendarView view, const oe::LocalDate& date,
                           const oe::LocalDate& first_day, std::uint32_t days) {
  using orbisk_app::CalendarView;
  switch (view) {
    case CalendarView::Day: return long_date_text(lang, first_day);
    // Uses the chosen date and not first_day, so the heading names the month of the chosen date
    // even where the shown days begin in the month before.
    case CalendarView::Month:
      return std::string(month_name(lang, date.month)) + " " + std::to_string(date.year);
    default: break;
  }
  // The last day is inclusive: seven days from 5 January end on 11 January. A count of 0 is
  // treated as 1, giving a range of a single day.
  return date_range_text(lang, first_day, orbisk_app::add_days(first_day, std::int64_t(std::max(days, 1u)) - 1));
}

namespace {

// The widest title the view shows in the year of `first_day`, measured once
// per view, language, length and year and never less than before: the
// controls after the title keep their place while one steps through the
// periods, so that quick clicks on "Weiter" all meet it.
float title_slot_width(gui::Context& ctx, Lang lang, orbisk_app::CalendarView view, const oe::LocalDate& first_day,
                       std::uint32_t days) {
  struct Slot {
    float width = 0;
    std::unordered_set<std::int32_t> years;
  };
  Slot& slot = ctx.store().get_or_default<Slot>(gui::Id::from_text("calendar-title-slot")
                                                    .with(lang.code())
                                                    .with(std::uint64_t(view))
                                                    .with(std::uint64_t(days)));
  // insert() reports false for a year already measured, and the stored width is returned at once.
  // A new year costs up to 114 layouts, so this must not run on every frame.
  if (!slot.years.insert(first_day.year).second) return slot.width;
  // Every month name and weekday, two-digit days, periods within a month
  // and across its end.
  for (std::uint32_t month = 1; month <= 12; ++month) {
    for (std::uint32_t day = 22; day <= 31; ++day) {
      const oe::LocalDate d{first_day.year, month, day};
      // A day that does not exist comes back as another date, such as 29 February 2026, and ends
      // the month's loop.
      if (orbisk_app::add_days(d, 0) != d) break;  // past the month's end
      const std::string title = calendar_title(lang, view, d, d, days);
      slot.width = std::max(slot.width, lay_out(ctx, title, extrabold_font(20), palette::kInk)->size.x);
    }
  }
  return slot.width;
}

}  // namespace

void calendar_top_bar_content(ClientState& c, Lang lang, const oe::LocalDate& first_day, std::uint32_t days,
                              gui::Frame& ui, const gui::Rect& content) {
  top_bar_content(ui, content,
                  [&](const gui::Rect& area) { calendar_top_bar_items(c, lang, first_day, days, ui, area); });
}

void calendar_top_bar_items(ClientState& c, Lang lang, const oe::LocalDate& first_day, std::uint32_t days,
                            gui::Frame& ui, const gui::Rect& area) {
  gui::Context& ctx = ui.context();
  const float cy = area.center().y;
  const std::string title = calendar_title(lang, c.calendar.view, c.calendar.date, first_day, days);
  const std::string_view today = lang.text("Heute", "Today"), back = lang.text("Zurück", "Back"),
                         forward = lang.text("Weiter", "Forward");
  // Must stay the same texts in the same order as in calendar_view_switch(), because the widths
  // measured here place the control drawn there.
  const std::vector<std::string_view> labels = {lang.text("Tag", "Day"), lang.text("Arbeitswoche", "Work week"),
                                                lang.text("Woche", "Week"), lang.text("Monat", "Month"),
                                                lang.text("Liste", "Agenda")};
  // What the bar holds, from the left: the title, Today, back and forward,
  // the spinner's room; the view switch at the right edge. Narrow, the
  // arrows drop their words, the switch shrinks to its smallest type and
  // last the title gets smaller and is cut, so that every control stays
  // whole and apart.
  const float room = area.width();
  // The slot is an estimate from sampled dates, so the real title's width still counts if it is
  // larger.
  const float title_w = std::max(lay_out(ctx, title, extrabold_font(20), palette::kInk)->size.x,
                                 title_slot_width(ctx, lang, c.calendar.view, first_day, days));
  const float today_w = button_width(ctx, ButtonKind::secondary, kNoIcon, today);
  // A width no label reaches gives the switch's full size, and a width of 0 gives its smallest.
  const float switch_full = fit_segments(ctx, labels, 1e6f).total;
  const float switch_min = fit_segments(ctx, labels, 0).total;
  const auto arrows_w = [&](bool words) {
    return icon_text_button_width(ctx, words ? back : "") + 2 + icon_text_button_width(ctx, words ? forward : "");
  };
  constexpr float kGapSwitch = 12, kSpinner = 26;
  const auto left_w = [&](float t, bool words) { return t + 10 + today_w + 6 + arrows_w(words) + 8 + kSpinner; };
  // Say the title needs 250, Today 70, the arrows 170 with words or 58 without, and the switch 260
  // to 400. A room of 800 is short of the 952 for everything, so the words go and the switch gets
  // 800 - 428 - 12 = 360, with the title whole. At 650 the switch stops at 260, and the title is
  // left 650 - 178 - 12 - 260 = 200: it is drawn at size 16 and cut.
  const bool words = left_w(title_w, true) + kGapSwitch + switch_full <= room;
  const float switch_w =
      std::clamp(room - left_w(title_w, words) - kGapSwitch, std::min(switch_min, switch_full), switch_full);
  const float title_room = std::max(room - (left_w(0, words) + kGapSwitch + switch_w), 40.f);

  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float title_size = title_room < title_w ? 16.f : 20.f;
  auto g = elided_galley(ctx, title, extrabold_font(title_size), palette::kInk, title_room);
  const gui::Rect t = gui::Rect::from_min_size({area.min.x, cy - g->size.y / 2}, g->size);
  paint_galley(dl, ctx, *g, t.min);
  ui.access().record({gui::Role::Label, title, true, t, {}});
  // Moves on by the reserved width, not by the drawn title, so Today and the arrows stay put when
  // a shorter title follows.
  float x = area.min.x + std::min(title_w, title_room) + 10;
  ImGui::SetCursorScreenPos(ImVec2(x, cy - 15));
  if (button(ui, ButtonKind::secondary, kNoIcon, today, 30).clicked) {
    c.calendar.date = orbisk_app::local_today();
    c.calendar.hours_scrolled = false;
    c.load_calendar_range();
  }
  x = ImGui::GetItemRectMax().x + 6;
  ImGui::SetCursorScreenPos(ImVec2(x, cy - 14));
  const auto arrow = [&](std::uint8_t icon, std::string_view name) {
    if (words) return icon_text_button(ui, icon, name, palette::kMuted, 28).clicked;
    // Both arrows have an empty label here, so the icon number keeps their ImGui ids apart. The
    // name is then recorded for accessibility and shown as a tooltip, since the button itself
    // carries none.
    ImGui::PushID(icon);
    const bool clicked = icon_text_button(ui, icon, "", palette::kMuted, 28).clicked;
    ImGui::PopID();
    ui.access().record({gui::Role::Button, std::string(name), true,
                        gui::Rect{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                                  {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}},
                        {}});
    if (ImGui::IsItemHovered()) item_tooltip(ui, name);
    return clicked;
  };
  if (arrow(18, back)) c.calendar_step(-1);
  x = ImGui::GetItemRectMax().x + 2;
  ImGui::SetCursorScreenPos(ImVec2(x, cy - 14));
  if (arrow(17, forward)) c.calendar_step(+1);
  x = ImGui::GetItemRectMax().x + 8;
  // The spinner's room is part of left_w() whether it shows or not, so nothing moves when loading
  // starts or ends.
  if (c.calendar.loading) {
    ImGui::SetCursorScreenPos(ImVec2(x, cy - 9));
    spinner(ui);
  }
  // The view switch at the right edge.
  const float w = fit_segments(ctx, labels, switch_w).total;
  ImGui::SetCursorScreenPos(ImVec2(area.max.x - w, cy - 14));
  calendar_view_switch(c, lang, ui, switch_w);
}

void calendar_view_switch(ClientState& c, Lang lang, gui::Frame& ui, std::optional<float> width) {
  const std::string_view labels[5] = {lang.text("Tag", "Day"), lang.text("Arbeitswoche", "Work week"),
                                      lang.text("Woche", "Week"), lang.text("Monat", "Month"),
                                      lang.text("Liste", "Agenda")};
  auto picked = segmented_control(ui, "view", labels, std::size_t(c.calendar.view), width);
  if (!picked) return;
  // The picked index is cast straight to the enum, so the labels must follow the order of
  // CalendarView. The choice is also copied to the preferences, and the range is loaded only after
  // the view has changed.
  c.calendar.view = orbisk_app::CalendarView(*picked);
  c.prefs.calendar_view = c.calendar.view;
  c.calendar.hours_scrolled = false;
  c.load_calendar_range();
}

}  // namespace orbisk_ui
