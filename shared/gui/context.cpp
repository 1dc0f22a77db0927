#include "shared/gui/context.hpp"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/detail/backend.hpp"
#include "shared/gui/detail/viewport_state.hpp"
#include "shared/gui/focus.hpp"
#include "shared/gui/headless.hpp"
#include "shared/gui/input_queue.hpp"
#include "shared/platform/dialogs.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/log.hpp"

namespace gui {

using detail::Viewport;

// ---------------------------------------------------------------- Waker

void Waker::request_repaint() const {
  if (hub_) hub_->request(std::nullopt, 0);
}
void Waker::request_repaint_after(double seconds) const {
  if (hub_) hub_->request(std::nullopt, seconds);
}
void Waker::request_repaint_of(ViewportId id) const {
  if (hub_) hub_->request(id, 0);
}

// ---------------------------------------------------------------- Frame

ViewportId Frame::viewport_id() const { return vp_.id; }
const ViewportInfo& Frame::info() const { return vp_.info; }
Input& Frame::input() { return vp_.input; }
std::uint64_t Frame::frame_nr() const { return vp_.frame_nr; }
double Frame::time() const { return vp_.input.time; }
void Frame::ui() { ctx_.start_imgui(vp_); }
Rect Frame::screen_rect() const { return vp_.input.screen_rect; }
Rect Frame::available_rect() const { return vp_.available; }
void Frame::set_available_rect(Rect r) { vp_.available = r; }
void Frame::send(ViewportCommand c) { ctx_.send_viewport_cmd_to(vp_.id, std::move(c)); }
bool Frame::close_cancelled() const { return ctx_.cancel_close_sent(vp_.id); }
void Frame::set_cursor(CursorIcon icon) { vp_.cursor = icon; }
void Frame::add_hit_region(Rect rect, HitRegion region) { vp_.zones.push_back({rect, region}); }
AccessRecorder& Frame::access() { return vp_.access; }
void Frame::set_ime_rect(Rect rect) { vp_.ime_rect = rect; }

// ---------------------------------------------------------------- the caret

namespace {
// A blink is shown a little after its moment, so that it has surely come.
constexpr double kBlinkSlack = 0.005;

// A line for every frame and every blink between frames, for tracing.
const std::shared_ptr<spdlog::logger>& frame_log() {
  static const auto log = platform::log::get("gui::frames");
  return log;
}

void clear_vertices(ImDrawList& dl, int begin, int end) {
  for (int i = begin; i < end; ++i) dl.VtxBuffer[i].col &= ~IM_COL32_A_MASK;
}
}  // namespace

bool CaretBlink::on_at(double t) const {
  const double idle = t - start;
  if (idle >= lasts || period <= 0) return true;
  return std::fmod(idle, period) < on_fraction * period;
}

std::optional<double> CaretBlink::next_change(double t) const {
  const double idle = t - start;
  if (idle >= lasts || period <= 0) return std::nullopt;
  const double phase = std::fmod(idle, period);
  const double on = on_fraction * period;
  const double next = phase < on ? on - phase : period - phase;
  return t + std::min(next, lasts - idle);
}

void Frame::draw_caret(ImDrawList* dl, Vec2 top, Vec2 bottom, Color32 color, float thickness,
                       const CaretBlink& blink) {
  if (!dl) return;
  if (detail::CaretState* old = vp_.caret.get(); old && old->list)
    clear_vertices(*old->list, old->vtx_begin, old->vtx_end);
  auto c = std::make_unique<detail::CaretState>();
  c->blink = blink;
  // Split channels are merged later, which moves the vertices: such a caret
  // stays in its frame, drawn only while on.
  const bool split = dl->_Splitter._Count > 1;
  c->vtx_begin = dl->VtxBuffer.Size;
  c->idx_begin = dl->IdxBuffer.Size;
  if (!split || blink.on_at(vp_.input.time))
    dl->AddLine(ImVec2(top.x, top.y), ImVec2(bottom.x, bottom.y), color.to_imgui(), thickness);
  c->vtx_end = dl->VtxBuffer.Size;
  c->idx_end = dl->IdxBuffer.Size;
  c->vtx_offset = dl->_CmdHeader.VtxOffset;
  c->clip = dl->_CmdHeader.ClipRect;
  c->texture = dl->_CmdHeader.TextureId;
  c->list = split ? nullptr : dl;
  vp_.caret = std::move(c);
  vp_.caret_drawn = true;
}

// After the frame's draw data is made: whether the caret can be drawn over
// the kept frame (nothing drawn after it covers it), and then it is taken
// out of the frame. Returns what to draw over the frame.
ImDrawData* Context::finish_caret(Viewport& vp, ImDrawData* dd) {
  detail::CaretState* c = vp.caret.get();
  if (!c) return nullptr;
  if (!c->list) {
    // A caret that cannot be kept blinks by whole frames.
    if (auto next = c->blink.next_change(vp.input.time))
      hub_->request(vp.id, *next + kBlinkSlack - backend_->now());
    vp.caret.reset();
    return nullptr;
  }
  ImDrawList& dl = *c->list;
  int at = -1;
  for (int l = 0; dd && l < dd->CmdListsCount; ++l)
    if (dd->CmdLists[l] == &dl) at = l;
  if (at < 0 || c->vtx_end > dl.VtxBuffer.Size || c->idx_end > dl.IdxBuffer.Size || c->vtx_end == c->vtx_begin) {
    vp.caret.reset();  // its window was not drawn
    return nullptr;
  }
  ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
  auto grow = [](ImVec2& a, ImVec2& b, ImVec2 p) {
    a = ImVec2(std::min(a.x, p.x), std::min(a.y, p.y));
    b = ImVec2(std::max(b.x, p.x), std::max(b.y, p.y));
  };
  for (int i = c->vtx_begin; i < c->vtx_end; ++i) grow(lo, hi, dl.VtxBuffer[i].pos);
  lo = ImVec2(std::max(lo.x, c->clip.x), std::max(lo.y, c->clip.y));
  hi = ImVec2(std::min(hi.x, c->clip.z), std::min(hi.y, c->clip.w));
  if (lo.x >= hi.x || lo.y >= hi.y) {
    vp.caret.reset();  // clipped away: nothing blinks
    return nullptr;
  }
  // Whether a triangle drawn after the caret (from index `from` of a list)
  // reaches into its box, inside its clip rect.
  auto covers = [&](const ImDrawList& list, int from) {
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      const int end = int(cmd.IdxOffset + cmd.ElemCount);
      if (end <= from) continue;
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) return true;  // draws who knows what
        continue;
      }
      const ImVec4& r = cmd.ClipRect;
      if (r.x >= hi.x || r.z <= lo.x || r.y >= hi.y || r.w <= lo.y) continue;
      for (int i = std::max(int(cmd.IdxOffset), from); i + 2 < end; i += 3) {
        ImVec2 a(FLT_MAX, FLT_MAX), b(-FLT_MAX, -FLT_MAX);
        for (int k = 0; k < 3; ++k) grow(a, b, list.VtxBuffer[int(cmd.VtxOffset) + list.IdxBuffer[i + k]].pos);
        a = ImVec2(std::max(a.x, r.x), std::max(a.y, r.y));
        b = ImVec2(std::min(b.x, r.z), std::min(b.y, r.w));
        if (a.x < hi.x && b.x > lo.x && a.y < hi.y && b.y > lo.y) return true;
      }
    }
    return false;
  };
  c->area = Rect{{lo.x, lo.y}, {hi.x, hi.y}};
  bool covered = covers(dl, c->idx_end);
  for (int l = at + 1; l < dd->CmdListsCount && !covered; ++l) covered = covers(*dd->CmdLists[l], 0);
  const bool on = c->blink.on_at(vp.input.time);
  const auto next = c->blink.next_change(vp.input.time);
  c->shown = on;
  c->kept = !covered;
  if (!c->kept) {
    if (!on) clear_vertices(dl, c->vtx_begin, c->vtx_end);
    if (next) hub_->request(vp.id, *next + kBlinkSlack - backend_->now());
    c->next = -1;
    return nullptr;
  }
  // The same triangles, drawn last.
  ImDrawList& o = c->overlay;
  o.VtxBuffer.resize(0);
  o.IdxBuffer.resize(0);
  o.CmdBuffer.resize(0);
  for (int i = c->vtx_begin; i < c->vtx_end; ++i) o.VtxBuffer.push_back(dl.VtxBuffer[i]);
  for (int i = c->idx_begin; i < c->idx_end; ++i)
    o.IdxBuffer.push_back(ImDrawIdx(unsigned(dl.IdxBuffer[i]) + c->vtx_offset - unsigned(c->vtx_begin)));
  ImDrawCmd cmd;
  cmd.ClipRect = c->clip;
  cmd.TextureId = c->texture;
  cmd.ElemCount = unsigned(o.IdxBuffer.Size);
  o.CmdBuffer.push_back(cmd);
  c->overlay_list = &o;
  ImDrawData& od = c->overlay_data;
  od.Valid = true;
  od.CmdLists = &c->overlay_list;
  od.CmdListsCount = 1;
  od.TotalVtxCount = o.VtxBuffer.Size;
  od.TotalIdxCount = o.IdxBuffer.Size;
  od.DisplayPos = dd->DisplayPos;
  od.DisplaySize = dd->DisplaySize;
  od.FramebufferScale = dd->FramebufferScale;
  clear_vertices(dl, c->vtx_begin, c->vtx_end);
  c->next = next ? *next + kBlinkSlack : -1;
  return on ? &od : nullptr;
}

