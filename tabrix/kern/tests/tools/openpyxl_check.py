#!/usr/bin/python3
"""Independent answers from openpyxl for the kernel's A1 and tokenizer tests.

usage: openpyxl_check.py columns|cells|tokens INPUT OUTPUT
Each input line is one item; each output line answers the same line.
"""
import sys

from openpyxl.formula.tokenizer import Tokenizer
from openpyxl.utils.cell import column_index_from_string, coordinate_from_string

FIELD = "\x1e"
ITEM = "\x1f"


def columns(line):
    return str(column_index_from_string(line))


def cells(line):
    try:
        letters, row = coordinate_from_string(line.replace("$", ""))
        return "%d %d" % (row, column_index_from_string(letters))
    except Exception:
        return "none"


def tokens(line):
    out = []
    for t in Tokenizer("=" + line).items:
        v, kind, sub = t.value, t.type, t.subtype
        if kind == "WHITE-SPACE":
            continue
        if kind == "FUNC" and sub == "OPEN":
            out.append(("FUNC", v[:-1].upper()))
        elif kind in ("FUNC", "PAREN") and sub == "CLOSE":
            out.append(("CLOSE",))
        elif kind == "PAREN":
            out.append(("OPEN",))
        elif kind == "ARRAY":
            out.append(("{",) if sub == "OPEN" else ("}",))
        elif kind == "SEP":
            out.append(("SEP",) if sub == "ARG" else ("ROW",))
        elif kind == "OPERAND" and sub == "NUMBER":
            out.append(("NUM", v))
        elif kind == "OPERAND" and sub == "TEXT":
            out.append(("TEXT", v[1:-1].replace('""', '"')))
        elif kind == "OPERAND" and sub == "LOGICAL":
            out.append(("BOOL", v.upper()))
        elif kind == "OPERAND" and sub == "ERROR":
            out.append(("ERR", v))
        elif kind == "OPERAND":
            out.append(("REF", v))
        elif kind.startswith("OPERATOR"):
            out.append(("OP", v))
        else:
            out.append(("?", kind, v))
    return ITEM.join(FIELD.join(t) for t in out)


def main():
    mode, src, dst = sys.argv[1], sys.argv[2], sys.argv[3]
    fn = {"columns": columns, "cells": cells, "tokens": tokens}[mode]
    with open(src, encoding="utf-8") as f, open(dst, "w", encoding="utf-8") as g:
        for line in f.read().split("\n"):
            if line:
                g.write(fn(line) + "\n")


main()
