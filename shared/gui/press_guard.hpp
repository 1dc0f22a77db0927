#pragma once
// A command that runs long inside its frame (a print writes a PDF and starts
// the viewer) must not run again for the presses made while it ran: they
// come out in the frames after it, one shortcut a frame, as slowly as a busy
// machine draws them, and each would run it once more. The guard tells them
// by when they arrived, never by when their frame comes.

#include <utility>

#include "shared/gui/context.hpp"

namespace gui {

class PressGuard {
 public:
  // The presses that arrived before this many seconds after the last run
  // ended are ignored.
  static constexpr double kQuietSeconds = 1.0;

  // Runs `command` for the press of the frame being built, unless that press
  // arrived (Context::input_arrived) before the quiet time after the last
  // run; true when it ran. The quiet time starts when the command returns,
  // however it returns.
  template <class Command>
  bool run(Context& ctx, Command&& command) {
    if (!admits(ctx)) return false;
    struct Ended {
      PressGuard& guard;
      Context& ctx;
      ~Ended() { guard.ended(ctx); }
    } ended_{*this, ctx};
    std::forward<Command>(command)();
    return true;
  }

  // Whether the press of the frame being built may run the command.
  bool admits(const Context& ctx) const { return ctx.input_arrived() >= quiet_until_; }
  // The command ended now: the quiet time starts.
  void ended(const Context& ctx) { quiet_until_ = ctx.now() + kQuietSeconds; }

 private:
  double quiet_until_ = 0;  // on the context's clock
};

}  // namespace gui
