/*
 * Draws one frame of the client's window and turns key presses into mail actions. Shell::show ends
 * in one of three states, tested in order: the sign-in card, the start card, or the working window
 * with its column, page, dialogs and toasts. In the working window keys are read and applied
 * before any panel is drawn, and the press that was acted on leaves the input, so widgets drawn
 * later in the frame do not react to it too. Page bodies and dialogs are reached through the
 * ShellPages callbacks; this code tests a callback before calling it, so a partly filled set still
 * gives a working window.
 */
#include "orbisk/ui/shell.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <imgui.h>
#include <imgui_internal.h>

#include "orbisk/app/list_ops.hpp"
#include "orbisk/ui/folder_dialogs.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/left_column.hpp"
#include "orbisk/ui/list_view.hpp"
#include "orbisk/ui/motion.hpp"
#include "orbisk/ui/overlays.hpp"
#include "orbisk/ui/settings_page.hpp"
#include "orbisk/ui/sign_in.hpp"
#include "orbisk/ui/text.hpp"
#include "orbisk/ui/top_bars.hpp"
#include "shared/gui/input_queue.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/talvo-konto-ui/language.hpp"

// Index: [CARDS] the centred card · [SHORTCUTS] · [PAGES] page view and
// stand-ins · [TOASTS] · [SHOW] the frame order · [ENTRY] mail_ui.

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::AccountRequest;
using orbisk_app::AccountView;
using orbisk_app::ClientState;
using orbisk_app::Page;
using orbisk_app::ReadingPanePosition;

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }
ImU32 col(Color c) { return straight(c).to_imgui(); }

constexpr Color kCardStroke = rgb(0xeee9de);
constexpr Color kListLine = rgb(0xeee9de);
constexpr Color kToastButton = rgb(0xf2d298);
const gui::Id kCardId = gui::Id::from_text("first-card");

// Already true while a search is running, before any hits exist, so the arrow keys and the toggles
// stop relying on the thread list from the moment a search starts.
bool search_shown(const ClientState& c) { return c.search_hits.has_value() || c.searching; }

// Multiplies the opacity of what follows by a fade's fraction. ImGui skips
// the items of windows begun at opacity 0, so a fade's first frame keeps a
// trace of opacity and its widgets stay live.
void push_opacity(float fraction) {
  // The factor applies to the current alpha, so nested fades multiply: 0.5 inside 0.5 gives 0.25.
  // The caller owes one PopStyleVar for each call.
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * std::max(opacity_of(fraction), 1e-3f));
}

// ---- [CARDS] ------------------------------------------------------------------------------

// A card of width W centred in the window: placed at most 190 px above the
// middle and at least 40 px below the top, fading in and sliding 10 px up
// over 0.35 s. Both cards share the id, so switching between them keeps the
// faded-in state.
void centred_card(gui::Frame& frame, float width, const std::function<void()>& body) {
  gui::CentralPanel()
      .fill(straight(palette::kPage))
      .inner_margin({})
      .show(frame, [&](const gui::Rect& area) {
        gui::Context& ctx = frame.context();
        const float x0 = (area.min.x + area.max.x) / 2 - width / 2;
        // In a window 900 px high the card starts at 450 - 190 = 260; in one 400 px high that
        // would be 10, so the 40 px minimum takes over.
        const float y0 = std::max((area.min.y + area.max.y) / 2 - 190, area.min.y + 40);
        const float f = appear_fraction(ctx, kCardId, 0.35f);
        // The slide is rounded to 1/32 px: a fraction of 0.5 gives 5 px, 0.33 gives 6.6875. A
        // fraction that is not finite puts the card at its resting place.
        const float push = std::isfinite(f) ? std::round((1 - f) * 10 * 32) / 32 : 0.f;
        push_opacity(f);
        // The height measured in the last frame, with 240 as the guess for the first one.
        float& content_h = ctx.store().get_or_insert_with<float>(kCardId.with("height"), [] { return 240.f; });
        // 34 px of margin on either side, matching the x0 + 34 where the child region starts.
        const float inner_w = width - 68;
        // The content goes in a child region as wide as the card's inside,
        // reaching down to the window's bottom (it has no fill); the card is
        // drawn behind it as high as the content measured.
        const float top = y0 + push + 32;
        ImGui::SetCursorScreenPos(ImVec2(x0 + 34, top));
        // The lower bound keeps the height positive when the window ends above the card's content;
        // ImGui reads a zero or negative child size as relative to the space left, not as a
        // height.
        ImGui::BeginChild("card-content", ImVec2(inner_w, std::max(area.max.y - top, content_h + 1)), false,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                              ImGuiWindowFlags_NoScrollWithMouse);
        body();
        // ImGui moves the cursor one item spacing past the last item; without the subtraction the
        // card would have that much extra space at the bottom.
        const float measured = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
        ImGui::EndChild();
        // The card below already uses the new height, but the child region was sized with the old
        // one, so another frame is asked for. Once the height stays the same, no more repaints are
        // requested from here.
        if (measured != content_h) {
          content_h = measured;
          ctx.request_repaint();
        }
        const gui::Rect card{{x0, y0 + push}, {x0 + width, y0 + push + 32 + content_h + 32}};
        // This is the parent's draw list, which ImGui renders before its child windows. That is
        // why the card can be painted after its content and still lie behind it.
        ImDrawList* dl = ImGui::GetWindowDrawList();
        paint_shadow(dl, card, 16, shadow_medium());
        dl->AddRectFilled(iv(card.min), iv(card.max), col(scoped(palette::kPaper)), 16);
        // A 1 px line is centred on its path, so the half-pixel inset, with the radius reduced to
        // match, keeps the stroke inside the fill's edge.
        dl->AddRect(ImVec2(card.min.x + 0.5f, card.min.y + 0.5f), ImVec2(card.max.x - 0.5f, card.max.y - 0.5f),
                    col(scoped(kCardStroke)), 15.5f, 0, 1);
        frame.access().record({gui::Role::Dialog, "card", true, card, kCardId});
        // Undoes the push_opacity above.
        ImGui::PopStyleVar();
      });
}

