// A census of each Word file of the shared corpus and of one small file per
// construct: opened as the program opens it and saved without an edit as
// Ctrl+S saves it. Where the import notes name nothing, the copy holds
// every element of the original at least as often; whatever the notes say,
// no character of text is missing. Text and Markdown files saved so come
// back byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/platform/process.hpp"
#include "shared/platform/tests/census.hpp"
#include "shared/platform/tests/libreoffice_pdfs.hpp"
#include "shared/platform/xml.hpp"
#include "shared/platform/zip.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/doc/markdown.hpp"

namespace {

namespace fs = std::filesystem;
namespace census = platform::testing::census;
using census::Skip;

// Markup that carries nothing the user made: what Word writes anew on every
// save, or numbers the writer gives afresh.
const census::Options& options() {
  static const census::Options o{
      .ignored =
          {
              {"w:proofErr", Skip::Element, "where the spelling checker stopped"},
              {"w:lastRenderedPageBreak", Skip::Element, "where the writing program's last layout broke the page"},
              {"w:t", Skip::Element, "a run's text, counted by character; runs of one look join"},
              {"cp:lastModifiedBy", Skip::Text, "who saved last: the one saving now"},
              {"dcterms:modified", Skip::Text, "when it was saved last: now"},
              {"{http://www.w3.org/2000/09/xmldsig#}Signature", Skip::Subtree,
               "a signature over the package as it was, which any save breaks (named among the notes)"},
          },
      .joinable = {{"w:r", "w:rPr"}},
  };
  return o;
}

census::Saved open_and_save(const fs::path& file, const fs::path& work) {
  census::Saved saved;
  auto doc = vantrel_doc::load_document(file);
  if (!doc) return saved;
  saved.opened = true;
  saved.notes_empty = doc->import_notes.empty();
  // Saved under the original's name, as Ctrl+S writes in place.
  auto written = vantrel_doc::save_document(*doc, work / file.filename());
  if (!written) saved.error = written.error();
  else saved.copy = *written;
  return saved;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

fs::path work_folder(std::string_view name) {
  const fs::path dir = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_doc" / "census" / std::string(name);
  fs::remove_all(dir);
  return dir;
}

// The corpus in a few shares that ctest runs side by side.
constexpr int kShares = 4;

class CorpusCensus : public testing::TestWithParam<int> {};

TEST_P(CorpusCensus, SavingWithoutAnEditKeepsEveryElementAndCharacter) {
  const fs::path corpus = census::corpus_folder(QUENLOFT_SOURCE_DIR, "docx");
  if (corpus.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  const auto all = census::files_in(corpus, {".docx", ".docm", ".dotx", ".dotm"});
  ASSERT_GE(all.size(), 100u);
  std::vector<fs::path> share;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += kShares) share.push_back(all[i]);
  int checked = 0;
  const auto failures = census::run(share, open_and_save, work_folder("corpus" + std::to_string(GetParam())),
                                    options(), true, &checked);
  EXPECT_GE(checked, static_cast<int>(share.size()) * 3 / 4);
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << share.size() << " files lost something:\n"
                                << joined(failures);
}

INSTANTIATE_TEST_SUITE_P(Shares, CorpusCensus, testing::Range(0, kShares));

TEST(ConstructCensus, EachConstructIsKeptOrNamed) {
  const fs::path dir = fs::path(QUENLOFT_TEST_DATA) / "census";
  const auto files = census::files_in(dir, {".docx"});
  ASSERT_FALSE(files.empty());
  int checked = 0;
  const auto failures = census::run(files, open_and_save, work_folder("constructs"), options(), true, &checked);
  EXPECT_EQ(checked, static_cast<int>(files.size()));
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << files.size() << " files lost something:\n"
                                << joined(failures);
}

// A census of elements does not apply to text and Markdown: saved without
// an edit they come back byte for byte (the encoding and line ends a text
// was read in, a code span's backticks, a heading's underline), and pandoc
// reads the same document from both.
TEST(ConstructCensus, TextAndMarkdownComeBackByteForByte) {
  const fs::path dir = work_folder("text");
  fs::create_directories(dir);
  const auto files = census::files_in(fs::path(QUENLOFT_TEST_DATA) / "census", {".txt", ".md"});
  ASSERT_GE(files.size(), 2u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto saved = open_and_save(file, dir);
    ASSERT_TRUE(saved.opened && saved.error.empty()) << saved.error;
    EXPECT_TRUE(saved.notes_empty);
    EXPECT_EQ(census::file_bytes(saved.copy), census::file_bytes(file));
    if (file.extension() != ".md" || !fs::exists("/usr/bin/pandoc")) continue;
    auto native = [](const fs::path& f) {
      auto run = platform::run_program({"/usr/bin/pandoc", "-f", "markdown", "-t", "html", f.string()},
                                       {.time_limit = std::chrono::seconds(60)});
      return run && run->exit_code == 0 ? run->out : std::string("pandoc failed");
    };
    const std::string original = native(file);
    if (file.filename() == "markdown_constructs.md") {
      EXPECT_NE(original.find(">Titel zwei</h2>"), std::string::npos) << original;
      EXPECT_NE(original.find("<code>code</code>"), std::string::npos) << original;
    }
    EXPECT_EQ(native(saved.copy), original);
  }
}

// The saved copy's main part.
std::string main_part_of(const fs::path& file) {
  const auto bytes = census::file_bytes(file);
  auto reader = platform::zip::Reader::open_memory(bytes);
  if (!reader) return {};
  for (std::size_t i = 0; i < reader->entries().size(); ++i)
    if (reader->entries()[i].name == "word/document.xml")
      if (auto data = reader->read(i)) return std::string(data->begin(), data->end());
  return {};
}

// What a count of elements cannot tell: where a bookmark stands, which
// sides of the page have a border, that a wrapper's text shows.
TEST(ConstructCensus, TheCopyHoldsItWhereTheFileHadIt) {
  struct Row {
    const char* file;
    std::string shown;  // text the document shows
    std::vector<std::string> saved;  // markup the saved main part holds
  };
  const std::vector<Row> rows = {
      {"bookmark_around_text.docx", "Vorher markierter Text danach.",
       {R"(w:name="Ziel"/><w:r><w:t xml:space="preserve">markierter Text</w:t></w:r><w:bookmarkEnd )"}},
      {"page_border_one_side.docx", "",
       {R"(<w:pgBorders w:offsetFrom="page"><w:left w:val="single" w:sz="24" w:space="24" w:color="C00000"/></w:pgBorders>)"}},
      {"page_art_border_and_line_numbers.docx", "", {R"(w:val="zigZagStitch")", R"(w:val="gems")", "<w:lnNumType "}},
      {"sym_webdings.docx", "", {R"(<w:sym w:font="Webdings" w:char="F061"/>)"}},
      {"unknown_wrapper.docx", "Text in einem unbekannten Element.", {"<x1:section "}},
      {"toc_and_pageref.docx", "Einleitung", {R"( TOC \o "1-3" \h \z \u )", R"( PAGEREF _Toc1 \h )"}},
      {"highlight.docx", "", {R"(<w:highlight w:val="yellow"/>)"}},
      // The main part a library named "word/document2.xml", saved as the
      // writer names it, its header and links with it.
      {"main_part_document2.docx", "Der Hauptteil hei\xC3\x9Ft document2.xml; ein Verweis",
       {"<w:headerReference ", "<w:hyperlink r:id="}},
  };
  const fs::path dir = work_folder("where");
  fs::create_directories(dir);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const auto saved = open_and_save(fs::path(QUENLOFT_TEST_DATA) / "census" / row.file, dir);
    ASSERT_TRUE(saved.opened && saved.error.empty()) << saved.error;
    EXPECT_TRUE(saved.notes_empty);
    const std::string main = main_part_of(saved.copy);
    for (const auto& m : row.saved) EXPECT_NE(main.find(m), std::string::npos) << m << " in\n" << main;
    if (!row.shown.empty()) {
      auto doc = vantrel_doc::load_document(saved.copy);
      ASSERT_TRUE(doc);
      EXPECT_NE(doc->plain_text().find(row.shown), std::string::npos) << doc->plain_text();
    }
  }
}

// Text typed inside a bookmark lies in it: the copy's bookmark holds it.
TEST(ConstructCensus, ABookmarkHoldsTextTypedInsideIt) {
  auto doc = vantrel_doc::load_document(fs::path(QUENLOFT_TEST_DATA) / "census" / "bookmark_around_text.docx");
  ASSERT_TRUE(doc);
  const std::size_t at = std::string_view("Vorher markierter").size();
  vantrel_doc::insert_text(*doc, 0, at, " neuer", doc->body[0].format_at(at));
  const fs::path dir = work_folder("typed");
  fs::create_directories(dir);
  auto written = vantrel_doc::save_document(*doc, dir / "typed.docx");
  ASSERT_TRUE(written) << written.error();
  const std::string main = main_part_of(*written);
  const auto start = main.find(R"(w:name="Ziel"/>)"), end = main.find("<w:bookmarkEnd ");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string inside = main.substr(start, end - start);
  EXPECT_NE(inside.find("markierter neuer"), std::string::npos) << inside;
  EXPECT_EQ(inside.find("Vorher"), std::string::npos) << inside;
  EXPECT_EQ(main.find("danach", start), main.find("danach", end)) << "the rest after the bookmark";
}

// A part of a saved package.
std::string text_of(const fs::path& file) {
  const auto bytes = census::file_bytes(file);
  return std::string(bytes.begin(), bytes.end());
}

std::string part_of(const fs::path& file, std::string_view name) {
  const auto bytes = census::file_bytes(file);
  auto reader = platform::zip::Reader::open_memory(bytes);
  if (!reader) return {};
  for (std::size_t i = 0; i < reader->entries().size(); ++i)
    if (reader->entries()[i].name == name)
      if (auto data = reader->read(i)) return std::string(data->begin(), data->end());
  return {};
}

// The properties of a main part's first table as markup, one line each:
// the table's, its grid's, and each row's, cell's and cell paragraph's (a
// paragraph without properties has empty ones).
std::vector<std::string> table_properties(const std::string& main) {
  std::vector<std::string> out;
  auto tree = platform::xml::parse_tree(main);
  if (!tree) return out;
  platform::xml::Node tbl = tree->root().find("tbl");
  auto markup = [](platform::xml::Node n) { return n ? platform::xml::markup_of(n) : std::string(); };
  auto inner = [&](platform::xml::Node n) {
    std::string s;
    for (platform::xml::Node c = n.first_child(); c; c = c.next_sibling())
      if (c.is_element()) s += markup(c);
    return s;
  };
  out.push_back(markup(tbl.child("tblPr")));
  out.push_back(markup(tbl.child("tblGrid")));
  for (platform::xml::Node tr = tbl.child("tr"); tr; tr = tr.next_element("tr")) {
    out.push_back("row " + markup(tr.child("trPr")));
    for (platform::xml::Node tc = tr.child("tc"); tc; tc = tc.next_element("tc")) {
      out.push_back("cell " + markup(tc.child("tcPr")));
      for (platform::xml::Node p = tc.child("p"); p; p = p.next_element("p")) out.push_back("paragraph " + inner(p.child("pPr")));
    }
  }
  return out;
}

// A word typed elsewhere and the file saved: what was not edited is
// written as it was read. A table keeps the properties its style reads
// with (banded rows, a header row's look), a Markdown file the bytes of
// the paragraphs not edited, wrapped as pandoc wrapped them, and the one
// edited is one paragraph.
TEST(ConstructCensus, AWordTypedElsewhereLeavesTheRestAsRead) {
  const fs::path dir = work_folder("typed_elsewhere");
  fs::create_directories(dir);
  const fs::path data = fs::path(QUENLOFT_TEST_DATA) / "census";
  struct Row {
    const char* file;
    std::string_view into;  // the start of the paragraph typed into
    std::size_t at;          // characters into it
  };
  for (const Row& row : {Row{"table_style_banded_rows.docx", "Vor der Tabelle.", 4},
                         Row{"table_style_banded_rows.docx", "Zeile 3 A", 6},  // in a cell: the table is not edited
                         Row{"markdown_wrapped_by_pandoc.md", "Der vierte Absatz", 11}}) {
    SCOPED_TRACE(row.file);
    auto doc = vantrel_doc::load_document(data / row.file);
    ASSERT_TRUE(doc) << doc.error();
    std::size_t para = doc->body.size();
    for (std::size_t i = 0; i < doc->body.size(); ++i)
      if (doc->body[i].text().starts_with(row.into)) para = i;
    ASSERT_LT(para, doc->body.size());
    const std::string before = doc->body[para].text();
    vantrel_doc::insert_text(*doc, para, row.at, "neue ", doc->body[para].format_at(row.at));
    auto written = vantrel_doc::save_document(*doc, dir / row.file);
    ASSERT_TRUE(written) << written.error();
    if (fs::path(row.file).extension() == ".md") {
      // The original's bytes with the edited paragraph's two lines as one.
      std::string want = text_of(data / row.file);
      const std::size_t from = want.find(row.into), to = want.find("\n\n", from);
      ASSERT_NE(to, std::string::npos);
      std::string edited = before;
      edited.insert(row.at, "neue ");
      want.replace(from, to - from, edited);
      EXPECT_EQ(text_of(*written), want);
      EXPECT_EQ(vantrel_doc::load_document(*written)->body.size(), doc->body.size()) << "as many paragraphs";
      continue;
    }
    const auto original = table_properties(main_part_of(data / row.file));
    ASSERT_GT(original.size(), 40u);
    EXPECT_EQ(table_properties(main_part_of(*written)), original);
    EXPECT_NE(part_of(*written, "word/styles.xml").find("w:styleId=\"Geraeumig\""), std::string::npos);
    // A reader no one here wrote lays both out alike: the style's roomy
    // cells take the original over two pages, and the copy too.
    if (!fs::exists("/usr/bin/soffice") || !fs::exists("/usr/bin/pdfinfo")) continue;
    platform::testing::LibreOfficePdfs pdfs(fs::path(QUENLOFT_BINARY_DIR) / "libreoffice-pdfs" / "vantrel_census");
    const auto made = pdfs.convert({data / row.file, *written});
    pdfs.keep_only({pdfs.key(data / row.file), pdfs.key(*written)});  // each save is a new copy
    std::vector<int> pages;
    for (const auto& pdf : made) {
      ASSERT_TRUE(pdf) << "LibreOffice made no PDF";
      auto info = platform::run_program({"pdfinfo", pdf->string()}, {.time_limit = std::chrono::seconds(60)});
      ASSERT_TRUE(info && info->exit_code == 0);
      const auto at = info->out.find("Pages:");
      ASSERT_NE(at, std::string::npos) << info->out;
      pages.push_back(std::stoi(info->out.substr(at + 6)));
    }
    EXPECT_EQ(pages, (std::vector<int>{2, 2})) << "the original's pages and the copy's";
  }
}

// What the file holds that the pages do not draw as it does is named,
// not lost: a canvas a text announces, art borders, line numbers. A
// border of plain lines is drawn side by side as the file gives it, and a
// VML picture at the size its style gives. The formats without drawings
// write the canvas's text and say they leave the drawing out.
TEST(ConstructCensus, WhatThePagesDoNotDrawIsNamed) {
  namespace kind = vantrel_doc::undrawn_kind;
  struct Row {
    const char* file;
    std::vector<vantrel_doc::ImportNote> undrawn;
  };
  const Row rows[] = {
      {"locked_canvas.docx", {{kind::kShapes, 1}}},
      {"wordart.docx", {{kind::kShapes, 1}}},
      {"page_art_border_and_line_numbers.docx", {{kind::kPageBorders, 1}, {kind::kLineNumbers, 1}}},
      {"page_border_one_side.docx", {}},
      {"vml_picture.docx", {}},
      {"bookmark_around_text.docx", {}},
  };
  const fs::path data = fs::path(QUENLOFT_TEST_DATA) / "census";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    auto doc = vantrel_doc::load_document(data / row.file);
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_TRUE(doc->import_notes.empty()) << "kept, so saved in place";
    EXPECT_EQ(doc->undrawn, row.undrawn);
  }
  auto one_side = vantrel_doc::load_document(data / "page_border_one_side.docx");
  ASSERT_TRUE(one_side && one_side->page_border && one_side->page_border_lines);
  const auto& lines = one_side->page_border_lines->lines;
  EXPECT_EQ(lines[1], (vantrel_doc::BorderLine{3, {0xC0, 0, 0}})) << "the left side, 24 eighths of a point";
  EXPECT_EQ(lines[0].width + lines[2].width + lines[3].width, 0) << "no other side";
  EXPECT_FALSE(one_side->page_border_lines->from_text);
  EXPECT_EQ(one_side->page_border_lines->space[1], 24);

