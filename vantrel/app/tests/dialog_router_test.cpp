// The dialog router with fake dialog windows: pictures from the picker, the
// watermark and spelling results, the document properties and the
// unsaved-changes answers.

#include "vantrel/app/dialog_router.hpp"

#include <gtest/gtest.h>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/app/tests/harness.hpp"
#include "vantrel/doc/load_save.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
namespace vd = vantrel_doc;
using test::Window;

// Makes a PNG of one flat colour, with alpha also at 200; the tests depend on its pixel size and
// on its being decodable, not on what it shows.
std::vector<std::uint8_t> png_of(std::uint32_t w, std::uint32_t h) {
  platform::picture::Image img;
  img.width = w;
  img.height = h;
  // Widening w first makes the whole product a size_t, so it cannot wrap at 32 bits.
  img.rgba.assign(std::size_t(w) * h * 4, 200);
  return *platform::picture::encode_png(img);
}

// A 2 x 1 BMP, 24 bits, rows padded to four bytes.
std::vector<std::uint8_t> tiny_bmp() {
  return {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
          40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
          8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          255, 0, 0, 0, 255, 0, 0, 0};
}

// The router's window with fake dialogs that answer what the test says.
struct RouterWindow : Window {
  // 255 stands for "nothing chosen yet". The fakes hand out an answer with std::exchange and put
  // 255 back, so a test sets it again for every answer it wants to give.
  std::uint8_t unsaved_answer = 255;
  std::uint8_t spelling_answer = 255;
  bool properties_ok = false;
  // Unlike the answers, this function is not cleared after use: it runs each time the properties
  // body is drawn, until a test replaces it.
  std::function<void(PropertiesState&)> edit_properties;
  WatermarkChoice watermark_answer;
  std::vector<std::string> previews;
  std::vector<std::uint8_t> picks;  // targets the picture picker was started for

  // The base Window has already created app when this body runs. The hooks capture this, so the
  // object must stay where it was constructed while app can still call them.
  RouterWindow() {
    DialogWindows& d = app->services.dialogs;
    d.unsaved = [this](gui::Frame&, const std::string&) { return std::exchange(unsaved_answer, 255); };
    d.spelling = [this](gui::Frame&, SpellingDialog&) { return std::exchange(spelling_answer, 255); };
    d.properties_body = [this](gui::Frame&, PropertiesState& p) {
      if (edit_properties) edit_properties(p);
      // The edit above runs before OK is reported, so one frame can both change the fields and
      // confirm them.
      return std::exchange(properties_ok, false);
    };
    d.watermark = [this](gui::Frame&, WatermarkDialog&, const vd::Document&) {
      return std::exchange(watermark_answer, {});
    };
    d.watermark_preview = [this](WatermarkDialog& dialog, gui::Context&, const std::string& name,
                                 std::vector<std::uint8_t> bytes) {
      // The name is recorded before the bytes are looked at, so previews also lists pictures that
      // the fake then refuses.
      previews.push_back(name);
      if (bytes.empty()) return false;
      dialog.mode = 1;
      return true;
    };
    // Opens no picker and delivers nothing; it only notes the target. A test supplies the picture
    // itself through deliver.
    app->services.pick_picture = [this](gui::Context&, std::string_view, const std::shared_ptr<PictureSlot>&,
                                        std::uint8_t target) { picks.push_back(target); };
  }
  // Queues a picture as a finished pick would, under the slot's mutex. Target 0 means the text and
  // 1 the watermark dialog. Nothing happens to the picture until a following frame lets the router
  // take it from the slot.
  void deliver(std::string name, std::uint8_t target, std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(app->picture_slot->mutex);
    app->picture_slot->pictures.push_back({std::move(name), target, std::move(bytes)});
  }
  // Collects pictures in document order, paragraph by paragraph and run by run, so the indices in
  // the tests show the order of insertion. Only the body is searched, which leaves out a watermark
  // picture.
  std::vector<vd::PicturePtr> pictures() const {
    std::vector<vd::PicturePtr> out;
    for (const auto& p : app->editor.document.body)
      for (const auto& r : p.runs)
        if (r.picture) out.push_back(r.picture);
    return out;
  }
};

