// A small document program on the window host, run under Xvfb by the test
// suite: the root window opens with the own title bar and the localised menu
// bar, a second window opens on a request from another thread with its Edit
// menu open, a screenshot is taken, and a quit request closes every window.
// Usage: talvo_fenster_demo <screenshot.png> [--sprache de|tr|pl|en]

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include <imgui.h>

#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/talvo-fenster/host.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "shared/talvo-menue/menu_bar.hpp"
#include "shared/talvo-menue/menu_labels.hpp"
#include "shared/gui/tests/xvfb_support.hpp"

// Drives a gui context in a loop until no window is left and turns what it saw into an exit code.
// main moves through Starting, Opening and Quitting, judging progress by the frame counter in each
// DemoDoc, which it finds by name in DemoDoc::live. Windows are opened and closed through the
// shared request queue, not by direct calls. A frame builds the menu model once, publishes it and
// draws the title row from the same model; a close request that stands adds the document's name to
// g_closed, which main compares at the end.
extern char** environ;

namespace {

using talvo_menue::MenuEntry;
using talvo_menue::MenuItem;

constexpr gui::Color32 kTitleRow{225, 232, 245, 255};
constexpr gui::Color32 kPage{250, 250, 252, 255};
constexpr gui::Color32 kInk{30, 30, 36, 255};
constexpr float kRowHeight = 34;

// Stays false while main's loop runs, so each update schedules a further frame; it turns true only
// once the loop has ended.
bool g_finished = false;
std::vector<std::string> g_closed;  // documents in the order they saw their close request

// Gives window_buttons its language as a number; a language without a case of its own yields 0.
std::uint8_t language_number() {
  switch (talvo_menue::menu_language()) {
    case talvo_menue::MenuLanguage::German: return 1;
    case talvo_menue::MenuLanguage::Turkish: return 2;
    case talvo_menue::MenuLanguage::Polish: return 3;
    default: return 0;
  }
}

MenuEntry item(std::string_view id, std::string_view english, bool german) {
  MenuItem i;
  i.id = id;
  i.label = std::string(talvo_menue::menu_tr(english, german));
  return {std::move(i)};
}

talvo_menue::MenuModel build_model(bool german) {
  auto tr = [&](std::string_view s) { return std::string(talvo_menue::menu_tr(s, german)); };
  talvo_menue::MenuModel m;
  m.app_name = "Fenster-Demo";
  m.german = german;
  m.menus.push_back({tr("File"), {item("file.new", "New", german), item("file.open", "Open…", german),
                                  item("file.save", "Save", german), item("file.save_as", "Save As…", german),
                                  {talvo_menue::Separator{}}, item("file.close", "Close", german)}});
  // Has to stay the second menu: update opens the one at index 1 for a document started with
  // --menue-offen.
  m.menus.push_back({tr("Edit"), talvo_menue::edit_menu_items(german)});
  m.menus.push_back({tr("View"), {item("view.zoom_in", "Zoom In", german), item("view.zoom_out", "Zoom Out", german),
                                  item("view.actual_size", "Actual Size", german)}});
  m.menus.push_back({tr("Insert"), {item("insert.picture", "Picture…", german), item("insert.table", "Table", german)}});
  m.menus.push_back({tr("Format"), {item("format.font", "Font…", german)}});
  m.menus.push_back({tr("Tools"), {item("tools.settings", "Settings…", german)}});
  m.menus.push_back({tr("Window"), {item("window.minimize", "Minimize", german)}});
  // An empty list is allowed: draw_menu then has nothing to loop over and the popup stays blank.
  m.menus.push_back({tr("Help"), {}});
  return m;
}

// Only shift and the key are read from the shortcut, the first part is fixed. With shift set,
// German gives "Strg+Umschalt+" and then the key's name.
std::string shortcut_text(const talvo_menue::Shortcut& s, bool german) {
  std::string out = german ? "Strg+" : "Ctrl+";
  if (s.shift) out += german ? "Umschalt+" : "Shift+";
  out += gui::key_name(s.key);
  return out;
}

void text(gui::Frame& f, ImDrawList* dl, std::string_view t, gui::Vec2 at, float size = 13,
          bool bold = false) {
  gui::TextEngine& te = gui::text_engine(f.context());
  gui::LayoutJob job;
  job.text = std::string(t);
  job.default_format.size = size;
  job.default_format.bold = bold;
  job.default_format.color = kInk;
  gui::TextDrawOptions options;
  options.pixels_per_point = f.info().pixels_per_point;
  gui::draw_galley(dl, te, *te.layout(job), at, options);
}

// Lays the text out without drawing it. The size must match the one given to text(); both default
// to 13, which the menu row in update relies on.
float text_width(gui::Frame& f, std::string_view t, float size = 13) {
  gui::TextEngine& te = gui::text_engine(f.context());
  gui::LayoutJob job;
  job.text = std::string(t);
  job.default_format.size = size;
  return te.layout(job)->size.x;
}

struct DemoDoc {
  // Pointers that own nothing, keyed by the name at construction. A second document of the same
  // name would take over the entry, so main needs distinct names to tell its two windows apart.
  static inline std::map<std::string, DemoDoc*> live;

