// The demo's reading operations: conversation lists, conversations, bodies,
// attachments, raw messages, search, address suggestions and news.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/search.hpp"
#include "orbisk/engine/text.hpp"
#include "shared/talvo-konto/pkce.hpp"

namespace orbisk_engine {

namespace {

constexpr std::size_t kPageSize = 40;

// A snooze that has run out counts as over here even before news() has cleared it, so the list
// does not depend on news() being polled.
bool visible(const StoredMessage& m, TimeMs now) { return !m.snoozed_until || *m.snoozed_until <= now; }

// "markiert" is a view gathered from the other folders by flag, leaving out spam and the bin. Any
// other name must equal the message's folder.
bool listed_in(const Message& m, std::string_view folder) {
  if (folder == "markiert") return m.flagged && m.folder != "spam" && m.folder != "papierkorb";
  return m.folder == folder;
}

// Decides which messages of a conversation are hidden when it is opened from a folder. Seen from
// "eingang", its spam and binned messages drop out; seen from "spam" or "papierkorb", nothing is
// left out.
bool excluded_for(const Message& m, std::string_view folder) {
  if (folder == "spam" || folder == "papierkorb") return false;
  return m.folder == "spam" || m.folder == "papierkorb";
}

// Condenses the messages of one conversation into a list row. The subject comes from the oldest
// message, while preview, date and sender come from the newest. An empty list gives a row with
// only the id set.
ThreadSummary summarize_thread(const std::string& id, const std::vector<const StoredMessage*>& msgs,
                               const std::vector<std::string>& own) {
  ThreadSummary t;
  t.id = id;
  const StoredMessage* newest = nullptr;
  const StoredMessage* oldest = nullptr;
  for (const auto* s : msgs) {
    // With equal dates, >= lets the later entry in the list win as newest, and the < below keeps
    // the earlier one as oldest.
    if (!newest || s->message.date >= newest->message.date) newest = s;
    if (!oldest || s->message.date < oldest->message.date) oldest = s;
  }
  if (!newest) return t;
  t.subject = oldest->message.subject;
  t.preview = newest->message.preview;
  t.date = newest->message.date;
  t.from = newest->message.from;
  t.own = newest->message.outgoing;

  std::vector<const StoredMessage*> by_date = msgs;
  std::stable_sort(by_date.begin(), by_date.end(),
                   [](auto* a, auto* b) { return a->message.date > b->message.date; });
  // Adds a person unless eight are listed, the address is one of the mailbox's own, or it is
  // already there. As the messages are walked from newest to oldest, the people of the latest
  // mails get the places and their latest spelling of the name is kept.
  auto add = [&](const Person& p) {
    if (t.participants.size() >= 8) return;
    if (std::find(own.begin(), own.end(), p.address) != own.end()) return;
    for (const auto& q : t.participants) {
      if (q.address == p.address) return;
    }
    t.participants.push_back(p);
  };
  for (const auto* s : by_date) {
    if (s->message.from) add(*s->message.from);
    for (const auto& p : s->message.to) add(p);
    for (const auto& p : s->message.cc) add(p);
  }
  t.count = static_cast<std::uint32_t>(msgs.size());
  t.unread = 0;
  for (const auto* s : msgs) {
    const auto& m = s->message;
    for (const auto& c : m.categories) {
      if (std::find(t.categories.begin(), t.categories.end(), c) == t.categories.end()) t.categories.push_back(c);
    }
    // Outgoing messages do not count as unread, whatever their read mark says.
    if (!m.read && !m.outgoing) ++t.unread;
    if (std::any_of(m.attachments.begin(), m.attachments.end(), [](const Attachment& a) { return !a.is_inline; })) {
      t.has_attachment = true;
    }
    t.flagged |= m.flagged;
    t.pinned |= m.pinned;
    if (m.delivery && (m.delivery->state == DeliveryState::Partial || m.delivery->state == DeliveryState::Failed)) {
      t.failed = true;
    }
    t.invitation |= m.invitation.has_value();
    if (m.importance == Importance::High) t.importance = Importance::High;
    // With several snoozed messages the row shows the latest of their times.
    if (s->snoozed_until && (!t.snoozed_until || *s->snoozed_until > *t.snoozed_until)) {
      t.snoozed_until = s->snoozed_until;
    }
  }
  return t;
}

// Sorts by the lower-case name, or by the address when the name is blank. Without a sender the key
// is empty, which puts the row at the front.
std::string sender_key(const ThreadSummary& t) {
  if (!t.from) return "";
  return text::to_lower(text::has_non_blank(t.from->name) ? t.from->name : t.from->address);
}

// Walks code points rather than bytes, so a name with umlauts is not cut inside a character and
// Unicode spaces end the word too. "  Anna Beispiel" gives "Anna", and blank input gives an empty
// string.
std::string first_word(std::string_view s) {
  std::string out;
  for (char32_t cp : text::decode_utf8(text::trim(s))) {
    if (text::is_white_space(cp)) break;
    text::append_utf8(out, cp);
  }
  return out;
}

}  // namespace

BackendResult<ThreadPage> DemoBackend::list_threads(const std::string& mailbox_id, const std::string& folder,
                                                    const ThreadQuery& query) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  const TimeMs now = service_->clock.now();
  const Mailbox* box = d.find_mailbox(mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  std::vector<std::string> own;
  for (const auto& s : box->senders) own.push_back(s.address);

  ThreadPage page;
  // Drafts live in their own list, not in d.messages, so this branch builds its rows itself and
  // returns before the filters, sorting choices and paging below.
  if (folder == "entwuerfe") {
    for (const auto& dr : d.drafts) {
      if (dr.mailbox_id != mailbox_id) continue;
      ThreadSummary t;
      // The prefix marks the row's id as that of a draft rather than of a conversation; draft_id
      // carries the plain id that load_draft() expects.
      t.id = "entwurf:" + dr.id;
      t.draft_id = dr.id;
      t.subject = dr.subject;
      t.preview = text::collapse_white_space(dr.text, 140);
      t.participants = dr.to;
      t.date = dr.changed;
      t.unread = 0;
      t.count = 1;
      t.own = true;
      t.has_attachment = !dr.attachments.empty();
      t.importance = dr.importance;
      page.threads.push_back(std::move(t));
    }
    std::stable_sort(page.threads.begin(), page.threads.end(),
                     [](const auto& a, const auto& b) { return a.date > b.date; });
    return page;
  }
  if (!find_folder(box->folders, folder)) return backend_fail(BackendError::failed("Unbekannter Ordner."));

  // First pass: finds the conversations that have at least one visible message in this folder. The
  // second pass then gathers their messages from the other folders too, so a row also counts the
  // sent replies.
  std::vector<std::string> thread_ids;
  for (const auto& s : d.messages) {
    const auto& m = s.message;
    if (m.mailbox_id != mailbox_id || !listed_in(m, folder) || !visible(s, now)) continue;
    if (std::find(thread_ids.begin(), thread_ids.end(), m.thread_id) == thread_ids.end()) {
      thread_ids.push_back(m.thread_id);
    }
  }
  const std::string user_word = text::to_lower(first_word(d.user.name));
  std::vector<ThreadSummary> list;
  for (const auto& tid : thread_ids) {
    std::vector<const StoredMessage*> msgs;
    // A start value below any real date. It gets replaced for each conversation, since its id came
    // from a message that is listed in this folder.
    TimeMs listed_date = INT64_MIN;
    for (const auto& s : d.messages) {
      const auto& m = s.message;
      if (m.mailbox_id != mailbox_id || m.thread_id != tid || excluded_for(m, folder)) continue;
      msgs.push_back(&s);
      if (listed_in(m, folder)) listed_date = std::max(listed_date, m.date);
    }
    ThreadSummary t = summarize_thread(tid, msgs, own);
    // Overrides the date of the newest message with that of the newest one in this folder. If a
    // mail arrived at 9:00 and was answered at 10:00, "eingang" sorts the conversation under 9:00
    // although its preview shows the answer.
    t.date = listed_date;

    bool keep = true;
    switch (query.filter) {
      case ThreadFilter::Unread: keep = t.unread > 0; break;
      case ThreadFilter::Flagged: keep = t.flagged; break;
      case ThreadFilter::WithAttachment: keep = t.has_attachment; break;
      // Passes if some message mentions the user as "@" plus the first name in any letter case, or
      // if it went to one of the mailbox's own addresses alone, with nobody in copy. An empty user
      // name switches off the first test, which would otherwise match every "@".
      case ThreadFilter::ToMe: {
        keep = false;
        for (const auto& s : d.messages) {
          const auto& m = s.message;
          if (m.mailbox_id != mailbox_id || m.thread_id != tid) continue;
          if (!user_word.empty() && text::to_lower(m.text).find("@" + user_word) != std::string::npos) keep = true;
          if (m.to.size() == 1 && m.cc.empty() &&
              std::find(own.begin(), own.end(), m.to[0].address) != own.end()) {
            keep = true;
          }
        }
        break;
      }
      default: break;
    }
    if (keep && query.category) {
      keep = std::find(t.categories.begin(), t.categories.end(), *query.category) != t.categories.end();
    }
    // Strictly less, to fit page.next: conversations dated exactly at that time were already on
    // the page before.
    if (keep && query.before) keep = t.date < *query.before;
    if (keep) list.push_back(std::move(t));
  }

  switch (query.sort) {
    case ThreadSort::Newest:
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.date > b.date; });
      break;
    case ThreadSort::Oldest:
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
      break;
    case ThreadSort::Sender:
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        const auto ka = sender_key(a), kb = sender_key(b);
        // Equal senders fall back to the date, newest first; the subject order below does the
        // same.
        return ka != kb ? ka < kb : a.date > b.date;
      });
      break;
    case ThreadSort::Subject:
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        const auto ka = normalize_subject(a.subject), kb = normalize_subject(b.subject);
        return ka != kb ? ka < kb : a.date > b.date;
      });
      break;
  }
  // Runs after the sorting and must be stable, so that pinned rows come first while both groups
  // keep the chosen order.
  std::stable_partition(list.begin(), list.end(), [](const auto& t) { return t.pinned; });

  // Only the newest-first order is paged, because the mark for the next page is a date. The other
  // orders return the whole list at once.
  if (query.sort == ThreadSort::Newest && list.size() > kPageSize) {
    // The next page asks for conversations older than the last one listed; the
    // page takes every conversation of that same time along so none is skipped.
    std::size_t end = kPageSize;
    const TimeMs last = list[kPageSize - 1].date;
    while (end < list.size() && list[end].date == last) ++end;
    // If rows 40 to 42 share one time, the page ends after row 42 and that time becomes the mark.
    // If the shared time reaches to the end of the list, next stays unset and the caller knows
    // that nothing follows.
    if (end < list.size()) page.next = last;
    list.resize(end);
  }
  page.threads = std::move(list);
  return page;
}

