// Loan and cash-flow functions: the annuity functions PMT, FV, PV, NPER,
// RATE, IPMT and PPMT over one list of parameters, and NPV and IRR over
// cash flows. Each gives one scalar.

#include <array>
#include <cmath>

#include "tabrix/kern/functions/lifting.hpp"

namespace tabrix_kern::functions {
namespace {

// Solves loan equations and discounts cash flows. The annuity template evaluates the arguments
// into a fixed array, and a rule then reads its parameters from it by position, so each rule
// depends on the argument order of its function. PMT, IPMT and PPMT build on payment and
// interest_base, while RATE searches for the root of rate_f. NPV and IRR collect a list of flows
// instead. Signs follow the direction of the money: a loan received is positive and its repayments
// are negative.
constexpr std::unexpected<ErrorCode> kNum{ErrorCode::Num};

using Params = std::array<double, 6>;
using AnnuityRule = NumberResult (*)(const Params&);

// Absent and omitted parameters take their default; every other argument is
// read with eval_number, the first failure deciding.
template <AnnuityRule Rule, int Count, int GuessTenths = 0>
Operand annuity(EvalContext& ctx, std::span<const Node> args) {
  // Zero-filling supplies the default for parameters not given.
  Params p{};
  // The guess is a whole number of tenths, so 1 puts 0.1 in the last slot. It must be set before
  // the loop, where a given argument overwrites it.
  if (GuessTenths) p[Count - 1] = GuessTenths / 10.0;
  for (std::size_t i = 0; i < args.size() && i < std::size_t(Count); ++i) {
    if (args[i].kind() == NodeKind::Missing) continue;
    auto x = eval_number(ctx, args[i]);
    if (!x) return error_operand(x.error());
    p[i] = *x;
  }
  auto r = Rule(p);
  if (!r) return error_operand(r.error());
  return finite_or_num(*r);
}

// Level payment that brings pv to -fv after nper periods; type 1 means payment at the start of a
// period. For rate 0.1, nper 1 and pv 100 the result is -110 with type 0 and -100 with type 1. A
// zero rate needs its own branch, as the general formula would become 0/0.
double payment(double rate, double nper, double pv, double fv, double type) {
  if (rate == 0) return -(pv + fv) / nper;
  double p = std::pow(1 + rate, nper);
  return -(pv * p + fv) * rate / ((p - 1) * (rate * type + 1));
}

NumberResult r_pmt(const Params& a) {
  // With no periods, both branches of payment would divide by zero.
  if (a[1] == 0) return kNum;
  return payment(a[0], a[1], a[2], a[3], a[4]);
}

NumberResult r_fv(const Params& a) {
  double rate = a[0], nper = a[1], pmt = a[2], pv = a[3], type = a[4];
  if (rate == 0) return -(nper * pmt + pv);
  // With rate 0.1, nper 2, pmt -100 and nothing else, p is 1.21 and the result is 210: the first
  // 100 earns 10.
  double p = std::pow(1 + rate, nper);
  return -((p - 1) * (pmt * (type * rate + 1)) / rate + pv * p);
}

NumberResult r_pv(const Params& a) {
  double rate = a[0], nper = a[1], pmt = a[2], fv = a[3], type = a[4];
  if (rate == 0) return -(nper * pmt + fv);
  double p = std::pow(1 + rate, nper);
  return -(fv + pmt * (type * rate + 1) * (p - 1) / rate) / p;
}

NumberResult r_nper(const Params& a) {
  double rate = a[0], pmt = a[1], pv = a[2], fv = a[3], type = a[4];
  if (rate == 0) {
    if (pmt == 0) return kNum;
    return -(pv + fv) / pmt;
  }
  // Solving the balance equation for (1 + rate)^nper gives this quotient, and the logarithms bring
  // the exponent down. For rate 0.1, pmt -110 and pv 100 it is -110 / -100 = 1.1, hence one
  // period.
  double q = pmt * (type * rate + 1);
  return std::log((q - fv * rate) / (pv * rate + q)) / std::log(rate + 1);
}

double rate_f(double r, double nper, double pmt, double pv, double fv, double type) {
  // Close to zero, (p - 1) / r loses its digits and at zero is undefined, so the limit for a zero
  // rate is used.
  if (std::fabs(r) < 1e-12) return nper * pmt + pv + fv;
  double p = std::pow(1 + r, nper);
  return (p - 1) * (type * r + 1) * pmt / r + pv * p + fv;
}

NumberResult r_rate(const Params& a) {
  double nper = a[0], pmt = a[1], pv = a[2], fv = a[3], type = a[4];
  double r = a[5];
  for (int step = 0; step < 100; ++step) {
    double f = rate_f(r, nper, pmt, pv, fv, type);
    // Newton's method with a forward difference as the slope. A flat or non-finite slope gives no
    // usable step, so it ends in Num, as does a search that has not settled after 100 steps.
    double slope = (rate_f(r + 1e-7, nper, pmt, pv, fv, type) - f) / 1e-7;
    if (slope == 0 || !std::isfinite(slope)) return kNum;
    double next = r - f / slope;
    if (std::fabs(next - r) < 1e-10) return next;
    r = next;
  }
  return kNum;
}

// The balance before payment `per` of which IPMT takes the interest.
double interest_base(double rate, double per, double nper, double pv, double fv, double type) {
  // A payment made at the very start has accrued no interest yet; otherwise the first interest
  // falls on the whole opening amount.
  if (per == 1) return type > 0 ? 0 : -pv;
  // Both callers multiply the result by the rate, so a finite base gives zero interest here.
  if (rate == 0) {
    double m = -(fv + pv) / nper;
    return type <= 0 ? -(pv + (per - 1) * m) : -(pv + (per - 2) * m) - m;
  }
  double m = payment(rate, nper, pv, fv, type);
  // For rate 0.1, nper 2, pv 100 and per 2, m is about -57.62 and the base about -52.38, so IPMT
  // gives -5.24 and PPMT the remaining -52.38.
  if (type <= 0) return -((std::pow(1 + rate, per - 1) - 1) * m / rate + pv * std::pow(1 + rate, per - 1));
  // With payments in advance, the latest one comes off undiminished, since it has had no time to
  // earn interest.
  return -((std::pow(1 + rate, per - 2) - 1) * (1 + rate) * m / rate + pv * std::pow(1 + rate, per - 2)) - m;
}

NumberResult r_ipmt(const Params& a) { return a[0] * interest_base(a[0], a[1], a[2], a[3], a[4], a[5]); }

NumberResult r_ppmt(const Params& a) {
  double m = a[0] == 0 ? -(a[4] + a[3]) / a[2] : payment(a[0], a[2], a[3], a[4], a[5]);
  return m - a[0] * interest_base(a[0], a[1], a[2], a[3], a[4], a[5]);
}

Operand fn_npv(EvalContext& ctx, std::span<const Node> args) {
  auto rate = eval_number(ctx, args[0]);
  if (!rate) return error_operand(rate.error());
  auto values = collect_numbers(ctx, args.subspan(1));
  if (!values) return error_operand(values.error());
  // Negative zero is the exact neutral start for a sum: it keeps the sign when all the flows are
  // -0.0.
  double sum = -0.0;
  // The first flow is already discounted by one period, so at rate 0.1 a single flow of 110 is
  // worth 100. IRR leaves its first flow undiscounted.
  for (std::size_t i = 0; i < values->size(); ++i) sum += (*values)[i] / std::pow(1 + *rate, double(i + 1));
  return finite_or_num(sum);
}

Operand fn_irr(EvalContext& ctx, std::span<const Node> args) {
  double r = 0.1;
  if (args.size() > 1 && args[1].kind() != NodeKind::Missing)
    if (auto g = eval_number(ctx, args[1])) r = *g;
  auto values = collect_numbers(ctx, args.subspan(0, 1));
  if (!values) return error_operand(values.error());
  if (values->empty()) return error_operand(ErrorCode::Num);
  for (int step = 0; step < 100; ++step) {
    // g is the net present value at r and h its exact derivative, which makes this a Newton step.
    // For flows -100 and 110 the default guess of 0.1 already gives g = 0 and is returned at once.
    double g = 0, h = 0;
    for (std::size_t k = 0; k < values->size(); ++k) {
      g += (*values)[k] / std::pow(1 + r, double(k));
      h += -double(k) * (*values)[k] / std::pow(1 + r, double(k + 1));
    }
    if (h == 0) return error_operand(ErrorCode::Num);
    double next = r - g / h;
    if (std::fabs(next - r) < 1e-10) return finite_or_num(next);
    r = next;
  }
  return error_operand(ErrorCode::Num);
}

// The number after each rule is how many parameter slots it accepts; RATE also passes a guess in
// tenths.
constexpr Binding kHandlers[] = {
    {"PMT", annuity<r_pmt, 5>},   {"FV", annuity<r_fv, 5>},       {"PV", annuity<r_pv, 5>},
    {"NPER", annuity<r_nper, 5>}, {"RATE", annuity<r_rate, 6, 1>}, {"IPMT", annuity<r_ipmt, 6>},
    {"PPMT", annuity<r_ppmt, 6>}, {"NPV", fn_npv},                {"IRR", fn_irr},
};

}  // namespace

std::span<const Binding> finance_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
