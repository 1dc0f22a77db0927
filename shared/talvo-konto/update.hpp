#pragma once
// The update check: a worker fetches the maker's update feed once and sends
// the version it names; the program polls an UpdateCheck every frame and
// shows the banner while the fetched version is newer than its own.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shared/platform/channel.hpp"

namespace talvo_konto {

// Two to four dotted numbers, missing parts 0.
using Version = std::array<std::uint32_t, 4>;

std::optional<Version> parse_version(std::string_view text);
// The version following the first "fassung" in the feed, or none.
std::optional<std::string> parse_feed_version(std::string_view feed);

struct UpdateInfo {
  std::string own_version;
  std::string new_version;
  bool operator==(const UpdateInfo&) const = default;
};

// The worker's one message: the feed's version, or none.
using UpdateMessage = std::optional<std::string>;
using UpdateSender = platform::Sender<UpdateMessage>;
using UpdateReceiver = platform::Receiver<UpdateMessage>;

struct UpdateCheck {
  std::optional<UpdateReceiver> receiver;  // none when no check runs or after the message
  std::optional<std::string> own_version;
  std::optional<std::string> latest;

  // Never blocks. Takes the message when it has come; reports an UpdateInfo
  // on every call while the fetched version is newer than the own one.
  std::optional<UpdateInfo> poll();
};

// Starts nothing (all fields empty) when the own version is no version or
// QUENLOFT_KEINE_UPDATES is set; else fetches the feed on a thread of its
// own, once per feed and process: every window asks, the first one's fetch
// answers them all. `request_repaint` asks the GUI for a new frame.
UpdateCheck start_update_check_thread(std::string_view own_version, std::string feed_url, std::string user_agent,
                                      std::function<void()> request_repaint);

}  // namespace talvo_konto
