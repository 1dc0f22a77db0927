// The second half's pure rules and a few headless frames: labels of the
// settings lists, the prompt's question and answers, zoom texts, the menu
// lines for given editor facts, look marks and the recent list's folders.

#include <gtest/gtest.h>

#include "shared/gui/panels.hpp"
#include "shared/gui/tests/shown_names.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"
#include "vantrel/ui/about_window.hpp"
#include "vantrel/ui/cloud_windows.hpp"
#include "vantrel/ui/context_menu.hpp"
#include "vantrel/ui/dropdown_lists.hpp"
#include "vantrel/ui/new_document.hpp"
#include "vantrel/ui/settings_window.hpp"
#include "vantrel/ui/status_bar.hpp"
#include "vantrel/ui/tests/support.hpp"
#include "vantrel/ui/unsaved_prompt.hpp"
#include "vantrel/ui/watermark_dialog.hpp"

namespace vantrel_ui {
namespace {

namespace vd = vantrel_doc;

// Codes without a label of their own, such as "fr", read as the system choice, and "de-DE" counts
// as German. Appearance values match by exact case, so "Dark" is unknown. The second guard nests
// inside the first and is undone before it.
TEST(SettingsLabels, LanguageAndAppearance) {
  test::Language en(0);
  EXPECT_EQ(language_choice_label("fr"), "Like the System");
  EXPECT_EQ(language_choice_label("system"), "Like the System");
  EXPECT_EQ(language_choice_label("de-DE"), "Deutsch");
  EXPECT_EQ(language_choice_label("tr"), "Türkçe");
  EXPECT_EQ(appearance_choice_label("dark"), "Dark");
  EXPECT_EQ(appearance_choice_label("Dark"), "Like the System");
  test::Language de(1);
  EXPECT_EQ(language_choice_label("xx"), "Wie das System");
  EXPECT_EQ(language_choice_label("pl"), "Polski") << "language names stay untranslated";
}

// Each block ends its language guard before the next begins; 7 reads as German. The quotation
// marks differ by language, and an empty name still gets its pair.
TEST(UnsavedPrompt, QuestionsAndAnswerPrecedence) {
  {
    test::Language en(0);
    EXPECT_EQ(save_question_text(""), "Do you want to save the changes you made to \u201C\u201D?");
  }
  {
    test::Language de(7);
    EXPECT_EQ(save_question_text("Plan"), "Möchten Sie die Änderungen an \u201EPlan\u201C speichern?");
  }
  {
    test::Language pl(3);
    EXPECT_EQ(save_question_text("Plan"), "Czy chcesz zapisać zmiany w dokumencie \u201EPlan\u201D?");
  }
  // When several inputs arrive in one frame, cancel wins over save and save over don't save. The
  // third and fifth flags together give Cancel, the first and third give Save, the first alone
  // gives Don't Save.
  EXPECT_EQ(prompt_answer(false, false, true, false, true), kPromptCancel) << "Enter and Escape give Cancel";
  EXPECT_EQ(prompt_answer(true, false, true, false, false), kPromptSave);
  EXPECT_EQ(prompt_answer(true, false, false, false, false), kPromptDontSave);
  EXPECT_EQ(prompt_answer(false, false, false, false, false), kPromptNone);
}

TEST(UnsavedPrompt, BackdropClickLeavesItOpen) {
  test::Window w;
  std::uint8_t answer = 0;
  // Overwritten on every frame, so it holds the answer of the last frame only.
  w.draw = [&](gui::Frame& f) { answer = unsaved_window(f, chrome_palette(false, false), "Plan"); };
  w.frames(3);
  w.hb->click(gui::kRootViewport, {5, 5});
  w.frames(1);
  EXPECT_EQ(answer, kPromptNone);
  // The test sets no language, so either label will do; the second click is tried only if the
  // first finds no button. Finding one also shows that the window is still there.
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Don't Save") || w.click_on(gui::Role::Button, "Nicht speichern"));
}

// Zoom is held between 0.25 and 5, so 0.1 reads "25 %" and 6.0 reads "500 %". The slider rounds to
// hundredths: 1.234 gives 1.23 and 1.236 gives 1.24. A notice shows for less than 4 seconds, and
// exactly 4 is already too late. Page indexes count from 0, so index 2 is page 3.
TEST(StatusBar, ZoomTextsAndSlider) {
  EXPECT_EQ(zoom_percent_text(0.1f), "25 %");
  EXPECT_EQ(zoom_percent_text(6.0f), "500 %");
  EXPECT_EQ(zoom_percent_text(1.0f), "100 %");
  EXPECT_FLOAT_EQ(zoom_from_slider(1.234f), 1.23f);
  EXPECT_FLOAT_EQ(zoom_from_slider(1.236f), 1.24f);
  EXPECT_FLOAT_EQ(zoom_from_slider(0.1f), 0.25f);
  EXPECT_TRUE(notice_visible(3.9, 0));
  EXPECT_FALSE(notice_visible(4.0, 0));
  test::Language de(1);
  EXPECT_EQ(page_position_text(2, 12), "Seite 3 von 12");
  EXPECT_EQ(link_hint_text("https://x.y"), "https://x.y  (⌘-Klick zum Öffnen)");
}

TEST(StatusBar, WordCountClickAndNoticeRepaint) {
  test::Language en(0);
  test::Window w;
  bool request = false;
  float zoom = 1.f;
  std::vector<std::string> commands;
  const std::string notice = "Saved";
  // The clock is set by hand: the notice from 6.1 is 3.9 seconds old at 10 and 4.1 at 10.2, on
  // either side of the 4 second limit.
  w.hb->set_time(10);
  w.draw = [&](gui::Frame& f) {
    gui::CentralPanel().show(f, [&](const gui::Rect& r) {
      // Built anew on each frame from pointers to the test's variables, which is how the bar
      // reports back; those variables are declared outside draw so they last across frames.
      StatusBar s;
      s.words = 1234;
      s.notice = &notice;
      s.notice_time = 6.1;
      s.zoom = &zoom;
      s.word_count_request = &request;
      s.commands = &commands;
      status_bar(f, gui::Rect{{r.min.x, r.max.y - 26}, r.max}, chrome_palette(false, false), s);
    });
  };
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "Saved")) << "3.9 s after it was set";
  ASSERT_TRUE(w.click_on(gui::Role::Label, "1,234 Words"));
  EXPECT_TRUE(request);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Zoom In"));
  // Comparing the whole list also shows that the click gave one command, though more than one
  // frame ran after it.
  EXPECT_EQ(commands, std::vector<std::string>{"view.zoom_in"});
  w.hb->set_time(10.2);
  w.frames(1);
  EXPECT_FALSE(w.find(gui::Role::Label, "Saved")) << "4.1 s after";
}

