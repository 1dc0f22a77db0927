#!/usr/bin/python3
"""Prints the rows of the LibreOffice table in tests/format_value_test.cpp:
fractions, A/P and "?" padding with grouping, each value formatted by
LibreOffice Calc (en-US) both as a cell's number format and through TEXT,
from a workbook written with python3-openpyxl and converted with
soffice --headless --convert-to csv (cell contents as shown). Rows where the
two differ, or that LibreOffice alone has a quirk in, are left out.

    /usr/bin/python3 tabrix/kern/tests/tools/lo_formats.py
"""

import csv
import os
import subprocess
import tempfile

import openpyxl

CASES = [
    (1.5, "# ?/?"), (0.5, "# ?/?"), (2, "# ?/?"), (0, "# ?/?"), (-1.25, "# ?/?"), (3.14159, "# ??/??"),
    (0.333, "?/?"), (1.5, "?/?"), (2.75, "# ?/4"), (0.1, "# ?/8"), (1.5, "0 ?/?"), (5.0625, "# ???/???"),
    (0.999, "# ?/?"), (12.34, "# ??/100"), (-0.5, "?/?"), (0.25, "# ?/?"), (-0.25, "# ?/?"), (0.04, "# ?/?"),
    (-2, "# ?/?"), (0, "?/?"), (1.5, "# ?/??"), (1.5, "# ??/?"), (0.75, "0 ?/?"), (1.5, "$# ?/?"),
    (1.33333333, "# ?/?"), (100.5, "# ?/?"), (0.5, "?/2"), (1.5, "?/2"), (2.5, "# ?/10"), (0.3, "# ?/10"),
    (0.6, "hh:mm a/p"), (0.6, "hh:mm:ss AM/PM"), (0.6069, "hh:mm:ss a/p"), (0.1, "h a/p"),
    (1234567, "?,???????"), (1234567, "#,##0.00"), (12.5, "???.??"), (0.5, "?.??"), (5, "??"), (1234.5, "?,???.?"),
    (7, "0??"), (5, "?,???"), (12345, "???,???,???"), (1234, "??,???,???"), (5, "0,0??"), (5, "#,#0?"),
    (1234567, "0,???????"), (-1234567, "?,???????"), (0, "?,???"), (5, "?,??0"), (123, "0000,?"),
]


def main():
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "formats.xlsx")
        wb = openpyxl.Workbook()
        ws = wb.active
        for i, (value, code) in enumerate(CASES):
            ws.cell(row=i + 1, column=1, value=value)
            ws.cell(row=i + 1, column=2, value=code)
            ws.cell(row=i + 1, column=3, value=f"=TEXT(A{i + 1},B{i + 1})")
            ws.cell(row=i + 1, column=4, value=value).number_format = code
        wb.save(path)
        subprocess.run(["soffice", "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):9,34,76,1,,1033,false,true,true,false,false",
                        "--outdir", tmp, path], check=True, capture_output=True)
        for value, code, text, shown in csv.reader(open(os.path.join(tmp, "formats.csv")), delimiter="\t"):
            if text == shown:
                print(f'{{{value}, "{code}", "{text}"}},')


if __name__ == "__main__":
    main()