// Returns the messages in reading order, oldest first, using the same exclusion as the list so
// that the view fits the row it was opened from. If nothing remains the conversation counts as not
// found.
BackendResult<std::vector<Message>> DemoBackend::thread_messages(const std::string& mailbox_id,
                                                                 const std::string& thread_id,
                                                                 const std::string& folder) {
  std::lock_guard g(service_->lock);
  std::vector<Message> out;
  for (const auto& s : service_->data.messages) {
    const auto& m = s.message;
    if (m.mailbox_id == mailbox_id && m.thread_id == thread_id && !excluded_for(m, folder)) out.push_back(m);
  }
  if (out.empty()) return backend_fail(BackendError::not_found());
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
  return out;
}

namespace {
// The pointer leads into d.messages, so it is good only while the caller holds the lock and the
// list does not grow or shrink.
const StoredMessage* find_message(const DemoData& d, std::string_view id) {
  for (const auto& s : d.messages) {
    if (s.message.id == id) return &s;
  }
  return nullptr;
}
}  // namespace

BackendResult<MessageBody> DemoBackend::message_body(const std::string& message_id) {
  std::lock_guard g(service_->lock);
  const StoredMessage* s = find_message(service_->data, message_id);
  if (!s) return backend_fail(BackendError::not_found());
  return MessageBody{s->message.text, s->message.attachments, s->html};
}

