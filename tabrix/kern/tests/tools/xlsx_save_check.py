"""Reads a workbook file with openpyxl and prints what it found, one fact per line.

Usage: xlsx_save_check.py FILE OUT
Lines: sheet/cell/style/merge/cf/dv/comment/table/name/pane entries, sorted per sheet.
"""
import sys

import openpyxl


def color(c):
    if c is None or c.rgb is None or not isinstance(c.rgb, str):
        return "-"
    return c.rgb


def main():
    path, out_path = sys.argv[1], sys.argv[2]
    wb = openpyxl.load_workbook(path)
    lines = []
    for dn in wb.defined_names.definedName:
        lines.append(f"name\t{dn.name}\t{dn.attr_text}")
    for ws in wb.worksheets:
        t = ws.title
        lines.append(f"sheet\t{t}")
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                v = c.value
                kind = type(v).__name__
                if isinstance(v, float) and v.is_integer():
                    v = int(v)
                lines.append(f"cell\t{t}\t{c.coordinate}\t{kind}\t{v}")
                f = c.font
                st = []
                if f.b:
                    st.append("bold")
                if f.i:
                    st.append("italic")
                if f.sz and float(f.sz) != 11:
                    st.append(f"size={float(f.sz):g}")
                if c.fill is not None and c.fill.fill_type == "solid":
                    st.append(f"fill={color(c.fill.fgColor)}")
                if c.number_format != "General":
                    st.append(f"fmt={c.number_format}")
                if c.alignment.horizontal:
                    st.append(f"h={c.alignment.horizontal}")
                if c.border.left is not None and c.border.left.style:
                    st.append(f"left={c.border.left.style}")
                if st:
                    lines.append(f"style\t{t}\t{c.coordinate}\t{' '.join(st)}")
                if c.comment is not None:
                    lines.append(f"comment\t{t}\t{c.coordinate}\t{c.comment.text}")
                if c.hyperlink is not None:
                    lines.append(f"link\t{t}\t{c.coordinate}\t{c.hyperlink.target or ''}\t{c.hyperlink.location or ''}")
        for m in sorted(str(r) for r in ws.merged_cells.ranges):
            lines.append(f"merge\t{t}\t{m}")
        for rng, rules in ws.conditional_formatting._cf_rules.items():
            for r in rules:
                lines.append(f"cf\t{t}\t{rng.sqref}\t{r.type}\t{r.priority}")
        for dv in ws.data_validations.dataValidation:
            lines.append(f"dv\t{t}\t{dv.sqref}\t{dv.type}\t{dv.formula1}")
        for tbl in ws.tables.values():
            tname = tbl.name
            cols = ",".join(col.name for col in tbl.tableColumns)
            lines.append(f"table\t{t}\t{tname}\t{tbl.ref}\t{cols}")
        if ws.freeze_panes:
            lines.append(f"pane\t{t}\t{ws.freeze_panes}")
        if ws.auto_filter.ref:
            lines.append(f"filter\t{t}\t{ws.auto_filter.ref}")
        for key, dim in sorted(ws.column_dimensions.items()):
            if dim.hidden:
                lines.append(f"hiddencol\t{t}\t{key}")
        for key, dim in sorted(ws.row_dimensions.items()):
            if dim.hidden:
                lines.append(f"hiddenrow\t{t}\t{key}")
        lines.append(f"charts\t{t}\t{len(ws._charts)}")
    with open(out_path, "w", encoding="utf-8") as f:
        for line in lines:
            f.write(line.replace("\n", "\\n") + "\n")


main()