  auto vml = vantrel_doc::load_document(data / "vml_picture.docx");
  ASSERT_TRUE(vml);
  const vantrel_doc::PicturePtr* picture = nullptr;
  for (const auto& p : vml->body)
    for (const auto& r : p.runs)
      if (r.picture) picture = &r.picture;
  ASSERT_TRUE(picture);
  EXPECT_EQ((*picture)->width, 90) << "the style's width, not the picture's 200 pixels";
  EXPECT_EQ((*picture)->height, 48);

  auto canvas = vantrel_doc::load_document(data / "locked_canvas.docx");
  ASSERT_TRUE(canvas);
  for (auto format : {vantrel_doc::FileFormat::Html, vantrel_doc::FileFormat::Markdown, vantrel_doc::FileFormat::Text}) {
    const auto losses = vantrel_doc::format_losses(*canvas, format);
    EXPECT_NE(std::find(losses.begin(), losses.end(), vantrel_doc::FormatLoss::Drawings), losses.end());
  }
  const std::string page = vantrel_doc::export_html(*canvas), markdown = vantrel_doc::export_markdown(*canvas);
  EXPECT_NE(page.find("<p>Text im Zeichenbereich</p>"), std::string::npos) << page;
  EXPECT_NE(markdown.find("Text im Zeichenbereich\n\n"), std::string::npos) << markdown;
  EXPECT_LT(markdown.find("Zeichenbereich"), markdown.find("Danach.")) << "where the canvas stands";
  // WordArt's words, in their place.
  auto art = vantrel_doc::load_document(data / "wordart.docx");
  ASSERT_TRUE(art);
  const std::string art_text = vantrel_doc::export_markdown(*art);
  const std::size_t words = art_text.find("\nWortkunst alt\n");
  ASSERT_NE(words, std::string::npos) << art_text;
  EXPECT_LT(art_text.find("Vor der Wortkunst."), words);
  EXPECT_GT(art_text.find("Danach."), words);
  const fs::path dir = work_folder("text_of_drawings");
  fs::create_directories(dir);
  auto text = vantrel_doc::save_document(*canvas, dir / "canvas.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text_of(*text), "Text im Zeichenbereich\n\nDanach.");
}

}  // namespace
