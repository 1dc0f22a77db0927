#!/usr/bin/env python3
"""Writes tests/data/functions/lo_further.tsv: statistics, distributions,
tests, LINEST, CONVERT, database functions and AGGREGATE computed by
LibreOffice Calc (headless) over the data below, each result as a text of
15 significant digits.
Run: python3 lo_further.py > ../data/functions/lo_further.tsv
"""
import csv, os, subprocess, sys, tempfile
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lo_criteria import to_odf  # noqa: E402

# Columns A and B: ten numbers each; D:F a small database with criteria in H:I.
A = [3, 1.5, 7, 7, 2, 9.25, 4, 11, 6, 5]
B = [2.5, 3, 6.5, 8, 1, 10, 4.5, 12, 5, 6]
DB = [("Name", "Age", "Score"), ("Smith", 30, 5), ("Small", 40, 7), ("Jones", 50, 2), ("Brown", 60, 9)]
CRIT = [("Name", "Age"), ("Sm*", ""), ("", ">45")]

FORMULAS = [
    "=DEVSQ(A1:A10)", "=SKEW(A1:A10)", "=SKEW.P(A1:A10)", "=KURT(A1:A10)", "=HARMEAN(A1:A10)",
    "=TRIMMEAN(A1:A10,0.2)", "=PERCENTILE.EXC(A1:A10,0.3)", "=QUARTILE.EXC(A1:A10,1)", "=STANDARDIZE(3,5,2)",
    "=COVARIANCE.S(A1:A10,B1:B10)", "=COVARIANCE.P(A1:A10,B1:B10)", "=SLOPE(A1:A10,B1:B10)",
    "=INTERCEPT(A1:A10,B1:B10)", "=RSQ(A1:A10,B1:B10)", "=STEYX(A1:A10,B1:B10)",
    "=NORM.DIST(1.3,0.5,2,TRUE())", "=NORM.DIST(1.3,0.5,2,FALSE())", "=NORM.S.INV(0.975)", "=NORM.INV(0.2,3,1.5)",
    "=LOGNORM.DIST(2,0.3,1.1,TRUE())", "=LOGNORM.INV(0.4,0.3,1.1)", "=T.DIST(1.2,7,TRUE())", "=T.DIST(1.2,7,FALSE())",
    "=T.DIST.2T(1.2,7)", "=T.DIST.RT(1.2,7)", "=T.INV(0.9,7)", "=T.INV.2T(0.1,7)", "=CHISQ.DIST(3.5,4,TRUE())",
    "=CHISQ.DIST(3.5,4,FALSE())", "=CHISQ.DIST.RT(3.5,4)", "=CHISQ.INV(0.3,4)", "=CHISQ.INV.RT(0.05,4)",
    "=F.DIST(1.7,3,9,TRUE())", "=F.DIST(1.7,3,9,FALSE())", "=F.DIST.RT(1.7,3,9)", "=F.INV(0.4,3,9)",
    "=F.INV.RT(0.05,3,9)", "=GAMMA.DIST(2.5,2,1.5,TRUE())", "=GAMMA.DIST(2.5,2,1.5,FALSE())",
    "=GAMMA.INV(0.6,2,1.5)", "=BETA.DIST(0.3,2,5,TRUE())", "=BETA.DIST(0.3,2,5,FALSE())", "=BETA.INV(0.6,2,5)",
    "=EXPON.DIST(0.7,2,TRUE())", "=WEIBULL.DIST(1.3,1.7,2.1,TRUE())", "=WEIBULL.DIST(1.3,1.7,2.1,FALSE())",
    "=CONFIDENCE.NORM(0.05,2.5,50)", "=CONFIDENCE.T(0.05,2.5,50)", "=GAMMALN(7.3)", "=GAMMA(4.6)",
    "=BINOM.DIST(4,12,0.3,FALSE())", "=BINOM.DIST(4,12,0.3,TRUE())", "=BINOM.INV(12,0.3,0.7)",
    "=POISSON.DIST(3,2.5,TRUE())", "=POISSON.DIST(3,2.5,FALSE())", "=NEGBINOM.DIST(3,4,0.4,FALSE())",
    "=HYPGEOM.DIST(2,6,8,30,FALSE())", "=HYPGEOM.DIST(2,6,8,30,TRUE())",
    "=CHISQ.TEST(A1:A10,B1:B10)", "=F.TEST(A1:A10,B1:B10)", "=T.TEST(A1:A10,B1:B10,2,1)",
    "=T.TEST(A1:A10,B1:B10,2,2)", "=T.TEST(A1:A10,B1:B10,1,3)", "=Z.TEST(A1:A10,4)", "=Z.TEST(A1:A10,4,2)",
    "=INDEX(LINEST(A1:A10,B1:B10,TRUE(),TRUE()),1,1)", "=INDEX(LINEST(A1:A10,B1:B10,TRUE(),TRUE()),2,2)",
    "=INDEX(LINEST(A1:A10,B1:B10,TRUE(),TRUE()),3,2)", "=INDEX(LINEST(A1:A10,B1:B10,TRUE(),TRUE()),4,1)",
    "=INDEX(LOGEST(A1:A10,B1:B10),1,1)", "=INDEX(TREND(A1:A10,B1:B10,7),1,1)", "=INDEX(GROWTH(A1:A10,B1:B10,7),1,1)",
    "=MDETERM(A1:B2)", "=INDEX(MINVERSE(A1:B2),2,1)", "=INDEX(MMULT(A1:B2,A3:B4),2,2)",
    '=CONVERT(1,"lbm","kg")', '=CONVERT(68,"F","C")', '=CONVERT(1,"mi","km")', '=CONVERT(2.5,"gal","l")',
    '=CONVERT(1,"atm","mmHg")', '=CONVERT(1,"BTU","J")', '=CONVERT(1,"HP","W")', '=CONVERT(1,"ft2","m2")',
    '=CONVERT(1,"yr","day")', '=CONVERT(100,"kn","m/s")',
    "=DSUM(D1:F5,2,H1:I3)", "=DAVERAGE(D1:F5,3,H1:I3)", "=DCOUNT(D1:F5,2,H1:I3)", "=DMAX(D1:F5,3,H1:I3)",
    "=DSTDEV(D1:F5,2,H1:I3)", "=DVARP(D1:F5,3,H1:I3)", "=DPRODUCT(D1:F5,3,H1:I3)",
    "=AGGREGATE(1,6,A1:A10)", "=AGGREGATE(7,6,A1:A10)", "=AGGREGATE(12,6,A1:A10)", "=AGGREGATE(14,6,A1:A10,3)",
    "=AGGREGATE(16,6,A1:A10,0.3)", "=AGGREGATE(18,6,A1:A10,0.3)", "=AGGREGATE(19,6,A1:A10,1)",
    "=SERIESSUM(0.5,1,2,A1:A4)", "=SUMXMY2(A1:A10,B1:B10)", "=MULTINOMIAL(2,3,4)", "=FACTDOUBLE(9)",
    "=COMBINA(5,3)", "=ERF(0.3,1.1)", "=ERFC(0.8)", "=SQRTPI(3)", "=ACOTH(1.5)",
]


