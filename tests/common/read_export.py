#!/usr/bin/env python3
"""Reads an exported file back with readers that share nothing with the program, and prints
what they find as JSON on standard output.

    read_export.py xlsx FILE
        every sheet in order: its title, the frozen cell, the columns' widths by letter, and
        each row as cells of {"type": "number"|"date"|"time"|"text", "value", "format",
        "bold"} (null for an empty cell); dates are "YYYY-MM-DD", times "HH:MM:SS".
    read_export.py csv FILE comma|semicolon|tab
        the rows of the file, read as UTF-8 with a byte-order mark by Python's csv module.
"""
import csv
import datetime
import json
import sys


def cell_of(cell):
    value = cell.value
    if value is None:
        return None
    if isinstance(value, datetime.datetime):
        kind, value = "date", value.date().isoformat()
    elif isinstance(value, datetime.date):
        kind, value = "date", value.isoformat()
    elif isinstance(value, datetime.time):
        kind, value = "time", value.strftime("%H:%M:%S")
    elif isinstance(value, bool):
        kind = "bool"
    elif isinstance(value, (int, float)):
        kind, value = "number", float(value)
    else:
        kind, value = "text", str(value)
    return {"type": kind, "value": value, "format": cell.number_format,
            "bold": bool(cell.font.b)}


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        widths = {letter: dim.width for letter, dim in sheet.column_dimensions.items()
                  if dim.customWidth}
        rows = [[cell_of(cell) for cell in row] for row in sheet.iter_rows()]
        sheets.append({"title": sheet.title, "frozen": sheet.freeze_panes,
                       "widths": widths, "rows": rows})
    return sheets


def read_csv(path, separator):
    delimiter = {"comma": ",", "semicolon": ";", "tab": "\t"}[separator]
    with open(path, newline="", encoding="utf-8-sig") as text:
        return list(csv.reader(text, delimiter=delimiter, strict=True))


def main():
    if sys.argv[1] == "xlsx":
        result = read_xlsx(sys.argv[2])
    else:
        result = read_csv(sys.argv[2], sys.argv[3])
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
