#pragma once
// A headless window for the panel tests: each frame runs `body` inside the
// central panel; clicks and keys are scripted through the headless backend.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "shared/talvo-konto-ui/panel.hpp"

namespace talvo_konto_ui::test {

struct Harness : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::function<void(gui::Frame&)> body;
  std::function<void(gui::Frame&)> before_central;  // panels along the edges

  explicit Harness(gui::Vec2 size = {1000, 760}) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = size;
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
  }
  void update(gui::Frame& f) override {
    if (before_central) before_central(f);
    gui::CentralPanel().inner_margin(gui::Margin::same(8)).show(f, [&](const gui::Rect&) {
      if (body) body(f);
    });
  }
  // Runs `n` frames, asking for each.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(*this, false);
    }
  }
  const gui::AccessRecorder& access() const { return *ctx->last_access(gui::kRootViewport); }
  std::optional<gui::AccessNode> find(gui::Role role, std::string_view name) const { return access().find(role, name); }
  void click(gui::Vec2 p) {
    hb->click(gui::kRootViewport, p);
    frames(3);
  }
  void move(gui::Vec2 p) {
    hb->move_pointer(gui::kRootViewport, p);
    frames(2);
  }
  // Clicks the centre of the widget with this role and name; false when it is not shown.
  bool click_on(gui::Role role, std::string_view name) {
    auto n = find(role, name);
    if (!n || !n->rect) return false;
    click(n->rect->center());
    return true;
  }
  void key(gui::Key k) {
    hb->press_key(gui::kRootViewport, k);
    frames(2);
  }
  void type(std::string_view text) {
    hb->type_text(gui::kRootViewport, std::string(text));
    frames(2);
  }
};

// Every action a drawing function returned, frame after frame.
struct Actions {
  std::vector<AccountAction> seen;
  void add(const std::optional<AccountAction>& a) {
    if (a) seen.push_back(*a);
  }
  std::optional<AccountAction> last() const {
    if (seen.empty()) return std::nullopt;
    return seen.back();
  }
};

inline AccountPanelInput english_input(SignInView view, CompanyView company) {
  AccountPanelInput in;
  in.app_name = "Lumivo";
  in.version = "1.0.0";
  in.sign_in = std::move(view);
  in.company = std::move(company);
  in.language = Language::English;
  return in;
}

}  // namespace talvo_konto_ui::test
