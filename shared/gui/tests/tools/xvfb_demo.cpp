// Opens two real windows (and a third built inside the root's frame, as a
// presenter view is), draws into them, takes a screenshot of the screen
// with ImageMagick's `import`, closes the second window and then the first,
// and exits. Run under Xvfb by the test suite; usage: gui_xvfb_demo <png>.

#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>

#include <SDL.h>
#include <imgui.h>

#include "shared/gui/context.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/tests/test_paths.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"

// Runs one of several checks of the gui library against a real display, chosen by the first
// argument. Each mode creates its own context and drives it with run_once, which calls update on
// one of the app structs. The apps' public fields are the link between the two sides: update
// counts frames and records events there, while main reads them to decide when to go on and sets
// flags that later frames obey. Helper programs started as child processes take the screenshot and
// read back what the X server or clipboard holds. The outcome is reported through the exit code.
extern char** environ;

namespace {

// Both ids come from the same text and differ only in the number, and they stay constant for the
// whole run, so each root frame names the same two viewports.
const gui::ViewportId kSecond = gui::Id::from_text("demo").with(1);
const gui::ViewportId kPresenter = gui::Id::from_text("demo").with(2);

// main reads both counters to know when the windows have drawn enough for the screenshot, and
// writes show_second and done to begin the shutdown.
struct DemoApp : gui::App {
  bool show_second = true;
  int root_frames = 0;
  int second_frames = 0;
  bool done = false;

  void update(gui::Frame& f) override {
    ++root_frames;
    gui::Panel::left("tools").default_size(140).fill(gui::Color32{40, 70, 120, 255}).show(f, [](const gui::Rect&) {
      ImGui::TextUnformatted("Left panel");
      ImGui::Button("A button");
    });
    gui::CentralPanel().fill(gui::Color32{235, 230, 220, 255}).show(f, [&](const gui::Rect&) {
      ImGui::TextColored(ImVec4(0.1f, 0.1f, 0.1f, 1), "Root window, frame %d", root_frames);
    });
    if (show_second) {
      gui::ViewportBuilder b;
      b.title = "Second window";
      b.inner_size = gui::Vec2{360, 260};
      // The root window covers x 20 to 520, so starting at 560 leaves a gap. This window ends at y
      // 300 and the presenter starts at 360, so all three can be seen at once in the screenshot.
      b.position = gui::Vec2{560, 40};
      // The callback captures this and counts into the app, so the DemoApp object must stay where
      // it is for as long as the callback can still run.
      f.context().show_viewport_deferred(kSecond, b, [this](gui::Frame& sf) {
        ++second_frames;
        gui::Panel::top("bar").exact_size(40).fill(gui::Color32{160, 40, 40, 255}).show(sf, [](const gui::Rect&) {
          ImGui::TextUnformatted("Second window");
        });
        gui::CentralPanel().fill(gui::Color32{30, 140, 80, 255}).show(sf);
        // The second window asks for its own next frame, because main waits for second_frames to
        // reach 4 as well as root_frames.
        if (!done) sf.context().request_repaint_after(0.02);
      });
    }
    // The same flag governs both further windows, so clearing it once drops both, and main can
    // then wait for the viewport count to fall to one.
    if (show_second) {
      // A third window built inside this frame, as a presenter view is.
      gui::ViewportBuilder p;
      p.title = "Presenter";
      p.inner_size = gui::Vec2{300, 150};
      p.position = gui::Vec2{560, 360};
      // Copied by value, so the presenter prints the number of the root frame that built it, the
      // same one the central panel shows.
      int shown_frame = root_frames;
      f.context().show_viewport_immediate(kPresenter, p, [shown_frame](gui::Frame& pf) {
        gui::CentralPanel().fill(gui::Color32{200, 120, 30, 255}).show(pf, [&](const gui::Rect&) {
          ImGui::Text("Presenter, root frame %d", shown_frame);
        });
      });
    }
    // Keeps frames coming about every 20 ms until main sets done. The flag ends these requests
    // once the root window has been told to close.
    if (!done) f.context().request_repaint_after(0.02);
  }
};

// One window with the text engine and the painter at work: sizes from 8 to
// 120 px, rotated text, rich sections, gradients, dashes, arrows, fills and
// a shadow.
struct PageApp : gui::App {
  int frames = 0;
  bool wrap = true;
  // The literal is split before the "e" because a hex escape takes every hex digit that follows:
  // "\x9Fe" would be read as one oversized character. The text mixes two-byte letters, a four-byte
  // emoji and an e followed by a combining accent, which is two code points but one visible
  // character.
  std::string field = "Typed: Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80 e\xCC\x81";
  gui::Rgba clear_color() const override { return {1, 1, 1, 1}; }

