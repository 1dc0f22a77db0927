#!/usr/bin/python3
"""Writes tests/data/xlsx/general_formulas.xlsx with python3-openpyxl: a euro
amount and a date, and formula cells over them whose own format is General,
as another program leaves them.

    /usr/bin/python3 tabrix/kern/tests/tools/general_formulas.py
"""

import datetime
import os

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Budget"
ws["A1"] = 5
ws["A1"].number_format = "#,##0.00 [$€-407]"
ws["A2"] = datetime.date(2024, 3, 1)
ws["A2"].number_format = "DD.MM.YYYY"
ws["B1"] = "=A1+2"
ws["B2"] = "=A2+1"
wb.save(os.path.join(HERE, "..", "data", "xlsx", "general_formulas.xlsx"))
