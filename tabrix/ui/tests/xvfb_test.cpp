// Runs the real program on an X server of its own (Xvfb, Mesa's software
// GL) and drives it with xdotool: every menu, the ribbon's tabs wide and
// narrow with a drop-down open, the command search, a sheet rename, the
// dialogs, the inspector's panels, a notice, both help tabs and About;
// light and German, dark and English. Where to click is found by laying
// the same window out headless with the same fonts and reading the place
// of the named control. Screenshots go to build/test/artefacts/tabrix_ui/
// for a person to look at.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/sample.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/ui/menu_model.hpp"
#include "tabrix/ui/ribbon.hpp"
#include "tabrix/ui/tests/ui_window.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace tabrix_ui {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path artefacts() {
  auto out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_ui";
  fs::create_directories(out);
  return out;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using Geometry = gui::testing::WindowGeometry;

// The same window laid out headless, to find where a control is.
struct Locator : gui::App {
  std::unique_ptr<gui::Context> ctx;
  std::unique_ptr<tabrix_app::SheetApp> app;
  explicit Locator(gui::Vec2 size, bool dark) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = size;
    o.headless_screen = size;
    if (const auto& regular = tabrix_app::interface_font_files().files[0]) o.imgui_font_path = *regular;
    o.imgui_font_size = 13;
    ctx = std::move(*gui::Context::create(o));
    app = tabrix_app::SheetApp::init(*ctx, tabrix_app::SheetDoc(tabrix_app::build_sample_workbook()));
    app->painters = test::ui_painters();
    tabrix_app::set_theme_preference(*ctx, dark ? tabrix_app::ThemePreference::Dark : tabrix_app::ThemePreference::Light);
    UiHost host;
    host.run_command = [](tabrix_app::SheetApp&, gui::Context&, std::string_view) {};
    host.message_box = [](std::string_view, std::string_view) {};
    set_ui_host(*ctx, host);
    frames(3);
  }
  void update(gui::Frame& f) override { app->update(f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ctx->headless_backend()->advance(0.02);
      ctx->request_repaint();
      ctx->run_once(*this, false);
    }
  }
  std::optional<gui::Vec2> find(gui::Role role, std::string_view name, float min_y = -1, float max_y = 1e9) {
    for (const auto& n : ctx->last_access(gui::kRootViewport)->nodes())
      if (n.role == role && n.name == name && n.rect && n.rect->min.y >= min_y && n.rect->max.y <= max_y)
        return n.rect->center();
    return std::nullopt;
  }
  void click(gui::Vec2 p) {
    auto* hb = ctx->headless_backend();
    hb->move_pointer(gui::kRootViewport, p);
    frames(1);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, true, 1, {}});
    frames(1);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, 1, {}});
    frames(2);
  }
  void escape() {
    ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::Escape);
    frames(2);
  }
};