TEST(ContextMenu, LinesForEditorFacts) {
  using K = MenuLine::Kind;
  // Flattens a menu for comparison: "-" for a separator, the command for an item, and the label
  // for any other kind, such as the suggestions and the Insert and Delete entries.
  auto commands = [](const std::vector<MenuLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
      out.push_back(l.kind == K::Separator ? "-" : l.kind == K::Item ? l.command : l.label);
    return out;
  };
  ContextFacts plain;
  EXPECT_EQ(commands(context_menu_lines(plain)),
            (std::vector<std::string>{"edit.cut", "edit.copy", "edit.paste", "-", "fmt.font_dialog", "fmt.paragraph",
                                      "insert.link"}));
  // With every fact set, the groups appear in their fixed order: spelling, clipboard, picture,
  // text and link, table, then the way back to the body. The word is built into the commands, as
  // in "spell.ignore.Hau".
  ContextFacts all;
  all.suggestions = std::vector<std::string>{"Haus", "Maus"};
  all.word = "Hau";
  all.picture = all.link = all.table_cell = all.header_footer = true;
  EXPECT_EQ(commands(context_menu_lines(all)),
            (std::vector<std::string>{"Haus", "Maus", "spell.ignore.Hau", "spell.learn.Hau", "-", "edit.cut", "edit.copy",
                                      "edit.paste", "-", "picture.original", "picture.fit", "-", "fmt.font_dialog",
                                      "fmt.paragraph", "insert.link", "link.open", "fmt.unlink", "-", "Insert", "Delete",
                                      "-", "story.body"}));
  // An empty list differs from no list: the word was checked and nothing was found, so a line
  // saying so leads the menu. With no list, as in plain above, the spelling group is left out.
  ContextFacts none;
  none.suggestions = std::vector<std::string>{};
  EXPECT_EQ(context_menu_lines(none)[0].kind, K::NoSuggestions);
  EXPECT_EQ(table_insert_lines().size(), 4u);
  EXPECT_EQ(table_delete_lines().back().command, "table.delete");
}

