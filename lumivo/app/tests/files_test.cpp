/*
 * Checks the file side of the application: the data behind the file dialogs, PDF bytes and
 * printing through a PDF, clipboard pictures and file lists, PowerPoint packages, and replacing
 * files on disk. The tests mostly call one free function and compare its value or its error text,
 * while the design test drives a whole window through queued commands and reads the saved package
 * back. The error texts come in the current interface language, which set_ui_language keeps
 * outside of any test object, so tests that compare them choose the language first. Printing
 * starts a program found through PATH, so those tests change PATH and put it back when they end.
 */
#include "lumivo/app/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "lumivo/app/i18n.hpp"
#include "lumivo/app/tests/harness.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/zip.hpp"
#include "shared/platform/tests/patience.hpp"

namespace lumivo_app {
namespace {

namespace fs = std::filesystem;

TEST(LumivoFileDialogs, TitlesFiltersAndNames) {
  set_ui_language(kGerman);
  auto open = open_dialog_spec();
  EXPECT_EQ(open.title, "Präsentation öffnen");
  ASSERT_EQ(open.filters.size(), 1u);
  EXPECT_EQ(open.filters[0].name, "Präsentationen");
  EXPECT_EQ(open.filters[0].extensions, (std::vector<std::string>{"lumivo", "pptx", "potx", "ppsx"}));

  // The last argument picks the format: true gives Plan.pptx with the PowerPoint filter in front,
  // false gives Plan.lumivo with the program's own filter in front. Both filters are offered
  // either way, so only their order and the extension differ.
  auto save = save_dialog_spec("Plan", fs::path("/d"), true);
  EXPECT_EQ(save.title, "Sichern");
  EXPECT_EQ(save.suggested_name, "Plan.pptx");
  EXPECT_EQ(save.start_folder, fs::path("/d"));
  ASSERT_EQ(save.filters.size(), 2u);
  EXPECT_EQ(save.filters[0].name, "PowerPoint-Präsentation") << "the matching filter first";
  auto native = save_dialog_spec("Plan", std::nullopt, false);
  EXPECT_EQ(native.suggested_name, "Plan.lumivo");
  EXPECT_EQ(native.filters[0].name, "Lumivo-Präsentation");

  // The extension is appended to the document title and also chooses the filter, so "Ohne Titel"
  // with "pdf" becomes "Ohne Titel.pdf" under the filter "PDF".
  auto pdf = export_dialog_spec("Ohne Titel", "pdf", fs::path("/d"));
  EXPECT_EQ(pdf.title, "Exportieren");
  EXPECT_EQ(pdf.start_folder, fs::path("/d"));
  EXPECT_EQ(pdf.suggested_name, "Ohne Titel.pdf");
  EXPECT_EQ(pdf.filters[0].name, "PDF");

  auto pictures = picture_dialog_spec();
  EXPECT_EQ(pictures.title, "Bild einfügen");
  EXPECT_EQ(pictures.filters[0].extensions.size(), 8u);
}

TEST(LumivoDeckPdfBytes, FallbackRunsOnceAndFailuresHaveTheirTexts) {
  set_ui_language(kGerman);
  const auto deck = lumivo_model::new_deck("Talvo", "", "");
  auto catalog = lumivo_model::FontCatalog::from_faces({});
  // One scripted writer: what it returns for the normal and for the fallback call, how often it
  // must be called, and whether bytes come out at the end.
  struct Row {
    std::optional<std::vector<std::uint8_t>> normal, fallback;
    int expected_calls;
    bool ok;
  };
  // Two bytes are enough, because the result is checked only for being there and is not parsed as
  // a PDF.
  const std::vector<std::uint8_t> pdf{'%', 'P'};
  const Row rows[] = {
      {pdf, std::nullopt, 1, true},
      {std::nullopt, pdf, 2, true},
      {std::vector<std::uint8_t>{}, pdf, 2, true},  // an empty result counts as a failure
      {std::nullopt, std::nullopt, 2, false},
  };
  for (const auto& r : rows) {
    int calls = 0;
    // The fallback flag decides which scripted answer is given. In the second row the normal call
    // yields nothing, so a second call with fallback set follows and its bytes are the result; in
    // the last row both calls fail and no third one is made.
    PdfExport writer = [&](const lumivo_model::Deck&, const lumivo_model::FontCatalog&, bool, bool fallback) {
      ++calls;
      return fallback ? r.fallback : r.normal;
    };
    auto got = deck_pdf_bytes(deck, catalog.get(), false, writer);
    EXPECT_EQ(calls, r.expected_calls);
    EXPECT_EQ(got.has_value(), r.ok);
    if (!got) {
      EXPECT_EQ(got.error(), "Die PDF-Datei konnte nicht erstellt werden.");
    }
  }
  PdfExport any = [](const lumivo_model::Deck&, const lumivo_model::FontCatalog&, bool, bool) {
    return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1});
  };
  // This writer would succeed, yet without a catalogue the text about loading fonts comes back:
  // the missing catalogue decides the outcome, not the writer.
  EXPECT_EQ(deck_pdf_bytes(deck, nullptr, false, any).error(),
            "Die Schriften werden noch geladen. Bitte versuchen Sie es gleich noch einmal.");
  // An empty std::function would throw when called, so a missing writer has to end in the ordinary
  // failure text instead.
  EXPECT_EQ(deck_pdf_bytes(deck, catalog.get(), false, {}).error(), "Die PDF-Datei konnte nicht erstellt werden.");
}

