/*
 * Drives a whole application window frame by frame through a scripted backend and checks what a
 * user would notice. Input such as keys, clicks and dropped files goes into the backend, commands
 * go into app->pending, and frames() lets the window work them off. Much depends on the order
 * within a frame: commands already queued run in it, while those queued by a command or a drop
 * wait for the next. File dialogs are answered by FakeDialogs, which has to exist before the
 * command that opens one runs.
 */
#include <gtest/gtest.h>

#include "lumivo/app/tests/fake_dialogs.hpp"

#include <sys/stat.h>
#include "lumivo/app/tests/harness.hpp"
#include "lumivo/model/fonts.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;
using test::Window;

// A window that shows a document, not the design chooser.
struct EditingWindow : Window {
  // The two frames let the window settle, so the tests start from a document that has already been
  // drawn.
  EditingWindow() : Window({}, std::nullopt, false) { frames(2); }
};

TEST(LumivoFrame, ACommandQueuedByACommandWaitsAFrame) {
  EditingWindow w;
  // This command does its work by queuing another one, kAccount, which is what is left in the
  // queue after the frame.
  w.app->pending.push_back(Command::plain(code::kOpenFromTalvo));
  w.app->pending.push_back(Command::plain(code::kToggleSelectionPane));
  w.frames(1);
  EXPECT_TRUE(w.app->selection_pane_open) << "both queued commands ran in this frame";
  ASSERT_EQ(w.app->pending.size(), 1u);
  EXPECT_EQ(w.app->pending[0].code, code::kAccount);
  EXPECT_FALSE(w.app->settings_open);
  // The command left over runs now. Were new commands run in the same frame, one that queues
  // itself could keep the frame from ending.
  w.frames(1);
  EXPECT_TRUE(w.app->settings_open);
  EXPECT_TRUE(w.app->pending.empty());
}

TEST(LumivoFrame, ShortcutsRunInTheirFrameButNotUnderADialogOrTheDesignChooser) {
  EditingWindow w;
  w.app->dialog = lumivo_edit::AppDialog::message("t", "x");
  w.key(gui::Key::N, gui::Modifiers::from_keys(false, true, false));
  // More than one frame, so that a shortcut merely put off under the dialog would be seen as well.
  w.frames(2);
  EXPECT_FALSE(w.app->start_design) << "Ctrl+N is not taken under a dialog";
  w.app->dialog.reset();
  w.frames(1);
  w.key(gui::Key::N, gui::Modifiers::from_keys(false, true, false));
  w.frames(1);
  // The value is the index of the chosen design, so an engaged 0 means that the chooser is open on
  // the first one, not that it is closed.
  EXPECT_EQ(w.app->start_design, 0u) << "Ctrl+N opens the design chooser in the same frame";
  w.key(gui::Key::Num2, gui::Modifiers::from_keys(true, true, false));
  w.frames(1);
  EXPECT_FALSE(w.app->prefs.outline) << "no shortcut while the design chooser is shown";
}

// A click on the slide selects the shape under the pointer; the format and
// view shortcuts work on it in the same frame, and undo takes it back.
TEST(LumivoFrame, ClickSelectsAndShortcutsFormatZoomAndUndo) {
  EditingWindow w;
  // This reference is used only up to the selection check. Undo may replace the shapes, so the
  // later checks go through the deck anew.
  auto& title = w.app->doc.deck.slides[0].shapes[0];
  title.text->set_text_keep_styles("Quartalsbericht");
  const lumivo_model::Rect frame = title.frame;
  w.frames(1);
  auto page = w.find(gui::Role::Image, "Folie");
  ASSERT_TRUE(page && page->rect);
  // Screen points for each unit of the slide. A shape's centre is then the page corner plus the
  // scaled centre: with a scale of 0.5, x = 100 and w = 200 lie 100 points right of the page's
  // edge.
  const float scale = page->rect->width() / w.app->doc.deck.width;
  const gui::Vec2 at{page->rect->min.x + (frame.x + frame.w / 2) * scale,
                     page->rect->min.y + (frame.y + frame.h / 2) * scale};
  w.hb->click(gui::kRootViewport, at, gui::PointerButton::Primary, 1);
  w.frames(2);
  ASSERT_EQ(w.app->selection, lumivo_edit::ShapeSelection{title.id});

  // Looks the run up again on each call, and takes an unset bold as false.
  auto bold = [&] { return w.app->doc.deck.slides[0].shapes[0].text->paras[0].runs[0].style.bold.value_or(false); };
  const bool before = bold();
  const auto ctrl = gui::Modifiers::from_keys(false, true, false);
  w.key(gui::Key::B, ctrl);
  w.frames(1);
  EXPECT_EQ(bold(), !before);
  EXPECT_EQ(w.app->window_title(), "Ohne Titel (bearbeitet)");
  w.key(gui::Key::Plus, ctrl);
  w.frames(1);
  ASSERT_TRUE(w.app->view_state.zoom);
  // The zoom starts out as the fitted one, so one step of 1.25 is measured from fit_zoom.
  EXPECT_FLOAT_EQ(*w.app->view_state.zoom, w.app->view_state.fit_zoom * 1.25f);
  // Undo takes back the bold although zooming came later, so the zoom is no undo step.
  w.key(gui::Key::Z, ctrl);
  w.frames(1);
  EXPECT_EQ(bold(), before);
  w.key(gui::Key::Z, gui::Modifiers::from_keys(false, true, true));
  w.frames(1);
  EXPECT_EQ(bold(), !before) << "Ctrl+Shift+Z redoes";

  // Two points inside the lower left corner of the page: still on the slide, but beside its
  // shapes.
  const gui::Vec2 beside{page->rect->min.x + 2, page->rect->max.y - 2};
  w.hb->click(gui::kRootViewport, beside, gui::PointerButton::Primary, 1);
  w.frames(2);
  EXPECT_TRUE(w.app->selection.empty()) << "a click beside every shape";
}

