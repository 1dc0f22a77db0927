# LibreOffice Calc sorting the rows of tabrix_workbook_bench's sort: ROWS rows
# of two numbers (0..99, then 0..999), sorted by the first column, then the
# second. usage: python3 tabrix_sort_libreoffice.py ROWS; prints the median
# milliseconds of three sorts (each of a fresh copy of the rows), timed around
# the sort call alone. Starts its own headless LibreOffice with a private
# profile and ends it.
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.table import TableSortField


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    rows = int(sys.argv[1])
    folder = tempfile.mkdtemp(prefix="tabrix-sort-lo-")
    pipe = "tabrixsort%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless", "--invisible",
         "--norestore", "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        ctx = None
        for _ in range(600):
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                time.sleep(0.1)
        if ctx is None:
            sys.exit(2)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
        sheet = doc.Sheets.getByIndex(0)
        rng = random.Random(4)
        data = tuple((float(rng.randrange(100)), float(rng.randrange(1000))) for _ in range(rows))
        area = sheet.getCellRangeByPosition(0, 0, 1, rows - 1)
        times = []
        for _ in range(3):
            area.setDataArray(data)
            first, second = TableSortField(), TableSortField()
            first.Field, first.IsAscending = 0, True
            second.Field, second.IsAscending = 1, True
            desc = area.createSortDescriptor()
            for p in desc:
                if p.Name == "SortFields":
                    p.Value = uno.Any("[]com.sun.star.table.TableSortField", (first, second))
                elif p.Name == "ContainsHeader":
                    p.Value = False
            start = time.perf_counter()
            uno.invoke(area, "sort", (desc,))
            times.append((time.perf_counter() - start) * 1000)
        check = sheet.getCellByPosition(0, rows - 1).getValue()
        if check != 99:
            sys.exit(3)
        doc.close(True)
        times.sort()
        print("%.3f" % times[1])
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        try:
            office.wait(timeout=30)
        except Exception:
            office.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
