// A document changed through the Font, Paragraph, Insert Link and
// Properties dialogs, saved as DOCX, reads back in python3-docx with those
// formats, the link, the title and the author.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "shared/gui/panels.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/ui/edit_dialogs.hpp"
#include "vantrel/ui/tests/support.hpp"

namespace vantrel_ui {
namespace {

namespace vd = vantrel_doc;

// Collects the command's standard output in pieces of up to 512 bytes until fread returns 0. A
// popen that fails gives an empty string and the exit status is dropped, so callers judge a
// command by its text.
std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(DialogsDocx, FormatsLinkTitleAndAuthorReadBackInPythonDocx) {
  // print ends its line, hence "1\n". Without the module Python writes its error to stderr, the
  // output stays empty and the test is skipped instead of failing.
  if (!std::filesystem::exists("/usr/bin/python3") || run("/usr/bin/python3 -c 'import docx; print(1)'") != "1\n")
    GTEST_SKIP() << "python3-docx is missing";
  test::Language en(0);
  test::Window w;
  vd::Document doc;
  doc.body = vd::ParagraphList({vd::Paragraph::from_text("Quarterly plan", {}), vd::Paragraph::from_text("Details", {})});
  Editor ed = Editor::create(std::move(doc));
  const ChromePalette pal = chrome_palette(false, false);

  // Font: bold italic, 16 pt, red, over the first word.
  ed.selection = {{0, 0}, {0, 9}};
  std::optional<RunFormat> font = ed.current_format();
  font->bold = font->italic = true;
  font->size = 16;
  font->color = vd::Rgb{192, 0, 0};
  w.draw = [&](gui::Frame& f) { font_window(f, pal, font, ed, test::fonts()); };
  w.frames(3);
  w.key(gui::Key::Enter);
  ASSERT_FALSE(font);

  // Paragraph: centred, through the alignment list.
  bool para = true;
  w.draw = [&](gui::Frame& f) { paragraph_window(f, pal, para, ed); };
  w.frames(3);
  ASSERT_TRUE(w.click_on(gui::Role::ComboBox, "al"));
  w.frames(2);
  ASSERT_TRUE(w.click_on(gui::Role::MenuItem, "Centered"));
  EXPECT_EQ(ed.document.body[0].align, vd::Alignment::Center);
  // Picking the item has already written the alignment, so Escape only closes the window here.
  w.key(gui::Key::Escape);
  ASSERT_FALSE(para);

  // Link over "Details".
  ed.selection = {{1, 0}, {1, 7}};
  std::optional<LinkState> link = LinkState{};
  w.draw = [&](gui::Frame& f) { link_window(f, pal, link, ed); };
  w.frames(3);
  w.type("example.org/plan");
  w.key(gui::Key::Enter);
  ASSERT_FALSE(link);

  // Properties, applied as the router does.
  PropertiesState props{"Plan 2027", "Ana Beispiel"};
  bool apply = false;
  // Once properties_window has returned true, || skips the call, so later frames neither draw the
  // window again nor overwrite the answer.
  w.draw = [&](gui::Frame& f) { apply = apply || properties_window(f, pal, props); };
  w.frames(3);
  w.key(gui::Key::Escape);
  ASSERT_TRUE(apply);
  ed.push_edit_step();
  ed.document.title = props.title;
  ed.document.author = props.author;
  ed.mark_edited();

  auto bytes = vd::write_docx(ed.story_document());
  ASSERT_TRUE(bytes);
  test::TempDir dir;
  const auto path = dir / "plan.docx";
  // The stream is a temporary, flushed and closed at the end of this statement, before Python
  // opens the file.
  std::ofstream(path, std::ios::binary) << *bytes;
  const char* check = R"PY(
import docx, sys
d = docx.Document(sys.argv[1])
p0, p1 = d.paragraphs[0], d.paragraphs[1]
r = p0.runs[0]
print(r.text, r.bold, r.italic, r.font.size.pt, r.font.color.rgb, p0.alignment)
rels = [rel.target_ref for rel in d.part.rels.values() if rel.reltype.endswith('/hyperlink')]
print(rels, d.core_properties.title, d.core_properties.author)
)PY";
  // The quoted 'EOF' keeps the shell from expanding anything in the script, $(...) inside double
  // quotes hands it to -c as one argument, and the path becomes sys.argv[1].
  const std::string out = run("/usr/bin/python3 -c \"$(cat <<'EOF'\n" + std::string(check) + "\nEOF\n)\" " + path.string());
  // 192 is C0 in hexadecimal, so the red set above reads back as C00000.
  EXPECT_NE(out.find("Quarterly True True 16.0 C00000 CENTER (1)"), std::string::npos) << out;
  EXPECT_NE(out.find("['https://example.org/plan'] Plan 2027 Ana Beispiel"), std::string::npos) << out;
}

}  // namespace
}  // namespace vantrel_ui
