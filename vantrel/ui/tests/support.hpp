/*
 * Language, TempDir and EnvGuard change state outside the test (the language byte, the disk, the
 * environment) and undo it in their destructors, so they are declared as locals and unwind in
 * reverse order. Window owns a gui context and is itself the app that run_once draws. Its input
 * helpers hand an event to the headless backend and then run frames, and the lookups read what the
 * last frame recorded. A test therefore sets draw and runs a frame before it searches or clicks.
 */
#pragma once
// Test helpers: the interface language for one test, a temporary folder,
// environment variables put back afterwards, and a headless window whose
// frame runs a function the test gives it.

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shared/gui/headless.hpp"
#include "vantrel/layout/fonts.hpp"
#include "vantrel/layout/view.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui::test {

struct Language {
  // Initialised before the constructor body runs, so it holds the byte from before the change and
  // nested guards unwind correctly.
  std::uint8_t saved = ui_language();
  explicit Language(std::uint8_t l) { set_ui_language(l); }
  ~Language() { set_ui_language(saved); }
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;
};

class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the six X in place and so needs a writable buffer; if it fails, path_ stays
    // empty.
    std::string templ = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
    if (char* made = mkdtemp(templ.data())) path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

class EnvGuard {
 public:
  ~EnvGuard() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  void set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first set of a name records the old value. With A unset, setting it to 1 and then
    // to 2 still leaves nullopt saved, so the destructor unsets A.
    if (!saved_.count(name)) {
      const char* v = getenv(name.c_str());
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The document fonts, found once per test program.
inline const vantrel_layout::FontSet& fonts() {
  static const vantrel_layout::FontSet set = vantrel_layout::FontSet::discover();
  return set;
}

// A headless window on a fake clock; each frame runs `draw`.
struct Window : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::function<void(gui::Frame&)> draw;

  explicit Window(gui::Vec2 size = {1000, 760}) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = size;
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
    vantrel_layout::install_document_fonts(*ctx, fonts());
  }
  void update(gui::Frame& f) override {
    if (draw) draw(f);
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(*this, false);
    }
  }
  // Dereferenced unchecked: at least one frame must have run.
  const gui::AccessRecorder& access() const { return *ctx->last_access(gui::kRootViewport); }
  std::optional<gui::AccessNode> find(gui::Role role, std::string_view name) const { return access().find(role, name); }
  // True means the click was sent, not that a widget reacted. The pointer moves one frame ahead so
  // the widget is already hovered when the click comes; two more frames take in press and release.
  bool click_on(gui::Role role, std::string_view name) {
    auto n = find(role, name);
    if (!n || !n->rect) return false;
    hb->move_pointer(gui::kRootViewport, n->rect->center());
    frames(1);
    hb->click(gui::kRootViewport, n->rect->center());
    frames(2);
    return true;
  }
  void key(gui::Key k, gui::Modifiers m = {}) {
    hb->press_key(gui::kRootViewport, k, m);
    frames(2);
  }
  void type(std::string_view text) {
    hb->type_text(gui::kRootViewport, std::string(text));
    frames(2);
  }
};

}  // namespace vantrel_ui::test
