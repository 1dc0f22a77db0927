#include "tabrix/kern/xlsx/cell_scanner.hpp"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shared/platform/threads.hpp"
#include "shared/platform/xml.hpp"

namespace tabrix_kern::xlsx {

namespace {

// '\r' is not among them: expat rewrites it, so a row holding one is left
// to expat.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool xml_char(std::uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The length of the UTF-8 sequence of an XML character starting at s[at]
// (a byte from 0x80), 0 when there is none.
std::size_t utf8_char(std::string_view s, std::size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
  else return 0;
  if (at + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return 0;
  return xml_char(cp) ? len : 0;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | cp >> 6));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | cp >> 12));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | cp >> 18));
    out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// Resolves the reference at s[at] ('&') into `out`: the predefined entities
// and character references. The length taken; 0 for anything else.
std::size_t reference(std::string_view s, std::size_t at, std::string& out) {
  const std::size_t semi = s.find(';', at);
  if (semi == std::string_view::npos || semi - at > 12) return 0;
  const std::string_view body = s.substr(at + 1, semi - at - 1);
  if (body == "lt") out.push_back('<');
  else if (body == "gt") out.push_back('>');
  else if (body == "amp") out.push_back('&');
  else if (body == "quot") out.push_back('"');
  else if (body == "apos") out.push_back('\'');
  else if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    std::uint64_t cp = 0;
    for (char d : digits) {
      int v = -1;
      if (d >= '0' && d <= '9') v = d - '0';
      else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
      else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
      if (v < 0) return 0;
      cp = cp * (hex ? 16 : 10) + std::uint64_t(v);
    }
    if (cp > 0x10FFFF || !xml_char(std::uint32_t(cp))) return 0;
    append_utf8(out, std::uint32_t(cp));
  } else {
    return 0;
  }
  return semi - at + 1;
}

// Where a view of a row's text lives: the part's bytes or the row's arena of
// resolved texts.
// One word, so that a span is built and copied in a register: a struct put
// together in memory field by field and read back whole stalls the load.
// Rows and arenas stay far below 2^31 bytes (the scanner hands longer rows
// to expat).
class Span {
 public:
  constexpr Span() = default;
  constexpr Span(std::uint32_t off, std::uint32_t len, bool arena)
      : bits_(std::uint64_t(off) | std::uint64_t(len) << 32 | std::uint64_t(arena) << 63) {}
  std::uint32_t off() const { return std::uint32_t(bits_); }
  std::uint32_t len() const { return std::uint32_t(bits_ >> 32) & 0x7FFFFFFFu; }
  bool arena() const { return bits_ >> 63; }
  void move_back(std::uint32_t by) { bits_ -= by; }  // off stays above `by`

 private:
  std::uint64_t bits_ = 0;
};

// Sixteen bytes: the handler's thread reads every event the scanning thread
// wrote, so their size is traffic between the two processors.
class Event {
 public:
  Event() = default;
  Event(Span span, std::uint32_t attr_begin, std::uint32_t attr_end, XmlEvent::Kind kind)
      : span(span), attr_begin(attr_begin), count_kind((attr_end - attr_begin) << 2 | std::uint32_t(kind)) {}
  XmlEvent::Kind kind() const { return XmlEvent::Kind(count_kind & 3); }
  std::uint32_t attr_end() const { return attr_begin + (count_kind >> 2); }

  Span span;  // the raw name of a start or end, the text of a text
  std::uint32_t attr_begin = 0;

 private:
  std::uint32_t count_kind = 0;  // the attributes (fewer than 2^30, as the row's bytes) and the kind
};
static_assert(sizeof(Event) == 16);

struct Attr {
  Span name;
  Span value;
};

enum class RowScan { Complete, NeedMore, Refused };

// Rows scanned together (about one inflated piece of them), or bytes for
// expat: what the scanning thread hands to the reading one.
struct RowBatch {
  std::string bytes;  // the rows' bytes as they arrived, or bytes for expat
  std::string arena;  // the rows' texts with references resolved
  std::vector<Event> events;
  std::vector<Attr> attrs;
  bool for_expat = false;