TEST(LumivoFrame, ACleanWindowClosesAndWritesTheSettings) {
  EditingWindow clean;
  clean.hb->push_close_request(gui::kRootViewport);
  // frames() gives false once the window has closed, which with no unsaved changes needs no
  // question first.
  EXPECT_FALSE(clean.frames(2));
  EXPECT_TRUE(std::filesystem::exists(clean.settings_file()));
}

TEST(LumivoFrame, TitleShowsUnsavedChanges) {
  EditingWindow w;
  EXPECT_EQ(w.app->last_title, "Ohne Titel");
  w.app->doc.dirty = true;
  w.frames(1);
  EXPECT_EQ(w.app->last_title, "Ohne Titel (bearbeitet)");
  // last_title is only the window's own note; the list of applied commands shows that the title
  // really went out.
  bool sent = false;
  for (const auto& [id, c] : w.hb->applied())
    if (auto* t = std::get_if<gui::cmd::Title>(&c)) sent = sent || t->title == "Ohne Titel (bearbeitet)";
  EXPECT_TRUE(sent);
  const auto applied = w.hb->applied().size();
  w.frames(2);
  EXPECT_EQ(w.hb->applied().size(), applied) << "an unchanged title is not sent again";
}

TEST(LumivoFrame, AblageThenSichernQueuesCode5) {
  test::FakeDialogs dialogs;  // the save dialog is cancelled if it ever opens
  EditingWindow w;
  ASSERT_TRUE(w.click_on(gui::Role::Menu, "Ablage"));
  w.frames(3);
  ASSERT_TRUE(w.find(gui::Role::MenuItem, "Sichern    Strg+S")) << "the menu is open";
  ASSERT_TRUE(w.click_on(gui::Role::MenuItem, "Sichern    Strg+S"));
  // Looks after each single frame, because a command leaves the queue in the frame after the one
  // that queued it, and running all the frames at once would miss it.
  bool queued = false;
  for (int i = 0; i < 4 && !queued; ++i) {
    w.frames(1);
    for (const auto& c : w.app->pending) queued = queued || c.same_as(Command::plain(code::kSave));
  }
  EXPECT_TRUE(queued);
}

