#pragma once
// Date serials: days since 1899-12-31, with the fictitious 1900-02-29 as
// serial 60 kept for compatibility with existing workbooks; the fraction is
// the time of day.

#include <cstdint>
#include <string_view>

namespace tabrix_kern {

struct DateTriple {
  std::int32_t year = 1899;
  std::uint32_t month = 12;
  std::uint32_t day = 31;
  friend bool operator==(const DateTriple&, const DateTriple&) = default;
};

// Days past a month's end carry over; day 0 is the previous month's last day;
// months 0, 13 and 14 reach into the neighbouring years. Never gives 60.
double date_to_serial(std::int32_t year, std::uint32_t month, std::uint32_t day);
// The date of the serial's whole part; 60 gives 1900-02-29.
DateTriple serial_to_date(double serial);
// 0 Monday to 6 Sunday; serials before the fictitious leap day continue the
// sequence backwards (serial 1 is a Sunday).
std::uint32_t weekday_index(double serial);
// The short date "DD.MM.YYYY", which workbook files number 14, as typed
// dates and the date commands get it. Like a number it shows as the
// interface language writes it: month first in English (shown_date_code).
std::string_view default_date_format();
// The code a date is formatted with in the language: the short date and the
// short date with time (files' number 22, "DD.MM.YYYY hh:mm") as the other
// spreadsheet programs show those numbers in English, "M/D/YYYY" and
// "M/D/YYYY h:mm"; every other code as it is.
std::string_view shown_date_code(std::string_view code, bool english);

}  // namespace tabrix_kern