bool not_signed_in(const AccountView& v) { return !std::holds_alternative<AccountView::SignedIn>(v.value); }

}  // namespace

// ---- [SHORTCUTS] ------------------------------------------------------------------------------

namespace {

// Notes what one key press asks for; false when it is no shortcut.
bool read_shortcut(const gui::KeyEvent& key, ShortcutKeys& k) {
  // With Ctrl or Command held, only 1, 2, N and F count, and the switch returns at once. The plain
  // keys are reached only without Ctrl, Command and Alt.
  const gui::Modifiers& m = key.modifiers;
  const bool cmd = m.command || m.ctrl;
  // Alt rules a press out even together with Ctrl, since Windows reports AltGr as Ctrl+Alt and
  // characters typed that way must not trigger commands.
  if (cmd && !m.alt) {
    switch (key.key) {
      case gui::Key::Num1: k.page_mail = true; return true;
      case gui::Key::Num2: k.page_calendar = true; return true;
      case gui::Key::N: k.new_item = true; return true;
      case gui::Key::F: k.focus_search = true; return true;
      default: return false;
    }
  }
  if (cmd || m.alt) return false;
  // Shift does not rule out a plain shortcut. It matters for the arrows, where move_cursor then
  // extends the selection, and for R, which becomes reply to all.
  if (m.shift) k.shift = true;
  switch (key.key) {
    case gui::Key::Slash: k.focus_search = true; break;
    case gui::Key::ArrowDown: k.down = true; break;
    case gui::Key::ArrowUp: k.up = true; break;
    case gui::Key::Delete:
    case gui::Key::Backspace: k.remove = true; break;
    case gui::Key::E: k.archive = true; break;
    case gui::Key::U: k.read_toggle = true; break;
    case gui::Key::Insert: k.flag_toggle = true; break;
    case gui::Key::R: (m.shift ? k.reply_all : k.reply) = true; break;
    case gui::Key::F: k.forward = true; break;
    case gui::Key::Escape: k.escape = true; break;
    default: return false;
  }
  return true;
}

// By the key, then by the character it gives ("/" is Shift+7 on a German
// keyboard).
bool read_press(const gui::KeyEvent& key, ShortcutKeys& k) {
  if (read_shortcut(key, k)) return true;
  const auto named = gui::named_by_character(key);
  return named && read_shortcut(*named, k);
}

}  // namespace

// Folds the frame's presses into one set of flags, so two presses of the same key count once.
// Shell::show therefore calls one_shortcut_a_frame first when the keys belong to the shell.
ShortcutKeys read_shortcuts(gui::Input& input) {
  ShortcutKeys k;
  for (const gui::Event& e : input.events) {
    if (const auto* t = std::get_if<gui::TextEvent>(&e)) {
      // The slash is also recognised as typed text, whichever key produced it. The text must be
      // exactly "/"; a longer piece containing one does not count.
      if (t->text == "/") k.focus_search = true;
      continue;
    }
    if (const auto* key = std::get_if<gui::KeyEvent>(&e); key && key->pressed) read_press(*key, k);
  }
  // Ctrl+F from anywhere; "/" only where no field takes it (checked later).
  return k;
}

