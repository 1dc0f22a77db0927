#!/usr/bin/python3
"""Writes small workbooks with python3-xlsxwriter and python3-openpyxl, one per
feature that a save without an edit must keep or the opening must name.

    /usr/bin/python3 xlsx_cases.py OUTDIR

Each file is OUTDIR/<case>.xlsx; the corpus test opens, saves and compares
them with xlsx_compare.py like the real-world files."""

import os
import sys
import zipfile

import openpyxl
import xlsxwriter
from openpyxl.comments import Comment
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table, TableStyleInfo


def numbers(ws, first_row=1, rows=4, cols=3):
    """A header row, a text column A and numbers in the columns after it."""
    ws.write_row(0, 0, ["Monat"] + [f"Reihe {c}" for c in range(1, cols)])
    for r in range(1, rows + 1):
        ws.write_string(r, 0, f"M{r}")
        for c in range(1, cols):
            ws.write_number(r, c, r * 10 + c)


def array_formulas(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Feld")
    for r in range(3):
        ws.write_number(r, 1, r + 1)
    # An element-wise result, a total filled into every cell, a single cell.
    ws.write_array_formula("A1:A3", "{=B1:B3*2}", None, 2)
    ws.write_array_formula("C1:C3", "{=SUM(B1:B3)}", None, 6)
    ws.write_array_formula("D1:E2", "{=B1:B2*10}", None, 10)
    ws.write_array_formula("F1", "{=SUM(B1:B3*B1:B3)}", None, 14)
    wb.close()


def array_formulas_openpyxl(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Feld"
    for r in range(1, 4):
        ws.cell(r, 2, r)
    # openpyxl 3.0 marks an array formula through the cell's formula attributes.
    ws["A1"] = "=B1:B3+1"
    ws.formula_attributes["A1"] = {"t": "array", "ref": "A1:A3"}
    ws["C1"] = "=MAX(B1:B3)"
    ws.formula_attributes["C1"] = {"t": "array", "ref": "C1:D2"}
    wb.save(path)


def dynamic_single(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Dyn")
    for r in range(3):
        ws.write_number(r, 0, r + 1)
    ws.write_dynamic_array_formula("C1:C1", "=SUM(A1:A3*2)", None, 12)
    ws.write_dynamic_array_formula("D1:D1", "=MAX(A1:A3-1)", None, 2)
    ws.write_dynamic_array_formula("E1:E3", "=A1:A3*3", None, 3)
    wb.close()


def table_headers(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Tab")
    ws.add_table("A1:C4", {"name": "Umsatz", "columns": [
        {"header": "Monat"}, {"header": "Summe\nnetto"}, {"header": " Anteil "}],
        "data": [["Jan", 1, 2], ["Feb", 3, 4], ["Mrz", 5, 6]]})
    wb.close()


def table_backslash(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Tab"
    ws.append(["Name", "Wert"])
    ws.append(["a", 1])
    ws.append(["b", 2])
    t = Table(displayName="\\Liste", ref="A1:B3")
    t.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
    ws.add_table(t)
    wb.save(path)


def chart(wb, ws, kind, subtype=None, series=None, anchor="H2", combine=None):
    options = {"type": kind}
    if subtype:
        options["subtype"] = subtype
    c = wb.add_chart(options)
    for s in series or [(1,), (2,)]:
        col = s[0]
        letter = chr(ord("A") + col)
        c.add_series({"name": f"={ws.name}!${letter}$1", "categories": f"={ws.name}!$A$2:$A$5",
                      "values": f"={ws.name}!${letter}$2:${letter}$5"})
    if combine:
        c.combine(combine)
    ws.insert_chart(anchor, c)
    return c


def charts_held(path):
    """Charts the model holds as they are."""
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Werte")
    numbers(ws)
    for i, (kind, sub) in enumerate([("column", None), ("column", "stacked"), ("bar", None), ("line", None),
                                     ("area", None), ("pie", None), ("doughnut", None)]):
        series = [(1,)] if kind in ("pie", "doughnut") else None
        chart(wb, ws, kind, sub, series, anchor=f"H{2 + 16 * i}")
    wb.close()


def charts_not_held(path, kind, subtype=None, combine=None):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Werte")
    numbers(ws)
    other = None
    if combine:
        other = wb.add_chart({"type": combine})
        other.add_series({"name": "=Werte!$C$1", "categories": "=Werte!$A$2:$A$5", "values": "=Werte!$C$2:$C$5"})
    chart(wb, ws, kind, subtype, [(1,)] if combine else None, combine=other)
    wb.close()


def chart_stock(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Kurse")
    ws.write_row(0, 0, ["Tag", "Hoch", "Tief", "Schluss"])
    for r in range(1, 5):
        ws.write_string(r, 0, f"T{r}")
        ws.write_row(r, 1, [20 + r, 10 + r, 15 + r])
    c = wb.add_chart({"type": "stock"})
    for col in "BCD":
        c.add_series({"categories": "=Kurse!$A$2:$A$5", "values": f"=Kurse!${col}$2:${col}$5"})
    ws.insert_chart("F2", c)
    wb.close()


def chart_number_categories(path):
    """Years as numbers in the category column: the model would take them for a series."""
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Jahre")
    ws.write_row(0, 0, [2020, 2021])
    for r in range(4):
        ws.write_number(r, 0, 2020 + r)
        ws.write_number(r, 1, 5 + r)
    c = wb.add_chart({"type": "column"})
    c.add_series({"categories": "=Jahre!$A$1:$A$4", "values": "=Jahre!$B$1:$B$4"})
    ws.insert_chart("D2", c)
    wb.close()


def chart_gap(path):
    """Series from columns B and D: the model's one area would take C too."""
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Werte")
    numbers(ws, cols=4)
    chart(wb, ws, "column", None, [(1,), (3,)])
    wb.close()


def formats(path):
    """Cell formats the model cannot hold, each on its own cell."""
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Formate")
    cases = [
        ({"pattern": 2, "bg_color": "#FF0000", "fg_color": "#00FF00"}, "muster"),
        ({"pattern": 16, "fg_color": "#0000FF"}, "gitter"),
        ({"align": "center_across"}, "zentriert"),
        ({"indent": 2}, "eingerückt"),
        ({"rotation": 45}, "gedreht"),
        ({"diag_type": 3, "diag_border": 1}, "diagonal"),
        ({"border": 7}, "haar"),
        ({"border": 8}, "mittel gestrichelt"),
        ({"border": 9}, "strich punkt"),
    ]
    for i, (fmt, label) in enumerate(cases):
        ws.write_string(i, 0, label, wb.add_format(fmt))
    wb.close()


def formats_held(path):
    """Cell formats the model holds."""
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Formate")
    cases = [
        {"bold": True, "italic": True, "underline": 1, "font_strikeout": True},
        {"bg_color": "#FFCC00"},
        {"border": 1, "border_color": "#0000FF"},
        {"border": 2}, {"border": 5}, {"border": 6}, {"border": 3}, {"border": 4},
        {"align": "center", "valign": "vcenter", "text_wrap": True},
        {"num_format": "0.000"},
    ]
    for i, fmt in enumerate(cases):
        ws.write_string(i, 0, f"f{i}", wb.add_format(fmt))
    wb.close()


def conditional_formats(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Regeln")
    for r in range(6):
        ws.write_number(r, 0, r * 10)
        ws.write_number(r, 1, r * 10)
    held = wb.add_format({"bold": True, "font_color": "#9C0006", "bg_color": "#FFC7CE"})
    ws.conditional_format("A1:A6", {"type": "cell", "criteria": ">", "value": 25, "format": held})
    for i, fmt in enumerate([{"italic": True}, {"underline": 1}, {"font_strikeout": True},
                             {"num_format": "0.0%"}, {"border": 1}, {"pattern": 6, "bg_color": "#00FF00"}]):
        ws.conditional_format(f"B{i + 1}", {"type": "cell", "criteria": ">", "value": -1,
                                            "format": wb.add_format(fmt)})
    wb.close()


def sheet_views(path):
    wb = xlsxwriter.Workbook(path)
    a = wb.add_worksheet("Farbig")
    a.set_tab_color("#FF9900")
    a.write_string(0, 0, "a")
    b = wb.add_worksheet("Geteilt")
    b.split_panes(30, 120)
    b.write_string(0, 0, "b")
    c = wb.add_worksheet("Weiter unten")
    c.set_top_left_cell(20, 3)
    c.write_string(0, 0, "c")
    d = wb.add_worksheet("Verborgen")
    d.write_string(0, 0, "d")
    d.hide()
    e = wb.add_worksheet("Groessen")
    e.set_default_row(12)
    e.set_column("A:XFD", None)  # nothing but the defaults
    e.write_string(0, 0, "e")
    wb.close()


def zero_rows(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Zeilen"
    for r in range(1, 6):
        ws.cell(r, 1, r)
    ws.row_dimensions[3].height = 0
    ws.row_dimensions[4].hidden = True
    wb.save(path)


def validations(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Prüfung"
    plain = DataValidation(type="list", formula1='"ja,nein"')
    plain.add("A1:A3")
    prompt = DataValidation(type="list", formula1='"rot,grün"', showInputMessage=True,
                            promptTitle="Farbe", prompt="Bitte eine Farbe wählen")
    prompt.add("B1:B3")
    ws.add_data_validation(plain)
    ws.add_data_validation(prompt)
    wb.save(path)


def local_names(path):
    wb = xlsxwriter.Workbook(path)
    for n in ("Eins", "Zwei", "Drei"):
        ws = wb.add_worksheet(n)
        ws.write_number(0, 0, len(n))
        wb.define_name(f"{n}!Bar", f"={n}!$A$1")
    wb.define_name("Gesamt", "=Eins!$A$1")
    wb.close()


def comments(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Notizen"
    ws["A1"] = "x"
    ws["A1"].comment = Comment("Bitte prüfen", "Anna Berg")
    ws["B2"].comment = Comment("Zweite", "Ben")
    wb.save(path)


def button(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Knopf")
    ws.write_string(0, 0, "a")
    ws.insert_button("B2", {"caption": "Los"})
    wb.close()


THREADED = ("<ThreadedComments xmlns='http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments'>"
            "<threadedComment ref='A1' dT='2024-01-02T10:00:00.00' personId='{P1}' id='{C1}'>"
            "<text>Warum?</text></threadedComment>"
            "<threadedComment ref='A1' dT='2024-01-02T11:00:00.00' personId='{P1}' id='{C2}' parentId='{C1}'>"
            "<text>Darum.</text></threadedComment></ThreadedComments>")
PERSONS = ("<personList xmlns='http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments'>"
           "<person displayName='Cem Demir' id='{P1}' userId='cem' providerId='None'/></personList>")


def threaded(path):
    """A comment thread beside the note that Excel writes for older programs."""
    comments(path)
    tmp = path + ".tmp"
    with zipfile.ZipFile(path) as src, zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "xl/worksheets/_rels/sheet1.xml.rels":
                data = data.replace(b"</Relationships>",
                                    b"<Relationship Id='rIdT' Type='http://schemas.microsoft.com/office/2017/10/"
                                    b"relationships/threadedComment' Target='../threadedComments/threadedComment1.xml'/>"
                                    b"</Relationships>")
            if item.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace(b"</Relationships>",
                                    b"<Relationship Id='rIdP' Type='http://schemas.microsoft.com/office/2017/10/"
                                    b"relationships/person' Target='persons/person.xml'/></Relationships>")
            dst.writestr(item, data)
        dst.writestr("xl/threadedComments/threadedComment1.xml", THREADED)
        dst.writestr("xl/persons/person.xml", PERSONS)
    os.replace(tmp, path)


CASES = {
    "array_formulas": array_formulas,
    "array_formulas_openpyxl": array_formulas_openpyxl,
    "dynamic_single": dynamic_single,
    "table_headers": table_headers,
    "table_backslash": table_backslash,
    "charts_held": charts_held,
    "chart_percent_stacked": lambda p: charts_not_held(p, "column", "percent_stacked"),
    "chart_bar_stacked": lambda p: charts_not_held(p, "bar", "stacked"),
    "chart_line_stacked": lambda p: charts_not_held(p, "line", "stacked"),
    "chart_area_stacked": lambda p: charts_not_held(p, "area", "stacked"),
    "chart_radar": lambda p: charts_not_held(p, "radar"),
    "chart_combined": lambda p: charts_not_held(p, "column", None, "line"),
    "chart_stock": chart_stock,
    "chart_number_categories": chart_number_categories,
    "chart_gap": chart_gap,
    "formats": formats,
    "formats_held": formats_held,
    "conditional_formats": conditional_formats,
    "sheet_views": sheet_views,
    "zero_rows": zero_rows,
    "validations": validations,
    "local_names": local_names,
    "comments": comments,
    "button": button,
    "threaded": threaded,
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in CASES.items():
        make(os.path.join(out, name + ".xlsx"))


if __name__ == "__main__":
    main()
