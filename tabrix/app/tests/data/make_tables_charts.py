#!/usr/bin/python3
# Makes tables_charts.xlsx, the monkey's richer workbook: 300 rows of
# numbers and formulas in a table, a second sheet with a table of lookups,
# and three charts, one of them on cells at the sheet's bottom. Written by a
# peer library so that the file is no one's here.
import datetime
import pathlib

from openpyxl import Workbook
from openpyxl.chart import BarChart, LineChart, Reference, ScatterChart
from openpyxl.chart.data_source import AxDataSource, NumDataSource, NumRef
from openpyxl.chart.series import XYSeries
from openpyxl.worksheet.table import Table, TableStyleInfo

wb = Workbook()
ws = wb.active
ws.title = "Daten"
ws.append(["Datum", "Name", "Menge", "Preis", "Betrag", "Summe", "Stufe"])
for r in range(2, 302):
    ws.append([
        datetime.date(2026, 1, 1) + datetime.timedelta(days=r),
        f"Posten {r - 1}",
        (r * 7) % 23 + 1,
        round(((r * 13) % 50) / 3 + 2, 2),
        f"=C{r}*D{r}",
        f"=SUM($E$2:E{r})",
        f'=IF(E{r}>100,"hoch","niedrig")',
    ])
ws.add_table(Table(displayName="Posten", ref="A1:G301",
                   tableStyleInfo=TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)))
ws["K1048552"] = 1
ws["L1048552"] = "=K1048552*2"

look = wb.create_sheet("Auswertung")
look.append(["Posten", "Menge", "Betrag"])
for r in range(2, 42):
    look.append([f"Posten {r * 5}", f"=VLOOKUP(A{r},Daten!B:E,2,FALSE)", f"=VLOOKUP(A{r},Daten!B:E,4,FALSE)"])
look.add_table(Table(displayName="Auswahl", ref="A1:C41"))
look["E1"] = "Gesamt"
look["E2"] = "=SUM(Posten[Betrag])"

bars = BarChart()
bars.title = "Mengen"
bars.add_data(Reference(ws, min_col=3, min_row=1, max_row=301), titles_from_data=True)
ws.add_chart(bars, "I2")

line = LineChart()
line.title = "Summe"
line.add_data(Reference(ws, min_col=6, min_row=1, max_row=301), titles_from_data=True)
ws.add_chart(line, "I20")

far = ScatterChart()
far.title = "Unten"
# openpyxl's references stop at row 1,000,000: the series by its formulas.
far.series.append(XYSeries(xVal=AxDataSource(numRef=NumRef(f="'Daten'!$K$1048552:$K$1048576")),
                           yVal=NumDataSource(numRef=NumRef(f="'Daten'!$L$1048552:$L$1048576"))))
look.add_chart(far, "G2")

wb.save(pathlib.Path(__file__).with_name("tables_charts.xlsx"))
