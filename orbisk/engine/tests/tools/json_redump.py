# Reads one JSON document per line and writes each back the way the service
# expects: keys sorted, compact, UTF-8.
import json, sys
for line in sys.stdin.read().split("\n"):
    if line:
        sys.stdout.write(json.dumps(json.loads(line), sort_keys=True, separators=(",", ":"), ensure_ascii=False) + "\n")
