// Shows the share dialog (in its own modal) or the assistant panel (in a
// right-hand side panel) in a real window, against in-process stand-ins for
// the cloud, until the window is closed. Run under Xvfb by the test suite,
// which drives it with xdotool and takes the screenshots.
//
// Usage: talvo_konto_ui_share_demo <share|share-loading|panel> <light|dark> <language 0-3> <state folder>
//
// The state folder is the demo's line to the test: after every frame it
// holds "state.txt" (what is shown, the frame number, and the role, name and
// rectangle of every widget, so the test knows where to click); a file
// "release" lets the assistant's held rounds answer; a file "quit" ends it.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "shared/gui/context.hpp"
#include "shared/gui/panels.hpp"
#include "shared/platform/files.hpp"
#include "shared/talvo-konto-ui/account_fonts.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/share_dialog.hpp"
#include "shared/talvo-konto-ui/tests/system_fonts.hpp"

namespace {

using namespace talvo_konto_ui;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// Requests wait here until the test lets them through.
struct Hold {
  // Guards open. The condition variable needs the same mutex in wait and release, or a wake-up
  // could slip in between the check and the sleep.
  std::mutex lock;
  std::condition_variable cv;
  // Goes from false to true once and never back, so a request that comes after the release passes
  // straight through.
  bool open = false;
  // Blocks the calling thread until release has run. The predicate covers both spurious wake-ups
  // and a release that came before the wait.
  void wait() {
    std::unique_lock g(lock);
    cv.wait(g, [&] { return open; });
  }
  // May be called any number of times: update calls it in each frame while the "release" file
  // exists, and main once more at the end.
  void release() {
    {
      std::lock_guard g(lock);
      open = true;
    }
    // Notified after the inner block has given up the lock, so a woken thread need not wait for it
    // again.
    cv.notify_all();
  }
};

// One room, one person and one entry marked "weg" that has neither an address nor a right, so the
// list shows three different kinds of row.
constexpr const char* kGrants = R"({"datei":{"name":"Quarterly report.pptx"},"freigaben":[
  {"id":"g1","art":"raum","name":"Sales","raum_art":"kanal","anzahl":14,"recht":"ansehen"},
  {"id":"g2","art":"person","name":"Jonas Weber","email":"jonas.weber@nord.example","recht":"bearbeiten"},
  {"id":"g3","art":"person","name":"Former colleague","weg":true}]})";
// "Ada Lind" is here twice on purpose of the data: as a direct room of two (r2) and as a person
// (p1).
constexpr const char* kPeople = R"({
  "raeume":[{"id":"r1","titel":"Team North","andere":5,"anzahl":6},
            {"id":"r2","titel":"Ada Lind","art":"direkt","andere":1,"anzahl":2}],
  "personen":[{"id":"p1","name":"Ada Lind","email":"ada.lind@nord.example"},
              {"id":"p2","name":"Bo Berg","email":"bo.berg@nord.example"},
              {"id":"p3","name":"Clara Fischer","email":"clara.fischer@nord.example"}]})";

// The names match the three calls in the first canned answer of ai_backend. A name changed here
// has to be changed there too, and set_text also in update.
std::vector<Json> tool_definitions() {
  std::vector<Json> out;
  for (const char* name : {"go_to_slide", "insert_table", "set_text"})
    out.push_back({{"name", name}, {"description", "demo"}, {"inputSchema", {{"type", "object"}}}});
  return out;
}

// State of the one window. The first update builds either dialog or panel, never both, and the
// later code picks its branch by which of them is set.
struct DemoApp : gui::App {
  std::string scene;
  bool dark = false;
  Language language = Language::English;
  fs::path state_dir;
  // Shared, because the request closures keep their own reference and a request still waiting must
  // not depend on the lifetime of the app.
  std::shared_ptr<Hold> hold = std::make_shared<Hold>();
  std::optional<ShareDialog> dialog;
  std::unique_ptr<AiPanel> panel;
  std::string last_state;
  bool fonts_loaded = false;
  bool quit = false;

  gui::Rgba clear_color() const override { return dark ? gui::Rgba{0.11f, 0.11f, 0.12f, 1} : gui::Rgba{1, 1, 1, 1}; }

  ShareRequestFn share_request() {
    const bool loading = scene == "share-loading";
    auto h = hold;
    return std::make_shared<const ShareRequest>(
        [loading, h](std::string_view method, std::string_view path, const std::optional<Json>&) -> ShareAnswer {
          // Only "share-loading" waits, which keeps the dialog in its loading state until the test
          // creates "release".
          if (loading) h->wait();
          // The path is tested before the method. Every other request gets the same grants back,
          // so a change made in the dialog does not alter the canned list.
          if (path == "/api/dateien/empfaenger") return Json::parse(kPeople);
          if (method == "GET") return Json::parse(kGrants);
          return Json::parse(kGrants);
        });
  }