// A window whose only change is its caret's blink shows its kept frame with
// the caret on or off.
void Context::blink_carets() {
  const double now = backend_->now();
  for (auto& vp : viewports_) {
    detail::CaretState* c = vp->caret.get();
    if (!c || !c->kept || c->next < 0 || c->next > now || due(*vp, now)) continue;
    const bool on = c->blink.on_at(now);
    const auto next = c->blink.next_change(now);
    c->next = next ? *next + kBlinkSlack : -1;
    if (on == c->shown) continue;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(vp->imgui);
    const bool shown = backend_->show_kept(vp->id, on ? &c->overlay_data : nullptr, c->area);
    ImGui::SetCurrentContext(previous);
    if (shown) {
      c->shown = on;
      frame_log()->trace("gui: window {} shows its caret {} without a frame", vp->id.value, on ? "on" : "off");
    } else {
      hub_->request(vp->id, 0);  // nothing kept to show: a whole frame
    }
  }
}

// ---------------------------------------------------------------- Context

namespace {

// Events a frame handed back to its window's queue.
struct DeferredInput {
  std::vector<Event> events;
};
Id deferred_input_id(ViewportId vp) { return Id::from_text("gui-deferred-input").with(vp.value); }

CursorIcon from_imgui_cursor(ImGuiMouseCursor c) {
  switch (c) {
    case ImGuiMouseCursor_None: return CursorIcon::None;
    case ImGuiMouseCursor_TextInput: return CursorIcon::Text;
    case ImGuiMouseCursor_ResizeAll: return CursorIcon::Move;
    case ImGuiMouseCursor_ResizeNS: return CursorIcon::ResizeVertical;
    case ImGuiMouseCursor_ResizeEW: return CursorIcon::ResizeHorizontal;
    case ImGuiMouseCursor_ResizeNESW: return CursorIcon::ResizeNeSw;
    case ImGuiMouseCursor_ResizeNWSE: return CursorIcon::ResizeNwSe;
    case ImGuiMouseCursor_Hand: return CursorIcon::PointingHand;
    case ImGuiMouseCursor_NotAllowed: return CursorIcon::NotAllowed;
    default: return CursorIcon::Default;
  }
}

// What a frame draws or submits outside any window lands in ImGui's implicit
// "Debug" window, which a program must never show; the first time it happens
// is logged so the drawing code can be put right.
void hide_implicit_window() {
  ImGuiWindow* w = GImGui ? GImGui->CurrentWindow : nullptr;
  if (!w || !w->IsFallbackWindow || !w->WriteAccessed) return;
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) platform::log::get("gui")->warn("gui: a frame drew outside any window; it is not shown");
  w->WriteAccessed = false;
}

Vec2 inner_size(const Viewport& vp) {
  if (vp.info.inner_rect) return vp.info.inner_rect->size();
  return vp.builder.inner_size.value_or(Vec2{800, 600});
}

}  // namespace