// A dialog program that fails (or is missing) leaves the user a toast in
// the interface language that says so; one ended from outside (a cancel)
// leaves none.
TEST(LumivoFrame, AFileDialogThatCannotBeShownSaysSo) {
  test::FakeDialogs dialogs;
  EditingWindow w;
  // The dialog program is looked up under this name in the folder of the fake, so writing a script
  // here changes how the dialog ends.
  const auto helper = dialogs.folder.path() / "zenity";
  struct Row {
    std::string script;
    std::optional<std::string> toast;
  };
  // An exit status of 255 is a failure and gives the toast. A script that kills itself ends by a
  // signal, which is treated like a cancel and stays silent.
  const Row rows[] = {
      {"#!/bin/sh\nexit 255\n", "Das Dateifenster lässt sich nicht öffnen."},
      {"#!/bin/sh\nkill -KILL $$\n", std::nullopt},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(platform::replace_file(helper, row.script));
    ::chmod(helper.c_str(), 0755);
    // Cleared for each row, or the toast of the first would be taken for one of the second.
    w.app->toast.reset();
    w.app->pending.push_back(Command::plain(code::kExportPptx));
    w.frames(1);
    EXPECT_EQ(w.app->toast ? std::optional(w.app->toast->text) : std::nullopt, row.toast) << row.script;
  }
  ::setenv("QUENLOFT_DIALOGS", (dialogs.folder.path() / "missing").c_str(), 1);
  w.app->pending.push_back(Command::plain(code::kExportPptx));
  w.frames(1);
  ASSERT_TRUE(w.app->toast);
  EXPECT_EQ(w.app->toast->text, "Es ist kein Programm für Dateifenster installiert. Bitte installieren Sie zenity.");
}

TEST(LumivoFrame, PowerPointExportWritesAPackageTheImportReads) {
  test::FakeDialogs dialogs;
  EditingWindow w;
  w.app->doc.deck.slides[0].shapes[0].text->set_text_keep_styles("Export");
  const auto target = w.settings_dir() / "Vortrag.pptx";
  // The dialog's answer must be in place before the command runs, since the export asks for the
  // path within the same frame.
  dialogs.answer(target.string());
  w.app->pending.push_back(Command::plain(code::kExportPptx));
  w.frames(1);
  ASSERT_TRUE(w.app->toast);
  EXPECT_EQ(w.app->toast->text, "Als PowerPoint exportiert");
  EXPECT_NE(dialogs.asked().find("Ohne Titel.pptx"), std::string::npos) << dialogs.asked();
  auto bytes = platform::read_file(target, 1 << 24);
  ASSERT_TRUE(bytes);
  // Reading the file back shows that a real package was written, not just that a file appeared.
  auto back = open_pptx_file(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->deck.slides[0].title_text(), "Export");
  EXPECT_FALSE(w.app->doc.file_path) << "an export leaves the document where it is";
}

TEST(LumivoFrame, PdfExportRunsTheFallbackOnce) {
  test::FakeDialogs dialogs;
  EditingWindow w;
  const auto target = w.settings_dir() / "Vortrag.pdf";
  dialogs.answer(target.string());
  int normal = 0, fallback = 0;
  // An empty catalogue is enough for the scripted writer, but there has to be one: without it the
  // export would stop at the text about loading fonts.
  w.app->font_catalog = lumivo_model::FontCatalog::from_faces({});
  // Fails on the normal call and succeeds on the fallback, counting both. The export must still
  // end as a success, with the fallback's bytes in the file.
  w.app->pdf_export = [&](const lumivo_model::Deck&, const lumivo_model::FontCatalog&, bool, bool fb)
      -> std::optional<std::vector<std::uint8_t>> {
    if (!fb) {
      ++normal;
      return std::nullopt;
    }
    ++fallback;
    return std::vector<std::uint8_t>{'%', 'P', 'D', 'F'};
  };
  w.app->pending.push_back(Command::plain(code::kExportPdf));
  w.frames(1);
  EXPECT_EQ(normal, 1);
  EXPECT_EQ(fallback, 1);
  EXPECT_EQ(*platform::read_file(target, 100), "%PDF");
  ASSERT_TRUE(w.app->toast);
  EXPECT_EQ(w.app->toast->text, "Als PDF exportiert");
  EXPECT_NE(dialogs.asked().find("Ohne Titel.pdf"), std::string::npos) << dialogs.asked();
}

