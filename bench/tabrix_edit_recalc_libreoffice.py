# LibreOffice Calc doing tabrix_edit_recalc_bench's edit that feeds many
# formulas, on the workbook the benchmark saved: a number typed into G1,
# which FEEDING formulas F = $G$1+B read (and, with "sum", H1 sums them),
# EDITS times. usage: python3 tabrix_edit_recalc_libreoffice.py FILE EDITS
# FEEDING [sum]; prints the median milliseconds of one edit until the value
# it changes last is read (H1 with the sum, else the last F), timed around
# the edit and the read alone, after the loaded workbook was computed once.
# Starts its own headless LibreOffice with a private profile and ends it.
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    path, edits, feeding = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with_sum = len(sys.argv) > 4 and sys.argv[4] == "sum"
    folder = tempfile.mkdtemp(prefix="tabrix-edit-lo-")
    pipe = "tabrixedit%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless", "--invisible",
         "--norestore", "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop = None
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
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
                                           (prop("Hidden", True),))
        if doc is None:
            sys.exit(4)
        doc.calculateAll()
        sheet = doc.Sheets.getByIndex(0)
        g1 = sheet.getCellByPosition(6, 0)
        last = sheet.getCellByPosition(7, 0) if with_sum else sheet.getCellByPosition(5, feeding - 1)
        times = []
        for n in range(1, edits + 1):
            start = time.perf_counter()
            g1.setValue(n + 1)
            check = last.getValue()
            times.append((time.perf_counter() - start) * 1000)
        # The read value holds the last typed number: a computation that
        # did not happen shows here.
        g1.setValue(0)
        base = last.getValue()
        g1.setValue(1)
        if abs(last.getValue() - base - (feeding if with_sum else 1)) > 1e-6 * max(1.0, abs(base)) or check == base:
            sys.exit(3)
        doc.close(True)
        times.sort()
        print("%.3f" % times[len(times) // 2])
    finally:
        try:
            if desktop is not None:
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
