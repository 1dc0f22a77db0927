#!/usr/bin/python3
"""Writes tests/data/functions/lo_finance.tsv: depreciation, cash-flow,
day-count and securities formulas over generated arguments, written into an
xlsx by openpyxl and recalculated by LibreOffice Calc (headless). Lines:
formula, then the value LibreOffice computed (an error by its name).
Run: /usr/bin/python3 lo_finance.py > ../data/functions/lo_finance.tsv
"""
import os
import random
import subprocess
import tempfile

import openpyxl

rng = random.Random(5201)


def date(y, m, d):
    return f"DATE({y},{m},{d})"


def rdate(lo=1990, hi=2040):
    return (rng.randint(lo, hi), rng.randint(1, 12), rng.choice([1, 5, 14, 15, 28, 29, 30, 31]))


def fix(y, m, d):
    import calendar
    return (y, m, min(d, calendar.monthrange(y, m)[1]))


def later(t, days):
    import datetime
    x = datetime.date(*fix(*t)) + datetime.timedelta(days=days)
    return (x.year, x.month, x.day)


def lit(t):
    return date(*fix(*t))


def cases():
    out = []
    for _ in range(15):
        cost, salvage, life = rng.choice([1000, 2400, 10000, 1e6]), rng.choice([0, 100, 300]), rng.choice([3, 5, 6, 10])
        per = rng.randint(1, life)
        out.append(f"=SLN({cost},{salvage},{life})")
        out.append(f"=SYD({cost},{salvage},{life},{per})")
        out.append(f"=DB({cost},{salvage},{life},{per},{rng.randint(1, 12)})")
        out.append(f"=DDB({cost},{salvage},{life},{per},{rng.choice([1.5, 2, 3])})")
        s = rng.randint(0, life - 1)
        out.append(f"=VDB({cost},{salvage},{life},{s},{rng.randint(s + 1, life)},{rng.choice([1.5, 2])},{rng.choice([0, 1])})")
        out.append(f"=VDB({cost},{salvage},{life},{s}.5,{life})")
        purchase = rdate(2000, 2030)
        first = later(purchase, rng.randint(20, 300))
        rate = rng.choice([0.1, 0.15, 0.2, 0.25, 0.3])
        for fn in ("AMORLINC", "AMORDEGRC"):
            out.append(f"={fn}({cost},{lit(purchase)},{lit(first)},{salvage},{rng.randint(0, 6)},{rate},{rng.choice([0, 1, 3, 4])})")
    for _ in range(10):
        r, n = rng.choice([0.03, 0.0525, 0.1, 0.2]), rng.choice([1, 2, 4, 12])
        out += [f"=EFFECT({r},{n})", f"=NOMINAL({r},{n})", f"=_xlfn.PDURATION({r},{rng.randint(100, 2000)},{rng.randint(2100, 5000)})",
                f"=_xlfn.RRI({rng.randint(1, 100)},{rng.randint(100, 2000)},{rng.randint(100, 5000)})",
                f"=ISPMT({r},{rng.randint(1, 10)},{rng.randint(10, 40)},{rng.randint(1000, 90000)})"]
        nper = rng.choice([12, 36, 360])
        a = rng.randint(1, nper)
        b = rng.randint(a, nper)
        for fn in ("CUMIPMT", "CUMPRINC"):
            out.append(f"={fn}({r}/12,{nper},{rng.randint(1000, 300000)},{a},{b},{rng.choice([0, 1])})")
        out += [f"=DOLLARDE({rng.randint(1, 300)}.{rng.randint(1, 15):02d},{rng.choice([2, 4, 8, 16, 32, 12])})",
                f"=DOLLARFR({rng.uniform(1, 300):.4f},{rng.choice([2, 4, 8, 16, 32, 12])})"]
        flows = [-rng.randint(1000, 100000)] + [rng.randint(-5000, 40000) for _ in range(rng.randint(2, 8))]
        out.append(f"=FVSCHEDULE({rng.randint(1, 100)},{{{','.join(str(rng.choice([0.01, 0.05, 0.09, -0.02])) for _ in range(4))}}})")
        out.append(f"=MIRR({{{','.join(map(str, flows))}}},{r},{rng.choice([0.08, 0.12])})")
        start = rdate(2000, 2030)
        dates = [start]
        for _ in flows[1:]:
            dates.append(later(dates[-1], rng.randint(1, 400)))
        dl = "{" + ",".join(str(x) for x in [None] * 0) + "}"
        serials = ",".join(f"{dd}" for dd in [0] * 0)
        # Dates go in as serials: array constants hold no function calls.
        import datetime
        def serial(t):
            return (datetime.date(*fix(*t)) - datetime.date(1899, 12, 30)).days
        darr = "{" + ",".join(str(serial(t)) for t in dates) + "}"
        farr = "{" + ",".join(map(str, flows)) + "}"
        out.append(f"=XNPV({r},{farr},{darr})")
        out.append(f"=XIRR({farr},{darr})")
    for _ in range(30):
        a, b = rdate(1950, 2090), rdate(1950, 2090)
        out.append(f"=DAYS360({lit(a)},{lit(b)},{rng.choice(['FALSE', 'TRUE'])})")
        out.append(f"=YEARFRAC({lit(a)},{lit(b)},{rng.randint(0, 4)})")
    for _ in range(25):
        settle = rdate(1995, 2030)
        mat = later(settle, rng.randint(30, 9000))
        freq, basis = rng.choice([1, 2, 4]), rng.randint(0, 4)
        rate, yld = rng.choice([0.0, 0.03, 0.0575, 0.08]), rng.choice([0.02, 0.065, 0.1])
        red = rng.choice([100, 105])
        s, m = lit(settle), lit(mat)
        for fn in ("COUPDAYBS", "COUPDAYS", "COUPDAYSNC", "COUPNCD", "COUPNUM", "COUPPCD"):
            out.append(f"={fn}({s},{m},{freq},{basis})")
        out.append(f"=PRICE({s},{m},{rate},{yld},{red},{freq},{basis})")
        out.append(f"=YIELD({s},{m},{rate},{rng.choice([85, 95.04, 101.5, 110])},{red},{freq},{basis})")
        issue = later(settle, -rng.randint(1, 150))
        first = later(settle, rng.randint(1, 150))
        if first < mat:
            out.append(f"=ODDFPRICE({s},{m},{lit(issue)},{lit(first)},{rate},{yld},{red},{freq},{basis})")
            out.append(f"=ODDFYIELD({s},{m},{lit(issue)},{lit(first)},{rate or 0.05},{rng.choice([84.5, 99, 104])},{red},{freq},{basis})")
        last = later(settle, -rng.randint(1, 150))
        short_mat = later(settle, rng.randint(20, 170))
        out.append(f"=ODDLPRICE({s},{lit(short_mat)},{lit(last)},{rate},{yld},{red},{freq},{basis})")
        out.append(f"=ODDLYIELD({s},{lit(short_mat)},{lit(last)},{rate},{rng.choice([98, 99.875, 101])},{red},{freq},{basis})")
        out.append(f"=PRICEMAT({s},{m},{lit(issue)},{rate},{yld},{basis})")
        out.append(f"=YIELDMAT({s},{m},{lit(issue)},{rate},{rng.choice([95, 100.0123, 103])},{basis})")
        out.append(f"=ACCRINT({lit(issue)},{lit(first)},{s},{rate or 0.05},1000,{freq},{basis})")
        out.append(f"=ACCRINTM({lit(issue)},{s},{rate or 0.05},1000,{basis})")
        bill = later(settle, rng.randint(1, 365))
        out.append(f"=TBILLPRICE({s},{lit(bill)},{rng.choice([0.05, 0.09])})")
        out.append(f"=TBILLYIELD({s},{lit(bill)},{rng.choice([97, 98.5])})")
        out.append(f"=TBILLEQ({s},{lit(bill)},{rng.choice([0.05, 0.0914])})")
        out.append(f"=DISC({s},{m},{rng.choice([90, 97.5])},100,{basis})")
        out.append(f"=INTRATE({s},{m},1000000,{rng.choice([1014420, 1100000])},{basis})")
        out.append(f"=RECEIVED({s},{lit(bill)},1000000,0.0575,{basis})")
        out.append(f"=PRICEDISC({s},{m},{rng.choice([0.0525, 0.1])},100,{basis})")
    return out


def main():
    formulas = cases()
    with tempfile.TemporaryDirectory() as tmp:
        wb = openpyxl.Workbook()
        ws = wb.active
        for i, f in enumerate(formulas):
            ws.cell(i + 1, 1, f)
        src = os.path.join(tmp, "cases.xlsx")
        wb.save(src)
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{tmp}/profile", "--convert-to",
                        "xlsx:Calc MS Excel 2007 XML", "--outdir", os.path.join(tmp, "out"), src],
                       check=True, capture_output=True, timeout=300)
        done = openpyxl.load_workbook(os.path.join(tmp, "out", "cases.xlsx"), data_only=True).active
        for i, f in enumerate(formulas):
            v = done.cell(i + 1, 1).value
            print(f"{f}\t{repr(float(v)) if isinstance(v, (int, float)) and not isinstance(v, bool) else v}")


if __name__ == "__main__":
    main()
