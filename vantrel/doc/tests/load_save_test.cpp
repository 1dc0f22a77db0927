#include "vantrel/doc/load_save.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "shared/platform/tests/allocation_cap.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

struct LoadSave : ::testing::Test {
  platform::TempFolder dir = std::move(*platform::make_temp_folder("vantrel-doc-"));
  fs::path at(std::string_view name) { return dir.path() / name; }
  void write(std::string_view name, std::string_view bytes) { std::ofstream(at(name), std::ios::binary) << bytes; }
  std::string read(std::string_view name) { return *platform::read_file(at(name), 1 << 20); }
};

TEST(FileFormats, ByExtension) {
  const std::pair<std::string_view, FileFormat> rows[] = {
      {"Notes.MD", FileFormat::Markdown},   {"notes.markdown", FileFormat::Markdown},
      {"a.b.md", FileFormat::Markdown},     {".md", FileFormat::None},
      {"README", FileFormat::None},         {"dir/..", FileFormat::None},
      {"x.HTM", FileFormat::Html},          {"x.html", FileFormat::Html},
      {"Brief.DOCX", FileFormat::Docx},     {"m.dotm", FileFormat::Docx},
      {"n.text", FileFormat::Text},         {"log.csv", FileFormat::None},
      {"a.md/", FileFormat::None},          {"bad.\xFF", FileFormat::None},
      {"dir.md/file", FileFormat::None},
  };
  for (auto [path, format] : rows) EXPECT_EQ(format_of_path(path), format) << path;
}

// What each lossy format leaves out, and that a plain document loses
// nothing anywhere.
TEST(FileFormats, WhatAFormatCannotKeep) {
  using L = FormatLoss;
  using F = FileFormat;
  const auto plain = [] { return doc_of({para("words")}); };
  struct Row {
    Document doc;
    F format;
    std::vector<L> losses;
    const char* why;
  };
  Document picture = doc_of({para({run("a"), picture_run()})});
  Document header = plain();
  header.header = ParagraphList{para("Head")};
  header.footer = ParagraphList{para("")};
  Document letter = plain();
  letter.page_width = 612;
  letter.page_height = 792;
  Document numbered = doc_of({para("one"), para("one a")});
  numbered.body[0].list = ListInfo{ListKind::Numbered, 0};
  numbered.body[1].list = ListInfo{ListKind::Numbered, 1};
  Document bullets = doc_of({para("one"), para("two")});
  for (std::size_t i = 0; i < 2; ++i) bullets.body[i].list = ListInfo{ListKind::Bullet, std::uint8_t(i)};
  // A task list: one list of open boxes, one of ticked ones.
  Document tasks = doc_of({para("to do"), para("done")});
  for (std::size_t i = 0; i < 2; ++i) {
    ListInfo box;
    box.own_bullet = true;
    box.pattern = i == 0 ? "\u2610" : "\u2612";
    box.instance = std::uint32_t(i + 1);
    tasks.body[i].list = box;
  }
  Document dashes = tasks;
  dashes.body[0].list->pattern = dashes.body[1].list->pattern = "-";
  Document looks = doc_of({para({run("b", bold()), run("u")})});
  looks.body[0].runs[1].format.underline = true;
  Document marked = plain();
  marked.watermark_text = "ENTWURF";
  const Row rows[] = {
      {plain(), F::Text, {}, "plain text loses nothing"},
      {plain(), F::Markdown, {}, "nor in Markdown"},
      {plain(), F::Html, {}, "nor in HTML"},
      {picture, F::Text, {L::Pictures}, "pictures"},
      {picture, F::Html, {}, "HTML keeps pictures"},
      {header, F::Markdown, {L::Header}, "a header with text; an empty footer is none"},
      {letter, F::Html, {L::PageSetup}, "a paper size of its own"},
      {numbered, F::Markdown, {L::ListNumbers}, "letters below the first level"},
      {numbered, F::Text, {L::Lists}, "text has no lists"},
      {bullets, F::Html, {}, "bullets at any level"},
      {tasks, F::Markdown, {L::OwnBullets}, "which tasks are done"},
      {tasks, F::Html, {L::OwnBullets}, "in HTML too"},
      {tasks, F::Text, {L::Lists}, "text has no lists at all"},
      {dashes, F::Markdown, {}, "bullets of their own that tell no items apart"},
      {looks, F::Markdown, {L::CharacterLooks}, "underline, not bold"},
      {looks, F::Text, {L::Formatting}, "every format"},
      {doc_with_table(), F::Text, {L::Tables}, "text has no tables"},
      {doc_with_table(), F::Markdown, {}, "Markdown keeps tables, as pipe tables"},
      {marked, F::Html, {L::Watermark}, "the watermark"},
      {picture, F::Docx, {}, "Word files keep everything"},
  };
  for (const auto& r : rows) EXPECT_EQ(format_losses(r.doc, r.format), r.losses) << r.why;
  Document all = picture;
  all.header = header.header;
  all.page_border = true;
  EXPECT_EQ(format_losses(all, F::Text), (std::vector<L>{L::Pictures, L::Header, L::PageSetup}));
}