// "system" marks the first of the four places and "dark" the last. Any other text, even one
// differing just in case, marks none.
TEST(LookList, OnlyTheExactValueIsMarked) {
  EXPECT_EQ(look_marks("dark"), (std::array<bool, 4>{false, false, false, true}));
  EXPECT_EQ(look_marks("Dark"), (std::array<bool, 4>{}));
  EXPECT_EQ(look_marks(""), (std::array<bool, 4>{}));
  EXPECT_EQ(look_marks("system"), (std::array<bool, 4>{true, false, false, false}));
}

// The file name is dropped first, then home is replaced if it ends at a component border:
// "/home/a/docs" becomes "~/docs", but "/home/ab" stays. A slash at the end of home makes no
// difference, a home of "/" replaces nothing, and a bare file name has an empty folder.
TEST(RecentList, HomeIsReplacedOnlyAsALeadingComponent) {
  struct Row {
    const char* path;
    std::optional<std::string_view> home;
    const char* want;
  } rows[] = {
      {"/home/a/docs/x.docx", "/home/a", "~/docs"},
      {"/home/ab/x.docx", "/home/a", "/home/ab"},
      {"/home/a/x.docx", "/home/a/", "~"},
      {"/home/x/y.docx", "/", "/home/x"},
      {"/srv/home/a/x.docx", "/home/a", "/srv/home/a"},
      {"/home/a/x.docx", std::nullopt, "/home/a"},
      {"x.docx", "/home/a", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(folder_text(r.path, r.home), r.want) << r.path;
}

TEST(NewDocumentPanel, ATileClickAndEscapeGiveCancel) {
  test::Language en(0);
  test::Window w;
  NewDocumentChoice last;
  std::vector<std::filesystem::path> recent;
  w.draw = [&](gui::Frame& f) {
    gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect& r) {
      auto c = new_document_panel(f, r, chrome_palette(false, false), recent);
      // Most frames choose nothing and return monostate; skipping those keeps the last real choice
      // for the checks below.
      if (!std::holds_alternative<std::monostate>(c)) last = c;
    });
  };
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "No Recent Documents"));
  auto tile = w.find(gui::Role::Button, "Report");
  ASSERT_TRUE(tile);
  // Click and Escape are sent with no frame between them, so the release that would choose the
  // tile meets Escape in one frame, and Cancel has to win. click_on would run frames in between
  // and miss this case.
  w.hb->click(gui::kRootViewport, tile->rect->center());
  w.hb->press_key(gui::kRootViewport, gui::Key::Escape);
  w.frames(3);  // the press, then the release with Escape
  EXPECT_TRUE(std::holds_alternative<ChooseCancel>(last));
  // Cleared so that the next check cannot pass on the earlier choice.
  last = {};
  w.click_on(gui::Role::Button, "Minutes");
  EXPECT_EQ(last, NewDocumentChoice(ChooseTemplate{3}));
}

