// The pages view in a real window, standing in for the word processor's page
// area until the shell uses it. Run under Xvfb by the tests:
//   vantrel_page_demo --shots <dir>   screenshots of set states
//   vantrel_page_demo --type <file>   typing: F12 writes the text to <file> and ends
// Ctrl+A selects everything (the shell's shortcut does so in the program).

#include <imgui.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "shared/gui/context.hpp"
#include "shared/gui/input_queue.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/picture.hpp"
#include "vantrel/layout/view.hpp"
#include "shared/gui/tests/xvfb_support.hpp"

extern char** environ;

namespace {

using namespace vantrel_layout;
using vantrel_doc::Document;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphStyle;

// The colours come from the coordinates, so the picture needs no file on disk: red runs from 40 to
// 159 and green from 90 to 169, both within a byte. Returns null when the PNG cannot be encoded,
// and sample() then leaves the picture out.
vantrel_doc::PicturePtr sample_picture() {
  platform::picture::Image img;
  img.width = 120;
  img.height = 80;
  img.rgba.resize(120 * 80 * 4);
  for (std::uint32_t y = 0; y < 80; ++y)
    for (std::uint32_t x = 0; x < 120; ++x) {
      // Rows are packed without padding: the pixel at x 5, y 2 starts at byte (2 * 120 + 5) * 4 =
      // 980.
      std::uint8_t* p = &img.rgba[(y * 120 + x) * 4];
      p[0] = std::uint8_t(40 + x);
      p[1] = std::uint8_t(90 + y);
      p[2] = 200;
      p[3] = 255;
    }
  auto png = platform::picture::encode_png(img);
  return png ? vantrel_doc::Picture::from_bytes(*png, 120, 80) : nullptr;
}

// main() addresses these paragraphs by number, so their order matters: title 0, heading 1, the
// mixed paragraph 2, list items 3 to 5, table cells 6 to 14, picture 15, then the filler. A
// paragraph added before the picture shifts the positions selected there.
Document sample() {
  Document d;
  // Whatever a new document starts with goes, so that the title is paragraph 0.
  d.body.clear();
  d.body.push_back(Paragraph::with_style(ParagraphStyle::Title, "Quarterly report"));
  d.body.push_back(Paragraph::with_style(ParagraphStyle::Heading1, "Summary"));
  Paragraph p = Paragraph::from_text("The first quarter closed with a b\tc and more text that wraps across the line, "
                                     "with ", {});
  auto bold = vantrel_doc::TextRun::make("bold", {});
  bold.format.bold = true;
  p.runs.push_back(bold);
  p.runs.push_back(vantrel_doc::TextRun::make(" and ", {}));
  auto link = vantrel_doc::TextRun::make("a link", {});
  link.format.link = vantrel_doc::SharedText("https://example.org");
  p.runs.push_back(link);
  p.runs.push_back(vantrel_doc::TextRun::make(".", {}));
  d.body.push_back(p);
  for (const char* item : {"Revenue grew", "Costs fell", "Staff stayed"}) {
    Paragraph li = Paragraph::from_text(item, {});
    li.list = vantrel_doc::ListInfo{vantrel_doc::ListKind::Numbered, 0};
    d.body.push_back(li);
  }
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 3; ++c) {
      // The first row reads "Head 1" to "Head 3"; below it the text is row times ten plus column,
      // so row 2, column 1 reads "21".
      Paragraph cell = Paragraph::from_text(r == 0 ? "Head " + std::to_string(c + 1) : std::to_string(r * 10 + c), {});
      cell.cell = vantrel_doc::CellRef{1, r, c};
      d.body.push_back(cell);
    }
  d.tables.push_back({{150, 150, 150}, 1});
  Paragraph pic = Paragraph::from_text("Picture: ", {});
  vantrel_doc::TextRun run;
  // A picture is a run whose text is the one replacement character, so it takes one offset. After
  // the nine characters of "Picture: " it spans 9 to 10, the range main() selects.
  run.text = std::string(vantrel_doc::kObjectReplacement);
  run.picture = sample_picture();
  // Without a picture the run would be a bare replacement character. The paragraph is added either
  // way, so the numbering holds.
  if (run.picture) pic.runs.push_back(run);
  d.body.push_back(pic);
  for (int i = 0; i < 12; ++i)
    d.body.push_back(Paragraph::from_text("Filler paragraph " + std::to_string(i + 1) +
                                              " with enough words to fill a few lines of the page and show how the "
                                              "rows break at the right margin of the text column.",
                                          {}));
  Paragraph h = Paragraph::from_text("Quenloft  Page ", {});
  vantrel_doc::TextRun f;
  f.text = "1";
  f.field = vantrel_doc::FieldKind::Page;
  h.runs.push_back(f);
  h.align = vantrel_doc::Alignment::Right;
  d.header = vantrel_doc::ParagraphList{h};
  return d;
}

struct DemoApp : gui::App {
  FontSet fonts = FontSet::discover();
  vantrel_editor::Editor editor;
  PageViewState view;
  std::optional<PageLayout> layout;
  // With laid_page, the inputs of the kept layout that are compared from here; scale and story are
  // read from the layout itself.
  std::uint64_t laid_revision = 0;
  std::size_t laid_page = 0;
  float zoom = 1;
  bool installed = false;
  int frames = 0;
  bool f12 = false;