BackendResult<Bytes> DemoBackend::attachment(const std::string& message_id, const std::string& attachment_id) {
  std::lock_guard g(service_->lock);
  const StoredMessage* s = find_message(service_->data, message_id);
  if (!s) return backend_fail(BackendError::not_found());
  for (std::size_t i = 0; i < s->message.attachments.size(); ++i) {
    // An attachment without stored content yields empty bytes rather than an error; not_found is
    // kept for ids the message does not have.
    if (s->message.attachments[i].id == attachment_id) return i < s->contents.size() ? s->contents[i] : Bytes{};
  }
  return backend_fail(BackendError::not_found());
}

namespace {

// A header value on one line: CR and LF would let a stored text add headers.
std::string header_value(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

bool is_ascii(std::string_view s) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass as
  // smaller.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string base64(std::string_view bytes) {
  return talvo_konto::account_base64_encode(bytes, talvo_konto::Base64Alphabet::Standard, true);
}

// Header text outside ASCII as RFC 2047 encoded words, in pieces short
// enough for one line each, cut only between whole characters.
std::string header_text(std::string_view raw) {
  const std::string s = header_value(raw);
  if (is_ascii(s)) return s;
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = 0;
    // Stops adding characters at 42 bytes, so a piece can reach 41 + 4 = 45. That makes 60 base64
    // characters, and with the 12 of the wrapping 72, within the 75 that RFC 2047 allows for an
    // encoded word.
    while (i + n < s.size() && n < 42) {
      std::size_t len = 1;
      const auto lead = static_cast<unsigned char>(s[i + n]);
      if (lead >= 0xF0) len = 4;
      else if (lead >= 0xE0) len = 3;
      else if (lead >= 0xC0) len = 2;
      n += len;
    }
    // A text that breaks off inside a character claims more bytes than are left. This cuts the
    // piece at the end of the text, and as n is at least 1 the loop still advances.
    n = std::min(n, s.size() - i);
    // Continues the header on a folded line, which has to begin with a space. Decoders drop the
    // white space between neighbouring encoded words, so the pieces join without a gap.
    if (!out.empty()) out += "\r\n ";
    out += "=?utf-8?B?" + base64(std::string_view(s).substr(i, n)) + "?=";
    i += n;
  }
  return out;
}