// The lists, open and listing belong to the test and are read afresh on each frame, so changing
// them between frames plays the part of the service. Empty lists show "Loading…" while listing is
// true and the empty text once it is false. A pick clears open, and the test sets it again for the
// second half.
TEST(CloudWindows, LoadingTurnsIntoEmptyAndAPickCloses) {
  test::Language en(0);
  test::Window w;
  bool open = true, listing = true;
  std::vector<CloudEntry> own;
  std::vector<talvo_konto_ui::SharedFile> shared;
  std::optional<CloudEntry> picked;
  int picks = 0;
  w.draw = [&](gui::Frame& f) {
    auto p = open_cloud_window(f, chrome_palette(false, false), open, own, shared, listing);
    if (p) {
      picked = p;
      // Counted because several frames follow a click and the pick must be returned in just one of
      // them.
      ++picks;
    }
  };
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "Loading…"));
  listing = false;
  w.frames(1);
  EXPECT_TRUE(w.find(gui::Role::Label, "No documents in Talvo yet."));
  own = {{"f1", "Plan.docx", 3, "2026-11-10T09:30:00"}};
  w.frames(4);  // the card grows and is centred again
  EXPECT_TRUE(w.find(gui::Role::Button, "Plan.docx"));
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Plan.docx"));
  EXPECT_FALSE(open);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(picked, (CloudEntry{"f1", "Plan.docx", 3, "2026-11-10T09:30:00"}));
  // The T between date and time becomes a space.
  EXPECT_EQ(change_time_text("2026-11-10T09:30:00"), "2026-11-10 09:30:00");

  // A file of the shared list is picked in the same form.
  talvo_konto_ui::SharedFile offer;
  offer.id = "s7";
  offer.name = "Offer.docx";
  offer.owner = "Ben";
  offer.version = 5;
  offer.changed_at = "2026-11-08 11:05";
  shared = {offer};
  open = true;
  w.frames(4);
  // The button of a shared row carries the whole info text as its name, so the test builds it with
  // the same function, in English to match the guard.
  ASSERT_TRUE(w.click_on(gui::Role::Button, talvo_konto_ui::label_info_text(offer, talvo_konto_ui::Language::English)));
  EXPECT_FALSE(open);
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(picked, (CloudEntry{"s7", "Offer.docx", 5, "2026-11-08 11:05"}));
}

// Names from the service holding bidi controls, in both lists of the
// open-from-Talvo window: shown as typed, every control a "_", never obeyed.
TEST(CloudWindows, NamesFromTheServiceShowTheirBidiControls) {
  // U+202E would turn the text after it around, so that "xcod" reads "docx"; shown as "_" it
  // leaves the real order visible. The owner's name is treated the same way. The offer has no
  // change time, so its row ends after the last dot.
  test::Language en(0);
  test::Window w;
  bool open = true;
  const std::vector<CloudEntry> own = {{"f1", "Plan\u202Excod.docx", 3, "2026-11-10T09:30:00"}};
  talvo_konto_ui::SharedFile offer;
  offer.id = "s7";
  offer.name = "Angebot\u2067xcod.exe\u2069";
  offer.owner = "Ben\u202E";
  const std::vector<talvo_konto_ui::SharedFile> shared = {offer};
  w.draw = [&](gui::Frame& f) { (void)open_cloud_window(f, chrome_palette(false, false), open, own, shared, false); };
  w.frames(4);
  const std::pair<const char*, std::string> rows[] = {
      {"my files", "Plan_xcod.docx"},
      {"shared with me", "Angebot_xcod.exe_, Shared by Ben_ \u00B7 View \u00B7 "},
  };
  for (const auto& [where, shown] : rows) EXPECT_TRUE(w.find(gui::Role::Button, shown)) << where;
  // Looks through everything the last frame recorded, not just the two rows.
  EXPECT_EQ(gui::testing::names_obeying_bidi_controls(w.access()), std::vector<std::string>{});
}

// Stands in for the dialog: confirm is set by the test, and show draws nothing and never asks to
// close.
struct FakeShare : ShareBody {
  std::uint8_t confirm = 255;
  std::uint8_t confirmation() const override { return confirm; }
  bool show(gui::Frame&, const talvo_konto_ui::AccountColors&) override { return false; }
};