TEST(FileFormats, ExtensionNotes) {
  Document d;
  d.import_notes = {ImportNote{12, 1}, ImportNote{3, 4}};
  add_extension_notes(d, "Brief.dotx");
  EXPECT_EQ(d.import_notes, (std::vector<ImportNote>{{3, 4}, {12, 1}}));
  Document m;
  add_extension_notes(m, "x.DOTM");
  EXPECT_EQ(m.import_notes, (std::vector<ImportNote>{{11, 1}, {12, 1}}));
  Document plain;
  add_extension_notes(plain, "x.docx");
  EXPECT_TRUE(plain.import_notes.empty());
}

// A page larger than the HTML reader takes is refused whole, never cut.
TEST_F(LoadSave, OversizedWebPageIsRefusedNotCut) {
  std::string page = "<p>" + std::string(kMaxHtmlImportBytes, 'a') + "</p><p>end</p>";
  write("big.html", page);
  auto d = load_document(at("big.html"));
  ASSERT_FALSE(d) << "loaded " << d->body.size() << " paragraphs";
  EXPECT_EQ(d.error(), "Die Datei ist zu gro\xC3\x9F, um sie zu \xC3\xB6" "ffnen.");
}

// A file within the size limit whose document needs more memory than the
// process may have is refused as too large, whatever its format: the
// process goes on. Here one line of words of 2 MB, each allocation capped
// at 1 MB.
TEST_F(LoadSave, ADocumentTooBigForMemoryIsRefusedAsTooLarge) {
  std::string line;
  for (std::size_t k = 0; line.size() < (2u << 20); ++k) line += k % 3 ? "lorem " : "ipsum ";
  line += "Ende";
  write("zeile.txt", line + "\n");
  write("zeile.md", line + "\n");
  Document word;
  insert_plain_text(word, 0, 0, line, {});
  ASSERT_TRUE(save_document(word, at("zeile.docx")));
  for (const char* name : {"zeile.txt", "zeile.md", "zeile.docx"}) {
    SCOPED_TRACE(name);
    std::expected<Document, std::string> d;
    {
      platform::testing::AllocationCap cap(1u << 20);
      d = load_document(at(name));
    }
    ASSERT_FALSE(d) << "loaded " << d->body.size() << " paragraphs";
    // Also a Word file whose text runs out of memory while it is inflated.
    EXPECT_EQ(d.error(), "Die Datei ist zu gro\xC3\x9F, um sie zu \xC3\xB6" "ffnen.");
    // Without the cap it opens.
    auto whole = load_document(at(name));
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_TRUE(whole->body[0].text() == line) << whole->body[0].text().size() << " bytes";
  }
}

TEST_F(LoadSave, TextFiles) {
  write("a.txt", "a\r\nb\r\n");
  auto d = load_document(at("a.txt"));
  ASSERT_TRUE(d);
  EXPECT_EQ(texts(*d), (V{"a", "b", ""}));
  EXPECT_EQ(d->title, "a");
  EXPECT_TRUE(check_invariants(*d).empty());

  write("log.csv", "x;y\n\xFF");
  auto csv = load_document(at("log.csv"));
  ASSERT_TRUE(csv);
  EXPECT_EQ(texts(*csv), (V{"x;y", "\xC3\xBF"})) << "bytes that are not UTF-8 are Windows-1252";
}