platform::Result<std::unique_ptr<Context>> Context::create(const Options& options) {
  std::unique_ptr<Context> ctx(new Context());
  ctx->options_ = options;
  // The desktop's dialogs the program opens carry its name, not the helper's.
  if (!options.app_name.empty()) platform::dialogs::set_program_title(options.app_name);
  if (options.headless) {
    ctx->backend_ = std::make_unique<HeadlessBackend>(options.headless_screen,
                                                      options.headless_pixels_per_point);
  } else {
    auto b = detail::make_sdl_backend({options.app_name, options.root.app_id});
    if (!b) return std::unexpected(b.error());
    ctx->backend_ = std::move(*b);
  }
  ctx->hub_ = std::make_shared<detail::RepaintHub>();
  ctx->hub_->backend = ctx->backend_.get();
  ctx->texture_queue_ = std::make_shared<detail::TextureQueue>();

  // The atlas is built on the CPU first; its texture needs the GL context
  // that the first window brings.
  ctx->atlas_ = std::make_unique<ImFontAtlas>();
  {
    // Latin with its extensions (German, Turkish, Polish), general
    // punctuation (dashes, "…"), the euro sign, and the arrows that key
    // names in menus use (Enter as "↵").
    static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0x2190, 0x21FF, 0};
    std::string path = options.imgui_font_path;
    if (path.empty()) path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ImFont* font = nullptr;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
      font = ctx->atlas_->AddFontFromFileTTF(path.c_str(), options.imgui_font_size, nullptr, kRanges);
    }
    if (!font) ctx->atlas_->AddFontDefault();
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  ctx->atlas_->GetTexDataAsRGBA32(&pixels, &w, &h);

  auto root = ctx->open_viewport(kRootViewport, options.root);
  if (!root) return std::unexpected(root.error());
  ctx->font_texture_ = ctx->backend_->create_texture(w, h, pixels, {});
  ctx->atlas_->SetTexID(reinterpret_cast<ImTextureID>(ctx->font_texture_));
  return ctx;
}

Context::~Context() {
  if (hub_) {
    std::lock_guard lock(hub_->mutex);
    hub_->backend = nullptr;
  }
  while (!viewports_.empty()) close_viewport(viewports_.back()->id);
  if (backend_) {
    free_textures();
    if (font_texture_) backend_->destroy_texture(font_texture_);
  }
  ImGui::SetCurrentContext(nullptr);
  atlas_.reset();
  backend_.reset();
}

// ImGui's own ini file is off (it writes in place); its settings go through
// memory and our atomic replace instead. Called with the root's ImGui context current.
void Context::load_memory() {
  if (options_.memory_file.empty()) return;
  auto text = platform::read_file(options_.memory_file, 1 << 20);
  if (!text) return;  // a first run, or a file we cannot use: start afresh
  ImGui::LoadIniSettingsFromMemory(text->data(), text->size());
  memory_saved_at_ = backend_->now();
}

void Context::save_memory(bool now) {
  if (options_.memory_file.empty()) return;
  ImGuiIO& io = ImGui::GetIO();
  if (!now && (!io.WantSaveIniSettings || backend_->now() - memory_saved_at_ < options_.memory_save_interval))
    return;
  std::size_t size = 0;
  const char* text = ImGui::SaveIniSettingsToMemory(&size);
  io.WantSaveIniSettings = false;
  memory_saved_at_ = backend_->now();
  if (auto r = platform::replace_file(options_.memory_file, std::string_view(text, size)); !r)
    platform::log::get("gui::context")->warn("gui: the window layout was not kept: {}", r.error().message);
}


HeadlessBackend* Context::headless_backend() {
  return backend_->is_headless() ? static_cast<HeadlessBackend*>(backend_.get()) : nullptr;
}

double Context::now() const { return backend_->now(); }
double Context::input_time() const { return current_ ? current_->input.time : backend_->now(); }
double Context::input_arrived() const { return current_ ? current_->input.arrived : backend_->now(); }
std::uint64_t Context::current_frame_nr() const { return current_ ? current_->frame_nr : 0; }

Viewport* Context::find(ViewportId id) const {
  for (const auto& vp : viewports_)
    if (vp->id == id) return vp.get();
  return nullptr;
}

