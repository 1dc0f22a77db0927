// Slide transitions (see transitions.hpp).
//
// [SECTION] progress and cells
// [SECTION] the recording of the entered slide
// [SECTION] one frame of a transition

#include "lumivo/canvas/transitions.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "lumivo/canvas/animation.hpp"
#include "shared/gui/painter.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

// ============================================================================
// [SECTION] progress and cells
// ============================================================================

float transition_progress(double now, double start, float duration) {
  const double d = std::max(double(duration), 0.05);
  const double o = (now - start) / d;
  // A NaN time or duration makes the ratio NaN, which counts as 1, so the transition ends instead
  // of passing NaN on to positions and scales. With start 10 and duration 2, time 10.5 gives 0.25;
  // a time before the start gives 0.
  return float(std::clamp(std::isnan(o) ? 1.0 : o, 0.0, 1.0));
}

// Fast at first and slow at the end: o = 0.5 already gives 0.875.
float ease_out(float o) { return 1 - std::pow(1 - o, 3.0f); }

std::vector<TransitionCell> random_bar_cells(lm::Dir dir, gui::Rect s, float e) {
  std::vector<TransitionCell> out;
  const float w = s.width(), h = s.height();
  for (int i = 0; i < 40; ++i) {
    // The order looks random but depends on i alone, so a bar once shown stays shown in later
    // frames. Bar 0 has 13/97, about 0.13, and bar 1 has 75/97, about 0.77. The largest possible
    // value is 96/97, so e = 1 shows all 40 bars, and the strict test below shows none at e = 0.
    const float threshold = float((i * 7919 + 13) % 97) / 97.0f;
    if (!(e > threshold)) continue;
    if (dir == lm::Dir::Up) {
      const float x0 = s.min.x + float(i) * w / 40;
      out.push_back({x0, s.min.y, x0 + w / 40, s.max.y, 0, 0});
    } else {
      const float y0 = s.min.y + float(i) * h / 40;
      out.push_back({s.min.x, y0, s.max.x, y0 + h / 40, 0, 0});
    }
  }
  return out;
}

// Returns eight strips at any progress, each growing from its left or top edge. At e = 0 they have
// no area, and replay then draws nothing for them.
std::vector<TransitionCell> blind_strips(lm::Dir dir, gui::Rect s, float e) {
  std::vector<TransitionCell> out;
  const float c = std::clamp(e, 0.0f, 1.0f), w = s.width(), h = s.height();
  for (int i = 0; i < 8; ++i) {
    if (dir == lm::Dir::Up) {
      const float x0 = s.min.x + float(i) * w / 8;
      out.push_back({x0, s.min.y, x0 + c * w / 8, s.max.y, 0, 0});
    } else {
      const float y0 = s.min.y + float(i) * h / 8;
      out.push_back({s.min.x, y0, s.max.x, y0 + c * h / 8, 0, 0});
    }
  }
  return out;
}

std::vector<TransitionCell> checker_cells(gui::Rect s, float e) {
  std::vector<TransitionCell> out;
  const float w = s.width(), h = s.height();
  for (int t = 0; t < 6; ++t)
    for (int k = 0; k < 10; ++k) {
      const float x0 = s.min.x + float(k) * w / 10, y0 = s.min.y + float(t) * h / 6;
      // Columns start one after another from the left, and odd rows lag a little. At e = 0.5 the
      // first cell of row 0 is filled to 0.8 and the last cell of row 1 to 0.8 - 0.54 - 0.05 =
      // 0.21. The factor 1.6 lets even that slowest cell reach 1.01, clamped to 1, by e = 1.
      const float fill = std::clamp(1.6f * e - 0.06f * float(k) - (t % 2 ? 0.05f : 0.0f), 0.0f, 1.0f);
      out.push_back({x0, y0, x0 + fill * w / 10, y0 + h / 6, 0, 0});
    }
  return out;
}