// Binary data named as text is refused as damaged; text in the encodings
// editors write opens (UTF-16 by its mark, Windows-1252 where the bytes are
// not UTF-8).
TEST_F(LoadSave, BinaryDataIsNoText) {
  std::string random(1 << 20, '\0');
  std::uint32_t seed = 97;
  for (char& c : random) c = char((seed = seed * 1664525u + 1013904223u) >> 24);
  std::string no_nul = random;
  std::replace(no_nul.begin(), no_nul.end(), '\0', 'x');
  const std::string latin1 = "Gr\xFC\xDF" "e aus M\xFCnchen, sch\xF6n und \xE4hnlich.\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool refused;
  };
  const Case cases[] = {
      {"random.txt", random, true},
      {"random-no-nul.txt", no_nul, true},
      {"random.md", no_nul, true},
      {"random", no_nul, true},
      {"nul.txt", std::string("text\0more text", 14), true},
      {"utf16.txt", std::string("\xFF\xFEh\0i\0", 6), false},
      {"utf16-nul.txt", std::string("\xFF\xFEh\0\0\0", 6), true},
      {"latin1.txt", latin1, false},
      {"escapes.txt", "colour \x1B[1mbold\x1B[0m\tand\fform feed\n", false},
      {"umlauts.md", "# \xC3\x9C" "berschrift\n", false},
  };
  for (const Case& c : cases) {
    write(c.name, c.bytes);
    auto d = load_document(at(c.name));
    if (c.refused) {
      ASSERT_FALSE(d) << c.name;
      EXPECT_EQ(d.error(), "Das Dokument ist besch\xC3\xA4" "digt: Die Datei enth\xC3\xA4lt keinen Text, sondern Bin\xC3\xA4rdaten.")
          << c.name;
    } else {
      EXPECT_TRUE(d) << c.name << ": " << d.error();
    }
  }
  EXPECT_EQ(texts(*load_document(at("latin1.txt")))[0], "Grüße aus München, schön und ähnlich.");
}

// Text as other editors save it: Windows-1252 ("ANSI"), UTF-16 with its
// byte-order mark ("Unicode"), little- and big-endian, in text and Markdown.
TEST_F(LoadSave, TextInOtherEncodingsOpens) {
  auto utf16 = [](std::u16string_view text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
      const char lo = char(u & 0xFF), hi = char(u >> 8);
      out += little ? lo : hi;
      out += little ? hi : lo;
    }
    return out;
  };
  // Every byte of the text as Latin-1 and Windows-1252 have it, dense with umlauts.
  std::string ansi;
  for (int i = 0; i < 40; ++i) ansi += "Gr\xFC\xDF" "e, Stra\xDF" "e \x84\xE4\xF6\xFC\x93 \x80\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string first;  // the first paragraph
    ParagraphStyle style = ParagraphStyle::Normal;
  };
  const Case cases[] = {
      {"ansi.txt", ansi, "Grüße, Straße „äöü“ €"},
      {"ansi.md", "# Gr\xFC\xDF" "e\r\nStra\xDF" "e\r\n", "Grüße", ParagraphStyle::Heading1},
      {"unicode.txt", utf16(u"Grüße, Straße\r\nzweite Zeile\r\n", true), "Grüße, Straße"},
      {"unicode-be.txt", utf16(u"Grüße 𝄞 €\nzweite", false), "Grüße 𝄞 €"},
      {"unicode.md", utf16(u"## Grüße\r\n- Straße\r\n", true), "Grüße", ParagraphStyle::Heading2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.bytes);
    auto d = load_document(at(c.name));
    ASSERT_TRUE(d) << d.error();
    ASSERT_FALSE(texts(*d).empty());
    EXPECT_EQ(texts(*d)[0], c.first);
    EXPECT_EQ(d->body[0].style, c.style);
    EXPECT_GE(texts(*d).size(), 2u);
    EXPECT_TRUE(check_invariants(*d).empty());
  }
}

// Text files no reader should stumble over: line ends of every kind, a
// line of tabs, a paragraph of unbalanced emphasis.
TEST_F(LoadSave, HostileTextFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    V texts;
  };
  const Case cases[] = {
      {"mac.txt", "a\rb\rc", {"a", "b", "c"}},
      {"mixed.txt", "a\r\nb\rc\nd\r\r\ne", {"a", "b", "c", "d", "", "e"}},
      {"tabs.txt", std::string(100'000, '\t') + "x", {std::string(100'000, '\t') + "x"}},
      {"runs.md", "a* b_ c** d*", {"a b c d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.bytes);
    auto d = load_document(at(c.name));
    ASSERT_TRUE(d);
    EXPECT_EQ(texts(*d), c.texts);
    EXPECT_TRUE(check_invariants(*d).empty());
  }
  write("crs.txt", std::string(kMaxLoadedLines, '\r'));
  EXPECT_FALSE(load_document(at("crs.txt"))) << "lines ended by CR count as lines";
}

