// STAND-IN WINDOW (see standin_shell.hpp).

#include "orbisk/main/standin_shell.hpp"

#include <any>
#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "orbisk/app/list_ops.hpp"
#include "orbisk/engine/recur.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/text_draw.hpp"

namespace orbisk_main {

namespace {

using orbisk_app::ClientState;
using orbisk_app::Lang;

constexpr gui::Color32 kText{0x15, 0x26, 0x41, 255};
constexpr gui::Color32 kSecondary{0x5C, 0x6B, 0x83, 255};
constexpr gui::Color32 kAccent{0x2A, 0x5F, 0x9E, 255};
constexpr gui::Color32 kCard{0xFF, 0xFD, 0xF9, 255};
constexpr gui::Color32 kLine{0xE5, 0xDF, 0xD2, 255};
constexpr gui::Color32 kPage{0xF4, 0xF1, 0xEA, 255};
constexpr gui::Color32 kSidebar{0xEC, 0xE7, 0xDC, 255};
// Marks the current row and also fills a non-primary button under the pointer.
constexpr gui::Color32 kSelected{0xDC, 0xE6, 0xF2, 255};
constexpr gui::Color32 kWhite{255, 255, 255, 255};

gui::TextFormat font(float size, gui::Color32 colour, bool bold = false) {
  gui::TextFormat f;
  f.family = "sans";
  f.size = size;
  f.color = colour;
  f.bold = bold;
  return f;
}

ImU32 im(gui::Color32 c) { return c.to_imgui(); }

// One row of text, cut with "…" to `width`.
void text_at(gui::Frame& frame, gui::Vec2 at, std::string_view text, const gui::TextFormat& format, float width) {
  auto& engine = gui::text_engine(frame.context());
  gui::LayoutJob job;
  job.append(text, format);
  // The floor of 1 keeps the wrap width positive when a caller's subtraction goes below zero: a
  // row 90 wide with a margin of 100 would ask for -10 and is laid out at 1.
  job.wrap_width = std::max(1.f, width);
  job.elide = true;
  auto galley = engine.layout(job);
  // Painting into the draw list submits no ImGui item, so the layout cursor stays where it was.
  // Callers reserve the space themselves with Dummy or a button.
  gui::draw_galley(ImGui::GetWindowDrawList(), engine, *galley, at,
                   {.pixels_per_point = frame.info().pixels_per_point});
}

// Wrapped text; returns its height.
float wrapped_at(gui::Frame& frame, gui::Vec2 at, std::string_view text, const gui::TextFormat& format, float width) {
  auto& engine = gui::text_engine(frame.context());
  gui::LayoutJob job;
  job.append(text, format);
  job.wrap_width = std::max(1.f, width);
  auto galley = engine.layout(job);
  gui::draw_galley(ImGui::GetWindowDrawList(), engine, *galley, at,
                   {.pixels_per_point = frame.info().pixels_per_point});
  // Without eliding, long text grows downwards, so callers need this height to place what follows.
  return galley->size.y;
}

// Gives the clock time when ms falls on the same local day as now, and the full date otherwise:
// 09:05 for today, 07.03.2024 for another day. A time that cannot be converted gives an empty
// string; if just now fails to convert, the date form is used.
std::string short_time(orbisk_engine::TimeMs ms, orbisk_engine::TimeMs now) {
  auto t = orbisk_engine::local_datetime_from_ms(ms);
  auto n = orbisk_engine::local_datetime_from_ms(now);
  if (!t) return {};
  if (n && n->date() == t->date()) return fmt::format("{:02}:{:02}", t->hour, t->minute);
  return fmt::format("{:02}.{:02}.{}", t->day, t->month, t->year);
}

// The role decides before the name, so an inbox reads Posteingang or Inbox whatever f.name holds.
// Custom folders leave the switch and show their own name.
std::string folder_label(const orbisk_engine::Folder& f, Lang lang) {
  using orbisk_engine::FolderRole;
  switch (f.role) {
    case FolderRole::Inbox: return std::string(lang.text("Posteingang", "Inbox"));
    case FolderRole::Drafts: return std::string(lang.text("Entwürfe", "Drafts"));
    case FolderRole::Sent: return std::string(lang.text("Gesendet", "Sent"));
    case FolderRole::Archive: return std::string(lang.text("Archiv", "Archive"));
    case FolderRole::Spam: return std::string(lang.text("Spam", "Junk"));
    case FolderRole::Trash: return std::string(lang.text("Papierkorb", "Trash"));
    case FolderRole::Flagged: return std::string(lang.text("Markiert", "Flagged"));
    case FolderRole::Custom: break;
  }
  return f.name;
}

// A clickable row of the given height across the current window's width.
bool row_button(const char* id, float height, bool selected, gui::Rect& rect) {
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  // Submitted before the painting because the hover test below asks about the last item. The
  // highlight is painted here, before the caller adds its text, so the text ends up on top.
  const bool clicked = ImGui::InvisibleButton(id, {width, height});
  rect = {{pos.x, pos.y}, {pos.x + width, pos.y + height}};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (selected)
    dl->AddRectFilled(pos, {rect.max.x, rect.max.y}, im(kSelected), 6);
  else if (ImGui::IsItemHovered())
    dl->AddRectFilled(pos, {rect.max.x, rect.max.y}, im(gui::Color32{0, 0, 0, 12}), 6);
  return clicked;
}

// Sizes itself to the label with 12 of padding left and right and a fixed height of 28, so a label
// 60 wide gives a button of 84 by 28. The id is separate from the label, so the button remains the
// same ImGui item when the language changes; it has to be unique within its window.
bool text_button(gui::Frame& frame, const char* id, std::string_view label, bool primary = false) {
  const gui::TextFormat f = font(13, primary ? kWhite : kText, true);
  auto& engine = gui::text_engine(frame.context());
  gui::LayoutJob job;
  job.append(label, f);
  auto galley = engine.layout(job);
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const ImVec2 size{galley->size.x + 24, 28};
  const bool clicked = ImGui::InvisibleButton(id, size);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const bool hovered = ImGui::IsItemHovered();
  gui::Color32 fill = primary ? kAccent : kCard;
  if (hovered) fill = primary ? gui::Color32{0x22, 0x4F, 0x86, 255} : kSelected;
  dl->AddRectFilled(pos, {pos.x + size.x, pos.y + size.y}, im(fill), 7);
  if (!primary) dl->AddRect(pos, {pos.x + size.x, pos.y + size.y}, im(kLine), 7);
  gui::draw_galley(dl, engine, *galley, {pos.x + 12, pos.y + (size.y - galley->size.y) / 2},
                   {.pixels_per_point = frame.info().pixels_per_point});
  return clicked;
}

// ---- panels ----------------------------------------------------------------------------

void top_bar(ClientState& c, gui::Frame& frame, const gui::Rect& r) {
  // Without the system's title bar the window is moved by its top bar.
  const float reserve = orbisk_app::window_button_reserve.load();
  // The drag zone starts at the screen's corner, not the panel's, stops before the width reserved
  // for the window buttons and reaches 8 below the bar.
  frame.add_hit_region({{0, 0}, {frame.screen_rect().max.x - reserve, r.max.y + 8}}, gui::HitRegion::Drag);
  text_at(frame, {r.min.x + 8, r.min.y + 10}, "Orbisk", font(20, kAccent, true), 200);
  std::string who;
  if (c.start_data) who = c.start_data->user.name + "  ·  " + c.start_data->user.email;
  text_at(frame, {r.min.x + 140, r.min.y + 15}, who, font(13, kSecondary), r.width() - 140 - 300);
  auto* link = c.hooks.account_link.get();
  if (link && link->view().signed_in()) {
    ImGui::SetCursorScreenPos({r.max.x - orbisk_app::window_button_reserve.load() - 110, r.min.y + 4});
    if (text_button(frame, "sign-out", c.lang().text("Abmelden", "Sign out")))
      link->send({orbisk_app::AccountRequest::SignOut{}});
    // The button's size depends on its translated label, so its rectangle is read back here. It is
    // still ImGui's last item, because painting the label submits none.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    frame.add_hit_region({{a.x, a.y}, {b.x, b.y}}, gui::HitRegion::Normal);  // above the drag zone
  }
}

void sidebar(ClientState& c, gui::Frame& frame) {
  if (!c.start_data) return;
  const Lang lang = c.lang();
  // Counts on across mailboxes to keep the row ids unique: if the first mailbox has three folders,
  // the second one starts at folder-3.
  int n = 0;
  for (const auto& box : c.start_data->mailboxes) {
    ImGui::Dummy({1, 6});
    const ImVec2 head = ImGui::GetCursorScreenPos();
    text_at(frame, {head.x + 6, head.y}, box.name.empty() ? box.address : box.name, font(13, kSecondary, true),
            ImGui::GetContentRegionAvail().x - 12);
    ImGui::Dummy({1, 22});
    for (const auto& f : box.folders) {
      gui::Rect rect;
      // Both ids must match, so a folder id that occurs in two mailboxes highlights just the row
      // of the open mailbox.
      const bool current = box.id == c.mailbox_id && f.id == c.folder;
      if (row_button(fmt::format("folder-{}", n++).c_str(), 30, current, rect)) c.open_folder(box.id, f.id);
      // The label is cut short of the unread count. In a row 240 wide it runs from 14 to 194 at
      // most, and the count starts at 206.
      text_at(frame, {rect.min.x + 14, rect.min.y + 7}, folder_label(f, lang), font(14, kText, current),
              rect.width() - 60);
      if (f.unread > 0) {
        const std::string count = std::to_string(f.unread);
        text_at(frame, {rect.max.x - 34, rect.min.y + 7}, count, font(13, kAccent, true), 30);
      }
    }
  }
}

void thread_list(ClientState& c, gui::Frame& frame) {
  const Lang lang = c.lang();
  // A list error takes the place of the whole list, even if threads are still held from before.
  if (c.list_error) {
    wrapped_at(frame, gui::Vec2{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y}, *c.list_error,
               font(14, gui::Color32{0xA2, 0x44, 0x2C, 255}), ImGui::GetContentRegionAvail().x);
    return;
  }
  if (c.threads.empty()) {
    const auto p = ImGui::GetCursorScreenPos();
    text_at(frame, {p.x + 8, p.y + 8},
            c.list_loading ? lang.text("Wird geladen …", "Loading …")
                           : lang.text("Dieser Ordner ist leer.", "This folder is empty."),
            font(14, kSecondary), ImGui::GetContentRegionAvail().x);
    return;
  }
  // A click is remembered as a copied id and carried out after the loop, because the controller
  // calls may change c.threads while t still refers into it. The copy also survives the reload
  // that the button for older mail can start.
  std::optional<std::string> open;
  for (std::size_t i = 0; i < c.threads.size(); ++i) {
    const auto& t = c.threads[i];
    const bool selected = c.open_conversation && c.open_conversation->thread_id == t.id;
    gui::Rect rect;
    if (row_button(fmt::format("thread-{}", i).c_str(), 66, selected, rect)) open = t.id;
    const float w = rect.width();
    const bool unread = t.unread > 0;
    // Without a usable sender label the first participant stands in; with neither, the name part
    // stays empty. A thread of several messages gets its count appended, as in "Support  (3)".
    std::string from = t.from ? t.from->label() : std::string();
    if (from.empty() && !t.participants.empty()) from = t.participants.front().label();
    if (t.count > 1) from += fmt::format("  ({})", t.count);
    if (unread)
      ImGui::GetWindowDrawList()->AddCircleFilled({rect.min.x + 8, rect.min.y + 16}, 3.5f, im(kAccent));
    // Leaves room for the date: in a row 300 wide the name ends at 216 at the latest and the date
    // starts at 220.
    text_at(frame, {rect.min.x + 16, rect.min.y + 7}, from, font(14, kText, unread), w - 100);
    text_at(frame, {rect.max.x - 80, rect.min.y + 8}, short_time(t.date, c.now_ms), font(12, kSecondary), 76);
    const std::string subject = t.subject.empty() ? std::string(lang.text("(kein Betreff)", "(no subject)")) : t.subject;
    text_at(frame, {rect.min.x + 16, rect.min.y + 26}, subject, font(13, kText, unread), w - 24);
    text_at(frame, {rect.min.x + 16, rect.min.y + 44}, t.preview, font(12, kSecondary), w - 24);
    ImGui::GetWindowDrawList()->AddLine({rect.min.x + 8, rect.max.y}, {rect.max.x - 8, rect.max.y}, im(kLine));
  }
  // The button appears only while the query carries a value in before, and true is passed to tell
  // this reload from a plain one.
  if (c.list_query.before) {
    ImGui::Dummy({1, 8});
    if (text_button(frame, "older", lang.text("Ältere laden", "Load older"))) c.reload_threads(true);
  }
  if (open) {
    // Opening a thread narrows the multiple selection to that one thread, so both selection fields
    // agree before the conversation is opened.
    c.multi_selection = {*open};
    c.selected_thread = *open;
    // Copies, so that open_thread is not handed references to fields of the very object it works
    // on.
    const std::string mailbox = c.mailbox_id, folder = c.folder;
    c.open_thread(mailbox, *open, folder);
  }
}

void reading_pane(ClientState& c, gui::Frame& frame) {
  const Lang lang = c.lang();
  if (!c.open_conversation) {
    const auto p = ImGui::GetCursorScreenPos();
    text_at(frame, {p.x + 16, p.y + 16},
            lang.text("Wählen Sie eine Unterhaltung aus, um sie zu lesen.", "Select a conversation to read it."),
            font(15, kSecondary), ImGui::GetContentRegionAvail().x - 32);
    return;
  }
  auto& conv = *c.open_conversation;
  const float width = ImGui::GetContentRegionAvail().x;
  ImVec2 p = ImGui::GetCursorScreenPos();
  const float title_h = wrapped_at(frame, {p.x + 8, p.y + 4}, conv.subject, font(22, kText, true), width - 16);
  // Painting the title did not move the cursor, so its measured height is reserved here: a title
  // wrapped to a height of 56 takes 70 with the margin.
  ImGui::Dummy({1, title_h + 14});

  using orbisk_engine::ActionKind;
  const auto act = [&](ActionKind kind) {
    orbisk_engine::MailAction a;
    a.kind = kind;
    c.perform_action({conv.thread_id}, std::move(a));
  };
  // Kept as a copy so that the check after the buttons can tell whether c still shows the same
  // conversation. conv is a reference into c and must not be used once an action has replaced or
  // closed it.
  const std::string thread = conv.thread_id;
  ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x + 8, ImGui::GetCursorScreenPos().y});
  // Archive and delete leave the function at once, since the conversation may be gone after the
  // call. Unread and flag carry on to the check below, which stops the drawing if the conversation
  // has changed.
  if (text_button(frame, "archive", lang.text("Archivieren", "Archive"))) return act(ActionKind::Archive);
  ImGui::SameLine();
  if (text_button(frame, "delete", lang.text("Löschen", "Delete"))) return act(ActionKind::Delete);
  ImGui::SameLine();
  if (text_button(frame, "unread", lang.text("Als ungelesen markieren", "Mark as unread"))) act(ActionKind::Unread);
  ImGui::SameLine();
  if (text_button(frame, "flag", lang.text("Markieren", "Flag"))) act(ActionKind::Flag);
  if (!c.open_conversation || c.open_conversation->thread_id != thread) return;
  ImGui::Dummy({1, 10});