  void update(gui::Frame& f) override {
    ++frames;
    f.ui();
    ImGui::StyleColorsLight();  // ImGui's own widgets on the white page
    gui::CentralPanel().fill(gui::Color32{255, 255, 255, 255}).inner_margin(gui::Margin::same(0)).show(f, [&](const gui::Rect&) {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      gui::TextEngine& te = gui::text_engine(f.context());
      float ppp = f.info().pixels_per_point;
      // Lays out a new one-format job on each call and draws it at a fixed screen position. It
      // captures the draw list, text engine and scale by reference, so it is usable only inside
      // this panel callback.
      auto text = [&](std::string t, float size, gui::Vec2 at, float angle = 0, gui::Color32 c = {20, 20, 20, 255}) {
        gui::LayoutJob j;
        j.default_format.size = size;
        j.default_format.color = c;
        j.text = std::move(t);
        gui::draw_galley(dl, te, gui::layout(te.fonts, j), at, {.angle = angle, .pixels_per_point = ppp});
      };
      text("8 px: The quick brown fox jumps over the lazy dog", 8, {20, 16});
      text("13 px: Quick brown fox \xE2\x80\x94 \xC3\xA4\xC3\xB6\xC3\xBC \xF0\x9F\x98\x80", 13, {20, 32});
      text("40 px: Quenloft", 40, {20, 54});
      text("120 px Ag", 120, {20, 100});

      gui::LayoutJob rich;
      // Much narrower than the joined sections, so the text has to break into several lines, and
      // breaks can fall between or inside differently formatted sections.
      rich.wrap_width = 330;
      rich.append("Rich text: ", {.size = 16});
      rich.append("bold ", {.size = 16, .bold = true});
      rich.append("italic ", {.size = 16, .italic = true});
      rich.append("underlined ", {.size = 16, .underline = true});
      rich.append("struck ", {.size = 16, .color = {180, 30, 30, 255}, .strikethrough = true});
      rich.append("marked", {.size = 16, .background = gui::Color32{255, 230, 120, 255}});
      rich.append(" x", {.size = 16});
      // The digit is a section of its own, so its smaller size and baseline shift leave the x
      // before it and the serif text after it unchanged.
      rich.append("2", {.size = 10, .baseline_offset = 7});
      rich.append(" and a serif line that wraps inside its box, centred.", {.family = "serif", .size = 18});
      rich.align = gui::Align::Center;
      gui::draw_galley(dl, te, gui::layout(te.fonts, rich), {20, 250}, {.pixels_per_point = ppp});

      // All four copies share one anchor point and differ by an eighth of a turn: the angles are
      // about -0.6, 0.19, 0.97 and 1.76 radians.
      for (int i = 0; i < 4; ++i)
        text("rotated text", 20, {560, 150}, float(i) * 3.14159f / 4 - 0.6f, {30, 60, 160, 255});

      // Shadowed card with a linear gradient.
      auto card = gui::testing::rect_path({{400, 20}, {640, 110}}).flatten();
      // Drawn before the card's own fill, since a draw list paints in the order of its calls and
      // the shadow has to lie underneath. The colour is given premultiplied, so none of its
      // channels exceeds the alpha of 48.
      gui::draw_mesh(dl, gui::shadow_mesh(card, {0, 10}, 30, 0, gui::from_premultiplied(4, 7, 12, 48)));
      // The gradient's ends lie on the card's left and right edges, x 400 and 640, with equal y,
      // so the colour changes only horizontally and uses its full range.
      gui::draw_mesh(dl, gui::fill_mesh(card, gui::LinearGradient{{400, 0}, {640, 0}, {{0, {255, 210, 120, 255}}, {1, {120, 170, 255, 255}}}}));
      // Radial gradient circle, concave star, ring.
      gui::draw_mesh(dl, gui::fill_mesh(gui::testing::ellipse_path({720, 70}, {50, 50}).flatten(),
                                        gui::RadialGradient{{720, 70}, 50, {{0, {255, 255, 255, 255}}, {1, {200, 40, 90, 255}}}}));
      std::vector<gui::Vec2> star;
      for (int i = 0; i < 10; ++i) {
        // Starts at minus a quarter turn, which is straight up because y grows downwards, and
        // advances 36 degrees a point. Even points lie 55 from the centre and odd ones 22: point 0
        // is at (850, 20) and point 1 near (863, 57), which gives five tips with concave corners
        // between them.
        float a = -1.5708f + float(i) * 3.14159f / 5;
        float r = i % 2 ? 22.f : 55.f;
        star.push_back({850 + r * std::cos(a), 75 + r * std::sin(a)});
      }
      gui::draw_mesh(dl, gui::fill_mesh(gui::testing::polygon_path(star).flatten(), gui::SolidPaint{{240, 180, 20, 255}}));
      auto outer = gui::testing::ellipse_path({720, 200}, {45, 45}).flatten();
      auto inner = gui::testing::ellipse_path({720, 200}, {22, 22}).flatten();
      // Both circles come from the same helper and so run the same way round. Reversing the inner
      // one gives it the opposite winding, so under a nonzero rule the two cancel in the middle
      // and leave a hole.
      std::reverse(inner[0].points.begin(), inner[0].points.end());
      gui::draw_mesh(dl, gui::fill_mesh({outer[0], inner[0]}, gui::SolidPaint{{40, 150, 90, 255}}));

      // Dashes and joins.
      float y = 290;
      // One line for each pattern, at y 290, 312, 334 and 356. The empty list is the line without
      // dashes; in the others the lengths alternate between dash and gap, so {16, 4, 4, 4} repeats
      // every 28 pixels.
      for (auto pattern : {std::vector<float>{}, std::vector<float>{12, 6}, std::vector<float>{2, 4}, std::vector<float>{16, 4, 4, 4}}) {
        gui::StrokeStyle st;
        st.width = 3;
        st.dashes = pattern;
        st.cap = gui::LineCap::Round;
        gui::Polyline l{{{420, y}, {640, y}}, false};
        gui::draw_mesh(dl, gui::stroke_mesh({l}, st, gui::SolidPaint{{30, 30, 30, 255}}));
        y += 22;
      }
      gui::StrokeStyle thick;
      thick.width = 14;
      // The curve is flattened to straight pieces before it is stroked; at a width of 14, the
      // joins between those pieces are large enough to show.
      thick.join = gui::LineJoin::Round;
      gui::Path curve;
      curve.move_to({720, 280}).cubic_to({780, 240}, {820, 380}, {900, 300});
      gui::draw_mesh(dl, gui::stroke_mesh(curve.flatten(), thick, gui::SolidPaint{{90, 60, 200, 200}}));

      // Shapes put into the draw list do not move ImGui's layout cursor, so the widgets must be
      // placed below the drawing by hand.
      ImGui::SetCursorScreenPos(ImVec2(20, 400));
      gui::TextInputOptions o;
      o.width = 360;
      o.hint = "Name";
      // Uses the same name as the input on the next line; the two have to match for the focus to
      // reach this field.
      gui::focus_text_input(f.context(), "field");
      gui::text_input(f, "field", field, o);
      ImGui::SetCursorScreenPos(ImVec2(400, 400));
      gui::button(f, "Sichern");
      ImGui::SameLine();
      gui::checkbox(f, "Zeilen umbrechen", wrap);
      ImGui::SameLine();
      gui::button(f, "Drucken", false);
    });
    // Matches the page loop in main, which stops at three frames: frames 1 and 2 each ask for a
    // successor, and the third does not.
    if (frames < 3) f.context().request_repaint_after(0.02);
  }
};

// An open window with nothing to do must not run frames. Another thread
// wakes it after half a second; by then it should have run only the frames
// that opening the window brought.
struct IdleApp : gui::App {
  // Atomic because the timer thread writes it while update reads it on the main thread. It is
  // looked at only when a frame runs, so whoever sets it must also wake the context.
  std::atomic<bool> stop{false};
  int frames = 0;
  void update(gui::Frame& f) override {
    ++frames;
    gui::CentralPanel().show(f, [](const gui::Rect&) { ImGui::TextUnformatted("Idle"); });
    if (stop) f.send(gui::cmd::Close{});
  }
};

// SDL events as the window system would send them must come out of the
// frame's input as our own events, in order and whole.
struct InputApp : gui::App {
  // Each recorded event becomes one string, so main can check content and order together with a
  // single vector comparison. A new event type recorded here also needs its entry in that expected
  // list.
  std::vector<std::string> seen;
  int frames = 0;
  gui::CursorIcon cursor = gui::CursorIcon::Default;
  void update(gui::Frame& f) override {
    ++frames;
    f.set_cursor(cursor);
    for (const auto& e : f.input().events) {
      if (auto* t = std::get_if<gui::TextEvent>(&e)) seen.push_back("text " + t->text);
      if (auto* k = std::get_if<gui::KeyEvent>(&e))
        seen.push_back(std::string("key ") + std::string(gui::key_name(k->key)) + (k->pressed ? " down" : " up") +
                       (k->modifiers.command ? " cmd" : ""));
      if (std::holds_alternative<gui::CopyEvent>(e)) seen.push_back("copy");
      // std::to_string prints six decimals, so a step of 0.25 is recorded as "wheel 0.250000", the
      // form main expects.
      if (auto* w = std::get_if<gui::WheelEvent>(&e)) seen.push_back("wheel " + std::to_string(w->delta.y));
      if (auto* i = std::get_if<gui::ImeEvent>(&e)) {
        // Indexed by the numeric value of the event's kind, so the order of these names must
        // follow the enum.
        const char* kinds[] = {"enabled", "preedit", "commit", "disabled"};
        // Empty text adds no trailing space, which keeps "ime preedit k" and the cleared "ime
        // preedit" apart.
        seen.push_back(std::string("ime ") + kinds[int(i->kind)] + (i->text.empty() ? "" : " " + i->text));
      }
      if (auto* b = std::get_if<gui::PointerButtonEvent>(&e))
        seen.push_back("button " + std::to_string(int(b->pos.x)) + "," + std::to_string(int(b->pos.y)) + " clicks " +
                       std::to_string(b->click_count) + (b->pressed ? " down" : " up"));
    }
    gui::CentralPanel().show(f);
    if (frames == 1) f.context().request_repaint_after(0.05);
  }
};

// Queues a fixed script of events whose results main compares with its expected list, so both must
// change together. SDL_PushEvent copies the event, which lets one variable serve for all of them.
// The opening mouse motion leaves no entry, because InputApp records no motion.
void push_sdl_input(Uint32 window) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = 40;
  e.motion.y = 30;
  SDL_PushEvent(&e);
  // SDL_Event is a union, so it is cleared before another member is filled; otherwise bytes of the
  // previous event would show through.
  e = {};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "a\xF0\x9F\x98\x80");
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_c;
  e.key.keysym.scancode = SDL_SCANCODE_C;
  // With Ctrl held, the press is expected to arrive as "copy" with no key-down entry, and the
  // release as "key C up cmd".
  e.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&e);
  // Only the type and state change; the window, key and modifier stay as set for the press.
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
  // Ctrl let go, as a keyboard says it: the wheel below is no zoom.
  e.key.keysym.sym = SDLK_LCTRL;
  e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
  e.key.keysym.mod = KMOD_NONE;
  SDL_PushEvent(&e);
  // A composition the user cancels, then a plain letter.
  e = {};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = window;
  std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "k");
  SDL_PushEvent(&e);
  // The empty composition text is the cancel. The two editing events together are expected to give
  // four entries: enabled, preedit with k, preedit without text, disabled.
  e.edit.text[0] = 0;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "b");
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window;
  e.wheel.preciseY = 0.25f;  // a touchpad's small step: the whole-number field says 0
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = window;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 2;
  e.button.x = 40;
  e.button.y = 30;
  SDL_PushEvent(&e);
}

