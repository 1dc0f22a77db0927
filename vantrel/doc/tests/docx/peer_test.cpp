// Checks against programs no one here wrote: documents made by LibreOffice
// and python-docx open with the paragraph texts pandoc reads from them, our
// documents open in LibreOffice and python-docx, and every file of the
// shared corpus opens or is refused, never crashes.
//
// A test whose peer program is missing skips and says which one.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/tests/builders.hpp"
#include "vantrel/doc/tests/docx/constructs.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_doc {
namespace {

namespace fs = std::filesystem;
using namespace test;

// The parent of the test data folder. The helper scripts that the peer tests start are found under
// its tools folder.
const fs::path kSource = fs::path(QUENLOFT_TEST_DATA).parent_path();  // vantrel/doc/tests
// Three steps up: vantrel/doc/tests to vantrel/doc, to vantrel, to the folder that holds vantrel.
// The search for the shared corpus starts from there.
const fs::path kRepo = kSource.parent_path().parent_path().parent_path();

// False both when the program gives no result at all and when it exits with anything but 0, so one
// call serves as a probe for a tool and as a plain "did it work". The output is dropped; tests
// that need it call run_program themselves.
bool runs(const std::vector<std::string>& argv) {
  auto r = platform::run_program(argv, {.time_limit = std::chrono::seconds(60)});
  return r && r->exit_code == 0;
}

// The system interpreter goes first because a python3 found through PATH, such as one in a virtual
// environment, may not see modules installed for the system.
std::string python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would run on.
#define REQUIRE_TOOL(cond, what) \
  if (!(cond)) GTEST_SKIP() << what << " is not installed; this check needs it"

bool have_soffice() { return runs({"soffice", "--version"}); }
bool have_pandoc() { return runs({"pandoc", "--version"}); }
// Importing the module is the probe, since an interpreter without python-docx is no use to these
// tests.
bool have_python_docx() { return runs({python(), "-c", "import docx"}); }
bool have_pdfinfo() { return runs({"pdfinfo", "-v"}); }

// A private folder removed with everything in it at the end of the test.
struct TempDir : platform::TempFolder {
  TempDir() : platform::TempFolder(std::move(*platform::make_temp_folder("vantrel-docx-"))) {}
};

// Binary mode, because a docx is a zip archive and must arrive byte for byte. A file that cannot
// be opened gives an empty string, which callers can test for.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The folder must exist already. The stream closes on return, so the bytes are out before another
// program is started on the file.
void write_all(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Splits at any white space and joins with single spaces, so line breaks and padding do not count
// when texts are compared. "| A1 | B1 |" becomes "A1 B1"; a bar inside a word stays.
std::string words(std::string_view text) {
  std::string out;
  std::istringstream in{std::string(text)};
  std::string w;
  while (in >> w) {
    if (w == "|") continue;  // grid table walls
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// pandoc's plain text with list markers and table rules taken out.
std::string pandoc_words(const fs::path& file) {
  // Without wrapping, pandoc starts no new line in the middle of a paragraph, so the marker checks
  // below do not meet ordinary text at a line start by accident.
  auto r = platform::run_program({"pandoc", "-t", "plain", "--wrap=none", file.string()},
                                 {.time_limit = std::chrono::seconds(60)});
  // EXPECT and a return by hand, because the ASSERT macros work only in functions that return
  // void.
  EXPECT_TRUE(r && r->exit_code == 0) << file;
  if (!r) return {};
  std::string kept;
  std::istringstream in(r->out);
  std::string line;
  while (std::getline(in, line)) {
    std::string_view l = line;
    while (!l.empty() && l.front() == ' ') l.remove_prefix(1);
    // Drops lines such as "+-----+-----+" that hold nothing but rule characters. Empty lines pass
    // through and vanish later in words().
    if (!l.empty() && l.find_first_not_of("-+= ") == std::string_view::npos) continue;  // table rules
    if (l.starts_with("-   ")) l.remove_prefix(4);
    // A number of up to three digits, a dot and two spaces at the line start is a list marker. In
    // "1.  Eins" the dot is at 1, so 1 + 3 characters go and "Eins" is left. "1. Eins" with one
    // space is kept whole.
    if (auto dot = l.find(".  "); dot != std::string_view::npos && dot <= 3 &&
                                   l.substr(0, dot).find_first_not_of("0123456789") == std::string_view::npos)
      l.remove_prefix(dot + 3);
    kept += l;
    // Keeps the last word of this line apart from the first word of the next.
    kept += '\n';
  }
  return words(kept);
}

// Every non-empty paragraph of ours appears in pandoc's text, in order, and
// together they cover it.
void expect_same_texts(const Document& d, const fs::path& file) {
  const std::string theirs = pandoc_words(file);
  // The search for each paragraph starts where the last match ended. This enforces the order, and
  // a text that occurs twice in our document must occur twice in pandoc's.
  std::size_t at = 0;
  std::size_t covered = 0;
  for (const auto& p : d.body) {
    std::string mine = p.text();
    std::erase(mine, '\xEF');  // no pictures in these files; keep the check plain
    mine = words(mine);
    if (mine.empty()) continue;
    const std::size_t found = theirs.find(mine, at);
    // ASSERT leaves only this function; the calling test goes on with its own checks.
    ASSERT_NE(found, std::string::npos) << "paragraph \"" << mine << "\" of " << file << " not in pandoc's text:\n"
                                        << theirs;
    at = found + mine.size();
    // The extra 1 stands for the space that joins two paragraphs. For "Vorher Nachher" the sum is
    // 7 + 8 = 15 against 14 characters, one too many as no space follows the last. If pandoc also
    // read an "x", its text would have 16 characters and the final check would fail.
    covered += mine.size() + 1;
  }
  EXPECT_GE(covered, theirs.size()) << "pandoc reads more text than we do from " << file << ":\n" << theirs;
}

// The common start of a soffice command line; callers append the conversion and the files. The
// profile lies in the test's own folder and is removed with it.
std::vector<std::string> soffice_args(const TempDir& dir) {
  // A profile of its own, so parallel tests and other users do not meet.
  return {"soffice", "-env:UserInstallation=file://" + (dir.path() / "profile").string(), "--headless"};
}

TEST(DocxPeer, LibreOfficeDocumentsOpenWithPandocsTexts) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (soffice)");
  REQUIRE_TOOL(have_pandoc(), "pandoc");
  TempDir dir;
  // The literal is split before the "e" of "Größe" because a hex escape takes in every hex digit
  // that follows, and "e" is one.
  const std::vector<std::pair<std::string, std::string>> sources = {
      {"kapitel.html",
       "<h1>Kapitel eins</h1><p>Text mit <b>fett</b>, <i>kursiv</i> und <a href=\"https://example.org/?a=1&amp;b=2\">Link</a>.</p>"
       "<ul><li>Apfel</li><li>Birne</li></ul><ol><li>Eins</li><li>Zwei</li></ol><h2>Zwei</h2>"
       "<p>Gr\xC3\xB6\xC3\x9F" "e &amp; Ma\xC3\x9F</p>"},
      {"tabelle.html",
       "<p>Vorher</p><table border=\"1\"><tr><td>A1</td><td>B1</td></tr><tr><td>A2</td><td><p>B2</p><p>zweiter</p></td></tr>"
       "</table><p>Nachher<br>neue Zeile</p>"},
  };
  std::vector<std::string> argv = soffice_args(dir);
  // The input filter loads the HTML as an ordinary text document; by default it would open as a
  // web document, which has other export filters. All sources are converted in one run of soffice.
  argv.insert(argv.end(), {"--infilter=HTML (StarWriter)", "--convert-to", "docx:MS Word 2007 XML", "--outdir",
                           (dir.path() / "out").string()});
  for (const auto& [name, body] : sources) {
    write_all(dir.path() / name, "<html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>");
    argv.push_back((dir.path() / name).string());
  }
  ASSERT_TRUE(runs(argv));
  for (const auto& [name, body] : sources) {
    // LibreOffice keeps the base name, so kapitel.html comes out as out/kapitel.docx.
    const fs::path docx = dir.path() / "out" / fs::path(name).replace_extension("docx");
    auto d = read_docx(read_all(docx));
    ASSERT_TRUE(d) << name << ": " << d.error();
    expect_same_texts(*d, docx);
    if (name == "kapitel.html") {
      EXPECT_EQ(d->body[0].style, ParagraphStyle::Heading1);
      // How the text is split into runs is up to LibreOffice, so any run may carry the link. The
      // address is expected with a plain "&", not the "&amp;" of the HTML source.
      bool linked = false;
      for (const auto& p : d->body)
        for (const auto& r : p.runs) linked |= r.format.link == std::optional<SharedText>("https://example.org/?a=1&b=2");
      EXPECT_TRUE(linked);
    } else {
      EXPECT_EQ(d->tables.size(), 1u);
    }
  }
}

TEST(DocxPeer, PythonDocxDocumentOpensWithPandocsTexts) {
  REQUIRE_TOOL(have_python_docx(), "python3-docx");
  REQUIRE_TOOL(have_pandoc(), "pandoc");
  TempDir dir;
  const fs::path file = dir.path() / "peer.docx";
  ASSERT_TRUE(runs({python(), (kSource / "tools" / "docx_peer.py").string(), "make", file.string()}));
  auto d = read_docx(read_all(file));
  ASSERT_TRUE(d) << d.error();
  expect_same_texts(*d, file);
  EXPECT_EQ(d->title, "Aus python-docx");
  // The fixed paragraph numbers from here on follow the order in which docx_peer.py writes its
  // document; a change there has to be matched here.
  EXPECT_EQ(d->body[0].style, ParagraphStyle::Heading1);
  ASSERT_TRUE(d->body[2].list);
  EXPECT_EQ(d->body[2].list->kind, ListKind::Bullet);
  ASSERT_TRUE(d->body[4].list);
  EXPECT_EQ(d->body[4].list->kind, ListKind::Numbered);
  EXPECT_EQ(d->tables.size(), 1u);
  // 612 points are 8.5 inches at 72 points each, the width of US Letter.
  EXPECT_FLOAT_EQ(d->page_width, 612);
}

// The npm package "docx", installed globally (npm install -g docx).
std::string npm_root() {
  auto r = platform::run_program({"npm", "root", "-g"}, {.time_limit = std::chrono::seconds(60)});
  if (!r || r->exit_code != 0) return {};
  // npm ends the path with a line break, which must go before the path is used.
  std::string root = r->out;
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  // An empty string means "not installed", whether npm failed or the package folder is absent.
  return fs::is_directory(fs::path(root) / "docx") ? root : std::string();
}

TEST(DocxPeer, NpmDocxDocumentOpensWithPandocsTexts) {
  REQUIRE_TOOL(runs({"node", "--version"}), "node");
  const std::string root = npm_root();
  REQUIRE_TOOL(!root.empty(), "the npm package docx (npm install -g docx)");
  REQUIRE_TOOL(have_pandoc(), "pandoc");
  TempDir dir;
  const fs::path file = dir.path() / "npm.docx";
  // NODE_PATH is needed because require() does not search the global package folder by itself.
  auto made = platform::run_program({"node", (kSource / "tools" / "docx_npm.js").string(), file.string()},
                                    {.time_limit = std::chrono::seconds(60), .extra_env = {{"NODE_PATH", root}}});
  ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->err : made.error().message);
  auto d = read_docx(read_all(file));
  ASSERT_TRUE(d) << d.error();
  expect_same_texts(*d, file);
  // These indexes follow the order in which docx_npm.js builds its document.
  EXPECT_EQ(d->body[0].style, ParagraphStyle::Heading1);
  EXPECT_TRUE(d->body[1].runs[1].format.bold);
  ASSERT_TRUE(d->body[3].list);
  // Levels count from 0, so this is an item of the second level.
  EXPECT_EQ(d->body[3].list->level, 1);
  ASSERT_TRUE(d->body[4].list);
  EXPECT_EQ(d->body[4].list->kind, ListKind::Numbered);
  EXPECT_EQ(d->tables.size(), 1u);
  EXPECT_EQ(d->body[9].runs[0].format.link, std::optional<SharedText>("https://example.org/npm"));
  EXPECT_EQ(d->body[10].align, Alignment::Center);
  ASSERT_EQ(d->footer.size(), 1u);
  EXPECT_EQ(d->footer[0].runs.back().field, FieldKind::Page);
}

// Used by both the LibreOffice and the python-docx test. The latter checks paragraphs by index, so
// a paragraph put in or moved here shifts its numbers.
Document our_document() {
  Document d;
  d.title = "Unser Dokument";
  d.page_width = 612;
  d.page_height = 792;
  Paragraph h = Paragraph::with_style(ParagraphStyle::Heading1, "Einleitung");
  Paragraph b1 = para("Punkt A"), b2 = para("Punkt B");
  b1.list = b2.list = ListInfo{ListKind::Bullet, 0};
  Paragraph n1 = para("Schritt 1"), n2 = para("Schritt 2");
  n1.list = n2.list = ListInfo{ListKind::Numbered, 0};
  Paragraph q = Paragraph::with_style(ParagraphStyle::Quote, "Ein Zitat");
  d.body = ParagraphList{h, para({run("Fett", bold()), run(" & normal")}), b1, b2, n1, n2, q,
                         cell_para("A1", 1, 0, 0), cell_para("B1", 1, 0, 1), para("Ende")};
  d.tables = {TableDef{{200, 200}, 1}};
  TextRun page = run("1");
  page.field = FieldKind::Page;
  d.footer = ParagraphList{para({run("Seite "), page})};
  return d;
}

TEST(DocxPeer, OurDocumentOpensInLibreOffice) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (soffice)");
  REQUIRE_TOOL(have_pdfinfo(), "pdfinfo (poppler-utils)");
  TempDir dir;
  const fs::path file = dir.path() / "ours.docx";
  auto bytes = write_docx(our_document());
  ASSERT_TRUE(bytes);
  write_all(file, *bytes);
  std::vector<std::string> argv = soffice_args(dir);
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", dir.path().string(), file.string()});
  ASSERT_TRUE(runs(argv));
  auto info = platform::run_program({"pdfinfo", (dir.path() / "ours.pdf").string()});
  ASSERT_TRUE(info && info->exit_code == 0);
  // Matches pdfinfo's line with its exact padding. 612 x 792 is the size set in our_document(), so
  // it has survived both the docx and the layout.
  EXPECT_NE(info->out.find("Page size:       612 x 792 pts"), std::string::npos) << info->out;
  // LibreOffice's own reading, through pandoc, has our texts too.
  auto back = read_docx(*bytes);
  ASSERT_TRUE(back);
  if (have_pandoc()) expect_same_texts(*back, file);
}

// What saving kept of a Word file's constructs is what LibreOffice reads
// from the saved file: borders, languages, bookmarks and the like.
TEST(DocxPeer, LibreOfficeReadsWhatSavingKeptOfWordConstructs) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (soffice)");
  TempDir dir;
  std::vector<std::string> argv = soffice_args(dir);
  // fodt is a single uncompressed XML file, so the expected pieces can be looked up as plain text.
  argv.insert(argv.end(), {"--convert-to", "fodt", "--outdir", (dir.path() / "out").string()});
  const auto constructs = word_constructs();
  for (std::size_t i = 0; i < constructs.size(); ++i) {
    // Constructs with nothing to look for are skipped here and in the loop below alike. The index
    // in the file name ties each result to its construct.
    if (constructs[i].libreoffice.empty()) continue;
    auto read = read_docx(construct_package(constructs[i]));
    ASSERT_TRUE(read) << constructs[i].name;
    // LibreOffice is given the file after our reading and writing, not the package as built, so a
    // construct lost on the way shows up.
    auto saved = write_docx(*read);
    ASSERT_TRUE(saved) << constructs[i].name;
    const fs::path file = dir.path() / ("construct" + std::to_string(i) + ".docx");
    write_all(file, *saved);
    argv.push_back(file.string());
  }
  // One run converts every saved file, hence more time than runs() allows.
  auto converted = platform::run_program(argv, {.time_limit = std::chrono::minutes(5)});
  ASSERT_TRUE(converted && converted->exit_code == 0);
  for (std::size_t i = 0; i < constructs.size(); ++i) {
    if (constructs[i].libreoffice.empty()) continue;
    const std::string flat = read_all(dir.path() / "out" / ("construct" + std::to_string(i) + ".fodt"));
    // A file that LibreOffice did not write reads as an empty string, so this catches it before
    // the searches.
    ASSERT_FALSE(flat.empty()) << constructs[i].name;
    for (const auto& m : constructs[i].libreoffice)
      EXPECT_NE(flat.find(m), std::string::npos) << constructs[i].name << ": " << m;
  }
}