  std::string name;
  // A wish for the second frame, not the popup's present state, which ImGui keeps.
  bool edit_menu_open = false;
  int frames = 0;
  talvo_menue::MenuBar bar;

  explicit DemoDoc(std::string n) : name(std::move(n)) { live[name] = this; }
  ~DemoDoc() { live.erase(name); }

  // The last argument that is not the flag becomes the name, and an empty list gives "Dokument 1".
  // {"Dokument 2", "--menue-offen"} gives the name "Dokument 2" with the Edit menu due to open.
  static std::unique_ptr<DemoDoc> from_args(gui::Context&, std::vector<std::string> args) {
    std::string n = "Dokument 1";
    bool menu = false;
    for (const auto& a : args) {
      if (a == "--menue-offen")
        menu = true;
      else
        n = a;
    }
    auto d = std::make_unique<DemoDoc>(n);
    d->edit_menu_open = menu;
    return d;
  }
  std::string window_title() const { return name + " \xE2\x80\x93 Fenster-Demo"; }
  talvo_fenster::Rgb background_colour() const { return {kPage.r, kPage.g, kPage.b}; }
  void queue_open_file(gui::Context& ctx, const std::string& path) {
    name = path;
    ctx.request_repaint();
  }
  // Both commands only queue a request, so no window is created or destroyed in the middle of
  // input handling. Other ids are ignored here.
  void raw_input_hook(gui::RawInput& raw) {
    for (const auto& id : bar.handle_commands(raw)) {
      if (id == "file.new") talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({}));
      if (id == "app.quit") talvo_fenster::request_quit_all();
    }
  }