TEST_F(LoadSave, LeadingByteOrderMarkIsDropped) {
  write("bom.txt", "\xEF\xBB\xBF" "erste\n\xEF\xBB\xBF" "zweite");
  auto d = load_document(at("bom.txt"));
  ASSERT_TRUE(d);
  EXPECT_EQ(texts(*d), (V{"erste", "\xEF\xBB\xBF" "zweite"})) << "only the one at the very start";
  write("bom.md", "\xEF\xBB\xBF# Titel");
  EXPECT_EQ(load_document(at("bom.md"))->body[0].style, ParagraphStyle::Heading1);
}

TEST_F(LoadSave, MarkdownAndHtmlFiles) {
  write("notes.final.md", "# Plan\n- eins\n");
  auto md = load_document(at("notes.final.md"));
  ASSERT_TRUE(md);
  EXPECT_EQ(md->title, "notes.final");
  EXPECT_EQ(texts(*md), (V{"Plan", "eins"}));

  write("page.htm", "<p>a</p>\n<p>b</p>");
  auto html = load_document(at("page.htm"));
  ASSERT_TRUE(html);
  EXPECT_EQ(texts(*html), (V{"a", "", "b"}));

  write("empty.html", "<html><head><title>x</title></head></html>");
  EXPECT_EQ(texts(*load_document(at("empty.html"))), (V{""}));
}

// Files of other formats open as their text. One whose bytes are exactly
// that text is saved back as it under its name; any other is named by a
// note, which sends a save to a copy. None is written as a Word file under
// its own name.
TEST_F(LoadSave, FilesOfOtherFormatsAreSavedAsTheirTextOrGoToACopy) {
  struct Case {
    const char* name;
    std::string bytes;
    bool as_text;
  };
  const Case cases[] = {
      {"data.csv", "Name;Wert\nA;1\n", true},
      {"README", "Lies mich.\n", true},
      {"windows.csv", "Name;Wert\r\nA;1\r\n", false},
      {"ansi.csv", "Gr\xFC\xDF" "e\n", false},
      {"marked.csv", "\xEF\xBB\xBFName\n", false},
      {"letter.rtf", "{\\rtf1\\ansi Hallo}", false},
      {"word2003.xml", "<?xml version=\"1.0\"?><w:wordDocument/>", false},
      {"page.xhtml", "<html><body><p>x</p></body></html>", false},
      {"brief", "{\\rtf1 Hallo}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.bytes);
    auto d = load_document(at(c.name));
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ(d->plain_text_file, c.as_text);
    const std::vector<ImportNote> shown_as_text = {{note_kind::kShownAsText, 1}};
    EXPECT_EQ(d->import_notes, c.as_text ? std::vector<ImportNote>() : shown_as_text);
    EXPECT_EQ(save_format(*d, at(c.name)), c.as_text ? FileFormat::Text : FileFormat::Docx);
    if (!c.as_text) continue;
    insert_plain_text(*d, 0, 0, "Neu ", {});
    ASSERT_TRUE(save_document(*d, at(c.name)));
    EXPECT_EQ(read(c.name), "Neu " + c.bytes);
  }
  write("notiz.txt", "a\r\n");
  auto txt = load_document(at("notiz.txt"));
  ASSERT_TRUE(txt);
  EXPECT_TRUE(txt->import_notes.empty()) << "a text file is text, whatever its line ends";
  ASSERT_TRUE(save_document(Document{}, at("Bericht")));
  EXPECT_TRUE(read("Bericht").starts_with("PK")) << "a new document under a name of no extension is a Word file";
}

// A Word file of the format before 2007 is refused as that, whatever its
// name, and not as damaged text; another compound file stays no text.
TEST_F(LoadSave, AnOldWordFileIsRefusedAsOne) {
  auto compound = [](std::string_view stream) {
    std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(1016, '\0');
    for (char c : stream) bytes += std::string{c, '\0'};
    return bytes + std::string(512, '\0');
  };
  for (const char* name : {"alt.doc", "alt.docx", "alt"}) {
    SCOPED_TRACE(name);
    write(name, compound("WordDocument"));
    auto d = load_document(at(name));
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error(), "Die Datei ist im \xC3\xA4lteren Word-Format (.doc), das Vantrel nicht liest. Speichern Sie sie "
                         "in Word als .docx und \xC3\xB6" "ffnen Sie sie dann erneut.");
  }
  write("tabelle.doc", compound("Workbook"));
  auto sheet = load_document(at("tabelle.doc"));
  ASSERT_FALSE(sheet);
  EXPECT_TRUE(sheet.error().ends_with("Bin\xC3\xA4rdaten.")) << sheet.error();
}

