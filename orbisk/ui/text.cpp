/*
 * Turns folders, senders, instants and dates into the short texts the interface shows, in German,
 * English, Turkish or Polish. Instants go through local_of to a local date and time, and dates
 * through midnight_of back to an instant, so day limits follow the local calendar and not blocks
 * of 24 hours. The formatting functions then pick names from the tables by month, weekday and
 * language, with the indexes clamped so that odd input still yields a text. For grouping a list,
 * day_bounds is computed once for the current time and its result is handed to day_group_label for
 * each message.
 */
#include "orbisk/ui/text.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include <date/date.h>

#include "shared/platform/unicode.hpp"

namespace orbisk_ui {

namespace oe = orbisk_engine;

namespace {

// ---- [TABLES] months and weekdays, one text per language

using Four = std::array<std::string_view, 4>;  // de, en, tr, pl

// The columns follow the order de, en, tr, pl that lang_index yields, and the rows run from
// January; reordering either side alone would show the wrong language or month.
constexpr Four kMonthShort[12] = {
    {"Jan", "Jan", "Oca", "sty"}, {"Feb", "Feb", "Şub", "lut"}, {"Mär", "Mar", "Mar", "mar"},
    {"Apr", "Apr", "Nis", "kwi"}, {"Mai", "May", "May", "maj"}, {"Jun", "Jun", "Haz", "cze"},
    {"Jul", "Jul", "Tem", "lip"}, {"Aug", "Aug", "Ağu", "sie"}, {"Sep", "Sep", "Eyl", "wrz"},
    {"Okt", "Oct", "Eki", "paź"}, {"Nov", "Nov", "Kas", "lis"}, {"Dez", "Dec", "Ara", "gru"},
};
constexpr Four kMonthLong[12] = {
    {"Januar", "January", "Ocak", "Styczeń"},       {"Februar", "February", "Şubat", "Luty"},
    {"März", "March", "Mart", "Marzec"},            {"April", "April", "Nisan", "Kwiecień"},
    {"Mai", "May", "Mayıs", "Maj"},                 {"Juni", "June", "Haziran", "Czerwiec"},
    {"Juli", "July", "Temmuz", "Lipiec"},           {"August", "August", "Ağustos", "Sierpień"},
    {"September", "September", "Eylül", "Wrzesień"}, {"Oktober", "October", "Ekim", "Październik"},
    {"November", "November", "Kasım", "Listopad"},  {"Dezember", "December", "Aralık", "Grudzień"},
};
// Polish needs the genitive once a day number stands before the month: "5 stycznia", but "Styczeń"
// alone.
constexpr std::string_view kMonthGenitivePl[12] = {
    "stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca",
    "lipca", "sierpnia", "września", "października", "listopada", "grudnia",
};
// Rows start at Monday, matching weekday_of, and not at Sunday as in the C convention.
constexpr Four kWeekdayShort[7] = {
    {"Mo", "Mon", "Pzt", "Pn"}, {"Di", "Tue", "Sal", "Wt"}, {"Mi", "Wed", "Çar", "Śr"}, {"Do", "Thu", "Per", "Cz"},
    {"Fr", "Fri", "Cum", "Pt"}, {"Sa", "Sat", "Cmt", "So"}, {"So", "Sun", "Paz", "Nd"},
};
constexpr Four kWeekdayLong[7] = {
    {"Montag", "Monday", "Pazartesi", "Poniedziałek"}, {"Dienstag", "Tuesday", "Salı", "Wtorek"},
    {"Mittwoch", "Wednesday", "Çarşamba", "Środa"},    {"Donnerstag", "Thursday", "Perşembe", "Czwartek"},
    {"Freitag", "Friday", "Cuma", "Piątek"},           {"Samstag", "Saturday", "Cumartesi", "Sobota"},
    {"Sonntag", "Sunday", "Pazar", "Niedziela"},
};

constexpr std::pair<Lang, std::string_view> kLanguages[] = {
    {Lang::De, "Deutsch"}, {Lang::En, "English"}, {Lang::Tr, "Türkçe"}, {Lang::Pl, "Polski"}};

// A value beyond the fourth language falls back to the last column, so the tables are never read
// out of bounds.
std::size_t lang_index(Lang lang) { return std::min<std::size_t>(std::size_t(Lang::Value(lang)), 3); }
// Months count from 1; 0 is read as January and 13 as December.
std::size_t month_index(std::uint32_t month) { return std::clamp<std::uint32_t>(month, 1, 12) - 1; }

// Pads to at least two digits and never cuts: 7 gives "07", 123 gives "123".
std::string two_digits(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", v);
  return buf;
}

// ---- [LOCAL] local dates through the engine's zone helpers

oe::LocalDate add_days(const oe::LocalDate& d, int days) {
  // Counts in calendar days without any clock time, so clock changes cannot shift the result, and
  // month and year ends carry over: 1 January 2026 less one day is 31 December 2025.
  date::sys_days sd = date::year_month_day{date::year{d.year}, date::month{d.month}, date::day{d.day}};
  date::year_month_day ymd{sd + date::days{days}};
  return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())};
}