  void clear() {
    bytes.clear();
    arena.clear();
    events.clear();
    attrs.clear();
    for_expat = false;
  }
  std::string_view view(const Span& s) const {
    return std::string_view((s.arena() ? arena.data() : bytes.data()) + s.off(), s.len());
  }
};

// Hands a batch's events to the handler; false (and the message) when it
// refused one.
bool dispatch(const RowBatch& batch, XmlEventHandler& handler, std::vector<platform::xml::Attribute>& views,
              std::optional<Message>& error) {
  views.clear();
  for (const Attr& a : batch.attrs) views.push_back(platform::xml::Attribute{batch.view(a.name), batch.view(a.value)});
  for (const Event& ev : batch.events) {
    XmlEvent e;
    e.kind = ev.kind();
    if (e.kind == XmlEvent::Kind::Text) {
      e.text = batch.view(ev.span);
    } else {
      e.name = platform::xml::local_name(batch.view(ev.span));
      if (e.kind == XmlEvent::Kind::Start)
        e.attrs = std::span<const platform::xml::Attribute>(views.data() + ev.attr_begin, ev.attr_end() - ev.attr_begin);
    }
    auto r = handler.handle_event(e);
    if (!r) {
      error = std::move(r.error());
      return false;
    }
  }
  return true;
}

// Where the scanner's batches go: straight to the handler, or to the thread
// that reads them.
class BatchSink {
 public:
  virtual ~BatchSink() = default;
  // An emptied batch whose buffers may be reused.
  virtual RowBatch spare() = 0;
  // False: stop scanning.
  virtual bool deliver(RowBatch&& batch) = 0;
};

// The bytes of a text or attribute value that need a closer look: controls,
// references, markup and everything beyond ASCII.
constexpr auto kSpecial = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>';
  return t;
}();

class Scanner {
 public:
  Scanner(const std::function<std::string_view()>& source, BatchSink& sink, CellScanStats& stats)
      : source_(source), sink_(sink), stats_(stats) {}

  // The next bytes for expat; empty at the end.
  std::string_view next() {
    while (true) {
      switch (phase_) {
        case Phase::Prefix:
          if (auto out = prefix()) return *out;
          break;
        case Phase::Rows:
          rows();
          break;
        case Phase::Pass:
          if (!buf_.empty()) {
            out_.swap(buf_);
            buf_.clear();
            return out_;
          }
          if (source_done_) return {};
          return source_();
        case Phase::Stopped: return {};
      }
    }
  }

 private:
  enum class Phase { Prefix, Rows, Pass, Stopped };

  bool read_more() {
    if (source_done_) return false;
    const std::string_view piece = source_();
    if (piece.empty()) {
      source_done_ = true;
      return false;
    }
    buf_.append(piece);
    return true;
  }

  void pass_on() {
    phase_ = Phase::Pass;
    if (consumed_any_) stats_.handed_to_expat = true;
  }

  // Finds <sheetData> and hands the part up to it to expat. Outside
  // sheetData, a "<sheetData" could sit in a comment, CDATA or a processing
  // instruction: a prefix with any of them is expat's whole.
  std::optional<std::string_view> prefix() {
    static constexpr std::string_view kTag = "<sheetData";
    constexpr std::size_t kMaxPrefix = 1u << 20;
    std::size_t from = 0;
    while (true) {
      const std::size_t at = buf_.find(kTag, from);
      if (at == std::string::npos) {
        from = buf_.size() >= kTag.size() ? buf_.size() - kTag.size() + 1 : 0;
        if (buf_.size() > kMaxPrefix || !read_more()) break;
        continue;
      }
      const std::size_t after = at + kTag.size();
      std::size_t p = after;
      while (p < buf_.size() && is_space(buf_[p])) ++p;
      if (p >= buf_.size()) {
        from = at;
        if (!read_more()) break;
        continue;
      }
      if (p == after && name_char(buf_[p])) {  // a longer name
        from = at + 1;
        continue;
      }
      // Only a start tag without attributes: a quoted value could hide markup.
      if (buf_[p] != '>' || !plain_prolog(std::string_view(buf_.data(), at))) break;
      out_.assign(buf_, 0, p + 1);
      buf_.erase(0, p + 1);
      phase_ = Phase::Rows;
      return std::string_view(out_);
    }
    pass_on();
    return std::nullopt;
  }

