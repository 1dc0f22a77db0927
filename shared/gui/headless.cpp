/*
 * Plays a window system in memory. Scripted input goes into one queue that wait() hands over as a
 * batch, while window commands change records and the ViewportInfo passed in. Input may come from
 * another thread than the loop, so the queue, focus, clipboard and textures share mutex_, and cv_
 * ends a blocking wait. A paste takes two steps: press_key() queues a request and saves the
 * clipboard's text, and read_clipboard() later takes the saved texts in the same order.
 */
#include "shared/gui/headless.hpp"

namespace gui {

HeadlessBackend::HeadlessBackend(Vec2 screen_size, float pixels_per_point)
    : screen_(screen_size), ppp_(pixels_per_point > 0 ? pixels_per_point : 1) {}

// Focus moves when the event is pushed, not when wait() hands it over. A loss counts for the
// current holder: if B's gain comes before A's loss, B keeps the focus.
void HeadlessBackend::push(ViewportId id, Event e) {
  {
    std::lock_guard lock(mutex_);
    if (auto* f = std::get_if<WindowFocusEvent>(&e)) {
      if (f->focused)
        focused_ = id;
      else if (focused_ == id)
        focused_.reset();
    }
    queue_.push_back({id, detail::BackendEvent::Kind::Input, std::move(e), {}});
  }
  cv_.notify_all();
}

void HeadlessBackend::push_close_request(ViewportId id) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({id, detail::BackendEvent::Kind::CloseRequested, {}, {}});
  }
  cv_.notify_all();
}

void HeadlessBackend::push_dropped_file(ViewportId id, std::string path) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({id, detail::BackendEvent::Kind::FileDropped, {}, std::move(path)});
  }
  cv_.notify_all();
}

void HeadlessBackend::move_pointer(ViewportId id, Vec2 pos) { push(id, PointerMovedEvent{pos}); }

void HeadlessBackend::click(ViewportId id, Vec2 pos, PointerButton b, int clicks) {
  push(id, PointerMovedEvent{pos});
  push(id, PointerButtonEvent{pos, b, true, clicks, {}});
  push(id, PointerButtonEvent{pos, b, false, clicks, {}});
}

void HeadlessBackend::press_key(ViewportId id, Key key, Modifiers m) {
  const KeyEvent down{key, key, true, false, m};
  std::vector<Event> events;
  // A paste press becomes a request to read the clipboard, not a PasteEvent. The text is saved
  // under the same lock, so a copy made before the read cannot change what gets pasted. Both
  // deques must stay in step, one text for each PasteAsked queued here.
  if (asks_for_paste(down)) {
    {
      // The text as of the press, as a window system reads it then.
      std::lock_guard lock(mutex_);
      asked_texts_.push_back(clipboard_);
      queue_.push_back({id, detail::BackendEvent::Kind::PasteAsked, {}, {}});
    }
    cv_.notify_all();
  } else {
    key_events(down, {}, events);
  }
  key_events(KeyEvent{key, key, false, false, m}, {}, events);
  for (auto& e : events) push(id, std::move(e));
}

struct HeadlessBackend::HeldRead {
  std::mutex mutex;
  PasteContents contents;
  bool done = false;
  std::function<void()> on_done;
};

namespace {
// HeldRead is private to the backend and cannot be named here, so the reader gets plain pointers
// to its parts; keep shares ownership of the whole block and holds them valid.
struct HeadlessRead final : detail::ClipboardRead {
  std::shared_ptr<void> keep;
  std::mutex* mutex = nullptr;
  bool* is_done = nullptr;
  PasteContents* value = nullptr;
  bool done() const override {
    std::lock_guard lock(*mutex);
    return *is_done;
  }
  // Moves the contents out, so it is good for one call, after done() turns true.
  PasteContents take() override {
    std::lock_guard lock(*mutex);
    return std::move(*value);
  }
};
}  // namespace

