#pragma once
// Number-format codes made from a choice rather than typed: the code of a
// format kind with a number of decimals and the thousands separator, and the
// code one decimal more or fewer than a cell's. Codes are canonical ("," to
// group, "." before decimals); showing them in German is the formatter's job.

#include <cstdint>
#include <optional>
#include <string>

#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

namespace tabrix_kern {

// General gives none (the cell keeps no code); number "#,##0.00" or "0.00",
// currency "#,##0.00 €", percent "0.0%", date "DD.MM.YYYY", time "hh:mm",
// date-time "DD.MM.YYYY hh:mm", scientific "0.00E+00", text "@".
std::optional<std::string> number_format_code(NumberFormatKind kind, std::uint32_t decimals, bool thousands);

// The code for `requested` decimals (the caller passes the current code's
// decimals plus or minus one). A cell without a code counts the decimals its
// value shows in general form and becomes a number code when the value is a
// number; decimals stay within 0 to 10; codes of other kinds (dates, text)
// come back unchanged.
std::optional<std::string> number_format_with_decimals(const std::optional<std::string>& code,
                                                       std::int64_t requested, const Value& value);

}  // namespace tabrix_kern
