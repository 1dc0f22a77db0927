#include "tabrix/kern/numfmt/dates.hpp"

#include <cmath>
#include <limits>

#include "tabrix/kern/base/language.hpp"

namespace tabrix_kern {
namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 0000-03-01 in the proleptic Gregorian calendar.
std::int64_t day_number(std::int64_t year, std::int64_t month, std::int64_t day) {
  std::int64_t y = month < 3 ? year - 1 : year;
  std::int64_t era = floor_div(y, 400);
  std::int64_t yoe = y - 400 * era;
  std::int64_t doy = (((month + 9) % 12) * 153 + 2) / 5 + day;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

// Civil date from days since 1970-01-01.
DateTriple civil_from_days(std::int64_t z) {
  z += 719468;
  std::int64_t era = floor_div(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  return {std::int32_t(y), std::uint32_t(m), std::uint32_t(d)};
}

std::int64_t whole_days(double serial) {
  if (std::isnan(serial)) return 0;
  double f = std::floor(serial);
  // Far beyond any calendar; keeps the day arithmetic below from overflowing.
  constexpr double kLimit = 1e15;
  if (f >= kLimit) return std::int64_t(kLimit);
  if (f <= -kLimit) return -std::int64_t(kLimit);
  return std::int64_t(f);
}

}  // namespace

double date_to_serial(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  std::int64_t n = day_number(year, month, day);
  return double(n >= 693961 ? n - 693900 : n - 693901);
}

DateTriple serial_to_date(double serial) {
  std::int64_t a = whole_days(serial);
  if (a == 60) return {1900, 2, 29};
  std::int64_t count = a < 60 ? a : a - 1;  // days since 1899-12-31
  // 1899-12-31 is 25568 days before 1970-01-01.
  return civil_from_days(count - 25568);
}

std::uint32_t weekday_index(double serial) {
  std::int64_t a = whole_days(serial);
  // One unbroken sequence through the fictitious leap day, as stored files
  // and other spreadsheets have it: serial 1 is a Sunday, 60 a Wednesday.
  std::int64_t r = (a - 25566) % 7;
  if (r < 0) r += 7;
  return std::uint32_t(r);
}

std::string_view default_date_format() { return "DD.MM.YYYY"; }

std::string_view shown_date_code(std::string_view code, bool english) {
  if (!english) return code;
  if (code == "DD.MM.YYYY") return "M/D/YYYY";
  if (code == "DD.MM.YYYY hh:mm") return "M/D/YYYY h:mm";
  return code;
}

}  // namespace tabrix_kern