  // An error ends the pane here, so no messages are drawn beneath it. The loading text, in
  // contrast, shows only while there are no messages yet; with some present, they stay visible
  // during a reload.
  if (conv.error) {
    p = ImGui::GetCursorScreenPos();
    wrapped_at(frame, {p.x + 8, p.y}, *conv.error, font(14, gui::Color32{0xA2, 0x44, 0x2C, 255}), width - 16);
    return;
  }
  if (conv.loading && conv.messages.empty()) {
    p = ImGui::GetCursorScreenPos();
    text_at(frame, {p.x + 8, p.y}, lang.text("Wird geladen …", "Loading …"), font(14, kSecondary), width);
    return;
  }
  int n = 0;
  for (auto& v : conv.messages) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The card's background needs a height that is known only after the text has been wrapped.
    // Text is therefore painted into channel 1 first and the background into channel 0 later, and
    // the merge puts the background underneath.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    const float inner = width - 48;
    const std::string from = v.message.from ? v.message.from->display_text() : std::string();
    text_at(frame, {top.x + 24, top.y + 14}, from, font(14, kText, true), inner - 140);
    text_at(frame, {top.x + width - 150, top.y + 15}, short_time(v.message.date, c.now_ms), font(12, kSecondary), 130);
    float y = top.y + 38;
    if (v.expanded) {
      std::string text;
      // The first source that exists is shown: the error, then converted text, then the loaded
      // body, then the loading notice. The any_cast on a pointer gives null for an empty display
      // or another type, so it never throws here.
      if (v.body_error) {
        text = *v.body_error;
      } else if (const auto* plain = std::any_cast<std::string>(&v.display)) {
        text = *plain;
      } else if (v.body) {
        text = v.body->text;
      } else {
        text = std::string(lang.text("Wird geladen …", "Loading …"));
      }
      y += wrapped_at(frame, {top.x + 24, y}, text, font(14, kText), inner) + 8;
      if (v.body && !v.body->attachments.empty()) {
        std::string names;
        for (const auto& a : v.body->attachments) names += (names.empty() ? "" : ", ") + a.name;
        y += wrapped_at(frame, {top.x + 24, y}, std::string(lang.text("Anhänge: ", "Attachments: ")) + names, font(12, kSecondary), inner) + 6;
      }
    } else {
      text_at(frame, {top.x + 24, y}, v.message.preview, font(13, kSecondary), inner);
      y += 22;
    }
    // A collapsed card comes to 38 for the header, 22 for the preview and 10 below, 70 in all.
    // Expanded, with text 100 high and no attachments, it is 38 + 100 + 8 + 10 = 156.
    const float h = y - top.y + 10;
    dl->ChannelsSetCurrent(0);
    dl->AddRectFilled({top.x + 8, top.y}, {top.x + width - 8, top.y + h}, im(kCard), 10);
    dl->AddRect({top.x + 8, top.y}, {top.x + width - 8, top.y + h}, im(kLine), 10);
    dl->ChannelsMerge();
    // The painting left no items behind, so one invisible button over the whole card both takes
    // the click and moves the layout past it. The toggle comes after the painting and so shows in
    // the next frame.
    ImGui::SetCursorScreenPos(top);
    if (ImGui::InvisibleButton(fmt::format("message-{}", n++).c_str(), {width, h})) v.expanded = !v.expanded;
    ImGui::Dummy({1, 8});
  }
}

