#!/usr/bin/env python3
"""Reads a saved message (.eml) with python's own email parser, strictly.

Usage: eml_check.py < message.eml
Prints one JSON object: the headers the parser found (decoded), the defects
it reported, and one entry per leaf part: content type, file name, size of
the decoded content and its first bytes.
"""
import email.parser
import email.policy
import email.utils
import json
import sys

raw = sys.stdin.buffer.read()
message = email.parser.BytesParser(policy=email.policy.default).parsebytes(raw)
defects = [type(d).__name__ for d in message.defects]
parts = []
for part in message.walk():
    defects += [type(d).__name__ for d in part.defects]
    if part.is_multipart():
        continue
    content = part.get_payload(decode=True) or b""
    parts.append({
        "type": part.get_content_type(),
        "filename": part.get_filename(),
        "size": len(content),
        "start": content[:8].decode("latin-1"),
        "text": part.get_content() if part.get_content_maintype() == "text" else None,
    })
date = message["Date"]
print(json.dumps({
    "timestamp": int(date.datetime.timestamp()) if date is not None and date.datetime else None,
    "from": str(message["From"]) if message["From"] else None,
    "to": str(message["To"]) if message["To"] else None,
    "cc": str(message["Cc"]) if message["Cc"] else None,
    "subject": str(message["Subject"]) if message["Subject"] else None,
    "message_id": str(message["Message-ID"]) if message["Message-ID"] else None,
    "type": message.get_content_type(),
    "defects": defects,
    "parts": parts,
    "long_lines": sum(1 for line in raw.split(b"\r\n") if len(line) > 998),
    "bare_lf": raw.replace(b"\r\n", b"").count(b"\n"),
}, ensure_ascii=False))
