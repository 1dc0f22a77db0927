#!/usr/bin/env python3
"""Writes tests/data/functions/python_further.tsv: GAMMA, GAMMALN, ERF,
ERFC, COMBIN, FACT, MULTINOMIAL and the statistics that Python's math and
statistics modules compute, each as formula and repr of the float.
Run: python3 python_further.py > ../data/functions/python_further.tsv
"""
import math
import statistics as st

rows = []
for x in [0.1, 0.5, 1.5, 2.5, 4.6, 7.3, 10.25, 33.3, 100.5, 170.5, -0.5, -2.5, -7.25]:
    rows.append((f"=GAMMA({x})", math.gamma(x)))
for x in [0.1, 0.5, 1.5, 3, 4.6, 10.25, 100.5, 1000.5, 1e5]:
    rows.append((f"=GAMMALN({x})", math.lgamma(x)))
for x in [-3, -1.1, -0.2, 0.05, 0.3, 0.9, 1.7, 2.5, 4, 6]:
    rows.append((f"=ERF({x})", math.erf(x)))
    rows.append((f"=ERFC({x})", math.erfc(x)))
for n, k in [(10, 3), (52, 5), (100, 50), (1000, 3), (60, 30)]:
    rows.append((f"=COMBIN({n},{k})", float(math.comb(n, k))))
for n in [0, 5, 20, 100, 170]:
    rows.append((f"=FACT({n})", float(math.factorial(n))))
rows.append(("=MULTINOMIAL(5,7,9)", float(math.factorial(21) // (math.factorial(5) * math.factorial(7) * math.factorial(9)))))
data = [3, 1.5, 7, 7, 2, 9.25, 4, 11, 6, 5]
lit = "{" + ",".join(str(v) for v in data) + "}"
rows += [
    (f"=HARMEAN({lit})", st.harmonic_mean(data)),
    (f"=VARA({lit})", st.variance(data)),
    (f"=VARPA({lit})", st.pvariance(data)),
    (f"=STDEVA({lit})", st.stdev(data)),
    (f"=STDEVPA({lit})", st.pstdev(data)),
    (f"=DEVSQ({lit})", st.pvariance(data) * len(data)),
    (f"=PERCENTILE.EXC({lit},0.3)", st.quantiles(data, n=10, method="exclusive")[2]),
    (f"=QUARTILE.EXC({lit},1)", st.quantiles(data, n=4, method="exclusive")[0]),
    (f"=QUARTILE.EXC({lit},3)", st.quantiles(data, n=4, method="exclusive")[2]),
]
for formula, value in rows:
    print(f"{formula}\t{value!r}")
