// Copy and paste through the clipboard payload: 50 shapes of every kind
// using 20 MB of pictures. Copy turns the picture bytes into Base64 and
// writes the payload text; paste reads the text back into shapes and
// decodes the pictures. Counters: the payload's size and the peak of heap
// bytes held during one copy or paste, as a multiple of the payload.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "lumivo/model/file/payload.hpp"
#include "lumivo/model/tests/file/random_shapes.hpp"
#include "shared/talvo-konto/pkce.hpp"

namespace {

// Heap bytes in use and their peak, counted by the global allocation
// functions below.
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void note_alloc(size_t n) {
  const size_t now = g_live.fetch_add(n) + n;
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n + 16);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  note_alloc(n);
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - 16;
  g_live.fetch_sub(*reinterpret_cast<size_t*>(base));
  std::free(base);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

using namespace lumivo_model;

namespace {

struct Clip {
  std::vector<Shape> shapes;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;  // name, bytes
};

const Clip& clip() {
  static const Clip c = [] {
    Clip c;
    samples::RandomShapeOptions o;
    o.max_group_depth = 2;
    c.shapes = samples::random_shapes(50, 40, o);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 10; ++i) {
      std::vector<uint8_t> bytes(2 << 20);  // 2 MB that do not compress
      for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = static_cast<uint8_t>(x);
      }
      const std::string name = "bild" + std::to_string(i) + ".png";
      c.pictures.emplace_back(name, std::move(bytes));
      Shape s;
      s.id = 1000 + i;
      s.name = name;
      s.frame = {10.0f * i, 20, 200, 150};
      s.kind.v = KindPicture{name, {}};
      c.shapes.push_back(std::move(s));
    }
    return c;
  }();
  return c;
}

std::string copy(const Clip& c) {
  std::vector<MediaPair> media;
  media.reserve(c.pictures.size());
  for (const auto& [name, bytes] : c.pictures)
    media.emplace_back(name, talvo_konto::account_base64_encode(bytes, talvo_konto::Base64Alphabet::Standard, true));
  return write_clipboard_payload(c.shapes, media);
}

size_t paste(std::string_view text) {
  ClipboardPayload p = read_clipboard_payload(text);
  size_t bytes = 0;
  for (MediaPair& m : p.media) {
    auto decoded = talvo_konto::account_base64_decode(m.second);
    std::string().swap(m.second);  // each Base64 text goes as soon as it is decoded
    if (decoded) bytes += decoded->size();
  }
  return p.shapes.size() + bytes;
}

void BM_ClipboardCopy(benchmark::State& state) {
  const Clip& c = clip();
  size_t size = 0;
  size_t peak = 0;
  for (auto _ : state) {
    const size_t base = g_live.load();
    g_peak.store(base);
    std::string text = copy(c);
    peak = std::max(peak, g_peak.load() - base);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["payload_mb"] = static_cast<double>(size) / (1 << 20);
  state.counters["peak_x_payload"] = static_cast<double>(peak) / static_cast<double>(size);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ClipboardCopy)->Unit(benchmark::kMillisecond);

void BM_ClipboardPaste(benchmark::State& state) {
  const std::string text = copy(clip());
  size_t peak = 0;
  for (auto _ : state) {
    const size_t base = g_live.load();
    g_peak.store(base);
    benchmark::DoNotOptimize(paste(text));
    peak = std::max(peak, g_peak.load() - base);
  }
  state.counters["payload_mb"] = static_cast<double>(text.size()) / (1 << 20);
  // The payload text itself is held by the caller and not counted.
  state.counters["peak_x_payload"] = static_cast<double>(peak) / static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ClipboardPaste)->Unit(benchmark::kMillisecond);

}  // namespace