// A .docx protected by a password is a compound file holding the encrypted
// package, at times beside a stream named like Word's main one: it is
// refused for its password, whatever its name, not as an older Word file.
TEST_F(LoadSave, APasswordProtectedDocxIsRefusedForItsPassword) {
  const std::string protected_text =
      "Die Datei ist verschl\xC3\xBCsselt oder im alten Word-Format (.doc). Speichern Sie sie in Word ohne Kennwort "
      "als .docx und \xC3\xB6" "ffnen Sie sie dann erneut.";
  std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(1016, '\0');
  for (std::string_view stream : {"EncryptionInfo", "EncryptedPackage", "WordDocument"})
    for (char c : stream) bytes += std::string{c, '\0'};
  bytes += std::string(512, '\0');
  for (const char* name : {"geheim.docx", "geheim"}) {
    SCOPED_TRACE(name);
    write(name, bytes);
    auto d = load_document(at(name));
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error(), protected_text);
  }
  // Word's own, from the corpus, where it is there.
  const fs::path repo = QUENLOFT_SOURCE_DIR;
  for (const auto& base : {repo.parent_path(), repo.parent_path().parent_path()})
    for (const char* file : {"document_bug53475-password-is-solrcell.docx", "poifs_protected_agile.docx"})
      if (const auto p = base / "shared" / "corpus" / "poi" / "docx" / file; fs::exists(p)) {
        SCOPED_TRACE(file);
        auto d = load_document(p);
        ASSERT_FALSE(d);
        EXPECT_EQ(d.error(), protected_text);
      }
}

// A web page keeps its text, title and language; what its text leaves out
// is named among the notes, which send a save to a copy.
TEST_F(LoadSave, AWebPageNamesWhatItsTextLeavesOut) {
  write("page.html",
        "<html lang=\"en\"><head><title>Plan &amp; Ziel</title></head><body><h1>Plan</h1><p>Text</p></body></html>");
  auto d = load_document(at("page.html"));
  ASSERT_TRUE(d);
  EXPECT_EQ(texts(*d), (V{"Plan", "Text"}));
  EXPECT_EQ(d->title, "Plan & Ziel");
  EXPECT_EQ(d->language, "en");
  EXPECT_EQ(d->import_notes, (std::vector<ImportNote>{{note_kind::kHeadings, 1}}));
  write("plain.html", export_html(doc_of({para("a")})));
  auto plain = load_document(at("plain.html"));
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->import_notes.empty()) << "a page of paragraphs loses nothing";
  EXPECT_EQ(plain->title, "plain") << "the file's stem, as the page's title is empty";
  // A table's rows are lines, its cells apart by tabs.
  write("table.html", "<table>\n<tr><th>Name</th><th>Ort</th></tr>\n<tr><td>Ana</td><td>Bonn</td></tr>\n</table>");
  auto table = load_document(at("table.html"));
  ASSERT_TRUE(table);
  EXPECT_EQ(texts(*table), (V{"Name\tOrt", "Ana\tBonn"}));
  EXPECT_EQ(table->import_notes, (std::vector<ImportNote>{{note_kind::kTables, 1}}));
}

TEST_F(LoadSave, TooManyLinesAreRefused) {
  write("lines.txt", std::string(kMaxLoadedLines, '\n'));
  auto d = load_document(at("lines.txt"));
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "Die Datei hat zu viele Zeilen, um sie zu \xC3\xB6" "ffnen.");
}

TEST_F(LoadSave, ZipContentGoesToTheDocxReader) {
  write("archive.zip", "PK\x03\x04rest");
  auto d = load_document(at("archive.zip"));
  ASSERT_FALSE(d);
  EXPECT_FALSE(d.error().empty());
  EXPECT_FALSE(load_document(at("missing.txt")));
}

