#!/usr/bin/env python3
"""Writes census decks that are made rather than drawn by hand:

- eleven-layouts.pptx: a deck as a presentation library writes it: XML
  indented with blanks between the elements, no presProps, viewProps or
  tableStyles parts (its relationships name them all the same, one of them
  under the id of the master's), one master listing eleven layouts with
  their date, footer and slide-number placeholders, one slide on the
  seventh.
- strict/<name>.pptx: the ISO Strict twin of every deck of the census
  folder: namespaces and relationship types in their Strict names,
  percentages as "50%", tab positions in centimetres and flags as
  true/false, as Strict writes them; content types are the same in both.

Run from anywhere: python3 census_decks.py; it writes into
lumivo/pptx/tests/data/census/.
"""
import pathlib
import re
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
CENSUS = HERE.parent / 'data' / 'census'

A = 'http://schemas.openxmlformats.org/drawingml/2006/main'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
P = 'http://schemas.openxmlformats.org/presentationml/2006/main'
NS = f'xmlns:a="{A}" xmlns:r="{R}" xmlns:p="{P}"'
RT = R + '/'
CT = 'application/vnd.openxmlformats-officedocument.'
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
LAYOUTS = ['Titelfolie', 'Titel und Inhalt', 'Abschnitts\u00fcberschrift', 'Zwei Inhalte', 'Vergleich', 'Nur Titel',
           'Leer', 'Inhalt mit \u00dcberschrift', 'Bild mit \u00dcberschrift', 'Titel und vertikaler Text',
           'Vertikaler Titel und Text']


