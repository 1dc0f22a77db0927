#pragma once
// Fonts of a Lumivo window: the interface fonts ("ui", "ui-semibold",
// "ui-bold", found through fontconfig), the installed-font catalogue loaded
// on a thread of the window's own, and one toolkit family per document font
// with its bold and italic wish, registered the first time a text needs it.
//
// Threads: the catalogue slot is the only thing the font thread and the
// interface share; it is set once and read without a lock. The merged font
// definitions of all windows of the process sit behind one lock, held only
// while merging and copying. Everything else belongs to the interface thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lumivo/model/fonts.hpp"
#include "shared/gui/fonts.hpp"
#include "shared/platform/threads.hpp"

namespace gui {
class Context;
}

namespace lumivo_app {

// A value written once by one thread and read by others without a lock.
class CatalogSlot {
 public:
  // False (and the catalogue dropped) when the slot was already set.
  bool set(std::shared_ptr<const lumivo_model::FontCatalog> catalog);
  // Null until set.
  const std::shared_ptr<const lumivo_model::FontCatalog>* get() const;
  // Waits up to `limit` for the value; false when it has not come.
  bool wait(std::chrono::milliseconds limit);

 private:
  std::atomic<int> state_{0};  // 0 empty, 1 being written, 2 set
  std::shared_ptr<const lumivo_model::FontCatalog> value_;
  std::mutex wake_lock_;  // only for waking a waiter
  std::condition_variable wake_;
};

// Adds the interface fonts to the definitions: "ui" first in the
// proportional family (the earlier list stays as its fallbacks), and the
// named families "ui-semibold" and "ui-bold". A face that cannot be found or
// read is left out without a message.
void interface_fonts(gui::FontDefinitions& defs);

// Grows the process-wide merged definitions with these (a font or family
// already there keeps its first data) and installs the merged set into the
// context's text engine.
void install_fonts(gui::Context& ctx, const gui::FontDefinitions& defs);

// "doc:", the font name, ":", then '1' or '0' for bold and for italic.
std::string document_family_key(std::string_view font, bool bold, bool italic);

struct FamilyChoice {
  std::string family;
  bool synthetic_italic = false;  // the caller slants the glyphs itself
};

class FontCache {
 public:
  using Loader = std::function<std::shared_ptr<const lumivo_model::FontCatalog>()>;
  using Repaint = std::function<void(double seconds)>;

  // No thread: the catalogue comes through deliver().
  FontCache(gui::FontDefinitions defs, Repaint repaint);
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();  // waits for the font thread

  // Starts the thread that loads the catalogue with `load` into the slot.
  // False when no thread could be started; the catalogue is then loaded at
  // once on the calling thread.
  bool spawn(Loader load = [] { return lumivo_model::FontCatalog::load(); });
  void deliver(std::shared_ptr<const lumivo_model::FontCatalog> catalog) { slot_->set(std::move(catalog)); }
  // Waits up to `limit` for the catalogue; false when it is still loading.
  bool wait(std::chrono::milliseconds limit) { return slot_->wait(limit); }

  // The family that draws the document font in `pass` (the window's frame
  // number). While the catalogue loads, the proportional family and a
  // repaint in 100 ms; a newly registered family is used from the next pass.
  FamilyChoice family_for(std::uint64_t pass, std::string_view font, bool bold, bool italic);
  // Installs the definitions when a family was added since the last call.
  void install_if_changed(gui::Context& ctx);
  bool changed() const { return changed_; }

  std::shared_ptr<const lumivo_model::FontCatalog> catalog() const;
  const gui::FontDefinitions& definitions() const { return defs_; }

 private:
  struct Registered {
    bool usable = false;
    std::uint64_t from_pass = 0;
  };
  std::shared_ptr<CatalogSlot> slot_ = std::make_shared<CatalogSlot>();
  std::unordered_map<std::string, Registered> families_;
  // Font bytes handed to the toolkit, by the catalogue's data of the file.
  std::unordered_map<const void*, std::pair<lumivo_model::FontData, gui::FontBytes>>
      bytes_by_file_;
  gui::FontDefinitions defs_;
  bool changed_ = false;
  Repaint repaint_;
  platform::Thread thread_;
};

}  // namespace lumivo_app
