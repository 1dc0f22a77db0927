// Complex-number functions over texts such as 3+4i or -2.5j: the reader and
// the drivers for one complex argument to a complex text, two to one, one to
// a number, IMPOWER, and the folds IMSUM and IMPRODUCT. (COMPLEX lives with
// the evaluator's kernels, as does the writer.)

#include <cmath>
#include <complex>
#include <string>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {
namespace {

// What parse_complex reads and the drivers compute with. The suffix travels beside the number so
// that a result is written with the letter its input used; write falls back to i when there was
// none.
struct ComplexValue {
  double re = 0;
  double im = 0;
  char suffix = 0;  // 'i', 'j' or 0 for none
};
using ComplexResult = std::expected<ComplexValue, ErrorCode>;
// Converts to any std::expected with an ErrorCode, so both readers below can return it directly.
constexpr std::unexpected<ErrorCode> kNum{ErrorCode::Num};

// Digits with at most one point, an optional exponent, an optional sign.
std::expected<double, ErrorCode> parse_plain_number(std::string_view s) {
  // Restricting the characters first keeps out blanks and words that strtod would accept, such as
  // "inf". Refusing empty text also makes the read of s[0] valid.
  if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return kNum;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0, points = 0;
  for (; i < s.size() && (std::isdigit((unsigned char)s[i]) || s[i] == '.'); ++i) (s[i] == '.' ? points : digits)++;
  // ".5" and "5." pass; "." has no digit and "1.2.3" has two points, so both give #NUM!.
  if (digits == 0 || points > 1) return kNum;
  if (i < s.size()) {
    if (s[i] != 'e' && s[i] != 'E') return kNum;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    for (; i < s.size() && std::isdigit((unsigned char)s[i]); ++i) ++exp_digits;
    // The exponent needs a digit and must end the text: "1e" and "1e5+2" are refused.
    if (exp_digits == 0 || i != s.size()) return kNum;
  }
  // strtod needs a terminating zero, which a view into the middle of a longer text does not have,
  // hence the copy.
  std::string copy(s);
  return std::strtod(copy.c_str(), nullptr);
}

// Reads a cell value as a complex number. Numbers are real, an empty value is 0, booleans are
// refused with #VALUE!, and errors are passed on as they are. Text that does not parse gives
// #NUM!.
ComplexResult parse_complex(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Number: return ComplexValue{v.as_number(), 0, 0};
    case ValueKind::Empty: return ComplexValue{};
    case ValueKind::Bool: return std::unexpected(ErrorCode::Value);
    case ValueKind::Error: return std::unexpected(v.as_error());
    case ValueKind::Text: break;
  }
  std::string text(v.as_text());
  // A decimal comma is accepted beside the point, so "2,5i" reads as 2.5i. This has to happen
  // before parse_plain_number, which refuses commas.
  for (char& ch : text)
    if (ch == ',') ch = '.';
  // Empty text is an error, unlike an empty value, which was read as 0 above. The check also
  // guards back().
  if (text.empty()) return kNum;
  char last = text.back();
  if (last != 'i' && last != 'j') {
    auto x = parse_plain_number(text);
    if (!x) return std::unexpected(x.error());
    return ComplexValue{*x, 0, 0};
  }
  std::string_view body = std::string_view(text).substr(0, text.size() - 1);
  // A bare "i" or "j" is the unit itself. Returning here also keeps body.size() - 1 below from
  // wrapping.
  if (body.empty()) return ComplexValue{0, 1, last};
  std::size_t split = 0;
  // Finds the sign between the two parts from the right, passing over signs that belong to an
  // exponent. "1e-3-2e+4i" splits into 1e-3 and -2e+4. Position 0 is left out because a sign there
  // belongs to the first number; split then stays 0, and "-4i" has no real part.
  for (std::size_t p = body.size() - 1; p > 0; --p)
    if ((body[p] == '+' || body[p] == '-') && body[p - 1] != 'e' && body[p - 1] != 'E') {
      split = p;
      break;
    }
  double re = 0;
  if (split > 0) {
    auto r = parse_plain_number(body.substr(0, split));
    if (!r) return std::unexpected(r.error());
    re = *r;
  }
  std::string_view imaginary = body.substr(split);
  double im;
  // A lone sign stands for a coefficient of one: "3+i" leaves "+" and gives 1, "-i" leaves "-" and
  // gives -1.
  if (imaginary == "+") im = 1;
  else if (imaginary == "-") im = -1;
  else {
    auto x = parse_plain_number(imaginary);
    if (!x) return std::unexpected(x.error());
    im = *x;
  }
  return ComplexValue{re, im, last};
}

