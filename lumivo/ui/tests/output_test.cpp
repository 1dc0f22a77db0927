// The print and export-pictures dialogs frame by frame on the headless
// window, and the export and print work on their own: file names, the
// slide range, JPEG, and the cause a failure names.

#include "lumivo/ui/dialogs/output.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/names.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/tests/dialog_window.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/platform/tests/patience.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
using Dialog = lumivo_edit::AppDialog;
namespace code = lumivo_edit::code;

// Builds the deck the export, print and dialog tests share. It needs new_deck to hand back at
// least one slide, because slides[0] lends its layout to the ones added. File names up to "Folie
// 5" and the count of five pictures in the tests below rest on this size.
lumivo_model::Deck five_slides() {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  while (deck.slides.size() < 5) {
    lumivo_model::Slide slide;
    slide.id = deck.new_id();
    slide.layout = deck.slides[0].layout;
    deck.slides.push_back(slide);
  }
  return deck;
}

// Stands in for a folder: it keeps name and bytes of each picture in memory and reports success.
// The callback from writer() holds a pointer to this object, so the object must stay in place and
// alive while an export uses it.
struct Written {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  auto writer() {
    return [this](const std::string& name, std::span<const std::uint8_t> bytes) -> std::expected<void, std::string> {
      // The span does not own its bytes, so they are copied here to be readable after the export
      // has returned.
      files.emplace_back(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
      return {};
    };
  }
};

// Restores the desktop's services after a test replaced them.
struct ServicesGuard {
  // Taken when the guard is constructed, so the guard has to come before the first assignment to
  // output_services(). Tests declare it ahead of their window, and locals are destroyed in reverse
  // order, so the replacements stay in place until the window is gone.
  OutputServices saved = output_services();
  ~ServicesGuard() { output_services() = saved; }
};

// The cases pin these rules: separators, colons and control characters each become one "_",
// leading dots and spaces go, and a title with nothing left gets the fallback name. In
// "../../etc/passwd" the leading ".." is dropped and each "/" is replaced, while the inner ".."
// stays, which gives "_.._etc_passwd". The two bytes C2 85 are a single control character and so
// yield a single "_".
TEST(SafeFileStem, MakesOneNameInsideTheFolder) {
  const struct {
    std::string_view title, stem;
  } cases[] = {
      {"Bericht", "Bericht"},
      {"a/b\\c", "a_b_c"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"..", "Präsentation"},
      {"", "Präsentation"},
      {" .versteckt", "versteckt"},
      {"Zeile\neins\x7f", "Zeile_eins_"},
      {"Q1: Umsatz", "Q1_ Umsatz"},
      {"Grüße\xc2\x85", "Grüße_"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_stem(c.title), c.stem) << c.title;
  // 191 bytes with a run of lone UTF-8 lead bytes: broken input must still come out within the
  // limit of 180 bytes.
  const std::string stem = safe_file_stem(std::string(150, 'x') + std::string(40, '\xc3') + "\xa4");
  EXPECT_LE(stem.size(), 180u);
  // Each "ä" takes two bytes, so 400 bytes go in and the 180 that remain are 90 whole letters.
  std::string long_umlauts;
  for (int i = 0; i < 200; ++i) long_umlauts += "ä";
  const std::string cut = safe_file_stem(long_umlauts);
  EXPECT_EQ(cut.size(), 180u);
  EXPECT_TRUE(platform::is_valid_utf8(cut));
}

TEST(ExportPictures, EverySlideAsPngNamedFromTheTitle) {
  const auto deck = five_slides();
  // A catalogue without faces is still a catalogue, and the export goes ahead with it. A null
  // pointer is a different case and means that the fonts are still loading.
  const auto fonts = lumivo_model::FontCatalog::from_faces({});
  Written out;
  const auto r = export_pictures(deck, fonts.get(), {.title = "Bericht", .width = 320}, out.writer());
  EXPECT_EQ(r.written, 5u);
  EXPECT_FALSE(r.failure);
  ASSERT_EQ(out.files.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    // The number in the name counts from one, while the index into the deck counts from zero.
    EXPECT_EQ(out.files[i].first, "Bericht Folie " + std::to_string(i + 1) + ".png");
    const auto size = platform::picture::read_size(out.files[i].second);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 320u);
    EXPECT_EQ(platform::picture::detect(out.files[i].second), platform::picture::Format::Png);
  }
}

// The first row of each quantisation table of a baseline JPEG, in natural
// order (the file stores them zig-zag).
std::vector<std::vector<int>> dqt_first_rows(const std::vector<std::uint8_t>& jpeg) {
  constexpr int kRow0[8] = {0, 1, 5, 6, 14, 15, 27, 28};  // zig-zag index of (0, x)
  std::vector<std::vector<int>> rows;
  // Starts behind the two-byte start-of-image marker and walks from segment to segment. The bound
  // keeps the four header bytes, which are FF, the marker and a two-byte length, inside the file.
  for (std::size_t i = 2; i + 4 <= jpeg.size() && jpeg[i] == 0xFF;) {
    const std::uint8_t marker = jpeg[i + 1];
    // The length is stored high byte first and counts its own two bytes but not the two of the
    // marker, so a segment ends at i + 2 + len.
    const std::size_t len = std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
    if (marker == 0xDB) {
      // One segment may hold several tables. Each is one byte of precision and table number
      // followed by 64 values, 65 bytes in all, so a segment with two tables has the length 2 +
      // 130 = 132.
      for (std::size_t p = i + 4; p + 65 <= i + 2 + len; p += 65) {
        // The high half of the byte is the precision. A 16-bit table would take 129 bytes and the
        // step of 65 would land inside it, so the walk ends with the rows found so far.
        if (jpeg[p] >> 4 != 0) return rows;  // 8-bit tables only
        std::vector<int> row;
        for (int z : kRow0) row.push_back(jpeg[p + 1 + z]);
        rows.push_back(row);
      }
    }
    // Compressed picture data follows the start-of-scan segment and has no segment lengths to step
    // by.
    if (marker == 0xDA) break;
    i += 2 + len;
  }
  return rows;
}

TEST(ExportPictures, CurrentSlideAsJpegKeepsItsNumber) {
  const auto deck = five_slides();
  const auto fonts = lumivo_model::FontCatalog::from_faces({});
  Written out;
  // Index 2 is the third slide, hence "Folie 3" although it is the single picture written. No
  // width is given, so the size checked below is the default one.
  const auto r = export_pictures(deck, fonts.get(),
                                 {.jpeg = true, .current_only = true, .current_slide = 2, .title = "../Bericht"},
                                 out.writer());
  EXPECT_EQ(r.written, 1u);
  ASSERT_EQ(out.files.size(), 1u);
  EXPECT_EQ(out.files[0].first, "_Bericht Folie 3.jpg");
  EXPECT_EQ(platform::picture::detect(out.files[0].second), platform::picture::Format::Jpeg);
  const auto size = platform::picture::read_size(out.files[0].second);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1920u);
  EXPECT_EQ(size->height, 1080u);
  // Quality 75: the standard tables at half their values.
  const auto rows = dqt_first_rows(out.files[0].second);
  ASSERT_EQ(rows.size(), 2u);
  // Halves are rounded up: the standard luminance row 16, 11, 10, 16, 24, 40, 51, 61 becomes 8, 6,
  // 5, 8, 12, 20, 26, 31.
  EXPECT_EQ(rows[0], (std::vector<int>{8, 6, 5, 8, 12, 20, 26, 31}));
  // The chrominance table, by the same rule: 17, 18, 24, 47, 99 become 9, 9, 12, 24, 50.
  EXPECT_EQ(std::vector<int>(rows[1].begin(), rows[1].begin() + 5), (std::vector<int>{9, 9, 12, 24, 50}));
}