// The local date-time of an instant; the current time when it cannot be shown.
oe::LocalDateTime local_of(oe::TimeMs ms) {
  if (auto t = oe::local_datetime_from_ms(ms)) return *t;
  if (auto t = oe::local_datetime_from_ms(oe::now_ms())) return *t;
  return {};
}

// Local midnight of a date, falling back to the old fixed-length day count
// from `anchor` (midnight of the date `days_back` days later) when the date
// cannot be placed.
oe::TimeMs midnight_of(const oe::LocalDate& d, oe::TimeMs anchor, int days_back) {
  if (auto ms = oe::local_date_to_ms(d)) return *ms;
  return anchor - oe::TimeMs(days_back) * 86'400'000;
}

}  // namespace

// ---- [NAMES]

std::string folder_display_name(Lang lang, const oe::Folder& folder) {
  using R = oe::FolderRole;
  // A known role gets a translated name whatever the folder is called; a custom folder keeps its
  // own name.
  switch (folder.role) {
    case R::Inbox: return std::string(lang.text("Posteingang", "Inbox"));
    case R::Drafts: return std::string(lang.text("Entwürfe", "Drafts"));
    case R::Sent: return std::string(lang.text("Gesendet", "Sent"));
    case R::Archive: return std::string(lang.text("Archiv", "Archive"));
    case R::Spam: return std::string(lang.text("Spam", "Junk"));
    case R::Trash: return std::string(lang.text("Papierkorb", "Trash"));
    case R::Flagged: return std::string(lang.text("Markiert", "Flagged"));
    case R::Custom: break;
  }
  return folder.name;
}

// Takes the first letter of the first and last words, in upper case: "Anna Maria Berg" gives "AB",
// a single word one letter. Text is decoded to code points first, so a letter of several bytes
// stays whole.
std::string avatar_initials(std::string_view name, std::string_view address) {
  std::u32string source;
  if (!platform::trim_white_space(name).empty()) {
    source = platform::decode_utf8_lossy(name);
  } else {
    // Without a usable name the part before the @ serves, or the whole text if there is no @. Its
    // separators become spaces, so "max.mustermann" gives "MM"; in a real name a hyphen does not
    // split a word.
    std::string_view local = address.substr(0, address.find('@'));
    source = platform::decode_utf8_lossy(local);
    for (char32_t& c : source)
      if (c == U'-' || c == U'.' || c == U'_') c = U' ';
  }
  std::vector<char32_t> firsts;
  bool in_word = false;
  for (char32_t c : source) {
    bool space = platform::is_white_space(c);
    if (!space && !in_word) firsts.push_back(c);
    in_word = !space;
  }
  // Reached when the address part is empty too or holds nothing but separators and spaces.
  if (firsts.empty()) return "?";
  std::string out = platform::to_upper(platform::encode_utf8(firsts.front()));
  if (firsts.size() > 1) out += platform::to_upper(platform::encode_utf8(firsts.back()));
  return out;
}

