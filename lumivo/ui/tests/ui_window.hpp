#pragma once
// A Lumivo window on the headless context with this library's panels
// installed, and helpers that press a control by its accessible name and
// take the Command it queued before it runs.

#include <optional>
#include <string_view>

#include "lumivo/app/tests/harness.hpp"
#include "lumivo/ui/install.hpp"
#include "lumivo/ui/texts.hpp"

namespace lumivo_ui::test {

using lumivo_edit::Command;

struct UiWindow : lumivo_app::test::Window {
  // The panels are installed before the window's first frame.
  explicit UiWindow(gui::Vec2 size = {1600, 900}, std::vector<std::filesystem::path> files = {},
                    std::optional<std::string> settings = std::nullopt)
      : Window(std::move(files), std::move(settings), false, (install_panel_hooks(), size)) {
    frames(2);
  }

  // Moves the pointer onto the control, presses it, and returns the
  // Command it queued; the Command is taken off the pending list, so it
  // never runs. None when nothing was queued within a few frames.
  std::optional<Command> press(gui::Role role, std::string_view name, int clicks = 1) {
    frames(1);
    auto node = find(role, name);
    if (!node || !node->rect) return std::nullopt;
    app->pending.clear();
    hb->move_pointer(gui::kRootViewport, node->rect->center());
    frames(1);
    app->pending.clear();
    hb->click(gui::kRootViewport, node->rect->center(), gui::PointerButton::Primary, clicks);
    for (int i = 0; i < 4; ++i) {
      frames(1);
      if (!app->pending.empty()) {
        Command c = app->pending.back();
        app->pending.clear();
        return c;
      }
    }
    return std::nullopt;
  }
  // Chooses the ribbon tab with the German label.
  bool choose_tab(std::string_view german) {
    frames(1);
    auto node = find(gui::Role::Tab, tr(german));
    if (!node || !node->rect) return false;
    hb->move_pointer(gui::kRootViewport, node->rect->center());
    frames(1);
    hb->click(gui::kRootViewport, node->rect->center());
    frames(2);
    return true;
  }
  // Clicks without looking for a Command (opens drop-downs, pickers).
  bool click(gui::Role role, std::string_view name) {
    frames(1);
    auto node = find(role, name);
    if (!node || !node->rect) return false;
    hb->move_pointer(gui::kRootViewport, node->rect->center());
    frames(1);
    hb->click(gui::kRootViewport, node->rect->center());
    frames(2);
    return true;
  }

};

}  // namespace lumivo_ui::test