  // No comment, CDATA, declaration or processing instruction, but for the
  // XML declaration at the start (after a byte order mark).
  static bool plain_prolog(std::string_view before) {
    if (before.find("<!") != std::string_view::npos) return false;
    const std::size_t pi = before.find("<?");
    if (pi == std::string_view::npos) return true;
    return pi <= 3 && before.find("<?", pi + 2) == std::string_view::npos;
  }

  // Scans the rows held, hands them on and drops them; reads more when a
  // row is incomplete.
  void rows() {
    std::size_t p = 0, from = 0;
    bool go_on = true;  // the rows may continue after what is held
    while (true) {
      // Batches small enough to stay in the caches of both threads.
      constexpr std::size_t kBatchEvents = 2048;
      if (events_.size() >= kBatchEvents) {
        if (!deliver(from, p)) return;
        from = p;
      }
      std::size_t q = p;
      while (q < buf_.size() && is_space(buf_[q])) ++q;
      if (q + 5 > buf_.size()) break;  // too little to tell
      if (buf_.compare(q, 4, "<row") != 0 ||
          !(is_space(buf_[q + 4]) || buf_[q + 4] == '>' || buf_[q + 4] == '/')) {
        go_on = false;
        break;
      }
      const std::size_t events = events_.size(), attrs = attrs_.size(), arena = arena_.size();
      // The white space before the row is a text event to expat too.
      if (q > p)
        add_event(Span{std::uint32_t(p), std::uint32_t(q - p), false}, 0, 0, XmlEvent::Kind::Text);
      std::size_t end = 0;
      const RowScan scan = scan_row(q, end);
      if (scan != RowScan::Complete) {
        events_.resize(events);
        attrs_.resize(attrs);
        arena_.resize(arena);
        if (scan == RowScan::Refused) go_on = false;
        break;
      }
      consumed_any_ = true;
      ++stats_.rows;
      p = end;
    }
    if (!deliver(from, p)) return;
    buf_.erase(0, p);
    if (!go_on) {
      pass_on();
      return;
    }
    // A row is scanned again as more arrives: a longer one goes to expat.
    constexpr std::size_t kMaxRowBytes = 1u << 20;
    if (buf_.size() > kMaxRowBytes || !read_more()) pass_on();
  }

  // Hands on the rows in buf_[from, to) with their events.
  bool deliver(std::size_t from, std::size_t to) {
    if (events_.empty()) return true;
    RowBatch batch = sink_.spare();
    batch.bytes.assign(buf_, from, to - from);
    const auto rebase = [&](Span& span) {
      if (!span.arena()) span.move_back(std::uint32_t(from));
    };
    for (Event& e : events_) rebase(e.span);
    for (Attr& a : attrs_) {
      rebase(a.name);
      rebase(a.value);
    }
    batch.arena.swap(arena_);
    batch.events.swap(events_);
    batch.attrs.swap(attrs_);
    if (sink_.deliver(std::move(batch))) return true;
    phase_ = Phase::Stopped;
    return false;
  }

  std::string_view view(const Span& s) const {
    return std::string_view((s.arena() ? arena_.data() : buf_.data()) + s.off(), s.len());
  }

  // Checks the characters of buf_[from, to) as text (or an attribute
  // value) and resolves its references; the span to read it from.
  // Most texts are plain: what needs no closer look is passed over here,
  // the rest goes to the careful loop.
  // False when the text is refused.
  bool segment(std::size_t from, std::size_t to, bool attribute, Span& out) {
    const char* d = buf_.data();
    std::size_t plain = from;
    while (plain < to && !kSpecial[static_cast<unsigned char>(d[plain])]) ++plain;
    if (plain == to) {
      out = Span{std::uint32_t(from), std::uint32_t(to - from), false};
      return true;
    }
    return careful_segment(from, plain, to, attribute, out);
  }