// xdg-open replaced by a script that notes the file it was given.
struct FakeOpener {
  platform::TempFolder folder;
  // The PATH from before the test, put back by the destructor.
  std::string old_path;
  // The folder has to be set first, since both the script path and log() are built from it. The
  // script gets its mode before PATH leads to it, and its folder goes in front of the old entries
  // so that it is found before an installed opener.
  FakeOpener() {
    folder = std::move(*platform::make_temp_folder("lumivo-opener-"));
    const auto script = folder.path() / "xdg-open";
    (void)platform::replace_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + log().string() + "\"\n");
    ::chmod(script.c_str(), 0755);
    // Copied into a string before setenv runs, because the pointer from getenv may not stay valid
    // once the variable changes.
    old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder.path().string() + ":" + old_path).c_str(), 1);
  }
  // PATH belongs to the whole process, so later tests would keep finding the script if it were not
  // restored here.
  ~FakeOpener() { ::setenv("PATH", old_path.c_str(), 1); }
  // Each start of the script appends one line here, so the number of lines is the number of
  // starts.
  fs::path log() const { return folder.path() / "opened.txt"; }
};

// The same bytes are printed twice, so a file name built from the content or a fixed folder would
// show up as a clash.
TEST(LumivoPrintViaPdf, PrivateUniqueFileOpenedByArgv) {
  FakeOpener opener;
  const std::vector<std::uint8_t> bytes{'%', 'P', 'D', 'F'};
  auto first = print_via_pdf(bytes);
  auto second = print_via_pdf(bytes);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second);
  EXPECT_EQ(first->filename(), "Lumivo-Druck.pdf");
  EXPECT_NE(first->parent_path(), second->parent_path()) << "each print gets its own folder";
  struct stat st{};
  ASSERT_EQ(::stat(first->parent_path().c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: 0700 lets the owner in and
  // nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(*platform::read_file(*first, 100), "%PDF");
  // The viewers start on their own, in either order.
  const auto opened = [&] { return platform::read_file(opener.log(), 10000).value_or(""); };
  // The script ends its line with a newline, so two newlines mean that both starts have written
  // their whole path. Reading the log once right after the calls could miss a viewer that is still
  // starting.
  EXPECT_TRUE(platform::testing::wait_until([&] {
    const auto text = opened();
    return std::count(text.begin(), text.end(), '\n') == 2;
  }, 60))
      << opened();
  EXPECT_NE(opened().find(first->string() + "\n"), std::string::npos) << opened();
  EXPECT_NE(opened().find(second->string() + "\n"), std::string::npos) << opened();
  // The printed files outlive the call because a viewer opens them later, so the test clears the
  // two folders itself.
  fs::remove_all(first->parent_path());
  fs::remove_all(second->parent_path());
}

TEST(LumivoPrintViaPdf, AFailedStartIsReported) {
  // Kept although its script is removed at once: its destructor restores PATH, which is narrowed
  // below to this one folder without an opener.
  FakeOpener opener;
  // No opener anywhere on the path: it cannot be started.
  fs::remove(opener.folder.path() / "xdg-open");
  ::setenv("PATH", opener.folder.path().c_str(), 1);
  auto r = print_via_pdf(std::vector<std::uint8_t>{'%'});
  EXPECT_FALSE(r);
}

TEST(LumivoClipboardPicture, DecodedWithinLimitsAndEncodedAgain) {
  platform::picture::Image image;
  image.width = 3;
  image.height = 2;
  // Four bytes for each of the 3 x 2 pixels, 24 in all, so the buffer matches the size given
  // above.
  image.rgba.assign(3 * 2 * 4, 200);
  auto png = platform::picture::encode_png(image);
  ASSERT_TRUE(png);
  auto got = clipboard_picture_from_bytes(*png);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width, 3u);
  EXPECT_EQ(got->height, 2u);
  EXPECT_EQ(platform::picture::detect(got->png), platform::picture::Format::Png);
  const std::string text = "only text";
  EXPECT_FALSE(clipboard_picture_from_bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  // A PNG starts with 8 bytes of signature and a 25-byte header chunk, 33 in all. Cutting at 40
  // therefore keeps a readable width and height but loses the pixel data, so a check of the header
  // alone would not notice the damage.
  std::vector<std::uint8_t> cut(png->begin(), png->begin() + 40);
  EXPECT_FALSE(clipboard_picture_from_bytes(cut)) << "a damaged picture";
}

// The local files of a file manager's copy: file:// addresses of this
// machine, decoded; what names no file here is passed over.
TEST(LumivoClipboardFiles, LocalFilesOfAUriList) {
  // The second list has a comment line, mixed line ends and no final newline; %C3%BC becomes ü and
  // %20 a space, and the host localhost counts as this machine. In the third list each entry is
  // passed over for its own reason: a foreign host, another scheme, an encoded zero byte, and a
  // percent sign without hexadecimal digits.
  const struct {
    std::string_view list;
    std::vector<fs::path> files;
  } cases[] = {
      {"file:///home/ana/Bild.png\r\n", {"/home/ana/Bild.png"}},
      {"# kopiert\r\nfile:///tmp/gr%C3%BCnes%20Bild.png\nfile://localhost/tmp/b.jpg", {"/tmp/grünes Bild.png", "/tmp/b.jpg"}},
      {"file://andere/tmp/a.png\nhttps://example.org/a.png\nfile:///tmp/a%00.png\nfile:///tmp/%zz.png\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(local_files_of_uri_list(c.list), c.files) << c.list;
}

TEST(LumivoOpenPptxFile, OleFilesHaveTheirOwnText) {
  set_ui_language(kGerman);
  // These few leading bytes with nothing behind them already give the special text, so the start
  // of the file decides and no container is read.
  const std::vector<std::uint8_t> ole{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1};
  EXPECT_EQ(open_pptx_file(ole).error(),
            "Die Datei ist verschlüsselt oder im alten PowerPoint-Format (.ppt). Speichern Sie sie in PowerPoint ohne "
            "Kennwort als .pptx und öffnen Sie sie dann erneut.");
  // The second argument is a detail that the damaged-file text shows in parentheses; the text for
  // a file of another kind has no place for it.
  EXPECT_EQ(pptx_error_text(PptxErrorKind::NotPowerPoint, {}), "Die Datei ist keine PowerPoint-Präsentation.");
  EXPECT_EQ(pptx_error_text(PptxErrorKind::Other, "Zip"), "Die PowerPoint-Datei ist beschädigt (Zip).");
}

TEST(LumivoOpenPptxFile, ReadsARealFileAndRefusesWhatIsNone) {
  set_ui_language(kGerman);
  auto bytes = platform::read_file(fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/golden/present1.pptx",
                                   1 << 24);
  ASSERT_TRUE(bytes);
  // The span only views the bytes that were read, so they must stay alive while the file is
  // opened.
  auto opened = open_pptx_file(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_FALSE(opened->deck.slides.empty());

  // The first two letters are those of a zip archive, but no archive follows. The answer is that
  // this is no presentation, not that a presentation is damaged.
  const std::string text = "PK but no archive";
  EXPECT_EQ(open_pptx_file(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).error(),
            "Die Datei ist keine PowerPoint-Präsentation.");

  // More than the memory left gives: refused as too large, in the language of the moment.
  const auto room_for = [&](std::uint64_t bytes_left) {
    return open_pptx_file(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                          {.max_bytes = bytes_left});
  };
  EXPECT_EQ(room_for(1000).error(), "Die Präsentation ist zu groß, um sie zu öffnen.");
  // The same call is repeated after the switch to show that the text is made at the time of the
  // failure and not kept from the first one.
  set_ui_language(kEnglish);
  EXPECT_EQ(room_for(1000).error(), "The presentation is too large to open.");
  set_ui_language(kGerman);
  EXPECT_TRUE(pptx_import_limits().max_bytes) << "this system tells what memory is left";
}

TEST(LumivoPptxBytes, TheWritersPackageReadsBack) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Wald", "Ana", "2024-03-01T09:00:00Z");
  deck.slides[0].shapes[0].text->set_text_keep_styles("Quartalsbericht");
  // Position 1 puts the new slide behind the first, so the titled slide is still slides[0] after
  // reading back.
  deck.insert_slide(deck.layouts[1].id, 1);
  auto bytes = pptx_bytes(deck);
  ASSERT_TRUE(bytes) << bytes.error();
  auto back = open_pptx_file(*bytes);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->deck.slides.size(), 2u);
  EXPECT_EQ(back->deck.slides[0].title_text(), "Quartalsbericht");
}

// The lines keep their German keys: the notice is translated whenever it is
// shown, so a later change of the language reaches it.
TEST(LumivoOpenPptxFile, LostContentLinesKeepTheirKeys) {
  using lumivo_pptx::LostFeature;
  // Each entry is a feature and how often it was lost; the count ends up in parentheses, so two
  // charts give "Diagramme (2)".
  const lumivo_pptx::LostList lost{{LostFeature::Chart, 2}, {LostFeature::Comments, 1}, {LostFeature::Field, 12}};
  // Both languages must give identical lines. The part after the bar in "Kommentare|Verlust" also
  // stays, since it belongs to the key.
  for (const Language language : {kGerman, kEnglish}) {
    set_ui_language(language);
    EXPECT_EQ(lost_content_lines(lost),
              (std::vector<std::string>{"Diagramme (2)", "Kommentare|Verlust (1)", "Felder wie das Datum (12)"}));
  }
  set_ui_language(kGerman);
  // Walks the enumerators by number from 0 up to the count, so a feature whose label has no
  // translation key fails here with its number.
  for (int k = 0; k < lumivo_pptx::kLostFeatureCount; ++k)
    EXPECT_TRUE(is_translation_key(lumivo_pptx::lost_feature_label(LostFeature(k)))) << k;
}

TEST(LumivoWriteFileBytes, ReplacesWholeWithoutLeavingATemporary) {
  auto dir = platform::make_temp_folder("lumivo-write-");
  const fs::path target = dir->path() / "Bericht";
  // Two writes to one path: the second has to replace the first content, not append to it or
  // refuse.
  ASSERT_TRUE(write_file_bytes(target, std::vector<std::uint8_t>{'a', 'l', 't'}));
  ASSERT_TRUE(write_file_bytes(target, std::vector<std::uint8_t>{'n', 'e', 'u'}));
  EXPECT_EQ(*platform::read_file(target, 10), "neu");
  // Counts the entries of the folder. Only the target may be left, so a temporary file that stayed
  // behind would make it 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir->path()), fs::directory_iterator()), 1);
  // The parent folder does not exist; the write must report that and not create the folder.
  EXPECT_FALSE(write_file_bytes(dir->path() / "fehlt" / "x", std::vector<std::uint8_t>{'x'}));
}

// A table and a chart inserted on the slides of every design, saved as a
// PowerPoint file: read back, the table's texts stand at least 4.5:1 against
// their cells and the chart's texts against the slide, the header row and
// banding are there.
TEST(LumivoSavedDesignColours, NewTablesAndChartsReadOnEveryDesign) {
  namespace lm = lumivo_model;
  namespace code = lumivo_edit::code;
  for (const auto& design : lm::theme_templates()) {
    SCOPED_TRACE(design.name);
    // A fresh window for each design, so no table, chart or theme carries over from the one
    // before.
    test::Window w({}, std::nullopt, false);
    // The design gets a frame of its own before anything is inserted, so the table and the chart
    // are made with the new theme already in place.
    w.app->pending.push_back(lumivo_edit::Command::text(code::kApplyDesign, std::string(design.name)));
    w.frames(1);
    w.app->pending.push_back(lumivo_edit::Command::two_indices(code::kInsertTable, {3, 2}));
    w.app->pending.push_back(lumivo_edit::Command::choice(code::kInsertChart, 0));
    w.frames(2);
    auto bytes = w.app->pptx_bytes(w.app->doc.deck);
    ASSERT_TRUE(bytes) << bytes.error();
    auto saved = lumivo_pptx::import_pptx(*bytes);
    ASSERT_TRUE(saved);
    const lm::Deck& deck = saved->deck;
    ASSERT_EQ(deck.slides.size(), 1u);
    const lm::Slide& slide = deck.slides[0];
    const lm::Table* table = nullptr;
    for (const lm::Shape& shape : slide.shapes)
      if (const auto* t = std::get_if<lm::Table>(&shape.kind.v)) table = t;
    ASSERT_TRUE(table) << "the table was saved";
    EXPECT_TRUE(table->header && table->banded);
    ASSERT_EQ(table->rows.size(), 3u);
    std::vector<lm::Rgba> fills;
    // Looks at the first cell of each row. Fill and text colour are resolved through the theme
    // that was read back, so the contrast is that of the saved file and not of the deck in memory.
    for (const lm::Row& row : table->rows) {
      const auto* fill = std::get_if<lm::Fill::Solid>(&row.cells[0].fill.v);
      ASSERT_TRUE(fill) << "every row has its fill";
      fills.push_back(fill->color.resolve(deck.theme));
      const auto text = row.cells[0].text.style_at(0).color;
      ASSERT_TRUE(text);
      EXPECT_GE(lm::contrast_ratio(fills.back(), text->resolve(deck.theme)), 4.5);
    }
    // Row 0 is the header, rows 1 and 2 are the body. Three rows are the fewest that can show both
    // differences.
    EXPECT_NE(fills[0], fills[1]) << "the header row stands out";
    EXPECT_NE(fills[1], fills[2]) << "the rows are banded";

    // The chart part's text colour, a theme colour, against the slide.
    auto zip = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(*bytes));
    ASSERT_TRUE(zip);
    // The chart is checked in the XML of its package part and not through the imported deck.
    auto chart = zip->read("ppt/charts/chart1.xml");
    ASSERT_TRUE(chart) << "the chart was saved";
    const std::string xml(chart->begin(), chart->end());
    const auto tx = xml.find("<c:txPr>");
    ASSERT_NE(tx, std::string::npos);
    // The search begins at the text properties, so colours that stand earlier in the part, such as
    // those of a series, are not taken by mistake.
    const auto scheme = xml.find("<a:schemeClr val=\"", tx);
    ASSERT_NE(scheme, std::string::npos) << "the chart's texts have a colour";
    // The slide's colour map: tx1 is dk1, bg1 is lt1.
    const std::size_t value = scheme + std::string_view("<a:schemeClr val=\"").size();
    // Takes what stands between the quotes: val="tx1" gives tx1.
    const std::string slot_name = xml.substr(value, xml.find('"', value) - value);
    const bool dark = slot_name == "dk1" || slot_name == "tx1";
    ASSERT_TRUE(dark || slot_name == "lt1" || slot_name == "bg1") << slot_name;
    const lm::Rgba text = lm::Color::theme(dark ? lm::Slot::Dk1 : lm::Slot::Lt1, 0, 255).resolve(deck.theme);
    const lm::Fill behind_fill = deck.effective_background(slide);
    const auto* background = std::get_if<lm::Fill::Solid>(&behind_fill.v);
    // A background that is not one solid colour has no single value to compare with. White only
    // fills the variable then, and the contrast check below is skipped.
    const lm::Rgba behind = background ? background->color.resolve(deck.theme) : lm::Rgba{255, 255, 255, 255};
    if (background) { EXPECT_GE(lm::contrast_ratio(text, behind), 4.5) << "chart texts on the slide"; }
  }
}

}  // namespace
}  // namespace lumivo_app
