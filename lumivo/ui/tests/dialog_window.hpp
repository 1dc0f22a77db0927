#pragma once
// A window for driving the dialogs frame by frame: open one by its command,
// find its controls by their translated names and tap them as a hand would.

#include <string_view>

#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui::test {

struct DialogWindow : UiWindow {
  DialogWindow() : UiWindow({1280, 800}) {}
  void open(std::uint8_t c) { open(lumivo_edit::Command::plain(c)); }
  void open(lumivo_edit::Command c) {
    app->pending.push_back(std::move(c));
    frames(3);  // the command, then the dialog settles into its place
  }
  void open(lumivo_edit::AppDialog d) {
    app->dialog = std::move(d);
    frames(2);
  }
  template <class T>
  T* dialog() {
    return app->dialog ? std::get_if<T>(&app->dialog->v) : nullptr;
  }
  // The control of that name on the dialog's card (the ribbon under it may
  // have one of the same name); else the first of that name.
  std::optional<gui::AccessNode> find(gui::Role role, std::string_view name) const {
    const auto card = UiWindow::find(gui::Role::Dialog, "dialog");
    if (card && card->rect)
      for (const auto& n : access().nodes())
        if (n.role == role && n.name == name && n.rect && card->rect->contains(n.rect->center())) return n;
    return UiWindow::find(role, name);
  }
  // Points at the control, then clicks it, as a hand would.
  bool tap(gui::Role role, std::string_view name) {
    // A card that changed its size moves to its new centre over a few frames.
    frames(3);
    auto node = find(role, name);
    for (int i = 0; i < 10 && node && node->rect; ++i) {
      frames(1);
      auto again = find(role, name);
      if (!again || !again->rect || (again->rect->min.x == node->rect->min.x && again->rect->min.y == node->rect->min.y))
        break;
      node = again;
    }
    if (!node || !node->rect || !node->enabled) return false;
    hb->advance(1);  // no double click with the tap before
    hb->move_pointer(gui::kRootViewport, node->rect->center());
    frames(1);
    hb->click(gui::kRootViewport, node->rect->center());
    frames(2);  // press and release
    return true;
  }
  bool press_button(std::string_view german) { return tap(gui::Role::Button, tr(german)); }
  // Types text into the focused field.
  void type(std::string_view text) {
    hb->type_text(gui::kRootViewport, std::string(text));
    frames(1);
  }
};

}  // namespace lumivo_ui::test