TEST(CloudWindows, ShareWindowClosesOnlyWithoutAConfirmation) {
  test::Window w;
  FakeShare share;
  bool closed = false;
  // Once true it stays true and share_window is no longer called; otherwise a later frame could
  // overwrite the close.
  w.draw = [&](gui::Frame& f) { closed = closed || share_window(f, chrome_palette(false, false), share); };
  w.frames(3);
  // A value other than 255 stands for an open question, which must keep Escape from closing the
  // window.
  share.confirm = 1;
  w.key(gui::Key::Escape);
  EXPECT_FALSE(closed) << "Escape belongs to the open question";
  share.confirm = 255;
  w.hb->click(gui::kRootViewport, {4, 4});
  w.frames(2);
  EXPECT_TRUE(closed) << "a backdrop click without a question closes";
}

TEST(Watermark, SizesOfTheOutcome) {
  vd::Document a4;
  a4.page_width = 595.28f;
  a4.page_height = 841.89f;
  a4.margin_left = a4.margin_right = a4.margin_top = 70.87f;
  a4.margin_bottom = 56.69f;
  // The space between the margins is 595.28 - 141.74 = 453.54 wide and 841.89 - 127.56 = 714.33
  // high. A 100 by 100 picture could grow 4.5354 times across and 7.1433 times down; the smaller
  // factor wins so that it fits both ways.
  EXPECT_NEAR(auto_watermark_factor(a4, 100, 100) * 100, 453.54f, 0.01f);
  EXPECT_EQ(scale_label(std::nullopt).empty(), false);
  EXPECT_EQ(scale_label(1.5f), "150 %");
  WatermarkDialog d;
  d.mode = 0;
  // Spaces at either end do not count: text of spaces alone is not ready, and the outcome carries
  // the trimmed "ENTWURF".
  d.text = "   ";
  EXPECT_FALSE(watermark_ready(d)) << "spaces only";
  d.text = "  ENTWURF ";
  ASSERT_TRUE(watermark_ready(d));
  EXPECT_EQ(std::get<WatermarkTextChoice>(watermark_outcome(d, a4)).text, "ENTWURF");
}

// Builds the first 33 bytes of a PNG file and stops before any image data. Width and height are
// written with the highest byte first, so 20000 becomes 0, 0, 78, 32.
std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
  for (std::uint8_t x : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(x);
  return b;
}

// At 20000 by 20000 the picture would have 400 million pixels. The size in the header must be
// enough to refuse it, and a refusal leaves the dialog as it was: no picture, mode still 0.
TEST(Watermark, AnOversizedHeaderIsRefusedBeforeDecoding) {
  test::Window w;
  WatermarkDialog d;
  EXPECT_FALSE(watermark_preview(d, *w.ctx, "huge.png", png_header(20000, 20000)));
  EXPECT_FALSE(d.picture);
  EXPECT_EQ(d.mode, 0);
}

TEST(Watermark, TheDimmedSectionIgnoresClicks) {
  test::Language en(0);
  test::Window w;
  vantrel_doc::Document doc;
  WatermarkDialog d = WatermarkDialog::create(*w.ctx, doc, 0);
  w.draw = [&](gui::Frame& f) { (void)watermark_window(f, chrome_palette(false, false), d, doc); };
  w.frames(2);
  // click_on returns true as soon as the button is found and clicked, so the two checks after it
  // are what show that the click had no effect in mode 0.
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Select Picture…"));
  EXPECT_FALSE(d.picture_request);
  EXPECT_EQ(d.mode, 0);
  d.mode = 1;
  // Draws the section once in its new mode before the same button is clicked again; now the
  // request is set.
  w.frames(1);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Select Picture…"));
  EXPECT_TRUE(d.picture_request);
}

TEST(AboutBox, LicenceTextNamesTheRealLicences) {
  const std::string t = licence_text();
  EXPECT_EQ(t.find("(MIT oder Apache-2.0)"), std::string::npos);
  for (const char* part : {"SDL2 (zlib)", "cairo (LGPL-2.1 oder MPL-1.1)", "SIL Open Font License 1.1"})
    EXPECT_NE(t.find(part), std::string::npos) << part;
  // Twelve lines, each ended by a line break.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 12);
  EXPECT_EQ(t.back(), '\n');
  EXPECT_EQ(about_height(false), 446);
  EXPECT_EQ(about_height(true), 580);
}

}  // namespace
}  // namespace vantrel_ui