// Keeps the input up to the first shortcut press and leaves everything from the next press on,
// shortcut or not, to a later frame. With Down, Down, E queued, this frame handles one Down;
// otherwise both would set the same flag and the cursor would move a single row. Presses before
// the first shortcut do not stop the scan.
void one_shortcut_a_frame(gui::Frame& frame) {
  const std::vector<gui::Event>& events = frame.input().events;
  bool seen = false;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto* key = std::get_if<gui::KeyEvent>(&events[i]);
    if (!key || !key->pressed) continue;
    if (seen) {
      gui::defer_input_from(frame, i);
      return;
    }
    ShortcutKeys ignored;
    seen = read_press(*key, ignored);
  }
}

// The row the cursor goes to in a list of n. With n = 5, no current row gives 0 in either
// direction, 4 going down stays at 4, and 0 going up stays at 0. An empty list gives nothing.
std::optional<std::size_t> next_cursor(std::optional<std::size_t> current, std::size_t n, bool down) {
  if (n == 0) return std::nullopt;
  // An index past the end, as after the list got shorter, is treated like no cursor.
  if (!current || *current >= n) return 0;
  if (down) return std::min(*current + 1, n - 1);
  return *current > 0 ? *current - 1 : 0;
}

namespace {

// Finds the selected thread's row by its id, steps from there and opens the thread it lands on. If
// the selected thread is not in the list, the cursor starts at the first row.
void move_cursor(ClientState& c, bool down, bool extend) {
  std::optional<std::size_t> at;
  if (c.selected_thread)
    for (std::size_t i = 0; i < c.threads.size(); ++i)
      if (c.threads[i].id == *c.selected_thread) at = i;
  auto next = next_cursor(at, c.threads.size(), down);
  if (!next) return;
  // A copy, so the id stays usable below whatever opening the thread does to the list.
  const std::string id = c.threads[*next].id;
  if (!extend) c.multi_selection.clear();
  // Extending back over a thread already selected neither adds it twice nor removes it.
  if (std::find(c.multi_selection.begin(), c.multi_selection.end(), id) == c.multi_selection.end())
    c.multi_selection.push_back(id);
  c.selected_thread = id;
  c.open_thread(c.mailbox_id, id, c.folder);
}

// Unread and flagged as the toggles see them: from the open conversation
// while a search is shown, else from the list entries.
bool any_target(const ClientState& c, const std::vector<std::string>& targets, bool unread) {
  // Here the targets are not consulted: any matching message of the open conversation decides, and
  // with no conversation open the answer is false. Outgoing messages never count as unread.
  if (search_shown(c)) {
    if (!c.open_conversation) return false;
    for (const auto& v : c.open_conversation->messages)
      if (unread ? (!v.message.read && !v.message.outgoing) : v.message.flagged) return true;
    return false;
  }
  const std::unordered_set<std::string> set(targets.begin(), targets.end());
  for (const auto& t : c.threads)
    if (set.contains(t.id) && (unread ? t.unread != 0 : t.flagged)) return true;
  return false;
}

void act(ClientState& c, const std::vector<std::string>& targets, oe::ActionKind kind) {
  oe::MailAction a;
  a.kind = kind;
  c.perform_action(targets, std::move(a));
}

}  // namespace

