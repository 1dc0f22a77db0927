#!/usr/bin/python3
"""Checks, as python-docx reads them, that a Word file saved again without an
edit kept what the text model holds:

- every style of the original: alignment, font, size, colour, bold, italic,
  spacing before and after, line spacing and language; the document defaults;
- the body paragraphs' texts, their numbering (list or not, and level), the
  text and font of a bullet's level (a check box stays a check box), their
  right indent and whether they keep with the next;
- the last section's page size, orientation and columns.

  docx_round_trip.py PAIRS   (one "name<TAB>original<TAB>saved" per line)

Prints one line per difference and exits 1 when there is any.
"""
import re
import sys

import docx
import docx.styles.style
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
    ppr = p.find(qn("w:pPr"))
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


PROGRAM_BULLETS = ("\u2022", "\u25e6", "\u25aa")


def numbering_levels(d):
    """(numId, level) -> the lvl element that numId shows at that level."""
    try:
        root = d.part.numbering_part.element
    except (KeyError, NotImplementedError, AttributeError):
        return {}
    abstracts = {}
    for a in root.findall(qn("w:abstractNum")):
        levels = {}
        for lvl in a.findall(qn("w:lvl")):
            levels[lvl.get(qn("w:ilvl"))] = lvl
        abstracts[a.get(qn("w:abstractNumId"))] = levels
    out = {}
    for n in root.findall(qn("w:num")):
        aid = n.find(qn("w:abstractNumId"))
        levels = dict(abstracts.get(aid.get(qn("w:val")) if aid is not None else None, {}))
        for o in n.findall(qn("w:lvlOverride")):
            lvl = o.find(qn("w:lvl"))
            if lvl is not None:
                levels[o.get(qn("w:ilvl"))] = lvl
        for ilvl, lvl in levels.items():
            out[(n.get(qn("w:numId")), ilvl)] = lvl
    return out


def bullet_of(d, levels, p):
    """The text and font a bullet item's level shows, or None for anything
    else and for the program's own bullets (which a level without a text of
    its own shows)."""
    ppr = p.find(qn("w:pPr"))
    num = ppr.find(qn("w:numPr")) if ppr is not None else None
    if num is None:
        sid = ppr.find(qn("w:pStyle")).get(qn("w:val")) if ppr is not None and ppr.find(qn("w:pStyle")) is not None else None
        num = style_numbering(d, sid)
    if num is None:
        return None
    nid, lvl = num.find(qn("w:numId")), num.find(qn("w:ilvl"))
    nid = nid.get(qn("w:val")) if nid is not None else None
    ilvl = lvl.get(qn("w:val")) if lvl is not None else "0"
    level = levels.get((nid, ilvl))
    if level is None:
        return None
    fmt = level.find(qn("w:numFmt"))
    text = level.find(qn("w:lvlText"))
    if fmt is None or fmt.get(qn("w:val")) != "bullet" or text is None:
        return None
    fonts = level.find(qn("w:rPr") + "/" + qn("w:rFonts"))
    font = None
    if fonts is not None:
        font = next((fonts.get(qn("w:" + k)) for k in ("ascii", "hAnsi", "eastAsia", "cs") if fonts.get(qn("w:" + k))), None)
    t = text.get(qn("w:val"))
    try:
        n = int(ilvl)
    except ValueError:
        n = 0
    if t == PROGRAM_BULLETS[min(n, 8) % 3] and font in (None, "Arial"):
        return None
    return (t, font)


def right_of(ppr):
    ind = ppr.find(qn("w:ind")) if ppr is not None else None
    if ind is None:
        return None
    v = ind.get(qn("w:right"))
    v = v if v is not None else ind.get(qn("w:end"))
    return None if v is None else int(float(v))


def keep_of(ppr):
    k = ppr.find(qn("w:keepNext")) if ppr is not None else None
    if k is None:
        return None
    return k.get(qn("w:val")) not in ("0", "false", "off")


def effective(d, p, read, fallback):
    """A paragraph property, its own or its styles' or the document defaults'."""
    ppr = p.find(qn("w:pPr"))
    own = read(ppr)
    if own is not None:
        return own
    sid = ppr.find(qn("w:pStyle")).get(qn("w:val")) if ppr is not None and ppr.find(qn("w:pStyle")) is not None else None
    if sid is None:
        default = d.styles.element.find(f"{qn('w:style')}[@{qn('w:default')}='1'][@{qn('w:type')}='paragraph']")
        sid = default.get(qn("w:styleId")) if default is not None else None
    for _ in range(9):
        st = d.styles.element.find(f"{qn('w:style')}[@{qn('w:styleId')}='{sid}']") if sid else None
        if st is None:
            break
        v = read(st.find(qn("w:pPr")))
        if v is not None:
            return v
        based = st.find(qn("w:basedOn"))
        sid = based.get(qn("w:val")) if based is not None else None
    v = read(d.styles.element.find(qn("w:docDefaults") + "/" + qn("w:pPrDefault") + "/" + qn("w:pPr")))
    return v if v is not None else fallback