class UiProgram : public ::testing::Test {
 public:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    char tmpl[] = "/tmp/tabrix-ui-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_TRUE(x.start("1600x1000x24"));
    std::ofstream(dir / "zenity") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dir / "zenity", fs::perms::owner_all);
  }
  void TearDown() override {
    stop();
    if (!dir.empty()) fs::remove_all(dir);
  }

  std::optional<std::string> run(const std::vector<std::string>& argv) { return gui::testing::run_tool(argv, env); }

  void environment(bool dark, const char* language) {
    fs::create_directories(dir / "appdata" / "Tabrix");
    fs::create_directories(dir / "home");
    std::ofstream(dir / "appdata" / "Tabrix" / "darstellung.json")
        << "{\"erscheinungsbild\":\"" << (dark ? "dunkel" : "hell") << "\",\"sprache\":\"" << language << "\"}";
    env = gui::testing::display_env(x);
    env.push_back("APPDATA=" + (dir / "appdata").string());
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("TALVO_KONTO_DIR=" + (dir / "konto").string());
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    env.push_back("QUENLOFT_DIALOGS=" + (dir / "zenity").string());
  }

  std::optional<Geometry> start(const std::vector<std::string>& argv, const std::string& title) {
    pid = gui::testing::spawn(argv, env);
    if (pid <= 0) return std::nullopt;
    // A loaded machine starts a sanitizer build slowly.
    const auto deadline = gui::testing::deadline_in(150);
    while (Clock::now() < deadline && window.empty()) {
      if (auto out = run({"xdotool", "search", "--name", "^" + title + "$"}); out && !out->empty())
        window = out->substr(0, out->find('\n'));
      else
        pause(20);
    }
    if (window.empty()) {
      // Say what the display holds, for the failure's message.
      int status = 0;
      seen = ::waitpid(pid, &status, WNOHANG) == pid ? "the program ended (" + std::to_string(status) + "); "
                                                      : "the program runs; ";
      if (auto ids = run({"xdotool", "search", "--name", "."}); ids) {
        std::stringstream in(*ids);
        for (std::string id; std::getline(in, id);)
          if (auto name = run({"xdotool", "getwindowname", id}); name && !name->empty()) seen += "[" + *name + "] ";
      }
      return std::nullopt;
    }
    EXPECT_TRUE(answering()) << "the window does not answer";
    return geometry();
  }
  Geometry geometry() {
    return gui::testing::window_geometry(window, env);
  }
  Geometry geometry_after_resize() { return geometry(); }
  void stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      if (!gui::testing::wait_for(pid, 10)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
    pid = -1;
    window.clear();
  }

  // True once the window answers a ping: input sent before it was taken
  // and the frame after it drawn.
  bool answering() { return gui::testing::wait_until_answering(x.display, std::stoul(window)); }
  // An xdotool step, once the program has taken it.
  void xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    EXPECT_TRUE(run(args).has_value()) << args[1];
    EXPECT_TRUE(answering()) << args[1];
  }
  // A click as a hand makes it, at a place of the window: move, rest,
  // press, rest, release. Two clicks closer than the double-click time
  // would count as one double click.
  void click(gui::Vec2 p, int button = 1) {
    xdo({"mousemove", std::to_string(g.x + int(p.x)), std::to_string(g.y + int(p.y))});
    pause(150);
    std::this_thread::sleep_until(released + std::chrono::milliseconds(600));
    xdo({"mousedown", std::to_string(button)});
    pause(120);
    xdo({"mouseup", std::to_string(button)});
    released = Clock::now();
  }
  void key(const std::string& k) { xdo({"key", k}); }
  // A screenshot, kept. Unless `same_as_start` is allowed, it must differ
  // from the tour's first picture: what the step opened is on the screen.
  // A loaded machine may draw the step's frame late, so the picture is
  // taken again for a while before it counts as showing nothing new.
  fs::path shot(const std::string& name, bool same_as_start = false) {
    const fs::path file = dir / name;
    const auto deadline = gui::testing::deadline_in(10);
    for (;;) {
      EXPECT_TRUE(run({"import", "-window", "root", file.string()}).has_value());
      EXPECT_TRUE(gui::testing::keep_artefact(file, artefacts(), name)) << name;
      if (first_shot.empty()) {
        first_shot = file;
        return file;
      }
      if (same_as_start) return file;
      auto r = platform::run_program({"compare", "-metric", "AE", "-fuzz", "10%", first_shot.string(), file.string(), "null:"});
      EXPECT_TRUE(r && (r->exit_code == 0 || r->exit_code == 1)) << name;
      if (!r) return file;
      const double changed = std::strtod(r->err.c_str(), nullptr);
      if (changed > 400 || std::chrono::steady_clock::now() >= deadline) {
        EXPECT_GT(changed, 400) << name << " shows nothing new";
        return file;
      }
      pause(300);
    }
  }
  // The first screenshot, taken until it `shows` the window drawn.
  template <class Shows>
  gui::testing::Picture first_shot_until(const std::string& name, const Shows& shows) {
    return gui::testing::picture_until(
        [&] {
          first_shot.clear();
          return shot(name);
        },
        shows);
  }

  gui::testing::Xvfb x;
  fs::path dir;
  std::vector<std::string> env;
  pid_t pid = -1;
  std::string window;
  std::string seen;  // what the display held when no window came
  fs::path first_shot;
  Geometry g;
  Clock::time_point released{};
};