TEST(VantrelPictureSize, PointsAndTheTextWidth) {
  const float a4_text = 595.2756f - 2 * 70.86614f;  // 25 mm margins
  EXPECT_NEAR(a4_text, 453.5f, 0.05f);
  // A pixel counts as 0.75 points, so 1000 x 500 becomes 750 x 375. That is wider than the 453.54
  // points of text, so both sides shrink by 453.54 / 750, giving a height of about 226.8.
  auto [w, h] = picture_display_size(1000, 500, a4_text);
  EXPECT_FLOAT_EQ(w, a4_text);
  EXPECT_FLOAT_EQ(h, 375.f * a4_text / 750.f);
  std::tie(w, h) = picture_display_size(400, 200, a4_text);
  EXPECT_FLOAT_EQ(w, 300);
  EXPECT_FLOAT_EQ(h, 150);
  std::tie(w, h) = picture_display_size(400, 200, 300);
  EXPECT_FLOAT_EQ(w, 300) << "exactly the text width: unscaled";
  EXPECT_FLOAT_EQ(h, 150);
}

TEST(VantrelPictureFromFile, KeepsPngReencodesBmpRefusesJunk) {
  auto png = png_of(3, 2);
  // A PNG comes back byte for byte, so this would fail if it were decoded and encoded again.
  EXPECT_EQ(picture_from_file(png), png);
  auto bmp = picture_from_file(tiny_bmp());
  ASSERT_TRUE(bmp);
  EXPECT_EQ(platform::picture::detect(*bmp), platform::picture::Format::Png);
  EXPECT_FALSE(picture_from_file({1, 2, 3, 4, 5}));
  EXPECT_FALSE(picture_from_file({}));
}

TEST(VantrelRouterPictures, InsertedInArrivalOrderAtTheTextWidth) {
  RouterWindow w;
  vd::Document& doc = w.app->editor.document;
  doc.page_width = 595.2756f;
  doc.margin_left = doc.margin_right = 70.86614f;
  w.deliver("wide.png", 0, png_of(1000, 100));
  w.deliver("small.png", 0, png_of(400, 40));
  w.deliver("late.png", 1, png_of(10, 10));  // the watermark dialog is closed: dropped
  // Unlike the dropped picture above, which goes silently, undecodable bytes meant for the text
  // produce the one notice expected below.
  w.deliver("junk.png", 0, {1, 2, 3});
  w.frames(2);
  const auto pictures = w.pictures();
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_NEAR(pictures[0]->width, 453.5f, 0.05f);
  // 1000 x 100 pixels are 750 x 75 points; scaled to the text width, the height becomes about
  // 45.4.
  EXPECT_NEAR(pictures[0]->height, 75.f * 453.54f / 750.f, 0.05f);
  EXPECT_FLOAT_EQ(pictures[1]->width, 300.f);
  EXPECT_EQ(w.notices, std::vector<std::string>{"This picture format is not supported."});
  // The fake preview was never called, so the picture for the closed dialog did not reach it at
  // all.
  EXPECT_TRUE(w.previews.empty());
  EXPECT_TRUE(w.app->picture_slot->pictures.empty()) << "each picture arrives once";
}

TEST(VantrelRouterPictures, BmpAndWebpFromPillowArriveAsPng) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
  test::TempDir d;
  const char* make = R"PY(
import sys
from PIL import Image
img = Image.new("RGB", (40, 20), (200, 30, 30))
img.save(sys.argv[1] + "/p.bmp")
img.save(sys.argv[1] + "/p.webp")
print("ok")
)PY";
  platform::RunOptions o;
  auto r = platform::run_program({"/usr/bin/python3", "-c", make, d.path().string()}, o);
  // The script prints ok only after both saves, so a missing Pillow module or a missing image
  // format ends in a skip and not a failure.
  if (!r || r->out != "ok\n") GTEST_SKIP() << "python3-PIL is missing";
  RouterWindow w;
  // Goes through deliver_picture with real files, so reading and conversion are covered too, which
  // the window's own deliver bypasses.
  for (const char* name : {"p.bmp", "p.webp"}) ASSERT_TRUE(deliver_picture(d / name, *w.app->picture_slot, 0));
  w.frames(2);
  const auto pictures = w.pictures();
  ASSERT_EQ(pictures.size(), 2u);
  for (const auto& p : pictures) {
    EXPECT_EQ(p->format, "png");
    // 40 x 20 pixels at 0.75 points each; this is narrower than the text, so nothing is scaled.
    EXPECT_FLOAT_EQ(p->width, 30.f);
    EXPECT_FLOAT_EQ(p->height, 15.f);
  }
  EXPECT_TRUE(w.notices.empty());
}