std::vector<TransitionCell> comb_teeth(lm::Dir dir, gui::Rect s, float e) {
  std::vector<TransitionCell> out;
  const float w = s.width(), h = s.height();
  for (int i = 0; i < 10; ++i) {
    // Neighbouring teeth come in from opposite sides. The shift moves the clip and is also stored
    // as the cell's offset, so each tooth carries its own part of the slide along; at e = 1 the
    // shifts are zero and the teeth form the whole slide.
    const float sign = i % 2 ? -1.0f : 1.0f;
    if (dir == lm::Dir::Up) {
      const float x0 = s.min.x + float(i) * w / 10, dy = sign * (1 - e) * h;
      out.push_back({x0, s.min.y + dy, x0 + w / 10, s.max.y + dy, 0, dy});
    } else {
      const float y0 = s.min.y + float(i) * h / 10, dx = sign * (1 - e) * w;
      out.push_back({s.min.x + dx, y0, s.max.x + dx, y0 + h / 10, dx, 0});
    }
  }
  return out;
}

std::vector<TransitionCell> transition_strips(lm::TransitionKind kind, gui::Rect s, float e) {
  std::vector<TransitionCell> out;
  const float w = s.width(), h = s.height();
  const gui::Vec2 c = s.center();
  // Half the diagonal at e = 1, so the circle then reaches the corners. For 800 x 600 at e = 0.5,
  // r is 250.
  const float r = e * std::sqrt(w * w + h * h) / 2;
  for (int i = 0; i < 60; ++i) {
    const float y0 = s.min.y + float(i) * h / 60;
    const float d = y0 + h / 120 - c.y;
    // Half the strip's width, measured at the strip's middle line. With r = 250 and strip 45 of an
    // 800 x 600 slide, d is 155: the circle gives about 196 and the diamond 95 * 800 / 600, about
    // 127. Strips beyond the shape get 0 and are skipped.
    const float a = kind == lm::TransitionKind::Diamond ? std::max(r - std::abs(d), 0.0f) * w / h
                                                       : std::sqrt(std::max(r * r - d * d, 0.0f));
    if (!(a > 0)) continue;
    // The extra half pixel makes a strip overlap the next one, so no gap opens between them.
    out.push_back({c.x - a, y0, c.x + a, y0 + h / 60 + 0.5f, 0, 0});
  }
  return out;
}

std::vector<TransitionCell> transition_cells(lm::TransitionKind kind, lm::Dir dir, gui::Rect s, float e) {
  switch (kind) {
    case lm::TransitionKind::RandomBars: return random_bar_cells(dir, s, e);
    case lm::TransitionKind::Blinds: return blind_strips(dir, s, e);
    case lm::TransitionKind::Checker: return checker_cells(s, e);
    case lm::TransitionKind::Comb: return comb_teeth(dir, s, e);
    case lm::TransitionKind::Circle:
    case lm::TransitionKind::Diamond: return transition_strips(kind, s, e);
    default: return {};
  }
}

// ============================================================================
// [SECTION] the recording of the entered slide
// ============================================================================

struct DrawRecording::Piece {
  // The recorded command's own clip; replay moves it by the offset together with the triangles.
  ImVec4 clip;
  ImTextureID texture = nullptr;
  std::vector<ImDrawVert> verts;
  std::vector<std::uint16_t> tris;  // three per triangle, into verts
  std::vector<ImVec4> boxes;        // per triangle: min x, min y, max x, max y
  // Encloses all the boxes, so replay can reject the whole piece with one test.
  ImVec4 bounds;
};

DrawRecording::DrawRecording(const ImDrawList* target) {
  list_ = IM_NEW(ImDrawList)(target ? target->_Data : ImGui::GetDrawListSharedData());
  list_->_ResetForNewFrame();
  // Has to follow the reset, which sets the flags back to the shared defaults.
  if (target) list_->Flags = target->Flags;
  // Records the slide without the target's current clip; replay applies the cell's clip and the
  // target's later.
  list_->PushClipRectFullScreen();
  list_->PushTextureID(target ? target->_CmdHeader.TextureId : ImGui::GetIO().Fonts->TexID);
}