void tour(UiProgram& t, Locator& at, const std::string& suffix, bool english) {
  auto tr = [&](std::string_view german) { return std::string(tabrix_app::translate_ui(german)); };
  auto place = [&](gui::Role role, std::string_view name, float min_y = -1, float max_y = 1e9) {
    auto p = at.find(role, name, min_y, max_y);
    EXPECT_TRUE(p) << "not found: " << name;
    return p.value_or(gui::Vec2{-100, -100});
  };
  // The start: the sample on the canvas, its sales table's green header
  // where the sheet view puts it (below the title, ribbon, tabs, formula
  // bar and the table's name), on the look's empty canvas.
  const bool dark = tabrix_app::ui_palette(*at.ctx).dark();
  const gui::Color32 green = tabrix_app::table_style(1, dark).header_fill;
  const gui::testing::Area header{t.g.x + 52, t.g.y + 300, t.g.x + 310, t.g.y + 312};
  const gui::testing::Area canvas{t.g.x + 700, t.g.y + 300, t.g.x + 800, t.g.y + 400};
  const gui::testing::Area ribbon{t.g.x, t.g.y + 42, t.g.x + t.g.w, t.g.y + 146};
  auto started = [&](const gui::testing::Picture& p) {
    const long ground = gui::testing::count_pixels(p, canvas, [&](int r, int g, int b) {
      return dark ? r + g + b < 3 * 60 : r + g + b > 3 * 230;
    });
    return gui::testing::count_colour(p, header, {green.r, green.g, green.b}, 12) > 2000 && ground == 100 * 100;
  };
  const auto main = t.first_shot_until("main_" + suffix + ".png", started);
  EXPECT_TRUE(started(main)) << "the sample's table on the " << (dark ? "dark" : "light") << " canvas";

  // Every menu of the menu bar.
  int i = 0;
  for (const SheetMenu& menu : build_sheet_menus()) {
    const gui::Vec2 p = place(gui::Role::Menu, menu.title, 0, 42);
    t.click(p);
    t.shot("menu_" + std::to_string(++i) + "_" + suffix + ".png");
    t.key("Escape");
  }
  // The ribbon's tabs, a drop-down open on Start and Formeln.
  const auto& tabs = ribbon_tabs();
  for (std::size_t k = 0; k < tabs.size(); ++k) {
    t.click(place(gui::Role::Tab, tabrix_app::translate_ui_in(tabs[k].name, "tab"), 42, 146));
    at.click(place(gui::Role::Tab, tabrix_app::translate_ui_in(tabs[k].name, "tab"), 42, 146));
    const fs::path tab = t.shot("ribbon_" + std::to_string(k) + "_" + suffix + ".png", k == 0);
    // The first tab is the one the start showed.
    if (k == 0) {
      EXPECT_LT(gui::testing::count_changed(main, gui::testing::read_picture(tab), ribbon), 50) << "not the first tab";
    }
  }
  t.click(place(gui::Role::Tab, tabrix_app::translate_ui_in("Formeln", "tab"), 42, 146));
  at.click(place(gui::Role::Tab, tabrix_app::translate_ui_in("Formeln", "tab"), 42, 146));
  const gui::Vec2 by_category = place(gui::Role::Button, tr("Nach Kategorie"), 70, 146);
  t.click(by_category);
  at.click(by_category);
  const gui::Vec2 statistics = place(gui::Role::Menu, tr("Statistik"));
  // A hand that stops on an entry still moves a little: the child menu opens
  // in the frame after the one that saw the pointer arrive.
  t.xdo({"mousemove", std::to_string(t.g.x + int(statistics.x)), std::to_string(t.g.y + int(statistics.y))});
  t.xdo({"mousemove", std::to_string(t.g.x + int(statistics.x) + 3), std::to_string(t.g.y + int(statistics.y))});
  t.shot("ribbon_functions_" + suffix + ".png");
  // The category's menu, then the drop-down it came from.
  t.key("Escape");
  t.key("Escape");
  at.escape();
  at.escape();
  // The first click closes what the Escapes left open.
  t.click(place(gui::Role::Tab, tabrix_app::translate_ui_in("Start", "tab"), 42, 146));
  t.click(place(gui::Role::Tab, tabrix_app::translate_ui_in("Start", "tab"), 42, 146));
  at.app->ribbon_tab = 0;
  at.frames(3);
  t.click(place(gui::Role::Button, tr("Rahmen"), 70, 146));
  t.shot("ribbon_borders_" + suffix + ".png");
  t.key("Escape");

  // The command search.
  t.key("alt+q");
  t.xdo({"type", "--delay", "60", english ? "sum" : "summe"});
  t.shot("search_" + suffix + ".png");
  t.key("Escape");

  // The dialogs, by their shortcuts and menu entries.
  const std::pair<const char*, const char*> keyed[] = {
      {"ctrl+f", "find"}, {"ctrl+k", "link"}, {"shift+F2", "note"}, {"shift+F3", "functions"}};
  for (const auto& [k, name] : keyed) {
    t.key(k);
    if (std::string(name) == "functions") t.xdo({"type", "--delay", "60", "sum"});
    t.shot(std::string("dialog_") + name + "_" + suffix + ".png");
    t.key("Escape");
  }
  struct MenuDialog {
    const char* menu;
    std::vector<const char*> path;
    const char* entry;
    const char* name;
  };
  const MenuDialog menu_dialogs[] = {
      {"Daten", {}, "Zielwertsuche …", "goal"},
      {"Einfügen", {}, "Namen definieren …", "names"},
      {"Daten", {}, "Datenüberprüfung …", "list"},
      {"Format", {"Bedingte Formatierung"}, "Zwischen", "rule"},
      {"Daten", {}, "Text in Spalten …", "split"},
  };
  for (const MenuDialog& d : menu_dialogs) {
    const gui::Vec2 m = place(gui::Role::Menu, tr(d.menu), 0, 42);
    t.click(m);
    at.click(m);
    for (const char* sub : d.path) {
      const gui::Vec2 s = place(gui::Role::Menu, tr(sub));
      t.xdo({"mousemove", std::to_string(t.g.x + int(s.x)), std::to_string(t.g.y + int(s.y))});
      at.ctx->headless_backend()->move_pointer(gui::kRootViewport, s);
      at.frames(4);
    }
    t.click(place(gui::Role::MenuItem, tr(d.entry)));
    at.escape();
    at.escape();
    t.shot(std::string("dialog_") + d.name + "_" + suffix + ".png");
    t.key("Escape");
  }

  // The inspector's cell tabs, then the chart's panel on the sheet view.
  for (const char* tab : {"Zelle", "Text"}) {
    t.click(place(gui::Role::Tab, tr(tab), 146));
    t.shot(std::string("inspector_") + tab + "_" + suffix + ".png");
  }
  t.click(place(gui::Role::Tab, tr("Tabelle"), 146));

  // A rename of the second sheet tab, typed but not yet committed.
  const gui::Vec2 second = place(gui::Role::Tab, at.app->doc.workbook.sheets[1].name, 146, 200);
  t.xdo({"mousemove", std::to_string(t.g.x + int(second.x)), std::to_string(t.g.y + int(second.y))});
  t.xdo({"click", "--repeat", "2", "--delay", "80", "1"});
  t.xdo({"type", "--delay", "60", "Plan"});
  t.shot("sheet_rename_" + suffix + ".png");
  t.key("Escape");

  // Last, as they stay open in windows of their own: help and About.
  {
    const gui::Vec2 p = place(gui::Role::Menu, tr("Hilfe"), 0, 42);
    at.click(p);
    const gui::Vec2 where = place(gui::Role::MenuItem, tr("Von Excel umsteigen"));
    const gui::Vec2 keys = place(gui::Role::MenuItem, tr("Tastenkürzel"));
    const gui::Vec2 about = place(gui::Role::MenuItem, tr("Über Tabrix"));
    // About first: without a window manager here, a window of its own stays
    // above the main window and would cover the menu's entries.
    t.click(p);
    t.shot("menu_8_" + suffix + ".png");
    t.click(about);
    t.shot("about_" + suffix + ".png");
    t.click(p);
    t.click(where);
    t.shot("help_where_" + suffix + ".png");
    t.click(p);
    t.click(keys);
    t.shot("help_keys_" + suffix + ".png");
  }

}