KernelResult write(std::complex<double> z, char suffix) {
  // format_complex gets the suffix as a zero-terminated string of one letter.
  char s[2] = {suffix ? suffix : 'i', 0};
  return format_complex(z.real(), z.imag(), s);
}

using Unary = std::complex<double> (*)(std::complex<double>);
using Binary = std::complex<double> (*)(std::complex<double>, std::complex<double>);
using ToNumber = NumberResult (*)(std::complex<double>);

// The plain quotient, without scaling: a zero divisor gives parts that are
// no number, hence #NUM!.
std::complex<double> divide(std::complex<double> a, std::complex<double> b) {
  // The squared length of the divisor. For (1+2i)/(3+4i) it is 25, giving (3+8)/25 = 0.44 and
  // (6-4)/25 = 0.08.
  double d = b.real() * b.real() + b.imag() * b.imag();
  return {(a.real() * b.real() + a.imag() * b.imag()) / d, (a.imag() * b.real() - a.real() * b.imag()) / d};
}
// The four functions from here to c_cosh are written in real and imaginary parts. For a real input
// cosh(0) is 1 and sinh(0) is 0, so the result stays real.
std::complex<double> c_sin(std::complex<double> z) {
  return {std::sin(z.real()) * std::cosh(z.imag()), std::cos(z.real()) * std::sinh(z.imag())};
}
std::complex<double> c_cos(std::complex<double> z) {
  // Only the cosine has a minus sign in its imaginary part; c_cosh below has none.
  return {std::cos(z.real()) * std::cosh(z.imag()), -std::sin(z.real()) * std::sinh(z.imag())};
}
std::complex<double> c_sinh(std::complex<double> z) {
  return {std::sinh(z.real()) * std::cos(z.imag()), std::cosh(z.real()) * std::sin(z.imag())};
}
std::complex<double> c_cosh(std::complex<double> z) {
  return {std::cosh(z.real()) * std::cos(z.imag()), std::sinh(z.real()) * std::sin(z.imag())};
}
std::complex<double> c_ln(std::complex<double> z) {
  // The principal value: the logarithm of the length and the angle from -pi to pi. Zero gives
  // minus infinity as its real part.
  return {std::log(std::hypot(z.real(), z.imag())), std::atan2(z.imag(), z.real())};
}

