#pragma once
// The real program on an X server of the test's own, with a home folder per
// run (its settings and interface language), for the window tests of this
// library: starting and ending the program, pointing and clicking, waiting
// until the screen shows an effect and holds still, and keeping pictures
// under build/test/artefacts/lumivo_ui/. Every wait is generous: the
// machine may be busy.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "lumivo/app/i18n.hpp"
#include "lumivo/edit/prefs.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/accessibility.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/gui/types.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_ui::test {

// A new deck whose first slide's title reads "Quartalsbericht".
inline lumivo_model::Deck titled_deck(const std::string& title = "Quartalsbericht") {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  deck.slides[0].shapes[0].text->set_text_keep_styles(title);
  return deck;
}

// The titled deck, then a slide each with a table, a chart and (when asked)
// a picture over the middle of the slide.
inline lumivo_model::Deck objects_deck(bool picture) {
  namespace lm = lumivo_model;
  lm::Deck deck = titled_deck();
  const lm::Rect middle{deck.width * 0.2f, deck.height * 0.2f, deck.width * 0.6f, deck.height * 0.6f};
  const auto add = [&](lm::Shape shape) {
    shape.id = deck.new_id();
    shape.frame = middle;
    lm::Slide slide;
    slide.id = deck.new_id();
    slide.layout = deck.slides[0].layout;
    slide.shapes.push_back(std::move(shape));
    deck.slides.push_back(std::move(slide));
  };
  lm::Table table;
  table.cols.assign(3, middle.w / 3);
  table.rows.assign(3, lm::Row{middle.h / 3, std::vector<lm::Cell>(3)});
  table.border.color = lm::Color::rgb(90, 90, 90);
  lm::Shape with_table;
  with_table.kind = {table};
  add(with_table);
  lm::Chart chart;
  chart.categories = {"Q1", "Q2", "Q3"};
  chart.series = {{"Umsatz", {3, 5, 4}, std::nullopt}};
  lm::Shape with_chart;
  with_chart.kind = {chart};
  add(with_chart);
  if (picture) {
    platform::picture::Image image;
    image.width = 48;
    image.height = 32;
    for (std::uint32_t y = 0; y < image.height; ++y)
      for (std::uint32_t x = 0; x < image.width; ++x)
        image.rgba.insert(image.rgba.end(), {std::uint8_t(x * 5), std::uint8_t(90 + y * 4), 200, 255});
    lm::Shape with_picture;
    with_picture.kind = {lm::KindPicture{deck.add_media(*platform::picture::encode_png(image), "png"), {}}};
    with_picture.name = "Bild 1";
    add(with_picture);
  }
  return deck;
}

// Settings of one look: the language, light or dark, and the layout question
// already answered.
inline lumivo_edit::Prefs look_prefs(const std::string& code, bool dark) {
  lumivo_edit::Prefs prefs;
  prefs.lang = code;
  prefs.appearance = dark ? lumivo_edit::Appearance::Dark : lumivo_edit::Appearance::Light;
  prefs.asked_layout = true;
  return prefs;
}

inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgramOnXvfb : public ::testing::Test {
 protected:
  // `name` names the temporary folder; `window` is the size of the program's
  // window, the part of the screen that is grabbed; `tools` are needed
  // beside Xvfb, xdotool and import.
  explicit ProgramOnXvfb(std::string name, gui::Vec2 window = {1360, 860}, std::vector<const char*> tools = {})
      : name_(std::move(name)), window_(window), tools_(std::move(tools)) {}

  // The deck the tests open, written to deck_file(); none: no file.
  virtual std::optional<lumivo_model::Deck> sample() const { return titled_deck(); }

  void SetUp() override {
    std::vector<const char*> tools = {"Xvfb", "xdotool", "import"};
    tools.insert(tools.end(), tools_.begin(), tools_.end());
    for (const char* t : tools)
      if (!gui::testing::on_path(t)) GTEST_SKIP() << t << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-" + name_ + "-xvfb-"));
    if (auto deck = sample()) write_deck(deck_file(), *deck);
  }
  void TearDown() override {
    gui::testing::kill_all(spawned);
    lumivo_app::set_ui_language(lumivo_app::kGerman);
  }

  std::filesystem::path deck_file() const { return dir.path() / "Bericht.lumivo"; }

  static void write_deck(const std::filesystem::path& file, const lumivo_model::Deck& deck) {
    auto bytes = lumivo_model::save_native(deck);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(
        file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  }

  std::filesystem::path home(const std::string& run) const { return dir.path() / ("home-" + run); }

  // Writes `prefs` as the settings file of `run`'s home; returns its text.
  std::string write_prefs(const std::string& run, const lumivo_edit::Prefs& prefs) const {
    const std::string settings = lumivo_edit::serialize_prefs(prefs);
    const auto folder = home(run) / ".config" / "Lumivo";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::replace_file(folder / "einstellungen.json", settings)) << run;
    return settings;
  }

  // The environment of `run`'s program; `extra_env` entries ("NAME=value")
  // replace what the test's own environment holds of the same name.
  std::vector<std::string> env(const std::string& run) const {
    std::vector<std::string> e = gui::testing::display_env_without(
        x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_SPRACHE=", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=",
            "LANG="});
    std::erase_if(e, [&](const std::string& v) {
      for (const auto& add : extra_env)
        if (v.rfind(add.substr(0, add.find('=') + 1), 0) == 0) return true;
      return false;
    });
    e.push_back("HOME=" + home(run).string());
    e.push_back("QUENLOFT_KEINE_UPDATES=1");
    e.insert(e.end(), extra_env.begin(), extra_env.end());
    return e;
  }

  platform::Result<platform::RunResult> tool(std::vector<std::string> argv) const {
    return gui::testing::on_display(x.display, std::move(argv));
  }

  // Focuses `window` and gives it xdotool's `args` (keys, typing).
  bool to_window(const std::string& window, std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    return tool({"xdotool", "windowfocus", "--sync", window}) && tool(std::move(args));
  }

  // The window's top-left corner on the screen.
  std::optional<gui::Vec2> origin(const std::string& window) const {
    const auto at = gui::testing::window_origin(x.display, window);
    if (!at) return std::nullopt;
    return gui::Vec2{at->first, at->second};
  }

  // Starts the program and waits for its window titled `title`; on a busy
  // server a first start whose window never shows is ended and tried once
  // more.
  std::string start_program(const std::vector<std::string>& argv, const std::string& run, const std::string& title) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const pid_t pid = gui::testing::spawn(argv, env(run));
      if (pid <= 0) continue;
      spawned.push_back(pid);
      if (std::string id = gui::testing::wait_for_window_titled(x.display, title, 90); !id.empty()) {
        last_pid = pid;
        return id;
      }
      ::kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 30);
    }
    return {};
  }
  void stop_program() {
    if (last_pid <= 0) return;
    ::kill(last_pid, SIGTERM);
    if (!gui::testing::wait_for(last_pid, 30)) ::kill(last_pid, SIGKILL);
    last_pid = 0;
  }

  // --- The window's pixels, raw RGB: stable bytes to compare.

  std::string grab(gui::Vec2 at) {
    const auto raw = dir.path() / "grab.rgb";
    std::filesystem::remove(raw);
    auto r = tool({"import", "-window", "root", "-crop", crop(window_, at), "+repage", "-depth", "8",
                   "rgb:" + raw.string()});
    if (!r || r->exit_code != 0) return {};
    return read_bytes(raw);
  }

  // The window at `at` once it is placed and drawn: its picture holds still
  // and is more than one colour (the black of a window not drawn yet).
  std::optional<gui::Vec2> placed(const std::string& window, std::string& picture) {
    std::optional<gui::Vec2> at;
    const auto deadline = gui::testing::deadline_in(90);
    const auto one_colour = [](const std::string& rgb) {
      for (std::size_t i = 3; i + 2 < rgb.size(); i += 3)
        if (rgb.compare(i, 3, rgb, 0, 3) != 0) return false;
      return true;
    };
    while (std::chrono::steady_clock::now() < deadline) {
      at = origin(window);
      if (at) {
        std::string now = grab(*at);
        if (!now.empty() && now == picture && !one_colour(now)) break;
        picture = std::move(now);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return at;
  }

  // Points at `screen` (and clicks unless `hover_only`, then rests the
  // pointer at `rest_after_click` so the control's hover look does not
  // stay), then waits until the window at `at` differs from `before` and
  // holds still (a blinking caret never does: then the latest picture). A
  // click that shows nothing for 20 s is given again, as a person would; a
  // hover, nudged for a fresh motion event.
  std::string act_and_settle(gui::Vec2 screen, gui::Vec2 at, const std::string& before, const std::string& what,
                             bool hover_only = false) {
    std::string last = before;
    for (int attempt = 0; attempt < 4 && (last == before || last.empty()); ++attempt) {
      std::vector<std::string> argv = {"xdotool", "mousemove", std::to_string(int(screen.x)),
                                       std::to_string(int(screen.y))};
      if (!hover_only) argv.insert(argv.end(), {"click", "1"});
      EXPECT_TRUE(tool(argv));
      if (!hover_only) {
        EXPECT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at.x + rest_after_click.x)),
                          std::to_string(int(at.y + rest_after_click.y))}));
      }
      const auto deadline = gui::testing::deadline_in(attempt == 3 ? 30 : 20);
      do {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        last = grab(at);
      } while ((last == before || last.empty()) && std::chrono::steady_clock::now() < deadline);
      if (hover_only && (last == before || last.empty())) tool({"xdotool", "mousemove_relative", "--", "1", "1"});
    }
    if (last == before || last.empty()) {
      ADD_FAILURE() << what << ": the screen did not change";
      return last;
    }
    const auto deadline = gui::testing::deadline_in(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::string now = grab(at);
      if (now == last) break;
      last = std::move(now);
    }
    return last;
  }

  // The window's raw pixels (from grab) as a picture.
  gui::testing::Picture window_picture(const std::string& pixels) const {
    gui::testing::Picture p;
    p.width = int(window_.x);
    p.height = int(window_.y);
    p.rgb.assign(pixels.begin(), pixels.end());
    if (p.rgb.size() != std::size_t(p.width) * std::size_t(p.height) * 3) p.rgb.clear();
    return p;
  }

  // Keeps the window's raw pixels as the PNG `name`.
  void keep(const std::string& pixels, const std::string& name) {
    const auto raw = dir.path() / "keep.rgb";
    {
      std::ofstream out(raw, std::ios::binary);
      out << pixels;
    }
    const auto png = dir.path() / "keep.png";
    const std::string size = std::to_string(int(window_.x)) + "x" + std::to_string(int(window_.y));
    auto r = tool({"convert", "-size", size, "-depth", "8", "rgb:" + raw.string(), png.string()});
    ASSERT_TRUE(r && r->exit_code == 0) << name;
    keep(png, name);
  }

  // --- The whole screen, PNG files.

  std::filesystem::path grab() {
    const auto shot = dir.path() / ("grab-" + std::to_string(++grabs) + ".png");
    EXPECT_TRUE(tool({"import", "-window", "root", shot.string()}));
    return shot;
  }

  // The number of pixels that differ between two pictures (a little colour
  // noise forgiven); none when they could not be compared.
  std::optional<long> differing(const std::filesystem::path& a, const std::filesystem::path& b) {
    auto r = tool({"compare", "-metric", "AE", "-fuzz", "2%", a.string(), b.string(), "null:"});
    if (!r || r->exit_code < 0 || r->exit_code > 1) return std::nullopt;
    try {
      return std::stol(r->err);
    } catch (...) {
      return std::nullopt;
    }
  }

  // The settled picture after `before`; none when nothing changed within
  // `change_seconds` (`last` keeps the latest picture then). A screen that
  // changed but never holds still within 90 s is a failure.
  std::optional<std::filesystem::path> settle(const std::filesystem::path& before, bool must_change,
                                              int change_seconds, std::filesystem::path& last) {
    const auto same = [&](const std::filesystem::path& a, const std::filesystem::path& b) {
      if (fuzzy) return differing(a, b) == 0;
      return read_bytes(a) == read_bytes(b);
    };
    // Held still, where pictures are compared with `compare`: no more
    // differs than a blinking caret (a line two pixels wide), which blinks
    // for as long as a text is edited.
    const auto still = [&](const std::filesystem::path& a, const std::filesystem::path& b) {
      if (!fuzzy) return same(a, b);
      const auto d = differing(a, b);
      return d && *d <= 150;
    };
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = gui::testing::deadline_in(90);
    if (!last.empty()) std::filesystem::remove(last);
    last.clear();
    bool changed = !must_change || before.empty();
    int same_in_row = 0;
    // A caret in large text blinks wider than `still` forgives, and on a
    // busy machine the grabs may come a blink apart: the picture before the
    // last one, in the same phase, tells that nothing else moves.
    std::filesystem::path prior;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto p = grab();
      if (!changed) changed = !same(before, p);
      const bool held = !last.empty() && (still(last, p) || (!prior.empty() && still(prior, p)));
      same_in_row = held ? same_in_row + 1 : 0;
      if (!prior.empty()) std::filesystem::remove(prior);
      prior = last;
      last = p;
      if (changed && same_in_row >= 3) return p;
      if (!changed && std::chrono::steady_clock::now() > start + gui::testing::patient(change_seconds))
        return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (changed) ADD_FAILURE() << "the screen did not settle";
    return changed ? std::optional(last) : std::nullopt;
  }

  // Waits until the screen differs from `before` (unless `must_change` is
  // false or there is no `before`) and then holds still for four pictures in
  // a row (about a second); returns the last picture. Pictures are compared
  // by their bytes, or with `compare` where `fuzzy` is set.
  std::filesystem::path settled_after(const std::filesystem::path& before, bool must_change = true) {
    std::filesystem::path last;
    if (auto p = settle(before, must_change, 90, last)) return *p;
    ADD_FAILURE() << "the screen did not change";
    return last;
  }

  // An action that a busy machine may have lost (nothing changes for 20 s)
  // is given again, as a person would; `act` is told which attempt it is.
  template <class Act>
  std::filesystem::path settled_after_retrying(const Act& act, const std::filesystem::path& before) {
    std::filesystem::path last;
    for (int attempt = 0; attempt < 3; ++attempt) {
      act(attempt);
      if (auto p = settle(before, true, attempt == 2 ? 90 : 20, last)) return *p;
    }
    ADD_FAILURE() << "the screen did not change; " << screen_state();
    if (!last.empty()) keep(last, "unchanged-" + std::to_string(::getpid()) + ".png");
    return last;
  }

  // Where the pointer is and which windows are mapped, for a failure
  // message: what a lost click may have hit instead.
  std::string screen_state() const {
    std::string out;
    if (auto r = tool({"xdotool", "getmouselocation"})) out += r->out;
    if (auto r = tool({"xwininfo", "-root", "-children"})) out += r->out;
    return out;
  }

  // A step: the action, then the screen once it has shown its effect.
  template <class Act>
  std::filesystem::path step(const Act& act, bool must_change = true) {
    const auto before = grab();
    act();
    return settled_after(before, must_change);
  }

  void click_at(gui::Vec2 p, int button = 1) {
    ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(p.x)), std::to_string(int(p.y)), "click",
                      std::to_string(button)}));
  }

  // --- Pictures kept for a person to look at.

  static std::filesystem::path artefacts() {
    return std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_ui";
  }

  void keep(const std::filesystem::path& shot, const std::string& name) {
    EXPECT_TRUE(gui::testing::keep_artefact(shot, artefacts(), name)) << name;
  }

  // Screenshots of the screen (or the `size` of it at `at`), each kept as
  // `name`, until one `shows` what the step claims (the machine may be
  // slow to draw it); the last one.
  template <class Shows>
  gui::testing::Picture screenshot_until(const std::string& name, const Shows& shows,
                                         std::optional<gui::Vec2> at = std::nullopt,
                                         std::optional<gui::Vec2> size = std::nullopt) {
    const auto shot = dir.path() / "shot.png";
    return gui::testing::picture_until(
        [&] {
          std::vector<std::string> argv = {"import", "-window", "root"};
          if (at) argv.insert(argv.end(), {"-crop", crop(size.value_or(window_), *at), "+repage"});
          argv.push_back(shot.string());
          auto r = tool(argv);
          EXPECT_TRUE(r && r->exit_code == 0) << name;
          if (!r || r->exit_code != 0) return std::filesystem::path{};
          keep(shot, name);
          return shot;
        },
        shows);
  }

  // The window's place on a picture of the whole screen.
  gui::testing::Area window_area(gui::Vec2 at) const {
    return {int(at.x), int(at.y), int(at.x + window_.x), int(at.y + window_.y)};
  }

  // The names of the controls of `roles` that the headless twin `layout`
  // lays out inside `within` whose places on a picture of the window at
  // `at` hold no mark (text or icon, see count_marks): what the real window
  // does not draw where the same layout puts it. "(no control)" when the
  // twin has none there, which would check nothing.
  static std::vector<std::string> unmarked(const gui::testing::Picture& p, gui::Vec2 at,
                                           const gui::AccessRecorder& layout, std::initializer_list<gui::Role> roles,
                                           gui::Rect within, int least = 8) {
    std::vector<std::string> out;
    int checked = 0;
    for (const auto& n : layout.nodes()) {
      if (!n.rect || !within.contains(n.rect->center()) || n.rect->width() < 6 || n.rect->height() < 6) continue;
      if (std::find(roles.begin(), roles.end(), n.role) == roles.end()) continue;
      ++checked;
      const gui::testing::Area a{int(at.x + n.rect->min.x), int(at.y + n.rect->min.y), int(at.x + n.rect->max.x),
                                 int(at.y + n.rect->max.y)};
      if (gui::testing::count_marks(p, a) < least) out.push_back(n.name);
    }
    if (checked == 0) out.push_back("(no control)");
    return out;
  }

  // Whether a picture of the whole screen shows a dialog's card, of
  // `fill` (the look's window colour), over the dimmed window at `at`.
  bool shows_dialog(const gui::testing::Picture& p, gui::Vec2 at, gui::Color32 fill) const {
    return gui::testing::shows_modal(p, window_area(at), {fill.r, fill.g, fill.b});
  }

  gui::testing::Xvfb x;
  platform::TempFolder dir;
  std::vector<pid_t> spawned;
  std::vector<std::string> extra_env;
  pid_t last_pid = 0;
  int grabs = 0;
  gui::Vec2 rest_after_click{700, 880};  // in the window, where the pointer rests
  bool fuzzy = false;

 private:
  static std::string crop(gui::Vec2 size, gui::Vec2 at) {
    return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + "+" + std::to_string(int(at.x)) + "+" +
           std::to_string(int(at.y));
  }

  std::string name_;
  gui::Vec2 window_;
  std::vector<const char*> tools_;
};

}  // namespace lumivo_ui::test
