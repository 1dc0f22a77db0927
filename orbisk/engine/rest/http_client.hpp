#pragma once
// The HTTP/1.1 client under the REST backend, on libcurl: one easy handle per
// backend instance (so its kept-alive connections are reused), and the event
// stream's own handle that is read line by line. Internal to the REST backend.
//
// Safety, for every request: only http and https; plain http only to this
// computer (loopback); redirects only to https, at most 10, and libcurl never
// passes our Authorization header to another host, port or scheme; TLS is
// verified against the system's store or the configured CA file.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbisk/engine/rest/transport.hpp"

namespace orbisk_engine::rest_detail {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<std::string> body;   // sent as is, also with DELETE
};

// Refuses what the client must never contact: not http(s), plain http to a
// host that is not loopback, no host. None when the address may be used.
std::optional<ClientFailure> check_address(std::string_view url);

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One exchange; error statuses are ordinary answers.
  std::expected<RestResponse, ClientFailure> perform(const HttpRequest& request, const RestOptions& options,
                                                     const std::string& user_agent);

 private:
  void* easy_ = nullptr;  // CURL*
};

// One open event stream: the answer's status is known, the body is read on
// demand.
class EventStream {
 public:
  ~EventStream();
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  // Connects and waits for the answer's head. A failure is the client's;
  // a stream whose status is not 200 is returned for the caller to judge.
  static std::expected<std::unique_ptr<EventStream>, ClientFailure> open(const HttpRequest& request,
                                                                        const RestOptions& options,
                                                                        const std::string& user_agent,
                                                                        std::chrono::milliseconds idle_limit);
  std::uint16_t status() const { return status_; }

  enum class LineResult : std::uint8_t { Line, End, Error };
  // The next line with its line feed (a last line may lack it). End at the
  // end of the body; Error on a broken connection, on the idle limit passing
  // without a byte, or on a line longer than kMaxStreamLine.
  LineResult read_line(std::string& line);

 private:
  EventStream() = default;
  bool pump();  // false when the transfer has ended

  void* multi_ = nullptr;  // CURLM*
  void* easy_ = nullptr;   // CURL*
  std::string buffer_;
  std::vector<std::string> header_lines_;
  std::string error_buffer_;
  std::uint16_t status_ = 0;
  bool head_done_ = false;
  bool finished_ = false;
  int result_ = 0;  // CURLcode of the finished transfer
  std::chrono::milliseconds idle_limit_{45'000};
  std::chrono::steady_clock::time_point last_data_;
  struct Callbacks;
  friend struct Callbacks;
};

}  // namespace orbisk_engine::rest_detail
