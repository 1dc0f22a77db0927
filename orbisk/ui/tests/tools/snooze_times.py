# The snooze and follow-up times of a "now" (Unix ms per input line) from
# real local wall-clock times with zoneinfo: later today (before 15:00 only),
# tomorrow 08:00, next Monday 08:00, then local midnight today, tomorrow and
# in a week, "|"-separated (later empty after 15:00). The zone is the first
# argument.
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

UTC = timezone.utc
EPOCH = datetime(1970, 1, 1, tzinfo=UTC)
z = ZoneInfo(sys.argv[1])


def ms(local_dt):
    return int((local_dt.astimezone(UTC) - EPOCH) / timedelta(milliseconds=1))


def at(d, hour):
    return ms(datetime(d.year, d.month, d.day, hour, tzinfo=z))


for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    now = int(line)
    t = (EPOCH + timedelta(milliseconds=now)).astimezone(z)
    today = t.date()
    later = str(now + 3 * 3600000) if t.hour < 15 else ""
    tomorrow = at(today + timedelta(days=1), 8)
    monday = at(today + timedelta(days=7 - today.weekday()), 8)
    days = [at(today + timedelta(days=n), 0) for n in (0, 1, 7)]
    print("|".join([later, str(tomorrow), str(monday)] + [str(d) for d in days]))
