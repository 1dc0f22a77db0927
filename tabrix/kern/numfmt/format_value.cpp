#include "tabrix/kern/numfmt/format_value.hpp"

// Sections of this file:
//   [names]     month and weekday names, separators
//   [cache]     the per-thread cache of parsed codes
//   [general]   the general number format
//   [dates]     date and time sections
//   [numbers]   number sections
//   [entry]     format_value and value_to_text

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/numfmt/dates.hpp"

namespace tabrix_kern {
namespace {

// ---------------------------------------------------------------------------
// [names]

constexpr std::string_view kMonths[4][12] = {
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
     "Dezember"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"},
    {"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"},
    {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec", "sierpień", "wrzesień", "październik",
     "listopad", "grudzień"},
};
constexpr std::string_view kMonthsShort[4][12] = {
    {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"},
    {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"},
};
constexpr std::string_view kWeekdays[4][7] = {
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"},
    {"poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota", "niedziela"},
};
constexpr std::string_view kWeekdaysShort[4][7] = {
    {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
    {"Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"},
    {"pon", "wt", "śr", "czw", "pt", "sob", "niedz"},
};

std::string_view decimal_separator(UiLanguage language) { return language == UiLanguage::English ? "." : ","; }

std::string_view grouping_separator(UiLanguage language) {
  switch (language) {
    case UiLanguage::English: return ",";
    case UiLanguage::Polish: return "\u00A0";
    default: return ".";
  }
}

void append_padded(std::string& out, std::uint64_t n, std::size_t width) {
  std::string digits = std::to_string(n);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

// ---------------------------------------------------------------------------
// [cache]

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using FormatCache = std::unordered_map<std::string, std::shared_ptr<const NumberFormat>, TextHash, std::equal_to<>>;

FormatCache& cache() {
  thread_local FormatCache instance;
  return instance;
}

std::shared_ptr<const NumberFormat> cached_format(std::string_view code) {
  FormatCache& c = cache();
  if (c.size() > 4096) c.clear();
  auto it = c.find(code);
  if (it != c.end()) return it->second;
  auto parsed = std::make_shared<const NumberFormat>(parse_number_format(code));
  c.emplace(std::string(code), parsed);
  return parsed;
}

// ---------------------------------------------------------------------------
// [general]

// The fixed or scientific text of x, independent of the process locale.
std::string to_fixed(double x, int decimals) {
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return {};
  return std::string(buffer, end);
}

// x with `decimals` places (in the mantissa, for the scientific form),
// rounded half away from zero from the shortest text that reads back as x:
// 1234567890.5 gives 1234567891 as people round, where rounding the binary
// value exactly would give the even neighbour.
std::string rounded_text(double x, std::chars_format form, int decimals) {
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, form);
  if (ec != std::errc()) return {};
  std::string s(buffer, end);
  std::string exponent;
  if (auto at = s.find('e'); at != std::string::npos) {
    exponent = s.substr(at);
    s.resize(at);
  }
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.erase(0, 1);
  std::string::size_type point = s.find('.');
  if (point == std::string::npos) {
    point = s.size();
    s += '.';
  }
  const std::size_t keep = point + 1 + std::size_t(decimals);
  bool up = false;
  if (s.size() > keep) {
    up = s[keep] >= '5';
    s.resize(keep);
  }
  s.append(keep - s.size(), '0');
  if (up) {
    std::size_t i = s.size();
    for (; i > 0; --i) {
      char& c = s[i - 1];
      if (c == '.') continue;
      if (c != '9') {
        ++c;
        break;
      }
      c = '0';
    }
    if (i == 0) {
      s.insert(s.begin(), '1');
      if (!exponent.empty()) {
        // 9.99e+04 became 10.0e+04: one digit moves into the exponent.
        const std::size_t p = s.find('.');
        std::swap(s[p], s[p - 1]);
        s.pop_back();
        exponent = "e" + std::to_string(std::stoi(exponent.substr(1)) + 1);
        if (exponent[1] != '-') exponent.insert(1, "+");
      }
    }
  }
  if (s.back() == '.') s.pop_back();
  return (negative ? "-" : "") + s + exponent;
}

int decimal_exponent(double ax) {
  double e = std::floor(std::log10(ax));
  if (e > 400) e = 400;
  if (e < -400) e = -400;
  int k = int(e);
  // log10 may land one off next to powers of ten.
  if (std::pow(10.0, k) > ax) --k;
  else if (std::pow(10.0, k + 1) <= ax) ++k;
  return k;
}

void strip_trailing_zeros(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
}

// ---------------------------------------------------------------------------
// [dates]

std::string render_datetime(const FormatSection& section, double x, UiLanguage language) {
  if (std::isnan(x) || x < 0 || x >= 2958466) return "########";
  int f = 0;
  for (const auto& t : section.tokens) {
    if (t.kind == FormatTokenKind::DateTime && t.part.kind == DatePartKind::SecondFraction) {
      f = t.part.count;
      break;
    }
  }
  // Ticks of 10^-6 s at most keep the day count exact in 64 bits.
  int used = std::min(f, 6);
  std::int64_t scale = 1;
  for (int i = 0; i < used; ++i) scale *= 10;
  std::int64_t per_day = 86400 * scale;
  std::int64_t t = std::int64_t(std::round(x * double(per_day)));
  std::int64_t days = t / per_day;
  std::int64_t r = t - days * per_day;
  std::int64_t s = r / scale;
  std::int64_t frac = r % scale;

  DateTriple date = serial_to_date(double(days));
  std::int64_t hour = s / 3600;
  std::int64_t minute = (s / 60) % 60;
  std::int64_t second = s % 60;
  bool am_pm = std::any_of(section.tokens.begin(), section.tokens.end(), [](const FormatToken& t) {
    return t.kind == FormatTokenKind::DateTime && t.part.kind == DatePartKind::AmPm;
  });
  std::int64_t shown_hour = am_pm ? ((hour + 11) % 12) + 1 : hour;
  auto lang = std::size_t(language);
  std::size_t weekday = weekday_index(double(days));

  std::string out;
  for (const auto& token : section.tokens) {
    if (token.kind == FormatTokenKind::Literal) {
      out += token.text;
      continue;
    }
    if (token.kind != FormatTokenKind::DateTime) continue;
    const DatePart& p = token.part;
    switch (p.kind) {
      case DatePartKind::Year:
        if (p.count == 2) append_padded(out, std::uint64_t(date.year % 100), 2);
        else append_padded(out, std::uint64_t(date.year), 4);
        break;
      case DatePartKind::Month:
        switch (p.count) {
          case 1: out += std::to_string(date.month); break;
          case 2: append_padded(out, date.month, 2); break;
          case 3: out += kMonthsShort[lang][date.month - 1]; break;
          case 4: out += kMonths[lang][date.month - 1]; break;
          default: {
            std::string_view name = kMonths[lang][date.month - 1];
            std::size_t len = 1;
            while (len < name.size() && (static_cast<unsigned char>(name[len]) & 0xC0) == 0x80) ++len;
            out += name.substr(0, len);
          }
        }
        break;
      case DatePartKind::Day:
        switch (p.count) {
          case 1: out += std::to_string(date.day); break;
          case 2: append_padded(out, date.day, 2); break;
          case 3: out += kWeekdaysShort[lang][weekday]; break;
          default: out += kWeekdays[lang][weekday]; break;
        }
        break;
      case DatePartKind::Hour: append_padded(out, std::uint64_t(shown_hour), p.count >= 2 ? 2 : 1); break;
      case DatePartKind::Minute: append_padded(out, std::uint64_t(minute), p.count >= 2 ? 2 : 1); break;
      case DatePartKind::Second: append_padded(out, std::uint64_t(second), p.count >= 2 ? 2 : 1); break;
      case DatePartKind::Elapsed:
        if (p.unit == 'h') out += std::to_string(days * 24 + hour);
        else if (p.unit == 'm') out += std::to_string(days * 1440 + hour * 60 + minute);
        else out += std::to_string(days * 86400 + s);
        break;
      case DatePartKind::SecondFraction: {
        out += decimal_separator(language);
        if (p.count == 0) {
          out += '0';
        } else {
          std::string digits = std::to_string(frac);
          if (int(digits.size()) < used) out.append(std::size_t(used) - digits.size(), '0');
          out += digits;
          if (p.count > used) out.append(std::size_t(p.count - used), '0');
        }
        break;
      }
      case DatePartKind::AmPm:
        if (p.count == 1) out += s < 43200 ? (p.unit == 'A' ? "A" : "a") : (p.unit == 'A' ? "P" : "p");
        else out += s < 43200 ? "AM" : "PM";
        break;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// [numbers]

// Integer digits (no leading zeros, empty for 0) laid into the placeholders
// from the right: a digit where there is one, else '0' for '0', a space for
// '?' and nothing for '#'; digits beyond the placeholders go with the first.
// With grouping, a separator stands every three places before a place that
// shows something: the separator where a digit shows, a space where padding
// does (" 1,234,567" for ?,??????? as other spreadsheets pad it).
std::string place_integer(std::string_view digits, std::string_view places, bool thousands, std::string_view group) {
  const std::size_t m = digits.size(), n = places.size();
  std::vector<std::string_view> pieces;  // right to left
  pieces.reserve(2 * std::max(m, n));
  for (std::size_t i = 0; i < std::max(m, n); ++i) {
    std::string_view shown;
    bool digit = true;
    if (i < m) {
      shown = digits.substr(m - 1 - i, 1);
    } else {
      const char place = places[n - 1 - i];
      if (place == '#') continue;
      digit = place == '0';
      shown = digit ? std::string_view("0") : std::string_view(" ");
    }
    if (thousands && i > 0 && i % 3 == 0) pieces.push_back(digit ? group : std::string_view(" "));
    pieces.push_back(shown);
  }
  std::string out;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out += *it;
  return out;
}

// Where a section holds a fraction ("# ?/?", "?/8", "# ??/100"): its tokens
// split into the whole number's placeholders, the numerator's, the slash
// and the denominator's placeholders or fixed denominator.
struct FractionLayout {
  std::size_t int_end = 0;      // tokens before it hold the whole number's placeholders (none: improper)
  bool has_int = false;
  std::size_t num_begin = 0, num_end = 0;  // numerator placeholders
  std::size_t slash = 0;                   // the Literal starting with '/'
  std::size_t den_begin = 0, den_end = 0;  // denominator placeholders (a fixed one's zeros)
  std::uint64_t fixed = 0;                 // a written denominator
  std::size_t fixed_digits = 0;            // its characters in the slash literal, after '/'
};

std::optional<FractionLayout> fraction_layout(const FormatSection& section) {
  if (section.is_datetime || section.scientific) return std::nullopt;
  const auto& tokens = section.tokens;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const FormatToken& t = tokens[i];
    if (t.kind == FormatTokenKind::DecimalPoint) return std::nullopt;
    if (t.kind != FormatTokenKind::Literal || t.text.empty() || t.text.front() != '/') continue;
    if (tokens[i - 1].kind != FormatTokenKind::Digit) return std::nullopt;
    FractionLayout f;
    f.slash = i;
    f.num_end = i;
    f.num_begin = i;
    while (f.num_begin > 0 && tokens[f.num_begin - 1].kind == FormatTokenKind::Digit) --f.num_begin;
    for (std::size_t k = 0; k < f.num_begin; ++k) {
      if (tokens[k].kind == FormatTokenKind::Digit) {
        f.has_int = true;
        f.int_end = k + 1;
      }
    }
    std::string_view rest = std::string_view(t.text).substr(1);
    while (f.fixed_digits < rest.size() && f.fixed_digits < 9 && rest[f.fixed_digits] >= '0' &&
           rest[f.fixed_digits] <= '9')
      f.fixed = f.fixed * 10 + std::uint64_t(rest[f.fixed_digits++] - '0');
    if (f.fixed_digits > 0) {
      // The zeros of "/10" and "/100" read as placeholders: they belong to it.
      f.den_begin = f.den_end = i + 1;
      if (f.fixed_digits == rest.size())
        while (f.den_end < tokens.size() && f.fixed < 100000000 && tokens[f.den_end].kind == FormatTokenKind::Digit &&
               tokens[f.den_end].digit == '0') {
          f.fixed *= 10;
          ++f.den_end;
        }
      if (f.fixed == 0) return std::nullopt;
      return f;
    }
    if (rest.empty()) {
      f.den_begin = f.den_end = i + 1;
      while (f.den_end < tokens.size() && tokens[f.den_end].kind == FormatTokenKind::Digit) ++f.den_end;
      if (f.den_end > f.den_begin) return f;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// The fraction nearest to x (0 <= x) whose denominator is at most `limit`,
// the smaller denominator on a tie: continued fractions and the last
// semiconvergent.
std::pair<std::uint64_t, std::uint64_t> nearest_fraction(double x, std::uint64_t limit) {
  std::uint64_t h0 = 0, k0 = 1, h1 = 1, k1 = 0;  // convergents n-2 and n-1
  double rest = x;
  for (int step = 0; step < 64; ++step) {
    const double a_real = std::floor(rest);
    if (a_real > 1e18) break;
    const auto a = std::uint64_t(a_real);
    const std::uint64_t k2 = a * k1 + k0;
    if (k2 > limit) {
      // The best semiconvergent within the limit against the last convergent.
      const std::uint64_t b = k1 == 0 ? 0 : (limit - k0) / k1;
      const std::uint64_t hs = h0 + b * h1, ks = k0 + b * k1;
      if (k1 == 0) return {hs, ks};
      const double e_last = std::fabs(x - double(h1) / double(k1));
      const double e_semi = ks == 0 ? INFINITY : std::fabs(x - double(hs) / double(ks));
      return e_semi < e_last ? std::pair{hs, ks} : std::pair{h1, k1};
    }
    const std::uint64_t h2 = a * h1 + h0;
    h0 = h1, k0 = k1, h1 = h2, k1 = k2;
    const double frac = rest - a_real;
    if (frac < 1e-12 * std::max(1.0, rest)) break;
    rest = 1 / frac;
  }
  return {h1, k1 == 0 ? 1 : k1};
}

std::string render_fraction(const FormatSection& section, const FractionLayout& f, double x, UiLanguage language) {
  const auto& tokens = section.tokens;
  const double ax = std::fabs(x);
  if (ax >= 1e15) return format_general_number(x, 10);
  double whole = f.has_int ? std::floor(ax) : 0;
  const double rest = ax - whole;
  std::uint64_t num = 0, den = 1;
  if (f.fixed) {
    den = f.fixed;
    num = std::uint64_t(std::llround(rest * double(den)));
  } else {
    std::uint64_t limit = 1;
    for (std::size_t i = f.den_begin; i < f.den_end && limit < 100000000; ++i) limit *= 10;
    std::tie(num, den) = nearest_fraction(rest, limit - 1);
  }
  if (f.has_int && num == den) {
    whole += 1;
    num = 0;
  }
  const bool zero_fraction = f.has_int && num == 0;
  auto places_of = [&](std::size_t begin, std::size_t end) {
    std::string places;
    for (std::size_t i = begin; i < end; ++i)
      if (tokens[i].kind == FormatTokenKind::Digit) places.push_back(tokens[i].digit);
    return places;
  };
  std::string out;
  if (x < 0 && (whole != 0 || num != 0)) out.push_back('-');
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const FormatToken& t = tokens[i];
    const bool fraction_part = f.has_int && i >= f.int_end && i < std::max(f.den_end, f.slash + 1);
    if (zero_fraction && fraction_part) {
      // A whole number keeps the fraction's width in blanks.
      if (t.kind == FormatTokenKind::Literal) out.append(count_code_points(t.text), ' ');
      else if (t.kind == FormatTokenKind::Digit) out.push_back(' ');
      continue;
    }
    if (i == f.slash) {
      if (f.fixed) out += "/" + std::to_string(f.fixed) + t.text.substr(1 + f.fixed_digits);
      else out += t.text;
      continue;
    }
    if (f.fixed && i >= f.den_begin && i < f.den_end) continue;
    if (t.kind == FormatTokenKind::Digit) {
      if (f.has_int && i + 1 == f.int_end) {
        const std::string digits = whole == 0 && !zero_fraction ? std::string() : to_fixed(whole, 0);
        out += place_integer(digits, places_of(0, f.int_end), section.thousands, grouping_separator(language));
      } else if (i + 1 == f.num_end) {
        out += place_integer(std::to_string(num), places_of(f.num_begin, f.num_end), false, ",");
      } else if (i == f.den_begin && !f.fixed) {
        const std::string digits = std::to_string(den);
        out += digits;
        for (std::size_t k = f.den_begin + digits.size(); k < f.den_end; ++k)
          if (tokens[k].digit == '?') out.push_back(' ');
      }
      continue;
    }
    if (t.kind == FormatTokenKind::Literal) out += t.text;
    else if (t.kind == FormatTokenKind::Percent) out.push_back('%');
  }
  return out;
}

std::string render_number(const FormatSection& section, double x, UiLanguage language) {
  for (std::uint32_t i = 0; i < section.percent_count; ++i) x *= 100;
  for (std::uint32_t i = 0; i < section.scale_commas; ++i) x /= 1000;
  if (!std::isfinite(x)) return format_general_number(x, 10);
  if (auto fraction = fraction_layout(section)) return render_fraction(section, *fraction, x, language);

  // Placeholders before and after the point, up to the exponent.
  // Short strings stay in their inline buffer: no allocation for usual codes.
  std::string int_places;
  std::string frac_places;
  {
    bool after_point = false;
    for (const auto& t : section.tokens) {
      if (t.kind == FormatTokenKind::Exponent) break;
      if (t.kind == FormatTokenKind::DecimalPoint) after_point = true;
      if (t.kind == FormatTokenKind::Digit) (after_point ? frac_places : int_places).push_back(t.digit);
    }
  }
  const int d = int(std::min<std::uint32_t>(section.decimals, 300));
  bool negative = x < 0;
  double ax = std::fabs(x);

  auto round_to = [&](double v) {
    double p = std::pow(10.0, d);
    if (v * p < 1e15) return std::round(v * p * (1 + 4 * 0x1p-52)) / p;
    return v;
  };

  int exponent = 0;
  double mantissa = ax;
  if (section.scientific && ax != 0) {
    int k = std::max<int>(1, int(int_places.size()));
    bool engineering = std::find(int_places.begin(), int_places.end(), '#') != int_places.end();
    int e = decimal_exponent(ax);
    // Rounding may carry into one more digit (9.996 at two places): then the
    // exponent moves up and the mantissa is formed again.
    for (int attempt = 0; attempt < 2; ++attempt) {
      int q = e >= 0 ? e / k : -((-e + k - 1) / k);
      exponent = engineering ? q * k : e - k + 1;
      mantissa = exponent >= 0 ? ax / std::pow(10.0, exponent) : ax * std::pow(10.0, -exponent);
      if (round_to(mantissa) < std::pow(10.0, k)) break;
      ++e;
    }
  }
  double rounded = round_to(mantissa);
  std::string written = to_fixed(rounded, d);
  if (written.empty()) written = to_fixed(rounded, 0);
  std::string int_digits = written;
  std::string frac_digits;
  if (auto point = written.find('.'); point != std::string::npos) {
    int_digits = written.substr(0, point);
    frac_digits = written.substr(point + 1);
  }
  bool minus = negative && written.find_first_of("123456789") != std::string::npos;

  // Integer text
  std::size_t lead = int_digits.find_first_not_of('0');
  const std::string int_text =
      place_integer(lead == std::string::npos ? std::string_view() : std::string_view(int_digits).substr(lead),
                    int_places, section.thousands, grouping_separator(language));

  // Fraction text: trailing zeros give way to '#' and '?' placeholders.
  std::string frac_text = frac_digits;
  for (std::size_t pos = frac_text.size(); pos > 0; --pos) {
    std::size_t i = pos - 1;
    if (frac_text[i] != '0' || i >= frac_places.size()) break;
    char place = frac_places[i];
    if (place == '?') frac_text[i] = ' ';
    else if (place == '#') frac_text.pop_back();
    else break;
  }

  std::string out;
  if (minus) out.push_back('-');
  bool int_written = false;
  bool frac_written = false;
  bool after_point = false;
  bool after_exponent = false;
  for (const auto& t : section.tokens) {
    switch (t.kind) {
      case FormatTokenKind::Literal: out += t.text; break;
      case FormatTokenKind::Digit:
        if (after_exponent) break;
        if (!after_point) {
          if (!int_written) out += int_text;
          int_written = true;
        } else {
          if (!frac_written) out += frac_text;
          frac_written = true;
        }
        break;
      case FormatTokenKind::DecimalPoint:
        out += decimal_separator(language);
        after_point = true;
        break;
      case FormatTokenKind::Percent: out.push_back('%'); break;
      case FormatTokenKind::Exponent: {
        if (after_exponent) break;
        after_exponent = true;
        std::size_t digit_places = 0;
        bool seen = false;
        for (const auto& u : section.tokens) {
          if (&u == &t) seen = true;
          else if (seen && u.kind == FormatTokenKind::Digit) ++digit_places;
        }
        out.push_back('E');
        if (exponent < 0) out.push_back('-');
        else if (t.show_plus) out.push_back('+');
        append_padded(out, std::uint64_t(std::abs(exponent)), std::clamp<std::size_t>(digit_places, 1, 400));
        break;
      }
      default: break;
    }
  }
  return out;
}

bool is_text_section(const FormatSection& s) {
  return s.has_text && std::none_of(s.tokens.begin(), s.tokens.end(),
                                    [](const FormatToken& t) { return t.kind == FormatTokenKind::Digit; });
}

// Section choice for a number; `made_positive` says the value's sign is
// shown by the section itself. A text section written last is for texts only
// ("0;@" shows -7 with its minus), and a code of text sections alone ("@")
// has none for numbers: they show in general form, as the peers show them.
const FormatSection* choose_section(const NumberFormat& format, double x, bool& made_positive) {
  made_positive = false;
  std::span<const FormatSection> sections(format.sections);
  if (sections.size() > 1 && is_text_section(sections.back())) sections = sections.first(sections.size() - 1);
  if (std::all_of(sections.begin(), sections.end(), is_text_section)) return nullptr;
  bool any_condition = std::any_of(sections.begin(), sections.end(),
                                   [](const FormatSection& s) { return s.condition.has_value(); });
  if (!any_condition) {
    if (sections.empty()) return nullptr;
    if (sections.size() == 1) return &sections[0];
    if (sections.size() == 2) {
      if (x < 0) {
        made_positive = true;
        return &sections[1];
      }
      return &sections[0];
    }
    if (x > 0) return &sections[0];
    if (x < 0) {
      made_positive = true;
      return &sections[1];
    }
    return &sections[2];
  }
  for (const auto& s : sections) {
    if (is_text_section(s)) continue;
    if (!s.condition) return &s;
    double v = s.condition->value;
    const std::string& op = s.condition->op;
    bool holds = false;
    if (op == "<") holds = x < v;
    else if (op == ">") holds = x > v;
    else if (op == "<=") holds = x <= v;
    else if (op == ">=") holds = x >= v;
    else if (op == "<>") holds = !(x == v);
    else holds = x == v;
    if (holds) {
      made_positive = x < 0 && v <= 0;
      return &s;
    }
  }
  return nullptr;
}

FormattedValue format_number(double x, std::string_view code, UiLanguage language) {
  if (is_general_code(code)) return {format_general_number(x, 10), std::nullopt};
  code = shown_date_code(code, language == UiLanguage::English);
  auto format = cached_format(code);
  bool made_positive = false;
  const FormatSection* section = choose_section(*format, x, made_positive);
  if (!section) return {format_general_number(x, 10), std::nullopt};
  double shown = made_positive ? std::fabs(x) : x;
  FormattedValue out;
  out.colour = section->colour;
  if (section->is_datetime) {
    out.text = render_datetime(*section, x, language);
    return out;
  }
  bool general = std::any_of(section->tokens.begin(), section->tokens.end(),
                             [](const FormatToken& t) { return t.kind == FormatTokenKind::General; });
  if (general) {
    for (const auto& t : section->tokens) {
      if (t.kind == FormatTokenKind::Literal) out.text += t.text;
      else if (t.kind == FormatTokenKind::General) out.text += format_general_number(shown, 10);
    }
    return out;
  }
  out.text = render_number(*section, shown, language);
  return out;
}

FormattedValue format_text(const Value& value, std::optional<std::string_view> code) {
  std::string_view text = value.as_text();
  if (!code || code->find('@') == std::string_view::npos) return {std::string(text), std::nullopt};
  auto format = cached_format(*code);
  const FormatSection* section = nullptr;
  if (format->sections.size() >= 4) {
    section = &format->sections[3];
  } else {
    for (const auto& s : format->sections) {
      if (s.has_text) {
        section = &s;
        break;
      }
    }
  }
  if (!section) return {std::string(text), std::nullopt};
  FormattedValue out;
  out.colour = section->colour;
  for (const auto& t : section->tokens) {
    if (t.kind == FormatTokenKind::Literal) out.text += t.text;
    else if (t.kind == FormatTokenKind::Text) out.text += text;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// [entry]

std::string format_general_number(double x, int digits) {
  UiLanguage language = ui_language();
  if (x == 0) return "0";
  if (!std::isfinite(x)) return std::string(error_name(ErrorCode::Num, language == UiLanguage::German));
  int e = decimal_exponent(std::fabs(x));
  std::string out;
  if (e >= -10 && e <= 14 && e < digits) {
    out = rounded_text(x, std::chars_format::fixed, std::min(15, std::max(0, digits - 1 - e)));
    strip_trailing_zeros(out);
    // Rounding up may carry into one more digit than the form has room for.
    const std::size_t whole = out.find('.') == std::string::npos ? out.size() : out.find('.');
    if (int(whole) - (x < 0 ? 1 : 0) > digits) out.clear();
  }
  if (out.empty()) {
    const std::string text = rounded_text(x, std::chars_format::scientific, std::min(std::max(digits - 1, 0), 14));
    std::string_view s(text);
    auto at = s.find('e');
    std::string mantissa(s.substr(0, at));
    strip_trailing_zeros(mantissa);
    std::string_view exponent = s.substr(at + 1);
    char sign = '+';
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
      sign = exponent.front();
      exponent.remove_prefix(1);
    }
    while (exponent.size() > 2 && exponent.front() == '0') exponent.remove_prefix(1);
    out = mantissa + "E" + sign;
    if (exponent.size() < 2) out += '0';
    out += exponent;
  }
  if (language != UiLanguage::English) std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

FormattedValue format_value(const Value& value, std::optional<std::string_view> code) {
  UiLanguage language = ui_language();
  bool german = language == UiLanguage::German;
  switch (value.kind()) {
    case ValueKind::Empty: return {};
    case ValueKind::Error: return {std::string(error_name(value.as_error(), german)), std::nullopt};
    case ValueKind::Bool: return {std::string(bool_name(value.as_bool(), german)), std::nullopt};
    case ValueKind::Text: return format_text(value, code);
    case ValueKind::Number:
      if (!code) return {format_general_number(value.as_number(), 10), std::nullopt};
      return format_number(value.as_number(), *code, language);
  }
  return {};
}

SharedText value_to_text(const Value& value) {
  bool german = ui_language_is_german();
  switch (value.kind()) {
    case ValueKind::Empty: return SharedText();
    case ValueKind::Number: return SharedText(format_general_number(value.as_number(), 15));
    case ValueKind::Text: return value.shared_text();
    case ValueKind::Bool: return SharedText(bool_name(value.as_bool(), german));
    case ValueKind::Error: return SharedText(error_name(value.as_error(), german));
  }
  return SharedText();
}

std::size_t format_cache_size() { return cache().size(); }

}  // namespace tabrix_kern