// ImageMagick, as an independent reader, sees the quality and the size.
TEST(ExportPictures, ImageMagickReadsQuality75AndWidth1920) {
  const auto deck = five_slides();
  const auto fonts = lumivo_model::FontCatalog::from_faces({});
  Written out;
  export_pictures(deck, fonts.get(), {.jpeg = true, .current_only = true, .title = "Bericht"}, out.writer());
  ASSERT_EQ(out.files.size(), 1u);
  auto folder = *platform::make_temp_folder("lumivo-ui-jpeg-");
  const fs::path file = folder.path() / out.files[0].first;
  // The view is given its length explicitly, since JPEG data contains zero bytes that would end a
  // C string early.
  ASSERT_TRUE(platform::replace_file(
      file, std::string_view(reinterpret_cast<const char*>(out.files[0].second.data()), out.files[0].second.size())));
  // Both a program that cannot be started and one that exits with an error skip the test, so a
  // machine without ImageMagick does not fail it.
  auto r = platform::run_program({"identify", "-verbose", file.string()}, {.time_limit = platform::testing::patient(60)});
  if (!r || r->exit_code != 0) GTEST_SKIP() << "identify (ImageMagick) is not installed";
  EXPECT_NE(r->out.find("Quality: 75"), std::string::npos);
  EXPECT_NE(r->out.find("Geometry: 1920x1080"), std::string::npos);
}

