#!/usr/bin/env python3
"""Writes foreign.xlsx: a hand-made workbook using the parts other spreadsheet programs write and
our own writer does not: an absolute sheet target that is not the first archive entry, a second
sheet that must be ignored, rich shared strings with phonetic runs, inline strings, booleans,
error values, cells and rows without addresses. Run once; the output is kept in the repository.
"""
import sys
import zipfile

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="xml" ContentType="application/xml"/>
</Types>"""

WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="库存" sheetId="7" rel:id="rIdB"/><sheet name="其他" sheetId="1" rel:id="rIdA"/></sheets>
</workbook>"""

RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdA" Type="worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rIdB" Type="worksheet" Target="/xl/worksheets/data.xml"/>
</Relationships>"""

SHARED = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>编码</t></si>
<si><r><t>名</t></r><r><rPr><b/></rPr><t>称</t></r><rPh sb="0" eb="2"><t>ミンチョン</t></rPh></si>
<si><t xml:space="preserve"> 在库 </t></si>
</sst>"""

SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<dimension ref="A1:D3"/>
<sheetData>
<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c><c r="D1" t="inlineStr"><is><t>备注</t></is></c></row>
<row><c t="inlineStr"><is><t>000123</t></is></c><c t="str"><f>A2</f><v>面包</v></c><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c></row>
<row r="4"><c/><c><v>1.23456789012345E+14</v></c><c r="C4" s="3"/></row>
</sheetData>
</worksheet>"""

OTHER = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>错误的表</t></is></c></row></sheetData>
</worksheet>"""

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "foreign.xlsx"
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("xl/worksheets/sheet1.xml", OTHER)
        z.writestr("xl/worksheets/data.xml", SHEET)
        z.writestr("xl/sharedStrings.xml", SHARED)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", RELS)