TEST(VantrelRouterWatermark, PicturesGoToTheOpenDialogAndChoicesApply) {
  RouterWindow w;
  w.run("design.watermark_dialog");
  ASSERT_TRUE(w.app->watermark_dialog);
  // The dialog asks for a picker by raising this flag. The router must lower it when it starts the
  // picker, or every further frame would start another one.
  w.app->watermark_dialog->picture_request = true;
  w.frames(1);
  EXPECT_EQ(w.picks, std::vector<std::uint8_t>{1}) << "the picker starts for the dialog";
  EXPECT_FALSE(w.app->watermark_dialog->picture_request);
  w.deliver("mark.png", 1, png_of(20, 20));
  // Empty bytes make the fake preview return false, and the router answers that with the notice.
  w.deliver("broken.png", 1, {});
  w.frames(1);
  EXPECT_EQ(w.previews, (std::vector<std::string>{"mark.png", "broken.png"}));
  EXPECT_EQ(w.notices, std::vector<std::string>{"This picture format is not supported."});
  EXPECT_TRUE(w.pictures().empty()) << "nothing goes into the text";

  w.watermark_answer = WatermarkTextChoice{"ENTWURF"};
  w.frames(1);
  EXPECT_EQ(w.app->editor.document.watermark_text, "ENTWURF");
  auto picture = vd::Picture::from_bytes(png_of(10, 10), 7.5f, 7.5f);
  w.watermark_answer = WatermarkPictureChoice{picture, 1};
  w.frames(1);
  ASSERT_TRUE(w.app->editor.document.watermark_picture);
  EXPECT_FALSE(w.app->editor.document.watermark_text) << "a picture replaces the text watermark";
  EXPECT_TRUE(w.app->editor.dirty);

  w.app->watermark_dialog.reset();
  w.deliver("after.png", 1, png_of(20, 20));
  w.frames(1);
  EXPECT_EQ(w.previews.size(), 2u) << "after the dialog closed the picture is dropped";
  // Still the one notice from the broken picture: a late picture is dropped without a message.
  EXPECT_EQ(w.notices.size(), 1u);
}

TEST(VantrelRouterSpelling, Codes) {
  // Each row gives one answer code and the state expected one frame later. In the second row the
  // index 5 lies past the two suggestions, so Change has nothing to insert.
  struct Row {
    std::uint8_t code;
    std::size_t selected;
    std::string text;  // the paragraph afterwards
    bool ignored, cache_emptied, open;
  };
  const Row rows[] = {
      {kSpellChange, 0, "the house", false, false, true},
      {kSpellChange, 5, "teh house", false, false, true},  // no suggestion selected: unchanged
      {kSpellIgnore, 0, "teh house", false, false, true},
      {kSpellIgnoreAll, 0, "teh house", true, false, true},
      {kSpellLearn, 0, "teh house", false, true, true},
      {kSpellClosed, 0, "teh house", false, false, false},
  };
  for (const auto& r : rows) {
    RouterWindow w;
    w.app->replace_document(vd::Document::from_plain_text("teh house"), std::nullopt);
    // A planted entry that none of the rows look up: it disappears only if the whole cache is
    // cleared, which is expected for Learn alone.
    w.app->spell.cache["x"] = {};
    w.run("tools.spelling");
    SpellingDialog& d = w.app->spelling_dialog;
    ASSERT_TRUE(d.open);
    // The dialog state is filled in by hand after the command has opened it, so the result does
    // not depend on an installed dictionary. The range is paragraph 0, offsets 0 to 3 with the end
    // excluded, which is exactly "teh".
    d.word = "teh";
    d.start = {0, 0};
    d.end = {0, 3};
    d.suggestions = {"the", "tea"};
    d.selected = r.selected;
    d.fresh = false;
    w.spelling_answer = r.code;
    w.frames(1);
    EXPECT_EQ(w.app->editor.document.body[0].text(), r.text) << int(r.code);
    EXPECT_EQ(w.app->spell.ignored.count("teh") == 1, r.ignored) << int(r.code);
    EXPECT_EQ(w.app->spell.cache.empty(), r.cache_emptied) << int(r.code);
    EXPECT_EQ(d.open, r.open) << int(r.code);
    // After any answer but Closed, the dialog returns to its starting state, from which it can
    // look for the next word.
    if (r.code != kSpellClosed) {
      EXPECT_FALSE(d.word) << "back to the starting state";
      EXPECT_TRUE(d.suggestions.empty());
      EXPECT_TRUE(d.fresh);
    }
  }
  RouterWindow w;
  w.run("tools.spelling");
  w.app->spelling_dialog.word = "x";
  // The fake keeps answering 255 here, so the router must leave the word alone however many frames
  // pass.
  w.frames(2);
  EXPECT_EQ(w.app->spelling_dialog.word, "x") << "255: nothing chosen";
}

