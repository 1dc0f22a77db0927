/*
 * Pins down the wording the shared-files interface produces and the index it reports for a clicked
 * row. The text functions are called directly and compared as whole strings, so separators and
 * spaces count. The list tests give a harness a body that draws the list in each frame; after some
 * frames have run, a row is looked up by its accessible name. Bodies hold references to the test's
 * variables, so a change to the files or the language shows only once further frames have run.
 */
#include "shared/talvo-konto-ui/shared_files.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/tests/harness.hpp"

namespace talvo_konto_ui {
namespace {

using L = Language;
using gui::Role;

// In the literals below the second string is the file's name, the third its date, the fourth the
// owner, then come the chats it came through; the closing bool picks Edit (true) or View (false).
TEST(SharedBadge, OwnerRightAndVia) {
  struct Row {
    SharedFile file;
    L language;
    std::string badge;
    const char* why;
  };
  const Row rows[] = {
      {{"a", "A", "", "", {}, 1, false}, L::English, "Shared by  \u00B7 View", "no owner, via or date"},
      {{"a", "A", "", "Ada", {"Team"}, 1, true}, L::English, "Shared by Ada \u00B7 Edit \u00B7 via Team", "one via: no comma"},
      {{"a", "A", "", "Ada", {"T1", "T2", "T3"}, 1, true}, L::German,
       "Geteilt von Ada \u00B7 Bearbeiten \u00B7 \u00FCber T1, T2, T3", "three via: two commas"},
      {{"a", "A", "", "Ada", {"T1"}, 1, false}, L::Turkish, "Paylaşan: Ada \u00B7 Görüntüle \u00B7 T1 üzerinden", "Turkish"},
      {{"a", "A", "", "Ada", {"T1", "T2"}, 1, true}, L::Polish, "Udostępnia: Ada \u00B7 Edytuj \u00B7 przez T1, T2", "Polish"},
  };
  // An empty owner still leaves its place, hence the two spaces in "Shared by  · View", while an
  // empty via list drops its whole part, separator included.
  for (const Row& r : rows) EXPECT_EQ(shared_by_badge(r.file, r.language), r.badge) << r.why;
  const SharedFile bare{"a", "Plan", "", "", {}, 1, false};
  // The second line is the badge, a separator and the date. With no date the separator is still
  // written, so the text ends in a space.
  EXPECT_EQ(shared_file_second_line(bare, L::English), "Shared by  \u00B7 View \u00B7 ") << "the separator stays at the end";
  // The label puts the name and a comma before that same second line.
  EXPECT_EQ(label_info_text({"a", "Plan", "2026-01-02 03:04", "Ada", {}, 1, true}, L::English),
            "Plan, Shared by Ada \u00B7 Edit \u00B7 2026-01-02 03:04");
}

TEST(SaveConflictTexts, FourLanguages) {
  using S = SaveConflict;
  struct Row {
    S conflict;
    // Changes the text for Gone: false says the file no longer exists and was saved as a new file,
    // true says access was lost and a copy was saved.
    bool no_access;
    std::array<std::string_view, 4> texts;  // en, de, tr, pl
  };
  const Row rows[] = {
      {S{S::NewerVersion}, false,
       {"Someone saved a newer version in the meantime. Your version was saved as a copy.",
        "Inzwischen hat jemand eine neuere Fassung gespeichert. Ihre Fassung wurde als Kopie gespeichert.",
        "Bu arada biri daha yeni bir sürüm kaydetti. Sürümünüz kopya olarak kaydedildi.",
        "W międzyczasie ktoś zapisał nowszą wersję. Twoja wersja została zapisana jako kopia."}},
      {S{S::ViewOnly}, true,
       {"You may only view this file now. Your version was saved as a copy.",
        "Sie dürfen diese Datei nur noch ansehen. Ihre Fassung wurde als Kopie gespeichert.",
        "Bu dosyayı artık yalnızca görüntüleyebilirsiniz. Sürümünüz kopya olarak kaydedildi.",
        "Ten plik możesz już tylko wyświetlać. Twoja wersja została zapisana jako kopia."}},
      {S{S::Gone}, false,
       {"This file no longer exists in Talvo. Your version was saved as a new file.",
        "Diese Datei gibt es in Talvo nicht mehr. Ihre Fassung wurde als neue Datei gespeichert.",
        "Bu dosya artık Talvo'ta yok. Sürümünüz yeni bir dosya olarak kaydedildi.",
        "Tego pliku nie ma już w Talvo. Twoja wersja została zapisana jako nowy plik."}},
      {S{S::Gone}, true,
       {"You no longer have access to this file. Your version was saved as a copy.",
        "Sie haben keinen Zugriff mehr auf diese Datei. Ihre Fassung wurde als Kopie gespeichert.",
        "Bu dosyaya artık erişiminiz yok. Sürümünüz kopya olarak kaydedildi.",
        "Nie masz już dostępu do tego pliku. Twoja wersja została zapisana jako kopia."}},
  };
  // The loop number is cast to Language and also indexes texts, so the array order has to follow
  // the enum's values: 0 English, 1 German, 2 Turkish, 3 Polish.
  for (const Row& r : rows)
    for (int l = 0; l < 4; ++l) EXPECT_EQ(save_conflict_text(L(l), r.conflict, r.no_access), r.texts[l]) << l;
}

TEST(SharedWithMeList, EmptyTextAndClickedIndex) {
  test::Harness h;
  std::vector<SharedFile> files;
  std::vector<std::size_t> clicked;
  L language = L::German;
  // Captures by reference: the assignments to files and language further down reach the list
  // without a new body.
  h.body = [&](gui::Frame& f) {
    // Appends each reported click, so a click reported in two frames would give {1, 1} and fail
    // the comparison at the end.
    if (auto i = shared_with_me_list(f, AccountColors::light(), language, files)) clicked.push_back(*i);
  };
  h.frames(2);
  EXPECT_TRUE(h.find(Role::Label, "Mit Ihnen ist noch nichts geteilt."));

  files = {{"a", "Alpha", "2026-01-02 03:04", "Ada", {}, 1, false}, {"b", "Beta", "", "Bo", {"Team"}, 2, true}};
  language = L::English;
  h.frames(2);
  // Beta has no date, so its accessible name ends with the separator too.
  auto row = h.find(Role::Button, "Beta, Shared by Bo \u00B7 Edit \u00B7 via Team \u00B7 ");
  // Stops the test here if the row or its rectangle is absent, since the lines below dereference
  // both.
  ASSERT_TRUE(row && row->rect);
  EXPECT_EQ(row->rect->height(), 40);
  EXPECT_GE(row->rect->width(), 260);
  h.click(row->rect->center());
  EXPECT_EQ(clicked, std::vector<std::size_t>{1}) << "the index into the list that was passed in";
}

// Names from the service holding bidi controls in the "Shared with me"
// list: the file's name, its owner and the chats it came through show as
// typed, each control a "_".
TEST(SharedWithMeList, NamesFromTheServiceShowTheirBidiControls) {
  struct Row {
    SharedFile file;
    std::string shown;  // the row's accessible name
  };
  // Each row puts the control characters in another field: file name, owner, via. Each control
  // becomes one underscore and the text around it stays, so "Team" + U+2067 + " droN" + U+2069
  // reads "Team_ droN_".
  const Row rows[] = {
      {{"a", "Rechnung\u202Excod.pptx", "", "Ada", {}, 1, false}, "Rechnung_xcod.pptx, Shared by Ada \u00B7 View \u00B7 "},
      {{"b", "Plan", "", "Bo\u202E renreB", {}, 1, true}, "Plan, Shared by Bo_ renreB \u00B7 Edit \u00B7 "},
      {{"c", "Liste", "", "Cy", {"Team\u2067 droN\u2069"}, 1, false},
       "Liste, Shared by Cy \u00B7 View \u00B7 via Team_ droN_ \u00B7 "},
  };
  for (const Row& r : rows) {
    test::Harness h;
    const std::vector<SharedFile> files = {r.file};
    h.body = [&](gui::Frame& f) { (void)shared_with_me_list(f, AccountColors::light(), L::English, files); };
    h.frames(2);
    EXPECT_TRUE(h.find(Role::Button, r.shown)) << r.shown;
  }
}

}  // namespace
}  // namespace talvo_konto_ui
