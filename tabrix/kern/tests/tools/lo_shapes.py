#!/usr/bin/env python3
"""Writes tests/data/calc/lo_shapes.tsv: broadcast results computed by
LibreOffice Calc (headless) as array formulas over a box one row and one
column larger than the result, so that LibreOffice shows #N/A outside the
result's shape. Lines: formula, row, column, shown value.
Run: python3 lo_shapes.py > ../data/calc/lo_shapes.tsv
"""
import csv, os, re, subprocess, tempfile
from xml.sax.saxutils import escape

# formula, rows and columns of the box (the expected shape plus one)
CASES = [
    ("={1,2}+{10;20}", 3, 3),
    ("={1,2;3,4}+{1,2,3}", 3, 4),
    ("={1,2,3;4,5,6}*{10;20;30}", 4, 4),
    ('={1;2}&{"a","b","c"}', 3, 4),
    ('=IF({TRUE,FALSE;FALSE,TRUE},{1;2},{"x","y"})', 3, 3),
    ("=-{1,2;3,4}", 3, 3),
    ("={1,2;3,4}>{2,2;2,2}", 3, 3),
    ("={1,2;3,4}^{2;0.5}", 3, 3),
    ("={1,2;3,4}/{0,1;1,0}", 3, 3),
]

def to_odf(formula):
    out = []
    for part in re.split(r'("[^"]*")', formula):
        if part.startswith('"'):
            out.append(part)
            continue
        buf, depth = [], 0
        for ch in part:
            if ch == "{": depth += 1
            if ch == "}": depth -= 1
            if depth > 0 and ch == ";": buf.append("|")
            elif ch == ",": buf.append(";")
            else: buf.append(ch)
        out.append("".join(buf))
    return "".join(out)

def main():
    rows_xml, anchors, row = [], [], 0
    for formula, r, c in CASES:
        anchors.append(row)
        cell = (f'<table:table-cell table:formula="of:{escape(to_odf(formula), {chr(34): "&quot;"})}" '
                f'table:number-matrix-rows-spanned="{r}" table:number-matrix-columns-spanned="{c}"/>')
        rows_xml.append(f"<table:table-row>{cell}</table:table-row>")
        rows_xml.extend("<table:table-row><table:table-cell/></table:table-row>" for _ in range(r))
        row += r + 1
    doc = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
           'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
           'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
           '<office:body><office:spreadsheet><table:table table:name="S">'
           + "".join(rows_xml) + "</table:table></office:spreadsheet></office:body></office:document>")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "shapes.fods")
        with open(src, "w", encoding="utf-8") as f:
            f.write(doc)
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{tmp}/profile",
                        "--convert-to", "csv", "--outdir", tmp, src], check=True, capture_output=True, timeout=120)
        with open(os.path.join(tmp, "shapes.csv"), encoding="utf-8") as f:
            table = list(csv.reader(f))
    for (formula, r, c), top in zip(CASES, anchors):
        for i in range(r):
            for j in range(c):
                line = table[top + i] if top + i < len(table) else []
                print(f"{formula}\t{i}\t{j}\t{line[j] if j < len(line) else ''}")

if __name__ == "__main__":
    main()