// The span points at a constant table, so it stays valid for the whole run.
std::span<const std::pair<Lang, std::string_view>> language_options() { return kLanguages; }

// ---- [CALENDAR NAMES]

std::string_view month_name(Lang lang, std::uint32_t month) { return kMonthLong[month_index(month)][lang_index(lang)]; }

std::string_view month_short_name(Lang lang, std::uint32_t month) {
  return kMonthShort[month_index(month)][lang_index(lang)];
}

// Weekdays count from 0 for Monday, unlike months, and anything above 6 reads as Sunday.
std::string_view weekday_name(Lang lang, std::uint32_t weekday) {
  return kWeekdayLong[std::min<std::uint32_t>(weekday, 6)][lang_index(lang)];
}

std::string_view weekday_short_name(Lang lang, std::uint32_t weekday) {
  return kWeekdayShort[std::min<std::uint32_t>(weekday, 6)][lang_index(lang)];
}

std::uint32_t weekday_of(const oe::LocalDate& d) {
  date::sys_days sd = date::year_month_day{date::year{d.year}, date::month{d.month}, date::day{d.day}};
  unsigned c = date::weekday{sd}.c_encoding();  // Sunday 0
  // Moves Sunday from 0 to 6 and Monday from 1 to 0; adding 6 instead of subtracting 1 keeps the
  // unsigned value from wrapping.
  return (c + 6) % 7;
}

// ---- [TIMES]

std::string time_text(oe::TimeMs ms) {
  oe::LocalDateTime t = local_of(ms);
  return two_digits(t.hour) + ":" + two_digits(t.minute);
}

namespace {

// 5 January 2026 becomes "5 Jan 2026" in English and "05.01.2026" in the other languages.
std::string day_month_year_of(Lang lang, const oe::LocalDate& d) {
  if (lang == Lang::En)
    return std::to_string(d.day) + " " + std::string(month_short_name(lang, d.month)) + " " + std::to_string(d.year);
  return two_digits(d.day) + "." + two_digits(d.month) + "." + std::to_string(d.year);
}

std::string_view genitive_or_long(Lang lang, std::uint32_t month) {
  return lang == Lang::Pl ? kMonthGenitivePl[month_index(month)] : month_name(lang, month);
}

}  // namespace

std::string day_month_year_text(Lang lang, oe::TimeMs ms) { return day_month_year_of(lang, local_of(ms).date()); }

std::string short_date_text(Lang lang, oe::TimeMs ms) {
  // Date and time come from one conversion, so they belong to the same instant even when local_of
  // falls back to the current time.
  oe::LocalDateTime t = local_of(ms);
  return std::string(weekday_short_name(lang, weekday_of(t.date()))) + ", " + day_month_year_of(lang, t.date()) +
         ", " + two_digits(t.hour) + ":" + two_digits(t.minute);
}

std::string long_date_text(Lang lang, const oe::LocalDate& d) {
  std::string weekday(weekday_name(lang, weekday_of(d)));
  std::string day = std::to_string(d.day), year = std::to_string(d.year);
  std::string month(genitive_or_long(lang, d.month));
  // The same day reads "Montag, 5. Januar 2026", "5 Ocak 2026 Pazartesi" or "Monday, 5 January
  // 2026"; Polish shares the last order, with the genitive month.
  switch (lang) {
    case Lang::De: return weekday + ", " + day + ". " + month + " " + year;
    case Lang::Tr: return day + " " + month + " " + year + " " + weekday;
    default: return weekday + ", " + day + " " + month + " " + year;
  }
}

