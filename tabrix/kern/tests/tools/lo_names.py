#!/usr/bin/python3
"""Writes tests/data/xlsx/names_over_cells.xlsx with python3-openpyxl: defined
names with relative, mixed and absolute references used from several cells,
INDIRECT over a name, names over a table's structured references, and
CEILING.MATH / FLOOR.MATH and their kin a hair from a multiple. Then prints
what LibreOffice (soffice --headless --convert-to csv) and gnumeric
(ssconvert) compute for every formula cell; the expected values of
tests/calc/defined_names_test.cpp are these, LibreOffice's where it resolves
the case, gnumeric's for names that wrap round the sheet's edges (which
LibreOffice does not take round, the file format and gnumeric do).

    /usr/bin/python3 tabrix/kern/tests/tools/lo_names.py
"""

import csv
import os
import subprocess
import tempfile

import openpyxl
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.table import Table, TableColumn

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "xlsx", "names_over_cells.xlsx")

ROUNDING = [
    "CEILING.MATH(0.1,0.0999999999999996)", "FLOOR.MATH(0.1,0.0999999999999996)",
    "CEILING.MATH(-0.1,0.0999999999999996)", "FLOOR.MATH(-0.1,0.0999999999999996,1)",
    "CEILING.MATH(0.7,0.1)", "FLOOR.MATH(0.7,0.1)", "CEILING.MATH(1.000000000000004)",
    "FLOOR.MATH(2.999999999999996)", "CEILING.MATH(1.00000000000004)", "FLOOR.MATH(2.99999999999996)",
    "CEILING.MATH(9.999999999999993)", "FLOOR.MATH(9.999999999999993)", "CEILING.MATH(25,0.0999999999999996)",
    "CEILING(0.1,0.0999999999999996)", "FLOOR(0.1,0.0999999999999996)", "CEILING.PRECISE(0.1,0.0999999999999996)",
    "FLOOR.PRECISE(0.1,0.0999999999999996)", "ISO.CEILING(0.1,0.0999999999999996)",
]
FUTURE = ["CEILING.MATH", "FLOOR.MATH", "CEILING.PRECISE", "FLOOR.PRECISE"]


def build(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Worksheet"
    ws["A1"] = "Rate"
    ws["B2"] = 7.5
    for i, hours in enumerate([7.5, 7.25, 6.5, 7, 5.5]):
        ws.cell(row=4 + i, column=1, value=f"Day {i + 1}")
        ws.cell(row=4 + i, column=2, value=hours)
        ws.cell(row=4 + i, column=3, value="=DAILY_CHARGE")
        ws.cell(row=4 + i, column=4, value="=LEFT_TWO*2")
        ws.cell(row=4 + i, column=5, value="=ROW_ABOVE")
    ws["B10"] = "=COLUMN_TOTALS"
    ws["C10"] = "=COLUMN_TOTALS"
    ws["B11"] = '=INDIRECT("CURRENCY_EUR")'
    ws["B12"] = "=SUM(HOURS_ALL)"

    def name(n, text):
        wb.defined_names.append(DefinedName(n, attr_text=text))

    name("HOURS_PER_DAY", "Worksheet!$B1")
    name("CHARGE_RATE", "Worksheet!$B$2")
    name("DAILY_CHARGE", "HOURS_PER_DAY*CHARGE_RATE")
    name("COLUMN_TOTALS", "SUM(Worksheet!A$4:A$8)")
    # Two columns to the left and one row up, as the file format stores
    # them relative to A1: taken round the sheet's edges.
    name("LEFT_TWO", "Worksheet!XFC1")
    name("ROW_ABOVE", "Worksheet!$B1048576")
    name("CURRENCY_EUR", "Worksheet!$B$2")
    name("HOURS_ALL", "Worksheet!$B$4:$B$8")

    sales = wb.create_sheet("Sales")
    sales.append(["Item", "Amount", "Commission"])
    for row in [["Desk", 1200, 120.5], ["Chair", 3400, 340.2], ["Lamp", 1095, 109.5]]:
        sales.append(row)
    sales.append(["Total", "=SUBTOTAL(109,B2:B4)", "=SUBTOTAL(109,C2:C4)"])
    table = Table(displayName="SalesTable", ref="A1:C5", totalsRowCount=1)
    table.tableColumns = [TableColumn(id=1, name="Item", totalsRowLabel="Total"),
                          TableColumn(id=2, name="Amount", totalsRowFunction="sum"),
                          TableColumn(id=3, name="Commission", totalsRowFunction="sum")]
    table.autoFilter = None
    sales.add_table(table)
    name("CommissionTotal", "SalesTable[[#Totals],[Commission]]")
    name("CommissionSum", "SUM(SalesTable[Commission])")
    name("AmountColumn", "SalesTable[Amount]")
    name("ItemAll", "SalesTable[[#All],[Item]]")
    name("AmountToCommission", "SalesTable[[#Data],[Amount]:[Commission]]")
    sales["E1"] = "=CommissionTotal"
    sales["E2"] = "=CommissionSum"
    sales["E3"] = "=SUM(AmountColumn)"
    sales["E4"] = "=COUNTA(ItemAll)"
    sales["E5"] = "=SUM(AmountToCommission)"
    sales["F2"] = "=HOURS_PER_DAY"
    sales["F3"] = "=DAILY_CHARGE"

    rounding = wb.create_sheet("Rounding")
    for i, case in enumerate(ROUNDING):
        stored = case
        for f in FUTURE:
            stored = stored.replace(f + "(", "_xlfn." + f + "(")
        rounding.cell(row=i + 1, column=1, value=case)
        rounding.cell(row=i + 1, column=2, value="=" + stored)
    wb.save(path)


def main():
    build(OUT)
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["soffice", "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                        "--outdir", tmp, OUT], check=True, capture_output=True)
        for sheet in ["Worksheet", "Sales", "Rounding"]:
            gnumeric = os.path.join(tmp, "gn-" + sheet + ".csv")
            subprocess.run(["ssconvert", "-O", "sheet=" + sheet, OUT, gnumeric], capture_output=True)
            lo_rows = list(csv.reader(open(os.path.join(tmp, "names_over_cells-" + sheet + ".csv"))))
            gn_rows = list(csv.reader(open(gnumeric)))
            for r, row in enumerate(lo_rows):
                for c, value in enumerate(row):
                    gn = gn_rows[r][c] if r < len(gn_rows) and c < len(gn_rows[r]) else ""
                    if value or gn:
                        print(f"{sheet}!{chr(65 + c)}{r + 1}\tLibreOffice {value}\tgnumeric {gn}")


if __name__ == "__main__":
    main()
