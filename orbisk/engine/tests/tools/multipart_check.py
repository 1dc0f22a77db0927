#!/usr/bin/env python3
"""Reads a multipart/form-data body with python's own email parser.

Usage: multipart_check.py CONTENT_TYPE < body
Prints one JSON object per part, one per line:
  {"name": ..., "filename": ..., "content_type": ..., "hex": bytes as hex}
"""
import email.parser
import email.policy
import json
import sys

raw = sys.stdin.buffer.read()
head = b"Content-Type: " + sys.argv[1].encode() + b"\r\nMIME-Version: 1.0\r\n\r\n"
message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + raw)
if not message.is_multipart():
    print("not multipart")
    sys.exit(1)
for part in message.iter_parts():
    print(json.dumps({
        "name": part.get_param("name", header="content-disposition"),
        "filename": part.get_filename(),
        "content_type": part.get_content_type(),
        "hex": part.get_payload(decode=True).hex(),
    }, ensure_ascii=False))
