/*
 * Turns backend errors into display text and mail actions into their wire words.
 */
#include "orbisk/engine/backend.hpp"

namespace orbisk_engine {

std::string BackendError::display_text() const {
  switch (kind) {
    case BackendErrorKind::SignedOut: return "signed out";
    case BackendErrorKind::Unavailable:
    case BackendErrorKind::Failed: return text;
    case BackendErrorKind::NotFound: return "not found";
    case BackendErrorKind::NoMailbox: return "no mailbox";
  }
  // Reached only when `kind` holds no listed value.
  return text;
}

std::string_view action_word(ActionKind kind) {
  // Indexed by the enum's number, so the order must follow ActionKind: Move, 11, gives
  // "verschieben". Numbers from 15 up fall back to "gelesen".
  static constexpr std::string_view kWords[] = {
      "gelesen",  "ungelesen", "markieren", "entmarkieren", "anheften",
      "loesen",   "archivieren", "loeschen", "endgueltig",  "spam",
      "kein_spam", "verschieben", "kategorien", "zurueckstellen", "nachverfolgen"};
  const auto i = static_cast<std::size_t>(kind);
  return i < 15 ? kWords[i] : kWords[0];
}

}  // namespace orbisk_engine
