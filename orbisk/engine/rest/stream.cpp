// The news operation on the service's server-sent event stream. Only the news
// thread calls it, on its own instance, so the stream slot needs no lock.
//
// Errors while opening are answered as errors (the news thread backs off);
// trouble on an open stream closes it and answers nothing new, so the next
// call reopens at once. That reopening is throttled here: a stream that a
// server closes right after opening would otherwise reconnect, and make the
// client resynchronise, in a tight loop.

#include <thread>

#include <fmt/format.h>

#include "orbisk/engine/rest/http_client.hpp"
#include "orbisk/engine/rest/rest_backend.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/engine/wire_detail.hpp"

namespace orbisk_engine {

namespace {

// Keeps one event stream open across calls and turns its lines into news. A call to news without a
// stream opens one and answers Sync at once; later calls read lines until one carries news, is a
// comment, or the stream ends. Each line is checked as UTF-8, then by its prefix, and only data
// lines are parsed as JSON. The stream, the time of its last opening and the current delay are the
// state carried from call to call.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    char32_t cp;
    if (c < 0x80) { ++i; continue; }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms, which is why
    // two-byte sequences need no range check below.
    if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
    else return false;
    // The last continuation byte sits at i + extra and must lie inside the text. A lone 0xC3 has
    // size 1, and 0 + 1 >= 1 rejects it.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A4 gives (0x03 << 6) | 0x24 = 0xE4.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past the end of Unicode. E0 80 80, for
    // example, decodes to 0 and fails the 0x800 bound.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += extra + 1;
  }
  return true;
}

std::optional<NewsEvent> news_of(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  const Json* kind = detail::member(data, "typ");
  if (!kind || !kind->is_string()) return std::nullopt;
  const auto& word = kind->get_ref<const std::string&>();
  NewsEvent e;
  if (word == "neu") {
    e.kind = NewsKind::NewMail;
    e.postfach_id = detail::text(data, "postfach_id");
    e.von = detail::text(data, "von");
    e.betreff = detail::subject_at(data);
    e.faden_id = detail::text(data, "faden_id");
  } else if (word == "geaendert") {
    e.kind = NewsKind::MailboxChanged;
    e.postfach_id = detail::text(data, "postfach_id");
  } else if (word == "kalender") {
    e.kind = NewsKind::CalendarChanged;
  } else if (word == "sync") {
    e.kind = NewsKind::Sync;
  } else {
    // An unknown word is no news rather than an error; read_stream_line turns it into Skip and the
    // stream stays open.
    return std::nullopt;
  }
  return e;
}

}  // namespace

StreamLine read_stream_line(std::string_view line) {
  // Comes before the prefix tests, so bad bytes end the stream even in a comment line.
  if (!valid_utf8(line)) return {StreamLine::Kind::Invalid, {}};
  if (line.size() >= 5 && line.starts_with("data:")) {
    // Each data line is parsed on its own and must hold a complete JSON value; anything else falls
    // through to Skip.
    if (auto json = parse_answer_json(text::trim(line.substr(5))))
      if (auto event = news_of(*json)) return {StreamLine::Kind::News, std::move(*event)};
    return {};
  }
  if (line.starts_with(":")) return {StreamLine::Kind::Comment, {}};
  return {};
}

std::chrono::seconds stream_idle_limit(std::uint32_t wait_seconds) {
  // A wait of 10 gives 45 s, a wait of 60 gives 75 s. The 64-bit maximum keeps the addition from
  // wrapping for very large waits.
  return std::chrono::seconds(std::max<std::uint64_t>(wait_seconds, 30) + 15);
}

std::chrono::milliseconds RestBackend::idle_limit(std::uint32_t wait_seconds) const {
  if (options_.stream_idle_limit) return *options_.stream_idle_limit;
  return stream_idle_limit(wait_seconds);
}

void RestBackend::close_stream() { stream_.reset(); }

BackendResult<NewsEvent> RestBackend::open_stream(std::uint32_t wait_seconds) {
  const auto now = std::chrono::steady_clock::now();
  // The age counts from the last successful opening, not from the closing. With the default
  // options, streams that keep closing at once wait 1, 2, 4, 8, 16 and then 30 s; one that lasted
  // 5 s or longer reopens without delay.
  if (last_open_ && now - *last_open_ < options_.short_stream) {
    reopen_wait_ = reopen_wait_.count() == 0 ? options_.reopen_delay
                                             : std::min(reopen_wait_ * 2, options_.max_reopen_delay);
    if (options_.sleep) options_.sleep(reopen_wait_);
    else std::this_thread::sleep_for(reopen_wait_);
  } else {
    reopen_wait_ = std::chrono::milliseconds(0);
  }
  // After the wait: a token taken before it could have run out meanwhile.
  auto token = account_->access_token();
  if (!token) return backend_fail(token.error());

  rest_detail::HttpRequest request;
  request.url = account_->server() + "/api/mail/strom";
  request.headers = {"Authorization: Bearer " + *token, "Accept: text/event-stream"};
  // The idle limit is fixed at opening; the wait_seconds of later calls does not change it.
  auto opened = rest_detail::EventStream::open(request, options_, account_->user_agent(), idle_limit(wait_seconds));
  if (!opened) return backend_fail(transport_error(opened.error()));
  const std::uint16_t status = (*opened)->status();
  if (status == 200) {
    stream_ = std::move(*opened);
    // Taken after the opening, so neither the delay nor the connection time counts towards the
    // stream's age. Failed openings leave it unchanged.
    last_open_ = std::chrono::steady_clock::now();
    // Events may have passed while no stream was open, so the first answer tells the client to
    // catch up.
    return NewsEvent{NewsKind::Sync, {}, {}, {}, {}};
  }
  if (status == 401) {
    // Unlike execute, this does not repeat the request; the next call to news asks the account for
    // a token again.
    account_->reject_token(*token);
    return backend_fail(BackendError::signed_out());
  }
  if (status == 404) return backend_fail(BackendError::no_mailbox());
  return backend_fail(BackendError::unavailable(fmt::format("Talvo antwortet mit {}.", status)));
}

BackendResult<std::optional<NewsEvent>> RestBackend::news(std::uint32_t wait_seconds) {
  if (!stream_) {
    auto opened = open_stream(wait_seconds);
    if (!opened) return backend_fail(opened.error());
    return std::optional<NewsEvent>(std::move(*opened));
  }
  std::string line;
  for (;;) {
    // Every result other than a line ends the stream; closing it makes the next call open a new
    // one.
    if (stream_->read_line(line) != rest_detail::EventStream::LineResult::Line) {
      close_stream();
      return std::optional<NewsEvent>();
    }
    auto read = read_stream_line(line);
    switch (read.kind) {
      case StreamLine::Kind::News: return std::optional<NewsEvent>(std::move(read.news));
      // Returning on a comment gives the caller control again while the stream stays open.
      case StreamLine::Kind::Comment: return std::optional<NewsEvent>();
      // Leaves only the switch; the loop goes on to the next line.
      case StreamLine::Kind::Skip: break;
      case StreamLine::Kind::Invalid: close_stream(); return std::optional<NewsEvent>();
    }
  }
}

}  // namespace orbisk_engine
