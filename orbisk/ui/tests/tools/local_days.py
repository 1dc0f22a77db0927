# The day group and the English list date of message times, computed with
# zoneinfo from real local midnights: one "now ms" pair per input line, one
# "label|date" per output line. The zone is the first argument.
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

UTC = timezone.utc
EPOCH = datetime(1970, 1, 1, tzinfo=UTC)
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
z = ZoneInfo(sys.argv[1])


def local(ms):
    return (EPOCH + timedelta(milliseconds=ms)).astimezone(z)


def midnight(d):
    # The first instant of the local date (midnight exists in the zones used).
    u = datetime(d.year, d.month, d.day, tzinfo=z).astimezone(UTC)
    return int((u - EPOCH) / timedelta(milliseconds=1))


for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    now, ms = (int(x) for x in line.split())
    today = local(now).date()
    t = local(ms)
    start = midnight(today)
    w = today.weekday()
    if ms >= start:
        label = "Today"
    elif ms >= midnight(today - timedelta(days=1)):
        label = "Yesterday"
    elif ms >= midnight(today - timedelta(days=w)):
        label = "This week"
    elif ms >= midnight(today - timedelta(days=w + 7)):
        label = "Last week"
    elif t.year == today.year and t.month == today.month:
        label = "This month"
    else:
        label = "Older"
    hm = "%02d:%02d" % (t.hour, t.minute)
    if start <= ms < midnight(today + timedelta(days=1)):
        text = hm
    elif midnight(today - timedelta(days=6)) <= ms < start:
        text = DAYS[t.weekday()] + " " + hm
    elif t.year == today.year:
        text = "%d %s" % (t.day, MONTHS[t.month - 1])
    else:
        text = "%d %s %d" % (t.day, MONTHS[t.month - 1], t.year)
    print(label + "|" + text)