TEST(DocxPeer, OurDocumentOpensInPythonDocx) {
  REQUIRE_TOOL(have_python_docx(), "python3-docx");
  TempDir dir;
  const fs::path file = dir.path() / "ours.docx";
  auto bytes = write_docx(our_document());
  ASSERT_TRUE(bytes);
  write_all(file, *bytes);
  auto r = platform::run_program({python(), (kSource / "tools" / "docx_peer.py").string(), "inspect", file.string()},
                                 {.time_limit = std::chrono::seconds(60)});
  ASSERT_TRUE(r && r->exit_code == 0) << (r ? r->err : r.error().message);
  // Output that is not JSON makes parse() throw, which gtest reports as a failure of this test.
  auto j = nlohmann::json::parse(r->out);
  EXPECT_EQ(j["title"], "Unser Dokument");
  EXPECT_EQ(j["page_width_pt"], 612.0);
  const auto& ps = j["paragraphs"];
  // Indexing a constant JSON array past its end is undefined, so the size is checked first. Eight
  // are the seven paragraphs before the table and "Ende"; the cell texts are checked under
  // "tables".
  ASSERT_GE(ps.size(), 8u);
  EXPECT_EQ(ps[0]["style"], "Heading 1");
  EXPECT_EQ(ps[0]["text"], "Einleitung");
  EXPECT_EQ(ps[1]["text"], "Fett & normal");
  // The bullets at 2 and 3 and the numbered items at 4 and 5 belong to two different lists, so
  // their numbering ids differ.
  EXPECT_EQ(ps[2]["num_id"], 1);
  EXPECT_EQ(ps[4]["num_id"], 2);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(ps[i]["num_declared"], true) << i;
  EXPECT_EQ(ps[6]["style"], "Quote");
  // One table with one row of two cells.
  EXPECT_EQ(j["tables"], nlohmann::json::parse(R"([[["A1","B1"]]])"));
  // Styles the document does not use, such as "Title" and "Heading 3", must be in the file as
  // well.
  std::vector<std::string> styles = j["styles"];
  for (auto s : {"Normal", "Title", "Subtitle", "Heading 1", "Heading 2", "Heading 3", "Quote"})
    EXPECT_NE(std::find(styles.begin(), styles.end(), s), styles.end()) << s;
}

