#!/usr/bin/env python3
"""Folds per-language translation files into the string tables.

data/strings/i18n/<Language>.tsv and data/strings/i18n/subtitles/<Language>.tsv hold lines
"A<TAB>id<TAB>text", "B<TAB>id<TAB>text" or "S<TAB>id<TAB>text" (table A, table B, the subtitle
table; the tables' escapes), for one language column. Each text replaces that language's cell of the row;
the English column and a row's name (the optional last column) are never changed. Run from the
repository's top: tools/stringgen/fold_translations.py
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
STRINGS = ROOT / "data" / "strings"
# The id and the ten language cells; a table's optional name column follows them.
LANGUAGE_CELLS = 11
TABLES = {"A": STRINGS / "TableA.tsv", "B": STRINGS / "TableB.tsv", "S": STRINGS / "Subtitles.tsv"}


def load(path):
    lines = path.read_text(encoding="utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def main():
    tables = {k: load(p) for k, p in TABLES.items() if p.exists()}
    headers = {k: lines[0].split("\t") for k, lines in tables.items()}
    rows = {}
    for key, lines in tables.items():
        index = {}
        for n, line in enumerate(lines):
            if n == 0 or not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if cells[0] == "id":
                continue
            index[cells[0]] = n
        rows[key] = index

    changed = 0
    files = sorted((STRINGS / "i18n").glob("*.tsv")) + sorted((STRINGS / "i18n" / "subtitles").glob("*.tsv"))
    for f in files:
        lang = f.stem
        if lang not in headers["A"] or lang in ("id", "English", "name"):
            sys.exit(f"{f}: unknown language {lang}")
        for n, line in enumerate(load(f), 1):
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 3 or parts[0] not in tables:
                sys.exit(f"{f}:{n}: expected TABLE<TAB>id<TAB>text")
            key, rid, text = parts
            if rid not in rows[key]:
                sys.exit(f"{f}:{n}: no row {key}{rid}")
            ln = rows[key][rid]
            col = headers[key].index(lang)
            cells = tables[key][ln].split("\t")
            cells += [""] * (LANGUAGE_CELLS - len(cells))
            if cells[col] != text:
                cells[col] = text
                tables[key][ln] = "\t".join(cells)
                changed += 1
    for key, path in TABLES.items():
        if key not in tables:
            continue
        path.write_text("\n".join(tables[key]) + "\n", encoding="utf-8")
    print(f"folded {changed} cells")


if __name__ == "__main__":
    main()
