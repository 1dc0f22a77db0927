// Lumivo's cloud saves and the frame. A deck with 200 MB of media: packing
// it as PowerPoint (what an autosave on the UI thread would cost) against
// the deck copy the UI thread now makes before the transfer thread packs
// it. And a 100 MB upload to a loopback sink while the window keeps
// drawing: the longest frame's share of the transfer (counter
// "max_frame_ms"; aim: under 16 ms).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "lumivo/cloud/documents.hpp"
#include "lumivo/cloud/host.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/files.hpp"
#include "shared/talvo-konto/store.hpp"

namespace {

namespace fs = std::filesystem;

// Writes whole 8-byte words, so when n is not a multiple of 8 the last n % 8 bytes stay zero. The
// 50 MB used here divides evenly and has no such tail. A fixed seed gives the same bytes on every
// run.
std::vector<std::uint8_t> random_bytes(std::size_t n, unsigned seed) {
  std::vector<std::uint8_t> out(n);
  std::mt19937_64 rng(seed);
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    const std::uint64_t v = rng();
    std::memcpy(out.data() + i, &v, 8);
  }
  return out;
}

// Four slides, each with a 50 MB picture as its background.
const lumivo_model::Deck& media_deck() {
  // Built on the first call and then shared by the pack and copy benchmarks. Both call it before
  // their timing loop, so making the 200 MB is not part of either figure.
  static const lumivo_model::Deck deck = [] {
    lumivo_model::Deck d = lumivo_model::new_deck("Talvo", "", "");
    while (d.slides.size() < 4) d.insert_slide(d.layouts[1].id, d.slides.size());
    for (std::size_t i = 0; i < 4; ++i) {
      // Seeds 1 to 4 give four different pictures of 52,428,800 bytes each.
      const std::string name = d.add_media(random_bytes(50u << 20, unsigned(i + 1)), "png");
      d.slides[i].background = lumivo_model::Fill::picture(name);
    }
    return d;
  }();
  return deck;
}

void BM_AutosavePackOnUiThread200MB(benchmark::State& state) {
  const auto& deck = media_deck();
  for (auto _ : state) benchmark::DoNotOptimize(lumivo_pptx::export_pptx(deck));
}
BENCHMARK(BM_AutosavePackOnUiThread200MB)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AutosaveCopyOnUiThread200MB(benchmark::State& state) {
  const auto& deck = media_deck();
  // The copy is a temporary, so freeing it is timed along with making it.
  for (auto _ : state) benchmark::DoNotOptimize(std::make_shared<const lumivo_model::Deck>(deck));
}
BENCHMARK(BM_AutosaveCopyOnUiThread200MB)->Unit(benchmark::kMillisecond);

// A loopback HTTP sink: reads each request whole and answers with a file
// entry. Serves connections one after another until stopped.
class Sink {
 public:
  Sink() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port is left at zero, so the system picks a free one. getsockname then reads back the
    // number that base() puts into the address.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    // Started last, because serve() accepts on fd_ at once and needs it bound and listening.
    thread_ = std::thread([this] { serve(); });
  }
  ~Sink() {
    // The order matters: the flag ends the loop in serve(), the shutdown wakes a thread blocked in
    // accept, which close alone would not do, and only then can the join return. A request still
    // being read is finished or dropped by its sender first.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void serve() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string head;
      char buf[1 << 16];
      // want stays 0 for a request without a Content-Length, which is then complete as soon as its
      // head has arrived.
      std::size_t body = 0, want = 0;
      bool have_head = false;
      for (;;) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        if (!have_head) {
          // The head may come in several pieces, so they are gathered until the blank line
          // appears. Body bytes that share a piece with the end of the head land in this string
          // too.
          head.append(buf, std::size_t(n));
          const auto end = head.find("\r\n\r\n");
          if (end == std::string::npos) continue;
          have_head = true;
          const auto cl = head.find("Content-Length: ");
          // 16 is the length of "Content-Length: ", so the parse starts at the first digit. The
          // match depends on exactly this spelling and case.
          if (cl != std::string::npos) want = std::strtoull(head.c_str() + cl + 16, nullptr, 10);
          // Counts the body bytes that came with the head. With the blank line found at 200 and
          // 65,536 bytes gathered, 65,536 - 200 - 4 = 65,332 of them are body.
          body = head.size() - end - 4;
        } else {
          // Later pieces are counted and not kept, so a 100 MB upload takes no more than the 64 KB
          // buffer here.
          body += std::size_t(n);
        }
        if (body >= want) break;
      }
      // Every request gets this same entry, whatever its path or method. The answer announces
      // Connection: close, which matches the loop handling one request per connection.
      const std::string json = R"({"id":"f1","name":"Gross.pptx","version":2})";
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                 std::to_string(json.size()) + "\r\n\r\n" + json;
      (void)::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

