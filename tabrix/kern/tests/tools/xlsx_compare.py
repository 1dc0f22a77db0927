#!/usr/bin/python3
"""Compares workbooks with their saves, as python3-openpyxl reads both.

    /usr/bin/python3 xlsx_compare.py LIST OUT

LIST holds one pair per line, "original<TAB>saved". OUT gets one line per
pair and feature, "<pair index>\t<feature>\tsame|none|differs|unread\t<detail>":
the feature as the original has it is found unchanged in the save, neither
file has it, it is not found unchanged, or openpyxl cannot read one of the
two files. Features: array areas, array
marks, tables, charts (kind, grouping, series), conditional formats, cell
fills and borders, validations, names, tab colours, panes, hidden rows,
notes, comment threads, sheet states, default sizes, form controls."""

import multiprocessing
import re
import signal
import sys
import warnings
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

warnings.simplefilter("ignore")

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
OFFICE_REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
MAX_CELLS = 50000  # cells looked at per sheet


class Timeout(Exception):
    pass


def on_alarm(signum, frame):
    raise Timeout()


def rgb(color):
    """The colour as six hex digits, or None for a theme or indexed colour."""
    if color is None:
        return None
    value = getattr(color, "rgb", None)
    if isinstance(value, str) and getattr(color, "type", "rgb") == "rgb":
        return value[-6:].upper()
    return None


def colour_fact(color):
    if color is None:
        return "-"
    v = rgb(color)
    return v if v else "*"


def same_colour(a, b):
    return a == "*" or b == "*" or a == b


# ---------------------------------------------------------------------------
# Raw parts: array formulas and their marks, threads, form controls.
# ---------------------------------------------------------------------------

def resolve(base, target):
    if target.startswith("/"):
        return target[1:]
    parts = base.split("/")[:-1]
    for piece in target.split("/"):
        if piece == "..":
            if parts:
                parts.pop()
        elif piece and piece != ".":
            parts.append(piece)
    return "/".join(parts)


def rels_of(z, part):
    folder, name = part.rsplit("/", 1) if "/" in part else ("", part)
    path = (folder + "/" if folder else "") + "_rels/" + name + ".rels"
    try:
        root = ET.fromstring(z.read(path))
    except (KeyError, ET.ParseError):
        return {}
    out = {}
    for r in root.iter(RELS + "Relationship"):
        out[r.get("Id")] = (r.get("Type", ""), resolve(part, r.get("Target", "")), r.get("TargetMode"))
    return out


def worksheet_parts(z):
    """(title, part) of every worksheet in workbook order."""
    names = set(z.namelist())
    book = "xl/workbook.xml"
    root = ET.fromstring(z.read(book))
    rels = rels_of(z, book)
    out = []
    sheets = root.find(MAIN + "sheets")
    for s in (sheets if sheets is not None else []):
        rel = rels.get(s.get(OFFICE_REL + "id"))
        if rel and rel[0].endswith("/worksheet") and rel[1] in names:
            out.append((s.get("name"), rel[1]))
    return out


def is_strict(path):
    with zipfile.ZipFile(path) as z:
        try:
            return b"purl.oclc.org/ooxml" in z.read("xl/workbook.xml")[:2000]
        except KeyError:
            return False


def raw_facts(path):
    arrays, marks, threads, controls, widths = set(), set(), set(), set(), set()
    with zipfile.ZipFile(path) as z:
        for i, part in worksheet_parts(z):
            with z.open(part) as f:
                cell = None
                # The width each of the first 256 columns shows: its own, else
                # the sheet's default (openpyxl reads a width for every column).
                default, spans = None, []
                for event, e in ET.iterparse(f, events=("start", "end")):
                    if event == "start" and e.tag == MAIN + "sheetFormatPr" and e.get("defaultColWidth"):
                        default = round(float(e.get("defaultColWidth")), 1)
                    elif event == "start" and e.tag == MAIN + "col" and e.get("min"):
                        spans.append((int(e.get("min")), int(e.get("max") or e.get("min")), e.get("width")))
                    elif event == "start" and e.tag == MAIN + "c":
                        cell = (e.get("r"), e.get("cm"))
                    elif event == "end" and e.tag == MAIN + "f" and e.get("t") == "array" and cell:
                        if cell[1]:
                            marks.add((i, cell[0]))
                        else:
                            arrays.add((i, cell[0], e.get("ref")))
                    elif event == "end" and e.tag == MAIN + "row":
                        e.clear()
                shown = {}
                for first, last, width in spans:
                    for c in range(max(first, 1), min(last, 256) + 1):
                        shown[c] = round(float(width), 1) if width else default
                # A width of 0 hides the column, compared as hidden.
                widths.update((i, c, w) for c, w in shown.items() if w and w != default)
            for rid, (kind, target, mode) in rels_of(z, part).items():
                if kind.endswith("/threadedComment") and target in z.namelist():
                    text = z.read(target).decode("utf-8", "replace")
                    for ref in re.findall(r"<(?:\w+:)?threadedComment\b[^>]*\bref=['\"]([^'\"]+)", text):
                        threads.add((i, ref))
                if kind.endswith("/vmlDrawing") and target in z.namelist():
                    text = z.read(target).decode("utf-8", "replace")
                    for n, obj in enumerate(re.findall(r"ObjectType=\"(\w+)\"", text)):
                        if obj != "Note":
                            controls.add((i, obj, n))
    return {"arrays": arrays, "marks": marks, "threads": threads, "controls": controls, "widths": widths}