// Picks one of four forms: the bare address for a blank name, encoded words for a name outside
// ASCII, the name as it stands, or the name in quotes. A name like "Beispiel, Anna" needs the
// quotes, since its comma would otherwise separate two recipients.
std::string header_person(const Person& p) {
  const std::string address = header_value(p.address);
  if (!text::has_non_blank(p.name)) return address;
  const std::string name = header_value(p.name);
  if (!is_ascii(name)) return header_text(name) + " <" + address + ">";
  // Plain words stand as they are; anything else is quoted.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '\'' || c == '_';
  });
  if (plain) return name + " <" + address + ">";
  std::string quoted = "\"";
  for (char c : name) {
    // Within a quoted string these two characters must be escaped, or a quote in the name would
    // end the string early.
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\" <" + address + ">";
}

std::string header_people(const std::vector<Person>& people) {
  std::string out;
  // Each further person goes on a folded line of its own, which keeps long recipient lists from
  // making one overlong header line.
  for (const auto& p : people) out += (out.empty() ? "" : ",\r\n ") + header_person(p);
  return out;
}

// "Fri, 18 Dec 2026 12:40:58 +0000".
std::string rfc5322_date(TimeMs ms) {
  // Begins with Thursday because day 0, 1 January 1970, was one.
  static constexpr std::string_view kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Rounds down instead of towards zero, so times before 1970 fall into the right second: -1 ms
  // becomes second -1, then 23:59:59 of day -1, a Wednesday.
  std::int64_t secs = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
  std::int64_t days = secs / 86400;
  std::int64_t sod = secs % 86400;
  if (sod < 0) sod += 86400, --days;
  // Civil date from days since 1970-01-01 (H. Hinnant's algorithm).
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March as 0. With doy 292, mp is 9, so d = 292 - 275 + 1 = 18 and m =
  // 12.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the computed year that began the March before, hence the extra
  // one. For the example it is 26 + 5 * 400 = 2026.
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  // The second modulo brings negative days into 0 to 6, as the result is used as an array index.
  const std::int64_t weekday = ((days % 7) + 7) % 7;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[weekday].data(), int(d),
                kMonths[m - 1].data(), int(y), int(sod / 3600), int(sod / 60 % 60), int(sod % 60));
  return buf;
}

