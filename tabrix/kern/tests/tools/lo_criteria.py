#!/usr/bin/env python3
"""Writes tests/data/calc/lo_criteria.tsv: criteria counts and broadcast
results computed by LibreOffice Calc (headless) from a generated .fods.

Column A holds the data below; column C the formulas; LibreOffice converts
the sheet to CSV and each formula's result is paired with its text.
Run: python3 lo_criteria.py > ../data/calc/lo_criteria.tsv
"""
import csv, os, subprocess, sys, tempfile
from xml.sax.saxutils import escape

# (kind, content) per row of column A; formulas make texts and errors.
DATA = [("n", "5"), ("f", '="5"'), ("s", "apfel"), ("f", '=""'), ("f", "=1/0"), ("n", "0"),
        ("e", ""), ("s", "Anna"), ("f", "=TRUE()"), ("f", "=FALSE()"), ("n", "7"), ("s", "a~b"),
        ("s", "*"), ("s", "was?"), ("n", "-3"), ("s", "B"), ("f", "=NA()"), ("s", "7")]
CRITERIA = ['0', '""', '"<>"', '"="', '5', '">4"', '"<b"', '"a*"', '"A*"', '"~*"', '"*~?"', '"a~b"',
            '"#N/A"', '"TRUE"', 'FALSE', '"=7"', '7', '"<>0"', '">=0"', '"<a"', '">a*"', '"?"', '"*"',
            '"<>a*"', '"=0"', '"-3"', '"<0"', '"b"']
FORMULAS = [f"=COUNTIF(A1:A{len(DATA)},{c})" for c in CRITERIA]
FORMULAS += [f'=COUNTIFS(A1:A{len(DATA)},{c},A1:A{len(DATA)},"<>")' for c in ['0', '"a*"', '">4"']]
FORMULAS += [f"=SUMIF(A1:A{len(DATA)},{c})" for c in ['">0"', '"<>5"', '"*"']]

def to_odf(formula):
    """Our formula text in OpenFormula syntax: [.A1:.A18] references, ';' between arguments."""
    import re
    out, quoted = [], False
    for part in re.split(r'("[^"]*")', formula):
        if part.startswith('"'):
            out.append(part)
            continue
        part = re.sub(r"\b([A-Z]+[0-9]+):([A-Z]+[0-9]+)\b", r"[.\1:.\2]", part)
        out.append(part.replace(",", ";"))
    return "".join(out)

def cell(kind, content):
    if kind == "n":
        return f'<table:table-cell office:value-type="float" office:value="{content}"/>'
    if kind == "s":
        return f'<table:table-cell office:value-type="string"><text:p>{escape(content)}</text:p></table:table-cell>'
    if kind == "f":
        return f'<table:table-cell table:formula="of:{escape(to_odf(content), {chr(34): "&quot;"})}"/>'
    return "<table:table-cell/>"

def main():
    rows = []
    for i in range(max(len(DATA), len(FORMULAS))):
        a = cell(*DATA[i]) if i < len(DATA) else "<table:table-cell/>"
        c = cell("f", FORMULAS[i]) if i < len(FORMULAS) else "<table:table-cell/>"
        rows.append(f"<table:table-row>{a}<table:table-cell/>{c}</table:table-row>")
    doc = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
           'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
           'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
           '<office:body><office:spreadsheet>'
           '<table:calculation-settings table:case-sensitive="false" table:use-wildcards="true" '
           'table:use-regular-expressions="false" table:search-criteria-must-apply-to-whole-cell="true"/>'
           '<table:table table:name="S">'
           + "".join(rows) + "</table:table></office:spreadsheet></office:body></office:document>")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "check.fods")
        with open(src, "w", encoding="utf-8") as f:
            f.write(doc)
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{tmp}/profile",
                        "--convert-to", "csv",
                        "--outdir", tmp, src], check=True, capture_output=True, timeout=120)
        with open(os.path.join(tmp, "check.csv"), encoding="utf-8") as f:
            table = list(csv.reader(f))
    for i, formula in enumerate(FORMULAS):
        print(f"{formula}\t{table[i][2]}")

if __name__ == "__main__":
    main()
