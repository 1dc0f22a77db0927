#!/usr/bin/python3
"""Reference values for the day counts and the regular expressions, from
Python's datetime and re.

usage: daycount_regex_oracles.py OUTPUT_FOLDER
Writes daycount.tsv (start serial, end serial, DAYS360 US and European,
YEARFRAC with bases 0 to 4) over 5,000 random date pairs, and regex.tsv
(pattern, text, first match or #N/A, every match joined by "|" or #N/A)
over random patterns of a grammar both dialects read alike: literals,
classes, groups, alternation, greedy and lazy quantifiers and anchors.
"""
import datetime
import os
import random
import re
import sys

out = sys.argv[1]
base = datetime.date(1899, 12, 31)
rng = random.Random(52)


def date_of(serial):
    return base + datetime.timedelta(days=serial - 1 if serial > 60 else serial)


def serial_of(d):
    n = (d - base).days
    return n + 1 if d >= datetime.date(1900, 3, 1) else n


def month_end(d):
    return (d + datetime.timedelta(days=1)).day == 1


def days360(a, b, european):
    s, e = date_of(a), date_of(b)
    d1, d2 = s.day, e.day
    if european:
        d1, d2 = min(d1, 30), min(d2, 30)
    elif d1 == 31 or (s.month == 2 and month_end(s)):
        d1 = 30
        if d2 == 31:
            d2 = 30
    elif d2 == 31 and d1 == 30:
        d2 = 30
    return (e.month - s.month) * 30 + d2 + (e.year - s.year) * 360 - d1


def leap(y):
    return y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)


def yearfrac(a, b, basis):
    lo, hi = min(a, b), max(a, b)
    s, e = date_of(lo), date_of(hi)
    days = (e - s).days
    if basis == 4:
        return ((e.month - s.month) * 30 + min(e.day, 30) + (e.year - s.year) * 360 - min(s.day, 30)) / 360
    if basis == 0:
        d1, d2 = s.day, e.day
        if d1 == 31:
            d1 = 30
            if d2 == 31:
                d2 = 30
        elif d1 == 30 and d2 == 31:
            d2 = 30
        if s.month == 2 and month_end(s):
            d1 = 30
            if e.month == 2 and month_end(e):
                d2 = 30
        return ((e.month - s.month) * 30 + (e.year - s.year) * 360 + d2 - d1) / 360
    if basis == 2:
        return days / 360
    if basis == 3:
        return days / 365
    if days == 0:
        return 0.0
    if s.year == e.year:
        return days / (366 if leap(s.year) else 365)
    if e.year == s.year + 1 and (e.month, e.day) <= (s.month, s.day):
        long_year = (leap(s.year) and s < datetime.date(s.year, 3, 1)) or \
                    (leap(e.year) and e >= datetime.date(e.year, 3, 1)) or (e.month == 2 and e.day == 29)
        return days / (366 if long_year else 365)
    years = (datetime.date(e.year + 1, 1, 1) - datetime.date(s.year, 1, 1)).days / (e.year - s.year + 1)
    return days / years


def random_serial():
    if rng.random() < 0.3:  # month ends and the days around them
        d = datetime.date(rng.randint(1901, 2199), rng.randint(1, 12), 1) - datetime.timedelta(days=rng.randint(0, 2))
        return serial_of(d)
    return rng.randint(61, 110000)


def write_daycount():
    with open(os.path.join(out, "daycount.tsv"), "w") as f:
        for _ in range(5000):
            a = random_serial()
            b = a + rng.randint(0, 800) if rng.random() < 0.5 else random_serial()
            row = [a, b, days360(a, b, False), days360(a, b, True)] + [repr(yearfrac(a, b, k)) for k in range(5)]
            f.write("\t".join(str(x) for x in row) + "\n")


def atom(depth):
    r = rng.random()
    if depth < 3 and r < 0.2:
        return "(" + ("?:" if rng.random() < 0.3 else "") + alternation(depth + 1) + ")"
    if r < 0.35:
        return rng.choice(["[ab]", "[^a]", "[a-c]", "[b-c ]", "\\d", "\\w", "\\s", "."])
    if r < 0.4:
        return rng.choice(["^", "$", "\\b"])
    return rng.choice("abc1 ")


def quantified(depth):
    a = atom(depth)
    # A quantified group holds no quantifier itself: nested repeats
    # backtrack exponentially in Python's matcher.
    nested = a.startswith("(") and any(q in a for q in "*+?{")
    if a in ("^", "$", "\\b") or nested or rng.random() < 0.55:
        return a
    q = rng.choice(["*", "+", "?", "{2}", "{1,2}", "{0,3}", "{2,}"])
    return a + q + ("?" if rng.random() < 0.3 else "")


def sequence(depth):
    return "".join(quantified(depth) for _ in range(rng.randint(0, 3)))


def alternation(depth):
    return "|".join(sequence(depth) for _ in range(rng.choice([1, 1, 1, 2, 3])))


def write_regex():
    with open(os.path.join(out, "regex.tsv"), "w") as f:
        for _ in range(3000):
            pattern = alternation(0) or "a"
            text = "".join(rng.choice("abc1 ") for _ in range(rng.randint(0, 12)))
            compiled = re.compile(pattern)
            first = compiled.search(text)
            # Every match as the functions search: each search goes on after
            # the previous match, one past it when it was empty (finditer
            # would try a non-empty match where an empty one ended).
            found, at = [], 0
            while at <= len(text):
                m = compiled.search(text, at)
                if not m:
                    break
                found.append(m.group(0))
                at = m.end() if m.end() > m.start() else m.start() + 1
            f.write("\t".join([pattern, text, first.group(0) if first else "#N/A",
                               "|".join(found) if found else "#N/A"]) + "\n")


write_daycount()
write_regex()
