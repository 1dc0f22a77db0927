# Expands repeating events with dateutil's rrule and zoneinfo, placing local
# times the way the mail engine does: a time in a gap moves one hour on, a
# time shown twice is the earlier instant. One JSON case per input line, one
# comma-separated list of starts (ms) per output line.
import json, sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo
from dateutil.rrule import rrule, DAILY, WEEKLY, MONTHLY, YEARLY

UTC = timezone.utc
EPOCH = datetime(1970, 1, 1, tzinfo=UTC)
FREQ = [DAILY, WEEKLY, MONTHLY, YEARLY]


def place(naive, z):
    found = []
    for fold in (0, 1):
        u = naive.replace(tzinfo=z, fold=fold).astimezone(UTC)
        if u.astimezone(z).replace(tzinfo=None) == naive:
            found.append(u)
    return min(found) if found else None


def ms(u):
    d = u - EPOCH
    return (d.days * 86400 + d.seconds) * 1000 + d.microseconds // 1000


for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    r = json.loads(line)
    z = ZoneInfo(r["zone"])
    first = (EPOCH + timedelta(milliseconds=r["start"])).astimezone(z).replace(tzinfo=None)
    kw = {"dtstart": first, "interval": max(1, r["interval"])}
    if r["count"] is not None:
        kw["count"] = r["count"]
    if r["kind"] == 1:
        days = sorted(set(d for d in r["weekdays"] if d < 7))
        if days:
            kw["byweekday"] = days
    width = 1 if r["duration"] < 2 else r["duration"]
    out = []
    for dt in rrule(FREQ[r["kind"]], **kw):
        u = place(dt, z) or place(dt + timedelta(hours=1), z)
        if u is None:
            continue
        s = ms(u)
        if s >= r["to"]:
            break
        if r["until"] is not None and s > r["until"]:
            break
        if s + width > r["from"]:
            out.append(s)
        if len(out) >= 2000:
            break
    print(",".join(str(s) for s in out))