void toast_stack(ClientState& c, gui::Frame& frame) {
  if (c.toasts.empty() && c.held_sends.empty()) return;
  const Lang lang = c.lang();
  const gui::Rect screen = frame.screen_rect();
  const float width = 420;
  // Allows 80 for each card plus 20 spare, so two toasts and one held send make 260. The window
  // hangs 12 above the bottom edge and therefore grows upwards.
  const float height = 80.f * float(c.toasts.size() + c.held_sends.size()) + 20;
  ImGui::SetNextWindowPos({screen.min.x + (screen.width() - width) / 2, screen.max.y - height - 12});
  ImGui::SetNextWindowSize({width, height});
  ImGui::Begin("orbisk-toasts", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  // Clicks are stored as indexes and carried out after End, because removing a toast inside the
  // loop would shift the list and invalidate t.
  std::optional<std::size_t> undo, dismiss;
  for (std::size_t i = 0; i < c.held_sends.size(); ++i) {
    orbisk_app::toast_card(frame, false, [&](const gui::Rect& inner) {
      text_at(frame, inner.min, lang.text("E-Mail wird gesendet", "Sending mail"), font(14, kWhite), inner.width());
      ImGui::Dummy({inner.width(), 20});
    });
    ImGui::Dummy({1, 6});
  }
  // Goes from the last index to the first, so the toast at the end of the list is on top. Testing
  // before the decrement lets the unsigned index stop at 0 and skips the loop for an empty list.
  for (std::size_t k = c.toasts.size(); k-- > 0;) {
    const auto& t = c.toasts[k];
    orbisk_app::toast_card(frame, t.error, [&](const gui::Rect& inner) {
      // Width is set aside only if a button follows. A toast that is both an error and undoable
      // gets the undo button, not OK.
      const float button_w = t.undo || t.error ? 110 : 0;
      text_at(frame, {inner.min.x, inner.min.y + 5}, t.text, font(14, kWhite), inner.width() - button_w);
      ImGui::Dummy({inner.width() - button_w, 28});
      if (t.undo) {
        ImGui::SameLine();
        if (text_button(frame, fmt::format("undo-{}", k).c_str(), lang.text("Rückgängig", "Undo"))) undo = k;
      } else if (t.error) {
        ImGui::SameLine();
        if (text_button(frame, fmt::format("ok-{}", k).c_str(), "OK")) dismiss = k;
      }
    });
    ImGui::Dummy({1, 6});
  }
  ImGui::End();
  if (undo) c.undo_toast(*undo);
  if (dismiss) c.dismiss_toast(*dismiss);
}

// The sign-in card: e-mail address, company choice, the pending sign-in,
// then the start of the account.
void start_screen(ClientState& c, gui::Frame& frame, const gui::Rect& r) {
  using orbisk_app::AccountRequest;
  using orbisk_app::AccountView;
  const Lang lang = c.lang();
  const float width = 440;
  // Centred across the area by the fixed width. The height of the content varies with the state,
  // so the top is simply placed 140 above the middle.
  ImGui::SetCursorScreenPos({r.min.x + (r.width() - width) / 2, r.min.y + r.height() / 2 - 140});
  ImGui::BeginGroup();
  // Writes one wrapped paragraph and moves the cursor past it with a gap of 10, so the branches
  // below can stack paragraphs and buttons.
  const auto line = [&](std::string_view text, gui::Color32 colour, float size = 15) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float h = wrapped_at(frame, {p.x, p.y}, text, font(size, colour), width);
    ImGui::Dummy({width, h + 10});
  };
  auto* link = c.hooks.account_link.get();
  // Without an account link the view counts as signed in, which leads to the start error or the
  // loading text. The branches that send requests need another state, so link is not null there.
  const AccountView view = link ? link->view() : AccountView{AccountView::SignedIn{}};
  if (std::holds_alternative<AccountView::SignedOut>(view.value)) {
    line(lang.text("Melden Sie sich mit Ihrem Talvo-Konto an. Ihre Postfächer und Kalender sind dann sofort da.",
                   "Sign in with your Talvo account. Your mailboxes and calendars are there right away."),
         kText, 17);
    gui::TextInputOptions field;
    field.hint = std::string(lang.text("E-Mail-Adresse", "E-mail address"));
    field.width = width;
    field.format = font(15, kText);
    const auto typed = gui::text_input(frame, "sign-in-email", c.sign_in_email, field);
    ImGui::Dummy({1, 6});
    // The button is evaluated first and is drawn either way; submitting the text field has the
    // same effect as clicking it.
    if (text_button(frame, "continue", lang.text("Weiter", "Continue"), true) || typed.submitted)
      link->send({AccountRequest::ContinueWithEmail{c.sign_in_email}});
  } else if (std::holds_alternative<AccountView::LookingUp>(view.value)) {
    line(lang.text("Ihr Talvo wird gesucht …", "Looking for your Talvo …"), kSecondary);
  } else if (const auto* choose = std::get_if<AccountView::ChooseCompany>(&view.value)) {
    line(lang.text("Zu welcher Firma möchten Sie?", "Which company?"), kText, 17);
    // The choice is sent as a position in names, so the order shown here must be the order of that
    // list.
    for (std::size_t i = 0; i < choose->names.size(); ++i)
      if (text_button(frame, fmt::format("company-{}", i).c_str(), choose->names[i]))
        link->send({AccountRequest::ChooseCompany{i}});
    ImGui::Dummy({1, 6});
    if (text_button(frame, "cancel", lang.text("Abbrechen", "Cancel"))) link->send({AccountRequest::Cancel{}});
  } else if (const auto* pending = std::get_if<AccountView::SigningIn>(&view.value)) {
    line(pending->via_app ? lang.text("Die Anmeldung ist in der Kelid-Talvo-App geöffnet.",
                                      "The sign-in is open in the Kelid Talvo app.")
                          : lang.text("Die Anmeldung ist im Browser geöffnet.", "The sign-in is open in your browser."),
         kText);
    if (pending->via_app) {
      if (text_button(frame, "browser", lang.text("Im Browser anmelden", "Use the browser")))
        link->send({AccountRequest::UseBrowser{}});
      // Puts the cancel button beside the browser button; when the browser is already in use,
      // cancel stands alone at the left.
      ImGui::SameLine();
    }
    if (text_button(frame, "cancel", lang.text("Abbrechen", "Cancel"))) link->send({AccountRequest::Cancel{}});
  } else if (c.start_error) {
    line(c.user_text(*c.start_error), kText);
    if (text_button(frame, "retry", lang.text("Erneut versuchen", "Try again"), true)) c.refresh_start();
  } else {
    line(lang.text("Ihre Postfächer werden geladen …", "Loading your mailboxes …"), kSecondary);
  }
  // The link's message is independent of the state above, so it can appear below any of the
  // branches.
  if (link) {
    if (auto message = link->message()) line(*message, gui::Color32{0xA2, 0x44, 0x2C, 255}, 14);
  }
  ImGui::EndGroup();
}

