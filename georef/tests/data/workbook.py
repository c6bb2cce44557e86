#!/usr/bin/env python3
"""Workbooks for the georeferencing tests (Debian python3-xlwt, python3-xlrd).

  workbook.py write <spec.json> <out.xls>
      spec: {"sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}; a cell is
      a text, a number, null (left empty) or {"date": "yyyy-mm-dd"}.
  workbook.py dump <in.xls>
      every sheet as read by xlrd: "#sheet <name>", then one line per row,
      cells separated by tabs, numbers whole without ".0" (else repr), dates
      yyyy-mm-dd (with " hh:mm:ss" when they hold a time).
"""
import datetime
import json
import sys


def write(spec_path, out_path):
    import xlwt
    with open(spec_path, encoding="utf-8") as f:
        spec = json.load(f)
    book = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    for sheet_spec in spec["sheets"]:
        sheet = book.add_sheet(sheet_spec["name"])
        for r, row in enumerate(sheet_spec["rows"]):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                if isinstance(cell, dict):
                    d = datetime.datetime.strptime(cell["date"], "%Y-%m-%d")
                    sheet.write(r, c, d, date_style)
                else:
                    sheet.write(r, c, cell)
    book.save(out_path)


def cell_text(book, cell):
    import xlrd
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return ""
    if cell.ctype == xlrd.XL_CELL_DATE:
        t = xlrd.xldate_as_tuple(cell.value, book.datemode)
        text = "%04d-%02d-%02d" % t[:3]
        if t[3:] != (0, 0, 0):
            text += " %02d:%02d:%02d" % t[3:]
        return text
    if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_BOOLEAN):
        v = float(cell.value)
        return str(int(v)) if v == int(v) and abs(v) < 1e16 else repr(v)
    return cell.value


def dump(path):
    import xlrd
    book = xlrd.open_workbook(path)
    out = []
    for sheet in book.sheets():
        out.append("#sheet " + sheet.name)
        for r in range(sheet.nrows):
            out.append("\t".join(cell_text(book, sheet.cell(r, c)) for c in range(sheet.ncols)))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3])
    else:
        dump(sys.argv[2])
