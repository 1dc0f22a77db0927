// Further math: hyperbolic and reciprocal trigonometric functions, SQRTPI,
// FACTDOUBLE, COMBINA, PERMUTATIONA, MULTINOMIAL, GAMMA and GAMMALN,
// ISO.CEILING, SERIESSUM, the pair sums, RANDARRAY, ROMAN, ARABIC, BASE and
// DECIMAL.
//
// [SECTION] numeric rules
// [SECTION] whole-argument functions
// [SECTION] numerals and digit texts
// [SECTION] handlers

#include <cmath>
#include <string>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/functions/special.hpp"
#include "tabrix/kern/functions/statistics.hpp"

namespace tabrix_kern::functions {
namespace {

// Evaluates further mathematical functions in three ways, each with its own adapter or signature.
// Rules over plain doubles go through unary or binary, and rules over values, such as the numeral
// conversions, go through valued. Functions that need their arguments as a whole evaluate the
// nodes themselves. Domain errors are returned as codes, while some overflows and poles travel as
// infinity or NaN. Apart from the random numbers drawn from the context, no state is changed here.
constexpr double kPi = 3.141592653589793;

NumberResult fail(ErrorCode code) { return std::unexpected(code); }

// ---------------------------------------------------------------------------
// [SECTION] numeric rules
// ---------------------------------------------------------------------------

NumberResult r_sinh(double x) { return std::sinh(x); }
NumberResult r_cosh(double x) { return std::cosh(x); }
NumberResult r_tanh(double x) { return std::tanh(x); }
NumberResult r_asinh(double x) { return std::asinh(x); }
NumberResult r_acosh(double x) {
  if (x < 1) return fail(ErrorCode::Num);
  return std::acosh(x);
}
NumberResult r_atanh(double x) {
  if (std::fabs(x) >= 1) return fail(ErrorCode::Num);
  // Equals half the logarithm of (1 + x) / (1 - x), but log1p keeps the digits for x near zero.
  // For x = 0.5 it takes log1p(2), giving about 0.5493.
  return 0.5 * std::log1p(2 * x / (1 - x));
}
// Subtracting from a constant keeps the result continuous through zero: x = -1 gives about 2.356,
// where atan(1 / x) would jump to -0.785, and x = 0 needs no special case.
NumberResult r_acot(double x) { return 1.5707963267948966 - std::atan(x); }
NumberResult r_acoth(double x) {
  // At 1 and -1 the function has poles, and between them it has no real value.
  if (std::fabs(x) <= 1) return fail(ErrorCode::Num);
  return 0.5 * std::log((1 + x) / (x - 1));
}
NumberResult r_cot(double x) {
  // Zero is the one pole a double can hit exactly, since the others are irrational multiples of
  // pi. The same holds for the cosecant.
  if (x == 0) return fail(ErrorCode::Div0);
  return 1 / std::tan(x);
}
NumberResult r_coth(double x) {
  if (x == 0) return fail(ErrorCode::Div0);
  return 1 / std::tanh(x);
}
NumberResult r_csc(double x) {
  if (x == 0) return fail(ErrorCode::Div0);
  return 1 / std::sin(x);
}
NumberResult r_csch(double x) {
  if (x == 0) return fail(ErrorCode::Div0);
  return 1 / std::sinh(x);
}
// Needs no zero check: no double equals a point where the cosine is exactly zero.
NumberResult r_sec(double x) { return 1 / std::cos(x); }
NumberResult r_sech(double x) { return 1 / std::cosh(x); }
NumberResult r_sqrtpi(double x) {
  if (x < 0) return fail(ErrorCode::Num);
  return std::sqrt(x * kPi);
}
NumberResult r_gammaln(double x) {
  if (x <= 0) return fail(ErrorCode::Num);
  return ln_gamma(x);
}

NumberResult r_factdouble(double x) {
  // Truncating first lets -1.5 through as -1. Both -1 and 0 give 1 by definition, and the upper
  // limit bounds the loop.
  double t = std::trunc(x);
  if (t < -1 || t > 400) return fail(ErrorCode::Num);
  if (t <= 0) return 1.0;
  double product = 1;
  // Steps down by two, so 7 gives 7 * 5 * 3 * 1 = 105 and 6 gives 6 * 4 * 2 = 48.
  for (double k = t; k >= 1; k -= 2) product *= k;
  return product;
}

// C(d, k) by min(k, d - k) factors, rounded half away from zero.
double binomial_rounded(double d, double k) {
  // Expects k no larger than d, which both callers ensure. Using the smaller of k and d - k
  // shortens the loop.
  double j = std::fmin(k, d - k);
  double g = 1;
  // Multiplying before dividing keeps every partial result whole while the products stay exact.
  // C(5, 3) uses two factors: 5 / 1 = 5, then 5 * 4 / 2 = 10.
  for (double i = 0; i < j; ++i) g = g * (d - i) / (i + 1);
  return std::round(g);
}

NumberResult r_combina(double n_arg, double k_arg) {
  double n = std::trunc(n_arg), k = std::trunc(k_arg);
  if (n < 0 || k < 0) return fail(ErrorCode::Num);
  // Must come before the general case, where d would be -1 and the result an error.
  if (n == 0 && k == 0) return 1.0;
  // Choosing k of n with repetition is C(n + k - 1, k): n = 4 and k = 3 give C(6, 3) = 20. With n
  // = 0 and k above 0, d falls below k and the call fails.
  double d = std::trunc(n + k - 1);
  if (k > d || d < 0) return fail(ErrorCode::Num);
  return binomial_rounded(d, k);
}

NumberResult r_permutationa(double n, double k) {
  // The sign is tested before truncation, so -0.5 fails here, whereas r_combina truncates first
  // and reads it as 0.
  if (n < 0 || k < 0) return fail(ErrorCode::Num);
  return std::pow(std::trunc(n), std::trunc(k));
}

double gamma_function(double x) {
  // Beyond this point the result no longer fits in a double. The cutoff also bounds the product
  // loop for whole numbers.
  if (x > 171.7) return HUGE_VAL;
  if (x != std::trunc(x)) {
    // The reflection formula moves small arguments to 1 - x, which is above 0.5, so the recursion
    // goes one level deep. For -0.5 it computes pi / (0.8862 * -1), about -3.545.
    if (x < 0.5) return kPi / (gamma_function(1 - x) * std::sin(x * kPi));
    return std::exp(ln_gamma(x));
  }
  // Zero and the negative whole numbers are poles.
  if (x <= 0) return NAN;
  double product = 1;
  // Whole arguments use the factorial of x - 1 rather than logarithms, which would bring rounding:
  // 5 gives 2 * 3 * 4 = 24.
  for (double k = 2; k < x; ++k) product *= k;
  return product;
}
NumberResult r_gamma(double x) { return gamma_function(x); }

// ---------------------------------------------------------------------------
// [SECTION] whole-argument functions
// ---------------------------------------------------------------------------

Operand fn_multinomial(EvalContext& ctx, std::span<const Node> args) {
  auto numbers = collect_numbers(ctx, args);
  if (!numbers) return error_operand(numbers.error());
  double sum = 0, product = 1;
  for (double x : *numbers) {
    double a = std::trunc(x);
    if (a < 0) return error_operand(ErrorCode::Num);
    // The running sum must include the new number before the binomial is taken. For 2, 3 and 4 the
    // factors are C(2, 2) = 1, C(5, 3) = 10 and C(9, 4) = 126, giving 1260 without computing 9!,
    // which for larger inputs would overflow early.
    sum += a;
    product *= binomial_rounded(sum, a);
  }
  return finite_or_num(product);
}

Operand fn_iso_ceiling(EvalContext& ctx, std::span<const Node> args) {
  // The handler is looked up by name at each call, so this function follows whatever
  // CEILING.PRECISE is bound to. If no handler is found, the result is a Name error.
  const FunctionEntry* entry = function_by_name("CEILING.PRECISE");
  if (!entry || !entry->handler) return error_operand(ErrorCode::Name);
  return entry->handler(ctx, args);
}

Operand fn_seriessum(EvalContext& ctx, std::span<const Node> args) {
  // Holds the base, the first exponent and the exponent step, in that order; the first that fails
  // ends the call before the coefficients are evaluated.
  double xnm[3];
  for (int i = 0; i < 3; ++i) {
    auto v = eval_number(ctx, args[std::size_t(i)]);
    if (!v) return error_operand(v.error());
    xnm[i] = *v;
  }
  ArrayPtr coefficients = to_array(ctx, evaluate(ctx, args[3]));
  double sum = 0;
  for (std::size_t i = 0; i < coefficients->values.size(); ++i) {
    const Value& a = coefficients->values[i];
    if (a.is_error()) return error_operand(a.as_error());
    // A coefficient that is not a number ends the call instead of being skipped, since skipping it
    // would leave a gap in the series.
    if (!a.is_number()) return error_operand(ErrorCode::Value);
    // The position sets the exponent. With base 2, first exponent 1, step 2 and coefficients 1 and
    // 3, the sum is 1 * 2 + 3 * 8 = 26.
    sum += a.as_number() * std::pow(xnm[0], xnm[1] + double(i) * xnm[2]);
  }
  return finite_or_num(sum);
}

enum class PairSum { X2MY2, X2PY2, XMY2 };
template <PairSum Kind>
Operand fn_pair_sum(EvalContext& ctx, std::span<const Node> args) {
  auto pairs = eval_array_pair(ctx, args[0], &args[1]);
  if (!pairs) return error_operand(pairs.error());
  double sum = -0.0;
  for (std::size_t i = 0; i < pairs->x.size(); ++i) {
    double x = pairs->x[i], y = pairs->y[i];
    // Kind is fixed at compile time, so one of the three sums applies. The pair 3 and 1 adds 8, 10
    // or 4 respectively.
    if (Kind == PairSum::X2MY2) sum += x * x - y * y;
    if (Kind == PairSum::X2PY2) sum += x * x + y * y;
    if (Kind == PairSum::XMY2) sum += (x - y) * (x - y);
  }
  return finite_or_num(sum);
}

// Treats an argument left off the end and an empty slot between commas alike; the length test must
// come first to keep the index valid.
bool omitted(std::span<const Node> args, std::size_t i) { return i >= args.size() || args[i].kind() == NodeKind::Missing; }

Operand fn_randarray(EvalContext& ctx, std::span<const Node> args) {
  // Rows, columns, lower bound and upper bound: without arguments the result is a single number
  // from the range 0 to 1.
  const double defaults[4] = {1, 1, 0, 1};
  double v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (omitted(args, i)) {
      v[i] = defaults[i];
      continue;
    }
    auto x = eval_number(ctx, args[i]);
    if (!x) return error_operand(x.error());
    v[i] = *x;
  }
  bool whole = false;
  if (!omitted(args, 4)) {
    auto b = eval_bool(ctx, args[4]);
    if (!b) return error_operand(b.error());
    whole = *b;
  }
  double rows = std::trunc(v[0]), cols = std::trunc(v[1]), lo = v[2], hi = v[3];
  // The negated comparisons also reject NaN. Capping the cell count here, before the reserve,
  // bounds the memory and keeps both dimensions within 32 bits.
  if (!(rows >= 1) || !(cols >= 1) || rows * cols > 4000000 || lo > hi) return error_operand(ErrorCode::Value);
  // With fractional bounds, the whole-number formula below would produce fractions.
  if (whole && (lo != std::trunc(lo) || hi != std::trunc(hi))) return error_operand(ErrorCode::Value);
  std::vector<Value> values;
  values.reserve(std::size_t(rows * cols));
  for (double i = 0; i < rows * cols; ++i) {
    double u = ctx.next_random();
    // Adding 1 to the width makes the upper bound reachable. For 1 to 6, a draw of 0.99 gives 1 +
    // floor(5.94) = 6.
    values.push_back(Value::number(whole ? lo + std::floor((hi - lo + 1) * u) : lo + (hi - lo) * u));
  }
  return ValueArray::make(std::uint32_t(rows), std::uint32_t(cols), std::move(values));
}

// ---------------------------------------------------------------------------
// [SECTION] numerals and digit texts
// ---------------------------------------------------------------------------

struct Numeral {
  const char* text;
  int value;
  // The smallest form argument that permits this row. Form 0 leaves just the classic numerals, and
  // higher forms admit shorter ones.
  int lowest_form;
};
// The rows must stay in descending order of value, because roman_scalar takes the first one that
// fits. For 499, form 0 gives CDXCIX, form 1 gives LDVLIV and form 4 gives ID.
constexpr Numeral kRoman[] = {
    {"M", 1000, 0}, {"IM", 999, 4}, {"VM", 995, 3}, {"XM", 990, 2}, {"LM", 950, 1}, {"CM", 900, 0}, {"D", 500, 0},
    {"ID", 499, 4}, {"VD", 495, 3}, {"XD", 490, 2}, {"LD", 450, 1}, {"CD", 400, 0}, {"C", 100, 0}, {"IC", 99, 2},
    {"VC", 95, 1},  {"XC", 90, 0},  {"L", 50, 0},   {"IL", 49, 2},  {"VL", 45, 1},  {"XL", 40, 0},  {"X", 10, 0},
    {"IX", 9, 0},   {"V", 5, 0},    {"IV", 4, 0},   {"I", 1, 0},
};

KernelResult roman_scalar(std::span<const Value> v) {
  auto number = number_arg(v[0]);
  if (!number) return std::unexpected(number.error());
  double form = 0;
  if (v.size() > 1) {
    const Value& f = v[1];
    // A logical value selects an extreme: true is the classic form 0 and false the shortest form
    // 4. It is handled before the numeric reading.
    if (f.is_bool()) {
      form = f.as_bool() ? 0 : 4;
    } else {
      auto x = number_arg(f);
      if (!x) return std::unexpected(x.error());
      form = std::trunc(*x);
    }
  }
  double n = std::trunc(*number);
  // Stated as a negated whole so that NaN fails as well. Zero is accepted and gives an empty text.
  if (!(n >= 0 && n <= 3999 && form >= 0 && form <= 4)) return std::unexpected(ErrorCode::Value);
  int rest = int(n);
  std::string out;
  for (const Numeral& row : kRoman) {
    if (row.lowest_form > form) continue;
    // Repeats a row while it fits, so 3 becomes III. The last row has value 1 and is open to every
    // form, so the remainder reaches zero.
    while (rest >= row.value) {
      out += row.text;
      rest -= row.value;
    }
  }
  return Value::text(SharedText(out));
}

// Zero marks a character that is not a numeral, which arabic_scalar relies on for its check.
int roman_letter(char c) {
  switch (c) {
    case 'I': case 'i': return 1;
    case 'V': case 'v': return 5;
    case 'X': case 'x': return 10;
    case 'L': case 'l': return 50;
    case 'C': case 'c': return 100;
    case 'D': case 'd': return 500;
    case 'M': case 'm': return 1000;
    default: return 0;
  }
}

bool is_white(char32_t c) {
  return (c >= 9 && c <= 13) || c == ' ' || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trims Unicode white space at both ends.
std::string_view trim_white(std::string_view s) {
  while (!s.empty()) {
    std::size_t len = 0;
    // A decoded length of zero must end the loop, as removing nothing would repeat it forever.
    if (!is_white(decode_utf8(s, 0, len)) || len == 0) break;
    s.remove_prefix(len);
  }
  while (!s.empty()) {
    // Walks back over UTF-8 continuation bytes to the start of the last character, so that a
    // multi-byte space is decoded and removed whole.
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t len = 0;
    if (!is_white(decode_utf8(s, start, len))) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

KernelResult arabic_scalar(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  std::string_view s = trim_white(text->view());
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // Checking the letters up front means the summing loop never meets a zero value.
  for (char c : s)
    if (!roman_letter(c)) return std::unexpected(ErrorCode::Value);
  if (s.size() >= 256) return std::unexpected(ErrorCode::Value);
  double sum = -0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A letter smaller than its right neighbour counts as negative. XIV is read as 10 - 1 + 5 =
    // 14.
    int value = roman_letter(s[i]);
    if (i + 1 < s.size() && value < roman_letter(s[i + 1]))
      sum -= value;
    else
      sum += value;
  }
  return Value::number(negative ? -sum : sum);
}

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

KernelResult base_scalar(std::span<const Value> v) {
  // The zeros give an absent third argument the meaning of no minimum length.
  double x[3] = {0, 0, 0};
  for (std::size_t i = 0; i < std::min<std::size_t>(v.size(), 3); ++i) {
    auto n = number_arg(v[i]);
    if (!n) return std::unexpected(n.error());
    x[i] = std::trunc(*n);
  }
  double number = x[0], radix = x[1], min_length = x[2];
  // Whole numbers below this limit are exact in a double, so the digits are those of the number
  // given. NaN fails the negated test.
  if (!(number >= 0 && number < 9007199254740992.0 && radix >= 2 && radix <= 36 && min_length >= 0 &&
        min_length <= 255))
    return std::unexpected(ErrorCode::Num);
  auto n = std::uint64_t(number);
  const auto r = std::uint64_t(radix);
  std::string digits;
  // The body runs at least once, so 0 yields the digit 0. Digits emerge lowest first and go in at
  // the front: 10 in radix 2 becomes 1010.
  do {
    digits.insert(digits.begin(), kDigits[n % r]);
    n /= r;
  } while (n > 0);
  // Pads but never cuts: 1010 with minimum length 6 becomes 001010, and with 2 it stays as it is.
  if (digits.size() < std::size_t(min_length)) digits.insert(0, std::size_t(min_length) - digits.size(), '0');
  return Value::text(SharedText(digits));
}

KernelResult decimal_scalar(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  auto radix_arg = number_arg(v[1]);
  if (!radix_arg) return std::unexpected(radix_arg.error());
  double radix = std::trunc(*radix_arg);
  std::string_view s = text->view();
  if (!(radix >= 2 && radix <= 36) || s.size() >= 256) return std::unexpected(ErrorCode::Num);
  double value = 0;
  for (char c : s) {
    // The starting 99 lies above every permitted radix, so a character that is neither a digit nor
    // a letter fails the same test as a digit too large for the radix.
    int digit = 99;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'z') digit = c - 'a' + 10;
    if (digit >= radix) return std::unexpected(ErrorCode::Num);
    // Each step shifts the value by one place: FF in radix 16 goes from 15 to 15 * 16 + 15 = 255.
    // An empty text gives 0.
    value = value * radix + digit;
  }
  return Value::number(value);
}

// ---------------------------------------------------------------------------
// [SECTION] handlers
// ---------------------------------------------------------------------------

template <UnaryRule Rule>
Operand unary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_unary(ctx, args, Rule);
}
template <BinaryRule Rule>
Operand binary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_binary(ctx, args, Rule, 0);
}
template <KernelResult (*Rule)(std::span<const Value>)>
Operand valued(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) { return Rule(v); });
}