std::string list_date_text(Lang lang, oe::TimeMs ms, oe::TimeMs now) {
  oe::LocalDate today = local_of(now).date();
  oe::TimeMs day_start = midnight_of(today, now, 0);
  // The anchor is already moved on by 24 hours, so no days are left to subtract in the fallback.
  oe::TimeMs next_day = midnight_of(add_days(today, 1), day_start + 86'400'000, 0);
  // Six days back plus today cover each weekday once. On Monday 12 January the range starts on
  // Tuesday the 6th, so "Mo" cannot mean the Monday before, which shows as "05.01." instead.
  oe::TimeMs six_before = midnight_of(add_days(today, -6), day_start, 6);
  oe::LocalDateTime t = local_of(ms);
  if (ms >= day_start && ms < next_day) return time_text(ms);
  if (ms >= six_before && ms < day_start)
    return std::string(weekday_short_name(lang, weekday_of(t.date()))) + " " + time_text(ms);
  // Later days of this year also arrive here, since both ranges above end at a midnight; the year
  // is left out only while it is the current one.
  if (t.year == today.year) {
    switch (lang) {
      case Lang::De: return two_digits(t.day) + "." + two_digits(t.month) + ".";
      case Lang::En: return std::to_string(t.day) + " " + std::string(month_short_name(lang, t.month));
      default: return two_digits(t.day) + "." + two_digits(t.month);
    }
  }
  return day_month_year_of(lang, t.date());
}

DayBounds day_bounds(oe::TimeMs now) {
  const oe::LocalDate today = local_of(now).date();
  DayBounds b;
  b.today = midnight_of(today, now, 0);
  b.yesterday = midnight_of(add_days(today, -1), b.today, 1);
  // Days since Monday. On Thursday 15 January 2026 this is 3, so the week starts on the 12th, last
  // week on the 5th and the month 14 days back.
  const int w = int(weekday_of(today));
  b.week = midnight_of(add_days(today, -w), b.today, w);
  b.last_week = midnight_of(add_days(today, -w - 7), b.today, w + 7);
  b.month = midnight_of(oe::LocalDate{today.year, today.month, 1}, b.today, int(today.day) - 1);
  return b;
}

// The order of the tests matters because the bounds can cross. On a Monday the week starts today,
// so Sunday must be caught as yesterday first; early in a month its first day can lie after last
// week's start. Future instants count as today.
std::string_view day_group_label(Lang lang, oe::TimeMs ms, const DayBounds& b) {
  if (ms >= b.today) return lang.text("Heute", "Today");
  if (ms >= b.yesterday) return lang.text("Gestern", "Yesterday");
  if (ms >= b.week) return lang.text("Diese Woche", "This week");
  if (ms >= b.last_week) return lang.text("Letzte Woche", "Last week");
  // Before last week and from this month's first midnight on: this month.
  if (ms >= b.month) return lang.text("Diesen Monat", "This month");
  return lang.text("Älter", "Older");
}


std::string date_range_text(Lang lang, const oe::LocalDate& first, const oe::LocalDate& last) {
  // Only the last date's year is printed, so a range over New Year carries the new year.
  std::string d1 = std::to_string(first.day), d2 = std::to_string(last.day), year = std::to_string(last.year);
  std::string m1(genitive_or_long(lang, first.month)), m2(genitive_or_long(lang, last.month));
  bool same = first.month == last.month;
  // English puts the month first: "January 5 – 11, 2026",
  // "December 28 – January 3, 2027".
  if (lang == Lang::En) {
    if (same && first.year == last.year) return m2 + " " + d1 + " \u2013 " + d2 + ", " + year;
    return m1 + " " + d1 + " \u2013 " + m2 + " " + d2 + ", " + year;
  }
  if (lang == Lang::De) {
    if (same) return d1 + ". \u2013 " + d2 + ". " + m2 + " " + year;
    return d1 + ". " + m1 + " \u2013 " + d2 + ". " + m2 + " " + year;
  }
  // Turkish and Polish use a plain hyphen, without spaces between two days of one month: "5-11
  // stycznia 2026", but "28 grudnia - 3 stycznia 2027".
  if (same) return d1 + "-" + d2 + " " + m2 + " " + year;
  return d1 + " " + m1 + " - " + d2 + " " + m2 + " " + year;
}

// Joins two finished texts as they are; the spaces around the dash stay in every language, unlike
// the tight day range above.
std::string range_text(Lang lang, std::string_view from, std::string_view to) {
  std::string_view dash = lang == Lang::De || lang == Lang::En ? " \u2013 " : " - ";
  std::string out(from);
  out += dash;
  out += to;
  return out;
}

}  // namespace orbisk_ui