// The X window class of the window titled `title`, read back with xprop;
// none when xprop is missing.
std::optional<std::string> window_class(const std::string& title) {
  // A writable array, not a pointer to a literal, because mkstemp replaces the X's in place with
  // the name it chose.
  char path[] = "/tmp/gui-demo-xprop-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return std::nullopt;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Makes the temporary file the child's standard output, so xprop's answer can be read from it
  // afterwards.
  posix_spawn_file_actions_adddup2(&fa, fd, 1);
  const char* argv[] = {"xprop", "-name", title.c_str(), "WM_CLASS", nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xprop", &fa, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The child has its own copy of the descriptor, and the answer is read back through the path, so
  // the parent no longer needs this one.
  close(fd);
  std::optional<std::string> out;
  if (rc == 0) {
    int status = 0;
    // Waiting first ensures that the output is complete before it is read. A failed start or a
    // nonzero exit, as when no window has that title, leaves the result empty.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      std::ifstream in(path);
      std::stringstream ss;
      ss << in.rdbuf();
      out = ss.str();
    }
  }
  unlink(path);
  return out;
}

// Captures the whole screen, not a single window, and blocks until import has exited. The calling
// thread runs no frames meanwhile. Returns true only if the program started and exited with status
// 0.
bool screenshot(const std::string& path) {
  std::string win = "root";
  const char* argv[] = {"import", "-window", win.c_str(), path.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Exit codes: 0 for success, 1 when a context cannot be created or a run yields no screenshot or
// does not finish, 2 for a missing argument, 3 for too many idle frames, 4 for wrong input events,
// 5 for a wrong window class, 6 for wrong clipboard contents.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_xvfb_demo [--page] <screenshot.png>\n");
    return 2;
  }
  if (std::string(argv[1]) == "--input") {
    gui::Options o;
    o.root.title = "Input";
    o.root.app_id = "org.quenloft.GuiDemo";
    o.root.inner_size = gui::Vec2{300, 200};
    auto ctx = gui::Context::create(o);
    if (!ctx) {
      std::fprintf(stderr, "gui_xvfb_demo: %s\n", ctx.error().message.c_str());
      return 1;
    }
    InputApp app;
    (*ctx)->run_once(app, true);
    // Read after the first pass, when the window's GL context is expected to be current on this
    // thread. The window id is needed to address the synthetic events; it falls back to 0 if no
    // window is current.
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    push_sdl_input(w ? SDL_GetWindowID(w) : 0);
    // The events may be spread over several frames, so passes continue until ten entries, the
    // length of the expected list, have been recorded. The cap of 20 limits the passes if some
    // never appear.
    for (int i = 0; i < 20 && app.seen.size() < 10; ++i) (*ctx)->run_once(app, true);
    const std::vector<std::string> want = {"text a\xF0\x9F\x98\x80", "copy", "key C up cmd",
                                           "ime enabled", "ime preedit k", "ime preedit", "ime disabled",
                                           "text b", "wheel 0.250000", "button 40,30 clicks 2 down"};
    // Printed before the comparison, so a mismatch leaves the actual sequence in the test output.
    for (const auto& s : app.seen) std::printf("seen: %s\n", s.c_str());
    if (app.seen != want) return 4;
    // An empty optional skips the check, so a machine without xprop can still pass. The quotes are
    // part of the search because xprop prints each string quoted, which rules out a match inside a
    // longer name.
    if (auto cls = window_class("Input"); cls && cls->find("\"org.quenloft.GuiDemo\"") == std::string::npos) {
      std::printf("WM_CLASS: %s\n", cls->c_str());
      return 5;
    }
    // Every cursor once, so each is made, shown and freed on a real display.
    for (int c = 0; c <= int(gui::CursorIcon::None); ++c) {
      // The loop casts every integer from 0 to None, so it covers all cursors only while None is
      // the last enumerator. update hands the value to the frame, hence one requested pass for
      // each.
      app.cursor = gui::CursorIcon(c);
      (*ctx)->request_repaint();
      (*ctx)->run_once(app, false);
    }
    return 0;
  }
  if (std::string(argv[1]) == "--html-clipboard") {
    // HTML and text in one clipboard ownership, read back by xclip.
    gui::Options o;
    o.root.title = "Clipboard";
    o.root.inner_size = gui::Vec2{200, 100};
    auto ctx = gui::Context::create(o);
    if (!ctx) return 1;
    IdleApp idle;
    (*ctx)->run_once(idle, false);
    (*ctx)->copy_html("<html><body><p>Hello <b>world</b></p></body></html>", "Hello world");
    auto read = [](const char* target) {
      std::string cmd = std::string("xclip -selection clipboard -t ") + target + " -o 2>/dev/null";
      std::string out;
      // If the pipe cannot be opened the result is an empty string, which then fails the checks
      // below.
      if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[512];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
      }
      return out;
    };
    std::string targets = read("TARGETS"), html = read("text/html"), text = read("UTF8_STRING");
    std::printf("targets: %s\nhtml: %s\ntext: %s\n", targets.c_str(), html.c_str(), text.c_str());
    // The HTML is only searched for its bold part, so added wrapping is tolerated, while the plain
    // text must match exactly.
    bool ok = targets.find("text/html") != std::string::npos && targets.find("UTF8_STRING") != std::string::npos &&
              html.find("<b>world</b>") != std::string::npos && text == "Hello world";
    return ok ? 0 : 6;
  }
  if (std::string(argv[1]) == "--idle") {
    gui::Options o;
    o.root.title = "Idle";
    o.root.inner_size = gui::Vec2{300, 200};
    auto ctx = gui::Context::create(o);
    if (!ctx) {
      std::fprintf(stderr, "gui_xvfb_demo: %s\n", ctx.error().message.c_str());
      return 1;
    }
    IdleApp idle;
    gui::Waker waker = (*ctx)->waker();
    std::thread later([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      // The flag is set before the wake-up. In the other order the woken frame could still read
      // false, and with nothing else asking for a frame the loop might never end.
      idle.stop = true;
      waker.request_repaint();
    });
    int passes = 0;
    while ((*ctx)->run_once(idle, true)) ++passes;
    // The thread uses idle and waker by reference, so it must have finished before they go out of
    // scope.
    later.join();
    std::printf("gui_xvfb_demo: idle for half a second: %d frames, %d passes\n", idle.frames, passes);
    // A window repainting every 20 ms would reach about 25 frames in the half second, so a limit
    // of 12 tells it from an idle one while leaving room for the frames at opening. The passes are
    // printed but not judged.
    return idle.frames <= 12 ? 0 : 3;
  }
  if (std::string(argv[1]) == "--page" && argc >= 3) {
    gui::Options o;
    o.app_name = "gui test page";
    o.root.title = "Test page";
    o.root.inner_size = gui::Vec2{960, 460};
    o.root.position = gui::Vec2{0, 0};
    auto ctx = gui::Context::create(o);
    if (!ctx) {
      std::fprintf(stderr, "gui_xvfb_demo: %s\n", ctx.error().message.c_str());
      return 1;
    }
    PageApp page;
    while ((*ctx)->run_once(page, true) && page.frames < 3) {
    }
    // Taken while the context and page are still alive, so the window is still on the screen.
    bool ok = screenshot(argv[2]);
    std::printf("gui_xvfb_demo: test page, %d frames, %s\n", page.frames, ok ? "screenshot taken" : "no screenshot");
    return ok ? 0 : 1;
  }
  gui::Options o;
  o.app_name = "gui demo";
  o.root.title = "Root window";
  o.root.inner_size = gui::Vec2{500, 340};
  o.root.position = gui::Vec2{20, 40};
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "gui_xvfb_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  DemoApp app;
  // shot and closing make each stage happen once: draw until both counters reach 4, take the
  // screenshot, drop the further windows, wait until only the root is left, then close it, after
  // which run_once returns false.
  bool shot = false;
  bool closing = false;
  int passes = 0;
  while ((*ctx)->run_once(app, true)) {
    // Bounds the loop, so a window that never draws or never closes ends the run with an error
    // while passes keep returning.
    if (++passes > 5000) {
      std::fprintf(stderr, "gui_xvfb_demo: did not finish\n");
      return 1;
    }
    if (!shot && app.root_frames >= 4 && app.second_frames >= 4) {
      if (!screenshot(argv[1])) std::fprintf(stderr, "gui_xvfb_demo: import failed\n");
      shot = true;
      app.show_second = false;  // the next root frame no longer shows it: it closes
      (*ctx)->request_repaint_of(gui::kRootViewport);
    }
    if (shot && !closing && (*ctx)->viewport_ids().size() == 1) {  // both further windows gone
      closing = true;
      app.done = true;
      (*ctx)->send_viewport_cmd_to(gui::kRootViewport, gui::cmd::Close{});
      (*ctx)->request_repaint_of(gui::kRootViewport);
    }
  }
  std::printf("gui_xvfb_demo: %d root frames, %d second frames, %s\n", app.root_frames,
              app.second_frames, shot ? "screenshot taken" : "no screenshot");
  return shot ? 0 : 1;
}