void show(ClientState& c, gui::Frame& frame) {
  frame.ui();
  gui::Panel::top("orbisk-top").exact_size(48).fill(kCard).show(frame, [&](const gui::Rect& r) {
    top_bar(c, frame, r);
  });
  // Until start data arrives the sign-in card fills the window below the top bar, and neither
  // folders nor threads are drawn. Toasts are drawn on both paths, since they can exist before the
  // account has started.
  if (!c.start_data) {
    gui::CentralPanel().fill(kPage).show(frame, [&](const gui::Rect& r) { start_screen(c, frame, r); });
    toast_stack(c, frame);
    return;
  }
  gui::Panel::left("orbisk-folders")
      .default_size(c.prefs.sidebar_width)
      .fill(kSidebar)
      .show(frame, [&](const gui::Rect&) { sidebar(c, frame); });
  gui::Panel::left("orbisk-list")
      .default_size(c.prefs.list_width)
      .fill(kCard)
      .show(frame, [&](const gui::Rect&) { thread_list(c, frame); });
  gui::CentralPanel().fill(kPage).show(frame, [&](const gui::Rect&) { reading_pane(c, frame); });
  toast_stack(c, frame);
}

}  // namespace

orbisk_app::MailUi standin_ui() {
  orbisk_app::MailUi ui;
  ui.show = show;
  // reading_pane looks for a std::string in display. A converter that stores another type would
  // make it fall back to the loaded body text.
  ui.convert_body = orbisk_app::plain_text_display;
  return ui;
}

}  // namespace orbisk_main
