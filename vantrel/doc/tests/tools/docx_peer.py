#!/usr/bin/env python3
"""Independent DOCX checks with python-docx.

make OUT     writes a document with headings, lists, a table and formatting
inspect IN   prints what python-docx sees in a document as JSON
"""
import json
import sys

import docx
from docx.enum.text import WD_BREAK
from docx.shared import Pt


def make(path):
    d = docx.Document()
    d.core_properties.title = "Aus python-docx"
    d.add_heading("Überschrift eins", level=1)
    p = d.add_paragraph("Ein ")
    p.add_run("fetter").bold = True
    p.add_run(" und ")
    p.add_run("kursiver").italic = True
    p.add_run(" Satz.")
    d.add_paragraph("Erster Punkt", style="List Bullet")
    d.add_paragraph("Zweiter Punkt", style="List Bullet")
    d.add_paragraph("Schritt eins", style="List Number")
    d.add_heading("Zweite Ebene", level=2)
    t = d.add_table(rows=2, cols=2)
    t.cell(0, 0).text = "A1"
    t.cell(0, 1).text = "B1"
    t.cell(1, 0).text = "A2"
    t.cell(1, 1).text = "B2"
    q = d.add_paragraph("Zeile mit Umbruch")
    q.add_run().add_break(WD_BREAK.LINE)
    q.add_run("danach")
    big = d.add_paragraph().add_run("Groß")
    big.font.size = Pt(20)
    d.add_paragraph("Neue Seite").runs[0].add_break(WD_BREAK.PAGE)
    d.add_paragraph("Ende & Schluss")
    d.save(path)


def inspect(path):
    d = docx.Document(path)
    numbering = d.part.numbering_part.element
    declared = {n.numId for n in numbering.num_lst}
    paragraphs = []
    for p in d.paragraphs:
        num = p._p.pPr.numPr if p._p.pPr is not None else None
        num_id = num.numId.val if num is not None and num.numId is not None else None
        paragraphs.append({
            "text": p.text,
            "style": p.style.name,
            "num_id": num_id,
            "num_declared": num_id in declared if num_id is not None else None,
        })
    s = d.sections[-1]
    print(json.dumps({
        "paragraphs": paragraphs,
        "tables": [[[c.text for c in r.cells] for r in t.rows] for t in d.tables],
        "page_width_pt": s.page_width.pt,
        "page_height_pt": s.page_height.pt,
        "title": d.core_properties.title,
        "styles": sorted(st.name for st in d.styles if st.type == 1),
    }, ensure_ascii=False))


if __name__ == "__main__":
    {"make": make, "inspect": inspect}[sys.argv[1]](sys.argv[2])