// Some names share a rule: FISHER is the inverse hyperbolic tangent, FISHERINV its inverse, and
// both GAMMALN names are the same function.
constexpr Binding kHandlers[] = {
    {"SINH", unary<r_sinh>},
    {"COSH", unary<r_cosh>},
    {"TANH", unary<r_tanh>},
    {"FISHERINV", unary<r_tanh>},
    {"ASINH", unary<r_asinh>},
    {"ACOSH", unary<r_acosh>},
    {"ATANH", unary<r_atanh>},
    {"FISHER", unary<r_atanh>},
    {"ACOT", unary<r_acot>},
    {"ACOTH", unary<r_acoth>},
    {"COT", unary<r_cot>},
    {"COTH", unary<r_coth>},
    {"CSC", unary<r_csc>},
    {"CSCH", unary<r_csch>},
    {"SEC", unary<r_sec>},
    {"SECH", unary<r_sech>},
    {"SQRTPI", unary<r_sqrtpi>},
    {"FACTDOUBLE", unary<r_factdouble>},
    {"GAMMA", unary<r_gamma>},
    {"GAMMALN", unary<r_gammaln>},
    {"GAMMALN.PRECISE", unary<r_gammaln>},
    {"COMBINA", binary<r_combina>},
    {"PERMUTATIONA", binary<r_permutationa>},
    {"MULTINOMIAL", fn_multinomial},
    {"ISO.CEILING", fn_iso_ceiling},
    {"SERIESSUM", fn_seriessum},
    {"SUMX2MY2", fn_pair_sum<PairSum::X2MY2>},
    {"SUMX2PY2", fn_pair_sum<PairSum::X2PY2>},
    {"SUMXMY2", fn_pair_sum<PairSum::XMY2>},
    {"RANDARRAY", fn_randarray},
    {"ROMAN", valued<roman_scalar>},
    {"ARABIC", valued<arabic_scalar>},
    {"BASE", valued<base_scalar>},
    {"DECIMAL", valued<decimal_scalar>},
};

}  // namespace

// The span refers to a constant table with static lifetime, so callers may keep it.
std::span<const Binding> further_math_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