// Answers with the text saved at the oldest unanswered paste press, or the current text when none
// is waiting. Copy "a", press Ctrl+V, copy "b": the first read gives "a", the next one "b".
std::unique_ptr<detail::ClipboardRead> HeadlessBackend::read_clipboard(std::vector<PasteForm> forms,
                                                                       std::function<void()> done) {
  std::lock_guard lock(mutex_);
  PasteContents contents{clipboard_, {}};
  if (!asked_texts_.empty()) {
    contents.text = std::move(asked_texts_.front());
    asked_texts_.pop_front();
  }
  for (const PasteForm& form : forms) {
    if (form.without_text && !contents.text.empty()) continue;
    const auto offered = [&](const std::string& type) -> const std::string* {
      if (type == "text/html" && !clipboard_html_.empty()) return &clipboard_html_;
      for (const ClipboardData& f : offered_forms_)
        if (f.type == type) return &f.bytes;
      return nullptr;
    };
    // The first offered type settles the form, even when its bytes are too large. If image/png and
    // image/bmp are both offered, in that order, and the png exceeds max_bytes, the bmp is not
    // tried.
    for (const std::string& type : form.types)
      if (const std::string* bytes = offered(type)) {
        if (bytes->size() <= form.max_bytes) contents.forms.push_back({type, *bytes});
        break;
      }
  }
  if (!hold_reads_) return std::make_unique<detail::ClipboardReadDone>(std::move(contents));
  auto held = std::make_shared<HeldRead>();
  held->contents = std::move(contents);
  held->on_done = std::move(done);
  held_reads_.push_back(held);
  auto read = std::make_unique<HeadlessRead>();
  // These pointers must be taken before held is moved into keep, which leaves held null.
  read->mutex = &held->mutex;
  read->is_done = &held->done;
  read->value = &held->contents;
  read->keep = std::move(held);
  return read;
}

void HeadlessBackend::offer_clipboard_form(std::string type, std::string bytes) {
  std::lock_guard lock(mutex_);
  offered_forms_.push_back({std::move(type), std::move(bytes)});
}

// The held readings are taken out under mutex_ and ended without it, so a callback may call wake()
// or another locking method without deadlock. Each one is marked done before its callback runs, so
// done() is already true there.
void HeadlessBackend::hold_clipboard_reads(bool hold) {
  std::vector<std::shared_ptr<HeldRead>> ending;
  {
    std::lock_guard lock(mutex_);
    hold_reads_ = hold;
    if (!hold) ending.swap(held_reads_);
  }
  for (auto& held : ending) {
    {
      std::lock_guard lock(held->mutex);
      held->done = true;
    }
    if (held->on_done) held->on_done();
  }
}

void HeadlessBackend::type_text(ViewportId id, std::string text) {
  push(id, TextEvent{std::move(text)});
}

std::vector<std::uint8_t> HeadlessBackend::texture_pixels(std::uintptr_t id) const {
  std::lock_guard lock(mutex_);
  auto it = textures_.find(id);
  return it == textures_.end() ? std::vector<std::uint8_t>{} : it->second.pixels;
}

std::size_t HeadlessBackend::live_textures() const {
  std::lock_guard lock(mutex_);
  return textures_.size();
}

const std::vector<HitZone>& HeadlessBackend::hit_zones(ViewportId id) const {
  static const std::vector<HitZone> kNone;
  auto it = zones_.find(id);
  return it == zones_.end() ? kNone : it->second;
}

platform::Result<void> HeadlessBackend::open_window(ViewportId, const ViewportBuilder& b,
                                                    ViewportInfo& info) {
  // As on a real screen, the window fits the fake one; without a place it
  // starts at the top-left corner.
  const Rect screen{{0, 0}, screen_};
  const Placement at = place_on(screen, b.inner_size.value_or(Vec2{800, 600}), b.position.value_or(screen.min),
                                b.min_inner_size);
  info.inner_rect = Rect::from_min_size(at.position, at.size);
  info.outer_rect = info.inner_rect;
  info.pixels_per_point = ppp_;
  info.minimized = false;
  info.maximized = b.maximized;
  info.fullscreen = b.fullscreen;
  info.visible = b.visible;
  info.focused = Focus::Unknown;
  if (b.fullscreen || b.maximized) {
    info.inner_rect = Rect{{0, 0}, screen_};
    info.outer_rect = info.inner_rect;
  }
  return {};
}