// Carries out what the flags ask for and returns the key of the mail action done, for the caller
// to remove from the input. Switching pages, a new item, focusing the search and moving the cursor
// return no key of their own. When several action flags are set, the first in the order below
// wins: delete, archive, read, flag, reply, forward, Escape.
std::optional<gui::Key> apply_shortcuts(ClientState& c, const ShortcutKeys& k, bool busy, bool dialog_or_settings,
                                        const ShellPages& pages) {
  const bool mail = c.prefs.page == Page::Mail;
  // Page switches work even while a field has the focus or a dialog is open. They come first, so
  // the rest of the function judges by the new page.
  if (k.page_mail) c.prefs.page = Page::Mail;
  if (k.page_calendar) {
    c.prefs.page = Page::Calendar;
    c.load_calendar_range();
  }
  const bool on_mail = c.prefs.page == Page::Mail;
  // Only dialogs and the settings block a new item; typing in a field or writing a mail does not.
  if (k.new_item && !dialog_or_settings) {
    if (!on_mail) {
      if (pages.new_event) pages.new_event(c);
    } else if (pages.open_new_compose) {
      pages.open_new_compose(c);
    }
  }
  (void)mail;
  // On the calendar everything below is off, including focusing the search box.
  if (!on_mail) return std::nullopt;
  const bool free = !busy && !c.compose;
  // Placed before the test for a free keyboard, so Ctrl+F also works while typing or composing.
  if (k.focus_search) c.focus_search = true;  // Ctrl+F; a lone "/" is filtered by the caller
  if (!free) return std::nullopt;
  // The cursor walks the thread list, not the search hits, so the arrows do nothing while a search
  // is shown. If both directions are set, down wins.
  if ((k.down || k.up) && !search_shown(c)) move_cursor(c, k.down, k.shift);
  // Asked for after the cursor has moved, so an action in the same call uses the new selection.
  const std::vector<std::string> targets = c.action_targets();
  // Escape needs no target: it must still be able to close a conversation when nothing is
  // selected.
  if (targets.empty() && !k.escape) return std::nullopt;
  if (k.remove) {
    act(c, targets, oe::ActionKind::Delete);
    // Backspace is reported as Delete too; consume_shortcut_key accepts either for it.
    return gui::Key::Delete;
  }
  if (k.archive) {
    act(c, targets, oe::ActionKind::Archive);
    return gui::Key::E;
  }
  if (k.read_toggle) {
    // One unread target is enough to mark all of them read; only when none is unread are they all
    // marked unread. The flag toggle below works the same way.
    act(c, targets, any_target(c, targets, true) ? oe::ActionKind::Read : oe::ActionKind::Unread);
    return gui::Key::U;
  }
  if (k.flag_toggle) {
    act(c, targets, any_target(c, targets, false) ? oe::ActionKind::Unflag : oe::ActionKind::Flag);
    return gui::Key::Insert;
  }
  if (k.reply || k.reply_all) {
    if (pages.compose_reply)
      pages.compose_reply(c, k.reply_all ? oe::ReferenceKind::ReplyAll : oe::ReferenceKind::Reply);
    // Returned even when no reply callback is set, so the press is consumed all the same.
    return gui::Key::R;
  }
  if (k.forward) {
    if (pages.compose_reply) pages.compose_reply(c, oe::ReferenceKind::Forward);
    return gui::Key::F;
  }
  if (k.escape) {
    // The selected thread is kept, so the next arrow key goes on from the same row.
    c.open_conversation.reset();
    c.multi_selection.clear();
    return gui::Key::Escape;
  }
  return std::nullopt;
}

namespace {

// Takes the first plain press of the shortcut's key out of the input, with
// the text it typed (up to the next press).
void consume_shortcut_key(gui::Input& input, gui::Key key) {
  // Delete and Backspace are one shortcut.
  const auto is_key = [&](gui::Key k) { return k == key || (key == gui::Key::Delete && k == gui::Key::Backspace); };
  // Removing the text matters when the action opens a field: the letter would otherwise be typed
  // into it. Given E pressed, text "e", E released, X pressed, what remains is E released, X
  // pressed.
  std::vector<gui::Event>& events = input.events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto* k = std::get_if<gui::KeyEvent>(&events[i]);
    // The actions that return a key come from presses without Ctrl, Command or Alt, so a press
    // with one of these is passed over.
    if (!k || !k->pressed || !is_key(k->key) || k->modifiers.ctrl || k->modifiers.command || k->modifiers.alt) continue;
    std::vector<gui::Event> kept(events.begin(), events.begin() + std::ptrdiff_t(i));
    std::size_t j = i + 1;
    for (; j < events.size(); ++j) {
      const auto* next = std::get_if<gui::KeyEvent>(&events[j]);
      if (next && next->pressed) break;
      // Any event other than a key or text, such as a mouse event, ends the stretch; from there on
      // everything is kept in its order.
      if (!next && !std::holds_alternative<gui::TextEvent>(events[j])) break;
      if (next) kept.push_back(std::move(events[j]));  // the release stays
    }
    kept.insert(kept.end(), std::make_move_iterator(events.begin() + std::ptrdiff_t(j)),
                std::make_move_iterator(events.end()));
    events = std::move(kept);
    return;
  }
}

// The "/" that asked for the search box is not typed into it: the box
// takes the keys in this same frame.
void consume_slash_text(gui::Input& input) {
  std::vector<gui::Event>& events = input.events;
  const auto slash = std::find_if(events.begin(), events.end(), [](const gui::Event& e) {
    const auto* t = std::get_if<gui::TextEvent>(&e);
    return t && t->text == "/";
  });
  if (slash != events.end()) events.erase(slash);
}

}  // namespace

// ---- [PAGES] ------------------------------------------------------------------------------

