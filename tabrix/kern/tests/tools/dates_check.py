#!/usr/bin/python3
"""Dates of serials by Python's datetime, for the kernel's date tests.

usage: dates_check.py INPUT OUTPUT; each input line is a whole serial from 1
on, each output line "YYYY MM DD WEEKDAY" with Monday 0. Serial 60 is the
fictitious 1900-02-29, so later serials are one day ahead of the day count;
weekdays run on through it, so before it they are one day behind the
calendar's.
"""
import datetime
import sys

base = datetime.date(1899, 12, 31)
with open(sys.argv[1]) as f, open(sys.argv[2], "w") as g:
    for line in f:
        s = int(line)
        if s == 60:
            g.write("1900 2 29 -\n")
            continue
        d = base + datetime.timedelta(days=s if s < 60 else s - 1)
        weekday = d.weekday() if s > 60 else (d.weekday() - 1) % 7
        g.write("%d %d %d %d\n" % (d.year, d.month, d.day, weekday))