platform::Result<Viewport*> Context::open_viewport(ViewportId id, const ViewportBuilder& b) {
  auto vp = std::make_unique<Viewport>();
  vp->id = id;
  vp->builder = b;
  vp->info.title = b.title;
  vp->info.min_inner_size = b.min_inner_size;
  vp->info.icon = b.icon;
  if (auto r = backend_->open_window(id, b, vp->info); !r) return std::unexpected(r.error());

  ImGuiContext* previous = ImGui::GetCurrentContext();
  vp->imgui = ImGui::CreateContext(atlas_.get());
  ImGui::SetCurrentContext(vp->imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Keyboard navigation stays off so arrows and Tab belong to the programs;
  // the cursor is ours to set (Frame::set_cursor).
  io.ConfigFlags = ImGuiConfigFlags_NoMouseCursorChange;
  io.BackendPlatformName = "quenloft-gui";
  // Both renderers honour vertex offsets, so one draw list may pass 65,535
  // vertices (the painter splits its meshes into such pieces).
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  const std::pair<ImGuiKey_, Key> keymap[] = {
      {ImGuiKey_Tab, Key::Tab},         {ImGuiKey_LeftArrow, Key::ArrowLeft},
      {ImGuiKey_RightArrow, Key::ArrowRight}, {ImGuiKey_UpArrow, Key::ArrowUp},
      {ImGuiKey_DownArrow, Key::ArrowDown},   {ImGuiKey_PageUp, Key::PageUp},
      {ImGuiKey_PageDown, Key::PageDown},     {ImGuiKey_Home, Key::Home},
      {ImGuiKey_End, Key::End},         {ImGuiKey_Insert, Key::Insert},
      {ImGuiKey_Delete, Key::Delete},   {ImGuiKey_Backspace, Key::Backspace},
      {ImGuiKey_Space, Key::Space},     {ImGuiKey_Enter, Key::Enter},
      {ImGuiKey_Escape, Key::Escape},   {ImGuiKey_A, Key::A},
      {ImGuiKey_C, Key::C},             {ImGuiKey_V, Key::V},
      {ImGuiKey_X, Key::X},             {ImGuiKey_Y, Key::Y},
      {ImGuiKey_Z, Key::Z},
  };
  for (auto [ik, k] : keymap) io.KeyMap[ik] = int(k);
  io.ClipboardUserData = this;
  io.GetClipboardTextFn = [](void* user) -> const char* {
    auto* self = static_cast<Context*>(user);
    self->clipboard_cache_ = self->clipboard_text();
    return self->clipboard_cache_.c_str();
  };
  io.SetClipboardTextFn = [](void* user, const char* text) {
    static_cast<Context*>(user)->copy_text(text ? text : "");
  };
  backend_->init_imgui(id);
  if (id == kRootViewport) load_memory();
  ImGui::SetCurrentContext(previous);

  Viewport* raw = vp.get();
  viewports_.push_back(std::move(vp));
  hub_->request(id, 0);  // every window gets a first frame
  return raw;
}

void Context::close_viewport(ViewportId id) {
  auto it = std::find_if(viewports_.begin(), viewports_.end(),
                         [&](const auto& v) { return v->id == id; });
  if (it == viewports_.end()) return;
  Viewport& vp = **it;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(vp.imgui);
  if (id == kRootViewport) save_memory(true);
  backend_->shutdown_imgui(id);
  ImGui::DestroyContext(vp.imgui);
  ImGui::SetCurrentContext(previous == vp.imgui ? nullptr : previous);
  backend_->close_window(id);
  {
    std::lock_guard lock(hub_->mutex);
    hub_->due.erase(id);
  }
  std::erase_if(commands_, [&](const auto& sent) { return sent.first == id; });
  viewports_.erase(it);
}

bool Context::due(const Viewport& vp, double now) const {
  if (!vp.pending.events.empty() || !vp.pending.dropped_files.empty() || vp.close_next)
    return true;
  std::lock_guard lock(hub_->mutex);
  auto it = hub_->due.find(vp.id);
  return it != hub_->due.end() && it->second <= now;
}

double Context::next_timeout(double now) const {
  double best = -1;
  for (const auto& vp : viewports_)
    if (!vp->pending.events.empty() || !vp->pending.dropped_files.empty() || vp->close_next)
      return 0;
  std::lock_guard lock(hub_->mutex);
  for (const auto& [id, at] : hub_->due) {
    if (!find(id)) continue;
    double t = std::max(0.0, at - now);
    if (best < 0 || t < best) best = t;
  }
  for (const auto& vp : viewports_)
    if (vp->caret && vp->caret->kept && vp->caret->next >= 0) {
      double t = std::max(0.0, vp->caret->next - now);
      if (best < 0 || t < best) best = t;
    }
  return best;
}

bool Context::run_once(App& app, bool wait) {
  ++pass_nr_;
  app_ = &app;
  free_textures();
  auto events = backend_->wait(wait ? next_timeout(backend_->now()) : 0.0);
  const double arrived = backend_->now();
  for (auto& e : events) {
    Viewport* vp = e.kind == detail::BackendEvent::Kind::Quit ? find(kRootViewport)
                                                              : find(e.viewport);
    if (!vp) continue;
    switch (e.kind) {
      case detail::BackendEvent::Kind::Input:
        if (std::holds_alternative<PointerMovedEvent>(e.event)) vp->pointer_inside = true;
        if (std::holds_alternative<PointerGoneEvent>(e.event)) vp->pointer_inside = false;
        // The window system's own report below corrects this where it has one.
        if (auto* f = std::get_if<WindowFocusEvent>(&e.event))
          vp->info.focused = f->focused ? Focus::Yes : Focus::No;
        if (!vp->pastes.empty()) {
          vp->pastes.back().after.push_back(std::move(e.event));
          vp->pastes.back().after_arrived.push_back(arrived);
          break;
        }
        vp->pending.events.push_back(std::move(e.event));
        vp->pending_arrived.push_back(arrived);
        break;
      case detail::BackendEvent::Kind::PasteAsked: {
        // Read off this thread: the window goes on answering while a large
        // text comes in pieces, and what is typed meanwhile waits behind it.
        auto hub = hub_;
        const ViewportId id = vp->id;
        vp->pastes.push_back({backend_->read_clipboard(paste_forms_, [hub, id] { hub->request(id, 0); }), arrived, {}, {}});
        break;
      }
      case detail::BackendEvent::Kind::CloseRequested:
      case detail::BackendEvent::Kind::Quit:
        vp->close_next = true;
        break;
      case detail::BackendEvent::Kind::FileDropped:
        vp->pending.dropped_files.push_back(std::move(e.path));
        break;
      case detail::BackendEvent::Kind::Expose:
        hub_->request(vp->id, 0);
        break;
    }
  }
  for (auto& vp : viewports_) {
    land_pastes(*vp);
    backend_->refresh_info(vp->id, vp->info);
  }

  Viewport* root = find(kRootViewport);
  if (root && due(*root, backend_->now())) {
    shown_.clear();
    in_root_frame_ = true;
    // Taken before the program's logic runs: a later frame it asks for
    // there must survive this frame.
    {
      std::lock_guard lock(hub_->mutex);
      hub_->due.erase(root->id);
    }
    app.logic(*this);
    run_frame(*root, app, true);
    in_root_frame_ = false;
    // Deferred windows live as long as root frames show them.
    for (auto& d : shown_) {
      if (Viewport* vp = find(d.id)) {
        vp->build = std::move(d.build);
      } else if (auto opened = open_viewport(d.id, d.builder)) {
        (*opened)->build = std::move(d.build);
      } else {
        platform::log::get("gui")->error("gui: cannot open a window: {}", opened.error().message);
      }
    }
    std::vector<ViewportId> gone;
    for (const auto& vp : viewports_)
      if (vp->id != kRootViewport && !vp->immediate &&
          std::none_of(shown_.begin(), shown_.end(), [&](const Deferred& d) { return d.id == vp->id; }))
        gone.push_back(vp->id);
    for (auto id : gone) close_viewport(id);
    shown_.clear();
    // Immediate windows of a window that is gone go with it.
    for (bool again = true; again;) {
      again = false;
      for (const auto& vp : viewports_)
        if (vp->immediate && !find(vp->parent)) {
          close_viewport(vp->id);
          again = true;
          break;
        }
    }
  }
  for (auto& d : opens_) {
    if (find(d.id)) continue;
    if (auto opened = open_viewport(d.id, d.builder)) (*opened)->build = std::move(d.build);
  }
  opens_.clear();
  apply_commands();

  std::vector<ViewportId> others;
  for (const auto& vp : viewports_)
    if (vp->id != kRootViewport) others.push_back(vp->id);
  for (auto id : others) {
    Viewport* vp = find(id);  // an earlier frame may have closed it
    if (!vp || !due(*vp, backend_->now())) continue;
    if (vp->immediate)
      hub_->request(vp->parent, 0);  // built by the window that shows it
    else if (vp->build)
      run_frame(*vp, app, false);
  }
  blink_carets();
  return !quitting_ && find(kRootViewport) != nullptr;
}

// The pastes whose text has come join the queue, the input that waited
// behind each after it; a paste with neither text nor a form asked for is
// no event, as with the key of a clipboard that holds none.
void Context::land_pastes(Viewport& vp) {
  while (!vp.pastes.empty() && vp.pastes.front().read->done()) {
    Viewport::Paste paste = std::move(vp.pastes.front());
    vp.pastes.pop_front();
    PasteContents contents = paste.read->take();
    if (!contents.text.empty() || !contents.forms.empty()) {
      vp.pending.events.push_back(PasteEvent{std::move(contents.text), std::move(contents.forms)});
      vp.pending_arrived.push_back(paste.asked);
    }
    vp.pending_arrived.resize(vp.pending.events.size(), paste.asked);
    for (std::size_t i = 0; i < paste.after.size(); ++i) {
      vp.pending.events.push_back(std::move(paste.after[i]));
      vp.pending_arrived.push_back(i < paste.after_arrived.size() ? paste.after_arrived[i] : paste.asked);
    }
  }
}

platform::Result<void> Context::run(App& app) {
  while (run_once(app, true)) {
  }
  return {};
}

void Context::run_frame(Viewport& vp, App& app, bool root, const std::function<void(Frame&)>* build) {
  try {
    build_frame(vp, app, root, build);
    frames_out_of_memory_ = 0;
  } catch (const std::bad_alloc&) {
    ImGui::SetCurrentContext(vp.imgui);
    if (const ImGuiContext* g = ImGui::GetCurrentContext(); g && g->WithinFrameScope) {
      ImGui::ErrorCheckEndFrameRecover(nullptr);
      ImGui::EndFrame();
    }
    current_ = nullptr;
    hub_->building = 0;
    // Once for a run of them: each frame may fail until memory comes free.
    if (frames_out_of_memory_++ == 0)
      platform::log::get("gui")->error("gui: window {} ran out of memory in a frame", vp.id.value);
    hub_->request(vp.id, 0.1);
  }
}

void Context::build_frame(Viewport& vp, App& app, bool root, const std::function<void(Frame&)>* build) {
  if (!root) {
    std::lock_guard lock(hub_->mutex);
    hub_->due.erase(vp.id);
  }
  hub_->building = vp.id.value;
  current_ = &vp;
  ImGui::SetCurrentContext(vp.imgui);

  // The frame takes the front of the queue; what is left waits for the
  // next frame, which is due at once.
  RawInput raw;
  const double now = backend_->now();
  double arrived = now;
  {
    std::size_t n = frame_batch_size(vp.pending.events, vp.presses_counted);
    auto& q = vp.pending.events;
    // ImGui lets go of a button the last frame held over (start_imgui) as
    // this frame starts, where the pointer is: a move or a press in the same
    // frame would place that release elsewhere or hide it, so they wait.
    for (std::size_t i = 0; i < n && !vp.imgui_late_buttons.empty(); ++i)
      if (std::holds_alternative<PointerMovedEvent>(q[i]) || std::holds_alternative<PointerButtonEvent>(q[i])) n = i;
    raw.events.assign(std::make_move_iterator(q.begin()), std::make_move_iterator(q.begin() + std::ptrdiff_t(n)));
    q.erase(q.begin(), q.begin() + std::ptrdiff_t(n));
    auto& times = vp.pending_arrived;
    times.resize(q.size() + n, now);
    if (n > 0) arrived = std::min(times.front(), now);
    times.erase(times.begin(), times.begin() + std::ptrdiff_t(n));
    raw.dropped_files = std::move(vp.pending.dropped_files);
    vp.pending.dropped_files.clear();
  }
  const bool had_input = !raw.events.empty() || !raw.dropped_files.empty();
  raw.viewport = vp.id;
  raw.time = now;
  Vec2 size = inner_size(vp);
  raw.screen_rect = Rect{{0, 0}, size};
  raw.focused = vp.info.focused == Focus::Yes;
  app.raw_input_hook(*this, raw);
  Input next;
  next.begin(vp.input, std::move(raw));
  next.arrived = arrived;
  vp.input = std::move(next);

  vp.info.close_requested = vp.close_next;
  vp.close_next = false;
  ++vp.frame_nr;
  vp.imgui_started = false;
  vp.available = vp.input.screen_rect;
  vp.zones.clear();
  vp.cursor.reset();
  vp.ime_rect.reset();
  vp.caret.reset();
  vp.caret_was_drawn = std::exchange(vp.caret_drawn, false);
  vp.access.clear();

  frame_log()->trace("gui: window {} runs frame {}", vp.id.value, vp.frame_nr);
  Frame frame(*this, vp);
  if (root)
    app.update(frame);
  else if (build)
    (*build)(frame);
  else if (vp.build)
    vp.build(frame);
  settle_focus(frame);
  start_imgui(vp);
  // Headless tests may read what a widget drew outside any window.
  if (!backend_->is_headless()) hide_implicit_window();
  ImGui::Render();
  vp.draw_data = ImGui::GetDrawData();
  // ImGui's own text fields (a drag value typed into) read a key once a frame.
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const bool imgui_typing = g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
  vp.presses_counted = !vp.input.keys_read_once() && !imgui_typing;
  if (root) save_memory(false);

  if (vp.pointer_inside || backend_->is_headless())
    backend_->set_cursor(vp.cursor ? *vp.cursor : from_imgui_cursor(ImGui::GetMouseCursor()));
  ImDrawData* over = finish_caret(vp, vp.draw_data);
  detail::FrameChange change;
  if (backend_->draws_parts() && vp.draw_data) {
    FramePrint print = frame_print(*vp.draw_data, [this](std::uintptr_t t) {
      const auto it = texture_versions_.find(t);
      return it == texture_versions_.end() ? std::uint64_t(0) : it->second;
    });
    if (vp.print) {
      change.whole = false;
      change.areas = changed_areas(*vp.print, print);
    }
    vp.print = std::move(print);
  }
  if (vp.caret && vp.caret->kept) change.over_area = vp.caret->area;
  backend_->render(vp.id, vp.draw_data, app.clear_color(), over, vp.caret && vp.caret->kept, change);
  backend_->set_hit_zones(vp.id, vp.zones);
  backend_->set_ime_rect(vp.id, vp.ime_rect);
  vp.last_access = vp.access;
  // Events the program handed back go first in the queue.
  if (auto* back = store_.get<DeferredInput>(deferred_input_id(vp.id)); back && !back->events.empty()) {
    vp.pending_arrived.resize(vp.pending.events.size(), vp.input.arrived);
    vp.pending_arrived.insert(vp.pending_arrived.begin(), back->events.size(), vp.input.arrived);
    vp.pending.events.insert(vp.pending.events.begin(), std::make_move_iterator(back->events.begin()),
                             std::make_move_iterator(back->events.end()));
    back->events.clear();
  }
  // What input changed is often drawn before the code that changes it ran
  // (a tab's underline above the click that moves it): one more frame
  // shows the new state without further input. A frame without input asks
  // for none, so an idle window sleeps.
  if (had_input || !vp.imgui_late_keys.empty() || !vp.imgui_late_buttons.empty()) hub_->request(vp.id, 0);

  bool cancelled = cancel_close_sent(vp.id);
  bool close_root = root && vp.info.close_requested && !cancelled;
  // Inside another window's frame only this window's commands are due; the
  // outer frame's wait for its own end.
  apply_commands(build ? std::optional(vp.id) : std::nullopt);
  current_ = nullptr;
  hub_->building = 0;
  if (close_root) quitting_ = true;

  // Immediate windows live as long as each frame of the window showing them
  // shows them.
  std::vector<ViewportId> unshown;
  for (const auto& child : viewports_)
    if (child->immediate && child->parent == vp.id && child->shown_by_frame != vp.frame_nr)
      unshown.push_back(child->id);
  for (auto id : unshown) close_viewport(id);
}

void Context::start_imgui(Viewport& vp) {
  if (vp.imgui_started) return;
  vp.imgui_started = true;
  ImGuiIO& io = ImGui::GetIO();
  Vec2 size = vp.input.screen_rect.size();
  io.DisplaySize = ImVec2(std::max(size.x, 0.f), std::max(size.y, 0.f));
  float ppp = vp.info.pixels_per_point > 0 ? vp.info.pixels_per_point : 1.f;
  io.DisplayFramebufferScale = ImVec2(ppp, ppp);
  io.DeltaTime = vp.input.stable_dt > 1e-4f ? vp.input.stable_dt : 1.f / 60.f;
  backend_->new_frame(vp.id);
  atlas_->SetTexID(reinterpret_cast<ImTextureID>(font_texture_));

  // ImGui 1.86 reads key and button state once per frame, so a press and
  // its release in one frame would be lost to it: it sees such a key or
  // button down in this frame and up at the start of the next. (The queue
  // splits frames between a button's press and release, so this is for
  // keys and events a program put in itself.)
  for (int k : std::exchange(vp.imgui_late_keys, {})) io.KeysDown[k] = false;
  for (int b : std::exchange(vp.imgui_late_buttons, {})) io.MouseDown[b] = false;
  bool key_pressed[512] = {};
  bool button_pressed[kPointerButtonCount] = {};
  // The window system counts clicks by when they happened; ImGui counts by
  // frame times, which a slow frame stretches past its double-click limit.
  int press_count[kPointerButtonCount] = {};
  // Where each button went down: ImGui takes the pointer's last place in the
  // frame, which moves after a press would have left behind (a drag would
  // begin where it was recognised, not where it was pressed). The queue
  // ends a frame before such a move; this is for events a program put in.
  std::optional<ImVec2> press_pos[kPointerButtonCount];
  // A drag's last moves that came in one frame with its release: ImGui
  // sees the button still down where they went, and let go in the next
  // frame, so that a drag it tracks (a scroll bar, a dragged row, a block
  // on a grid) follows them before it ends, as it does for a slow hand.
  bool moved = false;
  auto set_mods = [&](const Modifiers& m) {
    io.KeyCtrl = m.ctrl;
    io.KeyShift = m.shift;
    io.KeyAlt = m.alt;
    io.KeySuper = m.mac_cmd;
  };
  // While a widget of the program shows the text caret and no ImGui item
  // is active, Tab belongs to that text (an indent, the next cell): ImGui
  // would move its keyboard focus to a field of the window clicked last,
  // and the keys after it would go there.
  const bool tab_to_caret = vp.caret_was_drawn && ImGui::GetCurrentContext()->ActiveId == 0;
  for (const Event& e : vp.input.events) {
    if (auto* k = std::get_if<KeyEvent>(&e)) {
      set_mods(k->modifiers);
      int idx = int(k->key);
      if (k->key == Key::None || idx >= 512 || (k->repeat && k->pressed)) continue;
      if (k->key == Key::Tab && tab_to_caret) continue;
      if (k->pressed) {
        io.KeysDown[idx] = true;
        key_pressed[idx] = true;
        std::erase(vp.imgui_late_keys, idx);
      } else if (key_pressed[idx]) {
        if (std::find(vp.imgui_late_keys.begin(), vp.imgui_late_keys.end(), idx) == vp.imgui_late_keys.end())
          vp.imgui_late_keys.push_back(idx);
      } else {
        io.KeysDown[idx] = false;
      }
    } else if (auto* t = std::get_if<TextEvent>(&e)) {
      io.AddInputCharactersUTF8(t->text.c_str());
    } else if (auto* ime = std::get_if<ImeEvent>(&e)) {
      if (ime->kind == ImeEvent::Kind::Commit) io.AddInputCharactersUTF8(ime->text.c_str());
    } else if (auto* m = std::get_if<PointerMovedEvent>(&e)) {
      // A move onto the place the pointer already is (a click's own) is none;
      // ImGui keeps that place in whole pixels.
      moved = moved || std::floor(m->pos.x) != io.MousePos.x || std::floor(m->pos.y) != io.MousePos.y;
      io.MousePos = ImVec2(m->pos.x, m->pos.y);
    } else if (auto* b = std::get_if<PointerButtonEvent>(&e)) {
      int bi = int(b->button);
      io.MousePos = ImVec2(b->pos.x, b->pos.y);
      set_mods(b->modifiers);
      if (b->pressed) {
        io.MouseDown[bi] = true;
        button_pressed[bi] = true;
        press_count[bi] = b->click_count;
        if (!press_pos[bi]) press_pos[bi] = ImVec2(b->pos.x, b->pos.y);
        std::erase(vp.imgui_late_buttons, bi);
      } else if (button_pressed[bi] || (moved && io.MouseDown[bi])) {
        if (std::find(vp.imgui_late_buttons.begin(), vp.imgui_late_buttons.end(), bi) == vp.imgui_late_buttons.end())
          vp.imgui_late_buttons.push_back(bi);
      } else {
        io.MouseDown[bi] = false;
      }
    } else if (std::holds_alternative<PointerGoneEvent>(e)) {
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    } else if (auto* w = std::get_if<WheelEvent>(&e)) {
      io.MouseWheel += w->delta.y;
      io.MouseWheelH += w->delta.x;
    } else if (auto* f = std::get_if<WindowFocusEvent>(&e)) {
      io.AddFocusEvent(f->focused);
    }
  }
  ImGui::NewFrame();
  for (int b = 0; b < kPointerButtonCount && b < int(IM_ARRAYSIZE(io.MouseClickedPos)); ++b)
    if (io.MouseClicked[b] && press_pos[b]) {
      io.MouseClickedPos[b] = *press_pos[b];
      const ImVec2 d(io.MousePos.x - press_pos[b]->x, io.MousePos.y - press_pos[b]->y);
      io.MouseDragMaxDistanceSqr[b] = d.x * d.x + d.y * d.y;
      io.MouseDragMaxDistanceAbs[b] = ImVec2(std::fabs(d.x), std::fabs(d.y));
    }
  for (int b = 0; b < kPointerButtonCount && b < int(IM_ARRAYSIZE(io.MouseClickedCount)); ++b)
    if (io.MouseClicked[b] && press_count[b] > io.MouseClickedCount[b]) {
      io.MouseClickedCount[b] = io.MouseClickedLastCount[b] = ImU16(press_count[b]);
      io.MouseDoubleClicked[b] = press_count[b] == 2;
    }
}

void Context::show_viewport_deferred(ViewportId id, const ViewportBuilder& builder,
                                     std::function<void(Frame&)> build) {
  if (id == kRootViewport || id.value == 0) return;
  auto& list = in_root_frame_ ? shown_ : opens_;
  for (auto& d : list)
    if (d.id == id) {
      d.build = std::move(build);
      return;
    }
  if (!in_root_frame_) {
    if (Viewport* vp = find(id)) {
      vp->build = std::move(build);
      return;
    }
  }
  list.push_back({id, builder, std::move(build)});
}

void Context::show_viewport_immediate(ViewportId id, const ViewportBuilder& builder,
                                      const std::function<void(Frame&)>& build) {
  if (!current_ || !app_ || id == kRootViewport || id.value == 0 || id == current_->id) return;
  Viewport* parent = current_;
  Viewport* vp = find(id);
  if (!vp) {
    auto opened = open_viewport(id, builder);
    if (!opened) {
      platform::log::get("gui")->error("gui: cannot open a window: {}", opened.error().message);
      return;
    }
    vp = *opened;
  }
  vp->immediate = true;
  vp->parent = parent->id;
  vp->build = nullptr;
  vp->shown_by_frame = parent->frame_nr;
  ImGuiContext* parent_imgui = ImGui::GetCurrentContext();
  run_frame(*vp, *app_, false, &build);
  current_ = parent;
  hub_->building = parent->id.value;
  ImGui::SetCurrentContext(parent_imgui);
}

void Context::send_viewport_cmd_to(ViewportId id, ViewportCommand c) {
  commands_.push_back({id, std::move(c)});
}

std::vector<ViewportCommand> Context::pending_commands(ViewportId id) const {
  std::vector<ViewportCommand> out;
  for (const auto& [to, c] : commands_)
    if (to == id) out.push_back(c);
  return out;
}

bool Context::cancel_close_sent(ViewportId id) const {
  return std::any_of(commands_.begin(), commands_.end(), [&](const auto& sent) {
    return sent.first == id && std::holds_alternative<cmd::CancelClose>(sent.second);
  });
}

void Context::apply_commands(std::optional<ViewportId> only) {
  // In the order sent, across windows too: which window ends up in front
  // depends on the order of their Focus commands.
  std::vector<std::pair<ViewportId, ViewportCommand>> due;
  if (only) {
    auto split = std::stable_partition(commands_.begin(), commands_.end(),
                                       [&](const auto& sent) { return sent.first != *only; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(commands_.end()));
    commands_.erase(split, commands_.end());
  } else {
    due = std::move(commands_);
    commands_.clear();
  }
  auto opening = [&](ViewportId id) {
    auto in = [&](const std::vector<Deferred>& l) {
      return std::any_of(l.begin(), l.end(), [&](const Deferred& d) { return d.id == id; });
    };
    return in(shown_) || in(opens_);
  };
  std::vector<std::pair<ViewportId, ViewportCommand>> later;
  bool applied = false;
  for (auto& [id, c] : due) {
    Viewport* vp = find(id);
    if (!vp) {
      // A window shown in this pass opens after the frame that showed it;
      // its commands wait for it. Those to a window that is gone are dropped.
      if (opening(id)) later.push_back({id, std::move(c)});
      continue;
    }
    if (std::holds_alternative<cmd::Close>(c)) {
      vp->close_next = true;
      hub_->request(id, 0);
    } else if (std::holds_alternative<cmd::CancelClose>(c)) {
      vp->info.close_requested = false;
      vp->close_next = false;
    } else {
      // No frame is asked for: a program that sends a command every frame
      // must not keep the loop from sleeping. The window system's own
      // events bring the next frame where the window changed.
      backend_->apply(id, c, vp->info);
      applied = true;
    }
  }
  // A command to one window may change what others report (the focus moves
  // away from them); frames later in this pass must see that.
  if (applied)
    for (auto& vp : viewports_) backend_->refresh_info(vp->id, vp->info);
  commands_.insert(commands_.begin(), std::make_move_iterator(later.begin()),
                   std::make_move_iterator(later.end()));
}

std::optional<ViewportInfo> Context::viewport_info(ViewportId id) const {
  if (Viewport* vp = find(id)) return vp->info;
  return std::nullopt;
}

std::optional<Rect> Context::screen_work_area(ViewportId id) const {
  if (!find(id)) return std::nullopt;
  return backend_->screen_work_area(id);
}

std::vector<ViewportId> Context::viewport_ids() const {
  std::vector<ViewportId> out;
  for (const auto& vp : viewports_) out.push_back(vp->id);
  return out;
}

ViewportId Context::current_viewport() const { return current_ ? current_->id : ViewportId{}; }

std::string Context::clipboard_text() { return backend_->clipboard_text(); }

void Context::request_paste(ViewportId id) {
  Viewport* vp = find(id);
  if (!vp) return;
  auto hub = hub_;
  vp->pastes.push_back({backend_->read_clipboard(paste_forms_, [hub, id] { hub->request(id, 0); }), backend_->now(), {}, {}});
  // A reading done at once lands before the next frame.
  hub_->request(id, 0);
}
void Context::copy_text(std::string_view text) { backend_->set_clipboard_text(text); }
void Context::copy_html(std::string_view html, std::string_view text) { backend_->set_clipboard_html(html, text); }

platform::Result<TextureHandle> Context::load_texture(std::string name,
                                                      std::span<const std::uint8_t> rgba,
                                                      int width, int height,
                                                      TextureOptions options) {
  if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
      std::int64_t(width) * height > kMaxTexturePixels)
    return platform::fail(platform::ErrorKind::TooLarge, "The picture is too large to show.");
  if (rgba.size() != std::size_t(width) * std::size_t(height) * 4)
    return platform::fail(platform::ErrorKind::Invalid, "The picture data is incomplete.");
  auto entry = std::make_shared<detail::TextureEntry>();
  entry->id = backend_->create_texture(width, height, rgba.data(), options);
  ++texture_versions_[entry->id];  // a new texture may take a freed one's name
  entry->width = width;
  entry->height = height;
  entry->options = options;
  entry->name = std::move(name);
  entry->queue = texture_queue_;
  return TextureHandle(std::move(entry));
}

platform::Result<void> Context::update_texture(const TextureHandle& tex, int x, int y, int width,
                                               int height, std::span<const std::uint8_t> rgba) {
  if (!tex.valid() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
      std::int64_t(x) + width > tex.width() || std::int64_t(y) + height > tex.height())
    return platform::fail(platform::ErrorKind::Invalid, "The picture region is outside the texture.");
  if (rgba.size() != std::size_t(width) * std::size_t(height) * 4)
    return platform::fail(platform::ErrorKind::Invalid, "The picture data is incomplete.");
  backend_->update_texture(tex.id(), x, y, width, height, rgba.data());
  ++texture_versions_[tex.id()];
  return {};
}

void Context::free_textures() {
  std::vector<std::uintptr_t> freed;
  {
    std::lock_guard lock(texture_queue_->mutex);
    freed.swap(texture_queue_->freed);
  }
  for (auto id : freed) backend_->destroy_texture(id);
}

ImDrawData* Context::last_draw_data(ViewportId id) const {
  Viewport* vp = find(id);
  return vp ? vp->draw_data : nullptr;
}

const AccessRecorder* Context::last_access(ViewportId id) const {
  Viewport* vp = find(id);
  return vp ? &vp->last_access : nullptr;
}

ImGuiContext* Context::imgui_context(ViewportId id) const {
  Viewport* vp = find(id);
  return vp ? vp->imgui : nullptr;
}

std::uint64_t Context::frame_nr(ViewportId id) const {
  Viewport* vp = find(id);
  return vp ? vp->frame_nr : 0;
}

void defer_input_from(Frame& frame, std::size_t index) {
  std::vector<Event>& events = frame.input().events;
  if (index >= events.size()) return;
  // What is handed back later in a frame came earlier than what was handed
  // back before (that had left the list already): it goes in front.
  auto& back = frame.context().store().get_or_default<DeferredInput>(deferred_input_id(frame.viewport_id())).events;
  back.insert(back.begin(), std::make_move_iterator(events.begin() + std::ptrdiff_t(index)),
              std::make_move_iterator(events.end()));
  events.erase(events.begin() + std::ptrdiff_t(index), events.end());
}

namespace {

// A frame builds and frees the same tens of megabytes of draw lists, text
// and vertex copies every time. glibc hands a large block back to the
// system when it is freed (or trims the heap's top after it), so the next
// frame faults every page in afresh: a third of a full grid's frame went
// there. The frame's memory is kept instead, up to these sizes. A value the
// user set in the environment wins.
void keep_frame_memory() {
  if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
  if (!std::getenv("MALLOC_TRIM_THRESHOLD_")) mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

}  // namespace

platform::Result<void> run_native(const Options& options,
                                  const std::function<std::unique_ptr<App>(Context&)>& create) {
  keep_frame_memory();
  auto ctx = Context::create(options);
  if (!ctx) return std::unexpected(ctx.error());
  std::unique_ptr<App> app = create(**ctx);
  if (!app) return platform::fail(platform::ErrorKind::Invalid, "The program could not start.");
  auto r = (*ctx)->run(*app);
  app.reset();  // the program's textures and state go before the windows
  return r;
}

}  // namespace gui
