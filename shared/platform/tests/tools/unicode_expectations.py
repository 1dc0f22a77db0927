#!/usr/bin/env python3
"""Prints the expected rows of unicode_test.cpp from Python's own Unicode
handling, so the table is checked against an implementation we did not write.
Python's Unicode version may trail ICU's: keep the rows to long-assigned
characters."""

def c_bytes(b: bytes) -> str:
    """A C++ literal of raw bytes; a hex escape is closed off so that a
    following hex digit does not join it."""
    out = ''
    for x in b:
        if 0x20 <= x < 0x7f and chr(x) not in '"\\?':
            out += chr(x)
        else:
            out += f'\\x{x:02X}""'
    out = '"' + out + '"'
    return out.replace('""""', '""').removesuffix('""')


def c_text(s: str) -> str:
    """A C++ literal of UTF-8 text, written as the text itself."""
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'

CASES = ["ΟΔΟΣ", "ΣΑΣ ΟΔΟΣ.", "ΑΣ1", "Σ", "straße", "Straße", "İstanbul", "ǅungla", "ﬁnish",
         "ŉ", "ΐ", "Ǆ", "ǰ", "Ὰͅ", "ᾳ", "ÀÉÎÕÜ", "ĲSSEL", "ꞵ", "𐐀𐐨", "ABC xyz 123"]
for s in CASES:
    print(f'      {{{c_text(s)}, {c_text(s.lower())}, {c_text(s.upper())}}},')
print()
BROKEN = [b"a\x80b", b"\xc3", b"\xe2\x82", b"\xe2\x82\xac", b"\xed\xa0\x80", b"\xf4\x90\x80\x80",
          b"\xc0\xaf", b"\xe0\x80\xaf", b"\xf0\x9f\x98", b"\xf0\x9f\x98\x80", b"\xf5", b"\xff\xfe",
          b"\xe1\x80\xe2\xf0\x91\x92\xf1\xbf\x41"]
for b in BROKEN:
    cps = ', '.join(f'0x{ord(c):X}' for c in b.decode('utf-8', 'replace'))
    print(f'      {{{c_bytes(b)}, {{{cps}}}}},')
print()
import unicodedata
for cp in [0x41, 0x61, 0x1C5, 0x2B0, 0x5D0, 0x301, 0x903, 0x20DD, 0x663, 0x2160, 0xBD, 0x5F, 0x2D,
           0x28, 0x29, 0xAB, 0xBB, 0x21, 0x2B, 0x20AC, 0x5E, 0xA9, 0x20, 0x2028, 0x2029, 0x7, 0xAD,
           0xD800, 0xE000, 0x378, 0x1F600]:
    print(f'      {{0x{cp:X}, "{unicodedata.category(chr(cp))}"}},')