def write_zip(path, parts):
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            info = zipfile.ZipInfo(name, (2024, 3, 5, 9, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data if isinstance(data, bytes) else data.encode('utf-8'))


# ---------------------------------------------------------------------------
# eleven-layouts.pptx
# ---------------------------------------------------------------------------

def pretty(lines):
    return DECL + '\n'.join(lines) + '\n'


def rels(entries):
    out = ['<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">']
    for rid, t, target in entries:
        out.append(f'  <Relationship Id="{rid}" Type="{t if "/" in t else RT + t}" Target="{target}"/>')
    return pretty(out + ['</Relationships>'])


def placeholder(depth, id_, name, ph, x, y, cx, cy, paras):
    s = '  ' * depth
    return [f'{s}<p:sp>', f'{s}  <p:nvSpPr>', f'{s}    <p:cNvPr id="{id_}" name="{name}"/>', f'{s}    <p:cNvSpPr>',
            f'{s}      <a:spLocks noGrp="1"/>', f'{s}    </p:cNvSpPr>', f'{s}    <p:nvPr>', f'{s}      <p:ph {ph}/>',
            f'{s}    </p:nvPr>', f'{s}  </p:nvSpPr>', f'{s}  <p:spPr>', f'{s}    <a:xfrm>',
            f'{s}      <a:off x="{x}" y="{y}"/>', f'{s}      <a:ext cx="{cx}" cy="{cy}"/>', f'{s}    </a:xfrm>',
            f'{s}    <a:prstGeom prst="rect">', f'{s}      <a:avLst/>', f'{s}    </a:prstGeom>', f'{s}  </p:spPr>',
            f'{s}  <p:txBody>', f'{s}    <a:bodyPr/>', f'{s}    <a:lstStyle/>'] + [f'{s}    {p}' for p in paras] + [
               f'{s}  </p:txBody>', f'{s}</p:sp>']


def field(n, kind, text):
    return (f'<a:p><a:fld id="{{C0FFEE00-0000-4000-8000-{n:012d}}}" type="{kind}"><a:rPr lang="de-DE"/>'
            f'<a:t>{text}</a:t></a:fld><a:endParaRPr lang="de-DE"/></a:p>')


def footers(depth, n):
    return (placeholder(depth, 4, 'Datum 3', 'type="dt" sz="half" idx="10"', 457200, 6356350, 2133600, 365125,
                        [field(n * 2, 'datetimeFigureOut', '05.03.2024')]) +
            placeholder(depth, 5, 'Fu\u00dfzeile 4', 'type="ftr" sz="quarter" idx="11"', 3124200, 6356350, 2895600,
                        365125, ['<a:p><a:r><a:rPr lang="de-DE"/><a:t>Bericht</a:t></a:r></a:p>']) +
            placeholder(depth, 6, 'Foliennummer 5', 'type="sldNum" sz="quarter" idx="12"', 6553200, 6356350, 2133600,
                        365125, [field(n * 2 + 1, 'slidenum', '\u2039#\u203a')]))


def tree(depth, shapes):
    s = '  ' * depth
    return [f'{s}<p:spTree>', f'{s}  <p:nvGrpSpPr>', f'{s}    <p:cNvPr id="1" name=""/>', f'{s}    <p:cNvGrpSpPr/>',
            f'{s}    <p:nvPr/>', f'{s}  </p:nvGrpSpPr>', f'{s}  <p:grpSpPr/>'] + shapes + [f'{s}</p:spTree>']


def master():
    shapes = (placeholder(3, 2, 'Titelplatzhalter 1', 'type="title"', 457200, 274638, 8229600, 1143000,
                          ['<a:p><a:r><a:rPr lang="de-DE"/><a:t>Titelmasterformat</a:t></a:r></a:p>']) +
              placeholder(3, 3, 'Textplatzhalter 2', 'type="body" idx="1"', 457200, 1600200, 8229600, 4525963,
                          ['<a:p><a:r><a:rPr lang="de-DE"/><a:t>Textmasterformat</a:t></a:r></a:p>']) + footers(3, 0))
    return pretty(
        [f'<p:sldMaster {NS}>', '  <p:cSld>', '    <p:bg>', '      <p:bgRef idx="1001">',
         '        <a:schemeClr val="bg1"/>', '      </p:bgRef>', '    </p:bg>'] + tree(2, shapes) +
        ['  </p:cSld>',
         '  <p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" '
         'accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>',
         '  <p:sldLayoutIdLst>'] +
        [f'    <p:sldLayoutId id="{2147483649 + i}" r:id="rId{i + 1}"/>' for i in range(len(LAYOUTS))] +
        ['  </p:sldLayoutIdLst>', '  <p:txStyles>', '    <p:titleStyle>', '      <a:lvl1pPr>',
         '        <a:defRPr sz="4400"/>', '      </a:lvl1pPr>', '    </p:titleStyle>', '    <p:bodyStyle>',
         '      <a:lvl1pPr>', '        <a:defRPr sz="3200"/>', '      </a:lvl1pPr>', '    </p:bodyStyle>',
         '    <p:otherStyle>', '      <a:lvl1pPr>', '        <a:defRPr sz="1800"/>', '      </a:lvl1pPr>',
         '    </p:otherStyle>', '  </p:txStyles>', '</p:sldMaster>'])


def layout(i, name):
    shapes = [] if name == 'Leer' else placeholder(3, 2, 'Titel 1', 'type="title"', 457200, 274638, 8229600, 1143000,
                                                     ['<a:p><a:endParaRPr lang="de-DE"/></a:p>'])
    return pretty([f'<p:sldLayout {NS} preserve="1">', f'  <p:cSld name="{name}">'] + tree(2, shapes + footers(3, i + 1)) +
                  ['  </p:cSld>', '  <p:clrMapOvr>', '    <a:masterClrMapping/>', '  </p:clrMapOvr>', '</p:sldLayout>'])


def slide():
    box = ['      <p:sp>', '        <p:nvSpPr>', '          <p:cNvPr id="2" name="Textfeld"/>',
           '          <p:cNvSpPr txBox="1"/>', '          <p:nvPr/>', '        </p:nvSpPr>', '        <p:spPr>',
           '          <a:xfrm>', '            <a:off x="914400" y="914400"/>',
           '            <a:ext cx="5486400" cy="914400"/>', '          </a:xfrm>', '          <a:prstGeom prst="rect">',
           '            <a:avLst/>', '          </a:prstGeom>', '        </p:spPr>', '        <p:txBody>',
           '          <a:bodyPr/>', '          <a:lstStyle/>',
           '          <a:p><a:r><a:rPr lang="de-DE"/><a:t>Quartalszahlen</a:t></a:r></a:p>', '        </p:txBody>',
           '      </p:sp>']
    return pretty([f'<p:sld {NS}>', '  <p:cSld>'] + tree(2, box) +
                  ['  </p:cSld>', '  <p:clrMapOvr>', '    <a:masterClrMapping/>', '  </p:clrMapOvr>', '</p:sld>'])


def eleven_layouts():
    theme = zipfile.ZipFile(CENSUS / 'tab-stops.pptx').read('ppt/theme/theme1.xml').decode()
    overrides = [('/ppt/presentation.xml', 'presentationml.presentation.main+xml'),
                 ('/ppt/slideMasters/slideMaster1.xml', 'presentationml.slideMaster+xml'),
                 ('/ppt/theme/theme1.xml', 'theme+xml'), ('/ppt/slides/slide1.xml', 'presentationml.slide+xml'),
                 ('/docProps/app.xml', 'extended-properties+xml')] + [
                    (f'/ppt/slideLayouts/slideLayout{i + 1}.xml', 'presentationml.slideLayout+xml')
                    for i in range(len(LAYOUTS))]
    parts = {
        '[Content_Types].xml': pretty(
            ['<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">',
             '  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
             '  <Default Extension="xml" ContentType="application/xml"/>'] +
            [f'  <Override PartName="{n}" ContentType="{CT}{t}"/>' for n, t in overrides] +
            ['  <Override PartName="/docProps/core.xml" '
             'ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>', '</Types>']),
        '_rels/.rels': rels([('rId1', 'officeDocument', 'ppt/presentation.xml'),
                             ('rId2', 'http://schemas.openxmlformats.org/package/2006/relationships/metadata/'
                                      'core-properties', 'docProps/core.xml'),
                             ('rId3', 'extended-properties', 'docProps/app.xml')]),
        'docProps/app.xml': pretty(
            ['<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" '
             'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">',
             '  <Slides>1</Slides>', '  <Company>Kanzlei</Company>', '</Properties>']),
        'docProps/core.xml': pretty(
            ['<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
             'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
             'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">', '  <dc:title>Quartal</dc:title>',
             '  <dc:creator>Ana</dc:creator>', '</cp:coreProperties>']),
        'ppt/presentation.xml': pretty(
            [f'<p:presentation {NS}>', '  <p:sldMasterIdLst>', '    <p:sldMasterId id="2147483648" r:id="rId1"/>',
             '  </p:sldMasterIdLst>', '  <p:sldIdLst>', '    <p:sldId id="256" r:id="rId3"/>', '  </p:sldIdLst>',
             '  <p:sldSz cx="9144000" cy="6858000"/>', '  <p:notesSz cx="6858000" cy="9144000"/>',
             '</p:presentation>']),
        # The master's id once more for the settings, whose parts are not there.
        'ppt/_rels/presentation.xml.rels': rels([('rId1', 'slideMaster', 'slideMasters/slideMaster1.xml'),
                                                 ('rId2', 'theme', 'theme/theme1.xml'),
                                                 ('rId3', 'slide', 'slides/slide1.xml'),
                                                 ('rId1', 'presProps', 'presProps.xml'),
                                                 ('rId4', 'viewProps', 'viewProps.xml'),
                                                 ('rId5', 'tableStyles', 'tableStyles.xml')]),
        'ppt/slideMasters/slideMaster1.xml': master(),
        'ppt/slideMasters/_rels/slideMaster1.xml.rels': rels(
            [(f'rId{i + 1}', 'slideLayout', f'../slideLayouts/slideLayout{i + 1}.xml') for i in range(len(LAYOUTS))] +
            [(f'rId{len(LAYOUTS) + 1}', 'theme', '../theme/theme1.xml')]),
        'ppt/slides/slide1.xml': slide(),
        'ppt/slides/_rels/slide1.xml.rels': rels([('rId1', 'slideLayout', '../slideLayouts/slideLayout7.xml')]),
        'ppt/theme/theme1.xml': theme,
    }
    for i, name in enumerate(LAYOUTS):
        parts[f'ppt/slideLayouts/slideLayout{i + 1}.xml'] = layout(i, name)
        parts[f'ppt/slideLayouts/_rels/slideLayout{i + 1}.xml.rels'] = rels(
            [('rId1', 'slideMaster', '../slideMasters/slideMaster1.xml')])
    write_zip(CENSUS / 'eleven-layouts.pptx', parts)


# ---------------------------------------------------------------------------
# Strict twins
# ---------------------------------------------------------------------------

NAMESPACES = {
    A: 'http://purl.oclc.org/ooxml/drawingml/main',
    P: 'http://purl.oclc.org/ooxml/presentationml/main',
    R: 'http://purl.oclc.org/ooxml/officeDocument/relationships',
    'http://schemas.openxmlformats.org/drawingml/2006/chart': 'http://purl.oclc.org/ooxml/drawingml/chart',
    'http://schemas.openxmlformats.org/drawingml/2006/picture': 'http://purl.oclc.org/ooxml/drawingml/picture',
    'http://schemas.openxmlformats.org/drawingml/2006/diagram': 'http://purl.oclc.org/ooxml/drawingml/diagram',
    'http://schemas.openxmlformats.org/officeDocument/2006/extended-properties':
        'http://purl.oclc.org/ooxml/officeDocument/extendedProperties',
    'http://schemas.openxmlformats.org/officeDocument/2006/custom-properties':
        'http://purl.oclc.org/ooxml/officeDocument/customProperties',
    'http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes':
        'http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes',
}
RENAMED_TYPES = {'extended-properties': 'extendedProperties', 'custom-properties': 'customProperties'}

# DrawingML and PresentationML values in thousandths of a percent, by
# element (None: any element) and attribute.
PERCENT_VAL = {'alpha', 'alphaOff', 'alphaMod', 'hueMod', 'sat', 'satOff', 'satMod', 'lum', 'lumOff', 'lumMod', 'red',
               'redOff', 'redMod', 'green', 'greenOff', 'greenMod', 'blue', 'blueOff', 'blueMod', 'tint', 'shade',
               'buSzPct', 'spcPct'}
PERCENT_ATTR = {('gs', 'pos'), ('tile', 'sx'), ('tile', 'sy'), ('normAutofit', 'fontScale'),
                ('normAutofit', 'lnSpcReduction'), ('alphaModFix', 'amt'), ('cTn', 'accel'), ('cTn', 'decel'),
                ('tav', 'tm'), ('rPr', 'baseline'), ('defRPr', 'baseline'), ('endParaRPr', 'baseline')} | {
                   (e, s) for e in ('fillRect', 'srcRect', 'fillToRect', 'tileRect') for s in 'ltrb'}
FLAGS = {'b', 'i', 'dirty', 'noGrp', 'txBox', 'rtlCol', 'preserve', 'eaLnBrk', 'latinLnBrk', 'hangingPunct', 'rtl',
         'rotWithShape', 'anchorCtr', 'smtClean', 'noProof', 'concurrent'}
TAG = re.compile(r'<([A-Za-z_][\w.-]*:)?([\w.-]+)((?:\s+[^\s=>/]+\s*=\s*"[^"]*")*)(\s*/?)>')
ATTR = re.compile(r'(\s+)([^\s=>/]+)(\s*=\s*")([^"]*)(")')


def strict_value(element, attribute, value):
    if ((attribute == 'val' and element in PERCENT_VAL) or (element, attribute) in PERCENT_ATTR) and \
            re.fullmatch(r'-?\d+', value):
        return f'{int(value) / 1000:g}%'
    if element == 'tab' and attribute == 'pos' and re.fullmatch(r'\d+', value) and int(value) % 3600 == 0:
        return f'{int(value) / 360000:g}cm'
    if attribute in FLAGS and value in ('0', '1'):
        return 'true' if value == '1' else 'false'
    return value


def strict_markup(text):
    for t, s in NAMESPACES.items():
        text = text.replace(f'"{t}"', f'"{s}"')

    def tag(m):
        prefix, element = m.group(1) or '', m.group(2)
        if prefix not in ('a:', 'p:', ''):
            return m.group(0)
        attrs = ATTR.sub(lambda a: a.group(1) + a.group(2) + a.group(3) +
                         (strict_value(element, a.group(2), a.group(4)) if ':' not in a.group(2) else a.group(4)) +
                         a.group(5), m.group(3))
        return f'<{prefix}{element}{attrs}{m.group(4)}>'

    return TAG.sub(tag, text)


def strict_rels(text):
    def typ(m):
        rest = m.group(1)
        return 'Type="http://purl.oclc.org/ooxml/officeDocument/relationships/' + RENAMED_TYPES.get(rest, rest) + '"'

    return re.sub(r'Type="' + re.escape(RT) + r'([^"]*)"', typ, text)


def strict_twin(src):
    parts = {}
    with zipfile.ZipFile(src) as z:
        for name in z.namelist():
            data = z.read(name)
            if name.endswith('.rels'):
                data = strict_rels(data.decode())
            elif name.endswith('.xml') and name != '[Content_Types].xml':
                data = strict_markup(data.decode())
            parts[name] = data
    write_zip(CENSUS / 'strict' / src.name, parts)


def main():
    eleven_layouts()
    for deck in sorted(CENSUS.glob('*.pptx')):
        strict_twin(deck)


if __name__ == '__main__':
    main()