struct Window : lumivo_cloud::CloudHost {
  lumivo_edit::EditState s;
  lumivo_edit::test::FakeHost host;
  lumivo_cloud::CloudState cloud;
  std::shared_ptr<const std::string> payload;
  lumivo_edit::EditState& edit_state() override { return s; }
  lumivo_edit::EditHost& edit_host() override { return host; }
  lumivo_cloud::CloudState& cloud_state() override { return cloud; }
  lumivo_cloud::PptxWriter pptx_writer() override {
    // Ignores the deck and hands back a copy of the prepared text, so the upload's size is set by
    // payload and no packing blurs the transfer. The lambda holds its own shared pointer, so the
    // text lives as long as the writer does, even on another thread.
    return [p = payload](const lumivo_model::Deck&) -> std::expected<std::string, std::string> { return *p; };
  }
};

void BM_Upload100MBFrames(benchmark::State& state) {
  // Declared first and so destroyed last, after the window and the GUI context that use it.
  Sink sink;
  auto folder = platform::make_temp_folder("lumivo-bench-konto-");
  ::setenv("TALVO_KONTO_DIR", folder->path().c_str(), 1);
  // The stored session and the known account go into the same folder that TALVO_KONTO_DIR names,
  // under the sink's address. They must be in place before Session::open below. The token's expiry
  // lies an hour ahead, well beyond the run.
  talvo_konto::FileSecretStore store(folder->path());
  (void)store.save(sink.base(), {"u1", "a@firma.example", "A", "TOKEN", "R", talvo_konto::unix_now() + 3600});
  (void)talvo_konto::write_known_accounts(folder->path(), sink.base(), talvo_konto::KnownAccount{"u1", "a@firma.example", "A"});
  gui::Options o;
  o.headless = true;
  auto ctx = std::move(*gui::Context::create(o));
  Window w;
  w.s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  w.payload = std::make_shared<const std::string>(std::string(100u << 20, 'x'));
  talvo_konto::SessionOptions options;
  options.silent_sign_in = false;
  w.cloud.session = talvo_konto::Session::open({"lumivo", "Lumivo", "1.0.0"}, sink.base(), options);
  // Signing in finishes in the background, so this waits for it in steps of 10 ms, at most 500 of
  // them or about 5 s.
  for (int i = 0; i < 500 && !w.cloud.signed_in(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  double worst = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    // The inner loop takes a set link as the sign that the save is done. Without this reset the
    // second iteration would see the first one's link and end at once.
    w.s.doc.cloud_link.reset();
    w.s.doc.dirty = true;
    lumivo_cloud::save_to_talvo_now(w, *ctx, false);
    while (!w.s.doc.cloud_link) {
      // Only the poll is inside the clock, not the call that starts the save nor the sleep. worst
      // keeps the longest single poll over all iterations.
      const auto start = std::chrono::steady_clock::now();
      lumivo_cloud::poll_talvo_transfers(w, *ctx);
      worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      ++frames;
      // Stands in for the rest of a frame at about 60 a second. A finished upload is noticed only
      // at the next poll, so an iteration can read up to roughly one such pause too long.
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      if (w.cloud.docs.failures > 0) {
        state.SkipWithError("the upload failed");
        break;
      }
    }
  }
  state.counters["max_frame_ms"] = worst;
  state.counters["frames"] = double(frames);
  // Drops the session while its folder and the sink still exist; the folder is removed only
  // afterwards.
  w.cloud = lumivo_cloud::CloudState{};
  fs::remove_all(folder->path());
}
// Real time is needed because this thread mostly sleeps while the upload runs, and its processor
// time would hide the transfer.
BENCHMARK(BM_Upload100MBFrames)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