// Base64 in lines of 76 characters.
std::string base64_lines(std::string_view bytes) {
  const std::string all = base64(bytes);
  std::string out;
  // 100 bytes give 136 characters, so one line of 76 and one of 60. substr() stops at the end by
  // itself, and empty input gives no line at all.
  for (std::size_t i = 0; i < all.size(); i += 76) out += all.substr(i, 76) + "\r\n";
  return out;
}

// Encoding the body as base64 lets it hold umlauts and lines of any length, and keeps its text
// from being mistaken for a boundary line.
std::string text_part(std::string_view type, std::string_view body) {
  return "Content-Type: " + std::string(type) + "; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         base64_lines(body);
}

}  // namespace

// The message as a complete RFC 5322 file: its headers with the date, the
// text and, when there is one, the HTML form as alternatives, and the
// attachments.
BackendResult<Bytes> DemoBackend::original_message(const std::string& message_id) {
  std::lock_guard g(service_->lock);
  const StoredMessage* s = find_message(service_->data, message_id);
  if (!s) return backend_fail(BackendError::not_found());
  const auto& m = s->message;
  // Brings line ends to CRLF, the form mail text requires. Dropping each CR and writing CRLF for
  // each LF means that a text already using CRLF does not get its CRs doubled.
  std::string text;
  for (char c : m.text) {
    if (c == '\n') text += "\r\n";
    else if (c != '\r') text.push_back(c);
  }
  std::string raw = "Date: " + rfc5322_date(m.date) + "\r\n";
  if (m.from) raw += "From: " + header_person(*m.from) + "\r\n";
  if (!m.to.empty()) raw += "To: " + header_people(m.to) + "\r\n";
  if (!m.cc.empty()) raw += "Cc: " + header_people(m.cc) + "\r\n";
  if (!m.reply_to.empty()) raw += "Reply-To: " + header_people(m.reply_to) + "\r\n";
  raw += "Subject: " + header_text(m.subject) + "\r\n";
  raw += "Message-ID: <" + header_value(m.id) + "." + header_value(m.mailbox_id) + "@demo.orbisk.invalid>\r\n";
  raw += "MIME-Version: 1.0\r\n";

  // The underscore is not in the standard base64 alphabet, so no line of an encoded part can look
  // like this boundary.
  const std::string boundary = "=_orbisk_" + header_value(m.id);
  std::string content;
  if (s->html) {
    // The plain text stands before the HTML because multipart/alternative lists its forms from the
    // simplest to the richest, and readers show the last one they understand.
    content = "Content-Type: multipart/alternative; boundary=\"" + boundary + "_alt\"\r\n\r\n--" + boundary +
              "_alt\r\n" + text_part("text/plain", text) + "--" + boundary + "_alt\r\n" +
              text_part("text/html", *s->html) + "--" + boundary + "_alt--\r\n";
  } else {
    content = text_part("text/plain", text);
  }
  bool any_file = false;
  std::string files;
  for (std::size_t i = 0; i < m.attachments.size(); ++i) {
    const Attachment& a = m.attachments[i];
    // A named constant rather than a temporary: both sides of the choice below are then const
    // lvalues of one type, so bytes refers to the stored content without copying it.
    const Bytes empty;
    const Bytes& bytes = i < s->contents.size() ? s->contents[i] : empty;
    const std::string type = a.mime_type.empty() || !is_ascii(a.mime_type) ? "application/octet-stream"
                                                                            : header_value(a.mime_type);
    const std::string name = header_value(a.name);
    // RFC 2231 for the file name, so any character survives.
    std::string encoded;
    // Takes the bytes as unsigned, which isalnum() requires and which keeps the hex output at two
    // digits: "ü" becomes %C3%BC. The buffer holds exactly the percent sign, two digits and the
    // final zero.
    for (unsigned char c : name) {
      if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
        encoded.push_back(char(c));
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        encoded += hex;
      }
    }
    files += "--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Disposition: " +
             (a.is_inline ? "inline" : "attachment") + "; filename*=utf-8''" + encoded + "\r\n";
    if (a.content_id) files += "Content-ID: <" + header_value(*a.content_id) + ">\r\n";
    files += "Content-Transfer-Encoding: base64\r\n\r\n" +
             base64_lines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    any_file = true;
  }
  // The multipart/mixed frame is added only when there are attachments. Otherwise content, which
  // brings its own Content-Type header, directly continues the message headers.
  if (any_file)
    raw += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" + boundary + "\r\n" + content +
           files + "--" + boundary + "--\r\n";
  else
    raw += content;
  return Bytes(raw.begin(), raw.end());
}

