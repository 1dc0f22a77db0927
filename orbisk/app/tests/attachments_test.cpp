#include "orbisk/app/attachments.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "orbisk/app/tests/harness.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {
namespace {

using testing::TempDir;

TEST(OrbiskAttachments, SafeNames) {
  struct Row {
    std::string in;
    std::string sanitized;
    std::optional<std::string> attachment;  // none: blocked
  };
  const Row rows[] = {
      {"Rechnung.pdf", "Rechnung.pdf", "Rechnung.pdf"},
      {"Rechnung.pdf.exe", "Rechnung.pdf.exe", std::nullopt},
      {"Rechnung.EXE", "Rechnung.EXE", std::nullopt},
      {"setup.exe. ", "setup.exe", std::nullopt},
      {"setup.exe . .", "setup.exe", std::nullopt},  // trailing dots and blanks hide nothing
      {"seite.HTML", "seite.HTML", std::nullopt},
      {"bild.svgz", "bild.svgz", std::nullopt},
      {"README", "README", std::nullopt},  // no extension: the desktop would judge it by its content
      {"???", "Datei", std::nullopt},
      {"", "Datei", std::nullopt},
      {" . . ", "Datei", std::nullopt},
      {"../../etc/passwd", "_.._etc_passwd", "_.._etc_passwd"},
      {"a\x01:b|c<d>e\"f*g\\h.txt", "a__b_c_d_e_f_g_h.txt", "a__b_c_d_e_f_g_h.txt"},
      {"\xc2\x85x.txt", "_x.txt", "_x.txt"},  // U+0085, a C1 control
      {"..\\..\\win.ini", "_.._win.ini", "_.._win.ini"},
      {".bashrc", "bashrc", std::nullopt},
      {"a\x01\nb.txt", "a__b.txt", "a__b.txt"},
      {" . .. x", "x", std::nullopt},
      {"....", "Datei", std::nullopt},
      {"Bericht Ä.pdf", "Bericht Ä.pdf", "Bericht Ä.pdf"},
      {std::string(200, 'x') + ".txt", std::string(75, 'x') + "…" + std::string(40, 'x') + ".txt",
       std::string(75, 'x') + "…" + std::string(40, 'x') + ".txt"},
      // Bidi controls would show "Rechnungexe.pdf".
      {"Rechnung\u202Efdp.exe", "Rechnung_fdp.exe", std::nullopt},
      {"Bild\u2066gnp.\u2069txt", "Bild_gnp._txt", "Bild_gnp._txt"},
      {"a\u202A\u202B\u202C\u202D\u2067\u2068b.pdf", "a______b.pdf", "a______b.pdf"},
      {"\u200Fkurz.pdf", "\u200Fkurz.pdf", "\u200Fkurz.pdf"},  // a mark, not a control: it reorders nothing
      // What follows the extension unseen, or turns into "_", changes the
      // type the desktop sees: it is dropped before the type is judged.
      {"x.html\u200B", "x.html", std::nullopt},
      {"x.html\uFEFF", "x.html", std::nullopt},
      {std::string("x.html\0", 7), "x.html", std::nullopt},
      {"x.html\u0085", "x.html", std::nullopt},
      {"x.sh\a", "x.sh", std::nullopt},
      {"x.html\u2060 \u00AD?", "x.html", std::nullopt},
      {"x.pdf\u200B\0", "x.pdf", "x.pdf"},
      {"x.ht\u200Bml", "x.ht\u200Bml", std::nullopt},
      // Compared in compatibility form: full-width letters and dot.
      {"x.\uFF48\uFF54\uFF4D\uFF4C", "x.\uFF48\uFF54\uFF4D\uFF4C", std::nullopt},
      {"x\uFF0Eexe", "x\uFF0Eexe", std::nullopt},
      {"Rechnung", "Rechnung", std::nullopt},
      {"Rechnung\u2067fdp.exe\u2069", "Rechnung_fdp.exe", std::nullopt},
      // Never opened where the badge names a blocked type.
      {"seite.htmx", "seite.htmx", std::nullopt},
      {"setup.exe1", "setup.exe1", std::nullopt},
      {"Plan.docm", "Plan.docm", "Plan.docm"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(sanitize_file_name(r.in), r.sanitized) << r.in;
    EXPECT_EQ(attachment_file_name(r.in), r.attachment) << r.in;
  }
  // Long names are cut at the end of the stem and keep their extension; the
  // type is judged on the whole name.
  const std::string stem = "Protokoll_der_Sitzung_des_Aufsichtsrats_vom_14_Maerz_mit_Anlagen_und_Beschluessen_der_"
                           "Geschaeftsfuehrung_Teil2";  // 110 characters
  ASSERT_EQ(stem.size(), 110u);
  struct Long {
    std::string in;
    std::optional<std::string> attachment;
  };
  const Long long_rows[] = {
      {stem + "_Anhang.html", std::nullopt},
      {stem + "_Anhang_3.sh", std::nullopt},
      {stem + "_Anhang.sh. . ", std::nullopt},
      {stem + "_Anhang.docx",
       "Protokoll_der_Sitzung_des_Aufsichtsrats_vom_14_Maerz_mit_Anlagen_und_Besch…ssen_der_Geschaeftsfuehrung_Teil2_"
       "Anhang.docx"},
      {stem + "_Teil 2 Anlage.pdf",
       "Protokoll_der_Sitzung_des_Aufsichtsrats_vom_14_Maerz_mit_Anlagen_und_Beschl…r_Geschaeftsfuehrung_Teil2_Teil 2 "
       "Anlage.pdf"},
      {std::string(130, 'y') + ".sh.pdf", std::string(75, 'y') + "…" + std::string(37, 'y') + ".sh.pdf"},
      {"x." + std::string(130, 'z') + ".txt", "x." + std::string(73, 'z') + "…" + std::string(40, 'z') + ".txt"},
  };
  for (const auto& r : long_rows) {
    EXPECT_EQ(attachment_file_name(r.in), r.attachment) << r.in;
    const std::string safe = sanitize_file_name(r.in);
    EXPECT_EQ(platform::decode_utf8_lossy(safe).size(), 120u) << r.in;
    if (r.attachment) {
      EXPECT_EQ(safe, *r.attachment) << r.in;
    }
  }
  // The message's own file keeps ".eml" however long its subject.
  EXPECT_TRUE(sanitize_file_name(std::string(300, 'B') + ".eml").ends_with("…" + std::string(40, 'B') + ".eml"));
  // The type and the badge's letters are judged alike.
  const std::pair<std::string, std::string> types[] = {
      {"Plan.PDF", "pdf"}, {"x.\uFF48\uFF54\uFF4D\uFF4C", "html"}, {"x.html\u200B", "html"},
      {"Rechnung\u2067fdp.exe\u2069", "exe"}, {"LIESMICH", ""}, {".bashrc", ""}};
  for (const auto& [name, type] : types) EXPECT_EQ(attachment_type(name), type) << name;
  EXPECT_EQ(attachment_badge_text("Rechnung\u2067fdp.exe\u2069"), "EXE");
  EXPECT_EQ(attachment_badge_text("x.\uFF48\uFF54\uFF4D\uFF4C"), "HTM");
  EXPECT_EQ(attachment_badge_text("LIESMICH"), "LIE");
  // Cut by characters, not bytes.
  EXPECT_EQ(sanitize_file_name(std::string(100, 'a') + std::string(40, 'x').replace(0, 40, "äöüäöüäöüäöüäöüäöüäöü")),
            std::string(79, 'a') + "…" + std::string(19, 'a') + "äöüäöüäöüäöüäöüäöüäöü");
}

TEST(OrbiskAttachments, WritesEachOpenedFileIntoItsOwnPrivateFolder) {
  TempDir dir;
  const auto folder = dir.path / "orbisk";
  const std::vector<std::uint8_t> bytes = {'%', 'P', 'D', 'F'};
  auto a = write_temp_and_open(folder, "Plan.pdf", bytes);
  auto b = write_temp_and_open(folder, "Plan.pdf", bytes);
  ASSERT_TRUE(a) << a.error();
  ASSERT_TRUE(b) << b.error();
  EXPECT_NE(a->parent_path(), b->parent_path());
  EXPECT_EQ(a->parent_path().filename().string().size(), 22u);
  EXPECT_EQ(testing::read_all(*a), "%PDF");
  struct stat st {};
  ASSERT_EQ(stat(a->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(a->parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::filesystem::path written[] = {*a, *b};
  remove_written_attachments(folder, written);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Two processes on one folder (two holds are two processes to flock): each
// removes what it wrote at its exit, none at its start while another holds
// the folder, and nothing that changed after it was written or that another
// program keeps a lock file beside; the next start that holds the folder
// alone removes what ended processes left, as written.
TEST(OrbiskAttachments, ProcessesSharingTheFolderRemoveOnlyWhatTheyWroteAndWhatIsUnchanged) {
  TempDir dir;
  const auto folder = dir.path / "orbisk";
  const std::vector<std::uint8_t> bytes = {'%', 'P', 'D', 'F'};
  const auto write = [&](std::string_view name) {
    auto p = write_temp_and_open(folder, name, bytes);
    EXPECT_TRUE(p) << p.error();
    return p.value_or(std::filesystem::path());
  };
  auto first = std::make_unique<AttachmentsHold>(hold_attachments_folder(folder));
  ASSERT_TRUE(first->held());
  const auto plain = write("Plan.pdf");
  const auto edited = write("Angebot.docx");
  const auto in_use = write("Liste.xlsx");
  testing::write_all(edited, "%PDF und eine Zeile mehr");
  testing::write_all(in_use.parent_path() / ".~lock.Liste.xlsx#", "x");
  const auto left = write("Rest.pdf");  // its process ends without its exit

  auto second = std::make_unique<AttachmentsHold>(hold_attachments_folder(folder));
  ASSERT_TRUE(second->held());
  const auto theirs = write("Schnitt.pdf");
  for (const auto& p : {plain, edited, in_use, left}) EXPECT_TRUE(std::filesystem::exists(p)) << p;
  // The second ends first: only its own file goes.
  const std::filesystem::path second_wrote[] = {theirs};
  remove_written_attachments(folder, second_wrote);
  second.reset();
  EXPECT_FALSE(std::filesystem::exists(theirs.parent_path()));
  for (const auto& p : {plain, edited, in_use, left}) EXPECT_TRUE(std::filesystem::exists(p)) << p;

  const std::filesystem::path first_wrote[] = {plain, edited, in_use};
  remove_written_attachments(folder, first_wrote);
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(plain.parent_path()));
  EXPECT_EQ(testing::read_all(edited), "%PDF und eine Zeile mehr");
  EXPECT_TRUE(std::filesystem::exists(in_use));
  EXPECT_TRUE(std::filesystem::exists(left));

  // Alone at its start: the leftover goes, the edited file stays, and the
  // one in use goes once its program let go of it.
  std::filesystem::remove(in_use.parent_path() / ".~lock.Liste.xlsx#");
  { const AttachmentsHold alone = hold_attachments_folder(folder); }
  EXPECT_FALSE(std::filesystem::exists(left.parent_path()));
  EXPECT_FALSE(std::filesystem::exists(in_use.parent_path()));
  EXPECT_EQ(testing::read_all(edited), "%PDF und eine Zeile mehr");
  // The edited file's folder and its record.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

TEST(OrbiskAttachments, RefusesFoldersThatAreNotPrivate) {
  TempDir dir;
  const std::vector<std::uint8_t> bytes = {1};
  // A link planted where the folder should be is not followed.
  const auto elsewhere = dir.path / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  chmod(elsewhere.c_str(), 0700);
  std::filesystem::create_directory_symlink(elsewhere, dir.path / "linked");
  EXPECT_FALSE(write_temp_and_open(dir.path / "linked", "a.txt", bytes));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  // A folder others may enter is refused.
  const auto open_folder = dir.path / "open";
  std::filesystem::create_directory(open_folder);
  chmod(open_folder.c_str(), 0755);
  EXPECT_FALSE(write_temp_and_open(open_folder, "a.txt", bytes));
  // Neither held nor emptied through the link.
  std::filesystem::create_directory(elsewhere / "AAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_FALSE(hold_attachments_folder(dir.path / "linked").held());
  const std::filesystem::path planted[] = {dir.path / "linked" / "AAAAAAAAAAAAAAAAAAAAAA" / "x"};
  remove_written_attachments(dir.path / "linked", planted);
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "AAAAAAAAAAAAAAAAAAAAAA"));
  // Names that would leave the folder are refused.
  EXPECT_FALSE(write_temp_and_open(dir.path / "fresh", "../x", bytes));
  EXPECT_FALSE(write_temp_and_open(dir.path / "fresh", "..", bytes));
}

TEST(OrbiskAttachments, TheAttachmentsFolderIsPerUser) {
  const auto folder = attachments_temp_dir();
  const std::string name = folder.filename().string();
  EXPECT_TRUE(name == "orbisk" || name == "orbisk-" + std::to_string(geteuid())) << folder;
}

TEST(OrbiskAttachments, DecodesAgainstPillow) {
  TempDir dir;
  const auto png = dir.path / "big.png";
  const auto raw = dir.path / "big.raw";
  const std::string script =
      "from PIL import Image\n"
      "w, h = 4096, 1024\n"
      "im = Image.new('RGBA', (w, h))\n"
      "im.putdata([((x * 7) % 256, (y * 5) % 256, (x ^ y) % 256, 255) for y in range(h) for x in range(w)])\n"
      "im.save('" + png.string() + "')\n"
      "small = im.reduce(2)\n"
      "open('" + raw.string() + "', 'wb').write(small.tobytes())\n"
      "print(small.size[0], small.size[1])\n";
  auto python = testing::run_python(script);
  if (!python) GTEST_SKIP() << "python3-pil";
  EXPECT_EQ(*python, "2048 512\n");
  const std::string bytes = testing::read_all(png);
  auto decoded = decode_image(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width, 2048u);
  EXPECT_EQ(decoded->height, 512u);
  const std::string want = testing::read_all(raw);
  ASSERT_EQ(decoded->rgba.size(), want.size());
  std::size_t off = 0;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (std::abs(int(decoded->rgba[i]) - int(std::uint8_t(want[i]))) > 1) ++off;
  EXPECT_EQ(off, 0u);
}

TEST(OrbiskAttachments, DecodeLimits) {
  platform::picture::Image square{2048, 2048, std::vector<std::uint8_t>(2048u * 2048 * 4, 200)};
  auto png = platform::picture::encode_png(square).value();
  auto decoded = decode_image(png).value();
  EXPECT_EQ(decoded.width, 2048u);
  EXPECT_EQ(decoded.height, 2048u);

  // TIFF is decodable by the platform, but not a picture mail bodies show.
  const std::uint8_t tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
  EXPECT_FALSE(decode_image(tiff));
  const std::uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(decode_image(junk));
  // A header that claims a huge picture is refused before any pixel is made.
  std::vector<std::uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0x7f, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(decode_image(huge));
}

TEST(OrbiskAttachments, PictureKeys) {
  const auto data_image_key = [](std::string_view id, std::span<const std::uint8_t> bytes) {
    return orbisk_app::data_image_key(id, bytes.size(), picture_digest(bytes));
  };
  std::vector<std::uint8_t> a(100, 7), b(100, 7);
  b[99] = 8;  // the same length and the same first 64 bytes
  EXPECT_NE(data_image_key("m1", a), data_image_key("m1", b));
  EXPECT_EQ(data_image_key("m1", a), data_image_key("m1", std::vector<std::uint8_t>(100, 7)));
  EXPECT_TRUE(data_image_key("m1", a).starts_with("m1|data:100:"));
  EXPECT_EQ(inline_image_key("m1", "logo@x"), "m1|cid:logo@x");
  EXPECT_EQ(remote_image_key("m1", "https://x/y.png"), "m1|https://x/y.png");
}

}  // namespace
}  // namespace orbisk_app