TEST(VantrelRouterProperties, OnlyARealChangeMarksTheDocument) {
  RouterWindow w;
  w.app->editor.document.title = "Plan";
  w.app->editor.document.author = "Ana";
  w.run("file.properties");
  ASSERT_TRUE(w.app->properties);
  // OK is given without an edit, so the router has to compare the values instead of treating every
  // OK as a change.
  w.properties_ok = true;
  w.frames(1);
  EXPECT_FALSE(w.app->properties) << "OK closes the dialog";
  EXPECT_FALSE(w.app->editor.dirty) << "unchanged title and author";

  // The first OK closed the dialog, so it has to be opened again before the fake body is drawn.
  w.run("file.properties");
  w.edit_properties = [](PropertiesState& p) { p.author = "Ben"; };
  w.properties_ok = true;
  w.frames(1);
  EXPECT_EQ(w.app->editor.document.title, "Plan");
  EXPECT_EQ(w.app->editor.document.author, "Ben");
  EXPECT_TRUE(w.app->editor.dirty);

  // The change is one undo step of its own: Undo takes back exactly it.
  w.type("typed");
  w.run("file.properties");
  w.edit_properties = [](PropertiesState& p) { p.title = "Neu"; };
  w.properties_ok = true;
  w.frames(1);
  // The typing came before the title change. If both shared an undo step, this one Undo would
  // remove "typed" as well.
  w.run("edit.undo");
  EXPECT_EQ(w.app->editor.document.title, "Plan");
  EXPECT_NE(w.app->editor.document.body[0].text().find("typed"), std::string::npos) << "the typing stays";
}

TEST(VantrelRouterUnsaved, SaveDontSaveAndCancel) {
  {
    RouterWindow w;
    // Typing makes the document dirty, which is why the close command raises the question instead
    // of closing.
    w.type("x");
    w.run("file.close");
    ASSERT_TRUE(w.app->unsaved_open);
    w.unsaved_answer = kUnsavedCancel;
    w.frames(1);
    EXPECT_FALSE(w.app->unsaved_open);
    EXPECT_FALSE(w.app->closing);
    EXPECT_TRUE(w.app->editor.dirty) << "Cancel keeps the document as it is";
  }
  {
    RouterWindow w;
    w.type("x");
    w.run("file.close");
    w.unsaved_answer = kUnsavedDontSave;
    w.frames(1);
    EXPECT_FALSE(w.app->unsaved_open);
    EXPECT_TRUE(w.app->closing) << "Don't Save closes a dirty window";
  }
  {
    RouterWindow w;
    w.type("x");
    w.run("file.close");
    // No path is queued in save_answers, so the save dialog returns without one. The document is
    // still unsaved and the window must stay open.
    w.unsaved_answer = kUnsavedSave;  // the save dialog is cancelled
    w.frames(1);
    EXPECT_TRUE(w.app->unsaved_open) << "a save that did not happen keeps the question";
    EXPECT_FALSE(w.app->closing);
    const fs::path target = w.dir / "kept.docx";
    w.save_answers.push_back(target);
    // The first Save was used up by std::exchange, so the answer is set again, this time with a
    // path waiting for the save dialog.
    w.unsaved_answer = kUnsavedSave;
    w.frames(1);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(w.app->unsaved_open);
    EXPECT_TRUE(w.app->closing);
  }
  {
    RouterWindow w;
    auto cloud = w.with_cloud();
    w.type("x");
    w.run("file.close");
    w.unsaved_answer = kUnsavedSave;
    w.frames(1);
    EXPECT_EQ(cloud->saves.size(), 1u) << "signed in without a path: the cloud save";
    // The window does not close at once but remembers to do so after the upload, since the save
    // has only been handed to the cloud at this point.
    EXPECT_TRUE(w.app->close_after_upload);
    EXPECT_FALSE(w.app->unsaved_open);
  }
}