ShellPages standin_pages() {
  // Sets just a plain search bar and the new-mail action; the other callbacks stay empty and the
  // shell passes over them.
  ShellPages p;
  p.mail_top_bar = [](ClientState& c, gui::Frame& f) {
    gui::Panel::top("mail-top")
        .exact_size(56)
        .fill(straight(palette::kPaper))
        .inner_margin({18, 18, 0, 0})
        .separator_line(false)
        .show(f, [&](const gui::Rect& r) {
          // The wish for focus is used up here, before the box is built. Left set, it would pull
          // the focus back to the box every frame.
          if (c.focus_search) {
            gui::focus_text_input(f.context(), kSearchBoxId);
            c.focus_search = false;
          }
          ImGui::SetCursorScreenPos(ImVec2(r.min.x, r.min.y + 12));
          const Lang lang = c.lang();
          auto resp = search_box(f, c.search_text,
                                 lang.text("Suchen (from:, subject:, has:attachment …)",
                                           "Search (from:, subject:, has:attachment …)"),
                                 std::min(r.width(), 460.f), kSearchBoxId);
          if (resp.submitted) c.run_search();
        });
  };
  p.open_new_compose = [](ClientState& c) { c.open_new_compose(); };
  return p;
}

ShellPages mail_pages() {
  ShellPages p = standin_pages();
  p.mail_top_bar = [](ClientState& c, gui::Frame& f) { mail_top_bar(c, f); };
  p.list_view = [](ClientState& c, gui::Frame& f, const gui::Rect& r) { list_view(c, f, r); };
  p.folder_dialogs = [](ClientState& c, gui::Frame& f) { folder_dialogs(c, f); };
  p.compose_reply = [](ClientState& c, oe::ReferenceKind kind) { c.compose_reply(kind); };
  p.settings_page = [](ClientState& c, gui::Frame& f) { settings_page(c, f); };
  p.open_settings = [](ClientState& c) { c.open_settings(orbisk_app::SettingsTab::General); };
  p.settings_open = [](const ClientState& c) { return c.settings.has_value(); };
  return p;
}

void Shell::page_view(ClientState& c, gui::Frame& frame) const {
  gui::Context& ctx = frame.context();
  const bool calendar = c.prefs.page == Page::Calendar;
  // Mail and calendar have separate ids, so each has a fade of its own.
  const float f = appear_fraction(ctx, gui::Id::from_text("page").with(calendar ? 1 : 0), 0.22f);
  push_opacity(f);
  const gui::Color32 page_fill = straight(palette::kPage), paper = straight(palette::kPaper);
  // An empty body is allowed: the area is still filled, only without content.
  auto central = [&](gui::Color32 fill, const ShellPages::Area& body) {
    gui::CentralPanel().fill(fill).inner_margin({}).show(frame, [&](const gui::Rect& r) {
      if (body) body(c, frame, r);
    });
  };
  if (calendar) {
    if (pages.calendar_page)
      pages.calendar_page(c, frame);
    else
      central(page_fill, {});
  } else {
    if (pages.mail_top_bar) pages.mail_top_bar(c, frame);
    // Taken after the top bar, so it is the space the bar has left.
    const gui::Rect avail = frame.available_rect();
    switch (c.prefs.reading_pane) {
      case ReadingPanePosition::Right: {
        // Leaves 380 px for the reading pane as long as the list can keep 300: 1000 px available
        // gives a limit of 620, while 600 px would give 220 and is raised to 300. The limit thus
        // never falls below the range's lower end.
        const float g = std::max(avail.width() - 380, 300.f);
        gui::PanelResponse list = gui::Panel::left("mail-list")
                                      .resizable(true)
                                      .size_range(300, g)
                                      .default_size(std::min(g, std::max(300.f, c.prefs.list_width)))
                                      .fill(paper)
                                      .inner_margin({})
                                      .separator_line(false)
                                      .show(frame, [&](const gui::Rect& r) {
                                        if (pages.list_view) pages.list_view(c, frame, r);
                                        // The hairline down the list's right edge.
                                        ImDrawList* dl = ImGui::GetWindowDrawList();
                                        // Lifts the clipping for this one line, so that it is not
                                        // cut off at the panel's edge.
                                        dl->PushClipRectFullScreen();
                                        dl->AddLine(ImVec2(r.max.x - 0.5f, r.min.y), ImVec2(r.max.x - 0.5f, r.max.y),
                                                    col(scoped(kListLine)), 1);
                                        dl->PopClipRect();
                                      });
        // Read back every frame, so a width reached by dragging becomes the stored preference.
        c.prefs.list_width = list.rect.width();
        central(page_fill, pages.reading_pane);
        break;
      }
      case ReadingPanePosition::Bottom: {
        const float h = avail.height();
        // With 800 px available the list may grow to 600 and starts at 336; with 300 px both
        // values are raised to 160. Unlike the width at the right, this height is not written to
        // the preferences.
        const float m = std::max(h - 200, 160.f);
        gui::Panel::top("mail-list-top")
            .resizable(true)
            .size_range(160, m)
            .default_size(std::min(m, std::max(160.f, 0.42f * h)))
            .fill(paper)
            .inner_margin({})
            .show(frame, [&](const gui::Rect& r) {
              if (pages.list_view) pages.list_view(c, frame, r);
            });
        central(page_fill, pages.reading_pane);
        break;
      }
      case ReadingPanePosition::Off:
        // List and reading pane share one area here: an open conversation or a mail being written
        // takes the list's place.
        if (c.open_conversation || c.compose)
          central(page_fill, pages.reading_pane);
        else
          central(paper, pages.list_view);
        break;
    }
  }
  // Ends the fade pushed at the top; the branches above must not return early, or the style stack
  // would stay unbalanced.
  ImGui::PopStyleVar();
}