// Looks beside the repository and then one folder higher. An empty path means the corpus was not
// found and the test skips.
fs::path corpus_dir() {
  for (const fs::path& c : {kRepo.parent_path() / "shared" / "corpus", kRepo.parent_path().parent_path() / "shared" / "corpus"})
    if (fs::is_directory(c / "poi" / "docx")) return c / "poi" / "docx";
  return {};
}

// A paragraph as text, without what the format drops on purpose: the table
// ids (header tables are not written as tables), the formats of an empty
// line (the paragraph mark is not read), and picture sizes below the EMU grid.
std::string describe(const Paragraph& p) {
  // Two paragraphs count as equal when these strings are equal, so a new property has to be added
  // here before the corpus test can notice its loss.
  std::ostringstream o;
  // Six significant digits: 12.3456789 prints as 12.3457, so rounding in later digits does not
  // count as a change.
  o.precision(6);
  // Kind and level share one number, tens for the kind and units for the level. Here and below -1
  // marks a value that is not set, which keeps it apart from a set 0.
  o << "style " << int(p.style) << " align " << int(p.align) << " list " << (p.list ? int(p.list->kind) * 10 + p.list->level : -1)
    << " indent " << p.indent_left << "/" << p.indent_first << " space " << p.space_before.value_or(-1) << "/"
    << p.space_after.value_or(-1) << "/" << p.line_spacing.value_or(-1) << " pb " << p.page_break_before << " cell "
    << (p.cell ? std::to_string(p.cell->row) + "," + std::to_string(p.cell->col) : "-") << " tabs";
  for (const auto& t : p.tabs) o << " " << t.pos << ":" << int(t.align) << ":" << t.leader;
  o << "\n";
  if (p.is_empty()) return o.str();
  for (const auto& r : p.runs) {
    const auto& f = r.format;
    o << "  [" << r.text << "] size " << f.size.value_or(-1) << " font " << (f.font ? f.font->str() : "-")
      << " link " << (f.link ? f.link->str() : "-") << " col " << (f.color ? f.color->to_hex() : "-") << " hl "
      << (f.highlight ? f.highlight->to_hex() : "-") << " sp " << f.spacing << " biuscs " << f.bold << f.italic
      << f.underline << f.strike << f.caps << f.small_caps << " va " << int(f.vert_align) << " field "
      << (r.field ? int(*r.field) : -1);
    // The picture is compared by its hash, and its size in whole hundredths: 120.001 and 120.004
    // both give 12000.
    if (r.picture)
      o << " pic " << r.picture->hash << " " << std::lround(r.picture->width * 100) << "x"
        << std::lround(r.picture->height * 100);
    // Each run has a line of its own, so the same text split into other runs also shows as a
    // difference.
    o << "\n";
  }
  return o.str();
}

