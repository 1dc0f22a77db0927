/*
 * Checks the arithmetic functions against the text their results show, with most rows placed at
 * edges: ties, exact multiples, signs, empty arguments, overflow and the order in which errors are
 * reported. Each test covers one family in a table run by check_rows. The last test evaluates
 * functions over ranges and arrays through spilled and adds extreme arguments.
 */
#include <cmath>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

TEST(MathFunctions, RoundingToDigits) {
  // Negative digits round to the left of the decimal point: 1234.5678 at -2 digits is 12.345678
  // hundreds, which rounds to 12 and gives 1200. ROUNDUP and ROUNDDOWN go by magnitude, so -0.0001
  // becomes -0.01 and not 0.
  const Row rows[] = {
      {"=ROUND(2.675, 2)", "2.68", "the tolerance lifts 267.49999999999997 over the half"},
      {"=ROUND(-2.5, 0)", "-3", "halves away from zero"},
      {"=TRUNC(2.9999999999999996)", "3", "a few units below a whole number"},
      {"=TRUNC(-2.9999999999999996)", "-3", "same below zero"},
      {"=ROUNDUP(-0.0001, 2)", "-0.01", "away from zero"},
      {"=ROUNDUP(3.2, 0)", "4", ""},
      {"=ROUNDUP(3, 0)", "3", "whole numbers stay"},
      {"=ROUNDDOWN(3.99, 1)", "3.9", ""},
      {"=ROUND(1234.5678, -2)", "1200", "negative digits"},
      {"=ROUND(1.5, 309)", "1.5", "a scale beyond the double range keeps the number"},
      {"=ROUND(5E+307, 0)", "5E+307", "the tolerance does not overflow"},
      {"=ROUND(1, -400)", "0", "a scale below the range rounds to zero"},
      {"=ROUND(\"x\", 1)", "#VALUE!", ""},
      {"=ROUND(1/0, \"x\")", "#DIV/0!", "first argument's error first"},
  };
  check_rows(rows);
}

TEST(MathFunctions, RoundingToMultiples) {
  // The signs decide the direction. With -2.5 and -2 the quotient is 1.25, so CEILING takes 2 and
  // gives -4, and FLOOR takes 1 and gives -2. With -2.5 and 2 the quotient is -1.25, so CEILING
  // takes -1 and gives -2, and FLOOR takes -2 and gives -4.
  const Row rows[] = {
      {"=CEILING(-4, 2)", "-4", "exact multiples stay"},
      {"=FLOOR(-4, 2)", "-4", ""},
      {"=CEILING.PRECISE(-2)", "-2", ""},
      {"=FLOOR.PRECISE(-2)", "-2", ""},
      {"=CEILING.MATH(-2, 1, 1)", "-2", ""},
      {"=CEILING(-2.5, -2)", "-4", "negative multiple rounds the magnitude"},
      {"=FLOOR(-2.5, -2)", "-2", ""},
      {"=CEILING(-2.5, 2)", "-2", "toward plus infinity"},
      {"=FLOOR(-2.5, 2)", "-4", "toward minus infinity"},
      {"=CEILING(2.5, 0)", "0", "zero multiple"},
      {"=FLOOR(2.5, 0)", "0", ""},
      {"=CEILING(2.5, -1)", "#NUM!", "positive number, negative multiple"},
      {"=CEILING(1E+308, 1)", "1E+308", "the tolerance does not overflow"},
      {"=MROUND(10, 3)", "9", ""},
      {"=MROUND(-10, 3)", "#NUM!", "opposite signs"},
      {"=MROUND(5, 0)", "0", ""},
      {"=CEILING.MATH(-5.5, 2, 1)", "-6", "mode rounds away from zero"},
      {"=FLOOR.MATH(-5.5, 2, 1)", "-4", "mode rounds toward zero"},
      {"=CEILING.MATH(6.7)", "7", ""},
      {"=FLOOR.MATH(6.7, -2)", "6", "the sign of the significance is ignored"},
      {"=CEILING.MATH(5, 0)", "0", ""},
      {"=FLOOR.MATH(\"x\", 1/0)", "#VALUE!", "number read first"},
  };
  check_rows(rows);
}

TEST(MathFunctions, RemaindersPowersLogarithms) {
  // A1 is empty because no cells are passed, and its meaning depends on the argument: 1 as the
  // divisor of MOD, 10 as the base of LOG, 0 as the exponent of POWER. MOD rounds the quotient
  // down, so MOD(-1, 3) is -1+3=2, while QUOTIENT cuts -3.5 to -3. EVEN and ODD move away from
  // zero, so -2 becomes -3 under ODD.
  const Row rows[] = {
      {"=MOD(-1, 3)", "2", "sign follows the divisor"},
      {"=MOD(1, -3)", "-2", ""},
      {"=MOD(5, 0)", "#DIV/0!", ""},
      {"=MOD(5, A1)", "0", "an empty divisor takes the default 1"},
      {"=QUOTIENT(-7, 2)", "-3", ""},
      {"=POWER(2, 10)", "1024", ""},
      {"=POWER(0, 0)", "#NUM!", ""},
      {"=POWER(0, -1)", "#DIV/0!", ""},
      {"=POWER(-8, 1/3)", "#NUM!", "negative base, fractional exponent"},
      {"=POWER(10, 400)", "#NUM!", "overflow"},
      {"=POWER(\"abc\", NA())", "#N/A", "errors before texts"},
      {"=POWER(2, A1)", "1", "empty exponent"},
      {"=LOG(1000)", "3", "base 10 takes the decimal logarithm"},
      {"=INT(LOG(1000))", "3", ""},
      {"=LOG(8, 2)", "3", "base 2 takes the binary logarithm"},
      {"=LOG(100, A1)", "2", "empty base is 10"},
      {"=LOG(10, 1)", "#DIV/0!", ""},
      {"=LOG(0)", "#NUM!", ""},
      {"=LOG10(1000)", "3", ""},
      {"=LN(0)", "#NUM!", ""},
      {"=SQRT(-1)", "#NUM!", ""},
      {"=EXP(1000)", "#NUM!", "infinite result"},
      {"=ATAN2(1, 0)", "0", "first argument x"},
      {"=ATAN2(0, 0)", "#DIV/0!", ""},
      {"=ATAN2(1/0, \"x\")", "#DIV/0!", "left to right"},
      {"=ATAN2(\"x\", 1/0)", "#VALUE!", ""},
      {"=ASIN(2)", "#NUM!", ""},
      {"=DEGREES(PI())", "180", ""},
      {"=SIGN(-0)", "0", ""},
      {"=INT(-1.5)", "-2", ""},
      {"=INT(1E+308)", "1E+308", ""},
      {"=EVEN(-1)", "-2", ""},
      {"=EVEN(0)", "0", ""},
      {"=ODD(0)", "1", ""},
      {"=ODD(-2)", "-3", ""},
      {"=ABS(\"-2\")", "2", "numeric text"},
      {"=ABS(TRUE)", "1", ""},
  };
  check_rows(rows);
}

