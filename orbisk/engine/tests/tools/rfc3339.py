# Mode "write": milliseconds per line -> python's RFC 3339 text in UTC with
# three fraction digits and "Z". Mode "read": RFC 3339 text per line -> the
# instant in milliseconds, fraction below a millisecond dropped.
import sys
from datetime import datetime, timedelta, timezone
EPOCH = datetime(1970, 1, 1, tzinfo=timezone.utc)
mode = sys.argv[1] if len(sys.argv) > 1 else "write"
lines = [l for l in sys.stdin.read().split("\n") if l]
if mode == "write":
    for l in lines:
        t = EPOCH + timedelta(milliseconds=int(l))
        print("%04d-" % t.year + t.strftime("%m-%dT%H:%M:%S.") + "%03d" % (t.microsecond // 1000) + "Z")
else:
    for l in lines:
        t = datetime.fromisoformat(l.replace("Z", "+00:00"))
        d = t - EPOCH
        print((d.days * 86400 + d.seconds) * 1000 + d.microseconds // 1000)