def layout_props(d, p):
    return {"right indent": effective(d, p, right_of, 0), "keep with next": effective(d, p, keep_of, False)}


def norm(text):
    # Symbols and non-breaking hyphens are characters in the model and
    # elements in the file: only letters, digits and spaces are compared.
    return " ".join(re.sub(r"[^\w\s]", "", text).split())


def body_paragraphs(d):
    """Every paragraph of the body with its whole text: python-docx's own list
    leaves out paragraphs in content controls and the text of links, smart
    tags and insertions, which the program reads."""
    body = d.element.body
    skip = {qn("w:txbxContent"), qn("mc:Fallback") if False else None, "{http://schemas.openxmlformats.org/markup-compatibility/2006}Fallback"}
    out = []
    for p in body.iter(qn("w:p")):
        anc = p.getparent()
        inside = False
        while anc is not None and anc is not body:
            if anc.tag in skip or anc.tag == qn("w:pict") or anc.tag == qn("w:drawing"):
                inside = True
                break
            anc = anc.getparent()
        if inside:
            continue
        # Ruby annotations and deleted or moved-away text are not part of the text.
        gone = (qn("w:txbxContent"), qn("w:drawing"), qn("w:pict"), qn("w:rt"), qn("w:moveFrom"), qn("w:del"))
        text = "".join(t.text or "" for t in p.iter(qn("w:t"))
                       if not any(a.tag in gone for a in t.iterancestors()))
        out.append((p, text))
    return out


def section(d):
    if not len(d.sections):
        return {}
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
    import zipfile
    with zipfile.ZipFile(a_path) as z:
        # Without a styles part python-docx shows styles of its own template.
        has_styles = a.part.package is not None and any(
            r.reltype.endswith("/styles") for r in a.part.rels.values())
    da, db = defaults(a), defaults(b) if has_styles else ({}, {})
    if not has_styles:
        da, db = {}, {}
    for k, v in da.items():
        if db.get(k) != v:
            out.append(f"{name}: document default {k}: {v} became {db.get(k)}")
    def styles_of(d):
        out = []
        for el in d.styles.element.style_lst:
            if el.get(qn("w:type")) in ("paragraph", "character"):
                out.append(docx.styles.style.StyleFactory(el))
        return out

    b_styles = {s.name: s for s in styles_of(b)}
    for s in (styles_of(a) if has_styles else []):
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
    la, lb = numbering_levels(a), numbering_levels(b)
    pa = [(norm(t), numbering(a, p), layout_props(a, p) | {"bullet": bullet_of(a, la, p)})
          for p, t in body_paragraphs(a) if norm(t)]
    pb = [(norm(t), numbering(b, p), layout_props(b, p) | {"bullet": bullet_of(b, lb, p)})
          for p, t in body_paragraphs(b) if norm(t)]
    ta, tb = [t for t, _, _ in pa], [t for t, _, _ in pb]
    if ta != tb:
        i = next((i for i, (x, y) in enumerate(zip(ta, tb)) if x != y), min(len(ta), len(tb)))
        x, y = (ta[i] if i < len(ta) else ""), (tb[i] if i < len(tb) else "")
        c = next((c for c, (u, v) in enumerate(zip(x, y)) if u != v), min(len(x), len(y)))
        out.append(f"{name}: paragraph {i + 1} text {x[max(0, c - 20):c + 40]!r} "
                   f"became {y[max(0, c - 20):c + 40]!r} ({len(ta)} / {len(tb)} paragraphs)")
    else:
        for i, ((t, na, ra), (_, nb, rb)) in enumerate(zip(pa, pb)):
            if na != nb:
                out.append(f"{name}: paragraph {i + 1} {t!r:.40} numbering {na} became {nb}")
            for k, v in ra.items():
                if rb[k] != v:
                    out.append(f"{name}: paragraph {i + 1} {t!r:.40} {k} {v} became {rb[k]}")
    sa, sb = section(a), section(b)
    for k, v in sa.items():
        if v is not None and sb.get(k) != v:
            out.append(f"{name}: section {k}: {v} became {sb[k]}")
    return out


# Files whose difference is no loss, and why.
REVIEWED = {
    "document_unicode-path.docx": "the archive holds the main part twice; python-docx reads one, the program the other",
    "document_MultipleBodyBug.docx": "the main part holds three bodies; python-docx reads the first, the program all, "
                                     "as LibreOffice shows them",
}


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
        if name in REVIEWED:
            diffs = []
        for d in diffs:
            print(d)
        problems += len(diffs)
        print(f"{name}: {'kept' if not diffs else str(len(diffs)) + ' differences'}", file=sys.stderr)
    print(f"total: {len(pairs)} documents, {problems} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
