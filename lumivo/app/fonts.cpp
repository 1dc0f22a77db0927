/*
 * Supplies the fonts of the interface and registers a document's fonts as the text asks for them.
 * A loader thread puts the font catalog into a slot that is filled once; until then, and for the
 * pass in which a family is first requested, text is drawn in the proportional interface family.
 * FontCache collects new families in its own definitions, and install_if_changed hands them to the
 * context. On that way they go through one set of definitions shared by the whole process, to
 * which names are added but never replaced.
 */
#include "lumivo/app/fonts.hpp"

#include <mutex>
#include <optional>

#include "shared/gui/text_draw.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/log.hpp"

namespace lumivo_app {
namespace {

const std::string kProportional(gui::FontDefinitions::kProportional);

struct Merged {
  std::mutex lock;  // guards `defs` only; held while merging and copying
  std::optional<gui::FontDefinitions> defs;
};
// A function-local static, so it is built on first use and its initialisation is thread-safe.
Merged& merged() {
  static Merged m;
  return m;
}

// The face of the first installed family closest to the weight.
std::optional<gui::FontData> interface_face(int weight) {
  for (const char* family : {"Segoe UI", "Noto Sans", "DejaVu Sans"}) {
    const auto faces = gui::system_family_faces(family);
    // Upright faces only. The comparison is strict, so the first listed face wins a tie: for 600,
    // faces of 500 and 700 are equally far.
    const gui::SystemFaceFile* best = nullptr;
    for (const auto& f : faces)
      if (!f.italic && (!best || std::abs(f.weight - weight) < std::abs(best->weight - weight))) best = &f;
    if (!best) continue;
    auto bytes = platform::read_file(best->path, gui::kMaxFontFileBytes);
    // An unreadable file does not end the search; the next family gets its turn.
    if (!bytes) continue;
    gui::FontData d;
    d.bytes = gui::font_bytes(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    d.index = best->index;
    d.weight = best->weight;
    return d;
  }
  return std::nullopt;
}

std::vector<std::string> proportional_list(const gui::FontDefinitions& defs) {
  auto it = defs.families.find(kProportional);
  return it == defs.families.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace

// The state runs from 0 (empty) through 1 (being filled) to 2 (ready). The exchange lets exactly
// one caller past 0; a later one gets false and its catalog is dropped, so value_ never changes
// once readers can see it.
bool CatalogSlot::set(std::shared_ptr<const lumivo_model::FontCatalog> catalog) {
  int empty = 0;
  if (!state_.compare_exchange_strong(empty, 1, std::memory_order_acq_rel)) return false;
  value_ = std::move(catalog);
  {
    // The store happens under the lock that wait() uses. Otherwise a waiter could test the state,
    // miss the notification and sleep until its limit.
    std::lock_guard guard(wake_lock_);
    state_.store(2, std::memory_order_release);
  }
  wake_.notify_all();
  return true;
}

bool CatalogSlot::wait(std::chrono::milliseconds limit) {
  std::unique_lock guard(wake_lock_);
  // The predicate covers both early wake-ups and a catalog that was ready before the call. False
  // means the limit ran out.
  return wake_.wait_for(guard, limit, [&] { return state_.load(std::memory_order_acquire) == 2; });
}

const std::shared_ptr<const lumivo_model::FontCatalog>* CatalogSlot::get() const {
  // The acquire pairs with the release in set(), so whoever sees 2 also sees the finished value_,
  // without a lock.
  return state_.load(std::memory_order_acquire) == 2 ? &value_ : nullptr;
}

void interface_fonts(gui::FontDefinitions& defs) {
  // Read before the loop, because the first round replaces the proportional family; read later,
  // the other two weights would inherit "ui" as a fallback.
  const std::vector<std::string> fallbacks = proportional_list(defs);
  struct Wish {
    const char* name;
    int weight;
  };
  for (const Wish w : {Wish{"ui", 400}, Wish{"ui-semibold", 600}, Wish{"ui-bold", 700}}) {
    std::vector<std::string> list;
    if (auto face = interface_face(w.weight)) {
      defs.font_data.insert_or_assign(w.name, std::move(*face));
      list.push_back(w.name);
    }
    // Without a matching face the list holds only the fallbacks, so the family name still exists
    // for whoever asks for it.
    list.insert(list.end(), fallbacks.begin(), fallbacks.end());
    defs.families.insert_or_assign(w.name == std::string_view("ui") ? kProportional : std::string(w.name),
                                   std::move(list));
  }
}

void install_fonts(gui::Context& ctx, const gui::FontDefinitions& defs) {
  gui::FontDefinitions copy;
  {
    Merged& m = merged();
    std::lock_guard guard(m.lock);
    // The first call supplies the base; later ones add only names not yet known. The copy is taken
    // under the lock and installed after it is released, so other callers do not wait for the text
    // engine.
    if (!m.defs) m.defs = defs;
    for (const auto& [name, data] : defs.font_data) m.defs->font_data.try_emplace(name, data);
    for (const auto& [name, list] : defs.families) m.defs->families.try_emplace(name, list);
    copy = *m.defs;
  }
  if (auto r = gui::text_engine(ctx).fonts.set_definitions(copy); !r)
    platform::log::get("lumivo_app")->warn("lumivo: {}", r.error().message);
}

// Bold upright Arial gives "doc:Arial:10". The prefix keeps document fonts apart from interface
// names such as "ui".
std::string document_family_key(std::string_view font, bool bold, bool italic) {
  std::string key = "doc:";
  key += font;
  key += ':';
  key += bold ? '1' : '0';
  key += italic ? '1' : '0';
  return key;
}

FontCache::FontCache(gui::FontDefinitions defs, Repaint repaint)
    : defs_(std::move(defs)), repaint_(std::move(repaint)) {}

FontCache::~FontCache() {
  // Waits for the loader to finish, since destroying a joinable thread would end the program.
  if (thread_.joinable()) thread_.join();
}

bool FontCache::spawn(Loader load) {
  // `load` is captured as a copy, so it is still there for the fallback below, which loads on the
  // calling thread and returns false.
  auto started = platform::start_thread({.name = "lumivo-fonts"}, [slot = slot_, load] { slot->set(load()); });
  if (!started) {
    slot_->set(load());
    return false;
  }
  thread_ = std::move(*started);
  return true;
}

std::shared_ptr<const lumivo_model::FontCatalog> FontCache::catalog() const {
  const auto* c = slot_->get();
  return c ? *c : nullptr;
}

FamilyChoice FontCache::family_for(std::uint64_t pass, std::string_view font, bool bold, bool italic) {
  const FamilyChoice stand_in{kProportional, italic};
  std::string key = document_family_key(font, bold, italic);
  if (auto it = families_.find(key); it != families_.end()) {
    // A family registered in pass 7 is usable from pass 8, because its definitions are not
    // installed before then.
    if (it->second.usable && pass >= it->second.from_pass) return {std::move(key), false};
    return stand_in;
  }
  const auto cat = catalog();
  // Nothing is remembered here, so the lookup runs again on the repaint requested for shortly
  // after.
  if (!cat) {
    if (repaint_) repaint_(0.1);
    return stand_in;
  }
  const auto face = lumivo_model::resolve_font_family(*cat, font, bold, italic);
  if (!face || !face->data) {
    // Remembers the miss, so a font that is not installed is searched for only once.
    families_.emplace(std::move(key), Registered{false, 0});
    return stand_in;
  }
  // Faces from the same file share one copy of the bytes. The map is keyed by address, and keeping
  // face->data in the entry prevents that address from being reused for another file.
  auto& bytes = bytes_by_file_[face->data.get()];
  if (!bytes.second) {
    bytes.first = face->data;
    bytes.second = gui::font_bytes(std::vector<std::uint8_t>(face->data->bytes.begin(), face->data->bytes.end()));
  }
  gui::FontData data;
  data.bytes = bytes.second;
  data.index = int(face->index);
  data.weight = face->bold && !face->synthetic_bold ? 700 : 400;
  data.italic = face->italic && !face->synthetic_italic;
  // A face lighter than asked: a variable font moves its weight axis; the
  // text engine emboldens any other.
  if (face->synthetic_bold) data.weight_axis = 700.f;
  defs_.font_data.insert_or_assign(key, std::move(data));
  std::vector<std::string> list{key};
  const auto fallbacks = proportional_list(defs_);
  list.insert(list.end(), fallbacks.begin(), fallbacks.end());
  defs_.families.insert_or_assign(key, std::move(list));
  // Comes last because it moves `key` away, which the lines above still need.
  families_.emplace(std::move(key), Registered{true, pass + 1});
  changed_ = true;
  if (repaint_) repaint_(0);
  return stand_in;
}

void FontCache::install_if_changed(gui::Context& ctx) {
  if (!changed_) return;
  // However many families a pass registers, they cost a single installation.
  changed_ = false;
  install_fonts(ctx, defs_);
}

}  // namespace lumivo_app