// Looks through the folders of one mailbox, or of all when none is given. An empty query returns
// no hits instead of every message.
BackendResult<std::vector<SearchHit>> DemoBackend::search(const std::string& query,
                                                          const std::optional<std::string>& mailbox_id) {
  const SearchQuery q = parse_search_query(query);
  std::vector<SearchHit> hits;
  if (query_is_empty(q)) return hits;
  std::lock_guard g(service_->lock);
  for (const auto& s : service_->data.messages) {
    const auto& m = s.message;
    if (mailbox_id && m.mailbox_id != *mailbox_id) continue;
    if (!query_matches(q, m)) continue;
    SearchHit h;
    h.id = m.id;
    h.mailbox_id = m.mailbox_id;
    h.thread_id = m.thread_id;
    h.folder = m.folder;
    h.subject = m.subject;
    h.preview = m.preview;
    h.from = m.from;
    h.date = m.date;
    h.to.assign(m.to.begin(), m.to.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, m.to.size())));
    h.outgoing = m.outgoing;
    hits.push_back(std::move(h));
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.date > b.date; });
  // Cut after sorting, so the 60 newest hits remain.
  if (hits.size() > 60) hits.resize(60);
  return hits;
}

// Collects in order of preference: mailboxes, then the demo's fixed contacts, then people from
// stored mail. The final cut to ten therefore drops people from mail first. Blank input suggests
// nobody.
BackendResult<std::vector<Contact>> DemoBackend::contacts(const std::string& typed) {
  const std::string q = text::to_lower(text::trim(typed));
  std::vector<Contact> out;
  if (q.empty()) return out;
  auto matches = [&](const Person& p) {
    return p.address.find(q) != std::string::npos || text::to_lower(p.name).find(q) != std::string::npos;
  };
  auto listed = [&](const std::string& address) {
    return std::any_of(out.begin(), out.end(), [&](const Contact& c) { return c.person.address == address; });
  };
  std::lock_guard g(service_->lock);
  const DemoData& d = service_->data;
  for (const auto& box : d.mailboxes) {
    Person p{box.name, box.address};
    if (matches(p)) out.push_back(Contact{p, box.shared ? ContactKind::Shared : ContactKind::Other});
  }
  for (const auto& p : demo_contacts()) {
    if (matches(p) && !listed(p.address)) out.push_back(Contact{p, ContactKind::Other});
  }
  std::vector<const StoredMessage*> by_date;
  for (const auto& s : d.messages) by_date.push_back(&s);
  // Newest mail first, because listed() lets only the first entry per address in: someone whose
  // name changed is suggested under the latest one.
  std::stable_sort(by_date.begin(), by_date.end(),
                   [](auto* a, auto* b) { return a->message.date > b->message.date; });
  auto consider = [&](const Person& p) {
    if (matches(p) && !listed(p.address) && !p.address.starts_with("noreply")) {
      out.push_back(Contact{p, ContactKind::Saved});
    }
  };
  for (const auto* s : by_date) {
    if (s->message.from) consider(*s->message.from);
    for (const auto& p : s->message.to) consider(p);
    for (const auto& p : s->message.cc) consider(p);
  }
  if (out.size() > 10) out.resize(10);
  return out;
}