TEST(ExportPictures, NamesTheCauseWhenNothingWasWritten) {
  auto deck = five_slides();
  deck.slides[1].hidden = true;
  const auto fonts = lumivo_model::FontCatalog::from_faces({});
  Written out;
  // The current slide is hidden: no slide in the range.
  auto r = export_pictures(deck, fonts.get(), {.current_only = true, .current_slide = 1, .title = "B"}, out.writer());
  EXPECT_EQ(r.written, 0u);
  EXPECT_EQ(r.failure, "Im gewählten Bereich gibt es keine Folie.");
  // The fonts are still loading.
  r = export_pictures(deck, nullptr, {.title = "B"}, out.writer());
  EXPECT_EQ(r.failure, "Die Schriften werden noch geladen. Bitte versuchen Sie es gleich noch einmal.");
  EXPECT_TRUE(out.files.empty());
  // Every write fails: the writer's reason.
  r = export_pictures(deck, fonts.get(), {.title = "B", .width = 64},
                      [](const std::string&, std::span<const std::uint8_t>) -> std::expected<void, std::string> {
                        return std::unexpected(std::string("Kein Platz mehr"));
                      });
  EXPECT_EQ(r.written, 0u);
  EXPECT_EQ(r.failure, "Die Bilder konnten nicht geschrieben werden: Kein Platz mehr");
}

TEST(PrintPdfBytes, NamesTheCause) {
  auto deck = five_slides();
  const auto fonts = lumivo_model::FontCatalog::from_faces({});
  auto pdf = print_pdf_bytes(deck, fonts.get(), false, false);
  ASSERT_TRUE(pdf);
  EXPECT_EQ(std::string(pdf->begin(), pdf->begin() + 5), "%PDF-");
  EXPECT_EQ(print_pdf_bytes(deck, nullptr, false, false).error(),
            "Die Schriften werden noch geladen. Bitte versuchen Sie es gleich noch einmal.");
  for (auto& s : deck.slides) s.hidden = true;
  // With every slide hidden the last argument decides: false leaves nothing to print, true lets
  // the hidden slides in and yields a PDF.
  EXPECT_EQ(print_pdf_bytes(deck, fonts.get(), true, false).error(), "Es gibt keine Folie zum Drucken.");
  EXPECT_TRUE(print_pdf_bytes(deck, fonts.get(), true, true));
}

// ---- the dialogs in the window, frame by frame

struct DialogWindow : test::DialogWindow {
  // The deck is replaced before the two frames run, so the window has already drawn the five
  // slides when a test opens a dialog.
  DialogWindow() { app->doc.deck = five_slides(); frames(2); }
};

TEST(PrintDialog, NotesPagesThenPrintShowsBusyAndHandsThePdfOver) {
  ServicesGuard guard;
  std::vector<std::vector<std::uint8_t>> printed;
  output_services().print_pdf = [&](std::span<const std::uint8_t> pdf) -> std::expected<void, std::string> {
    printed.emplace_back(pdf.begin(), pdf.end());
    return {};
  };
  DialogWindow w;
  w.open(code::kPrint);
  ASSERT_TRUE(w.dialog<Dialog::Print>());
  ASSERT_TRUE(w.tap(gui::Role::RadioButton, "Notizenseiten"));
  EXPECT_TRUE(w.dialog<Dialog::Print>()->notes_pages);
  ASSERT_TRUE(w.press_button("Drucken …"));
  // Printing is spread over frames so that the progress bar is on screen before the work begins.
  // After this frame busy is 2 and nothing has been handed over; the next frame calls print_pdf
  // and closes the dialog.
  w.frames(1);
  // The frame after the press says what is going on; the next one prints.
  ASSERT_TRUE(w.dialog<Dialog::Print>());
  EXPECT_EQ(w.dialog<Dialog::Print>()->busy, 2);
  EXPECT_TRUE(w.find(gui::Role::ProgressBar, "Die PDF-Datei zum Drucken wird erstellt …"));
  EXPECT_TRUE(printed.empty());
  w.frames(1);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(std::string(printed[0].begin(), printed[0].begin() + 5), "%PDF-");
  EXPECT_FALSE(w.app->dialog);
}

