#include "shared/talvo-menue/menu_bar.hpp"

#include <mutex>

#include "shared/talvo-fenster/window_state.hpp"
#include "shared/talvo-menue/menu_labels.hpp"

namespace talvo_menue {

namespace {

// Two process-wide locks of their own, each held only to swap or read its
// contents, never while the window state's lock is taken.
struct ChosenQueue {
  std::mutex mutex;
  std::vector<ChosenItem> items;
};
ChosenQueue& chosen_queue() {
  static ChosenQueue q;
  return q;
}

struct WakeTarget {
  std::mutex mutex;
  std::optional<gui::Waker> waker;
};
WakeTarget& wake_target() {
  static WakeTarget t;
  return t;
}

// The clipboard a native menu would hand over; with no native menu here the
// library reads none of its own.
std::string library_clipboard_text() { return {}; }

std::string crlf_to_lf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

void push_chosen_item(ChosenItem item) {
  auto& q = chosen_queue();
  std::lock_guard lock(q.mutex);
  q.items.push_back(std::move(item));
}

MenuEntry with_shortcut(MenuEntry entry, Shortcut shortcut) {
  if (auto* item = std::get_if<MenuItem>(&entry.value)) {
    item->shortcut = shortcut;
    item->via_shortcut = true;
  }
  return entry;
}

MenuEntry standard_edit_item(int kind, bool german) {
  struct Standard {
    std::string_view label;
    std::string_view id;
    Shortcut shortcut;
  };
  static constexpr Standard kStandard[] = {
      {"Undo", "edit.undo", {gui::Key::Z}},
      {"Redo", "edit.redo", {gui::Key::Z, true}},
      {"Cut", "edit.cut", {gui::Key::X}},
      {"Copy", "edit.copy", {gui::Key::C}},
      {"Paste", "edit.paste", {gui::Key::V}},
      {"Select All", "edit.select_all", {gui::Key::A}},
  };
  const Standard& s = kStandard[kind < 0 || kind > 5 ? 0 : kind];
  MenuItem item;
  item.id = s.id;
  item.label = std::string(menu_tr(s.label, german));
  item.enabled = true;
  return with_shortcut({std::move(item)}, s.shortcut);
}

std::vector<MenuEntry> edit_menu_items(bool german) {
  std::vector<MenuEntry> out;
  out.push_back(standard_edit_item(0, german));
  out.push_back(standard_edit_item(1, german));
  out.push_back({Separator{}});
  for (int kind = 2; kind <= 5; ++kind) out.push_back(standard_edit_item(kind, german));
  return out;
}

void MenuBar::publish(const gui::Context& ctx, const MenuModel&) {
  if (!talvo_fenster::is_active_window(ctx)) return;
  gui::Waker waker = ctx.waker();
  auto& t = wake_target();
  std::lock_guard lock(t.mutex);
  t.waker = std::move(waker);
}

std::vector<std::string> MenuBar::handle_commands(gui::RawInput& raw) {
  for (auto& e : pending) raw.events.push_back(std::move(e));
  pending.clear();

  // Chosen items always reach the active window.
  std::vector<ChosenItem> chosen;
  auto active = talvo_fenster::active_window();
  if (!active || *active == raw.viewport) {
    auto& q = chosen_queue();
    std::lock_guard lock(q.mutex);
    chosen.swap(q.items);
  }

  std::vector<std::string> ids;
  for (auto& item : chosen) {
    if (item.via_shortcut && item.shortcut) {
      if (item.id == "edit.copy") {
        raw.events.push_back(gui::CopyEvent{});
      } else if (item.id == "edit.cut") {
        raw.events.push_back(gui::CutEvent{});
      } else if (item.id == "edit.paste") {
        raw.events.push_back(gui::PasteEvent{crlf_to_lf(library_clipboard_text())});
      } else {
        // The command modifier here is Ctrl, so the press carries Ctrl and
        // the portable command flag (the Mac command key is never set).
        const Shortcut& s = *item.shortcut;
        gui::Modifiers mods{.alt = s.alt, .ctrl = true, .shift = s.shift, .mac_cmd = false,
                            .command = true};
        gui::KeyEvent down{s.key, s.key, true, false, mods};
        gui::KeyEvent up = down;
        up.pressed = false;
        raw.events.push_back(down);
        pending.push_back(up);  // the key goes up in the window's next frame
      }
    } else if (item.id == "app.quit" && talvo_fenster::has_active_window()) {
      talvo_fenster::request_quit_all();
    } else {
      ids.push_back(std::move(item.id));
    }
  }

  if (!pending.empty()) {
    std::optional<gui::Waker> waker;
    {
      auto& t = wake_target();
      std::lock_guard lock(t.mutex);
      waker = t.waker;
    }
    if (waker) waker->request_repaint();
  }
  return ids;
}

}  // namespace talvo_menue
