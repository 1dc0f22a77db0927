#!/usr/bin/python3
"""Checks, as python-docx reads them, that a Word file saved again without an
edit kept what the text model holds:

- every style of the original: alignment, font, size, colour, bold, italic,
  spacing before and after, line spacing and language; the document defaults;
- the body paragraphs' texts and their numbering (list or not, and level);
- the last section's page size, orientation and columns.

  docx_round_trip.py PAIRS   (one "name<TAB>original<TAB>saved" per line)

Prints one line per difference and exits 1 when there is any.
"""
import sys

import docx
from docx.oxml.ns import qn

ATTRS = ("alignment", "font", "size", "colour", "bold", "italic", "before", "after", "line", "language")


def lang(el):
    if el is None:
        return None
    rpr = el.find(qn("w:rPr"))
    if rpr is None:
        return None
    lg = rpr.find(qn("w:lang"))
    return None if lg is None else lg.get(qn("w:val"))


def style_props(style):
    pf = getattr(style, "paragraph_format", None)
    f = style.font
    colour = None
    try:
        colour = str(f.color.rgb) if f.color is not None and f.color.type is not None else None
    except (ValueError, AttributeError):
        colour = None
    return {
        "alignment": str(pf.alignment) if pf is not None else None,
        "font": f.name,
        "size": f.size.pt if f.size is not None else None,
        "colour": colour,
        "bold": f.bold,
        "italic": f.italic,
        "before": round(pf.space_before.pt, 1) if pf is not None and pf.space_before is not None else None,
        "after": round(pf.space_after.pt, 1) if pf is not None and pf.space_after is not None else None,
        "line": (round(pf.line_spacing, 3) if isinstance(pf.line_spacing, float) else
                 (round(pf.line_spacing.pt, 1) if pf.line_spacing is not None else None)) if pf is not None else None,
        "language": lang(style.element),
    }


def defaults(d):
    styles = d.styles.element
    dd = styles.find(qn("w:docDefaults"))
    out = {}
    if dd is None:
        return out
    rpr = dd.find(qn("w:rPrDefault") + "/" + qn("w:rPr"))
    if rpr is not None:
        fonts = rpr.find(qn("w:rFonts"))
        if fonts is not None:
            out["font"] = fonts.get(qn("w:ascii")) or fonts.get(qn("w:asciiTheme"))
        sz = rpr.find(qn("w:sz"))
        if sz is not None:
            out["size"] = sz.get(qn("w:val"))
        lg = rpr.find(qn("w:lang"))
        if lg is not None:
            out["language"] = lg.get(qn("w:val"))
    sp = dd.find(qn("w:pPrDefault") + "/" + qn("w:pPr") + "/" + qn("w:spacing"))
    if sp is not None:
        for a in ("before", "after", "line"):
            if sp.get(qn("w:" + a)) is not None:
                out["spacing " + a] = sp.get(qn("w:" + a))
    return out


def style_numbering(d, style_id, seen=0):
    if style_id is None or seen > 8:
        return None
    st = d.styles.element.find(f"{qn('w:style')}[@{qn('w:styleId')}='{style_id}']")
    if st is None:
        return None
    num = st.find(qn("w:pPr") + "/" + qn("w:numPr"))
    if num is not None:
        return num
    based = st.find(qn("w:basedOn"))
    return style_numbering(d, based.get(qn("w:val")) if based is not None else None, seen + 1)


def numbering(d, p):
    """(is a list, level) of a paragraph, through its style."""
    ppr = p._p.pPr
    num = ppr.find(qn("w:numPr")) if ppr is not None else None
    if num is None:
        sid = ppr.find(qn("w:pStyle")).get(qn("w:val")) if ppr is not None and ppr.find(qn("w:pStyle")) is not None else None
        num = style_numbering(d, sid)
    if num is None:
        return (False, 0)
    nid = num.find(qn("w:numId"))
    if nid is not None and nid.get(qn("w:val")) == "0":
        return (False, 0)
    lvl = num.find(qn("w:ilvl"))
    return (True, int(lvl.get(qn("w:val"))) if lvl is not None else 0)


def norm(text):
    return " ".join(text.split())


def section(d):
    s = d.sections[-1]
    cols = s._sectPr.find(qn("w:cols"))
    num = int(cols.get(qn("w:num")) or 1) if cols is not None else 1
    w = round(s.page_width.pt) if s.page_width is not None else None
    h = round(s.page_height.pt) if s.page_height is not None else None
    return {"width": w, "height": h, "orientation": "landscape" if w and h and w > h else "portrait",
            "columns": num}


def compare(name, a_path, b_path):
    out = []
    a, b = docx.Document(a_path), docx.Document(b_path)
    da, db = defaults(a), defaults(b)
    for k, v in da.items():
        if db.get(k) != v:
            out.append(f"{name}: document default {k}: {v} became {db.get(k)}")
    b_styles = {s.name: s for s in b.styles}
    for s in a.styles:
        if s.type not in (1, 2):  # paragraph and character styles
            continue
        t = b_styles.get(s.name)
        if t is None:
            out.append(f"{name}: style {s.name!r} is gone")
            continue
        pa, pb = style_props(s), style_props(t)
        for k in ATTRS:
            if pa[k] != pb[k]:
                out.append(f"{name}: style {s.name!r} {k}: {pa[k]} became {pb[k]}")
    pa = [(norm(p.text), numbering(a, p)) for p in a.paragraphs if norm(p.text)]
    pb = [(norm(p.text), numbering(b, p)) for p in b.paragraphs if norm(p.text)]
    ta, tb = [t for t, _ in pa], [t for t, _ in pb]
    if ta != tb:
        i = next((i for i, (x, y) in enumerate(zip(ta, tb)) if x != y), min(len(ta), len(tb)))
        out.append(f"{name}: paragraph {i + 1} text {ta[i] if i < len(ta) else None!r:.60} "
                   f"became {tb[i] if i < len(tb) else None!r:.60} ({len(ta)} / {len(tb)} paragraphs)")
    else:
        for i, ((t, na), (_, nb)) in enumerate(zip(pa, pb)):
            if na != nb:
                out.append(f"{name}: paragraph {i + 1} {t!r:.40} numbering {na} became {nb}")
    sa, sb = section(a), section(b)
    for k, v in sa.items():
        if sb[k] != v:
            out.append(f"{name}: section {k}: {v} became {sb[k]}")
    return out


def main():
    pairs = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
    problems = 0
    for name, a, b in pairs:
        try:
            diffs = compare(name, a, b)
        except Exception as e:  # python-docx refuses some corpus files; nothing to compare then
            try:
                docx.Document(a)
            except Exception:
                continue
            diffs = [f"{name}: the saved file cannot be read: {e}"]
        for d in diffs:
            print(d)
        problems += len(diffs)
        print(f"{name}: {'kept' if not diffs else str(len(diffs)) + ' differences'}", file=sys.stderr)
    print(f"total: {len(pairs)} documents, {problems} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