  void update(gui::Frame& f) {
    ++frames;
    f.ui();
    // The style lives in the ImGui context and lasts between frames, so setting it in the first
    // one is enough.
    if (frames == 1) ImGui::StyleColorsLight();
    const bool german = talvo_menue::menu_language() == talvo_menue::MenuLanguage::German;
    talvo_menue::MenuModel model = build_model(german);
    bar.publish(f.context(), model);
    const bool own = talvo_konto_ui::use_own_title_bar();

    gui::Panel::top("titelzeile").exact_size(kRowHeight).fill(kTitleRow).inner_margin({}).separator_line(false).show(f, [&](const gui::Rect& row) {
      if (own) f.add_hit_region(row, gui::HitRegion::Drag);
      ImDrawList* dl = ImGui::GetWindowDrawList();
      float x = row.min.x + 12;
      text(f, dl, "Fenster-Demo", {x, row.min.y + 9}, 13, true);
      x += text_width(f, "Fenster-Demo") + 24;
      for (const auto& menu : model.menus) {
        // Leaves 8 points on either side of the title, which is drawn at x + 8; the next menu
        // starts at x + w.
        float w = text_width(f, menu.title) + 16;
        ImGui::SetCursorScreenPos(ImVec2(x, row.min.y + 4));
        std::string popup = "menu-" + menu.title;
        if (ImGui::InvisibleButton(("##" + popup).c_str(), ImVec2(w, kRowHeight - 8))) ImGui::OpenPopup(popup.c_str());
        // A draw list paints in call order, so the hover fill goes in before the title, which it
        // would otherwise cover.
        if (ImGui::IsItemHovered())
          dl->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), IM_COL32(200, 210, 230, 255), 3);
        f.access().record(gui::Role::Menu, menu.title);
        text(f, dl, menu.title, {x + 8, row.min.y + 9});
        // Frame 2 only: opening the popup in each frame would bring it back after the user closed
        // it. The address comparison works because the loop takes the menus by reference.
        if (edit_menu_open && frames == 2 && &menu == &model.menus[1]) {
          ImGui::OpenPopup(popup.c_str());
        }
        // Hangs the popup below its title; without a position ImGui would open it at the mouse.
        ImGui::SetNextWindowPos(ImVec2(x, row.max.y));
        if (ImGui::BeginPopup(popup.c_str())) {
          draw_menu(f, menu.entries, german);
          ImGui::EndPopup();
        }
        x += w;
      }
      if (own) talvo_konto_ui::window_buttons(f, row, {kInk, {205, 213, 228, 255}, {185, 195, 215, 255}}, language_number());
    });
    gui::CentralPanel().fill(kPage).show(f, [&](const gui::Rect& r) {
      text(f, ImGui::GetWindowDrawList(), name, {r.min.x + 24, r.min.y + 24}, 22);
    });
    if (own) talvo_konto_ui::resize_border(f);

    // Adds one entry per frame in which the close stands, so a document that saw it twice would be
    // listed twice and fail main's comparison.
    if (f.info().close_requested && !f.close_cancelled()) g_closed.push_back(name);
    // Keeps frames coming without any input. main waits for frame counts of 3 and 5, which a
    // sleeping loop would not reach.
    if (!g_finished) f.context().request_repaint_after(0.03);
  }

  void draw_menu(gui::Frame& f, const std::vector<MenuEntry>& entries, bool german) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (const auto& e : entries) {
      if (std::holds_alternative<talvo_menue::Separator>(e.value)) {
        ImGui::Separator();
        continue;
      }
      const auto* it = std::get_if<MenuItem>(&e.value);
      if (!it) continue;
      // Taken before the button, which moves the layout cursor on; label and shortcut are placed
      // from here.
      gui::Vec2 at{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
      if (ImGui::InvisibleButton(std::string(it->id).c_str(), ImVec2(280, 22))) {
        talvo_menue::push_chosen_item({std::string(it->id), it->shortcut, it->via_shortcut});
        ImGui::CloseCurrentPopup();
      }
      f.access().record(gui::Role::MenuItem, it->label, it->enabled);
      text(f, dl, it->label, {at.x + 6, at.y + 4});
      if (it->shortcut) text(f, dl, shortcut_text(*it->shortcut, german), {at.x + 150, at.y + 4}, 12);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: talvo_fenster_demo <screenshot.png> [--sprache de|tr|pl|en]\n");
    return 2;
  }
  std::string shot_path = argv[1];
  std::string lang = "de";
  // The bound i + 1 < argc leaves a trailing --sprache without a value unread, and "de" stays. If
  // the option is repeated, the last one wins.
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--sprache") lang = argv[i + 1];
  talvo_menue::set_menu_language(lang);

  gui::Options o;
  o.app_name = "Fenster-Demo";
  o.root.title = "Dokument 1 \xE2\x80\x93 Fenster-Demo";
  o.root.app_id = "talvo-fenster-demo";
  o.root.inner_size = gui::Vec2{900, 460};
  o.root.position = gui::Vec2{20, 20};
  // The system's frame and the own title bar exclude each other; with both, the window would have
  // two title rows.
  o.root.decorations = !talvo_konto_ui::use_own_title_bar();
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "talvo_fenster_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  talvo_fenster::FileOpenQueue queue;
  auto host = talvo_fenster::create_app<DemoDoc>(**ctx, {"Dokument 1"}, o.root, queue);

  enum { Starting, Opening, Quitting } step = Starting;
  bool shot = false;
  int passes = 0;
  while ((*ctx)->run_once(*host, true)) {
    // Turns a program that keeps running without getting anywhere into a failed run.
    if (++passes > 5000) {
      std::fprintf(stderr, "talvo_fenster_demo: did not finish\n");
      return 1;
    }
    // count comes first because operator[] alone would insert a null entry for a missing name and
    // distort the live.size() check at the end.
    DemoDoc* root = DemoDoc::live.count("Dokument 1") ? DemoDoc::live["Dokument 1"] : nullptr;
    if (step == Starting && root && root->frames >= 3) {
      // Any thread may ask for a window; the request wakes the root.
      std::thread([] {
        talvo_fenster::push_window_request(
            talvo_fenster::WindowRequest::open({"Dokument 2", "--menue-offen"}));
      }).join();
      step = Opening;
    }
    DemoDoc* second = DemoDoc::live.count("Dokument 2") ? DemoDoc::live["Dokument 2"] : nullptr;
    // The Edit menu opens in the second window's frame 2, so by frame 5 the popup has had frames
    // in which to appear before the picture is taken.
    if (step == Opening && second && second->frames >= 5) {
      shot = gui::testing::screenshot_root(shot_path);
      if (!shot) std::fprintf(stderr, "talvo_fenster_demo: import failed\n");
      // Moves on even after a failed screenshot, so quitting is requested once and the windows
      // still close; the failure shows in the exit code.
      step = Quitting;
      talvo_fenster::request_quit_all();
    }
  }
  g_finished = true;
  // Each document saw its close request once; the order in which the host
  // sent them is the unit tests' business.
  std::vector<std::string> closed = g_closed;
  std::sort(closed.begin(), closed.end());
  bool all_closed = closed == std::vector<std::string>{"Dokument 1", "Dokument 2"};
  std::printf("talvo_fenster_demo: %llu further window(s) opened, every window closed: %s; %s\n",
              static_cast<unsigned long long>(host->window_counter()), all_closed ? "yes" : "no",
              shot ? "screenshot taken" : "no screenshot");
  for (const auto& n : g_closed) std::printf("  closed: %s\n", n.c_str());
  // The counter covers further windows only, so two windows count as 1. host still exists at this
  // point, and one document left in live is accepted.
  return shot && all_closed && host->window_counter() == 1 && DemoDoc::live.size() <= 1 ? 0 : 1;
}