DrawRecording::~DrawRecording() {
  if (list_) IM_DELETE(list_);
}

// Splits the recording into one piece per draw command, each with its own compact vertices, and
// then frees the list. Painting into list() must be done by now, as it returns null afterwards. A
// second call does nothing.
void DrawRecording::finish() {
  if (!list_) return;
  // Maps a vertex of the list to its index in the current piece, -1 while unseen, so vertices
  // shared by triangles are copied once.
  std::vector<int> local(std::size_t(list_->VtxBuffer.Size), -1);
  for (const ImDrawCmd& cmd : list_->CmdBuffer) {
    if (cmd.ElemCount == 0 || cmd.UserCallback) continue;
    Piece piece;
    piece.clip = cmd.ClipRect;
    piece.texture = cmd.TextureId;
    std::vector<int> touched;
    for (unsigned k = 0; k < cmd.ElemCount; ++k) {
      const unsigned v = cmd.VtxOffset + list_->IdxBuffer[int(cmd.IdxOffset + k)];
      if (v >= local.size()) continue;
      if (local[v] < 0) {
        local[v] = int(piece.verts.size());
        piece.verts.push_back(list_->VtxBuffer[int(v)]);
        touched.push_back(int(v));
      }
      piece.tris.push_back(std::uint16_t(local[v]));
    }
    // Only the entries this command used are reset, which spares clearing the whole table for each
    // command.
    for (int v : touched) local[std::size_t(v)] = -1;
    // Drops an incomplete last triangle, because the loop below reads indices in threes.
    piece.tris.resize(piece.tris.size() / 3 * 3);
    piece.bounds = {1e30f, 1e30f, -1e30f, -1e30f};
    for (std::size_t t = 0; t < piece.tris.size(); t += 3) {
      ImVec4 b{1e30f, 1e30f, -1e30f, -1e30f};
      for (int k = 0; k < 3; ++k) {
        const ImVec2 p = piece.verts[piece.tris[t + std::size_t(k)]].pos;
        b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
      }
      piece.boxes.push_back(b);
      piece.bounds = {std::min(piece.bounds.x, b.x), std::min(piece.bounds.y, b.y), std::max(piece.bounds.z, b.z),
                      std::max(piece.bounds.w, b.w)};
    }
    if (!piece.tris.empty()) pieces_.push_back(std::move(piece));
  }
  IM_DELETE(list_);
  list_ = nullptr;
}

std::size_t DrawRecording::triangle_count() const {
  std::size_t n = 0;
  for (const Piece& p : pieces_) n += p.tris.size() / 3;
  return n;
}

