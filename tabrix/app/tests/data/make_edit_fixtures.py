#!/usr/bin/python3
# Makes the census workbooks that the construct-by-edit test edits and saves:
# edited_constructs.xlsx (print area and titles, a sorted autofilter with its
# hidden name, a note under its author, formatted columns of their own width
# and of the default width,
# a list validation that refuses blanks, a diagonal border, manual page breaks,
# a table sorted by its own filter) and iso_times.xlsx
# (ISO time, date and date-time cells). Written by hand as Excel writes such
# parts, so that every element is known.
import pathlib
import zipfile

HERE = pathlib.Path(__file__).parent / "census"
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def package(path, sheet, styles, workbook, extra_parts=(), sheet_rels=None, overrides=()):
    types = ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
             '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
             '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
             + "".join(overrides) + '</Types>')
    root_rels = (f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/officeDocument" '
                 'Target="xl/workbook.xml"/></Relationships>')
    wb_rels = (f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/worksheet" '
               f'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="{REL}/styles" '
               'Target="styles.xml"/></Relationships>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", DECL + types)
        z.writestr("_rels/.rels", DECL + root_rels)
        z.writestr("xl/workbook.xml", DECL + workbook)
        z.writestr("xl/_rels/workbook.xml.rels", DECL + wb_rels)
        z.writestr("xl/styles.xml", DECL + styles)
        z.writestr("xl/worksheets/sheet1.xml", DECL + sheet)
        if sheet_rels:
            z.writestr("xl/worksheets/_rels/sheet1.xml.rels", DECL + sheet_rels)
        for name, text in extra_parts:
            z.writestr(name, DECL + text)


def workbook(sheet_name, names=""):
    return (f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><bookViews><workbookView/></bookViews>'
            f'<sheets><sheet name="{sheet_name}" sheetId="1" r:id="rId1"/></sheets>'
            + (f"<definedNames>{names}</definedNames>" if names else "") + "</workbook>")


def cell(ref, value, style=0):
    s = f' s="{style}"' if style else ""
    if isinstance(value, str):
        return f'<c r="{ref}" t="inlineStr"{s}><is><t>{value}</t></is></c>'
    return f'<c r="{ref}"{s}><v>{value}</v></c>'


def edited_constructs():
    # Styles: 1 bold (the column's format), 2 a diagonal border down and up.
    styles = (f'<styleSheet xmlns="{MAIN}"><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>'
              '<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>'
              '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
              '<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>'
              '<border diagonalUp="1" diagonalDown="1"><left/><right/><top/><bottom/>'
              '<diagonal style="thin"><color rgb="FFFF0000"/></diagonal></border></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
              '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
              '<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1"/></cellXfs>'
              '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>')
    rows = [
        (1, [cell("B1", "Bestand")]),
        (3, [cell("B3", "Item"), cell("C3", "Menge"), cell("D3", "Status")]),
        (4, [cell("B4", "Apfel"), cell("C4", 5), cell("D4", "ja"), cell("E4", "x", 2)]),
        (5, [cell("B5", "Birne"), cell("C5", 3), cell("D5", "nein")]),
        (6, [cell("B6", "Kirsche"), cell("C6", 8), cell("D6", "ja")]),
        (7, [cell("B7", "Pflaume"), cell("C7", 2), cell("D7", "ja")]),
        (8, [cell("B8", "Quitte"), cell("C8", 1), cell("D8", "nein")]),
        (12, [cell("B12", "Ort"), cell("C12", "Zahl")]),
        (13, [cell("B13", "Bonn"), cell("C13", 7)]),
        (14, [cell("B14", "Kiel"), cell("C14", 4)]),
        (15, [cell("B15", "Ulm"), cell("C15", 9)]),
    ]
    data = "".join(f'<row r="{r}">{"".join(cs)}</row>' for r, cs in rows)
    sheet = (f'<worksheet xmlns="{MAIN}" xmlns:r="{REL}"><dimension ref="B1:E15"/>'
             '<cols><col min="6" max="6" width="30.5" style="1" customWidth="1"/>'
             '<col min="7" max="7" width="11.2857" style="1"/></cols>'
             f'<sheetData>{data}</sheetData>'
             '<autoFilter ref="B3:D8"><sortState ref="B4:D8"><sortCondition descending="1" ref="C4:C8"/>'
             '</sortState></autoFilter>'
             '<dataValidations count="1"><dataValidation type="list" showErrorMessage="1" sqref="D4:D8">'
             '<formula1>"ja,nein"</formula1></dataValidation></dataValidations>'
             '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>'
             # A page ends after row 5 and after column C.
             '<rowBreaks count="1" manualBreakCount="1"><brk id="5" max="16383" man="1"/></rowBreaks>'
             '<colBreaks count="1" manualBreakCount="1"><brk id="3" max="1048575" man="1"/></colBreaks>'
             '<legacyDrawing r:id="rId2"/><tableParts count="1"><tablePart r:id="rId3"/></tableParts></worksheet>')
    table = (f'<table xmlns="{MAIN}" id="1" name="Orte" displayName="Orte" ref="B12:C15">'
             '<autoFilter ref="B12:C15"><sortState ref="B13:C15"><sortCondition ref="C13:C15"/></sortState>'
             '</autoFilter><tableColumns count="2"><tableColumn id="1" name="Ort"/><tableColumn id="2" name="Zahl"/>'
             '</tableColumns><tableStyleInfo name="TableStyleMedium2" showFirstColumn="0" showLastColumn="0" '
             'showRowStripes="1" showColumnStripes="0"/></table>')
    comments = (f'<comments xmlns="{MAIN}"><authors><author>Anna</author></authors><commentList>'
                '<comment ref="C5" authorId="0"><text><r><rPr><b/><sz val="9"/></rPr><t>Anna:</t></r>'
                '<r><rPr><sz val="9"/></rPr><t xml:space="preserve">\nNachzählen</t></r></text></comment>'
                '</commentList></comments>')
    vml = ('<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
           'xmlns:x="urn:schemas-microsoft-com:office:excel"><v:shapetype id="_x0000_t202" coordsize="21600,21600" '
           'o:spt="202" path="m,l,21600r21600,l21600,xe"><v:path gradientshapeok="t" o:connecttype="rect"/>'
           '</v:shapetype><v:shape id="_x0000_s1025" type="#_x0000_t202" style="position:absolute;'
           'margin-left:80pt;margin-top:2pt;width:108pt;height:60pt;z-index:1;visibility:hidden" '
           'fillcolor="#ffffe1"><v:textbox/><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/>'
           '<x:Anchor>3, 15, 3, 2, 5, 15, 7, 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>4</x:Row>'
           '<x:Column>2</x:Column></x:ClientData></v:shape></xml>')
    sheet_rels = (f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/comments" '
                  f'Target="../comments1.xml"/><Relationship Id="rId2" Type="{REL}/vmlDrawing" '
                  f'Target="../drawings/vmlDrawing1.vml"/><Relationship Id="rId3" Type="{REL}/table" '
                  'Target="../tables/table1.xml"/></Relationships>')
    names = ('<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">Liste!$B$3:$D$8</definedName>'
             '<definedName name="_xlnm.Print_Area" localSheetId="0">Liste!$B$2:$F$10</definedName>'
             '<definedName name="_xlnm.Print_Titles" localSheetId="0">Liste!$B:$B,Liste!$3:$3</definedName>')
    overrides = ['<Override PartName="/xl/comments1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/>',
                 '<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/>',
                 '<Override PartName="/xl/tables/table1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml"/>']
    package(HERE / "edited_constructs.xlsx", sheet, styles, workbook("Liste", names),
            [("xl/comments1.xml", comments), ("xl/drawings/vmlDrawing1.vml", vml), ("xl/tables/table1.xml", table)],
            sheet_rels, overrides)


def iso_times():
    # 1 a time format, 2 a date-time format; A3 has no format of its own.
    styles = (f'<styleSheet xmlns="{MAIN}"><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy-mm-dd hh:mm:ss"/>'
              '</numFmts><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
              '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
              '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
              '<xf numFmtId="21" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
              '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
              '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>')
    rows = ('<row r="1"><c r="A1" s="1" t="d"><v>23:44:51.894</v></c><c r="B1" t="inlineStr"><is><t>Zeit</t></is></c></row>'
            '<row r="2"><c r="A2" s="2" t="d"><v>2021-03-04T05:06:07</v></c></row>'
            '<row r="3"><c r="A3" t="d"><v>06:30:00</v></c></row>')
    sheet = f'<worksheet xmlns="{MAIN}"><sheetData>{rows}</sheetData></worksheet>'
    package(HERE / "iso_times.xlsx", sheet, styles, workbook("Zeiten"))


edited_constructs()
iso_times()
