#pragma once
// The language of the sentences this layer writes for the user (a save that
// failed and why, a file that cannot be read, a helper program that did not
// start), and their wordings. The programs tell it their interface
// language; it knows nothing of their interface.

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace platform {

// The interface language as the shared libraries count it: 0 English,
// 1 German, 2 Turkish, 3 Polish; a larger value counts as German. English
// until a program sets its language. Any thread may set and read it.
void set_message_language(std::uint8_t language);
std::uint8_t message_language();

// `english`, a sentence of this layer (with "{}" places where a name goes),
// in the message language; the English itself where no wording exists. A
// wording may take the places in another order ("{1} ... {0}").
std::string_view worded(std::string_view english);

// The system's reason for the error number `err`, short, in the message
// language: the system's own text in English.
std::string system_reason(int err);

// `english` worded and its places filled with `args`.
template <class... Args>
std::string say(std::string_view english, const Args&... args) {
  try {
    return fmt::format(fmt::runtime(worded(english)), args...);
  } catch (const fmt::format_error&) {
    return fmt::format(fmt::runtime(english), args...);
  }
}

}  // namespace platform