void HeadlessBackend::close_window(ViewportId id) {
  {
    std::lock_guard lock(mutex_);
    if (focused_ == id) focused_.reset();
  }
  zones_.erase(id);
  restore_rect_.erase(id);
  over_.erase(id);
}

void HeadlessBackend::apply(ViewportId id, const ViewportCommand& c, ViewportInfo& info) {
  applied_.push_back({id, c});
  // Switches between the whole screen and the saved rectangle. A second switch to full must not
  // overwrite the saved one, or the window would come back at screen size. With nothing saved,
  // switching off leaves the size alone.
  auto full = [&](bool on) {
    if (on) {
      if (info.inner_rect && !restore_rect_.contains(id)) restore_rect_[id] = *info.inner_rect;
      info.inner_rect = Rect{{0, 0}, screen_};
    } else if (auto it = restore_rect_.find(id); it != restore_rect_.end()) {
      info.inner_rect = it->second;
      restore_rect_.erase(it);
    }
    info.outer_rect = info.inner_rect;
  };
  auto lose_focus = [&] {
    std::lock_guard lock(mutex_);
    if (focused_ == id) focused_.reset();
    if (info.focused == Focus::Yes) info.focused = Focus::No;
  };
  if (auto* t = std::get_if<cmd::Title>(&c)) {
    info.title = t->title;
  } else if (auto* v = std::get_if<cmd::Visible>(&c)) {
    info.visible = v->visible;
    if (!v->visible) lose_focus();
  } else if (std::holds_alternative<cmd::Focus>(c)) {
    info.focused = Focus::Yes;
    std::lock_guard lock(mutex_);
    focused_ = id;
  } else if (auto* m = std::get_if<cmd::Minimized>(&c)) {
    info.minimized = m->minimized;
    if (m->minimized) lose_focus();
  } else if (auto* x = std::get_if<cmd::Maximized>(&c)) {
    info.maximized = x->maximized;
    // Either state keeps the window full, so the rectangle changes only while the other is off.
    // Maximise an 800 by 600 window, make it fullscreen, then end the maximising: it stays full
    // until fullscreen ends, and then returns to 800 by 600.
    if (!info.fullscreen.value_or(false)) full(x->maximized);
  } else if (auto* f = std::get_if<cmd::Fullscreen>(&c)) {
    info.fullscreen = f->fullscreen;
    if (!info.maximized.value_or(false)) full(f->fullscreen);
  } else if (auto* i = std::get_if<cmd::Icon>(&c)) {
    info.icon = i->icon;
  } else if (auto* s = std::get_if<cmd::MinInnerSize>(&c)) {
    info.min_inner_size = s->size;
  } else if (auto* z = std::get_if<cmd::InnerSize>(&c)) {
    const Vec2 from = info.inner_rect ? info.inner_rect->min : Vec2{0, 0};
    const Placement at = place_on(Rect{{0, 0}, screen_}, z->size, from, info.min_inner_size);
    info.inner_rect = Rect::from_min_size(at.position, at.size);
    info.outer_rect = info.inner_rect;
  } else if (auto* r = std::get_if<cmd::BeginResize>(&c)) {
    info.resize_requests.push_back(r->direction);
  } else if (std::holds_alternative<cmd::BeginMove>(c)) {
    ++info.move_requests;
  }
}

// When another window takes the focus, push() and apply() do not have this window's info at hand,
// so its stale Yes is corrected here. Nothing is raised to Yes here.
void HeadlessBackend::refresh_info(ViewportId id, ViewportInfo& info) {
  std::lock_guard lock(mutex_);
  if (info.focused == Focus::Yes && focused_ != id) info.focused = Focus::No;
}

