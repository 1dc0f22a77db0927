// LINEST, LOGEST, TREND and GROWTH: least squares through the normal
// equations, solved by the elimination the matrix functions use.

#include <cmath>

#include "tabrix/kern/functions/matrices.hpp"

namespace tabrix_kern::functions {
namespace {

// Holds the fitting input after checking. The y values are flattened row by row, and y_rows and
// y_cols keep the original shape because fn_trend uses it to shape its answer and to choose the
// orientation of new x values.
struct RegressionData {
  std::vector<double> y;
  std::uint32_t y_rows = 0, y_cols = 0;
  Matrix observations;  // one row per observation, one entry per variable
};

// The entries of m and se follow the variable order of the observations. For the logarithmic
// functions everything here stays in log space, and the callers apply exp where they need it.
struct RegressionFit {
  std::vector<double> m, se;
  double b = 0, seb = 0, r2 = 0, sey = 0, f = 0, df = 0, ssreg = 0, ssresid = 0;
};

// An argument left blank between commas counts the same as one past the end, and the bounds test
// must come first to protect args[i].
bool omitted(std::span<const Node> args, std::size_t i) { return i >= args.size() || args[i].kind() == NodeKind::Missing; }

// An error already in the cell passes through unchanged, and any other non-number becomes Value.
std::expected<double, ErrorCode> number_in(const Value& v) {
  if (v.is_number()) return v.as_number();
  return std::unexpected(v.is_error() ? v.as_error() : ErrorCode::Value);
}

std::expected<RegressionData, ErrorCode> prepare_regression_data(EvalContext& ctx, std::span<const Node> args,
                                                                 bool logarithmic) {
  RegressionData data;
  ArrayPtr y = args.empty() ? ValueArray::single(Value()) : to_array(ctx, evaluate(ctx, args[0]));
  // Dividing the limit gives the same answer as testing rows times cols, without forming a 32-bit
  // product that could wrap.
  if (y->rows > kMaxMatrixSide * kMaxMatrixSide / y->cols) return std::unexpected(ErrorCode::Value);
  data.y_rows = y->rows;
  data.y_cols = y->cols;
  for (const Value& v : y->values) {
    auto n = number_in(v);
    if (!n) return std::unexpected(n.error());
    if (logarithmic) {
      // Written as a negated comparison so that NaN is refused along with zero and negatives,
      // before the logarithm is taken.
      if (!(*n > 0)) return std::unexpected(ErrorCode::Num);
      data.y.push_back(std::log(*n));
    } else {
      data.y.push_back(*n);
    }
  }
  // Without x the observations are numbered 1, 2, 3 and so on in row order, so a 2 by 2 y gets 1,
  // 2 in its first row and 3, 4 in its second.
  if (omitted(args, 1)) {
    for (std::size_t i = 0; i < data.y.size(); ++i) data.observations.push_back({double(i + 1)});
    return data;
  }
  ArrayPtr x = to_array(ctx, evaluate(ctx, args[1]));
  // The fit costs variables^2 x observations: a million x values at most.
  if (x->values.size() > kMaxMatrixSide * kMaxMatrixSide) return std::unexpected(ErrorCode::Value);
  // Equal shapes mean a single variable paired cell by cell, even when y is a block. This has to
  // be tested before the layouts that read several variables.
  if (x->rows == y->rows && x->cols == y->cols) {
    for (const Value& v : x->values) {
      auto n = number_in(v);
      if (!n) return std::unexpected(n.error());
      data.observations.push_back({*n});
    }
  } else if (x->rows == y->rows && y->cols == 1) {
    // The column count becomes the side of the matrix to invert, so it has its own limit besides
    // the total.
    if (x->cols > kMaxMatrixSide) return std::unexpected(ErrorCode::Value);
    for (std::uint32_t r = 0; r < x->rows; ++r) {
      std::vector<double> row;
      for (std::uint32_t c = 0; c < x->cols; ++c) {
        auto n = number_in(x->at_ref(r, c));
        if (!n) return std::unexpected(n.error());
        row.push_back(*n);
      }
      data.observations.push_back(std::move(row));
    }
  } else if (x->cols == y->cols && y->rows == 1) {
    if (x->rows > kMaxMatrixSide) return std::unexpected(ErrorCode::Value);
    // Here the variables lie in rows, so x is transposed while it is read: each pass of the outer
    // loop appends one variable to every observation.
    data.observations.assign(x->cols, {});
    for (std::uint32_t r = 0; r < x->rows; ++r)
      for (std::uint32_t c = 0; c < x->cols; ++c) {
        auto n = number_in(x->at_ref(r, c));
        if (!n) return std::unexpected(n.error());
        data.observations[c].push_back(*n);
      }
  } else {
    return std::unexpected(ErrorCode::Ref);
  }
  return data;
}

// Solves the centred normal equations: s holds the products of the variables, t their products
// with y, and m is the inverse of s times t. For y = 3, 5, 7 and x = 1, 2, 3 the means are 5 and
// 2, s is 2, t is 4, so m is 2 and b is 5 - 2 * 2 = 1.
std::expected<RegressionFit, ErrorCode> least_squares_fit(const std::vector<double>& y, const Matrix& x,
                                                          bool constant) {
  if (y.empty() || x.empty() || x.front().empty()) return std::unexpected(ErrorCode::Value);
  const std::size_t n_all = y.size(), d = std::min(y.size(), x.size()), k = x.front().size();
  const double n = double(n_all);
  // With no constant the means stay zero, so the same formulas below give the plain sums of a fit
  // through the origin.
  std::vector<double> xbar(k, 0.0);
  double ybar = 0;
  if (constant) {
    for (std::size_t r = 0; r < d; ++r)
      for (std::size_t j = 0; j < k; ++j) xbar[j] += x[r][j];
    for (double& v : xbar) v /= n;
    for (double v : y) ybar += v;
    ybar /= n;
  }
  Matrix s(k, std::vector<double>(k, 0.0));
  std::vector<double> t(k, 0.0);
  for (std::size_t r = 0; r < d; ++r) {
    for (std::size_t i = 0; i < k; ++i) {
      double di = x[r][i] - xbar[i];
      for (std::size_t j = 0; j < k; ++j) s[i][j] += di * (x[r][j] - xbar[j]);
      t[i] += (y[r] - ybar) * di;
    }
  }
  auto elimination = gauss_jordan_inverse(s);
  // Variables that depend linearly on each other leave s without an inverse, as does an x that
  // never changes when a constant is fitted, since it centres to zero.
  if (!elimination.inverse) return std::unexpected(ErrorCode::Num);
  const Matrix& inv = *elimination.inverse;
  RegressionFit fit;
  fit.m.assign(k, 0.0);
  for (std::size_t j = 0; j < k; ++j)
    for (std::size_t i = 0; i < k; ++i) fit.m[j] += inv[j][i] * t[i];
  fit.b = ybar;
  for (std::size_t j = 0; j < k; ++j) fit.b -= fit.m[j] * xbar[j];
  if (!constant) fit.b = 0;
  double ssresid = 0, sstotal = 0;
  for (std::size_t r = 0; r < d; ++r) {
    double p = fit.b;
    for (std::size_t j = 0; j < k; ++j) p += x[r][j] * fit.m[j];
    ssresid += (y[r] - p) * (y[r] - p);
  }
  for (double v : y) sstotal += constant ? (v - ybar) * (v - ybar) : v * v;
  // The constant uses up one degree of freedom: five observations of one variable leave 3 with it
  // and 4 without.
  fit.df = constant ? n - double(k) - 1 : n - double(k);
  // With df at zero this division gives infinity or NaN instead of trapping. m and b are already
  // computed and do not depend on it.
  double s2 = ssresid / fit.df;
  fit.se.resize(k);
  for (std::size_t j = 0; j < k; ++j) fit.se[j] = std::sqrt(inv[j][j] * s2);
  // The intercept's variance is s2 times 1/n plus this quadratic form of the means in the inverse.
  double quad = 0;
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = 0; j < k; ++j) quad += xbar[i] * inv[i][j] * xbar[j];
  fit.seb = std::sqrt((1 / n + quad) * s2);
  fit.r2 = 1 - ssresid / sstotal;
  fit.sey = std::sqrt(s2);
  fit.f = (sstotal - ssresid) / double(k) / s2;
  fit.ssreg = sstotal - ssresid;
  fit.ssresid = ssresid;
  return fit;
}

std::expected<bool, ErrorCode> flag(EvalContext& ctx, std::span<const Node> args, std::size_t i, bool fallback) {
  if (omitted(args, i)) return fallback;
  return eval_bool(ctx, args[i]);
}

template <bool Logarithmic>
Operand fn_linest(EvalContext& ctx, std::span<const Node> args) {
  auto data = prepare_regression_data(ctx, args, Logarithmic);
  if (!data) return error_operand(data.error());
  auto constant = flag(ctx, args, 2, true);
  if (!constant) return error_operand(constant.error());
  auto fit = least_squares_fit(data->y, data->observations, *constant);
  if (!fit) return error_operand(fit.error());
  // Read only after the fit, so an error from the fit is reported ahead of one in the fourth
  // argument.
  auto stats = flag(ctx, args, 3, false);
  if (!stats) return error_operand(stats.error());
  const std::size_t k = fit->m.size();
  auto cell = [](double x) { return finite_or_num(x); };
  std::vector<Value> values;
  // Coefficients go out last variable first, then the intercept: two variables give m2, m1, b. The
  // logarithmic form returns exp of each, since ln y = b + m * x means y = exp(b) * exp(m)^x.
  for (std::size_t j = k; j-- > 0;) values.push_back(cell(Logarithmic ? std::exp(fit->m[j]) : fit->m[j]));
  values.push_back(cell(Logarithmic ? std::exp(fit->b) : fit->b));
  if (!*stats) return ValueArray::make(1, std::uint32_t(k + 1), std::move(values));
  const Value na = Value::error(ErrorCode::NA);
  // Standard errors keep the reversed order but are not exponentiated, so for LOGEST they refer to
  // the logarithms.
  for (std::size_t j = k; j-- > 0;) values.push_back(cell(fit->se[j]));
  values.push_back(*constant ? cell(fit->seb) : na);
  const double pairs[3][2] = {{fit->r2, fit->sey}, {fit->f, fit->df}, {fit->ssreg, fit->ssresid}};
  for (const auto& pair : pairs) {
    values.push_back(cell(pair[0]));
    values.push_back(cell(pair[1]));
    // The last three rows carry two figures each and are padded to k + 1 columns. Three variables
    // need two fillers per row, and one variable needs none.
    for (std::size_t j = 2; j < k + 1; ++j) values.push_back(na);
  }
  return ValueArray::make(5, std::uint32_t(k + 1), std::move(values));
}

template <bool Logarithmic>
Operand fn_trend(EvalContext& ctx, std::span<const Node> args) {
  auto data = prepare_regression_data(ctx, args, Logarithmic);
  if (!data) return error_operand(data.error());
  auto constant = flag(ctx, args, 3, true);
  if (!constant) return error_operand(constant.error());
  auto fit = least_squares_fit(data->y, data->observations, *constant);
  if (!fit) return error_operand(fit.error());
  const std::size_t k = fit->m.size();
  auto predict = [&](std::span<const double> x) {
    // Negative zero is the identity of floating-point addition, so a sum of negative zeros keeps
    // its sign, which a start at +0.0 would lose.
    double p = -0.0;
    for (std::size_t j = 0; j < k; ++j) p += x[j] * fit->m[j];
    p = fit->b + p;
    return finite_or_num(Logarithmic ? std::exp(p) : p);
  };
  std::vector<Value> values;
  std::uint32_t rows = 0, cols = 0;
  // Without new x values the fit is evaluated at its own observations and returned in the shape of
  // y.
  if (omitted(args, 2)) {
    for (const auto& x : data->observations) values.push_back(predict(x));
    rows = data->y_rows;
    cols = data->y_cols;
    values.resize(std::size_t(rows) * cols, Value::error(ErrorCode::NA));
    return ValueArray::make(rows, cols, std::move(values));
  }
  ArrayPtr nx = to_array(ctx, evaluate(ctx, args[2]));
  // Every cell is checked up front, so the as_number calls in the branches below meet numbers
  // only.
  for (const Value& v : nx->values)
    if (!v.is_number()) return error_operand(v.is_error() ? v.as_error() : ErrorCode::Value);
  // One variable accepts new x values of any shape and answers in that shape. With several, the
  // orientation of y decides whether a column or a row of new x is a variable.
  if (k == 1) {
    for (const Value& v : nx->values) {
      double x = v.as_number();
      values.push_back(predict(std::span<const double>(&x, 1)));
    }
    rows = nx->rows;
    cols = nx->cols;
  } else if (data->y_cols == 1 && nx->cols == k) {
    for (std::uint32_t r = 0; r < nx->rows; ++r) {
      std::vector<double> x;
      for (std::uint32_t c = 0; c < nx->cols; ++c) x.push_back(nx->at_ref(r, c).as_number());
      values.push_back(predict(x));
    }
    rows = nx->rows;
    cols = 1;
  } else if (data->y_rows == 1 && nx->rows == k) {
    for (std::uint32_t c = 0; c < nx->cols; ++c) {
      std::vector<double> x;
      for (std::uint32_t r = 0; r < nx->rows; ++r) x.push_back(nx->at_ref(r, c).as_number());
      values.push_back(predict(x));
    }
    rows = 1;
    cols = nx->cols;
  } else {
    return error_operand(ErrorCode::Ref);
  }
  return ValueArray::make(rows, cols, std::move(values));
}

// The template flag is the only difference within each pair: true fits ln y and returns
// exponentials.
constexpr Binding kHandlers[] = {
    {"LINEST", fn_linest<false>},
    {"LOGEST", fn_linest<true>},
    {"TREND", fn_trend<false>},
    {"GROWTH", fn_trend<true>},
};

}  // namespace

std::span<const Binding> regression_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
