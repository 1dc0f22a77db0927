// The file commands against programs no one here wrote: PowerPoint files from
// pptxgenjs and LibreOffice open; what we save, also after merging and
// deleting table cells, converts to PDF in LibreOffice with its texts; a
// full disk keeps the old file; pictures ImageMagick writes in six formats
// insert at the size identify reports. A check whose tool is missing skips.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <fstream>
#include <random>

#include "lumivo/edit/inserts.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/table_commands.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"

namespace lumivo_edit {
namespace {

namespace fs = std::filesystem;
using lumivo_model::Kind;

// GTEST_SKIP returns from the enclosing function, so this has to be a macro used in the test body
// itself; inside a helper it would leave the helper and the test would go on.
#define REQUIRE_TOOL(cond, what) \
  if (!(cond)) GTEST_SKIP() << what << " is not installed; this check needs it"

// A result with a value says that the program ran, not that it succeeded. Callers that need
// success check exit_code as well; o.time_limit is in seconds before patient() adapts it.
platform::Result<platform::RunResult> run(const std::vector<std::string>& argv, int seconds = 120,
                                          std::vector<std::pair<std::string, std::string>> env = {}) {
  platform::RunOptions o;
  o.time_limit = platform::testing::patient(seconds);
  o.extra_env = std::move(env);
  return platform::run_program(argv, o);
}
// A program that cannot be run and one that exits with an error both give false, so the same
// helper serves as a probe for installed tools and as the check on a conversion.
bool runs(const std::vector<std::string>& argv) {
  auto r = run(argv, 60);
  return r && r->exit_code == 0;
}

// The cap is 1 << 28 bytes, 256 MiB. A file that cannot be read gives an empty vector, the same as
// an empty file, so the caller's next step has to notice it.
std::vector<std::uint8_t> bytes_of(const fs::path& p) {
  auto text = platform::read_file(p, 1 << 28);
  if (!text) return {};
  return {text->begin(), text->end()};
}

// The window's PowerPoint reader and writer are the real ones.
struct PptxHost : test::FakeHost {
  std::expected<ImportedDeck, std::string> open_pptx_file(std::span<const std::uint8_t> bytes) override {
    auto r = lumivo_pptx::import_pptx(bytes);
    if (!r) return std::unexpected(r.error().text());
    // The second member is the list of lost content. It stays empty here, so a deck opened through
    // this host does not count as lossy and a plain save may go back to its file.
    return ImportedDeck{std::move(r->deck), {}};
  }
  std::expected<std::vector<std::uint8_t>, std::string> pptx_bytes(const lumivo_model::Deck& deck) override {
    auto r = lumivo_pptx::export_pptx(deck);
    if (!r) return std::unexpected(r.error().text());
    // Moves the bytes out of the local result, which ends here anyway, and so spares a copy of the
    // whole file.
    return std::move(*r);
  }
};

struct Folder {
  platform::TempFolder dir = std::move(*platform::make_temp_folder("lumivo-interop-"));
  const fs::path& path() const { return dir.path(); }
  std::vector<std::string> soffice() const {
    // A profile of its own inside the temporary folder keeps the run apart from the user's
    // settings and from a LibreOffice already running, which would otherwise take over the request
    // under the shared profile.
    return {"soffice", "-env:UserInstallation=file://" + (path() / "profile").string(), "--headless"};
  }
};

std::string all_texts(const lumivo_model::Deck& deck) {
  std::vector<std::string> texts;
  for (const auto& slide : deck.slides)
    for (const auto& shape : slide.shapes) collect_shape_texts(shape, texts);
  std::string out;
  // The line break after each text keeps neighbours apart, so a searched word cannot be found half
  // in one shape and half in the next.
  for (const auto& t : texts) out += t + "\n";
  return out;
}

TEST(LumivoInterop, PptxgenjsAndLibreOfficeFilesOpen) {
  REQUIRE_TOOL(runs({"node", "--version"}), "node");
  auto root = run({"npm", "root", "-g"}, 60);
  REQUIRE_TOOL(root && root->exit_code == 0, "npm");
  // npm ends the path with a line break. Without one, find gives npos and substr keeps the whole
  // output.
  std::string node_path = root->out.substr(0, root->out.find('\n'));
  REQUIRE_TOOL(fs::exists(fs::path(node_path) / "pptxgenjs"), "npm pptxgenjs");
  Folder f;
  const fs::path made = f.path() / "pptxgenjs.pptx";
  // Under node -e there is no script path, so process.argv[1] is the first extra argument, the
  // target file. A failed write arrives as a rejected promise and is turned into exit code 1,
  // which the check on made_run sees.
  const std::string script =
      "const P = require('pptxgenjs'); const p = new P();"
      "let s = p.addSlide(); s.addText('Grüße aus Quenloft', {x: 1, y: 1, w: 6, h: 1});"
      "s = p.addSlide(); s.addTable([[{text: 'Nord'}, {text: 'Süd'}], [{text: '12'}, {text: '34'}]], {x: 1, y: 1, w: 6});"
      "p.writeFile({fileName: process.argv[1]}).then(() => {}, e => { console.error(e); process.exit(1); });";
  // node does not search the global module folder by itself; NODE_PATH makes require find
  // pptxgenjs there.
  auto made_run = run({"node", "-e", script, made.string()}, 120, {{"NODE_PATH", node_path}});
  ASSERT_TRUE(made_run && made_run->exit_code == 0) << (made_run ? made_run->err : "");

  std::vector<fs::path> files = {made};
  // LibreOffice is optional in this test: without it the loop below still checks the file from
  // pptxgenjs.
  if (runs({"soffice", "--version"})) {
    auto argv = f.soffice();
    // Converting pptx to pptx keeps the file name, so the result needs a folder of its own or it
    // would land on its source.
    argv.insert(argv.end(), {"--convert-to", "pptx", "--outdir", (f.path() / "lo").string(), made.string()});
    ASSERT_TRUE(run(argv, 300));
    files.push_back(f.path() / "lo" / "pptxgenjs.pptx");
  }
  for (const auto& file : files) {
    // Each file gets a fresh state, so the slides counted and the texts found come from this file
    // alone.
    EditState s;
    PptxHost host;
    ASSERT_TRUE(open_document(s, host, file, bytes_of(file))) << file;
    EXPECT_EQ(s.doc.deck.slides.size(), 2u) << file;
    const std::string texts = all_texts(s.doc.deck);
    for (const char* word : {"Grüße aus Quenloft", "Nord", "Süd", "34"})
      EXPECT_NE(texts.find(word), std::string::npos) << file << ": " << word << " in " << texts;
  }
}

TEST(LumivoInterop, SavedPptxWithMergedAndDeletedCellsConvertsToPdf) {
  REQUIRE_TOOL(runs({"soffice", "--version"}), "LibreOffice");
  REQUIRE_TOOL(runs({"pdftotext", "-v"}), "poppler-utils");
  Folder f;
  EditState s;
  PptxHost host;
  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  // The slide is emptied first so that the inserted table is shape 0, which the next lines rely
  // on.
  s.doc.deck.slides[0].shapes.clear();
  insert_table(s, host, 4, 4);
  const std::uint64_t id = s.doc.deck.slides[0].shapes[0].id;
  // This reference serves to fill the cells. The commands below find the table by slide index and
  // id instead, and it is not used after them.
  auto& table = std::get<lumivo_model::Table>(s.doc.deck.slides[0].shapes[0].kind.v);
  // The names follow a spreadsheet: column letter, then row counted from 1. Row 0, column 0 gets
  // ZelleA1, and row 2, column 3 gets ZelleD3.
  for (std::size_t r = 0; r < 4; ++r)
    for (std::size_t c = 0; c < 4; ++c)
      table.rows[r].cells[c].text = lumivo_model::TextBody::from_plain_text(
          std::string("Zelle") + char('A' + c) + std::to_string(r + 1), {});
  s.selection = {id};
  // The range reads first row, last row, first column, last column, so this merges A1 to B2. The
  // next command deletes row index 1, which cuts through the merged area, and the last one deletes
  // column index 3, the D column.
  apply_table_command(s, 0, id, Command::plain(code::kMergeCells), {0, 1, 0, 1});
  apply_table_command(s, 0, id, Command::choice(code::kDeleteRowsColumns, 1), {1, 1, 0, 0});
  apply_table_command(s, 0, id, Command::choice(code::kDeleteRowsColumns, 0), {0, 0, 3, 3});
  const fs::path target = f.path() / "Tabelle.pptx";
  // The .pptx ending of the answer sends the save through pptx_bytes and so through the real
  // exporter; the true below makes it ask for a name.
  host.save_answers = {target};
  ASSERT_TRUE(save_document(s, host, true));
  auto argv = f.soffice();
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", f.path().string(), target.string()});
  ASSERT_TRUE(run(argv, 300));
  // The last argument, a dash, makes pdftotext write to its output instead of a file. The PDF has
  // the name of the saved file with the ending changed.
  auto text = run({"pdftotext", "-enc", "UTF-8", (f.path() / "Tabelle.pdf").string(), "-"}, 60);
  ASSERT_TRUE(text && text->exit_code == 0) << "LibreOffice made a PDF";
  // One cell for each place that could break: the merged cell, its right neighbour, the row after
  // the deleted one, and the last corner that remains.
  for (const char* word : {"ZelleA1", "ZelleC1", "ZelleA3", "ZelleC4"})
    EXPECT_NE(text->out.find(word), std::string::npos) << word << " in " << text->out;
  EXPECT_EQ(text->out.find("ZelleD1"), std::string::npos) << "the deleted column is gone";
}

TEST(LumivoInterop, AFullDiskKeepsTheOldFile) {
  Folder f;
  const fs::path disk = f.path() / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  // The destructor also runs when an ASSERT leaves the test early. Being declared after f, it is
  // destroyed before it, so the disk is detached before the folder that holds it goes. MNT_DETACH
  // works even while something on it is still in use.
  struct Unmount {
    fs::path p;
    ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
  } unmount{disk};

  EditState s;
  test::FakeHost host;
  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  const fs::path target = disk / "Vortrag.lumivo";
  host.save_answers = {target};
  ASSERT_TRUE(save_document(s, host, true));
  // Keeps the bytes of the first save for comparison. The cap of 1 MiB lies above the 256 KiB
  // disk, so it cannot get in the way.
  const auto old = platform::read_file(target, 1 << 20);
  ASSERT_TRUE(old);
  // A picture that no longer fits beside the old file.
  std::mt19937 random(7);
  // 400 KiB do not fit on a disk of 256 KiB, and random bytes cannot be compressed to less. The
  // fixed seed gives the same bytes on every run.
  std::vector<std::uint8_t> noise(400 * 1024);
  for (auto& b : noise) b = std::uint8_t(random());
  const std::string media = s.doc.deck.add_media(noise, "png");
  s.doc.deck.slides[0].shapes.push_back(new_shape("Bild 99", 99, {0, 0, 10, 10}, Kind{Kind::Picture{media, {}}}));
  s.doc.dirty = true;
  EXPECT_FALSE(save_document(s, host, false));
  ASSERT_TRUE(s.dialog);
  EXPECT_EQ(std::get<AppDialog::Message>(s.dialog->v).title, "Die Präsentation konnte nicht gesichert werden.");
  EXPECT_EQ(*platform::read_file(target, 1 << 20), *old) << "the old file is whole";
  // With the changes still marked unsaved and the path unchanged, the user can free some space and
  // save again.
  EXPECT_TRUE(s.doc.dirty);
  EXPECT_EQ(s.doc.file_path, target);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(disk)) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left";
}

TEST(LumivoInterop, PicturesOfSixFormatsMatchIdentify) {
  REQUIRE_TOOL(runs({"convert", "-version"}) && runs({"identify", "-version"}), "ImageMagick");
  Folder f;
  // Five of the six pictures have unequal sides, so a reader that swaps width and height would be
  // noticed.
  struct Row {
    const char* ext;
    int w, h;
  } rows[] = {{"png", 123, 45}, {"jpg", 640, 480}, {"gif", 33, 77}, {"bmp", 301, 20}, {"webp", 96, 96}, {"tiff", 1000, 10}};
  for (const auto& r : rows) {
    const fs::path file = f.path() / (std::string("bild.") + r.ext);
    ASSERT_TRUE(runs({"convert", "-size", std::to_string(r.w) + "x" + std::to_string(r.h), "gradient:red-blue",
                      file.string()}))
        << r.ext;
    auto id = run({"identify", "-format", "%w %h", file.string()}, 60);
    ASSERT_TRUE(id && id->exit_code == 0) << r.ext;
    int iw = 0, ih = 0;
    ASSERT_EQ(std::sscanf(id->out.c_str(), "%d %d", &iw, &ih), 2);
    EditState s;
    test::FakeHost host;
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    s.doc.deck.slides[0].shapes.clear();
    s.doc.deck.width = 100000;  // nothing is shrunk to fit
    s.doc.deck.height = 100000;
    ASSERT_TRUE(open_picture_path(s, host, file)) << r.ext;
    ASSERT_EQ(s.doc.deck.slides[0].shapes.size(), 1u) << r.ext;
    // A pixel counts 0.75 units of the deck: the 123 by 45 picture gets a frame of 92.25 by 33.75.
    EXPECT_FLOAT_EQ(s.doc.deck.slides[0].shapes[0].frame.w, iw * 0.75f) << r.ext;
    EXPECT_FLOAT_EQ(s.doc.deck.slides[0].shapes[0].frame.h, ih * 0.75f) << r.ext;
  }
}

}  // namespace
}  // namespace lumivo_edit