std::complex<double> f_conjugate(std::complex<double> z) { return {z.real(), -z.imag()}; }
std::complex<double> f_exp(std::complex<double> z) {
  double e = std::exp(z.real());
  return {e * std::cos(z.imag()), e * std::sin(z.imag())};
}
std::complex<double> f_ln(std::complex<double> z) { return c_ln(z); }
std::complex<double> f_log10(std::complex<double> z) { return c_ln(z) * 0.43429448190325176; }
std::complex<double> f_log2(std::complex<double> z) { return c_ln(z) * 1.4426950408889634; }
std::complex<double> f_sqrt(std::complex<double> z) {
  double r = std::hypot(z.real(), z.imag());
  if (r == 0) return {0, 0};
  double t = std::atan2(z.imag(), z.real());
  // Takes the root of the length and half the angle. For -4 the length is 4 and the angle pi, so
  // the result is about 2i.
  return {std::sqrt(r) * std::cos(t / 2), std::sqrt(r) * std::sin(t / 2)};
}
std::complex<double> f_sin(std::complex<double> z) { return c_sin(z); }
std::complex<double> f_cos(std::complex<double> z) { return c_cos(z); }
std::complex<double> f_tan(std::complex<double> z) { return divide(c_sin(z), c_cos(z)); }
// The quotient functions rely on divide for their poles: at 0 the sine is 0, the divisor d becomes
// 0, and the parts are no longer numbers.
std::complex<double> f_cot(std::complex<double> z) { return divide(c_cos(z), c_sin(z)); }
std::complex<double> f_sec(std::complex<double> z) { return divide(1.0, c_cos(z)); }
std::complex<double> f_csc(std::complex<double> z) { return divide(1.0, c_sin(z)); }
std::complex<double> f_sinh(std::complex<double> z) { return c_sinh(z); }
std::complex<double> f_cosh(std::complex<double> z) { return c_cosh(z); }
std::complex<double> f_sech(std::complex<double> z) { return divide(1.0, c_cosh(z)); }
std::complex<double> f_csch(std::complex<double> z) { return divide(1.0, c_sinh(z)); }
std::complex<double> f_sub(std::complex<double> a, std::complex<double> b) { return {a.real() - b.real(), a.imag() - b.imag()}; }
std::complex<double> f_div(std::complex<double> a, std::complex<double> b) { return divide(a, b); }
NumberResult f_real(std::complex<double> z) { return z.real(); }
NumberResult f_imaginary(std::complex<double> z) { return z.imag(); }
NumberResult f_abs(std::complex<double> z) { return std::hypot(z.real(), z.imag()); }
NumberResult f_argument(std::complex<double> z) {
  // Zero has no direction. atan2(0, 0) would return 0 without complaint, so the case is caught
  // before it.
  if (z.real() == 0 && z.imag() == 0) return std::unexpected(ErrorCode::Div0);
  return std::atan2(z.imag(), z.real());
}

// Driver for one complex argument: read, apply F, write with the input's suffix. F is a template
// argument, so the lambda can use it without a capture. The drivers below follow the same pattern.
template <Unary F>
Operand lift_complex_unary(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    auto z = parse_complex(v[0]);
    if (!z) return std::unexpected(z.error());
    return write(F({z->re, z->im}), z->suffix);
  });
}

template <Binary F>
Operand lift_complex_binary(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    // The arguments are read in order, so when both fail the first one's error is returned.
    auto a = parse_complex(v[0]);
    if (!a) return std::unexpected(a.error());
    auto b = parse_complex(v[1]);
    if (!b) return std::unexpected(b.error());
    // Mixing i and j is an error only when both values carry a suffix. A plain 3 with "2j" is
    // accepted, and the result is written with j.
    if (a->suffix && b->suffix && a->suffix != b->suffix) return std::unexpected(ErrorCode::Value);
    return write(F({a->re, a->im}, {b->re, b->im}), a->suffix ? a->suffix : b->suffix);
  });
}

template <ToNumber F>
Operand lift_complex_to_number(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    auto z = parse_complex(v[0]);
    if (!z) return std::unexpected(z.error());
    auto r = F({z->re, z->im});
    if (!r) return std::unexpected(r.error());
    // The result leaves as a number and does not pass through write, so an infinite length, for
    // example, has to be caught here.
    return finite_or_num(*r);
  });
}

Operand fn_impower(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) -> KernelResult {
    auto z = parse_complex(v[0]);
    if (!z) return std::unexpected(z.error());
    // The exponent is read as an ordinary real number, not as a complex one, and after the base,
    // whose error therefore comes first.
    auto p = read_number(v[1]);
    if (!p) return std::unexpected(p.error());
    double r = std::hypot(z->re, z->im);
    // A zero base is settled apart from the polar form. A positive power gives 0; a power of zero
    // or below gives a real part that is not a number, as a zero divisor does in divide.
    if (r == 0) return write({*p > 0 ? 0.0 : std::nan(""), 0.0}, z->suffix);
    // Polar form: the length is raised to the power and the angle multiplied by it. For 2i squared
    // the length goes from 2 to 4 and the angle from pi/2 to pi, which is about -4.
    double t = std::atan2(z->im, z->re) * *p, rp = std::pow(r, *p);
    return write({rp * std::cos(t), rp * std::sin(t)}, z->suffix);
  });
}

