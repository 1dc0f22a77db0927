#include "shared/gui/damage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <imgui.h>

namespace gui {

namespace {

constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;
// What a tile holds that no print can say (a draw callback paints who knows
// what): it counts as changed in every frame.
constexpr std::uint64_t kUnknown = 0;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v;
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 33);
}

std::uint64_t bits(float a, float b) {
  std::uint32_t x = 0, y = 0;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return (std::uint64_t(x) << 32) | y;
}

struct Tiles {
  FramePrint& p;
  // The tile columns and rows a box (display coordinates) reaches into;
  // false when it reaches into none.
  bool span(float x0, float y0, float x1, float y1, int& c0, int& r0, int& c1, int& r1) const {
    x0 -= p.origin.x, x1 -= p.origin.x, y0 -= p.origin.y, y1 -= p.origin.y;
    x0 = std::max(x0, 0.f), y0 = std::max(y0, 0.f);
    x1 = std::min(x1, p.size.x), y1 = std::min(y1, p.size.y);
    if (!(x1 > x0 && y1 > y0)) return false;
    c0 = std::clamp(int(x0 / p.tile), 0, p.cols - 1);
    r0 = std::clamp(int(y0 / p.tile), 0, p.rows - 1);
    c1 = std::clamp(int(std::ceil(x1 / p.tile)) - 1, c0, p.cols - 1);
    r1 = std::clamp(int(std::ceil(y1 / p.tile)) - 1, r0, p.rows - 1);
    return true;
  }
  void add(float x0, float y0, float x1, float y1, std::uint64_t h) {
    int c0, r0, c1, r1;
    if (!span(x0, y0, x1, y1, c0, r0, c1, r1)) return;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        std::uint64_t& t = p.tiles[std::size_t(r) * std::size_t(p.cols) + std::size_t(c)];
        if (t != kUnknown) t = mix(t, h) | 1;  // never kUnknown
      }
  }
  void unknown(float x0, float y0, float x1, float y1) {
    int c0, r0, c1, r1;
    if (!span(x0, y0, x1, y1, c0, r0, c1, r1)) return;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) p.tiles[std::size_t(r) * std::size_t(p.cols) + std::size_t(c)] = kUnknown;
  }
};

// At most so many triangles, reaching into at most so many tiles, are
// hashed together.
constexpr unsigned kPieceTriangles = 16;
constexpr float kPieceTiles = 2;

// Two lanes, sixteen bytes a step.
std::uint64_t memory_hash(std::uint64_t h, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint64_t other = h ^ 0xC2B2AE3D27D4EB4Full;
  for (; bytes >= 16; p += 16, bytes -= 16) {
    std::uint64_t w[2];
    std::memcpy(w, p, 16);
    h = mix(h, w[0]);
    other = mix(other, w[1]);
  }
  std::uint64_t tail[2] = {0, 0};
  std::memcpy(tail, p, bytes);
  return mix(mix(h, tail[0] ^ (std::uint64_t(bytes) << 56)), mix(other, tail[1]));
}

// Triangles of one command that lie together: indices [from, to), their
// box and the vertices they use.
struct Piece {
  unsigned from = 0, to = 0;
  ImVec4 box;
  unsigned lo = ~0u, hi = 0;

  bool empty() const { return to == from; }
  // Whether a triangle joins without the piece growing past its limits.
  bool takes(const ImVec4& b, unsigned vlo, unsigned vhi, float tile) const {
    if ((to - from) / 3 >= kPieceTriangles) return false;
    const float w = std::max(box.z, b.z) - std::min(box.x, b.x), h = std::max(box.w, b.w) - std::min(box.y, b.y);
    const unsigned span = std::max(hi, vhi) - std::min(lo, vlo);
    return w <= kPieceTiles * tile && h <= kPieceTiles * tile && span <= 4 * kPieceTriangles;
  }
  void add(unsigned at, const ImVec4& b, unsigned vlo, unsigned vhi) {
    if (empty()) {
      from = at;
      box = b;
    } else {
      box = ImVec4(std::min(box.x, b.x), std::min(box.y, b.y), std::max(box.z, b.z), std::max(box.w, b.w));
    }
    to = at + 3;
    lo = std::min(lo, vlo);
    hi = std::max(hi, vhi);
  }
  void flush(Tiles& tiles, std::uint64_t base, const ImDrawVert* vtx, const ImDrawIdx* idx, unsigned offset,
             const ImVec4& clip) const {
    const float x0 = std::max(box.x, clip.x), y0 = std::max(box.y, clip.y);
    const float x1 = std::min(box.z, clip.z), y1 = std::min(box.w, clip.w);
    if (!(x1 > x0 && y1 > y0)) return;
    std::uint64_t h = memory_hash(base, vtx + lo, std::size_t(hi - lo + 1) * sizeof(ImDrawVert));
    // The indices as the vertices they name from the first, so a piece
    // drawn the same from another place in its list prints the same.
    for (unsigned k = from; k < to; k += 4) {
      std::uint64_t w = 0;
      for (unsigned j = k; j < std::min(k + 4, to); ++j) w = (w << 16) | ((offset + idx[j] - lo) & 0xFFFF);
      h = mix(h, w);
    }
    tiles.add(x0, y0, x1, y1, h);
  }
};

struct TileRect {
  int c0, r0, c1, r1;  // inclusive
  long area() const { return long(c1 - c0 + 1) * long(r1 - r0 + 1); }
};

TileRect unite(const TileRect& a, const TileRect& b) {
  return {std::min(a.c0, b.c0), std::min(a.r0, b.r0), std::max(a.c1, b.c1), std::max(a.r1, b.r1)};
}

}  // namespace

