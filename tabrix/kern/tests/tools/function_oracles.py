#!/usr/bin/python3
"""Reference values for the function library's date, complex and regression
functions, from Python's datetime, cmath and statistics.

usage: function_oracles.py OUTPUT_FOLDER
Writes dates.tsv (serial, year, month, day, WEEKDAY types 1 and 2,
ISOWEEKNUM, WEEKNUM types 1 and 2), complex.tsv (function, arguments, real
and imaginary part) and forecast.tsv (x values, y values, x, forecast).
Serial 60 is the fictitious 1900-02-29 and is left out; before it the
weekdays run on backwards from it, one day behind the calendar.
"""
import cmath
import datetime
import math
import os
import random
import statistics
import sys

out = sys.argv[1]
base = datetime.date(1899, 12, 31)


def date_of(serial):
    return base + datetime.timedelta(days=serial if serial < 60 else serial - 1)


def weekday_monday0(serial):
    wd = date_of(serial).weekday()
    return wd if serial > 60 else (wd - 1) % 7


def weeknum(serial, monday_start):
    d = date_of(serial)
    jan1 = datetime.date(d.year, 1, 1)
    jan1_serial = (jan1 - base).days + (1 if jan1 >= datetime.date(1900, 3, 1) else 0)
    w = weekday_monday0(jan1_serial) if jan1_serial != 60 else 2
    offset = w if monday_start else (w + 1) % 7
    return (serial - jan1_serial + offset) // 7 + 1


rng = random.Random(2024)
serials = list(range(1, 1001)) + [rng.randrange(1, 2958466) for _ in range(99000)]
with open(os.path.join(out, "dates.tsv"), "w") as f:
    for s in serials:
        if s == 60:
            continue
        d = date_of(s)
        w = weekday_monday0(s)
        iso = d.isocalendar()[1]
        f.write("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n" % (
            s, d.year, d.month, d.day, (w + 1) % 7 + 1, w + 1, iso, weeknum(s, False), weeknum(s, True)))

unary = {
    "IMEXP": cmath.exp, "IMLN": cmath.log, "IMSQRT": cmath.sqrt, "IMSIN": cmath.sin, "IMCOS": cmath.cos,
    "IMTAN": cmath.tan, "IMSINH": cmath.sinh, "IMCOSH": cmath.cosh, "IMLOG10": cmath.log10,
    "IMLOG2": lambda z: cmath.log(z) / math.log(2),
}


def complex_text(z):
    return "%r%s%ri" % (z.real, "+" if z.imag >= 0 else "", z.imag)


with open(os.path.join(out, "complex.tsv"), "w") as f:
    for _ in range(40):
        z = complex(round(rng.uniform(-5, 5), 3), round(rng.uniform(-5, 5), 3))
        w = complex(round(rng.uniform(-5, 5), 3), round(rng.uniform(-5, 5), 3))
        text = complex_text(z)
        for name, fn in sorted(unary.items()):
            r = fn(z)
            f.write("%s\t%s\t\t%r\t%r\n" % (name, text, r.real, r.imag))
        wtext = complex_text(w)
        r = z / w
        f.write("IMDIV\t%s\t%s\t%r\t%r\n" % (text, wtext, r.real, r.imag))
        p = round(rng.uniform(-3, 3), 2)
        r = z ** p
        f.write("IMPOWER\t%s\t%r\t%r\t%r\n" % (text, p, r.real, r.imag))

with open(os.path.join(out, "forecast.tsv"), "w") as f:
    for _ in range(30):
        n = rng.randrange(3, 12)
        xs = [round(rng.uniform(-100, 100), 2) for _ in range(n)]
        ys = [round(rng.uniform(-100, 100), 2) for _ in range(n)]
        slope, intercept = statistics.linear_regression(xs, ys)
        x = round(rng.uniform(-200, 200), 2)
        f.write("%s\t%s\t%r\t%r\n" % (",".join(map(repr, xs)), ",".join(map(repr, ys)), x, slope * x + intercept))
