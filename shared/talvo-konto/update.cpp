/*
 * Finds the version a feed names and tells each window whether it is newer than its own. Askers
 * are entered in a process-wide table by feed URL; the first one for a URL starts a worker, which
 * fetches, stores the answer and sends it to everyone waiting. Each window then picks it up
 * through poll. The table is guarded by feeds_mutex, which is not held during the fetch.
 */
#include "shared/talvo-konto/update.hpp"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "shared/platform/threads.hpp"

#include "shared/platform/log.hpp"
#include "shared/talvo-konto/http.hpp"
#include "shared/talvo-konto/text.hpp"

namespace talvo_konto {

std::optional<Version> parse_version(std::string_view text) {
  text = trim_unicode(text);
  Version v{0, 0, 0, 0};
  std::size_t parts = 0;
  std::size_t start = 0;
  for (;;) {
    auto dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // After a trailing dot, start equals the length of the text and substr gives an empty part, so
    // 1.2. ends here. The count check refuses a fifth part before it could be written past the
    // array.
    if (part.empty() || parts == 4) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + std::uint64_t(c - '0');
      // Checked after each digit, so n stays below 2^32 and the next multiplication cannot
      // overflow 64 bits.
      if (n > 0xFFFFFFFFull) return std::nullopt;
    }
    v[parts++] = std::uint32_t(n);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts < 2) return std::nullopt;
  return v;
}

std::optional<std::string> parse_feed_version(std::string_view feed) {
  auto at = feed.find("fassung");
  if (at == std::string_view::npos) return std::nullopt;
  // Skips the 7 letters of the word just found.
  std::size_t i = at + 7;
  while (i < feed.size()) {
    // Decodes on a copy, so i moves only past accepted separators and stays on the first character
    // of the version.
    std::size_t next = i;
    auto cp = next_code_point(feed, next);
    if (!cp || !(*cp == '"' || *cp == '\'' || *cp == ':' || *cp == '=' || is_unicode_space(*cp))) break;
    i = next;
  }
  std::size_t end = i;
  while (end < feed.size() && ((feed[end] >= '0' && feed[end] <= '9') || feed[end] == '.')) ++end;
  std::string run(feed.substr(i, end - i));
  if (!parse_version(run)) return std::nullopt;
  return run;
}

std::optional<UpdateInfo> UpdateCheck::poll() {
  if (receiver) {
    // A worker that ended without sending leaves the check waiting.
    if (auto message = receiver->try_recv()) {
      // The message is itself an optional: having one means the worker is finished, while an empty
      // one means it got no version.
      latest = std::move(*message);
      receiver.reset();  // one message only, ever
    }
  }
  if (!own_version || !latest) return std::nullopt;
  auto own = parse_version(*own_version);
  auto fetched = parse_version(*latest);
  // Arrays compare from the first part on, so {2026, 12, 1, 0} is newer than {2026, 11, 28, 0}.
  // Equal versions report nothing.
  if (!own || !fetched || !(*fetched > *own)) return std::nullopt;
  return UpdateInfo{*own_version, *latest};
}

namespace {

std::optional<std::string> fetch_feed_version(const std::string& feed_url, const std::string& user_agent) {
  HttpResponse response = http_request("GET", feed_url, {}, std::nullopt, user_agent, 20);
  if (response.status >= 200 && response.status <= 299) return parse_feed_version(lossy_utf8(response.body));
  return std::nullopt;
}

// One fetch per feed and process, however many windows ask: a window that
// asks later gets the first fetch's answer.
struct Feed {
  // Set once, together with the answer and under the mutex; until then askers collect in the
  // waiting list.
  bool done = false;
  UpdateMessage answer;
  std::vector<std::pair<UpdateSender, std::function<void()>>> waiting;
};
std::mutex feeds_mutex;
std::map<std::string, Feed>& feeds() {
  static auto* all = new std::map<std::string, Feed>;  // the worker may outlive main
  return *all;
}

}  // namespace

UpdateCheck start_update_check_thread(std::string_view own_version, std::string feed_url, std::string user_agent,
                                      std::function<void()> request_repaint) {
  if (!parse_version(own_version) || std::getenv("QUENLOFT_KEINE_UPDATES") != nullptr) return {};
  auto [sender, receiver] = platform::make_channel<UpdateMessage>();
  bool first = false;
  {
    std::lock_guard lock(feeds_mutex);
    // An existing entry is left as it is, so fresh is true only for the asker that created it and
    // has to start the worker.
    auto [it, fresh] = feeds().try_emplace(feed_url);
    if (it->second.done) {
      // Sent before the receiver is returned, so the first poll already finds it and no repaint is
      // requested.
      sender.send(UpdateMessage(it->second.answer));
    } else {
      it->second.waiting.emplace_back(std::move(sender), std::move(request_repaint));
      first = fresh;
    }
  }
  if (first) {
    // The URL is copied rather than moved because the failure branch below still needs it as the
    // key.
    auto thread = platform::start_thread({.name = "talvo-update", .stack_size = 0},
                                         [url = feed_url, ua = std::move(user_agent)] {
                                           // Runs without the lock, so windows that ask meanwhile
                                           // can join the list instead of blocking for the whole
                                           // request.
                                           UpdateMessage answer = fetch_feed_version(url, ua);
                                           std::vector<std::pair<UpdateSender, std::function<void()>>> waiting;
                                           {
                                             std::lock_guard lock(feeds_mutex);
                                             Feed& feed = feeds()[url];
                                             feed.done = true;
                                             feed.answer = answer;
                                             // Emptied under the same lock that sets done: an
                                             // asker is either in this list or sees the stored
                                             // answer. Split in two, a sender could land in a list
                                             // nobody reads any more.
                                             waiting = std::move(feed.waiting);
                                           }
                                           // Works on the moved list with the lock released, so a
                                           // callback may start another check without locking the
                                           // mutex twice. Sending comes first so that the
                                           // requested frame finds the message. The callbacks run
                                           // on the worker thread.
                                           for (auto& [to, repaint] : waiting) {
                                             to.send(UpdateMessage(answer));
                                             if (repaint) repaint();
                                           }
                                         });
    if (thread) {
      thread->detach();
    } else {
      platform::log::get("talvo_konto")->warn("talvo: couldn't start the update check: {}", thread.error().message);
      std::lock_guard lock(feeds_mutex);
      // Removing the entry lets a later call count as the first again and retry.
      feeds().erase(feed_url);
    }
  }
  return UpdateCheck{std::move(receiver), std::string(own_version), std::nullopt};
}

}  // namespace talvo_konto