FramePrint frame_print(const ImDrawData& data, const TextureVersion& version, float tile) {
  FramePrint p;
  p.origin = {data.DisplayPos.x, data.DisplayPos.y};
  p.size = {data.DisplaySize.x, data.DisplaySize.y};
  p.tile = tile > 0 ? tile : 32;
  p.cols = std::max(1, int(std::ceil(p.size.x / p.tile)));
  p.rows = std::max(1, int(std::ceil(p.size.y / p.tile)));
  p.tiles.assign(std::size_t(p.cols) * std::size_t(p.rows), kSeed);
  Tiles tiles{p};
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    const ImDrawVert* vtx = list.VtxBuffer.Data;
    const ImDrawIdx* idx = list.IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      const ImVec4& clip = cmd.ClipRect;
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) tiles.unknown(clip.x, clip.y, clip.z, clip.w);
        continue;
      }
      const auto texture = reinterpret_cast<std::uintptr_t>(cmd.TextureId);
      std::uint64_t base = mix(kSeed, texture);
      base = mix(base, version ? version(texture) : 0);
      base = mix(base, bits(clip.x, clip.y));
      base = mix(base, bits(clip.z, clip.w));
      const unsigned end = std::min<unsigned>(cmd.IdxOffset + cmd.ElemCount, unsigned(list.IdxBuffer.Size));
      const unsigned vertices = unsigned(list.VtxBuffer.Size);
      // Neighbouring triangles (ImGui makes their vertices one after
      // another) go together while their box stays within a few tiles:
      // their vertices and indices hashed as memory, into the tiles the box
      // reaches.
      Piece piece;
      for (unsigned i = cmd.IdxOffset; i + 2 < end; i += 3) {
        const unsigned a = cmd.VtxOffset + idx[i], b = cmd.VtxOffset + idx[i + 1], c = cmd.VtxOffset + idx[i + 2];
        if (a >= vertices || b >= vertices || c >= vertices) continue;
        const ImVec2 &pa = vtx[a].pos, &pb = vtx[b].pos, &pc = vtx[c].pos;
        const ImVec4 box(std::min({pa.x, pb.x, pc.x}), std::min({pa.y, pb.y, pc.y}), std::max({pa.x, pb.x, pc.x}),
                         std::max({pa.y, pb.y, pc.y}));
        if (!piece.empty() && !piece.takes(box, std::min({a, b, c}), std::max({a, b, c}), p.tile)) {
          piece.flush(tiles, base, vtx, idx, cmd.VtxOffset, clip);
          piece = Piece{};
        }
        piece.add(i, box, std::min({a, b, c}), std::max({a, b, c}));
      }
      if (!piece.empty()) piece.flush(tiles, base, vtx, idx, cmd.VtxOffset, clip);
    }
  }
  return p;
}

std::vector<Rect> changed_areas(const FramePrint& before, const FramePrint& after, std::size_t most) {
  const Rect whole = Rect::from_min_size(after.origin, after.size);
  if (before.cols != after.cols || before.rows != after.rows || before.tile != after.tile ||
      before.size != after.size || before.origin != after.origin || before.tiles.size() != after.tiles.size())
    return {whole};
  // Runs of changed tiles in each row, stacked into rectangles where a run
  // spans the columns of one in the row above.
  std::vector<TileRect> done, open;
  for (int r = 0; r < after.rows; ++r) {
    std::vector<TileRect> next;
    for (int c = 0; c < after.cols;) {
      auto changed = [&](int col) {
        const std::size_t i = std::size_t(r) * std::size_t(after.cols) + std::size_t(col);
        return after.tiles[i] == kUnknown || before.tiles[i] == kUnknown || after.tiles[i] != before.tiles[i];
      };
      if (!changed(c)) {
        ++c;
        continue;
      }
      int e = c;
      while (e + 1 < after.cols && changed(e + 1)) ++e;
      TileRect run{c, r, e, r};
      const auto above = std::find_if(open.begin(), open.end(), [&](const TileRect& o) { return o.c0 == c && o.c1 == e; });
      if (above != open.end()) {
        run.r0 = above->r0;
        open.erase(above);
      }
      next.push_back(run);
      c = e + 1;
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  // Fewer rectangles: the pair whose union covers least that neither did
  // goes together first.
  most = std::max<std::size_t>(most, 1);
  // Pairing costs the cube of the areas: past some dozens (a change in
  // every other tile of a big window) one area around them all serves.
  if (constexpr std::size_t kMostPaired = 64; done.size() > std::max(kMostPaired, most)) {
    TileRect all = done.front();
    for (const TileRect& t : done) all = unite(all, t);
    done.assign(1, all);
  }
  while (done.size() > most) {
    std::size_t bi = 0, bj = 1;
    long best = -1;
    for (std::size_t i = 0; i < done.size(); ++i)
      for (std::size_t j = i + 1; j < done.size(); ++j) {
        const long waste = unite(done[i], done[j]).area() - done[i].area() - done[j].area();
        if (best < 0 || waste < best) best = waste, bi = i, bj = j;
      }
    done[bi] = unite(done[bi], done[bj]);
    done.erase(done.begin() + std::ptrdiff_t(bj));
  }
  std::vector<Rect> out;
  for (const TileRect& t : done) {
    const Vec2 lo{after.origin.x + float(t.c0) * after.tile, after.origin.y + float(t.r0) * after.tile};
    const Vec2 hi{std::min(after.origin.x + float(t.c1 + 1) * after.tile, whole.max.x),
                  std::min(after.origin.y + float(t.r1 + 1) * after.tile, whole.max.y)};
    out.push_back(Rect{lo, hi});
  }
  return out;
}

}  // namespace gui