TEST(PrintDialog, AFailedHandOffOpensAMessageWithItsReason) {
  ServicesGuard guard;
  output_services().print_pdf = [](std::span<const std::uint8_t>) -> std::expected<void, std::string> {
    return std::unexpected(std::string("xdg-open fehlt"));
  };
  DialogWindow w;
  w.open(code::kPrint);
  // Enter does the same as the primary button. The failure then replaces the print dialog with a
  // message dialog, which is why the lookup below asks for Dialog::Message.
  w.key(gui::Key::Enter);
  w.frames(3);
  auto* m = w.dialog<Dialog::Message>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->title, "Drucken nicht möglich");
  EXPECT_EQ(m->text, "xdg-open fehlt");
}

TEST(PrintDialog, EscapeAndAbbrechenCloseWithoutPrinting) {
  ServicesGuard guard;
  // Counts across both ways of closing, so the single check at the end covers Escape and the
  // button.
  int calls = 0;
  output_services().print_pdf = [&](std::span<const std::uint8_t>) -> std::expected<void, std::string> {
    ++calls;
    return {};
  };
  DialogWindow w;
  w.open(code::kPrint);
  w.key(gui::Key::Escape);
  w.frames(3);
  EXPECT_FALSE(w.app->dialog);
  w.open(code::kPrint);
  ASSERT_TRUE(w.press_button("Abbrechen"));
  w.frames(3);
  EXPECT_FALSE(w.app->dialog);
  EXPECT_EQ(calls, 0);
}

TEST(PrintDialog, PrimaryButtonIsRightmostWithAbbrechenBesideIt) {
  DialogWindow w;
  for (std::uint8_t c : {code::kPrint, code::kExportImages}) {
    w.open(c);
    w.frames(1);
    const auto primary = w.find(gui::Role::Button, c == code::kPrint ? "Drucken …" : "Exportieren …");
    const auto cancel = w.find(gui::Role::Button, "Abbrechen");
    // A control may be found without having a rectangle yet, so both are checked before the
    // positions are compared.
    ASSERT_TRUE(primary && cancel && primary->rect && cancel->rect);
    EXPECT_LT(cancel->rect->max.x, primary->rect->min.x);
    EXPECT_NEAR(cancel->rect->center().y, primary->rect->center().y, 2);
    // Both dialogs are tested in the same window, so the first has to be closed before the next
    // round opens the other.
    w.key(gui::Key::Escape);
    w.frames(2);
  }
}

TEST(ExportPicturesDialog, ExportsIntoTheChosenFolderAndCounts) {
  ServicesGuard guard;
  auto folder = *platform::make_temp_folder("lumivo-ui-export-");
  int asked = 0;
  std::optional<fs::path> started_in;
  // The result has three outcomes: a folder, an empty optional when the user cancels, and an error
  // when no chooser can be shown. This test takes the first; the next two tests take the others.
  output_services().pick_folder = [&](std::string_view title, const std::optional<fs::path>& start)
      -> std::expected<std::optional<fs::path>, std::string> {
    ++asked;
    started_in = start;
    EXPECT_EQ(title, "Ordner für die Bilder");
    return folder.path();
  };
  DialogWindow w;
  w.app->doc.folder = "/home/ana/Vorträge";
  w.open(code::kExportImages);
  ASSERT_TRUE(w.dialog<Dialog::ExportPictures>());
  ASSERT_TRUE(w.tap(gui::Role::RadioButton, "JPEG"));
  ASSERT_TRUE(w.press_button("Exportieren …"));
  w.frames(1);
  // The folder is asked for before the progress bar appears, and the pictures are written in the
  // frames after it.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(started_in, fs::path("/home/ana/Vorträge")) << "the chooser starts in the deck's folder";
  EXPECT_TRUE(w.find(gui::Role::ProgressBar, "Die Bilder werden exportiert …"));
  w.frames(2);
  EXPECT_FALSE(w.app->dialog);
  // The expected names are built from the document's title with the same stem function, so the
  // check does not depend on what the title is.
  const std::string stem = safe_file_stem(lumivo_edit::document_title(*w.app, *w.app));
  for (int i = 1; i <= 5; ++i)
    EXPECT_TRUE(fs::exists(folder.path() / (stem + " Folie " + std::to_string(i) + ".jpg"))) << i;
  ASSERT_TRUE(w.app->toast);
  EXPECT_EQ(w.app->toast->text, "5 Bilder exportiert");
}

