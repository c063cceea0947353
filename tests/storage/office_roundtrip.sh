#!/usr/bin/env bash
# Converts the workbook and the document of write_exports with LibreOffice (headless) and compares
# their text with the rows written; reads the document with python-docx as well.
set -euo pipefail
writer=$1
template=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$writer" "$work" "$template"
office=(soffice --headless "-env:UserInstallation=file://$work/profile")
"${office[@]}" --convert-to 'csv:Text - txt - csv (StarCalc):9,34,76' --outdir "$work" "$work/race.xlsx" >/dev/null
"${office[@]}" --convert-to 'txt:Text (encoded):UTF8' --outdir "$work" "$work/race.docx" >/dev/null
/usr/bin/python3 - "$work" <<'PY'
import csv, sys, docx
work = sys.argv[1]
lines = open(f"{work}/expected.tsv", encoding="utf-8").read().splitlines()
title, rows = lines[0], [line.split("\t") for line in lines[1:]]
sheet = list(csv.reader(open(f"{work}/race.csv", encoding="utf-8"), delimiter="\t"))
assert sheet == rows, f"workbook read by LibreOffice:\n{sheet}\nwritten:\n{rows}"
text = open(f"{work}/race.txt", encoding="utf-8-sig").read().splitlines()
assert text[0] == title and text[1] == "", f"document begins with {text[:2]}"
cells = [line for line in text[2:] if line]
assert cells == [cell for row in rows for cell in row if cell], f"document read by LibreOffice:\n{cells}"
document = docx.Document(f"{work}/race.docx")
assert document.paragraphs[0].text == title
read = [[cell.text for cell in row.cells] for row in document.tables[0].rows]
assert read == rows, f"document read by python-docx:\n{read}"
print(f"LibreOffice and python-docx read {len(rows)} rows of {len(rows[0])} columns as written")
PY