bool runs_normal(const ParagraphList& list) {
  return std::all_of(list.begin(), list.end(), [](const Paragraph& p) { return p.runs_are_normal(); });
}

// Every file opens or is refused with a message; what opens also saves, and
// reads back as the same document.
TEST(DocxCorpus, EveryFileOpensOrIsRefused) {
  const fs::path dir = corpus_dir();
  if (dir.empty()) GTEST_SKIP() << "the shared corpus (shared/corpus beside the repository) is not there";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  // A directory iterator gives no fixed order; sorting makes each run report the files in the same
  // one.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  std::size_t opened = 0;
  for (const auto& f : files) {
    // Adds the file name to every failure reported in this pass of the loop.
    SCOPED_TRACE(f.filename().string());
    auto d = read_docx(read_all(f));
    if (!d) {
      EXPECT_FALSE(d.error().empty());
      continue;
    }
    ++opened;
    EXPECT_FALSE(d->body.empty());
    EXPECT_TRUE(runs_normal(d->body) && runs_normal(d->header) && runs_normal(d->footer));
    EXPECT_EQ(check_invariants(*d), std::vector<std::string>{});
    // The margins must leave some width for text.
    EXPECT_GT(d->page_width - d->margin_left - d->margin_right, 0.0f);
    auto bytes = write_docx(*d);
    ASSERT_TRUE(bytes);
    auto again = read_docx(*bytes);
    ASSERT_TRUE(again) << again.error();
    // Must hold before the loop below, which uses one index for both bodies. As an ASSERT it ends
    // the whole test, so later files are not tried.
    ASSERT_EQ(texts(again->body), texts(d->body));
    for (std::size_t i = 0; i < d->body.size(); ++i) {
      if (describe(again->body[i]) != describe(d->body[i])) {
        ADD_FAILURE() << "paragraph " << i << " changed on the way:\n" << describe(d->body[i]) << describe(again->body[i]);
        // Reports only the first changed paragraph of a file, then goes on with the next file.
        break;
      }
    }
  }
  // Keeps a reader that refuses nearly everything from passing. The division rounds down: of 7
  // files at least 4 must open.
  EXPECT_GT(opened, files.size() / 2);
}

}  // namespace
}  // namespace vantrel_doc
