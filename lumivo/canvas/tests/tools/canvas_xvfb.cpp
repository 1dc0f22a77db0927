// Paints decks built in code into a real window (run under Xvfb by the
// tests) and takes screenshots of the screen with ImageMagick's `import`:
//
//   lumivo_canvas_xvfb --designs <dir>    every layout of the eight designs
//   lumivo_canvas_xvfb --showcase <dir>   the showcase deck, slide by slide
//   lumivo_canvas_xvfb --icons <png>      the 41 icons at several sizes
//   lumivo_canvas_xvfb --presets <dir>    the preset sheet, in pages of rows
//   lumivo_canvas_xvfb --gradients <png>  gradients and dashes at scale 1
//   lumivo_canvas_xvfb --canvas <dir>     the canvas's overlays and a caret in a rotated box
//   lumivo_canvas_xvfb --transitions <dir> the 21 transitions at 25, 50 and 75 %
//   lumivo_canvas_xvfb --show <dir>       end screen, blank screen, ink, laser and bars
//
// The window sits at the screen's top-left corner, so slide point p of a
// page painted at scale 1 from the origin is screen pixel p.

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "lumivo/canvas/audience.hpp"
#include "lumivo/canvas/canvas_view.hpp"
#include "lumivo/canvas/icons.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/canvas/tests/fake_editor.hpp"
#include "lumivo/canvas/tests/test_host.hpp"
#include "lumivo/canvas/transitions.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"

// POSIX leaves it to the program to declare this variable. The child gets it so that import finds
// the same display as this window.
extern char** environ;