  // Laid out again after a change, as the program's window does.
  const PageLayout& lay_out(gui::Context& ctx) {
    const float scale = screen_scale(zoom);
    // The empty case is tested first, as the tests after it read the layout. The reference
    // returned stays good until a later call lays out again.
    if (!layout || laid_revision != editor.revision || layout->scale != scale || layout->story != editor.story ||
        laid_page != editor.story_page)
      layout = layout_document(gui::text_engine(ctx).fonts, fonts, editor.document, scale, editor.story,
                               editor.story_page);
    laid_revision = editor.revision;
    laid_page = editor.story_page;
    return *layout;
  }

  // As the program's shortcuts do: Ctrl+A after typing in the same frame
  // waits for the next one, or it would select before the typed text lands
  // and that text would replace the selection.
  void take_select_all(gui::Frame& f) {
    std::vector<gui::Event>& events = f.input().events;
    for (std::size_t i = 0; i < events.size(); ++i) {
      const auto* k = std::get_if<gui::KeyEvent>(&events[i]);
      if (!k || !k->pressed) continue;
      if (k->key != gui::Key::A || !k->modifiers.matches_logically(gui::Modifiers::cmd())) continue;
      // Only events ahead of the shortcut count. With typed text at 0 and Ctrl+A at 1 the text is
      // found, and everything from 1 on is put off; with Ctrl+A at 0 the range is empty and it
      // runs now.
      if (std::any_of(events.begin(), events.begin() + std::ptrdiff_t(i), gui::is_user_act)) {
        gui::defer_input_from(f, i);
        f.context().request_repaint();
        return;
      }
      // Taken out of the queue so that page_widget does not meet it as well. The erase invalidates
      // k, so the search ends here.
      events.erase(events.begin() + std::ptrdiff_t(i));
      editor.run_command("edit.select_all");
      return;
    }
  }

  void update(gui::Frame& f) override {
    if (!installed) {
      // Needs the context, so it waits for the first frame, and comes before the first layout,
      // which measures with these fonts.
      install_document_fonts(f.context(), fonts);
      installed = true;
    }
    ++frames;
    take_select_all(f);
    if (f.input().consume_key(gui::Modifiers::none(), gui::Key::F12)) f12 = true;
    gui::CentralPanel().show(f, [&](const gui::Rect&) {
      // page_widget may edit the document, so the layout is asked for again before painting;
      // without an edit the second call returns the kept one.
      page_widget(f, editor, lay_out(f.context()), view);
      pages_view(f, editor, lay_out(f.context()), view, ViewHooks{});
      // The view only queues commands. They run after it has painted, and the list is emptied or
      // they would run again next frame.
      for (const auto& c : view.commands) editor.run_command(c);
      view.commands.clear();
    });
  }
};

// Runs the loop until update() has counted n more frames. Passes are limited to 200, so a window
// that draws nothing cannot hang the caller; the result is the number of frames that did run.
int frames_then(gui::Context& ctx, DemoApp& app, int n) {
  int start = app.frames;
  for (int i = 0; i < 200 && app.frames < start + n; ++i) {
    ctx.request_repaint();
    ctx.run_once(app, true);
  }
  return app.frames - start;
}

}  // namespace

// Exits 2 on wrong usage, 1 when no window can be made or a screenshot fails, and 3 when typing
// mode never saw F12.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vantrel_page_demo --shots <dir> | --type <file>\n");
    return 2;
  }
  std::string mode = argv[1], target = argv[2];
  gui::Options o;
  o.app_name = "vantrel page demo";
  o.root.title = "Vantrel pages";
  o.root.inner_size = gui::Vec2{1100, 760};
  o.root.position = gui::Vec2{0, 0};
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "vantrel_page_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  DemoApp app;
  if (mode == "--type") {
    app.editor = vantrel_editor::Editor::create(Document{}, std::nullopt, {.language = 1});
    app.view.focused = true;
    // The test types only once the window has drawn, however slow the start.
    frames_then(**ctx, app, 3);
    std::ofstream(target + ".ready") << "ready";
    // update() sets f12 and so ends the loop; after 3000 passes it ends without the key. The text
    // is written in both cases, so a failed run still shows what arrived.
    for (int i = 0; i < 3000 && !app.f12; ++i) (*ctx)->run_once(app, true);
    std::ofstream(target) << app.editor.document.plain_text();
    gui::testing::screenshot_root((std::filesystem::path(target).parent_path() / "typed.png").string());
    return app.f12 ? 0 : 3;
  }
  app.editor = vantrel_editor::Editor::create(sample());
  app.view.focused = true;
  std::filesystem::path dir = target;
  bool ok = true;
  auto shot = [&](const char* name) {
    frames_then(**ctx, app, 4);
    // The screenshot stands left of the &&, so it is taken even after an earlier one failed.
    ok = gui::testing::screenshot_root((dir / name).string()) && ok;
  };
  // Offsets 4 to 31 of the mixed paragraph cover "first quarter closed with a".
  app.editor.selection = {{2, 4}, {2, 31}};
  shot("page_100.png");
  app.zoom = 0.5f;
  shot("page_50.png");
  app.zoom = 2;
  app.editor.scroll_to_caret = true;
  shot("page_200.png");
  app.zoom = 1;
  app.view.show_marks = true;
  app.editor.set_caret(0, 0);
  shot("marks.png");
  app.view.show_marks = false;
  std::size_t pic_para = 15;
  // The selection holds the picture's one character and nothing else, which is what brings out the
  // outline and handles.
  app.editor.selection = {{pic_para, 9}, {pic_para, 10}};
  app.editor.scroll_to_caret = true;
  shot("picture.png");
  app.editor.set_story(vantrel_editor::Story::Header, 0);
  // This edits the sample itself, so it comes after the shots of the unedited pages.
  app.editor.type_text("Edited ");
  shot("header.png");
  return ok ? 0 : 1;
}
