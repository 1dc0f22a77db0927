#pragma once
// One Lumivo window on a headless context, without the window host: each
// pass runs the window's frame; input and the clock are scripted through
// the headless backend. The settings folder is a fresh temporary folder.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/app/app.hpp"
#include "shared/gui/headless.hpp"
#include "shared/platform/files.hpp"
#include "shared/talvo-fenster/window_state.hpp"

namespace lumivo_app::test {

struct Window : gui::App {
  platform::TempFolder folder;
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::unique_ptr<lumivo_app::App> app;

  // `settings`: the content of einstellungen.json, when one should exist.
  // `chooser`: keep the design chooser a window without files opens with.
  explicit Window(std::vector<std::filesystem::path> files = {}, std::optional<std::string> settings = std::nullopt,
                  bool chooser = true, gui::Vec2 size = {1280, 800}) {
    talvo_fenster::detail::reset_window_state();
    folder = std::move(*platform::make_temp_folder("lumivo-app-test-"));
    if (settings) (void)platform::replace_file(settings_dir() / "einstellungen.json", *settings);
    gui::Options o;
    o.headless = true;
    o.root.inner_size = size;
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
    app = lumivo_app::App::make(*ctx, files, settings_dir());
    if (!chooser) app->start_design.reset();
    // No scan of the installed fonts: the painter draws with the toolkit's
    // own family, the same on every machine.
    app->font_catalog = lumivo_model::FontCatalog::from_faces({});
    // Without settings the language would follow the test's environment.
    if (!settings) set_ui_language(kGerman);
  }
  ~Window() override {
    app.reset();
    ctx.reset();
    talvo_fenster::detail::reset_window_state();
  }

  std::filesystem::path settings_dir() const { return folder.path(); }
  std::filesystem::path settings_file() const { return settings_dir() / "einstellungen.json"; }

  void update(gui::Frame& f) override { app->update(f); }
  void raw_input_hook(gui::Context&, gui::RawInput& raw) override { app->raw_input_hook(raw); }

  // Runs `n` frames, asking for each. False once the window has closed.
  bool frames(int n = 1) {
    bool alive = true;
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(gui::kRootViewport);
      alive = ctx->run_once(*this, false) && alive;
    }
    return alive;
  }
  const gui::AccessRecorder& access() const { return *ctx->last_access(gui::kRootViewport); }
  std::optional<gui::AccessNode> find(gui::Role role, std::string_view name) const { return access().find(role, name); }
  bool click_on(gui::Role role, std::string_view name, int clicks = 1) {
    auto n = find(role, name);
    if (!n || !n->rect) return false;
    hb->click(gui::kRootViewport, n->rect->center(), gui::PointerButton::Primary, clicks);
    return true;
  }
  void key(gui::Key k, gui::Modifiers m = {}) { hb->press_key(gui::kRootViewport, k, m); }
};

}  // namespace lumivo_app::test
