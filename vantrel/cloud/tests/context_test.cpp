/*
 * Pins the text that describes the open document to the assistant: title, counts, caret or quoted
 * selection, and headings with their paragraph numbers. The page count is passed in by the caller;
 * the rest is taken from the editor.
 */
#include <gtest/gtest.h>

#include "vantrel/cloud/context.hpp"

namespace vantrel_cloud {
namespace {

using vantrel_doc::Document;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphStyle;
using vantrel_editor::Editor;

Editor editor_of(std::vector<std::string> texts) {
  Document d;
  // A new document already holds one empty paragraph; without this every index would be off by
  // one.
  d.body.clear();
  for (const auto& t : texts) d.body.push_back(Paragraph::from_text(t, {}));
  return Editor::create(std::move(d));
}

TEST(Context, EmptyDocument) {
  Editor e = Editor::create(Document{});
  EXPECT_EQ(ai_context_line(e, 1),
            "Programm: Vantrel (Textverarbeitung). Dokument: Document1. 1 Absätze, 1 Seiten, 0 Wörter. Einfügemarke "
            "in Absatz 0.");
}

TEST(Context, SelectionIsQuotedAndCut) {
  Editor e = editor_of({"ab\"c" + std::string(997, 'x'), "zwei Wörter"});
  e.document.title = "Bericht";
  // Selects 1000 of the 1001 characters. The quote is cut to 600, the four of ab"c and 596 times
  // x, and the inner quotation mark is not escaped.
  e.selection = {{0, 0}, {0, 1000}};
  const std::string line = ai_context_line(e, 3);
  EXPECT_NE(line.find("Dokument: Bericht. 2 Absätze, 3 Seiten, 3 Wörter."), std::string::npos) << line;
  EXPECT_NE(line.find(" Markiert (Absatz 0 bis 0): \"ab\"c" + std::string(596, 'x') + "\"."), std::string::npos);
}

TEST(Context, OutlineListsTheFirstFortyHeadings) {
  std::vector<std::string> texts;
  for (int i = 0; i < 50; ++i) texts.push_back("H" + std::to_string(i));
  Editor e = editor_of(texts);
  // Cycles through the style values 3, 4 and 5, which all count as headings, so only the limit of
  // forty can drop one.
  for (std::size_t i = 0; i < 50; ++i) e.document.body[i].style = ParagraphStyle(3 + i % 3);
  e.document.body[0].cell = std::nullopt;
  const std::string line = ai_context_line(e, 1);
  EXPECT_NE(line.find(" Überschriften: [0] H0; [1] H1;"), std::string::npos);
  EXPECT_NE(line.find("[39] H39."), std::string::npos);
  EXPECT_EQ(line.find("[40] H40"), std::string::npos);
}

TEST(Context, FooterCaretStillDescribesTheBody) {
  Editor e = editor_of({"Eins", "Zwei"});
  e.document.body[1].style = ParagraphStyle::Heading1;
  e.document.footer.push_back(Paragraph::from_text("Fuss", {}));
  // With the caret in the footer, the counts leave out "Fuss" and the caret is given as a body
  // paragraph.
  e.set_story(vantrel_editor::Story::Footer, 0);
  const std::string line = ai_context_line(e, 1);
  EXPECT_NE(line.find("2 Absätze, 1 Seiten, 2 Wörter. Einfügemarke in Absatz 0. Überschriften: [1] Zwei."),
            std::string::npos)
      << line;
}

}  // namespace
}  // namespace vantrel_cloud