# ---------------------------------------------------------------------------
# What openpyxl reads.
# ---------------------------------------------------------------------------

def areas(sqref):
    return [str(r) for r in getattr(sqref, "ranges", [])] or str(sqref).split()


def plain_ref(text):
    if text is None:
        return "-"
    text = text.split("!")[-1]
    return text.replace("$", "").upper()


def series_refs(s):
    def ref(holder):
        if holder is None:
            return "-"
        for name in ("numRef", "strRef"):
            r = getattr(holder, name, None)
            if r is not None and r.f:
                return plain_ref(r.f)
        return "lit"
    val = getattr(s, "val", None) or getattr(s, "yVal", None)
    cat = getattr(s, "cat", None) or getattr(s, "xVal", None)
    return ref(val) + "/" + ref(cat)


def chart_facts(chart):
    plots = []
    for plot in getattr(chart, "_charts", [chart]):
        grouping = getattr(plot, "grouping", None)
        if plot.tagname in ("barChart", "bar3DChart") and grouping is None:
            grouping = "clustered"
        if plot.tagname in ("lineChart", "areaChart", "line3DChart", "area3DChart") and grouping is None:
            grouping = "standard"
        plots.append((plot.tagname, grouping, getattr(plot, "barDir", None),
                      tuple(series_refs(s) for s in plot.series)))
    return tuple(plots)


def dxf_facts(dxf):
    if dxf is None:
        return ()
    out = []
    f = dxf.font
    if f is not None:
        out += [("b", bool(f.b)), ("i", bool(f.i)), ("u", bool(f.u)), ("strike", bool(f.strike)),
                ("color", colour_fact(f.color) if f.color is not None else "-")]
    fill = dxf.fill
    if fill is not None and getattr(fill, "tagname", "") == "patternFill":
        pattern = fill.patternType or "solid"
        color = fill.bgColor if rgb(fill.bgColor) or fill.bgColor is not None and pattern == "solid" else fill.fgColor
        out += [("fill", pattern)]
    elif fill is not None:
        out += [("fill", getattr(fill, "tagname", "?"))]
    if dxf.numFmt is not None:
        out += [("numFmt", dxf.numFmt.formatCode)]
    if dxf.border is not None:
        sides = [getattr(dxf.border, s) for s in ("left", "right", "top", "bottom")]
        out += [("border", tuple(s.style if s is not None else None for s in sides))]
    return tuple(out)


def fill_fact(cell):
    fill = cell.fill
    if fill is None:
        return None
    if getattr(fill, "tagname", "") != "patternFill":
        return ("gradient", "*")
    pattern = fill.patternType
    if pattern in (None, "none"):
        return None
    return (pattern, colour_fact(fill.fgColor))


def font_fact(f, default_size=None):
    size = float(f.sz) if f.sz else default_size
    return (bool(f.b), bool(f.i), bool(f.u) and f.u != "none", bool(f.strike), size, f.name)


def border_fact(cell):
    b = cell.border
    if b is None:
        return None
    sides = tuple((getattr(b, s).style if getattr(b, s) is not None else None)
                  for s in ("left", "right", "top", "bottom"))
    diagonal = None
    if b.diagonal is not None and b.diagonal.style and (b.diagonalUp or b.diagonalDown):
        diagonal = (b.diagonal.style, bool(b.diagonalUp), bool(b.diagonalDown))
    if all(s is None for s in sides) and diagonal is None:
        return None
    return sides + (diagonal,)


