#pragma once
// A Vantrel window run headless: a temporary settings folder, no update
// check, the file dialogs, layout, PDF export and printing replaced by
// fakes the test can read, and a fake cloud state where a test wants one.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shared/gui/headless.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/tests/env.hpp"

namespace vantrel_app::test {

struct FakeCloud final : CloudState {
  bool signed_in_ = true;
  std::optional<std::string> name = "Ana Beispiel";
  std::vector<CloudMessage> arrived;  // taken by the next apply_list
  std::size_t jobs = 0;
  struct Save {
    std::string name;
    std::optional<CloudLink> link;
    std::uint64_t identity = 0;
  };
  std::vector<Save> saves;
  int sign_ins = 0;
  int list_refreshes = 0;
  std::vector<AccountEvent> events;

  bool signed_in() const override { return signed_in_; }
  std::optional<std::string> account_name() const override { return name; }
  std::string server() const override { return "https://talvo.example"; }
  void set_language(std::string_view) override {}
  void start_sign_in() override { ++sign_ins; }
  std::vector<AccountEvent> take_events() override { return std::exchange(events, {}); }
  void spawn_cloud_open() override { ++list_refreshes; }
  std::vector<CloudMessage> apply_list() override {
    jobs -= std::min(jobs, arrived.size());
    return std::exchange(arrived, {});
  }
  std::size_t outstanding() const override { return jobs; }
  void spawn_cloud_save(std::string, std::string n, std::optional<CloudLink> link, std::uint64_t identity) override {
    saves.push_back({std::move(n), std::move(link), identity});
    ++jobs;
  }
  // The share dialog's requests, when a test gives them.
  talvo_konto_ui::ShareRequestFn share;
  talvo_konto_ui::ShareRequestFn share_request() const override { return share ? share : CloudState::share_request(); }
  // The assistant's backend and the tools' host, when a test gives them.
  std::shared_ptr<const talvo_konto_ui::AiBackend> ai;
  std::shared_ptr<vantrel_cloud::Host> host;
  std::shared_ptr<const talvo_konto_ui::AiBackend> ai_backend() const override { return ai; }
  std::shared_ptr<vantrel_cloud::Host> tool_host() const override { return host; }
  // An upload's answer as the worker would send it.
  void answer(std::uint64_t identity, CloudFile file, Conflict conflict = Conflict::None) {
    arrived.push_back(cloud_msg::SaveOutcome{std::move(file), conflict, identity});
  }
};

struct Window : gui::App {
  TempDir dir;
  EnvGuard env;
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::unique_ptr<DocApp> app;
  std::vector<std::string> notices;
  std::vector<std::string> save_names;  // names the save dialog proposed
  std::vector<std::optional<std::filesystem::path>> save_answers;  // what it answers, in turn
  std::optional<std::filesystem::path> open_answer;
  int layouts = 0;
  bool count_layouts = false;

  explicit Window(StartMode mode = {StartMode::Blank{}}, gui::Vec2 size = {1320, 900}) {
    env.set("APPDATA", (dir / "appdata").string());
    env.set("HOME", dir.path().string());
    env.set("QUENLOFT_KEINE_UPDATES", "1");
    env.set("USER", "tester");
    env.set("TALVO_SPRACHE", "en");
    env.set("QUENLOFT_SYSTEMLEISTE", "1");
    talvo_fenster::detail::reset_window_state();
    gui::Options o;
    o.headless = true;
    o.root.inner_size = size;
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
    // The installed families are in from the first frame, so layouts and
    // their counts do not depend on when the search ends.
    (void)await_document_fonts();
    app = DocApp::create(*ctx, std::move(mode), services());
  }
  ~Window() override {
    app.reset();
    ctx.reset();
    talvo_fenster::detail::reset_window_state();
  }

  AppServices services() {
    AppServices s;
    s.ask_open = [this](const FileFilters&) { return open_answer; };
    s.ask_save = [this](const std::string& name, const std::optional<std::filesystem::path>&, const FileFilters&) {
      save_names.push_back(name);
      if (save_answers.empty()) return std::optional<std::filesystem::path>();
      auto a = save_answers.front();
      save_answers.erase(save_answers.begin());
      return a;
    };
    s.layout = [this](gui::Context& c, const FontSet& f, const Editor& e, float scale, float view_height,
                      vantrel_layout::LayoutCache* galleys, std::optional<PageLayout> before) {
      ++layouts;
      return layout_for(c, f, e, scale, view_height, galleys, std::move(before));
    };
    s.open_web = [](std::string_view) {};
    s.on_notice = [this](std::string_view t) { notices.emplace_back(t); };
    return s;
  }

  std::shared_ptr<FakeCloud> with_cloud() {
    auto c = std::make_shared<FakeCloud>();
    app->cloud = c;
    return c;
  }

  void update(gui::Frame& f) override { app->update(f); }
  void raw_input_hook(gui::Context&, gui::RawInput& raw) override { app->raw_input_hook(raw); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(*this, false);
    }
  }
  // Runs a command the way the menu bar hands it over.
  void run(std::string_view id) {
    app->menu_commands.emplace_back(id);
    frames(2);
    if (wait_for_pdf) pdf_made();
  }
  // Frames until the PDF of a print or an export is taken.
  void pdf_made() {
    for (int i = 0; app->pdf_job && i < 60'000; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frames(1);
    }
  }
  bool wait_for_pdf = true;  // run() returns once a PDF it started is taken
  void key(gui::Key k, gui::Modifiers m = {}) {
    hb->press_key(gui::kRootViewport, k, m);
    frames(2);
  }
  void type(std::string_view text) {
    hb->type_text(gui::kRootViewport, std::string(text));
    frames(2);
  }
  static gui::Modifiers ctrl(bool shift = false, bool alt = false) { return gui::Modifiers::from_keys(alt, true, shift); }

  const gui::AccessRecorder& access() const { return *ctx->last_access(gui::kRootViewport); }
  std::optional<gui::AccessNode> find(gui::Role role, std::string_view name) const { return access().find(role, name); }
  // Clicks the middle of a widget of the last frame, like a hand: move,
  // then press and release.
  bool click_on(gui::Role role, std::string_view name, int clicks = 1) {
    auto n = find(role, name);
    if (!n || !n->rect) return false;
    hb->move_pointer(gui::kRootViewport, n->rect->center());
    frames(1);
    hb->click(gui::kRootViewport, n->rect->center(), gui::PointerButton::Primary, clicks);
    frames(2);
    return true;
  }
};

}  // namespace vantrel_app::test
