"""Reads a DOCX made after the assistant's tool calls with python-docx and
checks headings, bold, the table and the footer's page field.

Usage: check_docx.py file.docx; exits 1 naming the first thing missing."""
import sys
import zipfile

import docx

d = docx.Document(sys.argv[1])
problems = []
styles = {p.text: p.style.name for p in d.paragraphs}
if not any(name.lower().startswith("heading 1") for t, name in styles.items() if t == "Quartalsbericht"):
    problems.append("heading 1 'Quartalsbericht': " + repr(styles.get("Quartalsbericht")))
if not any(name.lower().startswith("heading 2") for t, name in styles.items() if t == "Zahlen"):
    problems.append("heading 2 'Zahlen': " + repr(styles.get("Zahlen")))
bold = [r.text for p in d.paragraphs for r in p.runs if r.bold]
if not any("wichtig" in t for t in bold):
    problems.append("bold 'wichtig': " + repr(bold))
if len(d.tables) != 1:
    problems.append("tables: %d" % len(d.tables))
else:
    cells = [[c.text for c in row.cells] for row in d.tables[0].rows]
    if cells != [["Monat", "Umsatz"], ["Januar", "100"], ["Februar", "120"]]:
        problems.append("table: " + repr(cells))
footer_xml = ""
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        if n.startswith("word/footer"):
            footer_xml += z.read(n).decode("utf-8")
if "Seite " not in footer_xml or "PAGE" not in footer_xml or "NUMPAGES" not in footer_xml:
    problems.append("footer: " + footer_xml[:300])
for p in problems:
    print("missing", p)
sys.exit(1 if problems else 0)