// IMSUM and IMPRODUCT fold every non-empty value of every argument.
template <bool Product>
Operand complex_reduce(EvalContext& ctx, std::span<const Node> args) {
  // The neutral start of each fold: 1 for the product, 0 for the sum.
  std::complex<double> acc = Product ? 1.0 : 0.0;
  char suffix = 0;
  bool mixed = false;
  for (const Node& arg : args) {
    ArrayPtr array = to_array(ctx, evaluate(ctx, arg));
    for (const Value& v : array->values) {
      // parse_complex would read an empty value as 0, which would wipe out a product, so empty
      // values are skipped before it.
      if (v.is_empty()) continue;
      auto z = parse_complex(v);
      if (!z) return error_operand(z.error());
      std::complex<double> w{z->re, z->im};
      // The new value is built completely before it replaces acc, so both parts use the old one.
      // For (1+2i)(3+4i) the parts are 3 - 8 = -5 and 6 + 4 = 10.
      acc = Product ? std::complex<double>{acc.real() * w.real() - acc.imag() * w.imag(),
                                           acc.imag() * w.real() + acc.real() * w.imag()}
                    : acc + w;
      if (z->suffix) {
        // The first suffix met is kept for the result. A different one is only noted, and the fold
        // goes on.
        if (suffix && z->suffix != suffix) mixed = true;
        if (!suffix) suffix = z->suffix;
      }
    }
  }
  // Tested after the loop, so an unreadable or error value anywhere in the arguments takes
  // precedence over mixed suffixes.
  if (mixed) return error_operand(ErrorCode::Value);
  auto r = write(acc, suffix);
  return r ? Operand(*r) : error_operand(r.error());
}

// Each row pairs a function name with a driver instance; the template argument chooses the
// operation.
constexpr Binding kHandlers[] = {
    {"IMCONJUGATE", lift_complex_unary<f_conjugate>},
    {"IMEXP", lift_complex_unary<f_exp>},
    {"IMLN", lift_complex_unary<f_ln>},
    {"IMLOG10", lift_complex_unary<f_log10>},
    {"IMLOG2", lift_complex_unary<f_log2>},
    {"IMSQRT", lift_complex_unary<f_sqrt>},
    {"IMSIN", lift_complex_unary<f_sin>},
    {"IMCOS", lift_complex_unary<f_cos>},
    {"IMTAN", lift_complex_unary<f_tan>},
    {"IMCOT", lift_complex_unary<f_cot>},
    {"IMSEC", lift_complex_unary<f_sec>},
    {"IMCSC", lift_complex_unary<f_csc>},
    {"IMSINH", lift_complex_unary<f_sinh>},
    {"IMCOSH", lift_complex_unary<f_cosh>},
    {"IMSECH", lift_complex_unary<f_sech>},
    {"IMCSCH", lift_complex_unary<f_csch>},
    {"IMSUB", lift_complex_binary<f_sub>},
    {"IMDIV", lift_complex_binary<f_div>},
    {"IMREAL", lift_complex_to_number<f_real>},
    {"IMAGINARY", lift_complex_to_number<f_imaginary>},
    {"IMABS", lift_complex_to_number<f_abs>},
    {"IMARGUMENT", lift_complex_to_number<f_argument>},
    {"IMPOWER", fn_impower},
    {"IMSUM", complex_reduce<false>},
    {"IMPRODUCT", complex_reduce<true>},
};

}  // namespace

std::span<const Binding> complex_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