  std::shared_ptr<const AiBackend> ai_backend() {
    auto b = std::make_shared<AiBackend>();
    auto h = hold;
    // Shared by the copies of the closure, so they count the same rounds; atomic because rounds
    // may run off the window's thread.
    auto rounds = std::make_shared<std::atomic<int>>(0);
    const bool german = language == Language::German;
    b->available = [] { return std::expected<bool, std::string>(true); };
    b->request = [h, rounds, german](const Json&) -> std::expected<Json, std::string> {
      h->wait();
      // fetch_add returns the count before the addition: 0 for the first round, which asks for
      // three tool calls, then 1, 2 and so on, which get the closing text. The count is never
      // reset, so a second question is answered with the closing text straight away.
      if (rounds->fetch_add(1) == 0)
        return Json::parse(german
                               ? R"({"text":"Ich lege auf Folie 3 eine Tabelle mit den Zahlen an.","aufrufe":[
            {"id":"c1","name":"go_to_slide","args":{"slide":3}},
            {"id":"c2","name":"insert_table","args":{"rows":4,"cols":3}},
            {"id":"c3","name":"set_text","args":{"id":12,"text":"Umsatz 2025"}}]})"
                               : R"({"text":"I'll put a table with the figures on slide 3.","aufrufe":[
            {"id":"c1","name":"go_to_slide","args":{"slide":3}},
            {"id":"c2","name":"insert_table","args":{"rows":4,"cols":3}},
            {"id":"c3","name":"set_text","args":{"id":12,"text":"Revenue 2025"}}]})");
      return Json::parse(german
                             ? R"({"text":"Fertig: Folie 3 zeigt jetzt die Quartalszahlen in einer Tabelle. Die Überschrift konnte ich nicht setzen, weil es Form 12 nicht gibt."})"
                             : R"({"text":"Done: slide 3 now shows the quarterly figures in a table. I couldn't set the heading because shape 12 doesn't exist."})");
    };
    return b;
  }

  AccountColors colors() const { return dark ? AccountColors::dark() : AccountColors::light(); }

  // Writes two files: the widget lines go to widgets.txt, and the scene's flags with the frame
  // number go to state.txt.
  void write_state(gui::Frame& f) {
    std::string s = fmt::format("scene={}\n", scene);
    if (dialog)
      s += fmt::format("loaded={} busy={} confirmation={} selected={}\n", int(dialog->loaded), int(dialog->busy()),
                       int(dialog->confirmation), dialog->selection.size());
    if (panel)
      s += fmt::format("open={} busy={} log={} availability={}\n", int(panel->open), int(panel->busy()),
                       panel->log.size(), int(panel->availability));
    std::string widgets;
    // Nodes without a rectangle or a name are left out, since the test could neither click nor
    // find them. Fields are separated by tabs because names contain spaces; the last four are x,
    // y, width and height, rounded to whole numbers.
    for (const auto& n : f.access().nodes())
      if (n.rect && !n.name.empty())
        widgets += fmt::format("widget\t{}\t{}\t{}\t{:.0f}\t{:.0f}\t{:.0f}\t{:.0f}\n", gui::role_name(n.role), n.name,
                               int(n.enabled), n.rect->min.x, n.rect->min.y, n.rect->width(), n.rect->height());
    // The frame number changes every frame; the rest only when something does.
    if (s + widgets != last_state) {
      // widgets.txt is replaced before state.txt, so a reader who sees a new frame number there
      // finds widgets at least as recent.
      last_state = s + widgets;
      (void)platform::replace_file(state_dir / "widgets.txt", widgets);
    }
    (void)platform::replace_file(state_dir / "state.txt", s + fmt::format("frame={}\n", f.frame_nr()));
  }

  void update(gui::Frame& f) override {
    gui::Context& ctx = f.context();
    // Built in the first frame and not in main, because the fonts and the dialog need the context.
    // The flag is set before loading, so a failure is reported once and the demo goes on without a
    // retry.
    if (!fonts_loaded) {
      fonts_loaded = true;
      if (auto r = test::load_account_system_fonts(ctx); !r) std::fprintf(stderr, "share demo: %s\n", r.error().message.c_str());
      // Any scene name other than "panel" opens the dialog.
      if (scene == "panel") panel = std::make_unique<AiPanel>("lumivo", tool_definitions(), ai_backend(), std::uint8_t(language));
      else dialog = ShareDialog::open(share_request(), "quarterly-report", "Quarterly report.pptx", language, ctx);
    }
    if (fs::exists(state_dir / "release")) hold->release();
    if (fs::exists(state_dir / "quit")) quit = true;
    const AccountColors c = colors();
    const gui::Color32 page = dark ? gui::Color32{0x2B, 0x2B, 0x2E, 255} : gui::Color32{0xFF, 0xFF, 0xFF, 255};
    const gui::Color32 chrome = dark ? gui::Color32{0x1E, 0x1E, 0x20, 255} : gui::Color32{0xF3, 0xF3, 0xF3, 255};

    if (panel) {
      // Polled first, so calls that have just arrived are taken and answered within the same
      // frame.
      panel->poll(ctx, true);
      if (auto calls = panel->take_calls(); !calls.empty()) {
        std::vector<ToolResult> results;
        for (const ToolCall& call : calls) {
          // set_text is made to fail, which gives the panel an error to show and fits the closing
          // text about the missing shape 12. The other two calls succeed. Each result carries the
          // id of its call.
          const bool missing = call.name == "set_text";
          results.push_back({call.id, missing ? "Form 12 gibt es nicht." : "OK", missing});
        }
        panel->continue_with_results(ctx, std::move(results), "Folie 3 von 8");
      }
    }

    gui::Panel::top("title_row").exact_size(36).fill(chrome).inner_margin({12, 12, 7, 7}).show(f, [&](const gui::Rect& r) {
      text_item(f, "Quarterly report.pptx \u2014 Lumivo", {account_font(ctx, 13), straight(c.text())});
      if (panel) {
        ImGui::SetCursorScreenPos(ImVec2(r.max.x - 110, r.min.y));
        panel->title_button(f, c, 22);
      }
    });
    // The side panel takes room only once availability is known to be good; until then the slide
    // has the full width.
    if (panel && panel->open && panel->availability == AiPanel::kAvailable) {
      const gui::Color32 side = dark ? gui::Color32{0x24, 0x24, 0x27, 255} : gui::Color32{0xF7, 0xF7, 0xF8, 255};
      gui::Panel::right("talvo_ki_panel").exact_size(360).fill(side).inner_margin(gui::Margin::same(12)).show(f, [&](const gui::Rect&) {
        // Static, so the suggestions are built once and not in every frame. Languages other than
        // German get the English ones.
        static const std::vector<std::string> en{"Add a slide that sums up the figures", "Tidy up the wording on this slide",
                                                 "Make the design calmer"};
        static const std::vector<std::string> de{"Eine Folie mit den Kernzahlen anlegen", "Den Text auf dieser Folie glätten",
                                                 "Das Design ruhiger machen"};
        if (auto q = panel->show(f, c, language == Language::German ? de : en)) panel->ask(ctx, *q, "Folie 3 von 8");
      });
    }
    gui::CentralPanel().fill(chrome).inner_margin(gui::Margin::same(40)).show(f, [&](const gui::Rect& r) {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      // A 16:9 slide, at most 720 wide and centred. With 1200 to fill, w is 720, the left gap
      // (1200 - 720) / 2 = 240 and the height 405.
      const float w = std::min(r.width(), 720.f);
      const gui::Rect slide = gui::Rect::from_min_size({r.min.x + (r.width() - w) * 0.5f, r.min.y}, {w, w * 9 / 16});
      dl->AddRectFilled(ImVec2(slide.min.x, slide.min.y), ImVec2(slide.max.x, slide.max.y), page.to_imgui());
      auto title = lay_out_text(ctx, "Quarterly figures", {account_semibold_font(ctx, 30), straight(c.text())});
      paint_text(f, *title, {slide.min.x + 48, slide.min.y + 48});
      // Four bars standing in for text, 12 high and 28 apart: the first spans 120 to 132 below the
      // slide's top and is 460 wide, the second 148 to 160 and 380 wide.
      for (int i = 0; i < 4; ++i)
        dl->AddRectFilled(ImVec2(slide.min.x + 48, slide.min.y + 120 + 28 * i),
                          ImVec2(slide.min.x + 48 + (i % 2 ? 380 : 460), slide.min.y + 132 + 28 * i),
                          straight(c.border()).to_imgui(), 3);
    });
    // A true result ends the demo just as the "quit" file does. The state is still written before
    // the close command is sent, so the last frame is on disk too.
    if (dialog && dialog->show_window(f, c)) quit = true;
    write_state(f);
    if (quit) f.send(gui::cmd::Close{});
    // Asks for a frame about every 50 ms even without input; otherwise the "release" and "quit"
    // files would go unnoticed in an idle window.
    ctx.request_repaint_after(0.05);
  }
};

}  // namespace

// Exit codes: 2 for missing arguments, 1 when no window context could be created, 0 after a normal
// close.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: talvo_konto_ui_share_demo <share|share-loading|panel> <light|dark> <language 0-3> <state folder>\n");
    return 2;
  }
  DemoApp app;
  app.scene = argv[1];
  // Anything but exactly "dark" means light. For the language, atoi turns text that is no number
  // into 0.
  app.dark = std::string(argv[2]) == "dark";
  app.language = language_from_byte(std::uint8_t(std::atoi(argv[3])));
  app.state_dir = argv[4];
  gui::Options o;
  o.app_name = "talvo share demo";
  o.root.title = "Lumivo";
  o.root.inner_size = gui::Vec2{1280, 800};
  o.root.position = gui::Vec2{0, 0};
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "share demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  while ((*ctx)->run_once(app, true)) {
  }
  app.hold->release();  // a held worker may end now
  return 0;
}