// The window's own writer: the export command makes a real PDF of the deck,
// notes pages on A4.
TEST(LumivoFrame, PdfExportWritesTheDeckWithTheProgramsWriter) {
  test::FakeDialogs dialogs;
  EditingWindow w;
  ASSERT_TRUE(w.app->pdf_export) << "the window comes with its PDF writer";
  // The real writer needs the fonts of the system here, so the catalogue is loaded directly and
  // not awaited from a thread.
  w.app->font_catalog = lumivo_model::FontCatalog::load();
  w.app->doc.deck.slides[0].shapes[0].text->set_text_keep_styles("Quartalsbericht");
  struct Case {
    std::uint8_t command;
    const char* file;
    const char* page_size;
  };
  // pdfinfo prints whole sizes without decimals, so the deck's size is cut to integers before it
  // is put into the expected text.
  const std::string slide_size = std::to_string(int(w.app->doc.deck.width)) + " x " +
                                 std::to_string(int(w.app->doc.deck.height)) + " pts";
  for (const Case& c : {Case{code::kExportPdf, "Vortrag.pdf", slide_size.c_str()},
                        Case{code::kExportPdfNotes, "Notizen.pdf", "595.28 x 841.89 pts (A4)"}}) {
    const auto target = w.settings_dir() / c.file;
    dialogs.answer(target.string());
    w.app->toast.reset();
    w.app->pending.push_back(Command::plain(c.command));
    w.frames(1);
    ASSERT_TRUE(w.app->toast) << c.file;
    EXPECT_EQ(w.app->toast->text, "Als PDF exportiert");
    auto bytes = platform::read_file(target, 1 << 26);
    ASSERT_TRUE(bytes) << c.file;
    EXPECT_TRUE(bytes->starts_with("%PDF-")) << c.file;
    auto info = platform::run_program({"pdfinfo", target.string()});
    if (!info) continue;  // poppler's tools are checked with the writer itself
    // The spaces and the line end are part of the match: with them "1" cannot be the start of 10
    // or 12.
    EXPECT_NE(info->out.find("Pages:           1\n"), std::string::npos) << info->out;
    EXPECT_NE(info->out.find("Page size:       " + std::string(c.page_size)), std::string::npos) << info->out;
    // The text is extracted again, so a page that is there but has lost its title fails as well.
    auto text = platform::run_program({"pdftotext", target.string(), "-"});
    ASSERT_TRUE(text);
    EXPECT_NE(text->out.find("Quartalsbericht"), std::string::npos) << text->out;
  }
}

TEST(LumivoFrame, AnIdleWindowAsksForNoRepaint) {
  EditingWindow w;
  w.frames(2);
  const auto before = w.app->frames;
  for (int i = 0; i < 3; ++i) {
    // Time moves on between the runs, so a repaint asked for after a delay would come due and
    // raise the counter.
    w.hb->advance(10);
    w.ctx->run_once(w, false);
  }
  EXPECT_EQ(w.app->frames, before);
}

TEST(LumivoFrame, DroppedFilesWaitAFrameAndPathlessDropsAreIgnored) {
  EditingWindow w;
  w.hb->push_dropped_file(gui::kRootViewport, "/nicht/da.lumivo");
  // A drop without a path comes second, so the single queued command shows that it was left out.
  w.hb->push_dropped_file(gui::kRootViewport, "");
  w.frames(1);
  ASSERT_EQ(w.app->pending.size(), 1u);
  EXPECT_TRUE(w.app->pending[0].same_as(Command::path(code::kOpenDropped, "/nicht/da.lumivo")));
  w.frames(1);
  ASSERT_TRUE(w.app->dialog) << "the missing file is reported";
}

TEST(LumivoFrame, ADeckThatLostItsLastSlideGetsOneBeforeTheCommands) {
  EditingWindow w;
  // A deck without slides would leave the queued command no slide to go to; the repair must
  // therefore come before the commands of the same frame.
  w.app->doc.deck.slides.clear();
  w.app->pending.push_back(Command::index(code::kGoToSlide, 0));
  w.frames(1);
  ASSERT_EQ(w.app->doc.deck.slides.size(), 1u);
  EXPECT_EQ(w.app->doc.deck.slides[0].layout, w.app->doc.deck.layouts[1].id);
}

TEST(LumivoFrame, DesignChooserCreatesOnDoubleClick) {
  // The plain Window and not EditingWindow, since this test needs the design chooser that the
  // other one leaves out.
  Window w;
  w.frames(3);
  ASSERT_TRUE(w.find(gui::Role::Button, "Nacht"));
  // Copied, because the frames below rebuild the interface while the same place is clicked again.
  const auto rect = *w.find(gui::Role::Button, "Nacht")->rect;
  w.hb->click(gui::kRootViewport, rect.center());
  w.frames(2);
  // One click only marks the design, here the one at index 3; the document is made by the double
  // click.
  EXPECT_EQ(w.app->start_design, 3u);
  w.hb->click(gui::kRootViewport, rect.center(), gui::PointerButton::Primary, 2);
  w.frames(4);
  EXPECT_FALSE(w.app->start_design);
  EXPECT_EQ(w.app->doc.deck.theme.name, "Nacht");
  // The choice is also kept in the preferences, apart from the theme of the new deck.
  EXPECT_EQ(w.app->prefs.design, "Nacht");
}

}  // namespace
}  // namespace lumivo_app
