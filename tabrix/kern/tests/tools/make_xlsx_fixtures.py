#!/usr/bin/python3
"""Writes the workbook-reader fixtures in tests/data/xlsx with programs we did
not write: python3-xlsxwriter, python3-openpyxl and LibreOffice.

    /usr/bin/python3 tabrix/kern/tests/tools/make_xlsx_fixtures.py

Needs python3-xlsxwriter, python3-openpyxl and libreoffice-calc-nogui."""

import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
import xlsxwriter
from openpyxl.comments import Comment
from openpyxl.worksheet.datavalidation import DataValidation

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "xlsx")


def xlsxwriter_features(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Daten")
    bold = wb.add_format({"bold": True, "font_color": "#FF0000", "bg_color": "#FFFF00", "num_format": "0.00"})
    date = wb.add_format({"num_format": "dd.mm.yyyy"})
    ws.write_row("A1", ["Stadt", "Wert", "Anteil", "Datum"], bold)
    cities = ["Berlin", "Hamburg", "Berlin", "Köln"]
    for i, city in enumerate(cities):
        ws.write_string(i + 1, 0, city)
        ws.write_number(i + 1, 1, (i + 1) * 10)
        ws.write_formula(i + 1, 2, f"=B{i + 2}/SUM($B$2:$B$5)", None, 0)
        ws.write_datetime(i + 1, 3, __import__("datetime").datetime(2024, 1, i + 1), date)
    ws.write_rich_string("F1", "plain ", bold, "bold", " end")
    ws.write_url("F2", "https://example.com/page", string="Link")
    ws.write_url("F3", "internal:'Zweites Blatt'!A1", string="Intern")
    ws.write_comment("B2", "Bitte prüfen")
    ws.data_validation("G2:G5", {"validate": "list", "source": ["Ja", "Nein"]})
    ws.data_validation("H2:H5", {"validate": "integer", "criteria": ">", "value": 0})
    ws.conditional_format("B2:B5", {"type": "cell", "criteria": ">", "value": 15, "format": bold})
    ws.conditional_format("B2:B5", {"type": "3_color_scale"})
    ws.conditional_format("B2:B5", {"type": "icon_set", "icon_style": "3_arrows"})
    ws.conditional_format("B2:B5", {"type": "data_bar"})
    ws.autofilter("A1:D5")
    ws.filter_column("A", "x == Berlin")
    for row in (2,):  # xlsxwriter leaves hiding rows to the caller
        ws.set_row(row, None, None, {"hidden": True})
    ws.freeze_panes(1, 1)
    ws.set_column("A:A", 20)
    ws.set_row(6, 30)
    ws.write_formula("J1", "=_xlfn.XLOOKUP(\"Hamburg\",A2:A5,B2:B5)", None, 20)
    ws.write_dynamic_array_formula("K1:K4", "=_xlfn._xlws.SORT(B2:B5)", None, 10)
    ws.write_formula("L1", "=_xlfn.LET(_xlpm.x,2,_xlpm.x*3)", None, 6)
    ws.write_array_formula("M1:M2", "{=B2:B3*2}", None, 20)
    ws.merge_range("A8:C8", "Zusammen", None)
    ws.add_table("O1:P3", {"name": "Umsatz", "columns": [{"header": "Monat"}, {"header": "Betrag"}]})
    kinds = [("column", None), ("column", "stacked"), ("bar", None), ("line", None), ("area", None),
             ("pie", None), ("doughnut", None), ("scatter", None), ("radar", None)]
    for n, (kind, sub) in enumerate(kinds):
        opts = {"type": kind}
        if sub:
            opts["subtype"] = sub
        chart = wb.add_chart(opts)
        chart.add_series({"categories": "=Daten!$A$2:$A$5", "values": "=Daten!$B$2:$B$5", "name": "=Daten!$B$1"})
        if n == 0:
            chart.set_title({"name": "Umsatz je Stadt"})
        ws.insert_chart(20 + n * 16, 1, chart)
    other = wb.add_chart({"type": "line"})
    ws2 = wb.add_worksheet("Zweites Blatt")
    ws2.write("A1", 1)
    ws2.write("A2", 2)
    other.add_series({"values": "='Zweites Blatt'!$A$1:$A$2"})
    ws.insert_chart("R1", other)  # data on another sheet: not kept
    ws2.hide()
    ws2.protect()
    wb.define_name("Steuer", "=Daten!$B$2")
    wb.close()


def openpyxl_features(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Blatt"
    ws["A1"] = "Text"
    ws["A2"] = 3.5
    ws["A3"] = True
    ws["A4"] = "=A2*2"
    ws["B1"] = "=SUM(A2:A2)"
    ws["A1"].comment = Comment("Notiz", "Anna")
    ws.row_dimensions[2].height = 30
    ws.column_dimensions["B"].width = 25
    ws.column_dimensions["C"].hidden = True
    dv = DataValidation(type="list", formula1='"rot,grün,blau"')
    ws.add_data_validation(dv)
    dv.add("D1:D3")
    ws.merge_cells("E1:F2")
    wb.create_sheet("Leer")
    wb.save(path)


def encrypted_package(path):
    """The container of a password-protected package: a compound file with the
    EncryptionInfo and EncryptedPackage streams (their content is random here;
    the reader refuses the file by its container alone)."""
    import struct
    end, free, fat_sect, nostream = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    header = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, end, 0, end, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", free) * 108
    fat = [fat_sect, end] + list(range(3, 10)) + [end] + list(range(11, 18)) + [end]
    fat += [free] * (128 - len(fat))

    def entry(name, kind, left, right, child, start, size):
        raw = name.encode("utf-16-le") + b"\0\0"
        out = raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1)
        out += struct.pack("<III", left, right, child) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16
        return out + struct.pack("<IQ", start, size)

    directory = entry("Root Entry", 5, nostream, nostream, 1, end, 0)
    directory += entry("EncryptionInfo", 2, nostream, 2, nostream, 2, 4096)
    directory += entry("EncryptedPackage", 2, nostream, nostream, nostream, 10, 4096)
    directory += entry("", 0, nostream, nostream, nostream, 0, 0)
    with open(path, "wb") as f:
        f.write(header + struct.pack("<128I", *fat) + directory + os.urandom(8192))


def libreoffice(paths, fmt, outdir):
    subprocess.run(["soffice", "--headless", "--convert-to", fmt, "--outdir", outdir] + paths, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def main():
    os.makedirs(OUT, exist_ok=True)
    xlsxwriter_features(os.path.join(OUT, "xlsxwriter_features.xlsx"))
    openpyxl_features(os.path.join(OUT, "openpyxl_features.xlsx"))
    tmp = tempfile.mkdtemp()
    try:
        src = os.path.join(tmp, "libreoffice_source.xlsx")
        openpyxl_features(src)
        libreoffice([src], "xls", tmp)
        shutil.copy(os.path.join(tmp, "libreoffice_source.xls"), os.path.join(OUT, "libreoffice.xls"))
        roundtrip = os.path.join(tmp, "lo")
        os.makedirs(roundtrip)
        libreoffice([os.path.join(tmp, "libreoffice_source.xls")], "xlsx", roundtrip)
        shutil.copy(os.path.join(roundtrip, "libreoffice_source.xlsx"), os.path.join(OUT, "libreoffice.xlsx"))
        encrypted_package(os.path.join(OUT, "encrypted.xlsx"))
    finally:
        shutil.rmtree(tmp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