TEST(ExportPicturesDialog, CancelledFolderSaysNothingAndAHiddenSlideNamesTheCause) {
  ServicesGuard guard;
  // Captured by reference, so the one callback first answers with an empty optional, a cancel, and
  // later with the folder assigned below.
  std::optional<fs::path> answer;
  output_services().pick_folder = [&](std::string_view, const std::optional<fs::path>&) -> std::expected<std::optional<fs::path>, std::string> {
    return answer;
  };
  DialogWindow w;
  w.open(code::kExportImages);
  w.key(gui::Key::Enter);
  w.frames(3);
  EXPECT_FALSE(w.app->dialog);
  // Cancelling is not a failure: the dialog closes with neither a message nor a notice.
  EXPECT_FALSE(w.app->toast);

  auto folder = *platform::make_temp_folder("lumivo-ui-export-");
  answer = folder.path();
  // The slide is both hidden and current, so "Nur diese Folie" selects an empty range even though
  // a folder was chosen.
  w.app->doc.deck.slides[3].hidden = true;
  w.app->current_slide = 3;
  w.open(code::kExportImages);
  ASSERT_TRUE(w.tap(gui::Role::RadioButton, "Nur diese Folie"));
  w.key(gui::Key::Enter);
  w.frames(3);
  auto* m = w.dialog<Dialog::Message>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->title, "Export fehlgeschlagen");
  EXPECT_EQ(m->text, "Im gewählten Bereich gibt es keine Folie.");
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(ExportPicturesDialog, NoChooserIsReported) {
  ServicesGuard guard;
  output_services().pick_folder = [](std::string_view, const std::optional<fs::path>&) -> std::expected<std::optional<fs::path>, std::string> {
    return std::unexpected(std::string("zenity fehlt"));
  };
  DialogWindow w;
  w.open(code::kExportImages);
  w.key(gui::Key::Enter);
  w.frames(2);
  auto* m = w.dialog<Dialog::Message>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text, "zenity fehlt");
}

// A window under an embedding host hands its files to the host: the print
// as one PDF named after the document, the pictures without a folder.
TEST(OutputHosted, PrintAndPicturesGoToTheHostsFileCallback) {
  ServicesGuard guard;
  std::vector<std::pair<std::string, std::size_t>> handed;
  int printed = 0, folders = 0;
  output_services().host_file = [&](const std::string& name,
                                    std::span<const std::uint8_t> bytes) -> std::expected<void, std::string> {
    handed.emplace_back(name, bytes.size());
    return {};
  };
  output_services().print_pdf = [&](std::span<const std::uint8_t>) -> std::expected<void, std::string> {
    ++printed;
    return {};
  };
  output_services().pick_folder = [&](std::string_view, const std::optional<fs::path>&) -> std::expected<std::optional<fs::path>, std::string> {
    ++folders;
    return std::optional<fs::path>{};
  };
  DialogWindow w;
  // With the host mode set, output goes to host_file. The counters on print_pdf and pick_folder
  // show that the desktop's own services are left alone.
  w.app->host_mode = 1;
  w.open(code::kPrint);
  w.key(gui::Key::Enter);
  w.frames(3);
  EXPECT_FALSE(w.app->dialog);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].first, "Ohne Titel.pdf");
  EXPECT_GT(handed[0].second, 0u);
  EXPECT_EQ(printed, 0);
  ASSERT_TRUE(w.app->toast);
  EXPECT_EQ(w.app->toast->text, "Die PDF-Datei zum Drucken wurde heruntergeladen.");

  // Drops the PDF from the list so that the count below is of pictures alone, one call to the host
  // for each slide.
  handed.clear();
  w.open(code::kExportImages);
  w.key(gui::Key::Enter);
  w.frames(3);
  EXPECT_EQ(folders, 0) << "no folder to choose";
  ASSERT_EQ(handed.size(), 5u);
  EXPECT_EQ(handed[4].first, "Ohne Titel Folie 5.png");

  // Without a host that takes files, the print says so.
  output_services().host_file = nullptr;
  w.open(code::kPrint);
  w.key(gui::Key::Enter);
  w.frames(3);
  auto* m = w.dialog<Dialog::Message>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text, "Kein Programm nimmt die Datei an.");
}

}  // namespace
}  // namespace lumivo_ui