TEST_F(LoadSave, SaveTextAndReadBack) {
  Document d = doc_of({para("a"), para({picture_run()}), cell_para("c1", 1, 0, 0), cell_para("c2", 1, 0, 1), para("b")});
  d.tables.push_back(TableDef{{1, 1}, 1});
  auto saved = save_document(d, at("Notiz.txt"));
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, at("Notiz.txt"));
  EXPECT_EQ(read("Notiz.txt"), "a\n\nc1\nc2\nb");

  ASSERT_TRUE(save_document(d, at("n.md")));
  EXPECT_EQ(texts(*load_document(at("n.md"))), (V{"a", "| c1 | c2 |", "| --- | --- |", "b"}));
  ASSERT_TRUE(save_document(d, at("n.html")));
  EXPECT_EQ(read("n.html").substr(0, 16), "<!doctype html>\n");
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << "no temporary file stays";
  }
}

TEST_F(LoadSave, TemplatesAreSavedBesideThemselves) {
  write("Vorlage.dotx", "template bytes");
  EXPECT_EQ(target_path_with_extension(at("Vorlage.dotx")), at("Vorlage.docx"));
  write("Vorlage.docx", "");
  EXPECT_EQ(target_path_with_extension(at("Vorlage.dotx")), at("Vorlage (2).docx"));
  write("Vorlage (2).docx", "");
  EXPECT_EQ(target_path_with_extension(at("Vorlage.dotx")), at("Vorlage (3).docx"));
  EXPECT_EQ(target_path_with_extension(at("Bericht")), at("Bericht"));
  EXPECT_EQ(target_path_with_extension(at("x.md")), at("x.md"));
}

TEST_F(LoadSave, FailedSaveLeavesTargetAlone) {
  Document d;
  fs::create_directory(at("folder.txt"));
  auto onto_folder = save_document(d, at("folder.txt"));
  ASSERT_FALSE(onto_folder);
  EXPECT_FALSE(onto_folder.error().empty());
  EXPECT_TRUE(fs::is_directory(at("folder.txt")));

  EXPECT_FALSE(save_document(d, at("no/such/folder/x.txt")));
}

}  // namespace
}  // namespace vantrel_doc

namespace vantrel_doc {
namespace {

TEST_F(LoadSave, DocxSavesAndLoads) {
  Document d = test::doc_of({Paragraph::with_style(ParagraphStyle::Heading1, "Titel"), test::para("Text")});
  d.title = "Bericht";
  auto saved = save_document(d, at("Bericht.docx"));
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, at("Bericht.docx"));
  auto loaded = load_document(at("Bericht.docx"));
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(test::texts(loaded->body), (std::vector<std::string>{"Titel", "Text"}));
  EXPECT_EQ(loaded->body[0].style, ParagraphStyle::Heading1);
  EXPECT_EQ(loaded->title, "Bericht");

  // A template is saved as a document beside it; opening the template notes it.
  ASSERT_TRUE(fs::copy_file(at("Bericht.docx"), at("Vorlage.dotx")));
  auto from_template = load_document(at("Vorlage.dotx"));
  ASSERT_TRUE(from_template);
  EXPECT_EQ(from_template->import_notes, (std::vector<ImportNote>{{12, 1}}));
  auto refused = load_document(at("Bericht.docx").replace_extension("docm"));
  EXPECT_FALSE(refused);
  write("kaputt.docx", "PK\x03\x04 nicht mehr");
  auto broken = load_document(at("kaputt.docx"));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), "Die Datei ist kein Word-Dokument (.docx).");
}

}  // namespace
}  // namespace vantrel_doc

