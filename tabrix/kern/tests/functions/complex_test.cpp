/*
 * Evaluates functions on complex numbers, which are written as texts like 3+4i, and then the
 * bitwise and Bessel functions. The rows run without any cells, so C9 stands for an empty cell and
 * counts as zero. Several rows hold two faulty arguments, to fix which error is reported.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

// The real and imaginary parts are split at a sign that does not belong to an exponent: 1e-3+2E+1i
// has the real part 0.001. A unit without a number counts as 1. The suffix i or j is carried into
// the result; mixing both is refused, but a plain number goes with either, so 5+2j minus 3 gives
// 2+2j.
TEST(ComplexFunctions, Table) {
  // The square root of -4 keeps a tiny real part, twice the cosine of a quarter turn, which is not
  // exactly zero in doubles. The power of 2i is tested through its real part alone for the same
  // reason.
  const Row rows[] = {
      {"=IMREAL(\"3+4i\")", "3", ""},
      {"=IMAGINARY(\"3-i\")", "-1", ""},
      {"=IMAGINARY(\"-2.5j\")", "-2.5", ""},
      {"=IMAGINARY(\"i\")", "1", ""},
      {"=IMREAL(\"1e-3+2E+1i\")", "0.001", "exponent signs are no split"},
      {"=IMREAL(\"1,5+2i\")", "1.5", "a comma reads as a point"},
      {"=IMREAL(\"3+4I\")", "#NUM!", ""},
      {"=IMREAL(\"3 + 4i\")", "#NUM!", ""},
      {"=IMREAL(\"3+4k\")", "#NUM!", ""},
      {"=IMREAL(\"\")", "#NUM!", ""},
      {"=IMREAL(\"abc\")", "#NUM!", ""},
      {"=IMREAL(NA())", "#N/A", ""},
      {"=IMREAL(TRUE)", "#VALUE!", ""},
      {"=IMABS(\"3+4i\")", "5", ""},
      {"=IMARGUMENT(\"0\")", "#DIV/0!", ""},
      {"=IMCONJUGATE(\"3+4j\")", "3-4j", ""},
      {"=IMCONJUGATE(C9)", "0", ""},
      {"=IMSUB(\"1+2i\", \"1+2j\")", "#VALUE!", "suffixes differ"},
      {"=IMSUB(\"5+2j\", 3)", "2+2j", ""},
      {"=IMSUB(4, 1)", "3", ""},
      {"=IMDIV(\"1\", \"0\")", "#NUM!", ""},
      {"=IMDIV(\"-238+240i\", \"10+24i\")", "5+12i", ""},
      {"=IMPOWER(\"0\", 2)", "0", ""},
      {"=IMPOWER(\"0\", 0)", "#NUM!", ""},
      {"=IMPOWER(\"0\", -1)", "#NUM!", ""},
      {"=IMPOWER(3, 2)", "9", ""},
      {"=IMREAL(IMPOWER(\"2i\", 2))", "-4", ""},
      {"=IMPOWER(\"1+j\", 1)", "1+j", ""},
      {"=IMPOWER(\"2\", \"x\")", "#VALUE!", ""},
      {"=IMLN(\"0\")", "#NUM!", ""},
      {"=IMSQRT(\"-4\")", "1.22464679914735E-16+2i", ""},
      {"=IMEXP(\"1000\")", "#NUM!", "overflow"},
      {"=IMCOT(\"0\")", "#NUM!", ""},
      {"=IMSUM(\"1+i\", \"2+3i\", 4)", "7+4i", ""},
      {"=IMSUM(\"1+i\", \"2+3j\")", "#VALUE!", ""},
      {"=IMPRODUCT(\"1+2i\", \"3-i\")", "5+5i", ""},
      {"=IMPRODUCT(\"x\", NA())", "#NUM!", "the first error wins"},
  };
  check_rows(rows);
  // An array is worked through element by element, and the boolean's error stays in its own place.
  EXPECT_EQ(spilled("=IMCONJUGATE({\"1+i\";TRUE})"), "1-i;#VALUE!");
}

// Operands must be whole numbers from 0 to 281474976710655, which is two to the 48th less one.
// Results keep the same limit, so shifting 1 left by 47 works and by 48 fails. A negative shift
// goes the other way, and a fraction in the shift is cut off: 5 shifted by 1.9 gives 10.
TEST(EngineeringFunctions, BitsAndBessel) {
  // Bessel values are rounded to ten places, so the last bits of the calculation do not matter.
  // The order is cut to an integer, 2.9 to 2. An argument of 100000 with order 10000 is still
  // calculated, while one more on either side gives #NUM!.
  const Row rows[] = {
      {"=BITAND(5, 3)", "1", ""},
      {"=BITOR(5, 3)", "7", ""},
      {"=BITXOR(5, 3)", "6", ""},
      {"=BITAND(\"12\", 10)", "8", ""},
      {"=BITAND(TRUE, 3)", "1", ""},
      {"=BITAND(C9, 7)", "0", ""},
      {"=BITAND(1.5, 1)", "#NUM!", ""},
      {"=BITAND(-1, 1)", "#NUM!", ""},
      {"=BITAND(281474976710656, 1)", "#NUM!", ""},
      {"=BITAND(281474976710655, 1)", "1", ""},
      {"=BITAND(1E+300, NA())", "#NUM!", "the first argument's check first"},
      {"=BITLSHIFT(1, 47)", "140737488355328", ""},
      {"=BITLSHIFT(1, 48)", "#NUM!", ""},
      {"=BITLSHIFT(1, 54)", "#NUM!", ""},
      {"=BITLSHIFT(4, -1)", "2", ""},
      {"=BITLSHIFT(5, 1.9)", "10", ""},
      {"=BITLSHIFT(1, -1E+300)", "#NUM!", ""},
      {"=BITRSHIFT(13, 2)", "3", ""},
      {"=BITRSHIFT(1, -47)", "140737488355328", ""},
      {"=BITRSHIFT(140737488355328, 53)", "0", ""},
      {"=BITRSHIFT(6, 0)", "6", ""},
      {"=BITLSHIFT(2.5, 1)", "#NUM!", ""},
      {"=BESSELJ(0, 0)", "1", ""},
      {"=BESSELJ(0, 3)", "0", ""},
      {"=BESSELJ(-1, 1)=-BESSELJ(1, 1)", "TRUE", ""},
      {"=ROUND(BESSELJ(1, 0), 10)", "0.7651976866", ""},
      {"=ROUND(BESSELY(1, 0), 10)", "0.0882569642", ""},
      {"=ROUND(BESSELY(1, 1), 10)", "-0.7812128213", ""},
      {"=ROUND(BESSELK(1, 1), 10)", "0.6019072302", ""},
      {"=ROUND(BESSELI(1, 1), 10)", "0.565159104", ""},
      {"=BESSELY(0, 1)", "#NUM!", ""},
      {"=BESSELK(-1, 0)", "#NUM!", ""},
      {"=BESSELJ(1, -1)", "#NUM!", ""},
      {"=BESSELJ(100001, 0)", "#NUM!", ""},
      {"=BESSELJ(1, 10001)", "#NUM!", ""},
      {"=BESSELJ(1, 2.9)=BESSELJ(1, 2)", "TRUE", ""},
      {"=BESSELI(1000, 0)", "#NUM!", "overflow"},
      {"=ISNUMBER(BESSELJ(100000, 10000))", "TRUE", "the largest work allowed"},
      {"=BESSELJ(1E-300, 10000)", "#NUM!", ""},
      {"=BESSELJ(\"x\", NA())", "#VALUE!", "x first"},
  };
  check_rows(rows);
}

}  // namespace
}  // namespace tabrix_kern