  [[gnu::noinline]] bool careful_segment(std::size_t from, std::size_t plain, std::size_t to, bool attribute,
                                         Span& out) {
    const std::string_view s(buf_.data(), to);
    bool decoding = false;
    std::size_t start = 0;
    auto begin_decoding = [&](std::size_t i) {
      if (decoding) return;
      decoding = true;
      start = arena_.size();
      arena_.append(buf_, from, i - from);
    };
    for (std::size_t i = plain; i < to;) {
      const char c = s[i];
      const auto u = static_cast<unsigned char>(c);
      if (!kSpecial[u]) {  // a run of plain characters, taken at once
        std::size_t j = i + 1;
        while (j < to && !kSpecial[static_cast<unsigned char>(s[j])]) ++j;
        if (decoding) arena_.append(s.data() + i, j - i);
        i = j;
        continue;
      }
      if (u >= 0x80) {
        const std::size_t len = utf8_char(s, i);
        if (len == 0) return false;
        if (decoding) arena_.append(s.substr(i, len));
        i += len;
        continue;
      }
      if (c == '&') {
        begin_decoding(i);
        const std::size_t len = reference(s, i, arena_);
        if (len == 0) return false;
        i += len;
        continue;
      }
      if (u < 0x20) {
        if (c == '\r' || (c != '\t' && c != '\n')) return false;
        if (attribute) {
          begin_decoding(i);
          arena_.push_back(' ');
          ++i;
          continue;
        }
      } else if (c == '<') {
        return false;
      } else if (c == '>' && !attribute && i >= from + 2 && s[i - 1] == ']' && s[i - 2] == ']') {
        return false;
      }
      if (decoding) arena_.push_back(c);
      ++i;
    }
    out = decoding ? Span{std::uint32_t(start), std::uint32_t(arena_.size() - start), true}
                   : Span{std::uint32_t(from), std::uint32_t(to - from), false};
    return true;
  }

  // Reads one name at buf_[p]; its end, or 0 when there is none.
  std::size_t name_end(std::size_t p) const {
    if (p >= buf_.size() || !name_start(buf_[p])) return 0;
    ++p;
    while (p < buf_.size() && name_char(buf_[p])) ++p;
    return p;
  }

  // Built in place: see Span.
  void add_event(Span span, std::uint32_t attr_begin, std::uint32_t attr_end, XmlEvent::Kind kind) {
    events_.emplace_back(span, attr_begin, attr_end, kind);
  }

