/*
 * Reads a POSIX TZ text into a rule and computes from it which offset holds at a given second. A
 * small cursor class takes the text apart from left to right, and the parser gives nothing unless
 * the whole text fits. The offset function turns both change dates into UTC seconds for the year
 * in question and compares. The reverse function, from local to UTC, tries both offsets and checks
 * them against the offset function. The file lookup feeds the parser with the last line of a zone
 * file and keeps the answers in a cache shared by threads under a mutex.
 */
#include "orbisk/engine/zone_rule.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include <date/date.h>

namespace orbisk_engine::detail {

namespace {

// A failed read may already have moved the position, so a caller has to give up on the first false
// and cannot try another form from there.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool done() const { return pos_ >= s_.size(); }
  char peek() const { return done() ? '\0' : s_[pos_]; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  // Takes a bracketed name such as "<+03>" up to its closing bracket, or a run of at least three
  // ASCII letters. The name is skipped, not returned.
  bool name() {
    if (eat('<')) {
      const auto close = s_.find('>', pos_);
      if (close == std::string_view::npos) return false;
      pos_ = close + 1;
      return true;
    }
    const std::size_t start = pos_;
    while (!done() && ((peek() >= 'A' && peek() <= 'Z') || (peek() >= 'a' && peek() <= 'z'))) ++pos_;
    return pos_ - start >= 3;
  }

  bool number(int& out, int max_digits) {
    int n = 0, v = 0;
    while (!done() && peek() >= '0' && peek() <= '9' && n < max_digits) {
      v = v * 10 + (s_[pos_++] - '0');
      ++n;
    }
    out = v;
    return n > 0;
  }

  // [+-]hh[:mm[:ss]] in seconds.
  bool hms(std::int64_t& out) {
    int sign = 1;
    if (eat('-')) sign = -1;
    else eat('+');
    int h = 0, m = 0, sec = 0;
    // The limit of 167 hours, one short of a week, lets a change time lie days away from its date.
    if (!number(h, 3) || h > 167) return false;
    if (eat(':')) {
      if (!number(m, 2) || m > 59) return false;
      if (eat(':') && (!number(sec, 2) || sec > 59)) return false;
    }
    out = sign * (static_cast<std::int64_t>(h) * 3600 + m * 60 + sec);
    return true;
  }

  bool date(PosixDate& d) {
    if (eat('M')) {
      d.kind = 'M';
      if (!number(d.month, 2) || !eat('.') || !number(d.week, 1) || !eat('.') || !number(d.weekday, 1)) return false;
      if (d.month < 1 || d.month > 12 || d.week < 1 || d.week > 5 || d.weekday > 6) return false;
    } else if (eat('J')) {
      d.kind = 'J';
      if (!number(d.day, 3) || d.day < 1 || d.day > 365) return false;
    } else {
      d.kind = 'N';
      if (!number(d.day, 3) || d.day > 365) return false;
    }
    // Without a "/" part the time keeps its default of 7200, which is 02:00.
    if (eat('/')) return hms(d.time);
    return true;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

// Days since 1970-01-01 of the rule's date in `year`.
std::int64_t rule_day(const PosixDate& d, int year) {
  using namespace date;
  const auto y = date::year{year};
  switch (d.kind) {
    case 'J': {
      int n = d.day - 1;  // Feb 29 is never counted
      // Day 60 is March 1 here, so in a leap year day 60 and later move by one: in 2024, 59
      // becomes 60 and January 1 plus 60 days is March 1.
      if (y.is_leap() && d.day >= 60) ++n;
      return (sys_days{y / January / 1} + days{n}).time_since_epoch().count();
    }
    case 'N':
      return (sys_days{y / January / 1} + days{d.day}).time_since_epoch().count();
    default: {
      const auto wd = weekday{static_cast<unsigned>(d.weekday)};
      sys_days day;
      // Week 5 stands for the last such weekday of the month, even when the month has four of
      // them.
      if (d.week == 5) {
        day = sys_days{y / month{static_cast<unsigned>(d.month)} / wd[last]};
      } else {
        day = sys_days{y / month{static_cast<unsigned>(d.month)} / wd[static_cast<unsigned>(d.week)]};
      }
      return day.time_since_epoch().count();
    }
  }
}

int year_of(std::int64_t sec) {
  std::int64_t days = sec / 86400;
  // Division rounds toward zero, so second -1 would land on day 0; stepping back puts it in 1969.
  if (sec % 86400 < 0) --days;
  return static_cast<int>(date::year_month_day{date::sys_days{date::days{days}}}.year());
}

}  // namespace

std::optional<PosixTz> parse_posix_tz(std::string_view text) {
  Reader r(text);
  PosixTz tz;
  std::int64_t west = 0;
  if (!r.name() || !r.hms(west)) return std::nullopt;
  // The text counts westward hours as positive: "CET-1" gives -3600 here and 3600 east.
  tz.std_east = -west;
  if (r.done()) return tz;
  if (!r.name()) return std::nullopt;
  tz.has_dst = true;
  tz.dst_east = tz.std_east + 3600;
  if (r.peek() != ',' && !r.done()) {
    std::int64_t dst_west = 0;
    if (!r.hms(dst_west)) return std::nullopt;
    tz.dst_east = -dst_west;
  }
  // Without explicit rules POSIX falls back to a US rule of the past; such a
  // footer is not used.
  if (!r.eat(',') || !r.date(tz.start) || !r.eat(',') || !r.date(tz.end) || !r.done()) return std::nullopt;
  return tz;
}

std::int64_t posix_offset(const PosixTz& tz, std::int64_t utc_sec) {
  if (!tz.has_dst) return tz.std_east;
  const int year = year_of(utc_sec + tz.std_east);
  // Each change time is read on the clock in force before it, so the start uses the standard
  // offset and the end the summer one. For "CET-1CEST,M3.5.0,M10.5.0/3" both changes fall at 01:00
  // UTC.
  const std::int64_t start = rule_day(tz.start, year) * 86400 + tz.start.time - tz.std_east;
  const std::int64_t end = rule_day(tz.end, year) * 86400 + tz.end.time - tz.dst_east;
  // South of the equator summer time spans the new year, so start lies after end and the two outer
  // parts of the year count.
  const bool dst = start < end ? (utc_sec >= start && utc_sec < end) : (utc_sec >= start || utc_sec < end);
  return dst ? tz.dst_east : tz.std_east;
}

std::optional<std::int64_t> posix_place(const PosixTz& tz, std::int64_t local_sec) {
  std::optional<std::int64_t> best;
  // An offset counts only if it is in force at the second it leads to. With the CET rule, 02:30 on
  // the October change day fits both offsets and the earlier, 00:30 UTC, wins; 02:30 on the March
  // day fits neither.
  for (std::int64_t off : {tz.std_east, tz.dst_east}) {
    const std::int64_t utc = local_sec - off;
    if (posix_offset(tz, utc) == off && (!best || utc < *best)) best = utc;
  }
  return best;
}

std::optional<PosixTz> zone_footer(std::string_view zone_name) {
  static std::mutex lock;  // guards `cache`
  static std::map<std::string, std::optional<PosixTz>, std::less<>> cache;
  std::lock_guard g(lock);
  // Failures are cached as well, so a zone without a usable footer is not read again.
  if (auto it = cache.find(zone_name); it != cache.end()) return it->second;
  std::optional<PosixTz> result;
  if (zone_name.find("..") == std::string_view::npos) {
    std::ifstream f("/usr/share/zoneinfo/" + std::string(zone_name), std::ios::binary);
    std::string data;
    if (f) {
      data.resize(1 << 20);
      f.read(data.data(), static_cast<std::streamsize>(data.size()));
      data.resize(static_cast<std::size_t>(f.gcount()));
    }
    // Version 2 and later files end with "\n<footer>\n".
    if (data.size() > 6 && data.compare(0, 4, "TZif") == 0 && data[4] >= '2' && data.back() == '\n') {
      // The search starts just before the final newline and finds the one that opens the footer.
      // An empty footer gives an empty text, which the parser refuses.
      const auto before = data.rfind('\n', data.size() - 2);
      if (before != std::string::npos) {
        auto tz = parse_posix_tz(std::string_view(data).substr(before + 1, data.size() - before - 2));
        if (tz && tz->has_dst) result = tz;
      }
    }
  }
  cache.emplace(std::string(zone_name), result);
  return result;
}

}  // namespace orbisk_engine::detail