// ---- [TOASTS] ------------------------------------------------------------------------------

Response toast_button(gui::Frame& ui, std::string_view text) {
  ui.ui();
  gui::Context& ctx = ui.context();
  auto g = lay_out(ctx, text, bold_font(13), kToastButton);
  Response r = detail::add_item(ui, text, {g->size.x + 8, g->size.y + 4});
  // Hovering changes only the colour. The font stays the same, so the measured size still fits and
  // the text does not move.
  auto painted = r.hovered ? lay_out(ctx, text, bold_font(13), palette::kWhite) : g;
  paint_galley(ImGui::GetWindowDrawList(), ctx, *painted, {r.rect.min.x + 4, r.rect.min.y + 2});
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  ui.access().record({gui::Role::Button, std::string(text), true, r.rect, r.id});
  return r;
}

std::uint64_t held_seconds_left(double held_at, double now, std::uint32_t delay) {
  // Computed in double, so a hold that is over gives a negative number instead of wrapping round.
  // Held at 100, now 103.2, delay 10: 6.8 are left, shown as 7. Rounding up keeps 0 from showing
  // before the time is up.
  double left = std::ceil(double(delay) - (now - held_at));
  return left > 0 ? std::uint64_t(left) : 0;
}

namespace {

// Clicks are noted as positions in the held sends (take_back) or the toasts (undo, dismiss) and
// carried out after the stack is drawn, so the lists do not change while the loops walk them.
struct ToastClicks {
  std::optional<std::size_t> take_back, undo, dismiss;
};

// One toast: a dark (or red-brown) card with the text and its buttons at
// the right, the row exactly 348 px wide.
void toast_card(gui::Frame& ui, std::string_view text, bool error,
                const std::function<void(float right)>& buttons, float buttons_width) {
  gui::Context& ctx = ui.context();
  const float row_w = 348;  // inside the card's margins
  // Buttons 80 px wide leave 348 - 80 - 12 = 256 for the text, which wraps there. The 40 px
  // minimum holds however wide the buttons are.
  const float text_w = std::max(row_w - buttons_width - (buttons_width > 0 ? 12 : 0), 40.f);
  auto g = lay_out(ctx, text, regular_font(13.5f), palette::kWhite, text_w);
  const float row_h = std::max(g->size.y, buttons_width > 0 ? 22.f : 0.f);
  orbisk_app::toast_card(ui, error, [&](const gui::Rect& inner) {
    const ImVec2 top(inner.min.x, inner.min.y);
    const float cy = top.y + row_h / 2;
    paint_galley(ImGui::GetWindowDrawList(), ctx, *g, {top.x, cy - g->size.y / 2});
    if (buttons) {
      // Half of the 22 px a row with buttons is at least high, so they sit on the same centre line
      // as the text.
      ImGui::SetCursorScreenPos(ImVec2(top.x + row_w - buttons_width, cy - 11));
      buttons(top.x + row_w);
    }
    // Back to the corner to reserve the whole row as one item; the card's size then does not
    // depend on where the buttons left the cursor.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(row_w, row_h));
  });
  // Relies on the card being ImGui's last item when toast_card returns.
  const gui::Rect card{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                       {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  ui.access().record({gui::Role::Label, std::string(text), true, card, {}});
}

// Must match the width toast_button takes, with the same font and the same 8 px of padding, or the
// buttons would not end at the row's right edge.
float toast_button_width(gui::Context& ctx, std::string_view text) {
  return lay_out(ctx, text, bold_font(13), kToastButton)->size.x + 8;
}

void toast_stack(ClientState& c, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  const Lang lang = c.lang();
  const double now = ctx.input_time();
  const gui::Rect screen = frame.screen_rect();
  const float f = appear_fraction(ctx, gui::Id::from_text("toasts-in"), 0.22f);
  const float rise = std::isfinite(f) ? (1 - f) * 14 : 0.f;
  // Bottom centre, unless that covers the send buttons of the mail being
  // written (the stack's height is the last frame's).
  gui::Vec2& size = ctx.store().get_or_insert_with<gui::Vec2>(gui::Id::from_text("toasts-size"),
                                                              [] { return gui::Vec2{380, 60}; });
  const gui::Vec2 at = clear_position(kept_clear(ctx), {(screen.min.x + screen.max.x) / 2 - 190, screen.max.y - 28 - size.y},
                                      size, screen, true);
  // The pivot (0, 1) places the window by its bottom left corner, so a toast added in this frame
  // extends the stack upwards while its lower edge stays put.
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y + size.y + rise), ImGuiCond_Always, ImVec2(0, 1));
  ImGui::SetNextWindowSizeConstraints(ImVec2(380, 0), ImVec2(380, FLT_MAX));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 6));
  push_opacity(f);
  ImGui::Begin("toasts", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoMove);
  // Repeated every frame, so a window opened later does not cover the toasts.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ToastClicks clicks;
  const std::string_view undo = lang.text("Rückgängig", "Undo");
  const float undo_w = toast_button_width(ctx, undo), ok_w = toast_button_width(ctx, "OK");
  for (std::size_t i = 0; i < c.held_sends.size(); ++i) {
    ImGui::PushID(int(i));
    const std::uint64_t secs = held_seconds_left(c.held_sends[i].held_at, now, c.prefs.undo_send);
    std::string label = std::string(lang.text("E-Mail wird gesendet", "Sending mail")) + " (" + std::to_string(secs) + " s)";
    toast_card(frame, label, false, [&](float) {
      if (toast_button(frame, undo).clicked) clicks.take_back = i;
    }, undo_w);
    ImGui::PopID();
  }
  // Runs from the back, so the last toast in the list comes first. Testing before decrementing
  // visits 2, 1, 0 for three toasts and nothing for none, without the unsigned index wrapping.
  for (std::size_t k = c.toasts.size(); k-- > 0;) {
    const orbisk_app::MailToast& t = c.toasts[k];
    // The Undo buttons share a label, so each card needs its own id; the offset keeps toasts apart
    // from the held sends numbered from 0.
    ImGui::PushID(int(1000 + k));
    const bool has_undo = t.undo.has_value();
    // With both buttons, 80 and 30 px wide, this is 118: the last 8 are the gap SameLine leaves,
    // as set by the item spacing above.
    float w = (has_undo ? undo_w : 0) + (t.error ? ok_w : 0) + (has_undo && t.error ? 8 : 0);
    toast_card(frame, t.text, t.error, has_undo || t.error ? std::function<void(float)>([&](float) {
      if (has_undo) {
        if (toast_button(frame, undo).clicked) clicks.undo = k;
        if (t.error) ImGui::SameLine();
      }
      if (t.error && toast_button(frame, "OK").clicked) clicks.dismiss = k;
    }) : std::function<void(float)>{}, w);
    ImGui::PopID();
  }
  size = {ImGui::GetWindowSize().x, ImGui::GetWindowSize().y};
  ImGui::End();
  // Padding, border size and item spacing, plus the one from push_opacity.
  ImGui::PopStyleVar(4);

  if (clicks.take_back) c.take_back_held_send(*clicks.take_back, now);
  if (clicks.undo) c.undo_toast(*clicks.undo);
  if (clicks.dismiss) c.dismiss_toast(*clicks.dismiss);
}

}  // namespace

