#!/usr/bin/env python3
"""Reads an exported grid back with independent readers and prints JSON.

read_export.py xls FILE   - every sheet through xlrd: name, size, cell types
                            and values, the money column's number format;
                            long sheets give their first and last rows only
read_export.py xlsx FILE  - every sheet through openpyxl, in the same shape
                            (type: 0 empty, 1 text, 2 number, 4 boolean;
                            weight: 700 bold, 400 otherwise)
read_export.py html FILE  - the one table through html.parser: header cells,
                            body rows (with their colspan) and footer cells
"""
import json
import sys
from html.parser import HTMLParser


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        def row(r):
            cells = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                cells.append({"type": cell.ctype, "value": cell.value, "format": fmt,
                              "weight": book.font_list[book.xf_list[cell.xf_index].font_index].weight})
            return cells
        indexes = list(range(sheet.nrows))
        if sheet.nrows > 200:
            indexes = indexes[:3] + indexes[-3:]
        sheets.append({"name": sheet.name, "nrows": sheet.nrows, "ncols": sheet.ncols,
                       "rows": {str(r): row(r) for r in indexes}})
    return {"sheets": sheets}


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    for sheet in book.worksheets:
        rows = list(sheet.iter_rows())
        ncols = max((len(r) for r in rows), default=0)

        def cell_of(cell):
            value = cell.value
            if value is None:
                kind = 0
            elif isinstance(value, bool):
                kind, value = 4, int(value)
            elif isinstance(value, (int, float)):
                kind = 2
            else:
                kind = 1
            return {"type": kind, "value": "" if value is None else value,
                    "format": cell.number_format if value is not None else "General",
                    "weight": 700 if value is not None and cell.font.b else 400}

        def row(r):
            cells = [cell_of(c) for c in rows[r]]
            return cells + [{"type": 0, "value": "", "format": "General", "weight": 400}] * (ncols - len(cells))
        indexes = list(range(len(rows)))
        if len(rows) > 200:
            indexes = indexes[:3] + indexes[-3:]
        sheets.append({"name": sheet.title, "nrows": len(rows), "ncols": ncols,
                       "rows": {str(r): row(r) for r in indexes}})
    return {"sheets": sheets}


class TableReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables = 0
        self.section = None
        self.rows = {"thead": [], "tbody": [], "tfoot": []}
        self.cell = None
        self.colspan = 1

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables += 1
        elif tag in self.rows:
            self.section = tag
        elif tag == "tr":
            self.rows[self.section].append([])
        elif tag in ("td", "th"):
            self.cell = ""
            self.colspan = int(dict(attrs).get("colspan", "1"))

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[self.section][-1].append({"text": self.cell, "colspan": self.colspan})
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def read_html(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    reader = TableReader()
    reader.feed(text)
    reader.close()
    return {"tables": reader.tables, "doctype": text.startswith("<!DOCTYPE html>"), **reader.rows}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    result = {"xls": read_xls, "xlsx": read_xlsx}.get(kind, read_html)(path)
    json.dump(result, sys.stdout, ensure_ascii=False)