// A document whose file another program replaced after it was opened: a
// save asks first, with the real question window, and each answer does what
// it says; the question that came from closing the window closes it after
// its save.
TEST(VantrelRouterChangedOnDisk, OverwriteSaveACopyOrCancel) {
  // from_close tells whether the save starts from the unsaved-changes question or from Ctrl+S. The
  // other two flags say which file should have been written afterwards.
  struct Case {
    const char* button;
    bool from_close;
    bool overwritten;
    bool copied;
  } cases[] = {
      {"Cancel", false, false, false},
      {"Overwrite", false, true, false},
      {"Save a Copy…", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    test::TempDir files;
    const fs::path file = files / "letter.txt";
    test::write_text(file, "mine\n");
    Window w(StartMode{StartMode::Path{file.string()}});
    w.frames(2);
    // The stamp taken on opening is what a later save has to compare against; without it the
    // replaced file could not be noticed.
    ASSERT_TRUE(w.app->disk_stamp);
    w.type("x");
    ASSERT_TRUE(platform::replace_file(file, "theirs\n"));
    const fs::path copy = files / "letter (copy).txt";
    // Queued for every row, though only the copy button should use it. If Cancel or Overwrite
    // opened a save dialog, the copy would appear and the row would fail.
    w.save_answers.push_back(copy);
    if (c.from_close) {
      std::uint8_t answer = kUnsavedSave;
      // Only the unsaved-changes window is faked here. The question about the changed file is the
      // real one, found by its label and clicked by its button.
      w.app->services.dialogs.unsaved = [&](gui::Frame&, const std::string&) { return std::exchange(answer, 255); };
      w.run("file.close");
      EXPECT_FALSE(w.app->unsaved_open) << "the question took over";
    } else {
      w.key(gui::Key::S, Window::ctrl());
    }
    w.frames(2);
    ASSERT_TRUE(w.app->changed_on_disk) << "no question";
    EXPECT_TRUE(w.find(gui::Role::Label, "“letter.txt” was changed by another program."));
    EXPECT_EQ(test::read_text(file), "theirs\n") << "nothing written before the answer";
    ASSERT_TRUE(w.click_on(gui::Role::Button, c.button));
    w.frames(2);
    EXPECT_FALSE(w.app->changed_on_disk);
    EXPECT_EQ(test::read_text(file) != "theirs\n", c.overwritten);
    EXPECT_EQ(fs::exists(copy), c.copied);
    EXPECT_EQ(w.app->closing, c.from_close);
    // The document counts as saved after either an overwrite or a copy; only Cancel leaves it
    // dirty.
    EXPECT_EQ(w.app->editor.dirty, !c.overwritten && !c.copied);
  }
}

// "Save a Copy…" proposes a copy's name beside the file, never the file
// the other program wrote; that file chosen in the dialog is refused, in
// the interface's words.
TEST(VantrelRouterChangedOnDisk, SaveACopyProposesAnotherName) {
  const struct {
    const char* language;
    const char* button;
    const char* copy_name;
    const char* said;
  } rows[] = {
      {"en", "Save a Copy…", "letter (Copy).docx",
       "Could not save: The original stays unchanged; choose another name for the copy."},
      {"de", "Kopie speichern …", "letter (Kopie).docx",
       "Konnte nicht speichern: Das Original bleibt unverändert; wählen Sie für die Kopie einen anderen Namen."},
  };
  test::Language restore(0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    test::TempDir files;
    const fs::path file = files / "letter.docx";
    vantrel_doc::Document mine;
    ASSERT_TRUE(vantrel_doc::save_document(mine, file));
    Window w(StartMode{StartMode::Path{file.string()}});
    w.app->settings.language = row.language;
    w.frames(2);
    ASSERT_TRUE(w.app->disk_stamp);
    w.type("x");
    // One extra blank is enough to make the file differ from the one that was opened, and it lets
    // the later comparison recognise these bytes.
    const std::string theirs = test::read_text(file) + " ";
    ASSERT_TRUE(platform::replace_file(file, theirs));
    w.key(gui::Key::S, Window::ctrl());
    w.frames(2);
    ASSERT_TRUE(w.app->changed_on_disk) << "no question";
    // Forgets names proposed earlier, so the list below holds only what the copy button proposed.
    w.save_names.clear();
    // The dialog answers with the opened file itself, the one choice that a copy must refuse.
    w.save_answers.push_back(file);
    ASSERT_TRUE(w.click_on(gui::Role::Button, row.button));
    w.frames(2);
    EXPECT_EQ(w.save_names, std::vector<std::string>{row.copy_name});
    EXPECT_EQ(test::read_text(file), theirs) << "the other program's file stays";
    EXPECT_EQ(w.notices, std::vector<std::string>{row.said});
    EXPECT_FALSE(w.app->changed_on_disk) << "the question is answered";
    EXPECT_TRUE(w.app->editor.dirty);
  }
}

// A save into a folder that is gone: the message stays in a dialog of its
// own, with the reason, until it is closed.
TEST(VantrelRouterSaveFailure, TheReasonStaysInADialog) {
  Window w;
  w.type("x");
  // The folder "gone" is never created, so the write fails although a path was chosen.
  w.save_answers.push_back(w.dir / "gone" / "letter.docx");
  w.run("file.save");
  w.frames(2);
  ASSERT_TRUE(w.app->failure);
  EXPECT_TRUE(w.find(gui::Role::Label, "Could not save"));
  EXPECT_TRUE(w.find(gui::Role::Label,
                     "Couldn't save “letter.docx”: the folder “gone” doesn't exist (No such file or directory)."));
  // Thirty more frames without input: a message that timed out within them would be caught here.
  w.frames(30);
  EXPECT_TRUE(w.app->failure) << "it does not go by itself";
  ASSERT_TRUE(w.click_on(gui::Role::Button, "OK"));
  EXPECT_FALSE(w.app->failure);
  // A failed save must not clear the dirty mark, or the typed text could be lost on closing
  // without a question.
  EXPECT_TRUE(w.app->editor.dirty);
}

}  // namespace
}  // namespace vantrel_app

