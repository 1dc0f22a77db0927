// DELTA, GESTEP, the error functions and CONVERT with its table of units,
// prefixes and powers.
//
// [SECTION] comparisons and error functions
// [SECTION] units
// [SECTION] handlers

#include <cmath>
#include <optional>
#include <string_view>

#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/functions/special.hpp"

namespace tabrix_kern::functions {
namespace {

// ---------------------------------------------------------------------------
// [SECTION] comparisons and error functions
// ---------------------------------------------------------------------------

NumberResult r_delta(double a, double b) { return a == b ? 1.0 : 0.0; }
// A value equal to the step counts as reached, so GESTEP(5, 5) gives 1.
NumberResult r_gestep(double a, double step) { return a >= step ? 1.0 : 0.0; }

// Uses the identity that erf of |x| is the lower regularized gamma function at 1/2 and x squared.
// Squaring loses the sign and erf is odd, so the sign is put back afterwards: erf(1) is about
// 0.8427 and erf(-1) about -0.8427.
double erf_value(double x) {
  double p = regularized_gamma(0.5, x * x).p;
  return x < 0 ? -p : p;
}
NumberResult r_erf_precise(double x) { return erf_value(x); }
// The tail comes from the gamma result and not from 1 - erf, because that subtraction cancels to 0
// for large x: at x = 6 the true value is about 2e-17. For negative x the reflection erfc(x) = 2 -
// erfc(-x) applies, so erfc(-1) is about 2 - 0.1573 = 1.8427.
NumberResult r_erfc(double x) {
  double q = regularized_gamma(0.5, x * x).q;
  return x < 0 ? 2 - q : q;
}
// Needs two elements. NaN in the second is the mark from kErfDefaults for an absent upper bound,
// and then the result is erf of the first alone. With both bounds it is the integral between them,
// so -1 and 1 give about 1.6854, and swapped bounds change the sign.
NumberResult r_erf(std::span<const double> v) {
  if (std::isnan(v[1])) return erf_value(v[0]);
  return erf_value(v[1]) - erf_value(v[0]);
}

// ---------------------------------------------------------------------------
// [SECTION] units
// ---------------------------------------------------------------------------

enum Category { Mass, Distance, Time, Pressure, Force, Energy, Power, Magnetism, Temperature, Volume, Area, Information, Speed };

// The factor turns one of the unit into the base of its category, the entry with factor 1. The
// prefixes flag says whether lookup_unit may accept the name behind a prefix.
struct Unit {
  std::string_view name;
  double factor;
  Category category;
  bool prefixes;
};

// Volume and Area are in cubic and square metres, because lookup_unit builds those categories from
// powers of Distance factors: m3 has factor 1 and l has 0.001, so 1 m3 is 1000 l. Another base for
// either would break conversions between powers and named units. For Temperature the factor covers
// only the size of a degree; the zero points are in lookup_unit and scale_of.
constexpr Unit kUnits[] = {
    {"g", 1, Mass, true}, {"sg", 14593.902937206363, Mass, false}, {"lbm", 453.59237, Mass, false},
    {"u", 1.6605390666e-24, Mass, true}, {"ozm", 28.349523125, Mass, false}, {"grain", 0.06479891, Mass, false},
    {"cwt", 45359.237, Mass, false}, {"shweight", 45359.237, Mass, false}, {"uk_cwt", 50802.34544, Mass, false},
    {"lcwt", 50802.34544, Mass, false}, {"hweight", 50802.34544, Mass, false}, {"stone", 6350.29318, Mass, false},
    {"ton", 907184.74, Mass, false}, {"uk_ton", 1016046.9088, Mass, false}, {"LTON", 1016046.9088, Mass, false},
    {"brton", 1016046.9088, Mass, false},
    {"m", 1, Distance, true}, {"mi", 1609.344, Distance, false}, {"Nmi", 1852, Distance, false},
    {"in", 0.0254, Distance, false}, {"ft", 0.3048, Distance, false}, {"yd", 0.9144, Distance, false},
    {"ang", 1e-10, Distance, true}, {"ell", 1.143, Distance, false}, {"ly", 9460730472580800, Distance, true},
    {"parsec", 3.085677581491367e16, Distance, true}, {"pc", 3.085677581491367e16, Distance, true},
    {"Pica", 0.00035277777777777776, Distance, false}, {"Picapt", 0.00035277777777777776, Distance, false},
    {"pica", 0.004233333333333333, Distance, false}, {"survey_mi", 1609.3472186944373, Distance, false},
    {"yr", 31557600, Time, false}, {"day", 86400, Time, false}, {"d", 86400, Time, false}, {"hr", 3600, Time, false},
    {"mn", 60, Time, false}, {"min", 60, Time, false}, {"sec", 1, Time, true}, {"s", 1, Time, true},
    {"Pa", 1, Pressure, true}, {"p", 1, Pressure, true}, {"atm", 101325, Pressure, true},
    {"at", 101325, Pressure, true}, {"mmHg", 133.322, Pressure, true}, {"psi", 6894.757293168361, Pressure, false},
    {"Torr", 133.32236842105263, Pressure, false},
    {"N", 1, Force, true}, {"dyn", 1e-5, Force, true}, {"dy", 1e-5, Force, true},
    {"lbf", 4.4482216152605, Force, false}, {"pond", 0.00980665, Force, true},
    {"J", 1, Energy, true}, {"e", 1e-7, Energy, true}, {"c", 4.184, Energy, true}, {"cal", 4.1868, Energy, true},
    {"eV", 1.602176634e-19, Energy, true}, {"ev", 1.602176634e-19, Energy, true},
    {"HPh", 2684519.537696173, Energy, false}, {"hh", 2684519.537696173, Energy, false},
    {"Wh", 3600, Energy, true}, {"wh", 3600, Energy, true}, {"flb", 1.3558179483314003, Energy, false},
    {"BTU", 1055.05585262, Energy, false}, {"btu", 1055.05585262, Energy, false},
    {"HP", 745.6998715822702, Power, false}, {"h", 745.6998715822702, Power, false},
    {"PS", 735.49875, Power, false}, {"W", 1, Power, true}, {"w", 1, Power, true},
    {"T", 1, Magnetism, true}, {"ga", 0.0001, Magnetism, true},
    {"C", 1, Temperature, false}, {"cel", 1, Temperature, false}, {"F", 0.5555555555555556, Temperature, false},
    {"fah", 0.5555555555555556, Temperature, false}, {"Rank", 0.5555555555555556, Temperature, false},
    {"K", 1, Temperature, true}, {"kel", 1, Temperature, true}, {"Reau", 1.25, Temperature, false},
    {"tsp", 4.92892159375e-6, Volume, false}, {"tspm", 5e-6, Volume, false}, {"tbs", 1.478676478125e-5, Volume, false},
    {"oz", 2.95735295625e-5, Volume, false}, {"cup", 0.0002365882365, Volume, false},
    {"pt", 0.000473176473, Volume, false}, {"us_pt", 0.000473176473, Volume, false},
    {"uk_pt", 0.00056826125, Volume, false}, {"qt", 0.000946352946, Volume, false},
    {"uk_qt", 0.0011365225, Volume, false}, {"gal", 0.003785411784, Volume, false},
    {"uk_gal", 0.00454609, Volume, false}, {"l", 0.001, Volume, true}, {"L", 0.001, Volume, true},
    {"lt", 0.001, Volume, true}, {"barrel", 0.158987294928, Volume, false},
    {"bushel", 0.03523907016688, Volume, false}, {"GRT", 2.8316846592, Volume, false},
    {"regton", 2.8316846592, Volume, false}, {"MTON", 1.13267386368, Volume, false},
    {"uk_acre", 4046.8564224, Area, false}, {"us_acre", 4046.872609874252, Area, false}, {"ar", 100, Area, true},
    {"ha", 10000, Area, false}, {"Morgen", 2500, Area, false},
    {"bit", 1, Information, true}, {"byte", 8, Information, true},
    {"admkn", 0.5147733333333333, Speed, false}, {"kn", 0.5144444444444445, Speed, false},
    {"m/h", 0.0002777777777777778, Speed, true}, {"m/hr", 0.0002777777777777778, Speed, true},
    {"m/s", 1, Speed, true}, {"m/sec", 1, Speed, true}, {"mph", 0.44704, Speed, false},
};

struct Prefix {
  std::string_view text;
  double factor;
};
// Entries ending in i are treated as binary prefixes by lookup_unit, so the spelling carries
// meaning. Both e and da stand for 10.
constexpr Prefix kPrefixes[] = {
    {"ki", 1024.0}, {"Mi", 1048576.0}, {"Gi", 1073741824.0}, {"Ti", 1099511627776.0},
    {"Pi", 1125899906842624.0}, {"Ei", 1152921504606846976.0}, {"Zi", 1180591620717411303424.0},
    {"Yi", 1208925819614629174706176.0}, {"y", 1e-24}, {"z", 1e-21}, {"a", 1e-18}, {"f", 1e-15}, {"p", 1e-12},
    {"n", 1e-9}, {"u", 1e-6}, {"m", 0.001}, {"c", 0.01}, {"d", 0.1}, {"e", 10}, {"h", 100}, {"k", 1000},
    {"M", 1e6}, {"G", 1e9}, {"T", 1e12}, {"P", 1e15}, {"E", 1e18}, {"Z", 1e21}, {"Y", 1e24}, {"da", 10},
};

// For Temperature, adding offset to a reading and then multiplying by factor gives kelvins; other
// categories keep offset 0. A null plain means that the unit was built from a prefix or a power.
struct Found {
  double factor;
  Category category;
  double offset = 0;
  const Unit* plain = nullptr;  // the unit itself when found by its exact name
};

// The match is exact and case-sensitive, which the table relies on: Pica and pica are different
// lengths. The pointer refers to the static table, so it stays valid after the searched text is
// gone.
const Unit* unit_named(std::string_view name) {
  for (const Unit& u : kUnits)
    if (u.name == name) return &u;
  return nullptr;
}

// Tries the exact name first, then prefix plus unit, then a power of a length. The order settles
// ambiguous texts: pc is found as the parsec entry before it could be read as prefix p on the unit
// c. An empty or unknown text gives nullopt.
std::optional<Found> lookup_unit(std::string_view text, int depth = 0) {
  if (const Unit* u = unit_named(text)) {
    double offset = 0;
    // Offsets are counted in degrees of the scale itself, as they are added before the factor is
    // applied: 32 F is (32 + 459.67) * 5/9 = 273.15 K. Rank, K and kel start at absolute zero and
    // keep 0.
    if (text == "F" || text == "fah") offset = 459.67;
    if (text == "C" || text == "cel") offset = 273.15;
    if (text == "Reau") offset = 218.52;
    return Found{u->factor, u->category, offset, u};
  }
  // A prefix that leaves no usable unit does not end the search: dam first tries d, which leaves
  // the unknown am, and is later read as da and m, 10 metres.
  for (const Prefix& p : kPrefixes) {
    if (!text.starts_with(p.text)) continue;
    const Unit* u = unit_named(text.substr(p.text.size()));
    if (!u || !u->prefixes) continue;
    // Binary prefixes fit only bit and byte: kibyte is 1024 * 8 = 8192 bits, while kim is refused.
    if (p.text.ends_with('i') && u->category != Information) continue;
    // Leaving offset at 0 is right even for temperatures, since only K and kel accept prefixes.
    return Found{p.factor * u->factor, u->category};
  }
  // The depth test allows a single power, so m23 is not read as a power of m2. The prefix belongs
  // to the base and is raised with it: km2 and km^2 both look up km, factor 1000, and give an Area
  // factor of 1000000. Bases other than lengths, such as sec2, are refused.
  if (depth == 0 && (text.ends_with('2') || text.ends_with('3'))) {
    const int power = text.back() - '0';
    std::string_view base = text.substr(0, text.size() - 1);
    if (base.ends_with('^')) base.remove_suffix(1);
    auto found = lookup_unit(base, depth + 1);
    if (found && found->category == Distance)
      return Found{power == 2 ? found->factor * found->factor : found->factor * found->factor * found->factor,
                   power == 2 ? Area : Volume};
  }
  return std::nullopt;
}

// Degrees Celsius per degree of the scale, as a fraction, and the scale's
// reading at 0 degrees Celsius: conversions between the named scales use
// exact affine formulas, so 32 F is 0 C and 100 C is 212 F.
struct Scale {
  double num, den, zero;
};
// Covers each Temperature name in kUnits, so a new one needs an entry here as well as its offset
// in lookup_unit. Prefixed units arrive as null and get no scale.
std::optional<Scale> scale_of(const Unit* u) {
  if (!u) return std::nullopt;
  std::string_view n = u->name;
  if (n == "C" || n == "cel") return Scale{1, 1, 0};
  if (n == "F" || n == "fah") return Scale{5, 9, 32};
  if (n == "K" || n == "kel") return Scale{1, 1, 273.15};
  if (n == "Rank") return Scale{5, 9, 491.67};
  if (n == "Reau") return Scale{5, 4, 0};
  return std::nullopt;
}

// Expects three values: number, source unit, target unit. Argument errors are returned in that
// order, before the units are looked up; an unknown unit or two different categories then give NA.
KernelResult convert_scalar(std::span<const Value> v) {
  auto number = number_arg(v[0]);
  if (!number) return std::unexpected(number.error());
  auto from_text = text_arg(v[1]);
  if (!from_text) return std::unexpected(from_text.error());
  auto to_text = text_arg(v[2]);
  if (!to_text) return std::unexpected(to_text.error());
  auto from = lookup_unit(from_text->view());
  auto to = lookup_unit(to_text->view());
  if (!from || !to || from->category != to->category) return std::unexpected(ErrorCode::NA);
  double result;
  auto a = scale_of(from->plain), b = scale_of(to->plain);
  if (from->category == Temperature && a && b) {
    // Two names of one scale, such as K and kel, return the number untouched, since subtracting
    // 273.15 and adding it back could change the last digits.
    if (from->plain == to->plain || (a->num == b->num && a->den == b->den && a->zero == b->zero))
      result = *number;
    else
      result = (*number - a->zero) * (a->num * b->den) / (a->den * b->num) + b->zero;
  } else {
    // Also serves temperatures when a side has a prefix: 0 C to mK is (0 + 273.15) * 1 / 0.001 - 0
    // = 273150. Elsewhere both offsets are 0 and this is a plain ratio.
    result = (*number + from->offset) * from->factor / to->factor - to->offset;
  }
  // A huge number or factor ratio can overflow to infinity, which must not become a cell value.
  if (!std::isfinite(result)) return std::unexpected(ErrorCode::Num);
  return Value::number(result);
}

// ---------------------------------------------------------------------------
// [SECTION] handlers
// ---------------------------------------------------------------------------

template <UnaryRule Rule>
Operand unary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_unary(ctx, args, Rule);
}
// The rule is a template argument, so each instance is an ordinary function that kHandlers can
// point to without carrying any state.
template <BinaryRule Rule>
Operand binary(EvalContext& ctx, std::span<const Node> args) {
  return lift_numeric_binary(ctx, args, Rule, 0);
}
// The second slot must stay NaN: with 0 there, r_erf would take it as a real upper bound and
// return -erf(x).
constexpr double kErfDefaults[2] = {0, NAN};
Operand fn_erf(EvalContext& ctx, std::span<const Node> args) { return lift_numeric_n(ctx, args, kErfDefaults, r_erf); }
// Lifts over raw values and not numbers because two of the arguments are unit texts;
// convert_scalar does the type checks itself.
Operand fn_convert(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) { return convert_scalar(v); });
}

constexpr Binding kHandlers[] = {
    {"DELTA", binary<r_delta>},
    {"GESTEP", binary<r_gestep>},
    {"ERF", fn_erf},
    {"ERF.PRECISE", unary<r_erf_precise>},
    {"ERFC", unary<r_erfc>},
    {"ERFC.PRECISE", unary<r_erfc>},
    {"CONVERT", fn_convert},
};

}  // namespace

// The span views a static array, so callers may keep it for the life of the program.
std::span<const Binding> unit_conversion_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