// For each piece, picks the triangles whose boxes reach the clip, renumbers the vertices they use
// and appends both to the target. The recording is not changed, so it can be replayed for cell
// after cell.
void DrawRecording::replay(ImDrawList* target, gui::Rect clip, gui::Vec2 offset) const {
  if (!target || !clip.is_positive()) return;
  // Scratch table kept between calls to avoid allocating per cell. Its entries must all be -1
  // whenever a piece begins.
  thread_local std::vector<int> local;
  std::vector<std::uint16_t> picked;
  for (const Piece& piece : pieces_) {
    // The visible area is the cell's clip cut with the piece's own clip, the latter moved by the
    // offset like its content.
    const ImVec4 c{std::max(clip.min.x, piece.clip.x + offset.x), std::max(clip.min.y, piece.clip.y + offset.y),
                   std::min(clip.max.x, piece.clip.z + offset.x), std::min(clip.max.y, piece.clip.w + offset.y)};
    if (!(c.z > c.x && c.w > c.y)) continue;
    const auto outside = [&](const ImVec4& b) {
      return b.z + offset.x < c.x || b.x + offset.x > c.z || b.w + offset.y < c.y || b.y + offset.y > c.w;
    };
    if (outside(piece.bounds)) continue;
    if (local.size() < piece.verts.size()) local.assign(piece.verts.size(), -1);
    picked.clear();
    std::vector<std::uint16_t> used;
    for (std::size_t t = 0; t < piece.boxes.size(); ++t) {
      if (outside(piece.boxes[t])) continue;
      for (int k = 0; k < 3; ++k) {
        const std::uint16_t v = piece.tris[t * 3 + std::size_t(k)];
        if (local[v] < 0) {
          local[v] = int(used.size());
          used.push_back(v);
        }
        picked.push_back(std::uint16_t(local[v]));
      }
    }
    if (picked.empty()) continue;
    // Clip and texture must be set before the reserve, because the reserved indices are counted to
    // the command current at that moment.
    target->PushClipRect({c.x, c.y}, {c.z, c.w}, true);
    target->PushTextureID(piece.texture);
    target->PrimReserve(int(picked.size()), int(used.size()));
    // Read after PrimReserve, which may start a new vertex offset and set the current index back
    // to 0 when 16-bit indices would overflow. With base 100, local index 2 is written as 102.
    const ImDrawIdx base = ImDrawIdx(target->_VtxCurrentIdx);
    for (std::size_t k = 0; k < used.size(); ++k) {
      ImDrawVert v = piece.verts[used[k]];
      v.pos.x += offset.x;
      v.pos.y += offset.y;
      target->_VtxWritePtr[k] = v;
    }
    for (std::size_t k = 0; k < picked.size(); ++k) target->_IdxWritePtr[k] = ImDrawIdx(base + picked[k]);
    target->_VtxWritePtr += used.size();
    target->_IdxWritePtr += picked.size();
    target->_VtxCurrentIdx += unsigned(used.size());
    target->PopTextureID();
    target->PopClipRect();
    // Restores the -1 entries for the next piece or call; a leftover would point to a vertex that
    // was not copied.
    for (std::uint16_t v : used) local[v] = -1;
  }
}

// ============================================================================
// [SECTION] one frame of a transition
// ============================================================================

namespace {

// Unit vector of the movement on the screen, where y grows downwards. A value outside the enum
// counts as Left.
gui::Vec2 direction(lm::Dir dir) {
  switch (dir) {
    case lm::Dir::Left: return {-1, 0};
    case lm::Dir::Right: return {1, 0};
    case lm::Dir::Up: return {0, -1};
    case lm::Dir::Down: return {0, 1};
  }
  return {-1, 0};
}

struct Painter {
  const SlidePaint& paint;
  gui::Rect slide;
  float s;  // paint scale at k = 1

  // The slide at (px, py), k times the slide's scale, opacity a.
  void draw(std::size_t index, bool built, gui::Vec2 at, float k, float a) const {
    // Works on a copy, so the caller's paint stays as it was. The opacity given here replaces the
    // caller's instead of multiplying it.
    SlidePaint p = paint;
    p.origin = at;
    p.scale = k * s;
    p.opacity = a;
    if (built)
      paint_slide_with_animations(p, index, click_groups(paint.deck.slides[index].anims).count, kFullyBuilt);
    else
      paint_slide_with_animations(p, index, 0, -1);
  }
  void clipped(std::size_t index, bool built, gui::Vec2 at, gui::Rect clip, float k = 1, float a = 1) const {
    paint.painter->PushClipRect({clip.min.x, clip.min.y}, {clip.max.x, clip.max.y}, true);
    draw(index, built, at, k, a);
    paint.painter->PopClipRect();
  }
  // Top-left corner that keeps a slide scaled by k centred: for a slide 1000 wide starting at 0, k
  // = 0.85 gives 500 - 425 = 75.
  gui::Vec2 centred(float k) const { return slide.center() - slide.size() * (k / 2); }
};

}  // namespace