  // Tokenises the row starting at buf_[at] ('<row') into events_.
  RowScan scan_row(std::size_t at, std::size_t& end) {
    constexpr std::size_t kMaxDepth = 64;
    stack_.clear();
    const std::size_t size = buf_.size();
    std::size_t p = at;
    while (true) {
      if (p >= size) return RowScan::NeedMore;
      if (buf_[p] != '<') {
        const void* lt = std::memchr(buf_.data() + p, '<', size - p);
        if (!lt) return RowScan::NeedMore;
        const std::size_t q = std::size_t(static_cast<const char*>(lt) - buf_.data());
        Span text;
        if (!segment(p, q, false, text)) return RowScan::Refused;
        add_event(text, 0, 0, XmlEvent::Kind::Text);
        p = q;
        continue;
      }
      if (p + 1 >= size) return RowScan::NeedMore;
      const char c = buf_[p + 1];
      if (c == '/') {
        const std::size_t n = name_end(p + 2);
        if (n == 0) return p + 2 >= size ? RowScan::NeedMore : RowScan::Refused;
        if (n >= size) return RowScan::NeedMore;
        std::size_t q = n;
        while (q < size && is_space(buf_[q])) ++q;
        if (q >= size) return RowScan::NeedMore;
        if (buf_[q] != '>') return RowScan::Refused;
        const Span name{std::uint32_t(p + 2), std::uint32_t(n - p - 2), false};
        if (stack_.empty() || view(stack_.back()) != view(name)) return RowScan::Refused;
        stack_.pop_back();
        add_event(name, 0, 0, XmlEvent::Kind::End);
        p = q + 1;
        if (stack_.empty()) {
          end = p;
          return RowScan::Complete;
        }
        continue;
      }
      if (!name_start(c)) return RowScan::Refused;  // comments, CDATA, instructions
      const std::size_t n = name_end(p + 1);
      if (n >= size) return RowScan::NeedMore;
      const Span name{std::uint32_t(p + 1), std::uint32_t(n - p - 1), false};
      const std::uint32_t attr_begin = std::uint32_t(attrs_.size());
      std::size_t q = n;
      bool empty = false;
      while (true) {
        const std::size_t before = q;
        while (q < size && is_space(buf_[q])) ++q;
        if (q >= size) return RowScan::NeedMore;
        if (buf_[q] == '>') break;
        if (buf_[q] == '/') {
          if (q + 1 >= size) return RowScan::NeedMore;
          if (buf_[q + 1] != '>') return RowScan::Refused;
          empty = true;
          ++q;
          break;
        }
        if (q == before) return RowScan::Refused;  // attributes are apart
        const std::size_t an = name_end(q);
        if (an == 0) return RowScan::Refused;
        if (an >= size) return RowScan::NeedMore;
        const Span attr_name{std::uint32_t(q), std::uint32_t(an - q), false};
        q = an;
        while (q < size && is_space(buf_[q])) ++q;
        if (q >= size) return RowScan::NeedMore;
        if (buf_[q] != '=') return RowScan::Refused;
        ++q;
        while (q < size && is_space(buf_[q])) ++q;
        if (q >= size) return RowScan::NeedMore;
        const char quote = buf_[q];
        if (quote != '"' && quote != '\'') return RowScan::Refused;
        const void* close = std::memchr(buf_.data() + q + 1, quote, size - q - 1);
        if (!close) return RowScan::NeedMore;
        const std::size_t vend = std::size_t(static_cast<const char*>(close) - buf_.data());
        Span value;
        if (!segment(q + 1, vend, true, value)) return RowScan::Refused;
        for (std::size_t i = attr_begin; i < attrs_.size(); ++i)
          if (view(attrs_[i].name) == view(attr_name)) return RowScan::Refused;  // expat refuses a repeat
        attrs_.emplace_back(attr_name, value);
        q = vend + 1;
      }
      add_event(name, attr_begin, std::uint32_t(attrs_.size()), XmlEvent::Kind::Start);
      p = q + 1;
      if (empty) {
        add_event(name, 0, 0, XmlEvent::Kind::End);
        if (stack_.empty()) {
          end = p;
          return RowScan::Complete;
        }
      } else {
        if (stack_.size() >= kMaxDepth) return RowScan::Refused;
        stack_.push_back(name);
      }
    }
  }

  const std::function<std::string_view()>& source_;
  BatchSink& sink_;
  CellScanStats& stats_;
  Phase phase_ = Phase::Prefix;
  bool source_done_ = false;
  bool consumed_any_ = false;
  std::string buf_;    // bytes not yet handed on
  std::string out_;    // the bytes expat reads now
  std::string arena_;  // resolved texts of the rows held
  std::vector<Event> events_;
  std::vector<Attr> attrs_;
  std::vector<Span> stack_;
};

// The batches handed to the handler at once, on the scanning thread.
class DirectSink final : public BatchSink {
 public:
  explicit DirectSink(XmlEventHandler& handler) : handler_(handler) {}
  std::optional<Message> error;
  RowBatch spare() override { return std::move(spare_); }
  bool deliver(RowBatch&& batch) override {
    const bool ok = dispatch(batch, handler_, views_, error);
    spare_ = std::move(batch);
    spare_.clear();
    return ok;
  }

 private:
  XmlEventHandler& handler_;
  RowBatch spare_;
  std::vector<platform::xml::Attribute> views_;
};

// The scanner on a thread of its own, ahead of the handler: batches of rows
// and bytes for expat go over in order, some waiting.
class ScanThread final : public BatchSink {
 public:
  ScanThread(const std::function<std::string_view()>& source, XmlEventHandler& handler, CellScanStats& stats)
      : scanner_(source, *this, stats), handler_(handler) {}
  ~ScanThread() { stop(); }

  std::optional<Message> error;

