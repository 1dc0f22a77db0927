"""Checks every tool's inputSchema as a JSON Schema and validates sample calls.

Usage: check_schemas.py tools.json sample_calls.json
Each sample is {"name", "args", "valid"}; exits 1 on the first mismatch."""
import json
import sys

import jsonschema

tools = {t["name"]: t for t in json.load(open(sys.argv[1], encoding="utf-8"))}
for t in tools.values():
    jsonschema.Draft7Validator.check_schema(t["inputSchema"])
failed = 0
for sample in json.load(open(sys.argv[2], encoding="utf-8")):
    schema = tools[sample["name"]]["inputSchema"]
    ok = jsonschema.Draft7Validator(schema).is_valid(sample["args"])
    if ok != sample["valid"]:
        print("mismatch:", json.dumps(sample, ensure_ascii=False))
        failed = 1
print("checked", len(tools), "tools")
sys.exit(failed)