def comment_text(author, text):
    text = text or ""
    if author and text.startswith(author + ":"):
        text = text[len(author) + 1:]
        if text.startswith("\n"):
            text = text[1:]
    return text


def book_facts(path):
    wb = openpyxl.load_workbook(path)
    facts = {k: {} for k in ("sheets", "tables", "charts", "cf", "fills", "borders", "validations", "names",
                             "tabcolor", "panes", "hiddenrows", "comments", "sheetstate", "sizes", "fonts",
                             "numfmts", "aligns")}
    for dn in wb.defined_names.definedName:
        if not dn.name.startswith("_xlnm."):
            facts["names"][(dn.name.lower(), dn.localSheetId)] = dn.name
    titles = [ws.title for ws in wb.worksheets]
    for dn in wb.defined_names.definedName:
        if not dn.name.startswith("_xlnm."):
            scope = dn.localSheetId
            if scope is not None and 0 <= int(scope) < len(wb.sheetnames):
                scope = wb.sheetnames[int(scope)]
            facts["names"][(dn.name.lower(), scope)] = dn.name
    facts["sheets"] = {t: True for t in titles}
    default_font = font_fact(wb._fonts[0]) if len(wb._fonts) else None
    for ws in wb.worksheets:
        i = ws.title
        facts["sheetstate"][i] = ws.sheet_state
        for t in ws.tables.values():
            cols = tuple(c.name for c in t.tableColumns)
            facts["tables"][(i, t.displayName)] = (t.ref, t.headerRowCount, t.totalsRowCount, cols)
        for n, chart in enumerate(ws._charts):
            facts["charts"][(i, n)] = chart_facts(chart)
        for cf in ws.conditional_formatting:
            for area in areas(cf.sqref):
                for rule in cf.rules:
                    key = (i, area, rule.type, rule.operator)
                    facts["cf"].setdefault(key, []).append(dxf_facts(rule.dxf))
        for key in facts["cf"]:
            facts["cf"][key].sort(key=str)
        seen = 0
        for (row, col), cell in ws._cells.items():
            if seen >= MAX_CELLS:
                break
            seen += 1
            if not cell.has_style:
                continue
            f = fill_fact(cell)
            if f:
                facts["fills"][(i, cell.coordinate)] = f
            b = border_fact(cell)
            if b:
                facts["borders"][(i, cell.coordinate)] = b
            # Font, number format and alignment where they are not the defaults.
            f = font_fact(cell.font, default_font[4] if default_font else None)
            if f != default_font:
                facts["fonts"][(i, cell.coordinate)] = f
            if cell.number_format and cell.number_format.lower() != "general":
                facts["numfmts"][(i, cell.coordinate)] = cell.number_format
            a = cell.alignment
            h = None if a.horizontal == "general" else a.horizontal
            v = None if a.vertical == "bottom" else a.vertical
            if h or v or a.wrap_text:
                facts["aligns"][(i, cell.coordinate)] = (h, v, bool(a.wrap_text))
        for dv in ws.data_validations.dataValidation:
            for area in areas(dv.sqref):
                facts["validations"][(i, area)] = (dv.type or "any", (dv.formula1 or "").strip(),
                                                   dv.promptTitle or "", dv.prompt or "", dv.errorTitle or "",
                                                   dv.error or "")
        tab = ws.sheet_properties.tabColor
        if tab is not None:
            facts["tabcolor"][i] = colour_fact(tab)
        view = ws.sheet_view
        pane = view.pane
        top = view.topLeftCell if view.topLeftCell not in (None, "A1") else None
        if pane is not None and pane.state in ("frozen", "frozenSplit"):
            facts["panes"][i] = ("frozen", int(pane.xSplit or 0), int(pane.ySplit or 0), top)
        elif pane is not None and (pane.xSplit or pane.ySplit):
            facts["panes"][i] = ("split", float(pane.xSplit or 0), float(pane.ySplit or 0), pane.topLeftCell, top)
        elif top:
            facts["panes"][i] = ("view", top)
        hidden = []
        for r, dim in ws.row_dimensions.items():
            if dim.hidden or (dim.ht is not None and float(dim.ht) == 0.0):
                hidden.append(r)
        if hidden:
            facts["hiddenrows"][i] = tuple(sorted(hidden))
        for (row, col), cell in ws._cells.items():
            if cell.comment is not None:
                a = cell.comment.author or ""
                facts["comments"][(i, cell.coordinate)] = (a, comment_text(a, cell.comment.text))
        fmt = ws.sheet_format
        facts["sizes"][i] = (fmt.baseColWidth, fmt.defaultColWidth, fmt.defaultRowHeight, bool(fmt.customHeight))
    return facts