// Does the work that falls due with time, then returns the oldest queued event, one per call. With
// nothing queued it checks again until the wait is over and returns an empty value. A wait of 0
// makes a single check.
BackendResult<std::optional<NewsEvent>> DemoBackend::news(std::uint32_t wait_seconds) {
  // The waiting time runs on the monotonic clock, so adjusting the system time does not stretch or
  // shorten it. Due mail and snoozes are compared with now() instead.
  const auto deadline = service_->clock.monotonic() + std::chrono::seconds(wait_seconds);
  for (;;) {
    {
      std::lock_guard g(service_->lock);
      DemoData& d = service_->data;
      const TimeMs now = service_->clock.now();
      // Goes by index and reads the size anew each round, because deliver() may append to the list
      // and would invalidate iterators. The reference s is not used after that call for the same
      // reason.
      for (std::size_t i = 0; i < d.messages.size(); ++i) {
        StoredMessage& s = d.messages[i];
        if (!s.send_at || *s.send_at > now) continue;
        // Clearing send_at keeps the message from being delivered again on the next round and at
        // the same time ends the chance to take it back with undo_send().
        s.send_at.reset();
        s.kept_draft.reset();
        s.kept_uploads.clear();
        s.message.delivery = Delivery{DeliveryState::Delivered, {}};
        s.message.date = now;
        const StoredMessage copy = s;  // `deliver` appends to the list
        d.deliver(copy, now);
        d.news.push_back(NewsEvent{NewsKind::MailboxChanged, copy.message.mailbox_id, "", "", ""});
      }
      std::vector<std::string> woken;
      for (auto& s : d.messages) {
        if (s.snoozed_until && *s.snoozed_until <= now) {
          s.snoozed_until.reset();
          // A message that returns from snoozing counts as unread again, so that it stands out in
          // its folder.
          s.message.read = false;
          woken.push_back(s.message.mailbox_id);
        }
      }
      for (auto& id : woken) d.news.push_back(NewsEvent{NewsKind::MailboxChanged, id, "", "", ""});
      if (!d.news.empty()) {
        NewsEvent item = std::move(d.news.front());
        d.news.pop_front();
        d.recount_folders(now);
        return std::optional<NewsEvent>(std::move(item));
      }
    }
    if (service_->clock.monotonic() >= deadline) return std::optional<NewsEvent>{};
    // Sleeps outside the block above, so the lock is free while waiting and other operations can
    // queue the event this loop is waiting for.
    service_->clock.sleep(std::chrono::milliseconds(150));
  }
}

}  // namespace orbisk_engine