void paint_transition(const SlidePaint& paint, std::size_t from, std::size_t to, gui::Rect slide, float o) {
  ImDrawList* dl = paint.painter;
  if (!dl || from >= paint.deck.slides.size() || to >= paint.deck.slides.size()) return;
  // The slide being entered decides the kind and direction; the transition of the slide left plays
  // no part.
  const lm::Transition& tr = paint.deck.slides[to].transition;
  const float e = ease_out(o), w = slide.width(), h = slide.height();
  const Painter p{paint, slide, paint.scale};
  const gui::Vec2 at = slide.min, size{w, h}, dir = direction(tr.dir);
  const gui::Vec2 along{size.x * dir.x, size.y * dir.y};
  // Keeps slides that are moved or enlarged from painting outside the slide area; the matching pop
  // is at the end, so the cases must leave by break, not return.
  dl->PushClipRect({slide.min.x, slide.min.y}, {slide.max.x, slide.max.y}, true);
  using K = lm::TransitionKind;
  switch (tr.kind) {
    case K::Push:
      // Both slides move by the same amount and stay edge to edge. Going Left with width 1000 and
      // e = 0.875, the old slide is at -875 and the new one at +125, exactly where the old one
      // ends.
      p.draw(from, true, at + along * e, 1, 1);
      p.draw(to, false, at + along * (e - 1), 1, 1);
      break;
    case K::Cover:
      p.draw(from, true, at, 1, 1);
      p.draw(to, false, at + along * (e - 1), 1, 1);
      break;
    case K::Reveal:
      // The entered slide is painted first, so it lies beneath the old one sliding away.
      p.draw(to, false, at, 1, 1);
      p.draw(from, true, at + along * e, 1, 1);
      break;
    case K::Wipe: {
      p.draw(from, true, at, 1, 1);
      // The band grows from the edge opposite to the direction: for Left, width 1000 and e = 0.25
      // it covers x from 750 to 1000. At e = 0 it is empty and nothing is painted.
      gui::Rect band = slide;
      switch (tr.dir) {
        case lm::Dir::Left: band.min.x = slide.max.x - w * e; break;
        case lm::Dir::Right: band.max.x = slide.min.x + w * e; break;
        case lm::Dir::Up: band.min.y = slide.max.y - h * e; break;
        case lm::Dir::Down: band.max.y = slide.min.y + h * e; break;
      }
      if (band.is_positive()) p.clipped(to, false, at, band);
      break;
    }
    case K::Split: {
      p.draw(from, true, at, 1, 1);
      const gui::Rect band{{slide.center().x - w * e / 2, slide.min.y}, {slide.center().x + w * e / 2, slide.max.y}};
      if (band.is_positive()) p.clipped(to, false, at, band);
      break;
    }
    case K::Zoom: {
      p.draw(from, true, at, 1, 1 - e);
      const float k = 0.6f * e + 0.4f;
      p.draw(to, false, p.centred(k), k, e);
      break;
    }
    case K::Flip:
      // Uses the linear progress so that the swap falls at half time, when both slides have
      // opacity 0. At o = 0.25 the old slide has scale 0.925 and opacity 0.5.
      if (o < 0.5f) {
        const float k = 0.85f + 0.15f * (1 - 2 * o);
        p.draw(from, true, p.centred(k), k, 1 - 2 * o);
      } else {
        const float k = 0.85f + 0.15f * (2 * o - 1);
        p.draw(to, false, p.centred(k), k, 2 * o - 1);
      }
      break;
    case K::Cut: p.draw(to, false, at, 1, 1); break;
    case K::Flash: {
      if (o < 0.5f)
        p.draw(from, true, at, 1, 1);
      else
        p.draw(to, false, at, 1, 1);
      // White rises to full at o = 0.5 and falls again, covering the moment the slides are
      // swapped. At o = 0.25 the alpha is 127.5, rounded to 128.
      const auto a = std::uint8_t(std::lround((1 - std::abs(2 * o - 1)) * 255));
      dl->AddRectFilled({slide.min.x, slide.min.y}, {slide.max.x, slide.max.y}, gui::from_premultiplied(a, a, a, a).to_imgui());
      break;
    }
    case K::RandomBars:
    case K::Blinds:
    case K::Checker:
    case K::Comb:
    case K::Circle:
    case K::Diamond: {
      p.draw(from, true, at, 1, 1);
      const std::vector<TransitionCell> cells = transition_cells(tr.kind, tr.dir, slide, e);
      // Happens with RandomBars at e = 0, for example; the old slide is enough then, and the
      // recording is saved.
      if (cells.empty()) break;
      DrawRecording recording(dl);
      SlidePaint into = paint;
      into.painter = recording.list();
      Painter{into, slide, paint.scale}.draw(to, false, at, 1, 1);
      recording.finish();
      // Cell edges on whole pixels: neighbouring cells then meet exactly,
      // where fractional clips would leave seams of the old slide.
      const auto whole = [](gui::Vec2 v) { return gui::Vec2{std::round(v.x), std::round(v.y)}; };
      for (const TransitionCell& c : cells) {
        // Comb teeth start outside the slide, so their clips are cut to it.
        const gui::Rect clip = gui::Rect{{c.x0, c.y0}, {c.x1, c.y1}}.intersect(slide);
        recording.replay(dl, {whole(clip.min), whole(clip.max)}, {c.dx, c.dy});
      }
      break;
    }
    case K::Doors:
    case K::Window:
    case K::Gallery: {
      const float k = 0.85f + 0.15f * e;
      p.draw(to, false, p.centred(k), k, tr.kind == K::Window ? e : 1);
      if (tr.kind == K::Gallery) {
        const float g = 1 - 0.3f * e;
        // At e = 1 the old slide has scale 0.7 and its right edge lies a quarter of the width left
        // of the slide, so it has left the view completely.
        p.draw(from, true, p.centred(g) - gui::Vec2{1.1f * e * w, 0}, g, 1 - 0.5f * e);
        break;
      }
      if (tr.dir == lm::Dir::Up) {
        // The old slide is painted twice, each time clipped to one half. Origin and clip move by
        // the same d, so each half keeps its content while a gap opens at the centre; at e = 1
        // both halves are outside.
        const float d = e * h / 2;
        const gui::Rect top{slide.min, {slide.max.x, slide.center().y}}, bottom{{slide.min.x, slide.center().y}, slide.max};
        p.clipped(from, true, at - gui::Vec2{0, d}, {top.min - gui::Vec2{0, d}, top.max - gui::Vec2{0, d}});
        p.clipped(from, true, at + gui::Vec2{0, d}, {bottom.min + gui::Vec2{0, d}, bottom.max + gui::Vec2{0, d}});
      } else {
        const float d = e * w / 2;
        const gui::Rect left{slide.min, {slide.center().x, slide.max.y}}, right{{slide.center().x, slide.min.y}, slide.max};
        p.clipped(from, true, at - gui::Vec2{d, 0}, {left.min - gui::Vec2{d, 0}, left.max - gui::Vec2{d, 0}});
        p.clipped(from, true, at + gui::Vec2{d, 0}, {right.min + gui::Vec2{d, 0}, right.max + gui::Vec2{d, 0}});
      }
      break;
    }
    default:  // None, Fade, Dissolve: a cross-fade
      // The old slide stays opaque beneath. If both were faded, a quarter of the background would
      // show through at the middle.
      p.draw(from, true, at, 1, 1);
      p.draw(to, false, at, 1, e);
      break;
  }
  dl->PopClipRect();
}

}  // namespace lumivo_canvas