void HeadlessBackend::keep_over(ViewportId id, ImDrawData* over) {
  auto& kept = over_[id];
  kept.clear();
  if (!over) return;
  for (int l = 0; l < over->CmdListsCount; ++l)
    kept.insert(kept.end(), over->CmdLists[l]->VtxBuffer.begin(), over->CmdLists[l]->VtxBuffer.end());
}

std::vector<ImDrawVert> HeadlessBackend::drawn_over(ViewportId id) const {
  auto it = over_.find(id);
  return it == over_.end() ? std::vector<ImDrawVert>{} : it->second;
}

void HeadlessBackend::set_hit_zones(ViewportId id, std::vector<HitZone> zones) {
  zones_[id] = std::move(zones);
}

// Pending events or a wake return at once and leave the clock alone. Otherwise a negative timeout
// blocks, zero polls, and a positive one moves the clock: wait(2) at time 5 returns an empty batch
// at time 7.
std::vector<detail::BackendEvent> HeadlessBackend::wait(double timeout) {
  std::unique_lock lock(mutex_);
  if (queue_.empty() && !woken_) {
    if (timeout < 0) {
      // Counted under mutex_, which is given up inside the wait below. A thread returning from
      // await_blocking_waits() therefore knows that the loop has reached its wait and can be woken
      // by a push.
      ++blocking_waits_;
      blocked_.notify_all();
      cv_.wait(lock, [&] { return !queue_.empty() || woken_; });
    } else if (timeout > 0) {
      // Fake time: the wait ends at once, with the clock at its end.
      advance(timeout);
    }
  }
  woken_ = false;
  std::vector<detail::BackendEvent> out(std::make_move_iterator(queue_.begin()),
                                        std::make_move_iterator(queue_.end()));
  queue_.clear();
  return out;
}

void HeadlessBackend::await_blocking_waits(std::size_t n) const {
  std::unique_lock lock(mutex_);
  blocked_.wait(lock, [&] { return blocking_waits_.load() >= n; });
}

// The flag outlives the notify, so a wake sent before the loop waits still ends the next wait();
// several such wakes count as one.
void HeadlessBackend::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

std::string HeadlessBackend::clipboard_text() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

// A copy replaces the whole clipboard, so the HTML and other forms go with the old text.
// asked_texts_ stays, because earlier paste presses keep the text of their time.
void HeadlessBackend::set_clipboard_text(std::string_view text) {
  std::lock_guard lock(mutex_);
  clipboard_ = std::string(text);
  clipboard_html_.clear();
  offered_forms_.clear();
}

void HeadlessBackend::set_clipboard_html(std::string_view html, std::string_view text) {
  std::lock_guard lock(mutex_);
  clipboard_ = std::string(text);
  clipboard_html_ = std::string(html);
  offered_forms_.clear();
}

std::string HeadlessBackend::clipboard_html() const {
  std::lock_guard lock(mutex_);
  return clipboard_html_;
}

std::uintptr_t HeadlessBackend::create_texture(int w, int h, const std::uint8_t* rgba,
                                               TextureOptions) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and count up, so a late update for a destroyed texture finds nothing instead of
  // hitting a newer one.
  auto id = next_texture_++;
  Tex& t = textures_[id];
  t.w = w;
  t.h = h;
  t.pixels.assign(rgba, rgba + std::size_t(w) * std::size_t(h) * 4);
  return id;
}

void HeadlessBackend::update_texture(std::uintptr_t id, int x, int y, int w, int h,
                                     const std::uint8_t* rgba) {
  std::lock_guard lock(mutex_);
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  Tex& t = it->second;
  // Source rows are w pixels wide, the texture's rows t.w. With t.w = 10, x = 2 and y = 1, the
  // first row lands at byte (1 * 10 + 2) * 4 = 48.
  for (int row = 0; row < h; ++row)
    std::copy(rgba + std::size_t(row) * w * 4, rgba + std::size_t(row + 1) * w * 4,
              t.pixels.begin() + (std::size_t(y + row) * t.w + x) * 4);
}

void HeadlessBackend::destroy_texture(std::uintptr_t id) {
  std::lock_guard lock(mutex_);
  textures_.erase(id);
}

}  // namespace gui
