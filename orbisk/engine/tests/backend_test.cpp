/*
 * Pins the display text of five backend errors and the word for each of the first fifteen action
 * kinds, so a changed text or a reordered enumeration fails here.
 */
#include "orbisk/engine/backend.hpp"

#include <gtest/gtest.h>

namespace orbisk_engine {
namespace {

TEST(BackendError, DisplayTexts) {
  EXPECT_EQ(BackendError::signed_out().display_text(), "signed out");
  EXPECT_EQ(BackendError::unavailable("Talvo ist nicht erreichbar.").display_text(), "Talvo ist nicht erreichbar.");
  EXPECT_EQ(BackendError::failed("Nein.").display_text(), "Nein.");
  EXPECT_EQ(BackendError::not_found().display_text(), "not found");
  EXPECT_EQ(BackendError::no_mailbox().display_text(), "no mailbox");
}

TEST(BackendActions, WireWordsInTagOrder) {
  const char* words[] = {"gelesen",  "ungelesen", "markieren",   "entmarkieren", "anheften",
                         "loesen",   "archivieren", "loeschen",  "endgueltig",   "spam",
                         "kein_spam", "verschieben", "kategorien", "zurueckstellen", "nachverfolgen"};
  // The cast ties each word to the numeric value of its enumerator; one inserted in the middle
  // shifts all later pairs.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(action_word(static_cast<ActionKind>(i)), words[i]);
}

}  // namespace
}  // namespace orbisk_engine