namespace vantrel_doc {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Every internal link of a written page or Markdown text, by its target's
// name, and every id its anchors give.
std::pair<std::set<std::string>, std::set<std::string>> links_and_ids(std::string_view text, std::string_view link_open) {
  std::set<std::string> links, ids;
  for (std::size_t at = 0; (at = text.find(link_open, at)) != std::string_view::npos;) {
    at += link_open.size();
    links.emplace(text.substr(at, text.find_first_of("\")", at) - at));
  }
  for (std::size_t at = 0; (at = text.find("id=\"", at)) != std::string_view::npos;) {
    at += 4;
    ids.emplace(text.substr(at, text.find('"', at) - at));
  }
  return {links, ids};
}

// A Word document with hidden text, a bookmark with a link to it (and one
// to a bookmark it does not hold), a described picture, a right-to-left
// paragraph and a framed one, read back from its file and saved as a web
// page, as Markdown and as plain text: the hidden text is nowhere, every
// link has its target, and the question names each kind the format drops.
TEST_F(LoadSave, PagesAndMarkdownLeaveHiddenTextOutAndKeepTheirLinksTargets) {
  Paragraph target = para({run("Ziel")});
  target.bookmarks.emplace_back("ziel");
  RunFormat hidden;
  hidden.kept.set("vanish", "<w:vanish/>");
  Paragraph rtl = para("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
  rtl.kept.set("bidi", "<w:bidi/>");
  Paragraph framed = para("Kasten");
  framed.kept.set("pBdr", R"(<w:pBdr><w:top w:val="single" w:sz="4" w:space="1" w:color="auto"/></w:pBdr>)");
  TextRun picture = picture_run();
  auto described = std::make_shared<Picture>(*picture.picture);
  described->description = "Ein Diagramm";
  picture.picture = described;
  Document original = doc_of({target, para({run("Sichtbar "), run("GEHEIM", hidden), run(" bleibt.")}),
                              para({run("Siehe "), run("oben", linked("#ziel")), run(" und "), run("dorthin", linked("#fehlt"))}),
                              para({picture}), rtl, framed});
  ASSERT_TRUE(save_document(original, at("quelle.docx")));
  auto doc = load_document(at("quelle.docx"));
  ASSERT_TRUE(doc) << doc.error();

  using L = FormatLoss;
  const struct {
    const char* name;
    FileFormat format;
    std::string_view link_open;  // how the format opens an internal link
    std::vector<L> losses;
    std::vector<std::string_view> kept;  // on the page as written
  } rows[] = {
      {"seite.html", FileFormat::Html, "href=\"#", {L::HiddenText, L::ParagraphLooks},
       {"<a id=\"ziel\"></a>Ziel", "<a href=\"#ziel\">oben</a>", "dorthin", "alt=\"Ein Diagramm\"", "<p dir=\"rtl\">",
        "Sichtbar  bleibt."}},
      {"text.md", FileFormat::Markdown, "](#", {L::Pictures, L::HiddenText, L::Direction, L::ParagraphLooks},
       {"<a id=\"ziel\"></a>Ziel", "[oben](#ziel)", " dorthin", "Sichtbar  bleibt."}},
      {"text.txt", FileFormat::Text, "](#", {L::Pictures, L::Formatting, L::HiddenText}, {"Sichtbar  bleibt."}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The margins read back from Word's twips are a page setup of their own.
    std::vector<L> named = format_losses(*doc, row.format);
    std::erase(named, L::PageSetup);
    EXPECT_EQ(named, row.losses) << "what the question names";
    ASSERT_TRUE(save_document(*doc, at(row.name)));
    const std::string written = read(row.name);
    EXPECT_EQ(written.find("GEHEIM"), std::string::npos) << "hidden text is published:\n" << written;
    for (std::string_view k : row.kept) EXPECT_NE(written.find(k), std::string::npos) << k << " in\n" << written;
    const auto [links, ids] = links_and_ids(written, row.link_open);
    for (const auto& l : links) EXPECT_TRUE(ids.contains(l)) << "a link to #" << l << " has no target:\n" << written;
    EXPECT_FALSE(links.contains("fehlt")) << "a link to a place the document does not hold";
  }
  EXPECT_EQ(texts(*doc)[1], "Sichtbar GEHEIM bleibt.") << "the document itself keeps its hidden text";

  // pandoc, which no one here wrote, reads the Markdown's anchor as the
  // link's target.
  if (std::system("command -v pandoc > /dev/null 2>&1") == 0) {
    auto page = platform::run_program({"pandoc", "-f", "markdown", "-t", "html", at("text.md").string()});
    ASSERT_TRUE(page && page->exit_code == 0);
    EXPECT_NE(page->out.find("id=\"ziel\""), std::string::npos) << page->out;
    EXPECT_NE(page->out.find("href=\"#ziel\""), std::string::npos) << page->out;
  }
}

}  // namespace
}  // namespace vantrel_doc