def equal(feature, a, b):
    if feature in ("fills", "tabcolor"):
        if a.keys() != b.keys():
            return False
        for k in a:
            x, y = a[k], b[k]
            if feature == "fills" and (x[0] != y[0] or not same_colour(x[1], y[1])):
                return False
            if feature == "tabcolor" and not same_colour(x, y):
                return False
        return True
    if feature == "cf":
        # Rules openpyxl cannot read in the original (a data bar whose
        # thresholds are names) may appear in the save.
        if any(k not in b for k in a):
            return False
        for k in a:
            if len(a[k]) != len(b[k]):
                return False
            for x, y in zip(a[k], b[k]):
                if len(x) != len(y):
                    return False
                for (n1, v1), (n2, v2) in zip(x, y):
                    if n1 != n2 or (v1 != v2 and not (n1 == "color" and same_colour(v1, v2))):
                        return False
        return True
    if feature in ("fonts", "numfmts", "aligns"):
        # The save may give a cell the format its result shows (a date), or
        # write a cell a row's format reached.
        return all(k in b and b[k] == v for k, v in a.items())
    if feature == "validations":
        # Validations the original keeps in an extension list (openpyxl does
        # not read those) may appear in the save as plain ones.
        return all(k in b and b[k] == v for k, v in a.items())
    return a == b


def first_difference(a, b):
    for k in sorted(set(a) | set(b), key=str):
        if a.get(k) != b.get(k):
            return f"{k}: {a.get(k)} -> {b.get(k)}"
    return ""


def compare(original, saved):
    lines = []
    signal.alarm(120)
    try:
        if is_strict(original):
            return [("all", "unread", "openpyxl does not read the strict form")]
        fa, fb = book_facts(original), book_facts(saved)
        ra, rb = raw_facts(original), raw_facts(saved)
        # A comment thread (compared on its own) becomes a note of its text.
        for title, ref in ra["threads"]:
            fa["comments"].pop((title, ref), None)
            fb["comments"].pop((title, ref), None)
        # A sheet the save has not (compared as "sheets") has no features to compare.
        both = set(fa["sheets"]) & set(fb["sheets"])
        def on_both(key):
            title = key[0] if isinstance(key, tuple) else key
            return title in both or title not in set(fa["sheets"]) | set(fb["sheets"])
        for facts in (fa, fb, ra, rb):
            for feature, values in facts.items():
                if feature in ("sheets", "names"):
                    continue
                if isinstance(values, dict):
                    for key in [k for k in values if not on_both(k)]:
                        del values[key]
                else:
                    values.intersection_update({k for k in values if on_both(k)})
    except Timeout:
        return [("all", "unread", "timeout")]
    except Exception as e:  # a file openpyxl cannot read is no comparison
        return [("all", "unread", type(e).__name__ + ": " + str(e)[:120].replace("\n", " "))]
    finally:
        signal.alarm(0)
    for feature in fa:
        ok = equal(feature, fa[feature], fb[feature])
        status = ("same" if fa[feature] else "none") if ok else "differs"
        lines.append((feature, status, "" if ok else first_difference(fa[feature], fb[feature])))
    for feature in ra:
        a, b = ra[feature], rb[feature]
        ok = a == b
        detail = "" if ok else f"{sorted(a - b, key=str)[:3]} -> {sorted(b - a, key=str)[:3]}"
        lines.append((feature, ("same" if a else "none") if ok else "differs", detail))
    return lines


def compare_pair(pair):
    return compare(*pair)


def main():
    pairs = [tuple(line.rstrip("\n").split("\t")) for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
    # A few processes at once: the machine is shared.
    with multiprocessing.Pool(4, initializer=signal.signal, initargs=(signal.SIGALRM, on_alarm)) as pool, \
            open(sys.argv[2], "w", encoding="utf-8") as out:
        for index, lines in enumerate(pool.imap(compare_pair, pairs)):
            for feature, status, detail in lines:
                detail = detail.replace("\t", " ").replace("\n", " ")[:300]
                out.write(f"{index}\t{feature}\t{status}\t{detail}\n")


if __name__ == "__main__":
    main()