TEST(MathFunctions, FactorialsCombinationsDivisors) {
  // 4294967296 and 4294967297 are 2^32 and its successor, which share no factor, so their least
  // common multiple is 2^64+2^32. Wrapped 64-bit arithmetic would give 4294967296 instead of an
  // error. RANDBETWEEN fits into a table of fixed results because equal bounds leave a single
  // possible draw.
  const Row rows[] = {
      {"=FACT(5)", "120", ""},
      {"=FACT(1.99)", "1", "truncated"},
      {"=FACT(-1)", "#NUM!", ""},
      {"=ISNUMBER(FACT(170))", "TRUE", "the last finite factorial"},
      {"=FACT(171)", "#NUM!", ""},
      {"=FACT(1E+300)", "#NUM!", "at once"},
      {"=COMBIN(5, 2)", "10", ""},
      {"=COMBIN(5, -0.5)", "1", "truncated to 0"},
      {"=PERMUT(5, -0.5)", "#NUM!", "negative before truncation"},
      {"=PERMUT(5, 2)", "20", ""},
      {"=COMBIN(2, 3)", "#NUM!", ""},
      {"=COMBIN(1E+300, 5E+299)", "#NUM!", "stops once the value overflows"},
      {"=GCD(0)", "0", ""},
      {"=LCM(0, 5)", "0", ""},
      {"=GCD(12.9, 18)", "6", ""},
      {"=GCD(-2, 4)", "#NUM!", ""},
      {"=LCM(4, 6)", "12", ""},
      {"=LCM(1E+19, 3)", "#NUM!", "past 2^64, never wrapped"},
      {"=LCM(4294967296, 4294967297)", "#NUM!", ""},
      {"=RANDBETWEEN(1, 1)", "1", ""},
      {"=RANDBETWEEN(2, 1.5)", "#NUM!", ""},
      {"=RANDBETWEEN(1, NA())", "#VALUE!", ""},
  };
  check_rows(rows);
}

TEST(MathFunctions, Lifting) {
  function_testing::Cells cells = {{"A1", "=1.234"}, {"A2", "x"}, {"A3", "=-2.5"}, {"B1", "1"}, {"C1", "0"}, {"C2", "1"}};
  // The text in A2 spoils its own result and leaves its neighbours intact.
  EXPECT_EQ(spilled("=ABS(A1:A3)", cells), "1.234;#VALUE!;2.5");
  EXPECT_EQ(spilled("=ROUND(A1:A1, 1)", cells), "1.2");
  // A column of three and a row of two combine to 3 by 2: each cell is rounded to 0 digits on the
  // left and to 1 digit on the right, so -2.5 gives -3 and -2.5.
  EXPECT_EQ(spilled("=ROUND(A1:A3, {0,1})", cells), "1,1.2;#VALUE!,#VALUE!;-3,-2.5");
  // Two columns of different length are not repeated to fit. The third row lacks a first argument
  // and becomes #N/A, while the equal pairs 1,1 and 2,2 both give a quarter of pi.
  EXPECT_EQ(spilled("=ATAN2({1;2}, {1;2;3})"), "0.785398163397448;0.785398163397448;#N/A");
  EXPECT_EQ(spilled("=SIN({2})"), "0.909297426825682");
  // The bases run across and the exponents run down, so the first row holds squares and the second
  // cubes.
  EXPECT_EQ(spilled("=POWER({2,3}, {2;3})"), "4,9;8,27");
  EXPECT_EQ(spilled("=SIN(LAMBDA(x, x))"), "#CALC!");
  // Huge, NaN-free and negative arguments stay defined under the sanitizers.
  const Row rows[] = {
      {"=ROUND(1E+308, -1E+308)", "0", ""},     {"=ROUND(-1E+308, 1E+308)", "-1E+308", ""},
      {"=MROUND(1E+308, 1E-308)", "#NUM!", ""}, {"=FACT(-1E+308)", "#NUM!", ""},
      {"=CEILING(-1E+308, -1E-308)", "#NUM!", ""},
  };
  // Dividing 1E+308 by 1E-308 would give 1E+616, beyond the double range of about 1.8E+308, so
  // MROUND and CEILING have to report #NUM! and not an infinity.
  check_rows(rows);
}

}  // namespace
}  // namespace tabrix_kern