def cell(value):
    if value == "":
        return "<table:table-cell/>"
    if isinstance(value, (int, float)):
        return f'<table:table-cell office:value-type="float" office:value="{value}"/>'
    return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'


def odf_names(formula):
    """The newer function names carry their OpenFormula namespace."""
    import re
    formula = formula.replace("SKEW.P(", "SKEWP(")
    return re.sub(r"\b([A-Z]+\.[A-Z0-9.]+|AGGREGATE)\(", r"COM.MICROSOFT.\1(", formula)


def formula_cell(formula):
    wrapped = '=TEXT(' + odf_names(formula)[1:] + ',"0.00000000000000E+00")'
    return f'<table:table-cell table:formula="of:{escape(to_odf(wrapped), {chr(34): "&quot;"})}"/>'


def main():
    rows = []
    for i in range(max(len(A), len(FORMULAS))):
        cells = [cell(A[i]) if i < len(A) else cell(""), cell(B[i]) if i < len(B) else cell(""), cell("")]
        cells += [cell(v) for v in (DB[i] if i < len(DB) else ("", "", ""))]
        cells.append(cell(""))
        cells += [cell(v) for v in (CRIT[i] if i < len(CRIT) else ("", ""))]
        cells.append(cell(""))
        cells.append(formula_cell(FORMULAS[i]) if i < len(FORMULAS) else cell(""))
        rows.append("<table:table-row>" + "".join(cells) + "</table:table-row>")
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
                        "--convert-to", "csv", "--outdir", tmp, src], check=True, capture_output=True, timeout=180)
        with open(os.path.join(tmp, "check.csv"), encoding="utf-8") as f:
            table = list(csv.reader(f))
    for i, formula in enumerate(FORMULAS):
        print(f"{formula}\t{table[i][10]}")


if __name__ == "__main__":
    main()