struct Run {
  bool dark;
  const char* language;
  std::uint8_t byte;
  const char* suffix;
};

void whole_tour(UiProgram& t, const Run& r) {
  test::Language language(r.byte);
  t.environment(r.dark, r.language);
  auto geometry = t.start({TABRIX_PROGRAM, "--beispiel"}, std::string(tabrix_app::translate_ui("Ohne Titel")));
  ASSERT_TRUE(geometry) << "no window: " << t.seen;
  t.g = *geometry;
  Locator at({float(t.g.w), float(t.g.h)}, r.dark);
  tour(t, at, r.suffix, r.byte == 1);
  t.stop();
}

TEST_F(UiProgram, LightGerman) { whole_tour(*this, {false, "de", 0, "light_de"}); }
TEST_F(UiProgram, DarkEnglish) { whole_tour(*this, {true, "en", 1, "dark_en"}); }

TEST_F(UiProgram, NarrowRibbonWithACollapsedGroupOpenAndANotice) {
  test::Language german(0);
  environment(false, "de");
  // A file with a protected sheet: the program cannot keep the protection
  // and says so in the notice strip.
  const fs::path file = dir / "geschuetzt.xlsx";
  const std::string script = "import openpyxl\nwb=openpyxl.Workbook()\nws=wb.active\nws['A1']=1\nws['A2']=2\n"
                             "ws.protection.sheet=True\nwb.save('" + file.string() + "')\n";
  const bool made = run({"/usr/bin/python3", "-c", script}).has_value();
  auto geometry = start({TABRIX_PROGRAM, made ? file.string() : std::string("--beispiel")},
                        made ? "geschuetzt.xlsx" : "Ohne Titel");
  ASSERT_TRUE(geometry) << seen;
  xdo({"windowsize", window, "760", "700"});
  g = geometry_after_resize();
  Locator at({float(g.w), float(g.h)}, false);
  if (made) {
    tabrix_app::SheetDoc doc = *tabrix_app::open_file(file);
    at.app->set_document(*at.ctx, std::move(doc));
    at.frames(3);
  }
  const std::string caption(tabrix_app::translate_ui_in("Bearbeiten", "group"));
  auto p = at.find(gui::Role::Button, caption, 70, 146);
  ASSERT_TRUE(p) << "the last group collapses";
  // The picture before the click, for the drop-down's change.
  shot("ribbon_narrow_closed_light_de.png");
  click(*p);
  // The group's drop-down opens below its button, the notice dot stands
  // at the start of the strip, and the status bar holds only the cell's
  // name.
  const gui::testing::Area below{g.x + int(p->x) - 80, g.y + int(p->y) + 30, g.x + g.w, g.y + int(p->y) + 100};
  const gui::testing::Area notice{g.x, g.y + 42 + 104 + 32 + 34, g.x + 30, g.y + 42 + 104 + 32 + 34 + 40};
  const gui::testing::Area statistics{g.x + g.w / 3, g.y + g.h - 24, g.x + g.w, g.y + g.h};
  auto dot = [&](const gui::testing::Picture& pic) { return gui::testing::count_colour(pic, notice, {0xD9, 0x8E, 0x04}, 16); };
  const auto open = gui::testing::read_picture(shot("ribbon_narrow_light_de.png"));
  EXPECT_GT(dot(open), 20) << "no notice dot";
  EXPECT_EQ(gui::testing::count_ink(open, statistics, false, 180), 0) << "statistics without a selection";
  key("Escape");
  // A click into the grid closes the drop-down (Escape leaves it open);
  // Ctrl+Space selects the column, whose statistics the status bar shows.
  click({100, float(g.h) - 200});
  key("ctrl+space");
  const auto closed = gui::testing::picture_until(
      [&] {
        first_shot.clear();
        return shot("narrow_notice_light_de.png");
      },
      [&](const auto& pic) { return gui::testing::count_ink(pic, statistics, false, 180) > 100; });
  EXPECT_GT(gui::testing::count_ink(closed, statistics, false, 180), 100) << "no statistics of column A";
  EXPECT_GT(gui::testing::count_changed(open, closed, below), 400) << "the drop-down did not close";
  EXPECT_GT(dot(closed), 20) << "no notice dot";
  stop();
}

}  // namespace
}  // namespace tabrix_ui