namespace {

namespace lc = lumivo_canvas;
namespace lm = lumivo_model;

// Runs import on the root window and waits until it has ended, so the file is complete when this
// returns. It gives true only for a normal exit with status 0; a failed start or an end by a
// signal gives false.
bool screenshot(const std::string& path) {
  // The list has to end with a null pointer, and path must outlive the spawn, since the array
  // points into its characters.
  const char* argv[] = {"import", "-window", "root", path.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp looks import up in PATH and returns an error number, not -1, so anything but 0 is
  // a failure.
  if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  // Waiting also keeps the next page from being painted while import is still reading the screen,
  // and it reaps the child.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using PagePainter = std::function<void(ImDrawList*, gui::Context&)>;
// A page drawn through the window's frame, as the canvas draws its caret.
using FramePainter = std::function<void(ImDrawList*, gui::Frame&)>;

// One app serves all pages: run_frame_pages swaps paint between them, and the window and its
// context stay the same.
struct PagesApp : gui::App {
  FramePainter paint;
  gui::Color32 background{236, 236, 239, 255};
  // Counts updates over the whole run and is not reset between pages; the page loop works with the
  // difference.
  int frames = 0;
  gui::Rgba clear_color() const override { return {1, 1, 1, 1}; }
  void update(gui::Frame& f) override {
    ++frames;
    // Painters draw at absolute positions counted from the window's corner, so the panel gets no
    // inner margin to set its content off from there.
    gui::CentralPanel().fill(background).inner_margin(gui::Margin::same(0)).show(f, [&](const gui::Rect&) {
      // Calling an empty std::function throws, so a frame without a painter shows just the
      // background.
      if (paint) paint(ImGui::GetWindowDrawList(), f);
    });
    // Asks for the next frame without waiting for input, as nobody moves a mouse here and the page
    // loop only advances by counted frames.
    f.context().request_repaint_after(0.01);
  }
};

// Shows each page for a few frames and takes its screenshot.
int run_frame_pages(gui::Vec2 size, const std::vector<std::pair<std::string, FramePainter>>& pages) {
  gui::Options o;
  o.app_name = "lumivo canvas";
  o.root.title = "Folien";
  o.root.inner_size = size;
  o.root.position = gui::Vec2{0, 0};
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "lumivo_canvas_xvfb: %s\n", ctx.error().message.c_str());
    return 1;
  }
  PagesApp app;
  int failed = 0;
  for (const auto& [path, painter] : pages) {
    app.paint = painter;
    // Four more updates from wherever the count stands: the second page runs from 4 to 8. Each
    // painter is therefore called several times before its screenshot and must bear repeating. The
    // loop also ends when run_once returns false.
    const int until = app.frames + 4;
    while (app.frames < until && (*ctx)->run_once(app, true)) {
    }
    if (!screenshot(path)) {
      std::fprintf(stderr, "lumivo_canvas_xvfb: no screenshot %s\n", path.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}

// Adapts painters that need only the context. Each wrapper holds its painter by copy, so it does
// not depend on the list passed in.
int run_pages(gui::Vec2 size, const std::vector<std::pair<std::string, PagePainter>>& pages) {
  std::vector<std::pair<std::string, FramePainter>> framed;
  for (const auto& [path, painter] : pages)
    framed.emplace_back(path, [painter](ImDrawList* dl, gui::Frame& f) { painter(dl, f.context()); });
  return run_frame_pages(size, framed);
}

// Built on the first call and kept to the end of the run, so the pages share one host and the font
// catalogue is made once.
lc::testing::TestHost& host() {
  static lc::testing::TestHost h(lc::testing::system_catalog());
  return h;
}

// Decks and caches live for the whole run, as a window keeps them.
struct Shown {
  lm::Deck deck;
  lc::PictureCache pictures;
};

// The painter returned here keeps a reference to shown but copies the rest, so shown must stay at
// its address until the pages have run. The index counts from 0 and the slide number from 1.
PagePainter slide_painter(Shown& shown, std::size_t index, gui::Vec2 origin, float scale, bool prompts) {
  return [&shown, index, origin, scale, prompts](ImDrawList* dl, gui::Context& ctx) {
    lc::SlidePaint paint{.painter = dl,
                         .ctx = ctx,
                         .deck = shown.deck,
                         .host = host(),
                         .pictures = shown.pictures,
                         .slide_number = index + 1,
                         .origin = origin,
                         .scale = scale,
                         .show_prompts = prompts};
    // Cuts off whatever reaches over the slide's edge, so that neighbouring slides in a grid do
    // not paint into each other. The clip is intersected with the one in force and has to be
    // popped again, because the rest of the window uses the same draw list.
    dl->PushClipRect({origin.x, origin.y}, {origin.x + shown.deck.width * scale, origin.y + shown.deck.height * scale},
                     true);
    lc::paint_slide(paint, shown.deck.slides[index]);
    dl->PopClipRect();
  };
}

int designs(const std::filesystem::path& dir) {
  // The painters keep references to the elements. Holding them by pointer leaves each deck in
  // place when the vector grows, which a plain vector of Shown would not.
  std::vector<std::unique_ptr<Shown>> decks;
  std::vector<std::pair<std::string, PagePainter>> pages;
  for (const lm::ThemeTemplate& t : lm::theme_templates()) {
    auto& shown = *decks.emplace_back(std::make_unique<Shown>(Shown{lc::testing::design_deck(t.name), {}}));
    std::vector<PagePainter> cells;
    for (std::size_t i = 0; i < shown.deck.slides.size(); ++i) {
      // Three columns with a step of 410 for slides 400 pixels wide. Slide index 4 falls in column
      // 1, row 1, at (420, 245).
      const gui::Vec2 at{10 + float(i % 3) * 410, 10 + float(i / 3) * 235};
      cells.push_back(slide_painter(shown, i, at, 400.0f / 960.0f, true));
    }
    // The cells are copied into the page's painter, because the local vector is gone by the time
    // the pages run after the loop.
    pages.emplace_back((dir / ("design_" + std::string(t.name) + ".png")).string(),
                       [cells](ImDrawList* dl, gui::Context& ctx) {
                         for (const auto& c : cells) c(dl, ctx);
                       });
  }
  return run_pages({1240, 720}, pages);
}

int showcase(const std::filesystem::path& dir) {
  // May be a local, unlike the static decks further down, because the painters refer to it by
  // capture and run_pages returns only after the last page.
  Shown shown{lc::testing::showcase_deck(), {}};
  std::vector<std::pair<std::string, PagePainter>> pages;
  // One page a slide at scale 1.25: a slide of 960 by 540 takes 1200 by 675 and fits into the
  // window with the margin of 20.
  for (std::size_t i = 0; i < shown.deck.slides.size(); ++i)
    pages.emplace_back((dir / ("showcase_" + std::to_string(i + 1) + ".png")).string(),
                       slide_painter(shown, i, {20, 20}, 1.25f, true));
  // The slides as a navigator shows them.
  pages.emplace_back((dir / "showcase_thumbnails.png").string(), [&shown](ImDrawList* dl, gui::Context& ctx) {
    for (std::size_t i = 0; i < shown.deck.slides.size(); ++i) {
      const gui::Vec2 at{10 + float(i % 4) * 305, 10 + float(i / 4) * 175};
      // The grey rectangle reaches one pixel past the thumbnail on each side and is painted first,
      // so that only a thin frame of it remains visible.
      dl->AddRectFilled({at.x - 1, at.y - 1}, {at.x + 301, at.y + 170}, IM_COL32(200, 200, 205, 255));
      lc::paint_slide_thumbnail(dl, ctx, host(), shown.pictures, shown.deck, i, {at, {at.x + 300, at.y + 169}});
    }
  });
  return run_pages({1240, 720}, pages);
}

int icons(const std::string& png) {
  PagePainter page = [](ImDrawList* dl, gui::Context& ctx) {
    const auto entries = lc::icon_painters();
    const gui::Color32 ink{40, 40, 46, 255}, accent{217, 130, 43, 255};
    gui::TextEngine& te = gui::text_engine(ctx);
    gui::TextFormat small;
    small.size = 10;
    small.color = {90, 90, 100, 255};
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Four icons a row, each row 66 pixels high. Index 40 comes to column 0, row 10, at y = 668,
      // so its label still fits into the window's 760.
      const float x = 10 + float(i % 4) * 305, y = 8 + float(i / 4) * 66;
      // 15 px (small button), 26 px (large button), 40 px, accent, and a
      // wide 60 x 40 rectangle that centres the icon.
      entries[i].painter(dl, {{x, y + 12}, {x + 15, y + 27}}, ink);
      entries[i].painter(dl, {{x + 22, y + 6}, {x + 48, y + 32}}, ink);
      entries[i].painter(dl, {{x + 56, y}, {x + 96, y + 40}}, ink);
      entries[i].painter(dl, {{x + 104, y + 6}, {x + 130, y + 32}}, accent);
      dl->AddRect({x + 138, y}, {x + 198, y + 40}, IM_COL32(210, 210, 215, 255));
      entries[i].painter(dl, {{x + 138, y}, {x + 198, y + 40}}, ink);
      std::string name(entries[i].name);
      // Takes 6 characters off the front and 5 off the back, hence size - 11 as the length:
      // "paint_bold_icon" has 15 and leaves 4, "bold". Names need both parts, since the unsigned
      // subtraction wraps around for fewer than 11 characters.
      name = name.substr(6, name.size() - 11);  // without "paint_" and "_icon"
      gui::draw_text(dl, te, {x, y + 44}, gui::Align::Left, gui::VAlign::Top, name, small);
    }
  };
  return run_pages({1240, 760}, {{png, page}});
}

int presets(const std::filesystem::path& dir) {
  Shown shown{lc::testing::preset_sheet_deck(), {}};
  std::vector<std::pair<std::string, PagePainter>> pages;
  // The window is just as high as six rows of the sheet. Page k moves the single tall slide up by
  // k of these heights, so the window shows the next six rows; a sheet of 13 rows would give three
  // pages, the last with one row.
  const float page_h = 6 * lc::testing::kSheetCellH;
  for (int k = 0; k * page_h < shown.deck.height; ++k)
    pages.emplace_back((dir / ("presets_" + std::to_string(k) + ".png")).string(),
                       slide_painter(shown, 0, {0, -page_h * float(k)}, 1.0f, false));
  return run_pages({1200, page_h}, pages);
}

int gradients(const std::string& png) {
  // Scale 1 with the origin in the corner keeps one slide unit to one pixel, so samples from the
  // screenshot can be matched to slide coordinates.
  Shown shown{lc::testing::gradient_dash_deck(), {}};
  return run_pages({960, 540}, {{png, slide_painter(shown, 0, {0, 0}, 1.0f, false)}});
}

int placed_fills(const std::string& png) {
  Shown shown{lc::testing::placed_fills_deck(), {}};
  return run_pages({960, 540}, {{png, slide_painter(shown, 0, {0, 0}, 1.0f, false)}});
}

// ---- the canvas, transitions and the show

int canvas_pages(const std::filesystem::path& dir) {
  // Static, as is the state below, so the lambdas can use both without capturing them and each
  // page finds what the one before left. Inside this function the name hides the host() function
  // above.
  static lc::testing::FakeEditor host;
  host.deck_ = lc::testing::canvas_deck();
  const auto ids = lc::testing::canvas_shape_ids(host.deck_);
  static lc::CanvasState state;
  state.view = {{60, 50}, 1.1f};
  const auto paint = [](ImDrawList* dl, gui::Frame& f) {
    if (host.edit) host.edit->caret_time = f.time();  // the caret's visible phase
    lc::paint_canvas(dl, f, host, state, 1);
  };
  std::vector<std::pair<std::string, FramePainter>> pages;
  // Sets its whole state anew in each frame and drops any open edit, so it does not matter how
  // often it runs.
  pages.emplace_back((dir / "canvas_overlays.png").string(), [=](ImDrawList* dl, gui::Frame& f) {
    host.edit.reset();
    host.selected = {ids.rotated};
    host.prefs.grid = true;
    state.guide_lines = {{true, 230}, {false, 230}};
    state.rubber_band = gui::Rect{{700, 520}, {1000, 640}};
    host.range = lc::CellRange{ids.table, {0, 0}, {1, 1}};
    paint(dl, f);
  });
  pages.emplace_back((dir / "canvas_caret_rotated.png").string(), [=](ImDrawList* dl, gui::Frame& f) {
    // Takes back the grid, guide lines, rubber band and cell range of the page before, which would
    // otherwise show here too.
    host.prefs.grid = false;
    state.guide_lines.clear();
    state.rubber_band.reset();
    host.range.reset();
    // Begins the edit in the first frame only; without the check each further frame would start it
    // afresh.
    if (!host.edit) host.begin_text_edit(ids.text, std::nullopt, true);
    paint(dl, f);
  });
  pages.emplace_back((dir / "canvas_text_selection.png").string(), [=](ImDrawList* dl, gui::Frame& f) {
    // Works on the edit that the page before opened and left open, so this page has to come after
    // it. On its own it would show no selection.
    if (host.edit) {
      host.edit->anchor = 4;
      host.edit->caret = 30;
    }
    paint(dl, f);
  });
  return run_frame_pages({1240, 720}, pages);
}

int transition_pages(const std::filesystem::path& dir) {
  static Shown shown{lc::testing::transition_deck(), {}};
  // Indexed by the number that is cast to TransitionKind below, so the order must follow that enum
  // and there must be 21 entries for k from 0 to 20.
  static const char* const names[] = {"None",  "Fade",   "Push",   "Wipe",    "Cover",   "Reveal",     "Split",
                                      "Zoom",  "Dissolve", "Flip", "Cut",     "Flash",   "RandomBars", "Blinds",
                                      "Checker", "Comb", "Circle", "Diamond", "Doors",   "Window",     "Gallery"};
  std::vector<std::pair<std::string, PagePainter>> pages;
  for (int percent : {25, 50, 75}) {
    pages.emplace_back((dir / ("transitions_" + std::to_string(percent) + ".png")).string(),
                       [percent](ImDrawList* dl, gui::Context& ctx) {
                         gui::TextFormat small;
                         small.size = 12;
                         small.color = {40, 40, 46, 255};
                         for (int k = 0; k <= 20; ++k) {
                           // Five columns: k = 7 stands in column 2, row 1, at (508, 164). A cell
                           // is 220 by 123.75, so the fifth row ends just short of 708 in a window
                           // of 720.
                           const gui::Vec2 at{20 + float(k % 5) * 244, 24 + float(k / 5) * 140};
                           const gui::Rect cell{at, {at.x + 220, at.y + 220 * 540.0f / 960}};
                           // All cells share the deck's second slide. Its transition is set right
                           // before it is painted in the same pass; setting the kinds in a loop of
                           // their own would make every cell show the last one.
                           shown.deck.slides[1].transition.kind = lm::TransitionKind(k);
                           shown.deck.slides[1].transition.dir = lm::Dir::Left;
                           gui::draw_text(dl, gui::text_engine(ctx), {at.x, at.y - 3}, gui::Align::Left,
                                          gui::VAlign::Bottom, std::string(names[k]) + " " + std::to_string(percent) + " %",
                                          small);
                           lc::SlidePaint paint{.painter = dl,
                                                .ctx = ctx,
                                                .deck = shown.deck,
                                                .host = host(),
                                                .pictures = shown.pictures,
                                                .origin = cell.min,
                                                .scale = cell.width() / 960};
                           // Progress is a fraction, so the 25 % page passes 0.25. The painter's
                           // origin and scale were set to this cell, and the same rectangle is
                           // handed over here.
                           lc::paint_transition(paint, 0, 1, cell, float(percent) / 100);
                         }
                       });
  }
  return run_pages({1240, 720}, pages);
}

int show_pages(const std::filesystem::path& dir) {
  static Shown shown{lc::testing::canvas_deck(), {}};
  // Each painter owns a copy of its show state and is mutable, because the times in it are renewed
  // in every frame.
  const auto painter = [](lc::ShowState show, std::optional<gui::Vec2> pointer) -> PagePainter {
    return [show, pointer](ImDrawList* dl, gui::Context& ctx) mutable {
      const double now = ctx.input_time();
      // Times are set back from the current frame's time, so each frame sees the pointer as moved
      // half a second ago, however long the run has taken to get here.
      show.last_pointer_move = now - 0.5;
      if (show.timings) {
        // 65 seconds on the slide and 4000 for the show make 1:05 and 1:06:40, so the second time
        // runs past the hour. The difference stays the same from frame to frame.
        show.slide_start = now - 65;
        show.show_start = now - 4000;
      }
      lc::SlidePaint paint{.painter = dl, .ctx = ctx, .deck = shown.deck, .host = host(), .pictures = shown.pictures};
      // The panel behind is light, so the show's black ground is painted first.
      dl->AddRectFilled({0, 0}, {1240, 720}, IM_COL32(0, 0, 0, 255));
      lc::paint_show_view(paint, show, pointer, {{0, 0}, {1240, 720}}, now);
    };
  };
  lc::ShowState ended;
  ended.ended = true;
  lc::ShowState blank;
  blank.blank = true;
  blank.blank_color = {255, 255, 255, 255};
  lc::ShowState tools;
  tools.tool = lc::ShowTool::Laser;
  // Its mere presence is what the painter above asks for before it sets the two start times; the
  // other two states leave it empty.
  tools.timings.emplace();
  std::vector<gui::Vec2> wave;
  // 41 points from x = 420 to 740 swing 14 pixels about y = 330. The angle runs to 20 radians, a
  // little over three waves.
  for (int i = 0; i <= 40; ++i) wave.push_back({420 + 8.0f * i, 330 + 14 * std::sin(i * 0.5f)});
  tools.strokes = {{wave, 0, false}, {{{110, 95}, {500, 92}}, 0, true}};
  std::vector<std::pair<std::string, PagePainter>> pages = {
      {(dir / "show_end.png").string(), painter(ended, std::nullopt)},
      {(dir / "show_blank.png").string(), painter(blank, std::nullopt)},
      {(dir / "show_ink_laser_bars.png").string(), painter(tools, gui::Vec2{930, 420})},
  };
  return run_pages({1240, 720}, pages);
}

}  // namespace

// Returns 2 for missing arguments or an unknown mode, 1 when the window or a screenshot failed,
// and 0 when all pages were written.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lumivo_canvas_xvfb --designs|--showcase|--icons|--presets|--gradients|--fills <out>\n");
    return 2;
  }
  // The second argument is a directory for some modes and a single image file for others. Nothing
  // here creates the directory, so it has to exist before the run.
  const std::string mode = argv[1], out = argv[2];
  if (mode == "--designs") return designs(out);
  if (mode == "--showcase") return showcase(out);
  if (mode == "--icons") return icons(out);
  if (mode == "--presets") return presets(out);
  if (mode == "--gradients") return gradients(out);
  if (mode == "--fills") return placed_fills(out);
  if (mode == "--canvas") return canvas_pages(out);
  if (mode == "--transitions") return transition_pages(out);
  if (mode == "--show") return show_pages(out);
  std::fprintf(stderr, "lumivo_canvas_xvfb: unknown mode %s\n", mode.c_str());
  return 2;
}
