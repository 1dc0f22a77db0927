#pragma once
// The modal card every dialog of the mail window uses: a dimmed backdrop
// over the whole window and a card centred on it, fading in together over
// 0.22 s (keyed by "modal" and the dialog's id). The card runs the dialog's
// body; the routine reports whether the user dismissed it (a click on the
// backdrop, or Escape while this card is the topmost modal) and whether this
// is the card's first frame, in which keys pressed before it opened must not
// act in it.

#include <functional>
#include <string_view>

#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

struct ModalState {
  bool dismissed = false;
  bool first_frame = false;  // the card was not shown in the window's previous frame
};

// Shows the card with `title` (none when empty) in "hanken-extrabold" 19 px,
// then `body`, both `width` px wide inside the card's 26 px side margins.
ModalState modal_card(gui::Frame& frame, std::string_view id, std::string_view title, float width,
                      const std::function<void(float inner_width)>& body);

// The same with the body's answer: `answer` is what the body returned.
template <class T>
struct ModalAnswer {
  T answer{};
  bool dismissed = false;
  bool first_frame = false;
};

template <class T>
ModalAnswer<T> modal_dialog(gui::Frame& frame, std::string_view id, std::string_view title, float width,
                            const std::function<T(float inner_width)>& body) {
  ModalAnswer<T> out;
  ModalState s = modal_card(frame, id, title, width, [&](float w) { out.answer = body(w); });
  out.dismissed = s.dismissed;
  out.first_frame = s.first_frame;
  return out;
}

// The content widths of the dialogs.
inline constexpr float kConfirmWidth = 380;
inline constexpr float kFolderNameWidth = 360;
inline constexpr float kSeriesWidth = 380;
inline constexpr float kCalendarDialogWidth = 360;
inline constexpr float kEventEditorWidth = 560;

}  // namespace orbisk_ui