namespace vantrel_app {
namespace {

// With the system's English dictionary the dialog walks through the
// misspelled words with suggestions; Change replaces, Ignore goes on, and
// at the end it says the check is complete.
TEST(VantrelRouterSpelling, TheDialogWalksThroughTheMisspelledWords) {
  if (!vantrel_editor::system_spell_engine("en")) GTEST_SKIP() << "no English dictionary";
  RouterWindow w;
  w.app->replace_document(vd::Document::from_plain_text("A wrod and a qzxvwrd here."), std::nullopt);
  w.run("tools.spelling");
  SpellingDialog& d = w.app->spelling_dialog;
  ASSERT_TRUE(d.word);
  EXPECT_EQ(*d.word, "wrod");
  EXPECT_FALSE(d.unavailable);
  auto word = std::find(d.suggestions.begin(), d.suggestions.end(), "word");
  // Stops here if the dictionary does not offer "word", because the index below would then point
  // past the list.
  ASSERT_NE(word, d.suggestions.end());
  d.selected = std::size_t(word - d.suggestions.begin());
  w.spelling_answer = kSpellChange;
  // The first frame applies the answer and resets the dialog; the next one lets it find the
  // following misspelled word.
  w.frames(2);
  EXPECT_EQ(w.app->editor.document.body[0].text(), "A word and a qzxvwrd here.");
  ASSERT_TRUE(d.word);
  EXPECT_EQ(*d.word, "qzxvwrd");
  w.spelling_answer = kSpellIgnore;
  w.frames(2);
  // No word is left but the dialog stays open, which is how the finished state differs from a
  // closed dialog.
  EXPECT_FALSE(d.word) << "the check is complete";
  EXPECT_TRUE(d.open);
}

TEST(VantrelRouterSpelling, CheckingAsYouTypeFollowsTheSetting) {
  if (!vantrel_editor::system_spell_engine("en")) GTEST_SKIP() << "no English dictionary";
  Window w;
  w.type("A wrod here. ");
  EXPECT_FALSE(w.app->spell.cache.empty()) << "the page asked for its underlines";
  // Emptied before the setting is switched off, since entries left from the first typing would
  // hide whether "More" was checked.
  w.app->spell.clear_cache();
  w.app->settings.spell = false;
  w.type("More");
  EXPECT_TRUE(w.app->spell.cache.empty()) << "switched off, nothing is checked";
}

}  // namespace
}  // namespace vantrel_app
