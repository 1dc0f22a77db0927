#pragma once
// The animations clock: values that move towards a target over a time on the
// input clock, kept per id in the context's store. While a value moves, the
// window being built is asked for another frame; once it arrives, nothing
// more is asked.

#include "shared/gui/context.hpp"

namespace gui {

// 0 or 1 for `on`, moving linearly between them over `seconds`. The first
// call for an id starts at the target.
float animate_bool(Context& ctx, Id id, bool on, float seconds);
// `target`, reached linearly over `seconds` from where the value was when the
// target last changed. The first call for an id starts at the target.
float animate_value(Context& ctx, Id id, float target, float seconds);

}  // namespace gui