  bool start() {
    auto started = platform::start_thread({"tabrix-scan", 0}, [this] { produce(); });
    if (!started) return false;
    thread_.emplace(std::move(*started));
    return true;
  }

  // The next bytes for expat, on the reading thread; the rows before them
  // are handed to the handler first.
  std::string_view next() {
    while (true) {
      RowBatch item;
      {
        std::unique_lock lock(m_);
        if (!current_.bytes.empty() || current_.for_expat) recycle(std::move(current_));
        current_ = RowBatch();
        cv_.wait(lock, [&] { return done_ || !ready_.empty(); });
        if (ready_.empty()) return {};
        item = std::move(ready_.front());
        ready_.pop_front();
        cv_.notify_all();
      }
      if (item.for_expat) {
        current_ = std::move(item);
        return current_.bytes;
      }
      const bool ok = dispatch(item, handler_, views_, error);
      {
        std::lock_guard lock(m_);
        recycle(std::move(item));
        if (!ok) {
          stop_ = true;
          cv_.notify_all();
        }
      }
      if (!ok) return {};
    }
  }

  // Stops the scanner and waits for its thread.
  void stop() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
      cv_.notify_all();
    }
    if (thread_) {
      thread_->join();
      thread_.reset();
    }
  }

  RowBatch spare() override {
    std::lock_guard lock(m_);
    if (spare_.empty()) return RowBatch();
    RowBatch batch = std::move(spare_.back());
    spare_.pop_back();
    return batch;
  }

  bool deliver(RowBatch&& batch) override {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return stop_ || ready_.size() < kWaiting; });
    if (stop_) return false;
    ready_.push_back(std::move(batch));
    cv_.notify_all();
    return true;
  }

 private:
  static constexpr std::size_t kWaiting = 32;

  void produce() {
    while (true) {
      const std::string_view out = scanner_.next();
      RowBatch batch = spare();
      batch.for_expat = true;
      batch.bytes.assign(out);
      if (!deliver(std::move(batch)) || out.empty()) break;
    }
    std::lock_guard lock(m_);
    done_ = true;
    cv_.notify_all();
  }

  void recycle(RowBatch&& batch) {
    batch.clear();
    if (spare_.size() < kWaiting + 2) spare_.push_back(std::move(batch));
  }

  // The scanner's state is written on its thread, the rest mostly on the
  // reading one: apart, so that neither thread's writes cost the other a miss.
  alignas(platform::kCacheLine) Scanner scanner_;
  XmlEventHandler& handler_;
  alignas(platform::kCacheLine) std::mutex m_;
  std::condition_variable cv_;
  std::deque<RowBatch> ready_;
  std::vector<RowBatch> spare_;
  RowBatch current_;  // the bytes expat reads now
  bool stop_ = false, done_ = false;
  std::optional<platform::Thread> thread_;
  alignas(platform::kCacheLine) std::vector<platform::xml::Attribute> views_;
};

}  // namespace

Read<void> run_worksheet_event_loop(const std::function<std::string_view()>& next, XmlEventHandler& handler,
                                    CellScanStats& stats, ScanThreading threading) {
  if (threading == ScanThreading::OwnThread) {
    ScanThread thread(next, handler, stats);
    if (thread.start()) {
      auto r = run_event_loop_pieces([&] { return thread.next(); }, handler);
      thread.stop();
      if (thread.error) return std::unexpected(std::move(*thread.error));
      return r;
    }
  }
  DirectSink sink(handler);
  Scanner scanner(next, sink, stats);
  auto r = run_event_loop_pieces([&] { return scanner.next(); }, handler);
  if (sink.error) return std::unexpected(std::move(*sink.error));
  return r;
}

Read<void> run_worksheet_event_loop(const std::function<std::string_view()>& next, XmlEventHandler& handler,
                                    CellScanStats& stats) {
  return run_worksheet_event_loop(next, handler, stats, ScanThreading::OwnThread);
}
Read<void> run_worksheet_event_loop(const std::function<std::string_view()>& next, XmlEventHandler& handler) {
  CellScanStats stats;
  return run_worksheet_event_loop(next, handler, stats);
}

}  // namespace tabrix_kern::xlsx