// ---- [SHOW] ------------------------------------------------------------------------------

void Shell::show(ClientState& c, gui::Frame& frame) const {
  ensure_theme(frame);
  gui::Context& ctx = frame.context();
  const gui::Rect screen = frame.screen_rect();
  // The background list lies behind all windows, so the page colour shows wherever no panel covers
  // it.
  ImGui::GetBackgroundDrawList()->AddRectFilled(iv(screen.min), iv(screen.max), col(palette::kPage));
  const Lang lang = c.lang();

  // The sign-in card while the link reports no signed-in user.
  if (const auto& link = c.hooks.account_link) {
    // Without an account link this step is skipped and the start data alone decides what is shown.
    if (not_signed_in(link->view())) {
      const AccountView view = link->view();
      // The sign-in reports in English; the card speaks the interface's language.
      std::optional<std::string> notice = link->message();
      if (notice) {
        const auto language =
            talvo_konto_ui::parse_language_tag(lang.code()).value_or(talvo_konto_ui::Language::German);
        notice = std::string(talvo_konto_ui::account_tr(language, *notice));
      }
      std::optional<AccountRequest> request;
      centred_card(frame, 420, [&] {
        sign_in_card_content(frame, 420, view, lang, c.sign_in_email, request, notice);
        ImGui::Dummy(ImVec2(1, 10));
        language_switch(c, frame);
      });
      // The card only fills in the request; it is sent once drawing is done, and the frame ends
      // without showing anything of the mailbox.
      if (request) link->send(std::move(*request));
      return;
    }
  }

  // The start card until the start data is there.
  if (!c.start_data) {
    // Noted before the card is drawn, since a press on the retry button clears the error further
    // down.
    const bool had_error = c.start_error.has_value();
    bool try_again = false, sign_out = false;
    centred_card(frame, 440, [&] {
      start_card_content(frame, 440, c.start_error, lang, try_again, c.hooks.account_link != nullptr, sign_out, c);
    });
    if (try_again) {
      c.start_error.reset();
      c.refresh_start();
    }
    if (sign_out && c.hooks.account_link) c.hooks.account_link->send(AccountRequest{AccountRequest::SignOut{}});
    // Loads the start data without being asked, but not after an error: then the card stays until
    // the user tries again, instead of a failing load being repeated every frame.
    if (!had_error && !c.start_loading && !try_again && c.account_started) c.refresh_start();
    return;
  }

  // The working window.
  const bool dialog = c.folder_dialog.has_value() || (pages.settings_open && pages.settings_open(c));
  // While this is set, the plain keys belong to a field or dialog and the mail actions are off.
  const bool busy = gui::any_text_input_has_focus(ctx) || dialog ||
                    (pages.event_editor_open && pages.event_editor_open(c));
  // Typed text is not split up: when a field has the focus or a mail is being written, all presses
  // go through in the same frame.
  if (!busy && !c.compose) one_shortcut_a_frame(frame);
  ShortcutKeys keys = read_shortcuts(frame.input());
  // "/" counts only where no field would take it; Ctrl+F always.
  bool ctrl_f = false;
  // Ctrl+F and "/" set the same flag, so the events are searched again to tell them apart.
  for (const gui::Event& e : frame.input().events)
    if (const auto* k = std::get_if<gui::KeyEvent>(&e))
      if (k->pressed && k->key == gui::Key::F && (k->modifiers.command || k->modifiers.ctrl) && !k->modifiers.alt)
        ctrl_f = true;
  if (keys.focus_search && !ctrl_f && (busy || c.compose)) keys.focus_search = false;
  // Has to happen before the panels are drawn, as their widgets read the same input.
  if (const auto acted = apply_shortcuts(c, keys, busy, dialog, pages)) consume_shortcut_key(frame.input(), *acted);
  // The client's flag shows that the request was accepted. On the calendar page it is not set by
  // the slash, and the text is then left in the input.
  if (keys.focus_search && !ctrl_f && c.focus_search) consume_slash_text(frame.input());

  gui::Panel::left("talvo-column")
      .exact_size(c.prefs.sidebar_width)
      .fill(straight(palette::kInk))
      .inner_margin({})
      .separator_line(false)
      .show(frame, [&](const gui::Rect&) { left_column(c, frame, pages); });
  page_view(c, frame);

  // Drawn after the page, in this order; callbacks that are not set are skipped.
  for (const ShellPages::Window* w : {&pages.settings_page, &pages.event_editor, &pages.folder_dialogs,
                                     &pages.reminders_popup})
    if (*w) (*w)(c, frame);

  if (!c.held_sends.empty() || !c.toasts.empty()) toast_stack(c, frame);
}

// ---- [ENTRY] ------------------------------------------------------------------------------

orbisk_app::MailUi mail_ui(ShellPages pages, orbisk_app::BodyConverter convert_body) {
  orbisk_app::MailUi ui;
  ui.install_fonts = [](gui::Context& ctx) { install_fonts(ctx); };
  // Shared ownership lets the callback be copied, as std::function requires, with every copy using
  // the same shell and keeping it alive.
  auto shell = std::make_shared<Shell>(Shell{std::move(pages)});
  ui.show = [shell](ClientState& c, gui::Frame& f) { shell->show(c, f); };
  ui.convert_body = std::move(convert_body);
  return ui;
}

}  // namespace orbisk_ui
