#pragma once
// The frame's private record of one window and the shared repaint schedule.

#include <atomic>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <imgui.h>

#include "shared/gui/accessibility.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/damage.hpp"
#include "shared/gui/detail/backend.hpp"
#include "shared/gui/input.hpp"
#include "shared/gui/viewport.hpp"

struct ImGuiContext;
struct ImDrawData;

namespace gui {
class Frame;
}

namespace gui::detail {

// The blinking caret of a window's last frame. Drawn into the frame, and,
// where nothing drawn later covers it, taken out again (made clear) and
// drawn over the kept frame instead, so a blink needs no frame.
struct CaretState {
  CaretBlink blink;
  ImDrawList* list = nullptr;  // the frame's draw list it went into
  int vtx_begin = 0, vtx_end = 0, idx_begin = 0, idx_end = 0;
  unsigned vtx_offset = 0;     // of the draw command holding it
  ImVec4 clip;
  ImTextureID texture = nullptr;
  ImDrawList overlay{nullptr};  // the caret alone, for drawing over the kept frame
  ImDrawList* overlay_list = nullptr;
  ImDrawData overlay_data;
  Rect area;           // what its blink changes, window coordinates
  bool kept = false;   // drawn over the kept frame, not into it
  bool shown = false;  // on screen now
  double next = -1;    // input clock of its next blink; negative: none
};

struct Viewport {
  ViewportId id;
  ViewportBuilder builder;
  ViewportInfo info;
  ImGuiContext* imgui = nullptr;
  RawInput pending;                  // the queue: collected, not yet taken by a frame
  std::vector<double> pending_arrived;  // when each event of the queue came
  // Pastes whose text is still being read, oldest first. The input that
  // came after one waits with it, and joins the queue behind the paste.
  struct Paste {
    std::unique_ptr<ClipboardRead> read;
    double asked = 0;
    std::vector<Event> after;
    std::vector<double> after_arrived;
  };
  std::deque<Paste> pastes;
  Input input;                       // this (or the last) frame's input
  // Keys and buttons pressed and released within ImGui's last frame: ImGui
  // saw them down, and sees them up at the start of the next.
  std::vector<int> imgui_late_keys;
  std::vector<int> imgui_late_buttons;
  std::function<void(Frame&)> build; // deferred windows only
  bool immediate = false;            // built inside its parent's frame
  ViewportId parent;
  std::uint64_t shown_by_frame = 0;  // the parent's frame that last showed it
  std::uint64_t frame_nr = 0;
  bool close_next = false;           // a close request waits for the next frame
  // No reader of the last frame asked only whether a key was pressed: the
  // next frame may take several presses of one key.
  bool presses_counted = false;
  bool imgui_started = false;
  bool pointer_inside = false;
  Rect available;
  std::vector<HitZone> zones;
  std::optional<CursorIcon> cursor;
  std::optional<Rect> ime_rect;
  std::unique_ptr<CaretState> caret;
  // A widget of the program drew the text caret (Frame::draw_caret) in this
  // frame, and in the last one.
  bool caret_drawn = false;
  bool caret_was_drawn = false;
  AccessRecorder access;
  AccessRecorder last_access;
  ImDrawData* draw_data = nullptr;
  std::optional<FramePrint> print;  // of the last frame drawn, for what the next one changes
};

// When each window wants its next frame, on the input clock. Shared with
// Wakers on other threads; the lock is held only to read or write `due` and
// to call the backend's wake(), never across a frame.
struct RepaintHub {
  std::mutex mutex;
  std::map<ViewportId, double> due;
  std::atomic<std::uint64_t> building{0};
  Backend* backend = nullptr;  // cleared when the context goes

  void request(std::optional<ViewportId> id, double delay) {
    std::lock_guard lock(mutex);
    if (!backend) return;
    ViewportId vp = id ? *id : (building.load() ? ViewportId{building.load()} : kRootViewport);
    double at = backend->now() + (delay > 0 ? delay : 0);
    auto [it, inserted] = due.try_emplace(vp, at);
    if (!inserted && at < it->second) it->second = at;
    backend->wake();
  }
};

}  // namespace gui::detail
